// Entry numbers, entry settings and entry lists: codes 165, 166, 619, 681, 682, 693, 9182, 029
// and 026 keyed on the factory image.
#include <cstring>
#include <string>

#include "engine/image.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// Returns the four-byte record of an entry in g_Numbers165; the tests below use bits 2-0 of byte 0
// for the value and bytes 1-3 for six digit positions, two per byte.
uint8_t* Numbers165(unsigned entry) {
    return Record1<4>(g_Numbers165, entry);
}
// Each 180-byte record starts its parts at byte 2 and gives each part 12 bytes, so part 3 starts
// at byte 26 and part 14 ends at byte 169. The tests below treat bytes 0-1 and 170-179 as outside
// these parts.
uint8_t* Part619(unsigned entry, unsigned part) {
    return Record0<180>(g_Entry15Table180, entry) + 2 + 12 * (part - 1);
}

// Returns true when all n bytes starting at p equal v; with n of 0 it returns true without
// reading.
bool AllBytes(const uint8_t* p, unsigned n, uint8_t v) {
    for (unsigned i = 0; i < n; ++i) {
        if (p[i] != v) return false;
    }
    return true;
}

TEST_F(HandlerTest, ShortNumbersStoreTheValueAndSixDigitPositions) {
    // The keyed form is entry (two digits), value (one digit 1-4), then the number of three or six
    // digits.
    uint8_t* r = Numbers165(1);
    r[0] = 0xF8;  // bits 7-3 are not this code's
    ExpectLines({
        {"*165011123456#", "165=01-1,123456P"},
        {"*16501#", "165=01-1,123456c"},
        {"*165012103#", "165=01-2,103P"},  // the three positions behind pack as 0
        {"*16501#", "165=01-2,103c"},
    });
    // Bits 7-3 keep the 0xF8 written above and bits 2-0 hold value 2. In the number 103, digit 0
    // is kept as nibble A, so it packs as 0x1A 0x30 with 0 in the unused positions.
    EXPECT_EQ(r[0], 0xFA);
    EXPECT_EQ(r[1], 0x1A);
    EXPECT_EQ(r[2], 0x30);
    EXPECT_EQ(r[3], 0x00);

    EXPECT_EQ(Key("*165014"
                  "0#"),
              "165=01-4,0P");  // the lone 0 clears value and number
    // Only bits 2-0 return to 0 and bits 7-3 stay. The READ that follows then shows value 0 with
    // no number.
    EXPECT_EQ(r[0], 0xF8);
    EXPECT_TRUE(AllBytes(r + 1, 3, 0));
    EXPECT_EQ(Key("*16501#"), "165=01-0,c");

    EXPECT_EQ(Key("*166163654321#"), "166=16-3,654321P");
    // Code 166 uses the same layout on g_Numbers166, so digits 6 and 5 of 654321 fill byte 1 of
    // entry 16 as 0x65.
    EXPECT_EQ(Record1<4>(g_Numbers166, 16)[1], 0x65);
    EXPECT_EQ(Key("*16616#"), "166=16-3,654321c");
}

TEST_F(HandlerTest, ShortNumbersRefuseBadEntriesValuesAndLengths) {
    // Each refusal answers "--P" without writing anything, which the unchanged image digest below
    // confirms.
    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*1650112#", "--P"},  // a number of two digits
        {"*165011"
         "5#",
         "--P"},                 // one digit other than the lone 0
        {"*165171123#", "--P"},  // entry 17
        {"*165001123#", "--P"},
        {"*165010123#", "--P"},  // value 0
        {"*165015123#", "--P"},
        {"*165010"
         "0#",
         "--P"},  // the clearing form takes a value 1-4 as well
        {"*165171"
         "0#",
         "--P"},
        {"*16517#", "--P"},
        {"*16600#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, TwentyFourDigitNumbersTakeTheirSecondHalfOnlyBehindAFullFirstHalf) {
    // The keyed form is entry, part (two digits each), then half 1 or 2 and its digits. Both
    // halves of 12 digits each share the part's 12 bytes, two digits per byte.
    ExpectLines({
        {"*61901031"
         "12345#",
         "619=01,03,1-12345P"},
        {"*61901032"
         "1#",
         "--P"},  // the first half holds fewer than 12 positions
        {"*61901031"
         "123456789012#",
         "619=01,03,1-123456789012P"},
        {"*61901032"
         "98765#",
         "619=01,03,2-98765P"},
        {"*61901031#", "619=01,03,1-123456789012c"},
        {"*61901032#", "619=01,03,2-98765c"},
        {"*61901031"
         "55#",
         "619=01,03,1-55P"},  // the first half again erases the second
        {"*61901032#", "619=01,03,2-c"},
    });
    // Writing 55 into half 1 leaves 0x55 in byte 0 and zeros in the other eleven bytes, which
    // confirms that the earlier half 2 was erased.
    uint8_t* part = Part619(1, 3);
    EXPECT_EQ(part[0], 0x55);
    EXPECT_TRUE(AllBytes(part + 1, 11, 0));
}

TEST_F(HandlerTest, TwentyFourDigitNumbersClearAPartOrTheWholeEntry) {
    uint8_t* record = Record0<180>(g_Entry15Table180, 15);
    // These marker bytes lie outside the parts and must survive both the single-part clear and the
    // whole-entry clear.
    record[1] = 0x33;  // bytes 0-1 and 170-179 are not this code's
    record[172] = 0x44;
    ExpectLines({
        {"*61915011"
         "111111111111#",
         "619=15,01,1-111111111111P"},
        {"*61915012"
         "2#",
         "619=15,01,2-2P"},
        {"*61915141"
         "7#",
         "619=15,14,1-7P"},
        {"*61915141"
         "0#",
         "619=15,14,1-0P"},  // the lone 0 with half 1 empties the part
    });
    // After the lone 0, all twelve bytes of part 14 are zero, while part 1 still holds its leading
    // 0x11.
    EXPECT_TRUE(AllBytes(Part619(15, 14), 12, 0));
    EXPECT_EQ(Part619(15, 1)[0], 0x11);

    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*61915001"
         "0#",
         "--P"},  // part 00 only with half 0
        {"*61915010"
         "0#",
         "--P"},  // half 0 only with part 00
        {"*61915000"
         "12#",
         "--P"},
        {"*61915150"
         "0#",
         "--P"},
        {"*61916010"
         "0#",
         "--P"},
        {"*61900011"
         "1#",
         "--P"},
        {"*61915013"
         "1#",
         "--P"},
        {"*61915000#", "--P"},  // READ of part 00 or half 0
        {"*61915010#", "--P"},
        {"*61915001#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);

    // Part 00, half 0 and data 0 together clear all 14 parts, which is bytes 2-169. The markers in
    // bytes 1 and 172 stay.
    EXPECT_EQ(Key("*61915000"
                  "0#"),
              "619=15,00,0-0P");
    EXPECT_TRUE(AllBytes(record + 2, 168, 0));
    EXPECT_EQ(record[1], 0x33);
    EXPECT_EQ(record[172], 0x44);
}

// One field per entry of the fifteen entries: its byte, bits and range.
struct SettingCase {
    // The digits of the code as keyed, such as "681", used to build each command string.
    const char* code;
    // Points at the byte that holds this code's field for an entry.
    uint8_t* (*byte)(unsigned entry);
    // mask picks the field's bits in that byte, and shift moves them down to the stored value.
    uint8_t mask;
    uint8_t shift;
    // Inclusive range of accepted values; the test stores hi on single entries and lo over a
    // range.
    unsigned lo, hi;
};

uint8_t* Table4Byte0(unsigned e) {
    return Record0<4>(g_Entry15Table4, e);
}
uint8_t* Table4Byte2(unsigned e) {
    return Record0<4>(g_Entry15Table4, e) + 2;
}
uint8_t* Table4Byte3(unsigned e) {
    return Record0<4>(g_Entry15Table4, e) + 3;
}
uint8_t* Table24Byte0(unsigned e) {
    return Record0<24>(g_Entry15Table24, e);
}

const SettingCase kSettingCases[] = {
    {"681", Table4Byte2, 0xF0, 4, 1, 6},
    {"682", Table4Byte3, 0x07, 0, 1, 6},
    {"693", Table4Byte0, 0x08, 3, 0, 1},
    {"9182", Table24Byte0, 0x08, 3, 0, 1},
};

TEST_F(HandlerTest, EntrySettingsStoreSinglesAndRangesAndReadOnlySingles) {
    for (const SettingCase& c : kSettingCases) {
        // Forms used below: "*CODE03#v#" sets one entry, "*CODE03##" reads it back, and
        // "*CODE0305v#" sets entries 3 through 5.
        const std::string code = c.code;
        const std::string hi = std::to_string(c.hi), lo = std::to_string(c.lo);
        // Snapshots the neighbours of range 3-5 and the bits of entry 4 outside the field, so the
        // test can prove the range write touched nothing else.
        const uint8_t outside2 = *c.byte(2), outside6 = *c.byte(6);
        const uint8_t others = *c.byte(4) & ~c.mask;

        EXPECT_EQ(Key("*" + code + "03#" + hi + "#"), code + "=03,-" + hi + "P");
        EXPECT_EQ(Key("*" + code + "03##"), code + "=03,-" + hi + "c");
        EXPECT_EQ(Key("*" + code + "0305" + lo + "#"), code + "=03,05-" + lo + "P");
        for (unsigned e = 3; e <= 5; ++e) EXPECT_EQ((*c.byte(e) & c.mask) >> c.shift, c.lo) << code << e;
        EXPECT_EQ(*c.byte(4) & ~c.mask, others) << code;
        EXPECT_EQ(*c.byte(2), outside2) << code;
        EXPECT_EQ(*c.byte(6), outside6) << code;
        EXPECT_EQ(Key("*" + code + "15#" + hi + "#"), code + "=15,-" + hi + "P");
        EXPECT_EQ(Key("*" + code + "15##"), code + "=15,-" + hi + "c");

        const uint64_t digest = ImageDigest();
        // For lo of 0 there is no lower value to refuse, and c.lo - 1 would wrap around as
        // unsigned, so that check is skipped.
        const std::string below = c.lo == 0 ? "" : std::to_string(c.lo - 1);
        if (!below.empty()) {
            EXPECT_EQ(Key("*" + code + "03#" + below + "#"), "--P") << code;
        }
        EXPECT_EQ(Key("*" + code + "03#" + std::to_string(c.hi + 1) + "#"), "--P") << code;
        // A range whose end is below its start (03 to 01) is refused.
        EXPECT_EQ(Key("*" + code + "0301" + hi + "#"), "--P") << code;  // backwards
        EXPECT_EQ(Key("*" + code + "0316" + hi + "#"), "--P") << code;
        EXPECT_EQ(Key("*" + code + "00#" + hi + "#"), "--P") << code;
        EXPECT_EQ(Key("*" + code + "16#" + hi + "#"), "--P") << code;
        EXPECT_EQ(Key("*" + code + "031#" + hi + "#"), "--P") << code;  // a last entry of one digit
        EXPECT_EQ(Key("*" + code + "0305#"), "--P") << code;            // READ of a range
        EXPECT_EQ(Key("*" + code + "16##"), "--P") << code;
        EXPECT_EQ(ImageDigest(), digest) << code;
    }
}

uint8_t* ListItem(unsigned list, unsigned item) {
    // Each list record holds 50 five-byte items in bytes 0-249; item 50 starts at byte 245, and
    // bytes 250 and 251 follow the items.
    return Record1<254>(g_Entry48Lists, list) + 5 * (item - 1);
}

TEST_F(HandlerTest, EntryListsAreClearedWholeAndReadByItem) {
    const uint8_t item[5] = {0x12, 0xAB, 0x03, 0x45, 0x6F};
    std::memcpy(ListItem(5, 1), item, 5);
    std::memcpy(ListItem(5, 50), item, 5);
    std::memcpy(ListItem(6, 2), item, 5);
    Record1<254>(g_Entry48Lists, 5)[250] = 7;
    Record1<254>(g_Entry48Lists, 5)[251] = 9;  // not this code's
    ExpectLines({
        {"*0290501#", "029=05,01-12AB03,456Fc"},
        {"*0290550#", "029=05,50-12AB03,456Fc"},
        {"*0290502#", "029=05,02-c"},  // an empty item shows nothing
    });

    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*02905010#", "--P"},  // the SET takes item 00 only
        {"*02905001#", "--P"},  // and data 0 only
        {"*02949000#", "--P"},
        {"*0290500#", "--P"},  // READ: item 01-50, entry 01-48
        {"*0290551#", "--P"},
        {"*0290001#", "--P"},
        {"*0294901#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);

    EXPECT_EQ(Key("*02905000#"), "029=05,00-0P");
    // Clearing list 5 sets all 250 item bytes to 0xFF and zeroes byte 250, but byte 251 keeps its
    // 9.
    EXPECT_TRUE(AllBytes(ListItem(5, 1), 250, 0xFF));
    EXPECT_EQ(Record1<254>(g_Entry48Lists, 5)[250], 0);
    EXPECT_EQ(Record1<254>(g_Entry48Lists, 5)[251], 9);
    EXPECT_EQ(std::memcmp(ListItem(6, 2), item, 5), 0);  // list 6 kept
    EXPECT_EQ(Key("*0290501#"), "029=05,01-c");

    // List 00 clears every list, which is why list 6 and the byte 250 of list 48 change here.
    EXPECT_EQ(Key("*02900000#"), "029=00,00-0P");
    EXPECT_TRUE(AllBytes(ListItem(6, 2), 5, 0xFF));
    EXPECT_EQ(Record1<254>(g_Entry48Lists, 48)[250], 0);
}

TEST_F(HandlerTest, EntryMaskBitsStoreSinglesAndRanges) {
    // Each of the 48 entries has one bit: entry n sits in byte (n-1)/8 at bit (n-1)%8. Bytes 0 and
    // 2 get markers so the test can see that a range write stays within its own bits.
    g_Entry48Bits026[0] = 0x5B;
    g_Entry48Bits026[2] = 0xA5;
    ExpectLines({
        {"*02609161#", "026=09,16-1P"},
        {"*02612##", "026=12,-1c"},
    });
    // Entries 9-16 fill all of byte 1, so setting the range to 1 gives 0xFF.
    EXPECT_EQ(g_Entry48Bits026[1], 0xFF);
    EXPECT_EQ(g_Entry48Bits026[0], 0x5B);
    EXPECT_EQ(g_Entry48Bits026[2], 0xA5);
    ExpectLines({
        {"*02609160#", "026=09,16-0P"},
        {"*02648#1#", "026=48,-1P"},
        {"*02648##", "026=48,-1c"},
        {"*02601#0#", "026=01,-0P"},
        {"*02601##", "026=01,-0c"},
    });
    EXPECT_EQ(g_Entry48Bits026[1], 0x00);
    // Entry 48 is bit 7 of byte 5, and clearing entry 1 turns bit 0 of 0x5B off, giving 0x5A.
    EXPECT_EQ(g_Entry48Bits026[5], 0x80);
    EXPECT_EQ(g_Entry48Bits026[0], 0x5A);

    const uint64_t digest = ImageDigest();
    // Refused forms: entries 00 and 49, the backwards range 16 to 09, value 2, and a READ of a
    // range.
    ExpectLines({
        {"*02600#1#", "--P"},
        {"*02649#1#", "--P"},
        {"*02616091#", "--P"},
        {"*02601#2#", "--P"},
        {"*0260916#", "--P"},  // READ of a range
        {"*02600##", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

}  // namespace

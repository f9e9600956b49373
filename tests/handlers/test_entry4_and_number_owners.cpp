// Entry4Record fields and numbers, the owner of a dialled number, entry-or-number pairs, entry
// flags, small nibbles, 3-bit values and the four-digit value, keyed on the factory image.
#include <cstring>
#include <string>

#include "engine/image.h"
#include "engine/terminal.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// Record n of the Entry4 records, counted from 1.
uint8_t* Entry4(unsigned n) {
    return RecordAt1(g_Entry4Records, 4, kEntry4RecordSize, n);
}

// A single 0 stores nibble 10 and shows as 0, while 00 stores 0 and shows as 00; two-character
// values other than 00 are refused.
TEST_F(HandlerTest, SmallNibbleTypedAsOneOrTwoCharacters) {
    ExpectLines({
        {"*5055#", "505=5P"},
        {"*505#", "505=5c"},
        {"*5050#", "505=0P"},
        {"*505#", "505=0c"},
        {"*50500#", "505=00P"},
        {"*505#", "505=00c"},
        {"*50505#", "--P"},
        {"*50510#", "--P"},
        {"*50599#", "--P"},
        {"*5079#", "507=9P"},
        {"*507#", "507=9c"},
    });
    // After 00 the nibble is 0; the 5050 that follows makes it 10.
    EXPECT_EQ(g_SystemValues18[0] & 0x0F, 0);
    EXPECT_EQ(g_SystemValues18[8] & 0x0F, 9);
    EXPECT_EQ(Key("*5050#"), "505=0P");
    EXPECT_EQ(g_SystemValues18[0] & 0x0F, 10);
}

TEST_F(HandlerTest, NumberOwnerOnTheFactoryImage) {
    // Lengths: digits 1-3 three digits, 4-7 two, 8, 9 and 0 one.
    ExpectLines({
        {"*0108##", "010=8-13c"},     // numbering-plan code 13
        {"*0100##", "010=0-00c"},     // the digit 0 is nibble 10
        {"*01051##", "010=51-741c"},  // 7dd owner
        {"*01040##", "010=40-799c"},
        {"*01041##", "010=41-800c"},    // 8dd owner
        {"*01050##", "010=50-99c"},     // only records 249-264 of the number records count
        {"*010101##", "010=101-101c"},  // a port's whole number
        {"*010148##", "010=148-148c"},
        {"*010157##", "010=157-157c"},
        {"*010301##", "010=301-301c"},
        {"*010161##", "010=161-161c"},
        {"*010149##", "010=149-99c"},
        {"*0101##", "--P"},  // length 1 where the digit 1 needs 3
        {"*01010##", "--P"},
        {"*0101234#", "--P"},
    });
}

TEST_F(HandlerTest, NumberOwnerByFirstDigitsAndByBothBytes) {
    // With two-digit numbers on the digit 1, the first byte of a port's number is enough.
    EXPECT_EQ(Key("*08012#"), "080=1-2P");
    EXPECT_EQ(Key("*01010##"), "010=10-101c");
    EXPECT_EQ(Key("*01019##"), "010=19-99c");

    // Four digits: owners 6dd first, then the ports, the further records and 161.
    EXPECT_EQ(Key("*08014#"), "080=1-4P");
    // With no 1234 anywhere the answer is 99. Port 2's first two number bytes 0x12 0x34 then make
    // it 102, and a match at byte 8 of g_Owner6Numbers wins over the port with 605.
    EXPECT_EQ(Key("*0101234#"), "010=1234-99c");
    Record1<8>(g_PortNumbers, 2)[0] = 0x12;
    Record1<8>(g_PortNumbers, 2)[1] = 0x34;
    EXPECT_EQ(Key("*0101234#"), "010=1234-102c");
    g_Owner6Numbers[2 * 4] = 0x12;
    g_Owner6Numbers[2 * 4 + 1] = 0x34;
    EXPECT_EQ(Key("*0101234#"), "010=1234-605c");

    // With owners and the port cleared, the number records decide; when records 249 and 256 both
    // match, the answer is 800 rather than 807.
    std::memset(g_Owner6Numbers, 0, kOwner6NumbersBytes);
    std::memset(Record1<8>(g_PortNumbers, 2), 0, 2);
    Record1<10>(g_PortNumberRecords, 256)[0] = 0x12;
    Record1<10>(g_PortNumberRecords, 256)[1] = 0x34;
    EXPECT_EQ(Key("*0101234#"), "010=1234-807c");
    Record1<10>(g_PortNumberRecords, 249)[0] = 0x12;
    Record1<10>(g_PortNumberRecords, 249)[1] = 0x34;
    EXPECT_EQ(Key("*0101234#"), "010=1234-800c");
}

// None of these six lines is accepted while g_Number086 holds digits, and the digest confirms
// nothing was written.
TEST_F(HandlerTest, EntryOrNumberExcludeEachOther) {
    const uint8_t number086[6] = {0x12, 0x30, 0, 0, 0, 0};
    std::memcpy(g_Number086, number086, sizeof number086);
    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*03417#", "--P"},
        {"*034149#", "--P"},
        {"*0341123#", "--P"},
        {"*03431#", "--P"},
        {"*086149#", "--P"},
        {"*08601#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
    // Item 2 of 034 takes a number and item 1 an entry, and setting one clears the other: after
    // 1-12, g_Number034 is all zero and item 2 reads blank.
    ExpectLines({
        {"*034212345678901#", "034=2-12345678901P"},
        {"*0342#", "034=2-12345678901c"},
        {"*0341#", "034=1-00c"},
        {"*034112#", "034=1-12P"},
        {"*0341#", "034=1-12c"},
        {"*0342#", "034=2-c"},
    });
    EXPECT_EQ(g_SystemValues114[0], 12);
    for (uint8_t b : g_Number034) EXPECT_EQ(b, 0);

    // Digits are packed two per byte with 0 as nibble 10, so 907 gives 0x9A 0x70, and the entry
    // byte goes to 0.
    EXPECT_EQ(Key("*0342907#"), "034=2-907P");
    EXPECT_EQ(g_SystemValues114[0], 0);
    EXPECT_EQ(g_Number034[0], 0x9A);
    EXPECT_EQ(g_Number034[1], 0x70);

    // 086 keeps its own pair.
    EXPECT_EQ(Key("*086148#"), "086=1-48P");
    // 086's entry goes to g_SystemValues58[0] and clears only g_Number086; 034's number stays.
    EXPECT_EQ(g_SystemValues58[0], 48);
    for (uint8_t b : g_Number086) EXPECT_EQ(b, 0);
    EXPECT_EQ(g_Number034[0], 0x9A);
    EXPECT_EQ(Key("*0862#"), "086=2-c");
}

TEST_F(HandlerTest, EntryFlagOfAnEntry4RecordAndOfAMappedTerminal) {
    // 9232 takes records 1-4 and values 0-1; record 5, record 0 and value 2 are refused.
    ExpectLines({
        {"*923211#", "9232=1-1P"},
        {"*92321#", "9232=1-1c"},
        {"*923240#", "9232=4-0P"},
        {"*92324#", "9232=4-0c"},
        {"*923251#", "--P"},
        {"*923201#", "--P"},
        {"*923212#", "--P"},
    });
    EXPECT_EQ(Entry4(1)[1], 0x54);
    EXPECT_EQ(Entry4(4)[1], 0x50);

    // Nothing fills the terminal map on the factory image: 019 refuses.
    ExpectLines({{"*019011#", "--P"}, {"*01901#", "--P"}});
    // Entry 01 is mapped through index 16 and entry 10 through index 106, and a mapped value m
    // addresses g_TerminalWork[m - 1]: 5 gives element 4 and 250 gives element 249. Unmapped entry
    // 02, entries 11 and 00, and value 2 are refused.
    g_TerminalSlotMap[16] = 5;
    g_TerminalSlotMap[106] = 250;
    g_TerminalWork[4].PortState[5] = 0x01;
    ExpectLines({
        {"*019011#", "019=01-1P"},
        {"*01901#", "019=01-1c"},
        {"*019101#", "019=10-1P"},
        {"*01910#", "019=10-1c"},
        {"*019021#", "--P"},
        {"*01902#", "--P"},
        {"*019111#", "--P"},
        {"*019001#", "--P"},
        {"*019012#", "--P"},
    });
    // The flag is bit 7 of PortState[5], and the bit 0 set beforehand stays: 0x01 becomes 0x81 and
    // goes back to 0x01.
    EXPECT_EQ(g_TerminalWork[4].PortState[5], 0x81);
    EXPECT_EQ(g_TerminalWork[249].PortState[5] & 0x80, 0x80);
    EXPECT_EQ(Key("*019010#"), "019=01-0P");
    EXPECT_EQ(g_TerminalWork[4].PortState[5], 0x01);
    g_TerminalWork[249].PortState[5] = 0;
}

TEST_F(HandlerTest, Entry4FieldsStoreTheirRangeOnly) {
    const struct {
        const char* code;
        uint8_t byte;
        uint8_t shift;
        uint8_t width;
        uint8_t hi;
    } cases[] = {
        {"9231", 40, 0, 3, 3},
        {"9236", 3, 0, 3, 4},
        {"9238", 1, 4, 2, 3},
        {"9239", 1, 6, 2, 3},
    };
    for (const auto& c : cases) {
        const std::string code = c.code;
        // Width bits at the shift: 9238 with shift 4 and width 2 gives the mask 0x30, for values
        // 0-3.
        const uint8_t mask = static_cast<uint8_t>(((1u << c.width) - 1) << c.shift);
        for (unsigned v = 0; v <= c.hi; ++v) {
            const uint8_t others = static_cast<uint8_t>(Entry4(3)[c.byte] & ~mask);
            const std::string d(1, static_cast<char>('0' + v));
            EXPECT_EQ(Key("*" + code + "3" + d + "#"), code + "=3-" + d + "P");
            EXPECT_EQ((Entry4(3)[c.byte] & mask) >> c.shift, v) << code;
            EXPECT_EQ(Entry4(3)[c.byte] & ~mask, others) << code;
            EXPECT_EQ(Key("*" + code + "3#"), code + "=3-" + d + "c");
        }
        // Value hi + 1, record 5 and record 0 are refused, and none of them writes.
        const uint64_t digest = ImageDigest();
        EXPECT_EQ(Key("*" + code + "3" + std::string(1, static_cast<char>('1' + c.hi)) + "#"), "--P") << code;
        EXPECT_EQ(Key("*" + code + "51#"), "--P") << code;
        EXPECT_EQ(Key("*" + code + "01#"), "--P") << code;
        EXPECT_EQ(ImageDigest(), digest) << code;
    }
}

TEST_F(HandlerTest, OnlyOneEntry4RecordHoldsTheValue3) {
    // Two other holders of 3 are preset, so the test sees what happens to them when record 2 takes
    // the value.
    Entry4(1)[40] = 3;
    Entry4(4)[40] = 3;
    EXPECT_EQ(Key("*923123#"), "9231=2-3P");
    EXPECT_EQ(Entry4(1)[40], 1);
    EXPECT_EQ(Entry4(2)[40], 3);
    EXPECT_EQ(Entry4(3)[40], 0);
    EXPECT_EQ(Entry4(4)[40], 0);
    // Another value leaves the holder of 3 alone; 3 again on the first record takes it over.
    EXPECT_EQ(Key("*923142#"), "9231=4-2P");
    EXPECT_EQ(Entry4(2)[40], 3);
    EXPECT_EQ(Key("*923113#"), "9231=1-3P");
    EXPECT_EQ(Entry4(1)[40], 3);
    EXPECT_EQ(Entry4(2)[40], 0);
    EXPECT_EQ(Entry4(4)[40], 2);
}

TEST_F(HandlerTest, Entry4NumbersPortsAndCodes) {
    // 9233 takes a record, an item and a number. Item i keeps a port in byte 26 + i and a code in
    // byte 37 + i, and storing one clears the other: 712 puts 0x8C in byte 42 and clears byte 31,
    // then 101 puts 1 in byte 31 and clears byte 42.
    ExpectLines({
        {"*923315712#", "9233=1,5-712P"},
        {"*923315#", "9233=1,5-712c"},
    });
    EXPECT_EQ(Entry4(1)[31], 0);
    EXPECT_EQ(Entry4(1)[42], 0x8C);
    ExpectLines({
        {"*923315101#", "9233=1,5-101P"},
        {"*923315#", "9233=1,5-101c"},
    });
    EXPECT_EQ(Entry4(1)[31], 1);
    EXPECT_EQ(Entry4(1)[42], 0x00);
    ExpectLines({
        {"*923346301#", "9233=4,6-301P"},
        {"*923346#", "9233=4,6-301c"},
        {"*923344700#", "9233=4,4-700P"},
        {"*923344#", "9233=4,4-700c"},
        {"*923344000#", "9233=4,4-000P"},
        {"*923344#", "9233=4,4-000c"},
        {"*923345157#", "9233=4,5-157P"},
        {"*923345#", "9233=4,5-157c"},
    });
    // 301 is held as 129 and 157 as 105, and 000 cleared both bytes of item 4.
    EXPECT_EQ(Entry4(4)[32], 129);
    EXPECT_EQ(Entry4(4)[30], 0);
    EXPECT_EQ(Entry4(4)[41], 0);
    EXPECT_EQ(Entry4(4)[31], 105);

    // Refused: 816, 716, a two-digit value, 161, four digits, item 7, records 5 and 0, and a read
    // of item 0.
    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*923315816#", "--P"},
        {"*923315716#", "--P"},
        {"*92331571#", "--P"},
        {"*923315161#", "--P"},
        {"*9233157123#", "--P"},
        {"*923317101#", "--P"},
        {"*923351101#", "--P"},
        {"*923301101#", "--P"},
        {"*923310#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);

    ExpectLines({
        {"*9233221234567890123456#", "9233=2,2-1234567890123456P"},
        {"*923322#", "9233=2,2-1234567890123456c"},
        {"*923323#", "9233=2,3-c"},
    });
    // Item 2 packs up to 16 digits, two per byte, into bytes 14-21, with 0 as nibble 10:
    // "1234567890123456" gives 0x12 first, 0x9A at byte 18 and 0x56 last.
    EXPECT_EQ(Entry4(2)[14], 0x12);
    EXPECT_EQ(Entry4(2)[18], 0x9A);
    EXPECT_EQ(Entry4(2)[21], 0x56);
    // Exactly 000 clears all eight bytes, and item 1 keeps a five-digit value.
    EXPECT_EQ(Key("*923322000#"), "9233=2,2-000P");
    for (unsigned b = 14; b <= 21; ++b) EXPECT_EQ(Entry4(2)[b], 0) << b;
    EXPECT_EQ(Key("*923322#"), "9233=2,2-c");
    EXPECT_EQ(Key("*92332200#"), "9233=2,2-00P");  // only "000" clears
    EXPECT_EQ(Key("*923322#"), "9233=2,2-00c");
    EXPECT_EQ(Key("*92332100001#"), "9233=2,1-00001P");
    EXPECT_EQ(Key("*923321#"), "9233=2,1-00001c");
}

TEST_F(HandlerTest, ThreeBitValuesTypedFromOne) {
    const struct {
        const char* code;
        uint8_t* byte;
        uint8_t shift;
        uint8_t offset;
    } cases[] = {
        {"115", &g_SystemValues3[6], 5, 1},
        {"186", &g_SystemValues118[0], 0, 1},
        {"607", &g_LooseValuesC[4], 4, 0},
        {"9438", &g_Value9438[0], 0, 0},
    };
    for (const auto& c : cases) {
        const std::string code = c.code;
        // Each field is three bits at the given shift. An offset of 1 means the field holds the
        // typed value minus 1, and an offset of 0 means it holds the value itself.
        const uint8_t mask = static_cast<uint8_t>(0x07 << c.shift);
        const uint8_t others = static_cast<uint8_t>(*c.byte & ~mask);
        for (unsigned v = 1; v <= 6; ++v) {
            const std::string d(1, static_cast<char>('0' + v));
            EXPECT_EQ(Key("*" + code + d + "#"), code + "=" + d + "P");
            EXPECT_EQ((*c.byte & mask) >> c.shift, v - c.offset) << code;
            EXPECT_EQ(*c.byte & ~mask, others) << code;
            EXPECT_EQ(Key("*" + code + "#"), code + "=" + d + "c");
        }
        // 0 and 7 are refused, so the last written 6 remains.
        const uint64_t stored = ImageDigest();
        EXPECT_EQ(Key("*" + code + "0#"), "--P");
        EXPECT_EQ(Key("*" + code + "7#"), "--P");
        EXPECT_EQ(ImageDigest(), stored) << code;
    }
    // 115's field shares byte 6 with the nibble of 156 only; byte 7 stays with 094.
    EXPECT_EQ(g_SystemValues3[7], 0x40);
    EXPECT_EQ(Key("*1151#"), "115=1P");
    // For 115, a typed 1 is stored as 0, so bits 7-5 end up clear.
    EXPECT_EQ(g_SystemValues3[6] & 0xE0, 0);
}

TEST_F(HandlerTest, FourDigitValueLowByteFirst) {
    ExpectLines({
        {"*93141234#", "9314=1234P"},
        {"*9314#", "9314=1234c"},
    });
    // 1234 is 0x04D2, stored low byte first.
    EXPECT_EQ(g_SystemValues20[6], 0xD2);
    EXPECT_EQ(g_SystemValues20[7], 0x04);
    ExpectLines({
        {"*93149999#", "9314=9999P"},
        {"*9314#", "9314=9999c"},
        {"*93140000#", "9314=0000P"},
        {"*9314#", "9314=0000c"},
    });
}

}  // namespace

// Bit pairs, the mask of 656, the flags of the eight entries, the date list, the port lists, the
// nibble digits, the reset of 9504, the clearable codes and the two-digit nibbles, keyed on the
// factory image.
#include <string>

#include "engine/image.h"
#include "engine/packed_fields.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// Maps a single value to its digit character; only 0-9 give a digit, and those are all the callers
// here pass.
std::string Digit(unsigned v) {
    return std::string(1, static_cast<char>('0' + v));
}
// Always gives two characters, tens then units, for values under 100: 7 gives "07" and 15 gives
// "15".
std::string TwoDigits(unsigned v) {
    return Digit(v / 10) + Digit(v % 10);
}

// ---- Slot 30 -------------------------------------------------------------------------------------

TEST_F(HandlerTest, BitPairsOf9260) {
    // Byte 11 starts clear and byte 12 all ones, so both set and cleared bits of each pair show in
    // the final bytes.
    g_SystemValues3[11] = 0;
    g_SystemValues3[12] = 0xFF;
    // Items 1-6 take values 0-2. Value 3, item 7 and item 0 are refused, and so is a read of item
    // 7.
    ExpectLines({
        {"*926052#", "9260=5-2P"},
        {"*92605#", "9260=5-2c"},
        {"*926011#", "9260=1-1P"},
        {"*926042#", "9260=4-2P"},
        {"*926060#", "9260=6-0P"},
        {"*92604#", "9260=4-2c"},
        {"*926053#", "--P"},
        {"*926072#", "--P"},
        {"*926002#", "--P"},
        {"*92607#", "--P"},
    });
    // Item 1 = 1 lands in bits 1-0 and item 4 = 2 in bits 7-6, giving 0x01 | 0x80 = 0x81.
    EXPECT_EQ(g_SystemValues3[11], 0x81);
    EXPECT_EQ(g_SystemValues3[12], 0xF2);  // items 5 and 6 in bits 1-0 and 3-2, bits 7-4 kept
}

// ---- Slot 31 -------------------------------------------------------------------------------------

TEST_F(HandlerTest, MaskOf656AndFlagsOf747And748) {
    // Item nn of 656 is bit nn-1 of the dword, for items 01-24. Item 00 writes all 24 bits at once
    // and clears bits 31-24, so 0xFF000000 becomes 0x00FFFFFF. Item 00 cannot be read, and item 25
    // and value 2 are refused.
    SetDword(0xFF000000u, g_SystemValues71);
    ExpectLines({
        {"*656001#", "656=00-1P"},
        {"*65624#", "656=24-1c"},
        {"*65600#", "--P"},
        {"*656251#", "--P"},
        {"*656032#", "--P"},
    });
    EXPECT_EQ(GetDword(g_SystemValues71), 0x00FFFFFFu);
    // Clearing item 24 and then every item through 00 leaves only the bit that item 01 sets
    // afterwards, bit 0.
    ExpectLines({
        {"*656240#", "656=24-0P"},
        {"*65624#", "656=24-0c"},
        {"*656000#", "656=00-0P"},
        {"*656011#", "656=01-1P"},
        {"*65601#", "656=01-1c"},
    });
    EXPECT_EQ(GetDword(g_SystemValues71), 0x00000001u);

    // Byte 66 of record 8, in 68-byte records, carries the flags of both 747 and 748 for entry 8;
    // it is cleared first so the final value shows each code's bit alone.
    uint8_t* entry8 = Record1<68>(g_Entry8Records, 8) + 66;
    *entry8 = 0;
    ExpectLines({
        {"*74781#", "747=8-1P"},
        {"*74881#", "748=8-1P"},
        {"*7478#", "747=8-1c"},
        {"*74880#", "748=8-0P"},
        {"*7488#", "748=8-0c"},
        {"*74791#", "--P"},
        {"*74701#", "--P"},
        {"*74712#", "--P"},
    });
    // 747 leaves bit 0 set, while 748 sets and then clears its own bit; entries 9 and 0 and value
    // 2 are refused.
    EXPECT_EQ(*entry8, 0x01);
}

TEST_F(HandlerTest, Codes9269And9436OnlyCheckAndCannotBeRead) {
    // This digest is compared only after the card flag is reset, which proves that neither 9269
    // nor 9436 writes to the image even when it answers P.
    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*9269111#", "9269=11-1P"},  // card type 11 has a slot column
        {"*9269030#", "9269=03-0P"},
        {"*9269181#", "--P"},
        {"*9269991#", "--P"},
        {"*9269112#", "--P"},
        {"*926911#", "--P"},
        {"*94361#", "--P"},  // while the card flag is 0
    });
    // 9436 is refused outright while g_CardFlags[1] is 0. With the flag set, values 0 and 1 are
    // checked, and a read or value 2 is still refused.
    g_CardFlags[1] = 1;
    const uint64_t flagged = ImageDigest();
    ExpectLines({
        {"*94361#", "9436=1P"},
        {"*94360#", "9436=0P"},
        {"*94362#", "--P"},
        {"*9436#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), flagged);
    g_CardFlags[1] = 0;
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- Slot 32 -------------------------------------------------------------------------------------

TEST_F(HandlerTest, DateListOf9309) {
    // Each 9309 entry takes two bytes, with entry n starting at byte 115 + 2n: entry 5 at 125 and
    // entry 20 at 155. Byte 0 holds the day as two decimal digits, and byte 1 the month as two
    // decimal digits with the flag in bit 7.
    uint8_t* day5 = &g_SystemValues122[125];
    ExpectLines({
        {"*930901#", "9309=01-01,01,0c"},  // factory
        {"*930902#", "9309=02-01,02,1c"},
        {"*930905#", "9309=05-04,29,0c"},
        {"*93090500#", "9309=05-00,P"},  // month 00 and the rest blank clears
        {"*930905#", "9309=05-00,00,0c"},
    });
    EXPECT_EQ(day5[0], 0);
    EXPECT_EQ(day5[1], 0);
    ExpectLines({
        {"*93090502300#", "9309=05-02,30,0P"},  // no day is checked against its month
        {"*93090512251#", "9309=05-12,25,1P"},
        {"*930905#", "9309=05-12,25,1c"},
    });
    // Day 25 is stored as 0x25; month 12 with flag 1 is 0x12 | 0x80 = 0x92.
    EXPECT_EQ(day5[0], 0x25);
    EXPECT_EQ(day5[1], 0x92);

    // Every line below is refused: month 13, day 00 or 32, month 00 with any other day or with
    // flag 1, flag 3, entries 00 and 21, and incomplete input. The digest shows nothing was
    // written.
    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*93090513011#", "--P"},
        {"*93090502000#", "--P"},
        {"*93090502321#", "--P"},
        {"*93090500051#", "--P"},
        {"*93090500001#", "--P"},
        {"*93090502#", "--P"},   // a month without its day
        {"*930905022#", "--P"},  // a day of one digit is not the 4th
        {"*930905012#", "--P"},
        {"*93090501013#", "--P"},
        {"*93092101010#", "--P"},
        {"*930921#", "--P"},
        {"*930900#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
    // Typing month, day and flag all as zero clears the entry the same way as month 00 alone.
    EXPECT_EQ(Key("*93090500000#"), "9309=05-00,00,0P");
    EXPECT_EQ(day5[1], 0);
    EXPECT_EQ(Key("*93092012311#"), "9309=20-12,31,1P");
    EXPECT_EQ(g_SystemValues122[155], 0x31);
    EXPECT_EQ(g_SystemValues122[156], 0x92);
}

// ---- Slot 35 -------------------------------------------------------------------------------------

TEST_F(HandlerTest, PortListsHoldAPortOnce) {
    // A port appears at most once in a list: storing 101 in item 3 of 727 empties item 6, which
    // held it. 727 refuses items 0 and 9, 328 refuses item 9, and 379 is refused as a port.
    ExpectLines({
        {"*7276101#", "727=6-101P"},
        {"*7273101#", "727=3-101P"},
        {"*7276#", "727=6-000c"},
        {"*7273#", "727=3-101c"},
        {"*7271378#", "727=1-378P"},
        {"*7273000#", "727=3-000P"},
        {"*7279101#", "--P"},
        {"*7270101#", "--P"},
        {"*7272379#", "--P"},
        {"*3288160#", "328=8-160P"},
        {"*3281160#", "328=1-160P"},
        {"*3288#", "328=8-000c"},
        {"*3289#", "--P"},
    });
    // Item n of a list is index n-1: 378 in item 1 is held as 206, the cleared item 3 is 0, and
    // 160 in 328's item 1 is held as 108.
    EXPECT_EQ(g_PortList727[0], 206);
    EXPECT_EQ(g_PortList727[2], 0);
    EXPECT_EQ(g_PortList328[0], 108);
    EXPECT_EQ(g_PortList727[7], 0);  // 328 has its own list

    // 825 has four items, with factory item 1 = 101; it refuses 157 and 301 even though other
    // lists take them.
    ExpectLines({
        {"*8251#", "825=1-101c"},  // factory
        {"*8254248#", "825=4-248P"},
        {"*8252101#", "825=2-101P"},
        {"*8251#", "825=1-000c"},
        {"*8255101#", "--P"},
        {"*8255#", "--P"},
        {"*8253157#", "--P"},
        {"*8253301#", "--P"},
    });
    // 248 in item 4 is held as 104, and 101 in item 2 as 1.
    EXPECT_EQ(g_PortList825[3], 104);
    EXPECT_EQ(g_PortList825[1], 1);
}

// ---- Slot 36 -------------------------------------------------------------------------------------

struct NibbleCase {
    const char* code;
    // The byte that holds the code's nibble.
    uint8_t* byte;
    // True for bits 7-4, false for bits 3-0.
    bool high;
};

TEST_F(HandlerTest, NibbleDigitsTakeOneToNine) {
    const NibbleCase cases[] = {
        {"386", &g_SystemValues40[1], false},   {"610", &g_SystemValues40[5], true},
        {"871", &g_LooseValuesD[33], false},    {"9149", &g_SystemValues80[484], true},
        {"9225", &g_SystemValues80[39], false}, {"9286", &g_SystemValues55[12], false},
    };
    for (const NibbleCase& c : cases) {
        const std::string code = c.code;
        // The other nibble is captured once, and every write of 1-9 must leave it as it was.
        const uint8_t other = c.high ? (*c.byte & 0x0F) : (*c.byte & 0xF0);
        for (unsigned v = 1; v <= 9; ++v) {
            EXPECT_EQ(Key("*" + code + Digit(v) + "#"), code + "=" + Digit(v) + "P");
            EXPECT_EQ(c.high ? (*c.byte >> 4) : (*c.byte & 0x0F), v) << code;
            EXPECT_EQ(c.high ? (*c.byte & 0x0F) : (*c.byte & 0xF0), other) << code;
            EXPECT_EQ(Key("*" + code + "#"), code + "=" + Digit(v) + "c");
        }
        // 0 is refused, so the last written 9 stays.
        EXPECT_EQ(Key("*" + code + "0#"), "--P");
        EXPECT_EQ(Key("*" + code + "#"), code + "=9c");
    }
}

TEST_F(HandlerTest, Code9504ClearsItsSevenValues) {
    // Known patterns mark which bytes the clear touches: the g_Values9504 block and bytes 0 and
    // 8-14 of g_SystemValues158, with byte 1 kept as a control.
    for (uint8_t& b : g_Values9504) b = 0xAA;
    for (unsigned i : {0u, 8u, 9u, 10u, 11u, 12u, 13u, 14u}) g_SystemValues158[i] = 0x55;
    g_SystemValues158[9] = 0x00;
    g_SystemValues158[10] = 0x01;
    g_SystemValues158[11] = 0xE2;
    // The four bytes 0x00 0x01 0xE2 0x40, read big-endian, are 0x0001E240 = 123456, shown as the
    // nine digits 000123456.
    g_SystemValues158[12] = 0x40;  // 123,456 with byte 9 the most significant
    g_SystemValues158[1] = 0x77;   // not one of the values
    EXPECT_EQ(Key("*9504#"), "9504=000123456c");

    // Only nine zeros are accepted; other nine-digit values are refused and leave the digest
    // unchanged.
    const uint64_t digest = ImageDigest();
    EXPECT_EQ(Key("*9504000000001#"), "--P");
    EXPECT_EQ(Key("*9504100000000#"), "--P");
    EXPECT_EQ(ImageDigest(), digest);

    EXPECT_EQ(Key("*9504000000000#"), "9504=000000000P");
    for (uint8_t b : g_Values9504) EXPECT_EQ(b, 0);
    for (unsigned i : {0u, 8u, 9u, 10u, 11u, 12u, 13u, 14u}) EXPECT_EQ(g_SystemValues158[i], 0) << i;
    EXPECT_EQ(g_SystemValues158[1], 0x77);
    EXPECT_EQ(Key("*9504#"), "9504=000000000c");
}

// ---- Slot 38 -------------------------------------------------------------------------------------

TEST_F(HandlerTest, Codes005And008CanOnlyBeCleared) {
    // 005 shows byte 73 as two hex digits (A7). 008 shows the low nibble of byte 74, 0xC, as 12.
    g_SystemValues122[73] = 0xA7;
    g_SystemValues122[74] = 0x5C;
    ExpectLines({
        {"*005#", "005=A7c"},
        {"*008#", "008=12c"},
        {"*00501#", "--P"},
        {"*00510#", "--P"},
        {"*00801#", "--P"},
    });
    EXPECT_EQ(g_SystemValues122[73], 0xA7);
    // 00 is the only value either code accepts. 008 clears just the low nibble, so 0x5C becomes
    // 0x50.
    ExpectLines({
        {"*00500#", "005=00P"},
        {"*005#", "005=00c"},
        {"*00800#", "008=00P"},
        {"*008#", "008=00c"},
    });
    EXPECT_EQ(g_SystemValues122[73], 0);
    EXPECT_EQ(g_SystemValues122[74], 0x50);
}

// ---- Slot 39 -------------------------------------------------------------------------------------

struct TwoDigitCase {
    const char* code;
    uint8_t* byte;
    // True for bits 7-4.
    bool high;
    // The smallest accepted value, 0 or 1; the top is always 15.
    unsigned lowest;
};

TEST_F(HandlerTest, TwoDigitNibblesKeepTheirRanges) {
    // 154 and 155 split byte 26 of g_SystemValues3 into its two nibbles. 611 takes the high nibble
    // of g_SystemValues3[12], beside the 9260 pairs in the low nibble, and 873 takes the high
    // nibble of g_LooseValuesD[33], whose low nibble 871 uses.
    const TwoDigitCase cases[] = {
        {"154", &g_SystemValues3[26], true, 0},
        {"155", &g_SystemValues3[26], false, 0},
        {"611", &g_SystemValues3[12], true, 1},
        {"873", &g_LooseValuesD[33], true, 1},
    };
    for (const TwoDigitCase& c : cases) {
        const std::string code = c.code;
        const uint8_t other = c.high ? (*c.byte & 0x0F) : (*c.byte & 0xF0);
        // Values are typed as two digits up to 15. 16 and 99 are refused, and so is 00 when lowest
        // is 1, so the stored 15 remains.
        for (unsigned v = c.lowest; v <= 15; ++v) {
            EXPECT_EQ(Key("*" + code + TwoDigits(v) + "#"), code + "=" + TwoDigits(v) + "P");
            EXPECT_EQ(c.high ? (*c.byte >> 4) : (*c.byte & 0x0F), v) << code;
            EXPECT_EQ(c.high ? (*c.byte & 0x0F) : (*c.byte & 0xF0), other) << code;
            EXPECT_EQ(Key("*" + code + "#"), code + "=" + TwoDigits(v) + "c");
        }
        EXPECT_EQ(Key("*" + code + "16#"), "--P");
        EXPECT_EQ(Key("*" + code + "99#"), "--P");
        if (c.lowest == 1) {
            EXPECT_EQ(Key("*" + code + "00#"), "--P");
        }
        EXPECT_EQ(Key("*" + code + "#"), code + "=15c");
    }
}

// 407 keeps two decimal digits, the first 1-6 and the second 0-4, so 65, 70, 04 and 15 are
// refused.
TEST_F(HandlerTest, Code407KeepsADigitPair) {
    ExpectLines({
        {"*40764#", "407=64P"},
        {"*407#", "407=64c"},
        {"*40710#", "407=10P"},
        {"*407#", "407=10c"},
        {"*40765#", "--P"},
        {"*40770#", "--P"},
        {"*40704#", "--P"},
        {"*40715#", "--P"},
    });
    // 10 is held as its two digits in the two nibbles, 0x10.
    EXPECT_EQ(g_LooseValuesC[8], 0x10);
}

}  // namespace

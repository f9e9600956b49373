// Settings of the fifteen entries, the small indexed tables, per-port values of 364 and the 48
// entry bits, keyed on the factory image.
#include <string>

#include "engine/image.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// Indexed by e itself, not e - 1, so Entry15(2) starts at byte 600 of the 300-byte records.
uint8_t* Entry15(unsigned e) {
    return &g_Entry15Records[300 * e];
}
// Record of e in the 20-byte table, also indexed by e itself.
uint8_t* Table20(unsigned e) {
    return &g_Entry15Table20[20 * e];
}
// Record of e in the 180-byte table, indexed by e itself.
uint8_t* Table180(unsigned e) {
    return &g_Entry15Table180[180 * e];
}
// 24-byte grid of entry e; the port type test expects bytes 0-15 to be emptied and byte 16 to be
// kept, and 393 uses bits 0-2 of byte 17.
uint8_t* Grid(unsigned e) {
    return &g_Entry15PortGrid[24 * e];
}
// 44-byte records from byte 40 of g_SystemValues80, counted from 1, so Entry4(4) starts at byte
// 172.
uint8_t* Entry4(unsigned n) {
    return &g_SystemValues80[40 + 44 * (n - 1)];
}

// ---- Slot 162 ---------------------------------------------------------------------------------------

TEST_F(HandlerTest, EntryFlagsAndTheFlagOfEntry99) {
    // Kept so the check below can show that 608 changed only bit 0 of that byte.
    const uint8_t record15 = Entry15(15)[16];
    // 608 takes entries 01-15 and 99 with values 0 and 1, and refuses entries 16 and 00; 627
    // answers entry 99 with a bare "--P" line, whether it is stored or read.
    ExpectLines({
        {"*60815#", "608=15-0c"},
        {"*608151#", "608=15-1P"},
        {"*60815#", "608=15-1c"},
        {"*60899#", "608=99-0c"},
        {"*608991#", "608=99-1P"},
        {"*60899#", "608=99-1c"},
        {"*627011#", "627=01-1P"},
        {"*62701#", "627=01-1c"},
        {"*627010#", "627=01-0P"},
        {"*627991#", "--P"},
        {"*62799#", "--P"},
        {"*608161#", "--P"},
        {"*608002#", "--P"},
    });
    // Entry 15 of 608 keeps its flag in bit 0 of byte 16 of its record.
    EXPECT_EQ(Entry15(15)[16], record15 | 0x01);
    // Entry 99 of 608 is kept in bit 0 of g_Value608 rather than in a record.
    EXPECT_EQ(g_Value608[0], 0x01);
    // 627 stored 1 and then 0 for entry 01, so bit 2 of byte 2 of row 1 ends clear.
    EXPECT_EQ(g_Entry15Table4[4 * 1 + 2] & 0x04, 0);
    // Values of 2 and entries 00 and 16 are refused without touching the image.
    ExpectRefusedUnchanged({"*608012#", "*627002#", "*627161#"});
}

// ---- Slot 163 ---------------------------------------------------------------------------------------

struct FieldCase {
    const char* code;
    uint8_t* byte;  // of entry 2
    // The field is width bits starting at bit shift; lo to hi are the values each code takes.
    uint8_t shift, width, lo, hi;
};

TEST_F(HandlerTest, SmallFieldsOfTheFifteenEntries) {
    // Six codes hold 0-3 in two bits, 385 holds 0-9 in a nibble, and 686, 680 and 394 hold 1-6 in
    // three bits.
    const FieldCase cases[] = {
        {"382", Table20(2) + 4, 2, 2, 0, 3},    {"384", Table20(2) + 5, 4, 2, 0, 3},
        {"391", Table20(2) + 1, 2, 2, 0, 3},    {"385", Entry15(2) + 16, 4, 4, 0, 9},
        {"606", Table20(2) + 9, 4, 2, 0, 3},    {"403", &g_Entry15Table4[4 * 2 + 2], 0, 2, 0, 3},
        {"686", Table180(2) + 174, 0, 3, 1, 6}, {"680", Table180(2) + 176, 0, 3, 1, 6},
        {"394", Table180(2) + 173, 0, 3, 1, 6}, {"604", &g_Entry15Values604[1], 0, 2, 0, 3},
    };
    for (const FieldCase& c : cases) {
        const std::string code = c.code;
        // Width 2 at shift 4 gives 0x30, and width 4 at shift 4 gives 0xF0.
        const uint8_t fieldMask = static_cast<uint8_t>(((1u << c.width) - 1) << c.shift);
        // Snapshot of the bits outside the field, which no store may change.
        const uint8_t others = static_cast<uint8_t>(*c.byte & ~fieldMask);
        for (unsigned v = c.lo; v <= c.hi; ++v) {
            // Every value here has one digit, so it is keyed as a single character.
            const std::string d(1, static_cast<char>('0' + v));
            EXPECT_EQ(Key("*" + code + "02" + d + "#"), code + "=02-" + d + "P");
            EXPECT_EQ((*c.byte & fieldMask) >> c.shift, v) << code;
            EXPECT_EQ(*c.byte & ~fieldMask, others) << code;
            EXPECT_EQ(Key("*" + code + "02#"), code + "=02-" + d + "c");
        }
        // The refused keys that follow must leave the digest of the whole image the same.
        const uint64_t digest = ImageDigest();
        // 385 ends at 9, which has no one-digit value above it.
        if (c.hi < 9) {
            EXPECT_EQ(Key("*" + code + "02" + std::to_string(c.hi + 1) + "#"), "--P") << code;
        }
        // Only the three-bit fields start at 1, so only they try refusing 0.
        if (c.lo > 0) {
            EXPECT_EQ(Key("*" + code + "020#"), "--P") << code;
        }
        // Entry 16 and entry 00 are refused for every code.
        EXPECT_EQ(Key("*" + code + "161#"), "--P") << code;
        EXPECT_EQ(Key("*" + code + "001#"), "--P") << code;
        EXPECT_EQ(ImageDigest(), digest) << code;
    }

    // 404 shows three one-bit values of entry 03, and any digit other than 0 or 1 is refused.
    ExpectLines({
        {"*40403#", "404=03-1,0,0c"},
        {"*40403011#", "404=03-0,1,1P"},
        {"*40403#", "404=03-0,1,1c"},
        {"*40403201#", "--P"},
    });
    // "0,1,1" leaves bit 0 clear and bits 1 and 2 set, so the first value is bit 0 and the third
    // is bit 2.
    EXPECT_EQ(Entry15(3)[23] & 0x07, 0x06);
}

// ---- Slot 164 ---------------------------------------------------------------------------------------

TEST_F(HandlerTest, SubEntryValuesInTwoDigitAndHundredsForms) {
    // 395 takes 09 in two digits and 103 or 603 in three, but refuses 15, 65, 104, 701, 111, 001
    // and sub-entry 7; 687 takes 109 and 64 but refuses 09, 15 and 110.
    ExpectLines({
        {"*395011#", "395=01,1-101c"},  // factory 0x91
        {"*395014#", "395=01,4-11c"},
        {"*39501309#", "395=01,3-09P"},
        {"*395013#", "395=01,3-09c"},
        {"*395013103#", "395=01,3-103P"},
        {"*395013#", "395=01,3-103c"},
        {"*395016603#", "395=01,6-603P"},
        {"*39501315#", "--P"},
        {"*39501365#", "--P"},
        {"*395013104#", "--P"},
        {"*395013701#", "--P"},
        {"*395013111#", "--P"},
        {"*395013001#", "--P"},
        {"*395017#", "--P"},
        {"*687021109#", "687=02,1-109P"},
        {"*687021#", "687=02,1-109c"},
        {"*68702109#", "--P"},
        {"*68702164#", "687=02,1-64P"},
        {"*68702115#", "--P"},
        {"*687021110#", "--P"},
    });
    // Sub-entry n of 395 sits in byte n + 1 of the record, so sub-entry 3 is byte 4 and sub-entry
    // 6 is byte 7.
    EXPECT_EQ(Entry15(1)[4], 0x93);
    EXPECT_EQ(Entry15(1)[7], 0xE3);
    // The two-digit 64 of 687 is kept as 0x64, one digit per nibble.
    EXPECT_EQ(Entry15(2)[17], 0x64);

    Entry15(1)[5] = 0x70;  // neither form
    // Even a READ is refused, rather than shown, once the byte holds such a value.
    EXPECT_EQ(Key("*395014#"), "--P");
}

// ---- Slot 165 ---------------------------------------------------------------------------------------

TEST_F(HandlerTest, PairCodesThreeBitValuesAndThePortType) {
    // 340 takes 00-09, 504 goes up to 64, 393 and 389 go up to 6, 401 refuses 0 and 3, and 430
    // refuses 00 and 16.
    ExpectLines({
        {"*34003#", "340=03-00c"},
        {"*3400309#", "340=03-09P"},
        {"*34003#", "340=03-09c"},
        {"*3400310#", "--P"},
        {"*5040364#", "504=03-64P"},
        {"*5040365#", "--P"},
        {"*393036#", "393=03-6P"},
        {"*393037#", "--P"},
        {"*401032#", "401=03-2P"},
        {"*401030#", "--P"},
        {"*401033#", "--P"},
        {"*389030#", "389=03-0P"},
        {"*389037#", "--P"},
        {"*43003#", "430=03-01c"},
        {"*4300316#", "--P"},
        {"*4300300#", "--P"},
    });
    // 340 keeps 09 and 504 keeps 64 one digit per nibble, in bytes 13 and 12 of the 20-byte
    // record.
    EXPECT_EQ(Table20(3)[13], 0x09);
    EXPECT_EQ(Table20(3)[12], 0x64);
    // The three-bit values sit in bits 0-2: 393 in byte 17 of the grid, 401 in byte 12 of the
    // record.
    EXPECT_EQ(Grid(3)[17] & 0x07, 6);
    EXPECT_EQ(Entry15(3)[12] & 0x07, 2);

    // The port type: the same value keeps the entry's port grid, a new one empties it.
    for (unsigned c = 0; c < 16; ++c) Grid(3)[c] = static_cast<uint8_t>(c + 1);
    // Byte 16 lies outside the grid, so it must survive the type change.
    Grid(3)[16] = 0x55;
    // Entry 03 already has type 01, as its READ above showed, so the grid keeps 1-16.
    EXPECT_EQ(Key("*4300301#"), "430=03-01P");
    EXPECT_EQ(Grid(3)[15], 16);
    // A new type clears bytes 0-15 of the grid of entry 03 only.
    EXPECT_EQ(Key("*4300315#"), "430=03-15P");
    for (unsigned c = 0; c < 16; ++c) EXPECT_EQ(Grid(3)[c], 0) << c;
    EXPECT_EQ(Grid(3)[16], 0x55);
    EXPECT_EQ(Grid(1)[0], 1);  // another entry's grid stays
    // Type 15 is kept as 0x0F in byte 266 of the record.
    EXPECT_EQ(Entry15(3)[266], 0x0F);
    EXPECT_EQ(Key("*43003#"), "430=03-15c");
    EXPECT_EQ(Key("*0840301101#"), "--P");  // its ports must now be of type 15
}

// ---- Slot 166 ---------------------------------------------------------------------------------------

TEST_F(HandlerTest, DigitPairsOfTheIndexedTables) {
    // Each code takes its own set of two-digit values; for example, 438 takes 99 and 10 but not
    // 00, 07, 65 or 98, 441 takes 10 but not 99, and 9243 keys a one-digit entry and refuses entry
    // 5.
    ExpectLines({
        {"*3830107#", "383=01-07P"}, {"*38301#", "383=01-07c"},   {"*3830115#", "--P"},
        {"*6050164#", "605=01-64P"}, {"*6050165#", "--P"},        {"*4020110#", "402=01-10P"},
        {"*4020109#", "--P"},        {"*4020100#", "--P"},        {"*3810109#", "381=01-09P"},
        {"*3810100#", "381=01-00P"}, {"*3810107#", "--P"},        {"*3810108#", "--P"},
        {"*9243110#", "9243=1-10P"}, {"*92431#", "9243=1-10c"},   {"*9243100#", "9243=1-00P"},
        {"*9243109#", "--P"},        {"*9243107#", "--P"},        {"*9243510#", "--P"},
        {"*6030110#", "603=01-10P"}, {"*6030100#", "603=01-00P"}, {"*6030107#", "--P"},
        {"*6030106#", "--P"},        {"*4380199#", "438=01-99P"}, {"*4380110#", "438=01-10P"},
        {"*43801#", "438=01-10c"},   {"*4380100#", "--P"},        {"*4380107#", "--P"},
        {"*4380165#", "--P"},        {"*4380198#", "--P"},        {"*4410110#", "441=01-10P"},
        {"*4410199#", "--P"},        {"*4410100#", "--P"},        {"*4410115#", "--P"},
        {"*4430100#", "443=01-00P"}, {"*4430199#", "443=01-99P"}, {"*4430110#", "443=01-10P"},
        {"*4430105#", "--P"},        {"*4430107#", "--P"},        {"*4430165#", "--P"},
        {"*3831664#", "--P"},        {"*38300#", "--P"},
    });
    // 383, 605, 402 and 381 keep the value of entry 01 in one byte of its record, one digit per
    // nibble: 07, 64, 10 and 00.
    EXPECT_EQ(Entry15(1)[1], 0x07);
    EXPECT_EQ(Entry15(1)[15], 0x64);
    EXPECT_EQ(Entry15(1)[13], 0x10);
    EXPECT_EQ(Entry15(1)[0], 0x00);
    // 9243 entry 1 is byte 39 of Entry4(1) and 603 entry 01 is byte 0 of its table; both last
    // stored 00.
    EXPECT_EQ(Entry4(1)[39], 0x00);
    EXPECT_EQ(g_Entry15Values603[0], 0x00);
    EXPECT_EQ(g_Entry15Values438[2], 0x10);
    EXPECT_EQ(g_Entry15Values438[3], 0x10);
    EXPECT_EQ(g_Entry15Values443[1], 0x10);
}

TEST_F(HandlerTest, ValuesDigitsAndBitsOfTheIndexedTables) {
    // 9303 refuses entry 5 and sub-entries 4 and 0, 749 refuses entries 0 and 9 and values 0 and
    // 5, 433 refuses group 8, and 9203 takes 02 and 16 but refuses 01, 17, entry 6 and a flag of
    // 2.
    ExpectLines({
        {"*93186499#", "9318=64-99P"},
        {"*931864#", "9318=64-99c"},
        {"*93186599#", "--P"},
        {"*93180099#", "--P"},
        {"*930311#", "9303=1,1-09c"},
        {"*93034312#", "9303=4,3-12P"},
        {"*930343#", "9303=4,3-12c"},
        {"*93035312#", "--P"},
        {"*93031412#", "--P"},
        {"*93031012#", "--P"},
        {"*9237125#", "9237=1,2-5P"},
        {"*923712#", "9237=1,2-5c"},
        {"*92374305#", "9237=4,3-05P"},
        {"*923743#", "9237=4,3-05c"},
        {"*9237145#", "--P"},
        {"*9237515#", "--P"},
        {"*749314#", "749=3,1-4P"},
        {"*74931#", "749=3,1-4c"},
        {"*749424#", "749=4,2-4P"},
        {"*74942#", "749=4,2-4c"},
        {"*749315#", "--P"},
        {"*749310#", "--P"},
        {"*749014#", "--P"},
        {"*749914#", "--P"},
        {"*749304#", "--P"},
        {"*688013#", "688=01-3P"},
        {"*68801#", "688=01-3c"},
        {"*688014#", "--P"},
        {"*37615#", "376=15-1c"},
        {"*376051#", "376=05-1P"},
        {"*433105#", "433=1,05-1c"},
        {"*376161#", "--P"},
        {"*376002#", "--P"},
        {"*376052#", "--P"},
        {"*4337150#", "433=7,15-0P"},
        {"*433715#", "433=7,15-0c"},
        {"*4331161#", "--P"},
        {"*4338011#", "--P"},
        {"*4331001#", "--P"},
        {"*92031021#", "9203=1-02,1P"},
        {"*92031#", "9203=1-02,1c"},
        {"*92032160#", "9203=2-16,0P"},
        {"*92032#", "9203=2-16,0c"},
        {"*92031011#", "--P"},
        {"*92031171#", "--P"},
        {"*92036021#", "--P"},
        {"*92031022#", "--P"},
    });
    // 9318 keeps 99 as a plain binary byte, not as nibbles, at byte 14 of the 20-byte record of
    // entry 64, index 63.
    EXPECT_EQ(g_Entry64Records[20 * 63 + 14], 99);
    // 9303 entry 4, sub-entry 3 is row 3, byte 2, and also holds binary 12.
    EXPECT_EQ(g_Entry4Values9303[4 * 3 + 2], 12);
    EXPECT_EQ(Entry4(1)[36], 0x50);
    EXPECT_EQ(Entry4(4)[37], 0xA5);  // "0" is 10
    EXPECT_EQ(g_Entry9Nibbles749[1], 0x34);
    EXPECT_EQ(g_Entry9Nibbles749[4 + 1], 0x41);
    EXPECT_EQ(g_Entry15Values688[4 + 1], 0x30);
    EXPECT_EQ(g_EntryBits433[0], 0x20);
    EXPECT_EQ(g_EntryBits433[2 * 6 + 1], 0x00);
    EXPECT_EQ(g_Entry5Values9203[1] >> 4, 1);
    EXPECT_EQ(g_Entry5Values9203[0] & 0x04, 0x04);
    EXPECT_EQ(g_Entry5Values9203[4 + 1] >> 4, 15);
}

TEST_F(HandlerTest, PairSlotsHoldAValueOnce) {
    // Slots run two per entry: entries 11-17 fill indexes 0-13 and entries 21-26 fill 14-25, so
    // 12,2 is index 3, 21,1 is 14 and 26,2 is 25.
    ASSERT_EQ(g_PairSlots104[8], 5);  // entry 15, position 1
    // A value stored in one slot leaves the slot that held it before, which then reads 00.
    ExpectLines({
        {"*104151#", "104=15,1-05c"},
        {"*10412205#", "104=12,2-05P"},
        {"*104122#", "104=12,2-05c"},
        {"*104151#", "104=15,1-00c"},
        {"*10421145#", "104=21,1-45P"},
        {"*10426245#", "104=26,2-45P"},
        {"*104211#", "104=21,1-00c"},
        {"*10412100#", "104=12,1-00P"},
    });
    EXPECT_EQ(g_PairSlots104[8], 0);
    EXPECT_EQ(g_PairSlots104[3], 5);
    EXPECT_EQ(g_PairSlots104[14], 0);
    EXPECT_EQ(g_PairSlots104[25], 45);
    // Entries 18, 20, 10 and 27, the values 03 and 49, and positions 3 and 0 are refused.
    ExpectRefusedUnchanged({"*10418105#", "*10420105#", "*10410105#", "*10427105#", "*10412203#",
                            "*10412249#", "*10412305#", "*10412005#"});
    // The READ form refuses entries 18 and 20 and position 3 as well.
    ExpectLines({{"*104181#", "--P"}, {"*104201#", "--P"}, {"*104123#", "--P"}});
}

// ---- Slots 167 and 168 ----------------------------------------------------------------------------------

TEST_F(HandlerTest, PortValuesOverARange) {
    // 364 keys a terminal range and a two-digit value, with a blank second terminal meaning a
    // single port; 378 is taken as a terminal here.
    ExpectLines({
        {"*36410110312#", "364=101,103-12P"},
        {"*364102##", "364=102,-12c"},
        {"*364105#07#", "364=105,-07P"},
        {"*364105##", "364=105,-07c"},
        {"*36415620296#", "364=156,202-96P"},
        {"*364378#05#", "364=378,-05P"},
    });
    // Ports 1-3 got 12 in byte 0 of their 4-byte records, while port 4, outside the range, did
    // not.
    for (unsigned port : {1u, 2u, 3u}) EXPECT_EQ(g_PortValues364[4 * (port - 1)], 12) << port;
    EXPECT_EQ(g_PortValues364[4 * 3], 0);
    // The range 156-202 runs in terminal order through indexes 56, 105-108, 57 and 58.
    for (unsigned port : {56u, 105u, 108u, 57u, 58u}) EXPECT_EQ(g_PortValues364[4 * (port - 1)], 96) << port;
    // Terminal 378 is port index 206, at record 205.
    EXPECT_EQ(g_PortValues364[4 * 205], 5);
    EXPECT_EQ(g_PortValues364[4 * 205 + 2], 0xAA);  // the bytes of another code stay
    ExpectRefusedUnchanged(
        {"*36410310112#", "*364000#12#", "*36410100012#", "*364379#12#", "*364101#97#", "*3641011#12#"});
    // A range cannot be read, and neither can terminal 000.
    ExpectLines({{"*364101103#", "--P"}, {"*364000##", "--P"}});
}

TEST_F(HandlerTest, EntryBitsOfThe48Entries) {
    // 9290 keys a range of the 48 entries with a one-bit value.
    ExpectLines({
        {"*929005100#", "9290=05,10-0P"},
        {"*929004##", "9290=04,-1c"},
        {"*929005##", "9290=05,-0c"},
        {"*929010##", "9290=10,-0c"},
        {"*929048#0#", "9290=48,-0P"},
        {"*929048##", "9290=48,-0c"},
    });
    // Entry n is bit (n - 1) % 8 of byte (n - 1) / 8: entries 1-4 stay set in byte 0, while
    // entries 5-10 were cleared.
    EXPECT_EQ(g_Entry48Bits[0], 0x0F);
    EXPECT_EQ(g_Entry48Bits[1], 0xFC);
    // Entry 48 is bit 7 of byte 5, so clearing it gives 0x7F and setting it gives 0xFF.
    EXPECT_EQ(g_Entry48Bits[5], 0x7F);
    EXPECT_EQ(Key("*929048481#"), "9290=48,48-1P");
    EXPECT_EQ(g_Entry48Bits[5], 0xFF);
    // A backwards range, entries 49 and 00 at either end, and the value 2 are refused.
    ExpectRefusedUnchanged({"*929005041#", "*929049#1#", "*929000#1#", "*929001491#", "*929001#2#"});
    // A range cannot be read, and entry 49 is refused in the READ form too.
    ExpectLines({{"*92900510#", "--P"}, {"*929049##", "--P"}});
}

}  // namespace

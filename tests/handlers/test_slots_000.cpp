// Slots 0-9 and 12: system flags, bit fields, port references and grids, keyed on the factory image.
#include <cstring>
#include <iterator>
#include <string>

#include "engine/image.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::FieldCase;
using handler_fixture::HandlerTest;

namespace {

// A field of the image: bits Shift to Shift + Width - 1 of a byte.
uint8_t FieldOf(const uint8_t* byte, uint8_t shift, uint8_t width) {
    // Shifts the field down to bit 0, then keeps width bits. For example, 0x80 with shift 6 and
    // width 2 gives (0x80 >> 6) & 3 = 2.
    return static_cast<uint8_t>((*byte >> shift) & ((1u << width) - 1));
}

std::string Digit(unsigned v) {
    return std::string(1, static_cast<char>('0' + v));
}

// ---- Slot 0 ---------------------------------------------------------------------------------------

struct FlagCase {
    // The code keyed after '*', the byte holding its flag, and the bit 0-7 it owns in that byte.
    const char* code;
    uint8_t* byte;
    uint8_t bit;
};

// Several codes share a byte, each with its own bit. For example, g_SystemValues3[0] carries bits
// 2, 4, 5, 6 and 7 for five codes, so a write must change only its bit.
const FlagCase kFlagCases[] = {
    {"659", &g_SystemValues3[0], 2},     {"812", &g_SystemValues3[0], 4},
    {"813", &g_SystemValues3[0], 5},     {"810", &g_SystemValues3[0], 6},
    {"9313", &g_SystemValues3[0], 7},    {"9379", &g_SystemValues3[1], 0},
    {"671", &g_SystemValues3[2], 5},     {"134", &g_SystemValues3[2], 6},
    {"675", &g_SystemValues3[2], 7},     {"143", &g_SystemValues3[4], 3},
    {"022", &g_SystemValues3[4], 4},     {"123", &g_SystemValues3[9], 3},
    {"182", &g_SystemValues3[9], 4},     {"811", &g_SystemValues3[9], 5},
    {"137", &g_SystemValues3[9], 6},     {"124", &g_SystemValues3[9], 7},
    {"628", &g_SystemValues3[14], 0},    {"612", &g_SystemValues3[14], 6},
    {"9365", &g_SystemValues3[14], 7},   {"502", &g_SystemValues3[16], 1},
    {"509", &g_SystemValues3[16], 3},    {"844", &g_SystemValues3[17], 6},
    {"843", &g_SystemValues3[17], 7},    {"845", &g_SystemValues3[18], 6},
    {"352", &g_SystemValues3[19], 3},    {"347", &g_SystemValues3[19], 4},
    {"344", &g_SystemValues3[19], 5},    {"002", &g_SystemValues3[21], 4},
    {"708", &g_SystemValues3[21], 5},    {"342", &g_SystemValues3[21], 6},
    {"346", &g_SystemValues3[21], 7},    {"700", &g_SystemValues3[23], 6},
    {"9217", &g_SystemValues3[24], 2},   {"720", &g_SystemValues3[24], 5},
    {"703", &g_SystemValues3[24], 6},    {"032", &g_SystemValues3[25], 0},
    {"031", &g_SystemValues3[25], 1},    {"841", &g_SystemValues3[25], 4},
    {"9251", &g_SystemValues3[27], 0},   {"613", &g_SystemValues3[27], 1},
    {"814", &g_SystemValues3[27], 3},    {"324", &g_SystemValues3[32], 2},
    {"330", &g_SystemValues3[32], 3},    {"336", &g_SystemValues3[33], 3},
    {"9283", &g_SystemValues3[46], 1},   {"9282", &g_SystemValues3[46], 2},
    {"9281", &g_SystemValues3[46], 3},   {"9205", &g_SystemValues6[0], 7},
    {"849", &g_SystemValues40[1], 6},    {"392", &g_SystemValues40[1], 7},
    {"609", &g_SystemValues40[5], 1},    {"626", &g_SystemValues40[11], 1},
    {"714", &g_SystemValues40[11], 4},   {"9242", &g_SystemValues40[11], 5},
    {"713", &g_SystemValues40[35], 7},   {"9289", &g_SystemValues40[36], 0},
    {"9285", &g_SystemValues55[0], 0},   {"138", &g_SystemValues55[0], 2},
    {"131", &g_SystemValues55[0], 3},    {"133", &g_SystemValues55[0], 6},
    {"618", &g_SystemValues55[0], 7},    {"380", &g_SystemValues55[2], 4},
    {"9271", &g_SystemValues55[2], 5},   {"842", &g_SystemValues55[2], 6},
    {"375", &g_SystemValues55[3], 4},    {"524", &g_SystemValues55[4], 3},
    {"617", &g_SystemValues55[5], 4},    {"046", &g_SystemValues55[22], 3},
    {"045", &g_SystemValues55[22], 4},   {"9364", &g_SystemValues63[2], 1},
    {"650", &g_SystemValues66[0], 0},    {"658", &g_SystemValues66[0], 1},
    {"377", &g_SystemValues80[9], 0},    {"637", &g_SystemValues80[9], 3},
    {"097", &g_SystemValues80[9], 4},    {"622", &g_SystemValues80[9], 5},
    {"431", &g_SystemValues80[12], 3},   {"817", &g_SystemValues80[12], 7},
    {"9245", &g_SystemValues80[20], 4},  {"9257", &g_SystemValues80[481], 0},
    {"9416", &g_SystemValues80[481], 1}, {"827", &g_SystemValues80[481], 4},
    {"9418", &g_SystemValues80[482], 5}, {"9154", &g_SystemValues80[483], 4},
    {"9450", &g_SystemValues80[483], 5}, {"9165", &g_SystemValues80[483], 6},
    {"9180", &g_SystemValues80[483], 7}, {"417", &g_SystemValues80[38], 2},
    {"677", &g_SystemValues80[38], 4},   {"9256", &g_SystemValues80[40], 5},
    {"852", &g_SystemValues103[0], 0},   {"9339", &g_SystemValues104[0], 0},
    {"9288", &g_SystemValues132[2], 0},  {"808", &g_SystemValues132[3], 0},
    {"730", &g_SystemValues132[3], 2},   {"416", &g_SystemValues139[0], 0},
    {"411", &g_SystemValues139[2], 0},   {"661", &g_SystemValues139[5], 4},
    {"750", &g_LooseValuesC[0], 3},      {"510", &g_LooseValuesC[0], 4},
    {"9503", &g_LooseValuesC[0], 5},     {"9294", &g_LooseValuesC[3], 3},
    {"405", &g_LooseValuesC[5], 4},      {"420", &g_LooseValuesC[5], 6},
    {"425", &g_LooseValuesC[7], 3},      {"809", &g_LooseValuesC[7], 7},
    {"858", &g_LooseValuesD[0], 0},      {"9451", &g_LooseValuesD[0], 1},
    {"429", &g_LooseValuesD[25], 0},     {"432", &g_LooseValuesD[25], 2},
    {"428", &g_LooseValuesD[25], 3},     {"9168", &g_LooseValuesD[28], 6},
    {"9159", &g_LooseValuesD[28], 7},    {"870", &g_LooseValuesD[32], 0},
    {"872", &g_LooseValuesD[32], 1},     {"9298", &g_LooseValuesD[32], 2},
    {"9426", &g_LooseValuesD[32], 3},    {"9403", &g_Flags9403[0], 0},
};

TEST_F(HandlerTest, EverySystemFlagStoresItsOwnBit) {
    // Guards the row count, so a row lost from the table cannot go unnoticed.
    ASSERT_EQ(std::size(kFlagCases), 118u);
    for (const FlagCase& c : kFlagCases) {
        const std::string code = c.code;
        const uint8_t mask = static_cast<uint8_t>(1u << c.bit);
        // The byte and the digest are read fresh for each row, since the last row's restore leaves
        // the image as it was.
        const uint8_t before = *c.byte;
        const uint64_t digest = ImageDigest();

        // Setting 1 must raise exactly the mask bit: before | mask.
        EXPECT_EQ(Key("*" + code + "1#"), code + "=1P");
        EXPECT_EQ(*c.byte, before | mask) << code;
        EXPECT_EQ(Key("*" + code + "#"), code + "=1c");
        // Clearing must drop only that bit, whatever the factory value of the other seven was.
        EXPECT_EQ(Key("*" + code + "0#"), code + "=0P");
        EXPECT_EQ(*c.byte, before & ~mask) << code;
        EXPECT_EQ(Key("*" + code + "#"), code + "=0c");
        // Only 0 and 1 are flags, so 2 is refused.
        EXPECT_EQ(Key("*" + code + "2#"), "--P");

        *c.byte = before;  // nothing else of the image may have moved
        EXPECT_EQ(ImageDigest(), digest) << code;
    }
}

// ---- Slots 4 and 8 --------------------------------------------------------------------------------

const FieldCase kFieldCases[] = {
    // slot 4
    {"189", &g_LooseValuesC[7], 4, 2, 0, 2},
    {"412", &g_SystemValues80[12], 4, 2, 0, 2},
    {"418", &g_SystemValues80[482], 6, 2, 0, 2},
    {"521", &g_SystemValues3[18], 4, 2, 0, 2},
    {"621", &g_SystemValues80[9], 6, 2, 0, 1},
    {"629", &g_SystemValues40[10], 4, 2, 0, 2},
    {"660", &g_SystemValues139[5], 0, 2, 0, 2},
    {"689", &g_SystemValues80[12], 0, 2, 0, 3},
    {"822", &g_LooseValuesC[6], 4, 2, 0, 2},
    {"859", &g_LooseValuesC[6], 6, 2, 0, 3},
    {"9411", &g_Value9411[0], 0, 2, 0, 2},
    {"9429", &g_Value9429[0], 0, 2, 0, 2},
    // slot 8 (092 below)
    {"028", &g_SystemValues139[3], 0, 4, 0, 3},
    {"091", &g_SystemValues3[4], 0, 2, 0, 3},
    {"093", &g_SystemValues3[2], 3, 2, 0, 3},
    {"094", &g_SystemValues3[7], 6, 2, 0, 3},
    {"095", &g_SystemValues3[44], 2, 2, 0, 3},
    {"096", &g_SystemValues3[44], 4, 2, 0, 3},
    {"132", &g_SystemValues55[0], 4, 2, 0, 3},
    {"187", &g_LooseValuesC[4], 0, 2, 0, 3},
    {"317", &g_SystemValues80[38], 0, 2, 0, 3},
    {"348", &g_SystemValues40[4], 4, 2, 0, 3},
    {"373", &g_SystemValues40[8], 0, 2, 0, 3},
    {"406", &g_LooseValuesC[7], 0, 3, 1, 2},
    {"508", &g_SystemValues3[16], 4, 2, 0, 3},
    {"522", &g_SystemValues3[17], 4, 2, 0, 3},
    {"623", &g_SystemValues80[483], 0, 2, 0, 1},
    {"705", &g_LooseValuesC[2], 4, 3, 0, 5},
    {"725", &g_SystemValues40[5], 2, 2, 0, 3},
    {"816", &g_SystemValues40[4], 6, 2, 0, 3},
    {"846", &g_SystemValues3[17], 0, 2, 0, 3},
    {"847", &g_SystemValues3[25], 2, 2, 0, 3},
    {"851", &g_SystemValues55[5], 6, 2, 0, 3},
    {"9206", &g_SystemValues6[0], 4, 2, 0, 3},
    {"9224", &g_SystemValues40[10], 2, 2, 0, 3},
    {"9439", &g_Value9439[0], 0, 2, 0, 3},
    {"9531", &g_SystemValues78[8], 0, 2, 0, 3},
};

TEST_F(HandlerTest, EverySystemFieldStoresItsRangeOnly) {
    // 12 slot-4 rows plus 25 slot-8 rows.
    ASSERT_EQ(std::size(kFieldCases), 12u + 25u);
    ExpectFieldCases(kFieldCases, "9");
}

TEST_F(HandlerTest, Code418LoweredClearsThePortRecordField) {
    // Byte 47 of every port record is filled with ones, so any bit the 418 write clears becomes
    // visible.
    for (unsigned port = 1; port <= kPortCount; ++port) PortRecord(port)[47] = 0xFF;
    // Writing the same value a second time must also leave the records alone; only a lower value
    // triggers the clear.
    EXPECT_EQ(Key("*4182#"), "418=2P");  // raised: the ports keep their field
    EXPECT_EQ(PortRecord(1)[47], 0xFF);
    EXPECT_EQ(Key("*4182#"), "418=2P");  // the same value: not lower
    EXPECT_EQ(PortRecord(248)[47], 0xFF);
    // Going from 2 down to 1 clears the low three bits of byte 47 in every port record: 0xFF
    // becomes 0xF8.
    EXPECT_EQ(Key("*4181#"), "418=1P");
    for (unsigned port = 1; port <= kPortCount; ++port) ASSERT_EQ(PortRecord(port)[47], 0xF8) << port;
    EXPECT_EQ(FieldOf(&g_SystemValues80[482], 6, 2), 1);

    for (unsigned port = 1; port <= kPortCount; ++port) PortRecord(port)[47] = 0xFF;
    // Value 3 is outside the 0-2 range and is refused before any record is touched, so port 100
    // keeps 0xFF.
    EXPECT_EQ(Key("*4183#"), "--P");  // refused before the cascade
    EXPECT_EQ(PortRecord(100)[47], 0xFF);
}

TEST_F(HandlerTest, Code092KeepsACodedByte) {
    // Values 0-3 are accepted and 4 is refused.
    ExpectLines({{"*0920#", "092=0P"},
                 {"*092#", "092=0c"},
                 {"*0923#", "092=3P"},
                 {"*092#", "092=3c"},
                 {"*0924#", "--P"}});
    // Each value 0-3 is kept as its own byte in g_SystemValues3[3]: 0 as 2, 1 as 7, 2 as 10 and 3
    // as 15.
    const uint8_t coded[4] = {2, 7, 10, 15};
    for (unsigned v = 0; v < 4; ++v) {
        EXPECT_EQ(Key("*092" + Digit(v) + "#"), "092=" + Digit(v) + "P");
        EXPECT_EQ(g_SystemValues3[3], coded[v]);
    }
    // Bytes that match none of the four codes, such as 4 and 0, are read back as value 0.
    g_SystemValues3[3] = 4;
    EXPECT_EQ(Key("*092#"), "092=0c");
    g_SystemValues3[3] = 0;
    EXPECT_EQ(Key("*092#"), "092=0c");
}

// ---- Slot 1: 332 ---------------------------------------------------------------------------------

uint8_t* Entry96(unsigned e) {
    // Records are 12 bytes and numbered from 1, so entry 1 starts at offset 0 and entry 96 at
    // offset 12 × 95 = 1140.
    return &g_Entry96Records[12 * (e - 1)];
}

TEST_F(HandlerTest, Code332SingleAndRangeForms) {
    // Presetting 0x15 makes a value of 1 show as 0x95 (bit 7 set) and a value of 0 leave 0x15 (bit
    // 7 clear).
    for (unsigned e = 1; e <= 96; ++e) Entry96(e)[4] = Entry96(e)[5] = 0x15;
    // The single form keys a two-digit entry, '#', then the values for bytes 4 and 5. The range
    // form keys two entries and the values with no '#' between them. For example, "*332030510#"
    // sets entries 3-5 to 1 in byte 4 and 0 in byte 5.
    ExpectLines({
        {"*33201#1#", "332=01,-1,P"},  // a blank second value takes the first
        {"*33201##", "332=01,-1,1c"},
        {"*33296#01#", "332=96,-0,1P"},
        {"*33296##", "332=96,-0,1c"},
        {"*332030510#", "332=03,05-1,0P"},
        {"*33204##", "332=04,-1,0c"},
        {"*33207091#", "332=07,09-1,P"},
        {"*33209##", "332=09,-1,1c"},
    });
    EXPECT_EQ(Entry96(1)[4], 0x95);
    EXPECT_EQ(Entry96(1)[5], 0x95);
    // Entry 96 was keyed 0 then 1, so byte 4 stays at 0x15 and byte 5 becomes 0x95.
    EXPECT_EQ(Entry96(96)[4], 0x15);
    EXPECT_EQ(Entry96(96)[5], 0x95);
    for (unsigned e = 3; e <= 5; ++e) {
        EXPECT_EQ(Entry96(e)[4], 0x95) << e;
        EXPECT_EQ(Entry96(e)[5], 0x15) << e;
    }
    for (unsigned e = 7; e <= 9; ++e) {
        EXPECT_EQ(Entry96(e)[4], 0x95) << e;
        EXPECT_EQ(Entry96(e)[5], 0x95) << e;
    }
    // Entries just outside each keyed range, and entry 95, must keep 0x15.
    for (unsigned e : {2u, 6u, 10u, 95u}) {
        EXPECT_EQ(Entry96(e)[4], 0x15) << e;
        EXPECT_EQ(Entry96(e)[5], 0x15) << e;
    }
}

TEST_F(HandlerTest, Code332RefusesBadKeysAndValues) {
    // Every line below is refused, so the digest must come out equal.
    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*332050311#", "--P"},  // a range that runs backwards
        {"*332051#11#", "--P"},  // a second entry of one digit
        {"*33200#11#", "--P"},   // entries are 01-96
        {"*33297#11#", "--P"},
        {"*332019711#", "--P"},
        {"*33201#21#", "--P"},  // values are 0-1
        {"*33201#12#", "--P"},
        {"*3320105#", "--P"},  // READ takes the single form only
        {"*33200##", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- Slot 2: 9241 ----------------------------------------------------------------------------------

TEST_F(HandlerTest, Code9241PacksFourFlagsAndAValue) {
    // Starting from 0x0F shows which low bits survive a write: the four flags land in bits 7-4,
    // bit 3 is kept, and the value fills bits 2-0.
    g_SystemValues20[36] = 0x0F;
    g_SystemValues147[1] = 0;
    EXPECT_EQ(Key("*924110100#"), "9241=1,0,1,0,0P");
    EXPECT_EQ(g_SystemValues20[36], 0xA8);  // bit 3 kept, bits 2-0 cleared
    // An accepted write also sets g_SystemValues147[1] to 1, which is why it is reset to 0 before
    // the refusals.
    EXPECT_EQ(g_SystemValues147[1], 1);
    EXPECT_EQ(Key("*9241#"), "9241=1,0,1,0,0c");

    g_SystemValues20[36] = 0x00;
    // From 0x00, the flags 0,1,0,1 and the value 6 give 0101 0110, which is 0x56.
    EXPECT_EQ(Key("*924101016#"), "9241=0,1,0,1,6P");
    EXPECT_EQ(g_SystemValues20[36], 0x56);
    EXPECT_EQ(Key("*9241#"), "9241=0,1,0,1,6c");

    g_SystemValues147[1] = 0;
    const uint64_t digest = ImageDigest();
    // Value 7 and a flag of 2 are refused, and a refused write must not set g_SystemValues147[1]
    // either.
    ExpectLines({{"*924111117#", "--P"}, {"*924121110#", "--P"}, {"*924111210#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
    EXPECT_EQ(g_SystemValues147[1], 0);
}

// ---- Slot 3: 001, 316, 9228 ------------------------------------------------------------------------

TEST_F(HandlerTest, PortReferencesTakeOrdinaryTerminals) {
    // 001 and 316 take an index 1-2 and 9228 takes an index 1-4, each followed by a three-digit
    // port.
    ExpectLines({
        {"*0011101#", "001=1-101P"},
        {"*0011#", "001=1-101c"},
        {"*0012248#", "001=2-248P"},
        {"*0012#", "001=2-248c"},
        {"*3161156#", "316=1-156P"},
        {"*3162201#", "316=2-201P"},
        {"*3162#", "316=2-201c"},
        {"*92281201#", "9228=1-201P"},
        {"*92284148#", "9228=4-148P"},
        {"*92284#", "9228=4-148c"},
    });
    // The bytes hold coded ports: 101 is kept as 1, 248 as 104, 156 as 56, 201 as 57 and 148 as
    // 48.
    EXPECT_EQ(g_SystemValues3[42], 1);
    EXPECT_EQ(g_SystemValues3[43], 104);
    EXPECT_EQ(g_SystemValues139[6], 56);
    EXPECT_EQ(g_SystemValues139[7], 57);
    // A 9228 index i is kept at byte 4 of record i-1, so index 4 sits at 3 × kEntry4RecordSize +
    // 4.
    EXPECT_EQ(g_Entry4Records[4], 57);
    EXPECT_EQ(g_Entry4Records[3 * kEntry4RecordSize + 4], 48);

    // Port 000 stores 0 and is read back as "000".
    EXPECT_EQ(Key("*0011000#"), "001=1-000P");
    EXPECT_EQ(g_SystemValues3[42], 0);
    EXPECT_EQ(Key("*0011#"), "001=1-000c");

    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*0011157#", "--P"},  // 1dd 57-60 are not ordinary ports
        {"*0011160#", "--P"},
        {"*0011301#", "--P"},
        {"*0011249#", "--P"},
        {"*0011100#", "--P"},
        {"*0013101#", "--P"},  // index 1-2
        {"*0010101#", "--P"},
        {"*3163101#", "--P"},
        {"*92285101#", "--P"},  // index 1-4
        {"*92280101#", "--P"},
        {"*0013#", "--P"},
        {"*92285#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- Slot 5: 9319 ---------------------------------------------------------------------------------

TEST_F(HandlerTest, Code9319StoresTheFieldOfItsHalfHour) {
    struct Case {
        // The key is a pattern digit, a two-digit hour and a half digit 0-1, followed by a value.
        const char* key;  // pattern, hour, half
        char value;
        const char* shown;
        unsigned byte;
        uint8_t shift;
    };
    // The six rows fit this rule: take slot = 2 × hour + half; the byte is 12 × pattern + slot /
    // 4, and the shift is 6 - 2 × (slot % 4). For example, pattern 2, hour 13, half 1 gives slot
    // 27, byte 24 + 6 = 30 and shift 0.
    const Case cases[] = {
        {"0000", '3', "0,00,0-", 0, 6},  {"0001", '2', "0,00,1-", 0, 4},  {"0010", '1', "0,01,0-", 0, 2},
        {"2131", '3', "2,13,1-", 30, 0}, {"1230", '2', "1,23,0-", 23, 2}, {"1221", '1', "1,22,1-", 23, 4},
    };
    for (const Case& c : cases) {
        // Zeroing the whole table lets the loop below catch a write that lands in the wrong byte.
        std::memset(g_HalfHourPatterns, 0, sizeof g_HalfHourPatterns);
        const std::string line = std::string("9319=") + c.shown + c.value;
        EXPECT_EQ(Key(std::string("*9319") + c.key + c.value + "#"), line + "P");
        for (unsigned i = 0; i < sizeof g_HalfHourPatterns; ++i) {
            EXPECT_EQ(g_HalfHourPatterns[i], i == c.byte ? (c.value - '0') << c.shift : 0)
                << c.key << " byte " << i;
        }
        EXPECT_EQ(Key(std::string("*9319") + c.key + "#"), line + "c");
    }

    const uint64_t digest = ImageDigest();
    // Value 0, value 4, pattern 3, hour 24 and half 2 are all refused, and so is a read with hour
    // 24.
    ExpectLines({{"*931900000#", "--P"},
                 {"*931900004#", "--P"},
                 {"*931930001#", "--P"},
                 {"*931902401#", "--P"},
                 {"*931900021#", "--P"},
                 {"*93190240#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- Slot 7: 9200, 9201, 9392 ----------------------------------------------------------------------

uint8_t& Cell9200(unsigned row, unsigned cell) {
    // Rows are 32 bytes apart and cells count from 1, so cells 1-16 of row 1 fill bytes 8-23.
    // Cell9201's cells fill bytes 24-39 of the same row, right after them.
    return g_SystemValues6[7 + 32 * (row - 1) + cell];
}
uint8_t& Cell9201(unsigned row, unsigned cell) {
    return g_SystemValues6[23 + 32 * (row - 1) + cell];
}
uint8_t& Cell9392(unsigned group, unsigned cell) {
    // Groups 0-15 hold four cells each, starting after byte 288: group 0 cell 1 is byte 289 and
    // group 15 cell 4 is byte 352.
    return g_SystemValues63[288 + 4 * group + cell];
}

TEST_F(HandlerTest, Grids9200And9201StoreAnyPort) {
    // Each 9200 and 9201 line keys a row 1-5, a cell 01-16 and a port.
    ExpectLines({
        {"*9200101101#", "9200=1,01-101P"},
        {"*9200516160#", "9200=5,16-160P"},
        {"*9200202378#", "9200=2,02-378P"},
        {"*9200516#", "9200=5,16-160c"},
        {"*9201101248#", "9201=1,01-248P"},
        {"*9201516301#", "9201=5,16-301P"},
        {"*9201101#", "9201=1,01-248c"},
        {"*9200101#", "9200=1,01-101c"},  // 9201 has its own cells
    });
    // Coded ports, as stored: 101 is 1, 160 is 108, 378 is 206, 248 is 104 and 301 is 129.
    EXPECT_EQ(Cell9200(1, 1), 1);
    EXPECT_EQ(Cell9200(5, 16), 108);
    EXPECT_EQ(Cell9200(2, 2), 206);
    EXPECT_EQ(Cell9201(1, 1), 104);
    EXPECT_EQ(Cell9201(5, 16), 129);
    // the same port twice in a row is kept twice
    EXPECT_EQ(Key("*9200102101#"), "9200=1,02-101P");
    EXPECT_EQ(Cell9200(1, 1), 1);
    // Port 000 empties a single cell.
    EXPECT_EQ(Key("*9200102000#"), "9200=1,02-000P");
    EXPECT_EQ(Cell9200(1, 2), 0);
}

TEST_F(HandlerTest, GridRowClearEmptiesThatRowOnly) {
    for (unsigned row = 1; row <= 5; ++row) {
        // Every cell is filled with 7, so a clear that reaches past row 3, or into 9201, would
        // show.
        for (unsigned cell = 1; cell <= 16; ++cell) Cell9200(row, cell) = Cell9201(row, cell) = 7;
    }
    // Two bytes read before the clear, which must be unchanged after it.
    const uint8_t before0 = g_SystemValues6[96], after = g_SystemValues6[128];
    // Cell 00 with port 000 clears every cell of the row.
    EXPECT_EQ(Key("*9200300000#"), "9200=3,00-000P");
    for (unsigned row = 1; row <= 5; ++row) {
        for (unsigned cell = 1; cell <= 16; ++cell) {
            EXPECT_EQ(Cell9200(row, cell), row == 3 ? 0 : 7) << row << "," << cell;
            EXPECT_EQ(Cell9201(row, cell), 7) << row << "," << cell;
        }
    }
    EXPECT_EQ(g_SystemValues6[96], before0);
    EXPECT_EQ(g_SystemValues6[128], after);

    for (unsigned g = 0; g < 16; ++g) {
        for (unsigned c = 1; c <= 4; ++c) Cell9392(g, c) = 130;
    }
    // Cell 0 with port 000 clears all four cells of group 15, while group 14 keeps 130.
    EXPECT_EQ(Key("*9392150000#"), "9392=15,0-000P");
    for (unsigned c = 1; c <= 4; ++c) {
        EXPECT_EQ(Cell9392(15, c), 0);
        EXPECT_EQ(Cell9392(14, c), 130);
    }
}

TEST_F(HandlerTest, Grid9392KeepsAPortInOneGroup) {
    // Port 301 (stored as 129) is placed in several groups, so the write below can show how it is
    // removed from them.
    Cell9392(0, 1) = 129;
    Cell9392(3, 2) = 129;
    Cell9392(3, 4) = 129;  // only the first cell of a group is taken away
    Cell9392(15, 4) = 129;
    Cell9392(5, 1) = 130;
    // Writing 301 into group 5 cell 3 removes 129 from the first matching cell of each other
    // group. Group 5's own 130 in cell 1 stays.
    EXPECT_EQ(Key("*9392053301#"), "9392=05,3-301P");
    EXPECT_EQ(Cell9392(0, 1), 0);
    EXPECT_EQ(Cell9392(3, 2), 0);
    EXPECT_EQ(Cell9392(3, 4), 129);
    EXPECT_EQ(Cell9392(15, 4), 0);
    EXPECT_EQ(Cell9392(5, 1), 130);
    EXPECT_EQ(Cell9392(5, 3), 129);
    ExpectLines({{"*9392053#", "9392=05,3-301c"},
                 {"*9392154#", "9392=15,4-000c"},
                 {"*9392001378#", "9392=00,1-378P"},
                 {"*9392001#", "9392=00,1-378c"}});
    EXPECT_EQ(Cell9392(0, 1), 206);
    // "000" empties a cell without touching the other groups
    EXPECT_EQ(Key("*9392053000#"), "9392=05,3-000P");
    EXPECT_EQ(Cell9392(5, 3), 0);
    EXPECT_EQ(Cell9392(0, 1), 206);
}

TEST_F(HandlerTest, GridsRefuseBadKeysAndNumbers) {
    // A port already held in group 2 is placed so that even a refused write could move it; the
    // unchanged digest shows nothing moved.
    Cell9392(2, 2) = 129;
    const uint64_t digest = ImageDigest();
    // Refused lines include: cell 0 of 9200 with a port, group 16, cell 5, rows 0 and 6, cell 17,
    // ports 379, 161, 249 and 100, and reads of cell 0 or out-of-range cells.
    ExpectLines({
        {"*9392011101#", "--P"}, {"*9392011248#", "--P"}, {"*9392011160#", "--P"},  // 1dd and 2dd
        {"*9392010301#", "--P"},                                                    // cell 0 only with "000"
        {"*9200300101#", "--P"}, {"*9392161301#", "--P"}, {"*9392015301#", "--P"}, {"*9392011379#", "--P"},
        {"*9200001101#", "--P"}, {"*9200601101#", "--P"}, {"*9200117101#", "--P"}, {"*9201117101#", "--P"},
        {"*9200101161#", "--P"}, {"*9200101249#", "--P"}, {"*9200101100#", "--P"}, {"*9392010#", "--P"},
        {"*9200100#", "--P"},    {"*9392164#", "--P"},    {"*9200117#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- Slot 12: 360 ---------------------------------------------------------------------------------

TEST_F(HandlerTest, Code360TwoFlags) {
    g_SystemValues40[0] = 0x00;
    // The first flag is bit 3 and the second is bit 2. From 0x00, a blank second flag copies the
    // first, so both are set and the byte becomes 0x0C.
    EXPECT_EQ(Key("*3601#"), "360=1,P");  // a blank second flag takes the first
    EXPECT_EQ(g_SystemValues40[0], 0x0C);
    EXPECT_EQ(Key("*360#"), "360=1,1c");
    g_SystemValues40[0] = 0xFF;
    // From 0xFF, flags 0 and 1 clear bit 3 only, giving 0xF7. The next line's "*3600#" clears both
    // bits, giving 0xF3.
    EXPECT_EQ(Key("*36001#"), "360=0,1P");
    EXPECT_EQ(g_SystemValues40[0], 0xF7);
    EXPECT_EQ(Key("*360#"), "360=0,1c");
    EXPECT_EQ(Key("*3600#"), "360=0,P");
    EXPECT_EQ(g_SystemValues40[0], 0xF3);

    const uint64_t digest = ImageDigest();
    // Flag 2 is refused in either position.
    ExpectLines({{"*3602#", "--P"}, {"*36012#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

}  // namespace

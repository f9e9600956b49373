// 3-bit fields, nibbles and options of setting bytes, the flags and ports of entries 0-4, the
// digit tables and the number lengths, keyed on the factory image.
#include <iterator>
#include <string>

#include "engine/card_slots.h"
#include "engine/image.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::FieldCase;
using handler_fixture::HandlerTest;
using handler_fixture::WordHookCounter;

namespace {

// Turns a value 0-9 into its one-character digit, e.g. Digit(4) is "4". Callers here pass at most
// hi + 1, which is 8, so the result stays a digit.
std::string Digit(unsigned v) {
    return std::string(1, static_cast<char>('0' + v));
}

// Each row gives a setting code, the byte it lives in, the bit shift and width of its field, then
// the lowest and highest value accepted, as the section headings and the 341 row show. Some bytes
// hold two codes in separate bits: 341 and 345 share the low and high nibble of
// g_SystemValues3[20], and 058 and 059 share g_SystemValues80[34].
const FieldCase kFieldCases[] = {
    // 3-bit fields 0-4
    {"064", &g_SystemValues55[16], 0, 3, 0, 4},
    {"065", &g_SystemValues55[16], 4, 3, 0, 4},
    {"322", &g_SystemValues55[2], 0, 3, 0, 4},
    {"413", &g_SystemValues132[1], 0, 3, 3, 5},
    {"673", &g_LooseValuesC[2], 0, 3, 0, 4},
    {"706", &g_LooseValuesC[3], 0, 3, 0, 4},
    {"9333", &g_SystemValues20[12], 0, 3, 0, 4},
    // options 0-7 and their narrower ranges
    {"049", &g_SystemValues55[21], 4, 3, 0, 7},
    {"053", &g_SystemValues55[17], 0, 3, 0, 7},
    {"054", &g_SystemValues55[18], 4, 3, 0, 7},
    {"055", &g_SystemValues55[20], 0, 3, 0, 7},
    {"056", &g_SystemValues55[18], 0, 3, 0, 7},
    {"057", &g_SystemValues55[19], 0, 3, 0, 7},
    {"058", &g_SystemValues80[34], 4, 3, 0, 7},
    {"059", &g_SystemValues80[34], 0, 3, 0, 7},
    {"062", &g_SystemValues55[14], 0, 3, 0, 7},
    {"063", &g_SystemValues55[14], 4, 3, 0, 7},
    {"077", &g_SystemValues80[35], 0, 4, 0, 7},
    {"078", &g_SystemValues3[45], 0, 3, 0, 6},
    {"157", &g_SystemValues3[4], 5, 3, 0, 7},
    {"158", &g_SystemValues3[5], 5, 3, 0, 7},
    {"512", &g_SystemValues80[482], 0, 3, 0, 7},
    {"602", &g_SystemValues3[15], 0, 3, 0, 7},
    {"670", &g_SystemValues3[2], 0, 3, 0, 7},
    {"712", &g_SystemValues3[32], 5, 3, 1, 7},
    {"848", &g_SystemValues55[8], 4, 3, 0, 7},
    {"9218", &g_SystemValues3[23], 0, 3, 1, 7},
    {"9240", &g_SystemValues20[34], 0, 3, 0, 1},
    {"9312", &g_SystemValues20[20], 0, 3, 0, 7},
    {"9533", &g_SystemValues78[8], 4, 3, 0, 7},
    // nibbles 0-9 (341: 0-7)
    {"027", &g_SystemValues40[35], 0, 4, 0, 9},
    {"156", &g_SystemValues3[6], 0, 4, 0, 9},
    {"318", &g_LooseValuesC[1], 0, 4, 0, 9},
    {"341", &g_SystemValues3[20], 0, 4, 0, 7},
    {"343", &g_SystemValues3[21], 0, 4, 0, 9},
    {"345", &g_SystemValues3[20], 4, 4, 0, 9},
    {"354", &g_SystemValues3[22], 0, 4, 0, 9},
    {"372", &g_SystemValues40[8], 4, 4, 0, 9},
    {"9178", &g_SystemValues80[489], 0, 4, 0, 9},
    {"9179", &g_SystemValues80[489], 4, 4, 0, 9},
    {"9216", &g_LooseValuesD[0], 4, 4, 0, 9},
};

TEST_F(HandlerTest, EverySettingFieldStoresItsRangeOnly) {
    // The three counts are the sizes of the three groups. A row added without updating them stops
    // the test here, before any keying.
    ASSERT_EQ(std::size(kFieldCases), 7u + 23u + 11u);
    ExpectFieldCases(kFieldCases);
}

// The codes 025, 038 and 039 accept values 0 to hi and refuse hi + 1. None of their writes may
// change any byte of the image.
TEST_F(HandlerTest, OptionsWithoutFieldAcceptTheirRangeAndStoreNothing) {
    const struct {
        const char* code;
        uint8_t hi;
    } cases[] = {{"025", 4}, {"038", 7}, {"039", 1}};
    // Taken before the loop, so a byte written by any of the twelve keyed lines shows up as a
    // changed digest at the end.
    const uint64_t digest = ImageDigest();
    for (const auto& c : cases) {
        const std::string code = c.code;
        EXPECT_EQ(Key("*" + code + "0#"), code + "=0P");
        // For 039, hi is 1: "*0391#" answers "039=1P" and the next line's "*0392#" answers "--P".
        EXPECT_EQ(Key("*" + code + Digit(c.hi) + "#"), code + "=" + Digit(c.hi) + "P");
        EXPECT_EQ(Key("*" + code + Digit(c.hi + 1) + "#"), "--P");
        // The read answers with a blank where the value would be, since nothing was kept.
        EXPECT_EQ(Key("*" + code + "#"), code + "= c");
    }
    EXPECT_EQ(ImageDigest(), digest);
}

// Refused lines notify nothing, such as 064 with 8 (range 0-4) or 049 with 8 (range 0-7). Accepted
// lines of 322, 157, 848, 038 and 027 also notify nothing, so acceptance alone does not decide the
// count.
TEST_F(HandlerTest, FieldCodesThatNotifyTheWordTable) {
    const struct {
        const char* command;
        unsigned notifications;
    } cases[] = {
        {"*0642#", 1}, {"*0652#", 1}, {"*3222#", 0}, {"*0492#", 1}, {"*0532#", 1}, {"*0542#", 1},
        {"*0552#", 1}, {"*0562#", 1}, {"*0572#", 1}, {"*0582#", 1}, {"*0592#", 1}, {"*0622#", 1},
        {"*0632#", 1}, {"*0772#", 1}, {"*0782#", 1}, {"*5122#", 1}, {"*1572#", 0}, {"*8482#", 0},
        {"*0382#", 0}, {"*0272#", 0}, {"*0648#", 0}, {"*0498#", 0},
    };
    WordHookCounter hooks;
    for (const auto& c : cases) {
        // Reset before each command so that each count covers one keyed line alone.
        hooks.Reset();
        Key(c.command);
        EXPECT_EQ(hooks.FirstWordCalls(), c.notifications) << c.command;
    }
}

TEST_F(HandlerTest, EntryFlagsAndPortsOfTheFiveEntries) {
    // 9223 takes an entry 0-4 and a flag 0-1, and 9222 takes an entry and a three-digit port.
    // Entry 5, flag 2 and ports 301 and 161 are refused.
    ExpectLines({
        {"*922301#", "9223=0-1P"},
        {"*92230#", "9223=0-1c"},
        {"*922331#", "9223=3-1P"},
        {"*92233#", "9223=3-1c"},
        {"*922351#", "--P"},
        {"*922312#", "--P"},
        {"*92220157#", "9222=0-157P"},
        {"*92220#", "9222=0-157c"},
        {"*92224248#", "9222=4-248P"},
        {"*92224#", "9222=4-248c"},
        {"*92221301#", "--P"},
        {"*92221161#", "--P"},
        {"*92225101#", "--P"},
    });
    // The flags of entries 0 and 3 sit in bit 0 of bytes 10 and 21.
    EXPECT_EQ(g_SystemValues40[10] & 0x01, 1);
    EXPECT_EQ(g_SystemValues40[21] & 0x01, 1);
    EXPECT_EQ(g_SystemValues40[9], 105);  // 1dd 57 in image order
    // Port 248 is kept as 104, so the stored byte is not the keyed number.
    EXPECT_EQ(g_SystemValues40[24], 104);
    // Saved so the clear below can be shown to touch bit 0 and leave the other seven bits alone.
    const uint8_t byte10 = g_SystemValues40[10];
    EXPECT_EQ(Key("*922300#"), "9223=0-0P");
    EXPECT_EQ(g_SystemValues40[10], byte10 & ~0x01);
    // Port 000 is accepted and stores a zero byte.
    EXPECT_EQ(Key("*92224000#"), "9222=4-000P");
    EXPECT_EQ(g_SystemValues40[24], 0);
}

TEST_F(HandlerTest, DigitTablesKeepOneHotValuesPerKeyDigit) {
    // Which values a key digit accepts depends on the code. For example, 152 with key digit 2
    // takes 4 but refuses 3 and 1.
    ExpectLines({
        {"*15224#", "152=2-4P"},
        {"*1522#", "152=2-4c"},
        {"*15223#", "--P"},
        {"*15221#", "--P"},
        {"*15203#", "--P"},
        {"*15322#", "--P"},
        {"*15321#", "--P"},
        {"*15303#", "153=0-3P"},
        {"*15018#", "150=1-8P"},
        {"*15091#", "150=9-1P"},
    });
    // Value v sets only bit v-1, as the four checks show: 4 gives 0x08, 3 gives 0x04, 8 gives 0x80
    // and 1 gives 0x01.
    EXPECT_EQ(g_DigitTables[31], 0x08);  // 152, key digit 2
    EXPECT_EQ(g_DigitTables[29], 0x04);  // 153, key digit 0
    EXPECT_EQ(g_DigitTables[10], 0x80);  // 150, key digit 1
    EXPECT_EQ(g_DigitTables[18], 0x01);  // 150, key digit 9
    // Value 0 is accepted and read back as 0.
    ExpectLines({
        {"*15190#", "151=9-0P"},
        {"*1519#", "151=9-0c"},
        {"*15020#", "150=2-0P"},
        {"*1502#", "150=2-0c"},
        {"*15019#", "--P"},
    });
    EXPECT_EQ(g_DigitTables[8], 0);
}

TEST_F(HandlerTest, NumberLengthsAndTheirCopy) {
    uint8_t copy[9];  // bytes 16-24 of g_LooseValuesA: the copy of digits 1-7 and its neighbours
    // Snapshot taken before any 080 write, so the writes of digits 0 and 8 can be shown to leave
    // these bytes alone.
    for (unsigned i = 0; i < 9; ++i) copy[i] = g_LooseValuesA[16 + i];
    ExpectLines({{"*08003#", "080=0-3P"}, {"*0800#", "080=0-3c"}});
    // Digit 0 with length 3 stores 2 at index 10: the length minus one, with digit 0 kept at index
    // 10.
    EXPECT_EQ(g_NumberLengthTable[10], 2);
    for (unsigned i = 0; i < 9; ++i) EXPECT_EQ(g_LooseValuesA[16 + i], copy[i]) << i;

    ExpectLines({{"*08074#", "080=7-4P"}, {"*0807#", "080=7-4c"}});
    EXPECT_EQ(g_NumberLengthTable[7], 3);
    // Digits 1-7 are also copied to g_LooseValuesA[16 + digit]; here 16 + 7 = 23 holds 3, the same
    // as the table.
    EXPECT_EQ(g_LooseValuesA[23], 3);

    ExpectLines({{"*08084#", "080=8-4P"}, {"*08011#", "080=1-1P"}, {"*0801#", "080=1-1c"}});
    // Digit 8 with length 4 stores 3 but has no copy, so byte 24 keeps its snapshot value. Digit 1
    // with length 1 stores 0 in both places.
    EXPECT_EQ(g_NumberLengthTable[8], 3);
    EXPECT_EQ(g_NumberLengthTable[1], 0);
    EXPECT_EQ(g_LooseValuesA[17], 0);
    EXPECT_EQ(g_LooseValuesA[16], copy[0]);
    EXPECT_EQ(g_LooseValuesA[24], copy[8]);

    const uint64_t digest = ImageDigest();
    // Lengths 5 and 0 are refused for digit 3, and the refusal writes nothing.
    ExpectLines({{"*08035#", "--P"}, {"*08030#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
    EXPECT_EQ(Key("*0803#"), "080=3-3c");  // factory length of the digit 3
}

}  // namespace

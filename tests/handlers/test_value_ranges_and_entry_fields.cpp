// Three-digit ranges, the 64-entry table, the words of the four units, the value pairs of 9328,
// the nibbles and the port of the 48 entries and the flags of the 96 entries, keyed on the
// factory image.
#include <cstdint>
#include <string>

#include "engine/card_slots.h"
#include "engine/image.h"
#include "engine/packed_fields.h"
#include "tests/handlers/handler_fixture.h"

namespace {

class ValueRangeTest : public handler_fixture::HandlerTest {};

// 64 records of 20 bytes each, numbered from 1.
uint8_t* Entry64(unsigned e) {
    return &g_Entry64Records[20 * (e - 1)];
}
// 16-byte records of the 48 entries, numbered from 1.
uint8_t* Entry48Param(unsigned e) {
    return &g_Entry48Params[16 * (e - 1)];
}
// 12-byte records of the 96 entries, numbered from 1.
uint8_t* Entry96(unsigned e) {
    return &g_Entry96Records[12 * (e - 1)];
}

// ---- 9146, 9170 ------------------------------------------------------------------------------------

TEST_F(ValueRangeTest, ThreeDigitRangesKeepTheFirstNotBelowTheSecond) {
    struct RangeCase {
        std::string code;
        const uint8_t* bytes;
    };
    // The same checks run on both codes, each against its own two bytes.
    for (const RangeCase& c : {RangeCase{"9146", g_Range9146}, RangeCase{"9170", g_Range9170}}) {
        const std::string& code = c.code;
        const uint8_t* bytes = c.bytes;
        // The first value goes to byte 1 and the second to byte 0, so 120,030 leaves 120 and 30.
        EXPECT_EQ(Key("*" + code + "120030#"), code + "=120,030P");
        EXPECT_EQ(bytes[1], 120);
        EXPECT_EQ(bytes[0], 30);
        EXPECT_EQ(Key("*" + code + "#"), code + "=120,030c");
        EXPECT_EQ(Key("*" + code + "180180#"), code + "=180,180P");  // equal values are a range
        EXPECT_EQ(Key("*" + code + "#"), code + "=180,180c");
        // Refused without change: a first below its second, a value of 000, and a first of 181.
        for (const char* data : {"030120", "000000", "120000", "181001", "001002"}) {
            const std::string command = "*" + code + data + "#";
            ExpectRefusedUnchanged({command.c_str()});
        }
    }
    EXPECT_EQ(Key("*9146001001#"), "9146=001,001P");
    EXPECT_EQ(g_Range9170[1], 180);  // each code keeps its own pair
}

// ---- 9317: the words of the 64 entries --------------------------------------------------------

TEST_F(ValueRangeTest, Code9317StoresASubWordAndClearsItInEveryEntry) {
    ExpectLines({
        {"*9317011#", "9317=01,1-360c"},  // factory words of entry 1: 360, 360, 480
        {"*9317013#", "9317=01,3-480c"},
        {"*9317642998#", "9317=64,2-998P"},
        {"*9317642#", "9317=64,2-998c"},
        {"*9317051002#", "9317=05,1-002P"},
        {"*9317053000#", "9317=05,3-000P"},
    });
    // Sub s of an entry is the word at byte 6 + 2s: entry 64 sub 2 at 10, entry 5 subs 1 and 3 at
    // 8 and 12.
    EXPECT_EQ(GetWord(Entry64(64) + 10), 998);
    EXPECT_EQ(GetWord(Entry64(5) + 8), 2);
    EXPECT_EQ(GetWord(Entry64(5) + 12), 0);

    // Entry 00 clears sub 2 in all 64 entries, leaving the other two subs and byte 14 as they
    // were.
    EXPECT_EQ(Key("*9317002000#"), "9317=00,2-000P");
    for (unsigned e = 1; e <= 64; ++e) EXPECT_EQ(GetWord(Entry64(e) + 10), 0) << e;
    EXPECT_EQ(GetWord(Entry64(1) + 8), 360);  // the other two subs stay
    EXPECT_EQ(GetWord(Entry64(1) + 12), 480);
    EXPECT_EQ(Entry64(1)[14], 0x09);

    // Refused: values 001 and 999, entry 00 with a non-zero value, entry 65, subs 0 and 4, and
    // reads of entries 00 and 65.
    ExpectRefusedUnchanged({"*9317011001#", "*9317011999#", "*9317002002#", "*9317650000#", "*9317010002#",
                            "*9317014002#", "*9317001#", "*9317651#"});
}

// ---- 9315: the words of the four units ---------------------------------------------------------

TEST_F(ValueRangeTest, Code9315StoresTheWordOfUnitItemAndSub) {
    ExpectLines({
        {"*93151012998#", "9315=1,01,2-998P"},
        {"*93151012#", "9315=1,01,2-998c"},
        {"*93154133002#", "9315=4,13,3-002P"},
        {"*93154133#", "9315=4,13,3-002c"},
    });
    // Unit u, item i and sub s give offset 192 * (u - 1) + 12 * i + 2 * (s - 1): unit 1 item 01
    // sub 2 is 14, unit 4 item 13 sub 3 is 576 + 156 + 4.
    EXPECT_EQ(GetWord(g_Words9315 + 14), 998);
    EXPECT_EQ(GetWord(g_Words9315 + 576 + 156 + 4), 2);
    // Refused: items 00 and 14, units 0 and 5, subs 0 and 4, values 000, 001 and 999, and a read
    // of item 00.
    ExpectRefusedUnchanged({"*93151001500#", "*93151141500#", "*93151011000#", "*93151011001#",
                            "*93151011999#", "*93150011500#", "*93155011500#", "*93151010500#",
                            "*93151014500#", "*93151001#"});
}

// ---- 9328: two values per (a, b) ------------------------------------------------------------------

TEST_F(ValueRangeTest, Code9328StoresBothValuesOfAPair) {
    EXPECT_EQ(Key("*932811#"), "9328=1,1-031,028c");
    // Pair (a, b) keeps its first value at 3 * (a - 1) + (b - 1) and its second 12 bytes later:
    // (4, 2) gives 10 and 22.
    EXPECT_EQ(Key("*932842255001#"), "9328=4,2-255,001P");
    EXPECT_EQ(g_Values9328[10], 255);
    EXPECT_EQ(g_Values9328[22], 1);
    EXPECT_EQ(Key("*932842#"), "9328=4,2-255,001c");
    // Refused: either value 000 or 256, a of 5 or 0, b of 4, and the read of (1, 4).
    ExpectRefusedUnchanged({"*932811031000#", "*932811000031#", "*932811256031#", "*932811031256#",
                            "*932851031031#", "*932814031031#", "*932801031031#", "*932814#"});
}

// ---- 9316: the number and dial number of an entry ---------------------------------------------

TEST_F(ValueRangeTest, Code9316StoresANumberWithItsDialDigits) {
    ExpectLines({
        {"*931601#", "9316=01-000,177c"},  // factory entry 1
        {"*931605123031234567890#", "9316=05-123,031234567890P"},
        {"*931605#", "9316=05-123,031234567890c"},
        {"*931605255123#", "9316=05-255,123P"},  // a shorter number leaves no digit behind
        {"*931605#", "9316=05-255,123c"},
        {"*9316050005#", "9316=05-000,5P"},  // number 000 with a dial number is stored so
        {"*931605#", "9316=05-000,5c"},
    });
    // Byte 0 holds the number and bytes 1 to 6 the dial digits, two per byte high nibble first:
    // "000,5" leaves 0, 0x50 and zeros after.
    EXPECT_EQ(Entry64(5)[0], 0);
    EXPECT_EQ(Entry64(5)[1], 0x50);
    for (unsigned i = 2; i <= 6; ++i) EXPECT_EQ(Entry64(5)[i], 0) << i;

    EXPECT_EQ(Key("*9316640100#"), "9316=64-010,0P");
    EXPECT_EQ(Entry64(64)[0], 10);
    EXPECT_EQ(Entry64(64)[1], 0xA0);  // "0" is the nibble 0xA
}

TEST_F(ValueRangeTest, Code9316ClearsAnEntryOrTheWholeTable) {
    // Number 000 with no dial digits clears bytes 0 to 6 of the entry; byte 8 keeps 0x68.
    EXPECT_EQ(Key("*931602000#"), "9316=02-000,P");
    for (unsigned i = 0; i <= 6; ++i) EXPECT_EQ(Entry64(2)[i], 0) << i;
    EXPECT_EQ(Entry64(2)[8], 0x68);  // the words stay
    EXPECT_NE(Entry64(3)[1], 0);

    // Refused: a non-zero number with no dial digits, entry 00 other than the clear form, entry
    // 65, number 256, and reads of entries 00 and 65.
    ExpectRefusedUnchanged({"*931605010#", "*9316000001#", "*931600001#", "*9316650001#", "*9316052561#",
                            "*931600#", "*931665#"});

    // Entry 00 with 000 clears bytes 0 to 6 of all 64 entries.
    EXPECT_EQ(Key("*931600000#"), "9316=00-000,P");
    for (unsigned e = 1; e <= 64; ++e) {
        for (unsigned i = 0; i <= 6; ++i) EXPECT_EQ(Entry64(e)[i], 0) << e << " " << i;
    }
    EXPECT_EQ(Entry64(18)[14], 0x0A);  // the value of another code stays
    EXPECT_EQ(Key("*931618#"), "9316=18-000,c");
}

// ---- 042, 043, 678: nibbles of the 48 entries --------------------------------------------------

TEST_F(ValueRangeTest, EntryNibblesStoreOverARangeAndAnnounceTheWordTable) {
    // Counts the word-table announcements made by the writes below.
    handler_fixture::WordHookCounter hooks;
    ExpectLines({
        {"*04205#8#", "042=05,-8P"},
        {"*04205##", "042=05,-8c"},
        {"*0430103#", "--P"},  // READ takes the single form only
        {"*04301037#", "043=01,03-7P"},
        {"*04302##", "043=02,-7c"},
        {"*67848#6#", "678=48,-6P"},
        {"*67848##", "678=48,-6c"},
    });
    // 042 writes bits 3-0 of byte 10, so 0x22 becomes 0x28, 043 bits 7-4 of the same byte in each
    // entry of its range, giving 0x72, and 678 bits 7-4 of byte 9.
    EXPECT_EQ(Entry48Param(5)[10], 0x28);  // factory 0x22
    for (unsigned e = 1; e <= 3; ++e) EXPECT_EQ(Entry48Param(e)[10], 0x72) << e;
    EXPECT_EQ(Entry48Param(4)[10], 0x22);
    EXPECT_EQ(Entry48Param(48)[9], 0x60);
    // One entry for 042 plus three for 043 gives 4 times kHookWords.
    EXPECT_EQ(hooks.Calls(), 4 * kHookWords);  // once per entry of 042 and 043, never for 678

    // Refused: value 9, entries 00 and 49, and the other key forms listed.
    ExpectRefusedUnchanged({"*04205#9#", "*04300#1#", "*04249#1#", "*042030211#", "*678051#11#", "*67800##"});
}

// ---- 090: the port of an entry, one entry per port -------------------------------------------------

TEST_F(ValueRangeTest, Code090MovesAPortToTheKeyedEntry) {
    ExpectLines({
        {"*09001#", "090=01-000c"},
        {"*09007101#", "090=07-101P"},
        {"*09009248#", "090=09-248P"},
        {"*09003101#", "090=03-101P"},
        {"*09003#", "090=03-101c"},
        {"*09007#", "090=07-000c"},  // entry 07 gave the port up
        {"*09009#", "090=09-248c"},
    });
    // Byte 1 holds the port as a byte, 101 as 1 and 248 as 104; keying 101 for entry 03 took it
    // from entry 07, which now reads 000.
    EXPECT_EQ(Entry48Param(3)[1], 1);
    EXPECT_EQ(Entry48Param(7)[1], 0);
    EXPECT_EQ(Entry48Param(9)[1], 104);
    // 000 clears only entry 03; entry 09 keeps its port.
    EXPECT_EQ(Key("*09003000#"), "090=03-000P");
    EXPECT_EQ(Entry48Param(3)[1], 0);
    EXPECT_EQ(Entry48Param(9)[1], 104);

    // Refused: ports 157, 160, 249 and 301, entries 00 and 49, and reads of entries 00 and 49.
    ExpectRefusedUnchanged({"*09001157#", "*09001160#", "*09001249#", "*09001301#", "*09000101#",
                            "*09049101#", "*09000#", "*09049#"});
    EXPECT_EQ(Key("*09048201#"), "090=48-201P");
    // Entry 00 with 000 clears the port of all 48 entries.
    EXPECT_EQ(Key("*09000000#"), "090=00-000P");
    for (unsigned e = 1; e <= 48; ++e) EXPECT_EQ(Entry48Param(e)[1], 0) << e;
}

// ---- 321, 359, 9291, 662: flags of the 96 entries ------------------------------------------------

TEST_F(ValueRangeTest, Entry96FlagsTouchOnlyTheirOwnBits) {
    ExpectLines({
        {"*32105#1#", "321=05,-1P"},
        {"*32105##", "321=05,-1c"},
        {"*35905##", "359=05,-0c"},
        {"*929105##", "9291=05,-1c"},  // factory byte 7 = 0x02
        {"*35901091#", "359=01,09-1P"},
        {"*929196#0#", "9291=96,-0P"},
        {"*66201961#", "662=01,96-1P"},
        {"*66296##", "662=96,-1c"},
    });
    // Byte 7 holds the flags, 321 in bit 7, 9291 in bit 1 and 359 in bit 0, so entry 5 goes from
    // 0x02 to 0x83, entry 9 shows 0x03 from the 01-09 range, entry 10 stays 0x02 and entry 96
    // drops bit 1 to 0x00.
    EXPECT_EQ(Entry96(5)[7], 0x83);
    EXPECT_EQ(Entry96(9)[7], 0x03);
    EXPECT_EQ(Entry96(10)[7], 0x02);
    EXPECT_EQ(Entry96(96)[7], 0x00);
    // 662 keeps bit 0 of byte 11, set in every entry by the 01-96 range.
    for (unsigned e = 1; e <= 96; ++e) EXPECT_EQ(Entry96(e)[11] & 0x01, 1) << e;
    EXPECT_EQ(Key("*32105#0#"), "321=05,-0P");
    EXPECT_EQ(Entry96(5)[7], 0x03);

    // Refused: value 2, entries 00 and 97, and the other key forms listed.
    ExpectRefusedUnchanged(
        {"*32105#2#", "*32100#1#", "*32197#1#", "*321090511#", "*321051#11#", "*3210105#"});
}

}  // namespace

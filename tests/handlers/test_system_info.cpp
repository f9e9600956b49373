// System information, dial-number tables, schedule times, nibble settings, status codes and the
// short number list (slots 100, 102, 103 and 106-108), keyed on the factory image.
#include <cstring>
#include <string>

#include "engine/card_slots.h"
#include "engine/image.h"
#include "engine/terminal_ordinals.h"
#include "handlers/system_info.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HookCountingTest;
using handler_fixture::WordHookCounter;

namespace {

// The values that only the settings-file import writes start empty in every test.
class SystemInfoTest : public HookCountingTest {
protected:
    // The base SetUp runs first, then the imported values are zeroed, so each test starts with
    // empty imports.
    void SetUp() override {
        HookCountingTest::SetUp();
        ClearImported();
    }
    // Clearing before the base TearDown leaves no imported values behind for whatever runs next.
    void TearDown() override {
        ClearImported();
        HookCountingTest::TearDown();
    }
    // Each memset takes sizeof of the array itself, so the whole buffer is zeroed, not one
    // element.
    static void ClearImported() {
        std::memset(g_PortInfoRecords, 0, sizeof g_PortInfoRecords);
        std::memset(g_MainUnitInfo, 0, sizeof g_MainUnitInfo);
        std::memset(g_CardFlags, 0, sizeof g_CardFlags);
        std::memset(g_MainUnitText, 0, sizeof g_MainUnitText);
        std::memset(g_Code861Table, 0, sizeof g_Code861Table);
        std::memset(g_Status021, 0, sizeof g_Status021);
        std::memset(g_Status9410, 0, sizeof g_Status9410);
        std::memset(g_InfoStatusWords, 0, sizeof g_InfoStatusWords);
        std::memset(g_InfoTexts, 0, sizeof g_InfoTexts);
        std::memset(g_InfoTerminalRecords, 0, sizeof g_InfoTerminalRecords);
    }
    // A counted field of a port information record: the 2-byte one at byte 0, the 8-byte one at 3.
    static void PutPortInfo(unsigned record, unsigned countByte, const char* text) {
        // Records are 32 bytes, so record 33 starts at offset 1056.
        uint8_t* r = g_PortInfoRecords + 32 * record;
        // The count byte holds the text length and the text follows with no terminator; since
        // strlen measures it, a text cannot hold a zero byte, and "\x05" gives a count of 1.
        r[countByte] = static_cast<uint8_t>(std::strlen(text));
        std::memcpy(r + countByte + 1, text, std::strlen(text));
    }
};

// ---- Slot 100 ------------------------------------------------------------------------------------

TEST_F(SystemInfoTest, NothingImportedShowsZerosBlanksOrRefusals) {
    // With every import buffer zeroed, items 90, 00 and 99 show 0000, the text items show six
    // spaces, items 03 and 07 show an empty value, and 861 item 51 shows 000.
    ExpectLines({
        {"*00490#", "004=90-0000c"},
        {"*00400#", "004=00-0000c"},
        {"*00499#", "004=99-0000c"},
        {"*00403#", "004=03-c"},  // no value and no refusal
        {"*00407#", "004=07-c"},
        {"*00411#", "--P"},  // a card type without a field
        {"*00410#", "--P"},  // a type without a slot column
        {"*00300#", "003=00-      c"},
        {"*00301#", "003=01-      c"},
        {"*00391#", "003=91-      c"},
        {"*00303#", "--P"},
        {"*00307#", "--P"},
        {"*00311#", "--P"},
        {"*02005#", "--P"},
        {"*86110#", "--P"},
        {"*86151#", "861=51-000c"},
    });
}

TEST_F(SystemInfoTest, StatusWordsAndTheirSum) {
    g_InfoStatusWords[4] = 0xFFFF;  // item 98
    g_InfoStatusWords[5] = 0x0002;  // item 99
    g_InfoStatusWords[3] = 0xA1B2;  // item 09
    // Item 90 shows the sum of items 98 and 99 kept to 16 bits: 0xFFFF + 0x0002 = 0x10001, shown
    // as 0001; item 09 is not part of it.
    ExpectLines({{"*00490#", "004=90-0001c"}, {"*00409#", "004=09-A1B2c"}, {"*00498#", "004=98-FFFFc"}});
}

TEST_F(SystemInfoTest, MainUnitAndBuiltInFields) {
    // With both card flags set and no main unit values, items 03 and 07 are refused in both 004
    // and 003.
    g_CardFlags[0] = 1;
    g_CardFlags[1] = 1;
    ExpectLines({{"*00403#", "--P"}, {"*00407#", "--P"}, {"*00303#", "--P"}, {"*00307#", "--P"}});

    // Item 03 shows bytes 1 and 2 of the main unit values as 1234, and 003 item 03 shows the
    // four-character text padded with '-' to six places.
    g_MainUnitInfo[0] = 2;
    g_MainUnitInfo[1] = 0x12;
    g_MainUnitInfo[2] = 0x34;
    g_MainUnitInfo[3] = 4;
    std::memcpy(g_MainUnitInfo + 4, "V1.2", 4);
    // Record 33 feeds item 07; its 8-byte text is cut to its first six characters in the 003
    // reply.
    PutPortInfo(33, 0, "\x05");
    PutPortInfo(33, 3, "ABCDEFGH");
    ExpectLines({
        {"*00403#", "004=03-1234c"},
        {"*00407#", "004=07-0500c"},  // one byte: the low byte shows 00
        {"*00303#", "003=03-V1.2--c"},
        {"*00307#", "003=07-ABCDEFc"},
    });
}

TEST_F(SystemInfoTest, MainUnitTextEndsAtAZeroOr255Byte) {
    // The text stops at the first zero byte and the rest of the six places are spaces: "AB\0CDE"
    // shows as AB followed by four spaces.
    std::memcpy(g_MainUnitText, "AB\0CDE", 6);
    EXPECT_EQ(Key("*00300#"), "003=00-AB    c");
    // The literal is split so that the hex escape \xFF ends before E; written as one, E would be
    // read as a further hex digit.
    std::memcpy(g_MainUnitText,
                "ABCD\xFF"
                "E",
                6);
    EXPECT_EQ(Key("*00300#"), "003=00-ABCD  c");
    std::memcpy(g_MainUnitText, "MAIN01", 6);
    EXPECT_EQ(Key("*00300#"), "003=00-MAIN01c");
    // Item 90 reads the second info text, padded with spaces like the main unit text.
    std::memcpy(g_InfoTexts[1], "XY", 2);
    EXPECT_EQ(Key("*00390#"), "003=90-XY    c");
}

TEST_F(SystemInfoTest, CardTypesByTheirSubUnit) {
    // Type 12 is slot column 2: its fields are in records 3 and 4.
    g_SlotSubUnits[2] = 21;
    EXPECT_EQ(Key("*00412#"), "--P");
    PutPortInfo(4, 0, "\x0A\x0B");
    PutPortInfo(4, 3, "CARD02");
    ExpectLines({{"*00412#", "004=12-0A0Bc"}, {"*00312#", "003=12-CARD02c"}});  // the second record
    PutPortInfo(3, 0, "\x01\x02");
    PutPortInfo(3, 3, "AB");
    ExpectLines({{"*00412#", "004=12-0102c"}, {"*00312#", "003=12-AB----c"}});  // the first

    // Sub-unit 19 shows both records, joined by a space.
    g_SlotSubUnits[2] = 19;  // both fields
    ExpectLines({{"*00412#", "004=12-0102 0A0Bc"}, {"*00312#", "003=12-AB---- CARD02c"}});
    // Zeroing record 4's count byte makes 004 item 12 refused though record 3 still holds a value,
    // so this sub-unit needs both fields.
    g_PortInfoRecords[32 * 4] = 0;
    EXPECT_EQ(Key("*00412#"), "--P");

    g_SlotSubUnits[2] = 5;  // a sub-unit that shows nothing
    EXPECT_EQ(Key("*00312#"), "--P");
    g_SlotSubUnits[29] = 33;  // type 03 is column 29, but item 03 is the main unit's
    PutPortInfo(30, 0, "\x01\x02");
    // The 004 reply stays the empty main unit form despite the port record just written.
    EXPECT_EQ(Key("*00403#"), "004=03-c");
}

TEST_F(SystemInfoTest, TerminalItemsAndCode861) {
    // Item n reads terminal record n - 1, whose value k picks g_TerminalWork[k - 1]: item 05 reads
    // 2 and so terminal 1, whose 0x37 shows as 7, and item 10 reads 255 and so terminal 254, whose
    // 0x0C shows as C.
    g_InfoTerminalRecords[4] = 2;
    g_TerminalWork[1].PortState[5] = 0x37;
    g_InfoTerminalRecords[9] = 255;
    g_TerminalWork[254].PortState[5] = 0x0C;
    // Code 861 shows its values as three decimal digits, so 7 reads as 007.
    g_Code861Table[1] = 7;
    g_Code861Table[43] = 255;
    g_Code861Table[44] = 1;
    ExpectLines({
        {"*02005#", "020=05-7c"},
        {"*02010#", "020=10-Cc"},
        {"*02004#", "--P"},
        {"*02000#", "--P"},
        {"*02011#", "--P"},
        {"*86101#", "861=01-007c"},
        {"*86143#", "861=43-255c"},
        {"*86144#", "--P"},
        {"*86103#", "--P"},
        {"*86100#", "--P"},
        {"*86152#", "--P"},
    });
    // g_TerminalWork is not among the buffers ClearImported zeroes, so the test puts the byte back
    // to 0 itself.
    g_TerminalWork[254].PortState[5] = 0;
}

// ---- Slot 107 ------------------------------------------------------------------------------------

TEST_F(SystemInfoTest, StatusCodes) {
    // The four bytes are read low byte first, so 78 56 34 12 shows as 12345678.
    const uint8_t word[4] = {0x78, 0x56, 0x34, 0x12};
    std::memcpy(&g_SystemValues122[68], word, 4);
    g_SystemValues80[481] = 0xA2;
    ExpectLines(
        {{"*006#", "006=12345678c"}, {"*697#", "697=2c"}, {"*021#", "021=1c"}, {"*9410#", "9410=0c"}});
    // 021 reads 1 with both status bytes zero, 0 once byte 0 is 1, and 1 again once byte 1 is 0x10
    // as well.
    g_Status021[0] = 1;
    EXPECT_EQ(Key("*021#"), "021=0c");
    g_Status021[1] = 0x10;
    EXPECT_EQ(Key("*021#"), "021=1c");
    g_Status9410[0] = 7;
    EXPECT_EQ(Key("*9410#"), "9410=7c");
}

// ---- Slot 102 ------------------------------------------------------------------------------------

TEST_F(SystemInfoTest, DialNumbersStoreAndReadBack) {
    // Each write reads back unchanged; 035 takes a 16-digit number and 371 a 12-digit one.
    ExpectLines({
        {"*142051234567890#", "142=05-1234567890P"},
        {"*14205#", "142=05-1234567890c"},
        {"*14264012#", "142=64-012P"},
        {"*14264#", "142=64-012c"},
        {"*168320#", "168=32-0P"},  // a single zero is a number here
        {"*16832#", "168=32-0c"},
        {"*0353#", "035=3-c"},
        {"*03531234567890123456#", "035=3-1234567890123456P"},
        {"*0353#", "035=3-1234567890123456c"},
        {"*9308160000#", "9308=16-0000P"},
        {"*930816#", "9308=16-0000c"},
        {"*932901999#", "9329=01-999P"},
        {"*423801#", "423=80-1P"},
        {"*37132123456789012#", "371=32-123456789012P"},
        {"*37132#", "371=32-123456789012c"},
    });
    // Digits are packed two to a byte, high nibble first, with 0 kept as 0xA: "012" is 0xA1, 0x20;
    // only the first three bytes are compared.
    const uint8_t expected[8] = {0xA1, 0x20, 0, 0, 0, 0, 0, 0};  // "012", then zeros
    // Entry 64 starts at 63 * 8 because each entry takes 8 bytes.
    EXPECT_EQ(std::memcmp(g_DialNumbers142 + 63 * 8, expected, 3), 0);
    // A shorter number clears the places after it.
    EXPECT_EQ(Key("*14205555#"), "142=05-555P");
    EXPECT_EQ(Key("*14205#"), "142=05-555c");
}

TEST_F(SystemInfoTest, DialNumberClearForms) {
    // Entry 64 gets a number first, so the clear-all below has more than the factory entries to
    // remove.
    Key("*142641#");
    // Five zeros clear the entry rather than storing 00000: the read that follows is empty and all
    // 8 bytes are 0.
    EXPECT_EQ(Key("*1420500000#"), "142=05-00000P");
    EXPECT_EQ(Key("*14205#"), "142=05-c");
    for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(g_DialNumbers142[4 * 8 + i], 0);
    EXPECT_NE(g_DialNumbers142[0], 0);  // entry 1 keeps its factory number
    // Entry 00 with a single 0 clears all of table 142.
    EXPECT_EQ(Key("*142000#"), "142=00-0P");
    for (uint8_t b : g_DialNumbers142) ASSERT_EQ(b, 0);

    // Table 168 uses 6-byte entries, so entry 2 is bytes 6 to 11.
    EXPECT_EQ(Key("*1680200000#"), "168=02-00000P");
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(g_DialNumbers168[6 + i], 0);
    EXPECT_EQ(Key("*1680000000#"), "168=00-00000P");
    for (unsigned i = 0; i < kDialNumbers168Bytes; ++i) ASSERT_EQ(g_DialNumbers168[i], 0);

    Key("*035212#");
    // For 035 a single 0 clears the entry, unlike 168 where it is stored as a number.
    EXPECT_EQ(Key("*03520#"), "035=2-0P");
    EXPECT_EQ(Key("*0352#"), "035=2-c");

    // 9308 and 9329 clear with six zeros, 9329 entry 00 clearing its whole table.
    EXPECT_EQ(Key("*930801000000#"), "9308=01-000000P");
    EXPECT_EQ(Key("*930801#"), "9308=01-c");
    EXPECT_EQ(Key("*932900000000#"), "9329=00-000000P");
    for (uint8_t b : g_DialNumbers9329) ASSERT_EQ(b, 0);

    // Both entries get a number first so that the clears below have something to remove.
    Key("*423795#");
    Key("*371115#");
    EXPECT_EQ(Key("*423790#"), "423=79-0P");
    EXPECT_EQ(Key("*42379#"), "423=79-c");
    // As with 142, entry 00 with one 0 clears all of 371.
    EXPECT_EQ(Key("*371000#"), "371=00-0P");
    for (uint8_t b : g_DialNumbers371) ASSERT_EQ(b, 0);
}

TEST_F(SystemInfoTest, DialNumberRefusalsChangeNothing) {
    const uint64_t before = ImageDigest();
    ExpectLines({
        {"*1420000000#", "--P"},  // entry 00 only with the clear-all form
        {"*142005#", "--P"},
        {"*14265123#", "--P"},
        {"*168000#", "--P"},
        {"*16833123#", "--P"},
        {"*03500#", "--P"},  // entry 0 in every form
        {"*0350123#", "--P"},
        {"*03540#", "--P"},
        {"*9308000000#", "--P"},
        {"*930817123#", "--P"},
        {"*4230000#", "--P"},
        {"*42381123#", "--P"},
        {"*371330#", "--P"},
        {"*14200#", "--P"},  // READs of entry 0 or past the table
        {"*14265#", "--P"},
        {"*0350#", "--P"},
        {"*0354#", "--P"},
        {"*932917#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), before);
}

TEST_F(SystemInfoTest, Code089KeepsAPortWithItsNumber) {
    ExpectLines({
        {"*089071015551234#", "089=07-101,5551234P"},
        {"*08907#", "089=07-101,5551234c"},
        {"*089603781234567890123456#", "089=60-378,1234567890123456P"},
        {"*08960#", "089=60-378,1234567890123456c"},  // the longest line: 28 characters
        {"*089012011#", "089=01-201,1P"},
        {"*08901#", "089=01-201,1c"},
    });
    // Entries are 12 bytes and byte 8 holds the port as a byte: entry 07 holds 1 for port 101,
    // entry 60 holds 206 for 378 and entry 01 holds 57 for 201.
    EXPECT_EQ(g_DialNumbers089[6 * 12 + 8], 1);
    EXPECT_EQ(g_DialNumbers089[59 * 12 + 8], 206);
    EXPECT_EQ(g_DialNumbers089[8], 57);

    const uint64_t before = ImageDigest();
    ExpectLines({
        {"*08907101#", "--P"},     // a port without a number
        {"*08907000123#", "--P"},  // a number without a port
        {"*08907161123#", "--P"},  // not a terminal
        {"*08900101123#", "--P"},
        {"*08961101123#", "--P"},
        {"*08900#", "--P"},
        {"*08961#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), before);

    // Port 000 clears the entry's first nine bytes and reads back as 000 with no number.
    EXPECT_EQ(Key("*08907000#"), "089=07-000,P");
    for (unsigned i = 0; i < 9; ++i) EXPECT_EQ(g_DialNumbers089[6 * 12 + i], 0);
    EXPECT_EQ(Key("*08907#"), "089=07-000,c");
    // Entry 00 with port 000 clears the whole table.
    EXPECT_EQ(Key("*08900000#"), "089=00-000,P");
    for (uint8_t b : g_DialNumbers089) ASSERT_EQ(b, 0);

    g_DialNumbers089[8] = 120;  // a byte that names no port
    // The read does not fail on such a byte; it shows the cleared form.
    EXPECT_EQ(Key("*08901#"), "089=01-000,c");
}

// ---- Slot 103 ------------------------------------------------------------------------------------

uint8_t* Times(unsigned schedule, unsigned day, unsigned entry) {
    // Schedule s starts kScheduleSize * s bytes in, so block 0 sits before schedule 1; each day
    // takes 32 bytes and each of the four entries 8.
    return g_ScheduleTable + kScheduleSize * schedule + 32 * day + 8 * (entry - 1);
}

TEST_F(SystemInfoTest, ScheduleTimesOfEverySchedule) {
    // Schedule 00 with day 7 writes entry 1 of every day of all sixteen schedules; each time is
    // two bytes, minutes then hours, so 0800 and 1700 become 00 08 00 17.
    EXPECT_EQ(Key("*698007108001700#"), "698=00,7,1-0800,1700P");
    const uint8_t expected[4] = {0x00, 0x08, 0x00, 0x17};
    for (unsigned s = 1; s <= 16; ++s) {
        for (unsigned d = 0; d < 7; ++d) {
            ASSERT_EQ(std::memcmp(Times(s, d, 1), expected, 4), 0) << s << " " << d;
            EXPECT_EQ(Times(s, d, 2)[1], 0);
        }
    }
    for (unsigned i = 0; i < kScheduleSize; ++i) ASSERT_EQ(g_ScheduleTable[i], 0);  // schedule 0
    ExpectLines({{"*6989961#", "698=99,6,1-0800,1700c"}, {"*6980101#", "698=01,0,1-0800,1700c"}});
}

TEST_F(SystemInfoTest, ScheduleTimeRanges) {
    ExpectLines({
        {"*698034300002400#", "698=03,4,3-0000,2400P"},  // from midnight to the end of the day
        {"*6980343#", "698=03,4,3-0000,2400c"},
        {"*698034324002400#", "698=03,4,3-2400,2400P"},
        {"*698034312341234#", "698=03,4,3-1234,1234P"},
        {"*698034423592400#", "698=03,4,4-2359,2400P"},
        {"*698994209591000#", "698=99,4,2-0959,1000P"},
        {"*6989942#", "698=99,4,2-0959,1000c"},
    });
    // 1234 is kept as 0x34 in byte 0 and 0x12 in byte 1, and schedule 99 lands in the sixteenth
    // block, whose end 1000 puts 0x10 in byte 3.
    EXPECT_EQ(Times(3, 4, 3)[1], 0x12);
    EXPECT_EQ(Times(3, 4, 3)[0], 0x34);
    EXPECT_EQ(Times(16, 4, 2)[3], 0x10);
    EXPECT_EQ(Times(3, 4, 3)[5], 0x01);  // the action bytes stay

    const uint64_t before = ImageDigest();
    ExpectLines({
        {"*698017117000800#", "--P"},  // start after end
        {"*698011112011200#", "--P"},
        {"*698011123002460#", "--P"},  // minute tens 0-5
        {"*698011124002401#", "--P"},  // nothing after 24:00
        {"*698011124002300#", "--P"},
        {"*698011125002500#", "--P"},
        {"*698011130003000#", "--P"},  // hour tens 0-2
        {"*698011008001700#", "--P"},  // entry 0 only clears
        {"*698161108001700#", "--P"},  // schedules 01-15, 99 and 00
        {"*698011508001700#", "--P"},
        {"*698018108001700#", "--P"},
        {"*6980111080#", "--P"},  // a start of three digits
        {"*698011108#", "--P"},   // two digits other than 00
        {"*6980071#", "--P"},     // READ forms of all
        {"*6980171#", "--P"},
        {"*6980110#", "--P"},
        {"*6981611#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), before);
}

TEST_F(SystemInfoTest, ScheduleClearForms) {
    // Entries 1 and 4 of every day get 0800-1700 in all sixteen schedules, so the clears below
    // have something to remove.
    Key("*698007108001700#");
    Key("*698007408001700#");
    EXPECT_EQ(Key("*698027000#"), "698=02,7,0-00P");  // every entry of every day of schedule 2
    for (unsigned d = 0; d < 7; ++d) {
        for (unsigned k = 1; k <= 4; ++k) {
            for (unsigned i = 0; i < 4; ++i) ASSERT_EQ(Times(2, d, k)[i], 0);
            // Only the four time bytes are cleared; byte 5 keeps 0x01.
            EXPECT_EQ(Times(2, d, k)[5], 0x01);
        }
    }
    // Schedule 3 is untouched by clearing schedule 2.
    EXPECT_EQ(Times(3, 0, 1)[3], 0x17);
    EXPECT_EQ(Key("*698003400#"), "698=00,3,4-00P");  // entry 4 of day 3 of all sixteen
    for (unsigned s = 1; s <= 16; ++s) {
        EXPECT_EQ(Times(s, 3, 4)[3], 0) << s;
        // Day 2 entry 4 is zero only in schedule 2, from the earlier clear, while day 3 entry 4 is
        // zero in all.
        EXPECT_EQ(Times(s, 2, 4)[3], s == 2 ? 0 : 0x17) << s;
    }
}

// ---- Slots 106 and 108 ---------------------------------------------------------------------------

struct NibbleCase {
    const char* code;
    uint8_t* byte;
    // Set for bits 7-4; otherwise the digit goes in bits 3-0.
    bool high;
    // Accepted digit range; hi + 1 and, when lo is above 0, digit 0 are checked as refused.
    uint8_t lo, hi;
    // Whether a write raises one table notification.
    bool notifies;
};

// 047 and 074 share one byte, as do 9214 and 9215, so each pair also shows that its two nibbles
// stay apart.
const NibbleCase kNibbleCases[] = {
    {"047", &g_SystemValues55[15], false, 0, 8, true}, {"074", &g_SystemValues55[15], true, 0, 8, true},
    {"075", &g_SystemValues55[17], true, 0, 8, true},  {"076", &g_SystemValues130[0], true, 0, 7, true},
    {"9214", &g_Value9214[0], false, 0, 7, true},      {"9215", &g_Value9214[0], true, 0, 7, true},
    {"350", &g_LooseValuesD[24], false, 0, 8, false},  {"9440", &g_Value9438[0], true, 1, 8, false},
};

TEST_F(SystemInfoTest, NibbleSettingsAndTheirRanges) {
    for (const NibbleCase& c : kNibbleCases) {
        const std::string code = c.code;
        for (uint8_t v : {c.lo, c.hi}) {
            // The nibble the write must keep is taken before the write, so the check below holds
            // whatever the byte held.
            const uint8_t other = c.high ? (*c.byte & 0x0F) : (*c.byte & 0xF0);
            const std::string digit(1, static_cast<char>('0' + v));
            // The hook count restarts for each write, so the check below sees 1 or 0 for this
            // write alone.
            WordHookCounter::Reset();
            EXPECT_EQ(Key("*" + code + digit + "#"), code + "=" + digit + "P");
            // For a high nibble the digit is shifted by 4: 074 with 8 gives the kept low nibble |
            // 0x80.
            EXPECT_EQ(*c.byte, c.high ? (other | v << 4) : (other | v)) << code;
            EXPECT_EQ(Key("*" + code + "#"), code + "=" + digit + "c");
            EXPECT_EQ(TableNotifications(), c.notifies ? 1u : 0u) << code;
        }
        const uint64_t before = ImageDigest();
        // hi + 1 is one past the range: '9' when hi is 8 and '8' when hi is 7.
        EXPECT_EQ(Key("*" + code + std::string(1, static_cast<char>('0' + c.hi + 1)) + "#"), "--P");
        if (c.lo > 0) {
            EXPECT_EQ(Key("*" + code + "0#"), "--P");
        }
        EXPECT_EQ(ImageDigest(), before) << code;
    }
}

TEST_F(SystemInfoTest, ShortNumberList) {
    ExpectLines({
        {"*9306312#", "9306=3-12P"},
        {"*93063#", "9306=3-12c"},
        {"*930680123#", "9306=8-0123P"},
        {"*93068#", "9306=8-0123c"},
        {"*930680#", "9306=8-0P"},
        {"*93068#", "9306=8-0c"},
    });
    // Entry n takes two bytes from 36 + 2n, digits packed two per byte with 0 as 0xA: "12" in
    // entry 3 is 0x12 at byte 42, and the final "0" in entry 8 is 0xA0 at byte 52 with byte 53
    // cleared.
    EXPECT_EQ(g_SystemValues40[42], 0x12);
    EXPECT_EQ(g_SystemValues40[52], 0xA0);
    EXPECT_EQ(g_SystemValues40[53], 0x00);

    const uint64_t before = ImageDigest();
    // Refused: a five-digit number, entries 0 and 9, and the read of entry 0.
    ExpectLines({{"*9306312345#", "--P"}, {"*9306010#", "--P"}, {"*9306910#", "--P"}, {"*93060#", "--P"}});
    EXPECT_EQ(ImageDigest(), before);
    // Five zeros clear the entry instead of being refused like other five-digit numbers.
    EXPECT_EQ(Key("*9306300000#"), "9306=3-00000P");
    EXPECT_EQ(g_SystemValues40[42], 0);
    EXPECT_EQ(g_SystemValues40[43], 0);
    EXPECT_EQ(Key("*93063#"), "9306=3-c");
}

}  // namespace

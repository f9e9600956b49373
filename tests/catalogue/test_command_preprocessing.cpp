/*
 * Tests how web-posted and imported programming commands are preprocessed before the engine keys
 * them, checking the rewritten text, the return value and what lands in the data image. Each test
 * starts from a freshly initialised image, and SetUp also zeroes several side tables, so flags and
 * locks one test sets never reach the next. The helpers key a command on the command terminal and
 * read back its display line, run either preprocessor on a copy of a command, and read or build
 * the two-byte entries of a station's key record. Many tests take ImageDigest before and after to
 * show that a refused command stores nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue/command_preprocessing.h"
#include "catalogue/command_runner.h"
#include "catalogue/direct_store_items.h"
#include "catalogue/key_assignments.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "engine/terminal.h"
#include "engine/terminal_ordinals.h"
#include "handlers/system_info.h"

namespace {

class PreprocessingTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitDataImage();
        // These tables are zeroed on top of InitDataImage so that state set by earlier tests
        // starts at zero here, such as g_Code619Flags[11] set by WebCode619Pairs and the key locks
        // set by RunImportedKeyLine.
        std::memset(g_Code619Flags, 0, sizeof g_Code619Flags);
        std::memset(g_StationKeyLocks, 0, sizeof g_StationKeyLocks);
        std::memset(g_SlotCardTypeCopy, 0, sizeof g_SlotCardTypeCopy);
        std::memset(g_Status021, 0, sizeof g_Status021);
        std::memset(g_Status9410, 0, sizeof g_Status9410);
        std::memset(g_Code861Table, 0, sizeof g_Code861Table);
    }

    // The display line after keying the command on terminal 1, trailing blanks dropped.
    static std::string Key(const std::string& command) {
        // The answer is read from the terminal's work record, not from the return value. Terminals
        // count from 1, so the index is kCommandTerminal - 1. strnlen stops at kLineStorage even
        // when the line holds no NUL.
        RunCommandKeys(kCommandTerminal, command.c_str());
        const char* line = g_TerminalWork[kCommandTerminal - 1].DisplayLine;
        std::string s(line, strnlen(line, kLineStorage));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    static std::string Web(std::string command) {
        // Every post in these tests is expected to return 0, including the ones that store
        // nothing. The command is taken by value, so only the returned copy shows the rewrite.
        EXPECT_EQ(PreprocessWebCommand(command), 0);
        return command;
    }
    static int Imported(std::string command) { return PreprocessImportedCommand(command); }
    static std::string ImportedText(std::string command) {
        PreprocessImportedCommand(command);
        return command;
    }
    // Each key takes two bytes of the station's record, kind first and value second, which is the
    // order E builds. Keys count from 1, so key 5 starts at byte 8.
    static uint8_t* Key92(unsigned station, unsigned key) {
        return StationKeyRecord(station) + 2 * (key - 1);
    }
    // Both bytes are copied into a string so a failed comparison with E prints the kind and the
    // value together.
    static std::string Entry(const uint8_t* e) { return {static_cast<char>(e[0]), static_cast<char>(e[1])}; }
    static std::string E(uint8_t kind, uint8_t value) {
        return {static_cast<char>(kind), static_cast<char>(value)};
    }
};

// ---- Key assignments of code 030 -------------------------------------------------------------

TEST_F(PreprocessingTest, WebKeyAssignmentStoresAndClearsTheDuplicate) {
    // The factory image holds function 03 on key 3 of station 1, and the duplicate clearing below
    // depends on that.
    ASSERT_EQ(Entry(Key92(1, 3)), E(0x0C, 0x03));
    // The post names station 101, which is record 1, then key 05 and function 03. Preprocessing
    // stores the entry itself but returns the text unchanged.
    const std::string command =
        Web("*03010110105"
            "03#");
    EXPECT_EQ(command,
              "*03010110105"
              "03#");
    EXPECT_EQ(Entry(Key92(1, 5)), E(0x0C, 0x03));
    // Key 3 held the function that key 5 now takes, so its value is cleared to 0 while its kind
    // byte stays.
    EXPECT_EQ(Entry(Key92(1, 3)), E(0x0C, 0x00));
    EXPECT_EQ(g_ProgrammingContext.RequestStation, 1);
    EXPECT_EQ(g_ProgrammingContext.RequestKey, 5);
    EXPECT_EQ(g_ProgrammingContext.RequestCode, 3);
    // The caller's keying leaves the key as stored.
    EXPECT_EQ(Key(command).back(), 'P');
    EXPECT_EQ(Entry(Key92(1, 5)), E(0x0C, 0x03));

    // Key 99 is key 31; the request keeps what was posted.
    Web("*03010110199"
        "07#");
    // Key 99 is stored in slot 31, and key 7, which held function 07, is cleared.
    EXPECT_EQ(Entry(Key92(1, 31)), E(0x0C, 0x07));
    EXPECT_EQ(Entry(Key92(1, 7)), E(0x0C, 0x00));
    EXPECT_EQ(g_ProgrammingContext.RequestKey, 99);

    // Three-digit functions; 932 on the top keys is left to the engine.
    Web("*03010110106"
        "701#");
    // Function 701 on key 6 stores the entry 0x7C, 0x01.
    EXPECT_EQ(Entry(Key92(1, 6)), E(0x7C, 0x01));
    // Function 932 on key 33 comes back unchanged, and the unchanged digest shows that
    // preprocessing stored nothing for it.
    const uint64_t before = ImageDigest();
    EXPECT_EQ(Web("*03010110133"
                  "932#"),
              "*03010110133"
              "932#");
    EXPECT_EQ(ImageDigest(), before);
}

TEST_F(PreprocessingTest, ImportedKeyAssignment) {
    // In the imported form the station ends at the first '#', then come a two-digit key and the
    // function up to the next '#'.
    std::string command = "*030101#05701#";
    EXPECT_EQ(PreprocessImportedCommand(command), 1);
    EXPECT_EQ(command, "*030101#05701#");
    // An entry result of 6 and a request code of 701 are left in the programming context for the
    // caller.
    EXPECT_EQ(g_ProgrammingContext.EntryResult, 6);
    EXPECT_EQ(g_ProgrammingContext.RequestCode, 701);
    EXPECT_EQ(Entry(Key92(1, 5)), E(0x7C, 0x01));
    // Running the command after preprocessing writes the same entry again. Key 1 keeps its factory
    // entry because no other key held function 701.
    EXPECT_EQ(RunImportedCommand(command), 0);
    EXPECT_EQ(Entry(Key92(1, 5)), E(0x7C, 0x01));
    EXPECT_EQ(Entry(Key92(1, 1)), E(0x0C, 0x01));  // other keys as they were

    // Function 20 is not stored here.
    const uint64_t before = ImageDigest();
    // Function 20 still returns 1, but the digest shows nothing was stored.
    EXPECT_EQ(Imported("*030101#0520#"), 1);
    EXPECT_EQ(ImageDigest(), before);
}

// Indexes out of range, a short text, and a command that the engine refuses leave the image as
// it was: station 157 has no key record the engine accepts, "003" is no function of three digits,
// key 37 and station 373 lie outside the tables.
TEST_F(PreprocessingTest, KeyAssignmentsThatStoreNothing) {
    const uint64_t before = ImageDigest();
    // The last two posts end before the key and function fields. Like the others, they return 0
    // and change nothing.
    for (const char* web : {"*03015715701"
                            "05#",
                            "*03010110105"
                            "003#",
                            "*03010110137"
                            "05#",
                            "*03010110100"
                            "05#",
                            "*03037337301"
                            "05#",
                            "*03010010001"
                            "05#",
                            "*03010110105"
                            "17#",
                            "*030101", "*030"}) {
        Web(web);
        EXPECT_EQ(ImageDigest(), before) << web;
    }
    // In the imported form key 99 stores nothing, while the web form above maps key 99 to slot 31.
    for (const char* imported : {"*030157#0105#",
                                 "*030101#37"
                                 "05#",
                                 "*030101#99"
                                 "05#",
                                 "*030373#01"
                                 "05#",
                                 "*030101#05"
                                 "003#",
                                 "*030101#", "*030"}) {
        Imported(imported);
        EXPECT_EQ(ImageDigest(), before) << imported;
    }
}

// An entry that the assignment does not change clears no other key: function 0 on a one-touch key
// keeps the key, and the key that holds the same one-touch station stays.
TEST_F(PreprocessingTest, DuplicatesClearedOnlyWhenTheKeyChanged) {
    // Keys 20 and 21 are both set to one-touch station 5, so key 21 would be a duplicate if key 20
    // changed.
    for (unsigned key : {20u, 21u}) {
        Key92(1, key)[0] = kKeyKindStation;
        Key92(1, key)[1] = 5;
    }
    // Both forms assign function 00 to key 20.
    Web("*03010110120"
        "00#");
    Imported("*030101#2000#");
    EXPECT_EQ(Entry(Key92(1, 20)), E(kKeyKindStation, 5));
    EXPECT_EQ(Entry(Key92(1, 21)), E(kKeyKindStation, 5));
}

// ---- Web commands ----------------------------------------------------------------------------

TEST_F(PreprocessingTest, WebCommandsCutAfterAZeroChoice) {
    // Each case pairs a web post with the text it should come back as. For example, in "*085100
    // 123#" the choice digit after 0851 is 0, so the value after it is dropped and '#' is
    // appended, giving "*085100#". With choice 1, "*085101 123#" passes whole.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"*085100 123#", "*085100#"},   {"*085101 123#", "*085101 123#"},     {"*16101012345#", "*161010#"},
        {"*161011xxxxx #", "*161010#"}, {"*161011123456#", "*161011123456#"}, {"*165010#", "*1650110#"},
        {"*166020#", "*1660210#"},      {"*185010123#", "*185010#"},          {"*35101000123#", "*35101000#"},
        {"*930901001#", "*93090100#"},  {"*931601 123#", "*931601#"},         {"*9337000123#", "*9337000#"},
        {"*93110012#", "*931100#"},     {"*740100000#", "*74010#"},           {"*740123000#", "*740123000#"},
        {"*084010105#", "*084010105#"},
    };
    for (const auto& c : cases) EXPECT_EQ(Web(c.in), c.out) << c.in;
}

// The first field of a code-619 pair chosen as "0" cuts the second field's post; any other
// choice lets it through again.
TEST_F(PreprocessingTest, WebCode619Pairs) {
    // Choosing "0" for field 11 of group 01 sets g_Code619Flags[11]. The next post for field 12 of
    // group 01 is then cut right after its field number.
    EXPECT_EQ(Web("*61901110 "), "*61901110 ");
    EXPECT_EQ(g_Code619Flags[11], 1u);
    EXPECT_EQ(Web("*61901120123#"), "*6190112#");
    // With 02 in place of 01, the post passes whole even though flag 11 is set.
    EXPECT_EQ(Web("*61902120123#"), "*61902120123#");  // another pair
    // Any other choice for field 11 clears the flag, so the following field 12 post passes whole
    // again.
    Web("*61901115 ");
    EXPECT_EQ(g_Code619Flags[11], 0u);
    EXPECT_EQ(Web("*61901120123#"), "*61901120123#");
    // A non-digit where the pair number belongs leaves the flags as they were, and a bare "*619"
    // comes back as given.
    Web("*619x1110 ");  // no pair: nothing read or written
    EXPECT_EQ(Web("*619"), "*619");
}

// ---- Imported commands -----------------------------------------------------------------------

TEST_F(PreprocessingTest, ImportedCommandsGetTheirOmittedValues) {
    // Each imported command has its omitted trailing fields filled in, mostly with zeros. For
    // example, "*0830#" becomes "*083000#" and "*361012#" gains five zeros. Some commands are cut
    // instead: "*93110012#" becomes "*931100#".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"*084010105#", "*084010105#"},
        {"*0830#", "*083000#"},
        {"*0851#", "*085100#"},
        {"*361012#", "*36101200000#"},
        {"*6150101#", "*61501010#"},
        {"*6190101#", "*61901010#"},
        {"*6190102#", "*6190102#"},
        {"*69001#", "*690010#"},
        {"*14201#", "*1420100000#"},
        {"*16801#", "*1680100000#"},
        {"*165011#", "*1650110#"},
        {"*923312#", "*923312000#"},
        {"*92840101#", "*9284010100000#"},
        {"*164#", "*16400000#"},
        {"*163#", "*1630#"},
        {"*08901#", "*089010#"},
        {"*10301#", "*103010#"},
        {"*14101#", "*141010#"},
        {"*16201#", "*162010#"},
        {"*93061#", "*9306100000#"},
        {"*930801#", "*930801000000#"},
        {"*9521301#", "*95213010#"},
        {"*9522301#", "*95223010#"},
        {"*913710101#", "*9137101010#"},
        {"*913210#", "*9132100#"},
        {"*42301#", "*423010#"},
        {"*921011#", "*921011000#"},
        {"*932901#", "*932901000000#"},
        {"*954101#101#", "*954101#101999#"},
        {"*8311010#", "*831101#"},
        {"*8311011#", "*8311011#"},
        {"*93110012#", "*931100#"},
        {"*9401101#", "*94011010#"},
        {"*94011010#", "*94011010#"},
    };
    for (const auto& c : cases) {
        std::string command = c.in;
        // Every command in this table returns 1.
        EXPECT_EQ(PreprocessImportedCommand(command), 1) << c.in;
        EXPECT_EQ(command, c.out) << c.in;
    }
}

TEST_F(PreprocessingTest, ImportedCompanionCommands) {
    // Both stations are first keyed to value 123, or to 1 for code 9419, so that the reads below
    // show what the imports changed.
    for (const char* c : {"*831101123#", "*831148123#", "*9419101#1#", "*9419148#1#"})
        ASSERT_EQ(Key(c).back(), 'P');
    EXPECT_EQ(Imported("*8301#"), 1);
    // After code 830 is imported, the code-831 values of both stations 101 and 148 read 000.
    EXPECT_EQ(Key("*831101#"), "831=101-000c");
    EXPECT_EQ(Key("*831148#"), "831=148-000c");
    EXPECT_EQ(Imported("*9419101#1#"), 1);
    // Importing a code-9419 entry for station 101 leaves both 101 and 148 reading 0.
    EXPECT_EQ(Key("*9419101##"), "9419=101,-0c");
    EXPECT_EQ(Key("*9419148##"), "9419=148,-0c");
}

TEST_F(PreprocessingTest, ImportedValuesShownByTheirReads) {
    // Each case gives the import, its expected return, the read keyed afterwards and the display
    // line that read should show. A '#' inside a text keeps the character already at that
    // position, so "#X#Y#Z" applied over "ABCDEF" reads "AXCYEZ". A short text such as "AB" is
    // padded with blanks.
    const struct {
        const char* import;
        int result;
        const char* read;
        const char* line;
    } cases[] = {
        {"*009101#001002003255#", 0, "*009101##", "009=101,-001,002,003,255c"},
        {"*00300ABCDEF#", 0, "*00300#", "003=00-ABCDEFc"},
        {"*00300#X#Y#Z", 0, "*00300#", "003=00-AXCYEZc"},
        {"*00300AB", 0, "*00300#", "003=00-AB    c"},
        {"*00303V1.234#", 0, "*00303#", "003=03-V1.234c"},
        {"*00307ABC123#", 0, "*00307#", "003=07-ABC123c"},
        {"*00311CARD01#", 0, "*00311#", "003=11-CARD01c"},
        {"*00312CARD01#CARD02#", 0, "*00312#", "003=12-CARD01 CARD02c"},
        {"*01174013#", 0, "*01174#", "011=74-013c"},
        {"*01174014#", 0, "*01174#", "011=74-014c"},
        {"*01174015#", 0, "*01174#", "011=74-255c"},
        {"*01175128#", 0, "*01175#", "011=75-128c"},
        {"*01113033#", 0, "*01113#", "011=13-033c"},
        {"*0121011#", 0, "*012101#", "012=101-1c"},
        {"*9504123456789#", 0, "*9504#", "9504=123456789c"},
        {"*0990512#", 0, "*09905#", "099=05-1,2c"},
        {"*8602#051463#", 1, "*8602#", "860=2-105,1,46,3c"},
        {"*86111123#", 1, "*86111#", "861=11-123c"},
        {"*94107#", 1, "*9410#", "9410=7c"},
        {"*0210#", 1, "*021#", "021=0c"},
        {"*6972#", 1, "*697#", "697=2c"},
        {"*952010A1B2C3D#", 0, "*95201#", "9520=1-0A1B2C3Dc"},
        {"*952020A1B2C3D#", 0, "*95202#", "9520=2-0A1B2C3Dc"},
        {"*9401101192168001010#", 0, "*9401101#", "9401=101-192168001010c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Imported(c.import), c.result) << c.import;
        EXPECT_EQ(Key(c.read), c.line) << c.import;
    }
    // The value 123456789 imported through code 9504 is 0x075BCD15. Bytes 9 to 12 hold 07 5B CD
    // 15, so byte 9 is 0x07 and byte 12 is 0x15.
    EXPECT_EQ(g_SystemValues158[9], 0x07);  // most significant byte first
    EXPECT_EQ(g_SystemValues158[12], 0x15);
    EXPECT_EQ(Imported("*0211#"), 1);
    EXPECT_EQ(Key("*021#"), "021=1c");
    // The return value follows the code and not whether anything was stored: code 021 returns 1,
    // while code 012 returns 0.
    EXPECT_EQ(Imported("*0121010#"), 0);
    EXPECT_EQ(Key("*012101#"), "012=101-0c");
}

TEST_F(PreprocessingTest, ImportedCardConfiguration) {
    // The port info records are 32 bytes each. The assertions read byte 3 of record 3 and the six
    // name bytes from byte 4 of record 4, which hold "CARD02".
    Imported("*00312CARD01#CARD02#");
    Imported("*01111021#");
    EXPECT_EQ(g_SlotSubUnits[0], 21);
    EXPECT_EQ(g_SlotValues[0], 21);
    EXPECT_EQ(g_SlotSubUnits[2], 19);
    EXPECT_EQ(g_PortInfoRecords[3 * 32 + 3], 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g_PortInfoRecords + 4 * 32 + 4), 6), "CARD02");

    // Importing item 00 of code 003 stores the main unit text. It also sets all 32 slots of the
    // three slot tables to 0xFF and zeroes all 33 port info records.
    Imported("*00300SYSTEM#");
    for (unsigned slot = 0; slot < 32; ++slot) {
        ASSERT_EQ(g_SlotSubUnits[slot], 0xFF);
        ASSERT_EQ(g_SlotValues[slot], 0xFF);
        ASSERT_EQ(g_SlotCardTypeCopy[slot], 0xFF);
    }
    for (unsigned i = 0; i < 33 * 32; ++i) ASSERT_EQ(g_PortInfoRecords[i], 0) << i;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g_MainUnitText), 6), "SYSTEM");
}

TEST_F(PreprocessingTest, ImportedTablesClearedDirectly) {
    // Filling the table with 0x11 tells cleared bytes apart from untouched ones. Each record is 68
    // bytes long; bytes 0-65 are cleared and byte 66 is kept.
    std::memset(g_Entry8Records, 0x11, sizeof g_Entry8Records);
    Imported("*7401#");
    Imported("*741100#");
    for (unsigned r = 0; r < 8; ++r) {
        for (unsigned b = 0; b < 66; ++b) ASSERT_EQ(g_Entry8Records[68 * r + b], 0) << r << "/" << b;
        ASSERT_EQ(g_Entry8Records[68 * r + 66], 0x11);
    }
    // Each entry here is 24 bytes long; bytes 1-20 are cleared, while bytes 0 and 21 keep the
    // fill.
    std::memset(g_Entry15Table24, 0x22, sizeof g_Entry15Table24);
    Imported("*9183010#");
    for (unsigned e = 0; e < 16; ++e) {
        ASSERT_EQ(g_Entry15Table24[24 * e], 0x22);
        for (unsigned b = 1; b <= 20; ++b) ASSERT_EQ(g_Entry15Table24[24 * e + b], 0);
        ASSERT_EQ(g_Entry15Table24[24 * e + 21], 0x22);
    }
    // All 104 port records are reset to 0 followed by a blank, and each of their marks becomes
    // 'c'.
    Imported("*9500101#");
    for (unsigned e = 0; e < 104; ++e) {
        ASSERT_EQ(g_Port104Records[8 * e], 0);
        ASSERT_EQ(g_Port104Records[8 * e + 1], ' ');
        ASSERT_EQ(g_Port104Marks[8 * e], 'c');
    }
    // Code 081 with 00 returns 1. It zeroes bytes 0 and 3 of each of the 248 eight-byte port
    // numbers, every owner number byte, and the first 59 bytes of the number plan.
    EXPECT_EQ(Imported("*08100#"), 1);
    for (unsigned p = 0; p < 248; ++p) ASSERT_EQ(g_PortNumbers[8 * p] | g_PortNumbers[8 * p + 3], 0) << p;
    for (uint8_t b : g_Owner7Numbers) ASSERT_EQ(b, 0);
    for (unsigned i = 0; i < 59; ++i) ASSERT_EQ(g_NumberPlan[i], 0);

    // Codes 120 and 121 take the digit after the "-", or the digit itself.
    EXPECT_EQ(Imported("*12003#1-5#"), 1);
    EXPECT_EQ(g_Entry15Values120[2], 5);
    EXPECT_EQ(Imported("*12003#17#"), 1);
    EXPECT_EQ(g_Entry15Values120[2], 7);
    // Byte 5 of port record 129 takes the digit 3.
    EXPECT_EQ(Imported("*121301#1-3#"), 1);
    EXPECT_EQ(g_PortRecords8[8 * (129 - 1) + 5], 3);
}

// Items, ports and card types outside their tables, short texts, and code-9401 addresses that
// are not four groups of three digits 0-255 store nothing; the code-860 flag and last digit keep
// to their bits.
TEST_F(PreprocessingTest, ImportedIndexesChecked) {
    const uint64_t before = ImageDigest();
    // Terminal 57's work record is copied so that it can be compared byte for byte after the loop,
    // in addition to the digest.
    const TerminalWork work57 = g_TerminalWork[57 - 1];
    for (const char* command : {"*00310CARD01#",
                                "*00399CARD01#",
                                "*00311#",
                                "*01110021#",
                                "*01199021#",
                                "*0991612#",
                                "*0990012#",
                                "*8605#051463#",
                                "*8600#051463#",
                                "*86152123#",
                                "*86100123#",
                                "*12016#1-5#",
                                "*12000#1-5#",
                                "*121000#1-3#",
                                "*121161#1-3#",
                                "*009000#001002003004#",
                                "*009157#001002003004#",
                                "*009",
                                "*012",
                                "*0123011#",
                                "*9401101192168001#",
                                "*94011011921680010#0#",
                                "*9401101192168001256#",
                                "*9401101192168-01010#",
                                "*9401157192168001010#",
                                "*9401000192168001010#",
                                "*9401"}) {
        std::string text = command;
        PreprocessImportedCommand(text);
        EXPECT_EQ(ImageDigest(), before) << command;
    }
    EXPECT_EQ(std::memcmp(&work57, &g_TerminalWork[57 - 1], sizeof work57), 0);
    // None of the refused code-861 imports writes anything to g_Code861Table.
    for (uint8_t b : g_Code861Table) EXPECT_EQ(b, 0);

    // This accepted import sets three flag bits on item 3 and the value 5 on item 5.
    Imported("*8602#053009#");
    EXPECT_EQ(g_Code860Items[3], 0x08 | 0x10 | 0x01);
    EXPECT_EQ(g_Code860Items[5], 5);
}

TEST_F(PreprocessingTest, ImportedKeyLinesMarkUnknownValues) {
    std::string line = "i92=101#06-Z";
    // An unreadable value 'Z' for key 06 of station 101 returns 0 and sets the lock at station
    // index 0, key index 5.
    EXPECT_EQ(RunImportedKeyLine(line), 0);
    EXPECT_EQ(g_StationKeyLocks[0][5], 1u);
    // A line with the value 09 stores the entry 0x0C, 0x09 on key 6.
    line = "i92=101#06-B,09";
    RunImportedKeyLine(line);
    EXPECT_EQ(Entry(Key92(1, 6)), E(0x0C, 0x09));
}

}  // namespace

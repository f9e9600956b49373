/*
 * Feeds keystrokes to the entry engine through the EngineTest fixture and checks what each
 * sequence leaves: the shown line, the terminal record's EntryState, ValueShown, lengths and
 * columns, and the context's KeyTaken and EntryResult. Reads and stores go to g_script. Its
 * readValue, readResult, setResult and entryResult set their outcome, and setCalls counts the
 * stores. Parameterised cases cover the ordinary path and backspace, and single tests cover
 * ignored keys, results, long values, continuation, terminals and unknown states. GetStateRow and
 * ClassifyKey are also checked on their own.
 */
#include "tests/engine/engine_fixture.h"

using fixture::EngineTest;
using fixture::g_script;

namespace {

// A key sequence and what it must leave behind. valueShown is 0xFF only in cases whose line ends
// in 'c' or 'P', and not in every such case.
struct KeyCase {
    const char* keys;
    const char* line;  // text up to the NUL, trailing blanks dropped
    uint8_t state;
    uint8_t valueShown;
};

class KeySequenceTest : public EngineTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeySequenceTest, LeavesLineAndState) {
    const KeyCase& c = GetParam();
    // Every read returns "456", so "*0011#" shows "001=1-456c".
    g_script.readValue = "456";
    Keys(c.keys);
    EXPECT_EQ(Line(), c.line) << c.keys;
    EXPECT_EQ(Record().EntryState, c.state) << c.keys;
    EXPECT_EQ(Record().ValueShown, c.valueShown) << c.keys;
}

// "*" opens "   =" in state 0x10, and three code digits move it to 0x20. The first index digit
// gives 0x30 and the first data digit 0x31. "#" stores and goes back to 0x20 with the index field
// ready, so a "2" then replaces the index.
INSTANTIATE_TEST_SUITE_P(
    PlainPath, KeySequenceTest,
    ::testing::Values(
        KeyCase{"*", "   =", 0x10, 0}, KeyCase{"*001", "001=", 0x20, 0}, KeyCase{"*0011", "001=1-", 0x30, 0},
        KeyCase{"*0011123", "001=1-123", 0x31, 0}, KeyCase{"*0011123#", "001=1-123P", 0x20, 0xFF},
        KeyCase{"*0011123#2", "001=2-", 0x30, 0}, KeyCase{"*0011#", "001=1-456c", 0x20, 0xFF},
        KeyCase{"*299#", "--P", 0x00, 0},
        // keys before the first "*" and keys outside the key set are ignored
        KeyCase{"12#*0 0 1x1a1,2 3#", "001=1-123P", 0x20, 0xFF},
        // a four-digit code puts "=" at column 4
        KeyCase{"*9210", "9210=", 0x20, 0}, KeyCase{"*92101", "9210=1-", 0x30, 0},
        // "#" ends an index field only after its minimum; the second field of 030 may stay empty
        KeyCase{"*030#", "030=", 0x20, 0}, KeyCase{"*03010#", "030=10", 0x20, 0},
        KeyCase{"*030101#", "030=101,,", 0x20, 0}, KeyCase{"*030101#0112#", "030=101,,01-12P", 0x20, 0xFF},
        KeyCase{"*030101#0112#0", "030=101,,0", 0x20, 0},
        // "#" in a later data field below its minimum does nothing; an optional one stores
        KeyCase{"*01112,3#", "011=12,3", 0x30, 0}, KeyCase{"*01012#", "010=12,P", 0x00, 0},
        KeyCase{"*0101#", "010=1P", 0x00, 0},
        // a code without index fields reads, and a digit replaces the value
        KeyCase{"*000#", "000=456c", 0x30, 0xFF}, KeyCase{"*000#7", "000=7", 0x30, 0},
        KeyCase{"*000#7#", "000=7P", 0x00, 0},
        // digits after a store of a code without index fields are ignored
        KeyCase{"*0007#12", "000=7P", 0x00, 0},
        // a code without fields reads at "#"; an index-only code continues at its index
        KeyCase{"*002#", "002=456c", 0x00, 0}, KeyCase{"*00312", "003=12-", 0x90, 0},
        KeyCase{"*00312#", "003=12-456c", 0x20, 0xFF},
        // hexadecimal letters only in the data field of 9520
        KeyCase{"*95201A2B3C4D", "9520=1A2B3C4D", 0x31, 0}, KeyCase{"*0011A2", "001=1-2", 0x30, 0},
        // a slot outside the handler tables refuses
        KeyCase{"*0125#", "--P", 0x00, 0}));

// Backspace steps one character and one state back. "*001\b" blanks a column and returns to 0x10.
// After a leading 9 the four-column layout of 0x11 stays, so "*92\b" gives "9   =". After a store
// the key changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Backspace, KeySequenceTest,
    ::testing::Values(KeyCase{"*001\b", "00 =", 0x10, 0}, KeyCase{"*001\b1", "001=", 0x20, 0},
                      KeyCase{"*0011\b", "001=", 0x20, 0}, KeyCase{"*00112\b", "001=1-", 0x30, 0},
                      KeyCase{"*9210\b", "921 =", 0x11, 0}, KeyCase{"*9\b", "   =", 0x10, 0},
                      KeyCase{"*9\b1", "1  =", 0x10, 0}, KeyCase{"*92\b", "9   =", 0x11, 0},
                      KeyCase{"*0011123\b", "001=1-12", 0x30, 0},
                      KeyCase{"*0011123\b4", "001=1-124", 0x31, 0},
                      KeyCase{"*030101#\b", "030=101,", 0x20, 0}, KeyCase{"*030101#\b\b", "030=10", 0x20, 0},
                      KeyCase{"*030101#01\b", "030=101,,0", 0x20, 0},
                      KeyCase{"*030101#01\b\b", "030=101,,", 0x20, 0}, KeyCase{"*00312\b", "003=1", 0x20, 0},
                      KeyCase{"*0011123#\b", "001=1-123P", 0x20, 0xFF}, KeyCase{"*002\b", "00 =", 0x10, 0}));

// Before any "*", a digit is neither taken nor reported. In state 0x20 each listed key is refused
// and leaves "001=" as it is, and only the digit is taken, with EntryResult 1.
TEST_F(EngineTest, IgnoredKeysReportNotTaken) {
    Key('5');
    EXPECT_EQ(g_ProgrammingContext.KeyTaken, 0);
    EXPECT_EQ(g_ProgrammingContext.EntryResult, 0);
    Keys("*001");
    for (uint16_t k : {uint16_t(' '), uint16_t('a'), uint16_t(','), uint16_t(0x1234), kKeyNext, kKeyClear}) {
        Key(k);
        EXPECT_EQ(g_ProgrammingContext.KeyTaken, 0) << k;
        EXPECT_EQ(Line(), "001=");
    }
    Key('1');
    EXPECT_EQ(g_ProgrammingContext.KeyTaken, 1);
    EXPECT_EQ(g_ProgrammingContext.EntryResult, 1);
}

TEST_F(EngineTest, StoreResultsShowOnTheLine) {
    struct Case {
        uint8_t result;
        int entryResult;
        const char* line;
        uint8_t contextResult;
    };
    // Store result 0 keeps the line with "P" and reports EntryResult 2, unless the script supplies
    // 6. Result 1 shows "--P" and result 2 shows "--c", both reporting 1.
    for (const Case& c : {Case{0, -1, "001=1-123P", 2}, Case{0, 6, "001=1-123P", 6}, Case{1, -1, "--P", 1},
                          Case{2, -1, "--c", 1}}) {
        g_script.setResult = c.result;
        g_script.entryResult = c.entryResult;
        Keys("*0011123#");
        EXPECT_EQ(Line(), c.line);
        EXPECT_EQ(g_ProgrammingContext.EntryResult, c.contextResult);
        EXPECT_EQ(g_ProgrammingContext.KeyTaken, 1);
        // A refused store also resets the record's length, first visible column and state to 0.
        if (c.result != 0) {
            EXPECT_EQ(Record().LineLength, 0);
            EXPECT_EQ(Record().FirstVisibleColumn, 0);
            EXPECT_EQ(Record().EntryState, 0);
        }
    }
}

TEST_F(EngineTest, RefusedReadShowsRejection) {
    g_script.readResult = 1;
    Keys("*0011#");
    EXPECT_EQ(Line(), "--P");
    g_script.readResult = 3;
    Keys("*0011#");
    EXPECT_EQ(Line(), "--c");
}

// "089=12-" is 7 characters, so the 20-character value puts 'c' at index 27 and the first visible
// column at 7. The 19-character value moves the mark to index 26, yet LineLength is still 27.
TEST_F(EngineTest, LongValueKeepsLengthAtTheMark) {
    g_script.readValue = "101,0123456789012345";  // 20 characters
    Keys("*08912#");
    EXPECT_EQ(RawLine(), "089=12-101,0123456789012345c");
    EXPECT_EQ(Record().DisplayLine[27], 'c');
    EXPECT_EQ(Record().LineLength, 27);
    EXPECT_EQ(Record().FirstVisibleColumn, 7);

    g_script.readValue = "101,012345678901234";  // 19 characters
    Keys("*08912#");
    EXPECT_EQ(RawLine(), "089=12-101,012345678901234c");
    EXPECT_EQ(Record().LineLength, 27);
}

// The digit replaces the index at column 4 and blanks the 22 old columns after it, so no stale 'c'
// remains and LineLength falls to 5.
TEST_F(EngineTest, RestartAfterLongValueLeavesNoStaleMark) {
    g_script.readValue = "101,0123456789012345";
    Keys("*08912#3");
    EXPECT_EQ(RawLine(), "089=3" + std::string(22, ' '));
    EXPECT_EQ(Record().LineLength, 5);
}

// A 60-character value is cut to columns 0 to 47, with a NUL at 48.
TEST_F(EngineTest, NothingIsWrittenPastColumn47) {
    g_script.readValue = std::string(60, '7');
    Keys("*08912#");
    const TerminalWork& r = Record();
    EXPECT_LE(r.LineLength, kLineMaxChars);
    EXPECT_EQ(strnlen(r.DisplayLine, kLineStorage), 48u);
    EXPECT_EQ(r.DisplayLine[48], '\0');
}

// Column 9 is the end of "030=101,,". Entry restarts there, and the second store makes setCalls 2.
TEST_F(EngineTest, ContinuationRestartsAtItsField) {
    Keys("*030101#0112#");
    EXPECT_EQ(Record().RestartColumn, 9);
    EXPECT_EQ(Record().FieldNumber, 3);
    Key('#');  // the continuation field is empty: ignored
    EXPECT_EQ(g_ProgrammingContext.KeyTaken, 0);
    Keys("0213#");
    EXPECT_EQ(Line(), "030=101,,02-13P");
    EXPECT_EQ(g_script.setCalls, 2);
}

// Terminals 1 and 249 keep separate lines. Terminal number 0 takes no key.
TEST_F(EngineTest, TerminalsAreSeparateAndNumberZeroIsIgnored) {
    Keys("*0011", 1);
    Keys("*9210", 249);
    EXPECT_EQ(Line(1), "001=1-");
    EXPECT_EQ(Line(249), "9210=");
    g_ProgrammingContext.TerminalNumber = 0;
    g_ProgrammingContext.KeyCode = '*';
    ProcessKey();
    EXPECT_EQ(g_ProgrammingContext.KeyTaken, 0);
    EXPECT_EQ(g_ProgrammingContext.EntryResult, 0);
}

// A state that has no table row acts like state 0: a digit is refused and "*" opens 0x10.
TEST_F(EngineTest, StateWithoutRowIsIdle) {
    for (uint8_t state : {0x05, 0x12, 0x32, 0x43, 0x55, 0x74, 0x81, 0x9F, 0xA4, 0xFF}) {
        Record().EntryState = state;
        Key('1');
        EXPECT_EQ(g_ProgrammingContext.KeyTaken, 0) << int(state);
        Record().EntryState = state;
        Key('*');
        EXPECT_EQ(Record().EntryState, 0x10) << int(state);
    }
}

// The high nibble selects a block and the low nibble offsets into it. For example, 0x42 is row 6
// plus 2, giving 8, and 0x54 is 9 plus 4, giving 13.
TEST(StateRows, MapEveryStateOfTheTable) {
    const struct {
        uint8_t state, row;
    } cases[] = {{0x00, 0},  {0x10, 1},  {0x11, 2},  {0x20, 3},  {0x30, 4},  {0x31, 5},
                 {0x40, 6},  {0x42, 8},  {0x50, 9},  {0x54, 13}, {0x60, 14}, {0x62, 16},
                 {0x70, 17}, {0x73, 20}, {0x80, 21}, {0x90, 22}, {0xA0, 23}, {0xA3, 26}};
    for (const auto& c : cases) EXPECT_EQ(GetStateRow(c.state), c.row) << int(c.state);
}

// Lower-case 'a', 'G' and space fall into the catch-all class 8.
TEST(KeyClasses, ClassifyInOrder) {
    const struct {
        uint16_t key;
        uint8_t cls;
    } cases[] = {{'0', 0},       {'9', 0},           {'*', 1}, {'#', 2},      {'A', 3},
                 {'F', 3},       {'G', 8},           {'a', 8}, {kKeyNext, 4}, {kKeyPrevious, 5},
                 {kKeyClear, 6}, {kKeyBackspace, 7}, {' ', 8}};
    for (const auto& c : cases) {
        g_ProgrammingContext.KeyCode = c.key;
        EXPECT_EQ(ClassifyKey(), c.cls) << c.key;
    }
}

}  // namespace

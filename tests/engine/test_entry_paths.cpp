// Confirmed entries: the reset selector of code 007, the mode digit of 9361 and the checked
// fields of 169 and 838, each answered at the "Y:1/N:0" prompt.
#include <cstring>
#include <string>

#include "engine/descriptors.h"
#include "engine/entry_paths.h"
#include "engine/image.h"
#include "tests/engine/engine_fixture.h"

using fixture::g_script;

namespace {

constexpr uint8_t kSlotConfirmed = 5;

constexpr DescriptorEntry kEntries[] = {
    // code 002: no fields at all
    {2, Row(0, 0, 0, {}, 0, fixture::kSlotPlain)},
    // code 007: reset selector of 2 digits
    {7, Row(1, 0, 1, {{2, 2}}, 0, kSlotConfirmed)},
    // code 169: first entry, optional last entry, mode digit
    {169, Row(16, 2, 1, {{2, 2}, {0, 2}, {1, 1}}, 1, kSlotConfirmed)},
    // code 838: first target, optional last target, source terminal, mode digit
    {838, Row(17, 2, 2, {{3, 3}, {0, 3}, {3, 3}, {1, 1}}, 1, kSlotConfirmed)},
    // code 9361: one mode digit
    {9361, Row(15, 0, 1, {{1, 1}}, 0, kSlotConfirmed)},
    {kEndOfEntries, {}},
};
constexpr DescriptorTable kTable = BuildDescriptorTable(kEntries);

std::string g_lineAtSet;  // the line the SET handler was given

uint8_t ConfirmedSet(TerminalWork* r) {
    g_lineAtSet.assign(r->DisplayLine, strnlen(r->DisplayLine, kLineStorage));
    return fixture::ScriptedSet(r);
}

class ConfirmedEntryTest : public fixture::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_CommandDescriptors = kTable.data();
        g_SetHandlers[kSlotConfirmed] = ConfirmedSet;
        g_ReadHandlers[kSlotConfirmed] = fixture::ScriptedRead;
        g_lineAtSet.clear();
        m_SavedWordByte = g_SystemValues55[11];
        g_SystemValues55[11] = 0x7F;  // as start-up leaves it: the clear word in katakana
        m_SavedFourDigit = g_FourDigitCode;
    }
    void TearDown() override {
        g_SystemValues55[11] = m_SavedWordByte;
        g_FourDigitCode = m_SavedFourDigit;
        EngineTest::TearDown();
    }

private:
    uint8_t m_SavedWordByte = 0;
    uint8_t m_SavedFourDigit = 0;
};

struct ConfirmCase {
    const char* keys;
    std::string line;  // text up to the NUL, trailing blanks dropped
    uint8_t state;
    uint8_t length;  // LineLength
    int setCalls;
};

class ConfirmSequenceTest : public ConfirmedEntryTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmSequenceTest, LeavesLineStateAndLength) {
    const ConfirmCase& c = GetParam();
    g_script.readValue = "1c";  // the READs of these codes append their own "c"
    Keys(c.keys);
    EXPECT_EQ(Line(), c.line) << c.keys;
    EXPECT_EQ(Record().EntryState, c.state) << c.keys;
    EXPECT_EQ(Record().LineLength, c.length) << c.keys;
    EXPECT_EQ(g_script.setCalls, c.setCalls) << c.keys;
}

const std::string kClear = "007=\xB8\xD8\xB1 Y:1/N:0";
const std::string kReset = "007=\xD8\xBE\xAF\xC4 Y:1/N:0";

INSTANTIATE_TEST_SUITE_P(
    ResetSelector, ConfirmSequenceTest,
    ::testing::Values(
        ConfirmCase{"*007", "007=", 0x70, 4, 0}, ConfirmCase{"*0070", "007=0", 0x70, 5, 0},
        ConfirmCase{"*00700", "007=00", 0x71, 6, 0},
        // "#" before the selector is complete is ignored
        ConfirmCase{"*0070#", "007=0", 0x70, 5, 0},
        // the word replaces the selector; the prompt ends in a blank
        ConfirmCase{"*00700#", kClear, 0x72, 16, 0}, ConfirmCase{"*00799#", kReset, 0x72, 17, 0},
        ConfirmCase{"*00701#", "--P", 0x00, 0, 0}, ConfirmCase{"*00790#", "--P", 0x00, 0, 0},
        // only 0 and 1 answer; "#" and backspace before an answer are ignored
        ConfirmCase{"*00700#5", kClear, 0x72, 16, 0}, ConfirmCase{"*00700##\b", kClear, 0x72, 16, 0},
        ConfirmCase{"*00700#1", kClear + " 1", 0x73, 17, 0},
        ConfirmCase{"*00799#0", kReset + " 0", 0x73, 18, 0},
        ConfirmCase{"*00700#15", kClear + " 1", 0x73, 17, 0}, ConfirmCase{"*00700#1\b", kClear, 0x72, 16, 0},
        ConfirmCase{"*00700#1\b0", kClear + " 0", 0x73, 17, 0},
        // backspace walks back through the selector into the code
        ConfirmCase{"*00700\b", "007=0", 0x70, 5, 0}, ConfirmCase{"*00700\b9", "007=09", 0x71, 6, 0},
        ConfirmCase{"*00700\b\b", "007=", 0x70, 4, 0}, ConfirmCase{"*00700\b\b\b", "00 =", 0x10, 2, 0},
        // "#" after the answer runs the SET handler whatever the answer
        ConfirmCase{"*00700#1#", kClear + " 1P", 0x00, 18, 1},
        ConfirmCase{"*00700#0#", kClear + " 0P", 0x00, 18, 1},
        ConfirmCase{"*00799#1#", kReset + " 1P", 0x00, 19, 1},
        // after the store the record is idle
        ConfirmCase{"*00700#1#12#", kClear + " 1P", 0x00, 18, 1}));

INSTANTIATE_TEST_SUITE_P(
    ModeDigit, ConfirmSequenceTest,
    ::testing::Values(
        ConfirmCase{"*9361", "9361=", 0xA0, 5, 0},
        // "#" shows the mode; the next digit replaces it
        ConfirmCase{"*9361#", "9361=1c", 0xA0, 5, 0}, ConfirmCase{"*9361##", "9361=1c", 0xA0, 5, 0},
        ConfirmCase{"*9361#2", "9361=2", 0xA1, 6, 0}, ConfirmCase{"*93612", "9361=2", 0xA1, 6, 0},
        ConfirmCase{"*936123\b", "9361=2", 0xA1, 6, 0}, ConfirmCase{"*93612#", "9361=2 Y:1/N:0", 0xA2, 14, 0},
        ConfirmCase{"*93613#", "9361=3 Y:1/N:0", 0xA2, 14, 0}, ConfirmCase{"*93614#", "--P", 0x00, 0, 0},
        ConfirmCase{"*93619#", "--P", 0x00, 0, 0}, ConfirmCase{"*93612#7#\b", "9361=2 Y:1/N:0", 0xA2, 14, 0},
        ConfirmCase{"*93612#1", "9361=2 Y:1/N:0 1", 0xA3, 16, 0},
        ConfirmCase{"*93612#1#", "9361=2P", 0x00, 7, 1},
        // answer 0 leaves the record as "*" does, and the next keys start a new code
        ConfirmCase{"*93612#0#", "   =", 0x10, 0, 0}, ConfirmCase{"*93612#0#0070", "007=0", 0x70, 5, 0}));

INSTANTIATE_TEST_SUITE_P(
    ItemRange, ConfirmSequenceTest,
    ::testing::Values(
        ConfirmCase{"*16901", "169=01,", 0x20, 7, 0}, ConfirmCase{"*16901#", "169=01,-", 0x30, 8, 0},
        ConfirmCase{"*16901#3", "169=01,-3", 0xA1, 9, 0},
        ConfirmCase{"*16901#3#", "169=01,-3 Y:1/N:0", 0xA2, 17, 0},
        ConfirmCase{"*16901#3#1#", "169=01,-3P", 0x00, 10, 1},
        ConfirmCase{"*16901053#", "169=01,05-3 Y:1/N:0", 0xA2, 19, 0},
        ConfirmCase{"*16901053#1#", "169=01,05-3P", 0x00, 12, 1},
        ConfirmCase{"*16901013#1#", "169=01,01-3P", 0x00, 12, 1},
        ConfirmCase{"*16948#0#1#", "169=48,-0P", 0x00, 10, 1},
        // a reversed or out-of-range entry, or a mode above 3, is refused before the prompt
        ConfirmCase{"*16905013#", "--P", 0x00, 0, 0}, ConfirmCase{"*16900#3#", "--P", 0x00, 0, 0},
        ConfirmCase{"*16949#3#", "--P", 0x00, 0, 0}, ConfirmCase{"*16901493#", "--P", 0x00, 0, 0},
        ConfirmCase{"*16901054#", "--P", 0x00, 0, 0},
        // "#" with nothing in the data field reads as on the plain path
        ConfirmCase{"*16901##", "169=01,-1cc", 0x20, 11, 0},
        ConfirmCase{"*16901053#0#", "   =", 0x10, 0, 0}));

INSTANTIATE_TEST_SUITE_P(
    StationCopy, ConfirmSequenceTest,
    ::testing::Values(ConfirmCase{"*838101#", "838=101,-", 0x30, 9, 0},
                      ConfirmCase{"*838101#1201", "838=101,-120,1", 0xA1, 14, 0},
                      ConfirmCase{"*838101#1201#", "838=101,-120,1 Y:1/N:0", 0xA2, 22, 0},
                      ConfirmCase{"*838101#1201#1#", "838=101,-120,1P", 0x00, 15, 1},
                      ConfirmCase{"*8381011101201#1#", "838=101,110-120,1P", 0x00, 18, 1},
                      ConfirmCase{"*8382012482012#1#", "838=201,248-201,2P", 0x00, 18, 1},
                      // last below first, a 3dd source, a 157-160 terminal in mode 1, or mode 3 are refused
                      ConfirmCase{"*8381101011011#", "--P", 0x00, 0, 0},
                      ConfirmCase{"*838101#3011#", "--P", 0x00, 0, 0},
                      ConfirmCase{"*838157#1011#", "--P", 0x00, 0, 0},
                      ConfirmCase{"*838101#1013#", "--P", 0x00, 0, 0},
                      ConfirmCase{"*838101#1201#0#", "   =", 0x10, 0, 0}));

TEST_F(ConfirmedEntryTest, ClearWordFollowsTheSystemFlag) {
    g_SystemValues55[11] = 0x80;
    Keys("*00700#");
    EXPECT_EQ(Line(), "007=CLR Y:1/N:0");
    EXPECT_EQ(Record().LineLength, 16);
    Keys("*00799#");  // the reset word is always katakana
    EXPECT_EQ(Line(), kReset);
}

TEST_F(ConfirmedEntryTest, ResetHandlerSeesTheAnswerAfterTheWord) {
    Keys("*00700#0#");
    EXPECT_EQ(g_lineAtSet.substr(0, 17), kClear + " 0");
    Keys("*00799#1#");
    EXPECT_EQ(g_lineAtSet.substr(0, 18), kReset + " 1");
}

TEST_F(ConfirmedEntryTest, RefusalsOfTheConfirmedStore) {
    struct Case {
        const char* keys;
        uint8_t setResult;
        const char* line;
    };
    for (const Case& c :
         {Case{"*00700#1#", 1, "--P"}, Case{"*00700#1#", 2, "--c"}, Case{"*93612#1#", 1, "--P"},
          Case{"*93612#1#", 2, "--c"}, Case{"*16901#3#1#", 2, "--c"}, Case{"*838101#1201#1#", 1, "--P"}}) {
        g_script.setResult = c.setResult;
        Keys(c.keys);
        EXPECT_EQ(Line(), c.line) << c.keys;
        EXPECT_EQ(Record().EntryState, 0) << c.keys;
        EXPECT_EQ(Record().LineLength, 0) << c.keys;
    }
    g_script.setResult = 0;
    g_script.readResult = 1;
    Keys("*9361#");
    EXPECT_EQ(Line(), "--P");
}

TEST_F(ConfirmedEntryTest, KeysTakenWithoutEffectAndIgnored) {
    Keys("*93612#");
    Key('5');  // taken, nothing changes
    EXPECT_EQ(g_ProgrammingContext.KeyTaken, 1);
    for (uint16_t k : {uint16_t('#'), kKeyBackspace, uint16_t('A')}) {
        Key(k);
        EXPECT_EQ(g_ProgrammingContext.KeyTaken, 0) << k;
    }
    Keys("*00700#");
    Key('7');
    EXPECT_EQ(g_ProgrammingContext.KeyTaken, 1);
    Key('#');
    EXPECT_EQ(g_ProgrammingContext.KeyTaken, 0);
    EXPECT_EQ(Line(), kClear);
}

TEST_F(ConfirmedEntryTest, ConfirmedStoreReportsTheResult) {
    Keys("*16901053#1");
    Key('#');
    EXPECT_EQ(g_ProgrammingContext.EntryResult, 2);
    g_script.entryResult = 6;  // a handler's own request is kept
    Keys("*93612#1");
    Key('#');
    EXPECT_EQ(g_ProgrammingContext.EntryResult, 6);
}

TEST_F(ConfirmedEntryTest, StationCheckReadsThreeDigitColumns) {
    g_FourDigitCode = 1;  // left over from a four-digit code keyed before
    Keys("*8381011101201#");
    EXPECT_EQ(Line(), "838=101,110-120,1 Y:1/N:0");
    EXPECT_EQ(g_FourDigitCode, 0);
}

TEST(CheckItemRange, SingleAndRangeForms) {
    struct Case {
        const char* line;
        uint8_t result;
    };
    for (const Case& c :
         {Case{"169=01,-3", 0}, Case{"169=48,-3", 0}, Case{"169=00,-3", 1}, Case{"169=49,-3", 1},
          Case{"169=01,48-3", 0}, Case{"169=07,07-3", 0}, Case{"169=08,07-3", 1}, Case{"169=01,49-3", 1},
          Case{"169=01,05,3", 1}, Case{"169=1a,-3", 1}}) {
        TerminalWork r{};
        std::memset(r.DisplayLine, ' ', kEntryColumns);
        std::memcpy(r.DisplayLine, c.line, std::strlen(c.line));
        EXPECT_EQ(CheckItemRange(&r), c.result) << c.line;
    }
}

// The rows of the built-in table take the same paths up to the prompt (no handler runs there).
TEST_F(ConfirmedEntryTest, BuiltInRowsReachThePrompt) {
    g_CommandDescriptors = g_BuiltInCommandDescriptors.data();
    struct Case {
        const char* keys;
        std::string line;
    };
    for (const Case& c : {Case{"*00700#", kClear}, Case{"*93612#", "9361=2 Y:1/N:0"},
                          Case{"*16901053#", "169=01,05-3 Y:1/N:0"},
                          Case{"*8381011101201#", "838=101,110-120,1 Y:1/N:0"}, Case{"*93612#0#", "   ="}}) {
        Keys(c.keys);
        EXPECT_EQ(Line(), c.line) << c.keys;
    }
}

}  // namespace

/*
 * Tests RunCommandKeys and the console key path against the engine fixture, whose g_script sets
 * the value a read returns, the result of a store and the entry result. A read answers with its
 * value followed by 'c', and an accepted store echoes its line ending in 'P'. A refusal yields a
 * null line, and an empty command hands back the terminal's current line. The programming
 * context's terminals are restored after each call, and the console text keeps its full width.
 */
#include <cstring>
#include <string>

#include "catalogue/command_runner.h"
#include "tests/engine/engine_fixture.h"

using fixture::EngineTest;
using fixture::g_script;

namespace {

using CommandRunnerTest = EngineTest;

TEST_F(CommandRunnerTest, ReadAndStoreAnswers) {
    g_script.readValue = "1234";
    const char* line = RunCommandKeys(1, "*000#");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line, 9), "000=1234c");
    // Only the first 9 characters are compared, but the line is 27 characters long.
    EXPECT_EQ(strlen(line), 27u);

    line = RunCommandKeys(1, "*0011123#");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line, 10), "001=1-123P");
}

TEST_F(CommandRunnerTest, RefusalsAndUnknownCodes) {
    for (const char* command : {"*200#", "*250#", "*299#"}) EXPECT_EQ(RunCommandKeys(1, command), nullptr);
    // A store result of 1 refuses the command and yields null. A result of 2 returns the line with
    // "--c".
    g_script.setResult = 1;
    EXPECT_EQ(RunCommandKeys(1, "*0011123#"), nullptr);
    g_script.setResult = 2;  // read back differs: the line is returned
    const char* line = RunCommandKeys(1, "*0011123#");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line, 3), "--c");
}

TEST_F(CommandRunnerTest, EmptyCommandReturnsCurrentLine) {
    // An unfinished command leaves its partial line, and the empty command returns it. After a
    // refused command, the empty command returns null. Terminal 0 is refused outright.
    RunCommandKeys(1, "*0011");
    const char* line = RunCommandKeys(1, "");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line, 6), "001=1-");
    RunCommandKeys(1, "*299#");
    EXPECT_EQ(RunCommandKeys(1, ""), nullptr);
    EXPECT_EQ(RunCommandKeys(0, "*000#"), nullptr);
}

TEST_F(CommandRunnerTest, RestoresContextTerminals) {
    g_ProgrammingContext.TerminalNumber = 7;
    g_ProgrammingContext.OriginTerminal = 9;
    const char* line = RunCommandKeys(249, "*000#");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line, g_TerminalWork[248].DisplayLine);
    EXPECT_EQ(g_ProgrammingContext.TerminalNumber, 7);
    EXPECT_EQ(g_ProgrammingContext.OriginTerminal, 9);
}

TEST_F(CommandRunnerTest, HighCharactersAreIgnoredKeys) {
    // The bytes 0xFF, 0x82 and 0xA0 are skipped as keys, so the store goes through as if they were
    // absent.
    const char* line = RunCommandKeys(1,
                                      "*0\xff"
                                      "01\x82\xa0"
                                      "1123#");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line, 10), "001=1-123P");
}

TEST_F(CommandRunnerTest, ConsoleKeysAndResults) {
    const struct {
        char key;
        uint8_t result;
    } keys[] = {{'*', 0}, {'0', 0}, {'0', 0}, {'1', 0}, {'1', 0},
                {',', 0}, {'1', 0}, {'2', 0}, {'3', 0}, {'#', 1}};
    for (const auto& k : keys) EXPECT_EQ(TypeConsoleKey(static_cast<uint8_t>(k.key)), k.result) << k.key;
    EXPECT_EQ(std::string(g_ConsoleText, kConsoleTextChars), "001=1-123P" + std::string(38, ' '));
    EXPECT_EQ(g_ProgrammingContext.TerminalNumber, 1);
    EXPECT_EQ(g_ProgrammingContext.OriginTerminal, 1);

    // The result of '#' follows the scripted entry result: 6 gives 1 and 9 gives 2.
    g_script.entryResult = 6;
    for (char k : std::string("*0011123")) TypeConsoleKey(static_cast<uint8_t>(k));
    EXPECT_EQ(TypeConsoleKey('#'), 1);
    g_script.entryResult = 9;
    for (char k : std::string("*0011123")) TypeConsoleKey(static_cast<uint8_t>(k));
    EXPECT_EQ(TypeConsoleKey('#'), 2);
}

TEST_F(CommandRunnerTest, ConsoleTextIsAlwaysFullWidth) {
    g_script.readValue = "101,0123456789012345";
    for (char k : std::string("*08912#")) TypeConsoleKey(static_cast<uint8_t>(k));
    EXPECT_EQ(std::string(g_ConsoleText, 28), "089=12-101,0123456789012345c");
    EXPECT_EQ(std::string(g_ConsoleText + 28, 20), std::string(20, ' '));
    // Typing '*' after a finished line resets the console to "   =" followed by 44 blanks, still
    // kConsoleTextChars wide.
    TypeConsoleKey('*');
    EXPECT_EQ(std::string(g_ConsoleText, kConsoleTextChars), "   =" + std::string(44, ' '));
}

TEST_F(CommandRunnerTest, KeySendersTypeTheirPrefix) {
    // Selector 3 returns 1 and selector 1 returns 0. The senders of codes 081 and 082 return 0 for
    // empty, null, short and six-digit input.
    EXPECT_EQ(SendCode120Selector(3), 1);
    EXPECT_EQ(SendCode120Selector(1), 0);
    EXPECT_EQ(std::string(g_ConsoleText, 3), "--P");  // code 120 is not in the fixture table
    EXPECT_EQ(SendCode081Digits(""), 0);
    EXPECT_EQ(SendCode082Digits(nullptr), 0);
    EXPECT_EQ(SendCode081Digits("12"), 0);
    EXPECT_EQ(SendCode082Digits("123456"), 0);
}

}  // namespace

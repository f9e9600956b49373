// What the phone books and the catalogue rely on of the program-code handlers, each keyed once
// through the real descriptor table, so that a change in a handler shows here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue/command_runner.h"
#include "catalogue/speed_dial_store.h"
#include "engine/directories.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "engine/terminal.h"
#include "handlers/lan_settings.h"

namespace {

std::string Key(const char* command) {
    RunCommandKeys(kCommandTerminal, command);
    const char* line = g_TerminalWork[kCommandTerminal - 1].DisplayLine;
    std::string s(line, strnlen(line, kLineStorage));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool Linked(const uint16_t* pairs, unsigned row) {
    return pairs[2 * row] != 0 && pairs[2 * row + 1] != 0;
}

class HandlerServicesTest : public ::testing::Test {
protected:
    void SetUp() override { InitDataImage(); }
};

TEST_F(HandlerServicesTest, AnswersTheCallersRelyOn) {
    const struct {
        const char* command;
        const char* line;
    } cases[] = {
        {"*082101#", "082=101-101c"},          // READ: value after "-", then "c"; the extension book
                                               // takes the number from column 8 up to the "c"
        {"*082301310#", "082=301-310P"},       // SET: stored and read back, then "P"
        {"*08210125#", "--P"},                 // SET refusing the input
        {"*030101#0512#", "030=101,,05-12P"},  // 030 answers "P" and leaves the request
    };
    for (const auto& c : cases) EXPECT_EQ(Key(c.command), c.line) << c.command;
}

TEST_F(HandlerServicesTest, ReadNumberAssignmentFeedsTheExtensionBook) {
    SpeedDialText out;
    ASSERT_EQ(ReadExtensionBookEntry(0, 301, out), 1);
    EXPECT_STREQ(out.Number, "301");
    ASSERT_EQ(Key("*082301310#"), "082=301-310P");
    ASSERT_EQ(ReadExtensionBookEntry(0, 301, out), 1);
    EXPECT_STREQ(out.Number, "310");
    ASSERT_EQ(ReadExtensionBookEntry(0, 248, out), 0);  // no extension-book slot
}

TEST_F(HandlerServicesTest, SetKeyAssignmentLeavesTheRequestForTheCaller) {
    ASSERT_EQ(Key("*030101#0512#"), "030=101,,05-12P");
    const ProgrammingContext& ctx = g_ProgrammingContext;
    EXPECT_EQ(ctx.EntryResult, 6);
    EXPECT_EQ(ctx.RequestStation, 1);
    EXPECT_EQ(ctx.RequestLastStation, 1);
    EXPECT_EQ(ctx.RequestKey, 5);
    EXPECT_EQ(ctx.RequestCode, 12);
}

TEST_F(HandlerServicesTest, SetNumberAssignmentResortsBothDirectories) {
    ResortNameDirectory(0);
    ResortNumberDirectory(0);
    constexpr unsigned kRow = 129;  // port 301
    std::memcpy(ExtensionNameRecord(kRow), "NAME", 4);
    ASSERT_EQ(Key("*082301310#"), "082=301-310P");
    EXPECT_TRUE(Linked(g_NumberDirectory, kRow));
    EXPECT_TRUE(Linked(g_NameDirectory, kRow));
}

TEST(HandlerServices, ParseTerminalNumberNo157) {
    const struct {
        const char* text;
        uint8_t expected;
    } cases[] = {{"*156", 56}, {"*157", 255}, {"*160", 255}, {"*248", 108}, {"*249", 255}, {"*801", 255}};
    for (const auto& c : cases) EXPECT_EQ(ParseTerminalNumberNo157(c.text, 1), c.expected) << c.text;
}

}  // namespace

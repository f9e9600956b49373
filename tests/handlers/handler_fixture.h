// Handlers keyed on the factory image through the real descriptor table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue/command_runner.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "engine/terminal.h"

namespace handler_fixture {

// A keyed command and the line it must leave: its text up to the NUL with trailing blanks
// dropped, "--P" for a refusal.
struct KeyedCase {
    const char* command;
    const char* line;
};

class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override { InitDataImage(); }

    // Keys the command on terminal 1 and gives the line's text, trailing blanks dropped.
    static std::string Key(const std::string& command) {
        RunCommandKeys(kCommandTerminal, command.c_str());
        const char* line = g_TerminalWork[kCommandTerminal - 1].DisplayLine;
        std::string s(line, strnlen(line, kLineStorage));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    static void ExpectLines(std::initializer_list<KeyedCase> cases) {
        for (const KeyedCase& c : cases) EXPECT_EQ(Key(c.command), c.line) << c.command;
    }
};

}  // namespace handler_fixture

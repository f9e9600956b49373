// Handlers keyed on the factory image through the real descriptor table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>

#include "catalogue/command_runner.h"
#include "engine/card_slots.h"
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

// A one-digit value of a code without index: bits shift to shift + width - 1 of *byte, taking
// lo to hi.
struct FieldCase {
    const char* code;
    uint8_t* byte;
    uint8_t shift;
    uint8_t width;
    uint8_t lo;
    uint8_t hi;
};

// Counts what NotifyWordHook hands on from construction (or Start) on; the destructor takes the
// hook away. NotifyWordTableChanged hands on every word of the hook table once, word 0 first.
class WordHookCounter {
public:
    WordHookCounter() { Start(); }
    ~WordHookCounter() { g_HookObserver.NotifyWordHook = nullptr; }
    WordHookCounter(const WordHookCounter&) = delete;
    WordHookCounter& operator=(const WordHookCounter&) = delete;

    // Installs the hook with the counts at zero.
    static void Start() {
        Reset();
        g_HookObserver.NotifyWordHook = Count;
    }
    static void Reset() { m_Calls = m_FirstWordCalls = 0; }
    static unsigned Calls() { return m_Calls; }
    // The calls that handed on word 0.
    static unsigned FirstWordCalls() { return m_FirstWordCalls; }
    static unsigned TableNotifications() { return m_Calls / kHookWords; }

private:
    static void Count(uint16_t index, uint16_t) {
        ++m_Calls;
        if (index == 0) ++m_FirstWordCalls;
    }
    inline static unsigned m_Calls = 0;
    inline static unsigned m_FirstWordCalls = 0;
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
    // Every command is refused and leaves the image as it was.
    static void ExpectRefusedUnchanged(std::initializer_list<const char*> commands) {
        for (const char* c : commands) {
            const uint64_t digest = ImageDigest();
            EXPECT_EQ(Key(c), "--P") << c;
            EXPECT_EQ(ImageDigest(), digest) << c;
        }
    }
    // Every case stores each value of its range into its own bits and reads it back; the values
    // just outside the range, and the digit alsoRefused where given, are refused without a change;
    // at the end the case stores its original value again and the image is as it was.
    static void ExpectFieldCases(std::span<const FieldCase> cases, const char* alsoRefused = nullptr) {
        const auto digit = [](unsigned v) { return std::string(1, static_cast<char>('0' + v)); };
        for (const FieldCase& c : cases) {
            const std::string code = c.code;
            const uint8_t fieldMask = static_cast<uint8_t>(((1u << c.width) - 1) << c.shift);
            const uint8_t original = static_cast<uint8_t>((*c.byte & fieldMask) >> c.shift);
            const uint8_t others = static_cast<uint8_t>(*c.byte & ~fieldMask);
            const uint64_t digest = ImageDigest();

            for (unsigned v = c.lo; v <= c.hi; ++v) {
                EXPECT_EQ(Key("*" + code + digit(v) + "#"), code + "=" + digit(v) + "P");
                EXPECT_EQ((*c.byte & fieldMask) >> c.shift, v) << code;
                EXPECT_EQ(*c.byte & ~fieldMask, others) << code;
                EXPECT_EQ(Key("*" + code + "#"), code + "=" + digit(v) + "c");
            }
            const uint64_t stored = ImageDigest();
            if (c.hi < 9) {
                EXPECT_EQ(Key("*" + code + digit(c.hi + 1) + "#"), "--P") << code;
            }
            if (c.lo > 0) {
                EXPECT_EQ(Key("*" + code + digit(c.lo - 1) + "#"), "--P") << code;
            }
            if (alsoRefused != nullptr) {
                EXPECT_EQ(Key("*" + code + alsoRefused + "#"), "--P") << code;
            }
            EXPECT_EQ(ImageDigest(), stored) << code;

            EXPECT_EQ(Key("*" + code + digit(original) + "#"), code + "=" + digit(original) + "P");
            EXPECT_EQ(ImageDigest(), digest) << code;
        }
    }
};

// The word hook counted from SetUp on; TearDown clears every hook.
class HookCountingTest : public HandlerTest {
protected:
    void SetUp() override {
        HandlerTest::SetUp();
        WordHookCounter::Start();
    }
    void TearDown() override { g_HookObserver = {}; }
    static unsigned TableNotifications() { return WordHookCounter::TableNotifications(); }
};

}  // namespace handler_fixture

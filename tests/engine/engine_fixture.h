// A small descriptor table and scriptable handlers for exercising the key-entry machine.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/descriptor_rows.h"
#include "engine/display_line.h"
#include "engine/key_entry.h"
#include "engine/terminal.h"

namespace fixture {

// Slots used by the fixture rows.
enum : uint8_t { kSlotPlain = 1, kSlotLong = 2, kSlotHex = 3 };

inline constexpr DescriptorEntry kEntries[] = {
    // code 000: one data field of 1-4 digits, no index fields
    {0, Row(0, 0, 1, {{1, 4}}, 0, kSlotPlain)},
    // code 001: one index digit, three data digits, continues at the index
    {1, Row(0, 1, 1, {{1, 1}, {3, 3}}, 1, kSlotPlain)},
    // code 002: no fields at all
    {2, Row(0, 0, 0, {}, 0, kSlotPlain)},
    // code 003: one index field, no data fields
    {3, Row(0, 1, 0, {{2, 2}}, 1, kSlotPlain)},
    // code 010: two data fields, the second optional
    {10, Row(0, 0, 2, {{1, 2}, {0, 2}}, 0, kSlotPlain)},
    // code 011: two data fields, the second needs two digits
    {11, Row(0, 0, 2, {{1, 2}, {2, 2}}, 0, kSlotPlain)},
    // code 012: a slot outside the handler tables
    {12, Row(0, 0, 1, {{1, 1}}, 0, 250)},
    // code 030: station, optional last station, key; function code of 2-3 digits
    {30, Row(0, 3, 1, {{3, 3}, {0, 3}, {2, 2}, {2, 3}}, 3, kSlotPlain)},
    // code 089: entry, then port and a number of up to 16 digits
    {89, Row(0, 1, 2, {{2, 2}, {3, 3}, {1, 16}}, 1, kSlotLong)},
    // code 9210: four-digit code, one index digit and two data digits
    {9210, Row(0, 1, 1, {{1, 1}, {2, 2}}, 1, kSlotPlain)},
    // code 9520: data field takes hexadecimal letters
    {9520, Row(7, 0, 1, {{8, 8}}, 0, kSlotHex)},
    {kEndOfEntries, {}},
};

inline constexpr DescriptorTable kTable = BuildDescriptorTable(kEntries);

// What the scripted handlers do.
struct Script {
    uint8_t setResult = 0;
    uint8_t readResult = 0;
    int entryResult = -1;  // stored into EntryResult by the SET handler when >= 0
    std::string readValue = "42";
    int setCalls = 0;
    int readCalls = 0;
};
inline Script g_script;

inline uint8_t ScriptedSet(TerminalWork*) {
    ++g_script.setCalls;
    if (g_script.entryResult >= 0)
        g_ProgrammingContext.EntryResult = static_cast<uint8_t>(g_script.entryResult);
    return g_script.setResult;
}
inline uint8_t ScriptedRead(TerminalWork* r) {
    ++g_script.readCalls;
    if (g_script.readResult == 0) {
        for (char c : g_script.readValue) AppendLineChar(r, c);
    }
    return g_script.readResult;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_SavedTable = g_CommandDescriptors;
        m_SavedSet = g_SetHandlers;
        m_SavedRead = g_ReadHandlers;
        g_CommandDescriptors = kTable.data();
        for (uint8_t slot : {kSlotPlain, kSlotLong, kSlotHex}) {
            g_SetHandlers[slot] = ScriptedSet;
            g_ReadHandlers[slot] = ScriptedRead;
        }
        g_script = Script{};
        std::memset(g_TerminalWork, 0, sizeof g_TerminalWork);
        std::memset(&g_ProgrammingContext, 0, sizeof g_ProgrammingContext);
    }
    void TearDown() override {
        g_CommandDescriptors = m_SavedTable;
        g_SetHandlers = m_SavedSet;
        g_ReadHandlers = m_SavedRead;
    }

    // Keys each character on the terminal, as a caller does.
    static void Keys(const std::string& keys, uint8_t terminal = 1) {
        g_ProgrammingContext.TerminalNumber = terminal;
        g_ProgrammingContext.OriginTerminal = terminal;
        for (char c : keys) Key(static_cast<uint8_t>(c), terminal);
    }
    static void Key(uint16_t code, uint8_t terminal = 1) {
        g_ProgrammingContext.TerminalNumber = terminal;
        g_ProgrammingContext.KeyCode = code;
        ProcessKey();
    }
    static TerminalWork& Record(uint8_t terminal = 1) { return g_TerminalWork[terminal - 1]; }
    // The line's text up to its NUL, trailing blanks dropped.
    static std::string Line(uint8_t terminal = 1) {
        std::string s(Record(terminal).DisplayLine, strnlen(Record(terminal).DisplayLine, kLineStorage));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    static std::string RawLine(uint8_t terminal = 1) {
        return std::string(Record(terminal).DisplayLine, strnlen(Record(terminal).DisplayLine, kLineStorage));
    }

private:
    const CommandDescriptor* m_SavedTable = nullptr;
    std::array<CommandHandler, kHandlerSlots> m_SavedSet{};
    std::array<CommandHandler, kHandlerSlots> m_SavedRead{};
};

}  // namespace fixture

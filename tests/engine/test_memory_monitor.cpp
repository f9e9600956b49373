// Memory monitor of codes 023 and 024: only its own area, only for the maintenance terminals.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/image.h"
#include "engine/memory_monitor.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Descriptor rows for codes 23 and 24, closed by kEndOfEntries so the table builder knows where
// they stop.
constexpr DescriptorEntry kEntries[] = {
    {23, Row(3, 0, 0, {}, 0, 255)},
    {24, Row(4, 0, 0, {}, 0, 255)},
    {kEndOfEntries, {}},
};
constexpr DescriptorTable kTable = BuildDescriptorTable(kEntries);

// Formats eight upper-case hex digits, the form in which an address is typed and shown.
std::string Hex8(uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

class MemoryMonitorTest : public fixture::EngineTest {
protected:
    // The test table replaces g_CommandDescriptors. The monitor area and bytes 42 and 43 of
    // g_SystemValues3 are saved first, so TearDown can restore them for later tests.
    void SetUp() override {
        EngineTest::SetUp();
        g_CommandDescriptors = kTable.data();
        std::memcpy(m_SavedArea, g_MemoryMonitorArea, sizeof m_SavedArea);
        m_SavedTerminals[0] = g_SystemValues3[42];
        m_SavedTerminals[1] = g_SystemValues3[43];
        g_SystemValues3[42] = 1;  // factory: terminal 1 only
        g_SystemValues3[43] = 0;
        // Fills each byte with i * 7 + 3 so every shown byte is predictable. For example, offset 5
        // holds 38.
        for (uint32_t i = 0; i < kMemoryMonitorSize; ++i)
            g_MemoryMonitorArea[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    void TearDown() override {
        std::memcpy(g_MemoryMonitorArea, m_SavedArea, sizeof m_SavedArea);
        g_SystemValues3[42] = m_SavedTerminals[0];
        g_SystemValues3[43] = m_SavedTerminals[1];
        EngineTest::TearDown();
    }
    // Converts an absolute address to its offset in the area and returns that byte as two hex
    // digits.
    static std::string ByteAt(uint32_t address) {
        char text[3];
        std::snprintf(text, sizeof text, "%02X", g_MemoryMonitorArea[address - kMemoryMonitorBase]);
        return text;
    }

private:
    uint8_t m_SavedArea[kMemoryMonitorSize] = {};
    uint8_t m_SavedTerminals[2] = {};
};

// "*023" leaves state 0x50, with the address starting at column 4. After seven of the eight digits
// the state is 0x51, and the line echoes them.
TEST_F(MemoryMonitorTest, AddressIsTakenFromColumnFour) {
    Keys("*023");
    EXPECT_EQ(Line(), "023=");
    EXPECT_EQ(Record().EntryState, 0x50);
    EXPECT_EQ(Record().RestartColumn, 4);
    Keys(Hex8(kMemoryMonitorBase).substr(0, 7));
    EXPECT_EQ(Record().EntryState, 0x51);
    EXPECT_EQ(Line(), "023=" + Hex8(kMemoryMonitorBase).substr(0, 7));
}

TEST_F(MemoryMonitorTest, ShowsOnlyAddressesOfTheArea) {
    struct Case {
        uint32_t address;
        bool inside;
    };
    // The last case differs from the base only in its top bits, so a check on low bits alone would
    // pass it.
    for (const Case& c : {Case{kMemoryMonitorBase - 1, false}, Case{kMemoryMonitorBase, true},
                          Case{kMemoryMonitorBase + 1, true}, Case{kMemoryMonitorLast, true},
                          Case{kMemoryMonitorLast + 1, false}, Case{0x00000000u, false},
                          Case{0xFFFFFFFFu, false}, Case{kMemoryMonitorBase + 0x10000000u, false}}) {
        for (const char* code : {"023", "024"}) {
            Keys(std::string("*") + code + Hex8(c.address));
            const bool writing = code[2] == '4';
            const std::string shown = std::string(code) + "=" + Hex8(c.address) + " " +
                                      (c.inside ? ByteAt(c.address) : "") + (writing ? "-" : "");
            // An address inside the area shows "code=address byte", 15 characters long, and code
            // 024 adds "-" for 16. Outside the area the line shows "--P" and the state is 0.
            EXPECT_EQ(Line(), c.inside ? shown : "--P") << code << " " << Hex8(c.address);
            EXPECT_EQ(Record().EntryState, c.inside ? 0x52 : 0x00) << Hex8(c.address);
            if (c.inside) {
                EXPECT_EQ(Record().LineLength, writing ? 16 : 15);
            }
        }
    }
}

TEST_F(MemoryMonitorTest, OnlyTheMaintenanceTerminalsMayLook) {
    const std::string address = Hex8(kMemoryMonitorBase);
    struct Case {
        uint8_t terminal;
        uint8_t second;  // byte 43
        bool allowed;
    };
    // Byte 42 allows terminal 1. A nonzero byte 43 adds one more terminal, so terminal 7 passes
    // with 7 and terminal 8 does not.
    for (const Case& c : {Case{1, 0, true}, Case{2, 0, false}, Case{249, 0, false}, Case{7, 7, true},
                          Case{1, 7, true}, Case{8, 7, false}}) {
        g_SystemValues3[43] = c.second;
        Keys("*024" + address, c.terminal);
        EXPECT_EQ(Line(c.terminal),
                  c.allowed ? "024=" + address + " " + ByteAt(kMemoryMonitorBase) + "-" : "--P")
            << int(c.terminal);
    }
    // A byte of 0 names no terminal, so a caller that left OriginTerminal 0 is refused.
    g_SystemValues3[43] = 0;
    Keys("*023", 1);
    g_ProgrammingContext.OriginTerminal = 0;
    for (char ch : address) Key(static_cast<uint8_t>(ch));
    EXPECT_EQ(Line(), "--P");
}

TEST_F(MemoryMonitorTest, ReadOnlyMonitorTakesNoNewValue) {
    const uint32_t a = kMemoryMonitorBase + 5;
    const uint8_t before = g_MemoryMonitorArea[5];
    Keys("*023" + Hex8(a));
    const std::string shown = Line();
    // The digit is taken, but code 023 changes neither the line nor the byte. "#" is never taken,
    // and the state stays at 0x52.
    Key('7');
    EXPECT_EQ(g_ProgrammingContext.KeyTaken, 1);
    Keys("A1#");
    Key('#');
    EXPECT_EQ(g_ProgrammingContext.KeyTaken, 0);
    EXPECT_EQ(Line(), shown);
    EXPECT_EQ(Record().EntryState, 0x52);
    EXPECT_EQ(g_MemoryMonitorArea[5], before);
}

TEST_F(MemoryMonitorTest, WritesBytesAtBothEndsAndNothingElse) {
    for (uint32_t a : {kMemoryMonitorBase, kMemoryMonitorLast}) {
        uint8_t expected[kMemoryMonitorSize];
        std::memcpy(expected, g_MemoryMonitorArea, sizeof expected);
        // Two data digits show after the old byte and move the state to 0x54. "#" then writes
        // them.
        Keys("*024" + Hex8(a) + "7F");
        EXPECT_EQ(Line(), "024=" + Hex8(a) + " " + ByteAt(a) + "-7F");
        EXPECT_EQ(Record().EntryState, 0x54);
        Keys("#");
        expected[a - kMemoryMonitorBase] = 0x7F;
        // The whole area is compared, so any write outside the one address fails the check.
        EXPECT_EQ(std::memcmp(expected, g_MemoryMonitorArea, sizeof expected), 0) << Hex8(a);
        EXPECT_EQ(Line(), "024=" + Hex8(a) + " 7F-");
        EXPECT_EQ(Record().EntryState, 0x52);
        EXPECT_EQ(Record().LineLength, 16);
        // ready for the next byte at the same address
        Keys("A5#");
        expected[a - kMemoryMonitorBase] = 0xA5;
        EXPECT_EQ(std::memcmp(expected, g_MemoryMonitorArea, sizeof expected), 0) << Hex8(a);
        EXPECT_EQ(Line(), "024=" + Hex8(a) + " A5-");
    }
}

// "#" right after the address is refused. After one data digit it is still refused, leaving the
// state at 0x53 and the byte unchanged.
TEST_F(MemoryMonitorTest, HashBeforeTheSecondDigitIsIgnored) {
    const uint8_t before = g_MemoryMonitorArea[0];
    Keys("*024" + Hex8(kMemoryMonitorBase) + "#");
    EXPECT_EQ(g_ProgrammingContext.KeyTaken, 0);
    Keys("7#");
    EXPECT_EQ(g_ProgrammingContext.KeyTaken, 0);
    EXPECT_EQ(Record().EntryState, 0x53);
    EXPECT_EQ(g_MemoryMonitorArea[0], before);
}

TEST_F(MemoryMonitorTest, NextAndPreviousStayInTheArea) {
    struct Case {
        uint32_t from;
        uint16_t key;
        bool inside;
    };
    for (const Case& c :
         {Case{kMemoryMonitorBase, kKeyNext, true}, Case{kMemoryMonitorBase, kKeyPrevious, false},
          Case{kMemoryMonitorLast, kKeyPrevious, true}, Case{kMemoryMonitorLast, kKeyNext, false},
          Case{kMemoryMonitorLast - 1, kKeyNext, true}}) {
        for (const char* code : {"023", "024"}) {
            const bool writing = code[2] == '4';
            // Code 024 gets a half-typed digit so the test shows that stepping drops it. A step
            // that leaves the area refuses with "--P" and state 0.
            Keys(std::string("*") + code + Hex8(c.from) + (writing ? "9" : ""));  // a new digit half typed
            Key(c.key);
            const uint32_t to = c.key == kKeyNext ? c.from + 1 : c.from - 1;
            EXPECT_EQ(Line(),
                      c.inside ? std::string(code) + "=" + Hex8(to) + " " + ByteAt(to) + (writing ? "-" : "")
                               : "--P")
                << code << " " << Hex8(c.from);
            EXPECT_EQ(Record().EntryState, c.inside ? 0x52 : 0x00);
        }
    }
}

// The address is read back from the line; one that wraps at either end of the 32-bit range is
// refused like any other outside the area.
TEST_F(MemoryMonitorTest, SteppingWrapsOutOfTheArea) {
    struct Case {
        const char* address;
        uint16_t key;
    };
    for (const Case& c : {Case{"FFFFFFFF", kKeyNext}, Case{"00000000", kKeyPrevious}}) {
        Keys("*024");
        TerminalWork& r = Record();
        // These addresses are outside the area and so cannot be typed. The line is built directly
        // as if state 0x52 showed them, so stepping must read the address back from the line.
        std::memcpy(r.DisplayLine + 4, c.address, 8);
        std::memcpy(r.DisplayLine + 12, " 00-", 4);
        r.LineLength = 16;
        r.EntryState = 0x52;
        Key(c.key);
        EXPECT_EQ(Line(), "--P") << c.address;
    }
}

// Clear goes back to "024=" in state 0x50 with length 4. It does this both partway through the
// address and after a half-typed data digit, and a new address then shows normally.
TEST_F(MemoryMonitorTest, ClearKeyStartsTheAddressAgain) {
    for (const std::string& typed : {Hex8(kMemoryMonitorBase).substr(0, 3), Hex8(kMemoryMonitorBase) + "4"}) {
        Keys("*024" + typed);
        Key(kKeyClear);
        EXPECT_EQ(Line(), "024=");
        EXPECT_EQ(Record().EntryState, 0x50);
        EXPECT_EQ(Record().LineLength, 4);
        Keys(Hex8(kMemoryMonitorLast));
        EXPECT_EQ(Line(), "024=" + Hex8(kMemoryMonitorLast) + " " + ByteAt(kMemoryMonitorLast) + "-");
    }
}

// While the address is entered, only digits and upper-case A to F are taken.
TEST_F(MemoryMonitorTest, KeysOutsideTheHexSetAreIgnored) {
    Keys("*023");
    for (uint16_t k : {uint16_t('#'), uint16_t('a'), uint16_t('G'), kKeyBackspace, kKeyNext}) {
        Key(k);
        EXPECT_EQ(g_ProgrammingContext.KeyTaken, 0) << k;
    }
    EXPECT_EQ(Line(), "023=");
}

// The built-in descriptor table also routes codes 023 and 024 to the monitor, so a byte written
// with 024 reads back with 023.
TEST_F(MemoryMonitorTest, BuiltInRowsReachTheMonitor) {
    g_CommandDescriptors = g_BuiltInCommandDescriptors.data();
    Keys("*024" + Hex8(kMemoryMonitorBase + 2) + "3C#");
    EXPECT_EQ(g_MemoryMonitorArea[2], 0x3C);
    EXPECT_EQ(Line(), "024=" + Hex8(kMemoryMonitorBase + 2) + " 3C-");
    Keys("*023" + Hex8(kMemoryMonitorBase + 2));
    EXPECT_EQ(Line(), "023=" + Hex8(kMemoryMonitorBase + 2) + " 3C");
}

TEST(MonitorAddress, BothEndsWithoutWrapAround) {
    // IsMonitorAddress is constexpr, so both ends of the range are checked when the test compiles.
    static_assert(IsMonitorAddress(kMemoryMonitorBase) && IsMonitorAddress(kMemoryMonitorLast));
    static_assert(!IsMonitorAddress(kMemoryMonitorBase - 1) && !IsMonitorAddress(kMemoryMonitorLast + 1));
    static_assert(!IsMonitorAddress(0) && !IsMonitorAddress(0xFFFFFFFFu));
    // The area spans 736 addresses, from kMemoryMonitorBase to kMemoryMonitorLast inclusive.
    EXPECT_EQ(kMemoryMonitorLast - kMemoryMonitorBase + 1, 736u);
}

}  // namespace

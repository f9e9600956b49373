/*
 * Tests the mapping from port index to terminal ordinal, the lookup in the code 861 table, and the
 * week-time table set and read through a display line. WeekTimeTest zeroes the table and the
 * four-digit flag before each test. Line builds a blanked display line. Read puts a day digit at
 * column 4 of "000=", and joins the result code and the displayed line with a colon, so a single
 * string checks both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/descriptors.h"
#include "engine/display_line.h"
#include "engine/terminal_ordinals.h"

namespace {

// The ordinals follow terminal order rather than port order. Ports 1 to 56 map to 0 to 55, ports
// 105 to 108 map to 56 to 59, and ports 57 to 104 map to 60 to 107. Ports 129 to 206 map to 108 to
// 185, and ports 240 to 255 map to 186 to 201. Every other port gives kNoTerminalOrdinal.
TEST(TerminalOrdinals, EveryPortIndex) {
    for (unsigned p = 0; p <= 255; ++p) {
        uint16_t expected = kNoTerminalOrdinal;
        if (p >= 1 && p <= 56)
            expected = static_cast<uint16_t>(p - 1);
        else if (p >= 105 && p <= 108)
            expected = static_cast<uint16_t>(p - 49);
        else if (p >= 57 && p <= 104)
            expected = static_cast<uint16_t>(p + 3);
        else if (p >= 129 && p <= 206)
            expected = static_cast<uint16_t>(p - 21);
        else if (p >= 240)
            expected = static_cast<uint16_t>(p - 54);
        EXPECT_EQ(PortIndexToTerminalOrdinal(static_cast<uint8_t>(p)), expected) << p;
    }
    // Spot checks at the edges of each band; 128 and 239 fall in gaps and give 0xFFFF.
    const struct {
        uint8_t port;
        uint16_t ordinal;
    } named[] = {{56, 55},   {57, 60},   {104, 107},    {105, 56},  {128, 0xFFFF},
                 {129, 108}, {206, 185}, {239, 0xFFFF}, {240, 186}, {255, 201}};
    for (const auto& c : named) EXPECT_EQ(PortIndexToTerminalOrdinal(c.port), c.ordinal) << int(c.port);
}

TEST(TerminalOrdinals, Code861Items) {
    std::memset(g_Code861Table, 0, sizeof g_Code861Table);
    // With the table zeroed an item reads 0, and each item written directly into the table reads
    // back at the same index.
    EXPECT_EQ(GetCode861Item(5), 0);
    g_Code861Table[5] = 123;
    g_Code861Table[51] = 7;
    EXPECT_EQ(GetCode861Item(5), 123);
    EXPECT_EQ(GetCode861Item(51), 7);
    EXPECT_EQ(GetCode861Item(52), 0);
    EXPECT_EQ(GetCode861Item(255), 0);
}

class WeekTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_WeekTimeTable, 0, sizeof g_WeekTimeTable);
        g_FourDigitCode = 0;
    }
    static TerminalWork Line(const char* text) {
        TerminalWork r{};
        BlankLineFrom(&r, 0);
        std::memcpy(r.DisplayLine, text, std::strlen(text));
        return r;
    }
    static std::string Read(char day) {
        TerminalWork r = Line("000=");
        r.DisplayLine[4] = day;
        const uint8_t result = ReadWeekTimeTable(&r);
        return std::to_string(result) + ":" + std::string(r.DisplayLine, r.LineLength);
    }
};

TEST_F(WeekTimeTest, StoresEachDigitInItsField) {
    // The fields are a day digit, start hh mm, end hh mm and a mode digit. The minutes are stored
    // in BCD in bytes 0 and 2, and the hours in bytes 1 and 3. Mode 2 sets 0x80 in both hour
    // bytes, so 17 becomes 0x97.
    TerminalWork r = Line("000=3083017452");  // day 3, 08:30 to 17:45, mode 2
    ASSERT_EQ(SetWeekTimeTable(&r), 0);
    const uint8_t* e = g_WeekTimeTable[3];
    EXPECT_EQ(e[0], 0x45);
    EXPECT_EQ(e[1], 0x80 | 0x17);
    EXPECT_EQ(e[2], 0x30);
    EXPECT_EQ(e[3], 0x80 | 0x08);
    // A set day reads back as "start,end,mode", and an unset day shows empty fields. Day 7 cannot
    // be read: it gives result 1 and only the day prefix.
    EXPECT_EQ(Read('3'), "0:000=3-0830,1745,2c");
    EXPECT_EQ(Read('4'), "0:000=4-,,c");
    EXPECT_EQ(Read('7'), "1:000=7-");

    // Day 7 writes every entry of the table. Mode 1 marks the start hour with 0x40 instead of
    // 0x80, so 23 is stored as 0x63.
    TerminalWork all = Line("000=7235900001");
    ASSERT_EQ(SetWeekTimeTable(&all), 0);
    for (const auto& day : g_WeekTimeTable) EXPECT_EQ(day[3], 0x40 | 0x23);
}

TEST_F(WeekTimeTest, Refusals) {
    // In order, the refused lines have: day 8, start hour 24, start minute 60, end hour 24, end
    // minute 60, mode 4, mode 0 and start hour 38.
    for (const char* line : {"000=8083017452", "000=3243017452", "000=3086017452", "000=3083024452",
                             "000=3083017602", "000=3083017454", "000=3083017450", "000=3383017452"}) {
        TerminalWork r = Line(line);
        EXPECT_EQ(SetWeekTimeTable(&r), 1) << line;
    }
    // No refused line may write any byte of any day.
    for (const auto& day : g_WeekTimeTable) {
        for (uint8_t b : day) EXPECT_EQ(b, 0);
    }
}

TEST_F(WeekTimeTest, ClearForm) {
    TerminalWork set = Line("000=0083017452");
    ASSERT_EQ(SetWeekTimeTable(&set), 0);
    ASSERT_NE(g_WeekTimeTable[0][1], 0);
    // A day digit followed by a single 0 clears that day's four bytes.
    TerminalWork clear = Line("000=00");
    EXPECT_EQ(SetWeekTimeTable(&clear), 0);
    for (uint8_t b : g_WeekTimeTable[0]) EXPECT_EQ(b, 0);
}

}  // namespace

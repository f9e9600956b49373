/*
 * Calls the shared parsing helpers directly on a TerminalWork whose display line holds a prepared
 * text. LineOf builds that work and sets g_FourDigitCode, which keeps its value between tests, so
 * each test that calls LineOf sets it back to 0 at its end. The key-range parsers return 0 and
 * fill a KeyRange when they accept a line. ParseWideAt returns the number or kWideRefused.
 * ForEachPortInRange hands each port index of a terminal-order range to a callback until one
 * returns nonzero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/display_line.h"
#include "handlers/handler_common.h"

namespace {

// Blanks the line from column 0 first so the columns past text hold blanks, then copies text
// without its terminator.
TerminalWork LineOf(const char* text, uint8_t fourDigit = 0) {
    TerminalWork r{};
    BlankLineFrom(&r, 0);
    std::memcpy(r.DisplayLine, text, std::strlen(text));
    g_FourDigitCode = fourDigit;
    return r;
}

TEST(HandlerCommon, TwoDigitKeyForms) {
    const struct {
        const char* line;
        uint8_t result, first, last, data;
    } cases[] = {
        {"332=05,-1,0", 0, 5, 5, 8},   {"332=05,07-1,0", 0, 5, 7, 10}, {"332=05,7-1", 1, 0, 0, 0},
        {"332=05,03-1,0", 1, 0, 0, 0}, {"332=97,-1", 1, 0, 0, 0},      {"332=05,97-1", 1, 0, 0, 0},
    };
    // DataColumn is where the value starts: in "332=05,07-1,0" the '1' after the dash is column
    // 10, and with a blank second entry it is column 8.
    for (const auto& c : cases) {
        TerminalWork r = LineOf(c.line);
        KeyRange k{};
        ASSERT_EQ(ParseKeyRange2(&r, 1, 96, &k), c.result) << c.line;
        if (c.result != 0) continue;
        EXPECT_EQ(k.First, c.first) << c.line;
        EXPECT_EQ(k.Last, c.last) << c.line;
        EXPECT_EQ(k.DataColumn, c.data) << c.line;
    }
    // With g_FourDigitCode set, the four-digit "9332" moves every column one place right, and the
    // line parses as before.
    TerminalWork shifted = LineOf("9332=05,07-1", 1);
    KeyRange k{};
    EXPECT_EQ(ParseKeyRange2(&shifted, 1, 96, &k), 0);
    EXPECT_EQ(k.Last, 7);
    g_FourDigitCode = 0;
}

TEST(HandlerCommon, TerminalKeyForms) {
    const struct {
        const char* line;
        uint8_t result, first, last, data;
    } cases[] = {
        {"425=101,-12", 0, 1, 1, 9},    {"425=101,105-12", 0, 1, 5, 12},
        {"425=101,12-05", 1, 0, 0, 0},  // a second terminal keyed short
        {"425=105,101-12", 1, 0, 0, 0}, {"425=101,201-1", 0, 1, 61, 12},
        {"425=101,999-1", 1, 0, 0, 0},
    };
    // First and Last count terminals in terminal order, so 101 is 1 and 201 is 61.
    for (const auto& c : cases) {
        TerminalWork r = LineOf(c.line);
        KeyRange k{};
        ASSERT_EQ(ParseTerminalRange(&r, ParseTerminalNumber, &k), c.result) << c.line;
        if (c.result != 0) continue;
        EXPECT_EQ(k.First, c.first) << c.line;
        EXPECT_EQ(k.Last, c.last) << c.line;
        EXPECT_EQ(k.DataColumn, c.data) << c.line;
    }
    g_FourDigitCode = 0;
}

// "255" starts at column 4, "256" at 8, " 12" at 12, "65535" at 16 and "65536" at 22; each call
// gives its own width and range.
TEST(HandlerCommon, WideFieldsRefuseInsteadOfWrapping) {
    TerminalWork r = LineOf("711=255,256, 12,65535,65536");
    EXPECT_EQ(ParseWideAt(&r, 4, 3, 0, 255), 255u);
    EXPECT_EQ(ParseWideAt(&r, 8, 3, 0, 255), kWideRefused);
    EXPECT_EQ(ParseWideAt(&r, 12, 3, 0, 255), kWideRefused);  // a blank is no digit
    EXPECT_EQ(ParseWideAt(&r, 16, 5, 1024, 65535), 65535u);
    EXPECT_EQ(ParseWideAt(&r, 22, 5, 1024, 65535), kWideRefused);
    g_FourDigitCode = 0;
}

// The callback gets port indexes, and its first nonzero return stops the walk and is passed back.
TEST(HandlerCommon, PortRangeSkipsAndStops) {
    // Terminals 55-62 in terminal order: 155, 156, 157-160 (PortIndex 105-108), 201, 202.
    std::vector<uint8_t> seen;
    EXPECT_EQ(ForEachPortInRange(55, 62,
                                 [&](uint8_t p) {
                                     seen.push_back(p);
                                     return uint8_t{0};
                                 }),
              0);
    EXPECT_EQ(seen, (std::vector<uint8_t>{55, 56, 105, 106, 107, 108, 57, 58}));
    seen.clear();
    EXPECT_EQ(ForEachPortInRange(186, 190,
                                 [&](uint8_t p) {
                                     seen.push_back(p);
                                     return uint8_t{0};
                                 }),
              0);
    EXPECT_EQ(seen, (std::vector<uint8_t>{206}));  // 187-248 have no port
    seen.clear();
    EXPECT_EQ(ForEachPortInRange(1, 5,
                                 [&](uint8_t p) {
                                     seen.push_back(p);
                                     return p == 3 ? uint8_t{2} : uint8_t{0};
                                 }),
              2);
    EXPECT_EQ(seen, (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace

/*
 * Tests the conversions between terminal numbers, port indexes, image order and the three-digit
 * numbers shown on a display line. It also covers the group-of-four checks, the parsers that read
 * a three-digit number at a given column of a display line, and the station copy code 838. LineOf
 * builds a blanked display line that starts with the given text, and the parser tests read at
 * column 4, just past a four-character prefix such as "123=". The station copy fixture zeroes
 * every port record and the four-digit flag before each test, so port kinds and column positions
 * start from a known state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/conversions.h"
#include "engine/descriptors.h"
#include "engine/display_line.h"
#include "engine/image.h"
#include "engine/terminal_numbers.h"

namespace {

// Blanks the line from column 0 before copying the text without its NUL, so every column after the
// text holds what BlankLineFrom wrote.
TerminalWork LineOf(const char* text) {
    TerminalWork r{};
    BlankLineFrom(&r, 0);
    std::memcpy(r.DisplayLine, text, std::strlen(text));
    return r;
}

// Each row gives a terminal and its port index, image order, ordinary image order and class.
// Terminals 57 to 60 sit at ports 105 to 108, and 61 to 108 move down to ports 57 to 104.
// Terminals 109 to 186 add 20, so 109 goes to port 129. Terminals 187 to 248 have no port (255),
// and 249 to 254 keep their number everywhere except the ordinary order.
TEST(TerminalNumbers, ConversionsBetweenTheThreeForms) {
    const struct {
        uint8_t n, portIndex, imageOrder, ordinaryOrder, cls;
    } cases[] = {
        {0, 0, 0, 0, 255},      {1, 1, 1, 1, 1},       {56, 56, 56, 56, 1},     {57, 105, 105, 105, 0},
        {60, 108, 108, 108, 0}, {61, 57, 57, 57, 1},   {108, 104, 104, 104, 1}, {109, 129, 0, 0, 3},
        {186, 206, 0, 0, 3},    {187, 255, 0, 0, 2},   {200, 255, 0, 0, 2},     {248, 255, 0, 0, 2},
        {249, 249, 249, 0, 2},  {254, 254, 254, 0, 2}, {255, 255, 255, 0, 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TerminalToPortIndex(c.n), c.portIndex) << int(c.n);
        EXPECT_EQ(ToImageOrder(c.n), c.imageOrder) << int(c.n);
        EXPECT_EQ(OrdinaryTerminalToImageOrder(c.n), c.ordinaryOrder) << int(c.n);
        EXPECT_EQ(ClassifyTerminal(c.n), c.cls) << int(c.n);
    }
    // Image order to shown number in three bands: 1 to 56 add 100, so 56 becomes 156; 57 to 104
    // add 144, so 57 becomes 201; 105 to 108 add 52, so 105 becomes 157. Orders from 109 up give
    // 0.
    const struct {
        uint8_t p;
        uint16_t number;
    } numbers[] = {{0, 0},     {1, 101},   {56, 156}, {57, 201}, {104, 248},
                   {105, 157}, {108, 160}, {109, 0},  {129, 0}};
    for (const auto& c : numbers) EXPECT_EQ(ImageOrderToNumber(c.p), c.number) << int(c.p);

    // Image order 57 is number 201, and its digits are stored least significant first: 1, then 0,
    // then 2.
    ImageOrderToDigits(57);
    EXPECT_EQ(g_DecimalDigits.Digits[0], 1);
    EXPECT_EQ(g_DecimalDigits.Digits[1], 0);
    EXPECT_EQ(g_DecimalDigits.Digits[2], 2);
    EXPECT_EQ(GetOrdinaryTerminalCount(), 108);
}

TEST(TerminalNumbers, GroupsOfFour) {
    for (unsigned n = 0; n <= 255; ++n) {
        // A group starts at every fourth port from 1 up to 105, except 57, which the group count
        // skips. Ports 0 and 255 pass through unchanged, and any other port gives 255.
        const bool first = (n % 4 == 1 && n <= 105 && n != 57);
        const uint8_t expected = (n == 0 || n == 255) ? n : (first ? n : 255);
        EXPECT_EQ(CheckGroupFirstPort(static_cast<uint8_t>(n)), expected) << n;
    }
    // Below 57 the group is (port + 3) / 4, so 53 gives 14. From 61 on, the group is (port - 1) /
    // 4, so 61 gives 15 and 105 gives 26, because 57 starts no group.
    EXPECT_EQ(PortToGroupNumber(1), 1);
    EXPECT_EQ(PortToGroupNumber(53), 14);
    EXPECT_EQ(PortToGroupNumber(61), 15);
    EXPECT_EQ(PortToGroupNumber(105), 26);
}

TEST(TerminalNumbers, ParsersAcceptTheirRanges) {
    using Parser = uint8_t (*)(const TerminalWork*, uint8_t);
    // Columns are the expected result of the three full-range parsers, then
    // ParseTerminalNumber108, ParseOrdinaryTerminalNumber and ParseImagePortNumber. The third
    // band, 301 to 378, is refused by all but the full parsers. 157 to 160 are refused as ordinary
    // numbers. The image port parser gives image order, so 201 gives 57. "100", "001", "161" and
    // "4 1" fall between the bands or are malformed, and every parser refuses them with 255.
    const struct {
        const char* text;
        uint8_t full, r108, ordinary, imagePort;
    } cases[] = {
        {"000", 0, 0, 0, 0},         {"101", 1, 1, 1, 1},         {"156", 56, 56, 56, 56},
        {"157", 57, 57, 255, 255},   {"160", 60, 60, 255, 255},   {"161", 255, 255, 255, 255},
        {"100", 255, 255, 255, 255}, {"201", 61, 61, 61, 57},     {"248", 108, 108, 108, 104},
        {"249", 255, 255, 255, 255}, {"301", 109, 255, 255, 255}, {"378", 186, 255, 255, 255},
        {"379", 255, 255, 255, 255}, {"801", 255, 255, 255, 255}, {"001", 255, 255, 255, 255},
        {"4 1", 255, 255, 255, 255},
    };
    for (const auto& c : cases) {
        const TerminalWork r = LineOf((std::string("123=") + c.text).c_str());
        // The three full parsers must agree on every row.
        for (Parser p : {ParseTerminalNumber, ParseTerminalNumberPlain, ParseTerminalNumberNo8}) {
            EXPECT_EQ(p(&r, 4), c.full) << c.text;
        }
        EXPECT_EQ(ParseTerminalNumber108(&r, 4), c.r108) << c.text;
        EXPECT_EQ(ParseOrdinaryTerminalNumber(&r, 4), c.ordinary) << c.text;
        EXPECT_EQ(ParseImagePortNumber(&r, 4), c.imagePort) << c.text;
    }
    // A column at the end of the line's storage reads NULs and refuses.
    const TerminalWork r = LineOf("");
    EXPECT_EQ(ParseTerminalNumber(&r, kLineStorage - 1), 255);
}

// Each case starts at LineLength 4, so the three digits land at columns 4 to 6 and the length ends
// at 7. Ports 109 to 128 show 000. Ports from 249 show 800 plus the distance from 249, so 251
// shows 802.
TEST(TerminalNumbers, AppendTerminalNumberWritesThreeDigits) {
    const struct {
        uint8_t p;
        const char* shown;
    } cases[] = {{0, "000"},   {1, "101"},   {56, "156"},  {57, "201"},  {104, "248"},
                 {105, "157"}, {108, "160"}, {109, "000"}, {128, "000"}, {129, "301"},
                 {206, "378"}, {249, "800"}, {251, "802"}, {255, "806"}};
    for (const auto& c : cases) {
        TerminalWork r = LineOf("");
        r.LineLength = 4;
        AppendTerminalNumber(&r, c.p);
        EXPECT_EQ(std::string(r.DisplayLine + 4, 3), c.shown) << int(c.p);
        EXPECT_EQ(r.LineLength, 7);
    }
    // The last case, port 255, leaves its whole number in g_DecimalDigits.Number, as well as in
    // the digits.
    EXPECT_EQ(g_DecimalDigits.Number, 806u);
}

class StationCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_PortRecords, 0, sizeof g_PortRecords);
        g_FourDigitCode = 0;
    }
    // The kind is kept in byte 16 of the terminal's port record, shifted left by two bits.
    static void SetPortKind(uint8_t terminal, uint8_t kind) {
        PortRecord(TerminalToPortIndex(terminal))[16] = static_cast<uint8_t>(kind << 2);
    }
};

// The range form "first,last-source,mode" gives first 1, last 5, source 10 and mode 1. The form
// "first,-source,mode" has no last, so last equals first: 201 gives 61 for both.
TEST_F(StationCopyTest, ReadsBothFormsOfTheIndexFields) {
    uint8_t first = 0, last = 0, source = 0, mode = 9;
    TerminalWork range = LineOf("838=101,105-110,1");
    ASSERT_EQ(ParseStationCopyRange(&range, &first, &last, &source, &mode), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(source, 10);
    EXPECT_EQ(mode, 1);

    TerminalWork single = LineOf("838=201,-110,0");
    ASSERT_EQ(ParseStationCopyRange(&single, &first, &last, &source, &mode), 0);
    EXPECT_EQ(first, 61);
    EXPECT_EQ(last, 61);
    EXPECT_EQ(source, 10);
    EXPECT_EQ(mode, 0);
}

TEST_F(StationCopyTest, Refusals) {
    SetPortKind(20, 1);  // terminal 120
    SetPortKind(21, 3);  // terminal 121
    SetPortKind(22, 2);  // terminal 122, a kind that is allowed
    const struct {
        const char* line;
        uint8_t result;
    } cases[] = {
        {"838=105,101-110,0", 1},                         // last below first
        {"838=101,105", 1},                               // neither form
        {"838=000,-110,0", 1},                            // first 0
        {"838=101,-110,3", 1},                            // mode out of range
        {"838=101,-199,0", 1},                            // source refused
        {"838=301,-110,2", 1},                            // third range never copied
        {"838=101,-301,2", 1},    {"838=157,-110,0", 1},  // 157-160 only for mode 2
        {"838=157,-110,2", 0},    {"838=101,-157,2", 1},  // but never as the source
        {"838=120,-110,0", 1},  // port kinds 1 and 3 at the ends of the range, modes 0 and 1
        {"838=101,121-110,1", 1}, {"838=101,125-110,1", 0},  // only the ends are tested
        {"838=120,-110,2", 0},                               // mode 2 tests only the source's kind
        {"838=101,-121,2", 1},    {"838=122,-110,0", 0},
    };
    for (const auto& c : cases) {
        // Outputs start at 0xEE so that a refused line can be shown to leave them untouched.
        uint8_t first = 0xEE, last = 0xEE, source = 0xEE, mode = 0xEE;
        TerminalWork r = LineOf(c.line);
        EXPECT_EQ(ParseStationCopyRange(&r, &first, &last, &source, &mode), c.result) << c.line;
        // CheckStationCopyRange gives the same verdict as the parser, without writing any outputs.
        EXPECT_EQ(CheckStationCopyRange(&r), c.result) << c.line;
        if (c.result == 1) {
            EXPECT_EQ(first, 0xEE) << c.line;
            EXPECT_EQ(mode, 0xEE) << c.line;
        }
    }
}

TEST_F(StationCopyTest, FourDigitCodeShiftsEveryColumn) {
    g_FourDigitCode = 1;
    uint8_t first = 0, last = 0, source = 0, mode = 0;
    // With the four-digit flag set, the code takes four characters ("9838="), so each field starts
    // one column later than in the other tests.
    TerminalWork r = LineOf("9838=101,-110,2");
    EXPECT_EQ(ParseStationCopyRange(&r, &first, &last, &source, &mode), 0);
    EXPECT_EQ(source, 10);
    EXPECT_EQ(mode, 2);
    g_FourDigitCode = 0;
}

}  // namespace

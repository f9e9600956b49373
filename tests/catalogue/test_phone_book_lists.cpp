#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue/line_buffer.h"
#include "catalogue/phone_book_lists.h"
#include "catalogue/speed_dial_store.h"
#include "phone_book_fixture.h"

namespace {

using namespace phone_book_fixture;

std::string Line(unsigned n) {
    return std::string(g_LineBuffer[n].Text, kLineRecordChars);
}

// A blank line with texts placed at their columns (each text as given, NULs included).
std::string Expected(std::initializer_list<std::pair<unsigned, std::string>> fields) {
    std::string line(kLineRecordChars, ' ');
    for (const auto& [column, text] : fields) line.replace(column, text.size(), text);
    return line;
}

const std::string kNul(1, '\0');

class PhoneBookListTest : public PhoneBookTest {};
INSTANTIATE_TEST_SUITE_P(Layouts, PhoneBookListTest, ::testing::Values(Layout::Large, Layout::Small),
                         LayoutName);

TEST_P(PhoneBookListTest, SpeedDialLineColumns) {
    std::memset(g_LineBuffer, 'x', 10002 * sizeof(LineRecord));
    MarkLinesWritten(g_LineBuffer, 10002);
    ASSERT_EQ(Store(7, Text("01122", "\xD6\xD0\xB6\xC0", "NAME", "1", "01", 2)), 1);
    ASSERT_EQ(
        Store(8, Text(std::string(24, '9'), std::string(20, '\xB1'), std::string(20, 'N'), "101", "7", 5)),
        1);
    ASSERT_EQ(Store(9, Text("5", "", "", "3", "9", 5)), 1);
    EXPECT_EQ(RenderSpeedDialList(0), 1);

    EXPECT_EQ(Line(7), Expected({{0, "0007"},
                                 {4, "01122" + kNul},
                                 {28, "NAME" + kNul},
                                 {49, "\xD6\xD0\xB6\xC0" + kNul},
                                 {70, "1" + kNul},
                                 {74, "01"},
                                 {77, "2"}}));
    // Full fields carry no NUL; a three-character use sets group 01 and trunk group 0.
    EXPECT_EQ(Line(8), Expected({{0, "0008"},
                                 {4, std::string(24, '9')},
                                 {28, std::string(20, 'N')},
                                 {49, std::string(20, '\xB1')},
                                 {70, "101"},
                                 {74, "01"},
                                 {77, "0"}}));
    // A one-character group: its NUL at 75, the trunk group at 76, 77 blank.
    EXPECT_EQ(Line(9), Expected({{0, "0009"},
                                 {4, "5" + kNul},
                                 {28, kNul},
                                 {49, kNul},
                                 {70, "3" + kNul},
                                 {74, "9" + kNul},
                                 {76, "5"}}));
    // An empty entry still has its line; stored empty groups read "01".
    EXPECT_EQ(
        Line(0),
        Expected({{0, "0000"}, {4, kNul}, {28, kNul}, {49, kNul}, {70, "0" + kNul}, {74, "01"}, {77, "0"}}));

    const unsigned end = Small() ? 990 : 10000;
    EXPECT_FALSE(g_LineBuffer[end - 1].EndsList());
    for (unsigned n = end; n <= 10000; ++n) ASSERT_TRUE(g_LineBuffer[n].EndsList()) << n;
    EXPECT_EQ(Line(10000), std::string(kLineRecordChars, ' '));
    EXPECT_EQ(g_LineBuffer[10001].Text[0], 'x');  // only lines 0-10,000 are the list's
}

TEST_P(PhoneBookListTest, SpeedDialListFromAnEntry) {
    EXPECT_EQ(RenderSpeedDialList(100), 1);
    for (unsigned n = 0; n < 100; ++n) ASSERT_EQ(Line(n), std::string(kLineRecordChars, ' ')) << n;
    EXPECT_EQ(Line(100).substr(0, 5), "0100" + kNul);
    EXPECT_EQ(RenderSpeedDialList(9999), 1);
    EXPECT_TRUE(g_LineBuffer[100].EndsList());
    EXPECT_EQ(g_LineBuffer[9999].EndsList(), Small());
}

TEST_P(PhoneBookListTest, ExtensionLinesInPortOrder) {
    SpeedDialText r = Text("", "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA", "NAME");
    ASSERT_EQ(StoreExtensionBookEntry(0, 101, r), 1);
    r = Text("", "R", "N");
    ASSERT_EQ(StoreExtensionBookEntry(0, 601, r), 1);
    EXPECT_EQ(RenderExtensionList(101, 0), 1);

    // A reading of ten bytes fills columns 21-30 without a NUL.
    EXPECT_EQ(Line(0), Expected({{0, "101"},
                                 {3, "101" + kNul},
                                 {8, "NAME" + kNul},
                                 {21, "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA"}}));
    EXPECT_EQ(Line(47).substr(0, 3), "148");
    EXPECT_EQ(Line(48).substr(0, 3), "157");
    EXPECT_EQ(Line(49).substr(0, 3), "158");
    EXPECT_EQ(Line(50).substr(0, 3), "301");
    EXPECT_EQ(Line(127).substr(0, 3), "378");
    EXPECT_EQ(Line(143).substr(0, 3), "616");
    EXPECT_TRUE(g_LineBuffer[144].EndsList());
    // Port 601 has no record in the small layout: its line holds the port number only.
    EXPECT_EQ(Line(128).substr(0, 3), "601");
    if (Small()) {
        EXPECT_EQ(Line(128), Expected({{0, "601"}}));
    } else {
        EXPECT_EQ(Line(128).substr(8, 2), "N" + kNul);
        EXPECT_EQ(Line(128).substr(21, 2), "R" + kNul);
    }

    // A start inside a skipped range begins with the next port of the list.
    EXPECT_EQ(RenderExtensionList(150, 0), 1);
    EXPECT_EQ(Line(0).substr(0, 3), "157");
    EXPECT_EQ(RenderExtensionList(617, 0), 1);
    EXPECT_TRUE(g_LineBuffer[0].EndsList());
}

// A list blanks its own lines only and reports the lines it wrote, so that the next blanking of
// the buffer leaves no line of it behind.
TEST_P(PhoneBookListTest, ListsBlankTheirLinesAndReportWhatTheyWrote) {
    const std::string blank(kLineRecordChars, ' ');
    const unsigned end = Small() ? 990 : 10000;
    BlankLineBuffer();
    ASSERT_EQ(Store(end - 1, Text("9", "", "LAST", "1")), 1);
    EXPECT_EQ(RenderExtensionList(101, 0), 1);
    EXPECT_EQ(WrittenLines(g_LineBuffer), 144u);
    BlankLineBuffer();
    EXPECT_EQ(Line(143), blank);
    EXPECT_EQ(RenderSpeedDialList(0), 1);
    EXPECT_EQ(WrittenLines(g_LineBuffer), end);
    BlankLineBuffer();
    EXPECT_EQ(Line(end - 1), blank);

    // Over lines left by someone else: the list's lines are blank past its end, the rest stay.
    std::memset(g_LineBuffer, 'x', 10002 * sizeof(LineRecord));
    MarkLinesWritten(g_LineBuffer, 10002);
    EXPECT_EQ(RenderExtensionList(101, 0), 1);
    EXPECT_EQ(Line(144), blank);
    EXPECT_EQ(Line(9999), blank);
    EXPECT_EQ(g_LineBuffer[10000].Text[0], 'x');
    EXPECT_EQ(WrittenLines(g_LineBuffer), 10002u);
}

TEST_P(PhoneBookListTest, ListSizes) {
    const struct {
        int port;
        int large, small;
    } cases[] = {{0, 10000, 990}, {1, 20, 10}, {101, 20, 10}};
    for (const auto& c : cases) {
        g_ListSize = -1;
        EXPECT_EQ(MeasureSpeedDialList(c.port), 1);
        EXPECT_EQ(g_ListSize, Small() ? c.small : c.large) << c.port;
    }
}

}  // namespace

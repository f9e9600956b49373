/*
 * Checks the generated page item tables. The tests confirm that each list is non-null and ends
 * with a null entry, and that page ids map to list indices through FindPageList. They also check
 * that expanding an item gives names in a fixed order and count, for plain items, items filled
 * from a row and items split across two pages. Names gathers every name that ExpandPageItem
 * reports through its callback, so tests can check positions and totals. Item picks the k-th item
 * of a page's list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/web/page_tables.h"

namespace net {
namespace {

// Returns the names in the order ExpandPageItem calls back, one FormatItemName result per value
// combination. The row and firstPair arguments go through unchanged.
std::vector<std::string> Names(const PageItem& item, int row = 0, size_t firstPair = 0) {
    std::vector<std::string> names;
    ExpandPageItem(item, row, firstPair,
                   [&](const PageItem& i, const int* v, int n) { names.push_back(FormatItemName(i, v, n)); });
    return names;
}

// There is no bounds check, so the page and index must exist in the table.
const PageItem& Item(const char* page, int k) {
    return *g_PageItemLists[FindPageList(page)][k];
}

TEST(PageTables, EveryListBuildsAndEndsWithNull) {
    int items = 0;
    for (int i = 0; i < kPageLists; ++i) {
        const PageItem* const* list = g_PageItemLists[i];
        ASSERT_NE(list, nullptr) << i;
        ASSERT_NE(list[0], nullptr) << PageListId(i);
        for (; *list != nullptr; ++list) ++items;
        EXPECT_EQ(FindPageList(PageListId(i)), i);
    }
    EXPECT_GT(items, 700);
    // The table has null slots at -1 and at kPageLists around the real lists. That is why a -1
    // miss from FindPageList reads as null.
    EXPECT_EQ(g_PageItemLists[-1], nullptr);
    EXPECT_EQ(g_PageItemLists[kPageLists], nullptr);
}

TEST(PageTables, PageIdsAndCategories) {
    // Ids with a zero or too-high part, no underscore, or empty text give -1. "01hosyu_01m" and
    // "17_01" share list 0 with "01_01".
    const std::vector<std::pair<std::string, int>> cases = {
        {"01_01", 0},  {"01hosyu_01m", 0}, {"01_11", 10}, {"02_01", 11},  {"17_01", 0},
        {"20_03", 2},  {"27_10", 188},     {"27_11", -1}, {"00_01", -1},  {"28_01", -1},
        {"01_00", -1}, {"0101", -1},       {"", -1},      {"16_01", 148}, {"23_04", 156},
    };
    for (const auto& [id, index] : cases) EXPECT_EQ(FindPageList(id), index) << id;
}

TEST(PageTables, StationValuesInTheirOrder) {
    const auto names = Names(Item("01_01", 4));
    // The first placeholder cycles fastest within blocks: 101 to 112 for sn1 to sn4 gives 12 × 4 =
    // 48 names. Then 113 to 148 for sn1 to sn4 gives 36 × 4 = 144, which makes 192.
    ASSERT_EQ(names.size(), 192u);
    EXPECT_EQ(names[0], "h009_101sn1");
    EXPECT_EQ(names[11], "h009_112sn1");
    EXPECT_EQ(names[12], "h009_101sn2");
    EXPECT_EQ(names[47], "h009_112sn4");
    EXPECT_EQ(names[48], "h009_113sn1");
    EXPECT_EQ(names[191], "h009_148sn4");
    const auto h003 = Names(Item("01_01", 3));
    EXPECT_EQ(h003, (std::vector<std::string>{"h003_00", "h003_03", "h003_07", "h003_11", "h003_12",
                                              "h003_13", "h003_14", "h003_15", "h003_16"}));
    EXPECT_EQ(Names(Item("01_01", 0)), std::vector<std::string>{"h000"});
}

TEST(PageTables, TellingRows) {
    const PageItem& h030 = Item("01_04", 0);
    EXPECT_EQ(h030.Mode, 4);
    EXPECT_EQ(h030.SetCount, 1);
    ASSERT_EQ(h030.Ranges.size(), 8u);
    EXPECT_EQ(h030.Ranges[2].Low, 113);
    EXPECT_EQ(h030.Ranges[2].High, 124);
    EXPECT_EQ(h030.Ranges[3].High, 36);

    const auto h082 = Names(Item("02_02", 0));
    ASSERT_EQ(h082.size(), 222u);
    EXPECT_EQ(h082[0], "h082_101");
    EXPECT_EQ(h082[1], "h082_361");
    EXPECT_EQ(h082[219], "h082_821");
    EXPECT_EQ(h082[221], "h082_999");

    const PageItem& m070 = Item("16_01", 0);
    EXPECT_EQ(m070.Mode, 200);
    EXPECT_EQ(m070.Ranges[2 * 199].Low, 9950);
    EXPECT_EQ(m070.Ranges[2 * 199].High, 9999);
    // Row 2, starting at pair 2, gives 300 names. The suffix n1 to n6 runs innermost, so 300 / 6 =
    // 50 numbers starting at 0050.
    const auto row2 = Names(m070, 2, 2);
    ASSERT_EQ(row2.size(), 300u);
    EXPECT_EQ(row2[0], "m070_0050n1");
    EXPECT_EQ(row2[5], "m070_0050n6");
    EXPECT_EQ(row2[6], "m070_0051n1");

    // The row number appears in each name. Three n-suffixes per number come before the next
    // number, so 108 = 36 × 3.
    const auto i92 = Names(Item("19_01", 0), 105);
    ASSERT_EQ(i92.size(), 108u);
    EXPECT_EQ(i92[0], "i92_105_01n1");
    EXPECT_EQ(i92[1], "i92_105_01n2");
    EXPECT_EQ(i92[3], "i92_105_02n1");

    // The order is _1 to _4 innermost, then n1 and n2, then the number. 16 numbers × 8 = 128 names
    // come before the _5 block starts, and there are 256 in all.
    const auto i14 = Names(Item("18_01", 0), 101);
    ASSERT_EQ(i14.size(), 256u);
    EXPECT_EQ(i14[0], "i14_101_01_1n1");
    EXPECT_EQ(i14[1], "i14_101_01_2n1");
    EXPECT_EQ(i14[4], "i14_101_01_1n2");
    EXPECT_EQ(i14[8], "i14_101_02_1n1");
    EXPECT_EQ(i14[128], "i14_101_01_5n1");

    const auto m072 = Names(Item("23_01", 0));
    ASSERT_EQ(m072.size(), 150u);
    EXPECT_EQ(m072[0], "m072_101n1");
    EXPECT_EQ(m072[3], "m072_126n1");
    EXPECT_EQ(m072[6], "m072_102n1");

    EXPECT_EQ(Names(Item("22_01", 0), 7), std::vector<std::string>{"v007"});
}

TEST(PageTables, RowPagesFixTheirFirstPlaceholder) {
    // Here the row fills the first placeholder, and only the second one expands over 01 to 36.
    const auto h030 = Names(Item("27_02", 0), 305);
    ASSERT_EQ(h030.size(), 36u);
    EXPECT_EQ(h030[0], "h030_305s_01");
    EXPECT_EQ(h030[35], "h030_305s_36");
    EXPECT_EQ(Names(Item("27_01", 1), 101), std::vector<std::string>{"h9141_101"});
    const auto h433 = Names(Item("26_10", 3), 4);
    EXPECT_EQ(h433, std::vector<std::string>{"h433_4_02"});
}

TEST(PageTables, SplitPagesCoverTheirHalves) {
    const auto stations = Names(Item("03_03", 0));
    const auto terminals = Names(Item("03_04", 0));
    // Each of the two halves holds its own share of the values: 48 × 8 + 15 names for one and 78 ×
    // 8 for the other.
    EXPECT_EQ(stations.size(), 48u * 8 + 8 + 7);
    EXPECT_EQ(terminals.size(), 78u * 8);
    EXPECT_EQ(terminals.front(), "h113_301s_1");
    EXPECT_EQ(Names(Item("06_21", 0)).front(), "h698_99_0_1n1");
}

}  // namespace
}  // namespace net

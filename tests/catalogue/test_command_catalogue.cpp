/*
 * Checks the built-in command catalogue: for each group, a table of keys and a parallel table of
 * templates, each row fixed-size, NUL-padded text, closed by an end marker. The tests pin
 * per-group figures and totals, the shape every template must have relative to its key, a set of
 * rows with unusual field orders or gaps, and a digest of the whole catalogue, so an edit to the
 * tables shows up in at least one check. They also cover how group characters and out-of-range
 * group indexes are handled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "catalogue/command_catalogue.h"

namespace {

std::string Text(const CatalogueRow& row) {
    // strnlen stops at kCatalogueRowChars, so a row filled to its last byte with no NUL is still
    // read within its bounds.
    return std::string(row.Text, strnlen(row.Text, kCatalogueRowChars));
}

std::vector<std::string> Keys(int g) {
    std::vector<std::string> out;
    // Counts rows by walking to the end marker rather than asking CommandGroupRows, so the figures
    // test can compare the two.
    for (const CatalogueRow* r = g_CommandKeys[g]; !IsCatalogueEnd(*r); ++r) out.push_back(Text(*r));
    return out;
}

// The program code of a key: three digits, four when the first is 9.
std::string CodeOf(const std::string& key) {
    return key.substr(1, key[1] == '9' ? 4 : 3);
}

struct GroupFigures {
    int firstCode, lastCode;
    int codes;
    uint32_t rows;
    const char* first;
    const char* last;
};
// Groups 2 and 4 have no rows, so their figures are zero and their first and last keys empty; the
// others add up to the totals checked below, codes 63+58+114+18+75+40+48+201 = 617 and rows
// 2913+4735+44706+710+5980+2277+1005+9836 = 72162.
constexpr GroupFigures kGroups[kCommandGroups] = {
    {0, 99, 63, 2913, "*000#", "*09915#"},
    {100, 191, 58, 4735, "*10001##", "*19116##"},
    {0, 0, 0, 0, "", ""},
    {300, 444, 114, 44706, "*30001##", "*44415#"},
    {0, 0, 0, 0, "", ""},
    {500, 526, 18, 710, "*500101##", "*526378##"},
    {600, 699, 75, 5980, "*60001##", "*6991564#"},
    {700, 750, 40, 2277, "*700#", "*750#"},
    {800, 879, 48, 1005, "*800101##", "*879148##"},
    {9140, 9543, 201, 9836, "*9140101##", "*954315##"},
};

TEST(CommandCatalogue, GroupFiguresAndTotals) {
    int codes = 0;
    uint32_t rows = 0, withoutBlank = 0, keys = 0, group3Keys = 0;
    size_t longestRun = 0;
    for (int g = 0; g < kCommandGroups; ++g) {
        SCOPED_TRACE(g);
        const std::vector<std::string> k = Keys(g);
        ASSERT_EQ(k.size(), kGroups[g].rows);
        EXPECT_EQ(CommandGroupRows(g), kGroups[g].rows);
        // The template table must end at the same row as the key table.
        EXPECT_TRUE(IsCatalogueEnd(g_CommandTemplates[g][k.size()]));
        if (!k.empty()) {
            EXPECT_EQ(k.front(), kGroups[g].first);
            EXPECT_EQ(k.back(), kGroups[g].last);
        }
        // Codes ascend within the group's range, the rows of one code adjacent.
        std::vector<std::string> groupCodes;
        for (const std::string& key : k) {
            const std::string code = CodeOf(key);
            ASSERT_GE(std::stoi(code), kGroups[g].firstCode) << key;
            ASSERT_LE(std::stoi(code), kGroups[g].lastCode) << key;
            // A new code starts whenever the key's code differs from the one before; requiring it
            // to be higher than the previous code fails any code that comes back in a separate
            // run, which keeps each code's rows adjacent.
            if (groupCodes.empty() || groupCodes.back() != code) {
                if (!groupCodes.empty()) {
                    EXPECT_LT(std::stoi(groupCodes.back()), std::stoi(code)) << key;
                }
                groupCodes.push_back(code);
            }
        }
        EXPECT_EQ(static_cast<int>(groupCodes.size()), kGroups[g].codes);
        codes += static_cast<int>(groupCodes.size());
        rows += static_cast<uint32_t>(k.size());

        for (size_t n = 0; n < k.size(); ++n) {
            const std::string t = Text(g_CommandTemplates[g][n]);
            // Counting every blank in the template measures its single blank run, whose shape the
            // next test checks; the longest run in the catalogue is 19.
            const size_t blanks = static_cast<size_t>(std::count(t.begin(), t.end(), ' '));
            keys += static_cast<uint32_t>(k[n].size());
            if (g == 3) group3Keys += static_cast<uint32_t>(k[n].size());
            // Templates with no blanks at all, such as "*00300#", are counted here; there are 178.
            if (blanks == 0) ++withoutBlank;
            longestRun = std::max(longestRun, blanks);
        }
    }
    EXPECT_EQ(codes, 617);
    EXPECT_EQ(rows, 72162u);
    EXPECT_EQ(withoutBlank, 178u);
    EXPECT_EQ(longestRun, 19u);
    EXPECT_EQ(keys, 748008u);
    EXPECT_EQ(group3Keys, 482481u);
}

// A template is its key with one run of blanks right before the key's last "#"; both are NUL-ended
// and zero-filled within their 32 bytes.
TEST(CommandCatalogue, EveryTemplateIsItsKeyWithOneBlankRun) {
    for (int g = 0; g < kCommandGroups; ++g) {
        for (uint32_t n = 0; n < CommandGroupRows(g); ++n) {
            const CatalogueRow& keyRow = g_CommandKeys[g][n];
            const CatalogueRow& templRow = g_CommandTemplates[g][n];
            const std::string key = Text(keyRow);
            const std::string t = Text(templRow);
            ASSERT_LE(key.size(), static_cast<size_t>(kCatalogueKeyMaxChars)) << key;
            ASSERT_LE(t.size(), static_cast<size_t>(kCatalogueTemplateMaxChars)) << t;
            for (size_t i = key.size(); i < kCatalogueRowChars; ++i) ASSERT_EQ(keyRow.Text[i], '\0') << key;
            for (size_t i = t.size(); i < kCatalogueRowChars; ++i) ASSERT_EQ(templRow.Text[i], '\0') << t;
            ASSERT_EQ(key.front(), '*');
            ASSERT_EQ(key.back(), '#');

            std::string withoutBlanks = t;
            // Removing all blanks must give back the key, so blanks are the only difference; for
            // key "*30001##" and template "*30001#  #", the key's last "#" is at 7, there are two
            // blanks, and they sit at 7 and 8 in the template.
            std::erase(withoutBlanks, ' ');
            ASSERT_EQ(withoutBlanks, key) << t;
            const size_t blanks = t.size() - key.size();
            const size_t lastHash = key.rfind('#');
            ASSERT_EQ(t.substr(0, lastHash), key.substr(0, lastHash)) << t;
            ASSERT_EQ(t.substr(lastHash, blanks), std::string(blanks, ' ')) << t;
        }
    }
}

// Pairs of the catalogue's documented examples, the field orders that differ from first-slowest, the rows a
// code leaves out or repeats, and blanks that differ within a code.
TEST(CommandCatalogue, RowsOfParticularShapes) {
    struct Row {
        int group;
        const char* key;
        const char* templ;
    };
    std::vector<std::pair<std::string, std::string>> all[kCommandGroups];
    for (int g = 0; g < kCommandGroups; ++g) {
        for (uint32_t n = 0; n < CommandGroupRows(g); ++n) {
            all[g].emplace_back(Text(g_CommandKeys[g][n]), Text(g_CommandTemplates[g][n]));
        }
    }
    // Returns the position of the first row whose key matches, or -1; a key that appears twice is
    // found at its first place.
    auto indexOf = [&](int g, const std::string& key) -> long {
        for (size_t n = 0; n < all[g].size(); ++n) {
            if (all[g][n].first == key) return static_cast<long>(n);
        }
        return -1;
    };
    for (const Row& r : std::initializer_list<Row>{
             {3, "*30001##", "*30001#  #"},
             {0, "*030101#01#", "*030101#01   #"},
             {0, "*082101#", "*082101    #"},
             {0, "*000#", "*000    #"},
             {0, "*00300#", "*00300#"},
             {0, "*0341#", "*0341  #"},
             {0, "*0342#", "*0342           #"},
             {6, "*6981564#", "*6981564        #"},
             {6, "*6989964#", "*6989964      #"},
             {8, "*8531##", "*8531# #"},
         }) {
        const long n = indexOf(r.group, r.key);
        ASSERT_GE(n, 0) << r.key;
        EXPECT_EQ(all[r.group][static_cast<size_t>(n)].second, r.templ);
    }

    // Consecutive keys: last field slowest, explicit orders, halves of 356.
    const std::vector<std::vector<const char*>> runs = {
        {"*310378#01#", "*310101#02#"},
        {"*0840116#", "*0840201#"},
        {"*61901011#", "*61901021#"},  // third, first, second: the second moves
        {"*61901141#", "*61902011#"},
        {"*61915141#", "*61901012#"},
        {"*93151011#", "*93151021#"},  // first, third, second
        {"*93151131#", "*93151012#"},
        {"*93151133#", "*93152011#"},
        {"*356071#", "*356012#"},
        {"*356073#", "*356091#"},
        {"*113157#8#", "*113158#1#"},
        {"*113158#7#", "*113301#1#"},          // terminal 158 has no item 8
        {"*687152#", "*687012#", "*687023#"},  // *687012# stands in place of *687013#
    };
    // The group is the digit after the star; each run lists keys that must follow the first one
    // directly in catalogue order.
    for (const auto& run : runs) {
        const int g = run[0][1] - '0';
        const long first = indexOf(g, run[0]);
        ASSERT_GE(first, 0) << run[0];
        for (size_t i = 1; i < run.size(); ++i) {
            ASSERT_LT(static_cast<size_t>(first) + i, all[g].size());
            EXPECT_EQ(all[g][static_cast<size_t>(first) + i].first, run[i]) << run[0];
        }
    }
    EXPECT_EQ(indexOf(1, "*113158#8#"), -1);
    EXPECT_EQ(indexOf(6, "*687013#"), -1);
    std::multiset<std::string> code687;
    for (const auto& row : all[6]) {
        if (row.first.compare(0, 4, "*687") == 0) code687.insert(row.first);
    }
    // Code 687 has 90 rows, with "*687012#" twice and no "*687013#", as checked above.
    EXPECT_EQ(code687.size(), 90u);
    EXPECT_EQ(code687.count("*687012#"), 2u);
}

// Every key and template in catalogue order, FNV-1a 64 over "key\ntemplate\n" of each row.
TEST(CommandCatalogue, WholeCatalogueDigest) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&](const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
    };
    for (int g = 0; g < kCommandGroups; ++g) {
        for (uint32_t n = 0; n < CommandGroupRows(g); ++n) {
            mix(Text(g_CommandKeys[g][n]) + "\n" + Text(g_CommandTemplates[g][n]) + "\n");
        }
    }
    // Any change to a key, a template or the order of rows changes this value.
    EXPECT_EQ(h, 0x761388c1f23d25ull);
}

TEST(CommandCatalogue, GroupIndexes) {
    EXPECT_EQ(CommandGroupIndex('0'), 0);
    EXPECT_EQ(CommandGroupIndex('9'), 9);
    // Characters outside '0' to '9' give -1.
    for (char c : {'A', '/', ':', '\0', ' '}) EXPECT_EQ(CommandGroupIndex(c), -1);
    EXPECT_EQ(CommandGroupRows(-1), 0u);
    // Out-of-range groups are expected to yield zero rows and null row tables.
    EXPECT_EQ(CommandGroupRows(10), 0u);
    EXPECT_EQ(g_CommandKeys[-1], nullptr);
    EXPECT_EQ(g_CommandTemplates[10], nullptr);
}

}  // namespace

/*
 * Tests the page script builder. For a page id and an optional row, it writes a "<!--" … "//-->"
 * frame holding arVals with one quoted value per item. Multi-row pages first get arFormat, arSeq
 * and arParam arrays. Values come from read commands run on a fresh data image, with each
 * read-back line split into fields. The tests cover value order, refusals, speed-dial copies,
 * escaping, read-command building, and two sweeps over every page list: one matches each 'h' name
 * to a catalogue row, the other builds every page, converts it with iconv and parses it with node.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/command_catalogue.h"
#include "catalogue/command_runner.h"
#include "catalogue/speed_dial_store.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "engine/terminal.h"
#include "net/web/page_data.h"
#include "tests/net/web/test_page_values.h"
#include "tests/support/temp_folder.h"

namespace net {
namespace {

using page_test::Build;
using page_test::Script;
using page_test::Values;

// Unlike the form-post helper, the whole bounded line is kept, not cut after 'c'.
std::string Read(const char* command) {
    const char* line = RunCommandKeys(kPageReadTerminal, command);
    return line == nullptr ? "--P" : std::string(line, strnlen(line, kLineMaxChars));
}

class PageData : public ::testing::Test {
protected:
    void SetUp() override {
        InitDataImage();
        g_PhoneBookDuplicateCheck = 0;
        g_SpeedDialUsageError = 0;
    }
};

TEST_F(PageData, ScriptFrameOfAPlainPage) {
    const Script s = Build("01_09");
    EXPECT_EQ(s.Text, "<!--\r\narVals=[ \"1\",\"3\"];\r\n//-->");
    EXPECT_EQ(s.Result, kPageDataSize - 6);
}

// The row is a station number. After "*800102#0#", station 102 shows 0 where 101 still shows the
// factory 1.
TEST_F(PageData, RowPageTakesItsStation) {
    EXPECT_EQ(Build("27_01", "101").Text, "<!--\r\narVals=[ \"1\",\"0000\"];\r\n//-->");
    ASSERT_NE(RunCommandKeys(kCommandTerminal, "*800102#0#"), nullptr);
    EXPECT_EQ(Build("27_01", "102").Text, "<!--\r\narVals=[ \"0\",\"0000\"];\r\n//-->");
}

// Pages without items give an empty array. Unknown or malformed ids are refused with -1, and so is
// a row other than "0" on a plain page; that refusal leaves only the "<!--\r\n" opening written. A
// 17-byte buffer holds the 16 characters "<!--", CRLF, "arVals=[ " and one quote plus the
// terminator. 16 bytes is refused.
TEST_F(PageData, EmptyPagesAndRefusals) {
    EXPECT_EQ(Build("22_01").Text, "<!--\r\narVals=[];\r\n//-->");
    EXPECT_EQ(Build("22_02", "5").Text, "<!--\r\narVals=[];\r\n//-->");
    for (const char* page : {"00_01", "28_01", "01_00", "27_11", "0101", ""})
        EXPECT_EQ(Build(page).Result, -1) << page;
    const Script rowOnPlainPage = Build("01_01", "3");
    EXPECT_EQ(rowOnPlainPage.Result, -1);
    EXPECT_EQ(rowOnPlainPage.Text, "<!--\r\n");
    EXPECT_EQ(Build("01_01", "0").Result, kPageDataSize - 6);
    char small[17];
    EXPECT_EQ(BuildPageScriptData("01_09", small, 16, nullptr), -1);
    EXPECT_EQ(BuildPageScriptData(nullptr, small, 17, nullptr), -1);
    EXPECT_EQ(BuildPageScriptData("01_09", nullptr, 17, nullptr), -1);
    EXPECT_GE(BuildPageScriptData("01_09", small, 17, nullptr), 0);
    EXPECT_EQ(std::string(small), "<!--\r\narVals=[ \"");  // values skipped, no room to close
}

TEST_F(PageData, StationPageReadsEachCommandOnceAndWalksTheChain) {
    // Code 009 shows four values per station; make them tell apart the stations and indexes.
    const Script s = Build("01_01");
    const auto values = Values(s.Text);
    // 1 + 2 + 1 + 9 values come first, then 48 stations times 4 values each (192), which gives
    // 205.
    ASSERT_EQ(values.size(), 1u + 2 + 1 + 9 + 192);
    EXPECT_EQ(values[0], "7350");
    EXPECT_EQ(values[1], "101");
    EXPECT_EQ(values[4], "      ");  // code 003 entry 00 shows blanks
    // The values of each station in value-index order, station by station in blocks of 12.
    const size_t first = 13;
    for (int station = 101; station <= 148; ++station) {
        for (int n = 0; n < 4; ++n) {
            // Each block of 12 stations holds 48 values: index n's value for all 12, then index
            // n+1. Station 114 (block 1, place 1) at n = 2 sits at 13 + 48 + 24 + 1 = 86.
            const int block = (station - 101) / 12, inBlock = (station - 101) % 12;
            EXPECT_EQ(values[first + static_cast<size_t>(block * 48 + n * 12 + inBlock)], "000") << station;
        }
    }
}

// 128 stations with 2 values each. Positions 0-47 are the first values of 101-148 and 48-95 their
// second values. 96-99 belong to 157-158, and 301-378 start at 100. So 1 and 49 are station 102's
// values (set to 1 and 2), while 100 and 178 are station 301's (set to 1 and 0).
TEST_F(PageData, ValueIndexesComeFromOneReadPerCommand) {
    ASSERT_NE(RunCommandKeys(kCommandTerminal, "*140102#12#"), nullptr);
    ASSERT_NE(RunCommandKeys(kCommandTerminal, "*140301#10#"), nullptr);
    const auto values = Values(Build("03_08").Text);
    ASSERT_EQ(values.size(), 128u * 2);
    // stations 101-148 first value, then their second value; then 157-158, then 301-378
    EXPECT_EQ(values[1], "1");
    EXPECT_EQ(values[48 + 1], "2");
    EXPECT_EQ(values[100], "1");
    EXPECT_EQ(values[100 + 78], "0");
}

TEST_F(PageData, MultiRowPage) {
    const Script row2 = Build("01_04", "2");
    const std::string arrays =
        "<!--\r\nvar arFormat=[\"h030_\",\"s_00\"];\r\nvar arSeq=[0,1,0];\r\nvar "
        "arParam=[113,124,1,36];\r\n\r\narVals=[ \"";
    EXPECT_EQ(row2.Text.substr(0, arrays.size()), arrays);
    // arParam 113 to 124 spans the 12 stations of row 2, with 36 values each, which is 432 values.
    EXPECT_EQ(row2.Result, kPageDataSize - static_cast<int>(arrays.size()) + 10);
    const auto values = Values(row2.Text);
    ASSERT_EQ(values.size(), 12u * 36);
    const std::string line = Read("*030113#01#");
    EXPECT_EQ(values[0], line.substr(line.find('-') + 1, line.find('c') - line.find('-') - 1));

    // A null row, "0" or "5" still gives 432 values but no format arrays.
    for (const char* row : {static_cast<const char*>(nullptr), "0", "5"}) {
        const Script s = Build("01_04", row);
        EXPECT_EQ(s.Text.find("arFormat"), std::string::npos);
        EXPECT_EQ(Values(s.Text).size(), 12u * 36);
    }
    // Speed-dial rows: entries 50(r-1) to 50(r-1)+49, six values each.
    const Script dial = Build("16_01", "3");
    EXPECT_NE(dial.Text.find(
                  "var arFormat=[\"m070_0000\",\"n\"];\r\nvar arSeq=[1,0,0];\r\nvar arParam=[100,149,1,6];"),
              std::string::npos);
    EXPECT_EQ(Values(dial.Text).size(), 300u);
}

// A refused read leaves an empty string in its slot, so the values after it keep their positions.
TEST_F(PageData, RefusedReadsKeepTheLaterPositions) {
    // 26_07 with row 99: m040_99 (speed-dial entry 99), h385_99 (refused), h386.
    SpeedDialText text{};
    std::strcpy(text.Number, "0312345678");
    std::strcpy(text.Use, "1");
    ASSERT_EQ(StoreSpeedDial(99, text), 1);
    const auto values = Values(Build("26_07", "99").Text);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], "0312345678");
    EXPECT_EQ(values[1], "");
    EXPECT_EQ(values[2], "1");
    // A row page of stations with an unknown station: every value empty, none missing.
    const auto unknown = Values(Build("27_07", "999").Text);
    EXPECT_EQ(unknown, (std::vector<std::string>{"", ""}));
}

// Row 1 starts at entry 0, so entry 7 begins at 7 * 6 = 42. With the check on and no usage error,
// the page shows copy A. A usage error switches it to copy B, and turning the check off switches
// it to the current area; both are still empty.
TEST_F(PageData, SpeedDialPagesFollowTheWorkingCopies) {
    SpeedDialText text{};
    std::strcpy(text.Number, "777");
    std::strcpy(text.Name, "NAME");
    std::strcpy(text.Reading, "YOMI");
    std::strcpy(text.Use, "1");
    std::strcpy(text.Group, "05");
    text.TrunkGroup = 3;
    g_PhoneBookDuplicateCheck = 1;
    SyncSpeedDialCopies(0);
    ASSERT_EQ(StoreSpeedDialTo(7, text, 0), 1);  // copy A only
    auto values = Values(Build("16_01", "1").Text);
    ASSERT_EQ(values.size(), 300u);
    EXPECT_EQ(std::vector<std::string>(values.begin() + 42, values.begin() + 48),
              (std::vector<std::string>{"777", "NAME", "YOMI", "1", "05", "3"}));
    g_SpeedDialUsageError = 1;  // copy B
    values = Values(Build("16_01", "1").Text);
    EXPECT_EQ(values[42], "");
    g_PhoneBookDuplicateCheck = 0;  // the current area
    values = Values(Build("16_01", "1").Text);
    EXPECT_EQ(values[42], "");
}

TEST_F(PageData, KeyPages) {
    const auto i92 = Values(Build("19_01", "101").Text);
    // 36 keys with three values each, which is 108.
    ASSERT_EQ(i92.size(), 108u);
    // the label without its closing "c", the kind letter and the digits
    EXPECT_EQ(i92[0], std::string("\x8A\x4F\x90\xFC"
                                  "01") +
                          std::string(9, ' '));
    EXPECT_EQ(i92[1], "B");
    EXPECT_EQ(i92[2], "01");
    for (size_t k = 0; k < 36; ++k) {
        // an unregistered key ("A") shows no kind
        if (i92[3 * k].empty()) continue;
        EXPECT_NE(i92[3 * k + 1], "A") << k;
    }
    const auto i14 = Values(Build("18_01", "101").Text);
    EXPECT_EQ(i14.size(), 256u);
}

// Quotes and backslashes get a backslash, while '<' and control bytes become \xHH. A lead byte
// followed by a trail byte of 0x5C passes as a pair, so that trail byte is not escaped. A lead
// byte at the end or before a quote is escaped alone. 0xB1 is not taken as a lead byte, so the
// backslash after it is escaped.
TEST_F(PageData, ValuesAreEscapedForScriptStrings) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"a\"b", "a\\\"b"},
        {"a\\b", "a\\\\b"},
        {"</script>", "\\x3C/script>"},
        {"\r\n\t", "\\x0D\\x0A\\x09"},
        {"\x83\x5C", "\x83\x5C"},
        {"\x83\x5C\"", "\x83\x5C\\\""},
        {"\x83", "\\x83"},
        {"\x83\"", "\\x83\\\""},
        {"\xB1\\", "\xB1\\\\"},
    };
    for (const auto& [raw, escaped] : cases) EXPECT_EQ(EscapeScriptValue(raw), escaped) << raw;
    // through a web item text (page 24_09: h678_%02ds, then m019_1 to m019_8)
    std::memcpy(g_Area059, "a\"<\x83\x5C", 6);
    const Script s = Build("24_09");
    EXPECT_NE(s.Text.find("\"a\\\"\\x3C\x83\x5C\""), std::string::npos);
}

// The return value is the digit after 'n', or 0 when there is none. Text after a space is ignored,
// and an 's' repeats the index as a second '#'. An over-long name is cut to kMaxItemNameChars - 1
// characters.
TEST_F(PageData, ReadCommands) {
    const std::vector<std::tuple<const char*, const char*, int>> cases = {
        {"h001_2", "*0012#", 0},         {"h013_05s", "*01305##", 0},
        {"h009_101sn3", "*009101##", 3}, {"h030_101s_05", "*030101#05#", 0},
        {"h9241n5", "*9241#", 5},        {"h000", "*000#", 0},
        {"h001_2 x", "*0012#", 0},       {"h", "*#", 0},
    };
    for (const auto& [name, command, digit] : cases) {
        char out[kMaxItemNameChars];
        EXPECT_EQ(BuildReadCommand(out, name), digit) << name;
        EXPECT_STREQ(out, command);
    }
    char out[kMaxItemNameChars];
    BuildReadCommand(out, std::string(200, '1').insert(0, "h").c_str());
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(kMaxItemNameChars - 1));
}

// Fields after '=' and an optional '-' are split on commas up to the closing 'c'. Empty fields are
// kept, and at most six are returned, so "x=1,…,8c" gives 6. Each bad line lacks '=' or the
// closing 'c', and leaves the chain empty.
TEST_F(PageData, SplittingReadBacks) {
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"009=101,-000,001,002,003c  ", {"000", "001", "002", "003"}},
        {"9241=0,1,0,0,5c", {"0", "1", "0", "0", "5"}},
        {"001=2-101c", {"101"}},
        {"601=01-07,,c", {"07", "", ""}},
        {"x=1,2,3,4,5,6,7,8c", {"1", "2", "3", "4", "5", "6"}},
    };
    for (const auto& [line, values] : cases) {
        PageContext c;
        EXPECT_EQ(SplitReadBack(line, c), static_cast<int>(values.size())) << line;
        ASSERT_EQ(c.Chain.size(), 1u);
        for (size_t k = 0; k < values.size(); ++k) EXPECT_EQ(c.Chain[0]->Values[k], values[k]);
    }
    for (const char* bad : {"no equals", "682=01,-   ", "120=01P", "1=2"}) {
        PageContext c;
        EXPECT_EQ(SplitReadBack(bad, c), -1) << bad;
        EXPECT_TRUE(c.Chain.empty());
    }
}

// Every 'h' name of the page set is read by the key of a catalogue row (the value digits within
// what the command shows); the exceptions are named below.
TEST_F(PageData, EveryCommandNameIsACatalogueSetting) {
    // Catalogue keys are compared with their trailing '#' removed, because read commands differ
    // from them only in those.
    std::set<std::string> keys;
    auto trimmed = [](std::string key) {
        while (!key.empty() && key.back() == '#') key.pop_back();
        return key;
    };
    for (int g = 0; g < kCommandGroups; ++g) {
        for (uint32_t r = 0; r < CommandGroupRows(g); ++r) keys.insert(trimmed(g_CommandKeys[g][r].Text));
    }
    std::map<std::string, int> shown, maxDigit;  // per code: most values shown, highest digit used
    int names = 0;
    for (int i = 0; i < kPageLists; ++i) {
        for (const PageItem* const* item = g_PageItemLists[i]; *item != nullptr; ++item) {
            if ((*item)->Template[0] != 'h') continue;
            // Pages of group 26 take row 1 and all others station 101.
            const int row = PageListId(i).substr(0, 3) == "26_" ? 1 : 101;
            ExpandPageItem(**item, row, 0, [&](const PageItem& it, const int* v, int n) {
                const std::string name = FormatItemName(it, v, n);
                char command[kMaxItemNameChars];
                const int digit = BuildReadCommand(command, name.c_str());
                ++names;
                // 082 entry 999; and entry 01 of code 687, whose catalogue row 3 is keyed as 2 (row
                // pages list the indexes of every row)
                if (name == "h082_999" || name == "h687_01_3") return;
                EXPECT_TRUE(keys.count(trimmed(command))) << name << " " << command;
                if (digit == 0) return;
                PageContext c;
                const std::string code = name.substr(0, name.find_first_of("_n"));
                maxDigit[code] = std::max(maxDigit[code], digit);
                // For each code, the highest n digit any name uses must equal the number of values
                // its read-back yields.
                shown[code] = std::max(shown[code], RunReadCommand(kPageReadTerminal, command, c));
            });
        }
    }
    EXPECT_GT(names, 10000);
    for (const auto& [code, digit] : maxDigit) EXPECT_EQ(digit, shown[code]) << code;
}

// Every page of the page set, with the rows its pages take, parses as a script: converted from
// Shift-JIS with iconv and checked by node.
TEST_F(PageData, EveryPageParsesAsJavaScript) {
    const testsupport::TempFolder temp("page_scripts");
    const std::filesystem::path dir = temp.Path();
    std::vector<std::string> files;
    for (int i = 0; i < kPageLists; ++i) {
        const std::string id(PageListId(i));
        const PageItem& first = *g_PageItemLists[i][0];
        std::vector<const char*> rows = {nullptr};
        // Mode 2 and above is a multi-row page, built without a row and with rows 1 and 2. Mode 0
        // and below takes a station or entry row. Mode 1 is built once without a row.
        if (first.Mode >= 2) rows = {nullptr, "1", "2"};
        if (first.Mode <= 0) rows = {"101", "1"};
        for (const char* row : rows) {
            const Script s = Build(id.c_str(), row);
            ASSERT_GE(s.Result, 0) << id;
            ASSERT_EQ(s.Text.substr(s.Text.size() - 9), "];\r\n//-->") << id;
            const std::string name = (dir / (id + "_" + (row ? row : "0") + ".js")).string();
            std::ofstream(name, std::ios::binary) << s.Text;
            files.push_back(name);
        }
    }
    // Pages are written in CP932 and converted to UTF-8 first; the shell loop stops at the first
    // file iconv rejects.
    std::string convert = "cd '" + dir.string() +
                          "' && for f in *.js; do iconv -f CP932 -t UTF-8 \"$f\" > \"$f.u8\" || exit 1; done";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    const std::string checker = (dir / "check.js").string();
    // The checker compiles each converted file with vm.Script without running it and exits 1 if
    // any fails to parse.
    std::ofstream(checker)
        << "const fs=require('fs'),vm=require('vm');let bad=0;"
           "for(const f of fs.readdirSync(process.argv[2]).filter(n=>n.endsWith('.u8'))){"
           "try{new vm.Script(fs.readFileSync(process.argv[2]+'/'+f,'utf8'),{filename:f});}"
           "catch(e){console.error(f,e.message);bad++;}}process.exit(bad?1:0);";
    EXPECT_EQ(std::system(("node '" + checker + "' '" + dir.string() + "'").c_str()), 0);
    // and node --check itself on a page of each mode
    for (const char* file :
         {"01_01_0.js.u8", "01_04_2.js.u8", "16_01_1.js.u8", "19_01_101.js.u8", "22_01_101.js.u8"}) {
        // The copy gets a ".js" name before it is handed to node --check.
        const std::string js = (dir / file).string() + ".js";
        std::filesystem::copy_file(dir / file, js);
        EXPECT_EQ(std::system(("node --check '" + js + "'").c_str()), 0) << file;
    }
}

}  // namespace
}  // namespace net

/*
 * Drives DecodeFormPost with url-encoded bodies on a freshly initialised data image and checks the
 * effect in two ways: read commands, and page scripts compared before and after. Read cuts a
 * read-back line after its first 'c'. Changed lists the value positions that differ between two
 * scripts of one page, so a test can assert exactly which settings a post touched. The fixture
 * resets the image and clears the duplicate-check and usage-error flags before each test, because
 * the speed-dial tests set them globally.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "catalogue/command_runner.h"
#include "catalogue/key_assignments.h"
#include "catalogue/speed_dial_store.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "engine/terminal.h"
#include "net/web/form_post.h"
#include "net/web/page_data.h"
#include "tests/net/web/test_page_values.h"

namespace net {
namespace {

using page_test::ScriptText;
using page_test::Values;
std::string Script(const char* page, const char* row = nullptr) {
    return ScriptText(page, row);
}

// A null line becomes "--P". The line is bounded by kLineMaxChars and then cut just after the
// first 'c'. Without a 'c', find gives npos and npos + 1 wraps to 0, so the result is empty.
std::string Read(const char* command) {
    const char* line = RunCommandKeys(kPageReadTerminal, command);
    if (line == nullptr) return "--P";
    const std::string text(line, strnlen(line, kLineMaxChars));
    return text.substr(0, text.find('c') + 1);
}

// Positions whose values differ between two scripts of the same page.
std::vector<size_t> Changed(const std::string& before, const std::string& after) {
    // A size mismatch is reported, and the comparison still walks the shorter list so it never
    // indexes past either end.
    const auto a = Values(before), b = Values(after);
    EXPECT_EQ(a.size(), b.size());
    std::vector<size_t> changed;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
        if (a[k] != b[k]) changed.push_back(k);
    }
    return changed;
}

class FormPost : public ::testing::Test {
protected:
    void SetUp() override {
        InitDataImage();
        g_PhoneBookDuplicateCheck = 0;
        g_SpeedDialUsageError = 0;
    }
};

// The image is reset before each case so no case sees another's writes. "h001_2=5" shows that a
// value with too few digits leaves only the head of the command effective.
TEST_F(FormPost, SingleValueCommands) {
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        // post, read, display after the post
        {"h013_05s=1", "*01305##", "013=05,-1c"},
        {"h001_2=5", "*0012#", "001=2-000c"},  // code 001 needs three digits: only the head runs
        {"h001_2=123", "*0012#", "001=2-123c"},
        {"h001_2=", "*0012#", "001=2-000c"},
        {"h001_2=111&h001_2=122", "*0012#", "001=2-122c"},     // the later pair of a name wins
        {"h013_05s=1&h013_05s1=0", "*01305##", "013=05,-1c"},  // a longer name is another pair
        {"h030_101s_05=12", "*030101#05#", "030=101,,05-12c"},
        {"h001_2=1%32%33", "*0012#", "001=2-123c"},
    };
    for (const auto& [post, read, shown] : cases) {
        InitDataImage();
        DecodeFormPost(post);
        EXPECT_EQ(Read(read), shown) << post;
    }
}

// The n1 to n5 values are sent in digit order whatever their order in the body: 1,0,0,1,4 here.
// With n4 missing, the command is not run and the factory 0,1,0,0,5 stays. Code 140 pairs are
// grouped per station even when the page interleaves them.
TEST_F(FormPost, MultiValueCommandsGatherInDigitOrder) {
    DecodeFormPost("h9241n1=1&h9241n3=0&h9241n2=0&h9241n5=4&h9241n4=1");
    EXPECT_EQ(Read("*9241#"), "9241=1,0,0,1,4c");
    InitDataImage();
    DecodeFormPost("h9241n1=1&h9241n3=0&h9241n2=0&h9241n5=4");  // n4 missing
    EXPECT_EQ(Read("*9241#"), "9241=0,1,0,0,5c");
    InitDataImage();
    // two stations of code 140, each item's pairs together
    DecodeFormPost("h140_101sn1=1&h140_101sn2=1&h140_102sn1=1&h140_102sn2=0&h141_01=5");
    EXPECT_EQ(Read("*140101##"), "140=101,-1,1c");
    EXPECT_EQ(Read("*140102##"), "140=102,-1,0c");
    InitDataImage();
    // the page's order: every first value, then every second value
    DecodeFormPost("h140_101sn1=1&h140_102sn1=1&h140_101sn2=1&h140_102sn2=0");
    EXPECT_EQ(Read("*140101##"), "140=101,-1,1c");
    EXPECT_EQ(Read("*140102##"), "140=102,-1,0c");
}

// Each body carries something the decoder refuses, for example '*' or '#' in a value or name, '+'
// as a space, too many digits, an escaped digit in a name, a digit outside n1 to n5, or a name
// without '='. The image is not reset between posts, so any one accepted post would break every
// later check.
TEST_F(FormPost, RefusedValuesChangeNothing) {
    const std::string before = Script("01_01");
    for (const char* post :
         {"h001_2=1%2A0", "h001_2=12%23", "h001_2=1*2", "h001_2=12#", "h001_2=1+2", "h001_2=1234",
          "h001_2*=123", "h001_2#=123", "h0%301_2=123", "h9241n1=1&h9241n2=0&h9241n3=0&h9241n4=0&h9241n5=%2A",
          "h9241n7=1", "h9241n0=1", "x001=1&h001", "h001_2", "h0011234=%2A", "h001_1234=1*", "h0011234="}) {
        DecodeFormPost(post);
        EXPECT_EQ(Script("01_01"), before) << post;
        EXPECT_EQ(Read("*9241#"), "9241=0,1,0,0,5c") << post;
    }
}

TEST_F(FormPost, EveryItemKindChangesExactlyWhatItNames) {
    struct Case {
        const char* Page;
        const char* Row;
    };
    const std::vector<Case> pages = {{"01_02", nullptr}, {"03_08", nullptr}, {"19_01", "101"},
                                     {"18_01", "101"},   {"16_01", "1"},     {"23_01", nullptr},
                                     {"01_01", nullptr}};
    std::map<std::string, std::string> before;
    for (const Case& p : pages) before[p.Page] = Script(p.Page, p.Row);

    // One body touches six item kinds at once. Page 01_01 is included to show that nothing outside
    // the named items moves.
    DecodeFormPost(
        "h013_05s=1&"                                      // 01_02
        "h140_102sn1=1&h140_102sn2=1&"                     // 03_08
        "i92_101_03n1=x&i92_101_03n2=F&i92_101_03n3=102&"  // 19_01: key 3 of 101 to station 102
        "i14_101_02_3n1=F,105&"                            // 18_01
        "m070_0007n1=0312345678&m070_0007n2=NAME&m070_0007n3=YOMI&m070_0007n4=1&m070_0007n5=02&m070_0007n6=3&"
        "m072_126n1=126&m072_126n2=%82%A0&m072_126n3=A");  // 23_01

    std::map<std::string, std::vector<size_t>> changed;
    for (const Case& p : pages) changed[p.Page] = Changed(before[p.Page], Script(p.Page, p.Row));
    // 01_02: h011 (10), h012 (50), then h013_01s to h013_16s
    EXPECT_EQ(changed["01_02"], std::vector<size_t>{10 + 50 + 4});
    // 03_08: stations 101-148 value 1, then value 2
    EXPECT_EQ(changed["03_08"], (std::vector<size_t>{1, 48 + 1}));
    // 19_01: three values per key; the label and the digits of key 3 change
    EXPECT_EQ(changed["19_01"], (std::vector<size_t>{6, 7, 8}));
    // 18_01: key 2, column 3: label (value 1) and value (2)
    EXPECT_EQ(changed["18_01"].size(), 2u);
    // 16_01 row 1: entry 7, six values
    EXPECT_EQ(changed["16_01"], (std::vector<size_t>{42, 43, 44, 45, 46, 47}));
    // 23_01: port 126 (the second set), name and reading
    EXPECT_EQ(changed["23_01"], (std::vector<size_t>{4, 5}));
    EXPECT_TRUE(changed["01_01"].empty());

    const auto i14 = Values(Script("18_01", "101"));
    // The posted "F,105" reads back as "F_105".
    EXPECT_EQ(i14[changed["18_01"][1]], "F_105");
    const auto dial = Values(Script("16_01", "1"));
    EXPECT_EQ(std::vector<std::string>(dial.begin() + 42, dial.begin() + 48),
              (std::vector<std::string>{"0312345678", "NAME", "YOMI", "1", "02", "3"}));
    const auto ports = Values(Script("23_01"));
    EXPECT_EQ(ports[4], "\x82\xA0");
    EXPECT_EQ(ports[5], "A");
}

// With the duplicate check on, a speed-dial post writes copy B and clears both the duplicate count
// and the pair slot that pointed at entry 9. The current area keeps the old record until a commit.
TEST_F(FormPost, SpeedDialEntriesTakeTheStagedPathWhileChecked) {
    g_PhoneBookDuplicateCheck = 1;
    SyncSpeedDialCopies(0);
    g_SpeedDialDuplicateCount = 3;
    g_SpeedDialDuplicatePair[7][1] = 9;
    DecodeFormPost("m070_0009n1=123&m070_0009n2=N&m070_0009n3=R&m070_0009n4=1&m070_0009n5=01&m070_0009n6=0");
    EXPECT_EQ(g_SpeedDialDuplicateCount, 0);
    EXPECT_EQ(g_SpeedDialDuplicatePair[7][1], 0);
    SpeedDialText record{};
    ASSERT_EQ(ReadSpeedDialCopyB(9, record), 1);
    EXPECT_STREQ(record.Number, "123");
    ASSERT_EQ(ReadSpeedDial(9, record), 1);
    EXPECT_STREQ(record.Number, "");  // the current area waits for the commit
}

// CutField keeps at most n bytes and backs off a double-byte character that would straddle the
// limit. 18 'a' plus two such characters is 22 bytes, cut to 20: 18 'a' and one character.
TEST_F(FormPost, TextsAreCutWithoutSplittingACharacter) {
    EXPECT_EQ(CutField("abc", 20), "abc");
    EXPECT_EQ(CutField(std::string(19, 'a') + "\x82\xA0", 20), std::string(19, 'a'));
    EXPECT_EQ(CutField(std::string(18, 'a') + "\x82\xA0\x82\xA0", 20), std::string(18, 'a') + "\x82\xA0");
    EXPECT_EQ(CutField(std::string(20, 'a') + "b", 20), std::string(20, 'a'));
    // a twenty-byte name whose last byte is a lone lead byte is stored with nineteen
    const std::string name = std::string(19, 'a') + "%82%A0";
    DecodeFormPost(
        ("m070_0001n1=1&m070_0001n2=" + name + "&m070_0001n3=&m070_0001n4=1&m070_0001n5=01&m070_0001n6=0")
            .c_str());
    SpeedDialText record{};
    ASSERT_EQ(ReadSpeedDial(1, record), 1);
    EXPECT_EQ(std::string(record.Name), std::string(19, 'a'));
}

// '+' and %XX are decoded rather than treated as stops; the value ends at the first raw byte from
// the stop set, so "12,34" gives "12". An incomplete escape is dropped. DecodeFormText stops at
// '<' and keeps at most 20 bytes. In BuildCommandHead an 's' repeats the preceding index, so
// "h013_05s" becomes "*01305" + "05".
TEST_F(FormPost, Decoding) {
    EXPECT_EQ(DecodeFormValue("a+b%41&x", "%+&=\r\n"), "a bA");
    EXPECT_EQ(DecodeFormValue("12,34", "%+&=@,<>\r\n\t"), "12");
    EXPECT_EQ(DecodeFormValue("1%4", "&"), "1");
    EXPECT_EQ(DecodeFormText("%82%A0<b>"), "\x82\xA0");
    EXPECT_EQ(DecodeFormText(std::string(20, 'a') + "%41"), std::string(20, 'a'));
    EXPECT_EQ(BuildCommandHead("h001_2"), "*0012");
    EXPECT_EQ(BuildCommandHead("h013_05s"), "*0130505");
    EXPECT_EQ(BuildCommandHead("h9241n1"), "*9241");
    EXPECT_EQ(BuildCommandHead("h030_101s_05"), "*03010110105");
}

// Index 2*3+2 is the digits of key 3, since each key has three values counted from zero. Posting
// kind 'A' with empty digits is still stored: the key then reads back as kind "B" with digits
// "00".
TEST_F(FormPost, KindAKeysAreStoredWhateverTheirDigits) {
    const std::string before = Values(Script("19_01", "101"))[2 * 3 + 2];
    DecodeFormPost("i92_101_03n1=x&i92_101_03n2=F&i92_101_03n3=102");
    ASSERT_NE(Values(Script("19_01", "101"))[2 * 3 + 2], before);
    DecodeFormPost("i92_101_03n1=x&i92_101_03n2=A&i92_101_03n3=");
    const auto values = Values(Script("19_01", "101"));
    EXPECT_EQ(values[2 * 3 + 1], "B");
    EXPECT_EQ(values[2 * 3 + 2], "00");
}

// A 't' item stores its n2 text as the extension's name. The n1 and n3 values leave the name and
// the reading untouched.
TEST_F(FormPost, ExtensionNamesOfTextItems) {
    DecodeFormPost("t101_001n1=x&t101_001n2=%82%A0NAME&t101_001n3=y");
    SpeedDialText record{};
    ASSERT_EQ(ReadExtensionBookEntry(0, 101, record), 1);
    EXPECT_EQ(std::string(record.Name), "\x82\xA0NAME");
    EXPECT_EQ(std::string(record.Reading), "");
}

// Pairs before the cut are applied; the trailing name without '=' changes nothing, so 013 keeps 0.
// An empty or null body returns 0.
TEST_F(FormPost, ABodyEndingInsideANameStopsThere) {
    DecodeFormPost("h001_2=123&h001_1=1&h013_05");
    EXPECT_EQ(Read("*0012#"), "001=2-123c");
    EXPECT_EQ(Read("*01305##"), "013=05,-0c");
    EXPECT_EQ(DecodeFormPost(""), 0);
    EXPECT_EQ(DecodeFormPost(nullptr), 0);
}

}  // namespace
}  // namespace net

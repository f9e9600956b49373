#include <cstring>
#include <string>

#include "catalogue/command_runner.h"
#include "catalogue/line_buffer.h"
#include "engine/descriptors.h"
#include "files/dset_files.h"
#include "files_fixture.h"

namespace {

using files_test::ReadFile;

// A command line: the key at 0-15, the display from 16, blanks to 192.
std::string Line(const std::string& key, const std::string& display) {
    std::string line(kLineRecordChars, ' ');
    line.replace(0, key.size(), key);
    line.replace(16, display.size(), display);
    return line;
}

std::string Item(const std::string& display) {
    const std::string line = Line("*", display);
    const size_t code = display.find('=');
    return FormatDsetItems(line.c_str(), display.substr(0, code == std::string::npos ? 3 : code));
}

int Width(int code, int k) {
    int widths[16] = {};
    const int n = GetFieldWidths(code, widths);
    return k < n ? widths[k] : 0;
}

class DsetItemTest : public files_test::FilesTest {};

TEST_F(DsetItemTest, DisplaysBecomeItems) {
    struct Case {
        const char* Display;
        std::string Expected;
    } cases[] = {
        {"000=7350c", "7350,"},
        {"001=1-101c", "1@101,"},
        {"009=101,-000,000,000,000c", "101s@000@000@000@000,"},
        {"305=101,,01-00c", "101s_01@00,"},  // an index after "s": "_" for the listed codes
        {"312=378,,24-00c", "378s_24@00,"},
        {"300=101,,01-00c", "101s01@00,"},    // and nothing for the others
        {"084=01,01-101c", "01_01@101,"},     // two index fields joined by "_"
        {"360=01,02-3c", "01@02@3,"},         // or by "@" for the listed codes
        {"084=01,01--P", "01_01@--P"},        // a refused value; the walk ends without ","
        {"9401=101-c", "101@            ,"},  // empty value: 12 blanks whatever the width
        {"035=1-c", "1@0,"},                  // shown empty, patched to "0c"
        {"9541=01,02-0,c", "01_02@0@999,"},
        {"9520=1-00000000c", "1@00000000c"},  // hexadecimal letters kept, the closing "c" too
        {"003=00-      c", ""},               // code 003: "-" and two blanks empty the item
        {"003=01-AB c", "01@AB,"},            // code 003 keeps its letters
        {"001=1-101 # * xyz", "1@101"},       // other characters dropped; no "c": no ","
    };
    for (const Case& c : cases) EXPECT_EQ(Item(c.Display), c.Expected) << c.Display;

    // An empty value is padded to the width of its field.
    ASSERT_GT(Width(81, 0), 0);
    EXPECT_EQ(Item("081=01-c"), "01@" + std::string(Width(81, 0), ' ') + ",");
    EXPECT_EQ(Item("081=01- "), "01@" + std::string(Width(81, 0), ' ') + ",");
    // Code 619 is patched only when column 26 holds "1".
    EXPECT_EQ(Item("619=01,02,1-c"), "01_02_1@0,");
    EXPECT_EQ(Item("619=01,02,2-c"), "01_02_2@" + std::string(Width(619, 0), ' ') + ",");
}

TEST_F(DsetItemTest, RefusedAndShortLines) {
    const std::string refused = Line("*00303#", "--P");
    EXPECT_EQ(CheckDsetValue(refused.c_str(), "003"), 0);
    const std::string ok = Line("*000#", "000=7350c");
    EXPECT_EQ(CheckDsetValue(ok.c_str(), "000"), 1);
    std::string shortLine = Line("*000#", "0");
    shortLine[17] = '\0';
    EXPECT_EQ(CheckDsetValue(shortLine.c_str(), "000"), 0);
    EXPECT_EQ(Item("000 7350c"), "--P,");  // no "=" in columns 16-20
}

TEST_F(DsetItemTest, Code080SetsTheNumberLengthOfTheH082Block) {
    EXPECT_EQ(Item("080=0-3c"), "0@3,");
    EXPECT_EQ(g_DsetNumberLength, 3);
    const std::string block = FormatH082Items();
    EXPECT_EQ(block.substr(0, 18), "101@000,\n102@000,\n");
    EXPECT_NE(block.find("\n161@000,\n301@000,\n"), std::string::npos);
    EXPECT_EQ(block.substr(block.size() - 19), "\n821@000,\n999@000,\n");
    size_t lines = 0;
    for (char c : block) lines += c == '\n';
    EXPECT_EQ(lines, 58u + 1 + 78 + 16 + 28 + 27 + 20 + 2);
    Item("080=0-7c");  // outside 1-4: an empty run
    EXPECT_EQ(FormatH082Items().substr(0, 10), "101@,\n102@");

    const std::string item81 = Item("081=00-0c");
    EXPECT_EQ(item81.substr(0, 14), "99@0,\n99@1,\n99");
    EXPECT_EQ(item81.substr(item81.size() - 12), "99@99,\n00@0,");
}

class DsetFilesTest : public files_test::FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        g_DsetKeptBlocks = {};
    }
};

// Fingerprints of every dset file of the factory image, written group 0 first.
struct Golden {
    const char* Name;
    size_t Size;
    uint64_t Print;
};
const Golden kFactoryFiles[] = {
#include "golden/dset_factory.inc"
};

TEST_F(DsetFilesTest, FactoryImageGivesTheGoldenFiles) {
    for (int group = 0; group <= 9; ++group)
        EXPECT_EQ(WriteDsetFiles(group, m_Dir, 0, 0), group == 2 || group == 4 ? 0 : 1) << group;
    std::vector<std::string> expected;
    for (const Golden& g : kFactoryFiles) {
        expected.push_back(g.Name);
        const std::string bytes = ReadFile(Path(g.Name));
        EXPECT_EQ(bytes.size(), g.Size) << g.Name;
        EXPECT_EQ(files_test::Fingerprint(bytes), g.Print) << g.Name;
        // Text mode: every line ends in CR LF; one root per file.
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << g.Name << " at " << i;
        }
        EXPECT_EQ(bytes.substr(0, 8), "<root>\r\n") << g.Name;
        EXPECT_EQ(bytes.substr(bytes.size() - 9), "</root>\r\n") << g.Name;
    }
    EXPECT_EQ(FileNames(), expected);

    const std::string d000 = ReadFile(Path("dset-000.txt"));
    EXPECT_EQ(
        d000.substr(0, 75),
        "<root>\r\n<h000>\r\n7350\r\n</h000>\r\n<h001>\r\n1@101,\r\n2@000,\r\n</h001>\r\n<h002>\r\n1\r\n");
    EXPECT_NE(d000.find("</h080>\r\n<h082>\r\n101@0,\r\n"), std::string::npos);
    EXPECT_NE(d000.find("</h082>\r\n<h081>\r\n99@0,\r\n"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(Path("dset-000.txt")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A split inside a code opens the element again; one at a code boundary does not.
    EXPECT_EQ(ReadFile(Path("dset-312-2.txt")).substr(0, 24), "<root>\r\n<h312>\r\n101s_25@");
    EXPECT_EQ(ReadFile(Path("dset-312-1.txt")).find("378s_25"), std::string::npos);
    EXPECT_EQ(ReadFile(Path("dset-300-2.txt")).substr(0, 16), "<root>\r\n<h310>\r\n");
    // Code 830 follows code 831; code 9419 starts with its 48 fixed lines.
    const std::string d800 = ReadFile(Path("dset-800.txt"));
    EXPECT_LT(d800.find("</h831>\r\n<h830>"), d800.find("</h830>"));
    EXPECT_NE(ReadFile(Path("dset-9300.txt")).find("<h9419>\r\n101s@0,\r\n102s@0,"), std::string::npos);
    // The 084 and 085 blocks of group 0 follow code 9535.
    const std::string d9500 = ReadFile(Path("dset-9500.txt"));
    EXPECT_NE(d9500.find("</h9535>\r\n<h084>\r\n01_01@101,"), std::string::npos);
    EXPECT_LT(d9500.find("</h084>\r\n<h085>"), d9500.find("<h9536>"));
}

TEST_F(DsetFilesTest, GroupNineBeforeGroupZeroWritesNothingAfter9535) {
    ASSERT_EQ(WriteDsetFiles(9, m_Dir, 0, 0), 1);
    const std::string d9500 = ReadFile(Path("dset-9500.txt"));
    const size_t end = d9500.find("</h9535>\r\n");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(d9500.substr(end + 10, 5), "<h953");
    EXPECT_EQ(d9500.find("<h084>"), std::string::npos);
}

TEST_F(DsetFilesTest, ModifiedImageChangesItsItem) {
    ASSERT_NE(RunCommandKeys(1, "*0011123#"), nullptr);
    ASSERT_EQ(WriteDsetFiles(0, m_Dir, 0, 0), 1);
    EXPECT_NE(ReadFile(Path("dset-000.txt")).find("<h001>\r\n1@123,\r\n2@000,\r\n</h001>"),
              std::string::npos);
}

TEST_F(DsetFilesTest, ProgressStepsGoToTheFileCreationWindow) {
    ASSERT_EQ(WriteDsetFiles(8, m_Dir, 1, 0), 1);
    ASSERT_GE(m_Progress.Posts.size(), 3u);
    intptr_t expected = 0;
    for (const auto& post : m_Progress.Posts) {
        EXPECT_EQ(post.Caption, "ファイル作成中");
        EXPECT_EQ(post.Message, platform::kProgressStep);
        EXPECT_EQ(post.WParam, expected++);
    }
    m_Progress.Posts.clear();
    ASSERT_EQ(WriteDsetFiles(8, m_Dir, 0, 0), 1);
    EXPECT_TRUE(m_Progress.Posts.empty());
}

TEST_F(DsetFilesTest, AFileThatCannotBeWrittenEndsTheGroupAndKeepsTheFinishedFiles) {
    EXPECT_EQ(WriteDsetFiles(0, Path("missing"), 0, 0), 0);
    EXPECT_TRUE(FileNames().empty());

    // A folder in the place of the fourth file of group 3.
    std::filesystem::create_directory(Path("dset-312-2.txt"));
    EXPECT_EQ(WriteDsetFiles(3, m_Dir, 0, 0), 0);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"dset-300-1.txt", "dset-300-2.txt", "dset-312-1.txt",
                                                     "dset-312-2.txt"}));
    const std::string finished = ReadFile(Path("dset-312-1.txt"));
    EXPECT_EQ(finished.substr(finished.size() - 18), "</h312>\r\n</root>\r\n");
}

}  // namespace

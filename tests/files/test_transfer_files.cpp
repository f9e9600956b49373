/*
 * Tests splitting record files into XML transfer files and writing the one-touch and multima key
 * files. KeyLine builds an 80-column key line, and OneTouch passes it through FormatMultimaLines
 * to check the item text each kind of key gives. TransferFilesTest writes record-file text (a user
 * record, a header and generated entry lines), runs WriteSysTanFiles or WriteNaisenFiles and
 * counts separators in the outputs. MultimaFilesTest writes the key files from the image and
 * checks file names, item counts, label escaping and the progress posts.
 */
#include <cstring>
#include <string>

#include "catalogue/key_assignments.h"
#include "catalogue/line_buffer.h"
#include "engine/image.h"
#include "files/transfer_files.h"
#include "files/user_record.h"
#include "files_fixture.h"

namespace {

using files_test::FixedTime;
using files_test::ReadFile;

// An i-command line: the command at 0-15, the display (command, label, "c" 18 places after the
// label's start) from 16, the value from 64; 80 columns.
std::string KeyLine(const std::string& command, const std::string& label, const std::string& value) {
    // For example, the command "i92=101#01-" (11 characters) goes at columns 0 and 16, the label
    // at 27, the "c" at 45 and the value at 64.
    std::string line(kLineRecordChars, ' ');
    line.replace(0, command.size(), command);
    line.replace(16, command.size(), command);
    const size_t at = 16 + command.size();
    line.replace(at, label.size(), label);
    line[at + 18] = 'c';
    line.replace(64, value.size(), value);
    return line;
}

std::string OneTouch(const std::string& label, const std::string& value, int firmware = 0,
                     const std::string& command = "i92=101#01-") {
    // Here the second argument is 0 for i92 lines and 1 for i14 lines, and the third is the
    // firmware flag.
    return FormatMultimaLines(KeyLine(command, label, value).c_str(), 0, firmware);
}

TEST(KeyItemTest, OneTouchAndMultimaItems) {
    struct Case {
        std::string Item;
        std::string Expected;
    } cases[] = {
        {OneTouch("\x8b\x40\x94\x5c\x82\xc8\x82\xb5", "B,00"),
         "101_01@B@00@\x8b\x40\x94\x5c\x82\xc8\x82\xb5,"},
        {OneTouch("ABC", ""), "101_01@Z@Z@ABC,"},  // no letter, no digits
        {OneTouch("<\xc0\xde\xb2\xd4\xd9:1>", "E,1"), "101_01@E@1@&#60;\xc0\xde\xb2\xd4\xd9:1&#62;,"},
        {OneTouch("<       >", "E,0"), "101_01@E@0@&#60;       &#62;,"},
        {OneTouch("A>B", "B,01"), "101_01@B@01@A&#62;,"},  // ">" ends the label
        {OneTouch(std::string("\x92\x5a\x8f\x6b:0005\0", 10), "1,0005"),
         "101_01@1@0005@\x92\x5a\x8f\x6b:0005,"},
        {OneTouch(std::string("AB\0\0CD", 6), "B,01"), "101_01@B@01@AB  CD,"},  // a NUL is a blank
        {OneTouch("X", "D,938"), "101_01@F@999@X,"},
        {OneTouch("X", "D,938", 1), "101_01@D@938@X,"},
        {OneTouch("X", "B,01", 0, "i92=148#36-"), "148_36@B@01@X"},
        {FormatMultimaLines(KeyLine("i14=101#11-", "X", "A,00").c_str(), 1, 0), "101_01_1@A_00@X,"},
        {FormatMultimaLines(KeyLine("i14=101#816-", "X", "").c_str(), 1, 0), "101_16_8@Z@X,"},
        {FormatMultimaLines(KeyLine("i14=148#816-", "X", "B,12").c_str(), 1, 0), "148_16_8@B_12@X"},
    };
    // A value "B,00" becomes "@B@00@", and an empty value becomes "Z@Z". "<" and ">" are written
    // as "&#60;" and "&#62;". NULs inside the label become blanks. "D,938" turns into "F@999" with
    // firmware 0 but is kept with firmware 1. Items for station 148's last key lack the trailing
    // ",". In i14 commands, the digit after "#" is the bank, so "816" means bank 8, key 16.
    for (const Case& c : cases) EXPECT_EQ(c.Item, c.Expected);
}

class TransferFilesTest : public files_test::FilesTest {
protected:
    // A speed-dial or extension CSV as the record files write it.
    std::string Csv(unsigned entries, const char* (*format)(unsigned, char*)) {
        // The text is laid out as the record files write it: the raw user record, then a header
        // line, then the entries.
        std::string text = FormatRawUserRecord(FixedTime()) + "header\r\n";
        char buf[64];
        for (unsigned i = 0; i < entries; ++i) text += format(i, buf);
        return text;
    }
    static const char* SpeedDialLine(unsigned i, char* buf) {
        // For example, i = 7 gives "0007,127,,,1,01,0\r\n".
        std::snprintf(buf, 64, "%04u,12%u,,,1,01,0\r\n", i, i);
        return buf;
    }
    static const char* ExtensionLine(unsigned i, char* buf) {
        // For example, i = 0 gives "101,200,,\r\n" and i = 43 gives "144,243,,\r\n".
        std::snprintf(buf, 64, "%u,2%02u,,\r\n", 101 + i, i);
        return buf;
    }
    static unsigned Count(const std::string& text, const std::string& what) {
        unsigned n = 0;
        // Counts non-overlapping occurrences: the search resumes after the end of each match.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++n;
        return n;
    }
};

// 10000 entries at 500 per file make 20 split files, plus the source. Each file is named after its
// first entry, each entry gains a trailing "," and entries are separated by "\n\n".
TEST_F(TransferFilesTest, SpeedDialFilesTakeFiveHundredEntriesEach) {
    ASSERT_TRUE(platform::WriteFileAtomically(Path("sys-tan.txt"), Csv(10000, SpeedDialLine)));
    ASSERT_EQ(WriteSysTanFiles(Path("sys-tan.txt"), Path("sys-tan0000.txt"), 0), 1);
    EXPECT_EQ(FileNames().size(), 21u);
    const std::string last = ReadFile(Path("sys-tan9500.txt"));
    EXPECT_EQ(Count(last, ",\n\n"), 500u);
    EXPECT_EQ(last.substr(0, 36), "<root>\n\n<systan>\n\n9500,129500,,,1,01");
    EXPECT_EQ(last.substr(last.size() - 42), "9999,129999,,,1,01,0,\n\n</systan>\n\n</root>\n");

    // The small capacity: 990 entries in two files.
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directory(m_Dir);
    ASSERT_TRUE(platform::WriteFileAtomically(Path("sys-tan.txt"), Csv(990, SpeedDialLine)));
    ASSERT_EQ(WriteSysTanFiles(Path("sys-tan.txt"), Path("sys-tan0000.txt"), 0), 1);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"sys-tan.txt", "sys-tan0000.txt", "sys-tan0500.txt"}));
    // The split files contain no CR: the CRLF line ends of the source are not carried over.
    EXPECT_EQ(Count(ReadFile(Path("sys-tan0000.txt")), "\r"), 0u);
    EXPECT_EQ(Count(ReadFile(Path("sys-tan0500.txt")), ",\n\n"), 490u);
}

// A line that is not an entry is dropped. With flag 1, the commas inside an entry become "s" and
// the closing "," stays. An empty source still gives the bare root and section, and a source that
// cannot be read returns 0.
TEST_F(TransferFilesTest, SpeedDialFileBytesCommaFlagAndEmptySource) {
    std::string csv = Csv(2, SpeedDialLine) + "x not an entry\r\n";
    ASSERT_TRUE(platform::WriteFileAtomically(Path("sys-tan.txt"), csv));
    ASSERT_EQ(WriteSysTanFiles(Path("sys-tan.txt"), Path("sys-tan0000.txt"), 0), 1);
    EXPECT_EQ(ReadFile(Path("sys-tan0000.txt")),
              "<root>\n\n<systan>\n\n0000,120,,,1,01,0,\n\n0001,121,,,1,01,0,\n\n</systan>\n\n</root>\n");
    ASSERT_EQ(WriteSysTanFiles(Path("sys-tan.txt"), Path("sys-tan0000.txt"), 1), 1);
    EXPECT_EQ(ReadFile(Path("sys-tan0000.txt")),
              "<root>\n\n<systan>\n\n0000s120sss1s01s0,\n\n0001s121sss1s01s0,\n\n</systan>\n\n</root>\n");

    ASSERT_TRUE(platform::WriteFileAtomically(Path("sys-tan.txt"), Csv(0, SpeedDialLine)));
    ASSERT_EQ(WriteSysTanFiles(Path("sys-tan.txt"), Path("sys-tan0000.txt"), 0), 1);
    EXPECT_EQ(ReadFile(Path("sys-tan0000.txt")), "<root>\n\n<systan>\n\n</systan>\n\n</root>\n");
    EXPECT_EQ(WriteSysTanFiles(Path("missing.txt"), Path("sys-tan0000.txt"), 0), 0);
}

// 144 ports split 43, 43 and 58 lines per file. Each CRLF line end becomes "," plus a single "\n",
// so counting ",\n" counts lines.
TEST_F(TransferFilesTest, ExtensionFilesSplitAfterLines43And86) {
    ASSERT_TRUE(platform::WriteFileAtomically(Path("naisen.txt"), Csv(144, ExtensionLine)));
    ASSERT_EQ(WriteNaisenFiles(Path("naisen.txt"), Path("naisen101.txt"), 0), 1);
    const unsigned expected[] = {43, 43, 58};
    const char* names[] = {"naisen101.txt", "naisen144.txt", "naisen337.txt"};
    for (int i = 0; i < 3; ++i) {
        const std::string text = ReadFile(Path(names[i]));
        EXPECT_EQ(Count(text, ",\n"), expected[i]) << names[i];
        EXPECT_EQ(text.substr(0, 18), "<root>\n\n<naisen>\n\n");
        EXPECT_EQ(text.substr(text.size() - 21), ",\n</naisen>\n\n</root>\n");
    }
    EXPECT_EQ(ReadFile(Path("naisen144.txt")).substr(18, 12), "144,243,,,\n1");
}

// A folder named like the second target makes that write fail, so the call returns 0. The first
// file is complete, and no later file is written.
TEST_F(TransferFilesTest, ATargetThatCannotBeWrittenEndsTheSplit) {
    ASSERT_TRUE(platform::WriteFileAtomically(Path("sys-tan.txt"), Csv(1200, SpeedDialLine)));
    std::filesystem::create_directory(Path("sys-tan0500.txt"));
    EXPECT_EQ(WriteSysTanFiles(Path("sys-tan.txt"), Path("sys-tan0000.txt"), 0), 0);
    EXPECT_EQ(Count(ReadFile(Path("sys-tan0000.txt")), "\n\n</root>\n"), 1u);
    EXPECT_FALSE(std::filesystem::exists(Path("sys-tan1000.txt")));
}

class MultimaFilesTest : public TransferFilesTest {};

// Listed in the sorted order FileNames returns.
const char* const kKeyFiles[] = {"multima101.txt", "multima113.txt", "multima125.txt", "multima137.txt",
                                 "one-touch.txt"};

// The one-touch file holds 48 stations × 36 keys items, each followed by "," except the last. The
// first multima file holds stations 101 to 112. Its "\n\n" count is the two header separators, 32
// item lines per station and one after the closing section tag.
TEST_F(MultimaFilesTest, FactoryImageGivesOneTouchAndFourMultimaFiles) {
    ASSERT_EQ(WriteMultimaFiles(Path("one-touch.txt"), Path("multima.txt"), 0, 0), 1);
    EXPECT_EQ(FileNames(), std::vector<std::string>(std::begin(kKeyFiles), std::end(kKeyFiles)));
    const std::string oneTouch = ReadFile(Path("one-touch.txt"));
    EXPECT_EQ(oneTouch.substr(0, 15), "<root>\n\n<i92>\n\n");
    EXPECT_EQ(Count(oneTouch, ",\n\n"), 48u * 36 - 1);
    EXPECT_NE(oneTouch.find("\n\n148_36@B@00@"), std::string::npos);
    EXPECT_EQ(oneTouch.substr(oneTouch.size() - 38),
              "148_36@B@00@\x8b\x40\x94\x5c\x82\xc8\x82\xb5\n\n</i92>\n\n</root>\n");
    const std::string first = ReadFile(Path("multima101.txt"));
    EXPECT_EQ(first.substr(0, 15), "<root>\n\n<i14>\n\n");
    // Four items to a line, twelve stations of 128 buttons to a file.
    EXPECT_EQ(Count(first, "\n\n"), 2 + 12 * 32 + 1u);
    EXPECT_NE(first.find(",101_02_1@A_00@"), std::string::npos);
    EXPECT_EQ(first.find("113_01_1@"), std::string::npos);
    EXPECT_EQ(ReadFile(Path("multima113.txt")).substr(15, 9), "113_01_1@");
    const std::string last = ReadFile(Path("multima137.txt"));
    EXPECT_NE(last.find("148_16_8@A_00@\x93\x6f\x98\x5e\x82\xc8\x82\xb5\n\n</i14>\n\n</root>\n"),
              std::string::npos);
}

// Station 101's first keys are set to labels of the longest kinds; none of them may leave a NUL in
// any file. With the third argument set to 1, progress is posted, with WParam 0 for the first post
// and 1 for the next.
TEST_F(MultimaFilesTest, LongLabelsLeaveNoNulAndProgressIsPosted) {
    uint8_t* keys = StationKeyRecord(1);
    const uint8_t entries[][2] = {
        {kKeyKindDialKey, 1}, {kKeyKindDialKey, 0}, {0xC0, 5}, {kKeyKindDialKey, 18}};
    for (unsigned k = 0; k < std::size(entries); ++k) std::memcpy(keys + 2 * k, entries[k], 2);
    std::memcpy(g_MultimaKeys + 256, entries[2], 2);  // station 101, bank 1, key 1
    ASSERT_EQ(WriteMultimaFiles(Path("one-touch.txt"), Path("multima.txt"), 1, 0), 1);
    for (const char* name : kKeyFiles) EXPECT_EQ(ReadFile(Path(name)).find('\0'), std::string::npos) << name;
    const std::string oneTouch = ReadFile(Path("one-touch.txt"));
    EXPECT_NE(oneTouch.find("101_01@E@1@&#60;\xc0\xde\xb2\xd4\xd9:1&#62;,\n\n"), std::string::npos);
    EXPECT_NE(oneTouch.find("101_02@E@Z@&#60;       &#62;,\n\n"), std::string::npos);
    EXPECT_NE(oneTouch.find("101_03@1@0005@"), std::string::npos);
    ASSERT_GE(m_Progress.Posts.size(), 2u);
    EXPECT_EQ(m_Progress.Posts[0].Caption, "ファイル作成中");
    EXPECT_EQ(m_Progress.Posts[0].WParam, 0);
    EXPECT_EQ(m_Progress.Posts[1].WParam, 1);
}

TEST_F(MultimaFilesTest, AFileThatCannotBeWrittenGivesZero) {
    // A folder where multima125.txt should go stops the run with 0, before multima137.txt is
    // written. An output folder that does not exist also gives 0.
    std::filesystem::create_directory(Path("multima125.txt"));
    EXPECT_EQ(WriteMultimaFiles(Path("one-touch.txt"), Path("multima.txt"), 0, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("multima137.txt")));
    EXPECT_EQ(WriteMultimaFiles(Path("none/one-touch.txt"), Path("none/multima.txt"), 0, 0), 0);
}

}  // namespace

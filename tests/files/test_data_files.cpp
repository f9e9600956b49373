/*
 * Tests the four data files built from the data image: a shared head of check date and fixed-width
 * user line, then the settings, key, phone-book and extension bodies, each checked at the byte
 * level. SetUp calls InitDataImage and installs FixedTime as the local clock, so every head is
 * reproducible and TearDown removes that clock again. Results are checked twice: by the in-process
 * CXmlReader and by relabelling a copy as UTF-8 and piping it through iconv and xmllint. The last
 * test compares all four files with gzip-compressed golden copies, which MT_UPDATE_GOLDEN
 * rewrites.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/key_assignments.h"
#include "engine/startup.h"
#include "engine/station_keys.h"
#include "files/data_files.h"
#include "files/import_converters.h"
#include "files/phone_book_csv.h"
#include "files/record_files.h"
#include "files/transfer_files.h"
#include "files/user_info.h"
#include "files/user_record.h"
#include "files/xml_reader.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "tests/support/temp_folder.h"

namespace {

std::tm FixedTime() {
    std::tm t{};
    // struct tm counts years from 1900 and months from zero, so tm_mon 11 is the twelfth month;
    // the head prints it as 12.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 9;
    t.tm_min = 5;
    return t;
}

// A folder of this process's own under the test temp folder (suites run in parallel).
const std::string& OwnTempFolder() {
    // Function-local statics build the folder once, on first call, and keep it for every later
    // test in the process.
    static const testsupport::TempFolder temp("data_files");
    static const std::string folder = temp.Path() + "/";
    return folder;
}

// Splits on every occurrence of the separator and always keeps the text after the last one, so
// "a\r\nb\r\n" gives {"a", "b", ""}.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> out;
    size_t pos = 0;
    for (size_t hit; (hit = text.find(end, pos)) != std::string::npos; pos = hit + end.size()) {
        out.push_back(text.substr(pos, hit - pos));
    }
    out.push_back(text.substr(pos));
    return out;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Restarts one byte after each hit, so overlapping hits count: "aaa" holds "aa" twice.
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
}

// The file passes an outside parser once its declaration names UTF-8 and its bytes are converted.
void ExpectWellFormedOutside(const std::string& bytes) {
    std::string copy = bytes;
    const size_t decl = copy.find("Shift_JIS");
    ASSERT_NE(decl, std::string::npos);
    // Nine bytes is the length of "Shift_JIS"; only the first occurrence, the declaration, is
    // replaced.
    copy.replace(decl, 9, "UTF-8");
    const std::string path = OwnTempFolder() + "outside-check.xml";
    ASSERT_TRUE(platform::WriteFileAtomically(path, copy));
    const std::string command = "iconv -f CP932 -t UTF-8 '" + path + "' | xmllint --noout - 2>&1";
    // std::system returns 0 only when the shell pipeline exits with status 0.
    EXPECT_EQ(std::system(command.c_str()), 0) << "rejected by iconv | xmllint";
    std::remove(path.c_str());
}

class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitDataImage();
        SetLocalTimeSource(&FixedTime);
    }
    void TearDown() override { SetLocalTimeSource(nullptr); }
};

TEST_F(DataFilesTest, HeadIsTheSameInEveryKind) {
    const std::string head = FormatDataFileHead(FixedTime());
    const std::vector<std::string> lines = Lines(head, "\r\n");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>");
    EXPECT_EQ(lines[1], "<root>");
    EXPECT_EQ(lines[2], "<CHECK>");
    EXPECT_EQ(lines[3], "20261215");
    EXPECT_EQ(lines[4], "</CHECK>");
    EXPECT_EQ(lines[5], "<USER>");
    // The user line is always 190 bytes; its first 13 are the minute-resolution time stamp built
    // from FixedTime plus a comma.
    EXPECT_EQ(lines[6].size(), 190u);
    EXPECT_EQ(lines[6].substr(0, 13), "202612150905,");
    EXPECT_EQ(lines[7], "</USER>");
    // Even with empty text and zero arguments, each kind begins with exactly the head and ends in
    // "\r\n</root>", the 9 bytes checked below, with no line end after it.
    for (const std::string& file : {FormatDat1File(FixedTime()), FormatDat2File(FixedTime(), 0, 0, 0),
                                    FormatDat3File("", FixedTime()), FormatDat4File("", FixedTime(), 0)}) {
        EXPECT_EQ(file.compare(0, head.size(), head), 0);
        EXPECT_EQ(file.substr(file.size() - 9), "\r\n</root>");
    }
}

TEST_F(DataFilesTest, SettingsFileOfTheFactoryImage) {
    const std::string file = FormatDat1File(FixedTime());
    const std::string head = FormatDataFileHead(FixedTime());
    EXPECT_EQ(file.compare(head.size(), 7, "<h000>\r"), 0);
    // Counting "<hNNN>" matches opening tags only, since "</hNNN>" lacks the "<h" sequence, so
    // each of these blocks is written twice.
    EXPECT_EQ(Count(file, "<h082>"), 2u);
    EXPECT_EQ(Count(file, "<h084>"), 2u);
    EXPECT_EQ(Count(file, "<h085>"), 2u);
    const size_t first082 = file.find("<h082>");
    // The 9 is the 7 bytes of "</h082>" plus CR LF, so h081 follows the first h082 block directly.
    EXPECT_EQ(file.find("<h081>"), file.find("</h082>", first082) + 9);
    EXPECT_EQ(Count(file, "\n"), Count(file, "\r\n"));  // text mode: every line end is CR LF
    EXPECT_EQ(file.find('\0'), std::string::npos);
    ExpectWellFormedOutside(file);
    CXmlReader reader;
    ASSERT_EQ(reader.LoadBytes(file), 1) << reader.ParseError();
    // The parsed USER text equals only the first 186 of the 190 bytes of the head's user line.
    EXPECT_EQ(reader.GetElementsByTagName("USER").Text(0), Lines(head, "\r\n")[6].substr(0, 186));
}

TEST_F(DataFilesTest, PhoneBookFilesRewriteTheCsvLineEnds) {
    std::string csv = "record\r\nheader\r\n";
    for (int n = 0; n < 10000; ++n) {
        char line[64];
        // Rows 0000-9999 after two lines that the converter drops; row 7 carries the XML special
        // characters so their escaping is seen in place.
        std::snprintf(line, sizeof line, "%04d,%s,,,0,01,0\r\n", n, n == 7 ? "a<b&c>" : "");
        csv += line;
    }
    const std::string dat3 = FormatDat3File(csv, FixedTime());
    // Each CR LF between rows becomes ",\r": the row gets a trailing comma and the LF is lost; the
    // last row keeps no comma, hence 9999 and not 10000.
    EXPECT_NE(dat3.find("<systan>\r\n0000,,,,0,01,0,\r0001,"), std::string::npos);
    EXPECT_NE(dat3.find("0007,a&lt;b&amp;c&gt;,,,0,01,0,\r"), std::string::npos);
    EXPECT_NE(dat3.find("9999,,,,0,01,0\r</systan>\r\n</root>"), std::string::npos);
    EXPECT_EQ(Count(dat3, ",\r"), 9999u);
    ExpectWellFormedOutside(dat3);

    const std::string dat4 =
        FormatDat4File("record\r\nheader\r\n101,201,n,k\r\nx\r\n102,,,\r\n", FixedTime(), 0);
    // The extension body keeps only rows with the expected fields, so "x" vanishes, and ends each
    // with ",\n", an LF without CR.
    EXPECT_NE(dat4.find("<naisen>\r\n101,201,n,k,\n102,,,,\n</naisen>\r\n</root>"), std::string::npos);
    // With the third argument 1 the commas inside a row become "s" while the closing comma stays.
    EXPECT_NE(FormatDat4File("r\r\nh\r\n101,2,n,k\r\n", FixedTime(), 1).find("101s2snsk,\n"),
              std::string::npos);
}

TEST_F(DataFilesTest, OneTouchItemsAreCutWithoutSplittingACharacterOrAnEntity) {
    struct Case {
        const char* item;
        const char* fitted;
    } cases[] = {
        {"101_01@B@01@label,", "101_01@B@01@label          "},
        {"101_01@E@1@&#60;\xC0\xDE\xB2\xD4\xD9:1&#62;,", "101_01@E@1@&#60;\xC0\xDE\xB2\xD4\xD9:1    "},
        {"101_01@E@1@&#60;       &#62;,", "101_01@E@1@&#60;           "},
        {"101_01@Z@Z@abc\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C,",
         "101_01@Z@Z@abc\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C "},
        {"101_01@Z@Z@abc\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C",
         "101_01@Z@Z@abc\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C "},
        {"101_01@Z@Z@abcde&#38;xyz", "101_01@Z@Z@abcde&#38;xyz   "},
        {"101_01@Z@Z@abcdefghijk&#38;", "101_01@Z@Z@abcdefghijk&#38;"},
        {"101_01@Z@Z@abcdefghijkl&#38;", "101_01@Z@Z@abcdefghijkl    "},
    };
    for (const Case& c : cases) {
        // Every result is exactly kDat2ItemBytes, 27 here: a trailing comma is dropped and blanks
        // pad the rest. Seven two-byte pairs after 14 bytes would reach 28, so the seventh is cut
        // and a blank fills byte 27. "&#38;" ending at byte 27 stays, but one byte later the whole
        // entity is dropped.
        const std::string fitted = FitDat2Item(c.item);
        EXPECT_EQ(fitted.size(), kDat2ItemBytes);
        EXPECT_EQ(fitted, c.fitted) << c.item;
    }
}

TEST_F(DataFilesTest, KeySettingsFileLinesAndOutsideCheck) {
    const std::string file = FormatDat2File(FixedTime(), 0, 0, 0);
    ASSERT_FALSE(file.empty());
    const std::vector<std::string> lines = Lines(file, "\r\n");
    size_t i92 = 0, i14 = 0;
    bool inI92 = false, inI14 = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (line == "<i92>")
            inI92 = true;
        else if (line == "</i92>")
            inI92 = false;
        else if (line == "<i14>")
            inI14 = true;
        else if (line == "</i14>")
            inI14 = false;
        else if (inI92) {
            ++i92;
            const bool last = line.rfind("148_36@", 0) == 0;
            // The 2 adds back the CR LF: every i92 line is 28 bytes with its comma, except the
            // final item of station 148 key 36, which has 27 and no comma.
            EXPECT_EQ(line.size() + 2, last ? 29u : 30u) << line;
            if (!last) EXPECT_EQ(line.back(), ',');
        } else if (inI14) {
            ++i14;
        }
    }
    // 48 stations of 36 one-touch keys, and 48 stations of 8 times 16 items in i14.
    EXPECT_EQ(i92, 48u * 36u);
    EXPECT_EQ(i14, 48u * 8u * 16u);
    EXPECT_EQ(file.find('\0'), std::string::npos);
    ExpectWellFormedOutside(file);
}

// Station 101 carries the longest labels of the key kinds: every dial key (the blank one
// included), a station key, a function, a speed-dial entry and a night key.
void LoadLongLabels() {
    // Codes 0-20 fill keys 01-21 of station 101 with dial keys; keys 22-25 take the other kinds.
    for (uint8_t code = 0; code <= 20; ++code) {
        char line[32];
        std::snprintf(line, sizeof line, "i92_101_%02u-E,%c", code + 1u, KeyDigitCodeToChar(code));
        std::string text = line;
        StoreKeyAssignmentText(text, 0);
    }
    for (const char* line :
         {"i92_101_22-F,148", "i92_101_23-B,05", "i92_101_24-1,0123", "i92_101_25-G,925"}) {
        std::string text = line;
        StoreKeyAssignmentText(text, 0);
    }
}

std::vector<std::string> StationKeyValues() {
    std::vector<std::string> values;
    for (unsigned key = 1; key <= kStationKeyCount; ++key) {
        char line[16];
        std::snprintf(line, sizeof line, "i92_101_%02u", key);
        // Zeroed and one longer than kKeyLabelChars, so the label read back is always terminated.
        char label[kKeyLabelChars + 1] = {};
        std::string value;
        ReadKeyAssignmentText(line, label, value);
        values.push_back(value);
    }
    return values;
}

TEST_F(DataFilesTest, LongKeyLabelsKeepTheKeyFileWellFormedAndReadable) {
    LoadLongLabels();
    const std::vector<std::string> keys = StationKeyValues();
    ASSERT_EQ(keys[0].substr(0, 2), "E,");
    const std::string file = FormatDat2File(FixedTime(), 0, 0, 0);
    for (const std::string& line : Lines(file, "\r\n")) {
        // Keeps only lines shaped like "101_01@", with the '@' at index 6, which are station 101's
        // i92 items; each must stay 28 bytes.
        if (line.rfind("101_", 0) != 0 || line.find('@') != 6) continue;  // the i92 lines of station 101
        EXPECT_EQ(line.size(), 28u) << line;
        EXPECT_EQ(line.back(), ',');
    }
    EXPECT_EQ(file.find('\0'), std::string::npos);
    // A '<' inside a label is written as the numeric entity, keeping the long labels well formed.
    EXPECT_NE(file.find("&#60;"), std::string::npos);
    ExpectWellFormedOutside(file);

    // Resets the image and imports the file again; the key values and the rewritten bytes must
    // match the originals exactly.
    InitDataImage();
    CXmlReader reader;
    ASSERT_EQ(reader.LoadBytes(file), 1) << reader.ParseError();
    std::string sink;
    ImportOneTouchItems(reader.GetElementsByTagName("i92"), sink);
    ImportMultimaItems(reader.GetElementsByTagName("i14"), sink);
    EXPECT_EQ(StationKeyValues(), keys);
    EXPECT_TRUE(FormatDat2File(FixedTime(), 0, 0, 0) == file);
}

TEST_F(DataFilesTest, KeyTransferFilesOfLongLabelsHoldNoNul) {
    LoadLongLabels();
    const std::string dir = OwnTempFolder();
    // Besides one-touch.txt, the multima output is split into files named after stations 101, 113,
    // 125 and 137.
    ASSERT_EQ(WriteMultimaFiles(dir + "one-touch.txt", dir + "multima.txt", 0, 0), 1);
    for (const char* name :
         {"one-touch.txt", "multima101.txt", "multima113.txt", "multima125.txt", "multima137.txt"}) {
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(dir + name, &bytes)) << name;
        EXPECT_EQ(bytes.find('\0'), std::string::npos) << name;
        // These files have no declaration, so one is prepended; ExpectWellFormedOutside needs its
        // "Shift_JIS" to relabel.
        ExpectWellFormedOutside("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n" + bytes);
        std::remove((dir + name).c_str());
    }
}

// The phone-book CSV as the saving has the record files write it.
std::string ExportedCsv(int kind) {
    // ExportRecordFile writes to the folder and name taken from these globals, which stay set
    // afterwards.
    g_WorkFolderPtr = OwnTempFolder();
    g_RecordFileNamePtr = "golden-source.txt";
    g_PhoneBookCsvMode = 1;
    EXPECT_EQ(ExportRecordFile(kind), 0);
    // The CSV mode is set only for this export and reset to 0 before anything else runs.
    g_PhoneBookCsvMode = 0;
    std::string csv;
    EXPECT_TRUE(platform::ReadWholeFile(g_WorkFolderPtr + g_RecordFileNamePtr, &csv));
    std::remove((g_WorkFolderPtr + g_RecordFileNamePtr).c_str());
    return csv;
}

std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[65536];
    // Collects the command's whole standard output in 64 KiB reads; a failed popen returns an
    // empty string.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The four files of the factory image against the kept copies (gzip files beside this test);
// MT_UPDATE_GOLDEN=1 writes them anew.
TEST_F(DataFilesTest, FactoryImageGivesTheGoldenFiles) {
    const std::string folder = std::string(MT_GOLDEN_DIR) + "/";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"factory.dat1.gz", FormatDat1File(FixedTime())},
        {"factory.dat2.gz", FormatDat2File(FixedTime(), 0, 0, 0)},
        {"factory.dat3.gz", FormatDat3File(ExportedCsv(kRecordFileSpeedDial), FixedTime())},
        {"factory.dat4.gz", FormatDat4File(ExportedCsv(kRecordFileExtension), FixedTime(), 0)},
    };
    // Any value, even an empty one, counts as set, since only getenv's null result is tested.
    const bool update = std::getenv("MT_UPDATE_GOLDEN") != nullptr;
    for (const auto& file : files) {
        const std::string path = folder + file.name;
        if (update) {
            const std::string plain = OwnTempFolder() + "golden-plain";
            ASSERT_TRUE(platform::WriteFileAtomically(plain, file.bytes));
            // gzip -n leaves out the name and time stamp, so unchanged bytes give an identical
            // compressed golden file.
            ASSERT_EQ(std::system(("gzip -9nc '" + plain + "' > '" + path + "'").c_str()), 0);
            std::remove(plain.c_str());
        }
        const std::string golden = RunCommand("gzip -dc '" + path + "'");
        // A missing or unreadable golden file decompresses to nothing and stops the test here.
        ASSERT_FALSE(golden.empty()) << path;
        EXPECT_TRUE(golden == file.bytes) << file.name << " differs from its golden copy";
    }
}

}  // namespace

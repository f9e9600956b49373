/*
 * Tests exporting and importing the record files, each a raw user record of kUserRecordChars
 * followed by the speed-dial or extension CSV. The fixture points g_WorkFolderPtr at the test
 * folder and g_RecordFileNamePtr at a file name, and TearDown clears both. ExportRecordFile and
 * ImportRecordFile take the file kind and return kRecordFileDone or kRecordFileCannotOpen.
 * WriteRecordFile and ReadRecordFile return done without acting for any kind other than 1 or 2.
 */
#include <cstring>
#include <filesystem>
#include <string>

#include "catalogue/speed_dial_store.h"
#include "files/phone_book_csv.h"
#include "files/record_files.h"
#include "files/user_info.h"
#include "files/user_record.h"
#include "files_fixture.h"

namespace {

using files_test::FixedTime;
using files_test::ReadFile;

class RecordFilesTest : public files_test::FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        // The work folder always ends in "/" here, including the nested folder used later.
        g_WorkFolderPtr = m_Dir + "/";
        g_RecordFileNamePtr = "sys-tan.txt";
    }
    void TearDown() override {
        g_WorkFolderPtr.clear();
        g_RecordFileNamePtr.clear();
        FilesTest::TearDown();
    }
    // The fixed use "2", group "03" and trunk 1 produce the CSV line "0003,0311,Name,,2,03,1"
    // checked below.
    static void StoreEntry(uint16_t entry, const char* number, const char* name) {
        SpeedDialText r{};
        std::strcpy(r.Number, number);
        std::strcpy(r.Name, name);
        std::strcpy(r.Use, "2");
        std::strcpy(r.Group, "03");
        r.TrunkGroup = 1;
        ASSERT_EQ(StoreSpeedDial(entry, r), 1);
    }
};

TEST_F(RecordFilesTest, SpeedDialRecordFileIsRawUserRecordAndCsv) {
    std::memcpy(g_UserName, "Shop", 5);
    StoreEntry(3, "0311", "Name");
    ASSERT_EQ(ExportRecordFile(kRecordFileSpeedDial), kRecordFileDone);
    const std::string bytes = ReadFile(Path("sys-tan.txt"));
    // FixedTime comes from the fixture, which makes the time stamped in the user record
    // reproducible for the comparison.
    EXPECT_EQ(bytes.substr(0, kUserRecordChars), FormatRawUserRecord(FixedTime()));
    EXPECT_EQ(bytes.substr(kUserRecordChars, SpeedDialCsvHeader().size() + 2), SpeedDialCsvHeader() + "\r\n");
    EXPECT_NE(bytes.find("\r\n0003,0311,Name,,2,03,1\r\n"), std::string::npos);
    // The exported file is readable and writable by its owner only.
    EXPECT_EQ(std::filesystem::status(Path("sys-tan.txt")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Read back into a fresh image: the user information and the entry return.
    InitDataImage();
    // Importing into a freshly initialised image shows that both the user name and the entry come
    // from the file.
    ASSERT_EQ(ImportRecordFile(kRecordFileSpeedDial), kRecordFileDone);
    EXPECT_EQ(std::string(g_UserName, 5), std::string("Shop\0", 5));
    // The name field is still terminated at byte 24.
    EXPECT_EQ(g_UserName[24], '\0');
    SpeedDialText out{};
    ASSERT_EQ(ReadSpeedDial(3, out), 1);
    EXPECT_STREQ(out.Number, "0311");
    EXPECT_STREQ(out.Name, "Name");
}

TEST_F(RecordFilesTest, ExtensionRecordFileRoundTrip) {
    g_RecordFileNamePtr = "naisen.txt";
    ASSERT_EQ(ExportRecordFile(kRecordFileExtension), kRecordFileDone);
    std::string bytes = ReadFile(Path("naisen.txt"));
    EXPECT_EQ(bytes.substr(kUserRecordChars, ExtensionCsvHeader().size() + 10),
              ExtensionCsvHeader() + "\r\n101,101,");
    // A name edited in the file comes back into the extension phone book.
    const size_t at = bytes.find("\r\n102,102,") + 10;
    bytes.insert(at, "Desk");
    ASSERT_TRUE(platform::WriteFileAtomically(Path("naisen.txt"), bytes));
    ASSERT_EQ(ImportRecordFile(kRecordFileExtension), kRecordFileDone);
    SpeedDialText out{};
    ASSERT_EQ(ReadExtensionBookEntry(0, 102, out), 1);
    EXPECT_STREQ(out.Name, "Desk");
}

// A file that starts directly with the CSV header has no user record, so it is parsed from byte 0
// and the user name is emptied.
TEST_F(RecordFilesTest, FileWithoutUserRecordEmptiesTheUserInformation) {
    // A user's CSV whose first byte is a Shift-JIS lead byte: read from its first byte.
    const std::string csv = SpeedDialCsvHeader() + "\r\n0000,777,,,1,01,0\r\n";
    ASSERT_TRUE(platform::WriteFileAtomically(Path("mine.csv"), csv));
    g_RecordFileNamePtr = "mine.csv";
    std::memcpy(g_UserName, "Kept?", 6);
    ASSERT_EQ(ImportRecordFile(kRecordFileSpeedDial), kRecordFileDone);
    EXPECT_EQ(g_UserName[0], '\0');
    SpeedDialText out{};
    ASSERT_EQ(ReadSpeedDial(0, out), 1);
    EXPECT_STREQ(out.Number, "777");
}

TEST_F(RecordFilesTest, FolderIsCreatedAndFailuresGive30) {
    // Missing folders on the path are created before the file is written.
    g_WorkFolderPtr = m_Dir + "/new/work/";
    EXPECT_EQ(ExportRecordFile(kRecordFileSpeedDial), kRecordFileDone);
    EXPECT_TRUE(std::filesystem::exists(m_Dir + "/new/work/sys-tan.txt"));

    // A folder that cannot be created: nothing is written anywhere else.
    ASSERT_TRUE(platform::WriteFileAtomically(Path("plain"), "x"));
    g_WorkFolderPtr = m_Dir + "/plain/sub/";
    // A plain file named "plain" blocks creation of the folder path, so the export returns
    // kRecordFileCannotOpen.
    EXPECT_EQ(ExportRecordFile(kRecordFileSpeedDial), kRecordFileCannotOpen);
    // A folder where the file should be: the old contents (none) stay and no temporary is left.
    g_WorkFolderPtr = m_Dir + "/";
    std::filesystem::create_directory(Path("taken.txt"));
    g_RecordFileNamePtr = "taken.txt";
    EXPECT_EQ(ExportRecordFile(kRecordFileSpeedDial), kRecordFileCannotOpen);
    // Only the three names created by this test remain, so neither failed export left a file or a
    // temporary behind.
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"new", "plain", "taken.txt"}));

    std::memcpy(g_UserName, "Kept", 5);
    g_RecordFileNamePtr = "missing.txt";
    // A failed import leaves the user information unchanged.
    EXPECT_EQ(ImportRecordFile(kRecordFileExtension), kRecordFileCannotOpen);
    EXPECT_STREQ(g_UserName, "Kept");

    // Kinds other than 1 and 2 do nothing.
    for (int kind : {0, 3, 48, 146, -1}) {
        EXPECT_EQ(WriteRecordFile(kind), kRecordFileDone) << kind;
        EXPECT_EQ(ReadRecordFile(kind), kRecordFileDone) << kind;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("missing.txt")));
}

}  // namespace

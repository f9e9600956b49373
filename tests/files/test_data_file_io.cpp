/*
 * Tests the data-file button, which saves and reads the settings, phone book, extension book and
 * key settings kinds (0 to 3) as .dat1 to .dat4 files, with CSV files for the two phone books.
 * QueueChooser answers the file dialogs from a queue, and an empty queue means cancel.
 * RecordingControls logs each busy change and can run a hook when the button goes busy. The box
 * recorder collects the message boxes shown. Each Save or Read sets the save mode, queues one path
 * and presses the button. Round trips save, read into a factory image and save again, so
 * byte-equal files prove the read restored everything the save writes.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/key_assignments.h"
#include "catalogue/speed_dial_store.h"
#include "engine/image.h"
#include "engine/speed_dial_area.h"
#include "engine/startup.h"
#include "files/data_file_io.h"
#include "files/data_files.h"
#include "files/dset_files.h"
#include "files/import_converters.h"
#include "files/phone_book_csv.h"
#include "files/record_files.h"
#include "files/user_info.h"
#include "files/user_record.h"
#include "files/xml_reader.h"
#include "files_fixture.h"
#include "platform/atomic_file.h"
#include "platform/system_info.h"
#include "platform/ui_services.h"
#include "tests/catalogue/phone_book_fixture.h"
#include "tests/support/box_recorder.h"
#include "tests/support/changed_image.h"
#include "tests/support/temp_folder.h"

namespace {

using files_test::FixedTime;

using RecordingSink = testsupport::BoxRecorder;

class QueueChooser : public platform::FileChooser {
public:
    // Both dialogs go through Next, so the titles show the order in which open and save were asked
    // for.
    std::string ChooseOpen(const std::string& title, const std::string&,
                           const std::vector<platform::FileFilter>& filters) override {
        return Next(title, filters);
    }
    std::string ChooseSave(const std::string& title, const std::string&, const std::string&,
                           const std::vector<platform::FileFilter>& filters) override {
        return Next(title, filters);
    }
    std::string Next(const std::string& title, const std::vector<platform::FileFilter>& filters) {
        titles.push_back(title);
        lastFilters = filters;
        // An empty string is the cancel answer; CancellingChangesNothing relies on it.
        if (paths.empty()) return {};
        std::string path = paths.front();
        paths.pop_front();
        return path;
    }
    std::deque<std::string> paths;
    std::vector<std::string> titles;
    std::vector<platform::FileFilter> lastFilters;
};

class RecordingControls : public DataFileControls {
public:
    void SetBusy(bool busy) override {
        changes.push_back(busy);
        // The hook runs only on the change to busy, which lets a test alter the folder after the
        // button has chosen a file but before it reads it.
        if (busy && onBusy) onBusy();
    }
    std::vector<bool> changes;
    std::function<void()> onBusy;
};

// The user stores are blanked first. At most store minus one bytes are copied, so the last byte of
// each store keeps its blanked value.
void SetUserInfo(const char* name, const char* memo) {
    BlankUserInfo();
    std::strncpy(g_UserName, name, kUserNameStore - 1);
    std::strncpy(g_UserMemo, memo, kUserMemoStore - 1);
}

// Joins the full fixed-size stores, padding included, so a comparison also catches changes past
// the visible text.
std::string UserInfoBytes() {
    std::string s;
    s.append(g_UserName, kUserNameStore)
        .append(g_UserPerson, kUserPersonStore)
        .append(g_UserPhone, kUserPhoneStore);
    s.append(g_UserAreaCode, kUserAreaCodeStore).append(g_UserInstallDate, kUserInstallDateStore);
    s.append(g_UserMemo, kUserMemoStore);
    return s;
}

// Equal bytes from `skip` on; a difference is shown around its first byte.
void ExpectSameBytes(const std::string& a, const std::string& b, size_t skip) {
    // A size difference is reported, but the common prefix is still compared so that the first
    // differing byte is shown too.
    EXPECT_EQ(a.size(), b.size());
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = skip; i < n; ++i) {
        if (a[i] == b[i]) continue;
        // Shows 120 bytes of both strings, starting 60 bytes before the difference (or at 0 near
        // the start), and stops at the first difference.
        const size_t from = i < 60 ? 0 : i - 60;
        ADD_FAILURE() << "first difference at byte " << i << ":\n"
                      << ::testing::PrintToString(a.substr(from, 120)) << "\n"
                      << ::testing::PrintToString(b.substr(from, 120));
        return;
    }
}

std::string Bytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, &bytes)) << path;
    return bytes;
}

class DataFileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitDataImage();
        SetLocalTimeSource(&FixedTime);
        platform::SetFileChooser(&m_Chooser);
        // An empty query is set both before and after each test, so a limit set by
        // FreeSpaceIsCheckedBeforeAnythingIsWritten reaches no other test.
        platform::SetFreeDiskQuery({});
        m_Dir = m_Temp.Path() + "/";
        g_DataFileFolder.clear();
    }
    void TearDown() override {
        platform::SetFileChooser(nullptr);
        platform::SetFreeDiskQuery({});
        SetLocalTimeSource(nullptr);
    }

    void Save(int kind, const std::string& name) {
        g_DataFileSaveMode = 1;
        m_Chooser.paths.push_back(m_Dir + name);
        RunDataFileButton(kind, &m_Controls);
    }
    void Read(int kind, const std::string& name) {
        g_DataFileSaveMode = 0;
        m_Chooser.paths.push_back(m_Dir + name);
        RunDataFileButton(kind, &m_Controls);
    }
    std::vector<std::string> Folder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Dir))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Saves, reads into a fresh factory image, saves again: both files must be equal.
    // `skip` leading bytes are not compared.
    void ExpectRoundTrip(int kind, const char* ext, size_t skip = 0) {
        const std::string first = std::string("first") + ext, second = std::string("second") + ext;
        Save(kind, first);
        // The fields come back by their columns, padding included: the record is the same.
        const std::string user = FormatUserRecord(FixedTime());
        // Both the image and the user information are reset, so the comparison after the read
        // passes only if the file restores both.
        InitDataImage();
        BlankUserInfo();
        Read(kind, first);
        EXPECT_EQ(FormatUserRecord(FixedTime()), user);
        Save(kind, second);
        EXPECT_TRUE(m_Sink.Boxes.empty()) << m_Sink.Boxes.front().Text;
        ExpectSameBytes(Bytes(m_Dir + first), Bytes(m_Dir + second), skip);
        // Any scratch file left by the save or the read would appear as a third name here.
        EXPECT_EQ(Folder(), (std::vector<std::string>{first, second}));  // no scratch file left
    }

    RecordingSink m_Sink;
    QueueChooser m_Chooser;
    RecordingControls m_Controls;
    testsupport::TempFolder m_Temp{"datafiles"};
    std::string m_Dir;
};

TEST_F(DataFileIoTest, SettingsAndKeyFilesRoundTripOnTheFactoryImage) {
    ExpectRoundTrip(kDataFileSettings, ".dat1");
    // The first dialog was the save dialog and the second the open dialog, and the open dialog
    // offered a single dat1 filter.
    EXPECT_EQ(m_Chooser.titles.front(), kDataFileSaveTitle);
    EXPECT_EQ(m_Chooser.titles[1], kDataFileOpenTitle);
    ASSERT_EQ(m_Chooser.lastFilters.size(), 1u);
    EXPECT_EQ(m_Chooser.lastFilters[0].Name, " dat1ﾌｧｲﾙ(*.dat1)");
    // The folder is emptied so that the next round trip's folder check sees only its own two
    // files.
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directory(m_Dir);
    ExpectRoundTrip(kDataFileKeySettings, ".dat2");
    // Busy changes come in on and off pairs, and the last one leaves the controls enabled.
    EXPECT_EQ(m_Controls.changes.size() % 2, 0u);
    EXPECT_FALSE(m_Controls.changes.back());
}

TEST_F(DataFileIoTest, SettingsRoundTripOnAChangedImage) {
    // Shift-JIS with 0x5C trail bytes ("ソ表"), "<" and "&" in the user information.
    SetUserInfo("\x83\x5C\x95\x5C<A&B>", "memo & <more>");
    const uint64_t factory = ImageDigest();
    std::string sink;
    const struct {
        int code;
        const char* values;
    } changes[] = {
        {1, "1@102"},   {12, "101@1,102@1"}, {30, "101s01@05,102s02@07"},
        {11, "03@100"}, {34, "1@05"},        {35, "1@1"},
    };
    for (const auto& change : changes) ImportPageValues(change.code, change.values, sink);
    // Guards the test: if no change had reached the image, the round trip would only repeat the
    // factory test.
    ASSERT_NE(ImageDigest(), factory);
    ExpectRoundTrip(kDataFileSettings, ".dat1");
    InitDataImage();
    // The second file differs from a factory save, which shows the changes travelled through the
    // file.
    EXPECT_NE(FormatDat1File(FixedTime()), Bytes(m_Dir + "second.dat1"));
}

TEST_F(DataFileIoTest, KeyFileRoundTripOnChangedKeys) {
    SetUserInfo("key & <labels>", "");
    // Each item changes one key of the key tables through the one-touch import.
    for (const char* item : {"101_01@B@05@", "102_03@E@1@", "148_36@B@07@", "110_12@A@00@"})
        ImportOneTouchItem(item);
    ExpectRoundTrip(kDataFileKeySettings, ".dat2");
}

// Takes the name before the reading, but passes them to the fixture in its own order: number,
// reading, name.
SpeedDialText Entry(const char* number, const char* name, const char* reading, const char* use,
                    const char* group, char trunk) {
    return phone_book_fixture::Text(number, reading, name, use, group, static_cast<uint8_t>(trunk));
}

// Names with 0x5C trail bytes ("ソ表"), "<" and "&" (the store keeps no angle brackets); a
// full-width name of 20 bytes.
void LoadPhoneBooks(char trunk = 7) {
    const struct {
        uint16_t entry;
        SpeedDialText text;
    } entries[] = {
        {0, Entry("0312345678", "\x83\x5C\x95\x5C<&>", "\xBF\xCB\xAE", "1", "01", 0)},
        {7, Entry("0*#P-M", "a&b", "", "148", "15", 3)},
        {990, Entry("9", "\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C\x83\x5C",
                    "", "7", "02", trunk)},
        {9999, Entry("12", "last<", "\xB1", "2", "01", trunk == 0 ? 0 : 1)},
    };
    // A store reports success with 1. Entries 0, 7, 990 and 9999 cover the first entry, the last
    // entry and a full-width name, and 9999's trunk group is 0 or 1 depending on the argument.
    for (auto e : entries) ASSERT_EQ(StoreSpeedDial(e.entry, e.text), 1) << e.entry;
    // Ports 101, 148 and 616 each get an extension book entry; only 101 carries the special
    // characters.
    for (uint16_t port : {101, 148, 616}) {
        SpeedDialText r = Entry("", port == 101 ? "\x83\x5C<x>&" : "ext", "\xB6\xC5", "", "", 0);
        ASSERT_EQ(StoreExtensionBookEntry(0, port, r), 1) << port;
    }
}

TEST_F(DataFileIoTest, PhoneBookFilesRoundTrip) {
    SetUserInfo("\x83\x5C<book>&", "memo");
    LoadPhoneBooks(0);
    ExpectRoundTrip(kDataFilePhoneBook, ".dat3");
    // The angle brackets are stored as spaces and the "&" is written escaped, so the saved name
    // contains its two-byte characters, a space, "&amp;" and a space.
    EXPECT_NE(Bytes(m_Dir + "second.dat3").find("\x83\x5C\x95\x5C &amp; "), std::string::npos);
    // The read also brings the copy of the speed-dial area into step with the area itself.
    EXPECT_EQ(std::memcmp(g_SpeedDialCopyA, g_SpeedDialArea, sizeof g_SpeedDialCopyA), 0);
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directory(m_Dir);
    InitDataImage();
    LoadPhoneBooks();
    ExpectRoundTrip(kDataFileExtensionBook, ".dat4");
    EXPECT_NE(Bytes(m_Dir + "second.dat4").find("\x83\x5C x &amp;"), std::string::npos);
}

TEST_F(DataFileIoTest, PhoneBookDataFileKeepsTrunkGroups) {
    LoadPhoneBooks();
    // Uses the default trunk group 7, unlike the round trip above with trunk 0, so a non-zero
    // group must survive the file.
    ExpectRoundTrip(kDataFilePhoneBook, ".dat3");
}

TEST_F(DataFileIoTest, PhoneBookCsvFilesRoundTrip) {
    SetUserInfo("csv", "");
    LoadPhoneBooks();
    // The user record of a CSV file carries the stores raw (older bytes after a NUL); the
    // entries must come back exactly.
    ExpectRoundTrip(kDataFilePhoneBook, ".csv", kUserRecordChars);
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directory(m_Dir);
    InitDataImage();
    LoadPhoneBooks();
    ExpectRoundTrip(kDataFileExtensionBook, ".csv", kUserRecordChars);
}

// Each kind is saved and then checked with outside tools, iconv and xmllint, which must be on the
// path. The file is converted from CP932 to UTF-8 and must then parse as well-formed XML.
TEST_F(DataFileIoTest, SavedFilesPassTheOutsideCheck) {
    SetUserInfo("\x83\x5C<A&B>", "&<>");
    LoadPhoneBooks();
    const char* names[] = {"s.dat1", "p.dat3", "e.dat4", "k.dat2"};
    for (int kind = 0; kind < 4; ++kind) {
        Save(kind, names[kind]);
        std::string bytes = Bytes(m_Dir + names[kind]);
        // Once iconv has turned the bytes into UTF-8, the encoding declaration must say so, or
        // xmllint would decode them a second time.
        bytes.replace(bytes.find("Shift_JIS"), 9, "UTF-8");
        ASSERT_TRUE(platform::WriteFileAtomically(m_Dir + "check.xml", bytes));
        const std::string command =
            "iconv -f CP932 -t UTF-8 '" + m_Dir + "check.xml' | xmllint --noout - 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << names[kind];
    }
    EXPECT_TRUE(m_Sink.Boxes.empty());
}

bool IsPhoneBookKind(int kind) {
    return kind == kDataFilePhoneBook || kind == kDataFileExtensionBook;
}

// A freshly started image, as the program has it before a file is read.
void FreshImage() {
    InitDataImage();
    ResetStationUseLists();
    BlankUserInfo();
}

// Every change of the changed image shows in its rendering.
TEST_F(DataFileIoTest, TheChangedImageDiffersInEveryPart) {
    using namespace changed_image;
    FreshImage();
    const Rendering factory = Render(kGroups | kKeys | kSpeedDial | kExtensions | kUser, FixedTime());
    Apply();
    const Rendering changed = Render(kGroups | kKeys | kSpeedDial | kExtensions | kUser, FixedTime());
    for (const PageChange& change : PageChanges()) {
        char code[8];
        // Codes below 1000 are formatted with three digits and the others with four, so 82 becomes
        // "*082" and 9535 becomes "*9535". The digit after the star picks the rendered group.
        std::snprintf(code, sizeof code, change.Code < 1000 ? "*%03d" : "*%04d", change.Code);
        const int group = code[1] - '0';
        bool differs = false;
        // A code counts as changed only if a row of its group starts with the code and differs
        // from the factory row at the same position.
        for (size_t n = 0; n < changed.Groups[group].size(); ++n)
            differs = differs || (changed.Groups[group][n].rfind(code, 0) == 0 &&
                                  changed.Groups[group][n] != factory.Groups[group][n]);
        EXPECT_TRUE(differs) << "code " << change.Code << " did not change";
    }
    for (const KeyedChange& change : KeyedChangeList()) {
        // The keyed change is read back through the command keys, and only as many characters as
        // the expected text are compared.
        const char* shown = RunCommandKeys(1, change.Read);
        ASSERT_NE(shown, nullptr) << change.Read;
        EXPECT_EQ(std::string(shown, std::strlen(change.Shown)), change.Shown);
    }
    EXPECT_NE(changed.Keys, factory.Keys);
    EXPECT_NE(changed.SpeedDial, factory.SpeedDial);
    EXPECT_NE(changed.Extensions, factory.Extensions);
    EXPECT_NE(changed.User, factory.User);
}

// The changed image saved in every file kind and read into a freshly started image comes back
// whole: the catalogue, the key tables, the lists and the user information render as before.
// The phone books go by data file, by CSV file, or by the CSV record files of the transfers
// (written and read in CSV mode 1).
TEST_F(DataFileIoTest, AWholeChangedImageComesBackFromEveryFileKind) {
    using namespace changed_image;
    struct File {
        const char* Name;
        int Kind;
    };
    // The settings and key files go as data files in all three sets; only the phone books change
    // form. Kinds 1 and 2 are the phone book and the extension book.
    const struct {
        const char* What;
        std::vector<File> Files;
        bool RecordFiles;
    } sets[] = {
        {"data files", {{"w.dat1", 0}, {"w.dat2", 3}, {"w.dat3", 1}, {"w.dat4", 2}}, false},
        {"CSV files", {{"w.dat1", 0}, {"w.dat2", 3}, {"sys-tan.csv", 1}, {"naisen.csv", 2}}, false},
        {"record files", {{"w.dat1", 0}, {"w.dat2", 3}, {"sys-tan.txt", 1}, {"naisen.txt", 2}}, true},
    };
    constexpr unsigned kAll = kGroups | kKeys | kSpeedDial | kExtensions | kUser;
    for (const auto& set : sets) {
        SCOPED_TRACE(set.What);
        FreshImage();
        Apply();
        const Rendering before = Render(kAll, FixedTime());
        auto recordFile = [&](const File& file, bool write) {
            // The work folder already ends with "/", so the record file name is appended directly.
            g_WorkFolderPtr = m_Dir;
            g_RecordFileNamePtr = file.Name;
            g_PhoneBookCsvMode = 1;
            const int kind = file.Kind == kDataFilePhoneBook ? kRecordFileSpeedDial : kRecordFileExtension;
            EXPECT_EQ(write ? ExportRecordFile(kind) : ImportRecordFile(kind), kRecordFileDone) << file.Name;
            // CSV mode goes back to 0 so that the data-file saves and reads that follow use the
            // default mode.
            g_PhoneBookCsvMode = 0;
        };
        for (const File& file : set.Files) {
            if (set.RecordFiles && IsPhoneBookKind(file.Kind)) {
                recordFile(file, true);
            } else {
                Save(file.Kind, file.Name);
            }
        }
        // The image is freshly started between writing and reading, so the rendering matches only
        // if the files carry every part back.
        FreshImage();
        for (const File& file : set.Files) {
            if (set.RecordFiles && IsPhoneBookKind(file.Kind)) {
                recordFile(file, false);
            } else {
                Read(file.Kind, file.Name);
            }
        }
        EXPECT_TRUE(m_Sink.Boxes.empty()) << m_Sink.Boxes.front().Text;
        ExpectSame(before, Render(kAll, FixedTime()), set.What);
        // The folder is emptied for the next set, because the record files reuse names across
        // sets.
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directory(m_Dir);
    }
}

TEST_F(DataFileIoTest, SettingsReplayOrderAroundTheExtensionBlock) {
    struct Case {
        const char* body;
        const char* order;
        int first = 0;
        int last = 9999;
    } cases[] = {
        {"<h082_1>1@1</h082_1><h081>1</h081><h082>2@2</h082>", "*0821#1#|*0811#|*0822#2#"},
        {"<h082>1@1</h082><h081>1</h081><h082>2@2</h082>", "*0821#1#|*0811#|*0822#2#"},
        {"<h082>1@1</h082><h081>1</h081>", "*0821#1#|*0811#|*0821#1#"},
        {"<h084>1@1</h084><h430>4</h430><h710>7</h710>", "*4304#|*7107#|*08411#"},
        // In the order of the codes, whatever the document's order; a range keys its codes only.
        {"<h9535>1</h9535><h120>1</h120><h090>1</h090><h120>2</h120>", "*0901#|*1201#|*95351#"},
        {"<h430>4</h430><h090>1</h090><h120>1</h120><h084>1@1</h084>", "*1201#|*4304#", 100, 500},
    };
    for (const Case& c : cases) {
        CXmlReader reader;
        ASSERT_EQ(reader.LoadBytes(std::string("<root>") + c.body + "</root>"), 1);
        std::string sink;
        // Collections from the previous case would otherwise be replayed with this one.
        ResetImportCollections();
        ReplaySettingsDocument(reader, sink, c.first, c.last);
        // Each replayed item ends with a newline. The newlines are turned into "|", and the
        // trailing one is dropped.
        for (char& ch : sink) {
            if (ch == '\n') ch = '|';
        }
        sink.pop_back();
        std::string expected = c.order;
        // The extension numbers' item form depends on the code's index fields; compare the codes.
        std::string codes, expectedCodes;
        // Keeps the first four characters of each item, so "*0821#1#|*0811#" becomes "*082|*081|".
        // The break stops the loop before find returns npos, which would make pos wrap to 0.
        for (size_t pos = 0; pos < sink.size(); pos = sink.find('|', pos) + 1) {
            codes += sink.substr(pos, 4) + "|";
            if (sink.find('|', pos) == std::string::npos) break;
        }
        for (size_t pos = 0; pos < expected.size(); pos = expected.find('|', pos) + 1) {
            expectedCodes += expected.substr(pos, 4) + "|";
            if (expected.find('|', pos) == std::string::npos) break;
        }
        EXPECT_EQ(codes, expectedCodes) << c.body << " -> " << sink;
    }
}

TEST_F(DataFileIoTest, ChoosingAgainAfterAMissingOrUnreadableFile) {
    std::filesystem::create_directory(m_Dir + "folder.dat1");
    // Two missing paths and a folder each produce a box, and the button opens the dialog again
    // after each. The fourth dialog finds the queue empty and cancels.
    m_Chooser.paths = {m_Dir + "missing.dat1", m_Dir + "missing.dat1", m_Dir + "folder.dat1"};
    g_DataFileSaveMode = 0;
    RunDataFileButton(kDataFileSettings, &m_Controls);
    ASSERT_EQ(m_Sink.Boxes.size(), 3u);
    EXPECT_EQ(m_Sink.Boxes[0].Text, kDataFileNotFoundText);
    EXPECT_EQ(m_Sink.Boxes[0].Title, kDataFileNotFoundTitle);
    EXPECT_EQ(m_Sink.Boxes[1].Text, kDataFileNotFoundText);
    EXPECT_EQ(m_Sink.Boxes[2].Text, kDataFileCannotOpenText);
    EXPECT_EQ(m_Sink.Boxes[2].Title, kDataFileCannotOpenTitle);
    EXPECT_EQ(m_Sink.Boxes[2].Style, platform::kBoxOk | platform::kBoxIconWarning);
    EXPECT_EQ(m_Chooser.titles.size(), 4u);   // the fourth was cancelled
    // None of the three refusals got as far as going busy.
    EXPECT_TRUE(m_Controls.changes.empty());  // the controls were never disabled
}

TEST_F(DataFileIoTest, ABrokenDocumentIsAReadErrorAndKeepsTheUserInformation) {
    SetUserInfo("kept", "kept too");
    const std::string user = UserInfoBytes();
    const uint64_t image = ImageDigest();
    // The three documents are an unclosed root, a character reference without its semicolon, and a
    // DOCTYPE declaring an external entity. Each is read as both the settings kind and the key
    // kind.
    for (const char* bytes : {"<root><USER>2026</USER><h000>1</h000>", "<root>&#62</root>",
                              "<!DOCTYPE r [<!ENTITY a SYSTEM \"/etc/passwd\">]><root>&a;</root>"}) {
        for (auto [kind, name] :
             {std::pair{kDataFileSettings, "broken.dat1"}, {kDataFileKeySettings, "broken.dat2"}}) {
            m_Sink.Boxes.clear();
            ASSERT_TRUE(platform::WriteFileAtomically(m_Dir + name, bytes));
            Read(kind, name);
            ASSERT_EQ(m_Sink.Boxes.size(), 1u);
            EXPECT_EQ(m_Sink.Boxes[0].Text, kDataFileReadErrorText);
            EXPECT_EQ(m_Sink.Boxes[0].Title, kDataFileErrorTitle);
            // A failed read leaves both the user information and the image digest as they were.
            EXPECT_EQ(UserInfoBytes(), user);
            EXPECT_EQ(ImageDigest(), image);
        }
    }
    // After the failed reads, the controls end up enabled.
    EXPECT_FALSE(m_Controls.changes.back());
}

TEST_F(DataFileIoTest, ASettingsFileWithoutUserElementEmptiesTheUserInformation) {
    SetUserInfo("old", "old");
    // The upper-case extension is accepted. A settings file with no USER element leaves every byte
    // of the user stores NUL.
    ASSERT_TRUE(platform::WriteFileAtomically(m_Dir + "bare.DAT1", "<root><h000>7350</h000></root>"));
    Read(kDataFileSettings, "bare.DAT1");
    EXPECT_TRUE(m_Sink.Boxes.empty());
    EXPECT_EQ(UserInfoBytes(), std::string(UserInfoBytes().size(), '\0'));
    EXPECT_EQ(Folder(), std::vector<std::string>{"bare.DAT1"});
}

TEST_F(DataFileIoTest, PhoneBookFileWithTheUserRecordAfterItsSectionIsRefused) {
    SetUserInfo("kept", "");
    const std::string user = UserInfoBytes();
    // The USER element comes after the systan section, which this test expects to be refused.
    ASSERT_TRUE(platform::WriteFileAtomically(
        m_Dir + "late.dat3",
        "<?xml version=\"1.0\"?>\r\n<root>\r\n<systan>\r\n</systan>\r\n<USER>\r\nx\r\n</USER>\r\n</root>"));
    Read(kDataFilePhoneBook, "late.dat3");
    ASSERT_EQ(m_Sink.Boxes.size(), 1u);
    EXPECT_EQ(m_Sink.Boxes[0].Text, kDataFileReadErrorText);
    EXPECT_EQ(UserInfoBytes(), user);
    EXPECT_EQ(Folder(), std::vector<std::string>{"late.dat3"});
}

TEST_F(DataFileIoTest, PhoneBookDataFileTakesTheUserRecordAndLeavesNoScratchFile) {
    SetUserInfo("\x83\x5C<book>&", "memo");
    Save(kDataFilePhoneBook, "book.dat3");
    Save(kDataFileExtensionBook, "ext.dat4");
    ASSERT_TRUE(m_Sink.Boxes.empty());
    EXPECT_EQ(Folder(), (std::vector<std::string>{"book.dat3", "ext.dat4"}));
    // The user record is taken before the stores are blanked, and each phone book file must
    // restore it unchanged.
    const std::string user = FormatUserRecord(FixedTime());
    for (auto [kind, name] :
         {std::pair{kDataFilePhoneBook, "book.dat3"}, {kDataFileExtensionBook, "ext.dat4"}}) {
        BlankUserInfo();
        Read(kind, name);
        EXPECT_TRUE(m_Sink.Boxes.empty());
        EXPECT_EQ(FormatUserRecord(FixedTime()), user) << name;
    }
    EXPECT_EQ(Folder(), (std::vector<std::string>{"book.dat3", "ext.dat4"}));
}

TEST_F(DataFileIoTest, AFileThatGoesAwayOrLeavesNoRoomForTheScratchFileIsMissing) {
    Save(kDataFilePhoneBook, "book.dat3");
    Save(kDataFilePhoneBook, "book.csv");
    Save(kDataFileSettings, "s.dat1");
    // Taken away once the reading has started: roads A and B miss the file, road C cannot load it.
    const struct {
        int kind;
        const char* name;
        const char* text;
    } gone[] = {
        {kDataFilePhoneBook, "book.dat3", kDataFileMissingText},
        {kDataFilePhoneBook, "book.csv", kDataFileMissingText},
        {kDataFileSettings, "s.dat1", kDataFileReadErrorText},
    };
    for (const auto& c : gone) {
        m_Sink.Boxes.clear();
        const std::string path = m_Dir + c.name;
        // The hook deletes the file as soon as the button goes busy, that is, after the file has
        // been chosen.
        m_Controls.onBusy = [path] { std::remove(path.c_str()); };
        Read(c.kind, c.name);
        ASSERT_EQ(m_Sink.Boxes.size(), 1u) << c.name;
        // Both phone book forms report the file as missing, while the settings read reports a read
        // error.
        EXPECT_EQ(m_Sink.Boxes[0].Text, c.text) << c.name;
        EXPECT_EQ(m_Sink.Boxes[0].Title, kDataFileErrorTitle);
    }
    m_Controls.onBusy = nullptr;
    // A name so long that no scratch name fits beside it.
    const std::string longName = std::string(246, 'a') + ".dat1";
    std::ofstream(m_Dir + longName) << "<root><USER>2026</USER></root>";
    ASSERT_TRUE(std::filesystem::exists(m_Dir + longName));
    SetUserInfo("kept", "");
    const std::string user = UserInfoBytes();
    m_Sink.Boxes.clear();
    Read(kDataFileSettings, longName);
    ASSERT_EQ(m_Sink.Boxes.size(), 1u);
    EXPECT_EQ(m_Sink.Boxes[0].Text, kDataFileMissingText);
    EXPECT_EQ(UserInfoBytes(), user);
}

TEST_F(DataFileIoTest, AFileBeyondTheReadersSizeIsAReadError) {
    for (auto [kind, name] : {std::pair{kDataFileSettings, "big.dat1"},
                              {kDataFilePhoneBook, "big.dat3"},
                              {kDataFileExtensionBook, "big.dat4"}}) {
        m_Sink.Boxes.clear();
        std::ofstream(m_Dir + name) << "<root>";
        // The file is extended to one byte past the reader's limit; after its first bytes it holds
        // only zeros.
        std::filesystem::resize_file(m_Dir + name, kXmlReaderMaxBytes + 1);
        Read(kind, name);
        ASSERT_EQ(m_Sink.Boxes.size(), 1u) << name;
        EXPECT_EQ(m_Sink.Boxes[0].Text, kDataFileReadErrorText) << name;
        // Each file is removed after its case, so the folder ends empty.
        std::filesystem::remove(m_Dir + name);
    }
    EXPECT_TRUE(Folder().empty());
}

// Only the settings file and the group-0 transfer file carry the maintenance password (code
// 000); the others stay readable.
TEST_F(DataFileIoTest, FilesWithThePasswordAreTheOwnersOnly) {
    const struct {
        int kind;
        const char* name;
        unsigned mode;
    } saves[] = {{kDataFileSettings, "s.dat1", 0600},
                 {kDataFileKeySettings, "k.dat2", 0644},
                 {kDataFilePhoneBook, "p.dat3", 0644},
                 {kDataFileExtensionBook, "e.dat4", 0644}};
    for (const auto& save : saves) {
        Save(save.kind, save.name);
        // Only the permission bits are compared; the mask drops the file-type bits.
        struct stat info {};
        ASSERT_EQ(stat((m_Dir + save.name).c_str(), &info), 0) << save.name;
        EXPECT_EQ(info.st_mode & 0777, save.mode) << save.name;
    }
    EXPECT_NE(Bytes(m_Dir + "s.dat1").find("<h000>\r\n7350\r\n"), std::string::npos);
    // The transfer files for groups 0 and 1 are written, and only group 0's file is restricted to
    // the owner.
    for (auto [group, name, mode] : {std::tuple{0, "dset-000.txt", 0600u}, {1, "dset-100.txt", 0644u}}) {
        ASSERT_EQ(WriteDsetFiles(group, m_Dir, 0, 0), 1);
        struct stat info {};
        ASSERT_EQ(stat((m_Dir + name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 0777, mode) << name;
    }
    EXPECT_NE(Bytes(m_Dir + "dset-000.txt").find("<h000>\r\n7350\r\n"), std::string::npos);
}

// Settings and key settings have no CSV form: such a name writes nothing and says the save failed,
// rather than leaving the user believing the data saved.
TEST_F(DataFileIoTest, CsvNamesAreWrittenOnlyForPhoneBooks) {
    for (auto [kind, name] :
         {std::pair{kDataFileSettings, "settings.csv"}, {kDataFileKeySettings, "keys.CSV"}}) {
        m_Sink.Boxes.clear();
        // A CSV name for these kinds shows one save-error box and creates no file.
        Save(kind, name);
        ASSERT_EQ(m_Sink.Boxes.size(), 1u) << name;
        EXPECT_EQ(m_Sink.Boxes[0].Text, kDataFileSaveErrorText);
        EXPECT_EQ(m_Sink.Boxes[0].Title, kDataFileErrorTitle);
        EXPECT_TRUE(Folder().empty()) << name;
    }
    m_Sink.Boxes.clear();
    // For a phone book, an upper-case ".CSV" is written under the name exactly as given.
    Save(kDataFilePhoneBook, "book.CSV");
    EXPECT_TRUE(m_Sink.Boxes.empty());
    EXPECT_EQ(Folder(), std::vector<std::string>{"book.CSV"});
}

TEST_F(DataFileIoTest, FreeSpaceIsCheckedBeforeAnythingIsWritten) {
    // One byte short of the dat1 requirement: a no-space box is shown, no file is written and the
    // controls are never disabled.
    uint64_t free = kDat1FreeBytes - 1;
    platform::SetFreeDiskQuery([&](const std::string&) { return std::optional<uint64_t>(free); });
    Save(kDataFileSettings, "tight.dat1");
    ASSERT_EQ(m_Sink.Boxes.size(), 1u);
    EXPECT_EQ(m_Sink.Boxes[0].Text, kDataFileNoSpaceText);
    EXPECT_EQ(m_Sink.Boxes[0].Title, kDataFileErrorTitle);
    EXPECT_TRUE(Folder().empty());
    EXPECT_TRUE(m_Controls.changes.empty());
    // Exactly the required amount is enough, and no new box appears.
    free = kDat1FreeBytes;
    Save(kDataFileSettings, "tight.dat1");
    EXPECT_EQ(m_Sink.Boxes.size(), 1u);
    EXPECT_EQ(Folder(), std::vector<std::string>{"tight.dat1"});
    // The key settings kind has its own requirement; one byte under it adds a second box.
    free = kDat2FreeBytes - 1;
    Save(kDataFileKeySettings, "keys.dat2");
    EXPECT_EQ(m_Sink.Boxes.size(), 2u);
}

TEST_F(DataFileIoTest, AFailedWriteIsReportedAndLeavesNoFile) {
    g_DataFileSaveMode = 1;
    for (int kind : {kDataFileSettings, kDataFileKeySettings, kDataFilePhoneBook, kDataFileExtensionBook}) {
        m_Sink.Boxes.clear();
        // A file in a folder that does not exist cannot be written; each kind shows a save-error
        // box and leaves nothing behind.
        m_Chooser.paths.push_back(m_Dir + "no-such-folder/file.dat");
        RunDataFileButton(kind, &m_Controls);
        ASSERT_EQ(m_Sink.Boxes.size(), 1u) << kind;
        EXPECT_EQ(m_Sink.Boxes[0].Text, kDataFileSaveErrorText);
    }
    EXPECT_TRUE(Folder().empty());
}

TEST_F(DataFileIoTest, CancellingChangesNothing) {
    const uint64_t image = ImageDigest();
    for (int mode : {0, 1}) {
        g_DataFileSaveMode = mode;
        // The queue is empty, so each of the eight presses (four kinds in both modes) cancels at
        // the dialog.
        for (int kind = 0; kind < 4; ++kind) RunDataFileButton(kind, &m_Controls);
    }
    EXPECT_EQ(ImageDigest(), image);
    EXPECT_TRUE(m_Sink.Boxes.empty());
    EXPECT_TRUE(m_Controls.changes.empty());
    EXPECT_TRUE(Folder().empty());
}

TEST_F(DataFileIoTest, AMissingNameGetsTheKindsExtension) {
    // A name without an extension is saved with the extension of its kind, here ".dat2".
    Save(kDataFileKeySettings, "keys");
    EXPECT_EQ(Folder(), std::vector<std::string>{"keys.dat2"});
}

}  // namespace

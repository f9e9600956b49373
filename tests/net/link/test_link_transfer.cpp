// Whole link sessions against the test main unit on loopback: both directions, the speed-dial
// transfers, and every way the unit can fail the PC.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "engine/image.h"
#include "engine/startup.h"
#include "files/dset_files.h"
#include "files/phone_book_csv.h"
#include "files/record_files.h"
#include "files/user_record.h"
#include "files/xml_reader.h"
#include "net/link/link_files.h"
#include "net/link/link_session.h"
#include "platform/atomic_file.h"
#include "tests/support/changed_image.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_main_unit.h"

namespace net {
namespace {

using testunit::Fault;

// Returns an empty string when the file cannot be read, because the result of ReadWholeFile is
// ignored; the import hook then rejects such input at its "<root>" check.
std::string ReadFile(const std::string& path) {
    std::string bytes;
    platform::ReadWholeFile(path, &bytes);
    return bytes;
}

// A body of the given length whose bytes tell their file and place apart.
std::string FixtureBody(const std::string& name, size_t length) {
    // The name and a CRLF come first, then filler letters chosen by absolute offset, so the byte
    // at offset 12 is 'm'; resize cuts into the name itself when length is shorter than the name
    // plus CRLF.
    std::string body = name + "\r\n";
    while (body.size() < length) body += static_cast<char>('a' + body.size() % 26);
    body.resize(length);
    return body;
}

// Replaces the session's file builders and importer with hooks that write recognisable bodies and
// log each call, then runs the session against a test main unit on loopback ports.
class LinkTransfer : public ::testing::Test {
protected:
    // Order matters: the data image is reset first, the work folder is the temp folder with a
    // trailing slash, and a free PC-side port is picked before any unit is started.
    void SetUp() override {
        InitDataImage();
        m_Work = m_Temp.Path();
        m_Session.SetWorkFolder(m_Work + "/");
        m_PcPort = testunit::FreeLoopbackPort();

        LinkFileHooks hooks;
        // Builders: every file of a group, one of them longer than a body piece.
        hooks.WriteDsetFiles = [this](int group, const std::string& folder, int, int fw501) {
            // Each call is logged with its group and firmware flag, so tests can check which
            // groups were built and with which flag.
            m_Built.push_back("group " + std::to_string(group) + " fw " + std::to_string(fw501));
            for (const char* name : g_TransferFileNames) {
                std::string text = name;
                // Only this group's files are written: the name must start with "dset-" and carry
                // the group digit at index 5, so "dset-300-1.txt" belongs to group 3;
                // "dset-9000.txt" is always skipped.
                if (text.rfind("dset-", 0) != 0 || text[5] != '0' + group || text == "dset-9000.txt")
                    continue;
                platform::WriteFileAtomically(folder + "/" + text,
                                              FixtureBody(text, text == "dset-300-1.txt" ? 3000 : 200));
            }
            // Returning 0 for m_FailGroup makes that group's build fail; the default of -1 matches
            // no group.
            return m_FailGroup == group ? 0 : 1;
        };
        hooks.WriteMultimaFiles = [this](const std::string& oneTouch, const std::string& multima, int,
                                         int fw501) {
            // Writes one-touch at the given path and four multima files beside the multima path,
            // each 1500 bytes long, and always reports success.
            m_Built.push_back("multima fw " + std::to_string(fw501));
            platform::WriteFileAtomically(oneTouch, FixtureBody("one-touch.txt", 700));
            std::string folder = multima.substr(0, multima.rfind('/'));
            for (const char* name : {"multima101.txt", "multima113.txt", "multima125.txt", "multima137.txt"})
                platform::WriteFileAtomically(folder + "/" + name, FixtureBody(name, 1500));
            return 1;
        };
        // Factory for the sys-tan and naisen builders: each listed name is written next to the
        // first output path as the name followed by the whole source file, so a source of "speed
        // dial\r\n" gives "sys-tan1500.txtspeed dial\r\n"; an empty or unreadable source still
        // writes the files but returns 0.
        auto numbered = [](std::vector<std::string> names) {
            return [names](const std::string& source, const std::string& first, int) {
                std::string folder = first.substr(0, first.rfind('/'));
                std::string text = ReadFile(source);
                for (const std::string& name : names)
                    platform::WriteFileAtomically(folder + "/" + name, name + text);
                return text.empty() ? 0 : 1;
            };
        };
        std::vector<std::string> sysTan;
        // Twenty names, block times 500 in four digits: sys-tan0000.txt, sys-tan0500.txt, and so
        // on up to sys-tan9500.txt.
        for (int block = 0; block < 20; ++block) {
            char name[32];
            std::snprintf(name, sizeof name, "sys-tan%04d.txt", block * 500);
            sysTan.push_back(name);
        }
        hooks.WriteSysTanFiles = numbered(sysTan);
        hooks.WriteNaisenFiles = numbered({"naisen101.txt", "naisen144.txt", "naisen337.txt"});
        // Logs each name and the permission bits of the received XML (0 when stat fails), refuses
        // XML that does not begin with "<root>", and writes "converted\n" plus the XML to the
        // target with mode 0600.
        hooks.ImportReceivedFile = [this](const std::string& name, const std::string& xmlPath,
                                          const std::string& target, int fw501) {
            m_Imported.push_back(name);
            struct stat info {};
            m_XmlModes.push_back(stat(xmlPath.c_str(), &info) == 0 ? info.st_mode & 0777 : 0);
            std::string xml = ReadFile(xmlPath);
            if (xml.rfind("<root>", 0) != 0) return 0;
            return platform::WriteFileAtomically(target, "converted\n" + xml, 0600) ? 1 : 0;
        };
        // SetLinkFiles returns the hooks it displaces; they are kept so TearDown can put them
        // back.
        m_SavedHooks = SetLinkFiles(std::move(hooks));
    }

    void TearDown() override { SetLinkFiles(std::move(m_SavedHooks)); }

    // The unit is created first because the session needs its listening port; every unit gets
    // password "7350" and the PC port from SetUp, and its silence callback arms the test clock.
    std::unique_ptr<testunit::TestMainUnit> StartUnit(testunit::UnitConfig config = {}) {
        config.Password = "7350";
        config.PcListenPort = m_PcPort;
        config.OnSilence = [this] { m_Clock.Arm(); };
        auto unit = std::make_unique<testunit::TestMainUnit>(std::move(config));
        m_Session.SetPeerAddresses("127.0.0.1", unit->Port(), "", m_PcPort);
        return unit;
    }

    // Each body is wrapped in root tags, so a 2500-byte body gives a 2513-byte file that passes
    // the importer's "<root>" check.
    static std::map<std::string, std::string> UnitFiles(const std::vector<std::string>& names) {
        std::map<std::string, std::string> files;
        for (const std::string& name : names) files[name] = "<root>" + FixtureBody(name, 2500) + "</root>";
        return files;
    }

    // Lists the qBU_N folder under the work folder; with the error_code overload a missing folder
    // yields an empty list instead of throwing, which the tests read as no temporary files left.
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_Work + "/qBU_N", error))
            names.push_back(entry.path().filename());
        return names;
    }

    testunit::LinkTestClock m_Clock;
    testunit::BoxRecorder m_Boxes;
    testunit::ProgressRecorder m_Progress;
    CLinkSession m_Session;
    testsupport::TempFolder m_Temp{"link_test"};
    std::string m_Work;
    int m_PcPort = 0;
    int m_FailGroup = -1;
    std::vector<std::string> m_Built, m_Imported;
    std::vector<unsigned> m_XmlModes;  // of the received bodies in the work folder
    // The hooks in place before SetUp, restored by TearDown.
    LinkFileHooks m_SavedHooks;
};

// Receives every unit file: each one goes through the importer hook, ends at mode 0600, and
// afterwards no socket, temporary file or unit password is left behind.
TEST_F(LinkTransfer, ReceiveUnitDataEndToEnd) {
    std::vector<std::string> names(g_UnitReceiveFiles.begin(), g_UnitReceiveFiles.end());
    testunit::UnitConfig config;
    config.Files = UnitFiles(names);
    auto unit = StartUnit(config);
    EXPECT_EQ(m_Session.ReceiveUnitData(0), 0);
    unit->Join();
    // The streamed front() is evaluated only when the check fails, so it never touches an empty
    // vector.
    EXPECT_TRUE(unit->Problems.empty()) << unit->Problems.front();
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    EXPECT_EQ(unit->UdType, "DOWNLOAD");
    EXPECT_EQ(unit->ListLines[2], "<DSET-000>127.0.0.1/dset-000.txt</DSET-000>");
    EXPECT_EQ(unit->Requested, names);
    EXPECT_EQ(m_Imported, names);
    EXPECT_EQ(m_XmlModes, std::vector<unsigned>(names.size(), 0600u));  // dset-000.txt holds the password
    for (const std::string& name : names) {
        EXPECT_EQ(ReadFile(m_Work + "/" + name), "converted\n" + config.Files[name]) << name;
        struct stat info {};
        ASSERT_EQ(stat((m_Work + "/" + name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_TRUE(m_Session.m_TransferList.empty());
    EXPECT_EQ(m_Session.m_strFwVer, "5.01");
    EXPECT_EQ(m_Session.m_bFw501, 1);
    EXPECT_EQ(m_Session.m_nPhase, 3);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(m_Session.m_pClientSocket, nullptr);
    EXPECT_EQ(m_Session.m_pListenSocket, nullptr);
    EXPECT_TRUE(m_Session.m_strUnitPassword.empty());  // wiped when the session ended
    // After the initial 0 and 5, the ten per-file positions start at 5 and rise by 9 each,
    // reaching 5 + 9 × 9 = 86 for the last file, before the final 100.
    EXPECT_EQ(m_Progress.Values(kPostSetPos),
              (std::vector<intptr_t>{0, 5, 5, 14, 23, 32, 41, 50, 59, 68, 77, 86, 100}));
    // The file list: 1 s before its header, 3 s between header and body, 3 s after. Per file: 3 s
    // before the authorised request, 10 s before the body, 1 s in the body read. 2 s at the end.
    EXPECT_EQ(m_Clock.SleptMs(), 7000u + 10 * 14000 + 2000);
}

TEST_F(LinkTransfer, ReceiveSpeedDialDataAndTheLineModeCheck) {
    testunit::UnitConfig config;
    config.Files = UnitFiles({"naisen.txt", "sys-tan.txt"});
    config.LineModeCheck = true;
    config.FirstReplyWithBody = true;  // a body on the first reply is skipped in step
    auto unit = StartUnit(config);
    EXPECT_EQ(m_Session.ReceiveSpeedDialData(), 0);
    unit->Join();
    EXPECT_TRUE(unit->Problems.empty()) << unit->Problems.front();
    EXPECT_EQ(unit->Requested, (std::vector<std::string>{"naisen.txt", "sys-tan.txt"}));
    EXPECT_EQ(ReadFile(m_Work + "/sys-tan.txt"), "converted\n" + config.Files["sys-tan.txt"]);
    // With LineModeCheck on, the session is expected to switch to its slow mode.
    EXPECT_EQ(m_Session.m_bSlow, 1);
}

// The check reply pads its values with CRLFs and spaces and carries Shift_JIS bytes in a name; the
// session must still read firmware 5.01 and accept the unit, shown by no box and m_bFw501 set.
TEST_F(LinkTransfer, AConnectionReplyWithLineEndsAndShiftJisText) {
    testunit::UnitConfig config;
    config.Files = UnitFiles({"naisen.txt", "sys-tan.txt"});
    config.CheckReply =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<fw_ver>\r\n 5.01\r\n</fw_ver>\r\n"
        "<dev_type>\r\n  qB/N\r\n</dev_type>\r\n<password> 7350 </password>\r\n"
        "<name>\x87\x40\x83\x5C</name>\r\n</root>\r\n";
    auto unit = StartUnit(config);
    EXPECT_EQ(m_Session.ReceiveSpeedDialData(), 0);
    unit->Join();
    EXPECT_TRUE(unit->Problems.empty()) << unit->Problems.front();
    EXPECT_TRUE(m_Boxes.Boxes.empty()) << m_Boxes.Boxes.front().Text;
    EXPECT_EQ(m_Session.m_bFw501, 1);
}

TEST_F(LinkTransfer, SendUnitDataEndToEnd) {
    // The unit data files must exist in the work folder before the send, because the unit fetches
    // them from the PC.
    ASSERT_EQ(m_Session.BuildUnitDataFiles(), 1);
    auto unit = StartUnit();
    EXPECT_EQ(m_Session.SendUnitData(0), 0);
    unit->Join();
    EXPECT_TRUE(unit->Problems.empty()) << unit->Problems.front();
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    EXPECT_EQ(unit->UdType, "UPLOAD");
    // The 32 file entries occupy indexes 2 to 33, so the one-touch entry at 33 is the last of them
    // and three list lines are not file entries.
    EXPECT_EQ(unit->ListLines.size(), 32u + 3);
    EXPECT_EQ(unit->ListLines[2], "<DSET-000>127.0.0.1/dset-000.txt</DSET-000>");
    EXPECT_EQ(unit->ListLines[33], "<ONE-TOUCH>127.0.0.1/one-touch.txt</ONE-TOUCH>");
    EXPECT_EQ(unit->ListLines[34 - 2], unit->ListLines[33]);
    EXPECT_EQ(unit->FetchOrder, std::vector<std::string>(g_UnitSendFiles.begin(), g_UnitSendFiles.end()));
    // Every body the unit fetched must match the file on disk byte for byte.
    for (const auto& [name, body] : unit->Received) EXPECT_EQ(body, ReadFile(m_Work + "/" + name)) << name;
    EXPECT_EQ(unit->Received.size(), 31u);
    // Group 9 and the key files were built when the unit asked for them, with its firmware flag.
    EXPECT_EQ(m_Built,
              (std::vector<std::string>{"group 0 fw 0", "group 1 fw 0", "group 2 fw 0", "group 3 fw 0",
                                        "group 4 fw 0", "group 5 fw 0", "group 6 fw 0", "group 7 fw 0",
                                        "group 8 fw 0", "group 9 fw 1", "multima fw 1"}));
    EXPECT_TRUE(m_Session.m_TransferList.empty());
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(m_Progress.Values(kPostSetPos).back(), 100);
}

TEST_F(LinkTransfer, SendSpeedDialDataEndToEnd) {
    // CSV sources for the sys-tan and naisen builders; the fixture's numbered builders copy them
    // into every output file.
    platform::WriteFileAtomically(m_Work + "/sys-tan.txt", "speed dial\r\n");
    platform::WriteFileAtomically(m_Work + "/naisen.txt", "extensions\r\n");
    ASSERT_EQ(m_Session.BuildSystemSpeedDialFile(), 1);
    ASSERT_EQ(m_Session.BuildExtensionBookFile(), 1);
    // Only entries 3 and 20 are selected; the single sys-tan file fetched, sys-tan1500.txt, is
    // block 3 of the fixture's names, which step by 500.
    SpeedDialSelection selection{};
    selection[3] = 1;
    selection[20] = 1;
    auto unit = StartUnit();
    EXPECT_EQ(m_Session.SendSpeedDialData(selection), 0);
    unit->Join();
    EXPECT_TRUE(unit->Problems.empty()) << unit->Problems.front();
    EXPECT_EQ(unit->FetchOrder, (std::vector<std::string>{"sys-tan1500.txt", "naisen101.txt", "naisen144.txt",
                                                          "naisen337.txt", "naisen337.txt"}));
    EXPECT_EQ(unit->Received["sys-tan1500.txt"], "sys-tan1500.txtspeed dial\r\n");
    EXPECT_EQ(unit->Received["naisen144.txt"], "naisen144.txtextensions\r\n");
}

TEST_F(LinkTransfer, ASecondTransferAfterAFailedOne) {
    {
        // The inner scope destroys the first unit before the second one starts, so the two never
        // listen at the same time.
        testunit::UnitConfig config;
        config.FaultMode = Fault::Busy404;
        auto unit = StartUnit(config);
        EXPECT_EQ(m_Session.ReceiveUnitData(0), -1);
    }
    EXPECT_EQ(m_Session.m_pClientSocket, nullptr);
    EXPECT_EQ(m_Session.m_TransferList.size(), 10u);  // the names stay until the next operation
    testunit::UnitConfig config;
    config.Files = UnitFiles({"naisen.txt", "sys-tan.txt"});
    auto unit = StartUnit(config);
    EXPECT_EQ(m_Session.ReceiveSpeedDialData(), 0);
}

TEST_F(LinkTransfer, AFailedBuildLeavesNothingToServe) {
    // Makes the group 3 builder return 0, so BuildUnitDataFiles fails and the send that follows
    // must refuse with -1.
    m_FailGroup = 3;
    EXPECT_EQ(m_Session.BuildUnitDataFiles(), 0);
    auto unit = StartUnit();
    EXPECT_EQ(m_Session.SendUnitData(0), -1);
}

TEST_F(LinkTransfer, BlankMaintenancePasswordRefusesBeforeAnythingIsSent) {
    // Clearing these two bytes of the system values leaves the maintenance password blank, as the
    // assert confirms.
    g_SystemValues3[28] = 0x00;
    g_SystemValues3[29] = 0x00;
    ASSERT_EQ(ReadMaintenancePassword(), "");
    testunit::UnitConfig config;
    auto unit = StartUnit(config);
    EXPECT_EQ(m_Session.ReceiveUnitData(0), -1);
    // The unit is abandoned rather than joined, because the session is expected to stop before it
    // ever talks to the unit.
    unit->Abandon();
    EXPECT_TRUE(unit->KeyHex.empty());  // the unit heard nothing
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, "保守パスワードが設定されていません。");
}

TEST_F(LinkTransfer, ConnectionAThatCannotBeOpened) {
    // Three addresses that all fail: loopback on a port nobody listens on, a host with a leading
    // minus, and a 46-character host of ones; each must give exactly one connect-failure box and
    // leave no client socket.
    for (const std::string& host :
         {std::string("127.0.0.1"), std::string("-127.0.0.1"), std::string(46, '1')}) {
        // Cleared for each host, so the box count covers only this attempt.
        m_Boxes.Boxes.clear();
        m_Session.SetPeerAddresses(host, testunit::FreeLoopbackPort(), "", m_PcPort);
        EXPECT_EQ(m_Session.ReceiveUnitData(0), -1) << host;
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u) << host;
        EXPECT_EQ(m_Boxes.Boxes[0].Text, "コネクト失敗") << host;
        EXPECT_EQ(m_Session.m_pClientSocket, nullptr);
    }
}

// One row of the failure table: the fault the unit plays, which operation runs, and the text the
// session's box must show.
struct FailureCase {
    Fault Mode;
    int Direction;    // 1 receive, 0 send
    const char* Box;  // "" for none
};

// Runs the same body once for each FailureCase in the table below, with the LinkTransfer hooks in
// place.
class LinkFailure : public LinkTransfer, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LinkFailure, EndsTheSessionWithItsMessage) {
    const FailureCase& c = GetParam();
    std::vector<std::string> names(g_UnitReceiveFiles.begin(), g_UnitReceiveFiles.end());
    testunit::UnitConfig config;
    config.FaultMode = c.Mode;
    config.Files = UnitFiles(names);
    if (c.Direction == 0) {
        // A send needs its files built first, as in SendUnitDataEndToEnd.
        ASSERT_EQ(m_Session.BuildUnitDataFiles(), 1);
    }
    auto unit = StartUnit(config);
    int result = c.Direction == 1 ? m_Session.ReceiveUnitData(0) : m_Session.SendUnitData(0);
    unit->Join();
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(unit->Problems.empty()) << unit->Problems.front();
    // An empty Box means the failure is silent: the session returns -1 and shows no box.
    if (*c.Box == '\0') {
        EXPECT_TRUE(m_Boxes.Boxes.empty()) << m_Boxes.Boxes.front().Text;
    } else {
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, c.Box);
        EXPECT_EQ(m_Boxes.Boxes[0].Title, "エラー");
        EXPECT_EQ(m_Boxes.Boxes[0].Style, platform::kBoxIconWarning);
    }
    // Whatever the fault, the session must remove its temporary files and drop both the client and
    // the accepted socket.
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(m_Session.m_pClientSocket, nullptr);
    EXPECT_EQ(m_Session.m_pAcceptedSocket, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, LinkFailure,
    ::testing::Values(FailureCase{Fault::Busy404, 1, "主装置使用中です。"},
                      FailureCase{Fault::NoReason, 1, "主装置種別エラー発生"},
                      FailureCase{Fault::WrongDeviceType, 1, "主装置種別エラー発生"},
                      FailureCase{Fault::WrongPassword, 0, "パスワードエラーです。"},
                      FailureCase{Fault::MissingElement, 1, "受信ファイルの読み込みに失敗しました。"},
                      FailureCase{Fault::NoConnectionB, 1, "主装置との接続に失敗しました。"},
                      FailureCase{Fault::ForeignPeerB, 0, "主装置との接続に失敗しました。"},
                      FailureCase{Fault::Unauthorized, 1, ""}, FailureCase{Fault::WrongCredentials, 0, ""},
                      FailureCase{Fault::SilentCheckStatus, 1, "主装置との接続がタイムアウトしました。"},
                      FailureCase{Fault::SilentCheckBody, 0, "主装置との接続がタイムアウトしました。"},
                      FailureCase{Fault::SilentRequest, 0, ""},
                      FailureCase{Fault::SilentReply, 1, "主装置との接続がタイムアウトしました。"},
                      FailureCase{Fault::SilentBody, 1, ""}, FailureCase{Fault::ShortCheckBody, 1, ""},
                      FailureCase{Fault::ShortFileBody, 1, ""}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        // Names join "Fault", the numeric mode and the direction, such as Fault3Receive for mode 3
        // on receive; gtest rejects duplicate names, so each mode may appear only once per
        // direction.
        return "Fault" + std::to_string(static_cast<int>(info.param.Mode)) +
               (info.param.Direction == 1 ? "Receive" : "Send");
    });

}  // namespace
}  // namespace net

namespace net {
namespace {

// The same sessions with the data layers' own writers and converters.
class LinkDataFiles : public LinkTransfer {
protected:
    // Runs the base SetUp, then reinstalls the hooks it displaced, so the session uses the real
    // writers and importer; the fixture hooks are kept in m_Fixture.
    void SetUp() override {
        LinkTransfer::SetUp();
        // m_SavedHooks is not moved from, because LinkTransfer::TearDown still restores it.
        m_Fixture = SetLinkFiles(m_SavedHooks);
    }
    // Undoes SetUp in reverse: the fixture hooks go back first, then the base TearDown restores
    // the real ones.
    void TearDown() override {
        SetLinkFiles(std::move(m_Fixture));
        LinkTransfer::TearDown();
    }
    LinkFileHooks m_Fixture;
};

// Replaces only the first match; a missing pattern fails the test and leaves the text unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(LinkDataFiles, ReceivedSettingsLandInTheImage) {
    // The unit's dset-100.txt: the factory file with two values changed.
    std::string unitFolder = m_Work + "/unit";
    std::filesystem::create_directory(unitFolder);
    // The real writer renders group 1 from the freshly initialised image, which gives the factory
    // dset-100.txt.
    ASSERT_EQ(WriteDsetFiles(1, unitFolder, 0, 0), 1);
    std::string dset100 = ReadFile(unitFolder + "/dset-100.txt");
    // Two item values, in h100 and h101, are changed so that the image should no longer match the
    // factory file after the import.
    dset100 = Replace(dset100, "<h100>\r\n01s@2,", "<h100>\r\n01s@1,");
    dset100 = Replace(dset100, "<h101>\r\n01s@0@0,", "<h101>\r\n01s@1@1,");
    testunit::UnitConfig config;
    // Every other receive file is an empty root element.
    for (const char* name : g_UnitReceiveFiles) config.Files[name] = "<root>\n</root>\n";
    config.Files["dset-100.txt"] = dset100;
    auto unit = StartUnit(config);
    EXPECT_EQ(m_Session.ReceiveUnitData(0), 0);
    unit->Join();
    EXPECT_TRUE(unit->Problems.empty()) << unit->Problems.front();

    // The received text file: the user record, then the commands the values became.
    std::string received = ReadFile(m_Work + "/dset-100.txt");
    ASSERT_GT(received.size(), kUserRecordChars);
    EXPECT_EQ(received.substr(190, 2), "\r\n");
    EXPECT_EQ(received.substr(kUserRecordChars, 20), "*10001#1#\n*10002#2#\n");
    EXPECT_NE(received.find("*10101#11#\n"), std::string::npos);

    // The image now renders what the unit sent.
    std::string after = m_Work + "/after";
    std::filesystem::create_directory(after);
    // Rendering group 1 again from the updated image must reproduce the edited file exactly, which
    // shows both changes reached the image.
    ASSERT_EQ(WriteDsetFiles(1, after, 0, 0), 1);
    EXPECT_EQ(ReadFile(after + "/dset-100.txt"), dset100);
}

TEST_F(LinkDataFiles, AReceivedFileThatCannotBeWrittenLeavesTheImageAsItWas) {
    std::string unitFolder = m_Work + "/unit";
    std::filesystem::create_directory(unitFolder);
    ASSERT_EQ(WriteDsetFiles(1, unitFolder, 0, 0), 1);
    std::string dset100 =
        Replace(ReadFile(unitFolder + "/dset-100.txt"), "<h100>\r\n01s@2,", "<h100>\r\n01s@1,");
    ASSERT_TRUE(platform::WriteFileAtomically(m_Work + "/received.xml", dset100));
    // A directory named taken.txt makes that target impossible to write as a file.
    std::filesystem::create_directory(m_Work + "/taken.txt");
    // The digest before any import is the baseline that each failed import must leave untouched.
    const uint64_t image = ImageDigest();
    for (const std::string& target : {m_Work + "/no-such-folder/dset-100.txt", m_Work + "/taken.txt"}) {
        EXPECT_EQ(ImportReceivedTransferFile("dset-100.txt", m_Work + "/received.xml", target, 0), 0)
            << target;
        EXPECT_EQ(ImageDigest(), image) << target;
    }
    // With a writable target the same import succeeds and the digest changes, so the earlier
    // equality is not trivially true.
    EXPECT_EQ(
        ImportReceivedTransferFile("dset-100.txt", m_Work + "/received.xml", m_Work + "/dset-100.txt", 0), 1);
    EXPECT_NE(ImageDigest(), image);
}

// What a main unit that took the PC's files sends back when asked for its data: one receive
// file for a group of the names it took, in their order. An element that a file split goes on
// in the next file is joined into one; a tag that one file holds twice stays twice. Every item
// line goes out followed by two line feeds, as the unit writes its files.
std::string UnitFileFrom(const std::map<std::string, std::string>& held,
                         const std::vector<std::string>& names) {
    // Elements in first-seen order, each holding its tag and the item lines gathered for it.
    std::vector<std::pair<std::string, std::string>> elements;  // tag, items
    // Index of the latest element for each tag, used to continue an element that an earlier file
    // split.
    std::map<std::string, size_t> lastOfTag;
    for (const std::string& name : names) {
        auto it = held.find(name);
        // A name the unit never received fails the test and is skipped.
        EXPECT_NE(it, held.end()) << name;
        if (it == held.end()) continue;
        // Tags already opened in the current file; seeing one again here starts a new element
        // instead of joining.
        std::set<std::string> inThisFile;
        // SIZE_MAX marks that no element is open, so item lines outside any tag are dropped.
        size_t open = SIZE_MAX;
        size_t pos = 0;
        const std::string& body = it->second;
        while (pos < body.size()) {
            size_t end = body.find('\n', pos);
            if (end == std::string::npos) end = body.size();
            std::string line = body.substr(pos, end - pos);
            pos = end + 1;
            // A trailing carriage return is removed, so CRLF and LF lines are handled alike.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line == "<root>" || line == "</root>") continue;
            // A tag line is a whole line in angle brackets with no second '<'; a line such as
            // "<a>x</a>" counts as an item.
            if (line.front() == '<' && line.back() == '>' && line.find('<', 1) == std::string::npos) {
                // A closing tag only ends the open element; the element stays where it is.
                if (line[1] == '/') {
                    open = SIZE_MAX;
                    continue;
                }
                const std::string tag = line.substr(1, line.size() - 2);
                // Example: file one holds <a> with x and file two holds <a> with y; the second
                // opening finds a's element from the earlier file and appends, giving
                // "x\n\ny\n\n"; a second <a> inside file two would start a new element.
                if (lastOfTag.count(tag) != 0 && inThisFile.count(tag) == 0) {
                    open = lastOfTag[tag];
                } else {
                    elements.emplace_back(tag, "");
                    open = lastOfTag[tag] = elements.size() - 1;
                }
                inThisFile.insert(tag);
                continue;
            }
            if (open != SIZE_MAX) elements[open].second += line + "\n\n";
        }
    }
    std::string file = "<root>\n";
    for (const auto& [tag, items] : elements) file += "<" + tag + ">\n" + items + "</" + tag + ">\n";
    return file + "</root>\n";
}

// The changed image sent to the test main unit, both the unit data and the speed-dial data, and
// received back into a freshly started image, renders as before.
TEST_F(LinkDataFiles, AWholeChangedImageGoesToTheUnitAndComesBack) {
    using namespace changed_image;
    // The changed image is applied over fresh station-use lists, and its rendering is kept for the
    // final comparison.
    ResetStationUseLists();
    Apply();
    std::string sink;
    ImportPageValues(0, "7350", sink);  // the password the test unit knows
    constexpr unsigned kParts = kGroups | kKeys | kSpeedDial | kExtensions;
    const Rendering before = Render(kParts, ReadLocalTime());

    // Everything the unit received across both sends, keyed by file name.
    std::map<std::string, std::string> held;
    ASSERT_EQ(m_Session.BuildUnitDataFiles(), 1);
    {
        auto unit = StartUnit();
        ASSERT_EQ(m_Session.SendUnitData(0), 0);
        unit->Join();
        held = unit->Received;
    }
    // The record-file globals point at the work folder, so the exported sys-tan.txt and naisen.txt
    // land where the speed-dial builders read them.
    g_WorkFolderPtr = m_Work + "/";
    for (auto [name, kind] :
         {std::pair{"sys-tan.txt", kRecordFileSpeedDial}, {"naisen.txt", kRecordFileExtension}}) {
        g_RecordFileNamePtr = name;
        ASSERT_EQ(ExportRecordFile(kind), kRecordFileDone);
    }
    ASSERT_EQ(m_Session.BuildSystemSpeedDialFile(), 1);
    ASSERT_EQ(m_Session.BuildExtensionBookFile(), 1);
    {
        SpeedDialSelection all;
        // Every speed-dial entry is selected, so all sys-tan and naisen files go out.
        all.fill(1);
        auto unit = StartUnit();
        ASSERT_EQ(m_Session.SendSpeedDialData(all), 0);
        unit->Join();
        held.insert(unit->Received.begin(), unit->Received.end());
    }
    ASSERT_TRUE(m_Boxes.Boxes.empty()) << m_Boxes.Boxes.front().Text;

    // Since held is a std::map, the names come back sorted, and UnitFileFrom joins them in that
    // order.
    auto named = [&](const std::string& prefix) {
        std::vector<std::string> names;
        for (const auto& [name, body] : held)
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        return names;
    };
    testunit::UnitConfig unitData;
    // Each group's files are merged into the one receive file named after it, such as dset-100.txt
    // for the names that start with dset-1.
    for (const char* group : {"dset-0", "dset-1", "dset-3", "dset-5", "dset-6", "dset-7", "dset-8"}) {
        std::string name = std::string(group) + "00.txt";
        unitData.Files[name] = UnitFileFrom(held, named(group));
    }
    unitData.Files["dset-9000.txt"] = UnitFileFrom(held, named("dset-9"));
    unitData.Files["one-touch.txt"] = UnitFileFrom(held, {"one-touch.txt"});
    unitData.Files["multima.txt"] = UnitFileFrom(held, named("multima"));
    testunit::UnitConfig speedDial;
    speedDial.Files["sys-tan.txt"] = UnitFileFrom(held, named("sys-tan"));
    speedDial.Files["naisen.txt"] = UnitFileFrom(held, named("naisen"));

    // A fresh image with blank user info, so only what is received can restore the rendering.
    InitDataImage();
    ResetStationUseLists();
    BlankUserInfo();
    // Removing the exported CSVs means the import below can only read the files that the
    // speed-dial receive wrote.
    for (const char* name : {"sys-tan.txt", "naisen.txt"}) std::filesystem::remove(m_Work + "/" + name);
    {
        auto unit = StartUnit(unitData);
        EXPECT_EQ(m_Session.ReceiveUnitData(0), 0);
        unit->Join();
    }
    {
        auto unit = StartUnit(speedDial);
        EXPECT_EQ(m_Session.ReceiveSpeedDialData(), 0);
        unit->Join();
        EXPECT_TRUE(unit->Problems.empty()) << unit->Problems.front();
    }
    EXPECT_TRUE(m_Boxes.Boxes.empty()) << m_Boxes.Boxes.front().Text;
    // What the shell does after a speed-dial upload: the received CSV record files read in mode 1.
    g_PhoneBookCsvMode = 1;
    for (auto [name, kind] :
         {std::pair{"sys-tan.txt", kRecordFileSpeedDial}, {"naisen.txt", kRecordFileExtension}}) {
        g_RecordFileNamePtr = name;
        EXPECT_EQ(ImportRecordFile(kind), kRecordFileDone);
    }
    // The globals go back to their defaults before the comparison, so later tests are not
    // affected.
    g_PhoneBookCsvMode = 0;
    g_WorkFolderPtr.clear();
    g_RecordFileNamePtr.clear();
    ExpectSame(before, Render(kParts, ReadLocalTime()), "link");
}

TEST_F(LinkDataFiles, TheUnitGetsExactlyTheFilesThePcBuilt) {
    ASSERT_EQ(m_Session.BuildUnitDataFiles(), 1);
    auto unit = StartUnit();
    EXPECT_EQ(m_Session.SendUnitData(0), 0);
    unit->Join();
    EXPECT_TRUE(unit->Problems.empty()) << unit->Problems.front();
    // The same 32 files the unit fetches in SendUnitDataEndToEnd.
    EXPECT_EQ(unit->FetchOrder.size(), 32u);
    for (const auto& [name, body] : unit->Received) {
        EXPECT_EQ(body, ReadFile(m_Work + "/" + name)) << name;
        if (name.rfind("dset-", 0) == 0) {
            // Each dset body must parse as XML and begin with "<root>" followed by a CRLF.
            CXmlReader reader;
            EXPECT_EQ(reader.LoadBytes(body), 1) << name;
            EXPECT_EQ(body.rfind("<root>\r\n", 0), 0u) << name;
        }
    }
    // Files built only when the unit asked for them must still have content.
    EXPECT_FALSE(unit->Received["multima101.txt"].empty());
    EXPECT_FALSE(unit->Received["dset-9100.txt"].empty());
}

}  // namespace
}  // namespace net

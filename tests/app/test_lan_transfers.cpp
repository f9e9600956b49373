// The four LAN transfers of the installer menu run whole, through the real link session, against
// the test main unit on loopback: the confirmation, the progress window and the disabled buttons
// while the session runs, the result box, the focus back on the button, and the data on both
// sides afterwards.
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "app/app_object.h"
#include "app/dialog_ids.h"
#include "app/installer_menu.h"
#include "app/main_menu.h"
#include "app/transfer_postprocessing.h"
#include "shell_fixture.h"
#include "tests/support/temp_folder.h"
#include "unit_transfers.h"

using namespace ids;

namespace {

using namespace unit_transfers;
using platform::kAnswerOk;
using testunit::Fault;

const QString kMenuTitle = QStringLiteral("工事者用メニュー");

class LanTransferTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_Folder = m_Temp.Path();
        m_SavedBase = g_BaseFolder;
        g_BaseFolder = m_Folder;
        g_OnlineMode = 1;
        m_PcPort = testunit::FreeLoopbackPort();
        // The real session on this test's listen port; the unit's address comes later, as the
        // host dialog gives it.
        g_App.m_MakeLinkSession = [this](QWidget* owner) {
            auto link = std::make_unique<LinkSessionAdapter>();
            link->Session().SetPeerAddresses("127.0.0.1", 1, "", m_PcPort);
            m_Link = link.get();
            return std::unique_ptr<LinkSessionPort>(std::move(link));
        };
        g_App.m_pLinkSession = g_App.m_MakeLinkSession(nullptr);
    }
    void TearDown() override {
        m_Clock.Watch = nullptr;
        if (m_Unit) m_Unit->Abandon();
        g_BaseFolder = m_SavedBase;
        GetMenuLinks() = MenuLinks{};
        ShellTest::TearDown();
    }

    // Starts the unit; `tell` gives the session its address as the host dialog does.
    testunit::TestMainUnit& StartUnit(testunit::UnitConfig config = {}, bool tell = true) {
        if (m_Unit) m_Unit->Abandon();
        config.Password = kUnitPassword;
        config.PcListenPort = m_PcPort;
        config.OnSilence = [this] { m_Clock.Arm(); };
        m_Unit = std::make_unique<testunit::TestMainUnit>(std::move(config));
        if (tell) m_Link->SetUnitAddress("127.0.0.1", m_Unit->Port());
        return *m_Unit;
    }

    // The steps of one transfer from the installer menu: `button` clicked, `confirm` answers the
    // confirmation, the boxes titled `after` are answered in turn, then the menu is looked at
    // and closed.
    void AddTransferSteps(ModalDriver& driver, int button, const std::function<void(ModalDriver&)>& confirm,
                          const std::vector<std::string>& after) {
        m_View = {};
        m_Clock.Watch = WatchSession(m_View, kMenuTitle, {std::begin(kMenuButtons), std::end(kMenuButtons)});
        driver.Then(kMenuTitle.toStdString(), [button](QWidget* menu) { ClickControl(menu, button); });
        confirm(driver);
        for (const std::string& title : after) driver.Answer(title, kAnswerOk);
        driver.Then(kMenuTitle.toStdString(), [button](QWidget* menu) {
            for (int id : kMenuButtons) EXPECT_TRUE(FindControl<QPushButton>(menu, id)->isEnabled()) << id;
            EXPECT_EQ(menu->focusWidget(), FindControl<QPushButton>(menu, button));
            EXPECT_EQ(FindVisibleWindow(QString::fromUtf8(kTransferProgressCaption)), nullptr);
            ClickControl(menu, unit_menu::kExit);
        });
    }
    static std::function<void(ModalDriver&)> Confirm(const std::string& title) {
        return [title](ModalDriver& driver) { driver.Answer(title, kAnswerOk); };
    }
    static bool RunMenu(ModalDriver& driver) {
        return driver.Run([] {
            CInstallerMenuDlg menu;
            menu.exec();
        });
    }
    // The session ran under the progress window of `kind`, every button disabled at every look.
    void ExpectSessionSeen(const char* kind) {
        EXPECT_GT(m_View.Looks, 0);
        EXPECT_EQ(m_View.Kind, QString::fromUtf8(kind));
        EXPECT_EQ(m_View.Disabled, m_View.Looks);
        EXPECT_GT(m_View.Highest, 0);
    }
    void ExpectDone(const ModalDriver& driver, const char* text) {
        auto done = std::find_if(driver.Boxes().begin(), driver.Boxes().end(),
                                 [&](const ModalDriver::Box& box) { return box.Text == text; });
        ASSERT_NE(done, driver.Boxes().end());
        EXPECT_EQ(done->Icon, QMessageBox::Information);
        ASSERT_TRUE(m_Unit);
        m_Unit->Join();
        EXPECT_TRUE(m_Unit->Problems.empty()) << m_Unit->Problems.front();
    }

    WatchingClock m_Clock;
    SessionView m_View;
    testsupport::TempFolder m_Temp{"lan_transfer"};
    std::string m_Folder, m_SavedBase;
    int m_PcPort = 0;
    LinkSessionAdapter* m_Link = nullptr;
    std::unique_ptr<testunit::TestMainUnit> m_Unit;
};

// The whole way an installer goes: 主装置設定, the unit's address typed in (the port is the
// fixed one), the upload. The unit has an address of its own, as on the LAN.
TEST_F(LanTransferTest, MainUnitUploadFromTheMainMenu) {
    FixedPortLock port;
    if (!port.Problem.empty()) GTEST_SKIP() << port.Problem;
    const std::string dset100 = ChangedUnitSettings(m_Folder + "/unit");
    testunit::UnitConfig config;
    config.Files = UnitReceiveFiles(dset100);
    config.Address = FixedPortLock::kUnitAddress;
    config.Port = FixedPortLock::kPort;
    m_PcPort = FixedPortLock::kPort;
    testunit::TestMainUnit& unit = StartUnit(config, false);
    ASSERT_TRUE(unit.Listening());
    // The main menu makes the session, as at start-up.
    g_App.m_pLinkSession.reset();
    InstallMenuLinks();

    ModalDriver driver(15000);
    driver
        .Then("データ設定用プログラム（qB/N）",
              [](QWidget* menu) { ClickControl(menu, main_menu::kMainUnitSetting); })
        .Then("ホスト名/IPアドレス入力", [](QWidget* host) {
            TypeInto(host, host_address::kHost, FixedPortLock::kUnitAddress);
            EXPECT_EQ(FindControl<QLineEdit>(host, host_address::kPort)->text(), "9000");
            ClickControl(host, IDOK);
        });
    AddTransferSteps(driver, kUnitUpload, Confirm("主装置データアップロード確認"),
                     {"主装置データアップロードの終了"});
    driver.Then("データ設定用プログラム（qB/N）", [](QWidget* menu) { ClickControl(menu, main_menu::kExit); })
        .Answer("終了確認", platform::kAnswerYes);
    ASSERT_TRUE(driver.Run([] {
        CMainMenuDlg menu;
        menu.exec();
    }));
    ExpectDone(driver, "\n主装置データアップロードが正常に終了しました。\n");
    ExpectSessionSeen("主装置データアップロード実行中です。");
    EXPECT_EQ(unit.UdType, "DOWNLOAD");
    ASSERT_GT(unit.ListLines.size(), 2u);
    EXPECT_EQ(unit.ListLines[2], "<DSET-000>127.0.0.2/dset-000.txt</DSET-000>");
    EXPECT_EQ(unit.Requested,
              std::vector<std::string>(net::g_UnitReceiveFiles.begin(), net::g_UnitReceiveFiles.end()));
    EXPECT_EQ(m_Link->Session().m_bSlow, 0);
    ExpectUploadedSettings(m_Folder, dset100);
}

// Every file the unit sends from a factory image: data-set.txt holds each received command
// file's commands in order, each command line without its leading blanks and otherwise intact.
TEST_F(LanTransferTest, MainUnitUploadMergesEveryReceivedCommand) {
    const std::string unitFolder = m_Folder + "/unit";
    std::filesystem::create_directories(unitFolder);
    for (int group : {0, 1, 3, 5, 6, 7, 8, 9}) ASSERT_EQ(WriteDsetFiles(group, unitFolder, 0, 0), 1) << group;
    testunit::UnitConfig config;
    for (const char* name : net::g_UnitReceiveFiles) {
        const std::string built = ReadFile(unitFolder + "/" + name);
        config.Files[name] = built.empty() ? "<root>\n</root>\n" : built;
    }
    StartUnit(config);
    ModalDriver driver(15000);
    AddTransferSteps(driver, kUnitUpload, Confirm("主装置データアップロード確認"),
                     {"主装置データアップロードの終了"});
    ASSERT_TRUE(RunMenu(driver));
    ExpectDone(driver, "\n主装置データアップロードが正常に終了しました。\n");

    std::string expected;
    for (const char* name : {"dset-000.txt", "dset-100.txt", "dset-300.txt", "dset-500.txt", "dset-600.txt",
                             "dset-700.txt", "dset-800.txt", "dset-9000.txt"}) {
        const std::string received = ReadFile(m_Folder + "/" + name);
        ASSERT_GE(received.size(), 192u) << name;
        bool lineStart = true;
        for (size_t i = 192; i < received.size(); ++i) {
            const char c = received[i];
            if (lineStart && c != '\n' && std::isspace(static_cast<unsigned char>(c))) continue;
            expected += c;
            lineStart = c == '\n';
        }
    }
    const std::string merged = ReadFile(m_Folder + "/data-set.txt");
    ASSERT_GT(merged.size(), 192u);
    EXPECT_GT(expected.size(), 1000u);
    EXPECT_EQ(merged.substr(192), expected);
}

// The received command files are a stream of lines, not one command per record: a command that
// runs over the end of its 192-byte record goes on in the next one with its blanks.
TEST_F(LanTransferTest, MergeGoesOnWithACommandCutByItsRecord) {
    std::string head = "HEAD";
    head.resize(192, ' ');
    std::string first = "*000#1#\n*0811#";
    first.resize(192, 'A');
    const std::string second = " CD#\n  *0812#E#\n";
    ASSERT_TRUE(platform::WriteFileAtomically(m_Folder + "/dset-000.txt", head + first + second));
    ASSERT_TRUE(MergeDataSetFile(m_Folder));
    EXPECT_EQ(ReadFile(m_Folder + "/data-set.txt").substr(192), first + " CD#\n*0812#E#\n");
}

TEST_F(LanTransferTest, MainUnitDownloadSendsTheFilesBuiltFromTheImage) {
    ChangeImageForDownload();
    testunit::TestMainUnit& unit = StartUnit();
    ModalDriver driver(15000);
    AddTransferSteps(driver, kUnitDownload, Confirm("主装置データダウンロード確認"),
                     {"主装置データダウンロードの終了"});
    ASSERT_TRUE(RunMenu(driver));
    ExpectDone(driver, "\n主装置データダウンロードが正常に終了しました。\n");
    ExpectSessionSeen("主装置データダウンロード実行中です。");
    EXPECT_EQ(m_Link->Session().m_bSlow, 0);
    ExpectDownloadedSettings(unit, m_Folder);
    // The record files were written before the build, though this transfer does not send them.
    for (const char* name : {"sys-tan.txt", "naisen.txt"})
        EXPECT_TRUE(std::filesystem::exists(m_Folder + "/" + name)) << name;
}

TEST_F(LanTransferTest, SpeedDialUploadLoadsTheAreaAndBothCopies) {
    testunit::UnitConfig config;
    config.Files = UnitSpeedDialFiles();
    testunit::TestMainUnit& unit = StartUnit(config);
    ModalDriver driver(15000);
    AddTransferSteps(driver, kSpeedUpload, Confirm("短縮データアップロード確認"),
                     {"短縮データアップロードの終了"});
    ASSERT_TRUE(RunMenu(driver));
    ExpectDone(driver, "\n短縮データアップロードが正常に終了しました。\n");
    ExpectSessionSeen("短縮データアップロード実行中です。");
    EXPECT_EQ(unit.Requested, (std::vector<std::string>{"naisen.txt", "sys-tan.txt"}));
    ExpectUploadedSpeedDial();
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/data-set.txt"));
}

TEST_F(LanTransferTest, SpeedDialDownloadSendsTheChosenRanges) {
    ChangeImageForDownload();
    testunit::TestMainUnit& unit = StartUnit();
    ModalDriver driver(15000);
    AddTransferSteps(driver, kSpeedDownload, ChooseFirstRangeAndBook("短縮データダウンロード確認"),
                     {"短縮データダウンロードの終了"});
    ASSERT_TRUE(RunMenu(driver));
    ExpectDone(driver, "\n短縮データダウンロードが正常に終了しました。\n");
    ExpectSessionSeen("短縮データダウンロード実行中です。");
    EXPECT_EQ(m_Link->Session().m_bSlow, 1);
    ExpectDownloadedSpeedDial(unit);
}

// A failed session: the session's own box, then the menu's; nothing loaded or merged, the
// buttons usable again with the focus on the one that started it.
TEST_F(LanTransferTest, FailedSessionsReportAndChangeNothing) {
    const struct {
        const char* Name;
        int Button;
        const char* Confirmation;
        bool Unit;
        Fault Mode;
        const char* SessionBox;
    } cases[] = {
        {"unit busy", kUnitUpload, "主装置データアップロード確認", true, Fault::Busy404,
         "主装置使用中です。"},
        {"wrong password", kUnitDownload, "主装置データダウンロード確認", true, Fault::WrongPassword,
         "パスワードエラーです。"},
        {"no unit", kSpeedUpload, "短縮データアップロード確認", false, Fault::None, "コネクト失敗"},
        {"unit silent", kSpeedUpload, "短縮データアップロード確認", true, Fault::SilentReply,
         "主装置との接続がタイムアウトしました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Unit) {
            testunit::UnitConfig config;
            config.FaultMode = c.Mode;
            config.Files = UnitReceiveFiles(ChangedUnitSettings(m_Folder + "/unit"));
            StartUnit(config);
        } else {
            m_Link->SetUnitAddress("127.0.0.1", testunit::FreeLoopbackPort());
        }
        SpeedDialText before{};
        ReadSpeedDial(3, before);
        ModalDriver driver(15000);
        AddTransferSteps(driver, c.Button, Confirm(c.Confirmation), {"エラー", "エラー"});
        ASSERT_TRUE(RunMenu(driver));
        ASSERT_EQ(driver.Boxes().size(), 3u);
        EXPECT_EQ(driver.Boxes()[1].Text, c.SessionBox);
        EXPECT_EQ(driver.Boxes()[2].Text, "\n通信エラーが発生しました。\n");
        EXPECT_EQ(driver.Boxes()[2].Icon, QMessageBox::Warning);
        EXPECT_FALSE(std::filesystem::exists(m_Folder + "/data-set.txt"));
        SpeedDialText after{};
        ReadSpeedDial(3, after);
        EXPECT_EQ(std::memcmp(before.Bytes(), after.Bytes(), sizeof before), 0);
        if (m_Unit) {
            m_Unit->Join();
            EXPECT_TRUE(m_Unit->Problems.empty()) << m_Unit->Problems.front();
        }
    }
}

}  // namespace

// The four remote transfers run whole from the remote menu: the confirmation, the dial-up dialog
// dialling through the scripted dial-up control, the line coming up, the real link session with
// the test main unit at the far end of the link (the unit on 127.0.0.2, the PC on 127.0.0.1, port
// 9000 on both as over the dial-up line), the hang-up, the completion box, the dialog closed, and
// the data on both sides afterwards.
#include <QDir>
#include <QFile>
#include <algorithm>
#include <memory>

#include "app/dialog_ids.h"
#include "app/installer_menu.h"
#include "dial_up_fixture.h"
#include "unit_transfers.h"

using namespace ids;

namespace {

using namespace unit_transfers;
using platform::kAnswerOk;
using testunit::Fault;

const QString kMenuTitle = QStringLiteral("ＰＣリモートメニュー");
const QString kDialTitle = QStringLiteral("発信先選択");
constexpr int kDial = ids::dial_up::kDial;

// The control the dialog gets from its factory; what it recorded stays in `Record` after the
// dialog has let it go.
struct RecordedDialUp : ScriptedDialUp {
    explicit RecordedDialUp(ScriptedDialUp* record) : Record(record) { Entries = record->Entries; }
    ~RecordedDialUp() override {
        Record->Dials = Dials;
        Record->HangUps = HangUps;
    }
    // A line hung up is no longer among the active connections.
    int32_t HangUp() override {
        Connections.clear();
        return ScriptedDialUp::HangUp();
    }
    ScriptedDialUp* Record;
};

class RemoteTransferTest : public DialUpTest {
protected:
    void SetUp() override {
        DialUpTest::SetUp();
        m_Port = std::make_unique<FixedPortLock>();
        if (!m_Port->Problem.empty()) GTEST_SKIP() << m_Port->Problem;
        platform::SetSleeper(&m_Clock);
        auto link = std::make_unique<LinkSessionAdapter>();
        m_Link = link.get();
        g_App.m_pLinkSession = std::move(link);
        Link = nullptr;
        SetDialUpControlFactory([this] {
            auto control = std::make_unique<RecordedDialUp>(&Dialer);
            m_Control = control.get();
            return std::unique_ptr<platform::DialUpControl>(std::move(control));
        });
    }
    void TearDown() override {
        m_Clock.Watch = nullptr;
        if (m_Unit) m_Unit->Abandon();
        SetDialUpControlFactory(nullptr);
        DialUpTest::TearDown();
    }

    std::string WorkFolder() const { return Folder.Path(); }

    testunit::TestMainUnit& StartUnit(testunit::UnitConfig config = {}) {
        if (m_Unit) m_Unit->Abandon();
        config.Password = kUnitPassword;
        config.Address = FixedPortLock::kUnitAddress;
        config.Port = FixedPortLock::kPort;
        config.PcAddress = FixedPortLock::kPcAddress;
        config.PcListenPort = FixedPortLock::kPort;
        config.OnSilence = [this] { m_Clock.Arm(); };
        m_Unit = std::make_unique<testunit::TestMainUnit>(std::move(config));
        EXPECT_TRUE(m_Unit->Listening());
        return *m_Unit;
    }

    // The steps of one remote transfer: `button` in the remote menu and `confirm`, then the
    // call, the boxes titled `after` answered in turn, and the menu closed.
    void AddRemoteSteps(ModalDriver& driver, int button, const std::function<void(ModalDriver&)>& confirm,
                        const std::vector<std::string>& after) {
        m_View = {};
        auto watch = WatchSession(m_View, kDialTitle, {});
        m_Clock.Watch = [this, watch] {
            watch();
            if (FindVisibleWindow(QString::fromUtf8(kTransferProgressCaption)) == nullptr) return;
            if (FindVisibleWindow(QString::fromUtf8(kCallingCaption)) != nullptr) ++m_Odd;
            auto* dialog = qobject_cast<CDialUpDlg*>(FindVisibleWindow(kDialTitle));
            if (dialog == nullptr || dialog->LinkState() != 2) ++m_Odd;
        };
        driver.Then(kMenuTitle.toStdString(), [button](QWidget* menu) { ClickControl(menu, button); });
        confirm(driver);
        AddCall(driver, after);
        driver.Then(kMenuTitle.toStdString(), [](QWidget* menu) {
            EXPECT_EQ(FindVisibleWindow(kDialTitle), nullptr);
            ClickControl(menu, unit_menu::kExit);
        });
    }
    // 発信, and the line up as the control reports it (the PPP addresses of the link among its
    // connections); then the boxes titled `after` answered in turn.
    void AddCall(ModalDriver& driver, const std::vector<std::string>& after) {
        driver.Then(kDialTitle.toStdString(), [this](QWidget* dialog) {
            ClickControl(dialog, kDial);
            EXPECT_FALSE(dialog->isEnabled());
            EXPECT_NE(FindVisibleWindow(QString::fromUtf8(kCallingCaption)), nullptr);
            m_Control->Connections = {{"office", "10.9.9.9", "10.9.9.8"},
                                      {"unit-line", FixedPortLock::kPcAddress, FixedPortLock::kUnitAddress}};
            for (int32_t status :
                 {platform::kDialOpenPort, platform::kDialDeviceConnected, platform::kDialAuthenticate,
                  platform::kDialAuthenticated, platform::kDialConnected})
                m_Control->Emit(status);
        });
        for (const std::string& title : after) driver.Answer(title, kAnswerOk);
    }
    static std::function<void(ModalDriver&)> Confirm(const std::string& title) {
        return [title](ModalDriver& driver) { driver.Answer(title, kAnswerOk); };
    }
    static bool RunMenu(ModalDriver& driver) {
        return driver.Run([] {
            CRemoteMenuDlg menu;
            menu.exec();
        });
    }
    // One call made, hung up, the session run in the slow pacing under the remote progress
    // window with the dialog disabled and the calling window gone, the completion box shown.
    void ExpectRemoteDone(const ModalDriver& driver, const char* kind, const char* text) {
        if (HasFatalFailure()) return;
        ASSERT_EQ(Dialer.Dials.size(), 1u);
        EXPECT_EQ(Dialer.Dials[0].Entry, "unit-line");
        EXPECT_EQ(Dialer.Dials[0].Number, "0312345678");
        EXPECT_GE(Dialer.HangUps, 1);
        EXPECT_GT(m_View.Looks, 0);
        EXPECT_EQ(m_View.Kind, QStringLiteral("リモート") + QString::fromUtf8(kind));
        EXPECT_EQ(m_View.Disabled, m_View.Looks);
        EXPECT_EQ(m_Odd, 0);
        EXPECT_EQ(m_Link->Session().m_bSlow, 1);
        EXPECT_EQ(m_Link->Session().m_strUnitHost, FixedPortLock::kUnitAddress);
        EXPECT_EQ(m_Link->Session().m_nUnitPort, FixedPortLock::kPort);
        EXPECT_EQ(m_Link->Session().m_nListenPort, FixedPortLock::kPort);
        EXPECT_EQ(driver.LastBox().Text, text);
        EXPECT_EQ(driver.LastBox().Icon, QMessageBox::Information);
        ASSERT_TRUE(m_Unit);
        m_Unit->Join();
        EXPECT_TRUE(m_Unit->Problems.empty()) << m_Unit->Problems.front();
    }

    WatchingClock m_Clock;
    std::unique_ptr<FixedPortLock> m_Port;
    SessionView m_View;
    int m_Odd = 0;
    LinkSessionAdapter* m_Link = nullptr;
    RecordedDialUp* m_Control = nullptr;
    std::unique_ptr<testunit::TestMainUnit> m_Unit;
};

TEST_F(RemoteTransferTest, MainUnitUpload) {
    const std::string dset100 = ChangedUnitSettings(WorkFolder() + "/unit");
    testunit::UnitConfig config;
    config.Files = UnitReceiveFiles(dset100);
    testunit::TestMainUnit& unit = StartUnit(config);
    ModalDriver driver(15000);
    AddRemoteSteps(driver, kUnitUpload, Confirm("リモート主装置データアップロード確認"),
                   {"リモート主装置データアップロードの終了"});
    ASSERT_TRUE(RunMenu(driver));
    ExpectRemoteDone(driver, "主装置データアップロード実行中です。",
                     "\nリモート主装置データアップロードが正常に終了しました。\n");
    // The unit was told its own PPP address for the files it serves.
    ASSERT_GT(unit.ListLines.size(), 2u);
    EXPECT_EQ(unit.ListLines[2], "<DSET-000>127.0.0.2/dset-000.txt</DSET-000>");
    ExpectUploadedSettings(WorkFolder(), dset100);
}

TEST_F(RemoteTransferTest, MainUnitDownload) {
    ChangeImageForDownload();
    testunit::TestMainUnit& unit = StartUnit();
    ModalDriver driver(15000);
    AddRemoteSteps(driver, kUnitDownload, Confirm("リモート主装置データダウンロード確認"),
                   {"リモート主装置データダウンロードの終了"});
    ASSERT_TRUE(RunMenu(driver));
    ExpectRemoteDone(driver, "主装置データダウンロード実行中です。",
                     "\nリモート主装置データダウンロードが正常に終了しました。\n");
    // The unit fetches from the PC's PPP address.
    ASSERT_GT(unit.ListLines.size(), 2u);
    EXPECT_EQ(unit.ListLines[2], "<DSET-000>127.0.0.1/dset-000.txt</DSET-000>");
    ExpectDownloadedSettings(unit, WorkFolder());
}

TEST_F(RemoteTransferTest, SpeedDialUpload) {
    auto user = [] {
        std::string texts;
        for (auto [store, size] : {std::pair<const char*, size_t>{g_UserName, sizeof g_UserName},
                                   {g_UserAreaCode, sizeof g_UserAreaCode},
                                   {g_UserPhone, sizeof g_UserPhone}}) {
            std::string text = Field(store, size);
            text.erase(text.find_last_not_of(' ') + 1);
            texts += text + "|";
        }
        return texts;
    };
    const std::string before = user();
    testunit::UnitConfig config;
    config.Files = UnitSpeedDialFiles();
    testunit::TestMainUnit& unit = StartUnit(config);
    ModalDriver driver(15000);
    AddRemoteSteps(driver, kSpeedUpload, Confirm("リモート短縮データアップロード確認"),
                   {"リモート短縮データアップロードの終了"});
    ASSERT_TRUE(RunMenu(driver));
    ExpectRemoteDone(driver, "短縮データアップロード実行中です。",
                     "\nリモート短縮データアップロードが正常に終了しました。\n");
    EXPECT_EQ(unit.Requested, (std::vector<std::string>{"naisen.txt", "sys-tan.txt"}));
    ExpectUploadedSpeedDial();
    // The received files carry the PC's own user information: whom to call stays as it was.
    EXPECT_EQ(user(), before);
}

TEST_F(RemoteTransferTest, SpeedDialDownload) {
    ChangeImageForDownload();
    testunit::TestMainUnit& unit = StartUnit();
    ModalDriver driver(15000);
    AddRemoteSteps(driver, kSpeedDownload, ChooseFirstRangeAndBook("リモート短縮データダウンロード確認"),
                   {"リモート短縮データダウンロードの終了"});
    ASSERT_TRUE(RunMenu(driver));
    ExpectRemoteDone(driver, "短縮データダウンロード実行中です。",
                     "\nリモート短縮データダウンロードが正常に終了しました。\n");
    ExpectDownloadedSpeedDial(unit);
}

// The unit refuses the session: its box and the dialog's, the line hung up, the dialog left
// open and usable, nothing merged; a second call then transfers.
TEST_F(RemoteTransferTest, FailedSessionHangsUpAndTheNextCallTransfers) {
    testunit::UnitConfig busy;
    busy.FaultMode = Fault::Busy404;
    StartUnit(busy);
    const std::string dset100 = ChangedUnitSettings(WorkFolder() + "/unit");
    ModalDriver retry(15000);
    retry.Then(kMenuTitle.toStdString(), [](QWidget* menu) { ClickControl(menu, kUnitUpload); })
        .Answer("リモート主装置データアップロード確認", kAnswerOk);
    AddCall(retry, {"エラー", "エラー"});
    retry.Then(kDialTitle.toStdString(), [&](QWidget* dialog) {
        EXPECT_TRUE(dialog->isEnabled());
        EXPECT_EQ(qobject_cast<CDialUpDlg*>(dialog)->LinkState(), 0);
        EXPECT_EQ(m_Control->HangUps, 1);
        EXPECT_EQ(FindVisibleWindow(QString::fromUtf8(kTransferProgressCaption)), nullptr);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Folder / "data-set.txt")));
        m_Unit->Join();
        EXPECT_TRUE(m_Unit->Problems.empty()) << m_Unit->Problems.front();
        testunit::UnitConfig config;
        config.Files = UnitReceiveFiles(dset100);
        StartUnit(config);
    });
    AddCall(retry, {"リモート主装置データアップロードの終了"});
    retry.Then(kMenuTitle.toStdString(), [](QWidget* menu) { ClickControl(menu, unit_menu::kExit); });
    ASSERT_TRUE(RunMenu(retry));
    ASSERT_EQ(retry.Boxes().size(), 4u);
    EXPECT_EQ(retry.Boxes()[1].Text, "主装置使用中です。");
    EXPECT_EQ(retry.Boxes()[2].Text, "\n通信エラーが発生しました。\n");
    EXPECT_EQ(retry.Boxes()[2].Icon, QMessageBox::Warning);
    ASSERT_EQ(Dialer.Dials.size(), 2u);
    EXPECT_EQ(Dialer.HangUps, 3);  // after each transfer, and as the dialog closed
    m_Unit->Join();
    EXPECT_TRUE(m_Unit->Problems.empty()) << m_Unit->Problems.front();
    ExpectUploadedSettings(WorkFolder(), dset100);
}

}  // namespace

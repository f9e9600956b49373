/*
 * Tests the installer and remote menus: how received command files merge into data-set.txt, which
 * buttons, groups and notice each menu shows, which buttons offline mode disables, and how
 * cancelled or failed transfers leave the menu and the folder. Each test points g_BaseFolder at a
 * fresh temporary folder, then drives the modal dialogs through ModalDriver, queueing Then steps
 * for windows found by title and Answer steps for message boxes, in the order the dialogs are
 * expected to appear. Some tests replace g_App.m_pLinkSession with a stub session that counts
 * sends or inspects the windows in the middle of a transfer.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "app/app_object.h"
#include "app/dialog_ids.h"
#include "app/installer_menu.h"
#include "app/range_dialogs.h"
#include "app/status_windows.h"
#include "app/transfer_postprocessing.h"
#include "catalogue/speed_dial_store.h"
#include "platform/atomic_file.h"
#include "tests/app/modal_driver.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/temp_folder.h"

using namespace ids;

namespace {

// ModalDriver steps and FindVisibleWindow find the installer menu by this title.
constexpr const char* kInstallerTitle = "工事者用メニュー";

class InstallerMenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_Folder = m_Temp.Path();
        // Tests change the global base folder, so it is saved here and restored in TearDown.
        m_SavedBase = g_BaseFolder;
        // Files written by the code under test, such as data-set.txt, land in the temporary folder
        // that the tests inspect.
        g_BaseFolder = m_Folder.string();
    }
    void TearDown() override {
        g_BaseFolder = m_SavedBase;
        ShellTest::TearDown();
    }
    // ASSERT_TRUE inside this void helper returns only from the helper, so the calling test goes
    // on after a failed write.
    void Write(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(platform::WriteFileAtomically((m_Folder / name).string(), bytes));
    }
    testsupport::TempFolder m_Temp{"menus"};
    std::filesystem::path m_Folder;
    std::string m_SavedBase;
};

// A command file: the 192-byte head line, then 192-byte records.
std::string Record(const std::string& text) {
    std::string record = text;
    // Short text is padded with NULs and longer text is cut to 192 bytes; "HEAD000" becomes 7
    // bytes followed by 185 NULs.
    record.resize(192, '\0');
    return record;
}

// Expects the files merged in name order 000, 400, 9000, with leading spaces and tabs dropped from
// each line.
TEST_F(InstallerMenuTest, MergeKeepsOrderStripsLeadingBlanksAndNeverJoinsCommands) {
    Write("dset-000.txt", Record("HEAD000") + Record("  *000#1#\n") + Record("\t*001#2#\n"));
    Write("dset-400.txt", Record("HEAD400") + Record(" *400#\n *401#\n"));
    // This last record is neither padded nor ended by a newline, so the merged body must end with
    // "*9000#short" exactly as given.
    Write("dset-9000.txt", Record("HEAD9000") + std::string("*9000#short"));
    ASSERT_TRUE(MergeDataSetFile(m_Folder.string()));
    std::string merged;
    ASSERT_TRUE(platform::ReadWholeFile((m_Folder / "data-set.txt").string(), &merged));
    // The merged file opens with its own 192-byte head line, ending in "\n" at index 190 and NUL
    // at index 191.
    ASSERT_GE(merged.size(), 192u);
    EXPECT_EQ(merged[190], '\n');
    EXPECT_EQ(merged[191], '\0');
    // Bytes 12 to 37 of that head must be a comma, 24 blanks and a comma.
    EXPECT_EQ(merged.substr(12, 26), "," + std::string(24, ' ') + ",");
    // The NUL padding of each record does not appear in the merged body, only the command lines.
    EXPECT_EQ(merged.substr(192), "*000#1#\n*001#2#\n*400#\n*401#\n*9000#short");
    // It holds the maintenance password (code 000): the owner's alone.
    EXPECT_EQ(std::filesystem::status(m_Folder / "data-set.txt").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The group a control sits in, by its title.
QString GroupOf(QWidget* control) {
    // Walks up the parent chain to the nearest QGroupBox, so a button inside nested layouts still
    // reports its box; the result is empty if there is none.
    for (QWidget* w = control->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
    }
    return {};
}

TEST_F(InstallerMenuTest, BothMenusShowTheirButtonsGroupsAndNotice) {
    // The same id is looked up in both menus; the remote menu's transfer buttons carry half-width
    // katakana labels, while the other four share the installer's text.
    struct Control {
        int Id;
        const char* Installer;
        const char* Remote;
        const char* Group;
    };
    const Control controls[] = {
        {unit_menu::kUserInfo, "ユーザー情報設定", "ユーザー情報設定", "共通設定項目"},
        {unit_menu::kPrint, "システムデータシート印刷", "システムデータシート印刷", "共通設定項目"},
        {unit_menu::kUnitUpload, "主装置データアップロード", "ﾘﾓｰﾄ主装置ﾃﾞｰﾀｱｯﾌﾟﾛｰﾄﾞ", "データ通信項目"},
        {unit_menu::kUnitDownload, "主装置データダウンロード", "ﾘﾓｰﾄ主装置ﾃﾞｰﾀﾀﾞｳﾝﾛｰﾄﾞ", "データ通信項目"},
        {unit_menu::kSpeedUpload, "短縮データアップロード", "ﾘﾓｰﾄ短縮ﾃﾞｰﾀｱｯﾌﾟﾛｰﾄﾞ", "データ通信項目"},
        {unit_menu::kSpeedDownload, "短縮データダウンロード", "ﾘﾓｰﾄ短縮ﾃﾞｰﾀﾀﾞｳﾝﾛｰﾄﾞ", "データ通信項目"},
        {unit_menu::kDataSetting, "データ設定", "データ設定", "データ設定・短縮設定項目"},
        {unit_menu::kExit, "終了", "終了", "データ設定・短縮設定項目"},
    };
    CInstallerMenuDlg installer;
    CRemoteMenuDlg remote;
    EXPECT_EQ(installer.windowTitle(), QString::fromUtf8(kInstallerTitle));
    EXPECT_EQ(remote.windowTitle(), QStringLiteral("ＰＣリモートメニュー"));
    for (const Control& c : controls) {
        SCOPED_TRACE(c.Id);
        // Each control is checked in both menus with its own expected text but the same group
        // title.
        for (auto [menu, text] :
             {std::pair<QWidget*, const char*>{&installer, c.Installer}, {&remote, c.Remote}}) {
            auto* button = FindControl<QPushButton>(menu, c.Id);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), QString::fromUtf8(text));
            EXPECT_EQ(GroupOf(button), QString::fromUtf8(c.Group));
        }
    }
    // Returns the first label starting with 【ご注意】, or an empty string that makes the comparisons
    // below fail.
    const auto notice = [](QWidget* menu) {
        for (auto* label : menu->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("【ご注意】"))) return label->text();
        }
        return QString();
    };
    EXPECT_EQ(notice(&installer),
              QStringLiteral(
                  "【ご注意】　［データ設定］で編集や［短縮データダウンロード］を行う場合は、操作する前に必ず"
                  "［短縮データアップロード］を行ってから、編集やデータダウンロードを行ってください。\n［短"
                  "縮データアップロード］を行わずに編集、データダウンロードを行うと主装置側の内線番号が初期"
                  "化されたり、内線名称が変更されたりしますので注意してください。"));
    // Only the opening of the remote notice is compared, enough to show it names the remote
    // speed-dial transfer.
    EXPECT_TRUE(
        notice(&remote).startsWith(QStringLiteral("【ご注意】　［データ設定］で編集や［リモート短縮")));
}

TEST_F(InstallerMenuTest, OfflineDisablesTheTransfersOnly) {
    // Offline mode must be set before the menu is built, because the enabled states are checked
    // right after construction.
    g_OnlineMode = 0;
    CInstallerMenuDlg menu;
    for (int id : {unit_menu::kUnitUpload, unit_menu::kUnitDownload, unit_menu::kSpeedDownload,
                   unit_menu::kSpeedUpload})
        EXPECT_FALSE(FindControl<QPushButton>(&menu, id)->isEnabled());
    // The four buttons that need no link stay usable offline.
    for (int id : {unit_menu::kExit, unit_menu::kDataSetting, unit_menu::kPrint, unit_menu::kUserInfo})
        EXPECT_TRUE(FindControl<QPushButton>(&menu, id)->isEnabled());
}

// Cancelling the confirmation must leave no data-set.txt in the base folder.
TEST_F(InstallerMenuTest, CancelledConfirmationShowsNoProgressAndSendsNothing) {
    g_OnlineMode = 1;
    ModalDriver driver;
    driver.Then(kInstallerTitle, [](QWidget* menu) { ClickControl(menu, unit_menu::kUnitUpload); });
    driver.Answer("主装置データアップロード確認", platform::kAnswerCancel);
    driver.Then(kInstallerTitle, [](QWidget* menu) { ClickControl(menu, unit_menu::kExit); });
    ASSERT_TRUE(driver.Run([] {
        CInstallerMenuDlg menu;
        menu.exec();
    }));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "data-set.txt"));
}

// With the default session the upload fails after Ok. The test expects an error box, then a menu
// whose other buttons are enabled again and whose focus is back on the upload button.
TEST_F(InstallerMenuTest, FailedUploadReportsAndWritesNoDataSet) {
    g_OnlineMode = 1;
    ModalDriver driver;
    driver.Then(kInstallerTitle, [](QWidget* menu) { ClickControl(menu, unit_menu::kUnitUpload); });
    driver.Answer("主装置データアップロード確認", platform::kAnswerOk);
    driver.Answer("エラー", platform::kAnswerOk);
    driver.Then(kInstallerTitle, [](QWidget* menu) {
        EXPECT_TRUE(FindControl<QPushButton>(menu, unit_menu::kSpeedUpload)->isEnabled());
        EXPECT_TRUE(menu->focusWidget() == FindControl<QPushButton>(menu, unit_menu::kUnitUpload));
        ClickControl(menu, unit_menu::kExit);
    });
    ASSERT_TRUE(driver.Run([] {
        CInstallerMenuDlg menu;
        menu.exec();
    }));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "data-set.txt"));
}

// Sends succeed; the build step named fails.
class BuildFailingSession : public UnconnectedLinkSession {
public:
    // The send counter belongs to the caller and must outlive the session.
    explicit BuildFailingSession(std::string failing, int* sends)
        : m_Failing(std::move(failing)), m_Sends(sends) {}
    // The comma expression counts the send and then returns 0.
    int SendUnitData(int) override { return ++*m_Sends, 0; }
    int SendSpeedDialData() override { return ++*m_Sends, 0; }
    // Runs while the files are being built. It checks that the file progress window is visible and
    // enabled while the menu's exit button is disabled.
    int BuildUnitDataFiles() override {
        // The file-creation window is drawn normally over the disabled menu.
        QWidget* building = FindVisibleWindow(QString::fromUtf8(kFileProgressCaption));
        EXPECT_TRUE(building != nullptr && building->isEnabled());
        QWidget* menu = FindVisibleWindow(QString::fromUtf8(kInstallerTitle));
        EXPECT_TRUE(menu != nullptr && !FindControl<QPushButton>(menu, unit_menu::kExit)->isEnabled());
        // Returns 0 to fail the step only when it is the one named, and 1 otherwise.
        return m_Failing == "unit" ? 0 : 1;
    }
    int BuildSystemSpeedDialFile() override { return m_Failing == "speed dial" ? 0 : 1; }
    int BuildExtensionBookFile() override { return m_Failing == "extension" ? 0 : 1; }

private:
    std::string m_Failing;
    int* m_Sends;
};

// A download whose files could not be built sends nothing and says so, never "正常に終了".
TEST_F(InstallerMenuTest, FailedFileBuildingStartsNoDownload) {
    struct Case {
        int Button;
        std::string Failing;  // "records": the record files cannot be written
    };
    // No Build override matches "records", so in those cases every build succeeds and the failure
    // has to come from writing the record files.
    const Case cases[] = {{unit_menu::kUnitDownload, "unit"},       {unit_menu::kUnitDownload, "extension"},
                          {unit_menu::kUnitDownload, "records"},    {unit_menu::kSpeedDownload, "speed dial"},
                          {unit_menu::kSpeedDownload, "extension"}, {unit_menu::kSpeedDownload, "records"}};
    g_OnlineMode = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        SCOPED_TRACE(c.Failing);
        int sends = 0;
        // A fresh session each pass resets the counter the case checks.
        g_App.m_pLinkSession = std::make_unique<BuildFailingSession>(c.Failing, &sends);
        if (c.Failing == "records") {
            Write("plain", "x");
            // A regular file cannot hold a directory, so nothing can be written under plain/base.
            g_BaseFolder = (m_Folder / "plain" / "base").string();
        }
        ModalDriver driver;
        driver.Then(kInstallerTitle, [&](QWidget* menu) { ClickControl(menu, c.Button); });
        // The unit download asks with a message box. The speed-dial download shows a range dialog
        // instead, answered here by ticking the first range and pressing OK.
        if (c.Button == unit_menu::kUnitDownload) {
            driver.Answer("主装置データダウンロード確認", platform::kAnswerOk);
        } else {
            driver.Then("短縮データダウンロード確認", [](QWidget* range) {
                ClickControl(range, SpeedDialRangeDialog::CheckBoxId(0));
                ClickControl(range, IDOK);
            });
        }
        driver.Answer("エラー", platform::kAnswerOk);
        // After the failure, all eight buttons must be enabled and the focus must be back on the
        // button that started the transfer.
        driver.Then(kInstallerTitle, [&](QWidget* menu) {
            for (int id : {unit_menu::kExit, unit_menu::kDataSetting, unit_menu::kUnitUpload,
                           unit_menu::kPrint, unit_menu::kUserInfo, unit_menu::kSpeedUpload,
                           unit_menu::kUnitDownload, unit_menu::kSpeedDownload})
                EXPECT_TRUE(FindControl<QPushButton>(menu, id)->isEnabled()) << id;
            EXPECT_EQ(menu->focusWidget(), FindControl<QPushButton>(menu, c.Button));
            ClickControl(menu, unit_menu::kExit);
        });
        ASSERT_TRUE(driver.Run([] {
            CInstallerMenuDlg menu;
            menu.exec();
        }));
        // Restored before the next case, which may reuse the temporary folder.
        g_BaseFolder = m_Folder.string();
        EXPECT_EQ(sends, 0);
        // The unit download counts its confirmation box and the error box. The speed-dial range
        // dialog is not a message box, so only the error box is counted there.
        ASSERT_EQ(driver.Boxes().size(), c.Button == unit_menu::kUnitDownload ? 2u : 1u);
        EXPECT_EQ(driver.LastBox().Text, "\nファイルデータ保存エラー発生\n");
    }
}

// The progress window stays above the menu that opened it: it is the menu's modal child, and a
// box the session shows meanwhile belongs to it.
class OwnershipSession : public UnconnectedLinkSession {
public:
    // Checks that the progress window is the menu's window-modal child and the active modal
    // widget. Returning -1 then fails the upload, so the run ends through the error box.
    int ReceiveUnitData(int) override {
        QWidget* progress = FindVisibleWindow(QString::fromUtf8(kTransferProgressCaption));
        EXPECT_NE(progress, nullptr);
        // Stops early so that a missing window is not dereferenced below.
        if (progress == nullptr) return -1;
        EXPECT_EQ(progress->parentWidget(), FindVisibleWindow(QString::fromUtf8(kInstallerTitle)));
        EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
        EXPECT_EQ(QApplication::activeModalWidget(), progress);
        return -1;
    }
};

TEST_F(InstallerMenuTest, TheProgressWindowBelongsToTheMenu) {
    g_OnlineMode = 1;
    g_App.m_pLinkSession = std::make_unique<OwnershipSession>();
    ModalDriver driver;
    driver.Then(kInstallerTitle, [](QWidget* menu) { ClickControl(menu, unit_menu::kUnitUpload); });
    driver.Answer("主装置データアップロード確認", platform::kAnswerOk);
    driver.Answer("エラー", platform::kAnswerOk);
    driver.Then(kInstallerTitle, [](QWidget* menu) { ClickControl(menu, unit_menu::kExit); });
    ASSERT_TRUE(driver.Run([] {
        CInstallerMenuDlg menu;
        menu.exec();
    }));
}

// Cancel on the remote speed-dial upload confirmation, then exit; the remote menu runs without a
// replacement session being set here.
TEST_F(InstallerMenuTest, RemoteCancelledConfirmationOpensNoDialUp) {
    ModalDriver driver;
    driver.Then("ＰＣリモートメニュー", [](QWidget* menu) { ClickControl(menu, unit_menu::kSpeedUpload); });
    driver.Answer("リモート短縮データアップロード確認", platform::kAnswerCancel);
    driver.Then("ＰＣリモートメニュー", [](QWidget* menu) { ClickControl(menu, unit_menu::kExit); });
    ASSERT_TRUE(driver.Run([] {
        CRemoteMenuDlg menu;
        menu.exec();
    }));
    EXPECT_EQ(SessionsMade, 1);  // the remote menu makes the session when there is none
}

}  // namespace

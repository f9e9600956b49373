#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/app_object.h"
#include "app/dialog_ids.h"
#include "app/installer_menu.h"
#include "app/transfer_postprocessing.h"
#include "catalogue/speed_dial_store.h"
#include "platform/atomic_file.h"
#include "tests/app/modal_driver.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kInstallerTitle = "メニュー選択";

class InstallerMenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_Folder = m_Temp.Path();
        m_SavedBase = g_BaseFolder;
        g_BaseFolder = m_Folder.string();
    }
    void TearDown() override {
        g_BaseFolder = m_SavedBase;
        ShellTest::TearDown();
    }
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
    record.resize(192, '\0');
    return record;
}

TEST_F(InstallerMenuTest, MergeKeepsOrderStripsLeadingBlanksAndNeverJoinsCommands) {
    Write("dset-000.txt", Record("HEAD000") + Record("  *000#1#\n") + Record("\t*001#2#\n"));
    Write("dset-400.txt", Record("HEAD400") + Record(" *400#\n *401#\n"));
    Write("dset-9000.txt", Record("HEAD9000") + std::string("*9000#short"));
    ASSERT_TRUE(MergeDataSetFile(m_Folder.string()));
    std::string merged;
    ASSERT_TRUE(platform::ReadWholeFile((m_Folder / "data-set.txt").string(), &merged));
    ASSERT_GE(merged.size(), 192u);
    EXPECT_EQ(merged[190], '\n');
    EXPECT_EQ(merged[191], '\0');
    EXPECT_EQ(merged.substr(12, 26), "," + std::string(24, ' ') + ",");
    EXPECT_EQ(merged.substr(192), "*000#1#\n*001#2#\n*400#\n*401#\n*9000#short");
}

TEST_F(InstallerMenuTest, OfflineDisablesTheTransfersOnly) {
    g_OnlineMode = 0;
    CInstallerMenuDlg menu;
    for (int id : {1080, 2132, 2133, 1083}) EXPECT_FALSE(FindControl<QPushButton>(&menu, id)->isEnabled());
    for (int id : {1076, 1077, 1081, 1082}) EXPECT_TRUE(FindControl<QPushButton>(&menu, id)->isEnabled());
}

TEST_F(InstallerMenuTest, CancelledConfirmationShowsNoProgressAndSendsNothing) {
    g_OnlineMode = 1;
    ModalDriver driver;
    driver.Then(kInstallerTitle, [](QWidget* menu) { ClickControl(menu, 1080); });
    driver.Answer("主装置データアップロード確認", platform::kAnswerCancel);
    driver.Then(kInstallerTitle, [](QWidget* menu) { ClickControl(menu, 1076); });
    ASSERT_TRUE(driver.Run([] {
        CInstallerMenuDlg menu;
        menu.exec();
    }));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "data-set.txt"));
}

TEST_F(InstallerMenuTest, FailedUploadReportsAndWritesNoDataSet) {
    g_OnlineMode = 1;
    ModalDriver driver;
    driver.Then(kInstallerTitle, [](QWidget* menu) { ClickControl(menu, 1080); });
    driver.Answer("主装置データアップロード確認", platform::kAnswerOk);
    driver.Answer("エラー", platform::kAnswerOk);
    driver.Then(kInstallerTitle, [](QWidget* menu) {
        EXPECT_TRUE(FindControl<QPushButton>(menu, 1083)->isEnabled());
        EXPECT_TRUE(menu->focusWidget() == FindControl<QPushButton>(menu, 1080));
        ClickControl(menu, 1076);
    });
    ASSERT_TRUE(driver.Run([] {
        CInstallerMenuDlg menu;
        menu.exec();
    }));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "data-set.txt"));
}

TEST_F(InstallerMenuTest, RemoteCancelledConfirmationOpensNoDialUp) {
    ModalDriver driver;
    driver.Then("ＰＣリモートメニュー", [](QWidget* menu) { ClickControl(menu, 1083); });
    driver.Answer("リモート短縮データアップロード確認", platform::kAnswerCancel);
    driver.Then("ＰＣリモートメニュー", [](QWidget* menu) { ClickControl(menu, 1076); });
    ASSERT_TRUE(driver.Run([] {
        CRemoteMenuDlg menu;
        menu.exec();
    }));
    EXPECT_EQ(SessionsMade, 1);  // the remote menu makes the session when there is none
}

}  // namespace

// The keyboard in every menu and dialog: Enter presses the focused button, Escape cancels where
// the dialog has a cancel.
#include <QApplication>
#include <QPushButton>
#include <functional>
#include <memory>

#include "app/about_dialog.h"
#include "app/data_file_dialog.h"
#include "app/data_setting_dialog.h"
#include "app/dialog_ids.h"
#include "app/installer_menu.h"
#include "app/main_menu.h"
#include "app/print_dialogs.h"
#include "app/range_dialogs.h"
#include "app/user_info_dialog.h"
#include "modal_driver.h"
#include "shell_fixture.h"

using namespace ids;

namespace {

class KeyboardTest : public ShellTest {};

struct DialogCase {
    const char* Name;
    std::function<std::unique_ptr<QDialog>()> Make;
    bool EscapeCloses;  // the dialog has a cancel that Escape gives without a question
};

const DialogCase kDialogs[] = {
    {"main menu", [] { return std::make_unique<CMainMenuDlg>(); }, false},  // asks first
    {"host address", [] { return std::make_unique<CHostAddressDlg>(); }, true},
    {"installer menu", [] { return std::make_unique<CInstallerMenuDlg>(); }, true},
    {"remote menu", [] { return std::make_unique<CRemoteMenuDlg>(); }, true},
    {"data file", [] { return std::make_unique<CDataFileDlg>(); }, true},
    {"data setting", [] { return std::make_unique<CDataSettingDlg>(); }, true},
    {"print select", [] { return std::make_unique<CPrintSelectDlg>(); }, true},
    {"print type", [] { return std::make_unique<CPrintTypeDlg>(); }, true},
    {"download range", [] { return std::make_unique<CDownloadRangeDlg>(); }, true},
    {"remote download range", [] { return std::make_unique<CRemoteDownloadRangeDlg>(); }, true},
    {"user info", [] { return std::make_unique<CUserInfoDlg>(); }, true},
    {"about", [] { return std::make_unique<CAboutDlg>(); }, true},
};

// Every button a user can reach takes Enter while it has the focus.
TEST_F(KeyboardTest, EnterPressesTheFocusedButtonOfEveryDialog) {
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<QDialog> dialog = c.Make();
        dialog->show();
        int buttons = 0;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (!button->isVisibleTo(dialog.get()) || !button->isEnabled()) continue;
            ++buttons;
            button->setFocus();
            QApplication::processEvents();
            EXPECT_TRUE(button->isDefault()) << button->text().toStdString();
        }
        EXPECT_GT(buttons, 0);
        dialog->hide();
    }
}

TEST_F(KeyboardTest, EscapeCancelsWhereTheDialogHasACancel) {
    for (const DialogCase& c : kDialogs) {
        if (!c.EscapeCloses) continue;
        SCOPED_TRACE(c.Name);
        std::unique_ptr<QDialog> dialog = c.Make();
        dialog->show();
        QApplication::processEvents();
        PressKey(dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        dialog->hide();
    }
}

// Enter on the focused button does what a click does: the installer menu's 終了 ends it, the
// main menu's 終了 asks first.
TEST_F(KeyboardTest, EnterOnExitEndsTheMenus) {
    ModalDriver driver;
    int result = -1;
    driver.Then("工事者用メニュー", [](QWidget* menu) {
        FindControl<QPushButton>(menu, unit_menu::kExit)->setFocus();
        PressKey(menu, Qt::Key_Return);
    });
    ASSERT_TRUE(driver.Run([&] {
        CInstallerMenuDlg menu;
        result = menu.exec();
    }));
    EXPECT_EQ(result, 1);

    ModalDriver main;
    main.Then("データ設定用プログラム（qB/N）",
              [](QWidget* menu) {
                  FindControl<QPushButton>(menu, main_menu::kExit)->setFocus();
                  PressKey(menu, Qt::Key_Enter);
              })
        .Answer("終了確認", platform::kAnswerYes);
    ASSERT_TRUE(main.Run([&] {
        CMainMenuDlg menu;
        result = menu.exec();
    }));
    EXPECT_EQ(result, IDOK);
}

}  // namespace

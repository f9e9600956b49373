// Main menu and host address dialog: the exit question on every path, the three ways of working,
// and every check of the host address.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/about_dialog.h"
#include "app/dialog_ids.h"
#include "app/main_menu.h"
#include "modal_driver.h"
#include "platform/ui_services.h"
#include "shell_fixture.h"

using namespace ids;

namespace {

const std::string kMenuTitle = "データ設定用プログラム（qB/N）";
const std::string kHostTitle = "ホスト名/IPアドレス入力";

class MainMenuTest : public ShellTest {
protected:
    // Links installed by a test capture that test's locals by reference. Resetting them to the
    // defaults means a later test never calls a lambda whose captured locals are gone.
    void TearDown() override {
        GetMenuLinks() = MenuLinks{};
        ShellTest::TearDown();
    }
};

enum class ExitPath { Button, Escape, CloseBox };

// These are the three requests that make the menu ask the exit question: its own exit button, the
// Escape key, and the window's close box.
void AskToExit(QWidget* menu, ExitPath path) {
    switch (path) {
        case ExitPath::Button:
            ClickControl(menu, main_menu::kExit);
            break;
        case ExitPath::Escape:
            PressKey(menu, Qt::Key_Escape);
            break;
        case ExitPath::CloseBox:
            RequestClose(menu);
            break;
    }
}

// The exit button ends the menu with IDOK, while Escape and the close box end it with IDCANCEL.
// Each path is asked twice, answered No first and Yes second.
TEST_F(MainMenuTest, EveryExitPathAsksAndNoKeepsTheMenuOpen) {
    const struct {
        ExitPath Path;
        int Result;
    } cases[] = {{ExitPath::Button, IDOK}, {ExitPath::Escape, IDCANCEL}, {ExitPath::CloseBox, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Path));
        CMainMenuDlg menu;
        int result = -1;
        bool stillOpenAfterNo = false;
        ModalDriver driver;
        // Steps run in order, each matched by window title. The menu asks, the question box is
        // answered No, the menu must still be visible, it asks again, and Yes ends it.
        driver.Then(kMenuTitle, [&](QWidget* w) { AskToExit(w, c.Path); })
            .Answer("終了確認", platform::kAnswerNo)
            .Then(kMenuTitle,
                  [&](QWidget* w) {
                      stillOpenAfterNo = w->isVisible();
                      AskToExit(w, c.Path);
                  })
            .Answer("終了確認", platform::kAnswerYes);
        ASSERT_TRUE(driver.Run([&] { result = menu.exec(); }));
        EXPECT_TRUE(stillOpenAfterNo);
        EXPECT_EQ(result, c.Result);
        // There is one box per request, each the same question with a question icon and Yes before
        // No.
        ASSERT_EQ(driver.Boxes().size(), 2u);
        for (const ModalDriver::Box& box : driver.Boxes()) {
            EXPECT_EQ(box.Text, kExitQuestion);
            EXPECT_EQ(box.Icon, QMessageBox::Question);
            EXPECT_EQ(box.Answers, (std::vector<int>{platform::kAnswerYes, platform::kAnswerNo}));
        }
    }
}

TEST_F(MainMenuTest, InitialisationSetsTheVersionLinesAndMakesTheSessionOnce) {
    {
        CMainMenuDlg menu;
        EXPECT_EQ(menu.objectName(), DialogName(main_menu::kDialog));
        EXPECT_EQ(FindControl<QLabel>(&menu, main_menu::kVersion)->text().toStdString(),
                  "バージョン： \tVer 5.2.0.1");
        EXPECT_EQ(FindControl<QLabel>(&menu, main_menu::kUnitVersions)->text().toStdString(),
                  "対応主装置版数：「1-X」～「5-X」");
        const std::pair<int, const char*> buttons[] = {{main_menu::kMainUnitSetting, "主装置設定"},
                                                       {main_menu::kFileCreation, "ファイル作成"},
                                                       {main_menu::kRemoteService, "リモートサービス"},
                                                       {main_menu::kExit, "終了"}};
        for (const auto& [id, text] : buttons) {
            EXPECT_EQ(FindControl<QPushButton>(&menu, id)->text().toStdString(), text);
        }
        // A second menu made while the first still exists must not make another session; the
        // counters below prove only one was made and it is still alive after both menus are gone.
        CMainMenuDlg again;
    }
    EXPECT_EQ(SessionsMade, 1);
    EXPECT_EQ(SessionsAlive, 1);
    // The session lives until the application exits, and then the count drops to zero. The Qt
    // platform is installed again afterwards, before teardown.
    g_App.ExitInstance();
    EXPECT_EQ(SessionsAlive, 0);
    InstallQtPlatform();
}

TEST_F(MainMenuTest, TheThreeWaysOfWorkingSetTheOnlineMode) {
    int installerRuns = 0;
    int remoteRuns = 0;
    int modeSeenByInstaller = -1;
    // The links replace the two menus with counters. The installer one also records g_OnlineMode
    // at the moment it is called, so the mode each button set can be checked.
    GetMenuLinks().RunInstallerMenu = [&](QWidget*) {
        ++installerRuns;
        modeSeenByInstaller = g_OnlineMode;
    };
    GetMenuLinks().RunRemoteMenu = [&](QWidget*) { ++remoteRuns; };
    CMainMenuDlg menu;
    ModalDriver driver;
    driver.Then(kMenuTitle, [](QWidget* w) { ClickControl(w, main_menu::kMainUnitSetting); })
        .Then(kHostTitle, [](QWidget* w) { ClickControl(w, IDCANCEL); })
        .Then(kMenuTitle,
              [&](QWidget* w) {
                  // Cancel: no installer menu, yet the mode is online.
                  EXPECT_EQ(installerRuns, 0);
                  // Main unit setting sets g_OnlineMode to 1 even when the host dialog is
                  // cancelled, so the mode is set before the dialog's answer is known.
                  EXPECT_EQ(g_OnlineMode, 1);
                  ClickControl(w, main_menu::kMainUnitSetting);
              })
        .Then(kHostTitle,
              [](QWidget* w) {
                  TypeInto(w, host_address::kHost, "192.168.0.1");
                  ClickControl(w, IDOK);
              })
        .Then(kMenuTitle,
              [&](QWidget* w) {
                  EXPECT_EQ(installerRuns, 1);
                  EXPECT_EQ(modeSeenByInstaller, 1);
                  ClickControl(w, main_menu::kRemoteService);  // the remote menu leaves the mode as it is
                  EXPECT_EQ(remoteRuns, 1);
                  EXPECT_EQ(g_OnlineMode, 1);
                  // File creation runs the same installer menu as main unit setting, but with the
                  // mode set to 0.
                  ClickControl(w, main_menu::kFileCreation);
                  EXPECT_EQ(installerRuns, 2);
                  EXPECT_EQ(modeSeenByInstaller, 0);
                  ClickControl(w, main_menu::kExit);
              })
        .Answer("終了確認", platform::kAnswerYes);
    ASSERT_TRUE(driver.Run([&] { menu.exec(); }));
    // The session keeps the address from the accepted host dialog, with the port left at its 9000
    // default.
    EXPECT_EQ(Session()->Host(), "192.168.0.1");
    EXPECT_EQ(Session()->Port(), 9000);
}

struct HostCase {
    const char* Typed;
    const char* Port;     // text of the hidden port edit; nullptr keeps 9000
    const char* Refusal;  // box text, nullptr when accepted
    // Text the session should keep after acceptance; nullptr here means the typed text cut to
    // kHostTextLimit characters.
    const char* Stored;
};

TEST_F(MainMenuTest, HostAddressChecks) {
    // Fifty characters; when accepted, only the first kHostTextLimit of them are expected to be
    // kept.
    const std::string fill(50, 'a');
    // Full-width letters, mixed katakana and a leading '-' are all refused as not half-width.
    // Blanks and half-width katakana with '_' and '!' are accepted as typed. An empty port or "0"
    // is refused even with a good host.
    const HostCase cases[] = {
        {"", nullptr, "\nホスト名または、IPアドレスを入力してください。\n", nullptr},
        {"ｈｏｓｔ", nullptr, "\nホスト名は半角英数字で入力してください。\n", nullptr},
        {"unit-ホスト", nullptr, "\nホスト名は半角英数字で入力してください。\n", nullptr},
        {"-oProxyCommand=x", nullptr, "\nホスト名は半角英数字で入力してください。\n", nullptr},
        {"10.0.0.5", "", "\nポート番号を入力してください。\n", nullptr},
        {"10.0.0.5", "0", "\nポート番号を入力してください。\n", nullptr},
        {"10.0.0.5", nullptr, nullptr, "10.0.0.5"},
        {"   ", nullptr, nullptr, "   "},
        {"ｼｭｿｳﾁ_1!", nullptr, nullptr, "ｼｭｿｳﾁ_1!"},
        {fill.c_str(), nullptr, nullptr, nullptr},
    };
    CMainMenuDlg menu;  // makes the session
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        // The address and call counter are cleared so each case is judged on its own dialog.
        Session()->SetUnitAddress("", 0);
        Session()->AddressCalls = 0;
        CHostAddressDlg host;
        EXPECT_EQ(host.objectName(), DialogName(host_address::kDialog));
        auto* port = FindControl<QLineEdit>(&host, host_address::kPort);
        // The port edit is hidden and disabled, so a case that needs another port writes its text
        // directly before the dialog runs.
        EXPECT_FALSE(port->isVisibleTo(&host));
        EXPECT_FALSE(port->isEnabled());
        EXPECT_EQ(port->text(), "9000");
        if (c.Port != nullptr) port->setText(c.Port);
        int result = -1;
        ModalDriver driver;
        driver.Then(kHostTitle, [&](QWidget* w) {
            TypeInto(w, host_address::kHost, QString::fromUtf8(c.Typed));
            ClickControl(w, IDOK);
        });
        // A refusal shows a warning box titled "エラー" and leaves the host dialog open, so the
        // script cancels it. The refused run therefore ends Rejected, not with the refusal.
        if (c.Refusal != nullptr) {
            driver.Answer("エラー", platform::kAnswerOk).Then(kHostTitle, [](QWidget* w) {
                ClickControl(w, IDCANCEL);
            });
        }
        ASSERT_TRUE(driver.Run([&] { result = host.exec(); }));
        if (c.Refusal != nullptr) {
            EXPECT_EQ(driver.LastBox().Text, c.Refusal);
            EXPECT_EQ(driver.LastBox().Icon, QMessageBox::Warning);
            EXPECT_EQ(result, QDialog::Rejected);
            // A refused entry never reaches the session's address.
            EXPECT_EQ(Session()->AddressCalls, 0);
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(Session()->AddressCalls, 1);
            std::string expected = c.Stored != nullptr ? c.Stored : std::string(kHostTextLimit, 'a');
            EXPECT_EQ(Session()->Host(), expected);
            EXPECT_EQ(Session()->Port(), 9000);
        }
    }
}

}  // namespace

namespace {

TEST_F(MainMenuTest, AboutDialog) {
    CAboutDlg about;
    EXPECT_EQ(about.objectName(), DialogName(about::kDialog));
    int result = -1;
    ModalDriver driver;
    driver.Then("Tallowinのﾊﾞｰｼﾞｮﾝ情報", [](QWidget* w) {
        auto labels = w->findChildren<QLabel*>();
        bool found = false;
        // The version label has no control id, so every label of the dialog is searched for its
        // text.
        for (QLabel* label : labels) found = found || label->text() == "Tallowin Version 1.0";
        EXPECT_TRUE(found);
        ClickControl(w, IDOK);
    });
    ASSERT_TRUE(driver.Run([&] { result = about.exec(); }));
    EXPECT_EQ(result, IDOK);
}

}  // namespace

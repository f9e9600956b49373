// The main menu (the program's top window) and the host address dialog it asks first for the
// main-unit setting.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "app/menu_dialog.h"

class QLineEdit;

// The menus opened from the main menu, run modally with the main menu as parent. The installer
// and remote menus fill these in; while one is empty its button opens nothing.
struct MenuLinks {
    std::function<void(QWidget* parent)> RunInstallerMenu;
    std::function<void(QWidget* parent)> RunRemoteMenu;
};
MenuLinks& GetMenuLinks();

inline constexpr const char* kExitQuestion = "　データ設定用プログラム（qB/N）を終了しますか？";
inline constexpr const char* kExitTitle = "終了確認";

class CMainMenuDlg : public MenuDialog {
    Q_OBJECT
public:
    explicit CMainMenuDlg(QWidget* parent = nullptr);

    void OnMainUnitSetting();
    void OnFileCreation();
    void OnRemoteService();
    void OnExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OnInitDialog();
    bool ConfirmExit();
};

class CHostAddressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CHostAddressDlg(QWidget* parent = nullptr);

    void OnOK();
    // The host text as the dialog holds it (UTF-8).
    std::string HostText() const { return m_Host; }

private:
    void OnInitDialog();

    std::string m_Host;
    QLineEdit* m_HostEdit = nullptr;
    QLineEdit* m_PortEdit = nullptr;
};

// The host text the link can connect to: at most this many characters.
inline constexpr int kHostTextLimit = 45;

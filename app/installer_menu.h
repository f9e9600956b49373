// The installer menu (main-unit setting and file creation) with its four LAN transfers, and the
// remote menu, whose transfers go through the dial-up dialog.
#pragma once

#include <functional>

#include "app/menu_dialog.h"

class QPushButton;

// The data-setting dialog run from both menus' "データ設定"; while empty the button only sets the
// data-file kind.
std::function<void(QWidget* parent)>& DataSettingRunner();

class CInstallerMenuDlg : public MenuDialog {
    Q_OBJECT
public:
    explicit CInstallerMenuDlg(QWidget* parent = nullptr);

    void OnDataSetting();
    void OnPrint();
    void OnUserInfo();
    void OnMainUnitUpload();
    void OnMainUnitDownload();
    void OnSpeedDialUpload();
    void OnSpeedDialDownload();

private:
    void OnInitDialog();
    // The shared transfer frame; `before` returns false when the files to send could not be
    // built, `transfer` 0 on success, `post` false when the work after it failed.
    void RunTransfer(int kind, int buttonId, bool setPosition, const std::function<bool()>& before,
                     const std::function<int()>& transfer, const std::function<bool()>& post,
                     const char* doneText, const char* doneTitle);
    void EnableButtons(bool enable);
};

class CRemoteMenuDlg : public MenuDialog {
    Q_OBJECT
public:
    explicit CRemoteMenuDlg(QWidget* parent = nullptr);

    void OnRemoteTransfer(int buttonId);
    void OnRemoteSpeedDialDownload();

private:
    void OnInitDialog();
};

// Fills in the main menu's links to both menus.
void InstallMenuLinks();

// Resource ids of the dialogs and their controls, all of them here with their names: a dialog is
// named "dlg_<id>", a control "idc_<id>", so tests and tools find them by the ids the menus and
// handlers use.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QWidget>

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Every dialog's id and its controls' ids, one namespace a dialog (or a family of dialogs that
// share their controls).
namespace ids {

namespace about {
inline constexpr int kDialog = 100;
inline constexpr int kIcon = 128;
}  // namespace about

namespace main_menu {
inline constexpr int kDialog = 220;
inline constexpr int kRemoteService = 1010;
inline constexpr int kExit = 1133;
inline constexpr int kMainUnitSetting = 1134;
inline constexpr int kFileCreation = 1135;
inline constexpr int kVersion = 2503;
inline constexpr int kUnitVersions = 2504;
}  // namespace main_menu

namespace host_address {
inline constexpr int kDialog = 375;
inline constexpr int kAddress = 2547;
inline constexpr int kPort = 2548;
inline constexpr int kHost = 2550;
}  // namespace host_address

// The installer's menu and the remote menu: the same buttons, their own duplicate-check radios.
namespace unit_menu {
inline constexpr int kInstallerDialog = 102;
inline constexpr int kRemoteDialog = 379;
inline constexpr int kExit = 1076;
inline constexpr int kDataSetting = 1077;
inline constexpr int kUnitUpload = 1080;
inline constexpr int kPrint = 1081;
inline constexpr int kUserInfo = 1082;
inline constexpr int kSpeedUpload = 1083;
inline constexpr int kUnitDownload = 2132;
inline constexpr int kSpeedDownload = 2133;
inline constexpr int kInstallerAllowDuplicates = 2564;
inline constexpr int kInstallerDenyDuplicates = 2565;
inline constexpr int kRemoteAllowDuplicates = 2563;
inline constexpr int kRemoteDenyDuplicates = 2564;
}  // namespace unit_menu

namespace data_setting {
inline constexpr int kDialog = 222;
inline constexpr int kDetailSetting = 1077;
inline constexpr int kFileRead = 1294;
inline constexpr int kFileSave = 1295;
}  // namespace data_setting

namespace error_dialog {
inline constexpr int kDialog = 388;
inline constexpr int kText = 2568;
}  // namespace error_dialog

namespace data_file {
inline constexpr int kDialog = 378;
inline constexpr int kSettingFile = 2552;
inline constexpr int kKeyFile = 2553;
inline constexpr int kPhoneBookFile = 2554;
inline constexpr int kExtensionBookFile = 2555;
}  // namespace data_file

namespace user_info {
inline constexpr int kDialog = 223;
inline constexpr int kPhone = 2176;
inline constexpr int kName = 1296;
inline constexpr int kPerson = 1297;
inline constexpr int kInstallDate = 1299;
inline constexpr int kMemo = 1300;
inline constexpr int kAreaCode = 2653;
}  // namespace user_info

namespace dial_up {
inline constexpr int kDialog = 353;
inline constexpr int kPhone = 1298;
inline constexpr int kAreaCode = 2653;
inline constexpr int kDial = 2660;
inline constexpr int kDestination = 2661;
inline constexpr int kEntry = 2662;
}  // namespace dial_up

namespace print_select {
inline constexpr int kDialog = 316;
inline constexpr int kCommands = 1000;
inline constexpr int kSpeedDial = 1002;
inline constexpr int kExtensions = 1004;
inline constexpr int kKeys = 1007;
}  // namespace print_select

namespace print_type {
inline constexpr int kDialog = 351;
inline constexpr int kPreview = 1001;
inline constexpr int kPrinterDialog = 1003;
inline constexpr int kPrint = 1005;
}  // namespace print_type

// The speed-dial range dialogs: a check box a block of 500 numbers, the first sixteen from
// kFirstBlock on, the other four from kSecondBlocks on, then the extension book's.
namespace speed_dial_range {
inline constexpr int kDownloadDialog = 389;
inline constexpr int kRemoteDownloadDialog = 393;
inline constexpr int kFirstBlocks = 2565;
inline constexpr int kSecondBlocks = 2589;
inline constexpr int kExtensionBook = 2601;
}  // namespace speed_dial_range

// The progress and status windows.
namespace status {
inline constexpr int kTransferProgressDialog = 339;
inline constexpr int kFileProgressDialog = 377;
inline constexpr int kCallingDialog = 380;
inline constexpr int kRemoteTransferDialog = 392;
inline constexpr int kRunning = 1006;  // the transfer's text, the calling window's state
inline constexpr int kPercent = 1009;
inline constexpr int kBar = 2164;
inline constexpr int kPercentSign = 2557;
inline constexpr int kRemoteDisconnect = 1000;
inline constexpr int kRemoteConnect = 1001;
inline constexpr int kRemoteState = 1002;
inline constexpr int kRemoteKinds = 1003;
inline constexpr int kRemotePercent = 1004;
}  // namespace status

}  // namespace ids

inline QString DialogName(int id) {
    return QString("dlg_%1").arg(id);
}
inline void SetDialogId(QWidget* dialog, int id) {
    dialog->setObjectName(DialogName(id));
}
inline void SetControlId(QWidget* control, int id) {
    control->setObjectName(QString("idc_%1").arg(id));
}
inline QString ControlName(int id) {
    return QString("idc_%1").arg(id);
}

template <typename Widget>
Widget* FindControl(QWidget* dialog, int id) {
    return dialog->findChild<Widget*>(ControlName(id));
}

struct OkCancelButtons {
    QPushButton* Ok;
    QPushButton* Cancel;
};

// The dialog's default button (IDOK) and its cancel button (IDCANCEL), which rejects the dialog; the
// caller connects the default button to its own handler.
inline OkCancelButtons MakeOkCancel(QDialog* dialog, const QString& okText, const QString& cancelText) {
    auto* ok = new QPushButton(okText, dialog);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    auto* cancel = new QPushButton(cancelText, dialog);
    SetControlId(cancel, IDCANCEL);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}

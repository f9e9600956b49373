/*
 * Builds the installer menu and the remote menu with the same groups and button ids, and runs the
 * actions behind their buttons. Both menus run the user-info, print and data-setting dialogs
 * through RunCommonDialogs. Installer transfers go straight through one link session that is
 * created on first use and kept on the app object. RunTransfer runs each of them in a fixed order:
 * progress window, optional file build, transfer, optional post-processing, then a box. Remote
 * transfers only ask for confirmation and then run the dial-up dialog in the matching mode.
 * InstallMenuLinks installs the runners that open these menus and the data-setting dialog.
 */
#include "app/installer_menu.h"

#include <array>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/app_object.h"
#include "app/data_setting_dialog.h"
#include "app/dial_up_dialog.h"
#include "app/dialog_ids.h"
#include "app/main_menu.h"
#include "app/print_dialogs.h"
#include "app/range_dialogs.h"
#include "app/status_windows.h"
#include "app/transfer_postprocessing.h"
#include "app/user_info_dialog.h"
#include "catalogue/speed_dial_store.h"
#include "files/data_file_io.h"
#include "files/record_files.h"
#include "platform/ui_services.h"

namespace {

namespace unit_menu = ids::unit_menu;

// The eight buttons that EnableButtons switches together, 終了 among them, so the menu cannot be
// left while a transfer runs; each id must name a button the menu has built, because the lookup
// result is used directly.
constexpr int kMenuButtons[] = {unit_menu::kExit,         unit_menu::kDataSetting,  unit_menu::kUnitUpload,
                                unit_menu::kPrint,        unit_menu::kUserInfo,     unit_menu::kSpeedUpload,
                                unit_menu::kUnitDownload, unit_menu::kSpeedDownload};

QPushButton* AddButton(QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    SetControlId(button, id);
    button->setMinimumHeight(30);
    button->setMinimumWidth(200);
    return button;
}

// True only for the OK answer; Cancel or closing the box gives false.
bool Confirm(const char* text, const char* title) {
    return platform::ShowBox(text, title, platform::kBoxOkCancel | platform::kBoxIconQuestion) ==
           platform::kAnswerOk;
}

// Used right after the progress window is shown and the buttons are disabled, before any session
// work starts.
void PumpTenRounds() {
    for (int i = 0; i < 10; ++i) PumpPendingEvents();
}

// The first call creates the session, using the app's factory with `owner` when one is set, else a
// LinkSessionAdapter; later calls return that same session and ignore their `owner`.
LinkSessionPort& Session(QWidget* owner) {
    CDataSettingApp* app = GetApp();
    if (app->m_pLinkSession == nullptr) {
        app->m_pLinkSession =
            app->m_MakeLinkSession ? app->m_MakeLinkSession(owner) : std::make_unique<LinkSessionAdapter>();
    }
    return *app->m_pLinkSession;
}

// The data-setting dialog only opens when a runner has been installed, after g_DataFileKind is
// reset to 0. An unknown id opens nothing. In every case the menu is brought back with showNormal.
void RunCommonDialogs(QWidget* menu, int id) {
    if (id == unit_menu::kDataSetting) {
        g_DataFileKind = 0;
        if (DataSettingRunner()) DataSettingRunner()(menu);
    } else if (id == unit_menu::kPrint) {
        CPrintSelectDlg dialog(menu);
        dialog.exec();
    } else if (id == unit_menu::kUserInfo) {
        CUserInfoDlg dialog(menu);
        dialog.exec();
    }
    menu->showNormal();
}

// The hidden duplicate-check pair: either radio switches the check on.
void AddHiddenRadios(QWidget* menu, QLayout* layout, int first, int second) {
    auto* box = new QGroupBox(QStringLiteral("電話帳電話番号重複登録設定"), menu);
    auto* boxLayout = new QVBoxLayout(box);
    auto* allow = new QRadioButton(QStringLiteral("「あり」：重複登録可（重複チェック無効）"), box);
    auto* deny = new QRadioButton(QStringLiteral("「なし」：重複登録不可（重複チェック有効）"), box);
    SetControlId(allow, first);
    SetControlId(deny, second);
    boxLayout->addWidget(allow);
    boxLayout->addWidget(deny);
    for (QRadioButton* radio : {allow, deny}) {
        QObject::connect(radio, &QRadioButton::clicked, [] { g_PhoneBookDuplicateCheck = 1; });
    }
    (g_PhoneBookDuplicateCheck != 0 ? deny : allow)->setChecked(true);
    // Hidden, so the group takes no room in the fixed-size layout.
    box->hide();
    layout->addWidget(box);
}

// The groups of both menus: the common items; the four transfers with their direction notes
// under each pair and the notice; the data setting with "終了". The layout keeps its size fixed.
void AddMenuGroups(QWidget* dialog, QVBoxLayout* layout, const std::array<const char*, 4>& labels,
                   const char* notice) {
    auto* common = new QGroupBox(QStringLiteral("共通設定項目"), dialog);
    auto* commonLayout = new QVBoxLayout(common);
    commonLayout->addWidget(AddButton(common, unit_menu::kUserInfo, "ユーザー情報設定"));
    commonLayout->addWidget(AddButton(common, unit_menu::kPrint, "システムデータシート印刷"));
    layout->addWidget(common);

    auto* transfers = new QGroupBox(QStringLiteral("データ通信項目"), dialog);
    auto* grid = new QGridLayout(transfers);
    grid->addWidget(AddButton(transfers, unit_menu::kUnitUpload, labels[0]), 0, 0);
    grid->addWidget(AddButton(transfers, unit_menu::kUnitDownload, labels[1]), 0, 1);
    grid->addWidget(AddButton(transfers, unit_menu::kSpeedUpload, labels[2]), 2, 0);
    grid->addWidget(AddButton(transfers, unit_menu::kSpeedDownload, labels[3]), 2, 1);
    // The buttons sit in rows 0 and 2, so rows 1 and 3 put a direction note under each button: the
    // left note under the uploads, the right note under the downloads.
    for (int row : {1, 3}) {
        grid->addWidget(new QLabel(QStringLiteral("（主装置→ＰＣへデータ取得）"), transfers), row, 0);
        grid->addWidget(new QLabel(QStringLiteral("（ＰＣ→主装置へデータ書込）"), transfers), row, 1);
    }
    auto* warning = new QLabel(QString::fromUtf8(notice), transfers);
    warning->setWordWrap(true);
    warning->setMaximumWidth(440);
    // The notice takes row 4 and spans both columns.
    grid->addWidget(warning, 4, 0, 1, 2);
    layout->addWidget(transfers);

    auto* setting = new QGroupBox(QStringLiteral("データ設定・短縮設定項目"), dialog);
    auto* settingLayout = new QHBoxLayout(setting);
    settingLayout->addWidget(AddButton(setting, unit_menu::kDataSetting, "データ設定"));
    settingLayout->addWidget(AddButton(setting, unit_menu::kExit, "終了"));
    layout->addWidget(setting);
    // With SetFixedSize the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace

// A function-local static that stays empty until InstallMenuLinks assigns it, so callers must test
// it before calling.
std::function<void(QWidget* parent)>& DataSettingRunner() {
    static std::function<void(QWidget*)> runner;
    return runner;
}

CInstallerMenuDlg::CInstallerMenuDlg(QWidget* parent) : MenuDialog(parent) {
    SetDialogId(this, unit_menu::kInstallerDialog);
    setWindowTitle(QStringLiteral("工事者用メニュー"));
    // CustomizeWindowHint with only the title hint leaves out the close button, so 終了 (done with
    // result 1) is the way out.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);

    auto* layout = new QVBoxLayout(this);
    AddMenuGroups(
        this, layout,
        {"主装置データアップロード", "主装置データダウンロード", "短縮データアップロード",
         "短縮データダウンロード"},
        "【ご注意】　［データ設定］で編集や［短縮データダウンロード］を行う場合は、操作する前に必ず［短縮"
        "データアップロード］を行ってから、編集やデータダウンロードを行ってください。\n［短縮データアップロ"
        "ード］を行わずに編集、データダウンロードを行うと主装置側の内線番号が初期化されたり、内線名称が変更"
        "されたりしますので注意してください。");
    AddHiddenRadios(this, layout, unit_menu::kInstallerAllowDuplicates, unit_menu::kInstallerDenyDuplicates);

    // Looks each button up by its id, so this must come after AddMenuGroups has created the
    // buttons.
    auto wire = [this](int id, void (CInstallerMenuDlg::*handler)()) {
        connect(FindControl<QPushButton>(this, id), &QPushButton::clicked, this, handler);
    };
    wire(unit_menu::kDataSetting, &CInstallerMenuDlg::OnDataSetting);
    wire(unit_menu::kPrint, &CInstallerMenuDlg::OnPrint);
    wire(unit_menu::kUserInfo, &CInstallerMenuDlg::OnUserInfo);
    wire(unit_menu::kUnitUpload, &CInstallerMenuDlg::OnMainUnitUpload);
    wire(unit_menu::kUnitDownload, &CInstallerMenuDlg::OnMainUnitDownload);
    wire(unit_menu::kSpeedUpload, &CInstallerMenuDlg::OnSpeedDialUpload);
    wire(unit_menu::kSpeedDownload, &CInstallerMenuDlg::OnSpeedDialDownload);
    connect(FindControl<QPushButton>(this, unit_menu::kExit), &QPushButton::clicked, this,
            [this] { done(1); });
    OnInitDialog();
}

void CInstallerMenuDlg::OnInitDialog() {
    setWindowIcon(AppIcon());
    // With g_OnlineMode at 0, the four transfer buttons are disabled and the common items and 終了
    // stay usable.
    if (g_OnlineMode == 0) {
        for (int id : {unit_menu::kUnitUpload, unit_menu::kUnitDownload, unit_menu::kSpeedDownload,
                       unit_menu::kSpeedUpload}) {
            FindControl<QPushButton>(this, id)->setEnabled(false);
        }
    }
}

void CInstallerMenuDlg::OnDataSetting() {
    RunCommonDialogs(this, unit_menu::kDataSetting);
}
void CInstallerMenuDlg::OnPrint() {
    RunCommonDialogs(this, unit_menu::kPrint);
}
void CInstallerMenuDlg::OnUserInfo() {
    RunCommonDialogs(this, unit_menu::kUserInfo);
}

void CInstallerMenuDlg::EnableButtons(bool enable) {
    for (int id : kMenuButtons) FindControl<QPushButton>(this, id)->setEnabled(enable);
}

// OperationScope lives for the whole run. For example, OnMainUnitUpload passes kind 1, asks for
// the 0% position, has no build step, calls ReceiveUnitData(0) and then PostProcessUnitUpload. A
// failing `before` shows the build error box after clean-up; any nonzero `transfer` result shows
// the communication error box while the buttons are still disabled.
void CInstallerMenuDlg::RunTransfer(int kind, int buttonId, bool setPosition,
                                    const std::function<bool()>& before, const std::function<int()>& transfer,
                                    const std::function<bool()>& post, const char* doneText,
                                    const char* doneTitle) {
    OperationScope operation;
    auto progress = std::make_unique<CTransferProgressDlg>(this);
    progress->SetKind(kind, 0);
    progress->show();
    EnableButtons(false);
    PumpTenRounds();
    if (setPosition) progress->UpDatePrg(0);
    LinkSessionPort& session = Session(this);
    session.SetWorkFolder(g_BaseFolder);
    // Captures by reference. It destroys the progress window, enables the buttons again and gives
    // focus back to the button that started the run, so `progress` must not be used after it.
    auto finish = [&] {
        progress->hide();
        progress.reset();
        EnableButtons(true);
        FindControl<QPushButton>(this, buttonId)->setFocus();
    };
    if (before && !before()) {
        finish();
        platform::ShowErrorBox(kBuildErrorText);
        return;
    }
    int result = transfer();
    if (result != 0) {
        progress->hide();
        platform::ShowErrorBox("\n通信エラーが発生しました。\n");
        finish();
        return;
    }
    // An absent post step counts as success. The bar is set to 100 even when post-processing
    // fails; the error box only comes after clean-up.
    bool posted = post ? post() : true;
    progress->UpDatePrg(100);
    finish();
    if (!posted) {
        platform::ShowErrorBox(kPostProcessErrorText, kPostProcessErrorTitle);
        return;
    }
    platform::ShowBox(doneText, doneTitle, platform::kBoxOk | platform::kBoxIconInformation);
}

void CInstallerMenuDlg::OnMainUnitUpload() {
    if (!Confirm("\n主装置データアップロードを開始します。\n", "主装置データアップロード確認")) return;
    RunTransfer(
        1, unit_menu::kUnitUpload, true, nullptr, [this] { return Session(this).ReceiveUnitData(0); },
        PostProcessUnitUpload, "\n主装置データアップロードが正常に終了しました。\n",
        "主装置データアップロードの終了");
}

void CInstallerMenuDlg::OnMainUnitDownload() {
    if (!Confirm("\n主装置データダウンロードを開始します。\n主装置側の短縮データ以外の設定内容が変更"
                 "されます。\n\n【ＯＫ】ボタンをクリックすると主装置のデータ設定が変更されます。\n"
                 "ボタンをクリックする前にもう一度確認してからクリックしてください。",
                 "主装置データダウンロード確認")) {
        return;
    }
    // The download files are built under their own OperationScope and file-progress window, with
    // the contents disabled, and both end before RunTransfer opens its own scope.
    bool built = false;
    {
        OperationScope operation;
        auto building = std::make_unique<CFileProgressDlg>(this);
        building->show();
        SetContentsEnabled(false);
        PumpPendingEvents();
        built = BuildDownloadFiles(Session(this), true, true);
        building->hide();
    }
    // When the build fails, no transfer is started: the contents are enabled again, focus returns
    // to the download button, and the build error box is shown.
    if (!built) {
        SetContentsEnabled(true);
        FindControl<QPushButton>(this, unit_menu::kUnitDownload)->setFocus();
        platform::ShowErrorBox(kBuildErrorText);
        return;
    }
    RunTransfer(
        2, unit_menu::kUnitDownload, false, nullptr,
        [this] {
            // The contents are enabled again as soon as SendUnitData returns, before RunTransfer
            // shows its result box.
            int result = Session(this).SendUnitData(0);
            SetContentsEnabled(true);
            return result;
        },
        nullptr, "\n主装置データダウンロードが正常に終了しました。\n", "主装置データダウンロードの終了");
    SetContentsEnabled(true);
}

void CInstallerMenuDlg::OnSpeedDialUpload() {
    if (!Confirm("\n短縮データアップロードを開始します。\n", "短縮データアップロード確認")) return;
    RunTransfer(
        3, unit_menu::kSpeedUpload, true, nullptr, [this] { return Session(this).ReceiveSpeedDialData(); },
        PostProcessSpeedDialUpload, "\n短縮データアップロードが正常に終了しました。\n",
        "短縮データアップロードの終了");
}

void CInstallerMenuDlg::OnSpeedDialDownload() {
    // All selection flags are cleared first, so only the blocks chosen in this range dialog are
    // sent; any answer other than IDOK ends here without a transfer.
    for (int32_t& flag : g_SpeedDialSendSelection) flag = 0;
    {
        CDownloadRangeDlg range(this);
        if (range.exec() != IDOK) return;
    }
    // Here the file build runs inside RunTransfer as its `before` step, with (session, true,
    // false), so a build failure shows RunTransfer's build error box.
    RunTransfer(
        4, unit_menu::kSpeedDownload, true, [this] { return BuildDownloadFiles(Session(this), true, false); },
        [this] { return Session(this).SendSpeedDialData(); }, nullptr,
        "\n短縮データダウンロードが正常に終了しました。\n", "短縮データダウンロードの終了");
}

// ---- Remote menu.

namespace {

// Maps a remote button to its dial-up mode and its confirmation box. Only three of the four
// transfers are listed, because the speed-dial download asks for its range in its own handler.
struct RemoteConfirmation {
    int Id;
    int Mode;
    const char* Text;
    const char* Title;
};
constexpr RemoteConfirmation kRemoteConfirmations[] = {
    {unit_menu::kUnitUpload, kRemoteUnitUpload, "\nリモート主装置データアップロードを開始します。\n",
     "リモート主装置データアップロード確認"},
    {unit_menu::kUnitDownload, kRemoteUnitDownload,
     "\nリモート主装置データダウンロードを開始します。\n主装置側の短縮データ以外の設定内容が変更"
     "されます。\n\n【ＯＫ】ボタンをクリックすると主装置のデータ設定が変更されます。\nボタンをクリッ"
     "クする前にもう一度確認してからクリックしてください。",
     "リモート主装置データダウンロード確認"},
    {unit_menu::kSpeedUpload, kRemoteSpeedDialUpload, "\nリモート短縮データアップロードを開始します。\n",
     "リモート短縮データアップロード確認"},
};

}  // namespace

CRemoteMenuDlg::CRemoteMenuDlg(QWidget* parent) : MenuDialog(parent) {
    SetDialogId(this, unit_menu::kRemoteDialog);
    setWindowTitle(QStringLiteral("ＰＣリモートメニュー"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);

    auto* layout = new QVBoxLayout(this);
    AddMenuGroups(
        this, layout,
        {"ﾘﾓｰﾄ主装置ﾃﾞｰﾀｱｯﾌﾟﾛｰﾄﾞ", "ﾘﾓｰﾄ主装置ﾃﾞｰﾀﾀﾞｳﾝﾛｰﾄﾞ", "ﾘﾓｰﾄ短縮ﾃﾞｰﾀｱｯﾌﾟﾛｰﾄﾞ", "ﾘﾓｰﾄ短縮ﾃﾞｰﾀﾀﾞｳﾝﾛｰﾄﾞ"},
        "【ご注意】　［データ設定］で編集や［リモート短縮データダウンロード］を行う場合は、操作する前に必ず"
        "［リモート短縮データアップロード］を行ってから、編集やデータダウンロードを行ってください。\n［リモー"
        "ト短縮データアップロード］を行わずに編集、データダウンロードを行うと主装置側の内線番号が初期化され"
        "たり、内線名称が変更されたりしますので注意してください。");
    AddHiddenRadios(this, layout, unit_menu::kRemoteAllowDuplicates, unit_menu::kRemoteDenyDuplicates);

    for (const RemoteConfirmation& entry : kRemoteConfirmations) {
        int id = entry.Id;
        connect(FindControl<QPushButton>(this, id), &QPushButton::clicked, this,
                [this, id] { OnRemoteTransfer(id); });
    }
    connect(FindControl<QPushButton>(this, unit_menu::kSpeedDownload), &QPushButton::clicked, this,
            &CRemoteMenuDlg::OnRemoteSpeedDialDownload);
    for (int id : {unit_menu::kDataSetting, unit_menu::kPrint, unit_menu::kUserInfo}) {
        connect(FindControl<QPushButton>(this, id), &QPushButton::clicked, this,
                [this, id] { RunCommonDialogs(this, id); });
    }
    connect(FindControl<QPushButton>(this, unit_menu::kExit), &QPushButton::clicked, this,
            [this] { done(1); });
    OnInitDialog();
}

// Creates the shared link session up front, with this menu as its owner.
void CRemoteMenuDlg::OnInitDialog() {
    Session(this);
}

// Only the entry whose id matches is used, and an unknown id does nothing. After confirmation the
// dial-up dialog runs modally in that entry's mode, and the menu is shown normally again whether
// or not the user confirmed.
void CRemoteMenuDlg::OnRemoteTransfer(int buttonId) {
    for (const RemoteConfirmation& entry : kRemoteConfirmations) {
        if (entry.Id != buttonId) continue;
        if (Confirm(entry.Text, entry.Title)) RunDialUpDialog(this, entry.Mode);
        showNormal();
    }
}

// Works like the installer's speed-dial download, but the chosen ranges are sent through the
// dial-up dialog in mode 4; the menu comes back with showNormal either way.
void CRemoteMenuDlg::OnRemoteSpeedDialDownload() {
    for (int32_t& flag : g_SpeedDialSendSelection) flag = 0;
    bool chosen = false;
    {
        CRemoteDownloadRangeDlg range(this);
        chosen = range.exec() == IDOK;
    }
    if (chosen) RunDialUpDialog(this, kRemoteSpeedDialDownload);
    showNormal();
}

// Each runner builds its dialog on the stack and runs it modally; until this runs, the
// data-setting button opens nothing.
void InstallMenuLinks() {
    DataSettingRunner() = [](QWidget* parent) {
        CDataSettingDlg dialog(parent);
        dialog.exec();
    };
    GetMenuLinks().RunInstallerMenu = [](QWidget* parent) {
        CInstallerMenuDlg menu(parent);
        menu.exec();
    };
    GetMenuLinks().RunRemoteMenu = [](QWidget* parent) {
        CRemoteMenuDlg menu(parent);
        menu.exec();
    };
}

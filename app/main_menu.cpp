/*
 * Builds the main menu and the host address dialog it opens first. Each menu button runs a menu
 * through GetMenuLinks as a modal child and then returns the main window to its normal state. The
 * main-unit button first runs CHostAddressDlg. That dialog's OK hands the host and port to the
 * application's link session, which the main menu's OnInitDialog creates. Ending the main menu by
 * Exit, Escape, a close request or reject always asks for confirmation. Escape, close and reject
 * are refused while an operation runs.
 */
#include "app/main_menu.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/app_object.h"
#include "app/dialog_ids.h"
#include "platform/cp932.h"
#include "platform/ui_services.h"

namespace {

constexpr int kUnitPort = 9000;

// A signed integer read as the dialog data exchange reads it: leading digits, 0 when none.
int ReadSignedInt(const QString& text) {
    std::string bytes = text.trimmed().toStdString();
    // Cleared first so that an ERANGE seen afterwards can only come from this strtol call.
    errno = 0;
    long value = std::strtol(bytes.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) return 0;
    return static_cast<int>(value);
}

// The parent owns the button. The control id lets code find it again by id.
QPushButton* AddButton(QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    SetControlId(button, id);
    button->setMinimumHeight(32);
    return button;
}

}  // namespace

// A function-local static, so the installer and remote menus' link installation and the main menu
// share one MenuLinks, made on the first call whichever side calls first.
MenuLinks& GetMenuLinks() {
    static MenuLinks links;
    return links;
}

CMainMenuDlg::CMainMenuDlg(QWidget* parent) : MenuDialog(parent) {
    SetDialogId(this, ids::main_menu::kDialog);
    setWindowTitle(QStringLiteral("データ設定用プログラム（qB/N）"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    QPushButton* unit = AddButton(this, ids::main_menu::kMainUnitSetting, "主装置設定");
    QPushButton* file = AddButton(this, ids::main_menu::kFileCreation, "ファイル作成");
    QPushButton* remote = AddButton(this, ids::main_menu::kRemoteService, "リモートサービス");
    QPushButton* exit = AddButton(this, ids::main_menu::kExit, "終了");
    auto* version = new QLabel(this);
    SetControlId(version, ids::main_menu::kVersion);
    auto* unitVersions = new QLabel(this);
    SetControlId(unitVersions, ids::main_menu::kUnitVersions);

    connect(unit, &QPushButton::clicked, this, &CMainMenuDlg::OnMainUnitSetting);
    connect(file, &QPushButton::clicked, this, &CMainMenuDlg::OnFileCreation);
    connect(remote, &QPushButton::clicked, this, &CMainMenuDlg::OnRemoteService);
    connect(exit, &QPushButton::clicked, this, &CMainMenuDlg::OnExit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    // Only the three menu buttons get the wider minimum; Exit is set apart below them by spacing.
    for (QPushButton* button : {unit, file, remote}) {
        button->setMinimumWidth(220);
        layout->addWidget(button);
    }
    layout->addSpacing(8);
    layout->addWidget(exit);
    layout->addSpacing(12);
    layout->addWidget(version);
    layout->addWidget(unitVersions);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Runs last, because it finds the two version labels by the control ids set above.
    OnInitDialog();
}

void CMainMenuDlg::OnInitDialog() {
    setWindowIcon(AppIcon());
    FindControl<QLabel>(this, ids::main_menu::kVersion)
        ->setText(QStringLiteral("バージョン： \tVer ") + "5.2.0.1");
    FindControl<QLabel>(this, ids::main_menu::kUnitVersions)
        ->setText(QStringLiteral("対応主装置版数：") + QStringLiteral("「1-X」～「5-X」"));
    // The session is made once and the application keeps it. A set factory wins, otherwise the
    // real LinkSessionAdapter is used. It must exist before the host dialog's OK, which otherwise
    // skips handing over the address.
    CDataSettingApp* app = GetApp();
    if (app->m_pLinkSession == nullptr) {
        app->m_pLinkSession =
            app->m_MakeLinkSession ? app->m_MakeLinkSession(this) : std::make_unique<LinkSessionAdapter>();
    }
}

void CMainMenuDlg::OnMainUnitSetting() {
    // Mode 1 here and 0 in OnFileCreation is what tells the two uses of the same installer menu
    // apart.
    g_OnlineMode = 1;
    int result = QDialog::Rejected;
    {
        // Scoped so the host dialog is destroyed before the installer menu opens.
        CHostAddressDlg host(this);
        result = host.exec();
    }
    // The installer menu opens only after OnOK accepted host and port; any other result returns to
    // the main menu.
    if (result == IDOK && GetMenuLinks().RunInstallerMenu) GetMenuLinks().RunInstallerMenu(this);
    showNormal();
}

void CMainMenuDlg::OnFileCreation() {
    g_OnlineMode = 0;
    if (GetMenuLinks().RunInstallerMenu) GetMenuLinks().RunInstallerMenu(this);
    showNormal();
}

void CMainMenuDlg::OnRemoteService() {
    if (GetMenuLinks().RunRemoteMenu) GetMenuLinks().RunRemoteMenu(this);
    showNormal();
}

// True only when the answer is Yes; any other answer keeps the program running.
bool CMainMenuDlg::ConfirmExit() {
    return platform::ShowBox(kExitQuestion, kExitTitle, platform::kBoxYesNo | platform::kBoxIconQuestion) ==
           platform::kAnswerYes;
}

void CMainMenuDlg::OnExit() {
    // Exit ends the menu with IDOK, while Escape, close and reject end it with IDCANCEL.
    if (ConfirmExit()) done(IDOK);
}

void CMainMenuDlg::keyPressEvent(QKeyEvent* event) {
    // Escape is handled here instead of by QDialog's reject path. While an operation runs, it
    // falls through to MenuDialog, which swallows it.
    if (event->key() == Qt::Key_Escape && !OperationRunning()) {
        event->accept();
        if (ConfirmExit()) done(IDCANCEL);
        return;
    }
    MenuDialog::keyPressEvent(event);
}

void CMainMenuDlg::closeEvent(QCloseEvent* event) {
    // The close is ignored while an operation runs or when the answer is No.
    if (OperationRunning() || !ConfirmExit()) {
        event->ignore();
        return;
    }
    event->accept();
    done(IDCANCEL);
}

void CMainMenuDlg::reject() {
    if (!OperationRunning() && ConfirmExit()) done(IDCANCEL);
}

CHostAddressDlg::CHostAddressDlg(QWidget* parent) : QDialog(parent) {
    SetDialogId(this, ids::host_address::kDialog);
    setWindowTitle(QStringLiteral("ホスト名/IPアドレス入力"));

    auto* prompt = new QLabel(QStringLiteral("主装置のホスト名/IPアドレスを入力してください。"), this);
    auto* hostLabel = new QLabel(QStringLiteral("主装置ホスト名/IPアドレス"), this);
    m_HostEdit = new QLineEdit(this);
    SetControlId(m_HostEdit, ids::host_address::kHost);
    // Same bound as the left() in OnOK, so a typed host never exceeds 45 characters.
    m_HostEdit->setMaxLength(kHostTextLimit);
    m_HostEdit->setMinimumWidth(260);
    hostLabel->setBuddy(m_HostEdit);

    auto* portLabel = new QLabel(QStringLiteral("使用ポート"), this);
    // The port row stays hidden and disabled. OnInitDialog fills it with kUnitPort, so OnOK reads
    // 9000 from it.
    portLabel->setVisible(false);
    portLabel->setEnabled(false);
    m_PortEdit = new QLineEdit(this);
    SetControlId(m_PortEdit, ids::host_address::kPort);
    m_PortEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_PortEdit));
    m_PortEdit->setVisible(false);
    m_PortEdit->setEnabled(false);
    auto* address = new QLineEdit(this);
    SetControlId(address, ids::host_address::kAddress);
    address->setVisible(false);

    auto [ok, cancel] = MakeOkCancel(this, QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"));
    connect(ok, &QPushButton::clicked, this, &CHostAddressDlg::OnOK);

    auto* fields = new QGridLayout;
    fields->addWidget(hostLabel, 0, 0);
    fields->addWidget(m_HostEdit, 0, 1);
    fields->addWidget(portLabel, 1, 0);
    fields->addWidget(m_PortEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    OnInitDialog();
}

void CHostAddressDlg::OnInitDialog() {
    // Five digits cover every port up to 65535, and the digit-only validator rules out a sign.
    m_PortEdit->setMaxLength(5);
    m_PortEdit->setText(QString::number(kUnitPort));
}

void CHostAddressDlg::OnOK() {
    // Cut to 45 QString characters, then converted to UTF-8 for the session.
    m_Host = m_HostEdit->text().left(kHostTextLimit).toStdString();
    if (m_Host.empty()) {
        platform::ShowErrorBox("\nホスト名または、IPアドレスを入力してください。\n");
        return;
    }
    // Only half-width text: no double-byte character, and nothing the link could take for an
    // option.
    std::optional<std::string> bytes = platform::Utf8ToCp932(m_Host);
    // Fails when CP932 cannot hold the text (nullopt) or when it starts with '-'. For example,
    // "unit-1" passes and "-unit" fails.
    bool halfWidth = bytes.has_value() && m_Host.front() != '-';
    if (bytes) {
        // Any byte the CP932 lead-byte check accepts marks a double-byte character, so full-width
        // text is refused.
        for (unsigned char c : *bytes) halfWidth = halfWidth && !platform::IsCp932LeadByte(c);
    }
    if (!halfWidth) {
        platform::ShowErrorBox("\nホスト名は半角英数字で入力してください。\n");
        return;
    }
    int port = ReadSignedInt(m_PortEdit->text());
    // Zero, a negative number or unreadable text all count as no port.
    if (port <= 0) {
        platform::ShowErrorBox("\nポート番号を入力してください。\n");
        return;
    }
    // The address reaches the session only when one exists; the dialog still ends with IDOK.
    if (LinkSessionPort* session = GetApp()->m_pLinkSession.get()) session->SetUnitAddress(m_Host, port);
    done(IDOK);
}

/*
 * Implements the data-setting dialog, its error dialog, and the page list and settings of the
 * web-setting server it runs. OnDetailSetting checks available memory, starts a fresh
 * CEasyHttpServer configured from DataSettingServerSettings with the generated pages and the
 * dialog's warning sink, then opens the browser on its start URL. The file buttons take the
 * request lock and run the data-file dialog in read or save mode. Closing stops the server on a
 * helper thread while the GUI keeps pumping events, then syncs the speed-dial copies under the
 * same lock.
 */
#include "app/data_setting_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <system_error>
#include <thread>

#include "app/data_file_dialog.h"
#include "app/dialog_ids.h"
#include "catalogue/speed_dial_store.h"
#include "files/data_file_io.h"
#include "net/web/http_data_work.h"
#include "platform/browser.h"
#include "platform/system_info.h"
#include "platform/ui_services.h"

namespace {

constexpr char kIndexPage[] = "hoshu.html";
constexpr char kPageTarget[] = "dlltest.dll";

// Each name is a group's word plus a two-digit page number: group "03gaisen" page 7 gives
// "03gaisen_07m.html", and a multima half gives "18multima_05_1m.html". The group counts sum to
// 199 and the 26 split multima pages add 52, giving the 251 names.
std::vector<std::string> BuildPageNames() {
    struct Group {
        const char* Word;
        int Pages;
    };
    static constexpr Group kGroups[] = {
        {"01hosyu", 10},    {"02system", 5}, {"03gaisen", 15},  {"04gaisen", 28}, {"05gaisen", 3},
        {"06gaisen", 12},   {"07naisen", 3}, {"08tel", 5},      {"09naisen", 1},  {"10gaibu", 5},
        {"11other", 3},     {"12isdn", 2},   {"13kakin", 16},   {"14ip", 1},      {"15digital", 4},
        {"16tansyuku", 20}, {"17tel", 14},   {"18multima", 26}, {"19one", 26},
    };
    auto name = [](const char* word, int page, const char* half) {
        char text[64];
        // The longest name here is about 21 characters, so the 64-byte buffer never truncates.
        std::snprintf(text, sizeof text, "%s_%02d%sm.html", word, page, half);
        return std::string(text);
    };
    std::vector<std::string> names;
    for (const Group& group : kGroups)
        for (int page = 1; page <= group.Pages; ++page) names.push_back(name(group.Word, page, ""));
    // The multima pages once more, each in two halves.
    for (int page = 1; page <= 26; ++page)
        for (const char* half : {"_1", "_2"}) names.push_back(name("18multima", page, half));
    return names;
}

// Dialog units of the dialog font: a quarter of the average character width across, an eighth
// of the character height down.
QSize DialogUnits(const QWidget* widget, int x, int y) {
    const QFontMetrics metrics = widget->fontMetrics();
    const double across =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
        52.0;
    // Example: with an average width of 7 px and a height of 16 px, 115 x 25 units give 201 x 50
    // px (115*7/4 + 0.5 = 201.75, truncated; 25*16/8 + 0.5 = 50.5).
    return QSize(static_cast<int>(x * across / 4 + 0.5), static_cast<int>(y * metrics.height() / 8.0 + 0.5));
}

QPushButton* AddButton(QDialog* dialog, int id, const char* text, int width, int height) {
    auto* button = new QPushButton(QString::fromUtf8(text), dialog);
    SetControlId(button, id);
    button->setFixedSize(DialogUnits(dialog, width, height));
    return button;
}

}  // namespace

const std::vector<std::string> g_PageNames = BuildPageNames();

DataSettingServerSetup& DataSettingServerSettings() {
    // A function-local static, so settings changed before a start are seen by every later
    // StartServer call.
    static DataSettingServerSetup setup;
    return setup;
}

std::string DefaultDocumentRoot() {
    std::string folder = QCoreApplication::applicationDirPath().toStdString();
    // The slash is added only when missing: "/opt/app" becomes "/opt/app/HTMLFiles/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + "HTMLFiles/";
}

// ---- Error dialog

CErrorDlg::CErrorDlg(QWidget* parent) : QDialog(parent) {
    SetDialogId(this, ids::error_dialog::kDialog);
    setWindowTitle(QStringLiteral("エラー"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setFixedSize(32, 32);
    m_Text = new QLabel(this);
    SetControlId(m_Text, ids::error_dialog::kText);
    m_Text->setAlignment(Qt::AlignCenter);
    m_Text->setWordWrap(true);
    m_Text->setTextFormat(Qt::PlainText);
    // The text may grow from 223 to 446 dialog units wide before it wraps.
    m_Text->setMinimumWidth(DialogUnits(this, 223, 14).width());
    m_Text->setMaximumWidth(DialogUnits(this, 223, 14).width() * 2);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    ok->setFixedSize(DialogUnits(this, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->setSpacing(DialogUnits(this, 8, 0).width());
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(m_Text, 1);
    auto* layout = new QVBoxLayout(this);
    const QSize margin = DialogUnits(this, 14, 8);
    layout->setContentsMargins(margin.width(), margin.height(), margin.width(), margin.height());
    layout->addLayout(row);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CErrorDlg::SetMessage(const QString& text) {
    m_Message = text;
}

void CErrorDlg::OnInitDialog() {
    m_Text->setText(m_Message);
}

// The message reaches the label only when the dialog is shown, so SetMessage must come before
// exec.
void CErrorDlg::showEvent(QShowEvent* event) {
    OnInitDialog();
    QDialog::showEvent(event);
}

// Without an application instance the warning is dropped. Otherwise the text is copied into a call
// queued on the application object, so the modal dialog runs from the GUI thread's event loop, one
// dialog per warning.
void ErrorDialogWarnings::PostWarning(const std::string& text) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;
    QMetaObject::invokeMethod(
        application,
        [message = QString::fromStdString(text)] {
            CErrorDlg dialog(nullptr);
            dialog.SetMessage(message);
            dialog.exec();
        },
        Qt::QueuedConnection);
}

// ---- Data-setting dialog

CDataSettingDlg::CDataSettingDlg(QWidget* parent) : QDialog(parent) {
    SetDialogId(this, ids::data_setting::kDialog);
    setWindowTitle(QStringLiteral("メニュー選択"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    m_FileReadButton = AddButton(this, ids::data_setting::kFileRead, "ファイルデータ読込", 115, 25);
    m_FileSaveButton = AddButton(this, ids::data_setting::kFileSave, "ファイルデータ保存", 115, 25);
    m_DetailButton = AddButton(this, ids::data_setting::kDetailSetting, "詳細設定", 115, 25);
    m_BackButton = AddButton(this, IDCANCEL, "戻る", 60, 20);
    connect(m_FileReadButton, &QPushButton::clicked, this, &CDataSettingDlg::OnFileRead);
    connect(m_FileSaveButton, &QPushButton::clicked, this, &CDataSettingDlg::OnFileSave);
    connect(m_DetailButton, &QPushButton::clicked, this, &CDataSettingDlg::OnDetailSetting);
    connect(m_BackButton, &QPushButton::clicked, this, &CDataSettingDlg::OnCancel);
    // Tab moves through detail, back, read and save in that order, starting from the detail button
    // that gets focus.
    setTabOrder(m_DetailButton, m_BackButton);
    setTabOrder(m_BackButton, m_FileReadButton);
    setTabOrder(m_FileReadButton, m_FileSaveButton);

    // Placed as the template places them, in dialog units.
    struct Place {
        QPushButton* Button;
        int X, Y;
    };
    // The buttons are placed without a layout, so the fixed 189 x 189 units must hold them; the
    // back button at (115, 155), 60 x 20 in size, ends at (175, 175).
    for (Place place : {Place{m_FileReadButton, 37, 15}, Place{m_FileSaveButton, 37, 60},
                        Place{m_DetailButton, 37, 105}, Place{m_BackButton, 115, 155}}) {
        const QSize at = DialogUnits(this, place.X, place.Y);
        place.Button->move(at.width(), at.height());
    }
    setFixedSize(DialogUnits(this, 189, 189));

    OnInitDialog();
}

// Covers a dialog destroyed without OnCancel. Here Stop runs on the GUI thread without pumping, so
// warnings posted meanwhile stay queued.
CDataSettingDlg::~CDataSettingDlg() {
    if (m_Server) m_Server->Stop();
}

void CDataSettingDlg::OnInitDialog() {
    m_DetailButton->setEnabled(true);
    m_DetailButton->setFocus();
}

// The lock is made on demand when the application object holds none, so the server and the file
// dialog always get one.
RequestLock& CDataSettingDlg::Lock() {
    CDataSettingApp* app = GetApp();
    if (!app->m_RequestLock) app->m_RequestLock = std::make_unique<RequestLock>();
    return *app->m_RequestLock;
}

void CDataSettingDlg::RunDataFileDialog(int mode) {
    // The lock is held for the whole life of the data-file dialog, so the server's workers cannot
    // work on the data image while files are read or saved. Before a save, with the duplicate
    // check on, SyncSpeedDialCopies(1) runs first.
    auto held = LockRequestFromGui(Lock());
    if (mode == 1 && g_PhoneBookDuplicateCheck == 1) SyncSpeedDialCopies(1);
    g_DataFileSaveMode = mode;
    CDataFileDlg dialog(this);
    dialog.exec();
}

void CDataSettingDlg::OnFileRead() {
    RunDataFileDialog(0);
}

void CDataSettingDlg::OnFileSave() {
    RunDataFileDialog(1);
}

bool CDataSettingDlg::StartServer() {
    const DataSettingServerSetup& setup = DataSettingServerSettings();
    // A server starts once; every try gets a new one.
    auto server = std::make_unique<net::CEasyHttpServer>(Lock(), net::DefaultHttpDataWork());
    server->SetPort(setup.Port);
    server->SetDocumentRoot(setup.DocumentRoot.empty() ? DefaultDocumentRoot() : setup.DocumentRoot);
    server->SetIndexPage(kIndexPage);
    server->SetWarningSink(&m_Warnings);
    server->SetDataWork(setup.DataWork);
    // Every generated page name is registered with the same target.
    for (const std::string& name : g_PageNames) server->AddGeneratedPage(name, kPageTarget);
    // On a failed start the half-started server is stopped and discarded, and m_Server stays as it
    // was, so the next press tries again.
    if (!server->Start()) {
        server->Stop();
        platform::ShowErrorBox("\nサーバの起動に失敗しました。\n");
        return false;
    }
    m_Server = std::move(server);
    return true;
}

void CDataSettingDlg::OnDetailSetting() {
    // The memory check and the start happen only without a running server; pressing again with one
    // running just reopens the browser. An unknown available-memory value does not block the
    // start.
    if (!m_Server || !m_Server->IsRunning()) {
        std::optional<uint64_t> available = platform::AvailableMemoryBytes();
        if (available && *available < kServerMemoryBytes) {
            platform::ShowErrorBox("\nメモリ不足のため、\nサーバが起動できませんでした。\n");
            return;
        }
        if (!StartServer()) return;
        // After a start, SyncSpeedDialCopies(0) runs under the request lock before the browser
        // opens.
        auto held = LockRequestFromGui(Lock());
        SyncSpeedDialCopies(0);
    }
    OpenBrowser();
}

int CDataSettingDlg::OpenBrowser() {
    if (!m_Server) return 1;
    const std::string url = m_Server->StartUrl();
    // The wait cursor lives only for the if statement, so it is gone before the error box appears.
    if (platform::ScopedWaitCursor wait; platform::OpenUrlInBrowser(url)) return 1;
    platform::ShowErrorBox(kBrowserFailedText + url + "\n");
    return 0;
}

void CDataSettingDlg::OnCancel() {
    // m_Closing keeps a second reject, arriving through the events pumped below, from running the
    // close sequence again.
    if (m_Closing) return;
    m_Closing = true;
    {
        auto held = LockRequestFromGui(Lock());
        if (m_Server) {
            // The workers end on their own once the server stops (one waiting for the lock gives
            // up); meanwhile the GUI keeps running, so a warning they post is still shown.
            std::atomic<bool> stopped{false};
            std::thread stopper;
            try {
                // The thread captures stopped by reference; the loop below waits for it before
                // this frame ends.
                stopper = std::thread([this, &stopped] {
                    m_Server->Stop();
                    stopped = true;
                });
            } catch (const std::system_error&) {
                m_Server->Stop();  // no thread to spare: stopped here, without pumping
                stopped = true;
            }
            while (!stopped) {
                PumpPendingEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Joined only when the thread was made; the catch path leaves stopper empty.
            if (stopper.joinable()) stopper.join();
            PumpPendingEvents();  // the warnings posted just before the last worker ended
            // The server is destroyed only after Stop has returned.
            m_Server.reset();
        }
        // The speed-dial sync runs even when no server was ever started.
        if (g_PhoneBookDuplicateCheck == 1) SyncSpeedDialCopies(1);
    }
    m_Closing = false;
    QDialog::reject();
}

// Escape and the close box run the full close sequence of OnCancel instead of closing directly.
void CDataSettingDlg::reject() {
    OnCancel();
}

/*
 * Runs the dial-up dialog: it dials the stored area code and phone number over a chosen connection
 * entry, then performs one remote transfer over the link. exec first runs OnInitDialog, which
 * reads the stores and lists the control's entries. OnDial validates the input, builds download
 * files when the mode needs them, shows the calling window and asks the control to dial. Status
 * events reach the GUI thread through the poster and drive m_LinkState; the connected state
 * schedules StartFileTransfer, which runs the session, hangs up, post-processes and reports.
 * m_Transferring and the disabled state block closing and redialling meanwhile.
 */
#include "app/dial_up_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/app_object.h"
#include "app/dial_up_settings.h"
#include "app/dialog_ids.h"
#include "app/line_errors.h"
#include "app/qt_platform.h"
#include "app/transfer_postprocessing.h"
#include "files/record_files.h"
#include "files/user_info.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/dial_up_pppd.h"
#include "platform/ui_services.h"

namespace {

constexpr const char* kErrorCaption = "エラー";
constexpr const char* kNoEntryText = "接続先が登録されていません。\nﾀﾞｲﾔﾙｱｯﾌﾟ接続を追加して下さい。";

// Pairs a control error code with its message; GetErrorText searches the table in order and takes
// the first match.
struct CodeText {
    int32_t Code;
    const char* Text;
};
// The control's own error codes.
constexpr CodeText kControlErrors[] = {
    {0, "エラーなし"},
    {-2, "関数は実装されていない"},
    {-3, "原因不明のエラー"},
    {-4, "メモリ不足"},
    {-5, "引数が異常"},
    {-6, "ハンドルが異常"},
    {-7, "指定のサイズが異常"},
    {-8, "サポートされていない機能"},
    {-9, "既に作成済み"},
    {-10, "作成されていない"},
    {-11, "このＯＳではサポートされていない機能"},
    {-1003, "ISiteインターフェイスをインスタンス化できない"},
    {-1004, "ISiteインターフェイスが見つからない"},
    {-1005, "指定の言語(IActiveScript)がインスタンス化できない"},
    {-1006, "IActiveScriptParseがインスタンス化できない"},
    {-1007, "IActiveScriptSiteがIActiveScriptへ設定できない"},
    {-1008, "IActiveScriptParseのInitNew()が実行できない"},
    {-1009, "IActiveScriptにアイテムを追加できない"},
    {-1010, "ScriptTypeプロパティで設定されている言語が見つからない"},
    {-2001, "指定のバッファが異常"},
    {-2002, "Phonebookが開けない"},
    {-2003, "Entryが見つからない"},
    {-2004, "Dial()が呼び出されていない (接続中ではない)"},
    {-2005, "Dial()はすでに呼び出されている (接続中)"},
    {-2006, "指定のバッファサイズが小さい"},
    {-2007, "指定のプロコルでは接続していない（Protocol not configured）"},
    {-2008, "指定のEntryのサイズが大きい"},
    {-2009, "指定のPhoneNumberのサイズが大きい"},
    {-2010, "指定のPhoneNumberのサイズが大きい"},
    {-2011, "指定のUserNameのサイズが大きい"},
    {-2012, "指定のPasswordのサイズが大きい"},
    {-2013, "指定のDomainのサイズが大きい"},
    {-2014, "Already exists"},
    {-2015, "IRasEntryインターフェイスをインスタンス化できない"},
    {-2016, "指定のDevice Typeのサイズが大きい"},
    {-2017, "指定のDevice Infoのサイズが大きい"},
    {-3001, "NetbiosとIPX/SPXがインストールされていません"},
    {-3002, "IPアドレスではない"},
    {-3003, "ホスト名ではない"},
    {-3004, "ホスト名が見つからない"},
    {-3005, "IPアドレスが見つからない"},
    {-3006, "MXレコードが見つかりません"},
    {-3007, "ソケットをオープンできない"},
    {-3008, "ソケットがクローズできない"},
    {-3009, "ioctrlsocketでエラー"},
    {-3010, "bindでエラー"},
    {-3011, "selectでエラー"},
    {-3012, "DNSへの要求でタイムアウト"},
    {-3013, "sendtoでエラー"},
    {-3014, "recvfromでエラー"},
    {-3015, "recvfromが不正なエラーを返した"},
    {-3016, "不正なパケットを受信"},
    {-3017, "アクセス違反"},
    {-3018, "domainが与えられていない"},
    {-3019, "domain名が長すぎる"},
    {-3020, "パケットの識別番号が要求時と違う"},
    {-3021, "dns format error"},
    {-3022, "dns server failure"},
    {-3023, "dns name error"},
    {-3024, "dns not implemented"},
    {-3025, "dns refused"},
    {-3026, "dns unknown error"},
    {-3027, "non authoritative answer"},
    {-3028, "不正なパケット"},
};

struct Completion {
    const char* Text;
    const char* Caption;
};
// Indexed by m_Mode - 1 in StartFileTransfer, so mode 1 takes the first entry.
constexpr Completion kCompletions[] = {
    {"\nリモート主装置データアップロードが正常に終了しました。\n", "リモート主装置データアップロードの終了"},
    {"\nリモート主装置データダウンロードが正常に終了しました。\n", "リモート主装置データダウンロードの終了"},
    {"\nリモート短縮データアップロードが正常に終了しました。\n", "リモート短縮データアップロードの終了"},
    {"\nリモート短縮データダウンロードが正常に終了しました。\n", "リモート短縮データダウンロードの終了"},
};

// Connection states of the status events.
constexpr int32_t kLastConnectingState = 0x16;
// In OnChangeStatusRas1, statuses 0 to 0x16 and 0x1000 to 0x1003 count as a call in progress
// (m_LinkState 1).
constexpr int32_t kFirstPausedState = 0x1000;
constexpr int32_t kLastPausedState = 0x1003;

// Pump rounds before the first request of a transfer (100 ms each).
constexpr int kPumpRoundsBeforeSession = 10;
// Together the pauses come to about 1 s after the calling window goes and 5 s after the progress
// window appears, with events pumped every 100 ms.
constexpr int kPumpRoundsBeforeTransfer = 50;
constexpr uint32_t kPumpRoundMs = 100;

// A user-information store's text: up to its terminator; empty when it begins with a blank.
std::string StoreText(const char* store, size_t size) {
    // Only the first byte is tested, so " 03" gives empty even though digits follow. strnlen
    // bounds the copy by size when the store holds no NUL.
    if (store[0] == ' ' || store[0] == '\0') return {};
    return std::string(store, strnlen(store, size));
}

std::string TrimBlanks(const std::string& text) {
    // Only spaces are trimmed: "  03 " gives "03", and an empty or all-blank text gives empty.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void ErrorBox(const std::string& text) {
    platform::ShowBox(text, kErrorCaption, platform::kBoxOk);
}

void PumpRounds(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        PumpPendingEvents();
        platform::SleepMs(kPumpRoundMs);
    }
}

// Hides, then destroys a status window.
template <typename Window>
void DestroyWindow(Window*& window) {
    // A null window is accepted; the pointer is cleared, so a second call does nothing.
    if (window == nullptr) return;
    window->hide();
    delete window;
    window = nullptr;
}

QLineEdit* ReadOnlyField(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setReadOnly(true);
    return edit;
}

// A function-local static, so SetDialUpControlFactory can replace it before any dialog runs; left
// empty, RunDialUpDialog makes a PppdDialUp.
DialUpControlFactory& ControlFactory() {
    static DialUpControlFactory factory;
    return factory;
}

// The dialled number: the area code followed by the number, blanks trimmed.
std::string DialledNumber(const std::string& areaCode, const std::string& phone) {
    // Example: area " 03" and phone "1234 5678 " give "031234 5678"; only outer blanks go.
    return TrimBlanks(areaCode) + TrimBlanks(phone);
}

}  // namespace

CDialUpDlg::CDialUpDlg(platform::DialUpControl& control, QWidget* parent) : QDialog(parent), m_Ras1(control) {
    SetDialogId(this, ids::dial_up::kDialog);
    setWindowTitle(QStringLiteral("発信先選択"));

    m_NameEdit = ReadOnlyField(this, ids::dial_up::kDestination);
    m_AreaCodeEdit = ReadOnlyField(this, ids::dial_up::kAreaCode);
    m_PhoneEdit = ReadOnlyField(this, ids::dial_up::kPhone);
    // The width is half that of 24 repeats of one character, plus 16 px; the area-code edit takes
    // a third of it.
    const int wide = fontMetrics().horizontalAdvance(QString(24, QChar(0x3042))) / 2 + 16;
    m_NameEdit->setMinimumWidth(wide);
    m_AreaCodeEdit->setFixedWidth(wide / 3);
    m_EntryCombo = new QComboBox(this);
    SetControlId(m_EntryCombo, ids::dial_up::kEntry);
    m_EntryCombo->setEditable(true);
    m_EntryCombo->setInsertPolicy(QComboBox::NoInsert);
    m_EntryCombo->setMinimumWidth(wide);
    // Selecting from the list updates m_EntryName; a typed name is read again in OnDial.
    connect(m_EntryCombo, &QComboBox::currentIndexChanged, this, &CDialUpDlg::OnEntryChanged);

    m_DialButton = new QPushButton(QStringLiteral("発信"), this);
    SetControlId(m_DialButton, ids::dial_up::kDial);
    m_DialButton->setDefault(true);
    connect(m_DialButton, &QPushButton::clicked, this, &CDialUpDlg::OnDial);
    auto* back = new QPushButton(QStringLiteral("戻る"), this);
    SetControlId(back, IDCANCEL);
    connect(back, &QPushButton::clicked, this, &CDialUpDlg::reject);

    auto* numbers = new QGroupBox(QStringLiteral("発信先番号"), this);
    auto* numberGrid = new QGridLayout(numbers);
    numberGrid->addWidget(new QLabel(QStringLiteral("市外局番"), numbers), 0, 0);
    numberGrid->addWidget(m_AreaCodeEdit, 0, 1, Qt::AlignLeft);
    numberGrid->addWidget(new QLabel(QStringLiteral("電話番号"), numbers), 1, 0);
    numberGrid->addWidget(m_PhoneEdit, 1, 1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("発信先名称"), this), 0, 0);
    grid->addWidget(m_NameEdit, 0, 1);
    grid->addWidget(numbers, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("接続名"), this), 2, 0);
    grid->addWidget(m_EntryCombo, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_DialButton);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A zero-interval single shot runs StartFileTransfer on the next pass of the event loop after
    // the connected status.
    m_TransferStart.setSingleShot(true);
    m_TransferStart.setInterval(0);
    connect(&m_TransferStart, &QTimer::timeout, this, &CDialUpDlg::StartFileTransfer);

    // The control's events reach the dialog on the GUI thread, and none after the dialog is
    // gone.
    std::weak_ptr<bool> alive = m_Alive;
    // Each callback holds only a weak copy of m_Alive. Once the destructor resets it, a status
    // event or posted call that arrives later finds it expired and does nothing.
    m_Ras1.SetStatusHandler([this, alive](const platform::DialStatus& status) {
        if (alive.lock()) OnChangeStatusRas1(status.Status, status.Error, status.ExtendedError);
    });
    m_Ras1.SetPoster([alive](std::function<void()> call) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, call = std::move(call)] {
                if (alive.lock()) call();
            },
            Qt::QueuedConnection);
    });
}

// m_Alive is cleared first, so pending control calls become no-ops before the calling window is
// torn down.
CDialUpDlg::~CDialUpDlg() {
    *m_Alive = false;
    m_Alive.reset();
    DestroyCallingWindow();
}

int CDialUpDlg::exec() {
    // When the area code or phone number is missing, the error box has already been shown, and
    // exec returns 1 without showing the dialog.
    if (!OnInitDialog()) {
        setResult(1);
        return 1;
    }
    return QDialog::exec();
}

bool CDialUpDlg::OnInitDialog() {
    m_LinkState = 0;
    m_DestinationName = StoreText(g_UserName, sizeof g_UserName);
    m_AreaCode = StoreText(g_UserAreaCode, sizeof g_UserAreaCode);
    if (m_AreaCode.empty()) {
        ErrorBox("市外局番が設定されていません。");
        return false;
    }
    m_PhoneNumber = StoreText(g_UserPhone, sizeof g_UserPhone);
    if (m_PhoneNumber.empty()) {
        ErrorBox("電話番号が設定されていません。");
        return false;
    }
    m_LastStatus = 0;

    const int32_t count = m_Ras1.GetEntryCount();
    {
        // Signals are blocked while filling, so OnEntryChanged does not run; m_EntryName is read
        // once afterwards.
        const QSignalBlocker quiet(m_EntryCombo);
        m_EntryCombo->clear();
        // Entries are listed in reverse of the control's order, with item data counting up: with 3
        // entries, control indexes 2, 1 and 0 become items 0, 1 and 2.
        for (int32_t i = count - 1, data = 0; i >= 0; --i, ++data)
            m_EntryCombo->addItem(QString::fromStdString(m_Ras1.GetEntryName(i)), data);
        // With no entries the current text stays empty, so OnDial refuses with kNoEntryText.
        if (count > 0) m_EntryCombo->setCurrentIndex(0);
    }
    m_EntryName = m_EntryCombo->currentText().toStdString();

    m_NameEdit->setText(QString::fromStdString(platform::Cp932ToUtf8Lossy(m_DestinationName)));
    m_AreaCodeEdit->setText(QString::fromStdString(platform::Cp932ToUtf8Lossy(m_AreaCode)));
    m_PhoneEdit->setText(QString::fromStdString(platform::Cp932ToUtf8Lossy(m_PhoneNumber)));
    m_HangingUp = 0;
    DestroyCallingWindow();
    return true;
}

void CDialUpDlg::OnEntryChanged() {
    m_EntryName = m_EntryCombo->currentText().toStdString();
}

void CDialUpDlg::OnDial() {
    if (m_Transferring) return;
    // The existing-connection check runs only while this dialog holds no link; a failing
    // enumeration (non-zero) does not block dialling.
    if (m_LinkState == 0) {
        std::vector<platform::ActiveDialConnection> connections;
        if (m_Ras1.EnumConnections(&connections) == 0 && !connections.empty()) {
            ErrorBox("既にダイヤルアップ接続中の為、発信できません。");
            return;
        }
    }
    m_EntryName = m_EntryCombo->currentText().toStdString();
    // Only a listed entry is dialled.
    bool listed = false;
    // Names that are empty, start with '-' or contain '/' are refused before the list is searched.
    // A name typed into the editable combo must equal one item exactly.
    if (!m_EntryName.empty() && m_EntryName[0] != '-' && m_EntryName.find('/') == std::string::npos) {
        for (int i = 0; i < m_EntryCombo->count() && !listed; ++i)
            listed = m_EntryCombo->itemText(i).toStdString() == m_EntryName;
    }
    if (!listed) {
        ErrorBox(kNoEntryText);
        return;
    }
    const std::string number = DialledNumber(m_AreaCode, m_PhoneNumber);
    if (!platform::IsDiallableNumber(number)) {
        platform::ShowErrorBox("\n入力値エラーです。\n");
        return;
    }

    // The dialog stays disabled until the build or dial fails, a link error or cancel arrives, or
    // the transfer ends; each of those paths enables it again.
    setEnabled(false);
    // Download modes build their files before dialling, and a failure stops here without a call.
    if ((m_Mode == kRemoteUnitDownload || m_Mode == kRemoteSpeedDialDownload) && !BuildTransferFiles()) {
        platform::ShowErrorBox(kBuildErrorText);
        setEnabled(true);
        return;
    }

    DestroyCallingWindow();
    m_pCallingDlg = new CCallingDlg(this);
    m_pCallingDlg->Create(this);
    // Cleared once the calling window exists, so status events of this call are handled again.
    m_HangingUp = 0;

    const DialUpSettings settings = CurrentDialUpSettings();
    const int32_t result = m_Ras1.Dial(m_EntryName, number, settings.LoginUser, settings.LoginPassword);
    // 0 means the dial request was taken; progress then arrives as status events.
    if (result == 0) return;

    ShowLineError(static_cast<uint32_t>(result), "Error translating address");
    // For codes outside kControlErrors, GetErrorText has already shown a PPP error box before this
    // one; the code is appended in brackets, e.g. "(-2003)".
    const std::string text = GetErrorText(result) + "(" + std::to_string(result) + ")";
    if (m_pCallingDlg) m_pCallingDlg->hide();
    platform::ShowBox(text, "ダイヤルエラー", platform::kBoxOk);
    DestroyCallingWindow();
    setEnabled(true);
}

void CDialUpDlg::OnChangeStatusRas1(int32_t lStatus, int32_t lError, int32_t) {
    // Once this dialog starts hanging up, every status event is ignored until OnDial or
    // OnInitDialog clears m_HangingUp.
    if (m_HangingUp == 1) return;
    // GetErrorText is called only for the box it may show; its text is unused. An error while
    // m_LinkState is 0 falls through and is handled as a status.
    if (lError != 0 && m_LinkState > 0) {
        GetErrorText(lError);
        if (m_pCallingDlg) m_pCallingDlg->hide();
        // The line is given up before a new call can be made; a transfer that runs ends by
        // itself and enables the dialog then.
        HangUp();
        if (!m_Transferring) setEnabled(true);
        return;
    }
    // The raw status is posted to the calling window as its progress position.
    if (m_pCallingDlg) PostWindowMessage(m_pCallingDlg, WM_PROGRESS_SETPOS, lStatus);
    m_LastStatus = lStatus;

    // Example: status 0x10 or 0x1002 gives 1; kDialConnected gives 2 and schedules the transfer;
    // kDialDisconnected gives 0; any other value leaves the state as it was.
    if ((lStatus >= 0 && lStatus <= kLastConnectingState) ||
        (lStatus >= kFirstPausedState && lStatus <= kLastPausedState)) {
        m_LinkState = 1;
    } else if (lStatus == platform::kDialConnected) {
        m_LinkState = 2;
        // One transfer per call: a second announcement while one is due or runs changes nothing.
        if (m_Transferring) return;
        m_Transferring = true;
        // From a zero timer rather than a posted event: inside the handling of a posted event
        // the pumps of the transfer would hold back the events posted meanwhile (the control's
        // status events among them).
        m_TransferStart.start();
    } else if (lStatus == platform::kDialDisconnected) {
        m_LinkState = 0;
    }
}

bool CDialUpDlg::event(QEvent* event) {
    // Progress events carrying WM_DATATRANSFER_START or WM_DIAL_CANCEL are dispatched, and every
    // progress event is consumed, whatever its message.
    if (event->type() == ProgressEvent::EventType()) {
        switch (static_cast<ProgressEvent*>(event)->Message) {
            case WM_DATATRANSFER_START:
                StartFileTransfer();
                break;
            case WM_DIAL_CANCEL:
                OnDialCancel();
                break;
            default:
                break;
        }
        return true;
    }
    return QDialog::event(event);
}

void CDialUpDlg::StartFileTransfer() {
    // Set again because a WM_DATATRANSFER_START event reaches here without going through the
    // status handler.
    m_Transferring = true;
    // When no active connection matches the entry, both addresses stay empty and the session gets
    // them empty.
    GetPppAddresses(m_EntryName, &m_PppClientAddress, &m_PppServerAddress);
    DestroyCallingWindow();
    PumpRounds(kPumpRoundsBeforeSession);

    // Parented to the dialog, but deleted explicitly through DestroyWindow on both paths below.
    CTransferProgressDlg* progress = new CTransferProgressDlg(this);
    progress->SetKind(m_Mode, 1);
    progress->show();
    progress->UpDatePrg(0);
    PumpRounds(kPumpRoundsBeforeTransfer);

    int result = RunTransfer();
    // The line is hung up whatever the result, before any box is shown.
    HangUp();

    // A failed transfer skips post-processing and leaves the dialog open and enabled for another
    // try.
    if (result != 0) {
        progress->hide();
        platform::ShowErrorBox("\n通信エラーが発生しました。\n");
        DestroyWindow(progress);
        m_Transferring = false;
        setEnabled(true);
        return;
    }
    const bool processed = PostProcess();
    progress->UpDatePrg(100);
    DestroyWindow(progress);
    if (processed) {
        const Completion& done = kCompletions[m_Mode - 1];
        platform::ShowBox(done.Text, done.Caption, platform::kBoxOk | platform::kBoxIconInformation);
    } else {
        platform::ShowErrorBox(kPostProcessErrorText, kPostProcessErrorTitle);
    }
    m_Transferring = false;
    setEnabled(true);
    // On success the dialog closes itself; reject is allowed now because m_Transferring was
    // cleared just above.
    reject();
}

int CDialUpDlg::RunTransfer() {
    // Modes outside the four transfer modes give -1, which StartFileTransfer reports as a
    // communication error.
    if (m_Mode < kRemoteUnitUpload || m_Mode > kRemoteSpeedDialDownload) return -1;
    // The link session is made on first use through the application's factory and kept in g_App
    // for later transfers. With neither a session nor a factory, the transfer fails with -1.
    if (!g_App.m_pLinkSession && g_App.m_MakeLinkSession)
        g_App.m_pLinkSession = g_App.m_MakeLinkSession(this);
    LinkSessionPort* session = g_App.m_pLinkSession.get();
    if (session == nullptr) return -1;
    session->SetPeerAddresses(m_PppServerAddress, kDialUpLinkPort, m_PppClientAddress, kDialUpLinkPort);
    session->SetWorkFolder(g_BaseFolder);
    // Each mode maps to one session call; any other in-range mode takes the speed-dial send.
    switch (m_Mode) {
        case kRemoteUnitUpload:
            return session->ReceiveUnitData(1);
        case kRemoteUnitDownload:
            return session->SendUnitData(1);
        case kRemoteSpeedDialUpload:
            return session->ReceiveSpeedDialData();
        default:
            return session->SendSpeedDialData();
    }
}

// Only the two upload modes have post-processing; every other mode counts as processed.
bool CDialUpDlg::PostProcess() {
    switch (m_Mode) {
        case kRemoteUnitUpload:
            return PostProcessUnitUpload();
        case kRemoteSpeedDialUpload:
            return PostProcessSpeedDialUpload();
        default:
            return true;
    }
}

int32_t CDialUpDlg::HangUp() {
    // Set before the control is asked, so status events raised by the hang-up itself are ignored.
    m_HangingUp = 1;
    const int32_t result = m_Ras1.HangUp();
    m_LinkState = 0;
    return result;
}

bool CDialUpDlg::BuildTransferFiles() {
    // The file-progress window is shown only while the files are built and is destroyed on either
    // outcome.
    CFileProgressDlg* files = new CFileProgressDlg(this);
    files->show();
    if (!g_App.m_pLinkSession && g_App.m_MakeLinkSession)
        g_App.m_pLinkSession = g_App.m_MakeLinkSession(this);
    LinkSessionPort* session = g_App.m_pLinkSession.get();
    const bool built = session != nullptr && BuildDownloadFiles(*session, m_Mode == kRemoteSpeedDialDownload,
                                                                m_Mode == kRemoteUnitDownload);
    DestroyWindow(files);
    return built;
}

std::string CDialUpDlg::GetErrorText(int32_t code) {
    for (const CodeText& entry : kControlErrors)
        if (entry.Code == code) return entry.Text;
    // Codes found in the table return without a box. Other codes from 600 to 999 take the
    // platform's line-error text, and anything else or an empty text becomes the unknown-error
    // text. The calling window is then hidden by its caption, and the PPP box is shown.
    std::string text = code >= 600 && code <= 999 ? platform::LineErrorText(code) : std::string();
    if (text.empty()) text = "不明なエラー";
    if (QWidget* calling = ProgressBus::FindWindowByCaption(QString::fromUtf8(kCallingCaption)))
        calling->hide();
    platform::ShowBox("PPPエラー  " + text, "PPPエラー", platform::kBoxOk);
    return text;
}

int32_t CDialUpDlg::GetPppAddresses(const std::string& entry, std::string* client, std::string* server) {
    client->clear();
    server->clear();
    std::vector<platform::ActiveDialConnection> connections;
    const int32_t result = m_Ras1.EnumConnections(&connections);
    // The first connection whose entry name matches fills both addresses; the enumeration's result
    // is returned whether or not one matched.
    for (const platform::ActiveDialConnection& connection : connections) {
        if (connection.EntryName != entry) continue;
        *client = connection.ClientAddress;
        *server = connection.ServerAddress;
        break;
    }
    return result;
}

void CDialUpDlg::OnDialCancel() {
    // The transfer hangs up when it ends.
    if (m_Transferring) return;
    HangUp();
    setEnabled(true);
}

// The member is cleared before the window is deleted, so m_pCallingDlg never points at a deleted
// window.
void CDialUpDlg::DestroyCallingWindow() {
    if (!m_pCallingDlg) return;
    CCallingDlg* calling = m_pCallingDlg;
    m_pCallingDlg = nullptr;
    DestroyWindow(calling);
}

void CDialUpDlg::CloseDown() {
    HangUp();
    DestroyCallingWindow();
}

void CDialUpDlg::reject() {
    // While a transfer runs, Escape and the back button do nothing. Otherwise the line is hung up
    // and exec returns IDCANCEL.
    if (m_Transferring) return;
    CloseDown();
    done(IDCANCEL);
}

void CDialUpDlg::keyPressEvent(QKeyEvent* event) {
    // Escape is consumed here, so QDialog's own Escape handling never runs.
    if (event->key() == Qt::Key_Escape) {
        reject();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDialUpDlg::closeEvent(QCloseEvent* event) {
    // A disabled window takes no close request, as during a call or a transfer.
    if (!isEnabled() || m_Transferring) {
        event->ignore();
        return;
    }
    CloseDown();
    QDialog::closeEvent(event);
}

void SetDialUpControlFactory(DialUpControlFactory factory) {
    ControlFactory() = std::move(factory);
}

// The control comes from the installed factory or, without one, a pppd control built from the
// current settings; a factory that returns null gives IDCANCEL without a dialog. The control is
// declared first, so it outlives the dialog that refers to it.
int RunDialUpDialog(QWidget* parent, int mode) {
    std::unique_ptr<platform::DialUpControl> control;
    if (ControlFactory()) {
        control = ControlFactory()();
    } else {
        control = std::make_unique<platform::PppdDialUp>(CurrentDialUpSettings().Pppd);
    }
    if (!control) return IDCANCEL;
    int result;
    {
        CDialUpDlg dialog(*control, parent);
        dialog.m_Mode = mode;
        // exec may return 1 without showing the dialog when a number store is empty.
        result = dialog.exec();
    }
    return result;
}

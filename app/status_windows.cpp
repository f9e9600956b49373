/*
 * Builds the status dialogs shown during long operations. StatusWindow ignores Escape, Return,
 * Enter and close requests from the window system, and hands each posted ProgressEvent to
 * OnProgressMessage. ProgressWindow adds a percent field and a 0-100 bar, moved either to an
 * absolute position or by a step mapped through stored start, end and range values. UpDatePrg
 * repaints and pumps non-input events so the window stays drawn while the caller's thread is busy.
 * The calling and remote dialogs post WM_DIAL_CANCEL to the owner given to Create, then finish
 * with IDCANCEL.
 */
#include "app/status_windows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "app/dialog_ids.h"
#include "app/qt_platform.h"

namespace {

namespace status = ids::status;

// Diagnostic traces: formatted, shown nowhere.
template <typename... Args>
void Trace(const char* format, Args... args) {
    char line[160];
    // snprintf cuts anything past 159 characters and always ends the buffer with a terminator.
    std::snprintf(line, sizeof line, format, args...);
}

// NoFocus keeps these fields out of the tab order and away from the initial focus.
QLineEdit* ReadOnlyEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QProgressBar* Bar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    SetControlId(bar, status::kBar);
    // The 0-100 range matches the clamping in ClampPercent and UpDatePrg, so the value is always a
    // percent.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    // StrongFocus lets ProgressWindow::showEvent give the bar the focus.
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setMinimumWidth(240);
    return bar;
}

QPushButton* QuietButton(QWidget* parent, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    SetControlId(button, id);
    // With both default flags off, Return never presses the button, even if keyPressEvent did not
    // swallow it.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

int ClampPercent(intptr_t value) {
    // Clamps while still an intptr_t so large values cannot wrap when narrowed: 300 gives 100 and
    // -5 gives 0.
    return static_cast<int>(std::clamp<intptr_t>(value, 0, 100));
}

}  // namespace

void PostWindowMessage(QObject* receiver, unsigned message, intptr_t wparam) {
    // The event is queued and handled later on the receiver's thread; its lparam is always 0 and a
    // null receiver posts nothing.
    if (receiver != nullptr) QCoreApplication::postEvent(receiver, new ProgressEvent(message, wparam, 0));
}

StatusWindow::StatusWindow(QWidget* parent) : QDialog(parent) {
    // Only the title hint is set, so the title bar shows no close, minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Modal to the window that opened it (whose controls are disabled meanwhile), never blocking:
    // a window manager keeps it above that window, and the boxes shown while it is up are its own.
    setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::NonModal);
}

void StatusWindow::keyPressEvent(QKeyEvent* event) {
    // Without this, QDialog would reject on Escape or trigger a default button on Return, closing
    // the window before the code that opened it does.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void StatusWindow::closeEvent(QCloseEvent* event) {
    // Close requests from the window system are spontaneous and are refused. close() called from
    // code is not spontaneous, so it still goes through.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool StatusWindow::event(QEvent* event) {
    if (event->type() == ProgressEvent::EventType()) {
        auto* progress = static_cast<ProgressEvent*>(event);
        OnProgressMessage(progress->Message, progress->WParam);
        return true;
    }
    return QDialog::event(event);
}

ProgressWindow::ProgressWindow(QWidget* parent, int pumpedMessages)
    : StatusWindow(parent), m_PumpedMessages(pumpedMessages) {}

// Creates m_Percent and m_Bar, which showEvent, Position and UpDatePrg dereference, so each
// subclass must call it in its constructor. The field fits four digits plus a margin.
void ProgressWindow::AddProgressRow(QGridLayout* layout, int row) {
    m_Percent = ReadOnlyEdit(this, status::kPercent);
    m_Percent->setAlignment(Qt::AlignRight);
    m_Percent->setFixedWidth(m_Percent->fontMetrics().horizontalAdvance("0000") + 12);
    auto* sign = new QLabel("%", this);
    SetControlId(sign, status::kPercentSign);
    m_Bar = Bar(this);
    auto* line = new QHBoxLayout;
    line->addStretch(1);
    line->addWidget(m_Percent);
    line->addWidget(sign);
    line->addStretch(1);
    layout->addLayout(line, row, 0);
    layout->addWidget(m_Bar, row + 1, 0);
}

void ProgressWindow::showEvent(QShowEvent* event) {
    StatusWindow::showEvent(event);
    // Resets only on the first show; hiding and showing again keeps the current position.
    if (m_Initialised) return;
    m_Initialised = true;
    m_Bar->setValue(0);
    m_Percent->setText("0");
    m_Bar->setFocus();
}

int ProgressWindow::Position() const {
    return m_Bar->value();
}

void ProgressWindow::OnProgressMessage(unsigned message, intptr_t wparam) {
    switch (message) {
        // SETPOS moves the bar at once. START, END and RANGE only store values for a later STEP.
        case WM_PROGRESS_SETPOS:
            UpDatePrg(ClampPercent(wparam));
            break;
        case WM_PROGRESS_STARTPOS:
            m_Start = static_cast<int32_t>(wparam);
            break;
        case WM_PROGRESS_ENDPOS:
            m_End = static_cast<int32_t>(wparam);
            break;
        case WM_PROGRESS_RANGE:
            m_Range = static_cast<int32_t>(wparam);
            break;
        case WM_PROGRESS_STEP:
            // Clamps to int range before narrowing so a huge step count does not wrap.
            UpDateByStep(static_cast<int>(std::clamp<intptr_t>(wparam, INT32_MIN, INT32_MAX)));
            break;
        default:
            break;
    }
}

void ProgressWindow::UpDatePrg(int position) {
    position = std::clamp(position, 0, 100);
    m_Bar->setValue(position);
    m_Percent->setText(QString::asprintf("%d", position));
    Trace("UpDatePrg(), Pos:%d\n", position);
    // The transfer dialog passes 10 and the file dialog passes 2, so only the file dialog repaints
    // its whole window.
    if (m_PumpedMessages > 2) {
        m_Percent->repaint();
        m_Bar->repaint();
    } else {
        repaint();
    }
    // Let the window paint while the operation keeps the thread busy; a message dispatched
    // here that updates the window again does not pump a second time.
    if (!m_Updating) {
        m_Updating = true;
        // ExcludeUserInputEvents keeps clicks and keys from running other handlers here. Queued
        // progress events are still dispatched and may re-enter this method, which the flag stops
        // from pumping again.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_Updating = false;
    }
}

void ProgressWindow::UpDateByStep(int count) {
    Trace("UpDateByStep(), StartPos:%d, EndPos:%d, Range:%d, nCnt:%d\n", m_Start, m_End, m_Range, count);
    double position;
    // With range 0 the bar goes straight to the end, and a negative count gives the start.
    // Otherwise, with start 10, end 90 and range 4, count 2 gives 10 + 80 * 2 / 4 = 50, and count
    // 6 gives 130, which is capped at 90.
    if (m_Range == 0) {
        position = m_End;
    } else if (count < 0) {
        position = m_Start;
    } else {
        // Doing the sum in double keeps (end - start) * count from overflowing int.
        position = m_Start + static_cast<double>(m_End - static_cast<double>(m_Start)) * count / m_Range;
        position = std::min(position, static_cast<double>(m_End));
    }
    // Values outside 0-100, such as a negative start, are clamped, and the cast truncates 37.9 to
    // 37.
    UpDatePrg(static_cast<int>(std::clamp(position, 0.0, 100.0)));
}

CTransferProgressDlg::CTransferProgressDlg(QWidget* parent) : ProgressWindow(parent, 10) {
    SetDialogId(this, status::kTransferProgressDialog);
    setWindowTitle(QString::fromUtf8(kTransferProgressCaption));
    m_Running = ReadOnlyEdit(this, status::kRunning);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_Running, 0, 0);
    AddProgressRow(layout, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Only stored here; showEvent turns these into text, so call this before the dialog is shown.
void CTransferProgressDlg::SetKind(int kind, int remote) {
    m_Kind = kind;
    m_Remote = remote;
}

QString CTransferProgressDlg::KindText() const {
    static const char* const kTexts[] = {
        "主装置データアップロード実行中です。", "主装置データダウンロード実行中です。",
        "短縮データアップロード実行中です。", "短縮データダウンロード実行中です。"};
    // Kinds 1 to 4 index the table and give an empty text otherwise; a nonzero remote adds a fixed
    // prefix.
    if (m_Kind < 1 || m_Kind > 4) return QString();
    return (m_Remote != 0 ? QStringLiteral("リモート") : QString()) + QString::fromUtf8(kTexts[m_Kind - 1]);
}

void CTransferProgressDlg::showEvent(QShowEvent* event) {
    // The text is set before the base showEvent so it is in place for the first paint.
    m_Running->setText(KindText());
    ProgressWindow::showEvent(event);
}

CFileProgressDlg::CFileProgressDlg(QWidget* parent) : ProgressWindow(parent, 2) {
    SetDialogId(this, status::kFileProgressDialog);
    setWindowTitle(QString::fromUtf8(kFileProgressCaption));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ダウンロード用ファイルを作成中です。"), this), 0, 0);
    AddProgressRow(layout, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

CCallingDlg::CCallingDlg(QWidget* parent) : StatusWindow(parent) {
    SetDialogId(this, status::kCallingDialog);
    setWindowTitle(QString::fromUtf8(kCallingCaption));
    m_State = ReadOnlyEdit(this, status::kRunning);
    m_State->setText(QStringLiteral("主装置呼出中"));
    m_State->setMinimumWidth(160);
    // IDCANCEL is the control id; OnCancel, not QDialog, does the cancelling.
    QPushButton* cancel = QuietButton(this, IDCANCEL, QStringLiteral("キャンセル"));
    connect(cancel, &QPushButton::clicked, this, &CCallingDlg::OnCancel);
    auto* state = new QHBoxLayout;
    state->addWidget(new QLabel(QStringLiteral("接続状態 ："), this));
    state->addWidget(m_State, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(state);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CCallingDlg::Create(QObject* owner) {
    m_Owner = owner;
    // Each Create restores the initial state text, then shows the dialog without blocking.
    m_State->setText(QStringLiteral("主装置呼出中"));
    show();
}

void CCallingDlg::OnProgressMessage(unsigned message, intptr_t) {
    // Every SETPOS rewrites the same state text, whatever its wparam; other messages are ignored.
    if (message == WM_PROGRESS_SETPOS) m_State->setText(QStringLiteral("主装置呼出中"));
}

void CCallingDlg::OnCancel() {
    // The message is queued, so the owner handles it after this dialog has been hidden with
    // IDCANCEL.
    PostWindowMessage(m_Owner, WM_DIAL_CANCEL);
    done(IDCANCEL);
}

CRemoteTransferDlg::CRemoteTransferDlg(QWidget* parent) : StatusWindow(parent) {
    SetDialogId(this, status::kRemoteTransferDialog);
    setWindowTitle(QString::fromUtf8(kRemoteTransferCaption));
    m_Kinds = ReadOnlyEdit(this, status::kRemoteKinds);
    // The state and percent fields are not kept in members, so after construction they keep their
    // initial text.
    QLineEdit* state = ReadOnlyEdit(this, status::kRemoteState);
    QLineEdit* percent = ReadOnlyEdit(this, status::kRemotePercent);
    percent->setAlignment(Qt::AlignRight);
    percent->setFixedWidth(percent->fontMetrics().horizontalAdvance("0000") + 12);
    percent->setText("0");
    m_Bar = Bar(this);
    QPushButton* disconnect = QuietButton(this, status::kRemoteDisconnect, QStringLiteral("切断"));
    QPushButton* connectButton = QuietButton(this, status::kRemoteConnect, QStringLiteral("接続"));
    // The connect button is hidden and has no handler; only disconnect is wired.
    connectButton->setVisible(false);
    connect(disconnect, &QPushButton::clicked, this, &CRemoteTransferDlg::OnDisconnect);

    auto* number = new QHBoxLayout;
    number->addStretch(1);
    number->addWidget(percent);
    number->addWidget(new QLabel(QStringLiteral("％"), this));
    number->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(disconnect);
    buttons->addWidget(connectButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Kinds);
    layout->addWidget(state);
    layout->addLayout(number);
    layout->addWidget(m_Bar);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CRemoteTransferDlg::Create(QObject* owner, int kind) {
    static const char* const kTexts[] = {
        "(リモート主装置データアップロード)", "(リモート主装置データダウンロード)",
        "(リモート短縮データアップロード)", "(リモート短縮データダウンロード)"};
    m_Owner = owner;
    m_Kind = kind;
    // Kinds outside 1 to 4 leave the caption field empty.
    m_Kinds->setText(kind >= 1 && kind <= 4 ? QString::fromUtf8(kTexts[kind - 1]) : QString());
    // The bar is reset on every Create, so reusing the dialog starts again from 0.
    m_Bar->setRange(0, 100);
    m_Bar->setValue(0);
    show();
}

void CRemoteTransferDlg::OnDisconnect() {
    // As in CCallingDlg::OnCancel, the owner learns of the cancel only once the queued message is
    // handled.
    PostWindowMessage(m_Owner, WM_DIAL_CANCEL);
    done(IDCANCEL);
}

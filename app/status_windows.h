// The status windows of the long operations: communication progress, file creation, calling and
// remote communication. They are modeless, found by their captions through the progress bus and
// driven by its messages; none of them can be closed from the keyboard.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>

#include "platform/ui_services.h"

class QLineEdit;
class QProgressBar;

// The progress messages (numbers as the senders post them).
inline constexpr unsigned WM_PROGRESS_SETPOS = platform::kProgressSetPos;
inline constexpr unsigned WM_PROGRESS_STARTPOS = platform::kProgressStartPos;
inline constexpr unsigned WM_PROGRESS_ENDPOS = platform::kProgressEndPos;
inline constexpr unsigned WM_PROGRESS_RANGE = platform::kProgressRange;
inline constexpr unsigned WM_PROGRESS_STEP = platform::kProgressStep;
inline constexpr unsigned WM_DIAL_CANCEL = platform::kProgressCancel;

inline constexpr const char* kTransferProgressCaption = "データ通信実行中";
inline constexpr const char* kFileProgressCaption = "ファイル作成中";
inline constexpr const char* kCallingCaption = "主装置接続中";
inline constexpr const char* kRemoteTransferCaption = "リモート通信";

// Swallows Enter and Escape and refuses close requests from the user; the code that showed the
// window closes it.
class StatusWindow : public QDialog {
    Q_OBJECT
protected:
    explicit StatusWindow(QWidget* parent);
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}
    bool event(QEvent* event) override;
    // A progress message reached the window.
    virtual void OnProgressMessage(unsigned message, intptr_t wparam) {}
};

// The two progress windows: a bar, the percent number and the phase (start, end, range).
class ProgressWindow : public StatusWindow {
    Q_OBJECT
public:
    void UpDatePrg(int position);
    void UpDateByStep(int count);

    int Position() const;
    int32_t StartPos() const { return m_Start; }
    int32_t EndPos() const { return m_End; }
    int32_t Range() const { return m_Range; }

protected:
    ProgressWindow(QWidget* parent, int pumpedMessages);
    void OnProgressMessage(unsigned message, intptr_t wparam) override;
    // Builds the number, "%" and the bar into `layout` row `row`.
    void AddProgressRow(class QGridLayout* layout, int row);
    void showEvent(QShowEvent* event) override;

    QProgressBar* m_Bar = nullptr;
    QLineEdit* m_Percent = nullptr;

private:
    int32_t m_Start = 0;
    int32_t m_End = 0;
    int32_t m_Range = 0;
    int m_PumpedMessages;
    bool m_Updating = false;
    bool m_Initialised = false;
};

class CTransferProgressDlg : public ProgressWindow {
    Q_OBJECT
public:
    explicit CTransferProgressDlg(QWidget* parent = nullptr);
    // Before the window is shown: transfer kind 1-4 and the remote flag.
    void SetKind(int kind, int remote);
    QString KindText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_Kind = 0;
    int m_Remote = 0;
    QLineEdit* m_Running = nullptr;
};

class CFileProgressDlg : public ProgressWindow {
    Q_OBJECT
public:
    explicit CFileProgressDlg(QWidget* parent = nullptr);
};

// Shown while the dial-up connects; its cancel tells the owner.
class CCallingDlg : public StatusWindow {
    Q_OBJECT
public:
    explicit CCallingDlg(QWidget* parent = nullptr);
    // Keeps the owner, which gets WM_DIAL_CANCEL when the user cancels.
    void Create(QObject* owner);
    void OnCancel();

protected:
    void OnProgressMessage(unsigned message, intptr_t wparam) override;

private:
    QPointer<QObject> m_Owner;
    QLineEdit* m_State = nullptr;
};

class CRemoteTransferDlg : public StatusWindow {
    Q_OBJECT
public:
    explicit CRemoteTransferDlg(QWidget* parent = nullptr);
    void Create(QObject* owner, int kind);
    void OnDisconnect();

private:
    QPointer<QObject> m_Owner;
    int m_Kind = 0;
    QLineEdit* m_Kinds = nullptr;
    QProgressBar* m_Bar = nullptr;
};

// Posts a progress message to `receiver` (the dial-up dialog's cancel).
void PostWindowMessage(QObject* receiver, unsigned message, intptr_t wparam = 0);

// The dial-up dialog of the remote service: whom it calls (from the user information), the
// dial-up entry to use, the call through the dial-up control and, once the link is up, one of the
// four transfers with the main unit at the far end of the link; then it hangs up and reports.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/status_windows.h"
#include "platform/dial_up.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// Posted to the dialog when the link is up; its handling runs the transfer.
inline constexpr unsigned WM_DATATRANSFER_START = 0x401;

// The transfers (the dialog's mode).
inline constexpr int kRemoteUnitUpload = 1;
inline constexpr int kRemoteUnitDownload = 2;
inline constexpr int kRemoteSpeedDialUpload = 3;
inline constexpr int kRemoteSpeedDialDownload = 4;

// The port of both ends of a transfer over the dial-up link.
inline constexpr int kDialUpLinkPort = 9000;

class CDialUpDlg : public QDialog {
    Q_OBJECT
public:
    // `control` is the dial-up control the dialog uses; it must outlive the dialog.
    CDialUpDlg(platform::DialUpControl& control, QWidget* parent = nullptr);
    ~CDialUpDlg() override;

    // Runs the dialog modally; the result is 1 at once when the user information lacks the
    // area code or the number (after its box).
    int exec() override;

    void OnDial();
    void OnEntryChanged();
    void OnDialCancel();
    void OnChangeStatusRas1(int32_t lStatus, int32_t lError, int32_t lExError);
    void StartFileTransfer();
    int32_t HangUp();
    bool BuildTransferFiles();
    // Text of a dial-up error code; for line errors and unknown codes it also shows the
    // "PPPエラー" box.
    std::string GetErrorText(int32_t code);
    int32_t GetPppAddresses(const std::string& entry, std::string* client, std::string* server);

    // The transfer kind 1-4; set before the dialog runs.
    int32_t m_Mode = 0;

    int32_t LinkState() const { return m_LinkState; }
    int32_t LastStatus() const { return m_LastStatus; }
    bool HangingUp() const { return m_HangingUp != 0; }
    CCallingDlg* CallingWindow() const { return m_pCallingDlg; }
    const std::string& EntryName() const { return m_EntryName; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // False when the dialog must end at once.
    bool OnInitDialog();
    // Hang-up and clean-up of 戻る and of a close request.
    void CloseDown();
    void DestroyCallingWindow();
    // The transfer of the mode over the link; 0 success.
    int RunTransfer();
    // The work after a successful upload; false when it failed.
    bool PostProcess();

    platform::DialUpControl& m_Ras1;
    QComboBox* m_EntryCombo = nullptr;
    QLineEdit* m_NameEdit = nullptr;
    QLineEdit* m_AreaCodeEdit = nullptr;
    QLineEdit* m_PhoneEdit = nullptr;
    QPushButton* m_DialButton = nullptr;

    std::string m_DestinationName;
    std::string m_PhoneNumber;
    std::string m_AreaCode;
    int32_t m_LastStatus = 0;
    int32_t m_LinkState = 0;
    std::string m_PppClientAddress;
    std::string m_PppServerAddress;
    std::string m_EntryName;
    int32_t m_HangingUp = 0;
    QPointer<CCallingDlg> m_pCallingDlg;
    bool m_Transferring = false;
    // Starts the transfer once the event that announced the link has returned.
    QTimer m_TransferStart;
    // Set by the destructor: events that were posted before are dropped.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// Makes the dial-up control of a dialog; by default the pppd one on the settings.
using DialUpControlFactory = std::function<std::unique_ptr<platform::DialUpControl>()>;
void SetDialUpControlFactory(DialUpControlFactory factory);

// Runs the dial-up dialog for transfer `mode` (1-4) modally over `parent`; returns its result.
int RunDialUpDialog(QWidget* parent, int mode);

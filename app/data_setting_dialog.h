// The data-setting dialog: starts the web-setting server and opens the browser on it, reads and
// saves data files through the data-file dialog, and on closing stops the server and commits the
// speed-dial edits of the pages. The error dialog shows the server's warnings.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app_object.h"
#include "net/http/http_server.h"

class QLabel;
class QPushButton;

// The server starts only with at least this much available memory.
inline constexpr uint64_t kServerMemoryBytes = 12288000;
// Shown, with the start address after it, when no browser could be started on it.
inline constexpr const char* kBrowserFailedText =
    "\nブラウザを起動できませんでした。\n次のアドレスをブラウザで開いてください。\n\n";

// The 251 generated pages registered with the server, in registration order.
extern const std::vector<std::string> g_PageNames;

// How the dialog sets up its server. The program keeps the defaults; tests choose a free port,
// their own folder or their own page work.
struct DataSettingServerSetup {
    uint16_t Port = 80;
    std::string DocumentRoot;               // empty: "HTMLFiles/" in the program's folder
    net::HttpDataWork* DataWork = nullptr;  // nullptr: the pages' data scripts and form posts
};
DataSettingServerSetup& DataSettingServerSettings();
// "HTMLFiles/" in the program's folder.
std::string DefaultDocumentRoot();

// The error dialog: one message, a warning sign and OK.
class CErrorDlg : public QDialog {
    Q_OBJECT
public:
    explicit CErrorDlg(QWidget* parent = nullptr);
    void SetMessage(const QString& text);

private:
    void OnInitDialog();
    void showEvent(QShowEvent* event) override;

    QString m_Message;
    QLabel* m_Text = nullptr;
};

// Shows each warning of the server's workers in an error dialog on the GUI thread. PostWarning
// only queues the text and returns, so a worker is never held up by the dialog.
class ErrorDialogWarnings : public net::HttpWarningSink {
public:
    void PostWarning(const std::string& text) override;
};

class CDataSettingDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDataSettingDlg(QWidget* parent = nullptr);
    // Stops a server still running and waits for its workers.
    ~CDataSettingDlg() override;

    void OnFileRead();
    void OnFileSave();
    void OnDetailSetting();
    // Stops the server and commits the speed-dial copy under the request lock, then closes.
    void OnCancel();
    // Opens the browser on the server's first URL; always 1 (a browser that does not start is not
    // reported).
    int OpenBrowser();

    // The running server, or nullptr before a start and after a failed one.
    net::CEasyHttpServer* Server() const { return m_Server.get(); }

    // Escape and the close box come here.
    void reject() override;

private:
    void OnInitDialog();
    // Configures and starts a new server; true when it runs.
    bool StartServer();
    // Runs the data-file dialog in `mode` under the request lock.
    void RunDataFileDialog(int mode);
    RequestLock& Lock();

    ErrorDialogWarnings m_Warnings;  // outlives the server, which refers to it
    std::unique_ptr<net::CEasyHttpServer> m_Server;
    QPushButton* m_FileReadButton = nullptr;
    QPushButton* m_FileSaveButton = nullptr;
    QPushButton* m_DetailButton = nullptr;
    QPushButton* m_BackButton = nullptr;
    bool m_Closing = false;
};

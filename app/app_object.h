// The application object: start-up and shut-down of the program, the state the dialogs share
// (base folder, online mode, link session, request lock), the wait cursor and the guard that
// keeps menus from ending while a long operation runs.
#pragma once

#include <QCursor>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/link_session_port.h"

// The request lock of the web-setting server. Workers hold it around their work on the data
// image; the GUI thread only ever takes it through LockRequestFromGui.
using RequestLock = std::recursive_timed_mutex;

class CDataSettingApp {
public:
    // Start-up in its fixed order, then the main menu until it closes. Always false: the
    // program ends after it (and ExitInstance runs).
    bool InitInstance();
    // Shut-down; safe after a start-up that stopped at any step.
    int ExitInstance();

    std::unique_ptr<LinkSessionPort> m_pLinkSession;
    std::unique_ptr<RequestLock> m_RequestLock;

    // Seams: how the link session is made, the socket layer's start and clean-up (nothing to
    // do on this platform; a start that fails ends the start-up), and the main menu's run.
    LinkSessionFactory m_MakeLinkSession;
    std::function<int()> m_SocketStartup;
    std::function<void()> m_SocketCleanup;

private:
    bool m_SocketsStarted = false;
};

extern CDataSettingApp g_App;
// The current application object.
CDataSettingApp* GetApp();

// The current directory at start-up, without a trailing "/"; base of the work folder,
// "data-set.txt" and the report templates.
extern std::string g_BaseFolder;
// 1 = main-unit setting (online), 0 = file creation (offline).
extern int32_t g_OnlineMode;

// Wait cursor on (non-zero) or the arrow (0) for the whole application; returns the shape shown
// before.
Qt::CursorShape ShowWaitCursor(int on);

// Takes the request lock on the GUI thread: tries in short steps and runs pending events (user
// input excluded) between them, so a worker that holds the lock can still have a box shown.
std::unique_lock<RequestLock> LockRequestFromGui(RequestLock& lock);

// Marks a long operation for its lifetime: menus ignore Escape and close requests while one runs.
class OperationScope {
public:
    OperationScope();
    ~OperationScope();
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;
};
bool OperationRunning();

// Runs pending events with user input excluded (the menus' pump during an operation).
void PumpPendingEvents();

/*
 * Implements the application object's start-up and shut-down, together with the process-wide
 * helpers declared beside it. InitInstance installs the Qt platform pieces, records the base
 * folder, prepares the data layers and image, starts the sockets through the optional seam,
 * creates the request lock and then runs the main menu modally. ExitInstance drops the link
 * session, cleans up the sockets, frees the lock and uninstalls the platform. A counter shared by
 * every OperationScope lets OperationRunning tell whether a long operation is in progress.
 */
#include "app/app_object.h"

#include <QApplication>
#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "app/main_menu.h"
#include "app/qt_platform.h"
#include "catalogue/speed_dial_store.h"
#include "engine/startup.h"
#include "files/install_layers.h"
#include "platform/ui_services.h"

CDataSettingApp g_App;
std::string g_BaseFolder;
int32_t g_OnlineMode = 0;

namespace {

std::atomic<int> g_Operations{0};

}  // namespace

CDataSettingApp* GetApp() {
    return &g_App;
}

bool CDataSettingApp::InitInstance() {
    InstallQtPlatform();
    InstallDialogFont();
    InstallQtTranslations();

    // The base folder is the working directory, whatever its length. Without it the transfers
    // would build their names from nothing, so the program does not start.
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    if (error || current.empty()) {
        g_BaseFolder.clear();
        platform::ShowErrorBox("\n現在のフォルダを読み取れないため、起動できません。\n");
        return false;
    }
    g_BaseFolder = current.string();

    InstallDataLayers();
    InitDataImage();
    m_pLinkSession.reset();

    // An empty m_SocketStartup counts as success (0). Any non-zero result ends start-up before
    // m_SocketsStarted is set, so ExitInstance then skips the clean-up.
    int started = m_SocketStartup ? m_SocketStartup() : 0;
    if (started != 0) return false;
    m_SocketsStarted = true;

    m_RequestLock = std::make_unique<RequestLock>();
    g_PhoneBookDuplicateCheck = 1;
    ResetStationUseLists();

    {
        // The menu lives in its own scope, so it is destroyed before InitInstance returns.
        CMainMenuDlg menu(nullptr);
        menu.exec();
    }
    return false;
}

int CDataSettingApp::ExitInstance() {
    m_pLinkSession.reset();
    if (m_SocketsStarted) {
        if (m_SocketCleanup) m_SocketCleanup();
        m_SocketsStarted = false;
    }
    m_RequestLock.reset();
    UninstallQtPlatform();
    return 0;
}

Qt::CursorShape ShowWaitCursor(int on) {
    const QCursor* shown = QApplication::overrideCursor();
    Qt::CursorShape previous = shown != nullptr ? shown->shape() : Qt::ArrowCursor;
    // Turning the cursor on replaces the top override rather than pushing another, so repeated
    // calls leave one entry. Turning it off pops every entry on the stack, including ones other
    // code pushed.
    if (on != 0) {
        if (shown != nullptr) {
            QApplication::changeOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    } else {
        while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
    }
    return previous;
}

std::unique_lock<RequestLock> LockRequestFromGui(RequestLock& lock) {
    std::unique_lock<RequestLock> held(lock, std::defer_lock);
    while (!held.try_lock_for(std::chrono::milliseconds(10))) PumpPendingEvents();
    return held;
}

OperationScope::OperationScope() {
    ++g_Operations;
}
OperationScope::~OperationScope() {
    --g_Operations;
}
bool OperationRunning() {
    return g_Operations.load() > 0;
}

void PumpPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

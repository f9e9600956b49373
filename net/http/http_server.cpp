#include "net/http/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "net/http/http_request.h"
#include "net/http/http_worker.h"
#include "platform/ui_services.h"

namespace net {

namespace {

// Port 80 needs privileges that an installer's desktop session does not have; then any free
// loopback port serves, and the browser is opened on that one.
uint16_t UsablePort(uint16_t port) {
    if (port == 0 || port >= 1024) return port;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return port;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool denied = ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 && errno == EACCES;
    ::close(fd);
    return denied ? 0 : port;
}

std::string RandomToken() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token.push_back(kHex[b >> 4]);
        token.push_back(kHex[b & 15]);
    }
    return token;
}

}  // namespace

CEasyHttpServer::CEasyHttpServer(std::recursive_timed_mutex& requestLock, HttpDataWork& dataWork)
    : m_RequestLock(requestLock), m_DefaultDataWork(dataWork), m_pDataWork(&dataWork) {}

CEasyHttpServer::~CEasyHttpServer() { Stop(); }

void CEasyHttpServer::SetPort(uint16_t port) {
    if (!m_bRunning) m_Config.Port = port;
}
void CEasyHttpServer::SetDocumentRoot(std::string_view root) {
    if (!m_bRunning) m_Config.DocumentRoot = std::string(root.substr(0, 259));
}
void CEasyHttpServer::SetIndexPage(std::string_view page) {
    if (!m_bRunning) m_Config.IndexPage = std::string(page.substr(0, 259));
}
void CEasyHttpServer::SetBacklog(int32_t backlog) {
    if (!m_bRunning) m_Config.Backlog = backlog;
}
void CEasyHttpServer::SetMaxRequestBody(int32_t limit) {
    if (!m_bRunning && limit >= 0) m_Config.MaxRequestBody = limit;
}
void CEasyHttpServer::SetServerName(std::string_view name) {
    if (!m_bRunning) m_Config.ServerName = std::string(name.substr(0, 259));
}
void CEasyHttpServer::SetWarningSink(HttpWarningSink* sink) {
    if (!m_bRunning) m_pWarnings = sink;
}
void CEasyHttpServer::SetDataWork(HttpDataWork* work) {
    if (!m_bRunning) m_pDataWork = work != nullptr ? work : &m_DefaultDataWork;
}

int CEasyHttpServer::Start() {
    if (m_bRunning || m_bStartedOnce) return 0;
    if (!m_Listener.Create()) {
        platform::ShowErrorBox("\nソケット生成に失敗しました。\n");
        return 0;
    }
    if (!m_Listener.BindListen(UsablePort(m_Config.Port), m_Config.Backlog, "127.0.0.1")) {
        m_Listener.Close();
        return 0;
    }
    m_nBoundPort = m_Listener.GetLocalPort();
    m_Token = RandomToken();
    m_CanonicalRoot = CanonicalRoot(m_Config.DocumentRoot);
    if (m_Token.empty()) {
        m_Listener.Close();
        platform::ShowErrorBox("\nスレッド起動に失敗しました。\n");
        return 0;
    }
    m_ListenerConfig = m_Config;  // every worker works from this copy
    m_bRunning = true;
    try {
        m_ListenThread = std::thread(&CEasyHttpServer::ListenThreadProc, this);
    } catch (const std::system_error&) {
        m_Listener.Close();
        m_bRunning = false;
        platform::ShowErrorBox("\nスレッド起動に失敗しました。\n");
        return 0;
    }
    m_bStartedOnce = true;
    return 1;
}

void CEasyHttpServer::Stop() {
    m_bRunning = false;
    if (m_Listener.IsOpen()) ::shutdown(m_Listener.Handle(), SHUT_RDWR);
    {
        // Connections still being read or written end now; connections not yet taken are closed
        // without an answer; a worker past its reads finishes its request.
        std::lock_guard<std::mutex> lock(m_WorkersMutex);
        for (WorkerSlot& slot : m_Workers)
            if (slot.Handle >= 0) ::shutdown(slot.Handle, SHUT_RDWR);
        m_Accepted.clear();
        m_WorkersChanged.notify_all();
    }
    if (m_ListenThread.joinable() && m_ListenThread.get_id() != std::this_thread::get_id()) m_ListenThread.join();
    m_Listener.Close();
    for (WorkerSlot& slot : m_Workers)
        if (slot.Thread.joinable()) slot.Thread.join();
    m_Workers.clear();
}

void CEasyHttpServer::ListenThreadProc() {
    while (m_bRunning) {
        {
            std::unique_lock<std::mutex> lock(m_WorkersMutex);
            m_WorkersChanged.wait(lock, [this] {
                return !m_bRunning || m_nBusyWorkers + static_cast<int>(m_Accepted.size()) < kMaxWorkers;
            });
        }
        if (!m_bRunning) break;
        auto connection = std::make_unique<CTcpSocket>();
        if (!m_Listener.Accept(*connection)) {
            if (m_bRunning) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        std::lock_guard<std::mutex> lock(m_WorkersMutex);
        if (!m_bRunning) break;
        m_Accepted.push_back(std::move(connection));
        if (m_nIdleWorkers < static_cast<int>(m_Accepted.size()) && m_Workers.size() < static_cast<size_t>(kMaxWorkers)) {
            WorkerSlot& slot = m_Workers.emplace_back();
            try {
                slot.Thread = std::thread(&CEasyHttpServer::WorkerThreadProc, this, &slot);
            } catch (const std::system_error&) {
                m_Workers.pop_back();  // the connection waits for a running worker
            }
        }
        m_WorkersChanged.notify_all();
    }
}

void CEasyHttpServer::WorkerThreadProc(WorkerSlot* slot) {
    std::unique_lock<std::mutex> lock(m_WorkersMutex);
    for (;;) {
        ++m_nIdleWorkers;
        m_WorkersChanged.wait(lock, [this] { return !m_bRunning || !m_Accepted.empty(); });
        --m_nIdleWorkers;
        if (!m_bRunning) return;
        std::unique_ptr<CTcpSocket> connection = std::move(m_Accepted.front());
        m_Accepted.pop_front();
        slot->Handle = connection->Handle();
        ++m_nBusyWorkers;
        lock.unlock();
        {
            CEasyHttpWorker worker(m_ListenerConfig, std::move(connection), *this, &slot->Handle);
            worker.InitInstance();
        }
        lock.lock();
        --m_nBusyWorkers;
        m_WorkersChanged.notify_all();
    }
}

int CEasyHttpServer::AddGeneratedPage(std::string_view name, std::string_view target) {
    if (!m_bRunning && m_GeneratedPages.size() < static_cast<size_t>(kMaxGeneratedPages))
        m_GeneratedPages.push_back({std::string(name.substr(0, 259)), std::string(target.substr(0, 259))});
    return static_cast<int>(m_GeneratedPages.size());
}

int CEasyHttpServer::FindGeneratedPage(std::string_view path, std::string* target) const {
    std::string key = GeneratedPageKey(path);
    for (const GeneratedPageEntry& entry : m_GeneratedPages) {
        if (entry.Name != key) continue;
        if (target != nullptr) *target = entry.Target;
        return 1;
    }
    return 0;
}

std::string CEasyHttpServer::MakeTempPageName() {
    unsigned n = m_nTempCounter.load();
    while (!m_nTempCounter.compare_exchange_weak(n, n >= kMaxTempCounter ? 0 : n + 1)) {
    }
    char name[32];
    std::snprintf(name, sizeof name, "easy%05u.html", n);
    std::string root = m_CanonicalRoot.empty() ? m_Config.DocumentRoot : m_CanonicalRoot;
    if (!root.empty() && root.back() != '/') root += '/';
    return root + name;
}

std::string CEasyHttpServer::CookieName() const { return "mt_session_" + std::to_string(m_nBoundPort); }

std::string CEasyHttpServer::StartUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_nBoundPort) + "/?token=" + m_Token;
}

}  // namespace net

#include "net/http/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "net/http/http_request.h"
#include "net/http/http_worker.h"
#include "platform/clock.h"
#include "platform/ui_services.h"

namespace net {

namespace {

constexpr uint64_t kHeadPollSliceMs = 100;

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
    : m_RequestLock(requestLock), m_DefaultDataWork(dataWork), m_DataWork(&dataWork) {}

CEasyHttpServer::~CEasyHttpServer() {
    Stop();
}

void CEasyHttpServer::SetPort(uint16_t port) {
    if (!m_Running) m_Config.Port = port;
}
void CEasyHttpServer::SetDocumentRoot(std::string_view root) {
    if (!m_Running) m_Config.DocumentRoot = std::string(root.substr(0, 259));
}
void CEasyHttpServer::SetIndexPage(std::string_view page) {
    if (!m_Running) m_Config.IndexPage = std::string(page.substr(0, 259));
}
void CEasyHttpServer::SetBacklog(int32_t backlog) {
    if (!m_Running) m_Config.Backlog = backlog;
}
void CEasyHttpServer::SetMaxRequestBody(int32_t limit) {
    if (!m_Running && limit >= 0) m_Config.MaxRequestBody = limit;
}
void CEasyHttpServer::SetServerName(std::string_view name) {
    if (!m_Running) m_Config.ServerName = std::string(name.substr(0, 259));
}
void CEasyHttpServer::SetWarningSink(HttpWarningSink* sink) {
    if (!m_Running) m_WarningSink = sink;
}
void CEasyHttpServer::SetDataWork(HttpDataWork* work) {
    if (!m_Running) m_DataWork = work != nullptr ? work : &m_DefaultDataWork;
}

int CEasyHttpServer::Start() {
    if (m_Running || m_StartedOnce) return 0;
    if (!m_Listener.Create()) {
        platform::ShowErrorBox("\nソケット生成に失敗しました。\n");
        return 0;
    }
    if (!m_Listener.BindListen(UsablePort(m_Config.Port), m_Config.Backlog, "127.0.0.1")) {
        m_Listener.Close();
        return 0;
    }
    // The listener waits in poll, together with the heads it reads.
    m_WakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int flags = ::fcntl(m_Listener.Handle(), F_GETFL);
    if (m_WakeFd < 0 || flags < 0 || ::fcntl(m_Listener.Handle(), F_SETFL, flags | O_NONBLOCK) != 0) {
        m_Listener.Close();
        if (m_WakeFd >= 0) ::close(m_WakeFd);
        m_WakeFd = -1;
        platform::ShowErrorBox("\nソケット生成に失敗しました。\n");
        return 0;
    }
    m_BoundPort = m_Listener.GetLocalPort();
    m_Token = RandomToken();
    m_CanonicalRoot = CanonicalRoot(m_Config.DocumentRoot);
    if (m_Token.empty()) {
        m_Listener.Close();
        platform::ShowErrorBox("\nスレッド起動に失敗しました。\n");
        return 0;
    }
    m_ListenerConfig = m_Config;  // every worker works from this copy
    m_Running = true;
    try {
        m_ListenThread = std::thread(&CEasyHttpServer::ListenThreadProc, this);
    } catch (const std::system_error&) {
        m_Listener.Close();
        m_Running = false;
        platform::ShowErrorBox("\nスレッド起動に失敗しました。\n");
        return 0;
    }
    m_StartedOnce = true;
    return 1;
}

void CEasyHttpServer::Stop() {
    m_Running = false;
    WakeListener();
    if (m_Listener.IsOpen()) ::shutdown(m_Listener.Handle(), SHUT_RDWR);
    {
        // Connections being answered end now; heads complete but not yet taken are closed
        // without an answer (the listener closes the heads it still reads); a worker past its
        // reads finishes its request.
        std::lock_guard<std::mutex> lock(m_WorkersMutex);
        for (WorkerSlot& slot : m_Workers)
            if (slot.Handle >= 0) ::shutdown(slot.Handle, SHUT_RDWR);
        m_Ready.clear();
        m_WorkersChanged.notify_all();
    }
    if (m_ListenThread.joinable() && m_ListenThread.get_id() != std::this_thread::get_id())
        m_ListenThread.join();
    m_Listener.Close();
    for (WorkerSlot& slot : m_Workers)
        if (slot.Thread.joinable()) slot.Thread.join();
    m_Workers.clear();
    if (m_WakeFd >= 0 && !m_ListenThread.joinable()) {
        ::close(m_WakeFd);
        m_WakeFd = -1;
    }
}

void CEasyHttpServer::WakeListener() {
    if (m_WakeFd < 0) return;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_WakeFd, &one, sizeof one);
}

void CEasyHttpServer::ListenThreadProc() {
    // In the accept order, so that the oldest is the first.
    std::vector<WaitingHead> waiting, kept;
    std::vector<pollfd> entries;
    while (m_Running) {
        size_t ready;
        {
            std::lock_guard<std::mutex> lock(m_WorkersMutex);
            ready = m_Ready.size();
        }
        // New connections while there is room, or a waiting head to give up for them; else they
        // stay in the backlog until a worker takes a complete head.
        const bool accepting = !waiting.empty() || ready < static_cast<size_t>(kMaxWaitingHeads);
        entries.assign({{m_WakeFd, POLLIN, 0}, {accepting ? m_Listener.Handle() : -1, POLLIN, 0}});
        int timeout = -1;
        const uint64_t now = platform::NowMs();
        for (const WaitingHead& head : waiting) {
            entries.push_back({head.Connection->Handle(), POLLIN, 0});
            // Short slices: the deadlines are on the platform clock, which tests may move.
            const int left = head.Deadline > now
                                 ? static_cast<int>(std::min<uint64_t>(head.Deadline - now, kHeadPollSliceMs))
                                 : 0;
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        int rc = ::poll(entries.data(), entries.size(), timeout);
        if (rc < 0 && errno != EINTR) break;
        if (!m_Running) break;
        if (rc > 0 && entries[0].revents != 0) {
            uint64_t count;
            [[maybe_unused]] ssize_t n = ::read(m_WakeFd, &count, sizeof count);
        }
        // What arrived, then the heads whose time is up: closed without an answer.
        const uint64_t after = platform::NowMs();
        for (size_t i = 0; i < waiting.size(); ++i) {
            if (rc > 0 && entries[i + 2].revents != 0 && ReadHead(waiting[i], true)) continue;
            if (after >= waiting[i].Deadline) continue;
            kept.push_back(std::move(waiting[i]));
        }
        waiting.swap(kept);
        kept.clear();  // closes the heads left behind
        if (rc > 0 && entries[1].revents != 0 && !AcceptWaiting(waiting))
            platform::SleepMs(10);  // a failed accept: the listener goes on
    }
}

bool CEasyHttpServer::AcceptWaiting(std::vector<WaitingHead>& waiting) {
    for (int taken = 0; taken < kMaxWaitingHeads; ++taken) {
        size_t ready;
        {
            std::lock_guard<std::mutex> lock(m_WorkersMutex);
            ready = m_Ready.size();
        }
        const bool full = waiting.size() + ready >= static_cast<size_t>(kMaxWaitingHeads);
        if (full && waiting.empty()) return true;  // every place holds a complete head
        auto connection = std::make_unique<CTcpSocket>();
        errno = 0;
        if (!m_Listener.Accept(*connection)) return errno == EAGAIN || errno == EWOULDBLOCK;
        if (full) waiting.erase(waiting.begin());  // the oldest head gives way
        WaitingHead head;
        head.Connection = std::move(connection);
        head.Framer =
            std::make_unique<HttpRequestFramer>(static_cast<size_t>(m_ListenerConfig.MaxRequestBody));
        head.Deadline = platform::NowMs() + static_cast<uint64_t>(kHeadSeconds) * 1000;
        // A client mostly sends its request with the connect: read what is there at once.
        if (!ReadHead(head, false)) waiting.push_back(std::move(head));
    }
    return true;
}

bool CEasyHttpServer::ReadHead(WaitingHead& head, bool readable) {
    char buffer[4096];
    // The server's sockets are plain: a receive that does not wait is the socket's own receive.
    ssize_t n;
    do {
        n = ::recv(head.Connection->Handle(), buffer, sizeof buffer, readable ? 0 : MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && !readable && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (n <= 0) return true;  // closed or failed before its head: nothing to answer
    head.Framer->Feed(buffer, static_cast<size_t>(n));
    const bool failed = head.Framer->GetState() == HttpRequestFramer::State::Failed;
    if (!head.Framer->HeadDone() && !failed) return false;
    if (failed && head.Framer->FailStatus() == 0) return true;  // no request line: closed without an answer
    HandOver(std::move(head));
    return true;
}

void CEasyHttpServer::HandOver(WaitingHead&& head) {
    std::lock_guard<std::mutex> lock(m_WorkersMutex);
    if (!m_Running) return;
    m_Ready.push_back(std::move(head));
    if (m_IdleWorkers < static_cast<int>(m_Ready.size()) &&
        m_Workers.size() < static_cast<size_t>(kMaxWorkers)) {
        WorkerSlot& slot = m_Workers.emplace_back();
        try {
            slot.Thread = std::thread(&CEasyHttpServer::WorkerThreadProc, this, &slot);
        } catch (const std::system_error&) {
            m_Workers.pop_back();  // the connection waits for a running worker
        }
    }
    m_WorkersChanged.notify_all();
}

void CEasyHttpServer::WorkerThreadProc(WorkerSlot* slot) {
    std::unique_lock<std::mutex> lock(m_WorkersMutex);
    for (;;) {
        ++m_IdleWorkers;
        m_WorkersChanged.wait(lock, [this] { return !m_Running || !m_Ready.empty(); });
        --m_IdleWorkers;
        if (!m_Running) return;
        WaitingHead head = std::move(m_Ready.front());
        // A full queue of complete heads kept the listener from accepting: a place is free now.
        const bool wasFull = m_Ready.size() >= static_cast<size_t>(kMaxWaitingHeads);
        m_Ready.pop_front();
        slot->Handle = head.Connection->Handle();
        ++m_BusyWorkers;
        lock.unlock();
        if (wasFull) WakeListener();
        {
            CEasyHttpWorker worker(m_ListenerConfig, std::move(head.Connection), std::move(head.Framer),
                                   *this, &slot->Handle);
            worker.InitInstance();
        }
        lock.lock();
        --m_BusyWorkers;
    }
}

int CEasyHttpServer::AddGeneratedPage(std::string_view name, std::string_view target) {
    if (!m_Running && m_GeneratedPages.size() < static_cast<size_t>(kMaxGeneratedPages))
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
    unsigned n = m_TempCounter.load();
    while (!m_TempCounter.compare_exchange_weak(n, n >= kMaxTempCounter ? 0 : n + 1)) {
    }
    char name[32];
    std::snprintf(name, sizeof name, "easy%05u.html", n);
    std::string root = m_CanonicalRoot.empty() ? m_Config.DocumentRoot : m_CanonicalRoot;
    if (!root.empty() && root.back() != '/') root += '/';
    return root + name;
}

std::string CEasyHttpServer::CookieName() const {
    return "mt_session_" + std::to_string(m_BoundPort);
}

std::string CEasyHttpServer::StartUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_BoundPort) + "/?token=" + m_Token;
}

}  // namespace net

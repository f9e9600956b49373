// The web-setting server: a small HTTP server on the loopback address that serves the
// web-setting pages from the document root, builds each page's data from the data image and
// applies form posts. One listener thread accepts connections and reads each request head
// without holding a worker: it polls the connections still waiting for their head (at most
// kMaxWaitingHeads; at the cap the oldest is closed) and gives a worker thread (CEasyHttpWorker)
// only a connection whose head is complete. At most kMaxWorkers requests are served at once;
// heads read meanwhile wait for the next free worker.
//
// Only the local user reaches it: it listens on 127.0.0.1 alone, every run has a random token
// that the first URL carries (StartUrl) and that later requests bring back in a cookie, the Host
// header must name the server, and a request with a body must come from the server's own origin.
//
// The workers are kept: a thread that has answered its connection takes the next one, so a
// request costs no thread start.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/http/http_request.h"
#include "net/http/tcp_socket.h"

namespace net {

class CEasyHttpServer;

struct HttpServerConfig {
    int32_t Backlog = 16;
    uint16_t Port = 80;                    // where it may not bind port 80, a free port is taken
    int32_t MaxRequestBody = 2024000;      // the largest Content-Length accepted
    std::string DocumentRoot = "./";       // folder whose files are served
    std::string IndexPage = "index.html";  // served for a path that ends with "/"
    std::string ServerName = "EasyHttpServer/1.0";
    int32_t PostRedirect = 0;  // set by a worker on its own copy after a form post was applied
};

// Where the worker's warnings go (UTF-8 texts). Must return at once: the worker may hold the
// request lock while it calls.
class HttpWarningSink {
public:
    virtual ~HttpWarningSink() = default;
    virtual void PostWarning(const std::string& text) = 0;
};

// The work on the data image a request asks for. Both calls run under the request lock.
class HttpDataWork {
public:
    virtual ~HttpDataWork() = default;
    // The data script of a page ("01hosyu_01m.js"), with the row text of the request (the query);
    // empty when the page has none.
    virtual std::string BuildScript(CEasyHttpServer& server, const std::string& pageName,
                                    const std::string& row) = 0;
    // Applies a form body posted to `path`; returns the warning to show, or an empty text.
    virtual std::string ApplyFormPost(CEasyHttpServer& server, const std::string& path,
                                      std::string& body) = 0;
};

class CEasyHttpServer {
public:
    static constexpr int kMaxGeneratedPages = 300;
    static constexpr int kMaxWorkers = 16;
    // Connections accepted and not yet given a worker (heads being read and heads complete).
    static constexpr int kMaxWaitingHeads = 128;
    // Time a connection has for its request line and headers, from its accept.
    static constexpr int kHeadSeconds = 10;
    static constexpr unsigned kMaxTempCounter = 99999;

    // `requestLock` is the application's request lock: held around every piece of work on the
    // data image, and by the data-setting dialog while it works on the image itself. `dataWork`
    // answers the data scripts and form posts (the web-setting pages' own work is
    // DefaultHttpDataWork of net/web/http_data_work.h); kept by the caller.
    CEasyHttpServer(std::recursive_timed_mutex& requestLock, HttpDataWork& dataWork);
    // Stops the server and waits for the listener and every worker.
    ~CEasyHttpServer();
    CEasyHttpServer(const CEasyHttpServer&) = delete;
    CEasyHttpServer& operator=(const CEasyHttpServer&) = delete;

    // Setters do nothing while the server runs.
    void SetPort(uint16_t port);
    void SetDocumentRoot(std::string_view root);
    void SetIndexPage(std::string_view page);
    void SetBacklog(int32_t backlog);
    void SetMaxRequestBody(int32_t limit);
    void SetServerName(std::string_view name);
    void SetWarningSink(HttpWarningSink* sink);
    // Another work for the requests; nullptr goes back to the one given at construction.
    void SetDataWork(HttpDataWork* work);

    int IsRunning() const { return m_Running.load() ? 1 : 0; }
    // 1 when the server listens and its listener runs. A server object is started at most once.
    int Start();
    // Clears the running flag, shuts the listening socket, joins the listener, ends the
    // connections still being read and waits for every worker. May be called with the request
    // lock held: a worker waiting for the lock gives up once the server stopped.
    void Stop();

    // Appends a page (at most 300, not while running); the new count.
    int AddGeneratedPage(std::string_view name, std::string_view target);
    // 1 and the page's target when the path, without its separators, names a generated page.
    int FindGeneratedPage(std::string_view path, std::string* target) const;
    // The path of the next temporary page file: the document root and "easy%05d.html".
    std::string MakeTempPageName();

    const HttpServerConfig& Config() const { return m_Config; }
    // After Start: the port listened on, the token, the name of its cookie and the first URL.
    int BoundPort() const { return m_BoundPort; }
    const std::string& Token() const { return m_Token; }
    std::string CookieName() const;
    std::string StartUrl() const;
    // The document root's real path, without a trailing "/" (empty when it does not exist).
    const std::string& CanonicalDocumentRoot() const { return m_CanonicalRoot; }

    std::recursive_timed_mutex& RequestLock() { return m_RequestLock; }
    HttpWarningSink* WarningSink() const { return m_WarningSink; }
    HttpDataWork& DataWork() const { return *m_DataWork; }

    // Set after a form post to a speed-dial or phone-book page; read and cleared by the next
    // page-data script. Touched only under the request lock.
    int32_t m_SpeedDialPagePosted = 0;

private:
    // A worker thread; it takes one connection with a complete head after the other.
    struct WorkerSlot {
        std::thread Thread;
        int Handle = -1;  // the connection it serves, -1 between connections
    };
    // An accepted connection whose head the listener reads.
    struct WaitingHead {
        std::unique_ptr<CTcpSocket> Connection;
        std::unique_ptr<HttpRequestFramer> Framer;
        uint64_t Deadline = 0;  // on the platform clock
    };
    void ListenThreadProc();
    void WorkerThreadProc(WorkerSlot* slot);
    // Accepts what the backlog holds while there is room; false when the listener failed.
    bool AcceptWaiting(std::vector<WaitingHead>& waiting);
    // Reads what arrived (`readable`: poll said so; else only what is there already); true when
    // the connection leaves the listener (ready or closed).
    bool ReadHead(WaitingHead& head, bool readable);
    // Gives a connection with a complete (or refused) head to the workers.
    void HandOver(WaitingHead&& head);
    void WakeListener();
    friend class CEasyHttpWorker;

    std::recursive_timed_mutex& m_RequestLock;
    HttpServerConfig m_Config;
    CTcpSocket m_Listener;
    std::atomic<bool> m_Running{false};
    bool m_StartedOnce = false;
    std::thread m_ListenThread;
    HttpWarningSink* m_WarningSink = nullptr;
    HttpDataWork& m_DefaultDataWork;
    HttpDataWork* m_DataWork;
    std::atomic<unsigned> m_TempCounter{0};
    struct GeneratedPageEntry {
        std::string Name;
        std::string Target;
    };
    std::vector<GeneratedPageEntry> m_GeneratedPages;
    int m_BoundPort = 0;
    std::string m_Token;
    std::string m_CanonicalRoot;

    HttpServerConfig m_ListenerConfig;  // the listener's copy, which every worker reads
    std::mutex m_WorkersMutex;
    std::condition_variable m_WorkersChanged;
    std::list<WorkerSlot> m_Workers;  // at most kMaxWorkers
    std::deque<WaitingHead> m_Ready;  // heads complete, not yet taken by a worker
    int m_WakeFd = -1;                // wakes the listener's poll: a stop, or a worker got free
    int m_BusyWorkers = 0;
    int m_IdleWorkers = 0;
};

}  // namespace net

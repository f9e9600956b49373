// One request of the web-setting server, its head already read: reads the body with a time limit, checks that it
// comes from the local user's own pages, applies a form post or builds a page's data under the
// request lock, and sends a static file, a generated page or a page-data script.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "net/http/http_request.h"
#include "net/http/http_server.h"
#include "net/http/tcp_socket.h"

namespace net {

class CEasyHttpWorker {
public:
    // Time allowed for the body.
    static constexpr int kReadSeconds = 10;
    static constexpr size_t kPieceBytes = 1024;
    static constexpr unsigned kPiecesPerPause = 10;
    static constexpr uint32_t kPauseMs = 100;

    // `slotHandle` is the server's record of the connection, cleared before the socket closes.
    // `framer` holds what the listener read of the request: its complete head (and perhaps part
    // of the body), or a refused head.
    CEasyHttpWorker(const HttpServerConfig& config, std::unique_ptr<CTcpSocket> connection,
                    std::unique_ptr<HttpRequestFramer> framer, CEasyHttpServer& server, int* slotHandle);
    ~CEasyHttpWorker();
    CEasyHttpWorker(const CEasyHttpWorker&) = delete;
    CEasyHttpWorker& operator=(const CEasyHttpWorker&) = delete;

    // Handles the one request of the connection; always 0.
    int InitInstance();

private:
    // Reads the rest of the body into the framer, within kReadSeconds.
    void ReadBody(HttpRequestFramer& framer);
    // The request lock while the server runs; not owned once it has stopped.
    std::unique_lock<std::recursive_timed_mutex> TakeRequestLock();
    bool Authorised(const HttpRequestHead& head, bool* byToken) const;
    void Respond(const HttpRequestHead& head);
    bool BuildPageFile(const std::string& path, int* fd, std::string* name);
    bool BuildScriptFile(const HttpRequestHead& head, int* fd);
    int WriteTempFile(const std::string& text, std::string* name);
    void SendFile(int fd, const std::string& fileName, uint64_t size);
    bool SendResponseHeader(int status, int contentType, uint64_t length, const std::vector<std::string>& extra = {});
    bool SendAll(const char* data, size_t size);
    void Finish(bool unreadInput);

    HttpServerConfig m_Config;
    std::unique_ptr<CTcpSocket> m_pConnection;
    CEasyHttpServer& m_Server;
    int* m_pSlotHandle;
    std::unique_ptr<HttpRequestFramer> m_pFramer;
};

}  // namespace net

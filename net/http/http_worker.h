// One request of the web-setting server, its head already read: reads the body with a time limit, checks that
// it comes from the local user's own pages, applies a form post or builds a page's data under the request
// lock, and sends a static file, a generated page or a page-data script.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/http/http_request.h"
#include "net/http/http_server.h"
#include "net/http/tcp_socket.h"

namespace net {

// An open file descriptor, closed with its holder.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_Fd(fd) {}
    FileHandle(FileHandle&& other) noexcept : m_Fd(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int Fd() const { return m_Fd; }
    bool IsOpen() const { return m_Fd >= 0; }
    void Close();

private:
    int Release();

    int m_Fd = -1;
};

// One answer of the worker: its header and the file that follows it as the body.
struct HttpResponse {
    int Status = 0;  // 0: no answer, the connection just closes
    int ContentType = 0;
    uint64_t Length = 0;
    std::vector<std::string> ExtraLines;  // Location, Set-Cookie
    FileHandle Body;                      // not open: the header alone
    // Input of the request is left unread: drained after the answer, before the close.
    bool InputLeft = false;
};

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
    // The refusal of a request that may not be answered (not authorised, an unsafe path, a body
    // that did not come in time); nothing when it may. Reads the body.
    std::optional<HttpResponse> Admit(HttpRequestFramer& framer, bool* byToken);
    bool Authorised(const HttpRequestHead& head, bool* byToken) const;
    // The answer of an admitted request: the token's redirect, a form post applied and its
    // redirect, or what Respond sends.
    HttpResponse Route(const HttpRequestHead& head, const std::string& body, bool byToken);
    HttpResponse ApplyFormPost(const HttpRequestHead& head, const std::string& body);
    // A generated page, a page-data script or a static file; 404 when there is none.
    HttpResponse Respond(const HttpRequestHead& head);
    // The answer that sends an open file; `fileName` gives its content type.
    HttpResponse FileResponse(FileHandle file, const std::string& fileName);
    bool BuildPageFile(const std::string& path, int* fd, std::string* name);
    bool BuildScriptFile(const HttpRequestHead& head, int* fd);
    int WriteTempFile(const std::string& text, std::string* name);
    // Writes any answer: the header, then the body file in pieces of kPieceBytes with a pause of
    // kPauseMs after every kPiecesPerPause full pieces.
    void Send(const HttpResponse& response);
    bool SendAll(const char* data, size_t size);
    void Finish(bool unreadInput);

    HttpServerConfig m_Config;
    std::unique_ptr<CTcpSocket> m_Connection;
    CEasyHttpServer& m_Server;
    int* m_SlotHandle;
    std::unique_ptr<HttpRequestFramer> m_Framer;
};

}  // namespace net

/*
 * Serves one HTTP request per connection after the listener has read its head: InitInstance either
 * answers a head the framer refused, or runs Admit (host, token or cookie and origin checks, path
 * check, body read with a deadline) and then Route. Route picks one of three answers: the token's
 * cookie redirect, a form post applied and redirected, or Respond, which opens a generated page, a
 * page-data script or a static file. Work on the server's shared data runs only under the request
 * lock from TakeRequestLock, which gives up once the server stops. Generated content goes to an
 * unlinked temporary file so that every body is sent the same way by Send. Finish then drains any
 * unread input, clears the server's slot under its workers mutex and closes the socket.
 */
#include "net/http/http_worker.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/crypto.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/clock.h"

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

// Route compares the whole Content-Type header to this text, so a value with parameters such as ";
// charset=UTF-8" is not treated as a form post and goes to Respond.
constexpr const char* kFormType = "application/x-www-form-urlencoded";
// BuildPageFile checks the size after each 8192-byte read, so a template of exactly this many
// bytes is served and one byte more is refused.
constexpr size_t kMaxTemplateBytes = 1023999;
// WriteTempFile moves on to a fresh generated name only when the open fails with EEXIST, up to
// this many times.
constexpr int kTempNameTries = 16;
// ReadBody waits in slices of at most this length, so a server stop is noticed within about 100 ms
// even though the body deadline is 10 s.
constexpr long long kPollSliceMs = 100;

// CRYPTO_memcmp takes the same time wherever the bytes differ. An empty secret never matches, and
// a length mismatch returns before any compare.
bool SameSecret(const std::string& given, const std::string& secret) {
    return !secret.empty() && given.size() == secret.size() &&
           CRYPTO_memcmp(given.data(), secret.data(), secret.size()) == 0;
}

// What no file of the document root may be reached by: "..", ":" and NUL bytes.
bool PathIsSafe(const std::string& path) {
    // A ':' anywhere is refused, not only after a drive letter.
    if (path.find('\0') != std::string::npos || path.find(':') != std::string::npos) return false;
    std::string p = path;
    // Backslashes count as separators, so "a\..\b" is refused like "a/../b".
    for (char& c : p)
        if (c == '\\') c = '/';
    size_t start = 0;
    while (true) {
        size_t slash = p.find('/', start);
        // Only a component that is exactly ".." refuses. For "/x/../y" the components are "", "x"
        // and "..", so the result is false, while "..a" or "a.." pass.
        if (p.compare(start, slash == std::string::npos ? std::string::npos : slash - start, "..") == 0)
            return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// The page a post or the token's first request sends the browser back to: the path re-encoded,
// and a plain query (a row of a row page) as it came.
std::string PageLocation(const HttpRequestHead& head, bool withQuery) {
    std::string location = UrlEncodePath(head.Path);
    if (location.empty() || location[0] != '/') location.insert(0, "/");
    if (!withQuery || head.Query.empty()) return location;
    // The query is kept only if every character is in the plain set. For "row=3&x=a" the location
    // is "/page?row=3&x=a", while "q=a%20b" drops the whole query because of '%'.
    for (char c : head.Query) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     std::strchr("-._~=&+,", c) != nullptr;
        if (!plain) return location;
    }
    return location + "?" + head.Query;
}

// An answer of the header alone.
HttpResponse HeaderOnly(int status, std::vector<std::string> extraLines = {}) {
    HttpResponse response;
    response.Status = status;
    response.ExtraLines = std::move(extraLines);
    return response;
}

}  // namespace

// The self-move guard matters: without it, Close would shut the descriptor before Release could
// hand it back.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        m_Fd = other.Release();
    }
    return *this;
}

void FileHandle::Close() {
    // Close can be called more than once, since the descriptor is reset to -1.
    if (m_Fd >= 0) ::close(m_Fd);
    m_Fd = -1;
}

int FileHandle::Release() {
    int fd = m_Fd;
    m_Fd = -1;
    return fd;
}

CEasyHttpWorker::CEasyHttpWorker(const HttpServerConfig& config, std::unique_ptr<CTcpSocket> connection,
                                 std::unique_ptr<HttpRequestFramer> framer, CEasyHttpServer& server,
                                 int* slotHandle)
    : m_Config(config),
      m_Connection(std::move(connection)),
      m_Server(server),
      m_SlotHandle(slotHandle),
      m_Framer(std::move(framer)) {
    // The send timeout ends a blocked send after kReadSeconds. SendAll then sees a failed send and
    // stops, instead of hanging on a client that does not read.
    if (m_Connection && m_Connection->IsOpen()) {
        timeval limit{kReadSeconds, 0};
        setsockopt(m_Connection->Handle(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    }
}

CEasyHttpWorker::~CEasyHttpWorker() {
    // If InitInstance already called Finish, m_Connection is null and this returns at once.
    Finish(false);
}

int CEasyHttpWorker::InitInstance() {
    if (!m_Connection || !m_Connection->IsOpen() || !m_Framer || !m_Server.IsRunning()) return 0;
    HttpRequestFramer& framer = *m_Framer;
    HttpResponse response;
    // The framer refused the head, so the rest of the request is unread; InputLeft makes Finish
    // drain it after the error answer.
    if (framer.GetState() == HttpRequestFramer::State::Failed) {
        response.Status = framer.FailStatus();
        response.InputLeft = true;
    } else if (!framer.HeadDone()) {
        return 0;
    } else {
        // m_Config is this worker's own copy, so the flag is reset per request; ApplyFormPost sets
        // it to 1.
        m_Config.PostRedirect = 0;
        bool byToken = false;
        std::optional<HttpResponse> refusal = Admit(framer, &byToken);
        // Admit has already read the body, so Route always gets it complete.
        response = refusal ? std::move(*refusal) : Route(framer.Head(), framer.Body(), byToken);
    }
    Send(response);
    // Without unread input, the destructor's Finish(false) closes the connection.
    if (response.InputLeft) Finish(true);
    return 0;
}

std::optional<HttpResponse> CEasyHttpWorker::Admit(HttpRequestFramer& framer, bool* byToken) {
    auto refuse = [&framer](int status) {
        HttpResponse refusal = HeaderOnly(status);
        // A refusal with an incomplete body is marked InputLeft, so the close does not reset the
        // connection before the answer arrives.
        refusal.InputLeft = framer.GetState() != HttpRequestFramer::State::Complete;
        return refusal;
    };
    const HttpRequestHead& head = framer.Head();
    // Authorisation and the path check come before any body read, so a refused sender never has
    // its body read.
    if (!Authorised(head, byToken)) return refuse(403);
    if (!PathIsSafe(head.Path) || head.Path.size() > kMaxPathChars) return refuse(404);
    if (framer.GetState() == HttpRequestFramer::State::Body) {
        ReadBody(framer);
        // The body did not come in time: nothing is applied.
        if (framer.GetState() != HttpRequestFramer::State::Complete) return refuse(400);
    }
    return std::nullopt;
}

HttpResponse CEasyHttpWorker::Route(const HttpRequestHead& head, const std::string& body, bool byToken) {
    if (byToken) {
        // The first request of the browser: the cookie that every later request brings back.
        return HeaderOnly(303, {"Location: " + PageLocation(head, false),
                                "Set-Cookie: " + m_Server.CookieName() + "=" + m_Server.Token() +
                                    "; Path=/; HttpOnly; SameSite=Strict"});
    }
    if (head.HasContentLength && head.Headers[kHeaderContentType] == kFormType)
        return ApplyFormPost(head, body);
    return Respond(head);
}

HttpResponse CEasyHttpWorker::ApplyFormPost(const HttpRequestHead& head, const std::string& body) {
    std::string form = body;
    std::string warning;
    {
        auto lock = TakeRequestLock();
        // A default response has Status 0, which Send skips, so the connection just closes.
        if (!lock.owns_lock()) return {};  // stopped meanwhile: no answer
        warning = m_Server.DataWork().ApplyFormPost(m_Server, head.Path, form);
    }
    // The warning goes out after the lock is released, so the sink never runs while the request
    // lock is held.
    if (!warning.empty() && m_Server.WarningSink() != nullptr) m_Server.WarningSink()->PostWarning(warning);
    m_Config.PostRedirect = 1;
    // The 303 sends the browser to a GET of the same page, keeping a plain query such as the row
    // being edited.
    return HeaderOnly(303, {"Location: " + PageLocation(head, true)});
}

std::unique_lock<std::recursive_timed_mutex> CEasyHttpWorker::TakeRequestLock() {
    // In short steps, so that a worker gives up once the server stops while the lock's holder
    // (the data-setting dialog stopping it) waits for the workers.
    std::unique_lock<std::recursive_timed_mutex> lock(m_Server.RequestLock(), std::defer_lock);
    // Each try waits 50 ms and the loop re-checks IsRunning each time, so a stop ends the wait
    // within about 50 ms.
    while (m_Server.IsRunning() && !lock.try_lock_for(std::chrono::milliseconds(50))) {
    }
    // A lock won just as the server stopped is given back, so callers see it as not owned and do
    // no work.
    if (lock.owns_lock() && !m_Server.IsRunning()) lock.unlock();
    return lock;
}

void CEasyHttpWorker::ReadBody(HttpRequestFramer& framer) {
    // One deadline covers the whole body, not each read: a client sending a byte every second
    // still ends at 10 s.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kReadSeconds);
    char buffer[4096];
    while (framer.GetState() == HttpRequestFramer::State::Body) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !m_Server.IsRunning()) return;
        pollfd entry{m_Connection->Handle(), POLLIN, 0};
        int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, kPollSliceMs)));
        // An interrupted poll and an empty slice both loop back, so the deadline and the running
        // flag are checked again.
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        if (ready < 0) return;
        int n = m_Connection->Recv(buffer, sizeof buffer);
        // If the peer closes or fails, the framer stays in Body state and Admit answers 400.
        if (n <= 0) return;
        framer.Feed(buffer, static_cast<size_t>(n));
    }
}

bool CEasyHttpWorker::Authorised(const HttpRequestHead& head, bool* byToken) const {
    const int port = m_Server.BoundPort();
    if (!IsOwnHost(head.Headers[kHeaderHost], port)) return false;
    const std::string& token = m_Server.Token();
    *byToken = SameSecret(head.Params.GetParam("token"), token);
    if (!*byToken && !SameSecret(CookieValue(head.Cookie, m_Server.CookieName()), token)) return false;
    // A request with a body must also name this host and port in Origin or, only when Origin is
    // absent, in Referer.
    if (head.HasContentLength) {
        if (!head.Origin.empty()) return IsOwnOrigin(head.Origin, port);
        return IsOwnReferer(head.Referer, port);
    }
    return true;
}

HttpResponse CEasyHttpWorker::Respond(const HttpRequestHead& head) {
    int fd = -1;
    std::string fileName;
    // A generated page is built from the template file at the same path under the root, not sent
    // as stored.
    if (m_Server.FindGeneratedPage(head.Path, nullptr)) {
        BuildPageFile(head.Path, &fd, &fileName);
    } else if (IsPageScriptPath(head.Path)) {
        // ".js" serves only as the name that gives the content type.
        if (BuildScriptFile(head, &fd)) fileName = ".js";
    } else if (auto file =
                   ResolveUnderRoot(m_Server.CanonicalDocumentRoot(), head.Path, m_Config.IndexPage)) {
        // If the open fails, fd stays -1 and FileResponse answers 404.
        fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
        fileName = *file;
    }
    return FileResponse(FileHandle(fd), fileName);
}

HttpResponse CEasyHttpWorker::FileResponse(FileHandle file, const std::string& fileName) {
    struct stat status {};
    // A directory or other non-regular file is closed here and answered like a missing one; for a
    // regular file, st_size becomes the Length.
    if (file.IsOpen() && (::fstat(file.Fd(), &status) != 0 || !S_ISREG(status.st_mode))) file.Close();
    if (!file.IsOpen())
        return m_Server.IsRunning() ? HeaderOnly(404) : HttpResponse{};  // stopped meanwhile: no answer
    HttpResponse response;
    response.Status = 200;
    response.ContentType = ContentTypeCode(fileName);
    response.Length = static_cast<uint64_t>(status.st_size);
    response.Body = std::move(file);
    return response;
}

int CEasyHttpWorker::WriteTempFile(const std::string& text, std::string* name) {
    for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
        std::string candidate = m_Server.MakeTempPageName();
        // The last five characters of the generated name are replaced by the suffix, so ".html"
        // keeps the length and ".js" makes the name two characters shorter.
        if (name != nullptr && !name->empty()) candidate.replace(candidate.size() - 5, 5, *name);
        // With O_EXCL and O_NOFOLLOW, an existing file or symlink at the name is never opened.
        int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // The file lives only while it is sent: its name goes at once, the open handle keeps it.
        ::unlink(candidate.c_str());
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // A write of 0 bytes is treated as failure, so the loop cannot spin.
            if (n <= 0) {
                ::close(fd);
                return -1;
            }
            done += static_cast<size_t>(n);
        }
        // The file is rewound so that Send reads it from the start.
        if (::lseek(fd, 0, SEEK_SET) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    return -1;
}

bool CEasyHttpWorker::BuildPageFile(const std::string& path, int* fd, std::string* name) {
    auto file = ResolveUnderRoot(m_Server.CanonicalDocumentRoot(), path, m_Config.IndexPage);
    if (!file) return false;
    int in = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string page;
    char buffer[8192];
    bool tooLarge = false;
    while (true) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        page.append(buffer, static_cast<size_t>(n));
        if (page.size() > kMaxTemplateBytes) {
            tooLarge = true;
            break;
        }
    }
    ::close(in);
    if (tooLarge) return false;
    // The template up to its first NUL byte, every line feed written as CR LF.
    page.resize(std::strlen(page.c_str()));
    std::string text;
    // The reserve adds about one byte in sixteen for the carriage returns; a 1600-byte page
    // reserves 1700.
    text.reserve(page.size() + page.size() / 16);
    for (char c : page) {
        // "a\nb" becomes "a\r\nb"; a template that already has "\r\n" gets "\r\r\n".
        if (c == '\n') text.push_back('\r');
        text.push_back(c);
    }
    std::string suffix = ".html";
    *fd = WriteTempFile(text, &suffix);
    *name = suffix;
    return *fd >= 0;
}

bool CEasyHttpWorker::BuildScriptFile(const HttpRequestHead& head, int* fd) {
    std::string script;
    {
        auto lock = TakeRequestLock();
        if (!lock.owns_lock()) return false;
        // The script reads the server's shared data, so it is built under the request lock; the
        // query selects what the script carries.
        script = m_Server.DataWork().BuildScript(m_Server, ScriptPageName(head.Path), head.Query);
    }
    // An empty script gives false, and Respond answers 404.
    if (script.empty()) return false;
    std::string suffix = ".js";
    *fd = WriteTempFile(script, &suffix);
    return *fd >= 0;
}

void CEasyHttpWorker::Send(const HttpResponse& response) {
    // Status 0 means no answer; nothing is written and the caller closes.
    if (response.Status == 0) return;
    std::string out = FormatResponseHeader(response.Status, response.ContentType, response.Length,
                                           m_Config.ServerName, response.ExtraLines, std::time(nullptr));
    if (!response.Body.IsOpen()) {
        SendAll(out.data(), out.size());
        return;
    }
    // The pieces are gathered into full packets; what is held goes out before every pause and
    // at the end.
    const int handle = m_Connection->Handle();
    // TCP_CORK holds partial packets until uncorked, so the header and the small pieces leave in
    // full segments.
    auto cork = [handle](int on) { setsockopt(handle, IPPROTO_TCP, TCP_CORK, &on, sizeof on); };
    cork(1);
    char piece[kPieceBytes];
    unsigned fullPieces = 0;
    while (true) {
        ssize_t n = ::read(response.Body.Fd(), piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        // A read error counts as the end: whatever is held, at least the header, is still sent.
        if (n < 0) n = 0;
        out.append(piece, static_cast<size_t>(n));  // the header goes with the first piece
        if (!out.empty() && !SendAll(out.data(), out.size())) break;
        out.clear();
        // A short read ends the loop. A file whose size is a multiple of 1024 takes one more read
        // of 0 bytes, which sends nothing because out is empty.
        if (n <= 0 || static_cast<size_t>(n) < sizeof piece) break;
        // For a 10240-byte file, ten full pieces cause one uncorked flush and a 100 ms pause
        // before the final read of 0.
        if (++fullPieces % kPiecesPerPause == 0) {
            cork(0);
            platform::SleepMs(kPauseMs);
            cork(1);
        }
    }
    cork(0);
}

bool CEasyHttpWorker::SendAll(const char* data, size_t size) {
    // A plain socket sends the bytes as they are; the copy is only for the send's signature.
    std::string copy(data, size);
    size_t done = 0;
    while (done < size) {
        int n = m_Connection->Send(copy.data() + done, static_cast<int>(size - done));
        // Both 0 and an error, including the end of the send timeout, end the answer.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void CEasyHttpWorker::Finish(bool unreadInput) {
    // A second call, from the destructor after InitInstance, does nothing here.
    if (!m_Connection) return;
    if (unreadInput && m_Connection->IsOpen()) {
        // Let the answer arrive before the unread input would reset the connection.
        ::shutdown(m_Connection->Handle(), SHUT_WR);
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(500);
        char sink[4096];
        size_t drained = 0;
        // At most 64 KiB or 500 ms of input is drained, whichever comes first, so a client that
        // keeps sending cannot hold the worker.
        while (drained < 65536) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            pollfd entry{m_Connection->Handle(), POLLIN, 0};
            if (::poll(&entry, 1, static_cast<int>(left)) <= 0) break;
            int n = m_Connection->Recv(sink, sizeof sink);
            if (n <= 0) break;
            drained += static_cast<size_t>(n);
        }
    }
    if (m_SlotHandle != nullptr) {
        // The slot is cleared under the server's mutex before the socket closes, so the server
        // never sees a recorded slot for a closed socket.
        std::lock_guard<std::mutex> lock(m_Server.m_WorkersMutex);
        *m_SlotHandle = -1;
    }
    m_Connection->Close();
    m_Connection.reset();
}

}  // namespace net

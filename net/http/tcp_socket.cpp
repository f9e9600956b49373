/*
 * Wraps one IPv4 socket descriptor for a stream or datagram connection: creation, bind and listen,
 * accept, connect by host name, and sends and receives that retry on EINTR. When a cipher object
 * is set, Recv and RecvWait decrypt received bytes in place in every non-plain mode, while Send
 * encrypts the caller's buffer in place only in kCipherBoth mode; the Raw functions never touch
 * the cipher. Waits poll in short slices against a millisecond deadline, and ReadLineBytes builds
 * CRLF-terminated lines from single-byte receives on top of them.
 */
#include "net/http/tcp_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/ui_services.h"

namespace net {

namespace {

// WaitReadableMs polls for at most this long at a time and re-reads the clock between slices.
constexpr int kPollSliceMs = 100;

// This gives an empty string when the address cannot be formatted.
std::string Dotted(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr) return {};
    return text;
}

}  // namespace

void ForgetHostAddressHook(const std::string&) {}

int CTcpSocket::Startup() {
    return 0;
}  // sends use MSG_NOSIGNAL, nothing to start
void CTcpSocket::Cleanup() {}

CTcpSocket::CTcpSocket() = default;

CTcpSocket::~CTcpSocket() {
    Close();
}

int CTcpSocket::Create(int type) {
    // On an already open socket, Create returns 0 and leaves it unchanged.
    if (m_hSocket >= 0) return 0;
    int kind = type == kDatagram ? SOCK_DGRAM : SOCK_STREAM;
    int fd = ::socket(AF_INET, kind | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    m_nType = type;
    m_hSocket = fd;
    return 1;
}

int CTcpSocket::BindListen(int port, int backlog, const std::string& address) {
    if (m_hSocket < 0) return 0;
    int on = 1;
    if (setsockopt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return 0;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // An empty address binds every interface; text that is not a dotted IPv4 address fails before
    // bind.
    if (!address.empty() && inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) return 0;
    if (::bind(m_hSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "\nバインドに失敗しました。\nerr:%d", errno);
        platform::ShowErrorBox(text);
        return 0;
    }
    if (::listen(m_hSocket, backlog) != 0) {
        platform::ShowErrorBox("\nlisten()に失敗しました。\n");
        return 0;
    }
    return 1;
}

int CTcpSocket::Accept(CTcpSocket& other) {
    if (m_hSocket < 0) return 0;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int fd;
    do {
        fd = ::accept4(m_hSocket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return 0;
    // The target's previous socket is closed before it takes the new one, and it inherits the
    // listener's type.
    other.Close();
    other.m_hSocket = fd;
    other.m_Peer = peer;
    other.m_nType = m_nType;
    return 1;
}

int CTcpSocket::Connect(const std::string& host, int port) {
    // The host is refused when it is empty, 46 characters or longer, or starts with '-'.
    if (m_hSocket < 0 || host.empty() || host.size() >= 46 || host[0] == '-') return 0;
    bool plainName = std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-';
    });
    if (plainName) ForgetHostAddressHook(host);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = m_nType == kDatagram ? SOCK_DGRAM : SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only the first IPv4 result is used, with the copy capped at the size of sockaddr_in; the
    // port is set afterwards.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return 0;
    sockaddr_in target{};
    std::memcpy(&target, found->ai_addr, std::min<size_t>(sizeof target, found->ai_addrlen));
    freeaddrinfo(found);
    target.sin_port = htons(static_cast<uint16_t>(port));
    int rc;
    do {
        rc = ::connect(m_hSocket, reinterpret_cast<sockaddr*>(&target), sizeof target);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return 0;
    m_Peer = target;
    return 1;
}

void CTcpSocket::DecipherReceived(void* data, int length) {
    // Lengths of 0 or less are skipped, so the result of a failed or closed receive is passed on
    // untouched.
    if (length > 0 && m_Cipher != nullptr && m_CipherMode != kCipherPlain)
        m_Cipher->RecvDecrypt(static_cast<uint8_t*>(data), static_cast<size_t>(length));
}

int CTcpSocket::RawRecv(void* buffer, int size) {
    if (m_hSocket < 0) return -1;
    // A size of 0 or less returns 0, which callers read the same way as a closed peer.
    if (size <= 0) return 0;
    ssize_t n;
    do {
        n = ::recv(m_hSocket, buffer, static_cast<size_t>(size), 0);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

int CTcpSocket::RawSend(const void* data, int length) {
    if (m_hSocket < 0) return -1;
    if (length <= 0) return 0;
    ssize_t n;
    do {
        // With MSG_NOSIGNAL, a send to a closed peer fails with EPIPE instead of raising SIGPIPE.
        n = ::send(m_hSocket, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

int CTcpSocket::Recv(void* buffer, int size) {
    int n = RawRecv(buffer, size);
    DecipherReceived(buffer, n);
    return n;
}

int CTcpSocket::RecvLine(char* buffer, int capacity) {
    return ReadLineBytes(buffer, capacity, nullptr);
}

// Reads one byte at a time until CRLF, end of stream or capacity-1 bytes; the CRLF is dropped and
// a lone LF is kept. For "GET /\r\n" it stores "GET /" and returns 5. When the seconds limit runs
// out, *seconds is set to -1 and the result is -1.
int CTcpSocket::ReadLineBytes(char* buffer, int capacity, int* seconds) {
    if (buffer == nullptr || capacity <= 0) return -1;
    int stored = 0;
    bool afterCr = false;
    while (stored < capacity - 1) {
        if (seconds != nullptr) {
            int ready = WaitReadable(*seconds);
            if (ready < 0) return -1;
            if (ready == 0) {
                *seconds = -1;
                return -1;
            }
        }
        char c = 0;
        int n = Recv(&c, 1);
        if (n == 0) break;
        if (n < 0) return -1;
        if (c == '\n' && afterCr) {
            // The CR was stored on the previous byte; stepping back removes it.
            --stored;  // drop the carriage return
            break;
        }
        afterCr = c == '\r';
        buffer[stored++] = c;
    }
    buffer[stored] = '\0';
    return stored;
}

int CTcpSocket::WaitReadable(int seconds) {
    // Seconds are capped at 2,000,000 so that the product of 2,000,000,000 ms still fits in an
    // int; 0 or less means waiting without limit.
    return WaitReadableMs(seconds > 0 ? static_cast<int>(std::min(seconds, 2000000)) * 1000 : 0);
}

int CTcpSocket::WaitReadableMs(int milliseconds) {
    if (m_hSocket < 0) return -1;
    bool limited = milliseconds > 0;
    uint64_t deadline = limited ? platform::NowMs() + static_cast<uint64_t>(milliseconds) : 0;
    for (;;) {
        int slice = -1;
        uint64_t now = 0;
        if (limited) {
            now = platform::NowMs();
            // Once past the deadline the slice is 0, so one non-blocking check still runs.
            slice = now >= deadline ? 0 : static_cast<int>(std::min<uint64_t>(deadline - now, kPollSliceMs));
        }
        pollfd entry{m_hSocket, POLLIN, 0};
        int rc = ::poll(&entry, 1, slice);
        if (rc < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (rc > 0) {
            // POLLNVAL means the descriptor is not open, which is reported as an error rather than
            // as readable.
            if (entry.revents & POLLNVAL) return -1;
            return 1;  // readable, closed or failed: the receive tells which
        }
        // Data that is already there is always taken; the limit only ends a wait for more.
        if (limited && platform::NowMs() >= deadline) return 0;
    }
}

// Fills up to size bytes in receives of at most piece bytes, reporting each chunk's offset and
// count to received. It returns the count so far on timeout or close and -1 on error.
int CTcpSocket::ReceiveWaiting(uint8_t* bytes, int size, int seconds, int piece,
                               const std::function<void(int offset, int count)>& received) {
    platform::SleepMs(1000);
    int got = 0;
    while (got < size) {
        int ready = WaitReadable(seconds);
        if (ready < 0) return -1;
        if (ready == 0) break;
        int n = RawRecv(bytes + got, std::min(size - got, piece));
        if (n < 0) return -1;
        if (n == 0) break;
        received(got, n);
        got += n;
    }
    return got;
}

int CTcpSocket::RecvWait(void* buffer, int size, int seconds) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    // The piece equals the size, so a single receive may take everything; each chunk is decrypted
    // at its own offset.
    return ReceiveWaiting(bytes, size, seconds, size,
                          [&](int offset, int count) { DecipherReceived(bytes + offset, count); });
}

int CTcpSocket::Send(void* data, int length) {
    // Encryption changes the caller's buffer in place before the send.
    if (length > 0 && m_Cipher != nullptr && m_CipherMode == kCipherBoth)
        m_Cipher->SendEncrypt(static_cast<uint8_t*>(data), static_cast<size_t>(length));
    return RawSend(data, length);
}

int CTcpSocket::SendLine(const std::string& text) {
    std::vector<char> line(text.begin(), text.end());
    line.push_back('\r');
    line.push_back('\n');
    return Send(line.data(), static_cast<int>(line.size()));
}

int CTcpSocket::Close() {
    if (m_hSocket < 0) return 1;
    // A stream socket is shut down in both directions before the close; Close returns 1 even when
    // the socket was already closed.
    if (m_nType == kStream) ::shutdown(m_hSocket, SHUT_RDWR);
    ::close(m_hSocket);
    m_hSocket = -1;
    return 1;
}

std::string CTcpSocket::GetLocalAddress() const {
    if (m_hSocket < 0) return {};
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return {};
    return Dotted(local);
}

std::string CTcpSocket::GetPeerAddress() const {
    // The result is empty unless the recorded peer is an IPv4 address.
    if (m_Peer.sin_family != AF_INET) return {};
    return Dotted(m_Peer);
}

int CTcpSocket::GetLocalPort() const {
    if (m_hSocket < 0) return 0;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    return ntohs(local.sin_port);
}

}  // namespace net

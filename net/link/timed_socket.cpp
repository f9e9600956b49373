/*
 * Adds time limits, a line reader and piecewise body transfer to the plain TCP socket for the
 * main-unit link. Bodies move in 1024-byte pieces through the optional link cipher: received
 * bodies are deciphered in one pass once all bytes are in, and sent bodies are enciphered in place
 * first. When `progress` is 1, each transfer posts its running byte total to the progress window.
 */
#include "net/link/timed_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>

#include "net/link/link_cipher.h"
#include "platform/clock.h"
#include "platform/ui_services.h"

namespace net {

int CTimedSocket::AcceptWait(CTcpSocket& other) {
    // Accept runs only when the wait reports 1; a time-out or any other result returns 0 at once.
    if (WaitReadable(kAcceptSeconds) != 1) return 0;
    return Accept(other);
}

int CTimedSocket::ReadLine(char* buffer, int capacity, int& seconds) {
    return ReadLineBytes(buffer, capacity, &seconds);
}

int CTimedSocket::RecvBody(void* buffer, int size, int seconds, int progress) {
    if (buffer == nullptr || size < 0) return -1;
    auto* bytes = static_cast<uint8_t*>(buffer);
    const int got = ReceiveWaiting(bytes, size, seconds, kPiece, [progress](int offset, int count) {
        if (progress == 1) platform::PostProgress(kLinkProgressCaption, kPostStep, offset + count);
    });
    if (got < 0) return -1;
    // The whole body is deciphered once it is in, as it came.
    if (m_Cipher != nullptr && got > 0) m_Cipher->RecvDecrypt(bytes, static_cast<size_t>(got));
    return got;
}

int CTimedSocket::SendBody(void* data, int length, int progress) {
    if (data == nullptr || length < 0) return -1;
    auto* bytes = static_cast<uint8_t*>(data);
    // The caller's buffer holds ciphertext from here on, whether or not the send completes.
    if (m_Cipher != nullptr && length > 0) m_Cipher->SendEncrypt(bytes, static_cast<size_t>(length));
    // The first piece posts no progress; later pieces post the running total. For example, 2500
    // bytes go as 1024, 1024 and 452, with posts 2048 and 2500.
    int sent = RawSend(bytes, std::min(length, kPiece));
    if (sent < 0) return sent;
    int total = sent;
    while (total < length) {
        int n = RawSend(bytes + total, std::min(length - total, kPiece));
        if (n < 0) return n;
        // A send that moves no bytes ends the loop, and the short total is returned rather than an
        // error.
        if (n == 0) break;
        total += n;
        if (progress == 1) platform::PostProgress(kLinkProgressCaption, kPostStep, total);
    }
    return total;
}

int CTimedSocket::SetKeepAlive(int value) {
    if (m_hSocket < 0) return 0;
    int on = value;
    return setsockopt(m_hSocket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0 ? 1 : 0;
}

}  // namespace net

namespace net {

int CTimedSocket::SetNoDelay() {
    if (m_hSocket < 0) return 0;
    int on = 1;
    return setsockopt(m_hSocket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 ? 1 : 0;
}

}  // namespace net

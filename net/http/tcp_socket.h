// The program's thin TCP socket: the web-setting server listens, accepts and talks to the
// browser with it, and the main-unit link builds its timed socket on it.
//
// Whether a socket's traffic passes through the link cipher is a property of the socket: a socket
// is plain until `SetCipher` hooks a cipher to it (only the link does; the web-setting server's
// sockets stay plain).
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace net {

// A key stream that a socket runs its traffic through: the link's cipher is one. Both calls work in
// place, and every byte passes exactly once, in wire order.
class SocketCipher {
public:
    virtual ~SocketCipher() = default;
    virtual void SendEncrypt(uint8_t* data, size_t length) = 0;
    virtual void RecvDecrypt(uint8_t* data, size_t length) = 0;
};

// How a socket with a cipher treats its traffic.
enum CipherMode : int {
    kCipherBoth = 0,       // sends enciphered, receives deciphered
    kCipherSendPlain = 1,  // sends plain, receives deciphered (the link's first request)
    kCipherPlain = 2,      // both plain
};

class CTcpSocket {
public:
    static constexpr int kStream = 1;
    static constexpr int kDatagram = 2;

    // Process start and end of the network layer: 0 on success.
    static int Startup();
    static void Cleanup();

    CTcpSocket();
    ~CTcpSocket();
    CTcpSocket(const CTcpSocket&) = delete;
    CTcpSocket& operator=(const CTcpSocket&) = delete;

    // 0 when the socket is already open; otherwise creates an IPv4 socket of the type, 1 on success.
    int Create(int type = kStream);
    // Sets address reuse, binds to the port (on all local addresses, or on the dotted IPv4
    // address given) and listens. 1 on success; a failed bind or listen shows an error box.
    int BindListen(int port, int backlog, const std::string& address = {});
    // Waits without limit; the other socket gets the handle, the peer and this socket's type.
    int Accept(CTcpSocket& other);
    // Host of at most 45 characters, not beginning with '-'. 1 connected, 0 not.
    int Connect(const std::string& host, int port);

    // One receive of at most `size` bytes, deciphered unless the socket is plain. The receive's
    // result: byte count, 0 when the peer closed, negative on error.
    int Recv(void* buffer, int size);
    // One line without time limit, one byte per receive: CR LF ends it (CR dropped), so does the
    // peer closing or capacity - 1 stored bytes. Zero-terminated; its length, or -1.
    int RecvLine(char* buffer, int capacity);
    // Waits 1 s, then reads up to `size` bytes, each wait lasting at most `seconds` (no limit when
    // 0 or less); stops early on an expired wait or the peer closing. Byte count, or -1.
    int RecvWait(void* buffer, int size, int seconds);
    // Enciphers the data in place when the mode asks for it, then one send of all bytes.
    int Send(void* data, int length);
    // The text and CR LF with one send; the byte count.
    int SendLine(const std::string& text);
    // Always 1.
    int Close();

    // Waits until the socket is readable: 1 ready, 0 the wait expired, -1 error. `seconds` of 0
    // or less waits without limit. The limit is measured on the platform clock.
    int WaitReadable(int seconds);
    // The same with a limit in milliseconds (0 or less: no limit).
    int WaitReadableMs(int milliseconds);

    // Dotted IPv4 texts; empty when unknown.
    std::string GetLocalAddress() const;
    std::string GetPeerAddress() const;
    int GetLocalPort() const;

    // Hooks a cipher (kept by the caller, may be null) to this socket and sets its mode.
    void SetCipher(SocketCipher* cipher, CipherMode mode) {
        m_Cipher = cipher;
        m_CipherMode = mode;
    }
    void SetCipherMode(CipherMode mode) { m_CipherMode = mode; }
    SocketCipher* Cipher() const { return m_Cipher; }
    bool IsOpen() const { return m_hSocket >= 0; }
    int Handle() const { return m_hSocket; }

protected:
    // The line reader of both RecvLine and the timed ReadLine: with `seconds` set, each byte is
    // waited for at most that long (no limit when 0 or less) and a time-out sets it to -1.
    int ReadLineBytes(char* buffer, int capacity, int* seconds);
    // The receive loop of RecvWait and the timed body receive: waits 1 s, then receives up to
    // `size` bytes in pieces of at most `piece`, each wait for data lasting at most `seconds` (no
    // limit when 0 or less); stops early on an expired wait or the peer closing. After each piece
    // `received`(offset, count) runs on the bytes it brought. Byte count, or -1 on a wait or
    // receive error.
    int ReceiveWaiting(uint8_t* bytes, int size, int seconds, int piece,
                       const std::function<void(int offset, int count)>& received);
    // Deciphers received bytes unless the socket is plain.
    void DecipherReceived(void* data, int length);
    // The raw receive, no cipher.
    int RawRecv(void* buffer, int size);
    int RawSend(const void* data, int length);

    int m_hSocket = -1;
    int m_nType = kStream;
    sockaddr_in m_Peer{};
    SocketCipher* m_Cipher = nullptr;
    CipherMode m_CipherMode = kCipherPlain;
};

// The step of Connect that would clear the host's entry from the PC's address cache. It needs
// administrator rights here and is only a cache flush, so it does nothing.
void ForgetHostAddressHook(const std::string& host);

}  // namespace net

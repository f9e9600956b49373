// The socket of the main-unit link: the plain socket plus waits with time limits, a line reader
// with a limit per byte, and bodies moved in 1024-byte pieces that always pass through the link
// cipher and advance the communication progress window.
#pragma once

#include <string>

#include "net/http/tcp_socket.h"

namespace net {

// Caption of the progress window of a link session.
inline constexpr const char* kLinkProgressCaption = "データ通信実行中";
// Progress messages of the progress windows.
enum LinkProgress : unsigned {
    kPostSetPos = 100,
    kPostStartPos = 101,
    kPostEndPos = 102,
    kPostRange = 103,
    kPostStep = 104,
};

class CTimedSocket : public CTcpSocket {
public:
    static constexpr int kPiece = 1024;
    static constexpr int kAcceptSeconds = 10;

    // For a listening socket: at most 10 s for a connection, accepted into `other`. 1 or 0.
    int AcceptWait(CTcpSocket& other);
    // One line, each byte waited for at most `seconds` (no limit when 0 or less). Its length, or
    // -1; after a time-out `seconds` is -1.
    int ReadLine(char* buffer, int capacity, int& seconds);
    // A body of `size` bytes: waits 1 s, then pieces of at most 1024 bytes, each wait at most
    // `seconds`; deciphered after it arrived. The byte count received, or -1.
    int RecvBody(void* buffer, int size, int seconds, int progress);
    // Enciphers the body in place and sends it in pieces of at most 1024 bytes. The total sent,
    // or the negative result of the send that failed.
    int SendBody(void* data, int length, int progress);
    int SetKeepAlive(int value);
    // Sends small pieces at once instead of holding them until the peer acknowledges the last
    // (a header followed by its body would otherwise wait for the peer's delayed ACK).
    int SetNoDelay();
};

}  // namespace net

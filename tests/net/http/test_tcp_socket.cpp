// The socket layer on loopback: lines, the host-text rules, the cipher modes, the bind box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "net/http/tcp_socket.h"
#include "net/link/link_cipher.h"
#include "platform/clock.h"
#include "platform/ui_services.h"
#include "tests/support/test_main_unit.h"

namespace net {
namespace {

// A connected loopback pair: `Client` connected to `Server`, accepted from `Listener`.
struct LoopbackPair {
    // The three sockets are members so all stay open for the whole test. Server is the accepted
    // end, so bytes written on Client are read from Server and the other way round.
    CTcpSocket Listener, Client, Server;
    LoopbackPair() {
        EXPECT_EQ(Listener.Create(), 1);
        // Port 0 lets the system pick a free port, and GetLocalPort reports it so that Connect on
        // the next lines reaches this listener.
        EXPECT_EQ(Listener.BindListen(0, 1, "127.0.0.1"), 1);
        EXPECT_EQ(Client.Create(), 1);
        EXPECT_EQ(Client.Connect("127.0.0.1", Listener.GetLocalPort()), 1);
        EXPECT_EQ(Listener.Accept(Server), 1);
    }
    void Write(CTcpSocket& to, const std::string& bytes) {
        // Send can encipher its buffer in place (mode 0 in CipherModesPerSocket), so a copy is
        // sent and the caller's string is left as it was. A short send fails the assertion.
        std::string copy = bytes;
        ASSERT_EQ(to.Send(copy.data(), static_cast<int>(copy.size())), static_cast<int>(copy.size()));
    }
};

using testunit::BoxRecorder;

TEST(TcpSocket, CreateOnAnOpenSocketIsRefusedAndKeepsIt) {
    CTcpSocket socket;
    ASSERT_EQ(socket.Create(), 1);
    int handle = socket.Handle();
    EXPECT_EQ(socket.Create(), 0);
    EXPECT_EQ(socket.Handle(), handle);
    EXPECT_EQ(socket.Close(), 1);
    EXPECT_FALSE(socket.IsOpen());
    // Closing an already closed socket still returns 1.
    EXPECT_EQ(socket.Close(), 1);
    EXPECT_EQ(socket.Create(), 1);  // a closed object can be created again
}

TEST(TcpSocket, HostTextRules) {
    CTcpSocket listener;
    ASSERT_EQ(listener.Create(), 1);
    ASSERT_EQ(listener.BindListen(0, 4, "127.0.0.1"), 1);
    int port = listener.GetLocalPort();
    // 45 characters: the numeric form with leading zeros still names 127.0.0.1.
    std::string host45 = "127.0.0." + std::string(36, '0') + "1";
    ASSERT_EQ(host45.size(), 45u);
    struct Case {
        std::string Host;
        int Expected;
    } cases[] = {
        {host45, 1},
        {"0" + host45, 0},  // 46 characters
        {"-127.0.0.1", 0},
        {"", 0},
        {"127.0.0.1 ; true", 0},  // not a host; no cache step, lookup fails
    };
    // Only the 45-character form connects. One more leading zero (46 characters), a leading dash,
    // the empty text and trailing shell-like text are each refused with 0.
    for (const Case& c : cases) {
        CTcpSocket client;
        ASSERT_EQ(client.Create(), 1);
        EXPECT_EQ(client.Connect(c.Host, port), c.Expected) << c.Host;
        if (c.Expected == 1) {
            CTcpSocket accepted;
            EXPECT_EQ(listener.Accept(accepted), 1);
            // The peer address shows that the zero-padded text reached 127.0.0.1.
            EXPECT_EQ(accepted.GetPeerAddress(), "127.0.0.1");
        }
    }
}

TEST(TcpSocket, RecvLineStopsAtCapacityAndLeavesTheRest) {
    LoopbackPair pair;
    pair.Write(pair.Client, "abcdefg\r\n\r\nx\ry\r\nlast");
    char line[64];
    // A capacity of 5 holds 4 characters and the terminator, so "abcd" is returned and "efg" plus
    // its CR LF stay for the next call.
    EXPECT_EQ(pair.Server.RecvLine(line, 5), 4);
    EXPECT_STREQ(line, "abcd");
    EXPECT_EQ(pair.Server.RecvLine(line, sizeof line), 3);
    EXPECT_STREQ(line, "efg");
    EXPECT_EQ(pair.Server.RecvLine(line, sizeof line), 0);  // CR LF alone
    EXPECT_STREQ(line, "");
    EXPECT_EQ(pair.Server.RecvLine(line, sizeof line), 3);  // a lone CR is kept
    EXPECT_STREQ(line, "x\ry");
    pair.Client.Close();
    // Once the peer has closed, the unterminated tail counts as a line. The call after it returns
    // 0.
    EXPECT_EQ(pair.Server.RecvLine(line, sizeof line), 4);  // the peer closing ends the line
    EXPECT_STREQ(line, "last");
    EXPECT_EQ(pair.Server.RecvLine(line, sizeof line), 0);
}

TEST(TcpSocket, SendLineAddsCrLf) {
    LoopbackPair pair;
    // The 14 characters plus CR LF make 16 bytes on the wire.
    EXPECT_EQ(pair.Client.SendLine("GET / HTTP/1.0"), 16);
    char buffer[32] = {};
    EXPECT_EQ(pair.Server.Recv(buffer, sizeof buffer), 16);
    EXPECT_EQ(std::string(buffer, 16), "GET / HTTP/1.0\r\n");
}

TEST(TcpSocket, CipherModesPerSocket) {
    LoopbackPair pair;
    LinkCipher pc, unit;
    LinkKey key{};
    // KeyCreate fills the key and leaves the PC cipher active. The unit starts from the same key
    // on the other side, so each direction's stream matches the other end.
    ASSERT_TRUE(pc.KeyCreate(key));
    ASSERT_TRUE(unit.Start(key, LinkCipher::Side::Unit));

    // Mode 1: the PC's send goes out plain while its receive still deciphers.
    pair.Client.SetCipher(&pc, kCipherSendPlain);
    // "plain" (5) plus CR LF is 7 bytes, sent without the cipher.
    EXPECT_EQ(pair.Client.SendLine("plain"), 7);
    char buffer[64] = {};
    EXPECT_EQ(pair.Server.RecvLine(buffer, sizeof buffer), 5);  // the server socket is plain
    EXPECT_STREQ(buffer, "plain");

    std::string reply = "enciphered reply";
    // The unit enciphers with its send stream, and the client's receive must decipher it even
    // though its sends are plain.
    unit.SendEncrypt(reinterpret_cast<uint8_t*>(reply.data()), reply.size());
    EXPECT_NE(reply, "enciphered reply");
    pair.Write(pair.Server, reply);
    EXPECT_EQ(pair.Client.Recv(buffer, static_cast<int>(reply.size())), static_cast<int>(reply.size()));
    EXPECT_EQ(std::string(buffer, reply.size()), "enciphered reply");

    // Mode 0: the send is enciphered in place and the unit's stream deciphers it.
    pair.Client.SetCipherMode(kCipherBoth);
    char data[] = "both ways";
    ASSERT_EQ(pair.Client.Send(data, 9), 9);
    EXPECT_NE(std::string(data, 9), "both ways");
    char got[9];
    ASSERT_EQ(pair.Server.Recv(got, 9), 9);
    unit.RecvDecrypt(reinterpret_cast<uint8_t*>(got), 9);
    EXPECT_EQ(std::string(got, 9), "both ways");

    // Mode 2: nothing passes through the cipher.
    pair.Client.SetCipherMode(kCipherPlain);
    // "open" plus CR LF is 6 bytes.
    EXPECT_EQ(pair.Client.SendLine("open"), 6);
    EXPECT_EQ(pair.Server.RecvLine(buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "open");
}

TEST(TcpSocket, RecvWaitReadsUntilThePeerCloses) {
    platform::FakeSleeper sleeper;
    // The fake sleeper records sleeps instead of waiting, and its total is checked at the end.
    platform::SetSleeper(&sleeper);
    LoopbackPair pair;
    std::thread writer([&] {
        pair.Write(pair.Client, "name=1&");
        pair.Write(pair.Client, "other=2");
        pair.Client.Close();
    });
    char buffer[64] = {};
    // The two writes arrive separately, and RecvWait keeps reading until the writer closes. That
    // gives all 14 bytes in one result.
    int n = pair.Server.RecvWait(buffer, sizeof buffer, 0);
    writer.join();
    // The sleeper is a local, so the global hook is cleared before it goes out of scope.
    platform::SetSleeper(nullptr);
    EXPECT_EQ(n, 14);
    EXPECT_EQ(std::string(buffer, 14), "name=1&other=2");
    EXPECT_EQ(sleeper.SleptMs(), 1000u);
}

TEST(TcpSocket, RecvWaitStopsWhenTheSizeArrived) {
    platform::FakeSleeper sleeper;
    platform::SetSleeper(&sleeper);
    LoopbackPair pair;
    pair.Write(pair.Client, "0123456789");
    char buffer[4] = {};
    // Ten bytes are waiting but only 4 are asked for, so the call returns once the buffer is full.
    EXPECT_EQ(pair.Server.RecvWait(buffer, 4, 5), 4);
    platform::SetSleeper(nullptr);
    EXPECT_EQ(std::string(buffer, 4), "0123");
}

TEST(TcpSocket, BindFailureShowsItsBox) {
    BoxRecorder boxes;
    CTcpSocket first, second;
    ASSERT_EQ(first.Create(), 1);
    ASSERT_EQ(first.BindListen(0, 1, "127.0.0.1"), 1);
    ASSERT_EQ(second.Create(), 1);
    // The port is already taken by the first listener, so this bind fails and shows exactly one
    // box.
    EXPECT_EQ(second.BindListen(first.GetLocalPort(), 1, "127.0.0.1"), 0);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    // rfind with position 0 is a prefix test, so the text after "err:" may be anything.
    EXPECT_EQ(boxes.Boxes[0].Text.rfind("\nバインドに失敗しました。\nerr:", 0), 0u);
    EXPECT_EQ(boxes.Boxes[0].Title, "エラー");
    EXPECT_EQ(boxes.Boxes[0].Style, platform::kBoxIconWarning);

    CTcpSocket closed;
    // BindListen on a socket that was never created returns 0 without a box.
    EXPECT_EQ(closed.BindListen(0, 1), 0);  // a closed socket: no box
    EXPECT_EQ(boxes.Boxes.size(), 1u);
}

TEST(TcpSocket, WaitReadableExpiresOnThePlatformClock) {
    LoopbackPair pair;
    // With nothing sent, the wait ends with 0. Pending data gives 1, and a closed socket gives -1.
    EXPECT_EQ(pair.Server.WaitReadable(1), 0);
    pair.Write(pair.Client, "x");
    EXPECT_EQ(pair.Server.WaitReadable(1), 1);
    CTcpSocket closed;
    EXPECT_EQ(closed.WaitReadable(1), -1);
}

}  // namespace
}  // namespace net

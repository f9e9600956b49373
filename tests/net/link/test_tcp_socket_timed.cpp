// The link's timed socket on loopback: limits per byte, bodies in pieces with their progress.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "net/link/link_cipher.h"
#include "net/link/timed_socket.h"
#include "tests/support/test_main_unit.h"

namespace net {
namespace {

// A clock that moves only when told; sleeping moves it too.
class ManualClock : public platform::Sleeper {
public:
    // Installs itself as the platform sleeper for as long as the object lives, so timed code under
    // test reads this clock. The destructor removes it again, which keeps the clock scoped to one
    // test body.
    ManualClock() { platform::SetSleeper(this); }
    ~ManualClock() override { platform::SetSleeper(nullptr); }
    // Sleeping adds to the clock instead of blocking. A timed loop that sleeps between polls
    // therefore finishes at once in real time while its manual time moves by the slept amount.
    void SleepMs(uint32_t ms) override { m_Now += ms; }
    uint64_t NowMs() override { return m_Now; }
    void Advance(uint64_t ms) { m_Now += ms; }

private:
    // Atomic because unit threads advance it while the reading thread polls it.
    std::atomic<uint64_t> m_Now{0};
};

// PC end (timed, with the PC's cipher) and unit end (with the unit's cipher) of one connection.
struct TimedPair {
    CTimedSocket listener, pc;
    CTcpSocket unit;
    LinkCipher pcCipher, unitCipher;
    // Both ciphers take one key: the PC side creates it and the unit side starts with it. The
    // listener binds an ephemeral loopback port (port 0, backlog 1), the unit connects, and the
    // accepted socket becomes pc. The ciphers are attached in both directions only after the
    // connection exists, so every test byte travels enciphered.
    TimedPair() {
        LinkKey key{};
        EXPECT_TRUE(pcCipher.KeyCreate(key));
        EXPECT_TRUE(unitCipher.Start(key, LinkCipher::Side::Unit));
        EXPECT_EQ(listener.Create(), 1);
        EXPECT_EQ(listener.BindListen(0, 1, "127.0.0.1"), 1);
        EXPECT_EQ(unit.Create(), 1);
        EXPECT_EQ(unit.Connect("127.0.0.1", listener.GetLocalPort()), 1);
        EXPECT_EQ(listener.Accept(pc), 1);
        pc.SetCipher(&pcCipher, kCipherBoth);
        unit.SetCipher(&unitCipher, kCipherBoth);
    }
    // The copy gives Send a writable buffer of its own, so whatever Send does to it leaves the
    // caller's text as passed.
    void UnitSends(const std::string& text) {
        std::string copy = text;
        ASSERT_EQ(unit.Send(copy.data(), static_cast<int>(copy.size())), static_cast<int>(copy.size()));
    }
};

// The limit applies to each byte, not to the whole line. "ok\r\n" arrives over 8 s of manual time,
// but no gap exceeds 3 s. ReadLine returns 2, the length without CRLF, and leaves the limit at 3.
// A 3.5 s gap after "x" makes ReadLine return -1 and also writes -1 into the seconds argument.
TEST(TimedSocket, ReadLineLimitsEveryByte) {
    ManualClock clock;
    TimedPair pair;
    std::thread unit([&] {
        for (char c : std::string("ok\r\n")) {
            clock.Advance(2000);  // 2 s between bytes, under the 3 s limit
            pair.UnitSends(std::string(1, c));
        }
    });
    char line[16];
    int seconds = 3;
    EXPECT_EQ(pair.pc.ReadLine(line, sizeof line, seconds), 2);
    unit.join();
    EXPECT_STREQ(line, "ok");
    EXPECT_EQ(seconds, 3);

    std::thread silent([&] {
        pair.UnitSends("x");
        // This real pause lets the reader take "x" and wait for the next byte before the clock
        // jumps, so the jump falls on the gap after a received byte.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        clock.Advance(3500);
    });
    EXPECT_EQ(pair.pc.ReadLine(line, sizeof line, seconds), -1);
    silent.join();
    EXPECT_EQ(seconds, -1);

    // No limit: the clock can run as far as it likes.
    std::thread late([&] {
        clock.Advance(1000000);
        // Data is sent only after a jump far beyond any limit, so a limit of 0 must keep the
        // reader waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pair.UnitSends("late\r\n");
    });
    int unlimited = 0;
    EXPECT_EQ(pair.pc.ReadLine(line, sizeof line, unlimited), 4);
    late.join();
    EXPECT_STREQ(line, "late");
}

// The body arrives in one send, yet progress reports 1024, 2048 and 3000, so RecvBody hands data
// over in pieces of up to 1024 bytes: 1024 + 1024 + 952. Byte values vary with position, so a
// shifted or reordered piece fails the equality.
TEST(TimedSocket, RecvBodyInPiecesWithProgress) {
    ManualClock clock;
    testunit::ProgressRecorder progress;
    TimedPair pair;
    std::string body(3000, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
    pair.UnitSends(body);
    std::string got(3000, '\0');
    EXPECT_EQ(pair.pc.RecvBody(got.data(), 3000, 200, 1), 3000);
    EXPECT_EQ(got, body);
    EXPECT_EQ(clock.NowMs(), 1000u);  // the 1 s before the first piece
    EXPECT_EQ(progress.Values(kPostStep), (std::vector<intptr_t>{1024, 2048, 3000}));
    EXPECT_EQ(progress.Posts[0].Caption, "データ通信実行中");
}

// The peer sends 500 of the 1000 requested bytes and closes. RecvBody returns the 500 it got, and
// those bytes arrive intact.
TEST(TimedSocket, RecvBodyOfAPeerThatClosesEarly) {
    ManualClock clock;
    TimedPair pair;
    std::string half(500, 'h');
    pair.UnitSends(half);
    pair.unit.Close();
    std::string got(1000, '\0');
    EXPECT_EQ(pair.pc.RecvBody(got.data(), 1000, 200, 0), 500);
    EXPECT_EQ(got.substr(0, 500), half);
}

// Sending uses pieces of up to 2048 bytes: progress reads 2048, then 2500. The reader loops
// because TCP may deliver the 2500 bytes over several Recv calls. The unit's cipher deciphers them
// back to the plain body.
TEST(TimedSocket, SendBodyInPiecesWithProgress) {
    testunit::ProgressRecorder progress;
    TimedPair pair;
    std::string body(2500, 'b');
    std::string sent = body;
    EXPECT_EQ(pair.pc.SendBody(sent.data(), 2500, 1), 2500);
    EXPECT_NE(sent, body);  // enciphered in place
    EXPECT_EQ(progress.Values(kPostStep), (std::vector<intptr_t>{2048, 2500}));
    std::string got(2500, '\0');
    int total = 0;
    while (total < 2500) {
        int n = pair.unit.Recv(got.data() + total, 2500 - total);
        ASSERT_GT(n, 0);
        total += n;
    }
    EXPECT_EQ(got, body);
}

// With no client, AcceptWait returns 0 after at least 10000 ms of test clock and leaves the target
// socket closed. SetKeepAlive reports 1 on an open socket and 0 on one never created.
TEST(TimedSocket, AcceptWaitGivesUpAfterTenSeconds) {
    testunit::LinkTestClock clock;
    clock.Arm();
    CTimedSocket listener, other;
    ASSERT_EQ(listener.Create(), 1);
    ASSERT_EQ(listener.BindListen(0, 1, "127.0.0.1"), 1);
    uint64_t start = clock.NowMs();
    EXPECT_EQ(listener.AcceptWait(other), 0);
    EXPECT_GE(clock.NowMs() - start, 10000u);
    EXPECT_FALSE(other.IsOpen());
    EXPECT_EQ(listener.SetKeepAlive(1), 1);
    CTimedSocket closed;
    EXPECT_EQ(closed.SetKeepAlive(1), 0);
}

}  // namespace
}  // namespace net

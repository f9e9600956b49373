// A main unit for tests, written from the link's protocol: it listens on a loopback port, answers
// the connection check on connection A, opens connection B to the PC and runs the file list and
// both session directions, checking what the PC sends. Switches make it fail in every way the
// PC must survive. Every wait of the unit is bounded in real time, so a test never hangs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/ui_services.h"
#include "tests/support/box_recorder.h"

namespace testunit {

enum class Fault {
    None,
    Busy404,            // the connection check answered 404
    NoReason,           // a status line without its reason text
    WrongDeviceType,    // "qb/n"
    WrongPassword,      // a password other than the PC's
    MissingElement,     // connection.xml without "password"
    NoConnectionB,      // the unit never opens connection B
    ForeignPeerB,       // connection B comes from another address than connection A
    Unauthorized,       // receive: 401 to the PC's authorised request
    WrongCredentials,   // send: the unit's credentials do not match
    SilentCheckStatus,  // no status line after the connection check request
    SilentCheckBody,    // the check's line-mode body stops before "</root>"
    SilentRequest,      // no request line on connection B
    SilentReply,        // no reply to the PC's first file request
    SilentBody,         // a file body stops half-way
    ShortCheckBody,     // the check's body shorter than its Content-Length, then silence
    ShortFileBody,      // a file body shorter than its Content-Length, then connection B closed
};

struct UnitConfig {
    std::string Password = "1234";
    std::string DeviceType = "qB/N";
    std::string FwVer = "5.01";
    int PcListenPort = 0;
    // Where the unit is reached (it also opens connection B from there), on a fixed port or (0)
    // on a free one, and where it finds the PC for connection B.
    std::string Address = "127.0.0.1";
    int Port = 0;
    std::string PcAddress = "127.0.0.1";
    Fault FaultMode = Fault::None;
    bool LineModeCheck = false;                // the check's reply without Content-Length
    bool FirstReplyWithBody = false;           // 200 with a body to the PC's first file request
    std::string CheckReply;                    // the connection check's body, when not the plain one
    std::map<std::string, std::string> Files;  // what the unit sends in a receive session
    std::function<void()> OnSilence;           // called when the unit falls silent
};

class TestMainUnit {
public:
    explicit TestMainUnit(UnitConfig config);
    ~TestMainUnit();
    TestMainUnit(const TestMainUnit&) = delete;
    TestMainUnit& operator=(const TestMainUnit&) = delete;

    int Port() const { return m_Port; }
    // False when the unit's address and port could not be taken; the unit then never answers.
    bool Listening() const { return m_Listen >= 0; }
    void Join();
    // Stops waiting for connection A (when the PC is expected never to connect), then joins.
    void Abandon();

    // What the unit saw.
    std::string UdType;
    std::vector<std::string> ListLines;           // the file list's lines, without CR LF
    std::vector<std::string> FetchOrder;          // names fetched from the PC, in order
    std::map<std::string, std::string> Received;  // name -> the body the PC served
    std::vector<std::string> Requested;           // names the PC asked the unit for
    std::vector<std::string> Problems;            // protocol faults of the PC
    std::string KeyHex;

private:
    void Run();
    UnitConfig m_Config;
    int m_Listen = -1;
    int m_Port = 0;
    std::thread m_Thread;
};

// A free loopback port (bound and released).
int FreeLoopbackPort();

// The platform clock of link tests: sleeping costs nothing and moves the clock on; once armed,
// the clock also runs 1000 times faster than real time, so the PC's time limits expire quickly.
class LinkTestClock : public platform::Sleeper {
public:
    LinkTestClock();
    ~LinkTestClock() override;
    void SleepMs(uint32_t ms) override;
    uint64_t NowMs() override;
    void Arm();
    uint64_t SleptMs() const { return m_Slept; }

private:
    std::atomic<uint64_t> m_Offset{0};
    std::atomic<uint64_t> m_Slept{0};
    std::atomic<int64_t> m_ArmedAt{-1};
};

// A clock on which sleeping costs nothing and time never runs by itself, for as long as it lives.
struct FakeClockGuard {
    platform::FakeSleeper Sleeper;
    FakeClockGuard() { platform::SetSleeper(&Sleeper); }
    ~FakeClockGuard() { platform::SetSleeper(nullptr); }
};

using testsupport::BoxRecorder;

// Records the progress posts while it lives.
struct ProgressRecorder : platform::ProgressSink {
    struct Post {
        std::string Caption;
        unsigned Message;
        intptr_t Value;
    };
    std::vector<Post> Posts;
    ProgressRecorder() { platform::SetProgressSink(this); }
    ~ProgressRecorder() override { platform::SetProgressSink(nullptr); }
    void Post(const std::string& caption, unsigned message, intptr_t wparam, intptr_t) override {
        Posts.push_back({caption, message, wparam});
    }
    std::vector<intptr_t> Values(unsigned message) const {
        std::vector<intptr_t> values;
        for (const auto& post : Posts)
            if (post.Message == message) values.push_back(post.Value);
        return values;
    }
};

}  // namespace testunit

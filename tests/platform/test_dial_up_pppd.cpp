/*
 * Tests the pppd dialler against a fake pppd shell script in a temporary folder, with fake peers,
 * runtime and interfaces folders set in PppdSettings. The script writes its arguments one per line
 * and copies the file given after "file", along with that file's mode. It then prints the
 * scenario's log, and either loops until SIGTERM (exiting 5) when a "hold" file exists or exits
 * with the stored status. Status events are collected under a mutex and waited for for up to ten
 * seconds.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dial_up_pppd.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A fake pppd: writes its arguments and its options file to the folder beside it, prints the
// log lines of the scenario named in the folder, and exits with the status given there.
constexpr const char* kFakePppd = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/args"
prev=
for a in "$@"; do
  if [ "$prev" = file ]; then cat "$a" > "$here/options"; stat -c %a "$a" > "$here/mode"; fi
  prev=$a
done
cat "$here/log"
if [ -f "$here/hold" ]; then trap 'exit 5' TERM; while :; do sleep 0.05; done; fi
exit $(cat "$here/status")
)";

class PppdTest : public testing::Test {
protected:
    void SetUp() override {
        m_Root = m_Temp.Path();
        fs::create_directories(m_Root / "peers");
        fs::create_directories(m_Root / "run");
        fs::create_directories(m_Root / "net");
        // A hidden file and a folder sit beside the two plain entries, so tests can show that
        // neither is listed.
        for (const char* name : {"office", "branch", ".hidden"})
            std::ofstream(m_Root / "peers" / name) << "\n";
        fs::create_directories(m_Root / "peers" / "subfolder");
        std::ofstream(m_Root / "pppd") << kFakePppd;
        fs::permissions(m_Root / "pppd", fs::perms::owner_all);
        // The default scenario is an empty log, exit status 0 and no hold.
        Scenario("", 0);
        m_Settings.PppdPath = (m_Root / "pppd").string();
        m_Settings.PeersFolder = (m_Root / "peers").string();
        m_Settings.RuntimeFolder = (m_Root / "run").string();
        m_Settings.InterfacesFolder = (m_Root / "net").string();
    }

    // The script rereads these files on every run. Scenario never deletes "hold", so once it is
    // set, later runs in the same fixture keep holding.
    void Scenario(const std::string& log, int status, bool hold = false) {
        std::ofstream(m_Root / "log") << log;
        std::ofstream(m_Root / "status") << status;
        if (hold) std::ofstream(m_Root / "hold") << "";
    }
    std::string Read(const char* name) {
        std::ifstream in(m_Root / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Collects the events, waiting for the one that ends the call.
    struct Events {
        std::mutex mutex;
        std::condition_variable cv;
        std::vector<DialStatus> seen;
        // Checks every event seen so far, so an event that arrived before the wait began still
        // counts. Returns false after ten seconds.
        bool WaitFor(int32_t status) {
            std::unique_lock lock(mutex);
            return cv.wait_for(lock, std::chrono::seconds(10), [&] {
                for (const DialStatus& s : seen)
                    if (s.Status == status) return true;
                return false;
            });
        }
    };
    // The handler captures events by reference, so events must outlive any callback from dial. It
    // appends under the mutex and notifies, which wakes WaitFor.
    void Listen(PppdDialUp& dial, Events& events) {
        dial.SetStatusHandler([&events](const DialStatus& s) {
            std::lock_guard lock(events.mutex);
            events.seen.push_back(s);
            events.cv.notify_all();
        });
    }

    testsupport::TempFolder m_Temp{"pppd-test"};
    fs::path m_Root;
    PppdSettings m_Settings;
};

TEST_F(PppdTest, EntriesAreThePlainFilesOfThePeersFolderInNameOrder) {
    PppdDialUp dial(m_Settings);
    ASSERT_EQ(dial.GetEntryCount(), 2);
    EXPECT_EQ(dial.GetEntryName(0), "branch");
    EXPECT_EQ(dial.GetEntryName(1), "office");
    EXPECT_EQ(dial.GetEntryName(2), "");
    EXPECT_EQ(dial.GetEntryName(-1), "");
}

TEST_F(PppdTest, ConnectionFollowsTheLogAndTheAddressesAreKept) {
    // The hold flag keeps the fake running after the log, so the connection stays up until HangUp.
    Scenario(
        "Serial connection established.\nConnect: ppp0 <--> /dev/ttyS0\nPAP authentication succeeded\n"
        "local  IP address 192.0.2.2\nremote IP address 192.0.2.1\n",
        0, true);
    PppdDialUp dial(m_Settings);
    Events events;
    Listen(dial, events);
    ASSERT_EQ(dial.Dial("office", "0312345678", "948372", "948372"), 0);
    ASSERT_TRUE(events.WaitFor(kDialConnected));
    std::vector<ActiveDialConnection> active;
    ASSERT_EQ(dial.EnumConnections(&active), 0);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].EntryName, "office");
    EXPECT_EQ(active[0].ClientAddress, "192.0.2.2");
    EXPECT_EQ(active[0].ServerAddress, "192.0.2.1");
    EXPECT_EQ(dial.Dial("office", "1", "", ""), kDialErrorAlreadyDialled);

    // The number is one argument of its own; the login is only in a file of mode 0600.
    const std::string args = Read("args");
    // Arguments are written one per line, so these finds prove the pairs are adjacent arguments.
    EXPECT_NE(args.find("call\noffice\n"), std::string::npos);
    EXPECT_NE(args.find("remotenumber\n0312345678\n"), std::string::npos);
    EXPECT_EQ(args.find("948372"), std::string::npos);
    // The user and password appear only here, double-quoted. This is why a blank or a quote in
    // them is refused in the RefusedBeforeAnythingRuns test.
    EXPECT_EQ(Read("options"), "user \"948372\"\npassword \"948372\"\n");
    EXPECT_EQ(Read("mode"), "600\n");

    EXPECT_EQ(dial.HangUp(), 0);
    ASSERT_TRUE(events.WaitFor(kDialDisconnected));
    std::vector<int32_t> statuses;
    for (const DialStatus& s : events.seen) statuses.push_back(s.Status);
    EXPECT_EQ(statuses, (std::vector<int32_t>{kDialOpenPort, kDialDeviceConnected, kDialAllDevicesConnected,
                                              kDialAuthenticated, kDialConnected, kDialDisconnected}));
    // The fake exits 5 on TERM, yet the final event carries no error.
    EXPECT_EQ(events.seen.back().Error, 0);     // our own hang-up is no error
    EXPECT_TRUE(fs::is_empty(m_Root / "run"));  // the login file is gone
    ASSERT_EQ(dial.EnumConnections(&active), 0);
    EXPECT_TRUE(active.empty());
}

TEST_F(PppdTest, ExitStatusBecomesALineErrorWithItsText) {
    struct Case {
        int status;
        int32_t code;
    };
    // Each exit status becomes 700 plus the status, for example 8 → 708. HangUp afterwards returns
    // the same code.
    for (const Case c : {Case{8, 708}, Case{16, 716}, Case{19, 719}, Case{42, 742}}) {
        Scenario("Connect script failed\n", c.status);
        PppdDialUp dial(m_Settings);
        Events events;
        Listen(dial, events);
        ASSERT_EQ(dial.Dial("branch", "#31*1", "u", "p"), 0);
        ASSERT_TRUE(events.WaitFor(kDialDisconnected));
        EXPECT_EQ(events.seen.back().Error, c.code) << c.status;
        EXPECT_FALSE(LineErrorText(c.code).empty());
        EXPECT_EQ(dial.HangUp(), c.code);
    }
    EXPECT_EQ(LineErrorText(708), "接続スクリプトが失敗しました");
    EXPECT_EQ(LineErrorText(599), "");
    EXPECT_EQ(LineErrorText(1000), "");
}

TEST_F(PppdTest, RefusedBeforeAnythingRuns) {
    PppdDialUp dial(m_Settings);
    // An empty name, an unknown name, a path with "..", a leading dash, a hidden file and a folder
    // are all refused. The missing "args" file checked at the end of the test shows the script
    // never ran.
    for (const char* entry : {"", "missing", "../peers/office", "-office", ".hidden", "subfolder"})
        EXPECT_EQ(dial.Dial(entry, "123", "", ""), kDialErrorEntryNotFound) << entry;
    // An empty number, a blank, a semicolon, an option-like number and a newline are each refused
    // as a bad argument.
    for (const char* number : {"", "12 3", "123;reboot", "-d", "1\n2"})
        EXPECT_EQ(dial.Dial("office", number, "", ""), kDialErrorBadArgument) << number;
    EXPECT_EQ(dial.Dial("office", "123", "a b", ""), kDialErrorUserTooLong);
    EXPECT_EQ(dial.Dial("office", "123", "", "p\"w"), kDialErrorPasswordTooLong);
    EXPECT_FALSE(fs::exists(m_Root / "args"));

    // When pppd cannot be started, Dial returns 700 and leaves nothing in the runtime folder.
    m_Settings.PppdPath = (m_Root / "no-such-pppd").string();
    PppdDialUp missing(m_Settings);
    EXPECT_EQ(missing.Dial("office", "123", "", ""), 700);
    EXPECT_EQ(LineErrorText(700), "pppd を起動できません");
    EXPECT_TRUE(fs::is_empty(m_Root / "run"));
}

TEST_F(PppdTest, OtherPppInterfacesCountAsActiveConnections) {
    // Only the ppp interface counts, and it is listed under the interface's own name, not a peer
    // entry.
    fs::create_directories(m_Root / "net" / "ppp0");
    fs::create_directories(m_Root / "net" / "eth0");
    PppdDialUp dial(m_Settings);
    std::vector<ActiveDialConnection> active;
    ASSERT_EQ(dial.EnumConnections(&active), 0);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].EntryName, "ppp0");
}

TEST(DiallableNumber, DigitsStarAndHashOnly) {
    EXPECT_TRUE(IsDiallableNumber("0312345678"));
    EXPECT_TRUE(IsDiallableNumber("*#0"));
    EXPECT_FALSE(IsDiallableNumber(""));
    EXPECT_FALSE(IsDiallableNumber("03-1234"));
    // Full-width digits are not accepted as digits.
    EXPECT_FALSE(IsDiallableNumber("０３"));
}

}  // namespace

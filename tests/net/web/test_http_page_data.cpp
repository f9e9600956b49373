// The server with the real page codec on the factory image: a post that changes a setting, the
// page data that shows it, and the speed-dial rules (staged posts committed by the next script,
// the usage warning handed to the warning interface).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/command_runner.h"
#include "catalogue/speed_dial_store.h"
#include "engine/startup.h"
#include "net/http/http_server.h"
#include "net/web/http_data_work.h"
#include "tests/support/temp_folder.h"

namespace net {
namespace {

// Guarded by a mutex because the server posts warnings from its own thread while the test reads
// them.
struct Warnings : HttpWarningSink {
    std::mutex Mutex;
    std::vector<std::string> Texts;
    void PostWarning(const std::string& text) override {
        std::lock_guard<std::mutex> guard(Mutex);
        Texts.push_back(text);
    }
};

class HttpPageData : public testing::Test {
protected:
    // Port 0 lets the system choose a free port, and BoundPort reports it. m_Host carries that
    // port into the Host and Origin headers.
    void SetUp() override {
        InitDataImage();
        m_Root = m_Folder.Path();
        m_Server.SetPort(0);
        m_Server.SetDocumentRoot(m_Root + "/");
        m_Server.SetWarningSink(&m_Warnings);
        ASSERT_EQ(m_Server.Start(), 1);
        m_Host = "127.0.0.1:" + std::to_string(m_Server.BoundPort());
    }
    void TearDown() override {
        m_Server.Stop();
        g_PhoneBookDuplicateCheck = 0;
    }
    // A raw client that sends the whole request and reads until the server closes or the 30 s
    // receive timeout expires. A failed connect returns an empty answer. MSG_NOSIGNAL stops a
    // closed peer from raising SIGPIPE.
    std::string Exchange(const std::string& request) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(m_Server.BoundPort()));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval limit{30, 0};  // a bound for a hang: a loaded machine takes seconds for a script
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string answer;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            char buffer[4096];
            ssize_t n;
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                answer.append(buffer, static_cast<size_t>(n));
        }
        ::close(fd);
        return answer;
    }
    // Each request carries the server's own session cookie. Post also sends an Origin matching the
    // Host, plus a form content type with the exact body length.
    std::string Head(const std::string& method, const std::string& target) {
        return method + " " + target + " HTTP/1.1\r\nHost: " + m_Host +
               "\r\nCookie: " + m_Server.CookieName() + "=" + m_Server.Token() + "\r\n";
    }
    std::string Script(const std::string& target) { return Exchange(Head("GET", target) + "\r\n"); }
    std::string Post(const std::string& target, const std::string& body) {
        return Exchange(Head("POST", target) + "Origin: http://" + m_Host +
                        "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    std::string Read(const char* command) {
        const char* line = RunCommandKeys(1, command);
        // Keeps at most 27 characters of the line.
        return line != nullptr ? std::string(line, strnlen(line, 27)) : "--P";
    }

    testsupport::TempFolder m_Folder{"http_data"};
    // Declared before m_Server, which takes it by reference during construction, because members
    // are built in declaration order.
    std::recursive_timed_mutex m_Lock;
    Warnings m_Warnings;
    CEasyHttpServer m_Server{m_Lock, DefaultHttpDataWork()};
    std::string m_Root, m_Host;
};

// The GET first shows the factory "000". The POST is answered with 303, and afterwards the read
// command and the page script both show 123. The script is sent as octet-stream inside the "<!--"
// … "//-->" frame, and no warning is posted.
TEST_F(HttpPageData, APostChangesTheSettingAndThePageDataShowsIt) {
    EXPECT_NE(Script("/01_01.js").find("\"000\""), std::string::npos);
    std::string answer = Post("/01hosyu_01m.html", "h001_2=123");
    EXPECT_EQ(answer.substr(0, 22), "HTTP/1.0 303 See Other");
    EXPECT_EQ(Read("*0012#").substr(0, 10), "001=2-123c");
    std::string script = Script("/01hosyu_01m.js");
    EXPECT_NE(script.find("\r\nContent-Type: application/octet-stream\r\n"), std::string::npos);
    EXPECT_NE(script.find("\r\n\r\n<!--\r\narVals=[ \""), std::string::npos);
    EXPECT_NE(script.find("\"123\""), std::string::npos);
    EXPECT_EQ(script.substr(script.size() - 5), "//-->");
    EXPECT_TRUE(m_Warnings.Texts.empty());
}

// With the duplicate check on, the first GET takes the snapshot. The POST is only staged and sets
// m_SpeedDialPagePosted. The next GET of the page commits the entry, clears the flag and already
// shows "123".
TEST_F(HttpPageData, SpeedDialPostsAreCommittedByTheNextScript) {
    g_PhoneBookDuplicateCheck = 1;
    Script("/16_01.js?1");  // the snapshot
    Post("/16tansyuku_01m.html",
         "m070_0009n1=123&m070_0009n2=N&m070_0009n3=R&m070_0009n4=1&m070_0009n5=01&m070_0009n6=0");
    SpeedDialText record{};
    ASSERT_EQ(ReadSpeedDial(9, record), 1);
    EXPECT_STREQ(record.Number, "");  // staged
    EXPECT_EQ(m_Server.m_SpeedDialPagePosted, 1);
    EXPECT_NE(Script("/16_01.js?1").find("\"123\""), std::string::npos);
    EXPECT_EQ(m_Server.m_SpeedDialPagePosted, 0);
    ASSERT_EQ(ReadSpeedDial(9, record), 1);
    EXPECT_STREQ(record.Number, "123");  // committed
}

// A use of 0 in n4 makes the post hand exactly one warning text to the sink. The lock keeps the
// server thread from changing the list during the checks.
TEST_F(HttpPageData, ASpeedDialUsageErrorIsHandedToTheWarningInterface) {
    g_PhoneBookDuplicateCheck = 1;
    Script("/16_01.js?1");
    Post("/16tansyuku_01m.html",
         "m070_0010n1=555&m070_0010n2=N&m070_0010n3=R&m070_0010n4=0&m070_0010n5=01&m070_0010n6=0");
    std::lock_guard<std::mutex> guard(m_Warnings.Mutex);
    ASSERT_EQ(m_Warnings.Texts.size(), 1u);
    EXPECT_EQ(m_Warnings.Texts[0], "短縮番号 0010 の用途が「0」または範囲外に設定されています。");
}

}  // namespace
}  // namespace net

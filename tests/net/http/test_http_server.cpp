// The web-setting server over real loopback sockets: pages, scripts, static files, posts, the
// access rules, bad requests, slow clients, the connection limit and stopping.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/http/http_server.h"
#include "net/web/http_data_work.h"
#include "platform/clock.h"
#include "platform/ui_services.h"
#include "tests/support/box_recorder.h"
#include "tests/support/loopback_client.h"
#include "tests/support/temp_folder.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// Page data and posts without the data image: records what the worker asks for.
struct RecordingWork : HttpDataWork {
    std::mutex Mutex;
    std::vector<std::string> Scripts, Posts;
    std::recursive_timed_mutex* Lock = nullptr;
    bool LockHeld = false;
    std::string BuildScript(CEasyHttpServer&, const std::string& page, const std::string& row) override {
        std::lock_guard<std::mutex> guard(Mutex);
        LockHeld =
            Lock != nullptr && !Lock->try_lock() ? true : (Lock != nullptr ? (Lock->unlock(), true) : false);
        Scripts.push_back(page + "?" + row);
        if (page.rfind("01hosyu_01m", 0) != 0) return {};
        return "<!--\r\narVals=[ \"" + row + "\"];\r\n//-->";
    }
    std::string ApplyFormPost(CEasyHttpServer&, const std::string& path, std::string& body) override {
        std::lock_guard<std::mutex> guard(Mutex);
        Posts.push_back(path + "|" + body);
        return body.find("warn") != std::string::npos
                   ? "短縮番号 0001 の用途が「0」または範囲外に設定されています。"
                   : "";
    }
};

struct WarningRecorder : HttpWarningSink {
    std::mutex Mutex;
    std::vector<std::string> Texts;
    void PostWarning(const std::string& text) override {
        std::lock_guard<std::mutex> guard(Mutex);
        Texts.push_back(text);
    }
};

using testclient::BodyOf;
using testclient::Connect;
using testclient::Exchange;
using testclient::ReadAll;
using testclient::StatusLine;
bool HasLine(const std::string& answer, const std::string& line) {
    return answer.find("\r\n" + line + "\r\n") != std::string::npos;
}

class HttpServerTest : public testing::Test {
protected:
    void SetUp() override {
        m_Base = m_Folder.Path();
        m_Root = m_Base + "/HTMLFiles";
        ASSERT_EQ(mkdir(m_Root.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((m_Root + "/hoshu").c_str(), 0755), 0);
        Write("hoshu.html", "<html>index</html>\n");
        Write("01hosyu_01m.html", "<html>\n<body>page</body>\n</html>\n");
        Write("hoshu/01hosyu_01m.html", "nested\n");
        Write("common.js", "var shared=1;\n");
        Write("photo.jpg", "JPEG");
        Write("logo.gif", "GIF89a");
        Write("empty.txt", "");
        Write("big.txt", std::string(25 * 1024, 'b'));
        std::ofstream(m_Base + "/secret.txt") << "secret";
        ASSERT_EQ(symlink((m_Base + "/secret.txt").c_str(), (m_Root + "/link.txt").c_str()), 0);
        m_Work.Lock = &m_Lock;
        m_Server.SetPort(0);
        m_Server.SetBacklog(CEasyHttpServer::kMaxWaitingHeads);  // a burst of connects is never turned away
        m_Server.SetDocumentRoot(m_Root + "/");
        m_Server.SetIndexPage("hoshu.html");
        m_Server.SetDataWork(&m_Work);
        m_Server.SetWarningSink(&m_Warnings);
        m_Server.AddGeneratedPage("01hosyu_01m.html", "dlltest.dll");
        ASSERT_EQ(m_Server.Start(), 1);
        m_Port = m_Server.BoundPort();
        m_Host = "127.0.0.1:" + std::to_string(m_Port);
        m_Cookie = m_Server.CookieName() + "=" + m_Server.Token();
    }
    void TearDown() override { m_Server.Stop(); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_Root + "/" + name) << text;
    }

    std::string Get(const std::string& target, const std::string& extra = "") {
        return Exchange(m_Port, "GET " + target + " HTTP/1.1\r\nHost: " + m_Host + "\r\nCookie: " + m_Cookie +
                                    "\r\n" + extra + "\r\n");
    }
    std::string Post(const std::string& target, const std::string& body,
                     const std::string& type = "application/x-www-form-urlencoded",
                     const std::string& from = "") {
        std::string origin = from.empty() ? "Origin: http://" + m_Host + "\r\n" : from;
        return Exchange(m_Port, "POST " + target + " HTTP/1.1\r\nHost: " + m_Host + "\r\nCookie: " +
                                    m_Cookie + "\r\nContent-Type: " + type + "\r\n" + origin +
                                    "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    std::vector<std::string> RootFiles() {
        std::vector<std::string> names;
        if (DIR* dir = opendir(m_Root.c_str())) {
            while (dirent* entry = readdir(dir)) names.push_back(entry->d_name);
            closedir(dir);
        }
        return names;
    }

    std::recursive_timed_mutex m_Lock;
    RecordingWork m_Work;
    WarningRecorder m_Warnings;
    CEasyHttpServer m_Server{m_Lock, m_Work};
    testsupport::TempFolder m_Folder{"http_server"};
    std::string m_Base, m_Root, m_Host, m_Cookie;
    int m_Port = 0;
};

TEST_F(HttpServerTest, ServesTheIndexGeneratedPagesScriptsAndStaticFiles) {
    size_t filesBefore = RootFiles().size();
    std::string index = Get("/");
    EXPECT_EQ(StatusLine(index), "HTTP/1.0 200 OK");
    EXPECT_TRUE(HasLine(index, "Server: EasyHttpServer/1.0"));
    EXPECT_TRUE(HasLine(index, "Content-Type: text/html"));
    EXPECT_TRUE(HasLine(index, "Cache-Control: no-cache"));
    EXPECT_EQ(BodyOf(index), "<html>index</html>\n");
    // One blank only: an empty target, the index page.
    EXPECT_EQ(BodyOf(Exchange(m_Port, "GET /x\r\nHost: " + m_Host + "\r\nCookie: " + m_Cookie + "\r\n\r\n")),
              BodyOf(index));

    std::string page = Get("/01hosyu_01m.html");  // the template, line feeds as CR LF
    EXPECT_EQ(StatusLine(page), "HTTP/1.0 200 OK");
    EXPECT_EQ(BodyOf(page), "<html>\r\n<body>page</body>\r\n</html>\r\n");
    EXPECT_TRUE(HasLine(page, "Content-Length: 36"));
    EXPECT_EQ(BodyOf(Get("/hoshu/01hosyu_01m.html")), "nested\n");  // not a generated page

    std::string script = Get("/01hosyu_01m.js?3");
    EXPECT_TRUE(HasLine(script, "Content-Type: application/octet-stream"));
    EXPECT_EQ(BodyOf(script), "<!--\r\narVals=[ \"3\"];\r\n//-->");
    EXPECT_TRUE(m_Work.LockHeld);
    EXPECT_EQ(StatusLine(Get("/02system_01m.js")), "HTTP/1.0 404 Not Found");  // no script for it
    EXPECT_EQ(BodyOf(Get("/common.js")), "var shared=1;\n");                   // static
    EXPECT_EQ(m_Work.Scripts, (std::vector<std::string>{"01hosyu_01m.js?3", "02system_01m.js?"}));
    EXPECT_EQ(RootFiles().size(), filesBefore);  // no temporary file is left

    EXPECT_TRUE(HasLine(Get("/photo.jpg"), "Content-Type: application/octet-stream"));
    EXPECT_TRUE(HasLine(Get("/logo.gif"), "Content-Type: image/gif"));
    std::string empty = Get("/empty.txt");
    EXPECT_EQ(StatusLine(empty), "HTTP/1.0 200 OK");
    EXPECT_EQ(empty.find("Content-Length"), std::string::npos);
    EXPECT_EQ(empty.find("Content-Type"), std::string::npos);
}

TEST_F(HttpServerTest, FilesGoOutInPiecesWithAPauseAfterEveryTen) {
    platform::FakeSleeper sleeper;
    platform::SetSleeper(&sleeper);
    std::string big = Get("/big.txt");
    platform::SetSleeper(nullptr);
    EXPECT_EQ(BodyOf(big).size(), 25u * 1024);
    EXPECT_EQ(sleeper.Calls(), 2u);
    EXPECT_EQ(sleeper.SleptMs(), 200u);
}

TEST_F(HttpServerTest, AFormPostIsAppliedAndAnsweredWithSeeOther) {
    std::string answer = Post("/01hosyu_01m.html?7", "h000=1234&warn=1");
    EXPECT_EQ(StatusLine(answer), "HTTP/1.0 303 See Other");
    EXPECT_TRUE(HasLine(answer, "Location: /01hosyu_01m.html?7"));
    EXPECT_EQ(BodyOf(answer), "");
    ASSERT_EQ(m_Work.Posts.size(), 1u);
    EXPECT_EQ(m_Work.Posts[0], "/01hosyu_01m.html|h000=1234&warn=1");
    ASSERT_EQ(m_Warnings.Texts.size(), 1u);

    // A type with parameters is not a form post: nothing applied, the page answered.
    answer = Post("/hoshu.html", "h000=1", "application/x-www-form-urlencoded; charset=Shift_JIS");
    EXPECT_EQ(StatusLine(answer), "HTTP/1.0 200 OK");
    EXPECT_EQ(m_Work.Posts.size(), 1u);
    // The Location is the path re-encoded, never a raw byte of the request.
    answer = Post("/a%20b%0d%0aX-Y%20y.html?%0d%0a", "h000=1");
    EXPECT_TRUE(HasLine(answer, "Location: /a%20b%0D%0AX-Y%20y.html")) << answer;
}

TEST_F(HttpServerTest, TheTokenSetsTheCookieAndEveryOtherRequestNeedsIt) {
    std::string first =
        Exchange(m_Port, "GET /?token=" + m_Server.Token() + " HTTP/1.1\r\nHost: " + m_Host + "\r\n\r\n");
    EXPECT_EQ(StatusLine(first), "HTTP/1.0 303 See Other");
    EXPECT_TRUE(HasLine(first, "Location: /"));
    EXPECT_TRUE(HasLine(first, "Set-Cookie: " + m_Cookie + "; Path=/; HttpOnly; SameSite=Strict"));
    EXPECT_EQ(m_Server.StartUrl(), "http://" + m_Host + "/?token=" + m_Server.Token());

    const std::string wrong = m_Server.CookieName() + "=" + std::string(m_Server.Token().size(), '0');
    const std::string refused[] = {
        "GET / HTTP/1.1\r\nHost: " + m_Host + "\r\n\r\n",                           // no cookie
        "GET / HTTP/1.1\r\nHost: " + m_Host + "\r\nCookie: " + wrong + "\r\n\r\n",  // wrong token
        "GET /?token=x HTTP/1.1\r\nHost: " + m_Host + "\r\n\r\n",                   // wrong token in the URL
        "GET / HTTP/1.1\r\nHost: evil.example:" + std::to_string(m_Port) + "\r\nCookie: " + m_Cookie +
            "\r\n\r\n",
        "GET / HTTP/1.1\r\nCookie: " + m_Cookie + "\r\n\r\n",  // no Host
    };
    for (const std::string& request : refused)
        EXPECT_EQ(StatusLine(Exchange(m_Port, request)), "HTTP/1.0 403 Forbidden") << request;

    // A body must come from the server's own pages.
    EXPECT_EQ(StatusLine(Post("/hoshu.html", "h000=1", "application/x-www-form-urlencoded",
                              "Origin: http://evil.example\r\n")),
              "HTTP/1.0 403 Forbidden");
    EXPECT_EQ(
        StatusLine(Post("/hoshu.html", "h000=1", "application/x-www-form-urlencoded", "Origin: null\r\n")),
        "HTTP/1.0 403 Forbidden");
    EXPECT_EQ(StatusLine(Post("/hoshu.html", "h000=1", "application/x-www-form-urlencoded",
                              "Referer: http://evil.example/\r\n")),
              "HTTP/1.0 403 Forbidden");
    EXPECT_TRUE(m_Work.Posts.empty());
    EXPECT_EQ(StatusLine(Post("/hoshu.html", "h000=1", "application/x-www-form-urlencoded",
                              "Referer: http://" + m_Host + "/hoshu.html\r\n")),
              "HTTP/1.0 303 See Other");
    EXPECT_EQ(m_Work.Posts.size(), 1u);
}

TEST_F(HttpServerTest, BadRequestsAndTraversal) {
    const std::string head = " HTTP/1.1\r\nHost: " + m_Host + "\r\nCookie: " + m_Cookie + "\r\n";
    struct Case {
        std::string Request;
        std::string Status;
    };
    const Case cases[] = {
        {"POST /hoshu.html" + head + "Origin: http://" + m_Host + "\r\nContent-Length: -5\r\n\r\n",
         "HTTP/1.0 400 Bad Request"},
        {"POST /hoshu.html" + head + "Origin: http://" + m_Host + "\r\nContent-Length: 1x\r\n\r\n",
         "HTTP/1.0 400 Bad Request"},
        {"POST /hoshu.html" + head + "Origin: http://" + m_Host + "\r\nContent-Length: 2024001\r\n\r\n",
         "HTTP/1.0 400 Bad Request"},
        {"GET /" + std::string(1100, 'a') + head + "\r\n", "HTTP/1.0 414 Request-URI Too Long"},
        {"GET /../secret.txt" + head + "\r\n", "HTTP/1.0 404 Not Found"},
        {"GET /%2e%2e/secret.txt" + head + "\r\n", "HTTP/1.0 404 Not Found"},
        {"GET /hoshu/..%2f..%2fsecret.txt" + head + "\r\n", "HTTP/1.0 404 Not Found"},
        {"GET /..%5csecret.txt" + head + "\r\n", "HTTP/1.0 404 Not Found"},
        {"GET /link.txt" + head + "\r\n", "HTTP/1.0 404 Not Found"},
        {"GET /c:/secret.txt" + head + "\r\n", "HTTP/1.0 404 Not Found"},
        {"GET /hoshu.html%00.txt" + head + "\r\n", "HTTP/1.0 404 Not Found"},
        {"GET " + m_Base + "/secret.txt" + head + "\r\n", "HTTP/1.0 404 Not Found"},
        {"GET /hoshu" + head + "\r\n", "HTTP/1.0 404 Not Found"},  // a folder
        {"GET /%252e%252e/secret.txt" + head + "\r\n", "HTTP/1.0 404 Not Found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusLine(Exchange(m_Port, c.Request)), c.Status) << c.Request.substr(0, 80);
    EXPECT_EQ(Exchange(m_Port, "GARBAGE\r\n\r\n"), "");  // no blank: closed without an answer
    EXPECT_TRUE(m_Work.Posts.empty());
}

TEST_F(HttpServerTest, ASilentClientHoldsNoOtherRequestAndStopReturnsPromptly) {
    int silent = Connect(m_Port);
    ASSERT_GE(silent, 0);
    auto start = Clock::now();
    EXPECT_EQ(StatusLine(Get("/")), "HTTP/1.0 200 OK");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));

    start = Clock::now();
    m_Server.Stop();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(m_Server.IsRunning(), 0);
    EXPECT_EQ(ReadAll(silent), "");  // closed without an answer
    ::close(silent);
    EXPECT_EQ(m_Server.Start(), 0);  // no restart
}

// The platform clock, moved on by the test alone.
struct MovableClock : platform::Sleeper {
    std::atomic<uint64_t> Now{1000000};
    void SleepMs(uint32_t) override {}
    uint64_t NowMs() override { return Now; }
};

// Whether the peer has closed `fd`, waiting at most `ms` for it.
bool ClosedWithin(int fd, int ms) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, ms) <= 0) return false;
    char c;
    return ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

std::vector<int> ConnectMany(int port, int count) {
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) fds.push_back(Connect(port));
    return fds;
}

TEST_F(HttpServerTest, IdleConnectionsHoldNoWorkerAndCloseAfterTheirLimit) {
    MovableClock clock;
    platform::SetSleeper(&clock);
    std::vector<int> idle = ConnectMany(m_Port, 64);
    int partial = Connect(m_Port);  // a head that stops half-way
    ::send(partial, "GET / HTTP/1.1\r\nHo", 19, MSG_NOSIGNAL);
    int split = Connect(m_Port);  // a head in two pieces
    const std::string request = "GET / HTTP/1.1\r\nHost: " + m_Host + "\r\nCookie: " + m_Cookie + "\r\n\r\n";
    ::send(split, request.data(), 20, MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::send(split, request.data() + 20, request.size() - 20, MSG_NOSIGNAL);
    EXPECT_EQ(StatusLine(ReadAll(split)), "HTTP/1.0 200 OK");
    ::close(split);

    auto start = Clock::now();
    EXPECT_EQ(StatusLine(Get("/")), "HTTP/1.0 200 OK");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    // Many at once while they wait.
    std::vector<std::thread> clients;
    std::atomic<int> served{0};
    for (int i = 0; i < 32; ++i)
        clients.emplace_back([&] { served += StatusLine(Get("/")) == "HTTP/1.0 200 OK"; });
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(served, 32);

    clock.Now += 9900;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int fd : idle) EXPECT_FALSE(ClosedWithin(fd, 0));
    clock.Now += 200;  // past the 10 s: closed without an answer
    for (int fd : idle) EXPECT_TRUE(ClosedWithin(fd, 2000));
    EXPECT_EQ(ReadAll(partial), "");
    platform::SetSleeper(nullptr);
    for (int fd : idle) ::close(fd);
    ::close(partial);
}

TEST_F(HttpServerTest, AtTheCapTheOldestWaitingHeadIsClosedFirst) {
    std::vector<int> idle = ConnectMany(m_Port, CEasyHttpServer::kMaxWaitingHeads);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int newest = Connect(m_Port);
    EXPECT_TRUE(ClosedWithin(idle[0], 2000));
    for (size_t i = 1; i < idle.size(); ++i) EXPECT_FALSE(ClosedWithin(idle[i], 0)) << i;
    std::string request = "GET / HTTP/1.1\r\nHost: " + m_Host + "\r\nCookie: " + m_Cookie + "\r\n\r\n";
    ::send(newest, request.data(), request.size(), MSG_NOSIGNAL);
    EXPECT_EQ(StatusLine(ReadAll(newest)), "HTTP/1.0 200 OK");
    ::close(newest);
    for (int fd : idle) ::close(fd);
}

TEST_F(HttpServerTest, StopEndsEveryConnectionAtOnce) {
    std::vector<int> idle = ConnectMany(m_Port, 64);
    Write("huge.txt", std::string(1 << 20, 'h'));  // ten seconds of pieces and pauses
    int sending = Connect(m_Port);
    std::string request =
        "GET /huge.txt HTTP/1.1\r\nHost: " + m_Host + "\r\nCookie: " + m_Cookie + "\r\n\r\n";
    ::send(sending, request.data(), request.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto start = Clock::now();
    m_Server.Stop();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    for (int fd : idle) EXPECT_TRUE(ClosedWithin(fd, 500));
    start = Clock::now();
    EXPECT_LT(ReadAll(sending).size(), size_t{1 << 20});
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    for (int fd : idle) ::close(fd);
    ::close(sending);
}

TEST_F(HttpServerTest, AWorkerWaitingForTheLockGivesUpWhenTheServerStops) {
    std::unique_lock<std::recursive_timed_mutex> held(m_Lock);  // the dialog at work on the image
    int fd = Connect(m_Port);
    std::string request =
        "GET /01hosyu_01m.js HTTP/1.1\r\nHost: " + m_Host + "\r\nCookie: " + m_Cookie + "\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto start = Clock::now();
    m_Server.Stop();  // with the lock held
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(ReadAll(fd), "");
    ::close(fd);
    EXPECT_TRUE(m_Work.Scripts.empty());
}

TEST(HttpServer, ConfigurationTableAndTemporaryNames) {
    std::recursive_timed_mutex lock;
    CEasyHttpServer server(lock, DefaultHttpDataWork());
    EXPECT_EQ(server.Config().Port, 80);
    EXPECT_EQ(server.Config().MaxRequestBody, 2024000);
    EXPECT_EQ(server.Config().ServerName, "EasyHttpServer/1.0");
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(server.AddGeneratedPage("p" + std::to_string(i) + ".html", "t"), i + 1);
    EXPECT_EQ(server.AddGeneratedPage("extra.html", "t"), 300);
    std::string target;
    EXPECT_EQ(server.FindGeneratedPage("/p7.html", &target), 1);
    EXPECT_EQ(target, "t");
    EXPECT_EQ(server.FindGeneratedPage("\\p7.html", nullptr), 1);
    EXPECT_EQ(server.FindGeneratedPage("/P7.html", nullptr), 0);
    EXPECT_EQ(server.FindGeneratedPage("/extra.html", nullptr), 0);
    EXPECT_EQ(server.FindGeneratedPage("/hoshu/p7.html", nullptr), 0);

    server.SetDocumentRoot("/tmp/root/");
    EXPECT_EQ(server.MakeTempPageName(), "/tmp/root/easy00000.html");
    for (int i = 1; i < 99999; ++i) server.MakeTempPageName();
    EXPECT_EQ(server.MakeTempPageName(), "/tmp/root/easy99999.html");
    EXPECT_EQ(server.MakeTempPageName(), "/tmp/root/easy00000.html");
}

TEST(HttpServer, StartsOnceAndIgnoresSettersWhileRunning) {
    std::recursive_timed_mutex lock;
    CEasyHttpServer server(lock, DefaultHttpDataWork());
    server.SetPort(0);
    server.SetDocumentRoot("/tmp");
    ASSERT_EQ(server.Start(), 1);
    int port = server.BoundPort();
    EXPECT_NE(port, 0);
    server.SetPort(8080);
    EXPECT_EQ(server.Config().Port, 0);
    EXPECT_EQ(server.Start(), 0);
    server.Stop();
    EXPECT_EQ(server.Start(), 0);
}

TEST(HttpServer, APortInUseFailsWithTheBindBox) {
    testsupport::BoxRecorder boxes;
    std::recursive_timed_mutex lock;
    CEasyHttpServer first(lock, DefaultHttpDataWork()), second(lock, DefaultHttpDataWork());
    first.SetPort(0);
    ASSERT_EQ(first.Start(), 1);
    second.SetPort(static_cast<uint16_t>(first.BoundPort()));
    EXPECT_EQ(second.Start(), 0);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text.rfind("\nバインドに失敗しました。\nerr:", 0), 0u);
    EXPECT_EQ(second.IsRunning(), 0);
}

// Without the right to bind port 80, the server takes a free loopback port. The child that
// tries gives up that right first (root keeps it otherwise); nothing ever listens on port 80.
TEST(HttpServer, WherePort80IsNotAllowedAFreePortServes) {
    std::ifstream sysctl("/proc/sys/net/ipv4/ip_unprivileged_port_start");
    int unprivilegedStart = INT_MAX;
    sysctl >> unprivilegedStart;
    if (unprivilegedStart <= 80) GTEST_SKIP() << "port 80 needs no privilege here";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (syscall(SYS_capget, &header, data) != 0) _exit(3);
        data[CAP_NET_BIND_SERVICE / 32].effective &= ~(1u << (CAP_NET_BIND_SERVICE % 32));
        if (syscall(SYS_capset, &header, data) != 0) _exit(3);
        std::recursive_timed_mutex lock;
        CEasyHttpServer server(lock, DefaultHttpDataWork());
        server.SetDocumentRoot("/tmp");
        if (server.Config().Port != 80 || server.Start() != 1) _exit(1);
        int port = server.BoundPort();
        bool named = server.StartUrl().find(":" + std::to_string(port) + "/") != std::string::npos;
        server.Stop();
        _exit(port != 80 && port != 0 && named ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace net

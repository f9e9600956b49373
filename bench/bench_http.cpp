// The web-setting server on loopback: requests per second for a static page under 10 KB (which
// no sending pause bounds), for the index page of the page set (over 10 KB: paced by the pause
// after every ten pieces) and for a page-data script, 16 connections at a time, a bounded number
// of requests, no error allowed. With MT_BENCH_NGINX_PORT set (scripts/bench_http.sh), the same
// static page is also fetched from an nginx serving the same folder, by the same client.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/startup.h"
#include "net/http/http_server.h"
#include "net/web/http_data_work.h"

namespace {

constexpr int kConnections = 16;
constexpr int kRequestsPerConnection = 125;  // 2,000 requests per run

// The folder both servers serve: MT_BENCH_ROOT, or a fresh one under /tmp.
const std::string& BenchRoot() {
    static const std::string root = [] {
        const char* given = std::getenv("MT_BENCH_ROOT");
        std::string folder = given != nullptr ? given : "/tmp/mt_bench_http";
        ::mkdir(folder.c_str(), 0755);
        std::string page =
            "<!DOCTYPE html>\n<html><head><meta charset=\"Shift_JIS\"><title>small</title></head><body>\n";
        while (page.size() < 7000) page += "<p>0123456789 abcdefghij ABCDEFGHIJ 0123456789</p>\n";
        std::ofstream(folder + "/small.html") << page << "</body></html>\n";
        // The page set's index page, from the HTMLFiles beside the program.
        std::ifstream index(
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "HTMLFiles" / "hoshu.html",
            std::ios::binary);
        std::ofstream(folder + "/hoshu.html", std::ios::binary) << index.rdbuf();
        return folder;
    }();
    return root;
}

// One GET per connection; true when the answer is a complete 200.
bool Fetch(int port, const std::string& request) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok =
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    std::string answer;
    char buffer[16384];
    ssize_t n;
    while (ok && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    if (!ok ||
        (answer.compare(0, 15, "HTTP/1.0 200 OK") != 0 && answer.compare(0, 15, "HTTP/1.1 200 OK") != 0))
        return false;
    size_t head = answer.find("\r\n\r\n");
    size_t length = answer.find("Content-Length: ");
    if (head == std::string::npos || length == std::string::npos) return false;
    return answer.size() - head - 4 == std::stoul(answer.substr(length + 16));
}

void Load(benchmark::State& state, int port, const std::string& request) {
    int64_t done = 0, errors = 0;
    for (auto _ : state) {
        std::atomic<int64_t> failed{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < kConnections; ++c)
            clients.emplace_back([&] {
                for (int r = 0; r < kRequestsPerConnection; ++r)
                    if (!Fetch(port, request)) ++failed;
            });
        for (std::thread& t : clients) t.join();
        done += kConnections * kRequestsPerConnection;
        errors += failed;
    }
    state.counters["requests/s"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
    state.counters["errors"] = static_cast<double>(errors);
    if (errors > 0) state.SkipWithError("requests failed");
}

class BenchServer {
public:
    BenchServer() : m_Server(m_Lock, net::DefaultHttpDataWork()) {
        InitDataImage();
        m_Server.SetPort(0);
        m_Server.SetDocumentRoot(BenchRoot() + "/");
        m_Server.SetIndexPage("hoshu.html");
        m_Server.Start();
    }
    std::string Request(const std::string& path) const {
        return "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(m_Server.BoundPort()) +
               "\r\nCookie: " + Cookie() + "\r\n\r\n";
    }
    int Port() const { return m_Server.BoundPort(); }
    std::string Cookie() const { return m_Server.CookieName() + "=" + m_Server.Token(); }

private:
    std::recursive_timed_mutex m_Lock;
    net::CEasyHttpServer m_Server;
};

BenchServer& Server() {
    static BenchServer server;
    return server;
}

void BM_HttpStaticPage(benchmark::State& state) {
    Load(state, Server().Port(), Server().Request("/small.html"));
}
BENCHMARK(BM_HttpStaticPage)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HttpIndexPage(benchmark::State& state) {
    Load(state, Server().Port(), Server().Request("/"));
}
BENCHMARK(BM_HttpIndexPage)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HttpPageDataScript(benchmark::State& state) {
    Load(state, Server().Port(), Server().Request("/01_01.js"));
}
BENCHMARK(BM_HttpPageDataScript)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The port of the nginx that scripts/bench_http.sh starts on the same folder; 0 (and the run
// skipped) when none was started.
int NginxPort(benchmark::State& state) {
    BenchRoot();
    const char* port = std::getenv("MT_BENCH_NGINX_PORT");
    if (port == nullptr) state.SkipWithError("MT_BENCH_NGINX_PORT not set (scripts/bench_http.sh sets it)");
    return port == nullptr ? 0 : std::atoi(port);
}

void BM_NginxStaticPage(benchmark::State& state) {
    if (int port = NginxPort(state)) Load(state, port, "GET /small.html HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}
BENCHMARK(BM_NginxStaticPage)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same static page through ApacheBench (ab, 16 at a time), when MT_BENCH_AB names it: the
// figure an outside client sees, for both servers.
void AbLoad(benchmark::State& state, int port, const std::string& cookie) {
    const char* ab = std::getenv("MT_BENCH_AB");
    if (ab == nullptr) {
        state.SkipWithError("MT_BENCH_AB not set (scripts/bench_http.sh sets it)");
        return;
    }
    double rate = 0, failed = 0;
    for (auto _ : state) {
        std::string command = std::string(ab) + " -q -c " + std::to_string(kConnections) + " -n " +
                              std::to_string(kConnections * kRequestsPerConnection) +
                              (cookie.empty() ? "" : " -C " + cookie) +
                              " http://127.0.0.1:" + std::to_string(port) + "/small.html 2>&1";
        FILE* out = ::popen(command.c_str(), "r");
        if (out == nullptr) break;
        char line[512];
        while (std::fgets(line, sizeof line, out) != nullptr) {
            std::string text(line);
            auto value = [&text](const char* label) { return std::atof(text.c_str() + std::strlen(label)); };
            if (text.rfind("Requests per second:", 0) == 0) rate = value("Requests per second:");
            if (text.rfind("Failed requests:", 0) == 0) failed += value("Failed requests:");
            if (text.rfind("Non-2xx responses:", 0) == 0) failed += value("Non-2xx responses:");
        }
        ::pclose(out);
    }
    state.counters["requests/s"] = rate;
    state.counters["errors"] = failed;
    if (rate <= 0 || failed > 0) state.SkipWithError("ab failed or counted errors");
}

void BM_AbHttpStaticPage(benchmark::State& state) {
    AbLoad(state, Server().Port(), Server().Cookie());
}
BENCHMARK(BM_AbHttpStaticPage)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_AbNginxStaticPage(benchmark::State& state) {
    if (int port = NginxPort(state)) AbLoad(state, port, "");
}
BENCHMARK(BM_AbNginxStaticPage)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

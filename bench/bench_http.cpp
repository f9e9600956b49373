// The web-setting server on loopback: requests per second for a small static page and for a
// page-data script, 16 connections at a time, a bounded number of requests, no error allowed.
// With MT_BENCH_NGINX_PORT set (scripts/bench_http.sh), the same static page is also fetched
// from an nginx serving the same folder, by the same client.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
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
        std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"Shift_JIS\"><title>small</title></head><body>\n";
        while (page.size() < 2000) page += "<p>0123456789 abcdefghij ABCDEFGHIJ 0123456789</p>\n";
        std::ofstream(folder + "/small.html") << page << "</body></html>\n";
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
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
              ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    std::string answer;
    char buffer[16384];
    ssize_t n;
    while (ok && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    if (!ok || (answer.compare(0, 15, "HTTP/1.0 200 OK") != 0 && answer.compare(0, 15, "HTTP/1.1 200 OK") != 0))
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
    BenchServer() : server_(lock_, net::DefaultHttpDataWork()) {
        InitDataImage();
        server_.SetPort(0);
        server_.SetDocumentRoot(BenchRoot() + "/");
        server_.SetIndexPage("small.html");
        server_.Start();
    }
    std::string Request(const std::string& path) const {
        return "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server_.BoundPort()) +
               "\r\nCookie: " + server_.CookieName() + "=" + server_.Token() + "\r\n\r\n";
    }
    int Port() const { return server_.BoundPort(); }

private:
    std::recursive_timed_mutex lock_;
    net::CEasyHttpServer server_;
};

BenchServer& Server() {
    static BenchServer server;
    return server;
}

void BM_HttpStaticPage(benchmark::State& state) { Load(state, Server().Port(), Server().Request("/small.html")); }
BENCHMARK(BM_HttpStaticPage)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HttpPageDataScript(benchmark::State& state) { Load(state, Server().Port(), Server().Request("/01_01.js")); }
BENCHMARK(BM_HttpPageDataScript)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_NginxStaticPage(benchmark::State& state) {
    BenchRoot();
    const char* port = std::getenv("MT_BENCH_NGINX_PORT");
    if (port == nullptr) {
        state.SkipWithError("MT_BENCH_NGINX_PORT not set (scripts/bench_http.sh sets it)");
        return;
    }
    Load(state, std::atoi(port), "GET /small.html HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}
BENCHMARK(BM_NginxStaticPage)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

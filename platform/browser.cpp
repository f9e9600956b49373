#include "platform/browser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string_view>

extern char** environ;

namespace platform {
namespace {

std::mutex g_Mutex;
std::function<bool(const std::string&)> g_Opener;

// The full path of an executable found on PATH; empty when there is none.
std::string FindOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        size_t end = dirs.find(':');
        std::string_view dir = dirs.substr(0, end);
        dirs = end == std::string_view::npos ? std::string_view() : dirs.substr(end + 1);
        if (dir.empty() || dir.front() != '/') continue;  // only absolute folders, never the current one
        std::string candidate = std::string(dir) + "/" + std::string(program);
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// How long the opener is watched: one that ends in failure within it (no browser, or a browser
// that refuses to start) is reported; one still running then has a browser up.
constexpr int kWatchRounds = 30;
constexpr long kWatchRoundNs = 50'000'000;

// The opener runs in a grandchild with its output thrown away, so nothing is left to reap once
// it ends and nothing of it reaches our own output. The child watches it for a moment and
// reports by its exit status. Between fork and exec only async-signal-safe calls are made.
bool RealOpen(const std::string& url) {
    std::string opener = FindOnPath("xdg-open");
    if (opener.empty()) return false;
    std::string name = "xdg-open";
    std::string argument = url;
    char* argv[] = {name.data(), argument.data(), nullptr};
    const int quiet = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (quiet < 0) return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(quiet);
        return false;
    }
    if (child == 0) {
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            for (int fd = 0; fd <= 2; ++fd) ::dup2(quiet, fd);
            ::syscall(SYS_close_range, 3u, ~0u, 0u);  // no socket or file of ours goes with it
            ::execve(opener.c_str(), argv, environ);
            ::_exit(127);
        }
        if (grandchild < 0) ::_exit(1);
        for (int round = 0; round < kWatchRounds; ++round) {
            int status = 0;
            if (::waitpid(grandchild, &status, WNOHANG) == grandchild)
                ::_exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
            struct timespec pause {
                0, kWatchRoundNs
            };
            ::nanosleep(&pause, nullptr);
        }
        ::_exit(0);
    }
    ::close(quiet);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool OpenUrlInBrowser(const std::string& url) {
    std::function<bool(const std::string&)> opener;
    {
        std::lock_guard lock(g_Mutex);
        opener = g_Opener;
    }
    return opener ? opener(url) : RealOpen(url);
}

void SetBrowserOpener(std::function<bool(const std::string& url)> opener) {
    std::lock_guard lock(g_Mutex);
    g_Opener = std::move(opener);
}

}  // namespace platform

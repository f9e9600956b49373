#include "platform/dial_up_pppd.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/atomic_file.h"

extern char** environ;

namespace platform {
namespace {

// Line-error codes of pppd: 700 when pppd could not be started, 700 + its exit status.
constexpr int32_t kPppdCodeBase = 700;

struct CodeText {
    int32_t Code;
    const char* Text;
};
constexpr CodeText kLineErrors[] = {
    {kPppdCodeBase + 0, "pppd を起動できません"},
    {kPppdCodeBase + 1, "pppd で致命的なエラーが発生しました"},
    {kPppdCodeBase + 2, "接続の設定に誤りがあります"},
    {kPppdCodeBase + 3, "pppd を実行する権限がありません"},
    {kPppdCodeBase + 4, "カーネルが PPP に対応していません"},
    {kPppdCodeBase + 5, "pppd が終了させられました"},
    {kPppdCodeBase + 6, "シリアルポートをロックできません"},
    {kPppdCodeBase + 7, "シリアルポートを開けません"},
    {kPppdCodeBase + 8, "接続スクリプトが失敗しました"},
    {kPppdCodeBase + 9, "pty コマンドが失敗しました"},
    {kPppdCodeBase + 10, "PPP のネゴシエーションが失敗しました"},
    {kPppdCodeBase + 11, "相手側の認証に失敗しました"},
    {kPppdCodeBase + 12, "無通信時間の制限で切断されました"},
    {kPppdCodeBase + 13, "接続時間の制限で切断されました"},
    {kPppdCodeBase + 14, "コールバックが要求されました"},
    {kPppdCodeBase + 15, "相手側が応答しません"},
    {kPppdCodeBase + 16, "モデムが回線を切断しました"},
    {kPppdCodeBase + 17, "ループバックが検出されました"},
    {kPppdCodeBase + 18, "初期化スクリプトが失敗しました"},
    {kPppdCodeBase + 19, "相手側での認証に失敗しました"},
};
constexpr const char* kPppdOtherExit = "pppd がエラーで終了しました";

// An entry name that names a file of the peers folder and nothing else.
bool IsPlainEntryName(const std::string& name) {
    return !name.empty() && name[0] != '-' && name[0] != '.' && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The dotted address after `key` in a log line ("local  IP address 10.0.0.2").
std::string AddressAfter(const std::string& line, const char* key) {
    const size_t at = line.find(key);
    if (at == std::string::npos) return {};
    std::istringstream rest(line.substr(at + std::strlen(key)));
    std::string address;
    rest >> address;
    const bool dotted = !address.empty() && std::all_of(address.begin(), address.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.';
    });
    return dotted ? address : std::string();
}

}  // namespace

std::string LineErrorText(int32_t code) {
    if (code < 600 || code > 999) return {};
    for (const CodeText& entry : kLineErrors)
        if (entry.Code == code) return entry.Text;
    return kPppdOtherExit;
}

bool IsDiallableNumber(const std::string& number) {
    return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '*' || c == '#';
    });
}

int32_t PppdExitCode(int status) {
    if (status == 0) return 0;
    if (status < 1 || status > 99) return kPppdCodeBase + 99;
    return kPppdCodeBase + status;
}

PppdDialUp::PppdDialUp(PppdSettings settings) : settings_(std::move(settings)) {}

PppdDialUp::~PppdDialUp() {
    HangUp();
    SetStatusHandler(nullptr);
}

std::vector<std::string> PppdDialUp::ListEntries() const {
    std::vector<std::string> names;
    DIR* dir = opendir(settings_.PeersFolder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        if (!IsPlainEntryName(name) || name.back() == '~') continue;
        struct stat st {};
        const std::string path = settings_.PeersFolder + "/" + name;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

int32_t PppdDialUp::GetEntryCount() { return static_cast<int32_t>(ListEntries().size()); }

std::string PppdDialUp::GetEntryName(int32_t index) {
    const std::vector<std::string> names = ListEntries();
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : std::string();
}

int32_t PppdDialUp::Dial(const std::string& entry, const std::string& number, const std::string& user,
                         const std::string& password) {
    {
        std::lock_guard lock(mutex_);
        if (running_) return kDialErrorAlreadyDialled;
    }
    if (reader_.joinable()) reader_.join();
    const std::vector<std::string> entries = ListEntries();
    if (!IsPlainEntryName(entry) || std::find(entries.begin(), entries.end(), entry) == entries.end())
        return kDialErrorEntryNotFound;
    if (!IsDiallableNumber(number)) return kDialErrorBadArgument;
    if (number.size() > 128) return kDialErrorNumberTooLong;
    const auto plainLogin = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c != '"' && c != '\\' && c < 0x7F; });
    };
    if (user.size() > 256 || !plainLogin(user)) return kDialErrorUserTooLong;
    if (password.size() > 256 || !plainLogin(password)) return kDialErrorPasswordTooLong;

    // The login goes to pppd in an options file readable only by this user, never on the
    // command line.
    std::string folder = settings_.RuntimeFolder + "/dialup.XXXXXX";
    std::vector<char> pattern(folder.begin(), folder.end());
    pattern.push_back('\0');
    if (mkdtemp(pattern.data()) == nullptr) return kDialErrorUnknown;
    optionsFolder_.assign(pattern.data());
    optionsFile_ = optionsFolder_ + "/login";
    std::string options;
    if (!user.empty()) options += "user \"" + user + "\"\n";
    if (!password.empty()) options += "password \"" + password + "\"\n";
    if (!WriteFileAtomically(optionsFile_, options, 0600)) {
        Cleanup();
        return kDialErrorUnknown;
    }

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        Cleanup();
        return kDialErrorUnknown;
    }
    std::vector<std::string> args = {settings_.PppdPath, "call",   entry,        "nodetach", "logfd",
                                     "2",                "file",   optionsFile_, "remotenumber", number};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, settings_.PppdPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        Cleanup();
        return kPppdCodeBase;
    }
    {
        std::lock_guard lock(mutex_);
        pid_ = pid;
        running_ = true;
        connected_ = false;
        hangingUp_ = false;
        lastError_ = 0;
        entry_ = entry;
        clientAddress_.clear();
        serverAddress_.clear();
    }
    Deliver({kDialOpenPort, 0, 0});
    reader_ = std::thread([this, fd = pipeFds[0]] { Follow(fd); });
    return 0;
}

void PppdDialUp::HandleLine(const std::string& line) {
    int32_t status = -1;
    {
        std::lock_guard lock(mutex_);
        if (line.find("Serial connection established") != std::string::npos) {
            status = kDialDeviceConnected;
        } else if (line.rfind("Connect:", 0) == 0) {
            status = kDialAllDevicesConnected;
        } else if (line.find("authentication succeeded") != std::string::npos) {
            status = kDialAuthenticated;
        } else if (std::string a = AddressAfter(line, "local  IP address"); !a.empty()) {
            clientAddress_ = a;
        } else if (std::string b = AddressAfter(line, "remote IP address"); !b.empty()) {
            serverAddress_ = b;
        }
        if (status < 0 && !connected_ && !clientAddress_.empty() && !serverAddress_.empty()) {
            connected_ = true;
            status = kDialConnected;
        }
    }
    if (status >= 0) Deliver({status, 0, 0});
}

void PppdDialUp::Follow(int fd) {
    std::string pending;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            HandleLine(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        if (pending.size() > 4096) pending.clear();  // a line that never ends is no status
    }
    close(fd);
    if (!pending.empty()) HandleLine(pending);
    int wstatus = 0;
    pid_t pid;
    {
        std::lock_guard lock(mutex_);
        pid = pid_;
    }
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    int32_t error;
    bool hungUp;
    {
        std::lock_guard lock(mutex_);
        hungUp = hangingUp_;
        const int exitStatus = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 5;
        error = hungUp ? 0 : PppdExitCode(exitStatus);
        lastError_ = error;
        running_ = false;
        connected_ = false;
        pid_ = -1;
    }
    Cleanup();
    exited_.notify_all();
    Deliver({kDialDisconnected, error, 0});
}

int32_t PppdDialUp::HangUp() {
    std::unique_lock lock(mutex_);
    if (running_ && pid_ > 0) {
        hangingUp_ = true;
        kill(pid_, SIGTERM);
        if (!exited_.wait_for(lock, std::chrono::milliseconds(settings_.HangUpWaitMs), [this] { return !running_; })) {
            if (pid_ > 0) kill(pid_, SIGKILL);
        }
    }
    lock.unlock();
    if (reader_.joinable()) reader_.join();
    std::lock_guard relock(mutex_);
    return lastError_;
}

int32_t PppdDialUp::EnumConnections(std::vector<ActiveDialConnection>* connections) {
    connections->clear();
    {
        std::lock_guard lock(mutex_);
        if (running_ && connected_) connections->push_back({entry_, clientAddress_, serverAddress_});
    }
    // Links of other programs: every ppp interface beyond our own.
    DIR* dir = opendir(settings_.InterfacesFolder.c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> others;
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        if (name.rfind("ppp", 0) == 0) others.push_back(name);
    }
    closedir(dir);
    std::sort(others.begin(), others.end());
    const size_t own = connections->size();
    for (size_t i = own; i < others.size(); ++i) connections->push_back({others[i], {}, {}});
    return 0;
}

void PppdDialUp::Cleanup() {
    if (!optionsFile_.empty()) unlink(optionsFile_.c_str());
    if (!optionsFolder_.empty()) rmdir(optionsFolder_.c_str());
    optionsFile_.clear();
    optionsFolder_.clear();
}

}  // namespace platform

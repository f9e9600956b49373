/*
 * Implements the dial-up interface by running pppd as a child process. Dial checks the entry,
 * number and login, writes the login to a private options file, spawns pppd with its output on a
 * pipe, and starts a reader thread. The reader (Follow) splits pppd's output into lines,
 * HandleLine turns the lines it recognises into status events, and at end of output the reader
 * reaps pppd, records the error code and sends the Disconnected event. HangUp signals pppd and
 * joins the reader. m_Mutex guards the run state shared by the caller and the reader, and m_Exited
 * wakes HangUp once the reader has marked the run over.
 */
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

// Passed to posix_spawn so that pppd inherits this process's environment.
extern char** environ;

namespace platform {
namespace {

// Line-error codes of pppd: 700 when pppd could not be started, 700 + its exit status.
constexpr int32_t kPppdCodeBase = 700;

struct CodeText {
    int32_t Code;
    const char* Text;
};
// LineErrorText searches these codes linearly.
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
    // Rejects names that could look like an option, hidden names and "."/"..", and anything with a
    // path separator or NUL, so "call <entry>" stays a single file of the peers folder.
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
    // Codes in range but not in the table, such as 650 or 799, share this generic text.
    return kPppdOtherExit;
}

bool IsDiallableNumber(const std::string& number) {
    return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '*' || c == '#';
    });
}

int32_t PppdExitCode(int status) {
    if (status == 0) return 0;
    // Exit 8 gives 708, and 0 stays 0. Anything outside 1-99, such as 150, gives 799.
    if (status < 1 || status > 99) return kPppdCodeBase + 99;
    return kPppdCodeBase + status;
}

PppdDialUp::PppdDialUp(PppdSettings settings) : m_Settings(std::move(settings)) {}

PppdDialUp::~PppdDialUp() {
    // Hanging up joins the reader, which delivers the last event, before the handler is dropped
    // and members are destroyed.
    HangUp();
    SetStatusHandler(nullptr);
}

std::vector<std::string> PppdDialUp::ListEntries() const {
    std::vector<std::string> names;
    DIR* dir = opendir(m_Settings.PeersFolder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        // Backup names ending in '~' are skipped. Because stat follows symlinks, a link to a
        // regular file is listed as an entry.
        if (!IsPlainEntryName(name) || name.back() == '~') continue;
        struct stat st {};
        const std::string path = m_Settings.PeersFolder + "/" + name;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    closedir(dir);
    // Sorted so indexes stay stable between calls. Each GetEntryCount and GetEntryName call
    // rescans the folder, so indexes move if its files change.
    std::sort(names.begin(), names.end());
    return names;
}

int32_t PppdDialUp::GetEntryCount() {
    return static_cast<int32_t>(ListEntries().size());
}

std::string PppdDialUp::GetEntryName(int32_t index) {
    const std::vector<std::string> names = ListEntries();
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)]
                                                                   : std::string();
}

int32_t PppdDialUp::Dial(const std::string& entry, const std::string& number, const std::string& user,
                         const std::string& password) {
    {
        std::lock_guard lock(m_Mutex);
        if (m_Running) return kDialErrorAlreadyDialled;
    }
    // The previous reader may still be cleaning up after clearing m_Running. Assigning to a
    // joinable std::thread would terminate the program, so it is joined first.
    if (m_Reader.joinable()) m_Reader.join();
    const std::vector<std::string> entries = ListEntries();
    if (!IsPlainEntryName(entry) || std::find(entries.begin(), entries.end(), entry) == entries.end())
        return kDialErrorEntryNotFound;
    if (!IsDiallableNumber(number)) return kDialErrorBadArgument;
    // The number's characters are checked before its length, so a long number holding other
    // characters gets kDialErrorBadArgument.
    if (number.size() > 128) return kDialErrorNumberTooLong;
    const auto plainLogin = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return c > ' ' && c != '"' && c != '\\' && c < 0x7F; });
    };
    if (user.size() > 256 || !plainLogin(user)) return kDialErrorUserTooLong;
    if (password.size() > 256 || !plainLogin(password)) return kDialErrorPasswordTooLong;

    // The login goes to pppd in an options file readable only by this user, never on the
    // command line.
    std::string folder = m_Settings.RuntimeFolder + "/dialup.XXXXXX";
    std::vector<char> pattern(folder.begin(), folder.end());
    pattern.push_back('\0');
    // mkdtemp rewrites the X's in place, hence the writable copy, and creates the folder with mode
    // 0700.
    if (mkdtemp(pattern.data()) == nullptr) return kDialErrorUnknown;
    m_OptionsFolder.assign(pattern.data());
    m_OptionsFile = m_OptionsFolder + "/login";
    std::string options;
    if (!user.empty()) options += "user \"" + user + "\"\n";
    if (!password.empty()) options += "password \"" + password + "\"\n";
    if (!WriteFileAtomically(m_OptionsFile, options, 0600)) {
        Cleanup();
        return kDialErrorUnknown;
    }

    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of other children. The dup2 actions give pppd copies on 1 and
    // 2 without that flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        Cleanup();
        return kDialErrorUnknown;
    }
    std::vector<std::string> args = {
        m_Settings.PppdPath, "call",         entry, "nodetach", "logfd", "2", "file",
        m_OptionsFile,       "remotenumber", number};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, m_Settings.PppdPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that the reader sees end of file once pppd's copies close.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        Cleanup();
        return kPppdCodeBase;
    }
    {
        std::lock_guard lock(m_Mutex);
        // The run state is reset before the reader exists, so the reader never sees stale
        // addresses or flags.
        m_Pid = pid;
        m_Running = true;
        m_Connected = false;
        m_HangingUp = false;
        m_LastError = 0;
        m_Entry = entry;
        m_ClientAddress.clear();
        m_ServerAddress.clear();
    }
    // Sent from the caller's thread before the reader starts, so it comes before any event the
    // reader sends.
    Deliver({kDialOpenPort, 0, 0});
    // The reader owns the read end and closes it.
    m_Reader = std::thread([this, fd = pipeFds[0]] { Follow(fd); });
    return 0;
}

void PppdDialUp::HandleLine(const std::string& line) {
    // -1 means this line yields no event.
    int32_t status = -1;
    {
        std::lock_guard lock(m_Mutex);
        if (line.find("Serial connection established") != std::string::npos) {
            status = kDialDeviceConnected;
        } else if (line.rfind("Connect:", 0) == 0) {
            status = kDialAllDevicesConnected;
        } else if (line.find("authentication succeeded") != std::string::npos) {
            status = kDialAuthenticated;
        } else if (std::string a = AddressAfter(line, "local  IP address"); !a.empty()) {
            m_ClientAddress = a;
        } else if (std::string b = AddressAfter(line, "remote IP address"); !b.empty()) {
            m_ServerAddress = b;
        }
        // Once both addresses are known, the first line that gives no other status, including the
        // address line itself, sends Connected exactly once per run.
        if (status < 0 && !m_Connected && !m_ClientAddress.empty() && !m_ServerAddress.empty()) {
            m_Connected = true;
            status = kDialConnected;
        }
    }
    // Sent outside the lock so that a handler called inline can call back into this object.
    if (status >= 0) Deliver({status, 0, 0});
}

void PppdDialUp::Follow(int fd) {
    std::string pending;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // Interrupted reads are retried; end of file or a read error ends the run.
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
    // A last line without a newline is still handled.
    if (!pending.empty()) HandleLine(pending);
    int wstatus = 0;
    pid_t pid;
    {
        std::lock_guard lock(m_Mutex);
        pid = m_Pid;
    }
    // waitpid is retried when interrupted.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    int32_t error;
    bool hungUp;
    {
        std::lock_guard lock(m_Mutex);
        hungUp = m_HangingUp;
        // A pppd killed by a signal counts as exit status 5, which gives 705.
        const int exitStatus = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 5;
        // After a requested hang-up, the run reports 0 however pppd ended.
        error = hungUp ? 0 : PppdExitCode(exitStatus);
        m_LastError = error;
        m_Running = false;
        m_Connected = false;
        m_Pid = -1;
    }
    Cleanup();
    // The notification comes after m_Running is cleared, so HangUp's predicate sees the run over.
    m_Exited.notify_all();
    Deliver({kDialDisconnected, error, 0});
}

int32_t PppdDialUp::HangUp() {
    std::unique_lock lock(m_Mutex);
    if (m_Running && m_Pid > 0) {
        m_HangingUp = true;
        // SIGTERM first, then up to HangUpWaitMs for the reader to finish the run, then SIGKILL.
        kill(m_Pid, SIGTERM);
        if (!m_Exited.wait_for(lock, std::chrono::milliseconds(m_Settings.HangUpWaitMs),
                               [this] { return !m_Running; })) {
            // Rechecked because the reader may reset m_Pid to -1 as the wait times out, and
            // kill(-1) would signal every process the user may signal.
            if (m_Pid > 0) kill(m_Pid, SIGKILL);
        }
    }
    // Unlocked before joining because the reader takes m_Mutex on its way out.
    lock.unlock();
    if (m_Reader.joinable()) m_Reader.join();
    std::lock_guard relock(m_Mutex);
    // 0 after a requested hang-up, otherwise the code of the last finished run.
    return m_LastError;
}

int32_t PppdDialUp::EnumConnections(std::vector<ActiveDialConnection>* connections) {
    connections->clear();
    {
        std::lock_guard lock(m_Mutex);
        if (m_Running && m_Connected) connections->push_back({m_Entry, m_ClientAddress, m_ServerAddress});
    }
    // Links of other programs: every ppp interface beyond our own.
    DIR* dir = opendir(m_Settings.InterfacesFolder.c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> others;
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        if (name.rfind("ppp", 0) == 0) others.push_back(name);
    }
    closedir(dir);
    std::sort(others.begin(), others.end());
    const size_t own = connections->size();
    // Skips as many sorted ppp names as own connections were listed. With our link up and
    // interfaces ppp0 and ppp1, only ppp1 is added, with empty addresses.
    for (size_t i = own; i < others.size(); ++i) connections->push_back({others[i], {}, {}});
    return 0;
}

void PppdDialUp::Cleanup() {
    // Clearing the paths makes a second call do nothing. This runs on Dial's failure paths and on
    // the reader thread.
    if (!m_OptionsFile.empty()) unlink(m_OptionsFile.c_str());
    if (!m_OptionsFolder.empty()) rmdir(m_OptionsFolder.c_str());
    m_OptionsFile.clear();
    m_OptionsFolder.clear();
}

}  // namespace platform

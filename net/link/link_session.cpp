/*
 * Holds the link's file-name tables and the CLinkSession members that pick what to transfer, write
 * the file list and build the data files. Each public transfer call fills m_TransferList.
 * TransferListed then records the list size and speed, runs RunTransfer and drops the sockets, so
 * the list and the sockets are per-transfer state. WriteFileList, MakeTempFile and the build calls
 * all work under the folder set by SetWorkFolder. The build calls clear their target files first
 * and again on failure, and report each stage through progress posts.
 */
#include "net/link/link_session.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "catalogue/group_walkers.h"
#include "catalogue/line_buffer.h"
#include "net/link/link_files.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/ui_services.h"

namespace net {

const std::array<const char*, 10> g_UnitReceiveFiles = {
    "dset-000.txt", "dset-100.txt", "dset-300.txt",  "dset-500.txt",  "dset-600.txt",
    "dset-700.txt", "dset-800.txt", "dset-9000.txt", "one-touch.txt", "multima.txt",
};

// Ends with one-touch.txt twice; SendSpeedDialData repeats its own last name the same way.
const std::array<const char*, 32> g_UnitSendFiles = {
    "dset-000.txt",   "dset-100.txt",   "dset-300-1.txt", "dset-300-2.txt", "dset-312-1.txt",
    "dset-312-2.txt", "dset-312-3.txt", "dset-312-4.txt", "dset-313-1.txt", "dset-313-2.txt",
    "dset-313-3.txt", "dset-313-4.txt", "dset-314.txt",   "dset-366-1.txt", "dset-366-2.txt",
    "dset-366-3.txt", "dset-366-4.txt", "dset-366-5.txt", "dset-500.txt",   "dset-600-1.txt",
    "dset-600-2.txt", "dset-700.txt",   "dset-800.txt",   "dset-9100.txt",  "dset-9300.txt",
    "dset-9500.txt",  "multima101.txt", "multima113.txt", "multima125.txt", "multima137.txt",
    "one-touch.txt",  "one-touch.txt",
};

// IsTransferFileName accepts only these names, and WriteFileList drops any listed name missing
// here; names are compared lower-cased, so entries must stay in lower case.
const std::array<const char*, 72> g_TransferFileNames = {
    "data-set.txt",    "dset-000.txt",    "dset-100.txt",    "dset-200.txt",    "dset-300.txt",
    "dset-300-1.txt",  "dset-300-2.txt",  "dset-310.txt",    "dset-312-1.txt",  "dset-312-2.txt",
    "dset-312-3.txt",  "dset-312-4.txt",  "dset-313-1.txt",  "dset-313-2.txt",  "dset-313-3.txt",
    "dset-313-4.txt",  "dset-314.txt",    "dset-320.txt",    "dset-330.txt",    "dset-340.txt",
    "dset-350.txt",    "dset-360.txt",    "dset-370.txt",    "dset-380.txt",    "dset-390.txt",
    "dset-366-1.txt",  "dset-366-2.txt",  "dset-366-3.txt",  "dset-366-4.txt",  "dset-366-5.txt",
    "dset-400.txt",    "dset-500.txt",    "dset-600.txt",    "dset-600-1.txt",  "dset-600-2.txt",
    "dset-700.txt",    "dset-800.txt",    "dset-9000.txt",   "dset-9100.txt",   "dset-9300.txt",
    "dset-9500.txt",   "sys-tan.txt",     "sys-tan0000.txt", "sys-tan0500.txt", "sys-tan1000.txt",
    "sys-tan1500.txt", "sys-tan2000.txt", "sys-tan2500.txt", "sys-tan3000.txt", "sys-tan3500.txt",
    "sys-tan4000.txt", "sys-tan4500.txt", "sys-tan5000.txt", "sys-tan5500.txt", "sys-tan6000.txt",
    "sys-tan6500.txt", "sys-tan7000.txt", "sys-tan7500.txt", "sys-tan8000.txt", "sys-tan8500.txt",
    "sys-tan9000.txt", "sys-tan9500.txt", "naisen.txt",      "naisen101.txt",   "naisen144.txt",
    "naisen337.txt",   "one-touch.txt",   "multima.txt",     "multima101.txt",  "multima113.txt",
    "multima125.txt",  "multima137.txt",
};

std::string LowerFileName(std::string name) {
    for (char& c : name) c = platform::ToLowerAscii(c);
    return name;
}

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void PostBuildSetPos(int position) {
    platform::PostProgress("ファイル作成中", kPostSetPos, position);
}

}  // namespace

// Lower-cases the given name before comparing it with the table, so DSET-000.TXT matches
// dset-000.txt.
bool IsTransferFileName(const std::string& name) {
    std::string lower = LowerFileName(name);
    return std::any_of(g_TransferFileNames.begin(), g_TransferFileNames.end(),
                       [&](const char* known) { return lower == known; });
}

std::string ReadMaintenancePassword() {
    RenderCommandGroup('0');
    const char* field = g_LineBuffer[0].Field(20);
    // Takes at most four bytes of the field, or fewer if a terminator comes first.
    std::string password(field, strnlen(field, 4));
    // A shorter or blank value shows the display's closing "c" early; it is no password character.
    size_t close = password.find('c');
    if (close != std::string::npos) password.resize(close);
    while (!password.empty() && password.back() == ' ') password.pop_back();
    return password;
}

void WipeText(std::string& text) {
    // Growing to the capacity makes the wipe cover the whole buffer, including bytes that earlier,
    // longer contents left past the current size.
    text.resize(text.capacity());
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

CHttpMessage::~CHttpMessage() {
    // Wipes the decoded credentials before the string releases its buffer.
    WipeText(m_strAuthorization);
}

CLinkSession::CLinkSession() = default;

CLinkSession::~CLinkSession() {
    DeleteSockets();
    // Overwrites the session key so it does not linger in freed memory.
    OPENSSL_cleanse(m_Key.data(), m_Key.size());
}

void CLinkSession::DeleteSockets() {
    m_pAcceptedSocket.reset();
    m_pClientSocket.reset();
    m_pListenSocket.reset();
}

int CLinkSession::TransferListed(int direction, int slow) {
    // The count is fixed here, before RunTransfer runs on the list.
    m_nFileCount = static_cast<int>(m_TransferList.size());
    m_bSlow = slow;
    const int result = RunTransfer(direction);
    // The sockets are dropped whatever the result, so the next transfer starts without them.
    DeleteSockets();
    return result;
}

int CLinkSession::ReceiveUnitData(int slow) {
    m_TransferList.assign(g_UnitReceiveFiles.begin(), g_UnitReceiveFiles.end());
    return TransferListed(1, slow);
}

int CLinkSession::ReceiveSpeedDialData() {
    // Receiving speed-dial data always runs in slow mode, while the unit data calls take the mode
    // from the caller.
    m_TransferList = {"naisen.txt", "sys-tan.txt"};
    return TransferListed(1, 1);
}

int CLinkSession::SendUnitData(int slow) {
    m_TransferList.assign(g_UnitSendFiles.begin(), g_UnitSendFiles.end());
    return TransferListed(0, slow);
}

int CLinkSession::SendSpeedDialData(const SpeedDialSelection& selection) {
    m_TransferList.clear();
    for (int flag = 0; flag < 20; ++flag) {
        if (selection[flag] != 1) continue;
        char name[32];
        // Flag n names block n*500: flag 3 gives sys-tan1500.txt and flag 19 gives
        // sys-tan9500.txt.
        std::snprintf(name, sizeof name, "sys-tan%04d.txt", flag * 500);
        m_TransferList.push_back(name);
    }
    if (selection[20] == 1) {
        for (const char* name : {"naisen101.txt", "naisen144.txt", "naisen337.txt"})
            m_TransferList.push_back(name);
    }
    if (m_TransferList.empty()) return -1;  // nothing chosen
    // The last name is listed a second time, as g_UnitSendFiles does with one-touch.txt.
    m_TransferList.push_back(m_TransferList.back());
    return TransferListed(0, 1);
}

void CLinkSession::RemoveFromList(const std::string& name) {
    // The given name is lower-cased, but list entries are compared as stored; only the first match
    // is removed.
    auto it = std::find(m_TransferList.begin(), m_TransferList.end(), LowerFileName(name));
    if (it != m_TransferList.end()) m_TransferList.erase(it);
}

std::string CLinkSession::WorkPath(const std::string& name) const {
    return m_strWorkFolder + "/" + name;
}

void CLinkSession::SetWorkFolder(const std::string& folder) {
    m_strWorkFolder = folder;
    // One trailing slash or backslash is dropped so WorkPath does not double it: work/ becomes
    // work, while work// keeps one slash.
    if (!m_strWorkFolder.empty() && (m_strWorkFolder.back() == '\\' || m_strWorkFolder.back() == '/'))
        m_strWorkFolder.pop_back();
}

std::string CLinkSession::MakeTempFile() {
    std::string folder = WorkPath(kTempFolder);
    ::mkdir(folder.c_str(), 0700);
    // One generator serves all sessions and is seeded once from random_device on first use.
    static std::mt19937 names{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[16];
        // A name has at most five hex digits (0 to FFFFF) plus .tmp, which allows 1,048,576
        // distinct names.
        std::snprintf(name, sizeof name, "%X.tmp", static_cast<unsigned>(names() & 0xFFFFF));
        std::string path = folder + "/" + name;
        // O_EXCL makes creation fail on an existing name, so a returned path is a new empty file.
        // EEXIST tries another name; any other error stops at once.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) break;
    }
    return folder + "/0.tmp";  // the caller's open fails or finds an old file it may replace
}

void CLinkSession::DeleteTempFiles() {
    std::error_code error;
    // Errors go into error instead of being thrown; the first one ends the walk quietly and leaves
    // the remaining files in place.
    std::filesystem::directory_iterator it(WorkPath(kTempFolder), error), end;
    for (; !error && it != end; it.increment(error)) {
        const auto& path = it->path();
        // Only regular files ending in .tmp are removed; subfolders and other files stay.
        if (path.extension() == ".tmp" && it->is_regular_file(error)) std::filesystem::remove(path, error);
    }
}

int CLinkSession::GetStatusClass() const {
    // Codes outside 100-599 give -1; otherwise the hundreds digit is returned, so 404 gives 4 and
    // 200 gives 2.
    if (m_nStatusCode < 100 || m_nStatusCode > 599) return -1;
    return m_nStatusCode / 100;
}

void CLinkSession::SetUnitAddress(const std::string& host, int port) {
    m_strUnitHost = host;
    m_nUnitPort = port;
}

void CLinkSession::SetPeerAddresses(const std::string& unitHost, int unitPort, const std::string& pcAddress,
                                    int pcPort) {
    m_strUnitHost = unitHost;
    m_nUnitPort = unitPort;
    m_strLocalAddress = pcAddress;
    m_nListenPort = pcPort;
}

int CLinkSession::WriteFileList(int direction) {
    // An empty list writes no file and returns 0, the same as a failure.
    if (m_TransferList.empty()) return 0;
    std::string text = "<root>\r\n<UD-TYPE>";
    text += direction == 1 ? "DOWNLOAD" : "UPLOAD";
    text += "</UD-TYPE>\r\n";
    // A receive points the list at the unit's host; a send points it at the PC's own address.
    const std::string& address = direction == 1 ? m_strUnitHost : m_strLocalAddress;
    for (const std::string& entry : m_TransferList) {
        if (!IsTransferFileName(entry)) continue;
        std::string name = LowerFileName(entry);
        // The element name is the file name without its four-character extension, upper-cased, so
        // dset-312-1.txt becomes <DSET-312-1>address/dset-312-1.txt</DSET-312-1>.
        std::string element = Upper(name.substr(0, name.size() - 4));
        text += "<" + element + ">" + address + "/" + name + "</" + element + ">\r\n";
    }
    text += "</root>\r\n";
    // The path is stored before the write, so it names the file even when the write then fails.
    m_szFileListPath = MakeTempFile();
    std::FILE* file = std::fopen(m_szFileListPath.c_str(), "wb");
    if (file == nullptr) return 0;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Returns 1 only when both the write and the close succeed.
    return std::fclose(file) == 0 && written ? 1 : 0;
}

void CLinkSession::PostProgressRange(int start, int end, int total) {
    platform::PostProgress(kLinkProgressCaption, kPostStartPos, start);
    platform::PostProgress(kLinkProgressCaption, kPostEndPos, end);
    platform::PostProgress(kLinkProgressCaption, kPostRange, total);
}

void CLinkSession::PostBuildProgressRange(int start, int end, int total) {
    platform::PostProgress("ファイル作成中", kPostStartPos, start);
    platform::PostProgress("ファイル作成中", kPostEndPos, end);
    platform::PostProgress("ファイル作成中", kPostRange, total);
}

int CLinkSession::BuildUnitDataFiles() {
    // The old files go first, and all of them again when a group fails: the unit is never served
    // a stale or half-built file.
    auto removeBuilt = [this] {
        std::error_code error;
        for (const char* name : g_TransferFileNames) {
            std::string text = name;
            // Matches dset- names whose sixth character is 0-8, so the dset-9xxx files and
            // data-set.txt are kept.
            if (text.rfind("dset-", 0) == 0 && text[5] >= '0' && text[5] <= '8')
                std::filesystem::remove(WorkPath(text), error);
        }
    };
    removeBuilt();
    PostBuildSetPos(0);
    int position = 0;
    int built = 1;
    // An unset writer fails every needed group but does not stop the loop.
    const auto& write = LinkFiles().WriteDsetFiles;
    for (int group = 0; group <= 8; ++group) {
        // Each of the nine groups takes a 9-wide slice of the bar (0-9, 9-18 ... 72-81), and each
        // slice is posted with a total of 11.
        PostBuildProgressRange(position, position + 9, 11);
        position += 9;
        // A group that renders no rows writes nothing; that fails the build only when the send
        // list names files of the group.
        bool needed = std::any_of(g_UnitSendFiles.begin(), g_UnitSendFiles.end(),
                                  [group](const char* name) { return name[5] == '0' + group; });
        // Groups 2 and 4 name no file of g_UnitSendFiles, so their failure leaves built at 1. A
        // failure in group 3 sets it to 0, but the later groups still run.
        if ((!write || write(group, m_strWorkFolder, 1, 0) != 1) && needed) built = 0;
        PostBuildSetPos(position);
    }
    PostBuildProgressRange(81, 90, 11);
    PostBuildSetPos(100);
    // Ten 100 ms event pumps followed by a one-second sleep keep the finished bar on screen for
    // about two seconds.
    for (int i = 0; i < 10; ++i) {
        platform::PumpEvents();
        platform::SleepMs(100);
    }
    platform::SleepMs(1000);
    if (!built) removeBuilt();
    return built;
}

namespace {

int BuildNumberedFiles(const std::string& folder, const char* source, const std::vector<std::string>& targets,
                       const std::function<int(const std::string&, const std::string&, int)>& write) {
    auto removeTargets = [&] {
        std::error_code error;
        for (const std::string& target : targets) std::filesystem::remove(folder + "/" + target, error);
    };
    removeTargets();
    // The writer is called once, with the source path, only the first target's path and 0. Exactly
    // 1 counts as success; any other value, or an unset writer, removes every target again.
    if (write && write(folder + "/" + source, folder + "/" + targets.front(), 0) == 1) return 1;
    removeTargets();
    return 0;
}

}  // namespace

int CLinkSession::BuildSystemSpeedDialFile() {
    std::vector<std::string> targets;
    // The twenty targets run from sys-tan0000.txt to sys-tan9500.txt in steps of 500, matching the
    // flags of SendSpeedDialData.
    for (int block = 0; block < 20; ++block) {
        char name[32];
        std::snprintf(name, sizeof name, "sys-tan%04d.txt", block * 500);
        targets.push_back(name);
    }
    return BuildNumberedFiles(m_strWorkFolder, "sys-tan.txt", targets, LinkFiles().WriteSysTanFiles);
}

int CLinkSession::BuildExtensionBookFile() {
    return BuildNumberedFiles(m_strWorkFolder, "naisen.txt",
                              {"naisen101.txt", "naisen144.txt", "naisen337.txt"},
                              LinkFiles().WriteNaisenFiles);
}

}  // namespace net

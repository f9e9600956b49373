#include "app/transfer_postprocessing.h"

#include <cstdio>
#include <ctime>

#include "app/app_object.h"
#include "app/link_session_port.h"
#include "catalogue/speed_dial_store.h"
#include "files/phone_book_csv.h"
#include "files/record_files.h"
#include "platform/atomic_file.h"

namespace {

constexpr size_t kRecordBytes = 192;

// The user record in its blank style, dated now: 191 bytes ending in a line feed, then a NUL.
std::string BlankHeadRecord() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    std::string head = stamp;
    for (int width : {24, 24, 24, 24, 72, 4}) {
        head += ',';
        head.append(static_cast<size_t>(width), ' ');
    }
    head += '\n';
    head += '\0';
    return head;
}

bool IsLeadingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Appends the records of one command file after its head line. A record counts up to its first
// NUL; the leading white space of each command line in it goes, every line end between two
// commands stays. A record that ends neither in a line end nor at a NUL leaves its last command
// line unfinished: the next record goes on with it, blanks included.
void AppendRecords(const std::string& bytes, std::string& out) {
    bool lineStart = true;
    for (size_t at = kRecordBytes; at < bytes.size(); at += kRecordBytes) {
        std::string_view record(bytes.data() + at, std::min(kRecordBytes, bytes.size() - at));
        const size_t nul = record.find('\0');
        record = record.substr(0, nul);
        size_t pos = 0;
        while (pos < record.size()) {
            size_t end = record.find('\n', pos);
            size_t stop = end == std::string_view::npos ? record.size() : end + 1;
            std::string_view line = record.substr(pos, stop - pos);
            size_t first = 0;
            while (lineStart && first < line.size() && line[first] != '\n' && IsLeadingSpace(line[first])) {
                ++first;
            }
            // A line of white space alone keeps only its line end.
            out.append(line.substr(first));
            lineStart = true;
            pos = stop;
        }
        lineStart = nul != std::string_view::npos || record.empty() || record.back() == '\n';
    }
}

}  // namespace

bool MergeDataSetFile(const std::string& folder) {
    std::string merged = BlankHeadRecord();
    for (int i = 0; i <= 9; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, i < 9 ? "/dset-%d00.txt" : "/dset-%d000.txt", i);
        std::string bytes;
        if (!platform::ReadWholeFile(folder + name, &bytes)) continue;
        AppendRecords(bytes, merged);
    }
    // The merged commands hold the maintenance password (code 000): the owner's alone.
    return platform::WriteFileAtomically(folder + "/data-set.txt", merged, 0600);
}

bool PostProcessUnitUpload() {
    return MergeDataSetFile(g_BaseFolder);
}

bool PostProcessSpeedDialUpload() {
    g_WorkFolderPtr = g_BaseFolder + "/";
    g_PhoneBookCsvMode = 1;
    g_RecordFileNamePtr = "sys-tan.txt";
    int speedDial = ImportRecordFile(kRecordFileSpeedDial);
    g_RecordFileNamePtr = "naisen.txt";
    int extension = ImportRecordFile(kRecordFileExtension);
    g_PhoneBookCsvMode = 0;
    SyncSpeedDialCopies(0);
    return speedDial == kRecordFileDone && extension == kRecordFileDone;
}

bool BuildDownloadFiles(LinkSessionPort& session, bool speedDial, bool unitData) {
    session.SetWorkFolder(g_BaseFolder);
    g_WorkFolderPtr = g_BaseFolder + "/";
    g_RecordFileNamePtr = "sys-tan.txt";
    if (ExportRecordFile(kRecordFileSpeedDial) != kRecordFileDone) return false;
    g_RecordFileNamePtr = "naisen.txt";
    if (ExportRecordFile(kRecordFileExtension) != kRecordFileDone) return false;
    if (speedDial && (session.BuildSystemSpeedDialFile() != 1 || session.BuildExtensionBookFile() != 1))
        return false;
    return !unitData || session.BuildUnitDataFiles() == 1;
}

/*
 * Moves the phone books between the lists and the record files. The writer renders a list into
 * g_LineBuffer and turns it into CSV after a raw user record. The reader takes the leading user
 * record back into the user-information stores, lays the body into g_LineBuffer and hands it to
 * the CSV reader of the kind. Export and import forward to the writer and the reader.
 */
#include "files/record_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "catalogue/line_buffer.h"
#include "catalogue/phone_book_lists.h"
#include "files/phone_book_csv.h"
#include "files/user_record.h"
#include "platform/atomic_file.h"

std::string g_WorkFolderPtr;
std::string g_RecordFileNamePtr;

namespace {

bool KnownKind(int kind) {
    return kind == kRecordFileSpeedDial || kind == kRecordFileExtension;
}

std::string RecordFilePath() {
    // An empty folder or one that already ends in "/" gets no separator, so "/data/" and
    // "sys-tan.txt" make "/data/sys-tan.txt".
    if (g_WorkFolderPtr.empty() || g_WorkFolderPtr.back() == '/')
        return g_WorkFolderPtr + g_RecordFileNamePtr;
    return g_WorkFolderPtr + "/" + g_RecordFileNamePtr;
}

// The most body bytes taken from a file: 10,000 pieces of the line-record width.
constexpr size_t kBodyLimit = kRecordFileBodyPieces * kLineRecordChars;

// Reads at most `limit` bytes of the file; false when it cannot be opened or read.
bool ReadHead(const std::string& path, size_t limit, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // In pieces: a short file costs no buffer of the whole limit.
    bytes->clear();
    char piece[65536];
    // A short file ends the loop through the stream's end; the partial last read still counts
    // through gcount.
    while (bytes->size() < limit && in) {
        in.read(piece, static_cast<std::streamsize>(std::min(sizeof piece, limit - bytes->size())));
        bytes->append(piece, static_cast<size_t>(in.gcount()));
    }
    // Reaching the end sets only eof and fail, so a file shorter than the limit still reads as
    // success.
    return !in.bad();
}

}  // namespace

int WriteRecordFile(int kind) {
    if (!KnownKind(kind)) return kRecordFileDone;
    const std::tm time = ReadLocalTime();
    std::string content = FormatRawUserRecord(time);
    if (kind == kRecordFileSpeedDial) {
        // The render fills g_LineBuffer, which the CSV writer then reads; it must come first.
        RenderSpeedDialList(0);
        WriteSpeedDialCsv(content);
    } else {
        RenderExtensionList(101, 0);
        WriteExtensionCsv(content);
    }

    const std::string path = RecordFilePath();
    auto file = std::make_unique<platform::AtomicFile>(path, 0600);
    if (!file->IsOpen()) {
        std::error_code error;
        if (!g_WorkFolderPtr.empty()) std::filesystem::create_directories(g_WorkFolderPtr, error);
        file = std::make_unique<platform::AtomicFile>(path, 0600);
        if (!file->IsOpen()) return kRecordFileCannotOpen;
    }
    // The CSV writer's result is not checked, so a list with no entries still writes the user
    // record and the header.
    if (!file->Write(content) || !file->Commit()) return kRecordFileCannotOpen;
    return kRecordFileDone;
}

int ReadRecordFile(int kind) {
    if (!KnownKind(kind)) return kRecordFileDone;
    std::string bytes;
    if (!ReadHead(RecordFilePath(), kUserRecordChars + kBodyLimit, &bytes)) return kRecordFileCannotOpen;

    // Cleared first, so a file without a user record leaves every store zeroed.
    ClearUserInfo();
    std::string_view body = bytes;
    // A user record opens with its year stamp, so a first byte "2" is taken as a record being
    // present.
    if (!bytes.empty() && bytes[0] == '2') {
        ReadUserRecord(body.substr(0, kUserRecordChars));
        body.remove_prefix(std::min(body.size(), kUserRecordChars));
    }
    // Blanked before the copy, so the rest of the last partial piece and the pieces after it hold
    // no earlier text.
    BlankLineBuffer();
    LoadCommandRecords(body.substr(0, std::min(body.size(), kBodyLimit)), kind);
    return kRecordFileDone;
}

int ExportRecordFile(int kind) {
    return WriteRecordFile(kind);
}
int ImportRecordFile(int kind) {
    return ReadRecordFile(kind);
}

int LoadCommandRecords(std::string_view body, int kind) {
    const size_t count = std::min(body.size(), kBodyLimit);
    if (count > 0) std::memcpy(g_LineBuffer[0].Text, body.data(), count);
    // Pieces rounded up: 400 bytes mark (400 + 191) / 192 = 3 pieces.
    MarkLinesWritten(g_LineBuffer, static_cast<uint32_t>((count + kLineRecordChars - 1) / kLineRecordChars));
    if (kind == kRecordFileSpeedDial) ParseSpeedDialCsv(count);
    if (kind == kRecordFileExtension) ParseExtensionCsv(count);
    return count > 0 ? 1 : 0;
}

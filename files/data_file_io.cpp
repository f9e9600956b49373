#include "files/data_file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "catalogue/phone_book_lists.h"
#include "catalogue/speed_dial_store.h"
#include "files/import_converters.h"
#include "files/phone_book_csv.h"
#include "files/record_files.h"
#include "files/user_record.h"
#include "files/xml_reader.h"
#include "platform/atomic_file.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/ui_services.h"

int g_DataFileSaveMode = 0;
int g_DataFileKind = kDataFileSettings;
std::string g_DataFileFolder;

namespace {

constexpr int kLastSettingsCode = 9599;

struct KindFiles {
    const char* Extension;  // the data file's, with its dot
    std::vector<platform::FileFilter> Filters;
};

const KindFiles& FilesOf(int kind) {
    static const KindFiles kinds[] = {
        {".dat1", {{" dat1ﾌｧｲﾙ(*.dat1)", {"*.dat1"}}}},
        {".dat3", {{" dat3ﾌｧｲﾙ(*.dat3)", {"*.dat3"}}, {"csvﾌｧｲﾙ(*.csv)", {"*.csv"}}}},
        {".dat4", {{" dat4ﾌｧｲﾙ(*.dat4)", {"*.dat4"}}, {"csvﾌｧｲﾙ(*.csv)", {"*.csv"}}}},
        {".dat2", {{" dat2ﾌｧｲﾙ(*.dat2)", {"*.dat2"}}}},
    };
    return kinds[kind >= 0 && kind <= 3 ? kind : 0];
}

bool IsPhoneBook(int kind) {
    return kind == kDataFilePhoneBook || kind == kDataFileExtensionBook;
}

void Warn(const char* text, const char* title = kDataFileErrorTitle) {
    platform::ShowErrorBox(text, title);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           platform::EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

struct ChosenFile {
    std::string Path;
    std::string Folder;  // ends in "/"
    std::string Name;
};

ChosenFile Split(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {path, "./", path};
    return {path, path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Disables the dialog's controls and shows the wait cursor for its lifetime.
class BusyScope {
public:
    explicit BusyScope(DataFileControls* controls) : m_Controls(controls) {
        if (m_Controls != nullptr) m_Controls->SetBusy(true);
        platform::ShowWaitCursor(true);
    }
    ~BusyScope() { End(); }
    void End() {
        if (m_Done) return;
        m_Done = true;
        if (m_Controls != nullptr) m_Controls->SetBusy(false);
        platform::ShowWaitCursor(false);
    }

private:
    DataFileControls* m_Controls;
    bool m_Done = false;
};

// A working file of our own beside the user's file: a fresh name that no other file has, removed
// when the scope ends.
class ScratchFile {
public:
    ScratchFile(const std::string& folder, const std::string& stem, const char* suffix) {
        std::string name = folder + stem + ".XXXXXX" + suffix;
        const int fd = mkstemps(name.data(), static_cast<int>(std::string_view(suffix).size()));
        if (fd < 0) return;
        ::close(fd);
        m_Path = name;
    }
    ~ScratchFile() { Remove(); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool Ok() const { return !m_Path.empty(); }
    const std::string& Path() const { return m_Path; }
    std::string Name() const { return Split(m_Path).Name; }
    bool Write(const std::string& bytes) const { return platform::WriteFileAtomically(m_Path, bytes, 0600); }
    void Remove() {
        if (!m_Path.empty()) ::unlink(m_Path.c_str());
        m_Path.clear();
    }

private:
    std::string m_Path;
};

// The file name without its data-file extension (any case); the whole name when it has none.
std::string StemOf(const std::string& name, const char* extension) {
    return EndsWithNoCase(name, extension) ? name.substr(0, name.size() - std::string_view(extension).size())
                                           : name;
}

// The user record line of a phone-book data file, as 190 columns and its line end.
std::string RecordLine(std::string record) {
    record.resize(kUserRecordChars - 2, ' ');
    return record + "\r\n";
}

// ---- Reading --------------------------------------------------------------------------------

// Lets the user choose an existing, readable file; an empty path when cancelled.
std::optional<ChosenFile> ChooseFileToRead(int kind) {
    for (;;) {
        const std::string path =
            platform::ChooseOpenFile(kDataFileOpenTitle, g_DataFileFolder, FilesOf(kind).Filters);
        if (path.empty()) return std::nullopt;
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            Warn(kDataFileNotFoundText, kDataFileNotFoundTitle);
            continue;
        }
        const int fd =
            std::filesystem::is_regular_file(path, error) ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        if (fd < 0) {
            Warn(kDataFileCannotOpenText, kDataFileCannotOpenTitle);
            continue;
        }
        ::close(fd);
        return Split(path);
    }
}

// Reads the phone book from g_WorkFolderPtr + g_RecordFileNamePtr; reports a failure.
int ImportPhoneBook(int kind, BusyScope& busy) {
    const int result =
        ImportRecordFile(kind == kDataFilePhoneBook ? kRecordFileSpeedDial : kRecordFileExtension);
    busy.End();
    if (result == kRecordFileCannotOpen) {
        Warn(kDataFileMissingText);
    } else if (result != 0) {
        Warn(kDataFileReadErrorText);
    }
    return result;
}

// Road B: the phone book of a .dat3 or .dat4 file, through a CSV scratch file.
void ReadPhoneBookDataFile(int kind, const ChosenFile& file, BusyScope& busy) {
    std::string bytes;
    const bool read = platform::ReadWholeFile(file.Path, &bytes, kXmlReaderMaxBytes);
    ScratchFile scratch(file.Folder, StemOf(file.Name, FilesOf(kind).Extension), ".tmp");
    if (!read || !scratch.Ok()) {
        busy.End();
        // A file beyond the reader's size is no data file the reader takes, as for the settings.
        std::error_code error;
        const auto size = std::filesystem::file_size(file.Path, error);
        Warn(!read && !error && size > kXmlReaderMaxBytes ? kDataFileReadErrorText : kDataFileMissingText);
        return;
    }
    // The head up to the section: the user record must come before it.
    std::optional<std::string> record;
    bool section = false;
    for (size_t pos = 0; pos < bytes.size() && !section;) {
        const std::string_view line = platform::NextLineNoCr(bytes, pos);
        if (line == "<USER>") {
            record = std::string(platform::NextLineNoCr(bytes, pos));
        } else if (line == "<systan>" || line == "<naisen>") {
            section = true;
        }
    }
    if (!section || !record) {
        busy.End();
        Warn(kDataFileReadErrorText);
        return;
    }
    CXmlReader reader;
    const bool loaded = reader.LoadBytes(bytes) == 1;
    if (loaded) {
        // The element's text has its entities decoded; the line of the file may not.
        const XmlNodeList user = reader.GetElementsByTagName("USER");
        if (!user.Empty()) record = user.Text(0);
    }
    std::string csv = RecordLine(*record);
    if (loaded) {
        if (kind == kDataFilePhoneBook) {
            ConvertSpeedDialNode(reader.GetElementsByTagName("systan"), csv, 1);
        } else {
            ConvertExtensionNode(reader.GetElementsByTagName("naisen"), csv, 1);
        }
    } else if (kind == kDataFilePhoneBook) {
        ConvertSpeedDialText(bytes, csv, 1);
    } else {
        ConvertExtensionText(bytes, csv, 1);
    }
    if (!scratch.Write(csv)) {
        busy.End();
        Warn(kDataFileMissingText);
        return;
    }
    g_RecordFileNamePtr = scratch.Name();
    if (ImportPhoneBook(kind, busy) == 0) ReadUserRecord(*record);
}

// The settings code an element name stands for ("h" and three digits, or four from 1000 on, as
// the files write them), or -1.
int SettingsCodeOfTag(std::string_view name) {
    if ((name.size() != 4 && name.size() != 5) || name[0] != 'h') return -1;
    int code = 0;
    for (char c : name.substr(1)) {
        if (!platform::IsDigit(c)) return -1;
        code = code * 10 + (c - '0');
    }
    if (name.size() == 5 && code < 1000) return -1;
    return code <= kLastSettingsCode ? code : -1;
}

}  // namespace

void ReplaySettingsDocument(const CXmlReader& reader, std::string& sink, int firstCode, int lastCode) {
    auto importFirst = [&](const char* tag, int code) {
        const XmlNodeList list = reader.GetElementsByTagName(tag);
        if (!list.Empty()) ImportPageValues(code, list.Text(0), sink);
    };
    // The walk below keys the codes in their order, but only those whose element the document
    // holds and 081, 082 and 084, which key other elements too: every other code does nothing.
    std::bitset<kLastSettingsCode + 1> present;
    std::vector<int> codes = {81, 82, 84};
    reader.ForEachElementName([&](std::string_view name) {
        const int code = SettingsCodeOfTag(name);
        if (code < 0 || present[static_cast<size_t>(code)]) return;
        present[static_cast<size_t>(code)] = true;
        codes.push_back(code);
    });
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    const bool hasExtensionBlock = !reader.GetElementsByTagName("h082_1").Empty();
    std::optional<std::string> remembered082;
    for (const int code : codes) {
        if (code < firstCode || code > lastCode) continue;
        // Codes 430 and 710 go before code 084 when the document holds it.
        if ((code == 430 || code == 710) && firstCode <= 84) continue;
        if (code == 81) {
            if (hasExtensionBlock) {
                importFirst("h082_1", 82);
            } else {
                const XmlNodeList list = reader.GetElementsByTagName("h082");
                if (!list.Empty()) {
                    ImportPageValues(82, list.Text(0), sink);
                    remembered082 = list.Text(list.Length() >= 2 ? 1 : 0);
                }
            }
        } else if (code == 82) {
            if (hasExtensionBlock) {
                importFirst("h082", 82);
            } else if (remembered082) {
                ImportPageValues(82, *remembered082, sink);
            }
            continue;
        } else if (code == 84) {
            importFirst("h430", 430);
            importFirst("h710", 710);
        }
        if (!present[static_cast<size_t>(code)]) continue;
        char tag[8];
        std::snprintf(tag, sizeof tag, code < 1000 ? "h%03d" : "h%04d", code);
        importFirst(tag, code);
    }
}

namespace {

// Road C: settings or key settings, replayed from the document.
void ReadDocumentDataFile(int kind, const ChosenFile& file, BusyScope& busy) {
    CXmlReader reader;
    if (reader.Load(file.Path) != 1) {
        busy.End();
        Warn(kDataFileReadErrorText);
        return;
    }
    ScratchFile scratch(file.Folder, StemOf(file.Name, FilesOf(kind).Extension), ".tmp");
    if (!scratch.Ok()) {
        busy.End();
        Warn(kDataFileMissingText);
        return;
    }
    const XmlNodeList user = reader.GetElementsByTagName("USER");
    const std::string record = user.Empty() ? std::string() : user.Text(0);
    ReadUserRecord(record);
    std::string sink = record + "    \r\n";
    ResetImportCollections();
    if (kind == kDataFileSettings) {
        ReplaySettingsDocument(reader, sink);
    } else {
        ImportOneTouchItems(reader.GetElementsByTagName("i92"), sink);
        ImportMultimaItems(reader.GetElementsByTagName("i14"), sink);
    }
    scratch.Write(sink);
}

// ---- Saving ---------------------------------------------------------------------------------

unsigned long long FreeBytesNeeded(int kind) {
    switch (kind) {
        case kDataFileSettings:
            return kDat1FreeBytes;
        case kDataFileKeySettings:
            return kDat2FreeBytes;
        case kDataFilePhoneBook:
            MeasureSpeedDialList(0);
            return kDat3FreeBytes;
        default:
            MeasureSpeedDialList(1);
            return g_ListSize == 10 ? kDat4FreeBytesSmall : kDat4FreeBytesLarge;
    }
}

// A phone-book data file: the CSV into a scratch file beside the target, then wrapped.
bool SavePhoneBookDataFile(int kind, const ChosenFile& file) {
    const bool speedDial = kind == kDataFilePhoneBook;
    ScratchFile scratch(file.Folder, speedDial ? "sys-tan" : "naisen", ".txt");
    if (!scratch.Ok()) return false;
    g_PhoneBookCsvMode = 1;
    g_RecordFileNamePtr = scratch.Name();
    const int exported = ExportRecordFile(speedDial ? kRecordFileSpeedDial : kRecordFileExtension);
    g_PhoneBookCsvMode = 0;
    g_RecordFileNamePtr = file.Name;
    if (exported != 0) return false;
    return (speedDial ? WriteDat3File(scratch.Path(), file.Path)
                      : WriteDat4File(scratch.Path(), file.Path, 0)) == 1;
}

}  // namespace

void ReadDataFile(DataFileControls* controls) {
    const int kind = g_DataFileKind;
    const std::optional<ChosenFile> file = ChooseFileToRead(kind);
    if (!file) return;
    g_DataFileFolder = file->Folder;
    g_WorkFolderPtr = file->Folder;
    g_RecordFileNamePtr = file->Name;
    BusyScope busy(controls);
    if (IsPhoneBook(kind) && EndsWithNoCase(file->Name, ".csv")) {
        ImportPhoneBook(kind, busy);
    } else if (IsPhoneBook(kind)) {
        ReadPhoneBookDataFile(kind, *file, busy);
    } else {
        ReadDocumentDataFile(kind, *file, busy);
    }
}

void SaveDataFile(DataFileControls* controls) {
    const int kind = g_DataFileKind;
    std::string path =
        platform::ChooseSaveFile(kDataFileSaveTitle, g_DataFileFolder, "", FilesOf(kind).Filters);
    if (path.empty()) return;
    if (Split(path).Name.find('.') == std::string::npos) path += FilesOf(kind).Extension;
    const ChosenFile file = Split(path);
    g_DataFileFolder = file.Folder;

    const std::optional<uint64_t> free = platform::FreeDiskBytes(file.Folder);
    if (free && *free < FreeBytesNeeded(kind)) {
        Warn(kDataFileNoSpaceText);
        return;
    }
    g_WorkFolderPtr = file.Folder;
    g_RecordFileNamePtr = file.Name;
    BusyScope busy(controls);
    bool saved = false;
    if (EndsWithNoCase(file.Name, ".csv")) {
        // Only the phone books have a CSV form; the settings under such a name are not saved,
        // and the user is told so.
        if (IsPhoneBook(kind)) {
            saved = ExportRecordFile(kind == kDataFilePhoneBook ? kRecordFileSpeedDial
                                                                : kRecordFileExtension) == 0;
        }
    } else if (kind == kDataFileSettings) {
        saved = WriteDat1File(file.Path, 0) == 1;
    } else if (kind == kDataFileKeySettings) {
        saved = WriteDat2File(file.Path, 0, 1, 0) == 1;
    } else {
        saved = SavePhoneBookDataFile(kind, file);
    }
    if (!saved) Warn(kDataFileSaveErrorText);
}

void RunDataFileButton(int kind, DataFileControls* controls) {
    g_DataFileKind = kind;
    if (g_DataFileSaveMode == 0) {
        ReadDataFile(controls);
        if (IsPhoneBook(kind)) SyncSpeedDialCopies(0);
    } else {
        SaveDataFile(controls);
    }
}

/*
 * Fills the link's hook table with the data layers' writers and converters, and turns a file
 * received from the unit back into a transfer text file and data-image settings. The table is a
 * function-local static built on first use, so LinkFiles and SetLinkFiles work on the same object;
 * SetLinkFiles swaps it and returns the old one. ImportReceivedTransferFile loads the XML body,
 * opens the target for writing and picks a converter by the receive-list name.
 */
#include "net/link/link_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "files/data_file_io.h"
#include "files/dset_files.h"
#include "files/import_converters.h"
#include "files/transfer_files.h"
#include "files/user_record.h"
#include "files/xml_reader.h"
#include "platform/atomic_file.h"

namespace net {

namespace {

// The page elements a received dset file carries: its first and last program code.
struct DsetRange {
    const char* Name;
    int First, Last;
};
// Example: dset-9000.txt covers codes 9140 to 9599; a name missing from this table makes the
// import fail.
constexpr DsetRange kReceivedDsetRanges[] = {
    {"dset-000.txt", 0, 99},    {"dset-100.txt", 100, 199},    {"dset-300.txt", 300, 499},
    {"dset-500.txt", 500, 599}, {"dset-600.txt", 600, 699},    {"dset-700.txt", 700, 799},
    {"dset-800.txt", 800, 899}, {"dset-9000.txt", 9140, 9599},
};
// Caps the codes one replay covers; every listed range is under it, so each range's Last is used
// as it stands.
constexpr int kMaxCodesPerFile = 5000;

LinkFileHooks DataLayerHooks() {
    LinkFileHooks hooks;
    hooks.WriteDsetFiles = [](int group, const std::string& folder, int progress, int fw501) {
        return ::WriteDsetFiles(group, folder, progress, fw501);
    };
    hooks.WriteMultimaFiles = [](const std::string& oneTouch, const std::string& multima, int progress,
                                 int fw501) {
        return ::WriteMultimaFiles(oneTouch, multima, progress, fw501);
    };
    hooks.WriteSysTanFiles = [](const std::string& source, const std::string& first, int mode) {
        return ::WriteSysTanFiles(source, first, mode);
    };
    hooks.WriteNaisenFiles = [](const std::string& source, const std::string& first, int mode) {
        return ::WriteNaisenFiles(source, first, mode);
    };
    hooks.ImportReceivedFile = ImportReceivedTransferFile;
    hooks.BeginReceive = [] { ResetImportCollections(); };
    return hooks;
}

LinkFileHooks& Table() {
    static LinkFileHooks table = DataLayerHooks();
    return table;
}

}  // namespace

int ImportReceivedTransferFile(const std::string& name, const std::string& xmlPath,
                               const std::string& targetPath, int fw501) {
    CXmlReader reader;
    if (reader.Load(xmlPath) != 1) return 0;
    // The target is made before anything is converted: a file that cannot be written leaves the
    // data image as it was.
    std::error_code error;
    // A target path that exists but is not a regular file is refused before anything is converted.
    if (std::filesystem::exists(targetPath, error) && !std::filesystem::is_regular_file(targetPath, error))
        return 0;
    platform::AtomicFile target(targetPath, 0600);
    if (!target.IsOpen()) return 0;
    // The text starts with the user record stamped with the local time; each converter appends to
    // it.
    std::string text = FormatUserRecord(ReadLocalTime());
    if (name == "sys-tan.txt") {
        ConvertSpeedDialNode(reader.GetElementsByTagName("systan"), text, 0);
    } else if (name == "naisen.txt") {
        ConvertExtensionNode(reader.GetElementsByTagName("naisen"), text, 0);
    } else if (name == "one-touch.txt") {
        ImportOneTouchItems(reader.GetElementsByTagName("i92"), text);
    } else if (name == "multima.txt") {
        ImportMultimaItems(reader.GetElementsByTagName("i14"), text);
    } else {
        const DsetRange* range = nullptr;
        // Each name appears once in the table, so at most one range matches.
        for (const DsetRange& known : kReceivedDsetRanges)
            if (name == known.Name) range = &known;
        if (range == nullptr) return 0;
        // In the order of the data-file reading: the extension numbers also before code 081,
        // whose digit assignments depend on them.
        ReplaySettingsDocument(reader, text, range->First,
                               std::min(range->Last, range->First + kMaxCodesPerFile - 1));
    }
    return target.Write(text) && target.Commit() ? 1 : 0;
}

LinkFileHooks& LinkFiles() {
    return Table();
}

LinkFileHooks SetLinkFiles(LinkFileHooks hooks) {
    // The moved-from static is reassigned on the next line, before anything else can read it.
    LinkFileHooks previous = std::move(Table());
    Table() = std::move(hooks);
    return previous;
}

}  // namespace net

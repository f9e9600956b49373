// What the main-unit link needs of the transfer-file writers and the import converters, in one
// table: the session builds the files it serves and converts the files it receives only through
// these entries. An entry left empty makes that build or conversion fail (the session then
// refuses or aborts), so the link never serves or keeps a half-built file.
#pragma once

#include <functional>
#include <string>

namespace net {

struct LinkFileHooks {
    // Writes the dset files of one command group (0-9) into the folder. 1 written, 0 not.
    std::function<int(int group, const std::string& folder, int progress, int fw501)> WriteDsetFiles;
    // Writes "one-touch.txt" and the multima files; the paths name "one-touch.txt" and
    // "multima.txt" in the work folder. 1 written, 0 not.
    std::function<int(const std::string& oneTouchPath, const std::string& multimaPath, int progress,
                      int fw501)>
        WriteMultimaFiles;
    // Write the numbered speed-dial ("sys-tan0000.txt" on) or extension phone-book
    // ("naisen101.txt" on) transfer files from their source file in the same folder. 1 or 0.
    std::function<int(const std::string& sourcePath, const std::string& firstTargetPath, int mode)>
        WriteSysTanFiles;
    std::function<int(const std::string& sourcePath, const std::string& firstTargetPath, int mode)>
        WriteNaisenFiles;
    // Converts one received file: `xmlPath` holds the body the unit sent for `name` (a
    // receive-list name), `targetPath` the file of that name in the work folder, to be created with mode 0600
    // and written as the transfer text file (its user record first); the settings it carries go
    // into the data image. 1 done; 0 when the body is no loadable document or the file cannot be
    // written.
    std::function<int(const std::string& name, const std::string& xmlPath, const std::string& targetPath,
                      int fw501)>
        ImportReceivedFile;
    // Called once at the start of a receive session, before its first file is converted.
    std::function<void()> BeginReceive;
};

// The data layers' conversion of one received file (the default ImportReceivedFile).
int ImportReceivedTransferFile(const std::string& name, const std::string& xmlPath,
                               const std::string& targetPath, int fw501);

// The table in use; filled with the data layers' writers and converters where they exist.
LinkFileHooks& LinkFiles();
// Replaces the table (tests); returns the previous one.
LinkFileHooks SetLinkFiles(LinkFileHooks hooks);

}  // namespace net

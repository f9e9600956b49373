// Writing a file whole or not at all: the bytes go to a temporary file in the target's folder,
// which is renamed over the target only after every write and the close succeeded.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform {

// Collects the bytes of one file and commits them. Destroyed without Commit, it leaves the old
// target (or none) in place and removes its temporary file.
class AtomicFile {
public:
    // `mode` is the permission of the new file (0600 for files that can carry a password).
    explicit AtomicFile(std::string path, mode_t mode = 0644);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temporary file could not be created.
    bool IsOpen() const { return m_Fd >= 0; }
    // Appends bytes; a failed write makes every later call and Commit fail.
    bool Write(std::string_view bytes);
    // Flushes, closes and renames over the target; true only when all of it succeeded.
    bool Commit();

private:
    std::string m_Path;
    std::string m_Temp;
    int m_Fd = -1;
    bool m_Failed = false;
    std::string m_Pending;
    bool Flush();
};

// Writes `bytes` as the whole file at `path`.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0644);

// Reads a whole file; false when it cannot be opened or read, or is larger than `limit` bytes.
bool ReadWholeFile(const std::string& path, std::string* bytes, size_t limit = size_t(64) << 20);

}  // namespace platform

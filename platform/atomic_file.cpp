/*
 * Writes a file through a temporary sibling named by mkstemp: Write buffers bytes and flushes them
 * once 64 KiB are pending, Commit flushes, closes and renames the temporary over the target, and
 * the destructor closes and unlinks whatever temporary is left. ReadWholeFile reads a file into a
 * string up to a size limit.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

AtomicFile::AtomicFile(std::string path, mode_t mode) : m_Path(std::move(path)) {
    std::string pattern = m_Path + ".XXXXXX";
    // mkstemp rewrites the six X's in place, so the pattern goes into a writable, NUL-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    m_Fd = mkstemp(name.data());
    if (m_Fd < 0) return;
    m_Temp.assign(name.data());
    // A failed chmod keeps the descriptor open but sets m_Failed, so every later Write and Commit
    // returns false.
    if (fchmod(m_Fd, mode) != 0) m_Failed = true;
}

AtomicFile::~AtomicFile() {
    if (m_Fd >= 0) close(m_Fd);
    if (!m_Temp.empty()) unlink(m_Temp.c_str());
}

bool AtomicFile::Flush() {
    size_t done = 0;
    while (done < m_Pending.size()) {
        const ssize_t n = ::write(m_Fd, m_Pending.data() + done, m_Pending.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_Failed = true;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    m_Pending.clear();
    return true;
}

bool AtomicFile::Write(std::string_view bytes) {
    if (m_Fd < 0 || m_Failed) return false;
    m_Pending.append(bytes);
    if (m_Pending.size() >= (size_t(1) << 16)) return Flush();
    return true;
}

bool AtomicFile::Commit() {
    if (m_Fd < 0 || m_Failed || !Flush()) return false;
    const int fd = m_Fd;
    // m_Fd is cleared before close so the destructor never closes it a second time; m_Temp stays
    // set until the rename succeeds, so the destructor still unlinks it after a failure.
    m_Fd = -1;
    if (close(fd) != 0) return false;
    if (std::rename(m_Temp.c_str(), m_Path.c_str()) != 0) return false;
    m_Temp.clear();
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
    AtomicFile file(path, mode);
    return file.Write(bytes) && file.Commit();
}

bool ReadWholeFile(const std::string& path, std::string* bytes, size_t limit) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string out;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        // Going past `limit` fails the whole read, and `*bytes` is assigned only when every read
        // succeeded.
        if (out.size() + static_cast<size_t>(n) > limit) {
            ok = false;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    if (ok) *bytes = std::move(out);
    return ok;
}

}  // namespace platform

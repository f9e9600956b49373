/*
 * Answers free-disk and available-memory queries through replaceable functions guarded by one
 * mutex, falling back to statvfs and /proc/meminfo when none is set.
 */
#include "platform/system_info.h"

#include <sys/statvfs.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace platform {
namespace {

std::mutex g_Mutex;
std::function<std::optional<uint64_t>(const std::string&)> g_Disk;
std::function<std::optional<uint64_t>()> g_Memory;

std::optional<uint64_t> RealFreeDisk(const std::string& path) {
    struct statvfs st {};
    if (statvfs(path.c_str(), &st) != 0) return std::nullopt;
    // f_bavail counts blocks free to unprivileged users in units of f_frsize, so 1000 blocks of
    // 4096 bytes give 4,096,000 bytes.
    return static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
}

std::optional<uint64_t> RealAvailableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        // 13 is the length of "MemAvailable:". A line "MemAvailable:  2048 kB" gives 2048 × 1024 =
        // 2,097,152 bytes.
        std::istringstream fields(line.substr(13));
        uint64_t kib = 0;
        if (fields >> kib) return kib * 1024;
        // Only the first matching line counts; an unreadable number gives nothing.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<uint64_t> FreeDiskBytes(const std::string& path) {
    std::function<std::optional<uint64_t>(const std::string&)> query;
    {
        std::lock_guard lock(g_Mutex);
        // The function is copied under the lock and called outside it, so a slow query blocks no
        // replacement and a replacement cannot destroy a running query.
        query = g_Disk;
    }
    return query ? query(path) : RealFreeDisk(path);
}

std::optional<uint64_t> AvailableMemoryBytes() {
    std::function<std::optional<uint64_t>()> query;
    {
        std::lock_guard lock(g_Mutex);
        query = g_Memory;
    }
    return query ? query() : RealAvailableMemory();
}

void SetFreeDiskQuery(std::function<std::optional<uint64_t>(const std::string&)> query) {
    std::lock_guard lock(g_Mutex);
    g_Disk = std::move(query);
}

void SetAvailableMemoryQuery(std::function<std::optional<uint64_t>()> query) {
    std::lock_guard lock(g_Mutex);
    g_Memory = std::move(query);
}

}  // namespace platform

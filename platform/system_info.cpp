#include "platform/system_info.h"

#include <sys/statvfs.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace platform {
namespace {

std::mutex s_mutex;
std::function<std::optional<uint64_t>(const std::string&)> s_disk;
std::function<std::optional<uint64_t>()> s_memory;

std::optional<uint64_t> RealFreeDisk(const std::string& path) {
    struct statvfs st {};
    if (statvfs(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
}

std::optional<uint64_t> RealAvailableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        std::istringstream fields(line.substr(13));
        uint64_t kib = 0;
        if (fields >> kib) return kib * 1024;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<uint64_t> FreeDiskBytes(const std::string& path) {
    std::function<std::optional<uint64_t>(const std::string&)> query;
    {
        std::lock_guard lock(s_mutex);
        query = s_disk;
    }
    return query ? query(path) : RealFreeDisk(path);
}

std::optional<uint64_t> AvailableMemoryBytes() {
    std::function<std::optional<uint64_t>()> query;
    {
        std::lock_guard lock(s_mutex);
        query = s_memory;
    }
    return query ? query() : RealAvailableMemory();
}

void SetFreeDiskQuery(std::function<std::optional<uint64_t>(const std::string&)> query) {
    std::lock_guard lock(s_mutex);
    s_disk = std::move(query);
}

void SetAvailableMemoryQuery(std::function<std::optional<uint64_t>()> query) {
    std::lock_guard lock(s_mutex);
    s_memory = std::move(query);
}

}  // namespace platform

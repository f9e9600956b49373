// Free disk space and available memory, injectable for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Bytes the user can still write on the volume holding `path` (statvfs f_bavail × f_frsize);
// nothing when the volume cannot be queried.
std::optional<uint64_t> FreeDiskBytes(const std::string& path);

// Available memory in bytes ("MemAvailable" of /proc/meminfo); nothing when unknown.
std::optional<uint64_t> AvailableMemoryBytes();

// Replaces either query (an empty function puts the real one back).
void SetFreeDiskQuery(std::function<std::optional<uint64_t>(const std::string&)> query);
void SetAvailableMemoryQuery(std::function<std::optional<uint64_t>()> query);

}  // namespace platform

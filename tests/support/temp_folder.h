// A folder of the caller's own for a test, a fuzz target or a benchmark: made new under $TMPDIR
// (or the system's temporary folder) and removed with everything in it when the object goes, also
// when an assertion ends the test early.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "mt") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder: " + pattern);
        m_Path = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        // A test may have taken the write permission away.
        std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_Path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a final "/".
    const std::string& Path() const { return m_Path; }
    // A name inside it.
    std::string operator/(std::string_view name) const { return m_Path + "/" + std::string(name); }

private:
    std::string m_Path;
};

}  // namespace testsupport

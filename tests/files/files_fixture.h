// Shared fixture of the file suites: a fresh data image, a temporary folder, a fixed local time
// and a recorder of the progress posts.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/startup.h"
#include "files/record_files.h"
#include "files/transfer_files.h"
#include "files/user_record.h"
#include "platform/atomic_file.h"
#include "platform/ui_services.h"
#include "tests/support/temp_folder.h"

namespace files_test {

struct ProgressPost {
    std::string Caption;
    unsigned Message;
    intptr_t WParam;
};

class RecordingProgress : public platform::ProgressSink {
public:
    void Post(const std::string& caption, unsigned message, intptr_t wparam, intptr_t) override {
        Posts.push_back({caption, message, wparam});
    }
    std::vector<ProgressPost> Posts;
};

// 2026-03-04 05:06 local time.
inline std::tm FixedTime() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 5;
    t.tm_min = 6;
    return t;
}

inline std::string ReadFile(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, &bytes)) << path;
    return bytes;
}

// 64-bit FNV-1a: a fingerprint for the large golden outputs.
inline uint64_t Fingerprint(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Runs a shell command on a file and returns its exit status.
inline int RunCheck(const std::string& command) {
    return std::system(command.c_str());
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitDataImage();
        m_Dir = m_Temp.Path();
        SetLocalTimeSource(FixedTime);
        platform::SetProgressSink(&m_Progress);
    }
    void TearDown() override {
        platform::SetProgressSink(nullptr);
        SetLocalTimeSource(nullptr);
    }
    std::string Path(const std::string& name) const { return m_Dir + "/" + name; }
    // The speed-dial and extension record files of the image and their transfer splits.
    void WritePhoneBookTransferFiles() {
        g_WorkFolderPtr = m_Dir + "/";
        g_RecordFileNamePtr = "sys-tan.txt";
        ASSERT_EQ(ExportRecordFile(kRecordFileSpeedDial), kRecordFileDone);
        ASSERT_EQ(WriteSysTanFiles(Path("sys-tan.txt"), Path("sys-tan0000.txt"), 0), 1);
        g_RecordFileNamePtr = "naisen.txt";
        ASSERT_EQ(ExportRecordFile(kRecordFileExtension), kRecordFileDone);
        ASSERT_EQ(WriteNaisenFiles(Path("naisen.txt"), Path("naisen101.txt"), 0), 1);
        g_WorkFolderPtr.clear();
        g_RecordFileNamePtr.clear();
    }
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_Dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempFolder m_Temp{"files_test"};
    std::string m_Dir;
    RecordingProgress m_Progress;
};

}  // namespace files_test

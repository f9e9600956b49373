// Opening the browser: "xdg-open" found on PATH gets the address as its one argument, untouched
// by any shell, and the caller does not wait for the browser.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/browser.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class BrowserTest : public testing::Test {
protected:
    void SetUp() override {
        m_Folder = m_Temp.Path();
        const char* path = std::getenv("PATH");
        m_SavedPath = path != nullptr ? path : "";
    }
    void TearDown() override { ::setenv("PATH", m_SavedPath.c_str(), 1); }
    // A fake opener that writes its arguments, one a line, beside itself; then sleeps, so only a
    // caller that does not wait returns at once.
    void InstallFakeOpener() {
        fs::path opener = m_Folder / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname "
                                 "\"$0\")/args.tmp\"\n"
                                 "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\nsleep 3\n";
        fs::permissions(opener, fs::perms::owner_all);
        ::setenv("PATH", m_Folder.c_str(), 1);
    }
    std::string WaitForArgs() {
        for (int i = 0; i < 200 && !fs::exists(m_Folder / "args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(m_Folder / "args");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    testsupport::TempFolder m_Temp{"browser"};
    fs::path m_Folder;
    std::string m_SavedPath;
};

TEST_F(BrowserTest, TheAddressIsTheOpenersOnlyArgumentAndNoShellSeesIt) {
    InstallFakeOpener();
    const std::string url = "http://127.0.0.1:8080/?token=ab cd;touch $(echo pwned)&x='1'";
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(platform::OpenUrlInBrowser(url));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));  // not waited for
    EXPECT_EQ(WaitForArgs(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(m_Folder / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(BrowserTest, NoOpenerOnThePathIsAFailureAndAnInstalledOpenerIsUsedInstead) {
    ::setenv("PATH", m_Folder.c_str(), 1);  // empty folder
    EXPECT_FALSE(platform::OpenUrlInBrowser("http://127.0.0.1/"));
    std::string seen;
    platform::SetBrowserOpener([&seen](const std::string& url) {
        seen = url;
        return true;
    });
    EXPECT_TRUE(platform::OpenUrlInBrowser("http://127.0.0.1:1/?token=t"));
    EXPECT_EQ(seen, "http://127.0.0.1:1/?token=t");
    platform::SetBrowserOpener(nullptr);
    EXPECT_FALSE(platform::OpenUrlInBrowser("http://127.0.0.1/"));
}

// An opener that cannot start a browser says so on its output and ends non-zero: a failure, and
// none of its output reaches ours.
TEST_F(BrowserTest, AnOpenerThatFailsIsAFailureAndItsOutputStaysOffOurs) {
    fs::path opener = m_Folder / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\necho 'cannot start the browser' >&2\necho out\nexit 3\n";
    fs::permissions(opener, fs::perms::owner_all);
    ::setenv("PATH", m_Folder.c_str(), 1);
    const fs::path captured = m_Folder / "stderr";
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    const bool opened = platform::OpenUrlInBrowser("http://127.0.0.1:1/");
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    EXPECT_FALSE(opened);
    EXPECT_EQ(fs::file_size(captured), 0u);
}

}  // namespace

// What the transfer suites that talk to the test main unit share: the files the unit sends, the
// image changes a download must carry, the checks of the data after each transfer, and a clock
// that looks at the windows whenever the link session waits.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QPushButton>
#include <QThread>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/dialog_ids.h"
#include "app/range_dialogs.h"
#include "app/status_windows.h"
#include "catalogue/command_runner.h"
#include "catalogue/speed_dial_store.h"
#include "engine/terminal.h"
#include "files/dset_files.h"
#include "net/link/link_session.h"
#include "platform/atomic_file.h"
#include "tests/app/modal_driver.h"
#include "tests/support/test_main_unit.h"

namespace unit_transfers {

// The maintenance password of the factory image; the unit answers with the same.
inline constexpr const char* kUnitPassword = "7350";
// The eight buttons a transfer disables, and the four transfer buttons.
inline constexpr int kUnitUpload = ids::unit_menu::kUnitUpload, kUnitDownload = ids::unit_menu::kUnitDownload,
                     kSpeedUpload = ids::unit_menu::kSpeedUpload,
                     kSpeedDownload = ids::unit_menu::kSpeedDownload;
inline constexpr int kMenuButtons[] = {ids::unit_menu::kUserInfo,
                                       ids::unit_menu::kPrint,
                                       kUnitUpload,
                                       kUnitDownload,
                                       kSpeedUpload,
                                       kSpeedDownload,
                                       ids::unit_menu::kDataSetting,
                                       ids::unit_menu::kExit};

inline std::string ReadFile(const std::string& path) {
    std::string bytes;
    platform::ReadWholeFile(path, &bytes);
    return bytes;
}

// The link clock (no wait costs time); every wait of the GUI thread first runs Watch, so a test
// sees the windows as they are while the session runs.
class WatchingClock : public testunit::LinkTestClock {
public:
    std::function<void()> Watch;
    void SleepMs(uint32_t ms) override {
        if (Watch && QThread::currentThread() == QApplication::instance()->thread()) Watch();
        LinkTestClock::SleepMs(ms);
    }
};

// The link's fixed port (9000) on the PC's loopback address and on the unit's (127.0.0.2), held
// for the lifetime of this object: every test on this machine that needs the port takes its
// turn through one lock file. `Problem` tells why the port cannot be had (then the test skips).
class FixedPortLock {
public:
    static constexpr const char* kUnitAddress = "127.0.0.2";
    static constexpr const char* kPcAddress = "127.0.0.1";
    static constexpr int kPort = 9000;

    FixedPortLock() {
        m_File = ::open("/tmp/maintenance_tool_link_port_9000.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_File < 0) {
            Problem = "cannot open the port's lock file";
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (::flock(m_File, LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                Problem = "port 9000 stayed in use by other tests for two minutes";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (const char* address : {kUnitAddress, kPcAddress})
            if (!CanListen(address))
                Problem = std::string("port 9000 on ") + address + " is taken on this machine";
    }
    ~FixedPortLock() {
        if (m_File >= 0) ::close(m_File);  // releases the lock
    }
    FixedPortLock(const FixedPortLock&) = delete;
    FixedPortLock& operator=(const FixedPortLock&) = delete;

    std::string Problem;

private:
    static bool CanListen(const char* text) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kPort);
        inet_pton(AF_INET, text, &address.sin_addr);
        bool free =
            ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
        ::close(fd);
        return free;
    }
    int m_File = -1;
};

// What was seen while the communication progress window was up.
struct SessionView {
    int Looks = 0;
    QString Kind;
    int Disabled = 0;  // looks at which every watched control was disabled
    int Highest = 0;   // the highest position of the bar
};

// Looks at the progress window and at `controls` of the top-level window titled `owner`.
inline std::function<void()> WatchSession(SessionView& view, const QString& owner,
                                          std::vector<int> controls) {
    return [&view, owner, controls] {
        auto* progress = static_cast<CTransferProgressDlg*>(
            FindVisibleWindow(QString::fromUtf8(kTransferProgressCaption)));
        if (progress == nullptr) return;
        ++view.Looks;
        view.Kind = progress->KindText();
        view.Highest = std::max(view.Highest, progress->Position());
        QWidget* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->windowTitle() == owner) window = widget;
        if (window == nullptr) return;
        bool disabled = true;
        for (int id : controls) disabled = disabled && !FindControl<QWidget>(window, id)->isEnabled();
        if (controls.empty()) disabled = !window->isEnabled();
        if (disabled) ++view.Disabled;
    };
}

inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The factory dset-100.txt with two settings changed, as the unit sends it (built in `scratch`).
inline std::string ChangedUnitSettings(const std::string& scratch) {
    std::filesystem::create_directories(scratch);
    EXPECT_EQ(WriteDsetFiles(1, scratch, 0, 0), 1);
    std::string dset100 = ReadFile(scratch + "/dset-100.txt");
    dset100 = Replace(dset100, "<h100>\r\n01s@2,", "<h100>\r\n01s@1,");
    return Replace(dset100, "<h101>\r\n01s@0@0,", "<h101>\r\n01s@1@1,");
}

// What the unit sends in a main-unit upload: every file empty but dset-100.txt.
inline std::map<std::string, std::string> UnitReceiveFiles(const std::string& dset100) {
    std::map<std::string, std::string> files;
    for (const char* name : net::g_UnitReceiveFiles) files[name] = "<root>\n</root>\n";
    files["dset-100.txt"] = dset100;
    return files;
}

// After a main-unit upload: data-set.txt holds the commands the unit's values became, and the
// image renders exactly what the unit sent.
inline void ExpectUploadedSettings(const std::string& folder, const std::string& dset100) {
    const std::string merged = ReadFile(folder + "/data-set.txt");
    ASSERT_GT(merged.size(), 192u);
    EXPECT_EQ(merged[190], '\n');
    EXPECT_EQ(merged[191], '\0');
    EXPECT_NE(merged.find("*10001#1#\n*10002#2#\n"), std::string::npos);
    EXPECT_NE(merged.find("*10101#11#\n"), std::string::npos);
    EXPECT_EQ(merged.find(" *"), std::string::npos);
    const std::string after = folder + "/after";
    std::filesystem::create_directories(after);
    ASSERT_EQ(WriteDsetFiles(1, after, 0, 0), 1);
    EXPECT_EQ(ReadFile(after + "/dset-100.txt"), dset100);
}

// What the unit sends in a speed-dial upload: one system speed-dial entry and one extension name.
inline std::map<std::string, std::string> UnitSpeedDialFiles() {
    return {{"sys-tan.txt", "<root>\r\n<systan>0003,0311,Shop,,2,03,1,\n\n</systan>\r\n</root>\r\n"},
            {"naisen.txt", "<root>\r\n<naisen>102,102,Desk,\n\n</naisen>\r\n</root>\r\n"}};
}

inline std::string Field(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// After a speed-dial upload: the entries are in the current area and in both working copies.
inline void ExpectUploadedSpeedDial() {
    for (auto read : {ReadSpeedDial, ReadSpeedDialCopyA, ReadSpeedDialCopyB}) {
        SpeedDialText entry{};
        ASSERT_EQ(read(3, entry), 1);
        EXPECT_EQ(Field(entry.Number, sizeof entry.Number), "0311");
        EXPECT_EQ(Field(entry.Name, sizeof entry.Name), "Shop");
    }
    SpeedDialText extension{};
    ASSERT_EQ(ReadExtensionBookEntry(0, 102, extension), 1);
    EXPECT_EQ(Field(extension.Name, sizeof extension.Name), "Desk");
}

// Changes the image as an installer would before a download: a setting of code 100 and a
// system speed-dial entry.
inline void ChangeImageForDownload() {
    ASSERT_NE(RunCommandKeys(kCommandTerminal, "*10001#1#"), nullptr);
    SpeedDialText entry{};
    std::strcpy(entry.Number, "0422");
    std::strcpy(entry.Name, "Depot");
    std::strcpy(entry.Use, "2");
    std::strcpy(entry.Group, "03");
    entry.TrunkGroup = 1;
    ASSERT_EQ(StoreSpeedDial(7, entry), 1);
}

// After a main-unit download: the unit fetched every file of the list, each exactly as built in
// the work folder, and the changed setting is in the file it received.
inline void ExpectDownloadedSettings(const testunit::TestMainUnit& unit, const std::string& folder) {
    EXPECT_EQ(unit.UdType, "UPLOAD");
    EXPECT_EQ(unit.FetchOrder,
              std::vector<std::string>(net::g_UnitSendFiles.begin(), net::g_UnitSendFiles.end()));
    for (const auto& [name, body] : unit.Received) EXPECT_EQ(body, ReadFile(folder + "/" + name)) << name;
    auto dset100 = unit.Received.find("dset-100.txt");
    ASSERT_NE(dset100, unit.Received.end());
    EXPECT_NE(dset100->second.find("<h100>\r\n01s@1,"), std::string::npos);
}

// Answers the range dialog titled `title`: the first range and the extension book, then OK.
inline std::function<void(ModalDriver&)> ChooseFirstRangeAndBook(const std::string& title) {
    return [title](ModalDriver& driver) {
        driver.Then(title, [](QWidget* range) {
            ClickControl(range, SpeedDialRangeDialog::CheckBoxId(0));
            ClickControl(range, SpeedDialRangeDialog::CheckBoxId(20));
            ClickControl(range, IDOK);
        });
    };
}

// After a speed-dial download of the first range and the extension book: those files only, the
// new entry in the first.
inline void ExpectDownloadedSpeedDial(const testunit::TestMainUnit& unit) {
    EXPECT_EQ(unit.UdType, "UPLOAD");
    EXPECT_EQ(unit.FetchOrder, (std::vector<std::string>{"sys-tan0000.txt", "naisen101.txt", "naisen144.txt",
                                                         "naisen337.txt", "naisen337.txt"}));
    auto first = unit.Received.find("sys-tan0000.txt");
    ASSERT_NE(first, unit.Received.end());
    EXPECT_NE(first->second.find("0422"), std::string::npos);
    EXPECT_NE(first->second.find("Depot"), std::string::npos);
}

}  // namespace unit_transfers

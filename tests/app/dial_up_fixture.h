// Set-up of the dial-up dialog's suites: user information to call, a scripted dial-up control
// made by the dialog's factory, the clock faked so no wait costs time, and a work folder.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/dial_up_dialog.h"
#include "app/dial_up_settings.h"
#include "files/user_info.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "shell_fixture.h"
#include "tests/support/scripted_dial_up.h"
#include "tests/support/temp_folder.h"

// A link session whose transfers answer what the test set, recording every call.
class ScriptedLinkSession : public LinkSessionPort {
public:
    void SetUnitAddress(const std::string& host, int port) override {
        Calls.push_back("address " + host + ":" + std::to_string(port));
    }
    void SetPeerAddresses(const std::string& unitHost, int unitPort, const std::string& pcAddress,
                          int pcPort) override {
        Calls.push_back("peers " + unitHost + ":" + std::to_string(unitPort) + " " + pcAddress + ":" +
                        std::to_string(pcPort));
    }
    void SetWorkFolder(const std::string& folder) override { WorkFolder = folder; }
    int ReceiveUnitData(int slow) override { return Transfer("receive unit slow=" + std::to_string(slow)); }
    int SendUnitData(int slow) override { return Transfer("send unit slow=" + std::to_string(slow)); }
    int ReceiveSpeedDialData() override { return Transfer("receive speed dial"); }
    int SendSpeedDialData() override { return Transfer("send speed dial"); }
    int BuildUnitDataFiles() override { return Build("build unit"); }
    int BuildSystemSpeedDialFile() override { return Build("build speed dial"); }
    int BuildExtensionBookFile() override { return Build("build extension"); }

    std::vector<std::string> Calls;
    std::string WorkFolder;
    int Result = 0;
    // Runs inside the transfer (while the link is in use).
    std::function<void()> During;
    // Whether the file-creation window was up while the files were built.
    bool FileWindowShown = true;
    // The build step (its call text) that fails.
    std::string FailingBuild;

private:
    int Transfer(const std::string& what) {
        Calls.push_back(what);
        if (During) During();
        return Result;
    }
    int Build(const std::string& what);
};

class DialUpTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        platform::SetSleeper(&Sleeper);
        SavedBase = g_BaseFolder;
        g_BaseFolder = Folder.Path();
        SetUser("株式会社テスト", "03", "12345678");
        auto session = std::make_unique<ScriptedLinkSession>();
        Link = session.get();
        g_App.m_pLinkSession = std::move(session);
        Dialer.Entries = {"office", "unit-line"};
    }
    void TearDown() override {
        platform::SetSleeper(nullptr);
        g_BaseFolder = SavedBase;
        BlankUserInfo();
        ShellTest::TearDown();
    }

    static void Store(char* store, size_t size, const std::string& text) {
        std::memset(store, ' ', size - 1);
        store[size - 1] = '\0';
        std::memcpy(store, text.data(), std::min(text.size(), size - 1));
        if (text.size() < size - 1) store[text.size()] = '\0';
    }
    // The user information in CP932 ("" leaves a store blank).
    static void SetUser(const std::string& name, const std::string& area, const std::string& phone) {
        Store(g_UserName, sizeof g_UserName, platform::Utf8ToCp932(name).value_or(""));
        Store(g_UserAreaCode, sizeof g_UserAreaCode, area);
        Store(g_UserPhone, sizeof g_UserPhone, phone);
    }

    // Runs pending events until `done` or a bound of rounds.
    static void RunEvents(int rounds = 5) {
        for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
    }

    platform::FakeSleeper Sleeper;
    testsupport::TempFolder Folder{"dial_up"};
    std::string SavedBase;
    // Runs the dialog of `mode` on the scripted control; its result.
    int RunDialog(int mode) {
        CDialUpDlg dialog(Dialer);
        dialog.m_Mode = mode;
        Dialog = &dialog;
        const int result = dialog.exec();
        Dialog = nullptr;
        return result;
    }

    ScriptedDialUp Dialer;
    CDialUpDlg* Dialog = nullptr;
    ScriptedLinkSession* Link = nullptr;
};

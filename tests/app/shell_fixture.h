// Shared set-up of the shell's suites: the Qt platform services installed, a fresh factory image,
// a recording link session in the application object, and an empty temporary base folder, as the
// README's start leaves it (the program's own folder is the build's, beside the test program).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "app/app_object.h"
#include "app/link_session_port.h"
#include "app/qt_platform.h"
#include "engine/startup.h"
#include "tests/support/temp_folder.h"

// A link session that records the calls made on it.
class RecordingLinkSession : public UnconnectedLinkSession {
public:
    explicit RecordingLinkSession(int* alive) : m_Alive(alive) { ++*m_Alive; }
    ~RecordingLinkSession() override { --*m_Alive; }
    void SetUnitAddress(const std::string& host, int port) override {
        UnconnectedLinkSession::SetUnitAddress(host, port);
        ++AddressCalls;
    }
    int AddressCalls = 0;

private:
    int* m_Alive;
};

class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        InstallQtPlatform();
        m_SavedBaseFolder = g_BaseFolder;
        g_BaseFolder = m_BaseFolder.Path();
        InitDataImage();
        g_OnlineMode = 0;
        g_App.m_pLinkSession.reset();
        g_App.m_MakeLinkSession = [this](QWidget*) {
            ++SessionsMade;
            auto session = std::make_unique<RecordingLinkSession>(&SessionsAlive);
            return std::unique_ptr<LinkSessionPort>(std::move(session));
        };
    }
    void TearDown() override {
        g_App.m_pLinkSession.reset();
        g_App.m_MakeLinkSession = nullptr;
        g_App.m_SocketStartup = nullptr;
        g_App.m_SocketCleanup = nullptr;
        UninstallQtPlatform();
        g_BaseFolder = m_SavedBaseFolder;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(widget->isVisible()) << "left open: " << widget->windowTitle().toStdString();
        }
    }
    RecordingLinkSession* Session() { return static_cast<RecordingLinkSession*>(g_App.m_pLinkSession.get()); }

    int SessionsMade = 0;
    int SessionsAlive = 0;

private:
    testsupport::TempFolder m_BaseFolder{"shell"};
    std::string m_SavedBaseFolder;
};

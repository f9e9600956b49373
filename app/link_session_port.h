// What the shell asks of the main-unit link session: the unit's address, the work folder, the
// transfer files and the four transfers (0 success, -1 failure). The application object owns one
// session, made by the factory below on first use; by default the real link session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/link/link_session.h"

class QWidget;

// One flag per range of 500 speed-dial numbers (0-19) and one for the extension phone book (20);
// the caller clears them before a range dialog runs, the dialog toggles them.
inline constexpr int kSpeedDialSendFlags = 21;
namespace link_port {
inline int32_t g_SpeedDialSendSelection[kSpeedDialSendFlags] = {};
}
using link_port::g_SpeedDialSendSelection;

class LinkSessionPort {
public:
    virtual ~LinkSessionPort() = default;
    virtual void SetUnitAddress(const std::string& host, int port) = 0;
    virtual void SetWorkFolder(const std::string& folder) = 0;
    virtual int ReceiveUnitData(int slow) = 0;
    virtual int SendUnitData(int slow) = 0;
    virtual int ReceiveSpeedDialData() = 0;
    virtual int SendSpeedDialData() = 0;
    // The PPP addresses of a remote transfer (unit and PC side).
    virtual void SetPeerAddresses(const std::string& unitHost, int unitPort, const std::string& pcAddress,
                                  int pcPort) {
        SetUnitAddress(unitHost, unitPort);
        (void)pcAddress;
        (void)pcPort;
    }
    // The transfer files built into the work folder before a download; 1 built.
    virtual int BuildUnitDataFiles() { return 1; }
    virtual int BuildSystemSpeedDialFile() { return 1; }
    virtual int BuildExtensionBookFile() { return 1; }
};

// The real link to the main unit. The speed-dial send takes the ranges of
// g_SpeedDialSendSelection.
class LinkSessionAdapter : public LinkSessionPort {
public:
    void SetUnitAddress(const std::string& host, int port) override { m_Session.SetUnitAddress(host, port); }
    void SetWorkFolder(const std::string& folder) override { m_Session.SetWorkFolder(folder); }
    int ReceiveUnitData(int slow) override { return m_Session.ReceiveUnitData(slow); }
    int SendUnitData(int slow) override { return m_Session.SendUnitData(slow); }
    int ReceiveSpeedDialData() override { return m_Session.ReceiveSpeedDialData(); }
    int SendSpeedDialData() override {
        net::SpeedDialSelection selection{};
        for (int i = 0; i < kSpeedDialSendFlags; ++i) selection[i] = g_SpeedDialSendSelection[i];
        return m_Session.SendSpeedDialData(selection);
    }
    void SetPeerAddresses(const std::string& unitHost, int unitPort, const std::string& pcAddress,
                          int pcPort) override {
        m_Session.SetPeerAddresses(unitHost, unitPort, pcAddress, pcPort);
    }
    int BuildUnitDataFiles() override { return m_Session.BuildUnitDataFiles(); }
    int BuildSystemSpeedDialFile() override { return m_Session.BuildSystemSpeedDialFile(); }
    int BuildExtensionBookFile() override { return m_Session.BuildExtensionBookFile(); }
    net::CLinkSession& Session() { return m_Session; }

private:
    net::CLinkSession m_Session;
};

// Keeps what it is given; every transfer fails.
class UnconnectedLinkSession : public LinkSessionPort {
public:
    void SetUnitAddress(const std::string& host, int port) override {
        m_Host = host;
        m_Port = port;
    }
    void SetWorkFolder(const std::string& folder) override { m_WorkFolder = folder; }
    int ReceiveUnitData(int) override { return -1; }
    int SendUnitData(int) override { return -1; }
    int ReceiveSpeedDialData() override { return -1; }
    int SendSpeedDialData() override { return -1; }

    const std::string& Host() const { return m_Host; }
    int Port() const { return m_Port; }
    const std::string& WorkFolder() const { return m_WorkFolder; }

private:
    std::string m_Host;
    int m_Port = 0;
    std::string m_WorkFolder;
};

// Makes the session; `owner` is the window that owns the session's boxes.
using LinkSessionFactory = std::function<std::unique_ptr<LinkSessionPort>(QWidget* owner)>;

// Dial-up on pppd. The entries are the files of a peers folder; dialling starts pppd on an
// argument vector (no shell) with the entry, the number as one separate argument and the login
// in an options file that only the user can read. pppd's log lines and its exit status become
// the status events.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/dial_up.h"

namespace platform {

struct PppdSettings {
    std::string PppdPath = "/usr/sbin/pppd";
    std::string PeersFolder = "/etc/ppp/peers";
    // Folder of the per-call options file (the login); created 0700 beneath it.
    std::string RuntimeFolder = "/tmp";
    // Network interfaces folder: a "ppp*" interface there counts as a connection of another
    // program.
    std::string InterfacesFolder = "/sys/class/net";
    // How long a hang-up waits for pppd to end before it is killed.
    unsigned HangUpWaitMs = 3000;
};

// Code of pppd's exit status `status` (1-99) as a line error; 0 stays 0.
int32_t PppdExitCode(int status);

class PppdDialUp : public DialUpControl {
public:
    explicit PppdDialUp(PppdSettings settings = {});
    ~PppdDialUp() override;
    PppdDialUp(const PppdDialUp&) = delete;
    PppdDialUp& operator=(const PppdDialUp&) = delete;

    int32_t GetEntryCount() override;
    std::string GetEntryName(int32_t index) override;
    int32_t Dial(const std::string& entry, const std::string& number, const std::string& user,
                 const std::string& password) override;
    int32_t HangUp() override;
    int32_t EnumConnections(std::vector<ActiveDialConnection>* connections) override;

private:
    std::vector<std::string> ListEntries() const;
    void Follow(int fd);
    void HandleLine(const std::string& line);
    void Cleanup();

    PppdSettings m_Settings;
    std::mutex m_Mutex;
    std::condition_variable m_Exited;
    std::thread m_Reader;
    pid_t m_Pid = -1;
    bool m_Running = false;
    bool m_Connected = false;
    bool m_HangingUp = false;
    int32_t m_LastError = 0;
    std::string m_Entry;
    std::string m_ClientAddress;
    std::string m_ServerAddress;
    std::string m_OptionsFolder;
    std::string m_OptionsFile;
};

}  // namespace platform

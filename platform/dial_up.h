// Dial-up connections: the system's dial-up entries, dialling one with a number and a login,
// hanging up, and the progress of the connection as status events. The dial-up dialog talks only
// to this interface; the program runs it on pppd, the tests on a scripted stand-in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Connection states as the status events carry them.
inline constexpr int32_t kDialOpenPort = 0x00;
inline constexpr int32_t kDialPortOpened = 0x01;
inline constexpr int32_t kDialDeviceConnected = 0x03;
inline constexpr int32_t kDialAllDevicesConnected = 0x04;
inline constexpr int32_t kDialAuthenticate = 0x05;
inline constexpr int32_t kDialAuthenticated = 0x0E;
inline constexpr int32_t kDialProjected = 0x12;
inline constexpr int32_t kDialConnected = 0x2000;
inline constexpr int32_t kDialDisconnected = 0x2001;

// Error codes of the dial operation and the status events. The negative codes are the
// control's own; 600-999 are line errors with a text from LineErrorText.
inline constexpr int32_t kDialNoError = 0;
inline constexpr int32_t kDialErrorUnknown = -3;
inline constexpr int32_t kDialErrorBadArgument = -5;
inline constexpr int32_t kDialErrorAlreadyDialled = -2005;
inline constexpr int32_t kDialErrorEntryNotFound = -2003;
inline constexpr int32_t kDialErrorNumberTooLong = -2009;
inline constexpr int32_t kDialErrorUserTooLong = -2011;
inline constexpr int32_t kDialErrorPasswordTooLong = -2012;

// One status event: the connection state, an error code (0 none) and an extended error.
struct DialStatus {
    int32_t Status = 0;
    int32_t Error = 0;
    int32_t ExtendedError = 0;
};

// A connection that is up: its entry name and, once the network layer is up, the addresses
// of both ends of the link (dotted text, empty while unknown).
struct ActiveDialConnection {
    std::string EntryName;
    std::string ClientAddress;
    std::string ServerAddress;
};

class DialUpControl {
public:
    using StatusHandler = std::function<void(const DialStatus&)>;
    // Runs a function on the thread that must see the events (the shell's GUI thread).
    using Poster = std::function<void(std::function<void()>)>;

    virtual ~DialUpControl() = default;

    virtual int32_t GetEntryCount() = 0;
    // Name of entry 0 .. count-1; empty for any other index.
    virtual std::string GetEntryName(int32_t index) = 0;
    // Starts dialling `entry` with `number`; 0 when dialling has started and its progress will
    // arrive as status events, otherwise an error code.
    virtual int32_t Dial(const std::string& entry, const std::string& number, const std::string& user,
                         const std::string& password) = 0;
    // Ends the connection or the call in progress; returns the last error code.
    virtual int32_t HangUp() = 0;
    // The active connections; returns 0 on success.
    virtual int32_t EnumConnections(std::vector<ActiveDialConnection>* connections) = 0;

    // Where status events go, and through what they reach their thread (inline when unset).
    void SetStatusHandler(StatusHandler handler) { m_Handler = std::move(handler); }
    void SetPoster(Poster poster) { m_Poster = std::move(poster); }

protected:
    // Hands an event to the handler on the poster's thread.
    void Deliver(const DialStatus& status) {
        auto call = [handler = m_Handler, status] {
            if (handler) handler(status);
        };
        if (m_Poster)
            m_Poster(call);
        else
            call();
    }

private:
    StatusHandler m_Handler;
    Poster m_Poster;
};

// Text of a line error 600-999; empty for any other code.
std::string LineErrorText(int32_t code);

// A dialled number holds only "0"-"9", "*" and "#", and at least one of them.
bool IsDiallableNumber(const std::string& number);

}  // namespace platform

// A dial-up control for tests: its entries, dial result and connections are set by the test,
// every call is recorded, and the test fires the status events itself.
#pragma once

#include <string>
#include <vector>

#include "platform/dial_up.h"

class ScriptedDialUp : public platform::DialUpControl {
public:
    struct DialCall {
        std::string Entry, Number, User, Password;
    };

    std::vector<std::string> Entries;
    int32_t DialResult = 0;
    std::vector<platform::ActiveDialConnection> Connections;
    std::vector<DialCall> Dials;
    int HangUps = 0;

    int32_t GetEntryCount() override { return static_cast<int32_t>(Entries.size()); }
    std::string GetEntryName(int32_t index) override {
        return index >= 0 && static_cast<size_t>(index) < Entries.size() ? Entries[static_cast<size_t>(index)]
                                                                         : std::string();
    }
    int32_t Dial(const std::string& entry, const std::string& number, const std::string& user,
                 const std::string& password) override {
        Dials.push_back({entry, number, user, password});
        return DialResult;
    }
    int32_t HangUp() override {
        ++HangUps;
        return 0;
    }
    int32_t EnumConnections(std::vector<platform::ActiveDialConnection>* connections) override {
        *connections = Connections;
        return 0;
    }

    // Fires a status event as the real control would.
    void Emit(int32_t status, int32_t error = 0) { Deliver({status, error, 0}); }
};

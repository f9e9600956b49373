// Settings of the dial-up service: the login given to every call and where pppd and its peers
// are. Read from the user's settings file over the defaults; the login is never logged.
#pragma once

#include <string>

#include "platform/dial_up_pppd.h"

struct DialUpSettings {
    std::string LoginUser = "948372";
    std::string LoginPassword = "948372";
    platform::PppdSettings Pppd;
};

// The settings file: "$XDG_CONFIG_HOME/maintenance_tool/dial_up.ini" (or under ~/.config).
std::string DialUpSettingsPath();
// The defaults, overridden by the keys of the file at `path` that are present:
// [login] user, password; [pppd] path, peers.
DialUpSettings LoadDialUpSettings(const std::string& path);
// The settings in use: what a test installed, else the settings file's.
DialUpSettings CurrentDialUpSettings();
// Installs settings for the rest of the run (tests); nullptr goes back to the file.
void SetDialUpSettingsOverride(const DialUpSettings* settings);

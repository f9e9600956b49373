/*
 * Works out where the dial-up settings file lives, reads its login and pppd keys over the struct
 * defaults, and lets a test install settings that stand in for the file for the rest of the run;
 * without an override, every CurrentDialUpSettings call reads the file again.
 */
#include "app/dial_up_settings.h"

#include <QSettings>
#include <cstdlib>
#include <optional>

namespace {

std::optional<DialUpSettings> g_Override;

// A key missing from the file leaves the default as it is; a key that is present replaces the
// default, even when its value is empty.
void Take(QSettings& file, const char* key, std::string& value) {
    const QVariant stored = file.value(QString::fromLatin1(key));
    if (stored.isValid()) value = stored.toString().toStdString();
}

}  // namespace

std::string DialUpSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // Only an absolute XDG_CONFIG_HOME is used; a relative or empty one falls back to HOME, and
    // with HOME unset too the folder becomes "/.config".
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr ? home : "") + "/.config";
    }
    return folder + "/maintenance_tool/dial_up.ini";
}

DialUpSettings LoadDialUpSettings(const std::string& path) {
    DialUpSettings settings;
    QSettings file(QString::fromStdString(path), QSettings::IniFormat);
    Take(file, "login/user", settings.LoginUser);
    Take(file, "login/password", settings.LoginPassword);
    Take(file, "pppd/path", settings.Pppd.PppdPath);
    Take(file, "pppd/peers", settings.Pppd.PeersFolder);
    return settings;
}

DialUpSettings CurrentDialUpSettings() {
    return g_Override ? *g_Override : LoadDialUpSettings(DialUpSettingsPath());
}

void SetDialUpSettingsOverride(const DialUpSettings* settings) {
    if (settings != nullptr)
        g_Override = *settings;
    else
        g_Override.reset();
}

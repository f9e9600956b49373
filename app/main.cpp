// The program: checks that there is a display to show the menus on, then runs the application
// object's start-up (which runs the main menu) and its shut-down.
#include <sys/stat.h>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_object.h"
#include "app/installer_menu.h"

namespace {

// A local X display ":N" or ":N.S" whose socket is missing cannot be reached.
bool LocalDisplayMissing(const std::string& display) {
    if (display.empty() || display[0] != ':') return false;
    std::string number =
        display.substr(1, display.find('.') == std::string::npos ? std::string::npos : display.find('.') - 1);
    struct stat info {};
    return stat(("/tmp/.X11-unix/X" + number).c_str(), &info) != 0;
}

// Why the menus cannot be shown, or nothing when they can.
std::string MissingDisplay() {
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    std::string chosen = platformName != nullptr ? platformName : "";
    // These draw into memory only: the menus would wait for input nobody can give.
    if (chosen.rfind("offscreen", 0) == 0 || chosen.rfind("minimal", 0) == 0) {
        return "no display: QT_QPA_PLATFORM=" + chosen + " shows no window";
    }
    if (!chosen.empty() && chosen.rfind("xcb", 0) != 0 && chosen.rfind("wayland", 0) != 0)
        return std::string();
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string display = x != nullptr ? x : "";
    bool hasWayland = wayland != nullptr && *wayland != '\0';
    if (display.empty() && !hasWayland) return "no display: DISPLAY and WAYLAND_DISPLAY are not set";
    if (!hasWayland && LocalDisplayMissing(display))
        return "no display: X display " + display + " is not running";
    return std::string();
}

}  // namespace

int main(int argc, char** argv) {
    std::string missing = MissingDisplay();
    if (!missing.empty()) {
        std::fprintf(stderr, "maintenance_tool: %s (start it on a desktop, or under xvfb-run)\n",
                     missing.c_str());
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("maintenance_tool");
    InstallMenuLinks();
    g_App.InitInstance();
    return g_App.ExitInstance();
}

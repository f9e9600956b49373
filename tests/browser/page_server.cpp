// The web-setting server on the page set for the browser test, as the data-setting dialog runs
// it: the factory image, the generated pages registered, the speed-dial snapshot taken after the
// start. Prints "URL <first url>" once it listens, then answers lines on standard input:
//   READ <command>   the display line of the command keyed on terminal 1 ("LINE <text>")
//   QUIT             stops the server, commits the speed-dial copy and ends
#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>

#include "catalogue/command_runner.h"
#include "catalogue/speed_dial_store.h"
#include "engine/startup.h"
#include "files/install_layers.h"
#include "net/http/http_server.h"
#include "net/web/http_data_work.h"

namespace {

struct StderrWarnings : net::HttpWarningSink {
    void PostWarning(const std::string& text) override { std::cerr << "WARN " << text << std::endl; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: page_server <HTMLFiles folder>\n";
        return 2;
    }
    InstallDataLayers();
    InitDataImage();
    g_PhoneBookDuplicateCheck = 1;
    ResetStationUseLists();

    std::recursive_timed_mutex lock;
    StderrWarnings warnings;
    net::CEasyHttpServer server(lock, net::DefaultHttpDataWork());
    server.SetPort(0);
    server.SetDocumentRoot(std::string(argv[1]) + "/");
    server.SetIndexPage("hoshu.html");
    server.SetWarningSink(&warnings);
    if (DIR* dir = opendir(argv[1])) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() > 6 && name.compare(name.size() - 6, 6, "m.html") == 0)
                server.AddGeneratedPage(name, "dlltest.dll");
        }
        closedir(dir);
    }
    if (!server.Start()) return 1;
    {
        std::lock_guard<std::recursive_timed_mutex> guard(lock);
        SyncSpeedDialCopies(0);
    }
    std::cout << "URL " << server.StartUrl() << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.rfind("READ ", 0) == 0) {
            std::lock_guard<std::recursive_timed_mutex> guard(lock);
            const char* shown = RunCommandKeys(1, line.c_str() + 5);
            std::string text = shown != nullptr ? std::string(shown, strnlen(shown, 64)) : "--P";
            std::cout << "LINE " << text << std::endl;
        } else if (line == "QUIT") {
            break;
        }
    }
    std::lock_guard<std::recursive_timed_mutex> guard(lock);
    server.Stop();
    if (g_PhoneBookDuplicateCheck == 1) SyncSpeedDialCopies(1);
    return 0;
}

// Opening a web address in the desktop's browser, injectable for tests.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Starts "xdg-open <url>" from an argument vector (no shell), its output thrown away, and waits
// at most 1.5 s for it, never for the browser; false when the opener could not be started or
// failed within that time (no browser could be started).
bool OpenUrlInBrowser(const std::string& url);

// Replaces the opener (an empty function puts the real one back).
void SetBrowserOpener(std::function<bool(const std::string& url)> opener);

}  // namespace platform

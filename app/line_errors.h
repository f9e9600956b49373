// Message boxes for the line errors that a refused dial can report.
#pragma once

#include <cstdint>
#include <string>

// A box without owner, with an OK button and no icon.
void ShowMessageBox(const std::string& text, const std::string& caption);

// Shows the text of a line error code (0x80000001-0x80000056) with `caption`; any other code
// shows nothing.
void ShowLineError(uint32_t code, const std::string& caption);

// The text ShowLineError shows for `code`; empty when it shows nothing.
std::string LineErrorMessage(uint32_t code);

// Terminal numbers of the LAN and IP address settings, also used by the command pre-processing.
#pragma once

#include <cstdint>

#include "engine/terminal.h"

// 000 gives 0; 1dd with dd 01-56 gives 1-56, 2dd with dd 01-48 gives 61-108; everything else 255
// (157-160, every 3dd and 8dd number).
uint8_t ParseLanTerminalNumber(const TerminalWork* record, uint8_t col);

// 1dd with dd 01-56 gives 1-56, 2dd with dd 01-48 gives 61-108, 3dd with dd 01-78 gives 109-186;
// everything else, 000, 157-160, 8dd and any character that is not a digit included, gives 255.
uint8_t ParseTerminalNumberNo157(const TerminalWork* record, uint8_t col);
// The same for the three characters of a command text from position col; 255 when the text
// ends before them.
uint8_t ParseTerminalNumberNo157(const char* text, unsigned col);

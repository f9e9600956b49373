// Keys maintenance commands into the programming-mode engine and reads back the display line.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kConsoleTextChars = 48;
// Display line of terminal 1 after the last console key, blank-padded, no terminator.
extern char g_ConsoleText[kConsoleTextChars];

// Keys the command on the terminal and returns its display line, or nullptr when the line shows
// "--P". The line stays valid until the next key reaches that terminal.
const char* RunCommandKeys(uint8_t terminal, const char* command);

// Keys one character on terminal 1: 0 taken, 1 an entry completed, 2 taken with another result,
// 3 not taken with a result left; a key ignored outright gives 0.
uint8_t TypeConsoleKey(uint8_t key);

// Keys count characters on terminal 1 as TypeConsoleKey does; g_ConsoleText is refreshed once,
// after the last key (the walkers read the console only then).
void TypeConsoleKeys(const char* keys, size_t count);

// Fixed key senders: "*120" and the selector; "*08199" and one or two digits; "*082999" and one
// to four digits. Each returns 0, the first 1 for a selector other than 0-2.
uint8_t SendCode120Selector(uint8_t selector);
uint8_t SendCode081Digits(const char* digits);
uint8_t SendCode082Digits(const char* digits);

// Work on commands that reach the engine from outside the keypad, before they are keyed: a
// command built from a posted web form, and a command built from an imported data or transfer
// file. Positions count from the "*" at 0; the program code stands at 1-3 (1-4 for a four-digit
// code) and the fields follow. A position at or past the end of the text reads as its end.
#pragma once

#include <cstdint>
#include <string>

// The key functions whose code-030 assignment both pre-processors store themselves.
bool IsDirectStoreFunction(int function);

// One flag per (two-digit number at 4-5, digit at 6) of a web code-619 command, at 10 x number +
// digit; written and read only by PreprocessWebCommand.
inline constexpr unsigned kCode619Flags = 1000;
extern uint32_t g_Code619Flags[kCode619Flags];

// Rewrites a web command in place and stores its key assignment; the caller then keys it with
// RunCommandKeys on terminal 1. Always 0.
int PreprocessWebCommand(std::string& command);

// Fills the fields a data file leaves out, stores the values the engine has no SET handler for
// and keys companion commands. 0 when the command has been applied and must not be keyed; 1 when
// the caller must key it.
int PreprocessImportedCommand(std::string& command);

// PreprocessImportedCommand, then RunCommandKeys on terminal 1 when it asks for it. Always 0.
int RunImportedCommand(std::string& command);

// One key-assignment line of an imported file (store form) into the key tables. Always 0.
int RunImportedKeyLine(std::string& line);

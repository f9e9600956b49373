/*
 * Holds the terminal work records and the single programming context, and maps terminal numbers
 * 1-255 to work records.
 */
#include "engine/terminal.h"

TerminalWork g_TerminalWork[kTerminalRecords];
ProgrammingContext g_ProgrammingContext;

TerminalWork* GetTerminalWork(unsigned number) {
    if (number == 0 || number > kTerminalRecords) return nullptr;
    return &g_TerminalWork[number - 1];
}

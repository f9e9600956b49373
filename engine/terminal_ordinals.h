// Terminal ordinals, the code-861 items and the week time table.
#pragma once

#include <cstdint>

#include "engine/terminal.h"

inline constexpr uint16_t kNoTerminalOrdinal = 0xFFFF;
inline constexpr unsigned kCode861Items = 52;  // bytes 0-51, items 1-51 used
inline constexpr unsigned kWeekDays = 7;

// The code-861 items, written by the settings-file import, 0 until imported.
extern uint8_t g_Code861Table[kCode861Items];
// Seven 4-byte day entries:
//   byte 0: bits 6-4 end minute tens, bits 3-0 end minute units;
//   byte 1: bits 7-6 mode, bits 5-4 end hour tens, bits 3-0 end hour units;
//   byte 2: bits 6-4 start minute tens, bits 3-0 start minute units;
//   byte 3: bits 7-6 mode again, bits 5-4 start hour tens, bits 3-0 start hour units.
extern uint8_t g_WeekTimeTable[kWeekDays][4];

// 0-based position of a port in terminal-number order (1-56, 105-108, 57-104, 129-206, 240-255);
// 0xFFFF for a PortIndex outside those ranges.
uint16_t PortIndexToTerminalOrdinal(uint8_t port);

// Byte n of the code-861 table; 0 for n outside the table.
uint8_t GetCode861Item(uint8_t n);

// SET and READ handlers of the week time table; no command names them.
uint8_t SetWeekTimeTable(TerminalWork* record);
uint8_t ReadWeekTimeTable(TerminalWork* record);

// Main-unit status and information values shown by the read-only information codes. Only the
// settings-file import writes the status bytes; nothing in this system writes the rest, so they
// read as zero.
#pragma once

#include <cstdint>

// Code 021: byte 0 = 1 once a code-021 line has been imported; byte 1 = 0x10 when its value was 1.
extern uint8_t g_Status021[2];
// Code 9410: the imported digit.
extern uint8_t g_Status9410[1];

// Status words of code 004, items 00, 01, 02, 09, 98 and 99 in that order.
inline constexpr unsigned kInfoStatusWords = 6;
extern uint16_t g_InfoStatusWords[kInfoStatusWords];
// Six-character texts of code 003, items 01, 90 and 91 in that order.
inline constexpr unsigned kInfoTexts = 3;
inline constexpr unsigned kInfoTextSize = 6;
extern uint8_t g_InfoTexts[kInfoTexts][kInfoTextSize];
// The terminal configuration: the TerminalWork record number of items 1-10 of code 020, 0 none.
inline constexpr unsigned kInfoTerminalItems = 10;
extern uint8_t g_InfoTerminalRecords[kInfoTerminalItems];

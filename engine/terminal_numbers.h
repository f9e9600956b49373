// Terminal numbers and port order.
//
// A terminal is keyed as 1dd, 2dd or 3dd (000 for none) and held as an internal number counted
// straight through the three ranges: 1-60, 61-108, 109-186. The per-port tables of the image use
// another order, the PortIndex: 1-56 for 101-156, 57-104 for 201-248, 105-108 for 157-160,
// 129-206 for 301-378; 249-255 are records beyond the ports (shown as 800-806).
#pragma once

#include <cstdint>

#include "engine/terminal.h"

inline constexpr uint8_t kTerminalRefused = 255;
inline constexpr uint8_t kOrdinaryTerminalCount = 108;

// Conversions.
uint8_t TerminalToPortIndex(uint8_t n);
uint8_t ToImageOrder(uint8_t n);
uint8_t OrdinaryTerminalToImageOrder(uint8_t n);
uint16_t ImageOrderToNumber(uint8_t p);
// Splits ImageOrderToNumber(p) into g_DecimalDigits; returns what SplitDecimalDigits returns.
uint8_t ImageOrderToDigits(uint8_t p);
uint8_t GetOrdinaryTerminalCount();
uint8_t PortToGroupNumber(uint8_t n);
uint8_t CheckGroupFirstPort(uint8_t n);
// 255 for 0 and 255; 0 for 157-160; 1 for the other first- and second-range numbers; 3 for the
// third range; 2 for 187-254.
uint8_t ClassifyTerminal(uint8_t n);

// Parsers of three characters at a column of the display line; 000 gives 0, a refusal 255.
uint8_t ParseTerminalNumber(const TerminalWork* record, uint8_t col);
uint8_t ParseTerminalNumberPlain(const TerminalWork* record, uint8_t col);
uint8_t ParseTerminalNumberNo8(const TerminalWork* record, uint8_t col);
uint8_t ParseTerminalNumber108(const TerminalWork* record, uint8_t col);
uint8_t ParseOrdinaryTerminalNumber(const TerminalWork* record, uint8_t col);
uint8_t ParseImagePortNumber(const TerminalWork* record, uint8_t col);

// Appends the three digits of PortIndex p; the digits stay in g_DecimalDigits.
void AppendTerminalNumber(TerminalWork* record, uint8_t p);

// Fields of the station-copy command (code 838): first and last target terminal, source
// terminal and mode. 0 and the outputs written on acceptance; 1 when refused (outputs untouched).
uint8_t ParseStationCopyRange(const TerminalWork* record, uint8_t* first, uint8_t* last, uint8_t* source,
                              uint8_t* mode);
uint8_t CheckStationCopyRange(const TerminalWork* record);

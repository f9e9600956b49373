// Display-field parsers and formatters: SET handlers parse their fields from the display line by
// column, READ handlers append the stored value at LineLength.
#pragma once

#include <cstdint>

#include "engine/terminal.h"

// These parsers sum n decimal columns starting at col. A result outside lo-hi becomes 255, 0xFFFF
// or 0xFFFFFFFF respectively.
uint8_t ParseByteField(const TerminalWork* record, uint8_t col, uint8_t n, uint8_t lo, uint8_t hi);
uint16_t ParseWordField(const TerminalWork* record, uint8_t col, uint8_t n, uint16_t lo, uint16_t hi);
uint32_t ParseDwordField(const TerminalWork* record, uint8_t col, uint8_t n, uint32_t lo, uint32_t hi);

// These append n characters in the given base, or nothing when n is 0 or the base is below 2, and
// return n.
uint8_t AppendNumber(TerminalWork* record, uint16_t value, uint8_t n, uint8_t base);
uint8_t AppendNumber32(TerminalWork* record, uint32_t value, uint8_t n, uint8_t base);
char NibbleToHexChar(unsigned v);
uint8_t HexCharToNibble(char c);
uint8_t DialDigitValue(char c);

// DialDigits buffers hold one character per nibble. The Verify functions return 0 on a full match
// and 2 otherwise, and the Append functions stop at a blank nibble.
void ParseDialDigits(const TerminalWork* record, uint8_t n, uint8_t col, uint8_t* buf);
uint8_t VerifyDialDigits(const TerminalWork* record, uint8_t n, uint8_t col, const uint8_t* buf);
void AppendDialDigits(TerminalWork* record, uint8_t n, const uint8_t* buf);
void ParseDialDigitsLowFirst(const TerminalWork* record, uint8_t n, uint8_t col, uint8_t* buf);
uint8_t VerifyDialDigitsLowFirst(const TerminalWork* record, uint8_t n, uint8_t col, const uint8_t* buf);
void AppendDialDigitsLowFirst(TerminalWork* record, uint8_t n, const uint8_t* buf);
// ClearNibbles returns 2 when an odd n leaves a non-zero low nibble. AppendNibbleDigits stops at
// nibble 0xF.
uint8_t ClearNibbles(uint8_t n, uint8_t* buf);
void AppendNibbleDigits(TerminalWork* record, uint8_t n, const uint8_t* buf);

// Hex buffers are read and written high nibble first; the Verify function returns 2 on mismatch.
void ParseHexBytes(const TerminalWork* record, uint8_t n, uint8_t col, uint8_t* buf);
uint8_t VerifyHexBytes(const TerminalWork* record, uint8_t n, uint8_t col, const uint8_t* buf);
void AppendHexBytes(TerminalWork* record, uint8_t n, const uint8_t* buf);

// A DigitPair is one byte shown as two characters, with "0" as nibble 0 and ':' as 0xA.
void ParseDigitPair(const TerminalWork* record, uint8_t col, uint8_t* byte);
uint8_t VerifyDigitPair(const TerminalWork* record, uint8_t col, uint8_t byte);
void AppendDigitPair(TerminalWork* record, uint8_t byte);

// These return 1 when any of the n columns is not '0' or not blank, respectively, and 0 otherwise.
uint8_t HasNonZeroDigit(const TerminalWork* record, uint8_t col, uint8_t n);
uint8_t HasNonBlank(const TerminalWork* record, uint8_t col, uint8_t n);
uint8_t CountLeadingDigits(const char* text, uint8_t n);
// Scans at most 16 columns up to a blank or NUL; returns 255 when that run contains a non-digit.
uint8_t MeasureDigitField(const TerminalWork* record, uint8_t col);

// Character at a column of the line; NUL past the line's storage.
inline char LineCharAt(const TerminalWork* record, unsigned col) {
    // Reading past kLineStorage yields NUL, so field scanners stop or mismatch there instead of
    // indexing beyond DisplayLine.
    return col < kLineStorage ? record->DisplayLine[col] : '\0';
}

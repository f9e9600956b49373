// Number text and dial-character conversions.
#pragma once

#include <cstdint>

// Row n for nibble code n: code, hexadecimal letter, dial character, spare.
struct DialCharRow {
    uint8_t Code;
    char Letter;
    char DialChar;
    uint8_t Spare;
};
extern const DialCharRow g_DialCharTable[16];

struct DecimalDigits {
    uint32_t Number;
    uint8_t Digits[12];  // digit i counted from the right, units first
};
extern DecimalDigits g_DecimalDigits;

uint16_t ParseNumber4(const char* text);
uint8_t SplitDecimalDigits(uint32_t number);

char NibbleToDialChar(uint8_t nibble);
char HighNibbleToDialChar(uint8_t byte);
char NibbleToHexDigit(uint8_t nibble);
char LowNibbleToHexDigit(uint8_t nibble);
char HighNibbleToHexDigit(uint8_t byte);
uint8_t HexDigitToNibble(char c);
uint8_t HexDigitToHighNibble(char c);

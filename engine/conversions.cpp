/*
 * Converts between numbers, decimal text and nibble codes, using one row of g_DialCharTable per
 * nibble: its Letter column for hexadecimal digits and its DialChar column for dial characters.
 */
#include "engine/conversions.h"

#include <cstring>

// Nibble 0 dials as a space and nibble A as '0'.
const DialCharRow g_DialCharTable[16] = {
    {0x0, '0', ' ', 0}, {0x1, '1', '1', 0}, {0x2, '2', '2', 0}, {0x3, '3', '3', 0},
    {0x4, '4', '4', 0}, {0x5, '5', '5', 0}, {0x6, '6', '6', 0}, {0x7, '7', '7', 0},
    {0x8, '8', '8', 0}, {0x9, '9', '9', 0}, {0xA, 'A', '0', 0}, {0xB, 'B', '*', 0},
    {0xC, 'C', '#', 0}, {0xD, 'D', 'P', 0}, {0xE, 'E', 'H', 0}, {0xF, 'F', 'M', 0},
};

DecimalDigits g_DecimalDigits;

// Reads at most four leading digits: "12a" gives 12 and "12345" gives 1234; 0xFFFF means there is
// no leading digit.
uint16_t ParseNumber4(const char* text) {
    if (text == nullptr || text[0] < '0' || text[0] > '9') return 0xFFFF;
    uint16_t value = 0;
    for (int i = 0; i < 4 && text[i] >= '0' && text[i] <= '9'; ++i)
        value = static_cast<uint16_t>(value * 10 + (text[i] - '0'));
    return value;
}

// Returns the index of the most significant digit: 305 gives digits 5, 0, 3 and returns 2. Number
// ends holding the input again.
uint8_t SplitDecimalDigits(uint32_t number) {
    std::memset(g_DecimalDigits.Digits, 0, sizeof g_DecimalDigits.Digits);
    g_DecimalDigits.Number = number;
    uint8_t i = 0;
    while (g_DecimalDigits.Number > 9) {
        g_DecimalDigits.Digits[i] = static_cast<uint8_t>(g_DecimalDigits.Number % 10);
        g_DecimalDigits.Number /= 10;
        ++i;
    }
    g_DecimalDigits.Digits[i] = static_cast<uint8_t>(g_DecimalDigits.Number);
    g_DecimalDigits.Number = number;
    return i;
}

char NibbleToDialChar(uint8_t nibble) {
    return g_DialCharTable[nibble & 0x0F].DialChar;
}
char HighNibbleToDialChar(uint8_t byte) {
    return NibbleToDialChar(byte >> 4);
}
char NibbleToHexDigit(uint8_t nibble) {
    return g_DialCharTable[nibble & 0x0F].Letter;
}
char LowNibbleToHexDigit(uint8_t nibble) {
    return NibbleToHexDigit(nibble);
}
char HighNibbleToHexDigit(uint8_t byte) {
    return NibbleToHexDigit(byte >> 4);
}

// Only uppercase letters match; any other character gives 0, the same as '0'.
uint8_t HexDigitToNibble(char c) {
    for (const DialCharRow& row : g_DialCharTable) {
        if (row.Letter == c) return row.Code;
    }
    return 0;
}

uint8_t HexDigitToHighNibble(char c) {
    return static_cast<uint8_t>(HexDigitToNibble(c) << 4);
}

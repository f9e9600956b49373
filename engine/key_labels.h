// Key-function label table and the station-number to key-record conversion.
#pragma once

#include <array>
#include <cstdint>

inline constexpr unsigned kKeyLabelBytes = 15;
inline constexpr unsigned kKeyLabelLanguages = 4;  // Japanese, English, Italian, Spanish
inline constexpr unsigned kKeyLabelJapanese = 0;

// 62-byte row: a 16-bit word (least significant byte first), then four labels of 15 bytes.
// For the function tables the word is the function's marker index in the station key record,
// 0 when the function has none.
struct KeyLabelRow {
    uint8_t Code[2];
    char Labels[kKeyLabelLanguages][kKeyLabelBytes];
};
static_assert(sizeof(KeyLabelRow) == 62);

// Four row blocks: functions 0-16, 700-735, 800-899 and 900-999.
struct KeyFunctionBlock {
    uint16_t FirstFunction;
    uint16_t LastFunction;
    uint16_t FirstRow;
};
inline constexpr std::array<KeyFunctionBlock, 4> kKeyFunctionBlocks = {{
    {0, 16, 0},
    {700, 735, 17},
    {800, 899, 53},
    {900, 999, 153},
}};
inline constexpr unsigned kKeyFunctionLabelRows = 253;

extern const std::array<KeyLabelRow, kKeyFunctionLabelRows> g_KeyFunctionLabels;

// The row of a function number; nullptr for a number without one (17-699, 736-799, above 999).
const KeyLabelRow* GetKeyFunctionLabelRow(uint16_t function);
// The first word of the function's row; 0 for a number without a row.
uint16_t GetKeyFunctionMarker(uint16_t function);

// Key-record number of a station: 101-156 give 1-56, 157-160 give 105-108, 301-372 give 57-128;
// every other number, and 373-378 whose records would lie beyond the 128 records, gives 0.
uint8_t StationToKeyIndex(uint16_t station);

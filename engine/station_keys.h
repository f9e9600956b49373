// Station key records and key assignment.
//
// StationKeyRecord (423 bytes, g_StationKeys records 1-128):
//   bytes 0-71    36 key entries of 2 bytes, key k at 2(k - 1); low nibble of the first byte is
//                 the kind; kind 12 holds a function number: hundreds in the high nibble of the
//                 first byte, tens and units as BCD in the second (0x0C 0x00 is the empty key)
//   bytes 72-221  function map: byte 71 + m for marker index m (1-150) holds the position code
//                 of the key holding that function, 0 when none does
//   bytes 419-422 written by the key defaults
#pragma once

#include <cstdint>

#include "engine/start_services.h"

inline constexpr unsigned kKeyEntryKindEmpty = 0x0C;
inline constexpr unsigned kFunctionMapBase = 71;  // byte of marker m is 71 + m

// Row k for key k: class, two bytes not used here, position code.
struct KeyPositionRow {
    uint8_t Class;
    uint8_t Spare1;
    uint8_t Spare2;
    uint8_t PositionCode;
};
extern const KeyPositionRow g_KeyPositionTable[37];

// Row: code, hexadecimal letter, dial character. Rows 17-19 repeat rows 13-15; lookups take the
// first matching row.
struct KeyDigitRow {
    uint8_t Code;
    char Letter;
    char Character;
};
extern const KeyDigitRow g_KeyDigitTable[24];

uint8_t ToBcdByte(uint8_t value);

// Station: record 1-128; key 1-36; value: the function number as BCD digits (hundreds in bits
// 11-8, tens 7-4, units 3-0; a nonzero digit in bits 15-12 means 1,000 or more). A station or key
// out of range changes nothing.
void AssignStationKey(uint8_t station, uint8_t key, uint16_t value);
void ClearStationKey(uint8_t station, uint8_t key);
uint16_t StoreKeyFunction(uint8_t station, uint8_t key, uint16_t value);

uint8_t KeyDigitCharToCode(char c);
uint8_t KeyDigitCharToHighNibble(char c);
char KeyDigitCodeToChar(uint8_t code);

// Key-record number of a station number; 0 for a number without a record.
uint8_t ConvertStationNumber(uint16_t station);

// Speed-dial records in their text and stored forms: field layout, the dial-character nibble
// table, unpacking and ordering of packed numbers, and the layout of the speed-dial area by
// capacity mode. Image-level: the number index and the stores both build on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/image.h"

// ---- A 79-byte speed-dial (or extension phone-book) record. Text form: every field a
// NUL-terminated text, the trunk group a binary value when storing and a digit character when
// reading. Stored form: the number packed two dial characters per byte (bytes 12-24 zero), the
// other texts NUL-padded, the trunk group a binary value 0-7.
inline constexpr unsigned kSpeedDialNumberField = 0;  // 25 bytes
inline constexpr unsigned kSpeedDialNumberChars = 24;
inline constexpr unsigned kSpeedDialReadingField = 25;  // 21 bytes
inline constexpr unsigned kSpeedDialReadingChars = 20;
inline constexpr unsigned kSpeedDialNameField = 46;  // 21 bytes
inline constexpr unsigned kSpeedDialNameChars = 20;
inline constexpr unsigned kSpeedDialUnusedField = 67;  // 4 bytes, not used
inline constexpr unsigned kSpeedDialUseField = 71;     // 4 bytes
inline constexpr unsigned kSpeedDialUseChars = 3;
inline constexpr unsigned kSpeedDialGroupField = 75;  // 3 bytes
inline constexpr unsigned kSpeedDialGroupChars = 2;
inline constexpr unsigned kSpeedDialTrunkGroupField = 78;
inline constexpr unsigned kExtensionBookTextChars = 10;  // name and reading of an extension

// The text form as fields: the stores and reads take it, and their callers fill and read it by
// name.
struct SpeedDialText {
    char Number[kSpeedDialNumberChars + 1];
    char Reading[kSpeedDialReadingChars + 1];
    char Name[kSpeedDialNameChars + 1];
    char Unused[kSpeedDialUseField - kSpeedDialUnusedField];
    char Use[kSpeedDialUseChars + 1];
    char Group[kSpeedDialGroupChars + 1];
    char TrunkGroup;

    char* Bytes() { return reinterpret_cast<char*>(this); }
    const char* Bytes() const { return reinterpret_cast<const char*>(this); }
};
static_assert(sizeof(SpeedDialText) == kSpeedDialRecordSize);
static_assert(offsetof(SpeedDialText, Number) == kSpeedDialNumberField);
static_assert(offsetof(SpeedDialText, Reading) == kSpeedDialReadingField);
static_assert(offsetof(SpeedDialText, Name) == kSpeedDialNameField);
static_assert(offsetof(SpeedDialText, Unused) == kSpeedDialUnusedField);
static_assert(offsetof(SpeedDialText, Use) == kSpeedDialUseField);
static_assert(offsetof(SpeedDialText, Group) == kSpeedDialGroupField);
static_assert(offsetof(SpeedDialText, TrunkGroup) == kSpeedDialTrunkGroupField);

// ---- Dial characters: nibble 0 ends a number (a blank when packing).
struct SpeedDialDigitRow {
    char Letter;  // hexadecimal letter of the nibble
    char Dial;    // dial character of the nibble
};
extern const std::array<SpeedDialDigitRow, 16> g_SpeedDialDigitTable;

// Dial character of the low four bits of a byte, and of the high four bits.
char SpeedDialNibbleToChar(uint8_t byte);
char SpeedDialHighNibbleToChar(uint8_t byte);
// Nibble of a dial character, 0 when it is not one; the second form shifted into the high bits.
uint8_t SpeedDialCharToNibble(char c);
uint8_t SpeedDialCharToHighNibble(char c);
// 12 packed bytes into 24 dial characters, a blank for every nibble 0.
void UnpackSpeedDialDigits(const uint8_t* packed, char* out);
// Byte order over 24 characters: 0 equal, 1 a sorts after b, 2 a sorts before b.
uint8_t CompareDialDigits(const char* a, const char* b);

// ---- Layout of the speed-dial area for the current capacity mode.
// Entries of the system speed-dial table: 10,000 large, 990 small.
unsigned SpeedDialTableEntries();
// Records of a block of the extension area: 32 large, 10 small.
unsigned ExtensionBookBlockRecords();
// Records of the extension area: 4,096 large, 13,096 small.
unsigned ExtensionBookRecords();
// Extension-area record (block, slot) of `area` (the current area or a copy laid out alike), or
// nullptr when the address lies outside the extension area of the current layout.
uint8_t* ExtensionBookRecord(uint8_t* area, unsigned block, unsigned slot);

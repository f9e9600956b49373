// What every SET and READ handler shares: field columns with the four-digit shift, the current
// row's parameters, wide parsers, single-or-range keys, port ranges in terminal-number order and
// read-back checks. A SET handler refuses (1) before it writes anything; a read-back difference
// gives 2 and keeps the stored value.
#pragma once

#include <cstdint>

#include "engine/descriptors.h"
#include "engine/display_line.h"
#include "engine/field_codecs.h"
#include "engine/packed_fields.h"
#include "engine/terminal_numbers.h"

inline constexpr uint8_t kStored = 0;
inline constexpr uint8_t kRefused = 1;
inline constexpr uint8_t kReadBackDiffers = 2;
inline constexpr uint8_t kShown = 0;

// One slot's pair of handlers; each decade file holds the pairs of its ten slots.
struct HandlerPair {
    CommandHandler Set;
    CommandHandler Read;
};
inline constexpr HandlerPair kRefusingPair = {RefuseCommand, RefuseCommand};
inline constexpr HandlerPair kAcceptingPair = {AcceptCommand, AcceptCommand};

// Fills the engine's slot tables g_SetHandlers and g_ReadHandlers with every slot's pair; run
// once at start, before the first command is keyed.
void InstallHandlerSlots();

// ---- Columns and the current row ----------------------------------------------------------

// Column of a field given for a three-digit code; one further right for a four-digit code.
inline uint8_t FieldColumn(uint8_t col) {
    return static_cast<uint8_t>(col + g_FourDigitCode);
}
inline char FieldChar(const TerminalWork* r, uint8_t col) {
    return LineCharAt(r, FieldColumn(col));
}
// An empty field (closed early by "#") holds a blank in its first column.
inline bool IsFieldBlank(const TerminalWork* r, uint8_t col) {
    return FieldChar(r, col) == ' ';
}
// The program code's digits, for handlers that vary a rule by code.
inline bool IsCode(const TerminalWork* r, const char* code) {
    for (int i = 0; code[i] != '\0'; ++i) {
        if (r->DisplayLine[i] != code[i]) return false;
    }
    return true;
}

inline uint8_t CurrentKind() {
    return CurrentDescriptor().Kind;
}
inline uint8_t CurrentSubIndex() {
    return CurrentDescriptor().SubIndex;
}
inline uint8_t CurrentMask() {
    return CurrentDescriptor().Mask;
}

// ---- Parsers at field columns (the four-digit shift added) ----------------------------------

inline uint8_t ParseByteAt(const TerminalWork* r, uint8_t col, uint8_t n, uint8_t lo, uint8_t hi) {
    return ParseByteField(r, FieldColumn(col), n, lo, hi);
}
inline uint16_t ParseWordAt(const TerminalWork* r, uint8_t col, uint8_t n, uint16_t lo, uint16_t hi) {
    return ParseWordField(r, FieldColumn(col), n, lo, hi);
}
inline uint32_t ParseDwordAt(const TerminalWork* r, uint8_t col, uint8_t n, uint32_t lo, uint32_t hi) {
    return ParseDwordField(r, FieldColumn(col), n, lo, hi);
}

inline constexpr uint32_t kWideRefused = 0xFFFFFFFFu;
// A field of n digits read without wrapping: kWideRefused when a column is not a digit or the
// value lies outside lo-hi. Fields whose range reaches the width of their byte or word use it, so
// that 255 is a value and 256 is refused.
uint32_t ParseWideAt(const TerminalWork* r, uint8_t col, uint8_t n, uint32_t lo, uint32_t hi);

// A terminal number at a field column with one of the terminal parsers.
using TerminalParser = uint8_t (*)(const TerminalWork* record, uint8_t col);
inline uint8_t ParseTerminalAt(const TerminalWork* r, uint8_t col,
                               TerminalParser parse = ParseTerminalNumber) {
    return parse(r, FieldColumn(col));
}

// ---- Setting bytes ------------------------------------------------------------------------------

inline constexpr unsigned kSettingPointerCount = 86;
// Block starts of g_SettingPointers.
inline constexpr unsigned kSettingsOf3 = 0, kSettingsOf40 = 32, kSettingsOf55 = 40, kSettingsOf63 = 58,
                          kSettingsLooseA = 63, kSettingsLooseB = 80;
extern uint8_t* const g_SettingPointers[kSettingPointerCount];
// The setting byte of entry base + index; nullptr past the table.
inline uint8_t* SettingByte(unsigned entry) {
    return entry < kSettingPointerCount ? g_SettingPointers[entry] : nullptr;
}

// ---- Single key or key range ------------------------------------------------------------------

// Keys and the column (for a three-digit code) where the data begin.
struct KeyRange {
    uint8_t First;
    uint8_t Last;
    uint8_t DataColumn;
};
// Two-digit keys lo-hi at column 4: "-" at 7 a single key, "-" at 8 refused, else a second key at
// 7-8 (at least the first) and "-" at 9. 0 accepted, 1 refused.
uint8_t ParseKeyRange2(const TerminalWork* r, uint8_t lo, uint8_t hi, KeyRange* out);
// Terminal keys at column 4: "-" at 8 a single terminal, else a second one at 8-10 and "-" at 11
// (without that "-" the range is refused);
// both parsed with `parse`, the second not below the first. 0 accepted, 1 refused.
uint8_t ParseTerminalRange(const TerminalWork* r, TerminalParser parse, KeyRange* out);
// A single key only (the form READ handlers take).
inline bool IsSingleKey(const KeyRange& k) {
    return k.First == k.Last;
}

// Visits every terminal from first to last in terminal-number order with its PortIndex, skipping
// numbers without one; stops at the first nonzero result (a read-back difference) and returns it.
template <typename Visit>
uint8_t ForEachPortInRange(uint8_t firstTerminal, uint8_t lastTerminal, Visit&& visit) {
    for (unsigned t = firstTerminal; t <= lastTerminal; ++t) {
        const uint8_t port = TerminalToPortIndex(static_cast<uint8_t>(t));
        if (port == 0 || port == kTerminalRefused) continue;
        const uint8_t result = visit(port);
        if (result != 0) return result;
    }
    return 0;
}

// ---- Stores and read-back ----------------------------------------------------------------------

// Value 1 sets the mask bits, 0 clears them.
inline void StoreFlagBits(uint8_t* byte, uint8_t mask, uint8_t value) {
    *byte = value ? static_cast<uint8_t>(*byte | mask) : static_cast<uint8_t>(*byte & ~mask);
}
// Value 1 needs every mask bit set, 0 every mask bit clear.
inline uint8_t VerifyFlagBits(uint8_t byte, uint8_t mask, uint8_t value) {
    return (value ? (byte & mask) == mask : (byte & mask) == 0) ? kStored : kReadBackDiffers;
}
inline uint8_t VerifyEqual(unsigned stored, unsigned expected) {
    return stored == expected ? kStored : kReadBackDiffers;
}

// ---- READ output ---------------------------------------------------------------------------------

inline void AppendDigit(TerminalWork* r, unsigned v) {
    AppendLineChar(r, NibbleToHexChar(v));
}
inline void AppendComma(TerminalWork* r) {
    AppendLineChar(r, ',');
}
inline void AppendFlag(TerminalWork* r, bool set) {
    AppendLineChar(r, set ? '1' : '0');
}

// ---- Packed fields of a byte -------------------------------------------------------------------

// A field of a setting byte through its setter and getter of packed_fields.h.
struct PackedField {
    void (*Set)(uint8_t value, uint8_t* byte);
    uint8_t (*Get)(uint8_t byte);
};
inline constexpr PackedField kFieldBits76{SetBits76, GetBits76}, kFieldBits54{SetBits54, GetBits54},
    kFieldBits43{SetBits43, GetBits43}, kFieldBits32{SetBits32, GetBits32},
    kFieldBits10{SetBits10, GetBits10}, kFieldBits765{SetBits765, GetBits765},
    kFieldBits654{SetBits654, GetBits654}, kFieldBits210{SetBits210, GetBits210},
    kFieldLowNibble{SetLowNibble, GetLowNibble}, kFieldHighNibble{SetHighNibble, GetHighNibble};
// Stores the value into the field and reads it back: 0, or 2 on a difference.
inline uint8_t StorePackedField(const PackedField& field, uint8_t* byte, uint8_t value) {
    field.Set(value, byte);
    return VerifyEqual(field.Get(*byte), value);
}

// ---- Two-digit codes -----------------------------------------------------------------------------

// The two-digit codes 00-64 that a field accepts: the index itself, 255 for a refused code. An
// accepted code is stored as the DigitPair of its two typed characters.
inline constexpr unsigned kTwoDigitCodes = 65;
inline constexpr uint8_t kNoCode = 255;
// 00, 07-14, 20-24, 30-34, 40-44, 50-54, 60-64.
inline constexpr uint8_t g_TwoDigitValueMap[kTwoDigitCodes] = {
    0,  255, 255, 255, 255, 255, 255, 7,   8,  9,  10, 11,  12,  13,  14,  255, 255, 255, 255, 255, 20, 21,
    22, 23,  24,  255, 255, 255, 255, 255, 30, 31, 32, 33,  34,  255, 255, 255, 255, 255, 40,  41,  42, 43,
    44, 255, 255, 255, 255, 255, 50,  51,  52, 53, 54, 255, 255, 255, 255, 255, 60,  61,  62,  63,  64,
};
// 00, 09, 11-14, 21-24, 31-34, 41-44, 51-54, 61-64.
inline constexpr uint8_t g_PairCodeMap[kTwoDigitCodes] = {
    0,  255, 255, 255, 255, 255, 255, 255, 255, 9,  255, 11,  12,  13,  14,  255, 255, 255, 255, 255, 255, 21,
    22, 23,  24,  255, 255, 255, 255, 255, 255, 31, 32,  33,  34,  255, 255, 255, 255, 255, 255, 41,  42,  43,
    44, 255, 255, 255, 255, 255, 255, 51,  52,  53, 54,  255, 255, 255, 255, 255, 255, 61,  62,  63,  64,
};
// True when the parsed value (255 or anything above 64 included) is a code the map accepts.
inline bool IsMappedCode(const uint8_t (&map)[kTwoDigitCodes], uint8_t value) {
    return value < kTwoDigitCodes && map[value] != kNoCode;
}

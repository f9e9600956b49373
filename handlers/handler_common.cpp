/*
 * Holds the table that maps setting entry numbers to bytes spread over six value blocks, and the
 * wide, two-digit-key and terminal-range parsers that the SET and READ handlers call. The parsers
 * read field columns through FieldChar, so the four-digit shift applies to every column they read.
 * A KeyRange's DataColumn tells the caller where its data fields begin. It is 8 or 10 for
 * two-digit keys and 9 or 12 for terminal keys.
 */
#include "handlers/handler_common.h"

#include "engine/image.h"

// The block starts kSettingsOf3 (0), kSettingsOf40 (32), kSettingsOf55 (40), kSettingsOf63 (58),
// kSettingsLooseA (63) and kSettingsLooseB (80) index into this array, and the counts per block
// are 32, 8, 18, 5, 17 and 6, giving 86. Entries within a block keep the listed order, not byte
// order, and inserting one shifts every later block start.
uint8_t* const g_SettingPointers[kSettingPointerCount] = {
    // g_SystemValues3 bytes 0, 2-27, 32, 33, 44, 45, 46
    &g_SystemValues3[0],
    &g_SystemValues3[2],
    &g_SystemValues3[3],
    &g_SystemValues3[4],
    &g_SystemValues3[5],
    &g_SystemValues3[6],
    &g_SystemValues3[7],
    &g_SystemValues3[8],
    &g_SystemValues3[9],
    &g_SystemValues3[10],
    &g_SystemValues3[11],
    &g_SystemValues3[12],
    &g_SystemValues3[13],
    &g_SystemValues3[14],
    &g_SystemValues3[15],
    &g_SystemValues3[16],
    &g_SystemValues3[17],
    &g_SystemValues3[18],
    &g_SystemValues3[19],
    &g_SystemValues3[20],
    &g_SystemValues3[21],
    &g_SystemValues3[22],
    &g_SystemValues3[23],
    &g_SystemValues3[24],
    &g_SystemValues3[25],
    &g_SystemValues3[26],
    &g_SystemValues3[27],
    &g_SystemValues3[32],
    &g_SystemValues3[33],
    &g_SystemValues3[44],
    &g_SystemValues3[45],
    &g_SystemValues3[46],
    // g_SystemValues40 bytes 0, 1, 4, 5, 8, 10, 35, 11
    &g_SystemValues40[0],
    &g_SystemValues40[1],
    &g_SystemValues40[4],
    &g_SystemValues40[5],
    &g_SystemValues40[8],
    &g_SystemValues40[10],
    &g_SystemValues40[35],
    &g_SystemValues40[11],
    // g_SystemValues55 bytes 0-5, 9, 11, 14-22, 8
    &g_SystemValues55[0],
    &g_SystemValues55[1],
    &g_SystemValues55[2],
    &g_SystemValues55[3],
    &g_SystemValues55[4],
    &g_SystemValues55[5],
    &g_SystemValues55[9],
    &g_SystemValues55[11],
    &g_SystemValues55[14],
    &g_SystemValues55[15],
    &g_SystemValues55[16],
    &g_SystemValues55[17],
    &g_SystemValues55[18],
    &g_SystemValues55[19],
    &g_SystemValues55[20],
    &g_SystemValues55[21],
    &g_SystemValues55[22],
    &g_SystemValues55[8],
    // g_SystemValues63 bytes 0, 1, 2, 8, 11
    &g_SystemValues63[0],
    &g_SystemValues63[1],
    &g_SystemValues63[2],
    &g_SystemValues63[8],
    &g_SystemValues63[11],
    // g_LooseValuesA bytes 0-16
    &g_LooseValuesA[0],
    &g_LooseValuesA[1],
    &g_LooseValuesA[2],
    &g_LooseValuesA[3],
    &g_LooseValuesA[4],
    &g_LooseValuesA[5],
    &g_LooseValuesA[6],
    &g_LooseValuesA[7],
    &g_LooseValuesA[8],
    &g_LooseValuesA[9],
    &g_LooseValuesA[10],
    &g_LooseValuesA[11],
    &g_LooseValuesA[12],
    &g_LooseValuesA[13],
    &g_LooseValuesA[14],
    &g_LooseValuesA[15],
    &g_LooseValuesA[16],
    // g_LooseValuesB bytes 2, 0, 1, 14, 15, 13
    &g_LooseValuesB[2],
    &g_LooseValuesB[0],
    &g_LooseValuesB[1],
    &g_LooseValuesB[14],
    &g_LooseValuesB[15],
    &g_LooseValuesB[13],
};

// Accumulates in 64 bits and refuses as soon as the running value passes 32 bits, so an n-digit
// field cannot wrap. For example, with lo 0 and hi 255, "255" returns 255 and "256" returns
// kWideRefused.
uint32_t ParseWideAt(const TerminalWork* r, uint8_t col, uint8_t n, uint32_t lo, uint32_t hi) {
    uint64_t value = 0;
    for (uint8_t i = 0; i < n; ++i) {
        const char c = FieldChar(r, static_cast<uint8_t>(col + i));
        if (c < '0' || c > '9') return kWideRefused;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > 0xFFFFFFFFull) return kWideRefused;
    }
    return (value < lo || value > hi) ? kWideRefused : static_cast<uint32_t>(value);
}

// For a first key of 05, a "-" at column 7 gives {5, 5, 8}, and a second key 12 at columns 7-8
// gives {5, 12, 10}. A last key below the first is refused because ParseByteAt gets first as its
// lower bound.
uint8_t ParseKeyRange2(const TerminalWork* r, uint8_t lo, uint8_t hi, KeyRange* out) {
    const uint8_t first = ParseByteAt(r, 4, 2, lo, hi);
    if (first == 255) return kRefused;
    // Checked before any second key is parsed, so a single key never reads the range columns.
    if (FieldChar(r, 7) == '-') {
        *out = {first, first, 8};
        return 0;
    }
    if (FieldChar(r, 8) == '-') return kRefused;  // a second key of one digit
    const uint8_t last = ParseByteAt(r, 7, 2, first, hi);
    if (last == 255) return kRefused;
    *out = {first, last, 10};
    return 0;
}

// The values compared and stored are those the given parser returns, not the typed digits, so
// "last < first" orders terminals by their parsed numbers.
uint8_t ParseTerminalRange(const TerminalWork* r, TerminalParser parse, KeyRange* out) {
    const uint8_t first = ParseTerminalAt(r, 4, parse);
    if (first == kTerminalRefused) return kRefused;
    if (FieldChar(r, 8) == '-') {
        *out = {first, first, 9};
        return 0;
    }
    // The terminal parsers take any character as a digit: a second terminal keyed short ("12-")
    // would read across the separator and name another port, so the range form needs its "-".
    if (FieldChar(r, 11) != '-') return kRefused;
    const uint8_t last = ParseTerminalAt(r, 8, parse);
    if (last == kTerminalRefused || last < first) return kRefused;
    *out = {first, last, 12};
    return 0;
}

// The 48 numbered entries: their record tables and the entry keys and one-digit values that the
// handlers of their flags and small values share.
//
// Entry48Record (20 bytes, g_Entry48Records):
//   0  bits 1-0 value of 100, bit 3 flag of 9302, bit 4 flag of 145
//   2  values of 112 and 641          3  a reference (slot 129)
//   4  bits 1-0 first value of 101, bits 7-2 items 1-6 of 110
//   5  bits 2-0 first value of 300, bit 3 first flag of 331, bit 4 flag of 320
//   6  bits 1-0 first value of 640    7  bit 0 first flag of 600
//   8, 9  port numbers of 323 and 333
//   12 bits 1-0 second value of 101, bits 7-2 items 1-6 of 110 and 117
//   13 bits 2-0 second value of 300, bit 3 second flag of 331, bit 4 flag of 320
//   14 bits 1-0 second value of 640   15 bit 0 second flag of 600
//   16, 17  second port numbers of 323 and 333
// Entry48ParamRecord (16 bytes, g_Entry48Params), the fields of the flag and value codes:
//   0  bit 0 flag of 102, bit 2 flag of 9362, bit 4 flag of 9295
//   9  bits 1-0 value of 040, bit 2 flag of 041, bit 3 flag of 9261
//   10 both nibbles the value of 040 plus 2 (each also edited alone by 042 and 043)
//   11 bit 3 flag of 069, bit 7 flag of 068   12 bit 7 flag of 072   13 bits 3-0 value of 651
#pragma once

#include <cstdint>

#include "engine/image.h"
#include "handlers/handler_common.h"

inline constexpr uint8_t kEntry48Count = 48;
inline constexpr unsigned kEntry48RecordSize = 20;
inline constexpr unsigned kEntry48ParamSize = 16;
inline constexpr unsigned kEntry48StatusSize = 12;
inline constexpr unsigned kEntry48SmallRecordSize = 4;  // links, flags and extra bytes

// Record n (1-48) of each table; nullptr outside 1-48.
inline uint8_t* Entry48Record(unsigned n) {
    return Record1<kEntry48RecordSize>(g_Entry48Records, n);
}
inline uint8_t* Entry48Params(unsigned n) {
    return Record1<kEntry48ParamSize>(g_Entry48Params, n);
}
inline uint8_t* Entry48Status(unsigned n) {
    return Record1<kEntry48StatusSize>(g_Entry48Status, n);
}
inline uint8_t* Entry48Links(unsigned n) {
    return Record1<kEntry48SmallRecordSize>(g_Entry48Links, n);
}
inline uint8_t* Entry48Flags(unsigned n) {
    return Record1<kEntry48SmallRecordSize>(g_Entry48Flags, n);
}
inline uint8_t* Entry48Extra(unsigned n) {
    return Record1<kEntry48SmallRecordSize>(g_Entry48Extra, n);
}
inline uint8_t* Entry48Mark(unsigned n) {
    return Record1<1>(g_Entry48Marks, n);
}

// The entry key of a SET: one entry 01-48 or a range of them (single key or key range). 0
// accepted, 1 refused.
inline uint8_t ParseEntry48Keys(const TerminalWork* r, KeyRange* keys) {
    return ParseKeyRange2(r, 1, kEntry48Count, keys);
}
// The entry key of a READ: a single entry without a range end; 0 when refused.
inline uint8_t ParseEntry48ReadKey(const TerminalWork* r) {
    KeyRange keys;
    if (ParseEntry48Keys(r, &keys) != 0 || keys.DataColumn != 8) return 0;
    return keys.First;
}

// Two one-digit values 0-hi at the data column and two columns on; a blank second value takes
// the first. False when either is refused.
struct Entry48ValuePair {
    uint8_t First;
    uint8_t Second;
};
inline bool ParseEntry48ValuePair(const TerminalWork* r, uint8_t dataColumn, uint8_t hi,
                                  Entry48ValuePair* out) {
    const uint8_t first = ParseByteAt(r, dataColumn, 1, 0, hi);
    const uint8_t secondColumn = static_cast<uint8_t>(dataColumn + 2);
    const uint8_t second = IsFieldBlank(r, secondColumn) ? first : ParseByteAt(r, secondColumn, 1, 0, hi);
    if (first == 255 || second == 255) return false;
    *out = {first, second};
    return true;
}

// SET of a pair of values per Entry48Record: parses the keys and the pair (each 0-hi), then calls
// store(record, pair) for every entry of the range in ascending order; store writes both values
// and reads them back (0 or 2). Stops at the first read-back difference.
template <typename Store>
uint8_t SetEntry48RecordPairs(TerminalWork* r, uint8_t hi, Store&& store) {
    KeyRange keys;
    if (ParseEntry48Keys(r, &keys) != 0) return kRefused;
    Entry48ValuePair values;
    if (!ParseEntry48ValuePair(r, keys.DataColumn, hi, &values)) return kRefused;
    for (unsigned n = keys.First; n <= keys.Last; ++n) {
        const uint8_t result = store(Entry48Record(n), values);
        if (result != kStored) return result;
    }
    return kStored;
}

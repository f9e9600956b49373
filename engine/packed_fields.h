// Packed fields of the data image: 2- and 3-bit fields, nibbles, one-hot bytes and bit arrays.
// Setters take the value first and the byte second; a value outside a 2- or 3-bit field's range
// leaves the field cleared.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/terminal.h"

namespace packed_detail {
template <unsigned Shift, unsigned Width>
inline void SetField(uint8_t value, uint8_t* byte) {
    constexpr uint8_t mask = static_cast<uint8_t>(((1u << Width) - 1) << Shift);
    *byte = static_cast<uint8_t>(*byte & ~mask);
    if (value < (1u << Width)) *byte = static_cast<uint8_t>(*byte | (value << Shift));
}
template <unsigned Shift, unsigned Width>
inline uint8_t GetField(uint8_t byte) {
    return static_cast<uint8_t>((byte >> Shift) & ((1u << Width) - 1));
}
}  // namespace packed_detail

#define PACKED_FIELD(name, shift, width)                    \
    inline void Set##name(uint8_t value, uint8_t* byte) {   \
        packed_detail::SetField<shift, width>(value, byte); \
    }                                                       \
    inline uint8_t Get##name(uint8_t byte) {                \
        return packed_detail::GetField<shift, width>(byte); \
    }

PACKED_FIELD(Bits76, 6, 2)
PACKED_FIELD(Bits65, 5, 2)
PACKED_FIELD(Bits54, 4, 2)
PACKED_FIELD(Bits43, 3, 2)
PACKED_FIELD(Bits32, 2, 2)
PACKED_FIELD(Bits21, 1, 2)
PACKED_FIELD(Bits10, 0, 2)
PACKED_FIELD(Bits765, 5, 3)
PACKED_FIELD(Bits654, 4, 3)
PACKED_FIELD(Bits210, 0, 3)
#undef PACKED_FIELD

// The low 4 bits of the value are written.
inline void SetHighNibble(uint8_t value, uint8_t* byte) {
    *byte = static_cast<uint8_t>((*byte & 0x0F) | ((value & 0x0F) << 4));
}
inline uint8_t GetHighNibble(uint8_t byte) {
    return byte >> 4;
}
// The value is OR-ed in unmasked: its upper bits also set bits of the high nibble.
inline void SetLowNibble(uint8_t value, uint8_t* byte) {
    *byte = static_cast<uint8_t>((*byte & 0xF0) | value);
}
inline uint8_t GetLowNibble(uint8_t byte) {
    return byte & 0x0F;
}

inline void SetByte(uint8_t value, uint8_t* byte) {
    *byte = value;
}
inline uint8_t GetByte(const uint8_t* byte) {
    return *byte;
}

// 16- and 32-bit values are held least significant byte first.
inline void SetWord(uint16_t value, uint8_t* bytes) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}
inline uint16_t GetWord(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline void SetDword(uint32_t value, uint8_t* bytes) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline uint32_t GetDword(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// 0 writes 0; 1-8 set only bit v-1; any other value also writes 0.
inline void SetOneHot(uint8_t value, uint8_t* byte) {
    *byte = (value >= 1 && value <= 8) ? static_cast<uint8_t>(1u << (value - 1)) : 0;
}
// Number of the highest set bit plus one, 0 for 0.
inline uint8_t GetOneHot(uint8_t byte) {
    uint8_t v = 0;
    while (byte) {
        ++v;
        byte >>= 1;
    }
    return v;
}

// Bit arrays: bit b in byte b/8 at position b mod 8, or in 16-bit word b/16 at position b mod 16.
// A value other than 0 or 1 changes nothing.
inline void SetBitInBytes(uint8_t bit, uint8_t value, uint8_t* bytes) {
    const uint8_t m = static_cast<uint8_t>(1u << (bit % 8));
    if (value == 1)
        bytes[bit / 8] |= m;
    else if (value == 0)
        bytes[bit / 8] &= static_cast<uint8_t>(~m);
}
inline uint8_t GetBitInBytes(uint8_t bit, const uint8_t* bytes) {
    return (bytes[bit / 8] >> (bit % 8)) & 1;
}
inline uint8_t VerifyBitInBytes(uint8_t bit, uint8_t value, const uint8_t* bytes) {
    return GetBitInBytes(bit, bytes) == value ? 0 : 2;
}

inline void SetBitInWords(uint8_t bit, uint8_t value, uint16_t* words) {
    const uint16_t m = static_cast<uint16_t>(1u << (bit % 16));
    if (value == 1)
        words[bit / 16] |= m;
    else if (value == 0)
        words[bit / 16] &= static_cast<uint16_t>(~m);
}
inline uint8_t GetBitInWords(uint8_t bit, const uint16_t* words) {
    return (words[bit / 16] >> (bit % 16)) & 1;
}
inline uint8_t VerifyBitInWords(uint8_t bit, uint8_t value, const uint16_t* words) {
    return GetBitInWords(bit, words) == value ? 0 : 2;
}

void AppendBitFromBytes(TerminalWork* record, uint8_t bit, const uint8_t* bytes);
void AppendBitFromWords(TerminalWork* record, uint8_t bit, const uint16_t* words);

#include "engine/speed_dial_area.h"

#include <bit>
#include <cstring>

namespace {
constexpr std::array<SpeedDialDigitRow, 16> kDigitTable = {{
    {'0', ' '},
    {'1', '1'},
    {'2', '2'},
    {'3', '3'},
    {'4', '4'},
    {'5', '5'},
    {'6', '6'},
    {'7', '7'},
    {'8', '8'},
    {'9', '9'},
    {'A', '0'},
    {'B', '*'},
    {'C', '#'},
    {'D', 'P'},
    {'E', '-'},
    {'F', 'M'},
}};

// Nibble of every character; 0 for the characters not in the table (the blank among them).
constexpr std::array<uint8_t, 256> BuildNibbles() {
    std::array<uint8_t, 256> t{};
    for (uint8_t n = 1; n < 16; ++n) t[static_cast<unsigned char>(kDigitTable[n].Dial)] = n;
    return t;
}
constexpr std::array<uint8_t, 256> kNibbles = BuildNibbles();

// The two dial characters of every byte value, low nibble first.
constexpr std::array<std::array<char, 2>, 256> BuildDigitPairs() {
    std::array<std::array<char, 2>, 256> t{};
    for (unsigned b = 0; b < 256; ++b) t[b] = {kDigitTable[b & 0x0F].Dial, kDigitTable[b >> 4].Dial};
    return t;
}
constexpr std::array<std::array<char, 2>, 256> kDigitPairs = BuildDigitPairs();

}  // namespace

constinit const std::array<SpeedDialDigitRow, 16> g_SpeedDialDigitTable = kDigitTable;

char SpeedDialNibbleToChar(uint8_t byte) {
    return kDigitTable[byte & 0x0F].Dial;
}

char SpeedDialHighNibbleToChar(uint8_t byte) {
    return kDigitTable[byte >> 4].Dial;
}

uint8_t SpeedDialCharToNibble(char c) {
    return kNibbles[static_cast<unsigned char>(c)];
}

uint8_t SpeedDialCharToHighNibble(char c) {
    return static_cast<uint8_t>(SpeedDialCharToNibble(c) << 4);
}

void UnpackSpeedDialDigits(const uint8_t* packed, char* out) {
    for (unsigned i = 0; i < kSpeedDialNumberBytes; ++i)
        std::memcpy(out + 2 * i, kDigitPairs[packed[i]].data(), 2);
}

uint8_t CompareDialDigits(const char* a, const char* b) {
    // Unsigned byte order, eight characters at a time: as big-endian words, the first differing
    // byte decides.
    static_assert(kSpeedDialNumberChars % 8 == 0);
    for (unsigned i = 0; i < kSpeedDialNumberChars; i += 8) {
        uint64_t wa;
        uint64_t wb;
        std::memcpy(&wa, a + i, 8);
        std::memcpy(&wb, b + i, 8);
        if (wa == wb) continue;
        if constexpr (std::endian::native == std::endian::little) {
            wa = __builtin_bswap64(wa);
            wb = __builtin_bswap64(wb);
        }
        return wa > wb ? 1 : 2;
    }
    return 0;
}

unsigned SpeedDialTableEntries() {
    return IsSmallCapacity() ? kSpeedDialEntriesSmall : kSpeedDialEntries;
}

unsigned ExtensionBookBlockRecords() {
    return IsSmallCapacity() ? 10 : 32;
}

unsigned ExtensionBookRecords() {
    return kSpeedDialRecords -
           (IsSmallCapacity() ? kExtensionBookFirstRecordSmall : kExtensionBookFirstRecord);
}

uint8_t* ExtensionBookRecord(uint8_t* area, unsigned block, unsigned slot) {
    const unsigned perBlock = ExtensionBookBlockRecords();
    const unsigned records = ExtensionBookRecords();
    if (block >= records / perBlock + 1 || slot >= records) return nullptr;
    const unsigned k = block * perBlock + slot;
    if (k >= records) return nullptr;
    const unsigned first = IsSmallCapacity() ? kExtensionBookFirstRecordSmall : kExtensionBookFirstRecord;
    return area + (first + k) * kSpeedDialRecordSize;
}

/*
 * Converts dial characters to and from the four-bit codes that store them two per byte, unpacks
 * stored numbers, orders numbers byte by byte, and derives the speed-dial area's layout from the
 * capacity mode, which each layout call reads afresh.
 */
#include "engine/speed_dial_area.h"

#include <cstring>

constinit const std::array<SpeedDialDigitRow, 16> g_SpeedDialDigitTable = {{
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

// Masking to the low four bits keeps any byte inside the table; for example, 0x3B selects row 0xB
// and gives '*'.
char SpeedDialNibbleToChar(uint8_t byte) { return g_SpeedDialDigitTable[byte & 0x0F].Dial; }

// A uint8_t shifted right by four is at most 15, so the row is always in range; 0x3B gives '3'.
char SpeedDialHighNibbleToChar(uint8_t byte) { return g_SpeedDialDigitTable[byte >> 4].Dial; }

uint8_t SpeedDialCharToNibble(char c) {
    // Nibble 0 stands for the blank only when unpacking; a blank packs as the end mark as well.
    for (uint8_t n = 1; n < g_SpeedDialDigitTable.size(); ++n) {
        if (g_SpeedDialDigitTable[n].Dial == c) return n;
    }
    return 0;
}

uint8_t SpeedDialCharToHighNibble(char c) { return static_cast<uint8_t>(SpeedDialCharToNibble(c) << 4); }

void UnpackSpeedDialDigits(const uint8_t* packed, char* out) {
    // Writes two characters per byte, low nibble first, and adds no NUL; 0x21 gives '1' then '2'.
    for (unsigned i = 0; i < kSpeedDialNumberBytes; ++i) {
        out[2 * i] = SpeedDialNibbleToChar(packed[i]);
        out[2 * i + 1] = SpeedDialHighNibbleToChar(packed[i]);
    }
}

uint8_t CompareDialDigits(const char* a, const char* b) {
    for (unsigned i = 0; i < kSpeedDialNumberChars; ++i) {
        // Comparing as unsigned char makes bytes above 0x7F sort after ASCII whatever the sign of
        // char. NULs are compared like any byte, so both inputs need all kSpeedDialNumberChars
        // bytes readable.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca > cb ? 1 : 2;
    }
    return 0;
}

unsigned SpeedDialTableEntries() { return IsSmallCapacity() ? kSpeedDialEntriesSmall : kSpeedDialEntries; }

unsigned ExtensionBookBlockRecords() { return IsSmallCapacity() ? 10 : 32; }

unsigned ExtensionBookRecords() {
    return kSpeedDialRecords - (IsSmallCapacity() ? kExtensionBookFirstRecordSmall : kExtensionBookFirstRecord);
}

uint8_t* ExtensionBookRecord(uint8_t* area, unsigned block, unsigned slot) {
    const unsigned perBlock = ExtensionBookBlockRecords();
    const unsigned records = ExtensionBookRecords();
    // The slot may exceed a block's size, so (block, slot) is a flat index; in the small layout,
    // block 2 slot 3 is record 23 of the extension area.
    if (block >= records / perBlock + 1 || slot >= records) return nullptr;
    const unsigned k = block * perBlock + slot;
    if (k >= records) return nullptr;
    const unsigned first = IsSmallCapacity() ? kExtensionBookFirstRecordSmall : kExtensionBookFirstRecord;
    // Only the offset depends on the layout, which is why a copy laid out alike can be passed as
    // area.
    return area + (first + k) * kSpeedDialRecordSize;
}

/*
 * Writes and clears function assignments in the station key records and keeps each record's
 * function map in step. Storing a function writes the key's position code at the map byte of that
 * function's marker, and clearing the key zeroes that byte again. AssignStationKey runs
 * ClearStationKey and then StoreKeyFunction, so the old function's map byte is removed before the
 * new one is set. Also converts key-digit characters and codes through g_KeyDigitTable and writes
 * the factory key layout of every record.
 */
#include "engine/station_keys.h"

#include <cstring>

#include "engine/image.h"
#include "engine/key_labels.h"

const KeyPositionRow g_KeyPositionTable[37] = {
    {0x00, 0x00, 0x00, 0x00}, {0x14, 0x01, 0x01, 0x80}, {0x15, 0x02, 0x02, 0x81}, {0x16, 0x03, 0x03, 0x82},
    {0x17, 0x04, 0x04, 0x83}, {0x18, 0x05, 0x05, 0x84}, {0x19, 0x06, 0x06, 0x85}, {0x1A, 0x07, 0x07, 0x86},
    {0x1B, 0x08, 0x08, 0x87}, {0x1C, 0x09, 0x09, 0x88}, {0x1D, 0x10, 0x10, 0x89}, {0x1E, 0x11, 0x11, 0x8A},
    {0x1F, 0x12, 0x12, 0x8B}, {0x24, 0x13, 0x13, 0x8C}, {0x25, 0x14, 0x14, 0x8D}, {0x26, 0x15, 0x15, 0x8E},
    {0x27, 0x16, 0x16, 0x8F}, {0x2C, 0x17, 0x17, 0x90}, {0x2D, 0x18, 0x18, 0x91}, {0x2E, 0x19, 0x19, 0x92},
    {0x2F, 0x20, 0x20, 0x93}, {0x34, 0x21, 0x21, 0x94}, {0x35, 0x22, 0x22, 0x95}, {0x36, 0x23, 0x23, 0x96},
    {0x37, 0x24, 0x24, 0x97}, {0x10, 0x25, 0x27, 0x9A}, {0x11, 0x26, 0x28, 0x9B}, {0x12, 0x27, 0x29, 0x9C},
    {0x0C, 0x00, 0x25, 0x98}, {0x0D, 0x00, 0x30, 0x9D}, {0x0E, 0x00, 0x32, 0x9F}, {0x0F, 0x00, 0x26, 0x99},
    {0x13, 0x00, 0x31, 0x9E}, {0x00, 0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0x00, 0xFF},
    {0xFF, 0xFF, 0xFF, 0xFF},
};

const KeyDigitRow g_KeyDigitTable[24] = {
    {0x00, '0', ' '}, {0x01, '1', '1'}, {0x02, '2', '2'}, {0x03, '3', '3'}, {0x04, '4', '4'},
    {0x05, '5', '5'}, {0x06, '6', '6'}, {0x07, '7', '7'}, {0x08, '8', '8'}, {0x09, '9', '9'},
    {0x0A, 'A', '0'}, {0x0B, 'B', '*'}, {0x0C, 'C', '#'}, {0x0D, 'D', 'P'}, {0x0E, 'E', '-'},
    {0x0F, 'F', 'M'}, {0x10, 'G', 'G'}, {0x0D, 'D', 'P'}, {0x0E, 'E', '-'}, {0x0F, 'F', 'M'},
    {0x11, 'H', 'H'}, {0x12, 'I', 'I'}, {0x13, 'J', 'J'}, {0x14, 'K', 'K'},
};

namespace {

constexpr uint8_t kDefaultTail[4] = {0xA4, 0xA5, 0xA9, 0xA7};
constexpr unsigned kDefaultTailOffset = 419;
constexpr unsigned kDefaultFunctionKeys = 16;

// Bytes of key k of the record; nullptr for a station outside 1-128 or a key outside 1-36.
uint8_t* KeyEntry(uint8_t station, uint8_t key) {
    uint8_t* record = StationKeyRecord(station);
    if (record == nullptr || key < 1 || key > kStationKeyEntries) return nullptr;
    return record + 2 * (key - 1);
}

unsigned BcdValue(uint8_t b) {
    // Reads a BCD byte without checking its digits; 0x25 gives 25.
    return (b >> 4) * 10u + (b & 0x0F);
}

}  // namespace

uint8_t ToBcdByte(uint8_t value) {
    // Tens go in the high nibble and units in the low nibble; 16 gives 0x16.
    return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

void ApplyDefaultKeyAssignments() {
    for (unsigned s = 1; s <= kStationKeyRecords; ++s) {
        uint8_t* record = StationKeyRecord(s);
        for (unsigned k = 1; k <= kStationKeyEntries; ++k) {
            record[2 * (k - 1)] = kKeyEntryKindEmpty;
            // Keys 1-16 hold functions 1-16 (key 12 is 0x0C 0x12), and keys 17-36 are left as the
            // empty key 0x0C 0x00.
            record[2 * (k - 1) + 1] = k <= kDefaultFunctionKeys ? ToBcdByte(static_cast<uint8_t>(k)) : 0;
        }
        for (unsigned m = 1; m <= 80; ++m) {  // bytes 72-151
            // Markers 1-16 map to the position codes of keys 1-16, matching the functions stored
            // just above.
            record[kFunctionMapBase + m] = m <= kDefaultFunctionKeys ? g_KeyPositionTable[m].PositionCode : 0;
        }
        std::memcpy(record + kDefaultTailOffset, kDefaultTail, sizeof kDefaultTail);
        // Station s also selects port record s of g_PortRecords16.
        uint8_t* port = Record1<16>(g_PortRecords16, s);
        port[10] = 9;
        port[13] = 23;
        port[14] = 28;
    }
}

void ClearStationKey(uint8_t station, uint8_t key) {
    uint8_t* entry = KeyEntry(station, key);
    if (entry == nullptr) return;
    uint8_t* record = StationKeyRecord(station);
    const uint8_t b0 = entry[0];
    const uint8_t b1 = entry[1];

    // Three keys also own a fixed byte of the record, which the function map shares.
    switch (g_KeyPositionTable[key].Class) {
        case 12:
            record[149] = 0;
            break;
        case 15:
            record[150] = 0;
            break;
        case 13:
            record[151] = 0;
            break;
        default:
            break;
    }

    // The 700 series (0x7C) leaves the map alone; 0x1C 01-07 is the older form of 920-926.
    if (b0 == 0x0C || b0 == 0x1C || b0 == 0x8C || b0 == 0x9C) {
        unsigned number = (b0 >> 4) * 100u + BcdValue(b1);
        // A second byte with non-decimal digits can push the number past 999; it then maps through
        // number 0.
        if (number > 999) number = 0;
        if (number >= 101 && number <= 107) number += 819;
        const uint16_t marker = GetKeyFunctionMarker(static_cast<uint16_t>(number));
        // Marker 0 means the function has no map byte.
        if (marker != 0) record[kFunctionMapBase + marker] = 0;
    }
    entry[0] = kKeyEntryKindEmpty;
    entry[1] = 0;
}

uint16_t StoreKeyFunction(uint8_t station, uint8_t key, uint16_t value) {
    uint8_t* entry = KeyEntry(station, key);
    if (entry == nullptr) return value;
    uint8_t* record = StationKeyRecord(station);
    // A digit in bits 15-12 turns the value into 0, which is stored as the empty key.
    if ((value & 0xF000) != 0) value = 0;
    const unsigned number = ((value >> 8) & 0x0F) * 100u + ((value >> 4) & 0x0F) * 10u + (value & 0x0F);
    // Functions 900-999 are stored in the entry but never enter the map.
    if (number < 900 || number > 999) {
        const uint16_t marker = GetKeyFunctionMarker(static_cast<uint16_t>(number));
        if (marker != 0) record[kFunctionMapBase + marker] = g_KeyPositionTable[key].PositionCode;
    }
    // The hundreds digit goes in the high nibble beside kind 0x0C; 0x0924 is stored as 0x9C 0x24.
    entry[0] = static_cast<uint8_t>(((value >> 4) & 0xF0) + kKeyEntryKindEmpty);
    entry[1] = static_cast<uint8_t>(value);
    return value;
}

void AssignStationKey(uint8_t station, uint8_t key, uint16_t value) {
    const uint8_t* entry = KeyEntry(station, key);
    if (entry == nullptr) return;
    const uint8_t kind = entry[0] & 0x0F;
    // Keys of kind 10, 11 or 13 keep their assignment when asked to store 0.
    if ((kind == 10 || kind == 11 || kind == 13) && value == 0) return;
    ClearStationKey(station, key);
    StoreKeyFunction(station, key, value);
}

uint8_t KeyDigitCharToCode(char c) {
    for (const KeyDigitRow& row : g_KeyDigitTable) {
        // Returns the first matching row, so the repeated rows 17-19 are never found by this
        // search.
        if (row.Character == c) return row.Code;
    }
    return 0;
}

uint8_t KeyDigitCharToHighNibble(char c) {
    // Only the low four bits are kept, so 'G' (code 0x10) gives 0x00.
    return static_cast<uint8_t>((KeyDigitCharToCode(c) & 0x0F) << 4);
}

char KeyDigitCodeToChar(uint8_t code) {
    for (const KeyDigitRow& row : g_KeyDigitTable) {
        if (row.Code == code) return row.Character;
    }
    // An unknown code gives a blank.
    return ' ';
}

uint8_t ConvertStationNumber(uint16_t station) {
    return StationToKeyIndex(station);
}

/*
 * Answers card, slot and port queries from fixed tables and image arrays, and stands in for the
 * main unit's hardware hooks, which only pass their calls to g_HookObserver when a callback is
 * set. Out-of-range slots, indexes, records and codes give 255, 0 or the no-column value instead
 * of reading past a table.
 */
#include "engine/card_slots.h"

#include "engine/image.h"

namespace {

// Code 3 maps to column 29, codes 11-17 to the even columns 0-12 (13 gives 4), codes 21-26 to
// 14-24 and code 70 to 27; every other code has no column.
constexpr std::array<uint8_t, kCardTypeCodes> BuildCardTypeColumns() {
    std::array<uint8_t, kCardTypeCodes> columns{};
    for (uint8_t& c : columns) c = kNoSlotColumn;
    columns[3] = 29;
    for (unsigned code = 11; code <= 17; ++code) columns[code] = static_cast<uint8_t>(2 * (code - 11));
    for (unsigned code = 21; code <= 26; ++code) columns[code] = static_cast<uint8_t>(14 + 2 * (code - 21));
    columns[70] = 27;
    return columns;
}

constexpr unsigned kPortInfoRecordSize = 32;

// The field's count sits at byte countByte of the 32-byte record and its bytes follow it; limit
// caps the copy.
uint8_t CopyPortInfoField(uint8_t* buffer, uint8_t record, unsigned countByte, uint8_t limit) {
    uint8_t* r = RecordAt0(g_PortInfoRecords, kPortInfoRecords, kPortInfoRecordSize, record);
    if (r == nullptr) return 0;
    return CopyCountedBytes(buffer, r + countByte + 1, r[countByte], limit);
}

}  // namespace

constinit const std::array<uint8_t, kCardTypeCodes> g_CardTypeColumns = BuildCardTypeColumns();

HookObserver g_HookObserver;

uint8_t GetSystemVariant() {
    return 1;
}

uint8_t MapCardTypeToColumn(uint8_t code) {
    return code < kCardTypeCodes ? g_CardTypeColumns[code] : kNoSlotColumn;
}

uint8_t GetSlotSubUnit(uint8_t slot) {
    return slot < kSlots ? g_SlotSubUnits[slot] : 255;
}

uint8_t GetSlotInfoByte(uint8_t slot, uint8_t index) {
    if (slot >= kSlots || index > 3) return 255;
    return g_SlotInfo[slot * 4u + index];
}

uint8_t CopyPortInfo2(uint8_t* buffer, uint8_t record) {
    return CopyPortInfoField(buffer, record, 0, 2);
}
uint8_t CopyPortInfo8(uint8_t* buffer, uint8_t record) {
    return CopyPortInfoField(buffer, record, 3, 8);
}

int SendPortGroupStatus(uint8_t entry) {
    if (g_HookObserver.SendPortGroupStatus) g_HookObserver.SendPortGroupStatus(entry);
    // The observer sees every call, valid or not; entry n checks map byte n - 1, so entry 0 is
    // refused before indexing.
    if (entry == 0 || entry > sizeof g_EntryTerminalMap || g_EntryTerminalMap[entry - 1] == 0) return -1;
    return 0;
}

void NotifyWordHook(uint16_t index, uint16_t word) {
    if (g_HookObserver.NotifyWordHook) g_HookObserver.NotifyWordHook(index, word);
}

// Card, slot and port queries and the main unit's hooks. The main unit's hardware questions are
// answered from small tables or by constants; its notifications do nothing.
#pragma once

#include <array>
#include <cstdint>

inline constexpr unsigned kSlots = 32;  // slots 0-31
inline constexpr uint8_t kNoSlotColumn = 32;
inline constexpr unsigned kCardTypeCodes = 80;
inline constexpr unsigned kPortInfoRecords = 34;  // records 0-33 of g_PortInfoRecords

// Card-type code 0-79 to its slot column; 32 for no column.
extern const std::array<uint8_t, kCardTypeCodes> g_CardTypeColumns;

// 1: the only system variant that exists.
uint8_t GetSystemVariant();
uint8_t MapCardTypeToColumn(uint8_t code);
// 255 for a slot above 31.
uint8_t GetSlotSubUnit(uint8_t slot);
// 255 for a slot above 31 or an index above 3.
uint8_t GetSlotInfoByte(uint8_t slot, uint8_t index);
// The 2- or 8-byte counted field of port information record 0-33; returns the bytes copied
// (0 for a record above 33).
uint8_t CopyPortInfo2(uint8_t* buffer, uint8_t record);
uint8_t CopyPortInfo8(uint8_t* buffer, uint8_t record);
// Would send the status of the entry's group of four entries to its line card; -1 when the entry
// is 0, outside 1-48 or has no terminal in g_EntryTerminalMap, else 0. Changes nothing.
int SendPortGroupStatus(uint8_t entry);
// Would hand a word of the hook table to the hardware; does nothing.
void NotifyWordHook(uint16_t index, uint16_t word);

// Test seam: when set, the hooks report their calls here and still do nothing else.
struct HookObserver {
    void (*NotifyHardware)(uint16_t port) = nullptr;
    void (*NotifyWordHook)(uint16_t index, uint16_t word) = nullptr;
    void (*SendPortGroupStatus)(uint8_t entry) = nullptr;
};
extern HookObserver g_HookObserver;

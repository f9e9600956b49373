// Image items that only the settings-file import writes and that no other table holds.
#pragma once

#include <cstdint>

// The second copy of the slot card-type table (g_SlotValues, with g_SlotSubUnits the first):
// one byte per slot 0-31, set to 0xFF when code 003 item 00 is imported.
inline constexpr unsigned kSlotCardTypeCopyBytes = 32;
extern uint8_t g_SlotCardTypeCopy[kSlotCardTypeCopyBytes];

// The system speed-dial book and the extension phone book: text checks, the three store paths,
// the reads, the station use lists, the two working copies used while the web pages are open and
// the error state shown after a form post.
#pragma once

#include <array>
#include <cstdint>

#include "engine/image.h"
#include "engine/speed_dial_area.h"

// ---- Working copies of the speed-dial area, same size and layout.
extern uint8_t g_SpeedDialCopyA[kSpeedDialRecords * kSpeedDialRecordSize];
extern uint8_t g_SpeedDialCopyB[kSpeedDialRecords * kSpeedDialRecordSize];

// ---- Pending uses of the staged store: one 79-byte record per entry; bytes 68-69 hold "NG"
// while a station use waits for room in its list (two blanks otherwise), bytes 71-74 the use.
inline constexpr unsigned kPendingMarkerField = 68;
extern uint8_t g_SpeedDialPendingUse[kSpeedDialEntries * kSpeedDialRecordSize];

// ---- Station use lists: one per station 101-148, 157, 158 (index station - 101, the last two
// first reduced by 8). Slots hold entry numbers, -1 free.
inline constexpr unsigned kStationUseLists = 50;
inline constexpr unsigned kStationUseSlots = 30;
struct StationUseList {
    int32_t Slots[kStationUseSlots];
    int32_t Count;
};
// Every slot is free and every count 0 from the start.
extern std::array<StationUseList, kStationUseLists> g_StationUseLists;
// Every slot -1, every count 0 (start-up).
void ResetStationUseLists();

// ---- Error state of the web path.
extern int32_t g_PhoneBookDuplicateCheck;   // 1: duplicates checked, web edits through the copies
extern int32_t g_SpeedDialUsageError;       // 1: a numbered entry was stored with use 0 or out of range
extern int32_t g_SpeedDialUsageErrorEntry;  // the first such entry
inline constexpr unsigned kSpeedDialDuplicatePairs = 50;
extern int32_t g_SpeedDialDuplicatePair[kSpeedDialDuplicatePairs][2];  // (lower, higher); only [0] filled
extern int32_t g_SpeedDialDuplicateCount;

// Value of a use text: three characters digit by digit, one character its digit, else 0.
int SpeedDialUseValue(const char* use);

// ---- Speed-dial stores. `record` is a text record; the stores also use it as working storage
// (checked texts, the values actually stored).
// Into the current area, with the number and name indexes: 1 stored, 0 refused (entry beyond the
// table), 2 refused by the use rule (the station list is full; the entry is as it was).
uint8_t StoreSpeedDial(uint16_t entry, SpeedDialText& record);
// Block re-store into copy A (target 0, the only target): 1 stored, 0 refused.
uint8_t StoreSpeedDialTo(uint16_t entry, SpeedDialText& record, uint8_t target);
// Web store while the duplicate check is on (target 0): 1 stored with a usage error, else 0.
uint8_t StoreSpeedDialStaged(uint16_t entry, SpeedDialText& record, uint8_t target);

// ---- Reads into a text record: 1 read, 0 refused (entry above 9,999).
uint8_t ReadSpeedDial(uint16_t entry, SpeedDialText& out);
uint8_t ReadSpeedDialCopyA(uint16_t entry, SpeedDialText& out);
uint8_t ReadSpeedDialCopyB(uint16_t entry, SpeedDialText& out);

// ---- Extension phone book (block 0, the slot of the port).
// Slot 0-151 of a port (101-158, 301-378, 601-616), 255 for none.
uint8_t ExtensionBookSlot(uint16_t port);
// 1 stored, 0 refused.
uint8_t StoreExtensionBookEntry(uint16_t block, uint16_t port, SpeedDialText& record);
// Extension number (from a code-082 read), name and reading: 1 read, 0 refused.
uint8_t ReadExtensionBookEntry(uint16_t block, uint16_t port, SpeedDialText& out);

// ---- Working copies: direction 0 takes the snapshot (current area into A and B); any other
// direction commits copy A's speed-dial table into the current area.
void SyncSpeedDialCopies(int direction);

#include "catalogue/speed_dial_store.h"

#include <cstring>

uint8_t g_SpeedDialCopyA[kSpeedDialRecords * kSpeedDialRecordSize];
uint8_t g_SpeedDialCopyB[kSpeedDialRecords * kSpeedDialRecordSize];
uint8_t g_SpeedDialPendingUse[kSpeedDialEntries * kSpeedDialRecordSize];
StationUseList g_StationUseLists[kStationUseLists];
int32_t g_PhoneBookDuplicateCheck = 0;
int32_t g_SpeedDialUsageError = 0;
int32_t g_SpeedDialUsageErrorEntry = 0;
int32_t g_SpeedDialDuplicatePair[kSpeedDialDuplicatePairs][2];
int32_t g_SpeedDialDuplicateCount = 0;

void ResetStationUseLists() {}
int SpeedDialUseValue(const char*) { return 0; }
uint8_t StoreSpeedDial(uint16_t, char*) { return 0; }
uint8_t StoreSpeedDialTo(uint16_t, char*, uint8_t) { return 0; }
uint8_t StoreSpeedDialStaged(uint16_t, char*, uint8_t) { return 0; }
uint8_t ReadSpeedDial(uint16_t, char*) { return 0; }
uint8_t ReadSpeedDialCopyA(uint16_t, char*) { return 0; }
uint8_t ReadSpeedDialCopyB(uint16_t, char*) { return 0; }
uint8_t ExtensionBookSlot(uint16_t) { return 255; }
uint8_t StoreExtensionBookEntry(uint16_t, uint16_t, char*) { return 0; }
uint8_t ReadExtensionBookEntry(uint16_t, uint16_t, char*) { return 0; }
void SyncSpeedDialCopies(int) {}

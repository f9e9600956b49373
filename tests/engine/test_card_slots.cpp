/*
 * Checks the card-slot lookups against the image globals they read: the card-type column table,
 * the bounded slot queries, the counted port-info copies and the port-group status call. Each test
 * fills those globals first because they keep their values between tests, and the last test puts
 * back a default HookObserver.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/card_slots.h"
#include "engine/image.h"

namespace {

// Codes with no mapping, such as 0, 10 and 255, are expected at column 32. The count of 15 mapped
// codes must change with any mapping that is added or removed.
TEST(CardSlots, CardTypeColumns) {
    const struct {
        uint8_t code, column;
    } cases[] = {{3, 29},  {11, 0},  {12, 2},  {17, 12}, {21, 14}, {26, 24}, {70, 27}, {0, 32},
                 {10, 32}, {18, 32}, {20, 32}, {27, 32}, {79, 32}, {80, 32}, {255, 32}};
    for (const auto& c : cases) EXPECT_EQ(MapCardTypeToColumn(c.code), c.column) << int(c.code);
    unsigned columns = 0;
    for (uint8_t c : g_CardTypeColumns) columns += c != kNoSlotColumn;
    EXPECT_EQ(columns, 15u);
}

TEST(CardSlots, SlotQueriesAreBounded) {
    // Slot 0 reads back the 0xFF fill. Slot 32 and info byte 4 are out of range and give 255. Info
    // is four bytes per slot, so slot 31, byte 3 is at index 31 * 4 + 3 = 127.
    std::memset(g_SlotSubUnits, 0xFF, sizeof g_SlotSubUnits);
    std::memset(g_SlotInfo, 0, sizeof g_SlotInfo);
    g_SlotSubUnits[31] = 21;
    g_SlotInfo[31 * 4 + 3] = 7;
    EXPECT_EQ(GetSlotSubUnit(0), 0xFF);
    EXPECT_EQ(GetSlotSubUnit(31), 21);
    EXPECT_EQ(GetSlotSubUnit(32), 255);
    EXPECT_EQ(GetSlotInfoByte(31, 3), 7);
    EXPECT_EQ(GetSlotInfoByte(31, 4), 255);
    EXPECT_EQ(GetSlotInfoByte(32, 0), 255);
    EXPECT_EQ(GetSystemVariant(), 1);
}

TEST(CardSlots, PortInfoCopiesTakeTheCountedFields) {
    std::memset(g_PortInfoRecords, 0, sizeof g_PortInfoRecords);
    // Records are 32 bytes. Byte 0 counts the field at bytes 1-2, and byte 3 counts the field that
    // starts at byte 4. A count of 12 is cut to the 8-byte field, so 8 is returned and buf past
    // byte 8 keeps its '.'.
    uint8_t* r = g_PortInfoRecords + 5 * 32;
    r[0] = 1;
    r[1] = 'X';
    r[2] = 'Y';
    r[3] = 12;  // more than the field holds
    std::memcpy(r + 4, "ABCDEFGHIJ", 10);
    g_PortInfoRecords[33 * 32 + 3] = 2;
    g_PortInfoRecords[33 * 32 + 4] = 'Q';

    uint8_t buf[16];
    std::memset(buf, '.', sizeof buf);
    EXPECT_EQ(CopyPortInfo8(buf, 5), 8);
    EXPECT_EQ(std::memcmp(buf, "ABCDEFGH..", 10), 0);
    std::memset(buf, '.', sizeof buf);
    EXPECT_EQ(CopyPortInfo2(buf, 5), 1);
    EXPECT_EQ(std::memcmp(buf, "X.", 2), 0);
    EXPECT_EQ(CopyPortInfo8(buf, 6), 0);
    EXPECT_EQ(CopyPortInfo8(buf, 33), 2);
    EXPECT_EQ(CopyPortInfo8(buf, 34), 0);
    EXPECT_EQ(CopyPortInfo2(buf, 255), 0);
}

// calls is static so the lambda can reach it without a capture. With the map all zero, every entry
// returns -1, but the hook still runs on all 256 calls.
TEST(CardSlots, SendPortGroupStatusChangesNothing) {
    std::memset(g_EntryTerminalMap, 0, sizeof g_EntryTerminalMap);
    static int calls;
    calls = 0;
    g_HookObserver.SendPortGroupStatus = [](uint8_t) { ++calls; };
    for (unsigned e = 0; e <= 255; ++e) EXPECT_EQ(SendPortGroupStatus(static_cast<uint8_t>(e)), -1) << e;
    EXPECT_EQ(calls, 256);
    // Byte 47 of the map answers entry 48, so the map is read at entry - 1.
    g_EntryTerminalMap[47] = 3;
    EXPECT_EQ(SendPortGroupStatus(48), 0);
    EXPECT_EQ(SendPortGroupStatus(49), -1);
    g_EntryTerminalMap[47] = 0;
    g_HookObserver = HookObserver{};
}

}  // namespace

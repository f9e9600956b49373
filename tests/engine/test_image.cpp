// The data image: area directory, its clears, layout of shared tables and the record queries.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "engine/image.h"
#include "engine/startup.h"

namespace {

class ImageTest : public ::testing::Test {
protected:
    // The image is rebuilt before each test, so bytes written by one test never reach the next.
    void SetUp() override { InitDataImage(); }
};

// The registered table that holds [start, start + size), or nullptr.
const ImageTable* HoldingTable(const uint8_t* start, uint32_t size) {
    for (unsigned t = 0; t < g_ImageTableCount; ++t) {
        const ImageTable& table = g_ImageTables[t];
        // The whole range must fit inside one table. A range that spans two adjacent tables gives
        // nullptr.
        if (start >= table.Start && start + size <= table.Start + table.Size) return &table;
    }
    return nullptr;
}

bool InsideAnyArea(const uint8_t* p) {
    for (unsigned e = 0; e < kAreaEntries; ++e) {
        if (p >= g_AreaDirectory.Start[e] && p < g_AreaDirectory.Start[e] + g_AreaDirectory.Size[e])
            return true;
    }
    return false;
}

TEST(AreaDirectory, SetsSizesAndAliases) {
    // Each set total includes its aliased entries. Set 2 includes the 1,113,584-byte speed-dial
    // area.
    const uint32_t expected[kAreaSets] = {90140, 97494, 1228288, 64};
    for (unsigned set = 0; set < kAreaSets; ++set) {
        uint32_t total = 0;
        for (unsigned i = 0; i < kAreaSetCount[set]; ++i) {
            uint32_t size = 0;
            ASSERT_NE(GetAreaStart(set, i, &size), nullptr);
            total += size;
        }
        EXPECT_EQ(total, expected[set]) << "set " << set;
    }
    EXPECT_EQ(kAreaSetFirst[3] + kAreaSetCount[3], kAreaEntries);

    // Each pair of entries names the same memory with the same size, so clearing through either
    // one reaches both.
    for (auto [a, b] : {std::pair{119, 120}, {159, 160}, {179, 180}}) {
        EXPECT_EQ(g_AreaDirectory.Start[a], g_AreaDirectory.Start[b]);
        EXPECT_EQ(g_AreaDirectory.Size[a], g_AreaDirectory.Size[b]);
    }

    // 178 distinct areas, 1,411,982 bytes, no two overlapping, each inside one table of the image.
    std::set<std::pair<const uint8_t*, uint32_t>> distinct;
    for (unsigned e = 0; e < kAreaEntries; ++e)
        distinct.insert({g_AreaDirectory.Start[e], g_AreaDirectory.Size[e]});
    // Set 3 ends at entry 180, so there are 181 entries. Taking away the three aliases leaves 178.
    EXPECT_EQ(distinct.size(), 178u);
    uint64_t bytes = 0;
    const uint8_t* previousEnd = nullptr;
    // The set orders the pairs by start address, so this walk runs in address order.
    for (auto [start, size] : distinct) {
        bytes += size;
        // An area may start exactly where the previous one ends, but it may not overlap it.
        EXPECT_GE(start, previousEnd);
        previousEnd = start + size;
        EXPECT_NE(HoldingTable(start, size), nullptr);
    }
    // The set totals add up to 1,415,986 bytes. The 4,004 bytes more than this distinct total are
    // the three aliased areas counted twice.
    EXPECT_EQ(bytes, 1411982u);

    // A few entries by name.
    EXPECT_EQ(g_AreaDirectory.Start[1], g_PortRecords);
    EXPECT_EQ(g_AreaDirectory.Start[153], g_Area153);
    EXPECT_EQ(g_AreaDirectory.Size[153], 4960u);
    EXPECT_EQ(g_AreaDirectory.Start[170], g_SpeedDialArea);
    EXPECT_EQ(g_AreaDirectory.Size[170], 1113584u);
    EXPECT_EQ(g_AreaDirectory.Start[172], reinterpret_cast<uint8_t*>(g_SpeedDialIndex));
    EXPECT_EQ(g_AreaDirectory.Size[172], 2002u);
    EXPECT_EQ(g_AreaDirectory.Start[177], g_StationKeys);
}

TEST(AreaDirectory, AddressingOutsideTheSetsGivesNothing) {
    // The entry number is the set's first entry plus the index. The sets start at entries 0, 119,
    // 159 and 179.
    EXPECT_EQ(AreaEntryOf(0, 0), 0);
    EXPECT_EQ(AreaEntryOf(1, 0), 119);
    EXPECT_EQ(AreaEntryOf(2, 19), 178);
    EXPECT_EQ(AreaEntryOf(3, 1), 180);
    // Each index is one past its set's count (119, 40, 20, 2). Sets 4 and 255 do not exist.
    for (auto [set, index] : {std::pair{0u, 119u}, {1u, 40u}, {2u, 20u}, {3u, 2u}, {4u, 0u}, {255u, 0u}}) {
        // Starting at 77 proves that a refused lookup writes 0 into the size.
        uint32_t size = 77;
        EXPECT_EQ(AreaEntryOf(set, index), -1);
        EXPECT_EQ(GetAreaStart(set, index, &size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST(ImageLayout, TablesInsideOtherTables) {
    // These tables sit at fixed offsets inside other tables. The registry test below checks that
    // none of them is registered on its own.
    EXPECT_EQ(g_Owner6Numbers, g_Owner7Numbers + 104);
    EXPECT_EQ(g_DialNumbers168, g_Area087 + 4);
    EXPECT_EQ(g_DialNumbers035, g_SystemValues114 + 4);
    EXPECT_EQ(g_Entry4Records, g_SystemValues80 + 40);
    EXPECT_EQ(g_Numbers690, g_SystemValues148 + 103);
    EXPECT_EQ(g_ExtensionBook, g_SpeedDialArea + 790000);
    // Since 40 + kEntry4RecordsBytes = 216, the entry-4 records take 176 bytes and end at byte
    // 216.
    EXPECT_EQ(g_Entry4Records + kEntry4RecordsBytes, g_SystemValues80 + 216);
    EXPECT_LE(g_Numbers690 + kNumbers690Bytes, g_SystemValues148 + sizeof g_SystemValues148);

    // The names of rows 249-264 follow area 153 directly and lie outside every area.
    EXPECT_EQ(ExtensionNameRecord(1), g_Area153);
    EXPECT_EQ(ExtensionNameRecord(249), g_Area153 + kArea153Bytes);
    EXPECT_FALSE(InsideAnyArea(ExtensionNameRecord(249)));
    EXPECT_FALSE(InsideAnyArea(ExtensionNameRecord(264) + kExtensionNameSize - 1));
    // Name records are numbered 1-264, and numbers outside that range give nullptr.
    EXPECT_EQ(ExtensionNameRecord(0), nullptr);
    EXPECT_EQ(ExtensionNameRecord(265), nullptr);

    // Schedules 0-16, 224 bytes each.
    EXPECT_EQ(sizeof g_ScheduleTable, 3808u);
    // Schedules 0-16 make 17 blocks of 224 bytes, or 3,808 bytes.
    EXPECT_EQ(16 * kScheduleSize + kScheduleSize, sizeof g_ScheduleTable);
}

TEST(ImageLayout, SpeedDialLayoutFollowsCapacityMode) {
    // With mode 1 the extension book follows 10,000 speed-dial records. With 0xFE it follows only
    // 1,000.
    g_CapacityMode[0] = 1;
    EXPECT_FALSE(IsSmallCapacity());
    EXPECT_EQ(ExtensionBookArea(), g_SpeedDialArea + 10000 * kSpeedDialRecordSize);
    g_CapacityMode[0] = 0xFE;  // bits 1-0 = 2
    EXPECT_TRUE(IsSmallCapacity());
    EXPECT_EQ(ExtensionBookArea(), g_SpeedDialArea + 1000 * kSpeedDialRecordSize);
    g_CapacityMode[0] = 1;
    // Record 14095 is the last one that can be addressed.
    EXPECT_EQ(SpeedDialRecord(14095), g_SpeedDialArea + 14095 * kSpeedDialRecordSize);
    EXPECT_EQ(SpeedDialRecord(14096), nullptr);
}

TEST_F(ImageTest, ClearImageAreasClearsOneSetAndItsAliases) {
    g_PortRecords16[5] = 7;  // entry 119 (= 120), set 1
    g_PortRecords[0] = 1;    // set 0
    g_StationKeys[0] = 1;    // set 2
    g_SlotValues[0] = 1;     // set 3
    ClearImageAreas(1);
    // Reading through entry 120 proves that the alias shares entry 119's bytes.
    EXPECT_EQ(g_AreaDirectory.Start[120][5], 0);
    EXPECT_EQ(g_PortRecords[0], 1);
    EXPECT_EQ(g_StationKeys[0], 1);
    for (uint8_t set : {3, 4, 255}) ClearImageAreas(set);
    EXPECT_EQ(g_SlotValues[0], 1);
    EXPECT_EQ(g_PortRecords[0], 1);
    ClearImageAreas(0);
    ClearImageAreas(2);
    EXPECT_EQ(g_PortRecords[0], 0);
    EXPECT_EQ(g_StationKeys[0], 0);
    // The 16,000-byte and 8,192-byte areas that nothing edits are zero too.
    g_Area156[15999] = 9;
    // Writing to the last byte of each area checks that the clear covers its full length.
    g_Area157[8191] = 9;
    ClearImageAreas(1);
    EXPECT_EQ(g_Area156[15999], 0);
    EXPECT_EQ(g_Area157[8191], 0);
}

TEST_F(ImageTest, ClearWorkTablesEmptiesBothDirectoriesWhole) {
    // Links of every row, rows 249-264 included, and the heads.
    for (unsigned w = 0; w < 2 * kDirectoryRows; ++w) {
        g_NameDirectory[w] = 0x0101;
        g_NumberDirectory[w] = 0x0101;
    }
    g_NameDirectory[1059] = 5;
    g_NameDirectoryHead[0] = 264;
    g_NameDirectoryHead[19] = 1;
    g_NumberDirectoryHead[0] = 249;
    g_Area167[19] = 3;
    // Every byte of both directories, their heads and area 167 must read zero afterwards,
    // including the rows 249-264 that lie outside area 153.
    ClearWorkTables();
    for (const auto& [p, n] :
         {std::pair{reinterpret_cast<uint8_t*>(g_NameDirectory), sizeof g_NameDirectory},
          {reinterpret_cast<uint8_t*>(g_NameDirectoryHead), sizeof g_NameDirectoryHead},
          {reinterpret_cast<uint8_t*>(g_NumberDirectory), sizeof g_NumberDirectory},
          {reinterpret_cast<uint8_t*>(g_NumberDirectoryHead), sizeof g_NumberDirectoryHead},
          {g_Area167, sizeof g_Area167}}) {
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(p[i], 0) << i;
    }
}

TEST_F(ImageTest, ClearWorkAreasLeavesEveryNameRecordEmptyWithSubkindOne) {
    g_NameIndexRecords[12] = 'A';
    // The last of the 10,000 records is written at byte 53, which holds the kind.
    g_NameIndexRecords[9999 * kNameIndexRecordSize + 53] = 0xF0;
    g_NameIndexLinks[1][10000][1] = 4;
    g_NameGroupLists[127][29] = 3;
    g_NameIndexTotal = 12;
    g_Area142[1999] = 1;
    g_NameIndexWork[140013] = 1;
    ClearWorkAreas(0);
    for (unsigned n = 0; n < kNameIndexRecords; ++n) {
        ASSERT_TRUE(IsNameIndexEntryEmpty(0, static_cast<uint16_t>(n)));
        ASSERT_EQ(GetNameIndexKind(static_cast<uint16_t>(n)), 0);
        // After the clear, byte 52 of each record is 1 while the kind reads 0.
        ASSERT_EQ(g_NameIndexRecords[n * kNameIndexRecordSize + 52], 1);
    }
    EXPECT_EQ(g_NameIndexLinks[1][10000][1], 0);
    EXPECT_EQ(g_NameGroupLists[127][29], 0);
    EXPECT_EQ(g_NameIndexTotal, 0);
    EXPECT_EQ(g_Area142[1999], 0);
    EXPECT_EQ(g_NameIndexWork[140013], 0);
}

TEST_F(ImageTest, NameIndexQueries) {
    uint8_t* record = g_NameIndexRecords + 42 * kNameIndexRecordSize;
    // 0x75 in byte 53 gives kind 7. A nonzero byte 32 makes the entry count as not empty, and the
    // entry text starts at byte 12.
    record[53] = 0x75;
    record[32] = 1;
    EXPECT_EQ(GetNameIndexKind(42), 7);
    EXPECT_FALSE(IsNameIndexEntryEmpty(0, 42));
    EXPECT_EQ(GetNameIndexEntry(42), record + 12);
    EXPECT_EQ(GetNameIndexEntry(9999), g_NameIndexRecords + 9999 * kNameIndexRecordSize + 12);
    // Past the table: nothing is read.
    EXPECT_EQ(GetNameIndexKind(10000), 0);
    EXPECT_TRUE(IsNameIndexEntryEmpty(0, 10000));
    EXPECT_EQ(GetNameIndexEntry(10000), nullptr);
    EXPECT_EQ(GetNameIndexEntry(0xFFFF), nullptr);
}

TEST_F(ImageTest, PortQueries) {
    uint8_t* port = PortRecord(7);
    // Byte 16 set to 0xFF gives kind bits 3, and 0x90 gives 0. Byte 2 set to 0xC5 gives member row
    // 5.
    port[16] = 0xFF;
    port[2] = 0xC5;
    EXPECT_EQ(GetPortKindBits(7), 3);
    EXPECT_EQ(GetPortMemberRow(7), 5);
    port[16] = 0x90;
    EXPECT_EQ(GetPortKindBits(7), 0);
    // Ports run from 1 to 248, and PortRecord(248) begins at 247 records in. Ports 0 and 249 read
    // as 0.
    EXPECT_EQ(GetPortKindBits(0), 0);
    EXPECT_EQ(GetPortKindBits(249), 0);
    EXPECT_EQ(GetPortMemberRow(255), 0);
    EXPECT_EQ(PortRecord(248), g_PortRecords + 247 * kPortRecordSize);
    EXPECT_EQ(StationKeyRecord(129), nullptr);
}

TEST_F(ImageTest, PortKeyUsageFirstMatchingTableDecides) {
    const uint8_t row = 3;
    PortRecord(10)[2] = row;
    // Key k uses byte k-1 of the row's cell: key 5 is at +4, key 7 at +6 and key 36 at +35.
    const unsigned cell = row * kMemberRowSize;
    struct Case {
        const char* what;
        uint8_t* table;  // byte for the key, or nullptr to use the member lists
        uint8_t key;
        uint8_t expected;
    };
    // The first three tables hold a flag of 1 at the key's byte. The two member lists hold the key
    // number itself, at any byte of the row. The result is the position (1-5) of the first table
    // that shows the key.
    const Case cases[] = {
        {"member table", g_MemberTable + cell + 4, 5, 1},
        {"alternative values", g_AltValueTable + cell + 4, 5, 2},
        {"alternative members", g_AltMemberTable + cell + 35, 36, 3},
        {"member list", g_MemberList24 + row * kMemberList24RowSize + 23, 9, 4},
        {"member list copy", g_MemberList24Copy + row * kMemberList24RowSize, 9, 5},
    };
    for (const Case& c : cases) {
        // The image is rebuilt so that the previous case's byte cannot match in an earlier table.
        InitDataImage();
        PortRecord(10)[2] = row;
        *c.table = (c.expected >= 4) ? c.key : 1;
        EXPECT_EQ(GetPortKeyUsage(10, c.key), c.expected) << c.what;
    }

    // An earlier table wins; a key outside 1-36 is never in use.
    InitDataImage();
    PortRecord(10)[2] = row;
    g_AltValueTable[cell + 6] = 1;
    g_MemberList24[row * kMemberList24RowSize] = 7;
    // Key 7 is flagged in the alternative values (result 2) and also listed in the member list
    // (result 4). The earlier table decides.
    EXPECT_EQ(GetPortKeyUsage(10, 7), 2);
    g_MemberTable[cell + 36] = 1;  // where key 37 would be
    g_MemberList24[row * kMemberList24RowSize + 1] = 37;
    g_MemberList24[row * kMemberList24RowSize + 2] = 0;
    // Key 37 would read byte 36, past keys 1-36. Although it is listed, it gives 0.
    EXPECT_EQ(GetPortKeyUsage(10, 37), 0);
    EXPECT_EQ(GetPortKeyUsage(10, 0), 0);
    EXPECT_EQ(GetPortKeyUsage(10, 8), 0);

    // A member row above 15 lies outside the member tables: no usage, nothing read.
    g_MemberList24Copy[15 * kMemberList24RowSize] = 1;
    PortRecord(10)[2] = 16;
    EXPECT_EQ(GetPortKeyUsage(10, 1), 0);
    PortRecord(10)[2] = 63;
    EXPECT_EQ(GetPortKeyUsage(10, 36), 0);
    EXPECT_EQ(GetPortKeyUsage(0, 1), 0);
    EXPECT_EQ(GetPortKeyUsage(249, 1), 0);
}

TEST_F(ImageTest, MainUnitInfoCopiesAreBoundedByTheirFields) {
    uint8_t buffer[16];
    // The image starts zeroed, so both copies return 0.
    EXPECT_EQ(CopyMainUnitInfo6(buffer), 0);
    EXPECT_EQ(CopyMainUnitInfo2(buffer), 0);

    const uint8_t info[10] = {5, 'a', 'b', 9, '1', '2', '3', '4', '5', '6'};
    std::memcpy(g_MainUnitInfo, info, sizeof info);
    std::memset(buffer, 0xEE, sizeof buffer);
    // Byte 3 holds a count of 9, but only the six bytes at 4-9 are copied and buffer[6] is left
    // alone. The two-byte copy likewise takes only "ab" from bytes 1-2, even though byte 0 holds
    // 5.
    EXPECT_EQ(CopyMainUnitInfo6(buffer), 6);
    EXPECT_EQ(std::memcmp(buffer, "123456", 6), 0);
    EXPECT_EQ(buffer[6], 0xEE);
    EXPECT_EQ(CopyMainUnitInfo2(buffer), 2);
    EXPECT_EQ(std::memcmp(buffer, "ab", 2), 0);

    g_MainUnitInfo[3] = 4;
    // A count of 4, below the field's 6, copies 4.
    EXPECT_EQ(CopyMainUnitInfo6(buffer), 4);
    // A zero in either of the last two arguments copies nothing.
    EXPECT_EQ(CopyCountedBytes(buffer, info, 0, 6), 0);
    EXPECT_EQ(CopyCountedBytes(buffer, info, 3, 0), 0);
}

TEST(ImageTables, RegistryHoldsEachTableOnce) {
    std::set<std::pair<const uint8_t*, uint32_t>> tables;
    for (unsigned t = 0; t < g_ImageTableCount; ++t) {
        ASSERT_GT(g_ImageTables[t].Size, 0u) << g_ImageTables[t].Name;
        tables.insert({g_ImageTables[t].Start, g_ImageTables[t].Size});
    }
    // Because the set drops duplicates, a table registered twice would make it smaller than the
    // count.
    ASSERT_EQ(tables.size(), g_ImageTableCount);
    const uint8_t* previousEnd = nullptr;
    for (auto [start, size] : tables) {
        EXPECT_GE(start, previousEnd);  // no table lies inside another
        previousEnd = start + size;
    }
    for (const uint8_t* p :
         {g_Owner6Numbers, g_DialNumbers168, g_Entry4Records, g_Area153, g_ExtensionBook}) {
        // Each nested table must lie inside exactly one registered table.
        EXPECT_EQ(tables.count({p, 0}) + (HoldingTable(p, 1) != nullptr), 1u);
    }
}

TEST_F(ImageTest, DigestSeesFirstAndLastBytes) {
    // Flipping the low bit of the first and last byte of the first, middle and last tables must
    // each change the digest. The second XOR restores the byte before the next check.
    const uint64_t base = ImageDigest();
    for (unsigned t : {0u, g_ImageTableCount / 2, g_ImageTableCount - 1}) {
        const ImageTable& table = g_ImageTables[t];
        for (uint32_t at : {0u, table.Size - 1}) {
            table.Start[at] ^= 0x01;
            EXPECT_NE(ImageDigest(), base) << table.Name << " byte " << at;
            table.Start[at] ^= 0x01;
        }
    }
    g_NameIndexTotal = 1;
    // The digest also covers g_NameIndexTotal. Putting it back gives the original value, so the
    // digest depends only on the current contents.
    EXPECT_NE(ImageDigest(), base);
    g_NameIndexTotal = 0;
    EXPECT_EQ(ImageDigest(), base);
}

}  // namespace

/*
 * Checks how areas of the data image are copied to and from byte streams: a restore turns the
 * stream's most-significant-first words and dwords into memory order, field by field as each
 * area's layout says, and a dump does the reverse. Counting streams make every byte traceable to
 * its position, and each test compares the area with the stream after exactly the expected fields
 * are reversed. Refused requests must leave the area untouched and report a count of zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "catalogue/area_dump.h"
#include "engine/image.h"

namespace {

std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> v(n);
    // Bytes run 1, 2, 3 and so on, wrapping to 0 after 255, so in a short area each byte's value
    // tells where it came from.
    std::iota(v.begin(), v.end(), uint8_t{1});
    return v;
}

uint32_t AreaSize(unsigned set, unsigned index) {
    uint32_t size = 0;
    GetAreaStart(set, index, &size);
    return size;
}

TEST(AreaDump, WordsAreTurnedIntoMemoryOrder) {
    const uint8_t stream[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x22, 0x33, 0x44};
    // The count starts at 99 so the check below shows that RestoreArea overwrites it, here with
    // 12.
    size_t count = 99;
    ASSERT_EQ(RestoreArea(0, 100, stream, &count), 1);
    EXPECT_EQ(count, 12u);
    const uint8_t expected[] = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE, 0x22, 0x11, 0x44, 0x33};
    EXPECT_EQ(std::memcmp(g_Area100, expected, sizeof expected), 0);
}

TEST(AreaDump, MixedFieldsOfArea20) {
    const auto stream = Counting(40);
    size_t count = 0;
    ASSERT_EQ(RestoreArea(0, 20, stream, &count), 1);
    ASSERT_EQ(count, 40u);
    std::vector<uint8_t> expected = stream;
    // Area 20 mixes widths: bytes 0-3 form a dword stored reversed (1,2,3,4 becomes 4,3,2,1), the
    // pairs at 4, 6, 8, 10 and 26 are swapped words, and every other byte is copied as is.
    std::reverse(expected.begin(), expected.begin() + 4);
    for (unsigned at : {4u, 6u, 8u, 10u, 26u}) std::swap(expected[at], expected[at + 1]);
    EXPECT_EQ(std::vector<uint8_t>(g_SystemValues20, g_SystemValues20 + 40), expected);
}

TEST(AreaDump, RecordFieldsRepeatToTheEndOfTheArea) {
    const struct {
        unsigned set, index;
        uint8_t* area;
        unsigned recordSize;
        std::vector<std::pair<unsigned, unsigned>> fields;  // offset, width within a record
    } cases[] = {
        {0, 37, g_MemberRowMasks, 4, {{2, 2}}},
        {0, 57, g_Entry64Records, 20, {{8, 2}, {10, 2}, {12, 2}}},
        {0, 111, g_Area111, 16, {{0, 4}, {4, 2}, {10, 2}, {12, 2}, {14, 2}}},
        {0, 31, g_Area031, 12, {{0, 2}, {2, 2}, {4, 2}}},
        {0, 113, g_Area113, 4, {{0, 4}}},
        {1, 1, g_PortRecords16, 16, {{0, 4}}},
        {2, 19, g_Area178, 2, {{0, 2}}},
    };
    for (const auto& c : cases) {
        const uint32_t size = AreaSize(c.set, c.index);
        const auto stream = Counting(size);
        size_t count = 0;
        ASSERT_EQ(RestoreArea(c.set, c.index, stream, &count), 1);
        ASSERT_EQ(count, size);
        std::vector<uint8_t> expected = stream;
        // Only whole records are transformed; bytes after the last complete record keep stream
        // order.
        for (uint32_t r = 0; r + c.recordSize <= size; r += c.recordSize) {
            for (auto [off, width] : c.fields)
                std::reverse(expected.begin() + r + off, expected.begin() + r + off + width);
        }
        EXPECT_EQ(std::vector<uint8_t>(c.area, c.area + size), expected) << c.set << "/" << c.index;
    }
}

TEST(AreaDump, AliasEntriesRestoreTheSameBytesInTheirOwnOrder) {
    const auto stream = Counting(AreaSize(1, 0));
    size_t count = 0;
    ASSERT_EQ(RestoreArea(1, 0, stream, &count), 1);  // entry 119: byte for byte
    EXPECT_EQ(std::memcmp(g_PortRecords16, stream.data(), stream.size()), 0);
    ASSERT_EQ(RestoreArea(1, 1, stream, &count), 1);  // entry 120: dwords at 0 of each record
    // Entry 1 reverses the dword at the start of each record, so byte 0 receives stream[3], which
    // is 4, while byte 4 lies outside that field and keeps its own value.
    EXPECT_EQ(g_PortRecords16[0], stream[3]);
    EXPECT_EQ(g_PortRecords16[4], stream[4]);
    ASSERT_EQ(RestoreArea(3, 1, Counting(32), &count), 1);
    EXPECT_EQ(g_SlotValues[31], 32);
}

TEST(AreaDump, DumpThenRestoreLeavesEveryAreaUnchanged) {
    for (unsigned set = 0; set < kAreaSets; ++set) {
        for (unsigned index = 0; index < kAreaSetCount[set]; ++index) {
            uint32_t size = 0;
            uint8_t* area = GetAreaStart(set, index, &size);
            // The pattern i*7+index differs between neighbouring bytes and between areas, so a
            // swapped or shifted field shows up after the round trip.
            for (uint32_t i = 0; i < size; ++i) area[i] = static_cast<uint8_t>(i * 7 + index);
            const std::vector<uint8_t> before(area, area + size);
            std::vector<uint8_t> stream(size);
            size_t count = 0;
            ASSERT_EQ(DumpArea(set, index, stream, &count), 1);
            ASSERT_EQ(count, size);
            std::memset(area, 0, size);
            ASSERT_EQ(RestoreArea(set, index, stream, &count), 1);
            ASSERT_EQ(std::vector<uint8_t>(area, area + size), before) << set << "/" << index;
            std::memset(area, 0, size);
        }
    }
    // The dump is most significant byte first.
    {
        // Memory holds 0x34 then 0x12, the little-endian word 0x1234.
        g_Area073[0] = 0x34;
        g_Area073[1] = 0x12;
        uint8_t out[2];
        size_t count = 0;
        ASSERT_EQ(DumpArea(0, 73, out, &count), 1);
        EXPECT_EQ(out[0], 0x12);
        EXPECT_EQ(out[1], 0x34);
    }
}

TEST(AreaDump, RefusalsCopyNothing) {
    std::memset(g_Area100, 0x5A, sizeof g_Area100);
    const auto stream = Counting(64);
    size_t count = 77;
    // Sets and indexes out of range, and an 11-byte stream where area 100 takes 12, are all
    // refused with the count reset to 0 even though it started at 77.
    EXPECT_EQ(RestoreArea(4, 0, stream, &count), 0);
    EXPECT_EQ(count, 0u);
    count = 77;
    EXPECT_EQ(RestoreArea(0, 119, stream, &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(RestoreArea(3, 2, stream, &count), 0);
    EXPECT_EQ(RestoreArea(1, 40, stream, &count), 0);
    EXPECT_EQ(RestoreArea(0, 100, std::span(stream.data(), 11), &count), 0);
    EXPECT_EQ(count, 0u);
    for (uint8_t b : g_Area100) EXPECT_EQ(b, 0x5A);
    uint8_t small[11];
    EXPECT_EQ(DumpArea(0, 100, small, &count), 0);
    EXPECT_EQ(count, 0u);
    // A null count pointer is accepted when the stream is long enough.
    EXPECT_EQ(RestoreArea(0, 100, std::span(stream.data(), 12), nullptr), 1);
}

}  // namespace

/*
 * Checks the per-station key records and the key-digit conversions. A station record holds 36
 * two-byte keys at bytes 0-71, marker bytes from 72 and fixed bytes 419-422. Each assignment also
 * touches a companion record in g_PortRecords16. Assigning a function writes the key's two bytes
 * and a marker byte chosen by the function number; releasing a key clears that marker again. The
 * fixture rebuilds the factory defaults before each test, so no test sees another's changes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/image.h"
#include "engine/station_keys.h"

namespace {

// Both tables are zeroed before the defaults are applied, so any byte the defaults do not write
// reads as 0 in the checks.
class StationKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_StationKeys, 0, sizeof g_StationKeys);
        std::memset(g_PortRecords16, 0, sizeof g_PortRecords16);
        ApplyDefaultKeyAssignments();
    }
    static uint8_t* Rec(unsigned s) { return StationKeyRecord(s); }
    // Key k takes bytes 2(k-1) and 2(k-1)+1: key 1 is at bytes 0-1 and key 36 at 70-71, just below
    // the first marker byte, 72.
    static uint8_t* Key(unsigned s, unsigned k) { return Rec(s) + 2 * (k - 1); }
    static void SetKey(unsigned s, unsigned k, uint8_t b0, uint8_t b1) {
        Key(s, k)[0] = b0;
        Key(s, k)[1] = b1;
    }
};

TEST_F(StationKeysTest, DefaultsOfEveryStation) {
    for (unsigned s = 1; s <= kStationKeyRecords; ++s) {
        const uint8_t* r = Rec(s);
        for (unsigned k = 1; k <= 36; ++k) {
            ASSERT_EQ(r[2 * (k - 1)], 0x0C) << s << "/" << k;
            // The second byte holds k in BCD, so key 16 holds 0x16 rather than 0x10.
            ASSERT_EQ(r[2 * (k - 1) + 1], k <= 16 ? ToBcdByte(static_cast<uint8_t>(k)) : 0) << s << "/" << k;
        }
        // Marker bytes 72-87 hold 0x80-0x8F by default, and bytes 88-151 stay 0.
        for (unsigned b = 72; b <= 151; ++b) ASSERT_EQ(r[b], b <= 87 ? 0x80 + (b - 72) : 0) << s << "/" << b;
        EXPECT_EQ(r[419], 0xA4);
        EXPECT_EQ(r[420], 0xA5);
        EXPECT_EQ(r[421], 0xA9);
        EXPECT_EQ(r[422], 0xA7);
        const uint8_t* p = Record1<16>(g_PortRecords16, s);
        EXPECT_EQ(p[10], 9);
        EXPECT_EQ(p[13], 23);
        EXPECT_EQ(p[14], 28);
    }
    // Defaults reach only stations 1 to kStationKeyRecords, so port record 129 keeps its zero.
    EXPECT_EQ(Record1<16>(g_PortRecords16, 129)[10], 0);
    EXPECT_EQ(Key(1, 16)[1], 0x16);
}

TEST_F(StationKeysTest, AssignAndReleaseOfA700Function) {
    // The hundreds digit of 0x715 goes to the high nibble of byte 0 over the 0x0C low nibble, and
    // the last two digits go to byte 1; its marker sits at byte 86 and names key 20 as 0x93.
    AssignStationKey(3, 20, 0x715);
    EXPECT_EQ(Key(3, 20)[0], 0x7C);
    EXPECT_EQ(Key(3, 20)[1], 0x15);
    EXPECT_EQ(Rec(3)[86], 0x93);
    // The 700 series leaves its marker behind on release.
    ClearStationKey(3, 20);
    EXPECT_EQ(Key(3, 20)[0], 0x0C);
    EXPECT_EQ(Key(3, 20)[1], 0x00);
    EXPECT_EQ(Rec(3)[86], 0x93);
}

TEST_F(StationKeysTest, AssigningZero) {
    SetKey(2, 5, 0x0B, 0x44);  // kind 11 is not released by function 0
    AssignStationKey(2, 5, 0);
    EXPECT_EQ(Key(2, 5)[0], 0x0B);
    EXPECT_EQ(Key(2, 5)[1], 0x44);
    EXPECT_EQ(Rec(2)[76], 0x84);

    // Key 5 holds function 005 by default, so assigning 0 empties it and clears marker byte 76.
    AssignStationKey(1, 5, 0);  // holds function 005
    EXPECT_EQ(Key(1, 5)[0], 0x0C);
    EXPECT_EQ(Key(1, 5)[1], 0x00);
    EXPECT_EQ(Rec(1)[76], 0);
}

TEST_F(StationKeysTest, NineHundredSeriesSetsNoMarkerButClearsOne) {
    AssignStationKey(4, 22, 0x920);
    EXPECT_EQ(Key(4, 22)[0], 0x9C);
    EXPECT_EQ(Key(4, 22)[1], 0x20);
    EXPECT_EQ(Rec(4)[91], 0);
    Rec(4)[91] = 0x55;
    ClearStationKey(4, 22);
    EXPECT_EQ(Rec(4)[91], 0);

    // Clearing this key still zeroes byte 93, the marker position of 922.
    SetKey(5, 23, 0x1C, 0x03);  // older form of 922
    Rec(5)[93] = 0x77;
    ClearStationKey(5, 23);
    EXPECT_EQ(Rec(5)[93], 0);
}

TEST_F(StationKeysTest, FixedBytesOfThreeKeysAreReleasedEvenWhenEmpty) {
    const struct {
        uint8_t key;
        unsigned byte;
    } cases[] = {{28, 149}, {31, 150}, {29, 151}};
    for (const auto& c : cases) {
        Rec(6)[c.byte] = 0x42;
        // The key is already empty here, yet its fixed byte is still cleared.
        ClearStationKey(6, c.key);
        EXPECT_EQ(Rec(6)[c.byte], 0) << int(c.key);
    }
    Rec(6)[149] = Rec(6)[150] = Rec(6)[151] = 0x42;
    // Key 30 owns none of the three fixed bytes, so all three keep 0x42.
    ClearStationKey(6, 30);
    EXPECT_EQ(Rec(6)[149], 0x42);
    EXPECT_EQ(Rec(6)[150], 0x42);
    EXPECT_EQ(Rec(6)[151], 0x42);
}

TEST_F(StationKeysTest, StoreDecodesTheValue) {
    const struct {
        uint16_t value;
        uint8_t b0, b1;
        unsigned markerByte;  // 0: none
        uint8_t marker;
    } cases[] = {
        {0x0005, 0x0C, 0x05, 76, 0x98},  // key 28's position code
        {0x0850, 0x8C, 0x50, 121, 0x98},
        {0x0878, 0x8C, 0x78, 149, 0x98},  // marker 78 shares the fixed byte of key 28
        {0x1005, 0x0C, 0x00, 0, 0},       // 1,000 or more stores the empty key
        {0x0070, 0x0C, 0x70, 0, 0},       // 70-699 have no marker
        {0x0707, 0x7C, 0x07, 0, 0},
    };
    for (const auto& c : cases) {
        // SetUp runs again for each case because every case writes key 28 of station 7.
        SetUp();
        // Zeroing bytes 72-221 lets the loop below find exactly one marker byte, or none.
        std::memset(Rec(7) + 72, 0, 150);
        const uint16_t returned = StoreKeyFunction(7, 28, c.value);
        // A value with a nonzero top nibble is stored as an empty key and returns 0.
        EXPECT_EQ(returned, (c.value & 0xF000) ? 0 : c.value) << std::hex << c.value;
        EXPECT_EQ(Key(7, 28)[0], c.b0) << std::hex << c.value;
        EXPECT_EQ(Key(7, 28)[1], c.b1) << std::hex << c.value;
        for (unsigned b = 72; b <= 221; ++b) {
            EXPECT_EQ(Rec(7)[b], b == c.markerByte ? c.marker : 0)
                << std::hex << c.value << " byte " << std::dec << b;
        }
    }
}

TEST_F(StationKeysTest, AssignClearsTheOldMarkerFirst) {
    // Key 3 held function 003, whose marker at byte 74 is cleared before the marker of 005 is set.
    AssignStationKey(8, 3, 0x0005);  // function 3 moves away from key 3
    EXPECT_EQ(Rec(8)[74], 0);        // marker 3
    EXPECT_EQ(Rec(8)[76], 0x82);     // marker 5 now names key 3
    AssignStationKey(8, 3, 0x0005);  // the same again: cleared, then set
    EXPECT_EQ(Rec(8)[76], 0x82);
}

TEST_F(StationKeysTest, OutOfRangeStationsAndKeysChangeNothing) {
    uint8_t before[sizeof g_StationKeys];
    std::memcpy(before, g_StationKeys, sizeof before);
    // Valid stations run from 1 to 128 and valid keys from 1 to 36, so each of these calls is
    // refused.
    for (uint8_t station : {0, 129, 255}) {
        AssignStationKey(station, 1, 0x0005);
        ClearStationKey(station, 1);
        StoreKeyFunction(station, 1, 0x0005);
    }
    for (uint8_t key : {0, 37, 255}) {
        AssignStationKey(1, key, 0x0005);
        ClearStationKey(1, key);
        StoreKeyFunction(1, key, 0x0005);
    }
    EXPECT_EQ(std::memcmp(before, g_StationKeys, sizeof before), 0);
    AssignStationKey(128, 36, 0x0005);  // the last station and key exist
    EXPECT_EQ(Key(128, 36)[1], 0x05);
    EXPECT_EQ(Rec(128)[76], 0xFF);
}

TEST(KeyDigits, Conversions) {
    EXPECT_EQ(KeyDigitCharToCode('P'), 0x0D);
    EXPECT_EQ(KeyDigitCharToCode('0'), 0x0A);
    EXPECT_EQ(KeyDigitCharToCode(' '), 0);
    EXPECT_EQ(KeyDigitCharToCode('Z'), 0);
    EXPECT_EQ(KeyDigitCharToCode('K'), 0x14);
    // The high-nibble form shifts the code left by 4 and keeps the low 4 bits: 'K' is 0x14 and
    // gives 0x40.
    EXPECT_EQ(KeyDigitCharToHighNibble('K'), 0x40);
    EXPECT_EQ(KeyDigitCharToHighNibble('#'), 0xC0);
    EXPECT_EQ(KeyDigitCodeToChar(0x14), 'K');
    // 0x15 lies past the last code and reads back as a blank.
    EXPECT_EQ(KeyDigitCodeToChar(0x15), ' ');
    EXPECT_EQ(KeyDigitCodeToChar(0x0E), '-');
    EXPECT_EQ(ToBcdByte(16), 0x16);
    EXPECT_EQ(ToBcdByte(99), 0x99);
}

TEST(KeyDigits, StationNumbersToKeyRecords) {
    const struct {
        uint16_t station;
        uint8_t record;
    } cases[] = {{100, 0},   {101, 1},   {156, 56},  {157, 105}, {160, 108}, {161, 0}, {300, 0}, {301, 57},
                 {348, 104}, {349, 105}, {372, 128}, {373, 0},   {378, 0},   {379, 0}, {0, 0}};
    // Numbers 101-156 give records 1-56, 157-160 give 105-108, 301-348 give 57-104 and 349-372
    // give 105-128. Both 157 and 349 give record 105, and every other number gives 0.
    for (const auto& c : cases) EXPECT_EQ(ConvertStationNumber(c.station), c.record) << c.station;
}

}  // namespace

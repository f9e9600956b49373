/*
 * Tests lookup of web items over the data image prepared by InitDataImage. Each item and its
 * subscripts pick a location with an address and a length. GetWebItemText formats that location as
 * decimal, hexadecimal, a single bit, dial digits or text, and cuts the result to the output size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/web_items.h"
#include "engine/image.h"
#include "engine/startup.h"

namespace {

class WebItems : public ::testing::Test {
protected:
    void SetUp() override { InitDataImage(); }

    // Text turns an item and its subscripts into the formatted string, holding at most size
    // characters.
    static std::string Text(unsigned item, std::vector<uint16_t> subs, unsigned size = 64) {
        char out[80] = {};
        const unsigned n = GetWebItemText(item, subs.data(), static_cast<unsigned>(subs.size()), out, size);
        return std::string(out, n);
    }
};

TEST_F(WebItems, EmptySlotsAndItemsWithoutLeavesYieldNothing) {
    // These items, and the two subscript sets below, have no location and yield an empty string.
    for (unsigned item : {0u, 6u, 13u, 70u, 74u, 200u}) EXPECT_EQ(Text(item, {1}), "") << item;
    EXPECT_EQ(Text(57, {101, 1, 1}), "");
    EXPECT_EQ(Text(58, {117, 2, 1}), "");
    WebItemLocation l;
    const uint16_t sub = 1;
    // A call with no subscripts, a null subscript list or a null location finds nothing.
    EXPECT_EQ(LocateWebItem(12, &sub, 0, &l), 0);
    EXPECT_EQ(LocateWebItem(12, nullptr, 1, &l), 0);
    EXPECT_EQ(LocateWebItem(12, &sub, 1, nullptr), 0);
}

TEST_F(WebItems, StationAlternatives) {
    WebItemLocation l;
    const uint16_t station117 = 117, station121 = 121, station101 = 101, station114 = 114;
    ASSERT_EQ(LocateWebItem(50, &station117, 1, &l), 1);
    // Station 117 is located at offset 292 of the port records and station 101 at offset 4.
    EXPECT_EQ(l.Address, g_PortRecords12B + 288 + 4);
    EXPECT_EQ(l.Length, 1);
    EXPECT_EQ(LocateWebItem(50, &station121, 1, &l), 0);
    ASSERT_EQ(LocateWebItem(50, &station101, 1, &l), 1);
    EXPECT_EQ(l.Address, g_PortRecords12B + 4);
    ASSERT_EQ(LocateWebItem(54, &station114, 1, &l), 1);
    EXPECT_EQ(l.Address, g_PortRecords12B + 192 + 12 + 3);
    g_PortRecords12B[192 + 12 + 3] = 7;
    EXPECT_EQ(Text(54, {114}), "7");
}

TEST_F(WebItems, DialDigitsEndAtTheFirstZeroNibble) {
    g_PortNumbers[0] = 0x12;
    g_PortNumbers[1] = 0xA3;
    // Digits are read with the high nibble first and nibble A shown as '0'. 0x12 0xA3 reads
    // "1203", and the read stops at the next zero nibble.
    EXPECT_EQ(Text(71, {101}), "1203");
    g_PortNumbers[8] = 0x4B;
    g_PortNumbers[9] = 0x05;
    // B is shown as 'B'. The high zero nibble of 0x05 ends the digits.
    EXPECT_EQ(Text(71, {102}), "4B");
    EXPECT_EQ(Text(71, {101}, 3), "120");  // a full output ends the digits
}

TEST_F(WebItems, BitFieldsAndNumbers) {
    // Item 27 with subscript 0 reads bit 0x40 of byte 40.
    g_Entry15Table24[24 + 16] = 0x40;
    EXPECT_EQ(Text(27, {0}), "1");
    g_Entry15Table24[24 + 16] = 0xBF;
    EXPECT_EQ(Text(27, {0}), "0");
    g_Entry15Table24[48 + 16] = 0x03;
    EXPECT_EQ(Text(28, {1}), "3");
    EXPECT_EQ(Text(27, {8}), "");  // outside 0-7

    g_PortNumbers726[20] = 42;
    // A decimal value is shown with three digits, so 42 reads "042".
    EXPECT_EQ(Text(59, {101}), "042");
    g_Entry15Table180[180 + 1] = 0x95;
    // With the byte set to 0x95, subscript 1 reads the low nibble, "05", and subscript 2 the high
    // nibble, "09".
    EXPECT_EQ(Text(30, {0, 1}), "05");
    EXPECT_EQ(Text(30, {0, 2}), "09");
    g_SystemValues3[5] = 0xAB;
    EXPECT_EQ(Text(1, {1}), "AB");
    EXPECT_EQ(Text(1, {5}), "");

    // fifteen one-bit fields in the word at byte 30 of record 2
    g_Area094[40 + 30] = 0x00;
    g_Area094[40 + 31] = 0x40;
    // Subscript 15 reads the 0x40 bit of byte 31.
    EXPECT_EQ(Text(44, {2, 15}), "1");
    EXPECT_EQ(Text(44, {2, 14}), "0");
    // the second subscript picks the alternative, the third the byte
    g_Area094[15 + 2] = 6;
    EXPECT_EQ(Text(43, {1, 2, 3}), "6");
    g_Area094[40 + 35] = 2;
    EXPECT_EQ(Text(45, {2, 1, 1}), "2");
    EXPECT_EQ(Text(45, {2, 1, 4}), "");
    EXPECT_EQ(Text(35, {3}), std::to_string(g_SystemValues35[3]));
    g_SystemValues122[100] = 0x04;
    EXPECT_EQ(Text(37, {2}), "1");
    EXPECT_EQ(Text(37, {1}), "0");
}

TEST_F(WebItems, Texts) {
    std::memcpy(g_Area163, "ABCDEFGHIJKLMNOP", 16);
    // The leaf is 14 bytes long, so the last two characters are dropped.
    EXPECT_EQ(Text(42, {1}), "ABCDEFGHIJKLMN");  // the whole 14-byte leaf
    EXPECT_EQ(Text(42, {1}, 5), "ABCDE");
    std::memcpy(g_Area163 + 240, "AB\0D", 4);
    EXPECT_EQ(Text(42, {2}), "AB");
    const uint8_t sjis[] = {0x82, 0xA0, 0xF0, 0x80, 'x', 0};
    std::memcpy(g_Area059 + 16, sjis, sizeof sjis);
    // 0x82 0xA0 is copied as it is. The pair led by 0xF0 is replaced by 0x81 0xCE.
    EXPECT_EQ(Text(19, {2}), "\x82\xA0\x81\xCEx");
    std::memcpy(g_Port3ddRecords + 20, "name", 5);
    std::memcpy(g_Port3ddRecords + 30, "\x83\x41", 3);
    EXPECT_EQ(Text(72, {102, 2}), "name");
    EXPECT_EQ(Text(72, {102, 1}), "\x83\x41");
    g_Entry15Table180[180 + 2 + 12] = 0x98;
    EXPECT_EQ(Text(73, {1, 2}), "98");
}

TEST_F(WebItems, LocationsStayInsideTheirArea) {
    // 2,000 records of 8 bytes: record 1,999 is the last
    g_Area156[8 * 1999] = 0x77;
    EXPECT_EQ(Text(14, {1999}), "77");
    // Subscript 2000 lies past the last record and gives nothing.
    EXPECT_EQ(Text(14, {2000}), "");
    EXPECT_EQ(Text(14, {65535}), "");
    EXPECT_EQ(Text(19, {1}, 0), "");
    EXPECT_EQ(Text(42, {1}, 0), "");
}

TEST_F(WebItems, TheHooksDeliverNothing) {
    char out[8] = {};
    EXPECT_EQ(GetVItemText(1, 50, out, sizeof out), 0u);
    EXPECT_EQ(GetTItemText(1, 30, out, sizeof out), 0u);
}

}  // namespace

/*
 * Checks the speed-dial digit codes and the layout of the speed-dial area. Each 4-bit code maps to
 * one dial character, read from either nibble, and characters outside the table convert to 0.
 * Packed numbers unpack low nibble first into 24 characters. The layout test changes
 * g_CapacityMode[0] and puts the saved byte back at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/image.h"
#include "engine/speed_dial_area.h"

namespace {

TEST(SpeedDialDigits, NibbleTableBothWays) {
    const char dial[] = " 1234567890*#P-M";
    const char letters[] = "0123456789ABCDEF";
    for (uint8_t n = 0; n < 16; ++n) {
        EXPECT_EQ(g_SpeedDialDigitTable[n].Dial, dial[n]) << int(n);
        EXPECT_EQ(g_SpeedDialDigitTable[n].Letter, letters[n]) << int(n);
        EXPECT_EQ(SpeedDialNibbleToChar(static_cast<uint8_t>(0xF0 | n)), dial[n]);
        EXPECT_EQ(SpeedDialHighNibbleToChar(static_cast<uint8_t>(n << 4 | 0x0F)), dial[n]);
        // Code 0 is the blank, which converts back to 0 like any unknown character, so the loop
        // below checks its reverse.
        if (n == 0) continue;
        EXPECT_EQ(SpeedDialCharToNibble(dial[n]), n);
        EXPECT_EQ(SpeedDialCharToHighNibble(dial[n]), n << 4);
    }
    for (char c : {' ', 'A', 'p', '\0', '+', '\xB1'}) {
        EXPECT_EQ(SpeedDialCharToNibble(c), 0) << c;
        EXPECT_EQ(SpeedDialCharToHighNibble(c), 0) << c;
    }
}

TEST(SpeedDialDigits, UnpackAndCompare) {
    // 0x05 unpacks to '5' and then a blank; 0xBA gives code 10 ('0') and then code 11 ('*').
    const uint8_t packed[12] = {0x21, 0x43, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0xBA};
    char text[24];
    UnpackSpeedDialDigits(packed, text);
    EXPECT_EQ(std::string(text, 24), std::string("12345") + std::string(17, ' ') + "0*");

    // Both sides are padded to the 24 characters CompareDialDigits reads; it gives 0 when equal, 1
    // when the first is greater and 2 when it is smaller.
    const auto cmp = [](std::string a, std::string b) {
        a.resize(24, ' ');
        b.resize(24, ' ');
        return CompareDialDigits(a.data(), b.data());
    };
    EXPECT_EQ(cmp("111", "111"), 0);
    EXPECT_EQ(cmp("222", "111"), 1);
    EXPECT_EQ(cmp("0333", "111"), 2);  // "0" before "1" by byte value
    EXPECT_EQ(cmp("11", "111"), 2);    // a blank before a digit
    EXPECT_EQ(cmp(std::string(23, '1') + "2", std::string(24, '1')), 1);  // all 24 characters count
}

TEST(SpeedDialLayout, TableAndExtensionAreaFollowTheCapacityMode) {
    const uint8_t saved = g_CapacityMode[0];
    g_CapacityMode[0] = 0;
    EXPECT_EQ(SpeedDialTableEntries(), 10000u);
    EXPECT_EQ(ExtensionBookBlockRecords(), 32u);
    EXPECT_EQ(ExtensionBookRecords(), 4096u);
    // Record (block, index) lies (10000 + block * 32 + index) * 79 bytes in, so (2, 3) is record
    // 10067; a combined offset of 4096 is refused.
    EXPECT_EQ(ExtensionBookRecord(g_SpeedDialArea, 0, 0), g_SpeedDialArea + 10000 * 79);
    EXPECT_EQ(ExtensionBookRecord(g_SpeedDialArea, 2, 3), g_SpeedDialArea + (10000 + 67) * 79);
    EXPECT_EQ(ExtensionBookRecord(g_SpeedDialArea, 127, 31), g_SpeedDialArea + 14095 * 79);
    EXPECT_EQ(ExtensionBookRecord(g_SpeedDialArea, 128, 0), nullptr);
    EXPECT_EQ(ExtensionBookRecord(g_SpeedDialArea, 0, 4096), nullptr);
    EXPECT_EQ(ExtensionBookRecord(g_SpeedDialArea, 0xFFFF, 0xFFFF), nullptr);

    g_CapacityMode[0] = 0xFE;  // bits 1-0 = 2
    EXPECT_EQ(SpeedDialTableEntries(), 990u);
    EXPECT_EQ(ExtensionBookBlockRecords(), 10u);
    EXPECT_EQ(ExtensionBookRecords(), 13096u);
    // Here the book starts at record 1000 rather than 990 but still ends at 14095: (1309, 5) is
    // 1000 + 13090 + 5.
    EXPECT_EQ(ExtensionBookRecord(g_SpeedDialArea, 0, 151), g_SpeedDialArea + 1151 * 79);
    EXPECT_EQ(ExtensionBookRecord(g_SpeedDialArea, 1309, 5), g_SpeedDialArea + 14095 * 79);
    EXPECT_EQ(ExtensionBookRecord(g_SpeedDialArea, 1309, 6), nullptr);
    g_CapacityMode[0] = saved;
}

}  // namespace

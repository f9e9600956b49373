/*
 * Checks the key-function label table through GetKeyFunctionLabelRow, GetKeyFunctionMarker and
 * StationToKeyIndex. Function numbers map to rows in three blocks, 0–16, 700–735 and 800–999, and
 * any number outside them has no row. The Japanese labels are compared byte for byte after padding
 * with spaces, and every other language column is expected to be blank.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/key_labels.h"

namespace {

// Returns an empty string for a function without a row. Otherwise it returns exactly
// kKeyLabelBytes bytes of the Japanese column.
std::string Japanese(uint16_t function) {
    const KeyLabelRow* row = GetKeyFunctionLabelRow(function);
    return row == nullptr ? std::string() : std::string(row->Labels[kKeyLabelJapanese], kKeyLabelBytes);
}
// Pads with spaces to the fixed label width so the result compares with the raw row bytes.
std::string Padded(const std::string& text) {
    return text + std::string(kKeyLabelBytes - text.size(), ' ');
}

TEST(KeyLabels, MarkerIndexesOfEveryFunction) {
    // The marker is the last two decimal digits for the listed functions and 0 elsewhere. For
    // example, 857 gives 57 and 916 gives 0. Every number up to 1100 is swept.
    const auto hasMarker = [](unsigned f) {
        const auto in = [f](unsigned a, unsigned b) { return f >= a && f <= b; };
        if (f <= 99) return in(1, 16);
        if (f < 800) return in(701, 706) || in(710, 725) || in(731, 732);
        if (f < 900) return in(801, 815) || in(831, 846) || in(850, 858) || in(861, 888) || f == 899;
        return in(901, 915) || in(920, 923) || f == 927 || f == 932 || in(934, 935) || in(937, 952) ||
               in(962, 969) || in(972, 973) || in(975, 979) || in(981, 990) || in(992, 996) || in(998, 999);
    };
    for (unsigned f = 0; f <= 1100; ++f) {
        EXPECT_EQ(GetKeyFunctionMarker(static_cast<uint16_t>(f)), hasMarker(f) ? f % 100 : 0) << f;
    }
}

// Rows 0–16 hold functions 0–16, rows 17–52 hold 700–735, and rows 53–252 hold 800–999.
TEST(KeyLabels, RowsAndBlocks) {
    EXPECT_EQ(GetKeyFunctionLabelRow(0), &g_KeyFunctionLabels[0]);
    EXPECT_EQ(GetKeyFunctionLabelRow(16), &g_KeyFunctionLabels[16]);
    EXPECT_EQ(GetKeyFunctionLabelRow(17), nullptr);
    EXPECT_EQ(GetKeyFunctionLabelRow(699), nullptr);
    EXPECT_EQ(GetKeyFunctionLabelRow(700), &g_KeyFunctionLabels[17]);
    EXPECT_EQ(GetKeyFunctionLabelRow(735), &g_KeyFunctionLabels[52]);
    EXPECT_EQ(GetKeyFunctionLabelRow(736), nullptr);
    EXPECT_EQ(GetKeyFunctionLabelRow(800), &g_KeyFunctionLabels[53]);
    EXPECT_EQ(GetKeyFunctionLabelRow(999), &g_KeyFunctionLabels[252]);
    EXPECT_EQ(GetKeyFunctionLabelRow(1000), nullptr);
    // The row of function n lies (n - first) x 62 bytes after its block's start.
    const auto* bytes = reinterpret_cast<const uint8_t*>(g_KeyFunctionLabels.data());
    // Function 915 is row 153 + 15 = 168, since 900 sits at row 153. Its row begins with 15 and 0,
    // and 15 is also the marker of 915.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(GetKeyFunctionLabelRow(915)), bytes + (153 + 15) * 62);
    EXPECT_EQ(bytes[(153 + 15) * 62], 15);
    EXPECT_EQ(bytes[(153 + 15) * 62 + 1], 0);
}

TEST(KeyLabels, JapaneseLabelsInCodePage932) {
    const struct {
        uint16_t function;
        const char* text;
    } cases[] = {
        {0, "\x8b\x40\x94\x5c\x82\xc8\x82\xb5"},  // 機能なし
        {1,
         "\x8a\x4f\x90\xfc"
         "01"},  // 外線01
        {16,
         "\x8a\x4f\x90\xfc"
         "16"},  // 外線16
        {706,
         "\xd2\xaf\xbe\xb0\xbc\xde"
         "6"},  // ﾒｯｾｰｼﾞ6
        {710,
         "\x82\xa8\x91\xd2\x82\xbd\x82\xb9"
         "00"},                                                     // お待たせ00
        {731, "ACD\x90\xd8\x91\xd6"},                               // ACD切替
        {845, "\x93\x5d\x91\x97\x90\xe6\x87\x40\x90\xd8\x91\xd6"},  // 転送先①切替
        {857,
         "\x97\xaf\x8e\xe7\x98\x5e\x92\xca\x92\x6d\x90\xe6"
         "7"},  // 留守録通知先7
        {861,
         "\x8d\xc4\x90\xb6"
         "1"},  // 再生1
        {875,
         "\x8d\xc4\x90\xb6"
         "15"},  // 再生15
        {899,
         "\x96\xe9\x8a\xd4\x90\xd8\x91\xd6"
         "DH"},  // 夜間切替DH
        {915,
         "\x96\xe9\x8a\xd4\x90\xd8\x91\xd6"
         "15"},                               // 夜間切替15
        {916, "(\x96\xa2\x8e\x67\x97\x70)"},  // (未使用)
        {983, "3\x8e\xd2\x89\xef\x8b\x63"},   // 3者会議
        {999, "\xbd\xc0\xb0\xc4"},            // ｽﾀｰﾄ
    };
    for (const auto& c : cases) EXPECT_EQ(Japanese(c.function), Padded(c.text)) << c.function;
    for (const KeyLabelRow& row : g_KeyFunctionLabels) {
        // Comparing 15 bytes against Padded("") holds only if kKeyLabelBytes is 15.
        for (unsigned l = 1; l < kKeyLabelLanguages; ++l)
            ASSERT_EQ(std::string(row.Labels[l], 15), Padded(""));
    }
}

// Stations 101–156 map to 1–56 and 301–348 to 57–104. Both 157–160 and 352 reach indexes 105–108,
// and 353–372 give 109–128. Every other station, including 0 and 65535, gives 0.
TEST(KeyLabels, StationToKeyIndex) {
    const struct {
        uint16_t station;
        uint8_t index;
    } cases[] = {{101, 1},   {156, 56},  {157, 105}, {160, 108}, {301, 57}, {348, 104},
                 {352, 108}, {353, 109}, {372, 128}, {373, 0},   {378, 0},  {100, 0},
                 {161, 0},   {300, 0},   {379, 0},   {0, 0},     {65535, 0}};
    for (const auto& c : cases) EXPECT_EQ(StationToKeyIndex(c.station), c.index) << c.station;
}

}  // namespace

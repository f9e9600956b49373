/*
 * Builds a table of key-function label rows as a constant at compile time. RowOf maps a function
 * number to a row through kKeyFunctionBlocks. BuildKeyFunctionLabels fills each row's Japanese
 * label from kLabelRanges, with an optional row number, and its two-byte Code from kMarkerRanges.
 * The result is g_KeyFunctionLabels; constinit means it is fully built before any code runs.
 * GetKeyFunctionLabelRow and GetKeyFunctionMarker read it by function number. StationToKeyIndex
 * maps station numbers to key indices.
 */
#include "engine/key_labels.h"

namespace {

// Japanese labels by function range; a range with a digit width numbers its rows from
// NumberFrom, zero-padded to two digits for width 2, unpadded for width 1.
struct LabelRange {
    // First and Last are an inclusive range of function numbers.
    uint16_t First;
    uint16_t Last;
    // The bytes are copied as they are, up to kKeyLabelBytes.
    const char* Text;  // code page 932
    // This is the number given to the row for First; each later function adds one.
    uint8_t NumberFrom;
    // Width 0 appends no number.
    uint8_t Width;
};

// Ranges are applied in order. Every function number here must be covered by kKeyFunctionBlocks,
// because the builder uses RowOf's result directly as an index.
constexpr LabelRange kLabelRanges[] = {
    {0, 0, "\x8b\x40\x94\x5c\x82\xc8\x82\xb5", 0, 0},      // 機能なし
    {1, 16, "\x8a\x4f\x90\xfc", 1, 2},                     // 外線01 to 外線16
    {700, 700, "\x8b\x40\x94\x5c\x82\xc8\x82\xb5", 0, 0},  // 機能なし
    {701, 706, "\xd2\xaf\xbe\xb0\xbc\xde", 1, 1},          // ﾒｯｾｰｼﾞ1 to ﾒｯｾｰｼﾞ6
    {707, 709, "\x8b\x40\x94\x5c\x82\xc8\x82\xb5", 0, 0},  // 機能なし
    {710, 725, "\x82\xa8\x91\xd2\x82\xbd\x82\xb9", 0, 2},  // お待たせ00 to お待たせ15
    {726, 730, "\x8b\x40\x94\x5c\x82\xc8\x82\xb5", 0, 0},  // 機能なし
    {731, 731, "ACD\x90\xd8\x91\xd6", 0, 0},               // ACD切替
    {732, 732, "\xb5\xcd\xdf\xda\xb0\xc0\x8b\xc6\x96\xb1", 0, 0},          // ｵﾍﾟﾚｰﾀ業務
    {733, 735, "\x8b\x40\x94\x5c\x82\xc8\x82\xb5", 0, 0},                  // 機能なし
    {800, 800, "\x8f\xc8\x93\x64\x97\xcd", 0, 0},                          // 省電力
    {801, 815, "FAX\x8e\xf3\x90\x4d", 1, 2},                               // FAX受信01 to FAX受信15
    {816, 830, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                        // (未使用)
    {831, 844, "\x93\x5d\x91\x97\x90\xe6", 1, 2},                          // 転送先01 to 転送先14
    {845, 845, "\x93\x5d\x91\x97\x90\xe6\x87\x40\x90\xd8\x91\xd6", 0, 0},  // 転送先①切替
    {846, 846, "\x93\x5d\x91\x97\x90\xe6\x87\x41\x90\xd8\x91\xd6", 0, 0},  // 転送先②切替
    {847, 849, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                        // (未使用)
    {850, 850, "\x97\xaf\x8e\xe7\x98\x5e\x92\xca\x92\x6d", 0, 0},          // 留守録通知
    {851, 857, "\x97\xaf\x8e\xe7\x98\x5e\x92\xca\x92\x6d\x90\xe6", 1, 1},  // 留守録通知先1 to 留守録通知先7
    {858, 858, "\xd9\xbd\xdb\xb8\x92\xca\x92\x6d\x90\xe6\x90\xd8\x91\xd6", 0, 0},  // ﾙｽﾛｸ通知先切替
    {859, 860, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                                // (未使用)
    {861, 875, "\x8d\xc4\x90\xb6", 1, 1},                                          // 再生1 to 再生15
    {876, 876, "\x8d\xc4\x90\xb6\x91\xac\x93\x78", 0, 0},                          // 再生速度
    {877, 877, "\x96\xdf\x82\xe8", 0, 0},                                          // 戻り
    {878, 878, "\x91\x97\x82\xe8", 0, 0},                                          // 送り
    {879, 879, "\x8f\xc1\x8b\x8e", 0, 0},                                          // 消去
    {880, 880, "\x92\xe2\x8e\x7e", 0, 0},                                          // 停止
    {881, 888, "\x83\x7d\x83\x8b\x83\x60\x83\x7d", 1, 1},  // マルチマ1 to マルチマ8
    {889, 898, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},        // (未使用)
    {899, 899,
     "\x96\xe9\x8a\xd4\x90\xd8\x91\xd6"
     "DH",
     0, 0},                                                                // 夜間切替DH
    {900, 915, "\x96\xe9\x8a\xd4\x90\xd8\x91\xd6", 0, 2},                  // 夜間切替00 to 夜間切替15
    {916, 919, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                        // (未使用)
    {920, 920, "\xba\xd2\xdd\xc4-VM", 0, 0},                               // ｺﾒﾝﾄ-VM
    {921, 921, "\x8c\xc4\x8f\x6f\x82\xc8\x82\xb5-VM", 0, 0},               // 呼出なし-VM
    {922, 922, "\x8c\xc4\x8f\x6f\x82\xa0\x82\xe8-VM", 0, 0},               // 呼出あり-VM
    {923, 923, "\x88\xea\x8e\x9e\x92\xe2\x8e\x7e-VM", 0, 0},               // 一時停止-VM
    {924, 926, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                        // (未使用)
    {927, 927, "\x98\x5e\x89\xb9\x8e\xe6\x8f\xc1", 0, 0},                  // 録音取消
    {928, 931, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                        // (未使用)
    {932, 932, "\x89\xb9\x97\xca\xb1\xaf\xcc\xdf", 0, 0},                  // 音量ｱｯﾌﾟ
    {933, 933, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                        // (未使用)
    {934, 934, "\x8b\x4b\x90\xa7\x89\xf0\x8f\x9c", 0, 0},                  // 規制解除
    {935, 935, "\x94\xf1\x92\xca\x92\x6d\x8b\x91\x94\xdb", 0, 0},          // 非通知拒否
    {936, 936, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                        // (未使用)
    {937, 937, "\x94\xad\x90\x4d\x8b\x4b\x90\xa7\x93\x6f\x98\x5e", 0, 0},  // 発信規制登録
    {938, 938, "\x8b\x91\x94\xdb\x93\x6f\x98\x5e", 0, 0},                  // 拒否登録
    {939, 939, "\x94\xd4\x8d\x86\x92\xca\x92\x6d", 0, 0},                  // 番号通知
    {940, 940, "\x94\xd4\x8d\x86\x94\xf1\x92\xca\x92\x6d", 0, 0},          // 番号非通知
    {941, 941, "\x93\x5d\x91\x97\x93\x64\x98\x62", 0, 0},                  // 転送電話
    {942, 942, "\x92\xc7\x82\xc1\x82\xa9\x82\xaf\x93\x5d\x91\x97", 0, 0},  // 追っかけ転送
    {943, 943, "\xc2\xb2\xdd\x93\x5d\x91\x97", 0, 0},                      // ﾂｲﾝ転送
    {944, 944, "\x95\x73\x89\x9e\x93\x9a\x93\x5d\x91\x97", 0, 0},          // 不応答転送
    {945, 945, "\x95\x73\x89\x9e\x93\x9a\x92\xc7\x82\xc1\x82\xa9\x82\xaf", 0, 0},  // 不応答追っかけ
    {946, 946, "\x95\x73\x89\x9e\x93\x9a\xc2\xb2\xdd", 0, 0},                      // 不応答ﾂｲﾝ
    {947, 947, "\x97\xaf\x8e\xe7\x98\x5e", 0, 0},                                  // 留守録
    {948, 948, "\x89\x9e\x93\x9a\x90\xea\x97\x70", 0, 0},                          // 応答専用
    {949, 949, "\x98\x62\x92\x86\x8f\x88\x97\x9d", 0, 0},                          // 話中処理
    {950, 950, "\x93\x5d\x91\x97/\x97\xaf\x8e\xe7\x98\x5e", 0, 0},                 // 転送/留守録
    {951, 951, "\x92\xca\x8f\xed\x92\x85\x90\x4d", 0, 0},                          // 通常着信
    {952, 952, "\x97\xaf\x8e\xe7\x98\x5e+\x93\x5d\x91\x97", 0, 0},                 // 留守録+転送
    {953, 961, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                                // (未使用)
    {962, 962, "\x93\xe0\x90\xfc\x92\x85\x90\x4d\x97\x9a\x97\xf0", 0, 0},          // 内線着信履歴
    {963, 963, "\xb1\xaf\xcc\xdf\xc3\xde\xb0\xc4", 0, 0},                          // ｱｯﾌﾟﾃﾞｰﾄ
    {964, 964, "\x93\xe0\x90\xfc\x93\x64\x98\x62\x92\xa0", 0, 0},                  // 内線電話帳
    {965, 965, "\x94\xad\x90\x4d", 0, 0},                                          // 発信
    {966, 966, "\x97\xaf\x8e\xe7\x98\x5e\xd3\xc6\xc0", 0, 0},                      // 留守録ﾓﾆﾀ
    {967, 967, "\xcd\xaf\xc4\xde\xbe\xaf\xc4\x90\xd8\x91\xd6", 0, 0},       // ﾍｯﾄﾞｾｯﾄ切替
    {968, 968, "\x8d\xc4\x94\xad\x90\x4d", 0, 0},                           // 再発信
    {969, 969, "\x92\x5a\x8f\x6b", 0, 0},                                   // 短縮
    {970, 971, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                         // (未使用)
    {972, 972, "\x98\x5e\x89\xb9", 0, 0},                                   // 録音
    {973, 973, "\x96\xdf\x82\xc1\x82\xc4\x98\x5e\x89\xb9-VM", 0, 0},        // 戻って録音-VM
    {974, 974, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                         // (未使用)
    {975, 975, "\xcc\xdf\xd8\xbe\xaf\xc4", 0, 0},                           // ﾌﾟﾘｾｯﾄ
    {976, 979, "\x8f\x6f\x91\xde", 1, 1},                                   // 出退1 to 出退4
    {980, 980, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                         // (未使用)
    {981, 981, "\x97\xaf\x8e\xe7\x90\xd8\x91\xd6", 0, 0},                   // 留守切替
    {982, 982, "\xcf\xb2\xb8", 0, 0},                                       // ﾏｲｸ
    {983, 983, "3\x8e\xd2\x89\xef\x8b\x63", 0, 0},                          // 3者会議
    {984, 984, "\x95\x73\x8d\xdd", 0, 0},                                   // 不在
    {985, 985, "\x93\x90\x92\xae\x96\x68\x8e\x7e", 0, 0},                   // 盗聴防止
    {986, 989, "\xd8\xd3\xba\xdd", 1, 1},                                   // ﾘﾓｺﾝ1 to ﾘﾓｺﾝ4
    {990, 990, "\x92\xae\x98\x62", 0, 0},                                   // 聴話
    {991, 991, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                         // (未使用)
    {992, 992, "\xb7\xb0\xca\xdf\xaf\xc4\xde", 0, 0},                       // ｷｰﾊﾟｯﾄﾞ
    {993, 993, "\xbb\xb0\xcb\xde\xbd", 0, 0},                               // ｻｰﾋﾞｽ
    {994, 994, "\xcc\xaf\xb8/\xb8\xd8\xb1", 0, 0},                          // ﾌｯｸ/ｸﾘｱ
    {995, 995, "\x93\x5d\x91\x97", 0, 0},                                   // 転送
    {996, 996, "\x91\xe3\x97\x9d\x89\x9e\x93\x9a/\x90\xd8\x91\xd6", 0, 0},  // 代理応答/切替
    {997, 997, "(\x96\xa2\x8e\x67\x97\x70)", 0, 0},                         // (未使用)
    {998, 998, "\x8e\xa9\x8c\xc8\x95\xdb\x97\xaf", 0, 0},                   // 自己保留
    {999, 999, "\xbd\xc0\xb0\xc4", 0, 0},                                   // ｽﾀｰﾄ
};

// Functions whose marker index is the function number less Base.
struct MarkerRange {
    uint16_t First;
    uint16_t Last;
    // For example, function 805 with Base 800 stores marker 5.
    uint16_t Base;
};

// Functions that are not listed keep the Code of the value-initialized row.
constexpr MarkerRange kMarkerRanges[] = {
    {1, 16, 0},      {701, 706, 700}, {710, 725, 700}, {731, 732, 700}, {801, 815, 800}, {831, 846, 800},
    {850, 858, 800}, {861, 888, 800}, {899, 899, 800}, {901, 915, 900}, {920, 923, 900}, {927, 927, 900},
    {932, 932, 900}, {934, 935, 900}, {937, 952, 900}, {962, 969, 900}, {972, 973, 900}, {975, 979, 900},
    {981, 990, 900}, {992, 996, 900}, {998, 999, 900},
};

// Linear search in which the first matching block wins, and the row is the offset into that block.
// For example, a block with FirstFunction 700 at FirstRow 40 would put 703 at row 43. An unmatched
// function returns -1.
constexpr int RowOf(uint16_t function) {
    for (const KeyFunctionBlock& b : kKeyFunctionBlocks) {
        if (function >= b.FirstFunction && function <= b.LastFunction)
            return b.FirstRow + (function - b.FirstFunction);
    }
    return -1;
}

constexpr std::array<KeyLabelRow, kKeyFunctionLabelRows> BuildKeyFunctionLabels() {
    std::array<KeyLabelRow, kKeyFunctionLabelRows> rows{};
    // Labels are padded with spaces rather than ended by a NUL, so each label fills all
    // kKeyLabelBytes.
    for (KeyLabelRow& row : rows) {
        for (auto& label : row.Labels) {
            for (char& c : label) c = ' ';
        }
    }
    for (const LabelRange& r : kLabelRanges) {
        for (unsigned f = r.First; f <= r.Last; ++f) {
            char* label = rows[RowOf(static_cast<uint16_t>(f))].Labels[kKeyLabelJapanese];
            unsigned n = 0;
            for (const char* p = r.Text; *p != '\0' && n < kKeyLabelBytes; ++p) label[n++] = *p;
            if (r.Width == 0) continue;
            // For example, range 1-16 with Width 2 gives function 5 the suffix "05". Range 861-875
            // with Width 1 gives 872 the suffix "12", because numbers of 10 or more always get two
            // digits. Range 710-725 with NumberFrom 0 gives 710 the suffix "00". Digits that don't
            // fit are dropped.
            const unsigned number = r.NumberFrom + (f - r.First);
            if ((r.Width == 2 || number >= 10) && n < kKeyLabelBytes)
                label[n++] = static_cast<char>('0' + number / 10);
            if (n < kKeyLabelBytes) label[n++] = static_cast<char>('0' + number % 10);
        }
    }
    for (const MarkerRange& m : kMarkerRanges) {
        for (unsigned f = m.First; f <= m.Last; ++f) {
            const unsigned marker = f - m.Base;
            KeyLabelRow& row = rows[RowOf(static_cast<uint16_t>(f))];
            // The marker is stored little-endian: low byte first, then high byte.
            row.Code[0] = static_cast<uint8_t>(marker);
            row.Code[1] = static_cast<uint8_t>(marker >> 8);
        }
    }
    return rows;
}

}  // namespace

constinit const std::array<KeyLabelRow, kKeyFunctionLabelRows> g_KeyFunctionLabels = BuildKeyFunctionLabels();

const KeyLabelRow* GetKeyFunctionLabelRow(uint16_t function) {
    const int row = RowOf(function);
    // Returns nullptr for a function outside every block.
    return row < 0 ? nullptr : &g_KeyFunctionLabels[static_cast<unsigned>(row)];
}

uint16_t GetKeyFunctionMarker(uint16_t function) {
    const KeyLabelRow* row = GetKeyFunctionLabelRow(function);
    // Rebuilds the little-endian marker. A function without a row gives 0.
    return row == nullptr ? 0 : static_cast<uint16_t>(row->Code[0] | (row->Code[1] << 8));
}

uint8_t StationToKeyIndex(uint16_t station) {
    // For example, 101 maps to 1, 157 to 105, 160 to 108 and 301 to 57. Any station outside the
    // three ranges gives 0.
    if (station >= 101 && station <= 156) return static_cast<uint8_t>(station - 100);
    if (station >= 157 && station <= 160) return static_cast<uint8_t>(station - 52);
    if (station >= 301 && station <= 372) return static_cast<uint8_t>(station - 244);
    return 0;
}

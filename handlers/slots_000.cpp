// Handler pairs of slots 0-9: system flags, the flag pair of the 96 entries, the packed flags of
// 9241, port references, 2-bit fields, half-hour patterns, port grids and small coded fields.
#include "engine/image.h"
#include "handlers/handler_common.h"

namespace {

// ---- Slot 0: one flag bit of a setting byte ----------------------------------------------------

struct KindByte {
    uint8_t Kind;
    uint8_t* Byte;
};

// The bytes that Kinds other than 1, 2, 6 and 7 name.
constexpr KindByte kFlagBytes[] = {
    {3, &g_SystemValues66[0]},    {5, &g_SystemValues6[0]},     {12, &g_SystemValues40[36]},
    {14, &g_SystemValues139[0]},  {16, &g_SystemValues139[2]},  {21, &g_SystemValues132[2]},
    {24, &g_SystemValues103[0]},  {28, &g_SystemValues80[9]},   {29, &g_SystemValues80[20]},
    {31, &g_SystemValues3[1]},    {32, &g_SystemValues80[12]},  {34, &g_SystemValues104[0]},
    {37, &g_SystemValues80[38]},  {38, &g_SystemValues80[38]},  {41, &g_LooseValuesC[0]},
    {43, &g_SystemValues3[14]},   {44, &g_LooseValuesC[0]},     {45, &g_Flags9403[0]},
    {46, &g_LooseValuesC[3]},     {48, &g_LooseValuesC[5]},     {50, &g_LooseValuesC[7]},
    {51, &g_SystemValues139[5]},  {52, &g_SystemValues132[3]},  {61, &g_LooseValuesD[25]},
    {62, &g_SystemValues80[40]},  {63, &g_SystemValues80[481]}, {64, &g_SystemValues80[481]},
    {65, &g_SystemValues80[481]}, {67, &g_SystemValues80[482]}, {68, &g_SystemValues80[483]},
    {69, &g_SystemValues80[12]},  {70, &g_LooseValuesD[0]},     {71, &g_LooseValuesD[0]},
    {72, &g_LooseValuesD[32]},    {73, &g_LooseValuesC[0]},     {74, &g_LooseValuesD[28]},
    {75, &g_LooseValuesD[28]},    {76, &g_LooseValuesD[32]},
};

// Kinds 1, 2, 6 and 7 go through g_SettingPointers; nullptr for a Kind without a byte.
uint8_t* SystemFlagByte(uint8_t kind, uint8_t sub) {
    // clang-format off
    switch (kind) {
        // Kinds 1, 2, 6 and 7 index a setting family by the row's sub-index. The switch returns
        // before the table scan, so these Kinds are never looked up in kFlagBytes.
        case 1: return SettingByte(kSettingsOf3 + sub);
        case 2: return SettingByte(kSettingsOf40 + sub);
        case 6: return SettingByte(kSettingsOf55 + sub);
        case 7: return SettingByte(kSettingsOf63 + sub);
    }
    // clang-format on
    for (const KindByte& k : kFlagBytes) {
        // The first matching Kind wins. Several Kinds share one byte; for example 63, 64 and 65
        // all name byte 481 of g_SystemValues80. The handlers pick out the bit with CurrentMask.
        if (k.Kind == kind) return k.Byte;
    }
    return nullptr;
}

uint8_t SetSystemFlag(TerminalWork* r) {
    // The flag is one digit, 0 or 1, at column 4; 255 means refused.
    const uint8_t value = ParseByteAt(r, 4, 1, 0, 1);
    uint8_t* byte = SystemFlagByte(CurrentKind(), CurrentSubIndex());
    // The value and the byte are both fetched before either is checked, so a bad digit and an
    // unknown Kind are refused the same way.
    if (value == 255 || byte == nullptr) return kRefused;
    const uint8_t mask = CurrentMask();
    // Only the bits in CurrentMask change. VerifyFlagBits reads them back and reports whether the
    // store held.
    StoreFlagBits(byte, mask, value);
    return VerifyFlagBits(*byte, mask, value);
}

uint8_t ReadSystemFlag(TerminalWork* r) {
    const uint8_t* byte = SystemFlagByte(CurrentKind(), CurrentSubIndex());
    if (byte == nullptr) return kRefused;
    AppendFlag(r, (*byte & CurrentMask()) != 0);
    return kShown;
}

// ---- Slot 1: the flag pair of an Entry96Record (332) --------------------------------------------

inline constexpr unsigned kEntry96Count = 96, kEntry96Size = 12;

uint8_t SetEntry96FlagPair(TerminalWork* r) {
    KeyRange keys{};
    // Keys are entries 1-96, single or a range. DataColumn is the column behind the keys, where
    // the flags start.
    if (ParseKeyRange2(r, 1, kEntry96Count, &keys) != 0) return kRefused;
    const uint8_t first = ParseByteAt(r, keys.DataColumn, 1, 0, 1);
    const uint8_t dataColumn2 = static_cast<uint8_t>(keys.DataColumn + 2);
    // A blank second field repeats the first, so a line giving only 1 sets both flags to 1.
    const uint8_t second = IsFieldBlank(r, dataColumn2) ? first : ParseByteAt(r, dataColumn2, 1, 0, 1);
    if (first == 255 || second == 255) return kRefused;
    const uint8_t mask = CurrentMask();
    uint8_t result = kStored;
    // Every entry in the range is written even after a read-back mismatch. The result only records
    // that at least one store failed.
    for (unsigned e = keys.First; e <= keys.Last; ++e) {
        // RecordAt1 takes a 1-based entry, so entry 1 is the first 12-byte record.
        uint8_t* rec = RecordAt1(g_Entry96Records, kEntry96Count, kEntry96Size, e);
        StoreFlagBits(&rec[4], mask, first);
        StoreFlagBits(&rec[5], mask, second);
        if (VerifyFlagBits(rec[4], mask, first) != kStored ||
            VerifyFlagBits(rec[5], mask, second) != kStored) {
            result = kReadBackDiffers;
        }
    }
    return result;
}

uint8_t ReadEntry96FlagPair(TerminalWork* r) {
    KeyRange keys{};
    // A line is read only when the key parse leaves DataColumn at 8. Any other data column is
    // refused, and only keys.First is shown.
    if (ParseKeyRange2(r, 1, kEntry96Count, &keys) != 0 || keys.DataColumn != 8) return kRefused;
    const uint8_t* rec = RecordAt1(g_Entry96Records, kEntry96Count, kEntry96Size, keys.First);
    const uint8_t mask = CurrentMask();
    AppendFlag(r, (rec[4] & mask) != 0);
    AppendComma(r);
    AppendFlag(r, (rec[5] & mask) != 0);
    return kShown;
}

// ---- Slot 2: four flags and a value in byte 36 of g_SystemValues20 (9241) -----------------------

inline constexpr uint8_t kPackedFlagsKept = 0x08;  // bit 3 is not the code's

uint8_t SetPackedFlags(TerminalWork* r) {
    uint8_t fields[5];
    for (uint8_t i = 0; i < 5; ++i) {
        // Five one-digit fields at columns 4, 6, 8, 10 and 12: four flags of 0-1 and a final value
        // of 0-6.
        fields[i] = ParseByteAt(r, static_cast<uint8_t>(4 + 2 * i), 1, 0, i < 4 ? 1 : 6);
        if (fields[i] == 255) return kRefused;
    }
    const uint8_t wanted =
        static_cast<uint8_t>(fields[0] << 7 | fields[1] << 6 | fields[2] << 5 | fields[3] << 4 | fields[4]);
    uint8_t& byte = g_SystemValues20[36];
    // Bit 3 keeps its old value; every other bit is replaced by wanted.
    byte = static_cast<uint8_t>((byte & kPackedFlagsKept) | wanted);
    // The read-back masks out bit 3, since wanted never sets it.
    if ((byte & ~kPackedFlagsKept) != wanted) return kReadBackDiffers;
    // This is reached only after a matching read-back. A refused line or a mismatch leaves it
    // alone.
    g_SystemValues147[1] = 1;
    return kStored;
}

uint8_t ReadPackedFlags(TerminalWork* r) {
    const uint8_t byte = g_SystemValues20[36];
    // Bits 7 down to 4 are shown as flags, each followed by a comma, then bits 2-0 as one digit.
    // The loop stops once bit reaches 3.
    for (uint8_t bit = 7; bit >= 4; --bit) {
        AppendFlag(r, (byte >> bit) & 1);
        AppendComma(r);
    }
    AppendDigit(r, GetBits210(byte));
    return kShown;
}

// ---- Slot 3: a port of the 1dd and 2dd ranges in a fixed byte (001, 316, 9228) ------------------

// Index 1-2 (Kind 3: 1-4).
uint8_t PortReferenceLastIndex(uint8_t kind) {
    // Kind 3 takes indices 1-4; every other Kind takes 1-2.
    return kind == 3 ? 4 : 2;
}

uint8_t* PortReferenceByte(uint8_t kind, uint8_t index) {
    if (index < 1 || index > PortReferenceLastIndex(kind)) return nullptr;
    switch (kind) {
        case 1:
            // Kind 1 uses bytes 42-43 of g_SystemValues3, and Kind 2 uses bytes 6-7 of
            // g_SystemValues139.
            return &g_SystemValues3[41 + index];
        case 2:
            return &g_SystemValues139[5 + index];
        case 3:
            // Kind 3 uses byte 4 of the 1-based Entry4 record.
            return RecordAt1(g_Entry4Records, 4, kEntry4RecordSize, index) + 4;
        default:
            return nullptr;
    }
}

uint8_t* ParsePortReferenceIndex(const TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    // The index is one digit at column 4, with an upper bound set by the Kind. A refused digit and
    // an unknown Kind both give nullptr.
    const uint8_t index = ParseByteAt(r, 4, 1, 1, PortReferenceLastIndex(kind));
    return index == 255 ? nullptr : PortReferenceByte(kind, index);
}

uint8_t SetPortReference(TerminalWork* r) {
    uint8_t* byte = ParsePortReferenceIndex(r);
    // The terminal at column 6 is parsed before the index check, so a bad index and a bad terminal
    // are refused alike.
    const uint8_t terminal = ParseTerminalAt(r, 6, ParseOrdinaryTerminalNumber);
    if (byte == nullptr || terminal == kTerminalRefused) return kRefused;
    // The port is stored in image order, and ReadPortReference passes that stored byte straight to
    // AppendTerminalNumber.
    const uint8_t port = ToImageOrder(terminal);
    *byte = port;
    return VerifyEqual(*byte, port);
}

uint8_t ReadPortReference(TerminalWork* r) {
    const uint8_t* byte = ParsePortReferenceIndex(r);
    if (byte == nullptr) return kRefused;
    AppendTerminalNumber(r, *byte);
    return kShown;
}

// ---- Slot 4: a 2-bit field of a system byte -------------------------------------------------------

struct BitPairTarget {
    uint8_t Kind;
    uint8_t* Byte;
    PackedField Field;
    // Highest is the largest value the digit at column 4 may take; the lowest is always 0.
    uint8_t Highest;
    // When false, the field is written without a read-back, and kStored is reported regardless.
    bool ReadBack;
};

// One entry per Kind; a Kind not listed here is refused by both handlers.
constexpr BitPairTarget kBitPairTargets[] = {
    {2, &g_SystemValues3[18], kFieldBits54, 2, true},     // 521
    {9, &g_SystemValues80[12], kFieldBits10, 3, true},    // 689
    {10, &g_SystemValues80[9], kFieldBits76, 1, false},   // 621
    {12, &g_SystemValues80[12], kFieldBits54, 2, true},   // 412
    {13, &g_SystemValues40[10], kFieldBits54, 2, true},   // 629
    {16, &g_LooseValuesC[7], kFieldBits54, 2, false},     // 189
    {17, &g_LooseValuesC[6], kFieldBits76, 3, true},      // 859
    {18, &g_SystemValues139[5], kFieldBits10, 2, true},   // 660
    {19, &g_LooseValuesC[6], kFieldBits54, 2, true},      // 822
    {20, &g_Value9429[0], kFieldBits10, 2, true},         // 9429
    {21, &g_SystemValues80[482], kFieldBits76, 2, true},  // 418
    {22, &g_Value9411[0], kFieldBits10, 2, true},         // 9411
};
// When Kind 21 lowers its value, bits 2-0 of byte 47 are first cleared in every port record.
inline constexpr uint8_t kCascadeKind = 21;  // 418
inline constexpr uint8_t kPortRecordByte47 = 47;

const BitPairTarget* FindBitPairTarget(uint8_t kind) {
    for (const BitPairTarget& t : kBitPairTargets) {
        if (t.Kind == kind) return &t;
    }
    return nullptr;
}

uint8_t SetSystemBitPair(TerminalWork* r) {
    const BitPairTarget* t = FindBitPairTarget(CurrentKind());
    if (t == nullptr) return kRefused;
    const uint8_t value = ParseByteAt(r, 4, 1, 0, t->Highest);
    if (value == 255) return kRefused;
    // The old value is read before the store, so port records are cleared only when the value
    // drops. Raising it or rewriting the same value leaves them as they are.
    if (t->Kind == kCascadeKind && value < t->Field.Get(*t->Byte)) {
        // Lowered: bits 2-0 of byte 47 of every port record go first.
        for (unsigned port = 1; port <= kPortCount; ++port) {
            uint8_t* rec = PortRecord(port);
            rec[kPortRecordByte47] = static_cast<uint8_t>(rec[kPortRecordByte47] & ~0x07);
        }
    }
    // Kinds with ReadBack false store without verifying and always report kStored.
    if (!t->ReadBack) {
        t->Field.Set(value, t->Byte);
        return kStored;
    }
    return StorePackedField(t->Field, t->Byte, value);
}

uint8_t ReadSystemBitPair(TerminalWork* r) {
    const BitPairTarget* t = FindBitPairTarget(CurrentKind());
    if (t == nullptr) return kRefused;
    AppendDigit(r, t->Field.Get(*t->Byte));
    return kShown;
}

// ---- Slot 5: the 2-bit value of a half hour (9319) ---------------------------------------------

inline constexpr uint8_t kHalfHourPatternSize = 12;

// The byte of (pattern, hour) and the shift of the half's field; nullptr when a field is refused.
uint8_t* ParseHalfHour(const TerminalWork* r, uint8_t* shift) {
    const uint8_t pattern = ParseByteAt(r, 4, 1, 0, 2);
    const uint8_t hour = ParseByteAt(r, 6, 2, 0, 23);
    const uint8_t half = ParseByteAt(r, 9, 1, 0, 1);
    if (pattern == 255 || hour == 255 || half == 255) return nullptr;
    *shift = static_cast<uint8_t>(6 - 2 * (2 * (hour % 2) + half));
    // Patterns 0-2 are 12 bytes apart, because 24 hours at two hours per byte fill 12 bytes.
    return &g_HalfHourPatterns[kHalfHourPatternSize * pattern + hour / 2];
}

uint8_t SetHalfHourPattern(TerminalWork* r) {
    uint8_t shift = 0;
    uint8_t* byte = ParseHalfHour(r, &shift);
    // The stored value must be 1-3, although a field that was never set can still read as 0.
    const uint8_t value = ParseByteAt(r, 11, 1, 1, 3);
    if (byte == nullptr || value == 255) return kRefused;
    *byte = static_cast<uint8_t>((*byte & ~(0x03 << shift)) | (value << shift));
    return VerifyEqual((*byte >> shift) & 0x03, value);
}

uint8_t ReadHalfHourPattern(TerminalWork* r) {
    uint8_t shift = 0;
    const uint8_t* byte = ParseHalfHour(r, &shift);
    if (byte == nullptr) return kRefused;
    AppendDigit(r, (*byte >> shift) & 0x03);
    return kShown;
}

// ---- Slot 7: port grids (9200, 9201, 9392) -----------------------------------------------------

inline constexpr uint8_t kGridKind9392 = 101;
// Kind 101's grid has 16 groups of 4 cells in g_SystemValues63. Group g's Row is byte 288 + 4g,
// with its cells at 289 + 4g to 292 + 4g.
inline constexpr uint8_t kGrid9392Groups = 16;
inline constexpr uint8_t kGrid9392Cells = 4;
// Kinds 1 and 2 use 5 rows of 16 cells, 32 bytes apart in g_SystemValues6.
inline constexpr uint8_t kGrid920xCells = 16;

struct GridKey {
    uint8_t* Row;  // the byte before cell 1
    uint8_t Cell;  // 0 = the whole row
    // Cells is 4 or 16. Storing to cell 0 clears cells 1 through Cells.
    uint8_t Cells;
};

// Row or group and cell of the line; false when the Kind has no grid or a key is refused.
bool ParseGridKey(const TerminalWork* r, GridKey* key) {
    const uint8_t kind = CurrentKind();
    if (kind == kGridKind9392) {
        const uint8_t group = ParseByteAt(r, 4, 2, 0, kGrid9392Groups - 1);
        // Cells run 0-4, where 0 means the whole group.
        const uint8_t cell = ParseByteAt(r, 7, 1, 0, kGrid9392Cells);
        if (group == 255 || cell == 255) return false;
        *key = {&g_SystemValues63[288 + kGrid9392Cells * group], cell, kGrid9392Cells};
        return true;
    }
    if (kind != 1 && kind != 2) return false;
    const uint8_t row = ParseByteAt(r, 4, 1, 1, 5);
    const uint8_t cell = ParseByteAt(r, 6, 2, 0, kGrid920xCells);
    if (row == 255 || cell == 255) return false;
    *key = {&g_SystemValues6[(kind == 1 ? 7 : 23) + 32 * (row - 1)], cell, kGrid920xCells};
    return true;
}

uint8_t SetPortGrid(TerminalWork* r) {
    GridKey key{};
    if (!ParseGridKey(r, &key)) return kRefused;
    const uint8_t terminal = ParseTerminalAt(r, 9);
    if (terminal == kTerminalRefused) return kRefused;
    const bool isGroups = CurrentKind() == kGridKind9392;
    if (isGroups && terminal != 0 && terminal <= kOrdinaryTerminalCount) return kRefused;  // 3dd only
    // Cell 0 clears the whole row and accepts only 000 as the terminal.
    if (key.Cell == 0) {
        if (terminal != 0) return kRefused;
        uint8_t result = kStored;
        for (uint8_t c = 1; c <= key.Cells; ++c) {
            key.Row[c] = 0;
            if (key.Row[c] != 0) result = kReadBackDiffers;
        }
        return result;
    }
    // 000 stores 0; any other terminal is stored as its PortIndex.
    const uint8_t port = terminal == 0 ? 0 : TerminalToPortIndex(terminal);
    uint8_t result = kStored;
    // This runs before the store, so a copy already sitting in the target cell is emptied and then
    // written again.
    if (isGroups && port != 0) {
        // A port belongs to one group: the first cell of each group that holds it is emptied.
        for (uint8_t g = 0; g < kGrid9392Groups; ++g) {
            uint8_t* cells = &g_SystemValues63[288 + kGrid9392Cells * g];
            for (uint8_t c = 1; c <= kGrid9392Cells; ++c) {
                if (cells[c] != port) continue;
                cells[c] = 0;
                if (cells[c] != 0) result = kReadBackDiffers;
                break;
            }
        }
    }
    key.Row[key.Cell] = port;
    if (key.Row[key.Cell] != port) result = kReadBackDiffers;
    return result;
}

uint8_t ReadPortGrid(TerminalWork* r) {
    GridKey key{};
    // Reading needs a single cell; cell 0, the whole row, is refused.
    if (!ParseGridKey(r, &key) || key.Cell == 0) return kRefused;
    AppendTerminalNumber(r, key.Row[key.Cell]);
    return kShown;
}

// ---- Slot 8: a 2-bit, 3-bit, nibble or coded field of a system byte ----------------------------

// Code 092 keeps its value 0-3 as one of four whole bytes.
inline constexpr uint8_t kCodedKind = 6;
// Value v of code 092 is stored as the whole byte kCodedBytes[v]; for example, 2 becomes 10.
inline constexpr uint8_t kCodedBytes[4] = {2, 7, 10, 15};

struct SystemFieldTarget {
    uint8_t Kind;
    uint8_t SettingBase;  // kNoSetting: the fixed byte
    uint8_t* Byte;
    PackedField Field;
    uint8_t Lowest;
    // Lowest and Highest bound the digit at column 4; for example, Kind 27 takes only 1-2 and Kind
    // 25 up to 5.
    uint8_t Highest;
};
inline constexpr uint8_t kNoSetting = 0xFF;

// Kind 6 has an empty Field; both handlers treat it separately through kCodedKind.
constexpr SystemFieldTarget kSystemFieldTargets[] = {
    {1, kSettingsOf3, nullptr, kFieldBits10, 0, 3},                  // 091, 846
    {2, kSettingsOf3, nullptr, kFieldBits54, 0, 3},                  // 508, 522
    {3, kSettingsOf3, nullptr, kFieldBits32, 0, 3},                  // 095, 847
    {4, kSettingsOf3, nullptr, kFieldBits54, 0, 3},                  // 096
    {5, kSettingsOf3, nullptr, kFieldBits43, 0, 3},                  // 093
    {kCodedKind, kSettingsOf3, nullptr, {}, 0, 3},                   // 092
    {7, kNoSetting, &g_SystemValues3[7], kFieldBits76, 0, 3},        // 094
    {8, kSettingsOf40, nullptr, kFieldBits54, 0, 3},                 // 348
    {9, kSettingsOf40, nullptr, kFieldBits32, 0, 3},                 // 725, 9224
    {10, kSettingsOf40, nullptr, kFieldBits10, 0, 3},                // 373
    {12, kSettingsOf55, nullptr, kFieldBits76, 0, 3},                // 851
    {13, kSettingsOf55, nullptr, kFieldBits54, 0, 3},                // 132
    {15, kNoSetting, &g_SystemValues6[0], kFieldBits54, 0, 3},       // 9206
    {17, kNoSetting, &g_SystemValues40[4], kFieldBits76, 0, 3},      // 816
    {20, kNoSetting, &g_SystemValues78[8], kFieldBits10, 0, 3},      // 9531
    {21, kNoSetting, &g_SystemValues139[3], kFieldLowNibble, 0, 3},  // 028
    {24, kNoSetting, &g_SystemValues80[38], kFieldBits10, 0, 3},     // 317
    {25, kNoSetting, &g_LooseValuesC[2], kFieldBits654, 0, 5},       // 705
    {26, kNoSetting, &g_LooseValuesC[4], kFieldBits10, 0, 3},        // 187
    {27, kNoSetting, &g_LooseValuesC[7], kFieldBits210, 1, 2},       // 406
    {29, kNoSetting, &g_Value9439[0], kFieldBits10, 0, 3},           // 9439
    {30, kNoSetting, &g_SystemValues80[483], kFieldBits10, 0, 1},    // 623
};

// The target of the current row and its byte; nullptr for a Kind without one.
const SystemFieldTarget* FindSystemField(uint8_t** byte) {
    const uint8_t kind = CurrentKind();
    for (const SystemFieldTarget& t : kSystemFieldTargets) {
        if (t.Kind != kind) continue;
        *byte = t.SettingBase == kNoSetting ? t.Byte : SettingByte(t.SettingBase + CurrentSubIndex());
        return *byte == nullptr ? nullptr : &t;
    }
    return nullptr;
}

uint8_t SetSystemField(TerminalWork* r) {
    uint8_t* byte = nullptr;
    const SystemFieldTarget* t = FindSystemField(&byte);
    if (t == nullptr) return kRefused;
    const uint8_t value = ParseByteAt(r, 4, 1, t->Lowest, t->Highest);
    if (value == 255) return kRefused;
    if (t->Kind == kCodedKind) {
        *byte = kCodedBytes[value];
        // The whole byte is replaced, so none of its other bits survive a code 092 store.
        return VerifyEqual(*byte, kCodedBytes[value]);
    }
    return StorePackedField(t->Field, byte, value);
}

uint8_t ReadSystemField(TerminalWork* r) {
    uint8_t* byte = nullptr;
    const SystemFieldTarget* t = FindSystemField(&byte);
    if (t == nullptr) return kRefused;
    uint8_t value = 0;
    if (t->Kind == kCodedKind) {
        // A byte that matches none of the four codes reads as 0. If several matched, the last one
        // would win.
        for (uint8_t v = 0; v < 4; ++v) {
            if (*byte == kCodedBytes[v]) value = v;
        }
    } else {
        value = t->Field.Get(*byte);
    }
    AppendDigit(r, value);
    return kShown;
}

}  // namespace

// The table is indexed by slot, and each pair is a set handler followed by a read handler. Slots 6
// and 9 use kRefusingPair.
extern const HandlerPair g_HandlerSlots000[10] = {
    {SetSystemFlag, ReadSystemFlag},            // 0
    {SetEntry96FlagPair, ReadEntry96FlagPair},  // 1
    {SetPackedFlags, ReadPackedFlags},          // 2
    {SetPortReference, ReadPortReference},      // 3
    {SetSystemBitPair, ReadSystemBitPair},      // 4
    {SetHalfHourPattern, ReadHalfHourPattern},  // 5
    kRefusingPair,                              // 6
    {SetPortGrid, ReadPortGrid},                // 7
    {SetSystemField, ReadSystemField},          // 8
    kRefusingPair,                              // 9
};

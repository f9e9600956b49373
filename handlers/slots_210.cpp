// Handler pairs of slots 210-219.
#include <cstddef>
#include <cstring>

#include "engine/image.h"
#include "handlers/handler_common.h"

// ---- Mode presets: slots 210 and 211 -------------------------------------------------------------
// Both SET handlers run only after the confirmation (answer 1) of their entry paths. 9361 sets the
// mode and reloads six entries of the 64-entry number table with that mode's presets; 169 sets the
// mode of a range of the 48 entries and reloads four bytes of each.

namespace mode_presets {

inline constexpr unsigned kEntry64RecordSize = 20;
inline constexpr uint8_t kEntry64Count = 64;
inline constexpr unsigned kEntry64NumberBytes = 7;  // byte 0 and the number in bytes 1-6
inline constexpr unsigned kEntry64FirstWord = 8, kEntry64ByteOf14 = 14;
inline constexpr uint8_t kEntry64Words = 3;
inline constexpr uint16_t kWordMax = 998, kWordRefused = 1;
inline constexpr uint8_t kByteOf14Limit = 100;
inline constexpr uint8_t kModeCount = 4;
inline constexpr uint8_t kParameterModeByte = 40;  // of g_SystemValues80, bits 7-6

inline uint8_t* Entry64(unsigned entry) {
    return Record1<kEntry64RecordSize>(g_Entry64Records, entry);
}

// Byte 0 = value, bytes 1-6 = 0 but the number's high and low byte in 1 and 2. Entry 0 with value
// and number 0 clears bytes 0-6 of every entry.
uint8_t SetNumberTableEntry(unsigned entry, unsigned value, uint16_t number) {
    if (entry == 0 && value == 0 && number == 0) {
        for (unsigned e = 1; e <= kEntry64Count; ++e) std::memset(Entry64(e), 0, kEntry64NumberBytes);
        return kStored;
    }
    uint8_t* record = Entry64(entry);
    if (record == nullptr || value > 0xFF) return kRefused;
    const uint8_t expected[kEntry64NumberBytes] = {static_cast<uint8_t>(value),
                                                   static_cast<uint8_t>(number >> 8),
                                                   static_cast<uint8_t>(number),
                                                   0,
                                                   0,
                                                   0,
                                                   0};
    std::memcpy(record, expected, kEntry64NumberBytes);
    return std::memcmp(record, expected, kEntry64NumberBytes) == 0 ? kStored : kReadBackDiffers;
}

// Word 1-3 (bytes 8, 10, 12) = value, at most 998 and not 1. Entry 0 with value 0 clears that word
// of every entry.
uint8_t SetNumberTableWord(unsigned entry, unsigned word, unsigned value) {
    if (word < 1 || word > kEntry64Words || value > kWordMax || value == kWordRefused) return kRefused;
    const unsigned at = kEntry64FirstWord + 2 * (word - 1);
    if (entry == 0 && value == 0) {
        for (unsigned e = 1; e <= kEntry64Count; ++e) SetWord(0, Entry64(e) + at);
        return kStored;
    }
    uint8_t* record = Entry64(entry);
    if (record == nullptr) return kRefused;
    SetWord(static_cast<uint16_t>(value), record + at);
    return VerifyEqual(GetWord(record + at), value);
}

uint8_t SetNumberTableByte(unsigned entry, unsigned value) {
    uint8_t* record = Entry64(entry);
    if (record == nullptr || value >= kByteOf14Limit) return kRefused;
    record[kEntry64ByteOf14] = static_cast<uint8_t>(value);
    return VerifyEqual(record[kEntry64ByteOf14], value);
}

// The presets: the same numbers in every mode; words and byte 14 for modes 0-1 and for 2-3.
struct NumberPreset {
    uint8_t Entry;
    uint8_t Value;
    uint16_t Number;  // four DialDigits nibbles, high first
};
struct WordPreset {
    uint8_t Entry;
    uint8_t Word;
    uint16_t Value;
};
inline constexpr unsigned kPresetEntries = 6;
constexpr NumberPreset kNumberPresets[kPresetEntries] = {
    {1, 0, 0x1770}, {2, 0, 0x1170}, {5, 0, 0xA5A0}, {16, 0, 0xA8A0}, {17, 0, 0xA9A0}, {18, 10, 0xA7A0},
};
constexpr WordPreset kWordPresetsLow[kPresetEntries * kEntry64Words] = {
    {1, 1, 360}, {1, 2, 360}, {1, 3, 480}, {2, 1, 360}, {2, 2, 360}, {2, 3, 480},
    {5, 1, 360}, {5, 2, 360}, {5, 3, 360}, {16, 1, 52}, {16, 2, 52}, {16, 3, 60},
    {17, 1, 52}, {17, 2, 52}, {17, 3, 60}, {18, 1, 30}, {18, 2, 40}, {18, 3, 52},
};
constexpr WordPreset kWordPresetsHigh[kPresetEntries * kEntry64Words] = {
    {1, 1, 360},  {1, 2, 360},  {1, 3, 360},  {2, 1, 360},  {2, 2, 360},  {2, 3, 360},
    {5, 1, 360},  {5, 2, 360},  {5, 3, 360},  {16, 1, 120}, {16, 2, 120}, {16, 3, 120},
    {17, 1, 120}, {17, 2, 120}, {17, 3, 120}, {18, 1, 90},  {18, 2, 90},  {18, 3, 90},
};
constexpr uint8_t kBytePresetsLow[kPresetEntries] = {9, 9, 11, 10, 10, 10};
constexpr uint8_t kBytePresetsHigh[kPresetEntries] = {8, 8, 8, 17, 17, 10};

// Three passes; the first result other than 0 ends them.
uint8_t LoadModeParameters(uint8_t mode) {
    if (mode >= kModeCount) return kRefused;
    const bool high = mode >= 2;
    for (const NumberPreset& p : kNumberPresets) {
        const uint8_t result = SetNumberTableEntry(p.Entry, p.Value, p.Number);
        if (result != kStored) return result;
    }
    for (const WordPreset& p : high ? kWordPresetsHigh : kWordPresetsLow) {
        const uint8_t result = SetNumberTableWord(p.Entry, p.Word, p.Value);
        if (result != kStored) return result;
    }
    const uint8_t* bytes = high ? kBytePresetsHigh : kBytePresetsLow;
    for (unsigned i = 0; i < kPresetEntries; ++i) {
        const uint8_t result = SetNumberTableByte(kNumberPresets[i].Entry, bytes[i]);
        if (result != kStored) return result;
    }
    return kStored;
}

uint8_t SetParameterMode(TerminalWork* r) {
    const uint8_t mode = ParseByteAt(r, 4, 1, 0, kModeCount - 1);
    if (mode == 255) return kRefused;
    if (StorePackedField(kFieldBits76, &g_SystemValues80[kParameterModeByte], mode) != kStored) {
        return kReadBackDiffers;
    }
    return LoadModeParameters(mode);
}

// The entry path of this code adds no read mark of its own.
uint8_t ReadParameterMode(TerminalWork* r) {
    AppendDigit(r, GetBits76(g_SystemValues80[kParameterModeByte]));
    AppendLineChar(r, 'c');
    return kShown;
}

// ---- 169: bytes 0-3 and the mode in bits 1-0 of byte 4 of g_Entry48Table8 ----

inline constexpr unsigned kEntry48Table8Size = 8;
inline constexpr uint8_t kEntry48Count = 48;
inline constexpr uint8_t kEntry48ModeByte = 4;
inline constexpr uint8_t kEntry48PresetBytes = 4;
inline constexpr uint8_t kPresetValueMax = 16;
inline constexpr uint8_t kPresetFlagBit = 0x80;
constexpr uint8_t kEntry48PresetsLow[kEntry48PresetBytes] = {1, 1, 3, 1};
constexpr uint8_t kEntry48PresetsHigh[kEntry48PresetBytes] = {7, 7, 7, 5};

inline uint8_t* Entry48Table8(unsigned entry) {
    return Record1<kEntry48Table8Size>(g_Entry48Table8, entry);
}

// Byte t-1 (t 1-4) of entries first-last = value 1-16, bit 7 for the flag; every byte is read
// back and a difference gives 2 without stopping the loop.
uint8_t SetEntry48ModeByte(unsigned first, unsigned last, unsigned t, unsigned flag, unsigned value) {
    if (first < 1 || last > kEntry48Count || first > last || t < 1 || t > kEntry48PresetBytes || flag > 1 ||
        value < 1 || value > kPresetValueMax) {
        return kRefused;
    }
    const uint8_t stored = static_cast<uint8_t>(value | (flag ? kPresetFlagBit : 0));
    uint8_t result = kStored;
    for (unsigned e = first; e <= last; ++e) {
        uint8_t* record = Entry48Table8(e);
        record[t - 1] = stored;
        if (record[t - 1] != stored) result = kReadBackDiffers;
    }
    return result;
}

uint8_t ApplyEntry48ModeDefaults(unsigned first, unsigned last, uint8_t mode) {
    if (mode >= kModeCount) return kRefused;
    const uint8_t* values = mode >= 2 ? kEntry48PresetsHigh : kEntry48PresetsLow;
    for (unsigned t = 1; t <= kEntry48PresetBytes; ++t) {
        const uint8_t result = SetEntry48ModeByte(first, last, t, 0, values[t - 1]);
        if (result != kStored) return result;
    }
    return kStored;
}

inline constexpr uint8_t kSingleEntryDataColumn = 8;

uint8_t SetEntry48Mode(TerminalWork* r) {
    KeyRange keys;
    if (ParseKeyRange2(r, 1, kEntry48Count, &keys) != 0) return kRefused;
    const uint8_t mode = ParseByteAt(r, keys.DataColumn, 1, 0, kModeCount - 1);
    if (mode == 255) return kRefused;
    uint8_t result = ApplyEntry48ModeDefaults(keys.First, keys.Last, mode);
    if (result != kStored) return result;
    for (unsigned e = keys.First; e <= keys.Last; ++e) {
        if (StorePackedField(kFieldBits10, Entry48Table8(e) + kEntry48ModeByte, mode) != kStored) {
            result = kReadBackDiffers;
        }
    }
    return result;
}

uint8_t ReadEntry48Mode(TerminalWork* r) {
    KeyRange keys;
    if (ParseKeyRange2(r, 1, kEntry48Count, &keys) != 0 || keys.DataColumn != kSingleEntryDataColumn)
        return kRefused;
    AppendDigit(r, GetBits10(Entry48Table8(keys.First)[kEntry48ModeByte]));
    return kShown;
}

}  // namespace mode_presets

// ---- Station copy and Entry15-or-port values: slots 212, 213 and 215-219 ----------------------
// The 91xx and 9424 keys are 3 digits: "-" at column 8 for a single key (data from 9), or a last
// key at 8-10 with "-" at 11 (data from 12). A key beginning with 0 names an entity 001-015,
// any other key a terminal.

namespace {
namespace entry15_or_port {

inline constexpr uint8_t kEntities = 15;
inline constexpr unsigned kValueRecordSize = 4;  // g_Entry15Values9160, g_PortValues9160
inline constexpr unsigned kFlagByte = 2;         // the flags and bit pairs of those records
inline constexpr uint8_t kSingleDataColumn = 9, kRangeDataColumn = 12;
inline constexpr uint8_t kFlag9163 = 0x01;
inline constexpr uint32_t kLargest9160 = 255, kAll9160 = 999;
inline constexpr uint8_t kFirst3ddPort = 129;
inline constexpr unsigned kPort3ddRecordSize = 4;

struct Keys {
    bool Entities;  // entity numbers, else internal terminal numbers
    uint8_t First;
    uint8_t Last;
    uint8_t DataColumn;
};
inline bool IsSingle(const Keys& k) {
    return k.DataColumn == kSingleDataColumn;
}

// The column the data begin at, or 0 when the key fields have neither form.
uint8_t KeyFormDataColumn(const TerminalWork* r) {
    if (FieldChar(r, 8) == '-') return kSingleDataColumn;
    if (FieldChar(r, 11) == '-') return kRangeDataColumn;
    return 0;
}

// Entity keys 001-015; a single key may also be `lowestSingle` (000 for 9163). 0 or 1 refused.
uint8_t ParseEntityKeys(const TerminalWork* r, uint8_t lowestSingle, Keys* k) {
    const uint8_t dataColumn = KeyFormDataColumn(r);
    if (dataColumn == 0) return kRefused;
    const bool single = dataColumn == kSingleDataColumn;
    const uint32_t first = ParseWideAt(r, 4, 3, single ? lowestSingle : 1, kEntities);
    if (first == kWideRefused) return kRefused;
    const uint32_t last = single ? first : ParseWideAt(r, 8, 3, first, kEntities);
    if (last == kWideRefused) return kRefused;
    *k = {true, static_cast<uint8_t>(first), static_cast<uint8_t>(last), dataColumn};
    return 0;
}

// Terminal keys, the last not before the first. 0 or 1 refused.
uint8_t ParseTerminalKeys(const TerminalWork* r, Keys* k) {
    const uint8_t dataColumn = KeyFormDataColumn(r);
    if (dataColumn == 0) return kRefused;
    const uint8_t first = ParseTerminalAt(r, 4);
    if (first == 0 || first == kTerminalRefused) return kRefused;
    const uint8_t last = dataColumn == kSingleDataColumn ? first : ParseTerminalAt(r, 8);
    if (last == kTerminalRefused || last < first) return kRefused;
    *k = {false, first, last, dataColumn};
    return 0;
}

uint8_t ParseEntityOrPortKeys(const TerminalWork* r, uint8_t lowestSingle, Keys* k) {
    return FieldChar(r, 4) == '0' ? ParseEntityKeys(r, lowestSingle, k) : ParseTerminalKeys(r, k);
}

// Visits the record of every key in the entity table or, by PortIndex, the port table (terminals
// without a port skipped); stops at the first nonzero result and returns it.
template <unsigned Size, size_t EntityBytes, size_t PortBytes, typename Visit>
uint8_t ForEachKeyRecord(const Keys& k, uint8_t (&entities)[EntityBytes], uint8_t (&ports)[PortBytes],
                         Visit&& visit) {
    if (!k.Entities) {
        return ForEachPortInRange(k.First, k.Last, [&](uint8_t port) {
            uint8_t* rec = Record1<Size>(ports, port);
            return rec == nullptr ? kStored : visit(rec);
        });
    }
    for (unsigned e = k.First; e <= k.Last; ++e) {
        uint8_t* rec = Record1<Size>(entities, e);
        if (rec == nullptr) continue;
        const uint8_t result = visit(rec);
        if (result != kStored) return result;
    }
    return kStored;
}

// The record of a single key; nullptr when the key has none.
template <unsigned Size, size_t EntityBytes, size_t PortBytes>
uint8_t* SingleKeyRecord(const Keys& k, uint8_t (&entities)[EntityBytes], uint8_t (&ports)[PortBytes]) {
    return k.Entities ? Record1<Size>(entities, k.First) : Record1<Size>(ports, TerminalToPortIndex(k.First));
}

// 9160: a value 001-255 or 999 for entities or ports; stored without read-back.
uint8_t SetEntry15OrPortValue(TerminalWork* r) {
    Keys k{};
    if (CurrentKind() != 1 || ParseEntityOrPortKeys(r, 1, &k) != 0) return kRefused;
    const uint32_t value = ParseWideAt(r, k.DataColumn, 3, 1, kAll9160);
    if (value == kWideRefused || (value > kLargest9160 && value != kAll9160)) return kRefused;
    ForEachKeyRecord<kValueRecordSize>(k, g_Entry15Values9160, g_PortValues9160, [&](uint8_t* rec) {
        SetWord(static_cast<uint16_t>(value), rec);
        return kStored;
    });
    return kStored;
}

uint8_t ReadEntry15OrPortValue(TerminalWork* r) {
    Keys k{};
    if (CurrentKind() != 1 || ParseEntityOrPortKeys(r, 1, &k) != 0 || !IsSingle(k)) return kRefused;
    const uint8_t* rec = SingleKeyRecord<kValueRecordSize>(k, g_Entry15Values9160, g_PortValues9160);
    if (rec == nullptr) return kRefused;
    AppendNumber(r, GetWord(rec), 3, 10);
    return kShown;
}

// 9162 (Kind 1) and 9163 (Kind 2): the row's mask bit of byte 2; 9163's single key 000 is the
// flag byte of its own. 9167 (Kind 3): two values 1-3 in bits 7-6 and 5-4 of the mode byte.
inline constexpr uint8_t kKind9162 = 1, kKind9163 = 2, kKind9167 = 3;

uint8_t SetEntry15OrPortField(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    Keys k{};
    if (kind < kKind9162 || kind > kKind9167 ||
        ParseEntityOrPortKeys(r, kind == kKind9163 ? 0 : 1, &k) != 0) {
        return kRefused;
    }
    if (kind == kKind9167) {
        const uint8_t first = ParseByteAt(r, k.DataColumn, 1, 1, 3);
        const uint8_t second = ParseByteAt(r, static_cast<uint8_t>(k.DataColumn + 2), 1, 1, 3);
        if (first == 255 || second == 255) return kRefused;
        return ForEachKeyRecord<1>(k, g_Entry15Modes9167, g_PortModes9167, [&](uint8_t* mode) {
            if (StorePackedField(kFieldBits76, mode, first) != kStored) return kReadBackDiffers;
            return StorePackedField(kFieldBits54, mode, second);
        });
    }
    const uint8_t value = ParseByteAt(r, k.DataColumn, 1, 0, 1);
    const uint8_t mask = CurrentMask();
    if (value == 255 || mask == 0) return kRefused;
    if (k.Entities && k.First == 0) {  // 9163, key 000
        StoreFlagBits(g_Flags9163, kFlag9163, value);
        return VerifyFlagBits(g_Flags9163[0], kFlag9163, value);
    }
    return ForEachKeyRecord<kValueRecordSize>(k, g_Entry15Values9160, g_PortValues9160, [&](uint8_t* rec) {
        StoreFlagBits(rec + kFlagByte, mask, value);
        return VerifyFlagBits(rec[kFlagByte], mask, value);
    });
}

uint8_t ReadEntry15OrPortField(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    Keys k{};
    if (kind < kKind9162 || kind > kKind9167 ||
        ParseEntityOrPortKeys(r, kind == kKind9163 ? 0 : 1, &k) != 0 || !IsSingle(k)) {
        return kRefused;
    }
    if (kind == kKind9167) {
        const uint8_t* mode = SingleKeyRecord<1>(k, g_Entry15Modes9167, g_PortModes9167);
        if (mode == nullptr) return kRefused;
        AppendDigit(r, GetBits76(*mode));
        AppendComma(r);
        AppendDigit(r, GetBits54(*mode));
        return kShown;
    }
    const uint8_t mask = CurrentMask();
    if (mask == 0) return kRefused;
    if (k.Entities && k.First == 0) {
        AppendFlag(r, (g_Flags9163[0] & kFlag9163) != 0);
        return kShown;
    }
    const uint8_t* rec = SingleKeyRecord<kValueRecordSize>(k, g_Entry15Values9160, g_PortValues9160);
    if (rec == nullptr) return kRefused;
    AppendFlag(r, (rec[kFlagByte] & mask) == mask);
    return kShown;
}

// 9171, 9172, 9181 (Kinds 1-3): a value 0-3 in bits 3-2, 5-4 or 7-6 of byte 2 of an entity.
const PackedField* EntityBitPair(uint8_t kind) {
    switch (kind) {
        case 1:
            return &kFieldBits32;
        case 2:
            return &kFieldBits54;
        case 3:
            return &kFieldBits76;
        default:
            return nullptr;
    }
}

uint8_t SetEntry15BitPair(TerminalWork* r) {
    const PackedField* field = EntityBitPair(CurrentKind());
    Keys k{};
    if (field == nullptr || ParseEntityKeys(r, 1, &k) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, k.DataColumn, 1, 0, 3);
    if (value == 255) return kRefused;
    for (unsigned e = k.First; e <= k.Last; ++e) {
        uint8_t* rec = Record1<kValueRecordSize>(g_Entry15Values9160, e);
        if (rec != nullptr && StorePackedField(*field, rec + kFlagByte, value) != kStored)
            return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadEntry15BitPair(TerminalWork* r) {
    const PackedField* field = EntityBitPair(CurrentKind());
    Keys k{};
    if (field == nullptr || ParseEntityKeys(r, 1, &k) != 0 || !IsSingle(k)) return kRefused;
    const uint8_t* rec = Record1<kValueRecordSize>(g_Entry15Values9160, k.First);
    if (rec == nullptr) return kRefused;
    AppendDigit(r, field->Get(rec[kFlagByte]));
    return kShown;
}

// 9424: a value 0-2 in bits 1-0 of byte 0 per 3dd port; a difference does not end the range.
uint8_t* Port3ddRecord(uint8_t port) {
    return port < kFirst3ddPort ? nullptr
                                : Record0<kPort3ddRecordSize>(g_Port3ddValues9424, port - kFirst3ddPort);
}
uint8_t Parse3ddKeys(const TerminalWork* r, Keys* k) {
    if (ParseTerminalKeys(r, k) != 0) return kRefused;
    return ClassifyTerminal(k->First) == 3 && ClassifyTerminal(k->Last) == 3 ? 0 : kRefused;
}

uint8_t SetPort3ddBitPair(TerminalWork* r) {
    Keys k{};
    if (CurrentKind() != 1 || Parse3ddKeys(r, &k) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, k.DataColumn, 1, 0, 2);
    if (value == 255) return kRefused;
    uint8_t result = kStored;
    ForEachPortInRange(k.First, k.Last, [&](uint8_t port) {
        uint8_t* rec = Port3ddRecord(port);
        if (rec != nullptr && StorePackedField(kFieldBits10, rec, value) != kStored)
            result = kReadBackDiffers;
        return kStored;
    });
    return result;
}

uint8_t ReadPort3ddBitPair(TerminalWork* r) {
    Keys k{};
    if (CurrentKind() != 1 || Parse3ddKeys(r, &k) != 0 || !IsSingle(k)) return kRefused;
    const uint8_t* rec = Port3ddRecord(TerminalToPortIndex(k.First));
    if (rec == nullptr) return kRefused;
    AppendDigit(r, GetBits10(rec[0]));
    return kShown;
}

// 435 and 436: bit 7 and bits 6-4 of byte 0 of an entity's record, entities 01-15 with the
// two-digit single or range form. 435 stops at the first difference, 436 goes on.
inline constexpr unsigned kValues438Size = 4;
inline constexpr uint8_t kSingleEntryDataColumn = 8;

uint8_t SetEntry15RecordFlag(TerminalWork* r) {
    KeyRange k{};
    const uint8_t mask = CurrentMask();
    if (mask == 0 || ParseKeyRange2(r, 1, kEntities, &k) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, k.DataColumn, 1, 0, 1);
    if (value == 255) return kRefused;
    for (unsigned e = k.First; e <= k.Last; ++e) {
        uint8_t* rec = Record1<kValues438Size>(g_Entry15Values438, e);
        if (rec == nullptr) continue;
        StoreFlagBits(rec, mask, value);
        if (VerifyFlagBits(rec[0], mask, value) != kStored) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadEntry15RecordFlag(TerminalWork* r) {
    KeyRange k{};
    const uint8_t mask = CurrentMask();
    if (mask == 0 || ParseKeyRange2(r, 1, kEntities, &k) != 0 || k.DataColumn != kSingleEntryDataColumn) {
        return kRefused;
    }
    const uint8_t* rec = Record1<kValues438Size>(g_Entry15Values438, k.First);
    if (rec == nullptr) return kRefused;
    AppendFlag(r, (rec[0] & mask) == mask);
    return kShown;
}

uint8_t SetEntry15ThreeBit(TerminalWork* r) {
    KeyRange k{};
    if (ParseKeyRange2(r, 1, kEntities, &k) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, k.DataColumn, 1, 0, 4);
    if (value == 255) return kRefused;
    uint8_t result = kStored;
    for (unsigned e = k.First; e <= k.Last; ++e) {
        uint8_t* rec = Record1<kValues438Size>(g_Entry15Values438, e);
        if (rec != nullptr && StorePackedField(kFieldBits654, rec, value) != kStored)
            result = kReadBackDiffers;
    }
    return result;
}

uint8_t ReadEntry15ThreeBit(TerminalWork* r) {
    KeyRange k{};
    if (ParseKeyRange2(r, 1, kEntities, &k) != 0 || k.DataColumn != kSingleEntryDataColumn) return kRefused;
    const uint8_t* rec = Record1<kValues438Size>(g_Entry15Values438, k.First);
    if (rec == nullptr) return kRefused;
    AppendDigit(r, GetBits654(rec[0]));
    return kShown;
}

}  // namespace entry15_or_port

// 838: copies a station's keys and port settings onto a range of stations after the "Y:1/N:0"
// answer 1. Mode 0 copies everything, 1 the keys, 2 the port settings; every target records
// where its settings came from.
namespace station_copy {

inline constexpr uint8_t kModeAll = 0, kModeKeys = 1, kModePorts = 2;

// Targets a copy leaves out.
inline constexpr uint8_t kSkipSpecialKind = 0x01;  // ports whose kind bits are 1 or 3
inline constexpr uint8_t kSkipClass0 = 0x02;       // terminals 157-160
inline constexpr uint8_t kSkipSource = 0x04;
inline constexpr uint8_t kSkipSecondRange = 0x08;  // 2dd terminals: no station key record of their own
inline constexpr uint8_t kSkipKeyCopy = kSkipSpecialKind | kSkipClass0 | kSkipSource | kSkipSecondRange;
inline constexpr uint8_t kSkipPortCopy = kSkipSpecialKind | kSkipClass0 | kSkipSource;

inline constexpr uint8_t kFirstSecondRange = 61;  // internal number of terminal 201
inline constexpr unsigned kKeyEntryBytes = 2 * kStationKeyEntries;
inline constexpr uint8_t kFirstKeyPosition = 0x80, kLastKeyPosition = 0xA3;
inline constexpr unsigned kMultimaRecordSize = 256;
inline constexpr unsigned kPortRecords12Size = 12, kPortByte701 = 7;
inline constexpr unsigned kPortRecords144Size = 144;
inline constexpr unsigned kCopySourceSize = 2;

bool IsSecondRange(uint8_t t) {
    return t >= kFirstSecondRange && t <= kOrdinaryTerminalCount;
}
bool HasSpecialKind(uint8_t t) {
    const uint8_t kind = GetPortKindBits(TerminalToPortIndex(t));
    return kind == 1 || kind == 3;
}
bool IsSkipped(uint8_t t, uint8_t source, uint8_t skip) {
    return ((skip & kSkipSpecialKind) && HasSpecialKind(t)) ||
           ((skip & kSkipClass0) && ClassifyTerminal(t) == 0) || ((skip & kSkipSource) && t == source) ||
           ((skip & kSkipSecondRange) && IsSecondRange(t));
}

// Runs copy(target port, source port) for every target of first-last that the rule keeps.
template <typename Copy>
void ForEachTarget(uint8_t first, uint8_t last, uint8_t source, uint8_t skip, Copy&& copy) {
    const uint8_t from = TerminalToPortIndex(source);
    for (unsigned t = first; t <= last; ++t) {
        const uint8_t target = static_cast<uint8_t>(t);
        if (!IsSkipped(target, source, skip)) copy(TerminalToPortIndex(target), from);
    }
}

inline bool IsKeyPosition(uint8_t b) {
    return b >= kFirstKeyPosition && b <= kLastKeyPosition;
}

// The 36 key entries verbatim; of the bytes after them, only the key position codes move.
void CopyStationKeyRecord(uint8_t first, uint8_t last, uint8_t source, uint8_t /*mode*/) {
    if (IsSecondRange(source)) return;
    ForEachTarget(first, last, source, kSkipKeyCopy, [](uint8_t to, uint8_t from) {
        uint8_t* dst = StationKeyRecord(to);
        const uint8_t* src = StationKeyRecord(from);
        if (dst == nullptr || src == nullptr) return;
        std::memcpy(dst, src, kKeyEntryBytes);
        for (unsigned i = kKeyEntryBytes; i < kStationKeyRecordSize; ++i) {
            if (IsKeyPosition(dst[i])) dst[i] = 0;
            if (IsKeyPosition(src[i])) dst[i] = src[i];
        }
    });
}

void CopyStationKeyTable(uint8_t first, uint8_t last, uint8_t source, uint8_t /*mode*/) {
    if (IsSecondRange(source)) return;
    ForEachTarget(first, last, source, kSkipKeyCopy, [](uint8_t to, uint8_t from) {
        uint8_t* dst = Record1<kMultimaRecordSize>(g_MultimaKeys, to);
        const uint8_t* src = Record1<kMultimaRecordSize>(g_MultimaKeys, from);
        if (dst != nullptr && src != nullptr) std::memcpy(dst, src, kMultimaRecordSize);
    });
}

void CopyStationPortByte(uint8_t first, uint8_t last, uint8_t source, uint8_t mode) {
    const uint8_t skip = mode == kModePorts ? static_cast<uint8_t>(kSkipClass0 | kSkipSource) : kSkipPortCopy;
    ForEachTarget(first, last, source, skip, [](uint8_t to, uint8_t from) {
        uint8_t* dst = Record1<kPortRecords12Size>(g_PortRecords12A, to);
        const uint8_t* src = Record1<kPortRecords12Size>(g_PortRecords12A, from);
        if (dst != nullptr && src != nullptr) dst[kPortByte701] = src[kPortByte701];
    });
}

void CopyStationNibbleMatrix(uint8_t first, uint8_t last, uint8_t source, uint8_t mode) {
    const uint8_t skip = mode == kModePorts ? kSkipSource : kSkipPortCopy;
    ForEachTarget(first, last, source, skip, [](uint8_t to, uint8_t from) {
        uint8_t* dst = Record1<kPortRecords144Size>(g_PortRecords144, to);
        const uint8_t* src = Record1<kPortRecords144Size>(g_PortRecords144, from);
        if (dst != nullptr && src != nullptr) std::memcpy(dst, src, kPortRecords144Size);
    });
}

// The source itself is recorded too, with itself as source.
void RecordStationCopy(uint8_t first, uint8_t last, uint8_t source, uint8_t mode) {
    const uint8_t skip = mode == kModePorts ? 0 : static_cast<uint8_t>(kSkipSpecialKind | kSkipClass0);
    ForEachTarget(first, last, source, skip, [mode](uint8_t to, uint8_t from) {
        uint8_t* rec = Record1<kCopySourceSize>(g_StationCopySources, to);
        if (rec == nullptr) return;
        rec[0] = from;
        rec[1] = mode;
    });
}

uint8_t SetStationCopy(TerminalWork* r) {
    uint8_t first = 0, last = 0, source = 0, mode = 0;
    if (ParseStationCopyRange(r, &first, &last, &source, &mode) != 0) return kRefused;
    if (mode != kModePorts) {
        CopyStationKeyRecord(first, last, source, mode);
        CopyStationKeyTable(first, last, source, mode);
    }
    if (mode != kModeKeys) {
        CopyStationPortByte(first, last, source, mode);
        CopyStationNibbleMatrix(first, last, source, mode);
    }
    RecordStationCopy(first, last, source, mode);
    return kStored;
}

uint8_t ReadStationCopy(TerminalWork* r) {
    const uint8_t t = ParseTerminalAt(r, 4);
    if (t == 0 || t == kTerminalRefused || ClassifyTerminal(t) == 3 || FieldChar(r, 8) != '-')
        return kRefused;
    const uint8_t* rec = Record1<kCopySourceSize>(g_StationCopySources, TerminalToPortIndex(t));
    if (rec == nullptr) return kRefused;
    AppendTerminalNumber(r, rec[0] <= kOrdinaryTerminalCount ? rec[0] : 0);
    AppendComma(r);
    AppendDigit(r, rec[1] <= kModePorts ? rec[1] : 0);
    return kShown;
}

}  // namespace station_copy
}  // namespace

extern const HandlerPair g_HandlerSlots210[10] = {
    {mode_presets::SetParameterMode, mode_presets::ReadParameterMode},                  // 210
    {mode_presets::SetEntry48Mode, mode_presets::ReadEntry48Mode},                      // 211
    {entry15_or_port::SetEntry15OrPortValue, entry15_or_port::ReadEntry15OrPortValue},  // 212
    {entry15_or_port::SetEntry15OrPortField, entry15_or_port::ReadEntry15OrPortField},  // 213
    kAcceptingPair,                                                                     // 214
    {entry15_or_port::SetEntry15BitPair, entry15_or_port::ReadEntry15BitPair},          // 215
    {entry15_or_port::SetPort3ddBitPair, entry15_or_port::ReadPort3ddBitPair},          // 216
    {station_copy::SetStationCopy, station_copy::ReadStationCopy},                      // 217
    {entry15_or_port::SetEntry15RecordFlag, entry15_or_port::ReadEntry15RecordFlag},    // 218
    {entry15_or_port::SetEntry15ThreeBit, entry15_or_port::ReadEntry15ThreeBit},        // 219
};

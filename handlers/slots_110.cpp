// Handler pairs of slots 110-119: small entry tables and system digits.
#include <cstring>

#include "engine/image.h"
#include "engine/references.h"
#include "handlers/handler_common.h"

namespace {

// ---- Entry-keyed small fields (slots 110, 114, 116, 117 and 119) ----------------------------------

enum class FieldStore : uint8_t {
    Packed,    // a packed field of the byte through its setter and getter
    Byte,      // the whole byte
    Flag,      // a flag: the FixedMask bits
    RowMask,   // a flag: the row's Mask bits
    EntryBit,  // a flag: bit key - 1 of the byte
};

// One value, under an index field of KeyDigits digits (0: no index field, the value at column 4).
struct EntryField {
    // FindEntryField matches this against CurrentKind(). Only the first entry with a given Kind in
    // a table can ever be found.
    uint8_t Kind;
    // KeyDigits 0 makes ParseEntryKey return key 1 without parsing, and KeyLo and KeyHi are then
    // unused. Otherwise they bound the key that is parsed at column 4.
    uint8_t KeyDigits, KeyLo, KeyHi;
    // ValueLo and ValueHi bound the parsed value. ValueDigits sets both how many digits are parsed
    // and how many ReadEntryField shows.
    uint8_t ValueDigits, ValueLo, ValueHi;
    FieldStore How;
    // Used only when How is Packed. Flag and Byte entries carry kNoField.
    PackedField Field;
    // Maps a key to the byte to store into or show. A null result makes both SetEntryField and
    // ReadEntryField return kRefused.
    uint8_t* (*Target)(uint8_t key);
    bool (*KeyAccepted)(uint8_t key);                   // further key rule, or nullptr
    bool (*ValueAccepted)(uint8_t key, uint8_t value);  // further value rule, or nullptr
    // Read only for FieldStore::Flag. RowMask and EntryBit compute their mask in FlagMaskOf
    // instead.
    uint8_t FixedMask = 0;
};

// An empty getter and setter pair for entries whose How never reaches the packed field.
inline constexpr PackedField kNoField{nullptr, nullptr};
// Each of the six entries has a 16-byte record in g_Entry6Records and a 4-byte record in
// g_Entry6Values.
inline constexpr unsigned kEntry6Count = 6, kEntry6RecordSize = 16, kEntry6ValueSize = 4;
inline constexpr unsigned kEntry4Count = 4;
inline constexpr unsigned kEntry5Count = 5, kEntry5RecordSize = 4;

// Returns byte b of entry e's record, or null when RecordAt1 gives no record for e, so the calling
// handler refuses.
uint8_t* Entry6RecordByte(uint8_t e, unsigned b) {
    uint8_t* rec = RecordAt1(g_Entry6Records, kEntry6Count, kEntry6RecordSize, e);
    return rec == nullptr ? nullptr : rec + b;
}
uint8_t* Entry6ValueByte(uint8_t e, unsigned b) {
    uint8_t* rec = RecordAt1(g_Entry6Values, kEntry6Count, kEntry6ValueSize, e);
    return rec == nullptr ? nullptr : rec + b;
}
uint8_t* Entry4RecordByte(uint8_t e, unsigned b) {
    uint8_t* rec = RecordAt1(g_Entry4Records, kEntry4Count, kEntry4RecordSize, e);
    return rec == nullptr ? nullptr : rec + b;
}
uint8_t* Entry5ValueByte(uint8_t e, unsigned b) {
    uint8_t* rec = RecordAt1(g_Entry5Values9203, kEntry5Count, kEntry5RecordSize, e);
    return rec == nullptr ? nullptr : rec + b;
}
// Treats the table as count one-byte records, so each entry maps to exactly one byte.
uint8_t* ByteOf(uint8_t* table, unsigned count, uint8_t e) {
    return RecordAt1(table, count, 1, e);
}

// Column of the value behind the index field.
inline uint8_t ValueColumn(const EntryField& f) {
    // Example: KeyDigits 1 puts the key in column 4 and the value in column 6. KeyDigits 2 puts
    // the key in columns 4-5 and the value in column 7. One column always separates them.
    return static_cast<uint8_t>(f.KeyDigits == 0 ? 4 : 5 + f.KeyDigits);
}

// The key of the entry (1 when there is no index field); 255 when refused.
uint8_t ParseEntryKey(const TerminalWork* r, const EntryField& f) {
    if (f.KeyDigits == 0) return 1;
    const uint8_t key = ParseByteAt(r, 4, f.KeyDigits, f.KeyLo, f.KeyHi);
    // 255 is the refusal value of ParseByteAt, so no key range here may include 255. KeyAccepted
    // is consulted only for keys already inside KeyLo-KeyHi.
    if (key == 255 || (f.KeyAccepted != nullptr && !f.KeyAccepted(key))) return 255;
    return key;
}

// EntryBit example: key 3 gives 1 << 2 = 0x04. The & 7 keeps the shift inside the byte, so key 9
// would share bit 0 with key 1. RowMask takes CurrentMask() at the moment of the call.
uint8_t FlagMaskOf(const EntryField& f, uint8_t key) {
    if (f.How == FieldStore::Flag) return f.FixedMask;
    return f.How == FieldStore::RowMask ? CurrentMask() : static_cast<uint8_t>(1u << ((key - 1) & 7));
}

// Key and value are both parsed, then ValueAccepted runs, then Target. Any failure returns
// kRefused before a byte is written.
uint8_t SetEntryField(const TerminalWork* r, const EntryField& f) {
    const uint8_t key = ParseEntryKey(r, f);
    const uint32_t value = ParseWideAt(r, ValueColumn(f), f.ValueDigits, f.ValueLo, f.ValueHi);
    if (key == 255 || value == kWideRefused) return kRefused;
    // No ValueHi in these tables exceeds 180, so narrowing to a byte keeps every accepted value.
    const uint8_t v = static_cast<uint8_t>(value);
    if (f.ValueAccepted != nullptr && !f.ValueAccepted(key, v)) return kRefused;
    uint8_t* byte = f.Target(key);
    if (byte == nullptr) return kRefused;
    switch (f.How) {
        case FieldStore::Packed:
            // The setter's result is the handler's result, so packed stores report their own
            // read-back outcome.
            return StorePackedField(f.Field, byte, v);
        case FieldStore::Byte:
            *byte = v;
            // Reads the byte back so a store that does not hold is reported instead of kStored.
            return VerifyEqual(*byte, v);
        case FieldStore::Flag:
        case FieldStore::RowMask:
        case FieldStore::EntryBit: {
            const uint8_t mask = FlagMaskOf(f, key);
            StoreFlagBits(byte, mask, v);
            // Every flag entry here has ValueHi 1, so v is 0 or 1 and sets or clears the mask bits
            // before they are checked.
            return VerifyFlagBits(*byte, mask, v);
        }
    }
    // Reached only if How holds a value outside the enum.
    return kRefused;
}

// The value as ValueDigits decimal digits (one digit through the hexadecimal digit), a flag as
// "0" or "1".
uint8_t ReadEntryField(TerminalWork* r, const EntryField& f) {
    // The key is parsed from the same columns as when setting, so a read names its entry the same
    // way. The value columns are ignored.
    const uint8_t key = ParseEntryKey(r, f);
    const uint8_t* byte = key == 255 ? nullptr : f.Target(key);
    if (byte == nullptr) return kRefused;
    switch (f.How) {
        case FieldStore::Packed:
        case FieldStore::Byte: {
            // Packed fields go through the field's getter. Byte shows the whole stored byte.
            const uint8_t v = f.How == FieldStore::Packed ? f.Field.Get(*byte) : *byte;
            if (f.ValueDigits == 1)
                AppendDigit(r, v);
            else
                AppendNumber(r, v, f.ValueDigits, 10);
            break;
        }
        case FieldStore::Flag:
        case FieldStore::RowMask:
        case FieldStore::EntryBit:
            // Shows 1 when any bit of the mask is set. For RowMask the result therefore depends on
            // the current mask at read time.
            AppendFlag(r, (*byte & FlagMaskOf(f, key)) != 0);
            break;
    }
    return kShown;
}

template <size_t N>
const EntryField* FindEntryField(const EntryField (&fields)[N], uint8_t kind) {
    // Linear search over the whole table. Returning null lets every slot handler refuse unknown
    // kinds.
    for (const EntryField& f : fields) {
        if (f.Kind == kind) return &f;
    }
    return nullptr;
}

// ---- Slot 110: twenty codes, one Kind each ---------------------------------------------------------

inline constexpr unsigned kEntry15Count = 15;
// Each of the 15 entries of g_Entry15Records holds its 20 steps from byte 26 onward.
inline constexpr unsigned kEntry15RecordSize = 300;
// Step s starts at byte 26 + 12 × (s - 1). Step 20 starts at 254, and its 8 number bytes end at
// 261, inside the 300-byte record.
inline constexpr unsigned kEntry15Steps = 20, kStepSize = 12, kStepFirstByte = 26;
inline constexpr unsigned kNumbers690SubEntries = 7, kNumber690Size = 8;
// 7 sub-entries of 8 bytes each, so each entry of g_Numbers690 spans 56 bytes.
inline constexpr unsigned kNumbers690EntrySize = kNumbers690SubEntries * kNumber690Size;
// The 16 dial digits of a step or a 690 number are kept in the 8 bytes that clearing zeroes.
inline constexpr uint8_t kStepNumberBytes = 8, kNumberDigits16 = 16;
// Subtracting this maps item 10 to byte 1 of g_ByteTable90 and item 99 to byte 90. KeyAccepted
// limits use to five items.
inline constexpr uint8_t kByte90FirstItem = 10;

// clang-format off
const EntryField kSlot110Fields[] = {
    // 314: 01-10 for entries 1-2, 01-11 for entries 3-4
    {4, 1, 1, 4, 2, 1, 11, FieldStore::Packed, kFieldLowNibble,
     [](uint8_t e) { return ByteOf(g_SystemValues148, 4, e); }, nullptr,
     [](uint8_t e, uint8_t v) { return v <= (e <= 2 ? 10 : 11); }},
    // 691
    {7, 1, 1, 6, 1, 0, 6, FieldStore::Packed, kFieldBits654,
     [](uint8_t e) { return Entry6RecordByte(e, 1); }, nullptr, nullptr},
    // 685: 01-90 or 99
    {9, 1, 1, 6, 2, 1, 99, FieldStore::Byte, kNoField,
     [](uint8_t e) { return Entry6RecordByte(e, 10); }, nullptr,
     [](uint8_t, uint8_t v) { return v <= 90 || v == 99; }},
    // 694
    {10, 1, 1, 6, 2, 0, 15, FieldStore::Packed, kFieldLowNibble,
     [](uint8_t e) { return Entry6ValueByte(e, 0); }, nullptr, nullptr},
    // 695
    {11, 1, 1, 6, 2, 1, 96, FieldStore::Byte, kNoField,
     [](uint8_t e) { return Entry6ValueByte(e, 1); }, nullptr, nullptr},
    // 683
    {12, 1, 1, 6, 1, 0, 3, FieldStore::Packed, kFieldBits10,
     [](uint8_t e) { return Entry6RecordByte(e, 11); }, nullptr, nullptr},
    // 684
    {13, 2, 1, 15, 1, 0, 1, FieldStore::RowMask, kNoField,
     [](uint8_t e) { return RecordAt1(g_Entry15Flags684, kEntry15Count, 4, e); }, nullptr, nullptr},
    // 9227
    {14, 1, 1, 4, 1, 0, 6, FieldStore::Packed, kFieldBits210,
     [](uint8_t e) { return Entry4RecordByte(e, 5); }, nullptr, nullptr},
    // 692
    {16, 1, 1, 6, 2, 1, 15, FieldStore::Packed, kFieldLowNibble,
     [](uint8_t e) { return Entry6RecordByte(e, 12); }, nullptr, nullptr},
    // 820
    {20, 2, 1, 10, 1, 0, 7, FieldStore::Packed, kFieldBits210,
     [](uint8_t e) { return ByteOf(g_Values820, sizeof g_Values820, e); }, nullptr, nullptr},
    // 821
    {21, 1, 1, 4, 1, 0, 7, FieldStore::Packed, kFieldBits210,
     [](uint8_t e) { return Entry4RecordByte(e, 38); }, nullptr, nullptr},
    // 9229
    {22, 1, 1, 4, 1, 0, 7, FieldStore::Packed, kFieldBits654,
     [](uint8_t e) { return Entry4RecordByte(e, 5); }, nullptr, nullptr},
    // 9441: items 10, 11, 20, 30 and 99
    {23, 2, kByte90FirstItem, 99, 1, 1, 4, FieldStore::Packed, kFieldBits210,
     [](uint8_t item) { return ByteOf(g_ByteTable90, sizeof g_ByteTable90, item - kByte90FirstItem + 1); },
     [](uint8_t item) { return item == 10 || item == 11 || item == 20 || item == 30 || item == 99; }, nullptr},
    // 9356
    {27, 1, 1, 4, 3, 1, 180, FieldStore::Byte, kNoField,
     [](uint8_t e) { return ByteOf(g_Values9356, sizeof g_Values9356, e); }, nullptr, nullptr},
    // 853
    {29, 1, 1, 4, 1, 0, 1, FieldStore::EntryBit, kNoField,
     [](uint8_t) { return &g_SystemValues80[484]; }, nullptr, nullptr},
};
// clang-format on

inline constexpr uint8_t kKindTwoValues9272 = 17, kKindSteps615 = 18, kKindTwoValues9307 = 19,
                         kKindNumbers690 = 26, kKindDigit122 = 28;

// The single digit "0" (a "0" followed by a blank): the clearing form of a number.
bool IsLoneZero(const TerminalWork* r, uint8_t col) {
    // Only a single 0 clears. A number that starts with 0 but has more digits is parsed as dial
    // digits.
    return FieldChar(r, col) == '0' && IsFieldBlank(r, static_cast<uint8_t>(col + 1));
}

// 615: step s (1-20) of entry e (1-15), 8 bytes of dial digits.
uint8_t* Step615(uint8_t e, uint8_t s) {
    // These range checks also catch a 255 passed by ReadSteps615 from a refused parse.
    if (e < 1 || e > kEntry15Count || s < 1 || s > kEntry15Steps) return nullptr;
    uint8_t* rec =
        RecordAt0(g_Entry15Records, sizeof g_Entry15Records / kEntry15RecordSize, kEntry15RecordSize, e);
    return rec == nullptr ? nullptr : rec + kStepFirstByte + kStepSize * (s - 1u);
}

// Entry at column 4, step at 7, the number at 10.
uint8_t SetSteps615(const TerminalWork* r) {
    // Step 00 is allowed here only as the clearing form, where it clears every step of the entry.
    const uint8_t e = ParseByteAt(r, 4, 2, 1, kEntry15Count);
    const uint8_t s = ParseByteAt(r, 7, 2, 0, kEntry15Steps);
    if (e == 255 || s == 255) return kRefused;
    if (IsLoneZero(r, 10)) {
        // Example: entry 03, step 00, number 0 clears steps 1-20 of entry 3. Entry 03, step 05,
        // number 0 clears step 5 only.
        const uint8_t first = s == 0 ? 1 : s, last = s == 0 ? kEntry15Steps : s;
        for (uint8_t k = first; k <= last; ++k) {
            uint8_t* step = Step615(e, k);
            if (step != nullptr) std::memset(step, 0, kStepNumberBytes);
        }
        // Clearing reports kStored without reading the zeroed bytes back.
        return kStored;
    }
    uint8_t* step = Step615(e, s);
    if (step == nullptr) return kRefused;  // step 00 with a number
    // Parses 16 dial digits from column 10 into the step, then checks the stored digits against
    // the field text.
    ParseDialDigits(r, kNumberDigits16, FieldColumn(10), step);
    return VerifyDialDigits(r, kNumberDigits16, FieldColumn(10), step);
}

// Reading parses the step with a lower bound of 1, so step 00 yields a null step and a refusal.
uint8_t ReadSteps615(TerminalWork* r) {
    const uint8_t* step =
        Step615(ParseByteAt(r, 4, 2, 1, kEntry15Count), ParseByteAt(r, 7, 2, 1, kEntry15Steps));
    if (step == nullptr) return kRefused;
    AppendDialDigits(r, kNumberDigits16, step);
    return kShown;
}

// 690: sub-entry s (1-7) of entry e (1-15) of g_Numbers690.
uint8_t* Number690(uint8_t e, uint8_t s) {
    // Two lookups: the entry's 56 bytes within g_Numbers690, then the sub-entry's 8 bytes within
    // those.
    uint8_t* entry = RecordAt1(g_Numbers690, kEntry15Count, kNumbers690EntrySize, e);
    return entry == nullptr ? nullptr : RecordAt1(entry, kNumbers690SubEntries, kNumber690Size, s);
}

// Entry at column 4, sub-entry at 7, the number at 9.
uint8_t SetNumbers690(const TerminalWork* r) {
    const uint8_t e = ParseByteAt(r, 4, 2, 1, kEntry15Count);
    // Sub-entry 0 passes the parse but is usable only with the lone 0 that clears all seven.
    const uint8_t s = ParseByteAt(r, 7, 1, 0, kNumbers690SubEntries);
    if (e == 255 || s == 255) return kRefused;
    if (IsLoneZero(r, 9)) {
        const uint8_t first = s == 0 ? 1 : s, last = s == 0 ? kNumbers690SubEntries : s;
        // Unlike step clearing, each zeroed number is read back, and any nonzero byte turns the
        // result into kReadBackDiffers.
        uint8_t result = kStored;
        for (uint8_t k = first; k <= last; ++k) {
            uint8_t* number = Number690(e, k);
            if (number == nullptr) continue;
            std::memset(number, 0, kNumber690Size);
            for (unsigned b = 0; b < kNumber690Size; ++b) {
                if (number[b] != 0) result = kReadBackDiffers;
            }
        }
        return result;
    }
    uint8_t* number = Number690(e, s);
    if (number == nullptr) return kRefused;  // sub-entry 0 with a number
    ParseDialDigits(r, kNumberDigits16, FieldColumn(9), number);
    return VerifyDialDigits(r, kNumberDigits16, FieldColumn(9), number);
}

uint8_t ReadNumbers690(TerminalWork* r) {
    // Sub-entry 0 is outside the read range 1-7, so reading it is refused.
    const uint8_t* number =
        Number690(ParseByteAt(r, 4, 2, 1, kEntry15Count), ParseByteAt(r, 7, 1, 1, kNumbers690SubEntries));
    if (number == nullptr) return kRefused;
    AppendDialDigits(r, kNumberDigits16, number);
    return kShown;
}

// 9272: first 0-3 into bits 1-0, second 1-6 into bits 6-4 of byte 9 of g_LooseValuesC.
uint8_t SetTwoValues9272(const TerminalWork* r) {
    // Both values are parsed before anything is stored, so a refused second value leaves byte 9
    // unchanged.
    const uint8_t first = ParseByteAt(r, 4, 1, 0, 3);
    const uint8_t second = ParseByteAt(r, 6, 1, 1, 6);
    if (first == 255 || second == 255) return kRefused;
    uint8_t* byte = &g_LooseValuesC[9];
    const uint8_t a = StorePackedField(kFieldBits10, byte, first);
    const uint8_t b = StorePackedField(kFieldBits654, byte, second);
    // A nonzero result from either store counts as a mismatch. Both stores still run even if the
    // first one fails.
    return (a | b) != 0 ? kReadBackDiffers : kStored;
}

// 9307: first 0-2 into bits 7-6 of byte 0 of g_LooseValuesC, second 00-15 into the low nibble of
// byte 10 of g_SystemValues3.
uint8_t SetTwoValues9307(const TerminalWork* r) {
    const uint8_t first = ParseByteAt(r, 4, 1, 0, 2);
    const uint8_t second = ParseByteAt(r, 6, 2, 0, 15);
    if (first == 255 || second == 255) return kRefused;
    // The two values land in different tables. A failed second store does not undo the first.
    const uint8_t a = StorePackedField(kFieldBits76, &g_LooseValuesC[0], first);
    const uint8_t b = StorePackedField(kFieldLowNibble, &g_SystemValues3[10], second);
    return (a | b) != 0 ? kReadBackDiffers : kStored;
}

// 122: the first digit as a dial digit into the high nibble ("0" as 0xA), the second 0-2 into
// bits 1-0.
uint8_t SetDigit122(const TerminalWork* r) {
    // The parse only checks that a digit 0-9 is present. The stored form comes from
    // ParseDialDigits reading the same column.
    const uint8_t first = ParseByteAt(r, 4, 1, 0, 9);
    const uint8_t second = ParseByteAt(r, 6, 1, 0, 2);
    if (first == 255 || second == 255) return kRefused;
    uint8_t* byte = &g_Value122[0];
    // The dial digit and the bits 1-0 field share byte 0 of g_Value122. The digit is written
    // first, the two bits after it.
    ParseDialDigits(r, 1, FieldColumn(4), byte);
    const uint8_t a = VerifyDialDigits(r, 1, FieldColumn(4), byte);
    const uint8_t b = StorePackedField(kFieldBits10, byte, second);
    return (a | b) != 0 ? kReadBackDiffers : kStored;
}

// Five kinds with layouts of their own are handled first. Any other kind goes through
// kSlot110Fields, and a kind in neither is refused.
uint8_t SetSlot110(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    switch (kind) {
        case kKindTwoValues9272:
            return SetTwoValues9272(r);
        case kKindSteps615:
            return SetSteps615(r);
        case kKindTwoValues9307:
            return SetTwoValues9307(r);
        case kKindNumbers690:
            return SetNumbers690(r);
        case kKindDigit122:
            return SetDigit122(r);
    }
    const EntryField* f = FindEntryField(kSlot110Fields, kind);
    return f == nullptr ? kRefused : SetEntryField(r, *f);
}

uint8_t ReadSlot110(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    switch (kind) {
        case kKindTwoValues9272:
            // Shows the two 9272 fields as they are stored, separated by a comma, in the same
            // order as they are entered.
            AppendDigit(r, GetBits10(g_LooseValuesC[9]));
            AppendComma(r);
            AppendDigit(r, GetBits654(g_LooseValuesC[9]));
            return kShown;
        case kKindSteps615:
            return ReadSteps615(r);
        case kKindTwoValues9307:
            AppendDigit(r, GetBits76(g_LooseValuesC[0]));
            AppendComma(r);
            // Shown as two digits to match the 00-15 entry width.
            AppendNumber(r, GetLowNibble(g_SystemValues3[10]), 2, 10);
            return kShown;
        case kKindNumbers690:
            return ReadNumbers690(r);
        case kKindDigit122:
            // One dial digit from the high nibble, then the bits 1-0 field.
            AppendDialDigits(r, 1, g_Value122);
            AppendComma(r);
            AppendDigit(r, GetBits10(g_Value122[0]));
            return kShown;
    }
    const EntryField* f = FindEntryField(kSlot110Fields, kind);
    return f == nullptr ? kRefused : ReadEntryField(r, *f);
}

// ---- Slot 114: 3-bit fields of entries 1-3 (050, 051, 052, 9212, 9213) ---------------------------

// clang-format off
const EntryField kSlot114Fields[] = {
    {1, 1, 1, 3, 1, 0, 7, FieldStore::Packed, kFieldBits210,
     [](uint8_t e) { return Entry5ValueByte(e, 2); }, nullptr, nullptr},                               // 050
    {2, 1, 1, 3, 1, 0, 7, FieldStore::Packed, kFieldBits210,
     [](uint8_t e) { return Entry5ValueByte(e, 3); }, nullptr, nullptr},                               // 051
    {3, 1, 1, 3, 1, 0, 7, FieldStore::Packed, kFieldBits654,
     [](uint8_t e) { return Entry5ValueByte(e, 3); }, nullptr, nullptr},                               // 052
    {4, 1, 1, 3, 1, 0, 6, FieldStore::Packed, kFieldBits210,
     [](uint8_t e) { return ByteOf(g_Values9212, sizeof g_Values9212, e); }, nullptr, nullptr},        // 9212
    {5, 1, 1, 3, 1, 0, 6, FieldStore::Packed, kFieldBits654,
     [](uint8_t e) { return ByteOf(g_Values9212, sizeof g_Values9212, e); }, nullptr, nullptr},        // 9213
};
// clang-format on

uint8_t SetSlot114(TerminalWork* r) {
    // Kinds 1-5 all address entries 1-3 through the five-entry tables. The key range 1-3 keeps
    // entries 4 and 5 out of reach.
    const EntryField* f = FindEntryField(kSlot114Fields, CurrentKind());
    if (f == nullptr) return kRefused;
    const uint8_t result = SetEntryField(r, *f);
    // The notification is sent only after a store that read back as kStored. Refused or mismatched
    // stores send none.
    if (result == kStored) NotifyWordTableChanged();
    return result;
}

uint8_t ReadSlot114(TerminalWork* r) {
    const EntryField* f = FindEntryField(kSlot114Fields, CurrentKind());
    return f == nullptr ? kRefused : ReadEntryField(r, *f);
}

// ---- Slot 116: bits 1-0 of byte 0 of the five entries (9202) --------------------------------------

// clang-format off
const EntryField kField9202 = {0, 1, 1, 5, 1, 0, 3, FieldStore::Packed, kFieldBits10,
                               [](uint8_t e) { return Entry5ValueByte(e, 0); }, nullptr, nullptr};
// clang-format on

uint8_t SetSlot116(TerminalWork* r) {
    // The Kind of kField9202 is never looked up. Every kind of this slot sets bits 1-0 of byte 0
    // of the chosen entry.
    return SetEntryField(r, kField9202);
}
uint8_t ReadSlot116(TerminalWork* r) {
    return ReadEntryField(r, kField9202);
}

// ---- Slot 117: a nibble of the five entries and two fields of bytes 14-16 of area 80 -------------

// clang-format off
const EntryField kSlot117Fields[] = {
    {2, 1, 1, 5, 1, 1, 9, FieldStore::Packed, kFieldLowNibble,
     [](uint8_t e) { return Entry5ValueByte(e, 1); }, nullptr, nullptr},                // 9204
    {3, 1, 1, 3, 1, 0, 2, FieldStore::Packed, kFieldBits54,
     [](uint8_t e) { return ByteOf(&g_SystemValues80[14], 3, e); }, nullptr, nullptr},  // 9208
    {4, 1, 1, 3, 1, 0, 1, FieldStore::Flag, kNoField,
     [](uint8_t e) { return ByteOf(&g_SystemValues80[14], 3, e); }, nullptr, nullptr, 0x02},  // 9209
};
// clang-format on
uint8_t SetSlot117(TerminalWork* r) {
    // Kind 3 and kind 4 share one byte per entry: bits 5-4 for 9208 and mask 0x02 for 9209.
    const EntryField* f = FindEntryField(kSlot117Fields, CurrentKind());
    return f == nullptr ? kRefused : SetEntryField(r, *f);
}

uint8_t ReadSlot117(TerminalWork* r) {
    const EntryField* f = FindEntryField(kSlot117Fields, CurrentKind());
    return f == nullptr ? kRefused : ReadEntryField(r, *f);
}

// ---- Slot 119: one system digit (144, 9262) --------------------------------------------------------

// clang-format off
const EntryField kSlot119Fields[] = {
    {2, 0, 1, 1, 1, 0, 6, FieldStore::Packed, kFieldBits765,
     [](uint8_t) { return &g_SystemValues55[7]; }, nullptr, nullptr},          // 144
    {3, 0, 1, 1, 1, 0, 6, FieldStore::Packed, kFieldLowNibble,
     [](uint8_t) { return &g_SystemValues40[55]; }, nullptr,
     [](uint8_t, uint8_t v) { return v != 1 && v != 2; }},                     // 9262
};
// clang-format on

uint8_t SetSystemSmallDigit(TerminalWork* r) {
    // Both kinds have KeyDigits 0, so the value is parsed at column 4 and Target ignores the
    // constant key 1. For 9262, ValueAccepted leaves 0 and 3-6.
    const EntryField* f = FindEntryField(kSlot119Fields, CurrentKind());
    return f == nullptr ? kRefused : SetEntryField(r, *f);
}

// Reading needs no columns, since neither kind has an index field.
uint8_t ReadSystemSmallDigit(TerminalWork* r) {
    const EntryField* f = FindEntryField(kSlot119Fields, CurrentKind());
    return f == nullptr ? kRefused : ReadEntryField(r, *f);
}

}  // namespace

// Element i serves slot 110 + i. Slots 111-113 and 118 carry kRefusingPair, and slot 115 carries
// kAcceptingPair.
extern const HandlerPair g_HandlerSlots110[10] = {
    {SetSlot110, ReadSlot110},                    // 110
    kRefusingPair,                                // 111
    kRefusingPair,                                // 112
    kRefusingPair,                                // 113
    {SetSlot114, ReadSlot114},                    // 114
    kAcceptingPair,                               // 115
    {SetSlot116, ReadSlot116},                    // 116
    {SetSlot117, ReadSlot117},                    // 117
    kRefusingPair,                                // 118
    {SetSystemSmallDigit, ReadSystemSmallDigit},  // 119
};

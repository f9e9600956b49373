// Handler pairs of slots 150-159.
#include "engine/references.h"
#include "handlers/entry48_settings.h"
#include "handlers/handler_common.h"

// ---- Slot 152: two flags per entry of the 48 entries (600, 331) -------------------------------

namespace entry48_flag_pairs {

// First and second byte of the pair, the row's Mask bit in each: 600 (Kind 1) bytes 7 and 15,
// 331 (Kind 2) bytes 5 and 13 of the Entry48Record.
bool FlagPairBytesOf(uint8_t kind, unsigned* first, unsigned* second) {
    // Kind 1 selects bytes 7 and 15 and Kind 2 selects bytes 5 and 13. Any other Kind returns
    // false and leaves both outputs untouched, so callers start them at 0 and must check the
    // result.
    if (kind == 1) {
        *first = 7;
        *second = 15;
    } else if (kind == 2) {
        *first = 5;
        *second = 13;
    } else {
        return false;
    }
    return true;
}

// The Kind is resolved before anything is parsed, so an unknown Kind is refused without touching
// any record. SetEntry48RecordPairs gets the lambda, which writes both flags under the current
// Mask into each record it is handed.
uint8_t SetEntry48FlagPair(TerminalWork* r) {
    unsigned first = 0, second = 0;
    if (!FlagPairBytesOf(CurrentKind(), &first, &second)) return kRefused;
    // The mask is captured by value so that the lambda does not depend on the programming state
    // while SetEntry48RecordPairs runs.
    const uint8_t mask = CurrentMask();
    // Only the first byte is read back.
    return SetEntry48RecordPairs(r, 1, [first, second, mask](uint8_t* record, const Entry48ValuePair& v) {
        StoreFlagBits(record + first, mask, v.First);
        StoreFlagBits(record + second, mask, v.Second);
        return VerifyFlagBits(record[first], mask, v.First);
    });
}

// The record is looked up before the Kind check. Either a missing record or an unknown Kind
// refuses the read. The output is the first flag, a comma, then the second flag, e.g. "1,0".
uint8_t ReadEntry48FlagPair(TerminalWork* r) {
    unsigned first = 0, second = 0;
    const uint8_t* record = Entry48Record(ParseEntry48ReadKey(r));
    if (record == nullptr || !FlagPairBytesOf(CurrentKind(), &first, &second)) return kRefused;
    const uint8_t mask = CurrentMask();
    AppendFlag(r, (record[first] & mask) != 0);
    AppendComma(r);
    AppendFlag(r, (record[second] & mask) != 0);
    return kShown;
}

}  // namespace entry48_flag_pairs

// ---- Slot 153: single digits 0-5 of system bytes (048, 044, 033, 036, 037) ----------------------

namespace {

// Kinds 4, 5 and 6 address fixed bytes directly. Every other Kind falls through to the
// SystemDigitByte path in both handlers.
inline constexpr uint8_t kDigitWholeByte = 4, kDigitLowNibble036 = 5, kDigitHighNibble036 = 6;
inline constexpr uint8_t kCode048Offset = 2;  // 048 keeps its digit plus 2 in bits 2-0 of byte 21

// 048 and 044: the byte of g_SettingPointers entry 40 + SubIndex.
uint8_t* SystemDigitByte() {
    return SettingByte(kSettingsOf55 + CurrentSubIndex());
}
// The 048 case is recognised by the address of the byte, not by the typed code. Any SubIndex that
// resolves to g_SystemValues55[21] therefore gets the +2 offset.
bool IsCode048Byte(const uint8_t* byte) {
    return byte == &g_SystemValues55[21];
}

uint8_t SetSystemDigit(TerminalWork* r) {
    // One character at column 4 with a range of 0-5. 255 marks a refused entry.
    const uint8_t digit = ParseByteAt(r, 4, 1, 0, 5);
    if (digit == 255) return kRefused;
    // The three fixed-byte Kinds store without a read-back and always report kStored. Only the two
    // nibble forms of 036 notify the word table.
    switch (CurrentKind()) {
        case kDigitWholeByte:
            g_SystemValues105[0] = digit;
            return kStored;
        case kDigitLowNibble036:
            SetLowNibble(digit, &g_Value036[0]);
            NotifyWordTableChanged();
            return kStored;
        case kDigitHighNibble036:
            SetHighNibble(digit, &g_Value036[0]);
            NotifyWordTableChanged();
            return kStored;
        default:
            break;
    }
    uint8_t* byte = SystemDigitByte();
    if (byte == nullptr) return kRefused;
    // Digits 0-5 become 2-7 for 048, which still fit bits 2-0. For example, digit 3 is stored as
    // 5.
    const uint8_t stored = IsCode048Byte(byte) ? static_cast<uint8_t>(digit + kCode048Offset) : digit;
    SetBits210(stored, byte);
    // Only bits 2-0 are compared, so the other five bits of the byte do not affect the result.
    const uint8_t result = VerifyEqual(GetBits210(*byte), stored);
    // The notification depends on the typed code and is sent even when the read-back differed.
    if (IsCode(r, "044") || IsCode(r, "048")) NotifyWordTableChanged();
    return result;
}

uint8_t ReadSystemDigit(TerminalWork* r) {
    switch (CurrentKind()) {
        case kDigitWholeByte:
            AppendDigit(r, g_SystemValues105[0]);
            return kShown;
        case kDigitLowNibble036:
            AppendDigit(r, GetLowNibble(g_Value036[0]));
            return kShown;
        case kDigitHighNibble036:
            AppendDigit(r, GetHighNibble(g_Value036[0]));
            return kShown;
        default:
            break;
    }
    const uint8_t* byte = SystemDigitByte();
    if (byte == nullptr) return kRefused;
    const uint8_t stored = GetBits210(*byte);
    if (!IsCode048Byte(byte)) {
        AppendDigit(r, stored);
    } else {
        // Undoes the +2 offset. A stored 5 shows as 3. Raw values 0 and 1, which a set never
        // writes for 048, show as 6 and 7.
        AppendDigit(r, stored >= kCode048Offset ? stored - kCode048Offset : stored + 6u);
    }
    return kShown;
}

// ---- Slot 154: digits and digit pairs of the four entries (9230, 9244, 9273) --------------------

inline constexpr uint8_t kEntry4Count = 4;
// Each entry record is four bytes. Byte 1 holds the 9244 nibble and bytes 2-3 hold the two 9273
// digit pairs.
inline constexpr unsigned kEntry4ValueSize = 4;
inline constexpr uint8_t kEntry4Nibble9230 = 2, kEntry4Nibble9244 = 3, kEntry4Pair9273 = 4;
// The digit 6 is parsed as valid for 9230 but is refused explicitly.
inline constexpr uint8_t kRefusedDigit9230 = 6;
inline constexpr uint8_t kEntry4PairColumn = 8;

// 9230: entries 1-2 in byte 17, 3-4 in byte 18 of g_SystemValues80; odd entries the low nibble.
uint8_t* Nibble9230Byte(uint8_t entry) {
    // There is no range check here. Callers pass an entry only after Entry4ValuesRecord has
    // accepted it.
    return &g_SystemValues80[entry <= 2 ? 17 : 18];
}
const PackedField& Nibble9230Field(uint8_t entry) {
    // Odd entries use the low nibble. For example, entry 3 maps to the low nibble of byte 18 and
    // entry 4 to its high nibble.
    return entry % 2 ? kFieldLowNibble : kFieldHighNibble;
}

uint8_t* Entry4ValuesRecord(uint8_t entry) {
    return RecordAt1(g_Entry4Values, kEntry4Count, kEntry4ValueSize, entry);
}

// 9273 takes the codes of g_TwoDigitValueMap from 10 up: 10-14, 20-24, ..., 60-64.
bool IsPairValue9273(uint8_t value) {
    return value >= 10 && IsMappedCode(g_TwoDigitValueMap, value);
}

uint8_t SetEntry4Digit(TerminalWork* r) {
    // The entry at column 4 (1-4) is checked only through the record lookup below. That lookup
    // must therefore come before the 9230 case, even though that case does not use the record.
    const uint8_t entry = ParseByteAt(r, 4, 1, 1, kEntry4Count);
    uint8_t* rec = Entry4ValuesRecord(entry);
    if (rec == nullptr) return kRefused;
    switch (CurrentKind()) {
        case kEntry4Nibble9230: {
            const uint8_t value = ParseByteAt(r, 6, 1, 0, 9);
            if (value == 255 || value == kRefusedDigit9230) return kRefused;
            return StorePackedField(Nibble9230Field(entry), Nibble9230Byte(entry), value);
        }
        case kEntry4Nibble9244: {
            const uint8_t value = ParseByteAt(r, 6, 1, 0, 9);
            if (value == 255) return kRefused;
            return StorePackedField(kFieldLowNibble, &rec[1], value);
        }
        case kEntry4Pair9273: {
            const uint8_t sub = ParseByteAt(r, 6, 1, 0, 1);
            // The value is two characters at column 8 in the range 10-64. This parse only
            // validates; the byte itself is written later by ParseDigitPair from the same column.
            const uint8_t value = ParseByteAt(r, kEntry4PairColumn, 2, 10, 64);
            if (sub == 255 || !IsPairValue9273(value)) return kRefused;
            // Sub 0 selects record byte 2 and sub 1 selects byte 3.
            uint8_t* byte = &rec[2 + sub];
            ParseDigitPair(r, FieldColumn(kEntry4PairColumn), byte);
            return VerifyDigitPair(r, FieldColumn(kEntry4PairColumn), *byte);
        }
        default:
            return kRefused;
    }
}

uint8_t ReadEntry4Digit(TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 1, 1, kEntry4Count);
    const uint8_t* rec = Entry4ValuesRecord(entry);
    if (rec == nullptr) return kRefused;
    switch (CurrentKind()) {
        case kEntry4Nibble9230:
            AppendDigit(r, Nibble9230Field(entry).Get(*Nibble9230Byte(entry)));
            return kShown;
        case kEntry4Nibble9244:
            AppendDigit(r, GetLowNibble(rec[1]));
            return kShown;
        case kEntry4Pair9273: {
            // The sub-entry is required on a read as well, because it selects which of the two
            // pair bytes is shown.
            const uint8_t sub = ParseByteAt(r, 6, 1, 0, 1);
            if (sub == 255) return kRefused;
            AppendDigitPair(r, rec[2 + sub]);
            return kShown;
        }
        default:
            return kRefused;
    }
}

// ---- Slot 155: 3-bit fields and nibbles of the 48 entries (066, 067, 070, 071, 745, 746) --------

struct Entry48Field {
    uint8_t Kind;
    // Returns the record of an entry. Its result is checked for nullptr before use.
    uint8_t* (*Record)(unsigned entry);
    uint8_t Byte;
    PackedField Field;
    // This is the inclusive range accepted for the typed digit.
    uint8_t Lowest, Highest;
    bool PairedEntriesOnly;  // entries n with n mod 4 = 3 or 0
};

constexpr Entry48Field kEntry48Fields[] = {
    {2, Entry48Params, 11, kFieldBits210, 0, 7, true},    // 066
    {3, Entry48Params, 11, kFieldBits654, 0, 7, true},    // 067
    {4, Entry48Params, 12, kFieldBits210, 0, 7, true},    // 070
    {5, Entry48Params, 12, kFieldBits654, 0, 7, true},    // 071
    {6, Entry48Extra, 0, kFieldLowNibble, 1, 7, false},   // 745
    {7, Entry48Extra, 0, kFieldHighNibble, 1, 7, false},  // 746
};

// A linear search by Kind. Kinds not in the table give nullptr, and both handlers refuse on
// nullptr.
const Entry48Field* Entry48FieldOf(uint8_t kind) {
    for (const Entry48Field& f : kEntry48Fields) {
        if (f.Kind == kind) return &f;
    }
    return nullptr;
}

bool TakesEntry(const Entry48Field& f, unsigned entry) {
    // For paired fields, only entries 3, 4, 7, 8, ..., 47, 48 are taken. Entry 5, for example, is
    // rejected.
    return !f.PairedEntriesOnly || entry % 4 == 3 || entry % 4 == 0;
}

uint8_t SetEntry48ThreeBit(TerminalWork* r) {
    const Entry48Field* f = Entry48FieldOf(CurrentKind());
    KeyRange keys{};
    if (f == nullptr || ParseEntry48Keys(r, &keys) != 0) return kRefused;
    // Only the ends of the range are checked here. Inner entries that a paired field does not take
    // are skipped by the loop. For example, with range 3-8, entries 5 and 6 are passed over.
    if (!TakesEntry(*f, keys.First) || !TakesEntry(*f, keys.Last)) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 1, f->Lowest, f->Highest);
    if (value == 255) return kRefused;
    uint8_t result = kStored;
    bool written = false;
    for (unsigned e = keys.First; e <= keys.Last; ++e) {
        uint8_t* rec = TakesEntry(*f, e) ? f->Record(e) : nullptr;
        if (rec == nullptr) continue;
        // A failed read-back does not stop the loop. The remaining entries are still written and
        // the whole request reports kReadBackDiffers.
        if (StorePackedField(f->Field, rec + f->Byte, value) != kStored) result = kReadBackDiffers;
        written = true;
    }
    // The word table is notified only when every store verified and at least one record was
    // actually written.
    if (result == kStored && written) NotifyWordTableChanged();
    return result;
}

uint8_t ReadEntry48ThreeBit(TerminalWork* r) {
    const Entry48Field* f = Entry48FieldOf(CurrentKind());
    const uint8_t entry = ParseEntry48ReadKey(r);
    // A paired field on an entry it does not take is refused rather than shown.
    const uint8_t* rec = (f != nullptr && TakesEntry(*f, entry)) ? f->Record(entry) : nullptr;
    if (rec == nullptr) return kRefused;
    AppendDigit(r, f->Field.Get(rec[f->Byte]));
    return kShown;
}

}  // namespace

// Indexed by slot minus 150. Unused slots hold kRefusingPair.
extern const HandlerPair g_HandlerSlots150[10] = {
    kRefusingPair,                                                                      // 150
    kRefusingPair,                                                                      // 151
    {entry48_flag_pairs::SetEntry48FlagPair, entry48_flag_pairs::ReadEntry48FlagPair},  // 152
    {SetSystemDigit, ReadSystemDigit},                                                  // 153
    {SetEntry4Digit, ReadEntry4Digit},                                                  // 154
    {SetEntry48ThreeBit, ReadEntry48ThreeBit},                                          // 155
    kRefusingPair,                                                                      // 156
    kRefusingPair,                                                                      // 157
    kRefusingPair,                                                                      // 158
    kRefusingPair,                                                                      // 159
};

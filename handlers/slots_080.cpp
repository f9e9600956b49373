// Handler pairs of slots 80-89.
#include "engine/card_slots.h"
#include "engine/image.h"
#include "engine/references.h"
#include "handlers/entry48_settings.h"
#include "handlers/handler_common.h"

namespace {

// ---- Flags and small values of the 48 entries: slots 83, 86 and 89 ---------------------------

// Slot 83: the byte that holds a code's flag, by Kind; second is the copy that code 320 keeps.
struct Entry48FlagTarget {
    // The byte that holds the flag, or nullptr when the entry or the Kind has none.
    uint8_t* First;
    // The second copy is written and verified together with First; it is non-null only for Kind 3.
    uint8_t* Second;
};

// Looks up the entry's record and parameter bytes, then picks the flag byte by Kind. Kinds 4 and 9
// share params byte 11, 6 and 14 share params byte 0, and 11 and 12 share byte 3 of the links.
// Kind 5, unknown Kinds, or a missing record or parameter block give nullptr.
Entry48FlagTarget FlagTargetOf(uint8_t kind, unsigned n) {
    uint8_t* record = Entry48Record(n);
    uint8_t* params = Entry48Params(n);
    if (record == nullptr || params == nullptr) return {nullptr, nullptr};
    switch (kind) {
        case 1:
            return {Entry48Status(n), nullptr};
        case 2:
            return {record, nullptr};
        case 3:
            return {record + 5, record + 13};
        case 4:
            return {params + 11, nullptr};
        case 6:
            return {params, nullptr};
        case 7:
            return {params + 9, nullptr};
        case 8:
            return {params + 12, nullptr};
        case 9:
            return {params + 11, nullptr};
        case 10:
            return {Entry48Flags(n), nullptr};
        case 11:
        case 12:
            return {Entry48Links(n) + 3, nullptr};
        case 13:
            return {Entry48Mark(n), nullptr};
        case 14:
            return {params, nullptr};
        case 15:
            return {Entry48Extra(n) + 1, nullptr};
        default:
            return {nullptr, nullptr};
    }
}

// For this Kind, each entry whose flag changes sends its group status as soon as it is stored.
inline constexpr uint8_t kFlagKindGroupStatus = 14;

// Kinds 4, 8 and 9 (codes 068, 072, 069) exist only for the third and fourth entry of each group
// of four.
inline bool IsRestrictedKind(uint8_t kind) {
    return kind == 4 || kind == 8 || kind == 9;
}
inline bool IsRestrictedEntry(unsigned n) {
    // True for entries 3, 4, 7, 8 and so on; for example, entry 5 gives 5 % 4 == 1 and is
    // excluded.
    return n % 4 == 3 || n % 4 == 0;
}

// Sets the current mask's flag bit to 0 or 1 for entries First through Last. Restricted Kinds need
// both ends of the range to be third or fourth entries, and the entries between them that are not
// get skipped. The first mismatch on read-back stops the loop, so earlier entries keep their new
// flags.
uint8_t SetEntry48Flag(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    const uint8_t mask = CurrentMask();
    KeyRange keys;
    if (ParseEntry48Keys(r, &keys) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 1, 0, 1);
    if (value == 255 || FlagTargetOf(kind, keys.First).First == nullptr) return kRefused;
    const bool restricted = IsRestrictedKind(kind);
    if (restricted && (!IsRestrictedEntry(keys.First) || !IsRestrictedEntry(keys.Last))) return kRefused;

    for (unsigned n = keys.First; n <= keys.Last; ++n) {
        if (restricted && !IsRestrictedEntry(n)) continue;
        const Entry48FlagTarget target = FlagTargetOf(kind, n);
        StoreFlagBits(target.First, mask, value);
        if (target.Second != nullptr) StoreFlagBits(target.Second, mask, value);
        if (VerifyFlagBits(*target.First, mask, value) != kStored) return kReadBackDiffers;
        if (target.Second != nullptr && VerifyFlagBits(*target.Second, mask, value) != kStored) {
            return kReadBackDiffers;
        }
        if (kind == kFlagKindGroupStatus) SendPortGroupStatus(static_cast<uint8_t>(n));
    }
    // Restricted Kinds notify the word table once, after the whole range is stored.
    if (restricted) NotifyWordTableChanged();
    return kStored;
}

// A key of 0 from ParseEntry48ReadKey means refused. The flag is shown for the current mask only.
uint8_t ReadEntry48Flag(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    const uint8_t n = ParseEntry48ReadKey(r);
    if (n == 0) return kRefused;
    if (IsRestrictedKind(kind) && !IsRestrictedEntry(n)) return kRefused;
    const Entry48FlagTarget target = FlagTargetOf(kind, n);
    if (target.First == nullptr) return kRefused;
    AppendFlag(r, (*target.First & CurrentMask()) != 0);
    return kShown;
}

// Slot 86: a value 0-2 in bits 1-0 of Entry48Record byte 0 (100, Kind 1) or of Entry48ParamRecord
// byte 9 (040, Kind 2); 040 also sets both nibbles of byte 10 to the value plus 2.
inline constexpr uint8_t kValueKindRecord = 1, kValueKindParams = 2;

// Kind 1 uses byte 0 of the record and Kind 2 uses params byte 9; any other Kind gives nullptr.
uint8_t* ValueByteOf(uint8_t kind, unsigned n) {
    if (kind == kValueKindRecord) return Entry48Record(n);
    if (kind == kValueKindParams) {
        uint8_t* params = Entry48Params(n);
        return params ? params + 9 : nullptr;
    }
    return nullptr;
}

// Stores 0-2 in bits 1-0 for each entry of the range. For 040, byte 10 also gets value+2 in both
// nibbles; for example, value 1 makes both nibbles 3, and the word table is notified for each
// entry.
uint8_t SetEntry48Value(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    KeyRange keys;
    if (ParseEntry48Keys(r, &keys) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 1, 0, 2);
    if (value == 255 || ValueByteOf(kind, keys.First) == nullptr) return kRefused;

    for (unsigned n = keys.First; n <= keys.Last; ++n) {
        uint8_t* byte = ValueByteOf(kind, n);
        // A failed store ends the command, and entries already done keep their values.
        if (StorePackedField(kFieldBits10, byte, value) != kStored) return kReadBackDiffers;
        if (kind == kValueKindParams) {
            uint8_t* pair = byte + 1;  // byte 10
            const uint8_t nibble = static_cast<uint8_t>(value + 2);
            SetLowNibble(nibble, pair);
            SetHighNibble(nibble, pair);
            if (GetLowNibble(*pair) != nibble || GetHighNibble(*pair) != nibble) return kReadBackDiffers;
            NotifyWordTableChanged();
        }
    }
    return kStored;
}

// Shows bits 1-0 of one entry's value byte as a digit.
uint8_t ReadEntry48Value(TerminalWork* r) {
    const uint8_t n = ParseEntry48ReadKey(r);
    if (n == 0) return kRefused;
    const uint8_t* byte = ValueByteOf(CurrentKind(), n);
    if (byte == nullptr) return kRefused;
    AppendDigit(r, GetBits10(*byte));
    return kShown;
}

// Slot 89 (300): two values 0-5 in bits 2-0 of Entry48Record bytes 5 and 13.
inline constexpr unsigned kValuePairFirstByte = 5, kValuePairSecondByte = 13;

// SetEntry48RecordPairs hands each entry's record and the parsed pair to the lambda. The lambda
// writes both bytes before checking either one, then verifies byte 5 and after it byte 13.
uint8_t SetEntry48ValuePair(TerminalWork* r) {
    return SetEntry48RecordPairs(r, 5, [](uint8_t* record, const Entry48ValuePair& v) {
        SetBits210(v.First, record + kValuePairFirstByte);
        SetBits210(v.Second, record + kValuePairSecondByte);
        if (GetBits210(record[kValuePairFirstByte]) != v.First) return kReadBackDiffers;
        return VerifyEqual(GetBits210(record[kValuePairSecondByte]), v.Second);
    });
}

// Shows the two values of one entry, separated by a comma.
uint8_t ReadEntry48ValuePair(TerminalWork* r) {
    const uint8_t* record = Entry48Record(ParseEntry48ReadKey(r));
    if (record == nullptr) return kRefused;
    AppendDigit(r, GetBits210(record[kValuePairFirstByte]));
    AppendComma(r);
    AppendDigit(r, GetBits210(record[kValuePairSecondByte]));
    return kShown;
}

}  // namespace

// Slot 80 + i uses element i; slots with no handlers hold kRefusingPair.
extern const HandlerPair g_HandlerSlots080[10] = {
    kRefusingPair,                                // 80
    kRefusingPair,                                // 81
    kRefusingPair,                                // 82
    {SetEntry48Flag, ReadEntry48Flag},            // 83
    kRefusingPair,                                // 84
    kRefusingPair,                                // 85
    {SetEntry48Value, ReadEntry48Value},          // 86
    kRefusingPair,                                // 87
    kRefusingPair,                                // 88
    {SetEntry48ValuePair, ReadEntry48ValuePair},  // 89
};

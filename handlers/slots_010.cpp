// Handler pairs of slots 10-19.
#include "engine/image.h"
#include "engine/references.h"
#include "handlers/entry48_settings.h"
#include "handlers/handler_common.h"

namespace {

// ---- Slot 12: two flags in bits 3 and 2 of byte 0 of g_SystemValues40 (360) --------------------

inline constexpr uint8_t kFlagPairFirst = 0x08, kFlagPairSecond = 0x04;

uint8_t SetFlagPair(TerminalWork* r) {
    const uint8_t first = ParseByteAt(r, 4, 1, 0, 1);
    // A blank field at column 6 copies the first flag into the second.
    const uint8_t second = IsFieldBlank(r, 6) ? first : ParseByteAt(r, 6, 1, 0, 1);
    if (first == 255 || second == 255) return kRefused;
    uint8_t* byte = &g_SystemValues40[0];
    StoreFlagBits(byte, kFlagPairFirst, first);
    StoreFlagBits(byte, kFlagPairSecond, second);
    // A mismatch on the first bit returns early; otherwise the check of the second bit decides.
    if (VerifyFlagBits(*byte, kFlagPairFirst, first) != kStored) return kReadBackDiffers;
    return VerifyFlagBits(*byte, kFlagPairSecond, second);
}

uint8_t ReadFlagPair(TerminalWork* r) {
    const uint8_t byte = g_SystemValues40[0];
    AppendFlag(r, (byte & kFlagPairFirst) != 0);
    AppendComma(r);
    AppendFlag(r, (byte & kFlagPairSecond) != 0);
    return kShown;
}

}  // namespace

// ---- Slot 13: two values 0-3 per entry of the 48 entries (101, 640) ---------------------------

namespace entry48_bit_pairs {

// First and second byte of the pair, bits 1-0 each: 101 (Kind 1) bytes 4 and 12, 640 (Kind 2)
// bytes 6 and 14 of the Entry48Record.
bool BitPairBytesOf(uint8_t kind, unsigned* first, unsigned* second) {
    // Kind 1 uses bytes 4 and 12, and Kind 2 bytes 6 and 14. Any other Kind returns false, and
    // both handlers refuse the line.
    if (kind == 1) {
        *first = 4;
        *second = 12;
    } else if (kind == 2) {
        *first = 6;
        *second = 14;
    } else {
        return false;
    }
    return true;
}

uint8_t SetEntry48BitPairs(TerminalWork* r) {
    unsigned first = 0, second = 0;
    if (!BitPairBytesOf(CurrentKind(), &first, &second)) return kRefused;
    // For each record it is given, the lambda stores both values in bits 1-0 of their bytes. It
    // returns kReadBackDiffers if the first read-back fails, and otherwise the result of checking
    // the second.
    return SetEntry48RecordPairs(r, 3, [first, second](uint8_t* record, const Entry48ValuePair& v) {
        SetBits10(v.First, record + first);
        SetBits10(v.Second, record + second);
        if (GetBits10(record[first]) != v.First) return kReadBackDiffers;
        return VerifyEqual(GetBits10(record[second]), v.Second);
    });
}

uint8_t ReadEntry48BitPairs(TerminalWork* r) {
    unsigned first = 0, second = 0;
    // The record is fetched before the Kind is checked. A refused key and an unknown Kind both
    // refuse the line.
    const uint8_t* record = Entry48Record(ParseEntry48ReadKey(r));
    if (record == nullptr || !BitPairBytesOf(CurrentKind(), &first, &second)) return kRefused;
    AppendDigit(r, GetBits10(record[first]));
    AppendComma(r);
    AppendDigit(r, GetBits10(record[second]));
    return kShown;
}

}  // namespace entry48_bit_pairs

// ---- Slots 10, 11, 14 and 16-19: 3-bit fields, nibbles, entry flags and ports, digit tables and
// number lengths ------------------------------------------------------------------------------

namespace {

// Where a Kind keeps its field: byte SettingBase + SubIndex of g_SettingPointers, or a fixed byte.
struct SettingField {
    uint8_t Kind;
    uint8_t SettingBase;  // kFixedByte: Byte
    uint8_t* Byte;
    PackedField Field;
};
inline constexpr uint8_t kFixedByte = 0xFF;

// Scans the given table for the row's Kind. A setting-based entry resolves SettingBase +
// CurrentSubIndex through SettingByte, and a nullptr byte refuses the row instead of trying later
// entries.
template <size_t N>
const SettingField* FindSettingField(const SettingField (&table)[N], uint8_t** byte) {
    const uint8_t kind = CurrentKind();
    for (const SettingField& f : table) {
        if (f.Kind != kind) continue;
        *byte = f.SettingBase == kFixedByte ? f.Byte : SettingByte(f.SettingBase + CurrentSubIndex());
        return *byte == nullptr ? nullptr : &f;
    }
    return nullptr;
}

// ---- Slot 10: a 3-bit field, 0-4 (413: 3-5) ----------------------------------------------------

constexpr SettingField kThreeBitFields[] = {
    {1, kFixedByte, &g_SystemValues20[12], kFieldBits210},  // 9333
    {3, kSettingsOf55, nullptr, kFieldBits210},             // 064, 322
    {4, kSettingsOf55, nullptr, kFieldBits654},             // 065
    {6, kFixedByte, &g_LooseValuesC[2], kFieldBits210},     // 673
    {7, kFixedByte, &g_LooseValuesC[3], kFieldBits210},     // 706
    {8, kFixedByte, &g_SystemValues132[1], kFieldBits210},  // 413
};
// Kind 8 takes values 3-5; every other Kind takes 0-4.
inline constexpr uint8_t kThreeBitKind413 = 8;

uint8_t SetSystemThreeBitField(TerminalWork* r) {
    uint8_t* byte = nullptr;
    const SettingField* f = FindSettingField(kThreeBitFields, &byte);
    if (f == nullptr) return kRefused;
    const bool is413 = f->Kind == kThreeBitKind413;
    const uint8_t value = ParseByteAt(r, 4, 1, is413 ? 3 : 0, is413 ? 5 : 4);
    if (value == 255) return kRefused;
    const uint8_t result = StorePackedField(f->Field, byte, value);
    // Codes 064 and 065 notify the word table only after a verified store.
    if (result == kStored && (IsCode(r, "064") || IsCode(r, "065"))) NotifyWordTableChanged();
    return result;
}

uint8_t ReadSystemThreeBitField(TerminalWork* r) {
    uint8_t* byte = nullptr;
    const SettingField* f = FindSettingField(kThreeBitFields, &byte);
    if (f == nullptr) return kRefused;
    AppendDigit(r, f->Field.Get(*byte));
    return kShown;
}

// ---- Slots 11 and 14: flag and port of entries 0-4 in g_SystemValues40 (9223, 9222) ------------

inline constexpr uint8_t kLastPortEntry = 4;

// Entry 0 keeps its port in byte 9 and its flag in byte 10; entries 1-4 keep 4-byte records from
// byte 12, the port in byte 0 and the flag in byte 1. nullptr when the entry is refused.
uint8_t* ParsePortEntry(const TerminalWork* r, uint8_t byteInRecord) {
    // The entry is one digit, 0-4, at column 4.
    const uint8_t entry = ParseByteAt(r, 4, 1, 0, kLastPortEntry);
    if (entry == 255) return nullptr;
    if (entry == 0) return &g_SystemValues40[9 + byteInRecord];
    // For example, the flag of entry 3 is byte 12 + 4*2 + 1 = 21.
    return &g_SystemValues40[12 + 4 * (entry - 1) + byteInRecord];
}
inline constexpr uint8_t kPortByte = 0, kFlagByte = 1;

uint8_t SetSlot011(TerminalWork* r) {
    uint8_t* byte = ParsePortEntry(r, kFlagByte);
    // The flag is one digit, 0-1, at column 6. It changes only the bits in CurrentMask.
    const uint8_t value = ParseByteAt(r, 6, 1, 0, 1);
    if (byte == nullptr || value == 255) return kRefused;
    const uint8_t mask = CurrentMask();
    StoreFlagBits(byte, mask, value);
    return VerifyFlagBits(*byte, mask, value);
}

uint8_t ReadSlot011(TerminalWork* r) {
    const uint8_t* byte = ParsePortEntry(r, kFlagByte);
    if (byte == nullptr) return kRefused;
    AppendFlag(r, (*byte & CurrentMask()) != 0);
    return kShown;
}

uint8_t SetSlot014(TerminalWork* r) {
    uint8_t* byte = ParsePortEntry(r, kPortByte);
    // The terminal at column 6 is read with ParseTerminalNumber108 and stored in image order.
    const uint8_t terminal = ParseTerminalAt(r, 6, ParseTerminalNumber108);
    if (byte == nullptr || terminal == kTerminalRefused) return kRefused;
    const uint8_t port = ToImageOrder(terminal);
    *byte = port;
    return VerifyEqual(*byte, port);
}

uint8_t ReadSlot014(TerminalWork* r) {
    const uint8_t* byte = ParsePortEntry(r, kPortByte);
    if (byte == nullptr) return kRefused;
    AppendTerminalNumber(r, *byte);
    return kShown;
}

// ---- Slot 16: a 3-bit field or low nibble of a setting byte ----------------------------------------

constexpr SettingField kOptionFields[] = {
    {1, kFixedByte, &g_SystemValues20[20], kFieldBits210},     // 9312
    {2, kSettingsOf3, nullptr, kFieldBits765},                 // 157, 158, 712
    {3, kSettingsOf3, nullptr, kFieldBits210},                 // 078, 602, 670, 9218
    {4, kSettingsOf55, nullptr, kFieldBits210},                // 053, 055, 056, 057, 062
    {5, kSettingsOf55, nullptr, kFieldBits654},                // 049, 054, 063, 848
    {7, kFixedByte, &g_SystemValues78[8], kFieldBits654},      // 9533
    {9, kFixedByte, &g_SystemValues80[34], kFieldBits654},     // 058
    {10, kFixedByte, &g_SystemValues80[34], kFieldBits210},    // 059
    {11, kFixedByte, &g_SystemValues80[35], kFieldLowNibble},  // 077
    {13, kFixedByte, &g_SystemValues20[34], kFieldBits210},    // 9240
    {14, kFixedByte, &g_SystemValues80[482], kFieldBits210},   // 512
};
// Kinds of the codes that keep nothing (038, 025, 039), with the highest value they take.
struct NoFieldOption {
    uint8_t Kind;
    uint8_t Highest;
};
// Kinds 12, 15 and 16 validate 0-7, 0-4 and 0-1 respectively, and store nothing.
constexpr NoFieldOption kNoFieldOptions[] = {{12, 7}, {15, 4}, {16, 1}};

const NoFieldOption* FindNoFieldOption(uint8_t kind) {
    for (const NoFieldOption& o : kNoFieldOptions) {
        if (o.Kind == kind) return &o;
    }
    return nullptr;
}

// Codes that notify the word table after every store, and those that notify after a clean one.
constexpr const char* kNotifyAlways[] = {"049", "053", "054", "055", "056", "057", "062", "063", "078"};
constexpr const char* kNotifyWhenClean[] = {"058", "059", "077", "512"};

template <size_t N>
bool IsOneOf(const TerminalWork* r, const char* const (&codes)[N]) {
    for (const char* code : codes) {
        if (IsCode(r, code)) return true;
    }
    return false;
}

// Code-specific ranges come before the Kind: 078 takes 0-6, 712 and 9218 take 1-7, and 9240 takes
// 0-1. Otherwise the NoFieldOption's Highest applies, or 7.
uint8_t ParseOptionValue(const TerminalWork* r, uint8_t kind) {
    if (IsCode(r, "078")) return ParseByteAt(r, 4, 1, 0, 6);
    if (IsCode(r, "712") || IsCode(r, "9218")) return ParseByteAt(r, 4, 1, 1, 7);
    if (IsCode(r, "9240")) return ParseByteAt(r, 4, 1, 0, 1);
    const NoFieldOption* none = FindNoFieldOption(kind);
    return ParseByteAt(r, 4, 1, 0, none != nullptr ? none->Highest : 7);
}

uint8_t SetSystemOption(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    const uint8_t value = ParseOptionValue(r, kind);
    if (value == 255) return kRefused;
    // A Kind without a field reports kStored once its value is valid, without writing any byte.
    if (FindNoFieldOption(kind) != nullptr) return kStored;
    uint8_t* byte = nullptr;
    const SettingField* f = FindSettingField(kOptionFields, &byte);
    if (f == nullptr) return kRefused;
    const uint8_t result = StorePackedField(f->Field, byte, value);
    // Codes in kNotifyAlways notify even when the read-back differs; codes in kNotifyWhenClean
    // notify only on kStored.
    if (IsOneOf(r, kNotifyAlways) || (result == kStored && IsOneOf(r, kNotifyWhenClean))) {
        NotifyWordTableChanged();
    }
    return result;
}

uint8_t ReadSystemOption(TerminalWork* r) {
    if (FindNoFieldOption(CurrentKind()) != nullptr) {
        // A Kind without a field shows a single space in place of a digit.
        AppendLineChar(r, ' ');
        return kShown;
    }
    uint8_t* byte = nullptr;
    const SettingField* f = FindSettingField(kOptionFields, &byte);
    if (f == nullptr) return kRefused;
    AppendDigit(r, f->Field.Get(*byte));
    return kShown;
}

// ---- Slot 17: a nibble 0-9 (341: 0-7) ------------------------------------------------------------

constexpr SettingField kNibbleFields[] = {
    {1, kSettingsOf3, nullptr, kFieldLowNibble},                 // 156, 341, 343, 354
    {2, kSettingsOf40, nullptr, kFieldLowNibble},                // 027
    {8, kSettingsOf3, nullptr, kFieldHighNibble},                // 345
    {9, kSettingsOf40, nullptr, kFieldHighNibble},               // 372
    {13, kFixedByte, &g_LooseValuesC[1], kFieldLowNibble},       // 318
    {14, kFixedByte, &g_LooseValuesD[0], kFieldHighNibble},      // 9216
    {15, kFixedByte, &g_SystemValues80[489], kFieldLowNibble},   // 9178
    {16, kFixedByte, &g_SystemValues80[489], kFieldHighNibble},  // 9179
};

uint8_t SetSystemNibbleValue(TerminalWork* r) {
    uint8_t* byte = nullptr;
    const SettingField* f = FindSettingField(kNibbleFields, &byte);
    if (f == nullptr) return kRefused;
    // Code 341 takes 0-7; every other code here takes 0-9, which still fits in a nibble.
    const uint8_t value = ParseByteAt(r, 4, 1, 0, IsCode(r, "341") ? 7 : 9);
    if (value == 255) return kRefused;
    return StorePackedField(f->Field, byte, value);
}

uint8_t ReadSystemNibbleValue(TerminalWork* r) {
    uint8_t* byte = nullptr;
    const SettingField* f = FindSettingField(kNibbleFields, &byte);
    if (f == nullptr) return kRefused;
    AppendDigit(r, f->Field.Get(*byte));
    return kShown;
}

// ---- Slot 18: one-hot values 0-8 per key digit in g_DigitTables (150-153) ----------------------

struct DigitTable {
    uint8_t Kind;
    uint8_t Start;     // byte of the entry of the key digit 1
    uint16_t Refused;  // bit v: the value v is refused
};
// Each table covers 10 consecutive bytes of g_DigitTables from Start. Kind 3 refuses values 1-3
// and Kind 4 refuses values 1-2.
constexpr DigitTable kDigitTables[] = {
    {1, 10, 0},                            // 150
    {2, 0, 0},                             // 151
    {3, 30, 1u << 1 | 1u << 2 | 1u << 3},  // 152
    {4, 20, 1u << 1 | 1u << 2},            // 153
};
inline constexpr uint8_t kDigitTableEntries = 10;

// The entry of the key digit at column 4 (digits 1-9 entries 0-8, the digit 0 entry 9).
uint8_t* ParseDigitTableEntry(const TerminalWork* r, const DigitTable** table) {
    *table = nullptr;
    for (const DigitTable& t : kDigitTables) {
        // No two entries share a Kind, so at most one matches.
        if (t.Kind == CurrentKind()) *table = &t;
    }
    const uint8_t digit = ParseByteAt(r, 4, 1, 0, 9);
    if (*table == nullptr || digit == 255) return nullptr;
    // Digit 0 maps to entry 9 and any other digit to digit - 1; for example, Kind 1 digit 0 is
    // byte 10 + 9 = 19.
    const uint8_t entry = digit == 0 ? kDigitTableEntries - 1 : digit - 1;
    return &g_DigitTables[(*table)->Start + entry];
}

uint8_t SetDigitTable(TerminalWork* r) {
    const DigitTable* table = nullptr;
    uint8_t* byte = ParseDigitTableEntry(r, &table);
    const uint8_t value = ParseByteAt(r, 6, 1, 0, 8);
    // Because the null byte is checked first, table is dereferenced only when ParseDigitTableEntry
    // found one.
    if (byte == nullptr || value == 255 || (table->Refused >> value & 1) != 0) return kRefused;
    // The value is stored one-hot and read back through GetOneHot before VerifyEqual compares it.
    SetOneHot(value, byte);
    return VerifyEqual(GetOneHot(*byte), value);
}

uint8_t ReadDigitTable(TerminalWork* r) {
    const DigitTable* table = nullptr;
    const uint8_t* byte = ParseDigitTableEntry(r, &table);
    if (byte == nullptr) return kRefused;
    AppendDigit(r, GetOneHot(*byte));
    return kShown;
}

// ---- Slot 19: number length per first digit (080) -------------------------------------------------

inline constexpr uint8_t kLengthByteOfDigit0 = 10;
inline constexpr uint8_t kLengthCopyLastDigit = 7;  // the copy in g_LooseValuesA covers digits 1-7
inline constexpr uint8_t kLengthCopyBase = 16;

uint8_t ParseLengthDigit(const TerminalWork* r) {
    return ParseByteAt(r, 4, 1, 0, 9);
}

uint8_t SetNumberLength(TerminalWork* r) {
    const uint8_t digit = ParseLengthDigit(r);
    const uint8_t length = ParseByteAt(r, 6, 1, 1, 4);
    if (digit == 255 || length == 255) return kRefused;
    // Lengths 1-4 are stored as 0-3 in bits 1-0, and ReadNumberLength adds the 1 back.
    const uint8_t bits = static_cast<uint8_t>(length - 1);
    uint8_t result =
        StorePackedField(kFieldBits10, &g_NumberLengthTable[digit == 0 ? kLengthByteOfDigit0 : digit], bits);
    // Digits 1-7 also update a copy at g_LooseValuesA[16 + digit]; for example, digit 3 writes
    // byte 19. A failed copy makes the result kReadBackDiffers even if the main store held.
    if (digit >= 1 && digit <= kLengthCopyLastDigit &&
        StorePackedField(kFieldBits10, &g_LooseValuesA[kLengthCopyBase + digit], bits) != kStored) {
        result = kReadBackDiffers;
    }
    return result;
}

uint8_t ReadNumberLength(TerminalWork* r) {
    const uint8_t digit = ParseLengthDigit(r);
    if (digit == 255) return kRefused;
    // The value is read only from g_NumberLengthTable, never from the copy.
    AppendDigit(r, GetBits10(g_NumberLengthTable[digit == 0 ? kLengthByteOfDigit0 : digit]) + 1u);
    return kShown;
}

}  // namespace

// The table is indexed by slot minus 10, with a set handler and a read handler per slot. Slot 15
// uses kRefusingPair.
extern const HandlerPair g_HandlerSlots010[10] = {
    {SetSystemThreeBitField, ReadSystemThreeBitField},                                // 10
    {SetSlot011, ReadSlot011},                                                        // 11
    {SetFlagPair, ReadFlagPair},                                                      // 12
    {entry48_bit_pairs::SetEntry48BitPairs, entry48_bit_pairs::ReadEntry48BitPairs},  // 13
    {SetSlot014, ReadSlot014},                                                        // 14
    kRefusingPair,                                                                    // 15
    {SetSystemOption, ReadSystemOption},                                              // 16
    {SetSystemNibbleValue, ReadSystemNibbleValue},                                    // 17
    {SetDigitTable, ReadDigitTable},                                                  // 18
    {SetNumberLength, ReadNumberLength},                                              // 19
};

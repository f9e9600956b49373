// Handler pairs of slots 160-169.
#include "engine/image.h"
#include "engine/station_keys.h"
#include "handlers/handler_common.h"
#include "handlers/port_fields.h"

// ---- Tables of the fifteen entries (slots 162-166) -----------------------------------------------

namespace fifteen_entries {

// A per-entry table: the record of entry n at Base + (n - First) x RecordSize, entries 1-Last.
struct EntryTable {
    // Points at the first byte of the table storage.
    uint8_t* Base;
    // The entry number stored at Base. With 0, entry n starts at n × RecordSize, and the record at
    // offset 0 is never reached through EntryByte.
    uint8_t First;
    uint16_t RecordSize;
    uint8_t Last;
};
constexpr uint8_t kEntries = 15;
constexpr EntryTable kRecords{g_Entry15Records, 0, 300, kEntries};
constexpr EntryTable kTable20{g_Entry15Table20, 0, 20, kEntries};
constexpr EntryTable kTable4{g_Entry15Table4, 0, 4, kEntries};
constexpr EntryTable kTable180{g_Entry15Table180, 0, 180, kEntries};
constexpr EntryTable kPortGrid{g_Entry15PortGrid, 0, 24, kEntries};
constexpr EntryTable kValues603{g_Entry15Values603, 1, 1, kEntries};
constexpr EntryTable kValues604{g_Entry15Values604, 1, 1, kEntries};
constexpr EntryTable kValues688{g_Entry15Values688, 0, 4, kEntries};
constexpr EntryTable kValues438{g_Entry15Values438, 1, 4, kEntries};
constexpr EntryTable kValues443{g_Entry15Values443, 1, 4, kEntries};
constexpr EntryTable kEntry4{g_Entry4Records, 1, kEntry4RecordSize, 4};

// Byte `byte` of entry n's record; nullptr for an entry outside the table.
inline uint8_t* EntryByte(const EntryTable& t, unsigned n, unsigned byte) {
    // Only n is range-checked; the byte offset is not. For example, kRecords entry 2, byte 16
    // gives offset 2 × 300 + 16 = 616, and kValues438 entry 2, byte 3 gives (2 − 1) × 4 + 3 = 7. A
    // refused parse (255) exceeds Last and yields nullptr.
    return (n >= 1 && n <= t.Last) ? t.Base + (n - t.First) * t.RecordSize + byte : nullptr;
}
// Entry 01-15 at column 4.
inline uint8_t ParseEntry(const TerminalWork* r) {
    // Two characters, so entries are typed as 01-15. A refusal gives 255, which EntryByte turns
    // into nullptr.
    return ParseByteAt(r, 4, 2, 1, kEntries);
}

}  // namespace fifteen_entries

// ---- Slot 160: station key assignment requests (030) --------------------------------------------

namespace key_assignment {

struct FunctionSpan {
    // Both bounds are inclusive.
    uint16_t First, Last;
};
constexpr FunctionSpan kAssignableFunctions[] = {
    {0, 48},    {701, 707}, {710, 725}, {731, 732}, {800, 815}, {831, 846}, {850, 858},
    {861, 888}, {899, 915}, {920, 923}, {927, 927}, {932, 932}, {934, 935}, {937, 952},
    {962, 969}, {972, 973}, {975, 979}, {981, 990}, {992, 996}, {998, 999},
};
constexpr uint16_t kNotOnTopKeys = 932;  // refused on keys 31-36
constexpr uint8_t kTopKeysFirst = 31;
constexpr uint8_t kFixedKeysFirst = 33;  // keys 33-36 of a port of kind 1 or 3
constexpr uint8_t kLastKey = 36;
constexpr uint8_t kKeyRequestWaiting = 6;  // EntryResult for the caller

// A linear scan of the spans. For example, 927 is accepted while 926 and 928 are not.
bool IsAssignable(uint32_t function) {
    for (const FunctionSpan& s : kAssignableFunctions) {
        if (function >= s.First && function <= s.Last) return true;
    }
    return false;
}
bool IsFixedKindPort(uint8_t kind) {
    return kind == 1 || kind == 3;
}

struct KeyAssignment {
    uint8_t First, Last, Key;
    uint32_t Function;
};

// Single form ("-" at column 11): port 4-6, key 9-10, function from 12. Range: ports 4-6 and
// 8-10, key 12-13, function from 15. The function has two digits (00-69) when its third column
// is blank, else three (700-999). False when a field is refused.
bool ParseKeyAssignment(const TerminalWork* r, KeyAssignment* a) {
    // A '-' at column 11 selects the single form. In the range form, column 11 lies in the second
    // port field instead.
    const bool single = FieldChar(r, 11) == '-';
    const uint8_t keyColumn = single ? 9 : 12;
    const uint8_t functionColumn = single ? 12 : 15;
    a->First = ParseTerminalAt(r, 4, ParseOrdinaryTerminalNumber);
    a->Last = single ? a->First : ParseTerminalAt(r, 8, ParseOrdinaryTerminalNumber);
    a->Key = ParseByteAt(r, keyColumn, 2, 1, kLastKey);
    // The column after the first two function digits decides the width. For example, "12" followed
    // by a blank is read as 12 (0-69), while "915" is read as 915 (700-999). Values between 70 and
    // 699 can never be entered.
    a->Function = IsFieldBlank(r, static_cast<uint8_t>(functionColumn + 2))
                      ? ParseWideAt(r, functionColumn, 2, 0, 69)
                      : ParseWideAt(r, functionColumn, 3, 700, 999);
    // Port 0 is refused as First. The key must be 1-36 and the function must have parsed.
    return a->First != 0 && a->First != kTerminalRefused && a->Last != kTerminalRefused && a->Key != 255 &&
           a->Function != kWideRefused;
}

// Checks the entry and leaves the key request in the programming context; the caller assigns
// the key. A range keeps the ports that pass and is refused only when none does.
uint8_t SetKeyAssignment(TerminalWork* r) {
    KeyAssignment a{};
    if (!ParseKeyAssignment(r, &a) || !IsAssignable(a.Function)) return kRefused;
    // Function 932 is refused on keys 31-36 for every port, before any port is examined.
    if (a.Key >= kTopKeysFirst && a.Function == kNotOnTopKeys) return kRefused;
    const bool range = a.First != a.Last;
    // A local copy sized like the context's set. It is merged in only after at least one port has
    // passed.
    uint8_t portSet[sizeof g_ProgrammingContext.RequestPortSet] = {};
    bool accepted = false;
    // When First is above Last the loop does nothing, so the request ends as refused.
    for (unsigned t = a.First; t <= a.Last; ++t) {
        // Terminals that ClassifyTerminal reports as 0 are skipped in both forms.
        if (ClassifyTerminal(static_cast<uint8_t>(t)) == 0) continue;
        const uint8_t p = ToImageOrder(static_cast<uint8_t>(t));
        const uint8_t kind = GetPortKindBits(p);
        // Ports of kind 1 or 3 are left out of a range entirely. A single such port is refused for
        // a nonzero function on keys 33-36, or, on kind 1, for function 932.
        if (IsFixedKindPort(kind)) {
            if (range) continue;
            if ((a.Key >= kFixedKeysFirst && a.Function != 0) || (kind == 1 && a.Function == kNotOnTopKeys)) {
                return kRefused;
            }
        } else if (GetPortKeyUsage(p, a.Key) != 0) {
            if (range) continue;
            return kRefused;
        }
        // Port p sets bit p − 1. Ports outside the set's bit count are still accepted but are not
        // recorded in the set.
        if (p >= 1 && p <= 8 * sizeof portSet) SetBitInBytes(static_cast<uint8_t>(p - 1), 1, portSet);
        accepted = true;
    }
    if (!accepted) return kRefused;
    ProgrammingContext& ctx = g_ProgrammingContext;
    // The ports are ORed into the context, so bits left by earlier requests stay set.
    for (unsigned i = 0; i < sizeof portSet; ++i) ctx.RequestPortSet[i] |= portSet[i];
    ctx.RequestStation = a.First;
    ctx.RequestLastStation = a.Last;
    ctx.RequestKey = a.Key;
    ctx.RequestCode = static_cast<uint16_t>(a.Function);
    // This value tells the caller that a key request is waiting to be carried out.
    ctx.EntryResult = kKeyRequestWaiting;
    return kStored;
}

// Single form only. The port is checked before its key record is read.
uint8_t ReadKeyAssignment(TerminalWork* r) {
    // Only the single form, with '-' at column 11, can be read.
    if (FieldChar(r, 11) != '-') return kRefused;
    const uint8_t terminal = ParseTerminalAt(r, 4, ParseOrdinaryTerminalNumber);
    if (terminal == 0 || terminal == kTerminalRefused) return kRefused;
    const uint8_t p = ToImageOrder(terminal);
    const uint8_t* keys = StationKeyRecord(p);
    if (keys == nullptr) return kRefused;
    const uint8_t key = ParseByteAt(r, 9, 2, 1, kLastKey);
    // Keys 33-36 of a kind 1 or 3 port always show "00", whatever the key record holds. An
    // unparsable key is refused just below.
    if (key != 255 && key >= kFixedKeysFirst && IsFixedKindPort(GetPortKindBits(p))) {
        AppendNumber(r, 0, 2, 10);
        return kShown;
    }
    if (key == 255) return kRefused;
    // Each key has two bytes, so key 1 uses bytes 0-1 and key 36 uses bytes 70-71.
    const uint8_t b0 = keys[2 * (key - 1)];
    const uint8_t b1 = keys[2 * (key - 1) + 1];
    // The high nibble of b0 is the hundreds digit and b1 holds the other two. For example, b0 0x9C
    // with b1 0x15 shows "915".
    if (b0 == 0x7C || b0 == 0x8C || b0 == 0x9C) {
        AppendDigit(r, b0 >> 4);
        AppendDigit(r, b1 >> 4);
        AppendDigit(r, b1 & 0x0F);
    } else if (b0 == 0x1C && b1 >= 1 && b1 <= 7) {
        // For example, b1 3 shows 922.
        AppendNumber(r, static_cast<uint16_t>(919 + b1), 3, 10);  // the older form of 920-926
    } else if (b0 == kKeyEntryKindEmpty) {
        AppendDigit(r, b1 >> 4);
        AppendDigit(r, b1 & 0x0F);
    } else {
        // Any other entry shows "00".
        AppendNumber(r, 0, 2, 10);
    }
    return kShown;
}

}  // namespace key_assignment

// ---- Slot 162: a flag of the fifteen entries (608, 627) ------------------------------------------

namespace entry15_flags {

using namespace fifteen_entries;

constexpr uint8_t kValue608Entry = 99;

// 608 (Kind 4): byte 16 of the Entry15Record, or g_Value608 for entry 99; 627 (Kind 2): byte 2 of
// g_Entry15Table4.
uint8_t* FlagByte(const TerminalWork* r) {
    // Entries are parsed as 1-99 so that entry 99 can be typed. For 608, entries 16-98 still give
    // nullptr through EntryByte. For 627, entry 99 does too.
    const uint8_t e = ParseByteAt(r, 4, 2, 1, 99);
    switch (CurrentKind()) {
        case 4:
            return e == kValue608Entry ? g_Value608 : EntryByte(kRecords, e, 16);
        case 2:
            return EntryByte(kTable4, e, 2);
        default:
            return nullptr;
    }
}

uint8_t SetEntry15Flag(TerminalWork* r) {
    uint8_t* byte = FlagByte(r);
    const uint8_t flag = ParseByteAt(r, 7, 1, 0, 1);
    // Both the target byte and the flag are resolved before either is checked, so a bad entry and
    // a bad flag are refused the same way.
    if (byte == nullptr || flag == 255) return kRefused;
    const uint8_t mask = CurrentMask();
    // Only the bits of the current Mask change; the rest of the byte is kept.
    StoreFlagBits(byte, mask, flag);
    return VerifyFlagBits(*byte, mask, flag);
}

uint8_t ReadEntry15Flag(TerminalWork* r) {
    const uint8_t* byte = FlagByte(r);
    if (byte == nullptr) return kRefused;
    AppendFlag(r, (*byte & CurrentMask()) != 0);
    return kShown;
}

}  // namespace entry15_flags

// ---- Slot 163: small fields of the fifteen entries (382 ... 604) --------------------------------

namespace entry15_fields {

using namespace fifteen_entries;

constexpr uint8_t kThreeFlagsKind = 10;  // 404: three one-digit flags in bits 2-0

struct FieldTarget {
    uint8_t Kind;
    const EntryTable* Table;
    // The offset inside the entry's record in Table.
    uint16_t Byte;
    PackedField Field;
    // The inclusive range accepted for the typed digit. Kind 10 does not use it.
    uint8_t Lo, Hi;
};
constexpr FieldTarget kFields[] = {
    {1, &kTable20, 4, kFieldBits32, 0, 3},       // 382
    {2, &kTable20, 5, kFieldBits54, 0, 3},       // 384
    {3, &kTable20, 1, kFieldBits32, 0, 3},       // 391
    {4, &kRecords, 16, kFieldHighNibble, 0, 9},  // 385
    {5, &kTable20, 9, kFieldBits54, 0, 3},       // 606
    {6, &kTable4, 2, kFieldBits10, 0, 3},        // 403
    {7, &kTable180, 174, kFieldBits210, 1, 6},   // 686
    {8, &kTable180, 176, kFieldBits210, 1, 6},   // 680
    {9, &kTable180, 173, kFieldBits210, 1, 6},   // 394
    {10, &kRecords, 23, kFieldBits210, 0, 1},    // 404, each of the three digits
    {20, &kValues604, 0, kFieldBits10, 0, 3},    // 604
};

// A linear search by Kind. Kinds not in the table give nullptr.
const FieldTarget* FindField(uint8_t kind) {
    for (const FieldTarget& f : kFields) {
        if (f.Kind == kind) return &f;
    }
    return nullptr;
}

// *field is set even when the entry is refused. Both callers test only the returned byte before
// using *field.
uint8_t* FieldByte(const TerminalWork* r, const FieldTarget** field) {
    *field = FindField(CurrentKind());
    return *field == nullptr ? nullptr : EntryByte(*(*field)->Table, ParseEntry(r), (*field)->Byte);
}

uint8_t SetEntry15Field(TerminalWork* r) {
    const FieldTarget* f = nullptr;
    uint8_t* byte = FieldByte(r, &f);
    if (byte == nullptr) return kRefused;
    uint8_t value = 0;
    // The flags are typed at columns 7, 9 and 11 and become bits 0, 1 and 2. For example, "1,0,1"
    // stores 5.
    if (f->Kind == kThreeFlagsKind) {
        for (uint8_t i = 0; i < 3; ++i) {
            const uint8_t flag = ParseByteAt(r, static_cast<uint8_t>(7 + 2 * i), 1, 0, 1);
            if (flag == 255) return kRefused;
            value = static_cast<uint8_t>(value | flag << i);
        }
    } else {
        value = ParseByteAt(r, 7, 1, f->Lo, f->Hi);
        if (value == 255) return kRefused;
    }
    return StorePackedField(f->Field, byte, value);
}

uint8_t ReadEntry15Field(TerminalWork* r) {
    const FieldTarget* f = nullptr;
    const uint8_t* byte = FieldByte(r, &f);
    if (byte == nullptr) return kRefused;
    // For kind 10 this is the three-bit value that is split back into flags below.
    const uint8_t value = f->Field.Get(*byte);
    if (f->Kind != kThreeFlagsKind) {
        AppendDigit(r, value);
        return kShown;
    }
    for (uint8_t i = 0; i < 3; ++i) {
        if (i != 0) AppendComma(r);
        AppendFlag(r, (value >> i) & 1);
    }
    return kShown;
}

}  // namespace entry15_fields

// ---- Slot 164: the values of the six sub-entries (395, 687) --------------------------------------

namespace entry15_sub_values {

using namespace fifteen_entries;

constexpr uint8_t kSubEntries = 6;
constexpr uint8_t kHundredsBase = 8;     // the form a0c keeps a + 8 in the high nibble
constexpr uint8_t kLastPairByte = 0x64;  // a stored DigitPair
constexpr uint8_t kFirstHundredsByte = 0x91;

// 395 (Kind 2) from byte 2, 687 (Kind 3) from byte 17, sub-entry 1-6.
uint8_t* SubValueByte(const TerminalWork* r, uint8_t kind) {
    // The sub-entry 1-6 is one character at column 7. An unknown Kind or a refused sub-entry gives
    // nullptr.
    const uint8_t sub = ParseByteAt(r, 7, 1, 1, kSubEntries);
    if ((kind != 2 && kind != 3) || sub == 255) return nullptr;
    // Kind 2 selects bytes 2-7 and kind 3 selects bytes 17-22. For example, 687 with sub-entry 4
    // selects byte 20.
    return EntryByte(kRecords, ParseEntry(r), (kind == 2 ? 1 : 16) + sub);
}

uint8_t SetEntry15SubValue(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    uint8_t* byte = SubValueByte(r, kind);
    if (byte == nullptr) return kRefused;
    // The number of digits at column 9, up to three, decides between a two-digit code and the a0c
    // form.
    const uint8_t digits = CountLeadingDigits(r->DisplayLine + FieldColumn(9), 3);
    if (digits == 2) {
        const uint8_t v = ParseByteAt(r, 9, 2, 0, 64);
        // The code must be in g_PairCodeMap. 687 also refuses 09.
        if (!IsMappedCode(g_PairCodeMap, v) || (kind == 3 && v == 9)) return kRefused;
        ParseDigitPair(r, FieldColumn(9), byte);
        return VerifyDigitPair(r, FieldColumn(9), *byte);
    }
    if (digits != 3) return kRefused;
    // In the three-digit form, a is 1-6, the middle digit must be '0', and c is 1-3 for 395 or 1-9
    // for 687.
    const uint8_t hundreds = ParseByteAt(r, 9, 1, 1, 6);
    const uint8_t units = ParseByteAt(r, 11, 1, 1, kind == 2 ? 3 : 9);
    if (hundreds == 255 || FieldChar(r, 10) != '0' || units == 255) return kRefused;
    // The high nibble becomes 9-14, so stored bytes run from 0x91 up and never collide with pair
    // bytes (0x64 and below). For example, 203 is stored as 0xA3.
    const uint8_t high = static_cast<uint8_t>(hundreds + kHundredsBase);
    SetHighNibble(high, byte);
    SetLowNibble(units, byte);
    return (GetHighNibble(*byte) == high && GetLowNibble(*byte) == units) ? kStored : kReadBackDiffers;
}

uint8_t ReadEntry15SubValue(TerminalWork* r) {
    const uint8_t* byte = SubValueByte(r, CurrentKind());
    if (byte == nullptr) return kRefused;
    const uint8_t b = *byte;
    // Bytes 0x65-0x90 match neither form and refuse the read.
    if (b <= kLastPairByte) {
        AppendDigitPair(r, b);
    } else if (b >= kFirstHundredsByte) {
        // For example, 0xA3 gives (10 − 8) × 100 + 3 = 203.
        AppendNumber(r, static_cast<uint16_t>((GetHighNibble(b) - kHundredsBase) * 100 + GetLowNibble(b)), 3,
                     10);
    } else {
        return kRefused;
    }
    return kShown;
}

}  // namespace entry15_sub_values

// ---- Slot 165: two-digit codes and 3-bit values of the fifteen entries (340 ... 430) -------------

namespace entry15_values {

using namespace fifteen_entries;

enum class ValueForm : uint8_t { PairCode, Bits210, PortType };
struct ValueTarget {
    uint8_t Kind;
    const EntryTable* Table;
    uint16_t Byte;
    ValueForm Form;
    // The inclusive range of the typed value. For PairCode it is also the range passed to the map
    // check.
    uint8_t Lo, Hi;
};
constexpr ValueTarget kValues[] = {
    {1, &kTable20, 13, ValueForm::PairCode, 0, 64},   // 340
    {3, &kTable20, 12, ValueForm::PairCode, 0, 64},   // 504
    {5, &kPortGrid, 17, ValueForm::Bits210, 0, 6},    // 393
    {6, &kRecords, 12, ValueForm::Bits210, 1, 2},     // 401
    {7, &kRecords, 24, ValueForm::Bits210, 0, 6},     // 389
    {8, &kRecords, 266, ValueForm::PortType, 1, 15},  // 430
};
// Only these 16 of the 24 grid bytes are cleared when the port type changes.
constexpr unsigned kGridColumns = 16;  // bytes 0-15 of the entry's grid row: the ports of 084

const ValueTarget* FindValue(uint8_t kind) {
    for (const ValueTarget& v : kValues) {
        if (v.Kind == kind) return &v;
    }
    return nullptr;
}

// *target is set even when the entry is refused. Both callers check the byte first.
uint8_t* ValueByte(const TerminalWork* r, const ValueTarget** target) {
    *target = FindValue(CurrentKind());
    return *target == nullptr ? nullptr : EntryByte(*(*target)->Table, ParseEntry(r), (*target)->Byte);
}

uint8_t SetEntry15Value(TerminalWork* r) {
    const ValueTarget* t = nullptr;
    uint8_t* byte = ValueByte(r, &t);
    if (byte == nullptr) return kRefused;
    switch (t->Form) {
        case ValueForm::PairCode: {
            // The two digits at column 7 are only validated here. ParseDigitPair then writes them
            // into the byte from the same column.
            if (!IsMappedCode(g_PairCodeMap, ParseByteAt(r, 7, 2, t->Lo, t->Hi))) return kRefused;
            ParseDigitPair(r, FieldColumn(7), byte);
            return VerifyDigitPair(r, FieldColumn(7), *byte);
        }
        case ValueForm::Bits210: {
            const uint8_t v = ParseByteAt(r, 7, 1, t->Lo, t->Hi);
            if (v == 255) return kRefused;
            return StorePackedField(kFieldBits210, byte, v);
        }
        case ValueForm::PortType: {
            const uint8_t v = ParseByteAt(r, 7, 2, t->Lo, t->Hi);
            if (v == 255) return kRefused;
            uint8_t result = kStored;
            // A new type empties the entry's port grid first.
            if (GetLowNibble(*byte) != v) {
                // The entry already passed ParseEntry inside ValueByte, so this lookup is not
                // checked for nullptr.
                uint8_t* grid = EntryByte(kPortGrid, ParseEntry(r), 0);
                for (unsigned c = 0; c < kGridColumns; ++c) {
                    grid[c] = 0;
                    if (grid[c] != 0) result = kReadBackDiffers;
                }
            }
            // Only the low nibble is written; the high nibble of byte 266 is kept.
            SetLowNibble(v, byte);
            return GetLowNibble(*byte) == v ? result : kReadBackDiffers;
        }
    }
    return kRefused;
}

uint8_t ReadEntry15Value(TerminalWork* r) {
    const ValueTarget* t = nullptr;
    const uint8_t* byte = ValueByte(r, &t);
    if (byte == nullptr) return kRefused;
    switch (t->Form) {
        case ValueForm::PairCode:
            AppendDigitPair(r, *byte);
            break;
        case ValueForm::Bits210:
            AppendDigit(r, GetBits210(*byte));
            break;
        case ValueForm::PortType:
            // The type shows as two digits, e.g. 7 as "07".
            AppendNumber(r, GetLowNibble(*byte), 2, 10);
            break;
    }
    return kShown;
}

}  // namespace entry15_values

// ---- Slot 166: values of the small indexed tables (383 ... 443) ----------------------------------

namespace indexed_values {

using namespace fifteen_entries;

// Which two-digit codes a DigitPair field takes, by the map of the 65 codes.
enum class PairRule : uint8_t { Map, MapFrom10, MapNo78, MapNo789, From10Or99, ZeroFrom10Or99 };

// 99 and 0 can pass the last two rules even though the map does not list them. For example, 99
// passes From10Or99 while 05 does not.
bool Accepts(PairRule rule, uint8_t v) {
    const bool mapped = IsMappedCode(g_TwoDigitValueMap, v);
    switch (rule) {
        case PairRule::Map:
            return mapped;
        case PairRule::MapFrom10:
            return mapped && v >= 10;
        case PairRule::MapNo78:
            return mapped && v != 7 && v != 8;
        case PairRule::MapNo789:
            return mapped && (v < 7 || v > 9);
        case PairRule::From10Or99:
            return v == 99 || (mapped && v >= 10);
        case PairRule::ZeroFrom10Or99:
            return v == 0 || v == 99 || (mapped && v >= 10);
    }
    return false;
}

enum class Form : uint8_t { Pair, Byte99, DialDigits, PairSlot, Nibble, Bits54, Bit, ValueAndFlag };

struct IndexedCode {
    uint8_t Kind;
    Form Shape;
    PairRule Rule;
};
constexpr IndexedCode kCodes[] = {
    {1, Form::Pair, PairRule::Map},              // 383
    {2, Form::Pair, PairRule::Map},              // 605
    {3, Form::Byte99, PairRule::Map},            // 9318
    {5, Form::Byte99, PairRule::Map},            // 9303
    {7, Form::Pair, PairRule::MapFrom10},        // 402
    {8, Form::Pair, PairRule::MapNo78},          // 381
    {10, Form::DialDigits, PairRule::Map},       // 9237
    {11, Form::Pair, PairRule::MapNo789},        // 9243
    {12, Form::PairSlot, PairRule::Map},         // 104
    {13, Form::Nibble, PairRule::Map},           // 749
    {19, Form::Bits54, PairRule::Map},           // 688
    {20, Form::Pair, PairRule::MapNo789},        // 603
    {21, Form::Bit, PairRule::Map},              // 376
    {22, Form::ValueAndFlag, PairRule::Map},     // 9203
    {23, Form::Bit, PairRule::Map},              // 433
    {24, Form::Pair, PairRule::From10Or99},      // 438
    {25, Form::Pair, PairRule::MapFrom10},       // 441
    {26, Form::Pair, PairRule::ZeroFrom10Or99},  // 443
};

// Code 9318 uses byte 14 of the 64 records, each 20 bytes long.
constexpr unsigned kEntry64Count = 64, kEntry64Size = 20, kEntry64Byte = 14;
constexpr unsigned kPairSlotBytes = sizeof g_PairSlots104;
// Valid values are 0 or values that leave remainder 1 when divided by 4.
constexpr uint8_t kPairSlotHighest = 45;  // 00 or 01, 05, 09, ..., 45
// Code 433 has 7 rows of 2 bytes, so bits 0-15 of each row are addressable.
constexpr unsigned kBitRows = 7, kBitRowSize = 2;

const IndexedCode* FindCode(uint8_t kind) {
    for (const IndexedCode& c : kCodes) {
        if (c.Kind == kind) return &c;
    }
    return nullptr;
}

// Where the keyed index fields point: the byte, the (three-digit) column of the data field, and
// the bit of a bit row or the nibble (1 low, 0 high) of code 749.
struct Target {
    // nullptr when any index field was refused or out of range.
    uint8_t* Byte;
    uint8_t DataColumn;
    // Bit 1 means the low nibble and 0 the high nibble for code 749; for bit rows it is the bit
    // index.
    uint8_t Bit;
};

// Code 104: entries 11-17 are pairs 0-6 and 21-26 pairs 7-12; positions 1-2.
uint8_t* PairSlot(uint8_t entry, uint8_t position) {
    // Entries 18-20 are gaps. A refused entry or position (255) also gives nullptr.
    if (entry == 255 || position == 255 || (entry >= 18 && entry <= 20)) return nullptr;
    // Entry 11 maps to pair 0 and 17 to pair 6; entry 21 maps to pair 7 and 26 to pair 12.
    const unsigned pair = entry <= 17 ? entry - 11u : entry - 14u;
    // For example, entry 22 at position 2 is pair 8 and selects byte 17.
    return &g_PairSlots104[2 * pair + position - 1];
}

// Each Kind parses its own index fields and sets the data column used by SetIndexedValue.
Target Locate(const TerminalWork* r, uint8_t kind) {
    switch (kind) {
        case 1:
            return {EntryByte(kRecords, ParseEntry(r), 1), 7, 0};
        case 2:
            return {EntryByte(kRecords, ParseEntry(r), 15), 7, 0};
        case 3: {
            uint8_t* rec = Record1<kEntry64Size>(g_Entry64Records, ParseByteAt(r, 4, 2, 1, kEntry64Count));
            return {rec == nullptr ? nullptr : rec + kEntry64Byte, 7, 0};
        }
        case 5:
        case 10: {
            const uint8_t entry = ParseByteAt(r, 4, 1, 1, 4);
            const uint8_t item = ParseByteAt(r, 6, 1, 1, 3);
            // A refused item gives nullptr here. A refused entry is left to Record1 or EntryByte.
            if (item == 255) return {nullptr, 8, 0};
            if (kind == 5) {
                uint8_t* rec = Record1<4>(g_Entry4Values9303, entry);
                return {rec == nullptr ? nullptr : rec + item - 1, 8, 0};
            }
            // Items 1-3 select bytes 35-37 of the entry's record.
            return {EntryByte(kEntry4, entry, 34u + item), 8, 0};
        }
        case 7:
            return {EntryByte(kRecords, ParseEntry(r), 13), 7, 0};
        case 8:
            return {EntryByte(kRecords, ParseEntry(r), 0), 7, 0};
        case 11:
            return {EntryByte(kEntry4, ParseByteAt(r, 4, 1, 1, 4), 39), 6, 0};
        case 12:
            return {PairSlot(ParseByteAt(r, 4, 2, 11, 26), ParseByteAt(r, 7, 1, 1, 2)), 9, 0};
        case 13: {
            const uint8_t item = ParseByteAt(r, 4, 1, 1, 8);
            uint8_t* rec = Record1<4>(g_Entry9Nibbles749, ParseByteAt(r, 6, 1, 1, 9));
            if (item == 255 || rec == nullptr) return {nullptr, 8, 0};
            // Items 1-8 pack two per byte. Item 3 selects the low nibble of byte 1, and item 4
            // selects the high nibble of the same byte.
            return {rec + (item - 1) / 2, 8, static_cast<uint8_t>(item % 2)};
        }
        case 19:
            return {EntryByte(kValues688, ParseEntry(r), 1), 7, 0};
        case 20:
            return {EntryByte(kValues603, ParseEntry(r), 0), 7, 0};
        case 21: {
            const uint8_t entry = ParseEntry(r);
            // Code 376 always uses row 1, with the entry number (1-15) as the bit, so bit 0 is
            // never addressed.
            return {entry == 255 ? nullptr : Record1<kBitRowSize>(g_EntryBits433, 1), 7, entry};
        }
        case 22:
            return {Record1<4>(g_Entry5Values9203, ParseByteAt(r, 4, 1, 1, 5)), 6, 0};
        case 23: {
            const uint8_t bit = ParseByteAt(r, 6, 2, 1, 15);
            uint8_t* row = Record1<kBitRowSize>(g_EntryBits433, ParseByteAt(r, 4, 1, 1, kBitRows));
            // Rows 1-7 and bits 1-15 are typed at columns 4 and 6. The value is read at column 9.
            return {bit == 255 ? nullptr : row, 9, bit};
        }
        case 24:
            return {EntryByte(kValues438, ParseEntry(r), 2), 7, 0};
        case 25:
            // 441 uses byte 3 of the same table that 438 uses at byte 2.
            return {EntryByte(kValues438, ParseEntry(r), 3), 7, 0};
        case 26:
            return {EntryByte(kValues443, ParseEntry(r), 1), 7, 0};
        default:
            return {nullptr, 0, 0};
    }
}

// Code 104: the value leaves every byte that holds it, then takes its own.
uint8_t StorePairSlot(const TerminalWork* r, uint8_t* byte, uint8_t col) {
    const uint8_t v = ParseByteAt(r, col, 2, 0, kPairSlotHighest);
    // Only 0 or 01, 05, 09, ..., 45 are accepted. For example, 13 passes while 12 is refused.
    if (v == 255 || (v != 0 && v % 4 != 1)) return kRefused;
    uint8_t result = kStored;
    // Storing 09 clears every byte that already holds 09, so each nonzero value sits in at most
    // one position. Storing 0 changes nothing else.
    for (unsigned i = 0; i < kPairSlotBytes; ++i) {
        if (g_PairSlots104[i] != v) continue;
        g_PairSlots104[i] = 0;
        if (g_PairSlots104[i] != 0) result = kReadBackDiffers;
    }
    *byte = v;
    return *byte == v ? result : kReadBackDiffers;
}

// Code 9203: bits 7-4 of byte 1 hold the value minus 1, the Mask bits of byte 0 the flag.
uint8_t StoreValueAndFlag(const TerminalWork* r, uint8_t* rec, uint8_t col) {
    // The value 2-16 is typed at col and the flag one character three columns later.
    const uint8_t v = ParseByteAt(r, col, 2, 2, 16);
    const uint8_t flag = ParseByteAt(r, static_cast<uint8_t>(col + 3), 1, 0, 1);
    if (v == 255 || flag == 255) return kRefused;
    // Storing value − 1 keeps 2-16 inside a nibble as 1-15. The read adds the 1 back.
    const uint8_t result = StorePackedField(kFieldHighNibble, &rec[1], static_cast<uint8_t>(v - 1));
    const uint8_t mask = CurrentMask();
    StoreFlagBits(&rec[0], mask, flag);
    // The outcomes of the two writes are combined with a bitwise OR.
    return static_cast<uint8_t>(result | VerifyFlagBits(rec[0], mask, flag));
}

uint8_t SetIndexedValue(TerminalWork* r) {
    const IndexedCode* code = FindCode(CurrentKind());
    if (code == nullptr) return kRefused;
    const Target at = Locate(r, code->Kind);
    if (at.Byte == nullptr) return kRefused;
    const uint8_t col = at.DataColumn;
    switch (code->Shape) {
        case Form::Pair: {
            // Only the two-digit value is checked against the code's rule. ParseDigitPair then
            // writes the byte from the same column.
            if (!Accepts(code->Rule, ParseByteAt(r, col, 2, 0, 99))) return kRefused;
            ParseDigitPair(r, FieldColumn(col), at.Byte);
            return VerifyDigitPair(r, FieldColumn(col), *at.Byte);
        }
        case Form::Byte99: {
            const uint8_t v = ParseByteAt(r, col, 2, 0, 99);
            if (v == 255) return kRefused;
            *at.Byte = v;
            return VerifyEqual(*at.Byte, v);
        }
        case Form::DialDigits:
            // Two dial digits are parsed from the column straight into the target and then
            // verified against the display.
            ParseDialDigits(r, 2, FieldColumn(col), at.Byte);
            return VerifyDialDigits(r, 2, FieldColumn(col), at.Byte);
        case Form::PairSlot:
            return StorePairSlot(r, at.Byte, col);
        case Form::Nibble: {
            // Code 749 accepts 1-4. at.Bit chooses the nibble.
            const uint8_t v = ParseByteAt(r, col, 1, 1, 4);
            if (v == 255) return kRefused;
            return StorePackedField(at.Bit ? kFieldLowNibble : kFieldHighNibble, at.Byte, v);
        }
        case Form::Bits54: {
            const uint8_t v = ParseByteAt(r, col, 1, 0, 3);
            if (v == 255) return kRefused;
            return StorePackedField(kFieldBits54, at.Byte, v);
        }
        case Form::Bit: {
            const uint8_t v = ParseByteAt(r, col, 1, 0, 1);
            if (v == 255) return kRefused;
            // at.Bit is a bit index counted across the bytes starting at at.Byte.
            SetBitInBytes(at.Bit, v, at.Byte);
            return VerifyBitInBytes(at.Bit, v, at.Byte);
        }
        case Form::ValueAndFlag:
            return StoreValueAndFlag(r, at.Byte, col);
    }
    return kRefused;
}

uint8_t ReadIndexedValue(TerminalWork* r) {
    const IndexedCode* code = FindCode(CurrentKind());
    if (code == nullptr) return kRefused;
    const Target at = Locate(r, code->Kind);
    if (at.Byte == nullptr) return kRefused;
    switch (code->Shape) {
        case Form::Pair:
            AppendDigitPair(r, *at.Byte);
            break;
        case Form::Byte99:
        case Form::PairSlot:
            // Both forms show the raw byte as two decimal digits.
            AppendNumber(r, *at.Byte, 2, 10);
            break;
        case Form::DialDigits:
            AppendDialDigits(r, 2, at.Byte);
            break;
        case Form::Nibble:
            AppendDigit(r, at.Bit ? GetLowNibble(*at.Byte) : GetHighNibble(*at.Byte));
            break;
        case Form::Bits54:
            AppendDigit(r, GetBits54(*at.Byte));
            break;
        case Form::Bit:
            AppendFlag(r, GetBitInBytes(at.Bit, at.Byte) != 0);
            break;
        case Form::ValueAndFlag:
            // The stored nibble plus 1 restores the value typed as 2-16.
            AppendNumber(r, static_cast<uint16_t>(GetHighNibble(at.Byte[1]) + 1), 2, 10);
            AppendComma(r);
            AppendFlag(r, (at.Byte[0] & CurrentMask()) != 0);
            break;
    }
    return kShown;
}

}  // namespace indexed_values

// ---- Slot 167: a value 00-96 per port (364) ------------------------------------------------------

namespace port_two_digit {

// Each port has a 4-byte record, and byte 0 holds the value.
constexpr unsigned kPortValueSize = 4;

// Single form ("-" at 8, value at 9) or range ("-" at 11, value at 12); false when refused.
bool ParsePorts(const TerminalWork* r, uint8_t* first, uint8_t* last, uint8_t* dataColumn) {
    // A '-' at column 8 selects a single port with its value at column 9. A '-' at column 11
    // selects a range with the value at column 12. Anything else is refused.
    if (FieldChar(r, 8) == '-') {
        *first = *last = ParseTerminalAt(r, 4);
        *dataColumn = 9;
    } else if (FieldChar(r, 11) == '-') {
        *first = ParseTerminalAt(r, 4);
        *last = ParseTerminalAt(r, 8);
        *dataColumn = 12;
    } else {
        return false;
    }
    // Port 0 and reversed ranges are refused.
    return *first != 0 && *first != kTerminalRefused && *last != kTerminalRefused && *first <= *last;
}

uint8_t SetPortTwoDigit(TerminalWork* r) {
    uint8_t first = 0, last = 0, col = 0;
    // Only Kind 1 is served.
    if (CurrentKind() != 1 || !ParsePorts(r, &first, &last, &col)) return kRefused;
    const uint8_t v = ParseByteAt(r, col, 2, 0, 96);
    if (v == 255) return kRefused;
    uint8_t result = kStored;
    for (unsigned t = first; t <= last; ++t) {
        // Ports without a record are skipped without affecting the result.
        uint8_t* rec = Record1<kPortValueSize>(g_PortValues364, TerminalToPortIndex(static_cast<uint8_t>(t)));
        if (rec == nullptr) continue;
        rec[0] = v;
        if (rec[0] != v) result = kReadBackDiffers;
    }
    return result;
}

uint8_t ReadPortTwoDigit(TerminalWork* r) {
    uint8_t first = 0, last = 0, col = 0;
    // Reads accept only the single form (data at column 9).
    if (CurrentKind() != 1 || !ParsePorts(r, &first, &last, &col) || col != 9) return kRefused;
    const uint8_t* rec = Record1<kPortValueSize>(g_PortValues364, TerminalToPortIndex(first));
    if (rec == nullptr) return kRefused;
    AppendNumber(r, rec[0], 2, 10);
    return kShown;
}

}  // namespace port_two_digit

// ---- Slot 168: one bit for each of the 48 entries (9290) -----------------------------------------

namespace entry48_bits {

constexpr uint8_t kEntries = 48;

uint8_t SetEntry48Bit(TerminalWork* r) {
    KeyRange keys{};
    // On a refused key range the request is refused before the flag is read.
    if (ParseKeyRange2(r, 1, kEntries, &keys) != 0) return kRefused;
    const uint8_t flag = ParseByteAt(r, keys.DataColumn, 1, 0, 1);
    if (flag == 255) return kRefused;
    for (unsigned e = keys.First; e <= keys.Last; ++e) {
        // Entry 1 is bit 0 and entry 48 is bit 47.
        const uint8_t bit = static_cast<uint8_t>(e - 1);
        SetBitInBytes(bit, flag, g_Entry48Bits);
        // The first failed read-back ends the request. Entries before it stay written and later
        // ones are not touched.
        if (VerifyBitInBytes(bit, flag, g_Entry48Bits) != 0) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadEntry48Bit(TerminalWork* r) {
    KeyRange keys{};
    // Only a parse whose data column is 8 is read, and only the first key's bit is shown.
    if (ParseKeyRange2(r, 1, kEntries, &keys) != 0 || keys.DataColumn != 8) return kRefused;
    AppendDigit(r, GetBitInBytes(static_cast<uint8_t>(keys.First - 1), g_Entry48Bits));
    return kShown;
}

}  // namespace entry48_bits

// ---- Slot 161: the partner port of a port (711) -------------------------------------------------

namespace {
namespace port_partner {

inline constexpr uint8_t kPartnerByte = 13;

uint8_t SetPortPartner(TerminalWork* r) {
    const uint8_t first = ParsePortOfForm(r, 4, PortForm::C);
    const uint8_t second = ParsePortOfForm(r, 8, PortForm::C);
    // A second port of 0 is allowed and clears the partner. A port paired with itself is refused.
    if (first == 0 || first == kTerminalRefused || second == kTerminalRefused || second == first)
        return kRefused;
    uint8_t* rec = PortRecord(TerminalToPortIndex(first));
    if (rec == nullptr) return kRefused;
    // Stored without a read-back.
    rec[kPartnerByte] = second == 0 ? 0 : TerminalToPortIndex(second);
    return kStored;
}

uint8_t ReadPortPartner(TerminalWork* r) {
    // Reads require '-' at column 7.
    if (FieldChar(r, 7) != '-') return kRefused;
    const uint8_t first = ParsePortOfForm(r, 4, PortForm::C);
    const uint8_t* rec =
        (first == 0 || first == kTerminalRefused) ? nullptr : PortRecord(TerminalToPortIndex(first));
    if (rec == nullptr) return kRefused;
    // The partner stored as a port index is shown through AppendTerminalNumber.
    AppendTerminalNumber(r, rec[kPartnerByte]);
    return kShown;
}

}  // namespace port_partner
}  // namespace

// Indexed by slot minus 160. Slot 169 holds kAcceptingPair.
extern const HandlerPair g_HandlerSlots160[10] = {
    {key_assignment::SetKeyAssignment, key_assignment::ReadKeyAssignment},              // 160
    {port_partner::SetPortPartner, port_partner::ReadPortPartner},                      // 161
    {entry15_flags::SetEntry15Flag, entry15_flags::ReadEntry15Flag},                    // 162
    {entry15_fields::SetEntry15Field, entry15_fields::ReadEntry15Field},                // 163
    {entry15_sub_values::SetEntry15SubValue, entry15_sub_values::ReadEntry15SubValue},  // 164
    {entry15_values::SetEntry15Value, entry15_values::ReadEntry15Value},                // 165
    {indexed_values::SetIndexedValue, indexed_values::ReadIndexedValue},                // 166
    {port_two_digit::SetPortTwoDigit, port_two_digit::ReadPortTwoDigit},                // 167
    {entry48_bits::SetEntry48Bit, entry48_bits::ReadEntry48Bit},                        // 168
    kAcceptingPair,                                                                     // 169
};

// Handler pairs of slots 220-224.
#include "engine/image.h"
#include "handlers/handler_common.h"

// ---- Entry15 digits, targets and the number range: slots 220-224 --------------------------------

namespace {
namespace entry15_digits {

inline constexpr uint8_t kEntities = 15;
inline constexpr unsigned kValuesSize = 4;    // g_Entry15Values438, g_Entry15Values443
inline constexpr unsigned kTable24Size = 24;  // g_Entry15Table24, entity e = record e
inline constexpr unsigned kTerminalWordsSize = 410;
inline constexpr uint8_t kSingleDataColumn = 8;  // two-digit keys, single form

// Entities outside 1-15 give nullptr, which the range loops of slot 221 skip and the reader of 221
// refuses.
inline uint8_t* Table24Record(unsigned entity) {
    return entity >= 1 && entity <= kEntities ? Record0<kTable24Size>(g_Entry15Table24, entity) : nullptr;
}

// A PortIndex that stands for a terminal (1dd, 2dd, 3dd).
inline bool IsTerminalPort(uint8_t p) {
    // Bytes 0 and 240-255 fail this test, so a cleared target or a stored 601-616 number never
    // shows as a terminal.
    return (p >= 1 && p <= kOrdinaryTerminalCount) || (p >= 129 && p <= 206);
}
// The terminal number of a PortIndex taken from the image; 000 for anything else.
inline void AppendStoredTerminal(TerminalWork* r, uint8_t p) {
    AppendTerminalNumber(r, IsTerminalPort(p) ? p : 0);
}

// ---- 220: one field of an entity's record (437, 439, 440, 442, 444) ----

struct DigitField {
    // The record array: 15 records of kValuesSize bytes, selected by the entity at column 4.
    uint8_t* Table;
    // Offset of the byte inside the entity's record.
    uint8_t Byte;
    PackedField Field;
    // Range accepted for the single digit typed at column 7.
    uint8_t Lo, Hi;
    uint8_t Offset;  // subtracted before storing (437 keeps 1-4 as 0-3)
};
// Indexed by CurrentKind(), so the row order must follow the kinds of slot 220. For example, 437
// typed as 4 is stored as 3 and shown again as 3 + 1 = 4.
constexpr DigitField kDigitFields[] = {
    {g_Entry15Values438, 0, kFieldBits10, 1, 4, 1},      // 437
    {g_Entry15Values438, 0, kFieldBits32, 0, 3, 0},      // 439
    {g_Entry15Values438, 1, kFieldHighNibble, 1, 9, 0},  // 440
    {g_Entry15Values438, 1, kFieldBits10, 0, 3, 0},      // 442
    {g_Entry15Values443, 0, kFieldBits10, 0, 3, 0},      // 444
};

// The field of the current code and its byte of the entity at column 4; nullptr when refused.
uint8_t* DigitFieldByte(const TerminalWork* r, const DigitField** field) {
    // A kind past the last row is refused before anything is parsed.
    const uint8_t kind = CurrentKind();
    if (kind >= sizeof kDigitFields / sizeof kDigitFields[0]) return nullptr;
    // Two characters at column 4, entity 1-15; 255 marks a refused parse here and in the other
    // ParseByteAt calls.
    const uint8_t entity = ParseByteAt(r, 4, 2, 1, kEntities);
    if (entity == 255) return nullptr;
    uint8_t* rec = RecordAt1(kDigitFields[kind].Table, kEntities, kValuesSize, entity);
    if (rec == nullptr) return nullptr;
    *field = &kDigitFields[kind];
    // The setter and the reader both reach their byte through this function, so they always
    // address the same bits.
    return rec + (*field)->Byte;
}

uint8_t SetEntry15Digit(TerminalWork* r) {
    const DigitField* f = nullptr;
    uint8_t* byte = DigitFieldByte(r, &f);
    if (byte == nullptr) return kRefused;
    // The value is checked against the row's own Lo-Hi before anything is written, so a refusal
    // leaves the byte unchanged.
    const uint8_t value = ParseByteAt(r, 7, 1, f->Lo, f->Hi);
    if (value == 255) return kRefused;
    return StorePackedField(f->Field, byte, static_cast<uint8_t>(value - f->Offset));
}

uint8_t ReadEntry15Digit(TerminalWork* r) {
    const DigitField* f = nullptr;
    const uint8_t* byte = DigitFieldByte(r, &f);
    if (byte == nullptr) return kRefused;
    AppendDigit(r, static_cast<uint8_t>(f->Field.Get(*byte) + f->Offset));
    return kShown;
}

// ---- 221: flag and level of an entity (9155) ----

inline constexpr uint8_t kFlag9155 = 0x01;
// The level shares byte 0 with flag bit 0x01 and is written through SetBits21, so the two never
// overwrite each other.
inline constexpr PackedField kFieldBits21{SetBits21, GetBits21};

uint8_t SetEntry15FlagLevel(TerminalWork* r) {
    KeyRange k{};
    // A nonzero result refuses. k gives First, Last and DataColumn, the column where the data
    // starts after the key.
    if (ParseKeyRange2(r, 1, kEntities, &k) != 0) return kRefused;
    const uint8_t flag = ParseByteAt(r, k.DataColumn, 1, 0, 1);
    // The level sits two columns after the flag, with one separator between. With DataColumn 8,
    // the flag is at 8 and the level at 10.
    const uint8_t level = ParseByteAt(r, static_cast<uint8_t>(k.DataColumn + 2), 1, 0, 3);
    // Both values are parsed before the loop, so a bad level leaves every entity unchanged.
    if (flag == 255 || level == 255) return kRefused;
    // The loop stops at the first read-back mismatch, and entities written before it keep their
    // new values.
    for (unsigned e = k.First; e <= k.Last; ++e) {
        uint8_t* rec = Table24Record(e);
        if (rec == nullptr) continue;
        StoreFlagBits(rec, kFlag9155, flag);
        if (VerifyFlagBits(rec[0], kFlag9155, flag) != kStored) return kReadBackDiffers;
        if (StorePackedField(kFieldBits21, rec, level) != kStored) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadEntry15FlagLevel(TerminalWork* r) {
    KeyRange k{};
    // Only the single-entity form, a two-digit key with data at column 8, can be read. A range key
    // is refused.
    if (ParseKeyRange2(r, 1, kEntities, &k) != 0 || k.DataColumn != kSingleDataColumn) return kRefused;
    const uint8_t* rec = Table24Record(k.First);
    if (rec == nullptr) return kRefused;
    // The reply is the flag, a comma, then the level 0-3.
    AppendFlag(r, (rec[0] & kFlag9155) != 0);
    AppendComma(r);
    AppendDigit(r, GetBits21(rec[0]));
    return kShown;
}

// ---- 222: ten targets per entity (9183) ----
// Item i holds a port target (a PortIndex) in byte 1 + i or a value target in byte 11 + i: 01-15,
// 21-35, 99, or kSpecialTarget for the target typed 100. 0 in both is none.

inline constexpr uint8_t kItems = 10;
// Byte offsets in the 24-byte record: bytes 1-10 hold the port targets and bytes 11-20 the value
// targets of items 0-9. Byte 0 holds the flag and level of slot 221.
inline constexpr unsigned kPortTargets = 1, kValueTargets = 11;
inline constexpr uint8_t kSpecialTarget = 0x80;
// Typed 100 means the special target, and 400 + v means value target v. For example, 421 stores 21
// in the value byte.
inline constexpr uint32_t kSpecialTyped = 100, kValueTyped = 400;

bool IsValueTarget(uint32_t v) {
    // Values 0, 16-20, 36-98 and everything above 99 are not targets. So typed 400, 416 or 499 is
    // refused.
    return (v >= 1 && v <= 15) || (v >= 21 && v <= 35) || v == 99;
}

struct Target {
    uint8_t Port;
    uint8_t Value;
};

// The 3-character target at column 9; false when refused.
bool ParseTarget(const TerminalWork* r, Target* t) {
    const uint32_t typed = ParseWideAt(r, 9, 3, 0, 499);
    if (typed == kWideRefused) return false;
    *t = {0, 0};
    // Typed 000 clears both bytes of the item.
    if (typed == 0) return true;
    if (typed == kSpecialTyped) {
        t->Value = kSpecialTarget;
        return true;
    }
    if (typed >= kValueTyped) {
        if (!IsValueTarget(typed - kValueTyped)) return false;
        t->Value = static_cast<uint8_t>(typed - kValueTyped);
        return true;
    }
    // 001-099 are refused. What remains, 101-399, is read again at the same column as a terminal.
    if (typed < kSpecialTyped) return false;  // 0nn
    const uint8_t terminal = ParseTerminalAt(r, 9);
    // A terminal that gives 0 is refused as well as an unparsable one.
    if (terminal == 0 || terminal == kTerminalRefused) return false;
    t->Port = TerminalToPortIndex(terminal);
    return true;
}

// The entity's record and the item (columns 4 and 7); nullptr when refused.
uint8_t* TargetRecord(const TerminalWork* r, uint8_t* item) {
    const uint8_t entity = ParseByteAt(r, 4, 2, 1, kEntities);
    *item = ParseByteAt(r, 7, 1, 0, kItems - 1);
    // The item is parsed even when the entity fails, and either refusal gives nullptr.
    return entity == 255 || *item == 255 ? nullptr : Table24Record(entity);
}

// True when the first item of the half holding b is another one than `item`.
bool IsHeldByOtherItem(const uint8_t* half, uint8_t item, uint8_t b) {
    // Only the first match counts. If that match is `item` itself, rewriting the same target is
    // allowed.
    for (uint8_t i = 0; i < kItems; ++i) {
        if (half[i] == b) return i != item;
    }
    return false;
}

uint8_t SetEntry15Target(TerminalWork* r) {
    uint8_t item = 0;
    uint8_t* rec = TargetRecord(r, &item);
    Target t{};
    if (rec == nullptr || !ParseTarget(r, &t)) return kRefused;
    uint8_t* ports = rec + kPortTargets;
    uint8_t* values = rec + kValueTargets;
    // Zero is never checked, so any number of items can be empty at once.
    if (t.Port != 0 && IsHeldByOtherItem(ports, item, t.Port)) return kRefused;
    if (t.Value != 0 && IsHeldByOtherItem(values, item, t.Value)) return kRefused;
    // Both bytes are written, so a port target clears the item's value target and the other way
    // round.
    ports[item] = t.Port;
    values[item] = t.Value;
    return ports[item] == t.Port && values[item] == t.Value ? kStored : kReadBackDiffers;
}

uint8_t ReadEntry15Target(TerminalWork* r) {
    uint8_t item = 0;
    const uint8_t* rec = TargetRecord(r, &item);
    if (rec == nullptr) return kRefused;
    const uint8_t port = rec[kPortTargets + item];
    const uint8_t value = rec[kValueTargets + item];
    // A nonzero port byte wins over the value byte.
    if (port != 0) {
        AppendStoredTerminal(r, port);
    } else if (value == kSpecialTarget) {
        AppendNumber(r, kSpecialTyped, 3, 10);
    } else if (IsValueTarget(value)) {
        // The typed form is rebuilt: a stored 21 is shown as 421. Anything not recognised,
        // including 0, is shown as 000.
        AppendNumber(r, static_cast<uint16_t>(kValueTyped + value), 3, 10);
    } else {
        AppendNumber(r, 0, 3, 10);
    }
    return kShown;
}

// ---- 223: the number range (9540): first, last and count as three words ----

inline constexpr uint32_t kLastRangeNumber = 299, kLargestCount = 300;

uint8_t SetNumberRange(TerminalWork* r) {
    // The three numbers are read at columns 4, 8 and 12, three characters each, with one separator
    // between them.
    const uint32_t first = ParseWideAt(r, 4, 3, 0, kLastRangeNumber);
    const uint32_t last = ParseWideAt(r, 8, 3, 0, kLastRangeNumber);
    const uint32_t count = ParseWideAt(r, 12, 3, 0, kLargestCount);
    if (first == kWideRefused || last == kWideRefused || count == kWideRefused) return kRefused;
    // A count of 0 is always allowed. Otherwise it must fit the range: with first 100 and last
    // 109, count 10 passes and 11 is refused.
    if (first > last || (count != 0 && count > last - first + 1)) return kRefused;
    const uint32_t values[3] = {first, last, count};
    uint8_t result = kStored;
    // All three words are written even after a mismatch. The result only records that a mismatch
    // happened.
    for (unsigned i = 0; i < 3; ++i) {
        SetWord(static_cast<uint16_t>(values[i]), g_NumberRange9540 + 2 * i);
        if (GetWord(g_NumberRange9540 + 2 * i) != values[i]) result = kReadBackDiffers;
    }
    return result;
}

uint8_t ReadNumberRange(TerminalWork* r) {
    // The reply is first, last and count, each three digits, separated by commas.
    for (unsigned i = 0; i < 3; ++i) {
        if (i != 0) AppendComma(r);
        AppendNumber(r, GetWord(g_NumberRange9540 + 2 * i), 3, 10);
    }
    return kShown;
}

// ---- 224: a terminal or a number 601-616 (9542) and a value 0-9999 (9543) per entity ----

inline constexpr uint8_t kKind9542 = 0, kKind9543 = 1;
// Offsets in the 410-byte record: one byte for 9542 and a two-byte word for 9543.
inline constexpr unsigned kTargetByte = 404, kValueWord = 406;
inline constexpr uint8_t kFirstNumberByte = 240;  // 601-616 are kept as 240-255
// Adding 361 undoes the storage form: 605 is stored as 244, and 244 + 361 = 605.
inline constexpr uint16_t kNumberOffset = 361;
inline constexpr uint32_t kFirstNumber = 601, kLastNumber616 = 616, kLargestValue = 9999;

inline uint8_t* TerminalWordsRecord(unsigned entity) {
    return Record1<kTerminalWordsSize>(g_Entry15TerminalWords, entity);
}

// 9542's value: the PortIndex of a terminal, or 240-255 for 601-616; 0 when refused.
uint8_t ParsePortOrNumber(const TerminalWork* r, uint8_t col) {
    const uint8_t terminal = ParseTerminalAt(r, col);
    // A zero terminal returns the same 0 that marks refusal, so the setter refuses it.
    if (terminal == 0) return 0;
    // Numbers 601-616 are tried only when the text is not a terminal.
    if (terminal != kTerminalRefused) return TerminalToPortIndex(terminal);
    const uint32_t number = ParseWideAt(r, col, 3, kFirstNumber, kLastNumber616);
    return number == kWideRefused ? 0 : static_cast<uint8_t>(number - kNumberOffset);
}

uint8_t SetEntry15PortOrNumber(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    KeyRange k{};
    if ((kind != kKind9542 && kind != kKind9543) || ParseKeyRange2(r, 1, kEntities, &k) != 0) return kRefused;
    const uint8_t port = kind == kKind9542 ? ParsePortOrNumber(r, k.DataColumn) : 0;
    // Only the field of the current kind is parsed. The other one stays 0, so the kWideRefused
    // test only applies to 9543.
    const uint32_t value = kind == kKind9543 ? ParseWideAt(r, k.DataColumn, 4, 0, kLargestValue) : 0;
    if ((kind == kKind9542 && port == 0) || value == kWideRefused) return kRefused;
    uint8_t result = kStored;
    // Unlike slot 221, every entity in the range is written, and a mismatch is reported only after
    // the loop.
    for (unsigned e = k.First; e <= k.Last; ++e) {
        uint8_t* rec = TerminalWordsRecord(e);
        if (rec == nullptr) continue;
        bool same;
        if (kind == kKind9542) {
            rec[kTargetByte] = port;
            same = rec[kTargetByte] == port;
        } else {
            SetWord(static_cast<uint16_t>(value), rec + kValueWord);
            same = GetWord(rec + kValueWord) == value;
        }
        if (!same) result = kReadBackDiffers;
    }
    return result;
}

uint8_t ReadEntry15PortOrNumber(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    KeyRange k{};
    // The reader takes only the single-entity form with data at column 8.
    if ((kind != kKind9542 && kind != kKind9543) || ParseKeyRange2(r, 1, kEntities, &k) != 0 ||
        k.DataColumn != kSingleDataColumn) {
        return kRefused;
    }
    const uint8_t* rec = TerminalWordsRecord(k.First);
    if (rec == nullptr) return kRefused;
    if (kind == kKind9543) {
        AppendNumber(r, GetWord(rec + kValueWord), 4, 10);
    } else if (rec[kTargetByte] >= kFirstNumberByte) {
        AppendNumber(r, static_cast<uint16_t>(rec[kTargetByte] + kNumberOffset), 3, 10);
    } else {
        AppendStoredTerminal(r, rec[kTargetByte]);
    }
    return kShown;
}

}  // namespace entry15_digits
}  // namespace

// Entry i serves slot 220 + i, each pair holding the setter first and then the reader.
extern const HandlerPair g_HandlerSlots220[5] = {
    {entry15_digits::SetEntry15Digit, entry15_digits::ReadEntry15Digit},                // 220
    {entry15_digits::SetEntry15FlagLevel, entry15_digits::ReadEntry15FlagLevel},        // 221
    {entry15_digits::SetEntry15Target, entry15_digits::ReadEntry15Target},              // 222
    {entry15_digits::SetNumberRange, entry15_digits::ReadNumberRange},                  // 223
    {entry15_digits::SetEntry15PortOrNumber, entry15_digits::ReadEntry15PortOrNumber},  // 224
};

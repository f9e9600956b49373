// Handler pairs of slots 20-29.
#include "engine/image.h"
#include "handlers/handler_common.h"

// ---- Slots 21-24, 26, 28 and 29: small nibbles, number owners, entry-or-number pairs, entry flags,
// Entry4Record fields and numbers, 3-bit values --------------------------------------------------

namespace {

// ---- Slot 21: a nibble 0-10 of g_SystemValues18 typed as "1"-"9", "0" (10) or "00" (0) -----------

inline constexpr uint8_t kNibbleTen = 10;

uint8_t* SystemNibbleByte() {
    switch (CurrentKind()) {
        case 2:  // 505
            return &g_SystemValues18[0];
        case 3:  // 507
            return &g_SystemValues18[8];
        default:
            return nullptr;
    }
}

// Columns 4 and 5 decode as follows: "5 " gives 5, "0 " gives kNibbleTen, and "00" gives 0.
// Anything else, such as "12", "a " or "0x", leaves the 255 sentinel and is refused. The target
// byte is looked up before parsing but checked only afterwards, so an unknown kind and a bad entry
// give the same kRefused.
uint8_t SetSystemNibble(TerminalWork* r) {
    uint8_t* byte = SystemNibbleByte();
    const char first = FieldChar(r, 4);
    const char second = FieldChar(r, 5);
    // 255 marks "not decoded"; no accepted entry can produce it, since every accepted value is
    // 0-10.
    uint8_t value = 255;
    if (second == ' ') {
        if (first >= '1' && first <= '9') {
            value = static_cast<uint8_t>(first - '0');
        } else if (first == '0') {
            value = kNibbleTen;
        }
    } else if (first == '0' && second == '0') {
        value = 0;
    }
    // Storing happens only after both the byte and the value are known, so a refused entry leaves
    // the nibble untouched; only the low nibble is written.
    if (byte == nullptr || value == 255) return kRefused;
    return StorePackedField(kFieldLowNibble, byte, value);
}

// This is the inverse of SetSystemNibble: a stored 0 is shown as "00", kNibbleTen as the digit 0,
// and 1-9 as themselves, so each shown form can be typed back in unchanged.
uint8_t ReadSystemNibble(TerminalWork* r) {
    const uint8_t* byte = SystemNibbleByte();
    if (byte == nullptr) return kRefused;
    const uint8_t value = GetLowNibble(*byte);
    if (value == 0) {
        AppendLineChar(r, '0');
        AppendLineChar(r, '0');
    } else {
        AppendDigit(r, value == kNibbleTen ? 0 : value);
    }
    return kShown;
}

// ---- Slot 22: the owner of a dialled number (010) ---------------------------------------------------

inline constexpr uint8_t kPlanCodes = 59;          // g_NumberPlan entries 00-58
inline constexpr uint8_t kPlanTailCodes = 5;       // g_NumberPlanTail, codes 59-63
inline constexpr uint8_t kOwner7Count = 104;       // owners 700-803 in g_Owner7Numbers
inline constexpr uint8_t kOwner6Count = 48;        // owners 601-648
inline constexpr uint8_t kOwner8Count = 100;       // owners 800-899
inline constexpr unsigned kPortNumberSize = 8;     // g_PortNumbers records
inline constexpr unsigned kNumberRecordSize = 10;  // g_PortNumberRecords records
inline constexpr unsigned kFurtherRecordFirst = 249, kFurtherRecordLast = 264;

// A record of g_PortNumberRecords beyond the ports, shown in the 8dd numbering that
// AppendTerminalNumber gives record 249 on.
void AppendFurtherRecord(TerminalWork* r, unsigned record) {
    // Record numbers map to displayed numbers by offset from kFirstItem: record 249 shows as 800,
    // and record 264 (kFurtherRecordLast) shows as 815.
    AppendNumber(r, static_cast<uint16_t>(800 + record - kFurtherRecordFirst), 3, 10);
}

// Numbers of one or two digits are compared by their first byte in every owner table.
void AppendShortNumberOwner(TerminalWork* r, uint8_t first) {
    // The tables are searched in a fixed order and the first match wins. If the same byte appears
    // in two tables, only the earlier one is reported. For example, a match at g_NumberPlanTail[2]
    // is shown as 59 + 2 = 61.
    for (uint8_t i = 0; i < kPlanCodes; ++i) {
        if (g_NumberPlan[i] == first) {
            AppendNumber(r, i, 2, 10);
            return;
        }
    }
    for (uint8_t j = 0; j < kPlanTailCodes; ++j) {
        if (g_NumberPlanTail[j] == first) {
            AppendNumber(r, kPlanCodes + j, 2, 10);
            return;
        }
    }
    for (uint8_t k = 0; k < kOwner7Count; ++k) {
        if (g_Owner7Numbers[k] == first) {
            AppendNumber(r, 700 + k, 3, 10);
            return;
        }
    }
    // g_Owner6Numbers holds two bytes per owner, so owner m starts at byte 2 * (m - 1). Only that
    // first byte is compared here; m = 1 is shown as 601.
    for (uint8_t m = 1; m <= kOwner6Count; ++m) {
        if (g_Owner6Numbers[2 * (m - 1)] == first) {
            AppendNumber(r, 600 + m, 3, 10);
            return;
        }
    }
    // Ports are indexed from 1 to kPortCount, and the index itself is what AppendTerminalNumber
    // displays.
    for (unsigned p = 1; p <= kPortCount; ++p) {
        if (Record1<kPortNumberSize>(g_PortNumbers, p)[0] == first) {
            AppendTerminalNumber(r, static_cast<uint8_t>(p));
            return;
        }
    }
    for (unsigned rec = kFurtherRecordFirst; rec <= kFurtherRecordLast; ++rec) {
        if (Record1<kNumberRecordSize>(g_PortNumberRecords, rec)[0] == first) {
            AppendFurtherRecord(r, rec);
            return;
        }
    }
    for (uint8_t t = 0; t < kOwner8Count; ++t) {
        if (g_Owner8Numbers[t] == first) {
            AppendNumber(r, 800 + t, 3, 10);
            return;
        }
    }
    // g_Owner161Number is a single number, not a table, and is checked after all the tables.
    if (g_Owner161Number[0] == first) {
        AppendNumber(r, 161, 3, 10);
        return;
    }
    // 99 is shown when no table holds the number; the read itself still succeeds.
    AppendNumber(r, 99, 2, 10);
}

// Numbers of three or four digits are compared by their two bytes in the two-byte tables.
void AppendLongNumberOwner(TerminalWork* r, uint8_t first, uint8_t rest) {
    // Only the tables whose entries carry two bytes are searched here. g_NumberPlan,
    // g_NumberPlanTail, g_Owner7Numbers and g_Owner8Numbers are skipped, and both bytes must
    // match.
    const auto matches = [&](const uint8_t* number) { return number[0] == first && number[1] == rest; };
    for (uint8_t m = 1; m <= kOwner6Count; ++m) {
        if (matches(&g_Owner6Numbers[2 * (m - 1)])) {
            AppendNumber(r, 600 + m, 3, 10);
            return;
        }
    }
    for (unsigned p = 1; p <= kPortCount; ++p) {
        if (matches(Record1<kPortNumberSize>(g_PortNumbers, p))) {
            AppendTerminalNumber(r, static_cast<uint8_t>(p));
            return;
        }
    }
    for (unsigned rec = kFurtherRecordFirst; rec <= kFurtherRecordLast; ++rec) {
        if (matches(Record1<kNumberRecordSize>(g_PortNumberRecords, rec))) {
            AppendFurtherRecord(r, rec);
            return;
        }
    }
    if (matches(g_Owner161Number)) {
        AppendNumber(r, 161, 3, 10);
        return;
    }
    AppendNumber(r, 99, 2, 10);
}

// Up to four digits are read from column 4, stopping at the first non-digit, and converted by
// DialDigitValue. The first digit's table entry fixes how many digits a number starting with it
// must have. The digits are then packed two per byte, and the number is routed to the short or
// long owner search by its length.
uint8_t ReadNumberOwner(TerminalWork* r) {
    uint8_t digits[4] = {0, 0, 0, 0};
    uint8_t n = 0;
    // Column 8 is never examined, so trailing text after four digits is ignored.
    while (n < 4) {
        const char c = FieldChar(r, static_cast<uint8_t>(4 + n));
        if (c < '0' || c > '9') break;
        digits[n++] = DialDigitValue(c);
    }
    // Without at least one digit there is no first digit to look up in g_NumberLengthTable.
    if (n == 0) return kRefused;
    // The length byte of the first digit: digits 1-9 bytes 1-9, the digit 0 (nibble 10) byte 10.
    if (GetBits10(g_NumberLengthTable[digits[0]]) + 1u != n) return kRefused;
    // Digits are packed high nibble first. Unread positions stay 0, so a one-digit number "5"
    // gives first = 0x50, and a two-digit number leaves rest at 0. The digit 0 packs as nibble 10,
    // so "07" gives 0xA7.
    const uint8_t first = static_cast<uint8_t>(digits[0] << 4 | digits[1]);
    const uint8_t rest = static_cast<uint8_t>(digits[2] << 4 | digits[3]);
    if (n <= 2) {
        AppendShortNumberOwner(r, first);
    } else {
        AppendLongNumberOwner(r, first, rest);
    }
    return kShown;
}

// ---- Slot 23: an entry 00-48 or a dial number, one excluding the other (034, 086) ---------------

inline constexpr uint8_t kLastEntryOrNumber = 48;
inline constexpr uint8_t kNumberDigits = 11, kNumberBytes = 6;

// These point at the entry byte and the kNumberBytes-byte dial number of the same code, so the
// setter can clear one while writing the other.
struct NumberOrEntry {
    uint8_t* Entry;
    uint8_t* Number;
};

// Kind 2 selects the storage of 086 and kind 3 that of 034; any other kind fails, which both
// handlers report as kRefused.
bool FindNumberOrEntry(NumberOrEntry* t) {
    switch (CurrentKind()) {
        case 2:  // 086
            *t = {&g_SystemValues58[0], g_Number086};
            return true;
        case 3:  // 034
            *t = {&g_SystemValues114[0], g_Number034};
            return true;
        default:
            return false;
    }
}

// The item is a single character at column 4: 1 selects the entry, 2 the number, and anything else
// yields 255.
uint8_t ParseNumberOrEntryItem(const TerminalWork* r) {
    return ParseByteAt(r, 4, 1, 1, 2);
}

// Whichever item is written, the other is zeroed. An entry therefore clears the number, and a
// number sets the entry to 0.
uint8_t SetNumberOrEntry(TerminalWork* r) {
    NumberOrEntry t{};
    const uint8_t item = ParseNumberOrEntryItem(r);
    if (!FindNumberOrEntry(&t) || item == 255) return kRefused;
    if (item == 1) {
        // Exactly two digits.
        const uint32_t entry = ParseWideAt(r, 6, 2, 0, kLastEntryOrNumber);
        // Requiring column 8 to be blank refuses a third digit such as "123" instead of silently
        // truncating it.
        if (entry == kWideRefused || !IsFieldBlank(r, 8)) return kRefused;
        *t.Entry = static_cast<uint8_t>(entry);
        for (uint8_t i = 0; i < kNumberBytes; ++i) t.Number[i] = 0;
        return VerifyEqual(*t.Entry, entry);
    }
    // The digits are parsed into the number first, then the entry is cleared, and only then is
    // everything verified. This way the verification covers the final state of both fields.
    const uint8_t col = FieldColumn(6);
    ParseDialDigits(r, kNumberDigits, col, t.Number);
    *t.Entry = 0;
    const uint8_t result = VerifyDialDigits(r, kNumberDigits, col, t.Number);
    // The entry byte is read back after the digit check; if it did not stay 0, that outranks the
    // digit result.
    return *t.Entry != 0 ? kReadBackDiffers : result;
}

// The read does not check which item is in use: reading item 1 after a number was set shows "00",
// and reading item 2 after an entry was set shows the zeroed digits.
uint8_t ReadNumberOrEntry(TerminalWork* r) {
    NumberOrEntry t{};
    const uint8_t item = ParseNumberOrEntryItem(r);
    if (!FindNumberOrEntry(&t) || item == 255) return kRefused;
    if (item == 1) {
        AppendNumber(r, *t.Entry, 2, 10);
    } else {
        AppendDialDigits(r, kNumberDigits, t.Number);
    }
    return kShown;
}

// ---- Slot 24: a flag of an Entry4Record (9232) or of a mapped terminal's work record (019) -------

inline constexpr uint8_t kEntry4Count = 4;
inline constexpr uint8_t kTerminalFlagKind = 4;
inline constexpr uint8_t kTerminalFlagMask = 0x80;
inline constexpr uint8_t kTerminalFlagByte = 5;
// Bytes of g_TerminalSlotMap read by entries 01-10 of code 019.
inline constexpr uint8_t kTerminalSlotBytes[10] = {16, 19, 22, 25, 28, 31, 41, 44, 103, 106};
// The largest value in kTerminalSlotBytes is 106, so this guarantees every lookup stays inside the
// map.
static_assert(sizeof g_TerminalSlotMap > 106);

// Entries are 1-based, from 1 to kEntry4Count. The callers treat a nullptr result as a refused
// entry, which includes the 255 that ParseByteAt returns for bad input.
uint8_t* Entry4Record(uint8_t entry) {
    return RecordAt1(g_Entry4Records, kEntry4Count, kEntry4RecordSize, entry);
}

// The flag byte of the entry and the column of its value; nullptr when the entry is refused.
uint8_t* ParseEntryFlag(const TerminalWork* r, uint8_t* valueColumn) {
    // Kind 1 takes a one-digit entry 1-4 at column 4 and uses byte 1 of that Entry4Record, with
    // the value at column 6. Kind 4 is accepted only with mask 0x80. It takes a two-digit entry
    // 01-10, whose kTerminalSlotBytes byte of g_TerminalSlotMap names a terminal; the flag is
    // PortState byte 5 of that terminal, with the value at column 7. For example, entry 07 reads
    // map byte 41.
    const uint8_t kind = CurrentKind();
    if (kind == 1) {
        *valueColumn = 6;
        uint8_t* record = Entry4Record(ParseByteAt(r, 4, 1, 1, kEntry4Count));
        return record == nullptr ? nullptr : record + 1;
    }
    if (kind != kTerminalFlagKind || CurrentMask() != kTerminalFlagMask) return nullptr;
    *valueColumn = 7;
    const uint8_t entry = ParseByteAt(r, 4, 2, 1, sizeof kTerminalSlotBytes);
    if (entry == 255) return nullptr;
    TerminalWork* mapped = GetTerminalWork(g_TerminalSlotMap[kTerminalSlotBytes[entry - 1]]);
    return mapped == nullptr ? nullptr : &mapped->PortState[kTerminalFlagByte];
}

// The value is 0 or 1. StoreFlagBits changes only the bits of the current mask, and VerifyFlagBits
// checks those same bits after the write.
uint8_t SetEntryFlag(TerminalWork* r) {
    uint8_t valueColumn = 0;
    uint8_t* byte = ParseEntryFlag(r, &valueColumn);
    if (byte == nullptr) return kRefused;
    const uint8_t value = ParseByteAt(r, valueColumn, 1, 0, 1);
    if (value == 255) return kRefused;
    const uint8_t mask = CurrentMask();
    StoreFlagBits(byte, mask, value);
    return VerifyFlagBits(*byte, mask, value);
}

uint8_t ReadEntryFlag(TerminalWork* r) {
    uint8_t valueColumn = 0;
    const uint8_t* byte = ParseEntryFlag(r, &valueColumn);
    if (byte == nullptr) return kRefused;
    // The flag is shown as set if any bit of the current mask is set in the byte.
    AppendFlag(r, (*byte & CurrentMask()) != 0);
    return kShown;
}

// ---- Slot 26: a small field of an Entry4Record (9231, 9236, 9238, 9239) ----------------------------

struct Entry4Field {
    // This is matched against CurrentKind to choose the row.
    uint8_t Kind;
    // The offset of the field's byte within the Entry4Record.
    uint8_t Byte;
    PackedField Field;
    // The largest value accepted when setting; the lowest is always 0.
    uint8_t Highest;
};
constexpr Entry4Field kEntry4Fields[] = {
    {1, 40, kFieldBits210, 3},  // 9231
    {2, 3, kFieldBits210, 4},   // 9236
    {3, 1, kFieldBits54, 3},    // 9238
    {4, 1, kFieldBits76, 3},    // 9239
};
inline constexpr uint8_t kSoleValueKind = 1;  // 9231: one record at most holds the value 3
inline constexpr uint8_t kSoleValue = 3;

// Every row is scanned and the last match kept; since the kinds in kEntry4Fields are distinct, at
// most one row matches. *field is set even when the record is refused, so callers must rely only
// on the returned pointer.
uint8_t* ParseEntry4Field(const TerminalWork* r, const Entry4Field** field) {
    *field = nullptr;
    for (const Entry4Field& f : kEntry4Fields) {
        if (f.Kind == CurrentKind()) *field = &f;
    }
    uint8_t* record = Entry4Record(ParseByteAt(r, 4, 1, 1, kEntry4Count));
    return (*field == nullptr || record == nullptr) ? nullptr : record + (*field)->Byte;
}

uint8_t SetEntry4Field(TerminalWork* r) {
    const Entry4Field* f = nullptr;
    uint8_t* byte = ParseEntry4Field(r, &f);
    if (byte == nullptr) return kRefused;
    const uint8_t value = ParseByteAt(r, 6, 1, 0, f->Highest);
    if (value == 255) return kRefused;
    // For 9231, setting 3 first demotes every record that already holds 3, including the target
    // itself: record 1 falls back to 1 and the others to 0. The target is then given 3. For
    // example, if record 2 holds 3 and record 4 is set to 3, record 2 becomes 0 and record 4
    // becomes 3.
    if (f->Kind == kSoleValueKind && value == kSoleValue) {
        // The record that held 3 before gives it up: the first record falls back to 1, others to 0.
        for (uint8_t n = 1; n <= kEntry4Count; ++n) {
            uint8_t* other = Entry4Record(n) + f->Byte;
            if (f->Field.Get(*other) == kSoleValue) f->Field.Set(n == 1 ? 1 : 0, other);
        }
    }
    return StorePackedField(f->Field, byte, value);
}

uint8_t ReadEntry4Field(TerminalWork* r) {
    const Entry4Field* f = nullptr;
    const uint8_t* byte = ParseEntry4Field(r, &f);
    if (byte == nullptr) return kRefused;
    // The field is at most 3 bits wide, so a single digit always suffices.
    AppendDigit(r, f->Field.Get(*byte));
    return kShown;
}

// ---- Slot 28: the numbers and ports of an Entry4Record (9233) ---------------------------------------

inline constexpr uint8_t kEntry4NumberDigits = 16, kEntry4NumberBytes = 8;
inline constexpr uint8_t kEntry4NumberFirstByte = 6;  // items 1-3: bytes 6-13, 14-21, 22-29
inline constexpr uint8_t kEntry4PortFirstByte = 30;   // items 4-6: bytes 30-32
inline constexpr uint8_t kEntry4CodeFirstByte = 41;   // items 4-6: bytes 41-43
inline constexpr uint8_t kLastNumberItem = 3, kLastItem = 6;
inline constexpr uint8_t kCodeFlag = 0x80;  // the item holds a code 700-715 in its low nibble
inline constexpr uint16_t kFirstItemCode = 700, kLastItemCode = 715;

// The record and the item 1-6; nullptr when either is refused.
uint8_t* ParseEntry4Item(const TerminalWork* r, uint8_t* item) {
    uint8_t* record = Entry4Record(ParseByteAt(r, 4, 1, 1, kEntry4Count));
    *item = ParseByteAt(r, 6, 1, 1, kLastItem);
    return *item == 255 ? nullptr : record;
}

bool IsDigitAt(const TerminalWork* r, uint8_t col) {
    const char c = FieldChar(r, col);
    return c >= '0' && c <= '9';
}

// Typing "000" followed by a blank at column 11 clears all eight bytes. Any other input is parsed
// as up to 16 dial digits from column 8 and verified against what was stored.
uint8_t StoreEntry4Number(TerminalWork* r, uint8_t* number) {
    const bool clears =
        FieldChar(r, 8) == '0' && FieldChar(r, 9) == '0' && FieldChar(r, 10) == '0' && IsFieldBlank(r, 11);
    if (clears) {
        uint8_t result = kStored;
        for (uint8_t i = 0; i < kEntry4NumberBytes; ++i) {
            number[i] = 0;
            // Each byte is read back right after it is zeroed; any mismatch marks the whole store
            // as differing, but the clearing continues.
            if (number[i] != 0) result = kReadBackDiffers;
        }
        return result;
    }
    const uint8_t col = FieldColumn(8);
    ParseDialDigits(r, kEntry4NumberDigits, col, number);
    return VerifyDialDigits(r, kEntry4NumberDigits, col, number);
}

// Exactly three digits at columns 8-10 and a blank at 11 are required. A valid terminal number is
// tried first: its port index is stored, and the flag and low nibble of the code byte are cleared
// while its other bits are kept. Otherwise the number must be 700-715; for example, 712 stores
// nibble 12, zeroes the port and sets kCodeFlag.
uint8_t StoreEntry4Port(TerminalWork* r, uint8_t* port, uint8_t* code) {
    if (!IsDigitAt(r, 8) || !IsDigitAt(r, 9) || !IsDigitAt(r, 10) || !IsFieldBlank(r, 11)) return kRefused;
    const uint8_t terminal = ParseTerminalAt(r, 8);
    uint8_t result = kStored;
    if (terminal != kTerminalRefused) {
        const uint8_t index = TerminalToPortIndex(terminal);
        *port = index;
        if (*port != index) result = kReadBackDiffers;
        *code = static_cast<uint8_t>(*code & ~(kCodeFlag | 0x0F));
        if (GetLowNibble(*code) != 0) result = kReadBackDiffers;
        return result;
    }
    const uint32_t number = ParseWideAt(r, 8, 3, kFirstItemCode, kLastItemCode);
    if (number == kWideRefused) return kRefused;
    const uint8_t nibble = static_cast<uint8_t>(number - kFirstItemCode);
    SetLowNibble(nibble, code);
    if (GetLowNibble(*code) != nibble) result = kReadBackDiffers;
    *port = 0;
    if (*port != 0) result = kReadBackDiffers;
    *code = static_cast<uint8_t>(*code | kCodeFlag);
    return result;
}

// Items 1-3 address eight-byte numbers starting at byte 6, so item 2 starts at 6 + 8 = 14. Items
// 4-6 map to k = 0-2, which selects port byte 30 + k and code byte 41 + k.
uint8_t SetEntry4Number(TerminalWork* r) {
    uint8_t item = 0;
    uint8_t* record = ParseEntry4Item(r, &item);
    if (record == nullptr) return kRefused;
    if (item <= kLastNumberItem) {
        return StoreEntry4Number(r, record + kEntry4NumberFirstByte + kEntry4NumberBytes * (item - 1));
    }
    const uint8_t k = static_cast<uint8_t>(item - kLastNumberItem - 1);
    return StoreEntry4Port(r, record + kEntry4PortFirstByte + k, record + kEntry4CodeFirstByte + k);
}

// With kCodeFlag set, "7" is shown followed by the nibble as two digits: nibble 12 shows as "712"
// and nibble 0 as "700". Otherwise the port byte is shown as a terminal number.
uint8_t ReadEntry4Number(TerminalWork* r) {
    uint8_t item = 0;
    const uint8_t* record = ParseEntry4Item(r, &item);
    if (record == nullptr) return kRefused;
    if (item <= kLastNumberItem) {
        AppendDialDigits(r, kEntry4NumberDigits,
                         record + kEntry4NumberFirstByte + kEntry4NumberBytes * (item - 1));
        return kShown;
    }
    const uint8_t k = static_cast<uint8_t>(item - kLastNumberItem - 1);
    const uint8_t code = record[kEntry4CodeFirstByte + k];
    if (code & kCodeFlag) {
        AppendLineChar(r, '7');
        AppendNumber(r, GetLowNibble(code), 2, 10);
    } else {
        AppendTerminalNumber(r, record[kEntry4PortFirstByte + k]);
    }
    return kShown;
}

// ---- Slot 29: a 3-bit value typed as 1-6 (115, 186, 607, 9438) -------------------------------------

struct ThreeBitValue {
    uint8_t* Byte;
    PackedField Field;
    // For example, with an offset of 1, a typed 1-6 is stored as 0-5.
    uint8_t Offset;  // typed value minus stored field
};

// Kind 1 names byte SubIndex of g_SystemValues3; the other Kinds fixed bytes.
bool FindThreeBitValue(ThreeBitValue* v) {
    switch (CurrentKind()) {
        case 1: {  // 115
            const uint8_t sub = CurrentSubIndex();
            if (sub >= sizeof g_SystemValues3) return false;
            *v = {&g_SystemValues3[sub], kFieldBits765, 1};
            return true;
        }
        case 2:  // 186
            *v = {&g_SystemValues118[0], kFieldBits210, 1};
            return true;
        case 3:  // 607
            *v = {&g_LooseValuesC[4], kFieldBits654, 0};
            return true;
        case 4:  // 9438
            *v = {&g_Value9438[0], kFieldBits210, 0};
            return true;
        default:
            return false;
    }
}

uint8_t SetSystemThreeBit(TerminalWork* r) {
    ThreeBitValue v{};
    const uint8_t value = ParseByteAt(r, 4, 1, 1, 6);
    if (!FindThreeBitValue(&v) || value == 255) return kRefused;
    // For kind 2, a typed 6 stores 5; for kind 4, a typed 6 stores 6.
    return StorePackedField(v.Field, v.Byte, static_cast<uint8_t>(value - v.Offset));
}

uint8_t ReadSystemThreeBit(TerminalWork* r) {
    ThreeBitValue v{};
    if (!FindThreeBitValue(&v)) return kRefused;
    // Adding the offset back restores the typed form, so kind 1 shows a stored 0 as 1.
    AppendDigit(r, v.Field.Get(*v.Byte) + v.Offset);
    return kShown;
}

}  // namespace

// Element i serves slot 20 + i. Slots 20, 25 and 27 refuse both directions, and slot 22 only
// reads: its set side just accepts the command.
extern const HandlerPair g_HandlerSlots020[10] = {
    kRefusingPair,                            // 20
    {SetSystemNibble, ReadSystemNibble},      // 21
    {AcceptCommand, ReadNumberOwner},         // 22
    {SetNumberOrEntry, ReadNumberOrEntry},    // 23
    {SetEntryFlag, ReadEntryFlag},            // 24
    kRefusingPair,                            // 25
    {SetEntry4Field, ReadEntry4Field},        // 26
    kRefusingPair,                            // 27
    {SetEntry4Number, ReadEntry4Number},      // 28
    {SetSystemThreeBit, ReadSystemThreeBit},  // 29
};

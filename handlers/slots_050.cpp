// Handler pairs of slots 50-59.
#include <cstring>
#include <iterator>

#include "engine/image.h"
#include "handlers/handler_common.h"
#include "handlers/port_fields.h"

// ---- Number lists and number tables (slots 50, 52, 53, 57 and 58) -------------------------------

namespace number_lists {

// Sets and reads the values of slots 50 to 59: number-list classes and entries, the day and time,
// number tables, a four-digit value, port lists, the system port and number pairs. Each setter
// parses fixed columns of the terminal row, writes bytes of a global table or system-value array,
// and reads them back, answering kStored, kRefused or kReadBackDiffers; readers append the stored
// value and return kShown. CurrentKind() picks which list, table or field a row addresses, and
// RecordAt1 turns 1-based record numbers into pointers, giving nullptr outside the range. These
// constants fix the layout: four 800-byte lists of 200 four-byte entries, and four 60-byte class
// lists of 15 four-byte records.
inline constexpr unsigned kNumberListCount = 4, kNumberListBytes = 800;
inline constexpr unsigned kListEntries = 200, kListEntrySize = 4;
inline constexpr unsigned kListClasses = 15, kClassRecordSize = 4, kClassListBytes = 60;
// Entry classes run 1-15, each entry holds six dial digits, and its class sits in byte 3 of the
// four-byte entry.
inline constexpr uint8_t kListClassHighest = 15, kListNumberDigits = 6, kListClassByte = 3;

// A number of the single digit "0" (a "0" followed by a blank): the clearing form.
bool IsLoneZero(const TerminalWork* r, uint8_t col) {
    // Column col must hold '0' and the next column must be blank, so "00" or "05" are not the
    // clearing form.
    return FieldChar(r, col) == '0' && IsFieldBlank(r, static_cast<uint8_t>(col + 1));
}

// ---- Slot 50: two values of sub-entry 1-3 of a class of list 1-4 (9320, 9322, 9324, 9326) ----

// Class record 1-15 of the row's list in g_ListClassFirst or g_ListClassSecond; nullptr outside.
uint8_t* ListClassRecord(uint8_t* table, uint8_t cls) {
    // CurrentKind() picks class list 1-4, each 60 bytes, and cls picks one of its 15 four-byte
    // records; either lookup out of range gives nullptr.
    uint8_t* list = RecordAt1(table, kNumberListCount, kClassListBytes, CurrentKind());
    return list == nullptr ? nullptr : RecordAt1(list, kListClasses, kClassRecordSize, cls);
}

// Class at column 4, sub-entry at 7; the row's two records, or false.
bool ParseListClassKey(const TerminalWork* r, uint8_t** first, uint8_t** second, uint8_t* sub) {
    // A refused class parses to 255, which lies outside 1-15, so both record lookups give nullptr.
    // The sub-entry 1-3 indexes bytes 1-3 of the four-byte record, so byte 0 is never written
    // here.
    const uint8_t cls = ParseByteAt(r, 4, 2, 1, kListClasses);
    *sub = ParseByteAt(r, 7, 1, 1, 3);
    *first = ListClassRecord(g_ListClassFirst, cls);
    *second = ListClassRecord(g_ListClassSecond, cls);
    return *sub != 255 && *first != nullptr && *second != nullptr;
}

// The values 000-255 at columns 9 and 13.
uint8_t SetNumberListClass(TerminalWork* r) {
    uint8_t *first = nullptr, *second = nullptr, sub = 0;
    const bool keyed = ParseListClassKey(r, &first, &second, &sub);
    // Both values are parsed before the key is checked, so a single test refuses the row. Any
    // value above 255 is refused, not narrowed into a byte.
    const uint32_t a = ParseWideAt(r, 9, 3, 0, 255);
    const uint32_t b = ParseWideAt(r, 13, 3, 0, 255);
    if (!keyed || a == kWideRefused || b == kWideRefused) return kRefused;
    first[sub] = static_cast<uint8_t>(a);
    second[sub] = static_cast<uint8_t>(b);
    return (first[sub] == a && second[sub] == b) ? kStored : kReadBackDiffers;
}

// Shows the same sub-entry of both class tables as two three-digit decimal fields separated by a
// comma.
uint8_t ReadNumberListClass(TerminalWork* r) {
    uint8_t *first = nullptr, *second = nullptr, sub = 0;
    if (!ParseListClassKey(r, &first, &second, &sub)) return kRefused;
    AppendNumber(r, first[sub], 3, 10);
    AppendComma(r);
    AppendNumber(r, second[sub], 3, 10);
    return kShown;
}

// ---- Slot 52: day and time (9311) ---------------------------------------------------------------

inline constexpr uint8_t kMinuteByte = 22, kHourByte = 23, kDayByte = 24;

// Day 00-28 at column 4, hour 00-23 at 7, minute 00-59 at 10; day 00 with no hour clears.
uint8_t SetMonthDayTime(TerminalWork* r) {
    // The minute, hour and day are bytes 22, 23 and 24 of g_SystemValues20.
    uint8_t* v = g_SystemValues20;
    const uint32_t day = ParseWideAt(r, 4, 2, 0, 28);
    // Day 00 with a blank hour column is the clearing form. Day 00 followed by an hour is refused
    // further down, because days start at 1.
    if (day == 0 && IsFieldBlank(r, 7)) {
        v[kMinuteByte] = v[kHourByte] = v[kDayByte] = 0;
        return (v[kMinuteByte] | v[kHourByte] | v[kDayByte]) != 0 ? kReadBackDiffers : kStored;
    }
    const uint32_t hour = ParseWideAt(r, 7, 2, 0, 23);
    const uint32_t minute = ParseWideAt(r, 10, 2, 0, 59);
    // Any refused field, or day 0 with an hour, refuses the whole row before anything is written.
    if (day == kWideRefused || day == 0 || hour == kWideRefused || minute == kWideRefused) return kRefused;
    v[kMinuteByte] = static_cast<uint8_t>(minute);
    v[kHourByte] = static_cast<uint8_t>(hour);
    v[kDayByte] = static_cast<uint8_t>(day);
    return (v[kMinuteByte] == minute && v[kHourByte] == hour && v[kDayByte] == day) ? kStored
                                                                                    : kReadBackDiffers;
}

uint8_t ReadMonthDayTime(TerminalWork* r) {
    const uint8_t* v = g_SystemValues20;
    // A cleared value shows only the day, as 00. Otherwise the day, hour and minute follow as
    // two-digit fields, so day 5 at hour 14, minute 30 gives three fields in that order.
    AppendNumber(r, v[kDayByte], 2, 10);
    if (v[kDayByte] != 0) {
        AppendComma(r);
        AppendNumber(r, v[kHourByte], 2, 10);
        AppendComma(r);
        AppendNumber(r, v[kMinuteByte], 2, 10);
    }
    return kShown;
}

// ---- Slot 53: number tables chosen by the code (141, 103, 162) ----------------------------------

struct NumberTable {
    // Base of the table, whose fixed-size entries are addressed 1-based through RecordAt1.
    uint8_t* Table;
    uint8_t Entries;
    // Bytes per entry; clearing zeroes only the first (Digits + 1) / 2 of them.
    uint8_t EntrySize;
    // Count of dial digits that ParseDialDigits stores into one entry.
    uint8_t Digits;
    bool LeadingZero;  // a number may begin with "0"
};
// Indexed by CurrentKind() - 1: kind 1 is table 141, kind 2 is 103 and kind 3 is 162.
const NumberTable kNumberTables[] = {
    {g_Numbers141, 32, 8, 10, false},  // 141
    {g_Numbers103, 20, 8, 16, true},   // 103
    {g_Numbers162, 32, 4, 5, false},   // 162
};

const NumberTable* NumberTableOf(uint8_t kind) {
    // Kind 0 or a kind above 3 gives nullptr, and the caller refuses the row.
    return (kind >= 1 && kind <= std::size(kNumberTables)) ? &kNumberTables[kind - 1] : nullptr;
}

// Entry at column 4 (00 with the number "0" clears the table), the number at 7.
uint8_t SetNumberTable(TerminalWork* r) {
    const NumberTable* t = NumberTableOf(CurrentKind());
    if (t == nullptr) return kRefused;
    // Entry 00 is accepted here only so that the clearing form can address the whole table.
    const uint8_t n = ParseByteAt(r, 4, 2, 0, t->Entries);
    if (n == 255) return kRefused;
    if (IsLoneZero(r, 7)) {
        // With entry 00 the loop covers entries 1..Entries, otherwise only entry n. For example,
        // entry 00 on table 162 clears entries 1-32.
        const unsigned first = n == 0 ? 1 : n, last = n == 0 ? t->Entries : n;
        // Two digits per byte, rounded up. Ten digits take 5 of the 8 bytes, 16 digits take all 8,
        // and 5 digits take 3 of the 4.
        const unsigned held = (t->Digits + 1u) / 2u;  // the bytes that hold the digits
        for (unsigned e = first; e <= last; ++e) {
            uint8_t* entry = RecordAt1(t->Table, t->Entries, t->EntrySize, e);
            if (entry != nullptr) std::memset(entry, 0, held);
        }
        return kStored;
    }
    // Entry 00 is only for clearing. Tables 141 and 162 refuse a number starting with 0, while 103
    // accepts one; the lone "0" was already handled above.
    if (n == 0 || (!t->LeadingZero && FieldChar(r, 7) == '0')) return kRefused;
    uint8_t* entry = RecordAt1(t->Table, t->Entries, t->EntrySize, n);
    if (entry == nullptr) return kRefused;
    // Digits from column 7 are parsed into the entry, then compared back; VerifyDialDigits
    // supplies the result.
    ParseDialDigits(r, t->Digits, FieldColumn(7), entry);
    return VerifyDialDigits(r, t->Digits, FieldColumn(7), entry);
}

uint8_t ReadNumberTable(TerminalWork* r) {
    const NumberTable* t = NumberTableOf(CurrentKind());
    if (t == nullptr) return kRefused;
    // Reads take entries 01..Entries. A refused parse gives 255, which is above every table's
    // Entries, so RecordAt1 gives nullptr.
    const uint8_t* entry = RecordAt1(t->Table, t->Entries, t->EntrySize, ParseByteAt(r, 4, 2, 1, t->Entries));
    if (entry == nullptr) return kRefused;
    AppendDialDigits(r, t->Digits, entry);
    return kShown;
}

// ---- Slot 57: entries of number list 1-4 (9321, 9323, 9325, 9327) -------------------------------

// Entry 1-200 of the row's list; nullptr outside.
uint8_t* ListEntry(unsigned e) {
    // Each of the four lists is 800 bytes, holding 200 entries of 4 bytes; CurrentKind() picks the
    // list.
    uint8_t* list = RecordAt1(g_NumberLists, kNumberListCount, kNumberListBytes, CurrentKind());
    return list == nullptr ? nullptr : RecordAt1(list, kListEntries, kListEntrySize, e);
}

// Entry 000-200 at column 4 (three digits, never wrapped: 256 is not 000), class at 8, the number
// at 11. Class 00 with no number clears the entry, or with entry 000 the whole list.
uint8_t SetNumberListEntry(TerminalWork* r) {
    const uint32_t e = ParseWideAt(r, 4, 3, 0, kListEntries);
    const uint8_t cls = ParseByteAt(r, 8, 2, 0, kListClassHighest);
    // ListEntry(1) checks only that CurrentKind() names a list, and it does so before anything is
    // written.
    if (e == kWideRefused || cls == 255 || ListEntry(1) == nullptr) return kRefused;
    const bool noNumber = IsFieldBlank(r, 11);
    if (cls == 0 && noNumber) {
        // Entry 000 spans entries 1-200. For example, "000" with class 00 and no number empties
        // all 800 bytes of the list, while "005" with class 00 empties only entry 5.
        const unsigned first = e == 0 ? 1 : e, last = e == 0 ? kListEntries : e;
        uint8_t result = kStored;
        // Each entry is zeroed and read back. A single nonzero byte turns the whole result into
        // kReadBackDiffers, but the loop still finishes every entry.
        for (unsigned k = first; k <= last; ++k) {
            uint8_t* entry = ListEntry(k);
            std::memset(entry, 0, kListEntrySize);
            for (unsigned b = 0; b < kListEntrySize; ++b) {
                if (entry[b] != 0) result = kReadBackDiffers;
            }
        }
        return result;
    }
    // Storing needs an entry 1-200, a class 1-15 and a number.
    if (e == 0 || cls == 0 || noNumber) return kRefused;
    uint8_t* entry = ListEntry(e);
    // The class is written to byte 3 before the digits are parsed into the entry.
    entry[kListClassByte] = cls;
    ParseDialDigits(r, kListNumberDigits, FieldColumn(11), entry);
    const uint8_t result = VerifyDialDigits(r, kListNumberDigits, FieldColumn(11), entry);
    // A class byte that did not hold takes precedence over the digit check's result.
    return entry[kListClassByte] != cls ? kReadBackDiffers : result;
}

uint8_t ReadNumberListEntry(TerminalWork* r) {
    // Reads take entries 001-200 only; the class shows as two digits, then the six dial digits.
    const uint32_t e = ParseWideAt(r, 4, 3, 1, kListEntries);
    const uint8_t* entry = e == kWideRefused ? nullptr : ListEntry(e);
    if (entry == nullptr) return kRefused;
    AppendNumber(r, entry[kListClassByte], 2, 10);
    AppendComma(r);
    AppendDialDigits(r, kListNumberDigits, entry);
    return kShown;
}

// ---- Slot 58: pairs of numbers of the 96 entries (361) ------------------------------------------

inline constexpr unsigned kPairEntries = 96, kPairEntrySize = 12, kPairHalfSize = 6;
// Each 12-byte entry splits into two 6-byte halves, and each half takes up to 11 dial digits.
inline constexpr uint8_t kPairDigits = 11;

// Exactly five digits "0": the clearing form.
bool IsFiveZeros(const TerminalWork* r, uint8_t col) {
    // Columns col to col+4 must each be '0' and col+5 must be blank, so four or six zeros do not
    // clear.
    for (uint8_t i = 0; i < 5; ++i) {
        if (FieldChar(r, static_cast<uint8_t>(col + i)) != '0') return false;
    }
    return IsFieldBlank(r, static_cast<uint8_t>(col + 5));
}

// Number p (1-2) of entry 1-96; nullptr outside.
uint8_t* PairNumber(unsigned n, uint8_t p) {
    uint8_t* entry = RecordAt1(g_NumberPairs361, kPairEntries, kPairEntrySize, n);
    // Part 2 starts kPairHalfSize bytes into the entry. For example, entry 3 part 2 begins at byte
    // (3 - 1) * 12 + 6 = 30 of g_NumberPairs361.
    return (entry == nullptr || p < 1 || p > 2) ? nullptr : entry + kPairHalfSize * (p - 1u);
}

// Entry 00-96 at column 4, part 1-2 at 7, the number at 9. A second number needs a first one.
uint8_t SetNumberPairEntry(TerminalWork* r) {
    const uint8_t n = ParseByteAt(r, 4, 2, 0, kPairEntries);
    const uint8_t p = ParseByteAt(r, 7, 1, 1, 2);
    if (n == 255 || p == 255) return kRefused;
    // Five zeros are the clearing form. Entry 00 with part 1 empties all 96 entries.
    if (IsFiveZeros(r, 9)) {
        if (n == 0) {
            // Part 2 of entry 00 is refused, so the second numbers cannot be cleared alone across
            // the whole table.
            if (p == 2) return kRefused;
            std::memset(g_NumberPairs361, 0, sizeof g_NumberPairs361);
            return kStored;
        }
        // part 1 clears both numbers, part 2 only the second
        std::memset(PairNumber(n, p), 0, p == 1 ? kPairEntrySize : kPairHalfSize);
        // Clearing is not read back; it always answers kStored.
        return kStored;
    }
    if (n == 0) return kRefused;
    // A second number is refused while the first byte of part 1 is zero, as it is after clearing.
    if (p == 2 && PairNumber(n, 1)[0] == 0) return kRefused;
    uint8_t* number = PairNumber(n, p);
    ParseDialDigits(r, kPairDigits, FieldColumn(9), number);
    return VerifyDialDigits(r, kPairDigits, FieldColumn(9), number);
}

uint8_t ReadNumberPairEntry(TerminalWork* r) {
    // A refused entry makes RecordAt1 give nullptr, and a refused part (255) fails the 1-2 check,
    // so either one refuses the read.
    const uint8_t* number = PairNumber(ParseByteAt(r, 4, 2, 1, kPairEntries), ParseByteAt(r, 7, 1, 1, 2));
    if (number == nullptr) return kRefused;
    AppendDialDigits(r, kPairDigits, number);
    return kShown;
}

}  // namespace number_lists

// ---- Slot 54: a four-digit value 0-9999 in bytes 6-7 of g_SystemValues20 (9314) ------------------

namespace {

inline constexpr uint16_t kLastFourDigitValue = 9999;
// The value is the word in bytes 6-7 of g_SystemValues20, written with SetWord and read with
// GetWord.
inline uint8_t* FourDigitValueBytes() {
    return &g_SystemValues20[6];
}

uint8_t SetFourDigitValue(TerminalWork* r) {
    const uint16_t value = ParseWordAt(r, 4, 4, 0, kLastFourDigitValue);
    // 0xFFFF is the refusal value of ParseWordAt; it lies above 9999, so it cannot clash with a
    // real value.
    if (value == 0xFFFF) return kRefused;
    SetWord(value, FourDigitValueBytes());
    return VerifyEqual(GetWord(FourDigitValueBytes()), value);
}

uint8_t ReadFourDigitValue(TerminalWork* r) {
    AppendNumber(r, GetWord(FourDigitValueBytes()), 4, 10);
    return kShown;
}

}  // namespace

// ---- Port lists of eight and the system port (slots 55 and 56) ---------------------------------

namespace {
namespace port_lists {

// ---- Slot 55: the port lists of 335 and 098 ----

inline constexpr uint8_t kListPositions = 8;

// Describes one port list: its eight position bytes, the lowest position a row may name, the
// terminal parser to use, and the conversion from a terminal number to the stored byte.
struct PortList {
    uint8_t* Positions;  // position n at byte n - 1
    // This is 0 for list 335 and 1 for list 098, so only 335 accepts position 0, the whole-list
    // clear.
    uint8_t FirstPosition;
    TerminalParser Parse;
    uint8_t (*Convert)(uint8_t terminal);
};

bool FindPortList(PortList* out) {
    // Kind 1 is list 335 at g_SystemValues3[34..41] and kind 2 is list 098 at
    // g_SystemValues80[0..7]; any other kind is refused.
    switch (CurrentKind()) {
        case 1:
            *out = {&g_SystemValues3[34], 0, ParseTerminalNumber, TerminalToPortIndex};
            return true;  // 335
        case 2:
            *out = {&g_SystemValues80[0], 1, ParseOrdinaryTerminalNumber, ToImageOrder};
            return true;  // 098
    }
    return false;
}

uint8_t SetPortListEntry(TerminalWork* r) {
    PortList list{};
    if (!FindPortList(&list)) return kRefused;
    const uint8_t position = ParseDigitsAt(r, 4, 1, list.FirstPosition, kListPositions);
    // The terminal field must have three digits at column 6; otherwise it counts as refused.
    const uint8_t t = HasThreeDigits(r, 6) ? ParseTerminalAt(r, 6, list.Parse) : kTerminalRefused;
    if (position == 255 || t == kTerminalRefused) return kRefused;
    if (position == 0) {
        // Position 0 with 000 empties the whole list.
        if (t != 0) return kRefused;
        // Each of the eight bytes is zeroed and read back at once, and the loop stops at the first
        // byte that did not hold.
        for (uint8_t i = 0; i < kListPositions; ++i) {
            list.Positions[i] = 0;
            if (list.Positions[i] != 0) return kReadBackDiffers;
        }
        return kStored;
    }
    // Terminal 000 stores byte 0 without calling Convert, so single positions can be emptied one
    // at a time.
    const uint8_t port = t == 0 ? 0 : list.Convert(t);
    list.Positions[position - 1] = port;
    return VerifyEqual(list.Positions[position - 1], port);
}

uint8_t ReadPortListEntry(TerminalWork* r) {
    PortList list{};
    if (!FindPortList(&list)) return kRefused;
    // Reads start at position 1 on both lists, and position n is byte n - 1.
    const uint8_t position = ParseDigitsAt(r, 4, 1, 1, kListPositions);
    if (position == 255) return kRefused;
    AppendTerminalNumber(r, list.Positions[position - 1]);
    return kShown;
}

// ---- Slot 56: the system port of 850 ----

inline uint8_t& SystemPort() {
    // The system port is byte 6 of g_SystemValues55, held in image order.
    return g_SystemValues55[6];
}

uint8_t SetSystemPort(TerminalWork* r) {
    // Three digits at column 4 are parsed by ParseTerminalNumber108; this slot has no clearing
    // form.
    const uint8_t t = HasThreeDigits(r, 4) ? ParseTerminalAt(r, 4, ParseTerminalNumber108) : kTerminalRefused;
    if (t == kTerminalRefused) return kRefused;
    const uint8_t port = ToImageOrder(t);
    SystemPort() = port;
    return VerifyEqual(SystemPort(), port);
}

uint8_t ReadSystemPort(TerminalWork* r) {
    AppendTerminalNumber(r, SystemPort());
    return kShown;
}

}  // namespace port_lists
}  // namespace

// Indexed by slot - 50, so entry 0 is slot 50; slots 51 and 59 refuse through kRefusingPair.
extern const HandlerPair g_HandlerSlots050[10] = {
    {number_lists::SetNumberListClass, number_lists::ReadNumberListClass},  // 50
    kRefusingPair,                                                          // 51
    {number_lists::SetMonthDayTime, number_lists::ReadMonthDayTime},        // 52
    {number_lists::SetNumberTable, number_lists::ReadNumberTable},          // 53
    {SetFourDigitValue, ReadFourDigitValue},                                // 54
    {port_lists::SetPortListEntry, port_lists::ReadPortListEntry},          // 55
    {port_lists::SetSystemPort, port_lists::ReadSystemPort},                // 56
    {number_lists::SetNumberListEntry, number_lists::ReadNumberListEntry},  // 57
    {number_lists::SetNumberPairEntry, number_lists::ReadNumberPairEntry},  // 58
    kRefusingPair,                                                          // 59
};

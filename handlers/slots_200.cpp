// Handler pairs of slots 200-209.
#include <cstring>

#include "engine/image.h"
#include "handlers/handler_common.h"

// ---- Port digits, Entry4 values, number-or-entry lists, schedule actions, dial numbers and dates:
// slots 204-209 ----------------------------------------------------------------------------------

namespace schedule_actions {

// ---- 9141: four digits per port, bytes 2-3 of its g_PortValues364 record ----

inline constexpr unsigned kPortValues364Size = 4;
inline constexpr uint8_t kPortDigits = 4;
inline constexpr uint8_t kPortDigitsColumn = 8;

// The port's digits; nullptr for 000 or a terminal without a port.
uint8_t* PortFourDigits(const TerminalWork* r) {
    // The terminal number is read from column 4; a refused key and terminal 0 both give no record.
    const uint8_t terminal = ParseTerminalAt(r, 4);
    if (terminal == kTerminalRefused || terminal == 0) return nullptr;
    // Record1 takes a 1-based index, and a null result is passed on as nullptr so that a terminal
    // without a record is refused, not written.
    uint8_t* record = Record1<kPortValues364Size>(g_PortValues364, TerminalToPortIndex(terminal));
    // The four digits sit in bytes 2-3 of the four-byte record, so the returned pointer covers
    // exactly those two bytes.
    return record ? record + 2 : nullptr;
}

// Parses up to four digits from the data column into the record in place; the handler's result is
// whatever the read-back check of the same digits reports.
uint8_t SetPortFourDigit(TerminalWork* r) {
    uint8_t* digits = PortFourDigits(r);
    if (digits == nullptr) return kRefused;
    // The data column comes from FieldColumn for column 8, and the parse and the verify use the
    // same value.
    const uint8_t col = FieldColumn(kPortDigitsColumn);
    ParseDialDigits(r, kPortDigits, col, digits);
    return VerifyDialDigits(r, kPortDigits, col, digits);
}

uint8_t ReadPortFourDigit(TerminalWork* r) {
    const uint8_t* digits = PortFourDigits(r);
    if (digits == nullptr) return kRefused;
    AppendDialDigits(r, kPortDigits, digits);
    return kShown;
}

// ---- 9226: bits 7-4 of byte 3 of an Entry4Record, 1-15 or 0 for not set ----

inline constexpr uint8_t kEntry4Count = 4;

uint8_t* Entry4ValueByte(const TerminalWork* r) {
    // One digit at column 4 in the range 1-4; ParseByteAt gives 255 for anything refused, and that
    // becomes a null byte pointer.
    const uint8_t entry = ParseByteAt(r, 4, 1, 1, kEntry4Count);
    uint8_t* record =
        entry == 255 ? nullptr : RecordAt1(g_Entry4Records, kEntry4Count, kEntry4RecordSize, entry);
    return record ? record + 3 : nullptr;
}

// The single digit 0 clears; any other value takes two digits 01-15.
uint8_t SetEntry4HighNibble(TerminalWork* r) {
    uint8_t* byte = Entry4ValueByte(r);
    if (byte == nullptr) return kRefused;
    // A blank column 7 means only one digit was typed at column 6. That digit must be 0, so "0"
    // clears the nibble while "5" on its own is refused.
    if (IsFieldBlank(r, 7)) {
        if (FieldChar(r, 6) != '0') return kRefused;
        return StorePackedField(kFieldHighNibble, byte, 0);
    }
    // Two digits with a lower bound of 1, so "00" is refused and zero can only be stored through
    // the single-digit form. For example, "07" stores 7 in bits 7-4.
    const uint8_t value = ParseByteAt(r, 6, 2, 1, 15);
    if (value == 255) return kRefused;
    return StorePackedField(kFieldHighNibble, byte, value);
}

uint8_t ReadEntry4HighNibble(TerminalWork* r) {
    const uint8_t* byte = Entry4ValueByte(r);
    if (byte == nullptr) return kRefused;
    // The read-back mirrors the input forms: a stored 0 is shown as the single digit "0", and 7 is
    // shown as "07".
    const uint8_t value = GetHighNibble(*byte);
    if (value == 0) {
        AppendDigit(r, 0);
    } else {
        AppendNumber(r, value, 2, 10);
    }
    return kShown;
}

// ---- 422: eight items, each an entry number 01-48 or a dial number of up to 11 digits ----

inline constexpr uint8_t kListItems422 = 8;
inline constexpr unsigned kEntries422Size = 4, kNumbers422Size = 6;
inline constexpr uint8_t kNumber422Digits = 11;
inline constexpr uint8_t kValue422Column = 8;
inline constexpr uint8_t kEntry48Count = 48;

inline uint8_t* Entry422(unsigned item) {
    return Record1<kEntries422Size>(g_Entries422, item);
}
inline uint8_t* Number422(unsigned item) {
    return Record1<kNumbers422Size>(g_Numbers422, item);
}

// An item holds either an entry number or a dial number. Writing the entry always zeroes the six
// number bytes, and callers pass only items 1-8.
void StoreListItem422(unsigned item, uint8_t entry) {
    Entry422(item)[0] = entry;
    std::memset(Number422(item), 0, kNumbers422Size);
}

// Type 1 takes exactly two digits (00 empties the item, or with item 0 all items); type 2 a
// number, which empties the entry number. No read-back for type 1.
uint8_t SetNumberOrEntryList(TerminalWork* r) {
    // Item 0 is accepted here only so that the type 1 value 00 can clear all items; the read
    // handler allows only 1-8.
    const uint8_t item = ParseByteAt(r, 4, 1, 0, kListItems422);
    const uint8_t type = ParseByteAt(r, 6, 1, 1, 2);
    if (item == 255 || type == 255) return kRefused;
    const uint8_t col = FieldColumn(kValue422Column);
    if (type == 1) {
        // Exactly two leading digits must be typed, so "5" and "123" are both refused before the
        // 00-48 range is checked.
        if (CountLeadingDigits(r->DisplayLine + col, kNumber422Digits) != 2) return kRefused;
        const uint8_t entry = ParseByteAt(r, kValue422Column, 2, 0, kEntry48Count);
        // Item 0 with any entry other than 00 is refused, so "0,1,00" is the only form that clears
        // all eight items.
        if (entry == 255 || (item == 0 && entry != 0)) return kRefused;
        if (item == 0) {
            for (unsigned i = 1; i <= kListItems422; ++i) StoreListItem422(i, 0);
        } else {
            StoreListItem422(item, entry);
        }
        return kStored;
    }
    // A dial number needs a real item, so item 0 is refused here.
    if (item == 0) return kRefused;
    uint8_t* number = Number422(item);
    // The entry is zeroed before the digits are parsed, which makes the item read back as type 2.
    Entry422(item)[0] = 0;
    ParseDialDigits(r, kNumber422Digits, col, number);
    return VerifyDialDigits(r, kNumber422Digits, col, number);
}

uint8_t ReadNumberOrEntryList(TerminalWork* r) {
    const uint8_t item = ParseByteAt(r, 4, 1, 1, kListItems422);
    if (item == 255) return kRefused;
    const uint8_t entry = Entry422(item)[0];
    const uint8_t* number = Number422(item);
    bool hasNumber = false;
    // Any nonzero byte among the six number bytes counts as a stored number.
    for (unsigned i = 0; i < kNumbers422Size; ++i) hasNumber = hasNumber || number[i] != 0;
    // A number is shown only when the entry is 0. An entry of 0 with an all-zero number shows as
    // "1,00".
    if (entry == 0 && hasNumber) {
        AppendDigit(r, 2);
        AppendComma(r);
        AppendDialDigits(r, kNumber422Digits, number);
    } else {
        AppendDigit(r, 1);
        AppendComma(r);
        AppendNumber(r, entry, 2, 10);
    }
    return kShown;
}

// ---- 699: the action of a ScheduleEntry, type 0-12 with its parameters ----

inline constexpr uint8_t kScheduleCount = 15;
inline constexpr uint8_t kScheduleDays = 7, kScheduleEntries = 4;
inline constexpr unsigned kScheduleDaySize = 32, kScheduleEntrySize = 8;
inline constexpr uint8_t kActionTypes = 13;  // 0-12
inline constexpr uint8_t kActionTypeByte = 4;
// In the typed line the type is at column 11, the first parameter at column 14 and the second at
// column 17.
inline constexpr uint8_t kTypeColumn = 11, kFirstParamColumn = 14, kSecondParamColumn = 17;

// Where a parameter is kept: a nibble of byte 5 or 6 of the entry.
struct ParamNibble {
    uint8_t Byte;
    bool High;
};
// Per type the highest value of each parameter (0: the type takes none) and its nibble.
struct ActionForm {
    uint8_t FirstMax;
    uint8_t SecondMax;
    ParamNibble First;
    ParamNibble Second;
};
// kNoParam's byte 0 is never touched, because every reader and writer checks the form's maximum
// first.
constexpr ParamNibble kParam5Low{5, false}, kParam5High{5, true}, kParam6Low{6, false}, kNoParam{0, false};
constexpr ActionForm kNoParams{0, 0, kNoParam, kNoParam};
constexpr ActionForm kOneParam{14, 0, kParam5Low, kNoParam};
constexpr ActionForm kTwoParams{14, 14, kParam5Low, kParam5High};
constexpr ActionForm kOneSmallParam{6, 0, kParam6Low, kNoParam};
constexpr ActionForm kSmallAndParam{6, 14, kParam6Low, kParam5Low};
// The table is indexed by action type. For example, type 10 takes a first parameter of 1-6 in the
// low nibble of byte 6 and a second of 1-14 in the low nibble of byte 5.
constexpr ActionForm kActionForms[kActionTypes] = {
    kNoParams,      kOneParam,      kTwoParams, kTwoParams,     kOneParam, kTwoParams,     kTwoParams,
    kOneSmallParam, kOneSmallParam, kNoParams,  kSmallAndParam, kNoParams, kSmallAndParam,
};
// A stored type outside 0-12 shows like a type without parameters.
inline const ActionForm& ActionFormOf(uint8_t type) {
    return type < kActionTypes ? kActionForms[type] : kNoParams;
}

// ScheduleEntry k (1-4) of day d (0-6) of schedule s (1-15); nullptr outside.
uint8_t* ScheduleEntryAt(unsigned s, unsigned d, unsigned k) {
    if (s < 1 || s > kScheduleCount || d >= kScheduleDays || k < 1 || k > kScheduleEntries) return nullptr;
    // Schedule s starts s whole schedules into g_ScheduleTable. Each 32-byte day holds four 8-byte
    // entries, so schedule 2, day 3, entry 4 lies at 2*kScheduleSize + 96 + 24.
    return g_ScheduleTable + s * kScheduleSize + d * kScheduleDaySize + (k - 1) * kScheduleEntrySize;
}

inline uint8_t GetParam(const uint8_t* entry, ParamNibble at) {
    return at.High ? GetHighNibble(entry[at.Byte]) : GetLowNibble(entry[at.Byte]);
}
inline uint8_t StoreParam(uint8_t* entry, ParamNibble at, uint8_t value) {
    return StorePackedField(at.High ? kFieldHighNibble : kFieldLowNibble, entry + at.Byte, value);
}

// A parameter of two digits 01-max, or, where the form takes none (max 0), a blank column.
bool ParseActionParam(const TerminalWork* r, uint8_t col, uint8_t max, uint8_t* value) {
    // When the form takes no parameter, the column must be blank, so stray digits there refuse the
    // whole line.
    if (max == 0) return IsFieldBlank(r, col);
    const uint32_t v = ParseWideAt(r, col, 2, 1, max);
    if (v == kWideRefused) return false;
    *value = static_cast<uint8_t>(v);
    return true;
}

struct ScheduleKeys {
    uint8_t FirstSchedule, LastSchedule, FirstDay, LastDay, FirstEntry, LastEntry;
};

// Schedule 00 means 1-15, day 7 all days, entry 0 all entries.
bool ParseScheduleKeys(const TerminalWork* r, ScheduleKeys* k) {
    // The day accepts 0-7, with 7 standing for all days. For example, "00", "7" and "0" select
    // 15*7*4 = 420 entries.
    const uint8_t schedule = ParseByteAt(r, 4, 2, 0, kScheduleCount);
    const uint8_t day = ParseByteAt(r, 7, 1, 0, kScheduleDays);
    const uint8_t entry = ParseByteAt(r, 9, 1, 0, kScheduleEntries);
    if (schedule == 255 || day == 255 || entry == 255) return false;
    k->FirstSchedule = schedule == 0 ? 1 : schedule;
    k->LastSchedule = schedule == 0 ? kScheduleCount : schedule;
    k->FirstDay = day == kScheduleDays ? 0 : day;
    k->LastDay = day == kScheduleDays ? kScheduleDays - 1 : day;
    k->FirstEntry = entry == 0 ? 1 : entry;
    k->LastEntry = entry == 0 ? kScheduleEntries : entry;
    return true;
}

// Writes the type and the nibbles of the parameters it takes; the others keep their contents.
uint8_t StoreScheduleAction(uint8_t* entry, uint8_t type, const ActionForm& form, uint8_t first,
                            uint8_t second) {
    // The type goes in the low nibble of byte 4, and any failed store is reported as
    // kReadBackDiffers.
    if (StorePackedField(kFieldLowNibble, entry + kActionTypeByte, type) != kStored) return kReadBackDiffers;
    if (form.FirstMax != 0 && StoreParam(entry, form.First, first) != kStored) return kReadBackDiffers;
    if (form.SecondMax != 0 && StoreParam(entry, form.Second, second) != kStored) return kReadBackDiffers;
    return kStored;
}

uint8_t SetScheduleAction(TerminalWork* r) {
    ScheduleKeys k;
    const uint8_t type = ParseByteAt(r, kTypeColumn, 2, 0, kActionTypes - 1);
    if (!ParseScheduleKeys(r, &k) || type == 255) return kRefused;
    // The type has already been checked to be 0-12, so the table is indexed directly without
    // ActionFormOf.
    const ActionForm& form = kActionForms[type];
    uint8_t first = 0, second = 0;
    if (!ParseActionParam(r, kFirstParamColumn, form.FirstMax, &first)) return kRefused;
    // The second column is checked only when the first parameter exists. A form with one parameter
    // then requires column 17 to be blank.
    if (form.FirstMax != 0 && !ParseActionParam(r, kSecondParamColumn, form.SecondMax, &second))
        return kRefused;
    // The loops stop at the first entry whose read-back differs, and the entries written before it
    // keep their new action.
    for (unsigned s = k.FirstSchedule; s <= k.LastSchedule; ++s) {
        for (unsigned d = k.FirstDay; d <= k.LastDay; ++d) {
            for (unsigned e = k.FirstEntry; e <= k.LastEntry; ++e) {
                const uint8_t result =
                    StoreScheduleAction(ScheduleEntryAt(s, d, e), type, form, first, second);
                if (result != kStored) return result;
            }
        }
    }
    return kStored;
}

// Always three fields: the type, then the parameters it takes, empty where it takes none.
uint8_t ReadScheduleAction(TerminalWork* r) {
    // Reading needs one concrete entry: schedule 01-15, day 0-6 and entry 1-4. A refused parse
    // yields 255, which ScheduleEntryAt rejects.
    const uint8_t schedule = ParseByteAt(r, 4, 2, 1, kScheduleCount);
    const uint8_t day = ParseByteAt(r, 7, 1, 0, kScheduleDays - 1);
    const uint8_t index = ParseByteAt(r, 9, 1, 1, kScheduleEntries);
    const uint8_t* entry = ScheduleEntryAt(schedule, day, index);  // nullptr for a refused key
    if (entry == nullptr) return kRefused;
    const uint8_t type = GetLowNibble(entry[kActionTypeByte]);
    const ActionForm& form = ActionFormOf(type);
    // For example, type 5 with parameters 3 and 7 shows "05,03,07", and type 0 shows "00,,".
    AppendNumber(r, type, 2, 10);
    AppendComma(r);
    if (form.FirstMax != 0) AppendNumber(r, GetParam(entry, form.First), 2, 10);
    AppendComma(r);
    if (form.SecondMax != 0) AppendNumber(r, GetParam(entry, form.Second), 2, 10);
    return kShown;
}

// ---- 9210 (Kind 1), 9211 (Kind 2): two numbers and two short values of items 1-3 ----

inline constexpr unsigned kNumbers9210Size = 18;
inline constexpr uint8_t kItems9210 = 3;
inline constexpr uint8_t kNumber9210Digits = 16, kValue9211Digits = 2;
inline constexpr unsigned kNumber9210Size = 8, kValue9211Byte = 15;
inline constexpr uint8_t kDial9210Column = 8;

// The digits of the current code's sub field and their count; nullptr when refused.
uint8_t* Entry3DialDigits(const TerminalWork* r, uint8_t* digits) {
    // Items are 1-3 on the line but zero-based for Record0, so item 1 is record 0.
    const uint8_t item = ParseByteAt(r, 4, 1, 1, kItems9210);
    const uint8_t sub = ParseByteAt(r, 6, 1, 1, 2);
    uint8_t* record = item == 255 ? nullptr : Record0<kNumbers9210Size>(g_Numbers9210, item - 1u);
    if (record == nullptr || sub == 255) return nullptr;
    // The kind picks the field. Kind 1 with sub 2 starts at byte 8, and kind 2 with sub 1 is byte
    // 16 (15 + 1).
    switch (CurrentKind()) {
        case 1:
            *digits = kNumber9210Digits;
            return record + kNumber9210Size * (sub - 1u);
        case 2:
            *digits = kValue9211Digits;
            return record + kValue9211Byte + sub;
        default:
            return nullptr;
    }
}

// 9210 clears its number with exactly the three digits 000.
uint8_t SetEntry3DialNumber(TerminalWork* r) {
    uint8_t n = 0;
    uint8_t* bytes = Entry3DialDigits(r, &n);
    if (bytes == nullptr) return kRefused;
    const uint8_t col = FieldColumn(kDial9210Column);
    // Only the 16-digit number has the clearing form. "000" zeroes all eight bytes, while "0000"
    // is parsed as ordinary dial digits.
    if (n == kNumber9210Digits && CountLeadingDigits(r->DisplayLine + col, n) == 3 &&
        HasNonZeroDigit(r, col, 3) == 0) {
        std::memset(bytes, 0, kNumber9210Size);
        return kStored;
    }
    ParseDialDigits(r, n, col, bytes);
    return VerifyDialDigits(r, n, col, bytes);
}

uint8_t ReadEntry3DialNumber(TerminalWork* r) {
    uint8_t n = 0;
    const uint8_t* bytes = Entry3DialDigits(r, &n);
    if (bytes == nullptr) return kRefused;
    AppendDialDigits(r, n, bytes);
    return kShown;
}

// ---- 824: two dates as BCD year, month, day ----

inline constexpr uint8_t kDates824 = 2;
inline constexpr unsigned kDate824Size = 3;
// Year, month and day are typed as two digits each, at columns 6, 9 and 12.
constexpr uint8_t kDateColumns[kDate824Size] = {6, 9, 12};

uint8_t* Date824(const TerminalWork* r) {
    const uint8_t item = ParseByteAt(r, 4, 1, 1, kDates824);
    return item == 255 ? nullptr : Record1<kDate824Size>(g_Dates824, item);
}

// All fields set, all 00 (no date), or year 00 with a month and a day.
uint8_t SetDateYmd(TerminalWork* r) {
    uint8_t* date = Date824(r);
    const uint8_t his[kDate824Size] = {99, 12, 31};
    uint8_t v[kDate824Size];
    // All three fields are parsed and range-checked before the item is looked at, so either
    // failure gives kRefused.
    for (unsigned i = 0; i < kDate824Size; ++i) {
        v[i] = ParseByteAt(r, kDateColumns[i], 2, 0, his[i]);
        if (v[i] == 255) return kRefused;
    }
    if (date == nullptr) return kRefused;
    // "00,03,15" is accepted (year 00 with a month and a day), "00,00,00" stores no date, and
    // "24,00,00" is refused.
    const bool monthAndDay = v[1] != 0 && v[2] != 0;
    const bool none = v[0] == 0 && v[1] == 0 && v[2] == 0;
    if (!monthAndDay && !none) return kRefused;
    for (unsigned i = 0; i < kDate824Size; ++i) {
        // Each decimal value is stored as BCD, so 24 becomes (2 << 4) | 4 = 0x24.
        const uint8_t bcd = static_cast<uint8_t>(((v[i] / 10) << 4) | (v[i] % 10));
        date[i] = bcd;
        if (date[i] != bcd) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadDateYmd(TerminalWork* r) {
    const uint8_t* date = Date824(r);
    if (date == nullptr) return kRefused;
    for (unsigned i = 0; i < kDate824Size; ++i) {
        if (i != 0) AppendComma(r);
        // Base 16 prints the BCD byte's two nibbles, so 0x24 shows as "24".
        AppendNumber(r, date[i], 2, 16);
    }
    return kShown;
}

}  // namespace schedule_actions

// Index i serves slot 200 + i; slots 200-203 use kAcceptingPair.
extern const HandlerPair g_HandlerSlots200[10] = {
    kAcceptingPair,                                                                     // 200
    kAcceptingPair,                                                                     // 201
    kAcceptingPair,                                                                     // 202
    kAcceptingPair,                                                                     // 203
    {schedule_actions::SetPortFourDigit, schedule_actions::ReadPortFourDigit},          // 204
    {schedule_actions::SetEntry4HighNibble, schedule_actions::ReadEntry4HighNibble},    // 205
    {schedule_actions::SetNumberOrEntryList, schedule_actions::ReadNumberOrEntryList},  // 206
    {schedule_actions::SetScheduleAction, schedule_actions::ReadScheduleAction},        // 207
    {schedule_actions::SetEntry3DialNumber, schedule_actions::ReadEntry3DialNumber},    // 208
    {schedule_actions::SetDateYmd, schedule_actions::ReadDateYmd},                      // 209
};

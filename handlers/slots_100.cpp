// Handler pairs of slots 100-109.
#include "engine/card_slots.h"
#include "engine/image.h"
#include "engine/references.h"
#include "engine/terminal_ordinals.h"
#include "handlers/handler_common.h"
#include "handlers/member_tables.h"
#include "handlers/system_info.h"

// ---- Slot 109: five system flags (9334) ---------------------------------------------------------

namespace five_flags {

// Flags 1-3 in bits 4-6 of byte 12 of g_SystemValues20, flags 4-5 in bits 6-7 of its byte 28.
struct FlagPlace {
    // Points straight into g_SystemValues20, so the table needs no lookup at run time.
    uint8_t* Byte;
    uint8_t Mask;
};
// Table order is flag order. Flag i is read from column 4 + 2i and shown in position i.
const FlagPlace kFiveFlags[5] = {
    {&g_SystemValues20[12], 0x10}, {&g_SystemValues20[12], 0x20}, {&g_SystemValues20[12], 0x40},
    {&g_SystemValues20[28], 0x40}, {&g_SystemValues20[28], 0x80},
};

uint8_t SetFiveFlags(TerminalWork* r) {
    uint8_t values[5];
    // All five fields are parsed before any store, so one bad field leaves every flag unchanged.
    for (uint8_t i = 0; i < 5; ++i) {
        values[i] = ParseByteAt(r, static_cast<uint8_t>(4 + 2 * i), 1, 0, 1);
        if (values[i] == 255) return kRefused;
    }
    // All five flags are stored before any is checked. Flags 1-3 share byte 12, so each check sees
    // the byte after all the stores.
    for (uint8_t i = 0; i < 5; ++i) StoreFlagBits(kFiveFlags[i].Byte, kFiveFlags[i].Mask, values[i]);
    uint8_t result = kStored;
    // The checks go on past a mismatch, and one result covers all five flags.
    for (uint8_t i = 0; i < 5; ++i) {
        if (VerifyFlagBits(*kFiveFlags[i].Byte, kFiveFlags[i].Mask, values[i]) != kStored)
            result = kReadBackDiffers;
    }
    return result;
}

uint8_t ReadFiveFlags(TerminalWork* r) {
    for (uint8_t i = 0; i < 5; ++i) {
        // The five flags are shown separated by commas, flag 1 first.
        if (i != 0) AppendComma(r);
        AppendFlag(r, (*kFiveFlags[i].Byte & kFiveFlags[i].Mask) != 0);
    }
    return kShown;
}

}  // namespace five_flags

// ---- System information, dial-number tables and schedule times: slots 100, 102, 103 and 106-108

namespace system_info {

// Count characters of a text; a byte 0 or 255 ends it and blanks fill the remaining places.
void AppendTextField(TerminalWork* r, const uint8_t* text, uint8_t count) {
    // Once a 0 or 255 byte is seen, every later place is a blank, even if bytes after it are not
    // 0. For example, "AB", 0, "CD" with count 6 shows "AB" and four blanks.
    bool ended = false;
    for (uint8_t i = 0; i < count; ++i) {
        if (!ended && (text[i] == 0 || text[i] == 255)) ended = true;
        AppendLineChar(r, ended ? ' ' : static_cast<char>(text[i]));
    }
}

// Slot 100, code 004: four hexadecimal digits of a 2-byte field, its first byte high.
inline void AppendInfoWord(TerminalWork* r, const uint8_t* field) {
    // The bytes 0x12 and 0x34, for example, show as 1234.
    AppendNumber(r, static_cast<uint16_t>((field[0] << 8) | field[1]), 4, 16);
}
// Code 003: six characters of a counted field, "-" for the places it does not fill.
inline constexpr uint8_t kInfoTextChars = 6;
// For example, four copied characters "ABCD" show as "ABCD--".
void AppendInfoText(TerminalWork* r, const uint8_t* field, uint8_t copied) {
    for (uint8_t i = 0; i < kInfoTextChars; ++i)
        AppendLineChar(r, i < copied ? static_cast<char>(field[i]) : '-');
}

// Sub-units whose card shows one field (record c + 1, else c + 2) and the one that shows two.
inline bool IsSingleFieldSubUnit(uint8_t u) {
    // For these sub-units, the first field is shown if it was copied, and the second one
    // otherwise.
    switch (u) {
        case 2:
        case 8:
        case 10:
        case 11:
        case 12:
        case 15:
        case 17:
        case 20:
        case 21:
        case 26:
        case 33:
            return true;
        default:
            return false;
    }
}
// Only this sub-unit shows both fields, separated by a blank; it needs both to have been copied.
inline constexpr uint8_t kTwoFieldSubUnit = 19;

// The card of a card-type item: its fields are copied with `copy` from the port information
// records after its slot column, and shown with `show`. Refused (nothing appended) for a type
// without a column, a sub-unit that shows nothing, or a missing field.
using InfoCopy = uint8_t (*)(uint8_t* buffer, uint8_t record);
template <typename Show>
uint8_t ReadCardInfo(TerminalWork* r, uint8_t item, InfoCopy copy, Show&& show) {
    const uint8_t column = MapCardTypeToColumn(item);
    // An item type without a slot column gives kNoSlotColumn or more.
    if (column >= kNoSlotColumn) return kRefused;
    const uint8_t unit = GetSlotSubUnit(column);
    uint8_t first[8] = {}, second[8] = {};
    // Both records after the column are copied before the sub-unit is looked at, even when only
    // one of them will be shown.
    const uint8_t a = copy(first, static_cast<uint8_t>(column + 1));
    const uint8_t b = copy(second, static_cast<uint8_t>(column + 2));
    if (IsSingleFieldSubUnit(unit)) {
        if (a != 0)
            show(first, a);
        else if (b != 0)
            show(second, b);
        else
            return kRefused;
        return kShown;
    }
    if (unit == kTwoFieldSubUnit && a != 0 && b != 0) {
        show(first, a);
        AppendLineChar(r, ' ');
        show(second, b);
        return kShown;
    }
    // A sub-unit in neither group shows nothing and is refused.
    return kRefused;
}

// Index of an item's status word (code 004) or text (code 003); -1 for other items.
int StatusWordIndexOf(uint8_t item) {
    switch (item) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 2:
            return 2;
        case 9:
            return 3;
        case 98:
            return 4;
        case 99:
            return 5;
        default:
            return -1;
    }
}
// Items 1, 90 and 91 map to texts 0-2.
int InfoTextIndexOf(uint8_t item) {
    switch (item) {
        case 1:
            return 0;
        case 90:
            return 1;
        case 91:
            return 2;
        default:
            return -1;
    }
}

// Item 3 is the main unit and item 7 the built-in card. The built-in card's information is at
// port-information record 33.
inline constexpr uint8_t kMainUnitItem = 3, kBuiltInItem = 7, kBuiltInRecord = 33;

uint8_t ReadInfoWords(TerminalWork* r, uint8_t item) {
    const int word = StatusWordIndexOf(item);
    if (word >= 0) {
        AppendNumber(r, g_InfoStatusWords[word], 4, 16);
        return kShown;
    }
    if (item == 90) {
        // Item 90 shows the sum of the words of items 98 and 99, cut to 16 bits.
        AppendNumber(r, static_cast<uint16_t>(g_InfoStatusWords[4] + g_InfoStatusWords[5]), 4, 16);
        return kShown;
    }
    uint8_t field[2] = {};
    if (item == kMainUnitItem || item == kBuiltInItem) {
        // Card flag 0 belongs to the main unit and flag 1 to the built-in card. Here a clear flag
        // gives kShown with nothing appended.
        if (g_CardFlags[item == kMainUnitItem ? 0 : 1] == 0) return kShown;  // not imported: no value
        const uint8_t copied =
            item == kMainUnitItem ? CopyMainUnitInfo2(field) : CopyPortInfo2(field, kBuiltInRecord);
        if (copied == 0) return kRefused;
        AppendInfoWord(r, field);
        return kShown;
    }
    // Every other item is read as a card's two-byte status word.
    return ReadCardInfo(r, item, CopyPortInfo2, [r](const uint8_t* f, uint8_t) { AppendInfoWord(r, f); });
}

uint8_t ReadInfoTexts(TerminalWork* r, uint8_t item) {
    // Item 0 is the main-unit text; it comes before the index table, which has no entry for it.
    if (item == 0) {
        AppendTextField(r, g_MainUnitText, kInfoTextChars);
        return kShown;
    }
    const int text = InfoTextIndexOf(item);
    if (text >= 0) {
        AppendTextField(r, g_InfoTexts[text], kInfoTextChars);
        return kShown;
    }
    uint8_t field[8] = {};
    if (item == kMainUnitItem || item == kBuiltInItem) {
        // Unlike the word reader, a clear card flag is refused here.
        if (g_CardFlags[item == kMainUnitItem ? 0 : 1] == 0) return kRefused;
        const uint8_t copied =
            item == kMainUnitItem ? CopyMainUnitInfo6(field) : CopyPortInfo8(field, kBuiltInRecord);
        if (copied == 0) return kRefused;
        AppendInfoText(r, field, copied);
        return kShown;
    }
    // Every other item shows a card's text of up to eight copied bytes, of which AppendInfoText
    // shows six places.
    return ReadCardInfo(r, item, CopyPortInfo8,
                        [r](const uint8_t* f, uint8_t n) { AppendInfoText(r, f, n); });
}

// Code 020: the low nibble of byte 5 of the TerminalWork record that the item's configuration
// byte names; refused while the byte is 0.
uint8_t ReadTerminalInfo(TerminalWork* r, uint8_t item) {
    // Items 1 to kInfoTerminalItems index g_InfoTerminalRecords from 0.
    if (item < 1 || item > kInfoTerminalItems) return kRefused;
    const TerminalWork* t = GetTerminalWork(g_InfoTerminalRecords[item - 1]);
    if (t == nullptr) return kRefused;
    // The nibble is shown as one decimal digit.
    AppendNumber(r, GetLowNibble(t->PortState[5]), 1, 10);
    return kShown;
}

// Code 861: items 01, 02, 11-43 and 51.
uint8_t ReadCode861(TerminalWork* r, uint8_t item) {
    // Items outside these ranges are refused before GetCode861Item is called.
    const bool shown = item == 1 || item == 2 || (item >= 11 && item <= 43) || item == 51;
    if (!shown) return kRefused;
    AppendNumber(r, GetCode861Item(item), 3, 10);
    return kShown;
}

uint8_t ReadSystemInfo(TerminalWork* r) {
    // The two-digit item 00-99 at column 4 is shared by every kind, and the kind picks the code.
    // Kinds 4 and above 5 are refused.
    const uint8_t item = ParseByteAt(r, 4, 2, 0, 99);
    if (item == 255) return kRefused;
    switch (CurrentKind()) {
        case 1:
            return ReadInfoWords(r, item);
        case 2:
            return ReadTerminalInfo(r, item);
        case 3:
            return ReadInfoTexts(r, item);
        case 5:
            return ReadCode861(r, item);
        default:
            return kRefused;
    }
}

// Slot 102: tables of dial numbers, high nibble first. A clear form is a number of that many
// zeros (0: the table has none); code 089 keeps a port in byte 8 and clears by port 000.
struct DialNumberTable {
    // Base points at the table's first entry; entries are numbered from 1.
    uint8_t* Base;
    uint8_t Entries;
    uint8_t EntrySize;
    // Digits is the number of dial digits held in an entry, and EntryDigits is the width of the
    // typed entry key.
    uint8_t Digits;
    uint8_t EntryDigits;
    // ClearOneZeros is the zero count that clears one entry, and ClearAllZeros is the count that
    // clears every entry under key 0.
    uint8_t ClearOneZeros;
    uint8_t ClearAllZeros;
};

inline constexpr uint8_t kDialKindWithPort = 6;
inline constexpr unsigned kDialPortByte = 8;
// For the port form, the port is at column 7 and its number at column 11.
inline constexpr uint8_t kDialPortColumn = 7, kDialPortNumberColumn = 11;

// For example, kind 1 has 64 entries of 8 bytes with ten digits each. One entry is cleared by
// "00000", and key 00 with "0" clears all. Kind 4 has ClearAllZeros 0, so its key 0 is always
// refused.
bool DialNumberTableOf(uint8_t kind, DialNumberTable* t) {
    switch (kind) {
        case 1:
            *t = {g_DialNumbers142, 64, 8, 10, 2, 5, 1};
            return true;
        case 3:
            *t = {g_DialNumbers168, 32, 6, 12, 2, 5, 5};
            return true;
        case 4:
            *t = {g_DialNumbers035, 3, 8, 16, 1, 1, 0};
            return true;
        case 5:
            *t = {g_DialNumbers9308, 16, 8, 16, 2, 6, 6};
            return true;
        case 6:
            *t = {g_DialNumbers089, 60, 12, 16, 2, 0, 0};
            return true;
        case 7:
            *t = {g_DialNumbers423, 80, 8, 16, 2, 1, 1};
            return true;
        case 8:
            *t = {g_DialNumbers371, 32, 6, 12, 2, 1, 1};
            return true;
        case 9:
            *t = {g_DialNumbers9329, 16, 8, 16, 2, 6, 6};
            return true;
        default:
            return false;
    }
}

inline uint8_t* DialEntry(const DialNumberTable& t, unsigned n) {
    return RecordAt1(t.Base, t.Entries, t.EntrySize, n);
}

// Digits typed from a column, at most max.
uint8_t TypedDigits(const TerminalWork* r, uint8_t col, uint8_t max) {
    uint8_t n = 0;
    while (n < max) {
        const char c = FieldChar(r, static_cast<uint8_t>(col + n));
        if (c < '0' || c > '9') break;
        ++n;
    }
    return n;
}
// True when the field holds exactly `zeros` zeros (never for 0).
bool IsZeroField(const TerminalWork* r, uint8_t col, uint8_t typed, uint8_t zeros) {
    // Zero count 0 never matches, which turns off that clear form. A count of 5, for example,
    // matches only when exactly "00000" is typed.
    if (zeros == 0 || typed != zeros) return false;
    for (uint8_t i = 0; i < typed; ++i) {
        if (FieldChar(r, static_cast<uint8_t>(col + i)) != '0') return false;
    }
    return true;
}

// Zeroes the first `bytes` bytes of entry n, or of every entry for n = 0, and reads them back.
uint8_t ClearDialEntries(const DialNumberTable& t, unsigned n, unsigned bytes) {
    // Entry 0 covers entries 1 to Entries. The loop goes on past a mismatch and reports it at the
    // end.
    const unsigned first = n == 0 ? 1 : n, last = n == 0 ? t.Entries : n;
    uint8_t result = kStored;
    for (unsigned e = first; e <= last; ++e) {
        uint8_t* entry = DialEntry(t, e);
        for (unsigned i = 0; i < bytes; ++i) entry[i] = 0;
        for (unsigned i = 0; i < bytes; ++i) {
            if (entry[i] != 0) result = kReadBackDiffers;
        }
    }
    return result;
}

uint8_t StoreDialNumber(TerminalWork* r, const DialNumberTable& t, uint8_t* entry, uint8_t col) {
    // The digits are parsed into the entry and then checked against the same columns of the line.
    ParseDialDigits(r, t.Digits, FieldColumn(col), entry);
    return VerifyDialDigits(r, t.Digits, FieldColumn(col), entry);
}

uint8_t SetDialNumberWithPort(TerminalWork* r, const DialNumberTable& t, uint8_t n) {
    const uint8_t terminal = ParseTerminalAt(r, kDialPortColumn);
    if (terminal == kTerminalRefused) return kRefused;
    const uint8_t port = TerminalToPortIndex(terminal);
    const bool noNumber = IsFieldBlank(r, kDialPortNumberColumn);
    // Port 000 with a blank number clears bytes 0-8, so the port byte goes too. With entry 0, it
    // clears every entry.
    if (port == 0 && noNumber) return ClearDialEntries(t, n, kDialPortByte + 1);
    // A real port needs a number and an entry from 1 up; a number after port 000 is refused.
    if (port == 0 || port == kTerminalRefused || noNumber || n == 0) return kRefused;
    uint8_t* entry = DialEntry(t, n);
    // The port byte is written and verified before the digits, so a digit failure leaves the new
    // port in place.
    entry[kDialPortByte] = port;
    if (entry[kDialPortByte] != port) return kReadBackDiffers;
    return StoreDialNumber(r, t, entry, kDialPortNumberColumn);
}

uint8_t SetDialNumberTable(TerminalWork* r) {
    DialNumberTable t;
    if (!DialNumberTableOf(CurrentKind(), &t)) return kRefused;
    // The entry key is one or two digits at column 4, and 0 is allowed only as the clear-all key.
    const uint8_t n = ParseByteAt(r, 4, t.EntryDigits, 0, t.Entries);
    if (n == 255) return kRefused;
    if (CurrentKind() == kDialKindWithPort) return SetDialNumberWithPort(r, t, n);

    // The number starts one column after the key. For example, a two-digit key puts it at column
    // 7, and a one-digit key at column 6.
    const uint8_t col = static_cast<uint8_t>(4 + t.EntryDigits + 1);
    const uint8_t typed = TypedDigits(r, col, t.Digits);
    if (n == 0) {
        if (!IsZeroField(r, col, typed, t.ClearAllZeros)) return kRefused;
        return ClearDialEntries(t, 0, t.EntrySize);
    }
    // A matching zero field clears the whole entry instead of storing zeros as digits.
    if (IsZeroField(r, col, typed, t.ClearOneZeros)) return ClearDialEntries(t, n, t.EntrySize);
    return StoreDialNumber(r, t, DialEntry(t, n), col);
}

// A port byte of code 089 that names no port is shown as none.
inline bool IsShownPort(uint8_t p) {
    // Ports 1-108 and 129-206 are shown; any other byte is shown as terminal 0.
    return (p >= 1 && p <= 108) || (p >= 129 && p <= 206);
}

uint8_t ReadDialNumberTable(TerminalWork* r) {
    DialNumberTable t;
    if (!DialNumberTableOf(CurrentKind(), &t)) return kRefused;
    // Reading takes entries from 1 only. A refused key gives 255 and is turned into nullptr before
    // the lookup.
    const uint8_t n = ParseByteAt(r, 4, t.EntryDigits, 1, t.Entries);
    const uint8_t* entry = n == 255 ? nullptr : DialEntry(t, n);
    if (entry == nullptr) return kRefused;
    if (CurrentKind() == kDialKindWithPort) {
        const uint8_t port = entry[kDialPortByte];
        AppendTerminalNumber(r, IsShownPort(port) ? port : 0);
        AppendComma(r);
    }
    AppendDialDigits(r, t.Digits, entry);
    return kShown;
}

// Slot 103, code 698: start and end times (BCD bytes 0-3 of a ScheduleEntry) of schedules 1-16
// (key 99 the sixteenth, 00 all), days 0-6 (7 all) and entries 1-4 (0 all, only to clear).
inline constexpr uint8_t kScheduleAllKey = 0, kSixteenthScheduleKey = 99, kSixteenthSchedule = 16;
inline constexpr uint8_t kScheduleAllDays = 7, kScheduleDays = 7, kScheduleEntries = 4;
inline constexpr unsigned kScheduleDaySize = 32, kScheduleEntrySize = 8;
inline constexpr uint8_t kScheduleStartColumn = 11, kScheduleEndColumn = 16;

uint8_t* ScheduleTimes(unsigned schedule, unsigned day, unsigned entry) {
    // Schedule 0 and day or entry numbers out of range give nullptr.
    if (schedule < 1 || schedule >= kSchedules || day >= kScheduleDays || entry < 1 ||
        entry > kScheduleEntries) {
        return nullptr;
    }
    // For example, schedule 2, day 3, entry 4 is at 2 * kScheduleSize + 96 + 24.
    return g_ScheduleTable + schedule * kScheduleSize + day * kScheduleDaySize +
           (entry - 1) * kScheduleEntrySize;
}

// Schedule key 01-15 or 99 to the schedule number; 0 for any other key.
inline uint8_t ScheduleOfKey(uint8_t key) {
    // For example, key 07 gives schedule 7, key 99 gives 16, and key 50 gives 0.
    if (key >= 1 && key <= 15) return key;
    return key == kSixteenthScheduleKey ? kSixteenthSchedule : 0;
}

// A time of four digits (hour tens 0-2, units, minute tens 0-5, units) as minutes from 00:00;
// -1 when a digit is out of its range or the time lies after 24:00.
int ParseScheduleTime(const TerminalWork* r, uint8_t col, uint8_t* bcdHour, uint8_t* bcdMinute) {
    // Per-digit limits: hour tens 0-2, any hour units, minute tens 0-5, any minute units.
    static constexpr uint8_t kDigitMax[4] = {2, 9, 5, 9};
    uint8_t d[4];
    for (uint8_t i = 0; i < 4; ++i) {
        d[i] = ParseByteAt(r, static_cast<uint8_t>(col + i), 1, 0, kDigitMax[i]);
        if (d[i] == 255) return -1;
    }
    const int minutes = (d[0] * 10 + d[1]) * 60 + d[2] * 10 + d[3];
    // 24:00 itself, 1440 minutes, is accepted. 24:01 is refused, and so is 29:00, which passes the
    // digit limits.
    if (minutes > 24 * 60) return -1;
    *bcdHour = static_cast<uint8_t>((d[0] << 4) | d[1]);
    *bcdMinute = static_cast<uint8_t>((d[2] << 4) | d[3]);
    return minutes;
}

uint8_t SetScheduleTime(TerminalWork* r) {
    // The key is at columns 4-5, the day at column 7 (7 for all) and the entry at column 9 (0 for
    // all).
    const uint8_t key = ParseByteAt(r, 4, 2, 0, 99);
    const uint8_t day = ParseByteAt(r, 7, 1, 0, kScheduleAllDays);
    const uint8_t entry = ParseByteAt(r, 9, 1, 0, kScheduleEntries);
    if (key == 255 || day == 255 || entry == 255) return kRefused;
    // Only keys 00, 01-15 and 99 go on.
    if (key != kScheduleAllKey && ScheduleOfKey(key) == 0) return kRefused;
    const unsigned firstSchedule = key == kScheduleAllKey ? 1 : ScheduleOfKey(key);
    const unsigned lastSchedule = key == kScheduleAllKey ? kSixteenthSchedule : firstSchedule;
    const unsigned firstDay = day == kScheduleAllDays ? 0 : day;
    const unsigned lastDay = day == kScheduleAllDays ? kScheduleDays - 1 : day;

    // The clear form is "00" at columns 11-12 followed by a blank at column 13.
    const bool clear = FieldChar(r, kScheduleStartColumn) == '0' &&
                       FieldChar(r, kScheduleStartColumn + 1) == '0' &&
                       IsFieldBlank(r, kScheduleStartColumn + 2);
    if (clear) {
        const unsigned firstEntry = entry == 0 ? 1 : entry, lastEntry = entry == 0 ? kScheduleEntries : entry;
        for (unsigned s = firstSchedule; s <= lastSchedule; ++s) {
            for (unsigned d = firstDay; d <= lastDay; ++d) {
                for (unsigned k = firstEntry; k <= lastEntry; ++k) {
                    uint8_t* times = ScheduleTimes(s, d, k);
                    // Cleared times are not read back.
                    for (unsigned i = 0; i < 4; ++i) times[i] = 0;
                }
            }
        }
        return kStored;
    }

    // Storing a time needs one named entry; entry 0 is accepted only for clearing.
    if (entry == 0) return kRefused;
    uint8_t times[4];  // start minute, start hour, end minute, end hour
    // Bytes 1 and 0 receive the start hour and minute, and bytes 3 and 2 the end hour and minute.
    const int start = ParseScheduleTime(r, kScheduleStartColumn, &times[1], &times[0]);
    const int end = ParseScheduleTime(r, kScheduleEndColumn, &times[3], &times[2]);
    // The end may equal the start but not come before it.
    if (start < 0 || end < 0 || start > end) return kRefused;
    for (unsigned s = firstSchedule; s <= lastSchedule; ++s) {
        for (unsigned d = firstDay; d <= lastDay; ++d) {
            uint8_t* stored = ScheduleTimes(s, d, entry);
            for (unsigned i = 0; i < 4; ++i) stored[i] = times[i];
            for (unsigned i = 0; i < 4; ++i) {
                // Each stored byte is compared nibble by nibble. The first mismatch stops the
                // loop, and earlier schedules and days keep the new times.
                if (GetHighNibble(stored[i]) != GetHighNibble(times[i]) ||
                    GetLowNibble(stored[i]) != GetLowNibble(times[i])) {
                    return kReadBackDiffers;
                }
            }
        }
    }
    return kStored;
}

uint8_t ReadScheduleTime(TerminalWork* r) {
    // A refused or unknown key gives schedule 0, and a refused day or entry gives 255. Both are
    // turned into nullptr by ScheduleTimes.
    const uint8_t schedule = ScheduleOfKey(ParseByteAt(r, 4, 2, 1, 99));
    const uint8_t day = ParseByteAt(r, 7, 1, 0, kScheduleDays - 1);
    const uint8_t entry = ParseByteAt(r, 9, 1, 1, kScheduleEntries);
    const uint8_t* times = ScheduleTimes(schedule, day, entry);
    if (times == nullptr) return kRefused;
    // The shown order is hour then minute, so the result reads as "HHMM,HHMM".
    static constexpr uint8_t kShownOrder[4] = {1, 0, 3, 2};  // start hour, minute, end hour, minute
    for (uint8_t i = 0; i < 4; ++i) {
        if (i == 2) AppendComma(r);
        AppendDigit(r, GetHighNibble(times[kShownOrder[i]]));
        AppendDigit(r, GetLowNibble(times[kShownOrder[i]]));
    }
    return kShown;
}

// Slot 106: one-digit settings in nibbles of system bytes, by Kind.
struct NibbleSetting {
    // Byte points at the system byte, and High picks its nibble. Lo and Hi bound the digit that is
    // accepted.
    uint8_t* Byte;
    bool High;
    uint8_t Lo;
    uint8_t Hi;
    bool Notify;  // NotifyWordTableChanged after a clean store
};

// Kinds 0 and 1 share byte 15 as its low and high nibble, and kinds 4 and 5 likewise share
// g_Value9214[0]. Kind 7 accepts 1-8, while the others start at 0.
bool NibbleSettingOf(uint8_t kind, NibbleSetting* s) {
    switch (kind) {
        case 0:
            *s = {&g_SystemValues55[15], false, 0, 8, true};
            return true;  // 047
        case 1:
            *s = {&g_SystemValues55[15], true, 0, 8, true};
            return true;  // 074
        case 2:
            *s = {&g_SystemValues55[17], true, 0, 8, true};
            return true;  // 075
        case 3:
            *s = {&g_SystemValues130[0], true, 0, 7, true};
            return true;  // 076
        case 4:
            *s = {&g_Value9214[0], false, 0, 7, true};
            return true;  // 9214
        case 5:
            *s = {&g_Value9214[0], true, 0, 7, true};
            return true;  // 9215
        case 6:
            *s = {&g_LooseValuesD[24], false, 0, 8, false};
            return true;  // 350
        case 7:
            *s = {&g_Value9438[0], true, 1, 8, false};
            return true;  // 9440
        default:
            return false;
    }
}

uint8_t SetSystemNibbleField(TerminalWork* r) {
    NibbleSetting s;
    if (!NibbleSettingOf(CurrentKind(), &s)) return kRefused;
    // The one-digit value is at column 4 and is checked against the setting's own range.
    const uint8_t value = ParseByteAt(r, 4, 1, s.Lo, s.Hi);
    if (value == 255) return kRefused;
    const uint8_t result = StorePackedField(s.High ? kFieldHighNibble : kFieldLowNibble, s.Byte, value);
    // The notification is sent only when the store verified.
    if (result == kStored && s.Notify) NotifyWordTableChanged();
    return result;
}

uint8_t ReadSystemNibbleField(TerminalWork* r) {
    NibbleSetting s;
    if (!NibbleSettingOf(CurrentKind(), &s)) return kRefused;
    AppendDigit(r, s.High ? GetHighNibble(*s.Byte) : GetLowNibble(*s.Byte));
    return kShown;
}

// Slot 107: read-only status values, by Kind.
inline constexpr unsigned kStatusWordByte = 68;  // of g_SystemValues122
inline constexpr unsigned kModeByte697 = 481;    // of g_SystemValues80
inline constexpr uint8_t kStatus021One = 0x10;

uint8_t ReadSystemStatus(TerminalWork* r) {
    switch (CurrentKind()) {
        case 1:
            // Kind 1 shows the 32-bit word at byte 68 as eight hexadecimal digits.
            AppendNumber32(r, GetDword(&g_SystemValues122[kStatusWordByte]), 8, 16);
            return kShown;
        case 2:
            // Kind 2 shows 1 when status byte 0 is 0, or when bit 4 of status byte 1 is set.
            AppendFlag(r, g_Status021[0] == 0 || (g_Status021[1] & kStatus021One) != 0);
            return kShown;
        case 5:
            AppendDigit(r, GetLowNibble(g_Status9410[0]));
            return kShown;
        case 6:
            // Kind 6 shows bits 7-6 of byte 481 as one digit, 0-3.
            AppendDigit(r, GetBits76(g_SystemValues80[kModeByte697]));
            return kShown;
        default:
            return kRefused;
    }
}

// Slot 108, code 9306: entries 1-8 of four dial digits at byte 36 + 2n of g_SystemValues40.
inline constexpr uint8_t kShortNumberEntries = 8, kShortNumberDigits = 4, kShortNumberClearDigits = 5;
inline constexpr uint8_t kShortNumberColumn = 6;

uint8_t* ShortNumberEntry(unsigned n) {
    // Entry n is at byte 36 + 2n, so entry 1 is at byte 38 and entry 8 at byte 52. Any other n
    // gives nullptr.
    return (n >= 1 && n <= kShortNumberEntries) ? &g_SystemValues40[36 + 2 * n] : nullptr;
}

uint8_t SetShortNumberList(TerminalWork* r) {
    // The entry number is one digit at column 4; a refusal (255) gives nullptr.
    uint8_t* entry = ShortNumberEntry(ParseByteAt(r, 4, 1, 1, kShortNumberEntries));
    if (entry == nullptr) return kRefused;
    // Counting stops at five digits, so five is the most that can be seen here.
    const uint8_t typed = TypedDigits(r, kShortNumberColumn, kShortNumberClearDigits);
    // Five digits are the clear form only when all five are zeros; any other five-digit field is
    // refused.
    if (typed == kShortNumberClearDigits) {
        if (!IsZeroField(r, kShortNumberColumn, typed, kShortNumberClearDigits)) return kRefused;
        entry[0] = 0;
        entry[1] = 0;
        // The cleared bytes are not read back.
        return kStored;
    }
    if (typed == 0) return kRefused;
    // One to four digits are stored in the four-digit form.
    ParseDialDigits(r, kShortNumberDigits, FieldColumn(kShortNumberColumn), entry);
    return VerifyDialDigits(r, kShortNumberDigits, FieldColumn(kShortNumberColumn), entry);
}

uint8_t ReadShortNumberList(TerminalWork* r) {
    const uint8_t* entry = ShortNumberEntry(ParseByteAt(r, 4, 1, 1, kShortNumberEntries));
    if (entry == nullptr) return kRefused;
    AppendDialDigits(r, kShortNumberDigits, entry);
    return kShown;
}

}  // namespace system_info

// ---- Slot 104: the alternative member and value tables (653, 652) -----------------------------

namespace member_list_alt {

struct AltTables {
    // Own is the table being edited, and Other is the table that a moved position is cleared from.
    // Highest is the top value that is accepted.
    uint8_t* Own;
    uint8_t* Other;
    uint8_t Highest;
};

// 653 (Kind 1) edits g_AltMemberTable with values 00-96, 652 (Kind 2) g_AltValueTable with 00-15.
bool AltTablesOf(uint8_t kind, AltTables* t) {
    if (kind == 1)
        *t = {g_AltMemberTable, g_AltValueTable, kMemberLastNumber};
    else if (kind == 2)
        *t = {g_AltValueTable, g_AltMemberTable, 15};
    else
        return false;
    return true;
}

uint8_t SetMemberListAlt(TerminalWork* r) {
    AltTables t{};
    if (!AltTablesOf(CurrentKind(), &t)) return kRefused;
    // The row is at column 4, the position at column 7 (00-kMemberPositions) and the value at
    // column 10.
    const uint8_t row = ParseByteAt(r, 4, 2, 1, kMemberLastRow);
    const uint8_t position = ParseByteAt(r, 7, 2, 0, kMemberPositions);
    const uint8_t value = ParseByteAt(r, 10, 2, 0, t.Highest);
    if (row == 255 || position == 255 || value == 255) return kRefused;
    uint8_t* cells = MemberRow(t.Own, row);
    // Position 00 empties the whole row and is accepted only with value 00. The first cell that
    // reads back nonzero returns at once.
    if (position == 0) {
        if (value != 0) return kRefused;
        for (unsigned p = 0; p < kMemberPositions; ++p) {
            cells[p] = 0;
            if (cells[p] != 0) return kReadBackDiffers;
        }
        return kStored;
    }
    // Value 00 simply empties the position, without touching the other tables.
    if (value != 0) {
        // The value moves to the new position, which leaves every other table of the row.
        for (unsigned p = 0; p < kMemberPositions; ++p) {
            // A value may appear only once in the row, so any earlier position holding it is
            // emptied.
            if (cells[p] == value) cells[p] = 0;
        }
        // The target position is released through ClearListSlotsHolding, ClearPosition on the
        // other table and ReleaseMemberCell before the new value goes in.
        ClearListSlotsHolding(row, position);
        ClearPosition(t.Other, row, position);
        ReleaseMemberCell(row, position);
    }
    // Positions are numbered from 1, so position 1 is cell 0.
    cells[position - 1] = value;
    return VerifyEqual(cells[position - 1], value);
}

uint8_t ReadMemberListAlt(TerminalWork* r) {
    AltTables t{};
    if (!AltTablesOf(CurrentKind(), &t)) return kRefused;
    const uint8_t row = ParseByteAt(r, 4, 2, 1, kMemberLastRow);
    // Reading takes positions from 01; position 00 exists only for clearing.
    const uint8_t position = ParseByteAt(r, 7, 2, 1, kMemberPositions);
    if (row == 255 || position == 255) return kRefused;
    AppendNumber(r, MemberRow(t.Own, row)[position - 1], 2, 10);
    return kShown;
}

}  // namespace member_list_alt

// Element i serves slot 100 + i. Slots 100 and 107 pair AcceptCommand with a reader, and slots 101
// and 105 use kRefusingPair.
extern const HandlerPair g_HandlerSlots100[10] = {
    {AcceptCommand, system_info::ReadSystemInfo},                             // 100
    kRefusingPair,                                                            // 101
    {system_info::SetDialNumberTable, system_info::ReadDialNumberTable},      // 102
    {system_info::SetScheduleTime, system_info::ReadScheduleTime},            // 103
    {member_list_alt::SetMemberListAlt, member_list_alt::ReadMemberListAlt},  // 104
    kRefusingPair,                                                            // 105
    {system_info::SetSystemNibbleField, system_info::ReadSystemNibbleField},  // 106
    {AcceptCommand, system_info::ReadSystemStatus},                           // 107
    {system_info::SetShortNumberList, system_info::ReadShortNumberList},      // 108
    {five_flags::SetFiveFlags, five_flags::ReadFiveFlags},                    // 109
};

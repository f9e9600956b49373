/*
 * Maps PortIndex values to a 0-based position in terminal-number order, gives bounded access to
 * the code-861 table, and handles the set and read commands of the week time table.
 * SetWeekTimeTable parses a day and two four-digit times from the display line, packs them into
 * one 4-byte entry per day, and reads each entry back. ReadWeekTimeTable rewrites the line as a
 * reply built from the same packed bits.
 */
#include "engine/terminal_ordinals.h"

#include "engine/descriptors.h"
#include "engine/display_line.h"
#include "engine/field_codecs.h"
#include "engine/packed_fields.h"

uint8_t g_Code861Table[kCode861Items];
uint8_t g_WeekTimeTable[kWeekDays][4];

uint16_t PortIndexToTerminalOrdinal(uint8_t port) {
    // Example: PortIndex 105 (keyed 157) gives 56, just after the 56 first-range ports, and
    // PortIndex 57 (keyed 201) gives 60.
    if (port >= 1 && port <= 56) return static_cast<uint16_t>(port - 1);
    if (port >= 105 && port <= 108) return static_cast<uint16_t>(port - 49);
    if (port >= 57 && port <= 104) return static_cast<uint16_t>(port + 3);
    if (port >= 129 && port <= 206) return static_cast<uint16_t>(port - 21);
    if (port >= 240) return static_cast<uint16_t>(port - 54);
    return kNoTerminalOrdinal;
}

uint8_t GetCode861Item(uint8_t n) {
    return n < kCode861Items ? g_Code861Table[n] : 0;
}

namespace {

uint8_t FirstFieldColumn() {
    return static_cast<uint8_t>(g_FourDigitCode == 1 ? 5 : 4);
}

struct WeekTime {
    uint8_t StartHourTens, StartHourUnits, StartMinuteTens, StartMinuteUnits;
    uint8_t EndHourTens, EndHourUnits, EndMinuteTens, EndMinuteUnits;
    uint8_t Mode;
};

void StoreWeekTime(const WeekTime& t, uint8_t* e) {
    SetBits654(t.EndMinuteTens, &e[0]);
    SetLowNibble(t.EndMinuteUnits, &e[0]);
    SetBits76(t.Mode, &e[1]);
    SetBits54(t.EndHourTens, &e[1]);
    SetLowNibble(t.EndHourUnits, &e[1]);
    SetBits654(t.StartMinuteTens, &e[2]);
    SetLowNibble(t.StartMinuteUnits, &e[2]);
    SetBits76(t.Mode, &e[3]);
    SetBits54(t.StartHourTens, &e[3]);
    SetLowNibble(t.StartHourUnits, &e[3]);
}

bool WeekTimeMatches(const WeekTime& t, const uint8_t* e) {
    return GetBits654(e[0]) == t.EndMinuteTens && GetLowNibble(e[0]) == t.EndMinuteUnits &&
           GetBits76(e[1]) == t.Mode && GetBits54(e[1]) == t.EndHourTens &&
           GetLowNibble(e[1]) == t.EndHourUnits && GetBits654(e[2]) == t.StartMinuteTens &&
           GetLowNibble(e[2]) == t.StartMinuteUnits && GetBits76(e[3]) == t.Mode &&
           GetBits54(e[3]) == t.StartHourTens && GetLowNibble(e[3]) == t.StartHourUnits;
}

}  // namespace

uint8_t SetWeekTimeTable(TerminalWork* r) {
    const uint8_t f = FirstFieldColumn();
    const uint8_t day = ParseByteField(r, f, 1, 0, 7);
    if (day == 255) return 1;
    // Day 7 selects all seven entries, 0 to 6; days 0-6 select one entry each.
    const unsigned firstDay = day == 7 ? 0 : day;
    const unsigned lastDay = day == 7 ? kWeekDays - 1 : day;

    // The clear form tests the fixed columns 4-6 rather than columns from FirstFieldColumn. It
    // zeroes the selected entries, so their mode bits read back as 0.
    if (LineCharAt(r, 4) == '0' && LineCharAt(r, 5) == '0' && LineCharAt(r, 6) == ' ') {
        for (unsigned d = firstDay; d <= lastDay; ++d) {
            for (uint8_t& b : g_WeekTimeTable[d]) b = 0;
        }
        return 0;
    }

    const auto digit = [&](unsigned offset, uint8_t hi) {
        return ParseByteField(r, static_cast<uint8_t>(f + offset), 1, 0, hi);
    };
    WeekTime t{};
    t.StartHourTens = digit(1, 2);
    t.StartHourUnits = digit(2, 9);
    t.StartMinuteTens = digit(3, 5);
    t.StartMinuteUnits = digit(4, 9);
    t.EndHourTens = digit(5, 2);
    t.EndHourUnits = digit(6, 9);
    t.EndMinuteTens = digit(7, 5);
    t.EndMinuteUnits = digit(8, 9);
    // Mode is refused below 1, so every entry this stores has nonzero mode bits. ReadWeekTimeTable
    // uses those bits to tell a set entry from a cleared one.
    t.Mode = ParseByteField(r, static_cast<uint8_t>(f + 9), 1, 1, 3);
    const uint8_t parts[] = {t.StartHourTens,    t.StartHourUnits, t.StartMinuteTens,
                             t.StartMinuteUnits, t.EndHourTens,    t.EndHourUnits,
                             t.EndMinuteTens,    t.EndMinuteUnits, t.Mode};
    for (uint8_t p : parts) {
        if (p == 255) return 1;
    }
    // The digit checks bound hour tens only to 2, so an hour of 28 passes them and is refused
    // here. Minutes need no such check, because minute tens stop at 5.
    if (t.StartHourTens * 10 + t.StartHourUnits > 23 || t.EndHourTens * 10 + t.EndHourUnits > 23) return 1;

    for (unsigned d = firstDay; d <= lastDay; ++d) {
        StoreWeekTime(t, g_WeekTimeTable[d]);
        // Each day is stored before it is read back. A mismatch therefore returns 2 with that day
        // and any earlier days already overwritten.
        if (!WeekTimeMatches(t, g_WeekTimeTable[d])) return 2;
    }
    return 0;
}

uint8_t ReadWeekTimeTable(TerminalWork* r) {
    const uint8_t f = FirstFieldColumn();
    const char dayChar = LineCharAt(r, f);
    const uint8_t day = ParseByteField(r, f, 1, 0, 6);
    // The line is cut to three characters before the reply is appended. The "=d-" prefix is
    // written even when the day is refused.
    r->LineLength = 3;
    AppendLineChar(r, '=');
    AppendLineChar(r, dayChar);
    AppendLineChar(r, '-');
    if (day == 255) return 1;

    const uint8_t* e = g_WeekTimeTable[day];
    // Example: start 08:30, end 17:45 and mode 2 on day 1 give "=1-0830,1745,2c". A cleared day
    // gives "=1-,,c".
    if (GetBits76(e[1]) != 0 && GetBits76(e[3]) != 0) {
        const uint8_t time[2][4] = {
            {GetBits54(e[3]), GetLowNibble(e[3]), GetBits654(e[2]), GetLowNibble(e[2])},
            {GetBits54(e[1]), GetLowNibble(e[1]), GetBits654(e[0]), GetLowNibble(e[0])},
        };
        for (const auto& part : time) {
            for (uint8_t d : part) AppendLineChar(r, NibbleToHexChar(d));
            AppendLineChar(r, ',');
        }
        AppendLineChar(r, static_cast<char>('0' + GetBits76(e[3])));
    } else {
        AppendLineChar(r, ',');
        AppendLineChar(r, ',');
    }
    AppendLineChar(r, 'c');
    return 0;
}

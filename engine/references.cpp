/*
 * Keeps stored numbers, member cells and addresses of the data image consistent when a value
 * changes. ClearUnitReferences clears every stored dial number that would be a prefix of a new
 * number, or have the new number as its prefix. ReleaseMemberCell empties a member cell and keeps
 * that member's row mask in step. The Is* checks answer whether a terminal pair or an IPv4 address
 * is already taken. For number clearing, View gives each table a base, stride, first number and
 * width. ClearMatching then scans any table with one predicate, and ClearEntry applies the side
 * effects a cleared port, record row or owner entry needs.
 */
#include "engine/references.h"

#include "engine/card_slots.h"
#include "engine/directories.h"
#include "engine/image.h"
#include "engine/packed_fields.h"
#include "engine/terminal_numbers.h"

namespace {

// The numbering tables kept free of prefix conflicts.
enum class NumberTable { Plan, PlanTail, Owner7, Owner8, Ports, Records, Owner6, Owner161 };

// Count entries of Stride bytes from Base, numbered from First. TwoBytes entries hold digits 1-2
// in byte 0 and digits 3-4 in byte 1; the other tables use byte 0 only.
struct NumberTableView {
    uint8_t* Base;  // entry `First`
    unsigned Stride;
    unsigned First;  // number of the first entry
    unsigned Count;
    bool TwoBytes;
};

constexpr unsigned kNumberPlanEntries = 59;
constexpr unsigned kOwner7Entries = 104;
constexpr unsigned kFurtherRecordFirst = 249;
constexpr unsigned kFurtherRecordLast = 264;
constexpr unsigned kOwner6Directory = 16;  // owners 601-616 are directory rows 249-264

NumberTableView View(NumberTable t) {
    switch (t) {
        case NumberTable::Plan:
            return {g_NumberPlan, 1, 0, kNumberPlanEntries, false};
        case NumberTable::PlanTail:
            return {g_NumberPlanTail, 1, 0, sizeof g_NumberPlanTail, false};
        case NumberTable::Owner7:
            return {g_Owner7Numbers, 1, 0, kOwner7Entries, false};
        case NumberTable::Owner8:
            return {g_Owner8Numbers, 1, 0, sizeof g_Owner8Numbers, false};
        case NumberTable::Ports:
            return {g_PortNumbers, 8, 1, kPortCount, true};
        case NumberTable::Records:
            // Rows 249-264 of the 1-based 10-byte g_PortNumberRecords, so Base starts (249 - 1) *
            // 10 = 2480 bytes in and Count is 16.
            return {g_PortNumberRecords + (kFurtherRecordFirst - 1) * 10, 10, kFurtherRecordFirst,
                    kFurtherRecordLast - kFurtherRecordFirst + 1, true};
        case NumberTable::Owner6:
            return {g_Owner6Numbers, 2, 1, kOwner6NumbersBytes / 2, true};
        case NumberTable::Owner161:
            return {g_Owner161Number, 2, 0, 1, true};
    }
    // Reached only for a value outside the enum; its Count of 0 makes ClearMatching scan nothing.
    return {nullptr, 0, 0, 0, false};
}

// Byte 1 is zeroed only for two-byte tables. A cleared port also zeroes the first two bytes of its
// record in g_PortNumberRecords, then notifies the hardware and resorts its directory row. A
// cleared record row only notifies. Owner entries 1-16 resort directory row kPortCount + number,
// and higher owner entries trigger nothing.
void ClearEntry(NumberTable t, uint8_t* e, unsigned number) {
    e[0] = 0;
    if (!View(t).TwoBytes) return;
    e[1] = 0;
    switch (t) {
        case NumberTable::Ports:
            if (uint8_t* copy = Record1<10>(g_PortNumberRecords, number)) copy[0] = copy[1] = 0;
            NotifyHardware(static_cast<uint16_t>(number));
            ResortNumberDirectory(static_cast<uint16_t>(number));
            break;
        case NumberTable::Records:
            NotifyHardware(static_cast<uint16_t>(number));
            break;
        case NumberTable::Owner6:
            if (number <= kOwner6Directory) ResortNumberDirectory(static_cast<uint16_t>(kPortCount + number));
            break;
        default:
            break;
    }
}

// Clears every entry of the table that `conflicts` picks; an empty entry never conflicts.
template <typename Predicate>
void ClearMatching(NumberTable t, Predicate conflicts) {
    const NumberTableView v = View(t);
    for (unsigned i = 0; i < v.Count; ++i) {
        uint8_t* e = v.Base + i * v.Stride;
        if (e[0] == 0) continue;
        // One-byte tables hand 0 to the predicate as the second byte.
        const uint8_t second = v.TwoBytes ? e[1] : 0;
        if (conflicts(e[0], second)) ClearEntry(t, e, v.First + i);
    }
}

}  // namespace

// For example, first=0x12, rest=0x34 and n=4 clear one-byte entries 0x10 and 0x12. Plan tables are
// cleared in modes 1 and 3, owner tables 7 and 8 in modes 2 and 3. In the two-byte tables, in any
// mode, this clears 0x10 with any second byte, 0x12/0x00, 0x12/0x30 and 0x12/0x34. An n of 0 or
// above 4 clears nothing.
void ClearUnitReferences(uint8_t first, uint8_t rest, uint8_t n, uint8_t mode) {
    const bool plan = mode == kClearNumberPlan || mode == kClearBoth;
    const bool owners = mode == kClearOwnerNumbers || mode == kClearBoth;
    const uint8_t d1 = first & 0xF0;  // the number d1 alone
    constexpr NumberTable kTwoByteTables[] = {NumberTable::Ports, NumberTable::Records, NumberTable::Owner6,
                                              NumberTable::Owner161};

    if (n == 1) {
        // A one-digit number is a prefix of every stored number that starts with that digit,
        // whatever its length, so only the high nibble of byte 0 is compared.
        const auto sameFirstDigit = [&](uint8_t b0, uint8_t) { return (b0 & 0xF0) == d1; };
        if (plan) {
            ClearMatching(NumberTable::Plan, sameFirstDigit);
            ClearMatching(NumberTable::PlanTail, sameFirstDigit);
        }
        if (owners) {
            for (NumberTable t : {NumberTable::Owner7, NumberTable::Owner6, NumberTable::Owner161,
                                  NumberTable::Ports, NumberTable::Records, NumberTable::Owner8}) {
                ClearMatching(t, sameFirstDigit);
            }
        }
        return;
    }
    if (n < 2 || n > 4) return;

    // Byte 0 equal to digits 1-2 means the stored number starts with them. Byte 0 equal to digit 1
    // alone means the stored number is a one-digit prefix of the new one.
    const auto oneOrTwoDigits = [&](uint8_t b0, uint8_t) { return b0 == first || b0 == d1; };
    if (plan) {
        ClearMatching(NumberTable::Plan, oneOrTwoDigits);
        ClearMatching(NumberTable::PlanTail, oneOrTwoDigits);
    }
    if (owners) {
        ClearMatching(NumberTable::Owner7, oneOrTwoDigits);
        ClearMatching(NumberTable::Owner8, oneOrTwoDigits);
    }

    // For two digits, the two-byte tables are cleared only in the owner modes.
    if (n == 2) {
        if (owners) {
            for (NumberTable t : kTwoByteTables) ClearMatching(t, oneOrTwoDigits);
        }
        return;
    }
    // Three and four digits clear the two-byte tables in every mode.
    const uint8_t d3 = rest & 0xF0;
    // Clears a stored one-digit prefix, and a stored two-digit prefix (byte 1 empty). For three
    // digits it also clears any stored number with the same third digit. For four digits it clears
    // a stored three-digit prefix (byte 1 equal to d3) or the same four digits.
    const auto conflicts = [&](uint8_t b0, uint8_t b1) {
        if (b0 == d1) return true;
        if (b0 != first) return false;
        if (b1 == 0) return true;
        return n == 3 ? (b1 & 0xF0) == d3 : (b1 == d3 || b1 == rest);
    };
    for (NumberTable t : kTwoByteTables) ClearMatching(t, conflicts);
}

namespace {

constexpr unsigned kLastMemberRow = 15;
constexpr unsigned kMemberPositions = 36;
constexpr unsigned kMembers = 96;
constexpr unsigned kMemberMaskRecordSize = 6;

}  // namespace

// Row 0 is scanned like the others; only rows above 15 answer 1 without a scan. Positions are
// 1-based and cells 0-based, hence p - 1.
uint8_t IsLastMemberReference(uint8_t row, uint8_t position, uint8_t member) {
    if (row > kLastMemberRow) return 1;
    const uint8_t* cells = g_MemberTable + row * kMemberRowSize;
    for (unsigned p = 1; p <= kMemberPositions; ++p) {
        if (p != position && cells[p - 1] == member) return 0;
    }
    return 1;
}

void ReleaseMemberCell(uint8_t row, uint8_t position) {
    if (row < 1 || row > kLastMemberRow || position < 1 || position > kMemberPositions) return;
    uint8_t* cell = g_MemberTable + row * kMemberRowSize + position - 1;
    const uint8_t m = *cell;
    if (m == 0) return;
    // Clears bit `row` of the 16-bit word at bytes 4-5 of member m's 6-byte mask record; for
    // example, row 3 clears 0x0008. Members above 96 skip the mask and only lose the cell.
    if (IsLastMemberReference(row, position, m) == 1 && m <= kMembers) {
        uint8_t* mask = Record1<kMemberMaskRecordSize>(g_MemberRowMasks, m) + 4;
        SetWord(static_cast<uint16_t>(GetWord(mask) & ~(1u << row)), mask);
    }
    *cell = 0;
}

uint8_t IsPairUsedByOtherTerminal(uint8_t port, uint8_t low1, uint8_t low0) {
    // Terminals 57-60 are skipped, and terminals above 60 use record i - 4 (terminal 61 uses
    // record 57).
    for (unsigned i = 1; i <= GetOrdinaryTerminalCount(); ++i) {
        if (i >= 57 && i <= 60) continue;
        const unsigned d = i <= 56 ? i : i - 4;
        if (d == port) continue;
        const uint8_t* r = Record1<8>(g_Port104Records, d);
        // low1 is masked to five bits while low0 is compared as given. A record whose
        // g_Port104Marks entry begins with 99 does not count as using the pair.
        if ((r[1] & 0x1F) == (low1 & 0x1F) && (r[0] & 0x1F) == low0 &&
            Record1<8>(g_Port104Marks, d)[0] != 99) {
            return 1;
        }
    }
    return 0;
}

namespace {

bool SameAddress(const uint8_t* stored, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return stored[0] == a && stored[1] == b && stored[2] == c && stored[3] == d;
}
bool IsUnset(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return (a | b | c | d) == 0;
}

// A check that never matches the new address 0.0.0.0.
uint8_t MatchSet(const uint8_t* stored, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return !IsUnset(a, b, c, d) && SameAddress(stored, a, b, c, d) ? 1 : 0;
}

// skip is the 0-based entry left out of the scan, and -1 leaves none out.
uint8_t MatchAnyOf(const uint8_t* table, unsigned count, unsigned stride, int skip, uint8_t a, uint8_t b,
                   uint8_t c, uint8_t d) {
    if (IsUnset(a, b, c, d)) return 0;
    for (unsigned i = 0; i < count; ++i) {
        if (static_cast<int>(i) != skip && SameAddress(table + i * stride, a, b, c, d)) return 1;
    }
    return 0;
}

constexpr unsigned kItemAddresses = 27;

}  // namespace

// Items 0 and 2 of code 9400 also match 0.0.0.0 when they hold it.
uint8_t IsAddress9400Entry0(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return SameAddress(g_LanAddresses + 0, a, b, c, d) ? 1 : 0;
}
uint8_t IsAddress9400Entry2(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return SameAddress(g_LanAddresses + 8, a, b, c, d) ? 1 : 0;
}
uint8_t IsAddress9400Entry3(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return MatchSet(g_LanAddresses + 12, a, b, c, d);
}
uint8_t IsAddress9400Entry4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return MatchSet(g_LanAddresses + 16, a, b, c, d);
}
uint8_t IsAddressOfAnyPort(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return MatchAnyOf(g_PortIpTable, kPortCount, 8, -1, a, b, c, d);
}
uint8_t IsAddress9406(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return MatchSet(g_Address9406, a, b, c, d);
}
uint8_t IsAddressOf9420Entry(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return MatchAnyOf(g_ItemAddressTable, kItemAddresses, 4, -1, a, b, c, d);
}
uint8_t IsAddressOfOther9420Entry(uint8_t position, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    // The entry at `position` is not compared, so its own stored address is not reported as taken.
    return MatchAnyOf(g_ItemAddressTable, kItemAddresses, 4, position, a, b, c, d);
}
uint8_t IsAddress9428Entry0(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return MatchSet(g_LanAddressesB + 0, a, b, c, d);
}
uint8_t IsAddress9428Entry2(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return MatchSet(g_LanAddressesB + 8, a, b, c, d);
}
uint8_t IsAddress9428Entry3(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return MatchSet(g_LanAddressesB + 12, a, b, c, d);
}
uint8_t IsAddress9428Entry4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return MatchSet(g_LanAddressesB + 16, a, b, c, d);
}
uint8_t IsAddress9430(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return MatchSet(g_Address9430, a, b, c, d);
}

// Does nothing when no NotifyHardware handler is set.
void NotifyHardware(uint16_t port) {
    if (g_HookObserver.NotifyHardware) g_HookObserver.NotifyHardware(port);
}

void NotifyWordTableChanged() {
    // Passes indices 0 to kHookWords - 1 in order, each with its current word.
    for (uint16_t i = 0; i < kHookWords; ++i) NotifyWordHook(i, g_HookWords[i]);
}

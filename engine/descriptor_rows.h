// Building blocks of the command-descriptor table: groups of codes and the per-code rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/descriptors.h"

struct DescriptorGroupCodes {
    uint16_t FirstCode;
    uint16_t Count;
};

// The 19 groups of the table, in table order.
inline constexpr DescriptorGroupCodes kDescriptorGroupCodes[kDescriptorGroups] = {
    {0, 100},   {100, 92},  {300, 97},  {400, 45},  {500, 27},  {600, 100}, {700, 51},
    {800, 80},  {9100, 84}, {9200, 20}, {9220, 20}, {9240, 18}, {9260, 20}, {9280, 19},
    {9300, 93}, {9400, 52}, {9480, 0},  {9490, 2},  {9500, 44},
};

struct FieldLimit {
    uint8_t Min;
    uint8_t Max;  // 1-16
};

// One row as the handler pages give it: entry type, index and data fields with their digit
// limits, continuation field, handler slot and the three handler parameters.
constexpr CommandDescriptor Row(uint8_t entryType, uint8_t indexFields, uint8_t dataFields,
                                std::initializer_list<FieldLimit> limits, uint8_t continuation, uint8_t slot,
                                uint8_t kind = 0, uint8_t subIndex = 0, uint8_t mask = 0) {
    CommandDescriptor d{};
    d.EntryType = entryType;
    d.FieldCounts = static_cast<uint8_t>((indexFields << 4) | dataFields);
    int f = 0;
    for (const FieldLimit& l : limits) {
        d.FieldLimits[f++] = static_cast<uint8_t>((l.Min << 4) | (l.Max & 0x0F));
    }
    d.Continuation = continuation;
    d.HandlerSlot = slot;
    d.Kind = kind;
    d.SubIndex = subIndex;
    d.Mask = mask;
    return d;
}

// A code of its group's range that no handler serves: no fields, slot 60.
inline constexpr CommandDescriptor kUnservedRow = {0, 0, {0, 0, 0, 0, 0, 0}, 0, kRefusingSlot, 0, 0, 0};

inline constexpr uint16_t kEndOfEntries = 0xFFFF;  // closes the entry list

struct DescriptorEntry {
    uint16_t Code;  // 0-999 for three-digit codes, 9100-9543 for four-digit ones
    CommandDescriptor Descriptor;
};

using DescriptorTable = std::array<CommandDescriptor, kDescriptorRows>;

// Lays the rows out in group order, each group dense and closed by its end row, the final row last.
// Refuses (at compile time when constant-evaluated) a code listed twice or outside every group.
// The entry list ends with a row of code kEndOfEntries.
template <size_t N>
constexpr DescriptorTable BuildDescriptorTable(const DescriptorEntry (&entries)[N]) {
    DescriptorTable table{};
    CommandDescriptor groupEnd{};
    groupEnd.EntryType = kEntryTypeGroupEnd;
    groupEnd.HandlerSlot = 0xFF;

    std::array<bool, kDescriptorRows> taken{};
    size_t row = 0;
    size_t placed = 0;
    for (const DescriptorGroupCodes& g : kDescriptorGroupCodes) {
        const size_t first = row;
        for (uint16_t k = 0; k < g.Count; ++k) table[row++] = kUnservedRow;
        for (const DescriptorEntry& e : entries) {
            if (e.Code == kEndOfEntries || e.Code < g.FirstCode || e.Code >= g.FirstCode + g.Count) continue;
            const size_t at = first + (e.Code - g.FirstCode);
            if (taken[at]) throw "code listed twice";
            taken[at] = true;
            table[at] = e.Descriptor;
            ++placed;
        }
        table[row++] = groupEnd;
    }
    if (row != kFinalDescriptorRow) throw "group sizes do not give 983 rows";
    table[row] = kUnservedRow;  // refuses every code the table does not hold

    size_t listed = 0;
    for (const DescriptorEntry& e : entries) listed += (e.Code != kEndOfEntries);
    if (placed != listed) throw "code outside every group";
    return table;
}

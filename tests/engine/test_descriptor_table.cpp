// Structure of the built-in command-descriptor table: groups, slots, field limits and line lengths.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

#include "engine/descriptors.h"

namespace {

const std::array<CommandDescriptor, kDescriptorRows>& Table() {
    return g_BuiltInCommandDescriptors;
}

// The groups: first code, number of codes, row of the group's end row.
struct GroupLayout {
    uint16_t FirstCode;
    uint16_t Codes;
    uint16_t EndRow;
};
constexpr GroupLayout kGroups[kDescriptorGroups] = {
    {0, 100, 100},   {100, 92, 193},  {300, 97, 291},  {400, 45, 337},  {500, 27, 365},
    {600, 100, 466}, {700, 51, 518},  {800, 80, 599},  {9100, 84, 684}, {9200, 20, 705},
    {9220, 20, 726}, {9240, 18, 745}, {9260, 20, 766}, {9280, 19, 786}, {9300, 93, 880},
    {9400, 52, 933}, {9480, 0, 934},  {9490, 2, 937},  {9500, 44, 982},
};

// Calls f(code, row) for each of the 964 program codes.
template <typename F>
void ForEachCode(F f) {
    for (const GroupLayout& g : kGroups) {
        for (uint16_t k = 0; k < g.Codes; ++k) f(uint16_t(g.FirstCode + k), uint16_t(g.EndRow - g.Codes + k));
    }
}

const CommandDescriptor& RowOfCode(uint16_t code) {
    for (const GroupLayout& g : kGroups) {
        if (code >= g.FirstCode && code < g.FirstCode + g.Codes)
            return Table()[g.EndRow - g.Codes + (code - g.FirstCode)];
    }
    ADD_FAILURE() << "no group holds " << code;
    return Table()[kFinalDescriptorRow];
}

bool IsAllZero(const CommandDescriptor& d, bool exceptSlot) {
    CommandDescriptor z{};
    if (exceptSlot) z.HandlerSlot = d.HandlerSlot;
    return std::memcmp(&z, &d, sizeof d) == 0;
}

TEST(DescriptorTable, GroupEndsAndFinalRow) {
    ASSERT_EQ(Table().size(), 984u);
    std::set<uint16_t> ends;
    for (const GroupLayout& g : kGroups) ends.insert(g.EndRow);
    int codes = 0;
    ForEachCode([&](uint16_t, uint16_t) { ++codes; });
    EXPECT_EQ(codes, 964);
    for (uint16_t row = 0; row < kDescriptorRows; ++row) {
        const CommandDescriptor& d = Table()[row];
        if (ends.count(row)) {
            EXPECT_EQ(d.EntryType, 0xFF) << row;
            EXPECT_EQ(d.HandlerSlot, 0xFF) << row;
            CommandDescriptor rest = d;
            rest.EntryType = rest.HandlerSlot = 0;
            EXPECT_TRUE(IsAllZero(rest, false)) << row;
        } else {
            EXPECT_NE(d.EntryType, kEntryTypeGroupEnd) << row;
        }
    }
    const CommandDescriptor& last = Table()[kFinalDescriptorRow];
    EXPECT_EQ(last.HandlerSlot, kRefusingSlot);
    EXPECT_TRUE(IsAllZero(last, true));
}

// Codes per handler slot, by handler family; slots not listed select no code.
// clang-format off
constexpr std::array<std::array<uint16_t, 2>, 174> kCodesPerSlot = {{
    // system flags, bit fields, port references and grids
    {0, 118}, {1, 1}, {2, 1}, {3, 3}, {4, 12}, {5, 1}, {7, 3}, {8, 26}, {12, 1},
    // 3-bit fields, nibbles, entry flags, digit tables and number lengths
    {10, 7}, {11, 1}, {14, 1}, {16, 26}, {17, 11}, {18, 4}, {19, 1},
    // Entry4 records, number owners, entry numbers and small values
    {21, 2}, {22, 1}, {23, 2}, {24, 2}, {26, 4}, {28, 1}, {29, 4}, {54, 1},
    // bit pairs, masks, date list, port lists, resets and two-digit nibbles
    {30, 1}, {31, 5}, {32, 1}, {35, 3}, {36, 7}, {38, 2}, {39, 5},
    // member tables, numbering plan and small system values
    {40, 2}, {41, 1}, {42, 1}, {43, 4}, {44, 1}, {45, 2}, {46, 5}, {49, 1}, {104, 2},
    // number lists and number tables
    {50, 4}, {52, 1}, {53, 3}, {57, 4}, {58, 1},
    // system dial fields, port lists and port flags
    {34, 3}, {55, 2}, {56, 1}, {61, 1}, {63, 1}, {64, 2}, {65, 3}, {66, 1}, {67, 1}, {68, 51},
    // port record fields, port bit arrays and the number-to-port table
    {70, 1}, {71, 1}, {72, 2}, {73, 1}, {74, 4}, {75, 1}, {76, 7}, {77, 1}, {78, 2}, {79, 1}, {161, 1},
    // flags and small values of the 48 entries
    {13, 2}, {83, 17}, {86, 2}, {89, 1}, {152, 2},
    // number assignment, entry values and terminal flags
    {90, 2}, {91, 1}, {92, 2}, {94, 1}, {95, 2}, {96, 1}, {97, 1}, {98, 1}, {99, 1},
    // system information, dial-number tables and schedule times
    {100, 4}, {102, 8}, {103, 1}, {106, 8}, {107, 4}, {108, 1},
    // small entry tables and system digits
    {109, 1}, {110, 20}, {114, 5}, {116, 1}, {117, 3}, {119, 2},
    // entry values, system bytes and port references
    {120, 1}, {121, 3}, {123, 5}, {124, 1}, {128, 1}, {129, 3},
    // value ranges, the 64-entry table and entry fields
    {131, 2}, {132, 3}, {133, 1}, {135, 3}, {136, 1}, {137, 4},
    // codes of slot 138, one kind per code
    {138, 22},
    // entry pairs, 96-entry values, port pairing and per-port values
    {141, 1}, {142, 1}, {143, 3}, {144, 1}, {145, 1}, {147, 1}, {148, 1}, {149, 20},
    // system digits, values of the four entries and 3-bit fields of the 48 entries
    {153, 5}, {154, 3}, {155, 6},
    // station key assignment and the fifteen-entry settings
    {160, 1}, {162, 2}, {163, 11}, {164, 2}, {165, 6}, {166, 18}, {167, 1}, {168, 1},
    // port settings of the codes 9500 to 9530
    {170, 1}, {171, 1}, {172, 4}, {173, 5}, {174, 1}, {175, 1}, {176, 1}, {177, 1}, {178, 2}, {179, 3},
    // port lists, entry numbers and action steps
    {182, 1}, {183, 2}, {184, 2}, {185, 2}, {186, 3}, {187, 1}, {188, 2}, {189, 1},
    // entry numbers, entry settings and entry lists
    {190, 2}, {191, 1}, {192, 4}, {193, 1}, {194, 1},
    // LAN and IP address settings
    {195, 8}, {196, 7}, {197, 1}, {198, 5}, {199, 2},
    // schedule actions, small number tables and mode presets
    {204, 1}, {205, 1}, {206, 1}, {207, 1}, {208, 2}, {209, 1}, {210, 1}, {211, 1},
    // station copy and Entry15-or-port values
    {212, 1}, {213, 3}, {215, 3}, {216, 1}, {217, 1}, {218, 1}, {219, 1},
    // Entry15 digits, targets and the number range
    {220, 5}, {221, 1}, {222, 1}, {223, 1}, {224, 2},
    // refusing slot: its 258 codes and 9278, which no handler serves
    {60, 259},
    // memory monitor (023, 024), never dispatched
    {255, 2},
}};
// clang-format on

TEST(DescriptorTable, CodesPerSlot) {
    std::array<int, 256> expected{};
    int total = 0;
    for (const auto& e : kCodesPerSlot) {
        EXPECT_EQ(expected[e[0]], 0) << "slot listed twice: " << e[0];
        expected[e[0]] = e[1];
        total += e[1];
    }
    EXPECT_EQ(total, 964);
    std::array<int, 256> found{};
    ForEachCode([&](uint16_t, uint16_t row) { ++found[Table()[row].HandlerSlot]; });
    for (int slot = 0; slot < 256; ++slot) EXPECT_EQ(found[slot], expected[slot]) << "slot " << slot;
}

TEST(DescriptorTable, SlotsNoRowSelects) {
    const std::set<int> unselected = {6,   9,   15,  20,  25,  27,  33,  37,  47,  48,  51,  59,  62,
                                      69,  80,  81,  82,  84,  85,  87,  88,  93,  101, 105, 111, 112,
                                      113, 115, 118, 122, 125, 126, 127, 130, 134, 139, 140, 146, 150,
                                      151, 156, 157, 158, 159, 169, 180, 181, 200, 201, 202, 203, 214};
    ASSERT_EQ(unselected.size(), 52u);
    std::set<int> selected;
    ForEachCode([&](uint16_t, uint16_t row) { selected.insert(Table()[row].HandlerSlot); });
    for (int slot = 0; slot < kHandlerSlots; ++slot) {
        EXPECT_NE(selected.count(slot), unselected.count(slot)) << "slot " << slot;
    }
}

// Every slot a row selects, but the refusing slot 60, has a real handler in at least one half
// (the other half may accept or refuse by the slot map).
TEST(DescriptorTable, EverySelectedSlotIsServed) {
    std::set<int> selected;
    ForEachCode([&](uint16_t, uint16_t row) { selected.insert(Table()[row].HandlerSlot); });
    for (int slot : selected) {
        if (slot == kRefusingSlot || slot >= kHandlerSlots) continue;
        const auto placeholder = [](CommandHandler h) { return h == RefuseCommand || h == AcceptCommand; };
        EXPECT_FALSE(placeholder(g_SetHandlers[slot]) && placeholder(g_ReadHandlers[slot]))
            << "slot " << slot;
    }
}

TEST(DescriptorTable, RefusingSlotCodes) {
    std::set<uint16_t> codes = {
        60,   61,   79,   105,  106,  107,  108,  109,  118,  119,  125,  126,  129,  136,  148,  149,  159,
        170,  171,  172,  173,  174,  175,  176,  177,  178,  179,  181,  184,  188,  190,  304,  306,  307,
        308,  309,  319,  329,  337,  338,  339,  353,  357,  358,  363,  367,  369,  388,  390,  396,  400,
        408,  409,  415,  424,  426,  427,  511,  513,  514,  515,  516,  517,  518,  519,  525,  630,  639,
        644,  645,  646,  647,  648,  649,  657,  663,  664,  665,  666,  667,  668,  669,  674,  676,  679,
        696,  717,  721,  723,  728,  729,  731,  732,  733,  738,  739,  803,  804,  823,  828,  832,  833,
        834,  839,  854,  855,  856,  857,  862,  863,  864,  865,  866,  867,  868,  869,  9150, 9169, 9173,
        9174, 9176, 9220, 9221, 9246, 9247, 9248, 9249, 9250, 9252, 9254, 9255, 9263, 9264, 9265, 9266, 9267,
        9268, 9270, 9274, 9275, 9276, 9277, 9279, 9280, 9292, 9293, 9296, 9304, 9305, 9310, 9330, 9331, 9338,
        9340, 9341, 9342, 9343, 9344, 9345, 9346, 9347, 9348, 9349, 9350, 9351, 9352, 9353, 9354, 9355, 9357,
        9358, 9359, 9360, 9363, 9366, 9367, 9368, 9369, 9370, 9371, 9372, 9373, 9374, 9375, 9376, 9377, 9378,
        9380, 9381, 9382, 9383, 9384, 9385, 9386, 9387, 9388, 9389, 9390, 9391, 9407, 9408, 9422, 9427, 9444,
        9445, 9446, 9447, 9448, 9449, 9490, 9491, 9505, 9506, 9507, 9508, 9509, 9532, 9537};
    for (uint16_t c = 9100; c <= 9139; ++c) codes.insert(c);
    ASSERT_EQ(codes.size(), 258u);
    codes.insert(9278);  // in the range of its group, served by no handler
    ForEachCode([&](uint16_t code, uint16_t row) {
        const CommandDescriptor& d = Table()[row];
        if (codes.count(code)) {
            EXPECT_EQ(d.HandlerSlot, kRefusingSlot) << code;
            EXPECT_TRUE(IsAllZero(d, true)) << code;  // no fields: "#" right after the code refuses
        } else {
            EXPECT_NE(d.HandlerSlot, kRefusingSlot) << code;
        }
    });
}

// Columns the entry can fill: code, "=", every field at its maximum, "," between fields of a kind
// and "-" after the last index field.
int LongestLine(uint16_t code, const CommandDescriptor& d) {
    const int i = IndexFieldCount(d), n = i + DataFieldCount(d);
    int length = (code >= 1000 ? 4 : 3) + 1;
    for (uint8_t f = 1; f <= n; ++f) length += FieldMaxDigits(d, f);
    if (n > 0) length += n - 1;        // the separator after the last index field is "-"
    if (i > 0 && n == i) length += 1;  // "-" also ends the index fields of a code without data fields
    return length;
}

TEST(DescriptorTable, FieldLimitsContinuationAndLineLength) {
    int longest = 0;
    ForEachCode([&](uint16_t code, uint16_t row) {
        const CommandDescriptor& d = Table()[row];
        const int i = IndexFieldCount(d), n = i + DataFieldCount(d);
        ASSERT_LE(n, 6) << code;
        for (uint8_t f = 1; f <= 6; ++f) {
            if (f > n) {
                EXPECT_EQ(d.FieldLimits[f - 1], 0) << code << " field " << int(f);
            } else {
                EXPECT_LE(FieldMinDigits(d, f), FieldMaxDigits(d, f)) << code << " field " << int(f);
            }
        }
        if (n > i) {
            EXPECT_GE(FieldMinDigits(d, i + 1), 1) << code;  // "#" in an empty first data field reads
        }
        EXPECT_EQ(d.Continuation != 0, i > 0) << code;
        EXPECT_LE(d.Continuation, i) << code;
        EXPECT_LE(LongestLine(code, d), 27) << code;
        if (LongestLine(code, d) > longest) longest = LongestLine(code, d);
    });
    // 089: entry, port and a 16-digit number fill the 27 columns exactly.
    EXPECT_EQ(LongestLine(89, RowOfCode(89)), 27);
    EXPECT_EQ(longest, 27);
}

TEST(DescriptorTable, EntryTypesAndSpecialCodes) {
    const struct {
        uint16_t code;
        uint8_t entryType, slot;
    } special[] = {{7, 1, 61},      {23, 3, 255},   {24, 4, 255},  {9520, 7, 174},
                   {9361, 15, 210}, {169, 16, 211}, {838, 17, 217}};
    int plain = 0;
    ForEachCode([&](uint16_t code, uint16_t row) {
        const CommandDescriptor& d = Table()[row];
        plain += d.EntryType == 0;
        if (d.EntryType == 0) {
            EXPECT_LT(d.HandlerSlot, kHandlerSlots) << code;
        }
    });
    EXPECT_EQ(plain, 957);
    for (const auto& s : special) {
        EXPECT_EQ(RowOfCode(s.code).EntryType, s.entryType) << s.code;
        EXPECT_EQ(RowOfCode(s.code).HandlerSlot, s.slot) << s.code;
    }
}

TEST(DescriptorTable, ReadOnlyCodesHaveNoDataFields) {
    const struct {
        uint16_t code;
        uint8_t slot;
    } readOnly[] = {{10, 22}, {14, 34},  {15, 34},   {99, 34}, {12, 67},  {11, 96},   {18, 98},   {3, 100},
                    {4, 100}, {20, 100}, {861, 100}, {6, 107}, {21, 107}, {697, 107}, {9410, 107}};
    for (const auto& r : readOnly) {
        EXPECT_EQ(RowOfCode(r.code).HandlerSlot, r.slot) << r.code;
        EXPECT_EQ(DataFieldCount(RowOfCode(r.code)), 0) << r.code;
    }
}

TEST(DescriptorTable, RowsAsTheEntryMachineReadsThem) {
    // 030: three index fields (3, 0-3, 2 digits), a function code of 2-3 digits, continues at the key.
    const CommandDescriptor& c030 = RowOfCode(30);
    EXPECT_EQ(c030.FieldCounts, 0x31);
    EXPECT_EQ(c030.FieldLimits[0], 0x33);
    EXPECT_EQ(c030.FieldLimits[1], 0x03);
    EXPECT_EQ(c030.FieldLimits[2], 0x22);
    EXPECT_EQ(c030.FieldLimits[3], 0x23);
    EXPECT_EQ(c030.Continuation, 3);
    // 089: a maximum of 16 digits is kept as nibble 0.
    const CommandDescriptor& c089 = RowOfCode(89);
    EXPECT_EQ(c089.FieldLimits[2], 0x00);
    EXPECT_EQ(FieldMaxDigits(c089, 3), 16);
    // Parameters of a multi-code slot: 013 sets bit 7 of its entry byte, 332 bit 7 of two bytes.
    EXPECT_EQ(RowOfCode(13).Mask, 0x80);
    EXPECT_EQ(RowOfCode(332).Mask, 0x80);
    EXPECT_EQ(RowOfCode(9392).Kind, 101);
    EXPECT_EQ(RowOfCode(48).SubIndex, 15);
    // The widths query reads the first fields: 168 has an entry of 2 digits and a number of 1-12.
    int widths[6] = {};
    EXPECT_EQ(GetFieldWidths(168, widths), 1);
    EXPECT_EQ(widths[0], 2);
}

}  // namespace

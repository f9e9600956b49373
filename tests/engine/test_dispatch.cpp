/*
 * Checks how command codes map to rows of the descriptor table. The built-in table is laid out as
 * groups of rows, each followed by a group-end row, with a final row whose handler slot is the
 * refusing slot. Codes typed as text resolve either to a row inside a group or to that final row,
 * and an unknown code keyed on a terminal shows "--P". Further tests cover the row and code width
 * recorded by dispatch, the field-width queries, and how Row packs a 16-digit field.
 */
#include <string>

#include "engine/descriptors.h"
#include "tests/engine/engine_fixture.h"

using fixture::EngineTest;

namespace {

// Row of a code: group g's first row plus e, or the final row.
uint16_t RowOf(uint8_t group, uint16_t e) {
    // No range check is made, so an e at or past the group's row count lands on its end row or in
    // the next group.
    return GetDescriptorGroup(group).FirstRow + e;
}

TEST(DescriptorLookup, GroupsOfTheBuiltInTable) {
    ASSERT_EQ(g_CommandDescriptors, g_BuiltInCommandDescriptors.data());
    // Group 16 has no rows and so consists of its end row only.
    const uint16_t rows[kDescriptorGroups] = {100, 92, 97, 45, 27, 100, 51, 80, 84, 20,
                                              20,  18, 20, 19, 93, 52,  0,  2,  44};
    uint16_t first = 0;
    for (uint8_t g = 0; g < kDescriptorGroups; ++g) {
        EXPECT_EQ(GetDescriptorGroup(g).FirstRow, first) << int(g);
        EXPECT_EQ(GetDescriptorGroup(g).Rows, rows[g]) << int(g);
        EXPECT_EQ(g_CommandDescriptors[first + rows[g]].EntryType, kEntryTypeGroupEnd);
        // The +1 steps over the end row. Group 0 fills rows 0-99 and ends at row 100, so group 1
        // starts at row 101.
        first += rows[g] + 1;
    }
    // The row counts sum to 964, and one end row per group adds 19, so the final row is row 983.
    EXPECT_EQ(first, kFinalDescriptorRow);
    EXPECT_EQ(g_CommandDescriptors[kFinalDescriptorRow].HandlerSlot, kRefusingSlot);
}

TEST(DescriptorLookup, CodeTextToRow) {
    const struct {
        const char* code;
        uint16_t row;
    } cases[] = {
        {"000", RowOf(0, 0)},          {"099", RowOf(0, 99)},         {"191", RowOf(1, 91)},
        {"192", kFinalDescriptorRow},  {"299", kFinalDescriptorRow},  {"300", RowOf(2, 0)},
        {"526", RowOf(4, 26)},         {"527", kFinalDescriptorRow},  {"879", RowOf(7, 79)},
        {"880", kFinalDescriptorRow},  {"999", kFinalDescriptorRow},  {"9000", kFinalDescriptorRow},
        {"9183", RowOf(8, 83)},        {"9184", kFinalDescriptorRow}, {"9219", RowOf(9, 19)},
        {"9220", RowOf(10, 0)},        {"9257", RowOf(11, 17)},       {"9258", kFinalDescriptorRow},
        {"9298", RowOf(13, 18)},       {"9299", kFinalDescriptorRow}, {"9392", RowOf(14, 92)},
        {"9451", RowOf(15, 51)},       {"9460", kFinalDescriptorRow}, {"9480", kFinalDescriptorRow},
        {"9490", RowOf(17, 0)},        {"9491", RowOf(17, 1)},        {"9492", kFinalDescriptorRow},
        {"9540", RowOf(18, 40)},       {"9543", RowOf(18, 43)},       {"9550", kFinalDescriptorRow},
        {"9600", kFinalDescriptorRow}, {"", kFinalDescriptorRow},     {"9", kFinalDescriptorRow},
        {"1a2", kFinalDescriptorRow},
    };
    // Group 1 holds 92 rows, so "191" is its last row and "192" falls through. "300" opens group
    // 2. Empty text, the single digit "9" and the non-digit "1a2" all give the final row.
    for (const auto& c : cases) EXPECT_EQ(LookupDescriptorRowByCode(c.code), c.row) << c.code;
}

TEST(DescriptorLookup, UnknownCodeRefusedOnTheLine) {
    for (const char* keys : {"*192#", "*299#", "*9000#", "*9550#"}) {
        // The display of record 0 is read after keying on terminal 1. Only the first three
        // characters are compared.
        g_ProgrammingContext.TerminalNumber = 1;
        for (const char* k = keys; *k; ++k) {
            g_ProgrammingContext.KeyCode = static_cast<uint8_t>(*k);
            ProcessKey();
        }
        EXPECT_EQ(std::string(g_TerminalWork[0].DisplayLine, 3), "--P") << keys;
    }
}

TEST_F(EngineTest, DispatchSetsRowAndCodeWidth) {
    // Four code digits "9210" are followed by a data digit, which sets the four-digit flag.
    // "*0011" then clears it again with the three-digit code "001".
    Keys("*92101");
    DispatchRead(&Record());
    EXPECT_EQ(g_CurrentDescriptorRow, LookupDescriptorRowByCode("9210"));
    EXPECT_EQ(g_FourDigitCode, 1);
    Keys("*0011");
    DispatchSet(&Record());
    EXPECT_EQ(g_CurrentDescriptorRow, LookupDescriptorRowByCode("001"));
    EXPECT_EQ(g_FourDigitCode, 0);
}

TEST_F(EngineTest, FieldQueries) {
    // The -1 entries show which widths were written.
    int widths[6] = {-1, -1, -1, -1, -1, -1};
    // One index field of 1 digit: the widths start with the index fields.
    EXPECT_EQ(GetFieldWidths(1, widths), 1);
    EXPECT_EQ(widths[0], 1);
    EXPECT_EQ(GetFieldWidths(89, widths), 2);
    EXPECT_EQ(widths[0], 2);
    EXPECT_EQ(widths[1], 3);
    EXPECT_EQ(GetFieldWidths(9520, widths), 1);
    EXPECT_EQ(widths[0], 8);
    // Code 299 has no row, and neither does -5, so both report zero index fields.
    EXPECT_EQ(GetIndexFieldCount(30), 3);
    EXPECT_EQ(GetIndexFieldCount(9210), 1);
    EXPECT_EQ(GetIndexFieldCount(299), 0);
    EXPECT_EQ(GetIndexFieldCount(-5), 0);
}

TEST(DescriptorRow, SixteenDigitFieldKeepsNibbleZero) {
    constexpr CommandDescriptor d = Row(0, 1, 1, {{2, 2}, {1, 16}}, 1, 5);
    // Byte 0x10 holds the minimum 1 in the high nibble, and the low nibble 0 is read back as a
    // maximum of 16.
    EXPECT_EQ(d.FieldLimits[1], 0x10);
    EXPECT_EQ(FieldMaxDigits(d, 2), 16);
    EXPECT_EQ(FieldMinDigits(d, 2), 1);
    EXPECT_EQ(d.FieldCounts, 0x11);
}

}  // namespace

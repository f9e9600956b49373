/*
 * Locates 1-based rows of the member tables and frees a position held elsewhere, either in both
 * the 24-slot list and its copy or in one 36-position table.
 */
#include "handlers/member_tables.h"

#include <initializer_list>

#include "engine/image.h"

// Row r starts at r times the row size, so the block before row 1 is never returned.
uint8_t* MemberRow(uint8_t* table, unsigned row) {
    return (row >= 1 && row <= kMemberLastRow) ? table + row * kMemberRowSize : nullptr;
}

uint8_t* MemberListRow(uint8_t* table, unsigned row) {
    return (row >= 1 && row <= kMemberLastRow) ? table + row * kMemberList24RowSize : nullptr;
}

void ClearListSlotsHolding(uint8_t row, uint8_t position) {
    for (uint8_t* table : {g_MemberList24, g_MemberList24Copy}) {
        uint8_t* slots = MemberListRow(table, row);
        if (slots == nullptr) return;
        for (unsigned s = 0; s < kMemberListSlots; ++s) {
            if (slots[s] == position) slots[s] = 0;
        }
    }
}

void ClearPosition(uint8_t* table, uint8_t row, uint8_t position) {
    uint8_t* cells = MemberRow(table, row);
    if (cells != nullptr && position >= 1 && position <= kMemberPositions) cells[position - 1] = 0;
}

// The member tables of the 15 rows: rows of 36 positions (members, alternative members,
// alternative values) and the 24-slot member list with its copy. A position of a row is held by
// at most one of them; a store frees the position in the others first.
#pragma once

#include <cstdint>

inline constexpr uint8_t kMemberLastRow = 15;
inline constexpr uint8_t kMemberPositions = 36;
inline constexpr uint8_t kMemberListSlots = 24;
inline constexpr uint8_t kMemberLastNumber = 96;

// Row 1-15 of a 36-position table (g_MemberTable, g_AltMemberTable, g_AltValueTable); nullptr
// for another row.
uint8_t* MemberRow(uint8_t* table, unsigned row);
// Row 1-15 of g_MemberList24 or g_MemberList24Copy; nullptr for another row.
uint8_t* MemberListRow(uint8_t* table, unsigned row);

// Empties every slot of the row's member list and of its copy that holds the position.
void ClearListSlotsHolding(uint8_t row, uint8_t position);
// Empties position 1-36 of the row in one alternative table.
void ClearPosition(uint8_t* table, uint8_t row, uint8_t position);

// The command catalogue: every setting of the main unit as the maintenance command that reads it,
// in ten command groups "0" to "9". Row n of a group's key table and row n of its template table
// describe the same setting; a line's position within its group is its identity in every file.
#pragma once

#include <cstdint>

inline constexpr int kCommandGroups = 10;
inline constexpr int kCatalogueRowChars = 32;
inline constexpr int kCatalogueKeyMaxChars = 12;
inline constexpr int kCatalogueTemplateMaxChars = 26;
inline constexpr uint8_t kCatalogueEndByte = 0xFF;

// 32 bytes of ASCII, ended by a NUL and filled with zero bytes; a first byte of 0xFF ends a table.
struct CatalogueRow {
    char Text[kCatalogueRowChars];
};

inline bool IsCatalogueEnd(const CatalogueRow& row) {
    return static_cast<uint8_t>(row.Text[0]) == kCatalogueEndByte;
}

// Key table (the command as keyed to read the setting) and template table (the same command with
// one blank per value character, inserted before its last "#") of each group: g_CommandKeys[g]
// and g_CommandTemplates[g] for the group's digit g, nullptr for an index outside 0-9. Every
// table ends with an end row; the empty groups "2" and "4" hold only that. The tables are built
// from the key shapes on first use and never change afterwards.
class CommandGroupTables {
public:
    constexpr explicit CommandGroupTables(bool templates) : m_Templates(templates) {}
    const CatalogueRow* operator[](int group) const;

private:
    bool m_Templates;
};
extern const CommandGroupTables g_CommandKeys;
extern const CommandGroupTables g_CommandTemplates;

// Group index 0-9 of the characters "0"-"9"; -1 for any other character.
inline int CommandGroupIndex(char group) {
    return group >= '0' && group <= '9' ? group - '0' : -1;
}

// Rows of a group without its end row; 0 for an index outside 0-9.
uint32_t CommandGroupRows(int group);

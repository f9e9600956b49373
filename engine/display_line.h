// The display line of a terminal work record: the writes that the key-state handlers, the field
// codecs and the SET and READ handlers share. Nothing is written past column 47; a character at
// column 27 or beyond keeps a NUL right behind it.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/terminal.h"

inline void PutLineChar(TerminalWork* r, uint8_t column, char c) {
    if (column >= kLineMaxChars) return;
    r->DisplayLine[column] = c;
    if (column >= kEntryColumns) r->DisplayLine[column + 1] = '\0';
}

inline bool AppendLineChar(TerminalWork* r, char c) {
    if (r->LineLength >= kLineMaxChars) return false;
    PutLineChar(r, r->LineLength, c);
    ++r->LineLength;
    return true;
}

inline void BlankLineColumn(TerminalWork* r, uint8_t column) {
    if (column >= kLineMaxChars) return;
    r->DisplayLine[column] = column < kEntryColumns ? ' ' : '\0';
}

// Columns from `column` blank up to 26, NUL from 27 on: the line as "*" leaves it.
inline void BlankLineFrom(TerminalWork* r, uint8_t column) {
    if (column < kEntryColumns) std::memset(r->DisplayLine + column, ' ', kEntryColumns - column);
    if (column < kLineStorage) {
        const unsigned from = column < kEntryColumns ? kEntryColumns : column;
        std::memset(r->DisplayLine + from, 0, kLineStorage - from);
    }
}

// Drops the character before LineLength; false on an empty line.
inline bool EraseLastColumn(TerminalWork* r) {
    if (r->LineLength == 0) return false;
    --r->LineLength;
    BlankLineColumn(r, r->LineLength);
    return true;
}

// The digits that end the line before LineLength (at most 27, none in columns 0-1).
inline uint8_t CountTrailingDigits(const TerminalWork* r) {
    uint8_t count = 0;
    int col = static_cast<int>(r->LineLength < kLineMaxChars ? r->LineLength : kLineMaxChars) - 1;
    while (col >= 2 && count < kEntryColumns && r->DisplayLine[col] >= '0' && r->DisplayLine[col] <= '9') {
        ++count;
        --col;
    }
    return count;
}

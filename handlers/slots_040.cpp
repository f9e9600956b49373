// Handler pairs of slots 40-49: the two values of the Entry4Records, the member tables of the 15
// rows, the port grids and Entry8Records, the numbering plan, small system values and the port
// links.
#include "engine/image.h"
#include "engine/references.h"
#include "engine/station_keys.h"
#include "handlers/handler_common.h"
#include "handlers/member_tables.h"

// ---- Slot 40: the two values of the four Entry4Records (9234, 9235) ---------------------------

namespace entry4_values {

constexpr unsigned kEntry4Count = 4;
constexpr unsigned kNibbleByte = 2;  // bits 3-0: 9234
constexpr unsigned kPairByte = 34;   // DigitPair: 9235

// Parses one digit at field column 4, limited to 1-4. ParseByteAt's 255 means the digit was
// missing or out of range, and then no record is returned, so both handlers refuse.
uint8_t* Entry4RecordOf(const TerminalWork* r) {
    const uint8_t n = ParseByteAt(r, 4, 1, 1, kEntry4Count);
    return n == 255 ? nullptr : RecordAt1(g_Entry4Records, kEntry4Count, kEntry4RecordSize, n);
}

// The command kind picks the value: kind 1 writes one digit 0-9 into the low nibble of byte 2, and
// kind 2 writes a DigitPair into byte 34. Any other kind is refused before anything is written.
uint8_t SetEntry4Value(TerminalWork* r) {
    uint8_t* rec = Entry4RecordOf(r);
    if (rec == nullptr) return kRefused;
    switch (CurrentKind()) {
        case 1: {
            const uint8_t v = ParseByteAt(r, 6, 1, 0, 9);
            if (v == 255) return kRefused;
            // Only bits 3-0 change, so whatever the upper nibble of byte 2 holds survives the
            // write. The read-back compares that nibble alone.
            SetLowNibble(v, &rec[kNibbleByte]);
            return VerifyEqual(GetLowNibble(rec[kNibbleByte]), v);
        }
        case 2: {
            // The range 9-64 is checked first, and the value must then also be a code of
            // g_TwoDigitValueMap. The byte itself is filled from the field text by ParseDigitPair,
            // not from v.
            const uint8_t v = ParseByteAt(r, 6, 2, 9, 64);
            if (!IsMappedCode(g_TwoDigitValueMap, v)) return kRefused;
            ParseDigitPair(r, FieldColumn(6), &rec[kPairByte]);
            return VerifyDigitPair(r, FieldColumn(6), rec[kPairByte]);
        }
        default:
            return kRefused;
    }
}

// Uses the same record choice and kind split as SetEntry4Value, appending either the single digit
// or the stored DigitPair to the display line.
uint8_t ReadEntry4Value(TerminalWork* r) {
    const uint8_t* rec = Entry4RecordOf(r);
    if (rec == nullptr) return kRefused;
    switch (CurrentKind()) {
        case 1:
            AppendDigit(r, GetLowNibble(rec[kNibbleByte]));
            return kShown;
        case 2:
            AppendDigitPair(r, rec[kPairByte]);
            return kShown;
        default:
            return kRefused;
    }
}

}  // namespace entry4_values

// ---- Slot 41: the 24-slot member list (655) ------------------------------------------------------

namespace member_list24 {

// Fields are the row at column 4, slot 00-24 at column 7 and position at column 10. Slot 00 is
// kept for clearing, so slot n lands in slots[n-1]; for example, row 03, slot 05, position 12
// stores 12 at slots[4] of row 3.
uint8_t SetMemberList24(TerminalWork* r) {
    const uint8_t row = ParseByteAt(r, 4, 2, 1, kMemberLastRow);
    const uint8_t slot = ParseByteAt(r, 7, 2, 0, kMemberListSlots);
    const uint8_t position = ParseByteAt(r, 10, 2, 0, kMemberPositions);
    if (row == 255 || slot == 255 || position == 255) return kRefused;
    uint8_t* slots = MemberListRow(g_MemberList24, row);
    // Slot 00 with position 00 empties every slot of the row; slot 00 with any other position is
    // refused.
    if (slot == 0) {
        if (position != 0) return kRefused;
        for (unsigned s = 0; s < kMemberListSlots; ++s) {
            slots[s] = 0;
            // A slot that does not read back as zero stops the loop, leaving earlier slots cleared
            // and later ones untouched.
            if (slots[s] != 0) return kReadBackDiffers;
        }
        return kStored;
    }
    // Position 00 in a real slot only empties that slot and leaves the other tables alone.
    if (position != 0) {
        // The position leaves every other table of the row.
        ClearListSlotsHolding(row, position);
        ClearPosition(g_AltMemberTable, row, position);
        ClearPosition(g_AltValueTable, row, position);
        ReleaseMemberCell(row, position);
    }
    // Written only after the position has been taken out of the other tables, so those clearing
    // calls run before this slot holds it.
    slots[slot - 1] = position;
    return VerifyEqual(slots[slot - 1], position);
}

// Unlike the set handler, slot 00 is out of range here, so only slots 01-24 can be shown. The
// stored position is appended as two decimal digits.
uint8_t ReadMemberList24(TerminalWork* r) {
    const uint8_t row = ParseByteAt(r, 4, 2, 1, kMemberLastRow);
    const uint8_t slot = ParseByteAt(r, 7, 2, 1, kMemberListSlots);
    if (row == 255 || slot == 255) return kRefused;
    AppendNumber(r, MemberListRow(g_MemberList24, row)[slot - 1], 2, 10);
    return kShown;
}

}  // namespace member_list24

// ---- Slot 42: the member table and the members' row masks (362) ---------------------------------

namespace member_table {

// Each member has a 6-byte record in g_MemberRowMasks, and only its 16-bit word at bytes 4-5 is
// used here.
constexpr unsigned kMaskRecordSize = 6;
constexpr unsigned kMaskByte = 4;  // bytes 4-5: bit r set while the member stands in row r

// The mask word of member 1-96; nullptr for a number without a record.
uint8_t* RowMaskOf(uint8_t member) {
    uint8_t* rec = Record1<kMaskRecordSize>(g_MemberRowMasks, member);
    return rec == nullptr ? nullptr : rec + kMaskByte;
}

// A member without a record counts as standing in no row. Example: member 5 in rows 1 and 3 has
// the word 0x000A, so row 3 tests true and row 2 false.
bool HasRowBit(uint8_t member, uint8_t row) {
    const uint8_t* mask = RowMaskOf(member);
    return mask != nullptr && ((GetWord(mask) >> row) & 1) != 0;
}

// Clears the member's bit of the row; 2 when it stays set.
uint8_t ClearRowBit(uint8_t member, uint8_t row) {
    // A member without a record has no bit to clear and counts as stored.
    uint8_t* mask = RowMaskOf(member);
    if (mask == nullptr) return kStored;
    SetWord(static_cast<uint16_t>(GetWord(mask) & ~(1u << row)), mask);
    return HasRowBit(member, row) ? kReadBackDiffers : kStored;
}

// Takes the row's bit away from the cell's old member when no other position of the row holds it.
uint8_t ReleaseOldMember(uint8_t row, uint8_t position, uint8_t old) {
    // Old 0 means the cell was empty. IsLastMemberReference must return exactly 1 for the bit to
    // go; any other result keeps the bit.
    if (old == 0 || IsLastMemberReference(row, position, old) != 1) return kStored;
    return ClearRowBit(old, row);
}

// Fields are the row at column 4, position 00-last at column 7 and member 00-last at column 10.
// The cell table and the members' row masks are kept in step: each path that changes a cell also
// settles the row bit of the member it removes or adds.
uint8_t SetMemberList36(TerminalWork* r) {
    const uint8_t row = ParseByteAt(r, 4, 2, 1, kMemberLastRow);
    const uint8_t position = ParseByteAt(r, 7, 2, 0, kMemberPositions);
    const uint8_t member = ParseByteAt(r, 10, 2, 0, kMemberLastNumber);
    if (row == 255 || position == 255 || member == 255) return kRefused;
    uint8_t* cells = MemberRow(g_MemberTable, row);
    // Position 00 with member 00 empties the whole row. Each removed member loses its row bit
    // outright, since no cell of the row keeps it afterwards.
    if (position == 0) {
        if (member != 0) return kRefused;
        for (unsigned p = 0; p < kMemberPositions; ++p) {
            const uint8_t old = cells[p];
            cells[p] = 0;
            if (cells[p] != 0) return kReadBackDiffers;
            if (old != 0 && ClearRowBit(old, row) != kStored) return kReadBackDiffers;
        }
        return kStored;
    }
    uint8_t& cell = cells[position - 1];
    const uint8_t old = cell;
    // Member 00 empties one cell. The old member's bit is settled while the cell still holds it,
    // and then the cell is zeroed without a read-back.
    if (member == 0) {
        if (ReleaseOldMember(row, position, old) != kStored) return kReadBackDiffers;
        cell = 0;
        return kStored;
    }
    // A new member first takes the position out of the list slots and the alternate tables, as
    // slot 41 does, before the old member is released.
    ClearListSlotsHolding(row, position);
    ClearPosition(g_AltMemberTable, row, position);
    ClearPosition(g_AltValueTable, row, position);
    if (ReleaseOldMember(row, position, old) != kStored) return kReadBackDiffers;
    cell = member;
    if (cell != member) return kReadBackDiffers;
    uint8_t* mask = RowMaskOf(member);
    // Example: member 7 placed in row 4 ORs 1 << 4 = 0x0010 into its word. Setting a bit that is
    // already set leaves the word unchanged.
    SetWord(static_cast<uint16_t>(GetWord(mask) | (1u << row)), mask);
    return HasRowBit(member, row) ? kStored : kReadBackDiffers;
}

// Position 00 is out of range here. The cell's member number is shown as two decimal digits.
uint8_t ReadMemberList36(TerminalWork* r) {
    const uint8_t row = ParseByteAt(r, 4, 2, 1, kMemberLastRow);
    const uint8_t position = ParseByteAt(r, 7, 2, 1, kMemberPositions);
    if (row == 255 || position == 255) return kRefused;
    AppendNumber(r, MemberRow(g_MemberTable, row)[position - 1], 2, 10);
    return kShown;
}

}  // namespace member_table

// ---- Slot 43: port grids of the 15 rows and the Entry8Records (084, 085, 740, 741) --------------

namespace entry15_grid {

// The grid holds 17 rows of 24 bytes, but only the first 16 bytes of a row are cells, and only
// rows 0-15 are scanned when a port is moved.
constexpr unsigned kGridRows = 17, kGridRowSize = 24;
constexpr unsigned kGridScanRows = 16;  // rows 0-15
constexpr unsigned kGridColumns = 16;
constexpr unsigned kEntry15Records = 16, kEntry15RecordSize = 300;
constexpr unsigned kEntry15TypeByte = 266;  // bits 3-0: the row's port type
// Words are two bytes, so column c of row r starts at 32*(r-1) + 2*(c-1). Row 2, column 3 gives 32
// + 4 = 36.
constexpr unsigned kPortWordsRowSize = 32;  // 16 words per row, rows 1-15
// Ports are stored from a uint8_t, so 999 can never equal a stored port and marks the column 1
// word apart from any port.
constexpr uint16_t kAnyPortWord = 999;      // column 1 only
// Eight records of 68 bytes each: byte 0 holds the group's first port, byte 1 its two-digit value,
// and bytes 2-65 the 64 list items.
constexpr unsigned kEntry8Count = 8, kEntry8Size = 68;
constexpr unsigned kEntry8Items = 64;  // bytes 2-65
constexpr uint8_t kEntry8ClearItems = 99;

// Grid rows are addressed from 0 while keyed rows run 01-15, so keyed row n uses grid row n
// directly. Row 0 is only touched by the scan.
uint8_t* GridRow(unsigned row) {
    return RecordAt0(g_Entry15PortGrid, kGridRows, kGridRowSize, row);
}
uint8_t* PortWord(unsigned row, unsigned column) {
    return g_Entry15PortWords + kPortWordsRowSize * (row - 1) + 2 * (column - 1);
}
uint8_t* Entry8Record(uint8_t n) {
    return RecordAt1(g_Entry8Records, kEntry8Count, kEntry8Size, n);
}

// Row 01-15 and column 01-16 at columns 4 and 7.
bool ParseGridCell(const TerminalWork* r, uint8_t* row, uint8_t* column) {
    *row = ParseByteAt(r, 4, 2, 1, 15);
    *column = ParseByteAt(r, 7, 2, 1, kGridColumns);
    return *row != 255 && *column != 255;
}

// Terminal 0 at column 10 empties the cell. Any other terminal is accepted only when the low
// nibble of byte 2 of its port record equals bits 3-0 of the row's Entry15 record at byte 266.
uint8_t SetGridPort(TerminalWork* r) {
    uint8_t row = 0, column = 0;
    if (!ParseGridCell(r, &row, &column)) return kRefused;
    const uint8_t terminal = ParseTerminalAt(r, 10);
    if (terminal == kTerminalRefused) return kRefused;
    uint8_t* cell = GridRow(row) + column - 1;
    if (terminal == 0) {
        *cell = 0;
        return VerifyEqual(*cell, 0);
    }
    const uint8_t port = TerminalToPortIndex(terminal);
    const uint8_t* portRecord = PortRecord(port);
    const uint8_t* entry = RecordAt0(g_Entry15Records, kEntry15Records, kEntry15RecordSize, row);
    if (portRecord == nullptr || (portRecord[2] & 0x0F) != (entry[kEntry15TypeByte] & 0x0F)) return kRefused;
    uint8_t result = kStored;
    // Before the store, the port is wiped from every cell of rows 0-15, so among those rows it
    // ends up only in the cell keyed. A failed clear is remembered in result but does not stop the
    // store.
    for (unsigned g = 0; g < kGridScanRows; ++g) {
        uint8_t* cells = GridRow(g);
        for (unsigned c = 0; c < kGridColumns; ++c) {
            if (cells[c] != port) continue;
            cells[c] = 0;
            if (cells[c] != 0) result = kReadBackDiffers;
        }
    }
    *cell = port;
    return *cell == port ? result : kReadBackDiffers;
}

// Column 10 is first tried as the literal 999; both bounds are 999, so nothing else matches. Only
// if that fails is the field parsed as an ordinary terminal number.
uint8_t SetGridWord(TerminalWork* r) {
    uint8_t row = 0, column = 0;
    if (!ParseGridCell(r, &row, &column)) return kRefused;
    uint8_t* word = PortWord(row, column);
    if (ParseWideAt(r, 10, 3, kAnyPortWord, kAnyPortWord) == kAnyPortWord) {
        if (column != 1) return kRefused;
        SetWord(kAnyPortWord, word);
        return VerifyEqual(GetWord(word), kAnyPortWord);
    }
    const uint8_t terminal = ParseTerminalAt(r, 10, ParseOrdinaryTerminalNumber);
    if (terminal == kTerminalRefused) return kRefused;
    if (terminal == 0) {
        SetWord(0, word);
        return VerifyEqual(GetWord(word), 0);
    }
    // The word takes the port in image order, and that port's member row must equal the grid row
    // keyed.
    const uint8_t port = ToImageOrder(terminal);
    if (GetPortMemberRow(port) != row) return kRefused;
    uint8_t result = kStored;
    // Unlike SetGridPort, duplicates are removed only within the same row's 16 words. This
    // includes the target word itself, before it is rewritten.
    for (unsigned c = 1; c <= kGridColumns; ++c) {
        uint8_t* other = PortWord(row, c);
        if (GetWord(other) != port) continue;
        SetWord(0, other);
        if (GetWord(other) != 0) result = kReadBackDiffers;
    }
    SetWord(port, word);
    return GetWord(word) == port ? result : kReadBackDiffers;
}

// 740: "0" alone or "000" clears (after "000" the value must be 00); otherwise the first port of
// a group of four and a value of exactly two digits.
uint8_t SetGroupPort(TerminalWork* r) {
    const uint8_t n = ParseByteAt(r, 4, 1, 1, kEntry8Count);
    if (n == 255) return kRefused;
    // The digit counts are taken from the raw text: up to three at column 6 and up to two at
    // column 10. They decide which of the accepted forms was keyed.
    const uint8_t portDigits = CountLeadingDigits(r->DisplayLine + FieldColumn(6), 3);
    const uint8_t valueDigits = CountLeadingDigits(r->DisplayLine + FieldColumn(10), 2);
    uint8_t* rec = Entry8Record(n);
    bool clear = false;
    uint8_t port = 0;
    uint8_t value = 0;
    if (portDigits == 1 && FieldChar(r, 6) == '0') {
        clear = true;
    } else if (portDigits == 3 && HasNonZeroDigit(r, FieldColumn(6), 3) == 0) {
        if (valueDigits != 2 || HasNonZeroDigit(r, FieldColumn(10), 2) != 0) return kRefused;
        clear = true;
    } else if (portDigits == 3 && FieldChar(r, 6) != '0') {
        const uint8_t terminal = CheckGroupFirstPort(ParseTerminalAt(r, 6, ParseTerminalNumber108));
        if (terminal == 0 || terminal == kTerminalRefused || valueDigits != 2) return kRefused;
        value = ParseByteAt(r, 10, 2, 0, 99);
        if (value == 255) return kRefused;
        port = TerminalToPortIndex(terminal);
    } else {
        return kRefused;
    }
    if (!clear) {
        // A new setting must not reuse another record's port, nor its value unless that value is
        // 00. Clears skip this check and store port 0 with value 0.
        for (uint8_t m = 1; m <= kEntry8Count; ++m) {
            if (m == n) continue;
            const uint8_t* other = Entry8Record(m);
            if (other[0] == port || (value != 0 && other[1] == value)) return kRefused;
        }
    }
    rec[0] = port;
    rec[1] = value;
    return (rec[0] == port && rec[1] == value) ? kStored : kReadBackDiffers;
}

// 741: item 00-63 takes a 3dd port (000 empties it); item 99 with 000 empties all 64.
uint8_t SetGroupList(TerminalWork* r) {
    // Fields are entry 1-8 at column 4, item 00-99 at column 6 and the terminal at column 9. A
    // non-zero terminal must classify as 3, or the whole command is refused.
    const uint8_t n = ParseByteAt(r, 4, 1, 1, kEntry8Count);
    const uint8_t item = ParseByteAt(r, 6, 2, 0, 99);
    const uint8_t terminal = ParseTerminalAt(r, 9);
    if (n == 255 || item == 255 || terminal == kTerminalRefused) return kRefused;
    if (terminal != 0 && ClassifyTerminal(terminal) != 3) return kRefused;
    uint8_t* items = Entry8Record(n) + 2;
    // Item 99 with terminal 0 empties all 64 items. Item 99 with a port is refused, as are items
    // 64-98.
    if (item == kEntry8ClearItems) {
        if (terminal != 0) return kRefused;
        uint8_t result = kStored;
        for (unsigned i = 0; i < kEntry8Items; ++i) {
            items[i] = 0;
            if (items[i] != 0) result = kReadBackDiffers;
        }
        return result;
    }
    if (item >= kEntry8Items) return kRefused;
    const uint8_t port = terminal == 0 ? 0 : TerminalToPortIndex(terminal);
    if (port != 0) {
        // Another item of the list holding the port refuses it; keying the item's own port again
        // is accepted.
        for (unsigned i = 0; i < kEntry8Items; ++i) {
            if (i != item && items[i] == port) return kRefused;
        }
    }
    items[item] = port;
    return VerifyEqual(items[item], port);
}

// The command kind picks one of four tables: 1 for grid cell ports, 2 for grid words, 3 for group
// port and value, and 4 for group list items.
uint8_t SetEntry15Grid(TerminalWork* r) {
    switch (CurrentKind()) {
        case 1:
            return SetGridPort(r);
        case 2:
            return SetGridWord(r);
        case 3:
            return SetGroupPort(r);
        case 4:
            return SetGroupList(r);
        default:
            return kRefused;
    }
}

// Kinds 1 and 2 read a grid cell by row and column. Kinds 3 and 4 read Entry8Record 1-8, keyed at
// column 4.
uint8_t ReadEntry15Grid(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    if (kind == 1 || kind == 2) {
        uint8_t row = 0, column = 0;
        if (!ParseGridCell(r, &row, &column)) return kRefused;
        if (kind == 1) {
            AppendTerminalNumber(r, GridRow(row)[column - 1]);
            return kShown;
        }
        const uint16_t word = GetWord(PortWord(row, column));
        // The 999 mark is shown as the number itself; any other word is shown as a terminal number
        // from its low byte.
        if (word == kAnyPortWord) {
            AppendNumber(r, kAnyPortWord, 3, 10);
        } else {
            AppendTerminalNumber(r, static_cast<uint8_t>(word));
        }
        return kShown;
    }
    const uint8_t n = ParseByteAt(r, 4, 1, 1, kEntry8Count);
    if (n == 255) return kRefused;
    const uint8_t* rec = Entry8Record(n);
    if (kind == 3) {
        AppendTerminalNumber(r, rec[0]);
        AppendComma(r);
        AppendNumber(r, rec[1], 2, 10);
        return kShown;
    }
    if (kind == 4) {
        // Only items 00-63 are readable; item 99 exists only as a clearing command.
        const uint8_t item = ParseByteAt(r, 6, 2, 0, kEntry8Items - 1);
        if (item == 255) return kRefused;
        AppendTerminalNumber(r, rec[2 + item]);
        return kShown;
    }
    return kRefused;
}

}  // namespace entry15_grid

// ---- Slot 44: the numbering plan (081) -----------------------------------------------------------

namespace number_plan {

// Codes 00-58 map onto g_NumberPlan and codes 59-63 onto g_NumberPlanTail, so code 61 uses
// g_NumberPlanTail[2].
constexpr uint8_t kPlanCodes = 64;      // 00-63
constexpr uint8_t kPlanTailFirst = 59;  // 59-63 in g_NumberPlanTail
constexpr uint8_t kClearAllCode = 99;

// These six codes have no byte, so both setting and reading them is refused.
bool IsNeverStored(uint8_t code) {
    return code == 7 || (code >= 24 && code <= 26) || code == 28 || code == 29;
}

// Byte of plan code 00-63 that a code may hold; nullptr for any other code.
uint8_t* PlanByte(uint8_t code) {
    if (code >= kPlanCodes || IsNeverStored(code)) return nullptr;
    return code < kPlanTailFirst ? &g_NumberPlan[code] : &g_NumberPlanTail[code - kPlanTailFirst];
}

// The code is keyed at column 4, with up to two dialed digits at column 7. The first digit selects
// an entry of g_NumberLengthTable whose low two bits plus 1 give the required digit count, and the
// keyed count must match it exactly.
uint8_t SetNumberPlan(TerminalWork* r) {
    const uint8_t code = ParseByteAt(r, 4, 2, 0, 99);
    if (code == 255) return kRefused;
    const uint8_t col = FieldColumn(7);
    const uint8_t n = CountLeadingDigits(r->DisplayLine + col, 2);
    const uint8_t firstDigit = DialDigitValue(LineCharAt(r, col));  // 1-9, 10 for "0"
    if (n == 0 || firstDigit == 0) return kRefused;
    // The first digit's value goes into the high nibble and the next character's value into the
    // low nibble; keyed "23" gives 0x23.
    const uint8_t number = static_cast<uint8_t>(firstDigit << 4 | DialDigitValue(LineCharAt(r, col + 1u)));
    const uint8_t length = static_cast<uint8_t>((g_NumberLengthTable[firstDigit] & 0x03) + 1);
    // Code 99 stores nothing; it only clears references to the number with kClearNumberPlan.
    if (code == kClearAllCode) {
        if (n != length) return kRefused;
        ClearUnitReferences(number, 0, n, kClearNumberPlan);
        return kStored;
    }
    uint8_t* byte = PlanByte(code);
    if (byte == nullptr || n != length) return kRefused;
    // References to the number are cleared before the two dial digits are parsed into the code's
    // byte.
    ClearUnitReferences(number, 0, n, kClearBoth);
    ParseDialDigits(r, 2, col, byte);
    return VerifyDialDigits(r, 2, col, byte);
}

// Code 99 and codes 64-98 pass the parse but get no byte from PlanByte, so they are refused here.
uint8_t ReadNumberPlan(TerminalWork* r) {
    const uint8_t code = ParseByteAt(r, 4, 2, 0, 99);
    const uint8_t* byte = code == 255 ? nullptr : PlanByte(code);
    if (byte == nullptr) return kRefused;
    AppendDialDigits(r, 2, byte);
    return kShown;
}

}  // namespace number_plan

// ---- Slot 45: a DigitPair and a 3-bit value of the system (724, 503) ----------------------------

namespace system_mapped {

uint8_t& PairByte() {
    return g_SystemValues55[13];
}  // 724
uint8_t& FieldByte() {
    return g_SystemValues80[36];
}  // 503, bits 2-0

// Kind 1 keeps a DigitPair in byte 13 of g_SystemValues55. Kind 2 keeps one digit in bits 2-0 of
// byte 36 of g_SystemValues80.
uint8_t SetSystemMappedValue(TerminalWork* r) {
    switch (CurrentKind()) {
        case 1: {
            const uint8_t v = ParseByteAt(r, 4, 2, 0, 64);
            // Besides having to be a mapped code, a non-zero multiple of ten is refused: 20 or 40
            // fails, while 00 passes.
            if (!IsMappedCode(g_TwoDigitValueMap, v) || (v != 0 && v % 10 == 0)) return kRefused;
            ParseDigitPair(r, FieldColumn(4), &PairByte());
            return VerifyDigitPair(r, FieldColumn(4), PairByte());
        }
        case 2: {
            const uint8_t v = ParseByteAt(r, 4, 1, 1, 4);
            if (v == 255) return kRefused;
            // Kind 2 takes one digit 1-4, and kFieldBits210 tells StorePackedField to write it
            // into bits 2-0 of the byte.
            return StorePackedField(kFieldBits210, &FieldByte(), v);
        }
        default:
            return kRefused;
    }
}

uint8_t ReadSystemMappedValue(TerminalWork* r) {
    switch (CurrentKind()) {
        case 1:
            AppendDigitPair(r, PairByte());
            return kShown;
        case 2:
            AppendDigit(r, GetBits210(FieldByte()));
            return kShown;
        default:
            return kRefused;
    }
}

}  // namespace system_mapped

// ---- Slot 46: two-digit system values (130, 9335, 625, 9164, 9177) ------------------------------

namespace system_two_digit {

// Example: keyed 25 is stored as 3000, and the read divides by 120 to give back 25. The largest
// value, 99*120 = 11880, fits in 16 bits.
constexpr uint16_t kWordUnit = 120;  // 9335 keeps the value times 120

struct TwoDigitValue {
    uint8_t Kind;
    uint8_t Lo, Hi;
};
// Each entry gives a kind and its accepted range. Kinds 3 and 4 have no entry and are refused by
// both handlers.
constexpr TwoDigitValue kValues[] = {{1, 0, 99}, {2, 0, 99}, {5, 1, 15}, {6, 1, 15}, {7, 1, 12}};

const TwoDigitValue* FindValue(uint8_t kind) {
    for (const TwoDigitValue& v : kValues) {
        if (v.Kind == kind) return &v;
    }
    return nullptr;
}

uint8_t* WordBytes() {
    return &g_SystemValues20[4];
}
// Kinds 6 and 7 share this byte: kind 6 keeps 1-15 in the low nibble, and kind 7 keeps 1-12 in the
// high nibble.
uint8_t& NibbleByte() {
    return g_SystemValues80[485];
}

// The table entry for the current kind bounds the two-digit field at column 4, before the switch
// picks where the value lives.
uint8_t SetSystemTwoDigit(TerminalWork* r) {
    const TwoDigitValue* target = FindValue(CurrentKind());
    if (target == nullptr) return kRefused;
    const uint8_t v = ParseByteAt(r, 4, 2, target->Lo, target->Hi);
    if (v == 255) return kRefused;
    switch (target->Kind) {
        case 1:
            g_SystemValues3[8] = v;
            return VerifyEqual(g_SystemValues3[8], v);
        case 2: {
            const uint16_t word = static_cast<uint16_t>(v * kWordUnit);
            SetWord(word, WordBytes());
            return VerifyEqual(GetWord(WordBytes()), word);
        }
        case 5:
            g_SystemValues80[11] = v;
            return VerifyEqual(g_SystemValues80[11], v);
        case 6:
            return StorePackedField(kFieldLowNibble, &NibbleByte(), v);
        // Only kind 7 reaches here, since FindValue returns just the five listed kinds.
        default:
            return StorePackedField(kFieldHighNibble, &NibbleByte(), v);
    }
}

// Reads back the same places as SetSystemTwoDigit, and every kind is shown as two decimal digits.
uint8_t ReadSystemTwoDigit(TerminalWork* r) {
    const TwoDigitValue* target = FindValue(CurrentKind());
    if (target == nullptr) return kRefused;
    uint16_t v = 0;
    switch (target->Kind) {
        case 1:
            v = g_SystemValues3[8];
            break;
        case 2:
            v = static_cast<uint16_t>(GetWord(WordBytes()) / kWordUnit);
            break;
        case 5:
            v = g_SystemValues80[11];
            break;
        case 6:
            v = GetLowNibble(NibbleByte());
            break;
        default:
            v = GetHighNibble(NibbleByte());
            break;
    }
    AppendNumber(r, v, 2, 10);
    return kShown;
}

}  // namespace system_two_digit

// ---- Slot 49: the eight port-link entries (830) --------------------------------------------------

namespace port_links {

// Each of the eight entries of g_PortLinkEntries holds the first port of a link. The link itself
// lives in that port's record: byte 15 names the second port, and byte 16 holds the mode and
// value.
constexpr uint8_t kLinkEntries = 8;
constexpr unsigned kLinkedPortByte = 15;  // PortIndex of the second port
constexpr unsigned kLinkModeByte = 16;    // bits 3-2 mode, bits 1-0 value minus 1
constexpr unsigned kLinkScanPorts = 128;
constexpr uint8_t kLinkMode = 1;
constexpr unsigned kPairedPortByte = 2;                         // of g_PortRecords12B
constexpr uint8_t kPairedStateBit = 0x20;                       // bit 5 of byte 2 of the terminal work record
constexpr uint8_t kLinkKeyFirst = 0x9C, kLinkKeySecond = 0x50;  // kind 12, function 950
constexpr unsigned kLinkKeyStateByte = 351;
constexpr uint8_t kTopKeyFirst = 33, kTopKeyLast = 36;

// Clears the second port and bits 3-0 of the mode byte, keeping the byte's bits 7-4.
void UnlinkPort(uint8_t* portRecord) {
    portRecord[kLinkedPortByte] = 0;
    portRecord[kLinkModeByte] &= 0xF0;
}

// Empties link entry 1-8 and unlinks its first port.
void ReleaseEntry(uint8_t e) {
    uint8_t& first = g_PortLinkEntries[e - 1];
    // An empty entry has nothing to unlink.
    if (first == 0) return;
    if (uint8_t* rec = PortRecord(first)) UnlinkPort(rec);
    first = 0;
}

// Fields are entry 1-8 at column 4, mode 0-1 at column 6, the value at column 8 and the two
// terminals at columns 10 and 14. Mode 0 only releases the entry. Mode 1 checks the pair, clears
// whatever would conflict with it, and only then writes the entry and the first port's record.
uint8_t SetPortLinkEntry(TerminalWork* r) {
    const uint8_t e = ParseByteAt(r, 4, 1, 1, kLinkEntries);
    const uint8_t mode = ParseByteAt(r, 6, 1, 0, 1);
    if (e == 255 || mode == 255) return kRefused;
    // A blank value field skips parsing both terminals, which are then treated as refused.
    const bool valueBlank = IsFieldBlank(r, 8);
    const uint8_t first = valueBlank ? kTerminalRefused : ParseTerminalAt(r, 10, ParseOrdinaryTerminalNumber);
    const uint8_t second =
        valueBlank ? kTerminalRefused : ParseTerminalAt(r, 14, ParseOrdinaryTerminalNumber);
    if (mode == 0) {
        // Mode 0 accepts a blank value field, or "0" with both terminals keyed as 0. Anything else
        // is refused.
        if (valueBlank || (FieldChar(r, 8) == '0' && first == 0 && second == 0)) {
            ReleaseEntry(e);
            return kStored;
        }
        return kRefused;
    }
    const uint8_t value = valueBlank ? 255 : ParseByteAt(r, 8, 1, 1, 4);
    // Mode 1 needs a value of 1-4 and two non-zero ordinary terminals.
    if (value == 255 || first == kTerminalRefused || second == kTerminalRefused || first == 0 ||
        second == 0) {
        return kRefused;
    }
    const uint8_t p = ToImageOrder(first);
    const uint8_t q = ToImageOrder(second);
    uint8_t* pRecord = PortRecord(p);
    const uint8_t* qRecord = PortRecord(q);
    if (p == q || pRecord == nullptr || qRecord == nullptr) return kRefused;
    // The port being keyed on is not refused: every command reaches the engine on terminal 1, and
    // refusing it would drop every link of port 101 from each import and upload.
    if (qRecord[kLinkedPortByte] != 0) return kRefused;
    for (unsigned i = 1; i <= kLinkScanPorts; ++i) {
        if (PortRecord(i)[kLinkedPortByte] == p) return kRefused;
    }

    // Entry e is emptied first, so its old first port is unlinked before the scans below.
    ReleaseEntry(e);
    // An entry of the first port, or one that links to the same second port with the same value,
    // gives way.
    for (uint8_t k = 1; k <= kLinkEntries; ++k) {
        const uint8_t y = g_PortLinkEntries[k - 1];
        const uint8_t* yRecord = PortRecord(y);
        if (y == 0) continue;
        // Example: an entry whose port links to q in mode 1 with stored bits 2 is released when
        // value 3 is keyed, since 2 + 1 = 3.
        if (y == p || (yRecord != nullptr && yRecord[kLinkedPortByte] == q &&
                       GetBits32(yRecord[kLinkModeByte]) == kLinkMode &&
                       GetBits10(yRecord[kLinkModeByte]) + 1 == value)) {
            ReleaseEntry(k);
        }
    }
    // Pairings of other kinds that end on the second port are dissolved.
    for (unsigned i = 1; i <= kLinkScanPorts; ++i) {
        uint8_t* rec = PortRecord(i);
        // Ports linking to q in mode 1 are left alone here. For any other mode, q's paired byte
        // and paired state bit are cleared and the linking port is unlinked.
        if (rec[kLinkedPortByte] != q || GetBits32(rec[kLinkModeByte]) == kLinkMode) continue;
        Record1<12>(g_PortRecords12B, q)[kPairedPortByte] = 0;
        if (TerminalWork* w = GetTerminalWork(q)) w->PortState[2] &= static_cast<uint8_t>(~kPairedStateBit);
        UnlinkPort(rec);
    }
    // The first port's link key and top keys are released.
    if (uint8_t* keys = StationKeyRecord(p)) {
        // Only the first matching link key entry is emptied, because the loop stops there.
        for (unsigned k = 0; k < kStationKeyEntries; ++k) {
            uint8_t* entry = keys + 2 * k;
            if (entry[0] == kLinkKeyFirst && entry[1] == kLinkKeySecond) {
                entry[0] = kKeyEntryKindEmpty;
                entry[1] = 0;
                break;
            }
        }
        keys[kLinkKeyStateByte] = 0;
        for (uint8_t k = kTopKeyFirst; k <= kTopKeyLast; ++k) ClearStationKey(p, k);
    }

    // Writes the entry, the second port, the mode into bits 3-2 and the value minus 1 into bits
    // 1-0. Value 4 becomes 3, which fits in two bits.
    uint8_t& entry = g_PortLinkEntries[e - 1];
    entry = p;
    pRecord[kLinkedPortByte] = q;
    SetBits32(mode, &pRecord[kLinkModeByte]);
    SetBits10(static_cast<uint8_t>(value - 1), &pRecord[kLinkModeByte]);
    // All four fields are read back. A mismatch reports kReadBackDiffers but leaves what was
    // written in place.
    const bool same = entry == p && pRecord[kLinkedPortByte] == q &&
                      GetBits32(pRecord[kLinkModeByte]) == mode &&
                      GetBits10(pRecord[kLinkModeByte]) == value - 1;
    return same ? kStored : kReadBackDiffers;
}

// Shows the mode, value, first terminal and second terminal, separated by commas. An empty entry
// shows 0 for all four.
uint8_t ReadPortLinkEntry(TerminalWork* r) {
    const uint8_t e = ParseByteAt(r, 4, 1, 1, kLinkEntries);
    if (e == 255) return kRefused;
    const uint8_t x = g_PortLinkEntries[e - 1];
    const uint8_t* rec = x == 0 ? nullptr : PortRecord(x);
    uint8_t mode = 0, value = 0, second = 0;
    if (rec != nullptr) {
        mode = GetBits32(rec[kLinkModeByte]);
        second = rec[kLinkedPortByte];
        // One is added back only when a second port is set. A record without a second port shows
        // its raw bits 1-0, which UnlinkPort leaves at 0.
        value = static_cast<uint8_t>(GetBits10(rec[kLinkModeByte]) + (second != 0 ? 1 : 0));
    }
    AppendDigit(r, mode);
    AppendComma(r);
    AppendDigit(r, value);
    AppendComma(r);
    AppendTerminalNumber(r, rec != nullptr ? x : 0);
    AppendComma(r);
    AppendTerminalNumber(r, second);
    return kShown;
}

}  // namespace port_links

// Holds one set/read pair for each of slots 40-49, in order. Slots 47 and 48 hold kRefusingPair.
extern const HandlerPair g_HandlerSlots040[10] = {
    {entry4_values::SetEntry4Value, entry4_values::ReadEntry4Value},              // 40
    {member_list24::SetMemberList24, member_list24::ReadMemberList24},            // 41
    {member_table::SetMemberList36, member_table::ReadMemberList36},              // 42
    {entry15_grid::SetEntry15Grid, entry15_grid::ReadEntry15Grid},                // 43
    {number_plan::SetNumberPlan, number_plan::ReadNumberPlan},                    // 44
    {system_mapped::SetSystemMappedValue, system_mapped::ReadSystemMappedValue},  // 45
    {system_two_digit::SetSystemTwoDigit, system_two_digit::ReadSystemTwoDigit},  // 46
    kRefusingPair,                                                                // 47
    kRefusingPair,                                                                // 48
    {port_links::SetPortLinkEntry, port_links::ReadPortLinkEntry},                // 49
};

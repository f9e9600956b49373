// Handler pairs of slots 70-79: port record fields, port bit arrays, the clear of the per-port
// values of 009, port targets and the number-to-port table of 351.
#include <cstring>

#include "engine/image.h"
#include "engine/references.h"
#include "handlers/handler_common.h"
#include "handlers/port_fields.h"

// ---- Port record fields and port bit arrays (slots 70-79) --------------------------------------

namespace {
namespace port_record_fields {

// Setter and getter pair for bits 6-5 of a byte, wrapped as a PackedField so the 111 entry of
// kPortFieldTargets can use it like the other field kinds.
inline constexpr PackedField kFieldBits65{SetBits65, GetBits65};

// ---- Slot 70: two 3-bit values of a port (140) ----

inline constexpr uint8_t kFirstValueByte = 18, kSecondValueByte = 26;

// Reads the first value as one digit 0-6 right after the port keys and the second two columns
// further on, then writes each into bits 2-0 of its own record byte for every port of the C-form
// range. For example, a line ending in 3 with nothing after it stores 3 in both bytes 18 and 26.
uint8_t SetPortThreeBitPair(TerminalWork* r) {
    PortKeys keys{};
    if (ParsePortKeys(r, PortForm::C, 0, &keys) != 0) return kRefused;
    const uint8_t first = ParseDigitsAt(r, keys.Next, 1, 0, 6);
    const uint8_t secondColumn = static_cast<uint8_t>(keys.Next + 2);
    // A blank second column repeats the first value, so a single digit sets both halves of the
    // pair.
    const uint8_t second = IsFieldBlank(r, secondColumn) ? first : ParseDigitsAt(r, secondColumn, 1, 0, 6);
    if (first == 255 || second == 255) return kRefused;
    return ForEachPortOfForm(PortForm::C, keys, [&](uint8_t port) -> uint8_t {
        uint8_t* rec = PortRecord(port);
        // A port without a record is passed over as stored, so one gap does not stop the rest of
        // the range.
        if (rec == nullptr) return kStored;
        SetBits210(first, &rec[kFirstValueByte]);
        SetBits210(second, &rec[kSecondValueByte]);
        // Each byte is read back after writing; a mismatch in either byte reports kReadBackDiffers
        // for that port.
        const bool same =
            GetBits210(rec[kFirstValueByte]) == first && GetBits210(rec[kSecondValueByte]) == second;
        return same ? kStored : kReadBackDiffers;
    });
}

// Only a single port can be read. The two 3-bit values are shown in stored order, separated by a
// comma, for example 4,2.
uint8_t ReadPortThreeBitPair(TerminalWork* r) {
    PortKeys keys{};
    if (ParsePortKeys(r, PortForm::C, 0, &keys) != 0 || !keys.Single()) return kRefused;
    const uint8_t* rec = PortRecord(PortOfTerminal(PortForm::C, keys.First));
    if (rec == nullptr) return kRefused;
    AppendDigit(r, GetBits210(rec[kFirstValueByte]));
    AppendComma(r);
    AppendDigit(r, GetBits210(rec[kSecondValueByte]));
    return kShown;
}

// ---- Slot 71: the number-to-port table (351) ----

inline constexpr unsigned kNumberEntries = 96;
inline constexpr uint8_t kNumberDigits = 8;
inline constexpr uint8_t kNumberBytes = 4;
inline constexpr uint8_t kNumberPortByte = 2, kNumberFlagByte = 3;
// The digits 161 name no port but a special target, held as this value.
inline constexpr uint8_t kSpecialTarget = 117;
inline constexpr uint8_t kEntryColumn = 4, kPortColumn = 7, kFlagColumn = 11, kNumberColumn = 13;
// Bits 3-0 of this byte of g_LooseValuesD: the digit count of code 350.
inline constexpr uint8_t kNumberLengthByte = 24;

// Entries are numbered 1-96 and each one holds 4 bytes of dial digits in g_Numbers351.
uint8_t* EntryNumber(unsigned e) {
    return RecordAt1(g_Numbers351, kNumberEntries, kNumberBytes, e);
}
// Entry e also has a 4-byte record in g_Number351Ports. Byte 2 holds the port and byte 3 holds the
// flag bits, one bit per mask.
uint8_t* EntryPort(unsigned e) {
    return RecordAt1(g_Number351Ports, kNumberEntries, 4, e);
}

// Clears the digits and the port. Only the current mask's bits of the flag byte are cleared, so
// flags kept under other masks survive.
void ClearNumberEntry(unsigned e, uint8_t mask) {
    uint8_t* number = EntryNumber(e);
    uint8_t* port = EntryPort(e);
    std::memset(number, 0, kNumberBytes);
    port[kNumberPortByte] = 0;
    port[kNumberFlagByte] = static_cast<uint8_t>(port[kNumberFlagByte] & ~mask);
}

// Compares characters literally from col onward until the terminator. An empty digit string
// matches any line.
bool IsDigitsAt(const TerminalWork* r, uint8_t col, const char* digits) {
    for (uint8_t i = 0; digits[i] != '\0'; ++i) {
        if (FieldChar(r, static_cast<uint8_t>(col + i)) != digits[i]) return false;
    }
    return true;
}

// The port field: kSpecialTarget for 161, 0 for 000, else the PortIndex; 255 when refused.
uint8_t ParseNumberPort(const TerminalWork* r) {
    // 161 is tested before the port parse, so it is stored as kSpecialTarget instead of being read
    // as a terminal.
    if (IsDigitsAt(r, kPortColumn, "161")) return kSpecialTarget;
    const uint8_t t = ParsePortOfForm(r, kPortColumn, PortForm::C);
    // A refused terminal passes through as kTerminalRefused. Any other terminal, 000 included, is
    // converted to its PortIndex.
    return t == kTerminalRefused ? kTerminalRefused : TerminalToPortIndex(t);
}

// Counts consecutive non-blank columns from kNumberColumn and stops at the first blank or after 8.
// For example, digits 1234 followed by a blank count as 4, even if more digits come after the gap.
uint8_t CountNumberDigits(const TerminalWork* r) {
    uint8_t n = 0;
    while (n < kNumberDigits && !IsFieldBlank(r, static_cast<uint8_t>(kNumberColumn + n))) ++n;
    return n;
}

// Each line either clears entries or stores one number. An entry of 00 with port 000 and a blank
// flag clears all 96 entries. Port 000 with flag 0 and a blank number clears only the named entry.
// Any other line needs a real entry and port, a flag of 0 or 1, and exactly as many digits as the
// length held for code 350.
uint8_t SetNumberPortTable(TerminalWork* r) {
    const uint8_t mask = CurrentMask();
    const uint8_t entry = ParseDigitsAt(r, kEntryColumn, 2, 0, kNumberEntries);
    const uint8_t port = ParseNumberPort(r);
    if (entry == 255 || port == kTerminalRefused) return kRefused;
    const bool flagBlank = IsFieldBlank(r, kFlagColumn);
    const uint8_t flag = ParseDigitsAt(r, kFlagColumn, 1, 0, 1);
    // The clear test runs before the entry and port are checked for zero, because 00 and 000 are
    // valid only here.
    if (port == 0 && (flagBlank || (flag == 0 && IsFieldBlank(r, kNumberColumn)))) {
        if (entry == 0) {
            for (unsigned e = 1; e <= kNumberEntries; ++e) ClearNumberEntry(e, mask);
        } else {
            ClearNumberEntry(entry, mask);
        }
        return kStored;
    }
    // Port 000 reaches this point only when a flag or a number was given, and that combination is
    // refused.
    if (entry == 0 || port == 0 || flag == 255) return kRefused;
    // For example, with a low nibble of 6 a line carrying 7 digits is refused before anything is
    // written.
    if (CountNumberDigits(r) != GetLowNibble(g_LooseValuesD[kNumberLengthByte])) return kRefused;

    // The number is first parsed into a local buffer so it can be compared with the stored entries
    // before any entry changes.
    uint8_t number[kNumberBytes] = {};
    ParseDialDigits(r, kNumberDigits, FieldColumn(kNumberColumn), number);
    if (flag == 1) {
        // At most one entry of a port carries the flag.
        for (unsigned e = 1; e <= kNumberEntries; ++e) {
            uint8_t* other = EntryPort(e);
            // Only the current mask's flag bit is removed from the other entries; their numbers
            // and ports stay.
            if (e != entry && other[kNumberPortByte] == port) {
                other[kNumberFlagByte] = static_cast<uint8_t>(other[kNumberFlagByte] & ~mask);
            }
        }
    }
    // A number stands in one entry only: its previous holder goes.
    for (unsigned e = 1; e <= kNumberEntries; ++e) {
        // The first entry holding the same digits is cleared, even if it is the target entry
        // itself; the target is rewritten right after, so only the old holder's port and flag are
        // lost.
        if (std::memcmp(EntryNumber(e), number, kNumberBytes) == 0) {
            ClearNumberEntry(e, mask);
            break;
        }
    }
    uint8_t* stored = EntryNumber(entry);
    uint8_t* rec = EntryPort(entry);
    // The digits are parsed again, this time straight into the entry, and then checked against the
    // line.
    ParseDialDigits(r, kNumberDigits, FieldColumn(kNumberColumn), stored);
    rec[kNumberPortByte] = port;
    StoreFlagBits(&rec[kNumberFlagByte], mask, flag);
    // The digits, the port and the flag are verified in that order. The flag check's result
    // becomes the command's result.
    if (VerifyDialDigits(r, kNumberDigits, FieldColumn(kNumberColumn), stored) != 0) return kReadBackDiffers;
    if (rec[kNumberPortByte] != port) return kReadBackDiffers;
    return VerifyFlagBits(rec[kNumberFlagByte], mask, flag);
}

// Entry 00 is refused here, unlike in the set. The line shows the port, the current mask's flag
// and the digits, separated by commas. A port byte equal to kSpecialTarget is written out as the
// digits 161.
uint8_t ReadNumberPortTable(TerminalWork* r) {
    const uint8_t entry = ParseDigitsAt(r, kEntryColumn, 2, 1, kNumberEntries);
    if (entry == 255) return kRefused;
    const uint8_t* rec = EntryPort(entry);
    if (rec[kNumberPortByte] == kSpecialTarget) {
        AppendLineChar(r, '1');
        AppendLineChar(r, '6');
        AppendLineChar(r, '1');
    } else {
        AppendTerminalNumber(r, rec[kNumberPortByte]);
    }
    AppendComma(r);
    AppendFlag(r, (rec[kNumberFlagByte] & CurrentMask()) != 0);
    AppendComma(r);
    AppendDialDigits(r, kNumberDigits, EntryNumber(entry));
    return kShown;
}

// ---- Slot 72: bit arrays of items 1-8 (113) and 1-12 of 3dd ports (9535) ----

inline constexpr uint8_t kKindBitArray113 = 1, kKindBitArray9535 = 2;
// 3dd ports start at 129 and map one-to-one onto 120 records of 20 bytes; the item bits sit at
// byte 18. For example, port 130 uses record 2.
inline constexpr uint8_t k3ddRecordCount = 120, k3ddRecordSize = 20, k3ddBitsByte = 18;
inline constexpr uint8_t kFirst3ddPort = 129;
inline constexpr uint8_t kTerminalClass3dd = 3;

// Describes one item array: ItemDigits is how many columns the item number takes, and Items is the
// highest item number.
struct ItemArray {
    uint8_t ItemDigits;
    uint8_t Items;
};

// The current Kind picks the array: 113 has one-digit items 1-8, and 9535 has two-digit items
// 1-12. Any other Kind returns false, and both handlers refuse.
bool FindItemArray(ItemArray* out) {
    switch (CurrentKind()) {
        case kKindBitArray113:
            *out = {1, 8};
            return true;
        case kKindBitArray9535:
            *out = {2, 12};
            return true;
    }
    return false;
}

// The bytes of the port's items; nullptr for a port without them (9535: below the 3dd ports).
uint8_t* ItemArrayBytes(uint8_t port) {
    // For 113 the bits live at byte 4 of the main port record table, for any port.
    if (CurrentKind() == kKindBitArray113) return PortTableByte(kPortRecordsTable, port, 4);
    if (port < kFirst3ddPort) return nullptr;
    // The port is rebased so that port 129 becomes record 1 of g_Port3ddRecords.
    uint8_t* rec = RecordAt1(g_Port3ddRecords, k3ddRecordCount, k3ddRecordSize, port - (kFirst3ddPort - 1u));
    return rec == nullptr ? nullptr : rec + k3ddBitsByte;
}

// The ports of the line, each end of a 9535 range a 3dd port.
bool ParseItemArrayKeys(const TerminalWork* r, const ItemArray& a, PortKeys* keys) {
    if (ParsePortKeys(r, PortForm::C, a.ItemDigits, keys) != 0) return false;
    if (CurrentKind() != kKindBitArray9535) return true;
    // Only the two ends of the range are classified. Ports inside the range that have no 3dd
    // record are skipped later, because ItemArrayBytes returns nullptr for them.
    return ClassifyTerminal(keys->First) == kTerminalClass3dd &&
           ClassifyTerminal(keys->Last) == kTerminalClass3dd;
}

// Item 0 writes every item of the array. The value, 0 or 1, is read one column after the item
// digits. Item i is bit i-1 of the byte array; for example, 9535 item 00 with value 1 sets bits
// 0-11.
uint8_t SetPortBitArray(TerminalWork* r) {
    ItemArray a{};
    PortKeys keys{};
    if (!FindItemArray(&a) || !ParseItemArrayKeys(r, a, &keys)) return kRefused;
    const uint8_t item = ParseDigitsAt(r, keys.Next, a.ItemDigits, 0, a.Items);
    const uint8_t value = ParseDigitsAt(r, static_cast<uint8_t>(keys.Next + a.ItemDigits + 1), 1, 0, 1);
    if (item == 255 || value == 255) return kRefused;
    // For example, item 05 gives the range 5-5, and item 0 of 113 gives 1-8.
    const uint8_t firstItem = item == 0 ? 1 : item, lastItem = item == 0 ? a.Items : item;
    return ForEachPortOfForm(PortForm::C, keys, [&](uint8_t port) -> uint8_t {
        uint8_t* bytes = ItemArrayBytes(port);
        if (bytes == nullptr) return kStored;
        // Every item of the port is written; a difference stops the command after it.
        uint8_t result = kStored;
        for (unsigned i = firstItem; i <= lastItem; ++i) {
            const uint8_t bit = static_cast<uint8_t>(i - 1);
            SetBitInBytes(bit, value, bytes);
            if (VerifyBitInBytes(bit, value, bytes) != 0) result = kReadBackDiffers;
        }
        return result;
    });
}

// A read needs one port and an item from 1 to Items, because item 0 is refused here. It shows bit
// item-1 of that port's array.
uint8_t ReadPortBitArray(TerminalWork* r) {
    ItemArray a{};
    PortKeys keys{};
    if (!FindItemArray(&a) || !ParseItemArrayKeys(r, a, &keys) || !keys.Single()) return kRefused;
    const uint8_t item = ParseDigitsAt(r, keys.Next, a.ItemDigits, 1, a.Items);
    const uint8_t* bytes = ItemArrayBytes(PortOfTerminal(PortForm::C, keys.First));
    if (item == 255 || bytes == nullptr) return kRefused;
    AppendBitFromBytes(r, static_cast<uint8_t>(item - 1), bytes);
    return kShown;
}

// ---- Slot 73: the clear of the four per-port values of 009 ----

inline constexpr uint8_t kPortValueBytes = 4;
// Codes left in g_ProgrammingContext.EntryResult: 8 after a range clear and 5 after a single port.
inline constexpr uint8_t kEntryResultPortCleared = 5, kEntryResultRangeCleared = 8;

// Zeroes the four value bytes and the one mark byte of the port, reading back each write. A port
// with no record counts as stored.
uint8_t ClearPortValues(uint8_t port) {
    uint8_t* values = RecordAt1(g_PortValues009, kPortCount, kPortValueBytes, port);
    uint8_t* mark = RecordAt1(g_PortMarks009, kPortCount, 1, port);
    if (values == nullptr || mark == nullptr) return kStored;
    for (uint8_t i = 0; i < kPortValueBytes; ++i) {
        values[i] = 0;
        // Each byte is checked right after its write, so a failure leaves the later bytes and the
        // mark untouched.
        if (values[i] != 0) return kReadBackDiffers;
    }
    *mark = 0;
    return *mark == 0 ? kStored : kReadBackDiffers;
}

uint8_t SetPortValuesClear(TerminalWork* r) {
    PortKeys keys{};
    if (ParsePortKeys(r, PortForm::A, 0, &keys) != 0) return kRefused;
    // The only data accepted after the port keys is the literal 00; any other value is refused.
    if (FieldChar(r, keys.Next) != '0' || FieldChar(r, static_cast<uint8_t>(keys.Next + 1)) != '0')
        return kRefused;
    // The caller learns of the clear: 8 for a range before it runs, 5 and the port (byte 60) once
    // a single port is done.
    ProgrammingContext& ctx = g_ProgrammingContext;
    // The range code is set before any port is touched, so it stays in place even if the loop
    // fails partway.
    if (!keys.Single()) ctx.EntryResult = kEntryResultRangeCleared;
    const uint8_t result = ForEachPortOfForm(PortForm::A, keys, ClearPortValues);
    // The single-port code and RequestStation are set only after a successful clear.
    if (result == kStored && keys.Single()) {
        ctx.EntryResult = kEntryResultPortCleared;
        ctx.RequestStation = PortOfTerminal(PortForm::A, keys.First);
    }
    return result;
}

// Shows the four value bytes of one A-form port in order, separated by commas.
uint8_t ReadPortValues(TerminalWork* r) {
    PortKeys keys{};
    if (ParsePortKeys(r, PortForm::A, 0, &keys) != 0 || !keys.Single()) return kRefused;
    const uint8_t* values =
        RecordAt1(g_PortValues009, kPortCount, kPortValueBytes, PortOfTerminal(PortForm::A, keys.First));
    if (values == nullptr) return kRefused;
    for (uint8_t i = 0; i < kPortValueBytes; ++i) {
        if (i != 0) AppendComma(r);
        AppendNumber(r, values[i], 3, 10);
    }
    return kShown;
}

// ---- Slot 74: a low nibble of a per-port byte (325, 710, 718, 434) ----

inline constexpr uint8_t kKindPortRow = 2;  // 710

// Kind matches CurrentKind. Form and Table, with the byte at Byte, locate the per-port byte.
// Lowest is the smallest value accepted, and the highest is always 15.
struct NibbleTarget {
    uint8_t Kind;
    PortForm Form;
    PortTable Table;
    uint8_t Byte;
    uint8_t Lowest;
};

// Only 710 refuses 00, because its Lowest is 1; the other kinds accept 00-15.
constexpr NibbleTarget kNibbleTargets[] = {
    {1, PortForm::B, kPortRecordsTable, 3, 0},  // 325
    {2, PortForm::C, kPortRecordsTable, 2, 1},  // 710
    {3, PortForm::C, kPortRecords4B, 0, 0},     // 718
    {4, PortForm::B, kPortRecords4C, 0, 0},     // 434
};

// Linear search by CurrentKind; nullptr makes both handlers refuse.
const NibbleTarget* FindNibbleTarget() {
    for (const NibbleTarget& t : kNibbleTargets) {
        if (t.Kind == CurrentKind()) return &t;
    }
    return nullptr;
}

// The byte grid has 16 rows of 24 bytes, and only the first 16 cells of each row are scanned. The
// word grid has 15 rows of 32 bytes, which is 16 two-byte cells.
inline constexpr unsigned kGridRows = 16, kGridRowSize = 24, kGridColumns = 16;
inline constexpr unsigned kWordRows = 15, kWordRowSize = 32;

// Takes the port out of every cell of the row grids; 2 at once when a cell stays set.
uint8_t RemoveFromRowGrids(uint8_t port) {
    // Every row of both grids is scanned, so the port is removed wherever it appears, not only
    // from one row.
    for (unsigned row = 0; row < kGridRows; ++row) {
        uint8_t* cells = &g_Entry15PortGrid[kGridRowSize * row];
        for (unsigned c = 0; c < kGridColumns; ++c) {
            if (cells[c] != port) continue;
            cells[c] = 0;
            if (cells[c] != 0) return kReadBackDiffers;
        }
    }
    for (unsigned row = 1; row <= kWordRows; ++row) {
        // Word rows are numbered 1-15, and row n starts at byte 32*(n-1). Cell c occupies bytes 2c
        // and 2c+1.
        uint8_t* words = &g_Entry15PortWords[kWordRowSize * (row - 1)];
        for (unsigned c = 0; c < kGridColumns; ++c) {
            if (GetWord(&words[2 * c]) != port) continue;
            SetWord(0, &words[2 * c]);
            if (GetWord(&words[2 * c]) != 0) return kReadBackDiffers;
        }
    }
    return kStored;
}

// Stores a two-digit value in the low nibble of the chosen per-port byte for each port of the
// range. For 710, a port whose row changes is removed from the grids first. For example, moving
// from 3 to 5 clears its grid cells, while setting 3 again leaves them alone.
uint8_t SetPortTwoDigitField(TerminalWork* r) {
    const NibbleTarget* t = FindNibbleTarget();
    PortKeys keys{};
    if (t == nullptr || ParsePortKeys(r, t->Form, 0, &keys) != 0) return kRefused;
    const uint8_t value = ParseDigitsAt(r, keys.Next, 2, t->Lowest, 15);
    if (value == 255) return kRefused;
    return ForEachPortOfForm(t->Form, keys, [&](uint8_t port) -> uint8_t {
        uint8_t* byte = PortTableByte(t->Table, port, t->Byte);
        if (byte == nullptr) return kStored;
        // A port that moves to another row leaves the grids of its old row first.
        if (t->Kind == kKindPortRow && GetLowNibble(*byte) != value && RemoveFromRowGrids(port) != kStored) {
            return kReadBackDiffers;
        }
        return StorePackedField(kFieldLowNibble, byte, value);
    });
}

// Shows the low nibble of one port's byte as a two-digit number, so values go up to 15.
uint8_t ReadPortTwoDigitField(TerminalWork* r) {
    const NibbleTarget* t = FindNibbleTarget();
    PortKeys keys{};
    if (t == nullptr || ParsePortKeys(r, t->Form, 0, &keys) != 0 || !keys.Single()) return kRefused;
    const uint8_t* byte = PortTableByte(t->Table, PortOfTerminal(t->Form, keys.First), t->Byte);
    if (byte == nullptr) return kRefused;
    AppendNumber(r, GetLowNibble(*byte), 2, 10);
    return kShown;
}

// ---- Slots 75, 77 and 79: bit arrays of 15, 96 and 48 items (642, 366, 180) ----

struct PortBitArray {
    PortForm Form;
    PortTable Table;
    uint8_t Offset;      // first byte of the array in the record
    uint8_t Items;       // items 1-Items; item 00 is all of them
    uint8_t FirstBit;    // bit of item 1
    uint8_t Bytes;       // whole bytes that item 00 of a READ compares
    bool ReadsAllItems;  // a READ of item 00 (also over a range) shows whether all bits agree
};

// 642 is held in byte 5 of the main port record and onward, starting at bit 1, so item 15 is bit
// 15. Item 00 is refused on read.
constexpr PortBitArray kBitArray642{PortForm::B, kPortRecordsTable, 5, 15, 1, 2, false};
// 366 uses 96 bits from bit 0, which is exactly 12 bytes, starting at byte 1 of kPortRecords126.
constexpr PortBitArray kBitArray366{PortForm::C, kPortRecords126, 1, 96, 0, 12, true};
// 180 uses 48 bits from bit 0, which is exactly 6 bytes, starting at byte 7 of the main record.
constexpr PortBitArray kBitArray180{PortForm::C, kPortRecordsTable, 7, 48, 0, 6, true};
inline constexpr uint8_t kArrayItemDigits = 2;

// Item 0 sets every item, and any other item sets just that one. Item i goes to bit i-1+FirstBit;
// for example, item 03 of 642 is bit 3.
uint8_t SetPortBits(TerminalWork* r, const PortBitArray& a) {
    PortKeys keys{};
    if (ParsePortKeys(r, a.Form, kArrayItemDigits, &keys) != 0) return kRefused;
    const uint8_t item = ParseDigitsAt(r, keys.Next, kArrayItemDigits, 0, a.Items);
    const uint8_t value = ParseDigitsAt(r, static_cast<uint8_t>(keys.Next + kArrayItemDigits + 1), 1, 0, 1);
    if (item == 255 || value == 255) return kRefused;
    const uint8_t firstItem = item == 0 ? 1 : item, lastItem = item == 0 ? a.Items : item;
    return ForEachPortOfForm(a.Form, keys, [&](uint8_t port) -> uint8_t {
        uint8_t* bytes = PortTableByte(a.Table, port, a.Offset);
        if (bytes == nullptr) return kStored;
        for (unsigned i = firstItem; i <= lastItem; ++i) {
            const uint8_t bit = static_cast<uint8_t>(i - 1 + a.FirstBit);
            SetBitInBytes(bit, value, bytes);
            // Unlike slot 72, the first differing bit ends the port's loop, leaving its later
            // items unwritten.
            if (VerifyBitInBytes(bit, value, bytes) != 0) return kReadBackDiffers;
        }
        return kStored;
    });
}

// A numbered item needs a single port and shows one bit. Item 00, allowed only when ReadsAllItems
// is set, works across a whole range and shows one flag, but only if all the bits agree.
uint8_t ReadPortBits(TerminalWork* r, const PortBitArray& a) {
    PortKeys keys{};
    if (ParsePortKeys(r, a.Form, kArrayItemDigits, &keys) != 0) return kRefused;
    const uint8_t item = ParseDigitsAt(r, keys.Next, kArrayItemDigits, 0, a.Items);
    // The first port's bytes are fetched before the item is validated, and they serve both the
    // single-item read and the expected value of item 00.
    const uint8_t* first = PortTableByte(a.Table, PortOfTerminal(a.Form, keys.First), a.Offset);
    if (item == 255 || first == nullptr) return kRefused;
    if (item != 0) {
        if (!keys.Single()) return kRefused;
        AppendBitFromBytes(r, static_cast<uint8_t>(item - 1 + a.FirstBit), first);
        return kShown;
    }
    if (!a.ReadsAllItems) return kRefused;
    // Item 00: every byte of every port must equal what item 1 of the first port says.
    const uint8_t expected = GetBitInBytes(a.FirstBit, first) ? 0xFF : 0x00;
    const uint8_t mixed = ForEachPortOfForm(a.Form, keys, [&](uint8_t port) -> uint8_t {
        const uint8_t* bytes = PortTableByte(a.Table, port, a.Offset);
        // Ports without a record are left out of the comparison.
        if (bytes == nullptr) return kStored;
        for (uint8_t i = 0; i < a.Bytes; ++i) {
            if (bytes[i] != expected) return kRefused;
        }
        return kStored;
    });
    // Mixed bits refuse the whole read; no partial answer is shown.
    if (mixed != 0) return kRefused;
    AppendFlag(r, expected != 0);
    return kShown;
}

// Each pair below binds the shared set and read logic to one array description.
uint8_t SetPortFlagBits(TerminalWork* r) {
    return SetPortBits(r, kBitArray642);
}
uint8_t ReadPortFlagBits(TerminalWork* r) {
    return ReadPortBits(r, kBitArray642);
}
uint8_t SetPortEntry96Bits(TerminalWork* r) {
    return SetPortBits(r, kBitArray366);
}
uint8_t ReadPortEntry96Bits(TerminalWork* r) {
    return ReadPortBits(r, kBitArray366);
}
uint8_t SetPortEntry48Bits(TerminalWork* r) {
    return SetPortBits(r, kBitArray180);
}
uint8_t ReadPortEntry48Bits(TerminalWork* r) {
    return ReadPortBits(r, kBitArray180);
}

// ---- Slot 76: small packed fields of a port (073, 9140, 701, 719, 9253, 801, 111) ----

inline constexpr uint8_t kKindListedPorts = 1;  // 073
inline constexpr uint8_t kKindNibblePair = 6;   // 701: high nibble 0-4, low nibble 1-3
// Range of the second digit of 701, which goes into the low nibble.
inline constexpr uint8_t kNibblePairLowLowest = 1, kNibblePairLowHighest = 3;

// Field selects which bits of byte Byte hold the value. Lowest and Highest bound the one-digit
// value typed after the port keys.
struct PortFieldTarget {
    uint8_t Kind;
    PortForm Form;
    PortTable Table;
    uint8_t Byte;
    PackedField Field;
    uint8_t Lowest;
    uint8_t Highest;
};

constexpr PortFieldTarget kPortFieldTargets[] = {
    {1, PortForm::B, kPortRecords12B, 10, kFieldBits10, 0, 3},     // 073
    {4, PortForm::C, kPortRecords12A, 1, kFieldBits654, 1, 6},     // 9140
    {6, PortForm::A, kPortRecords12A, 7, kFieldHighNibble, 0, 4},  // 701
    {7, PortForm::C, kPortRecords12A, 5, kFieldBits210, 0, 6},     // 719
    {8, PortForm::C, kPortRecords12A, 5, kFieldBits54, 0, 2},      // 9253
    {9, PortForm::A, kPortRecordsTable, 48, kFieldBits210, 0, 5},  // 801
    {10, PortForm::C, kPortRecordsTable, 1, kFieldBits65, 0, 2},   // 111
};

// Linear search by CurrentKind. Kinds 2, 3 and 5 have no entry, so nullptr refuses them.
const PortFieldTarget* FindPortField() {
    for (const PortFieldTarget& t : kPortFieldTargets) {
        if (t.Kind == CurrentKind()) return &t;
    }
    return nullptr;
}

// IsListedPort returns 255 for a port that is not listed.
bool IsListedTerminal(PortForm form, uint8_t t) {
    return IsListedPort(PortOfTerminal(form, t)) != 255;
}

// Stores one digit in the chosen packed field of each port. For 701 the high nibble takes the
// first digit 0-4 and the low nibble takes a second digit 1-3, two columns on; for example, 3 and
// 2 give the nibbles 3 and 2. For 073 both ends of the range must be listed ports, and unlisted
// ports inside it are skipped.
uint8_t SetPortField(TerminalWork* r) {
    const PortFieldTarget* t = FindPortField();
    PortKeys keys{};
    if (t == nullptr || ParsePortKeys(r, t->Form, 0, &keys) != 0) return kRefused;
    const uint8_t value = ParseDigitsAt(r, keys.Next, 1, t->Lowest, t->Highest);
    const bool pair = t->Kind == kKindNibblePair;
    const uint8_t low = pair ? ParseDigitsAt(r, static_cast<uint8_t>(keys.Next + 2), 1, kNibblePairLowLowest,
                                             kNibblePairLowHighest)
                             : 0;
    if (value == 255 || low == 255) return kRefused;
    const bool listedOnly = t->Kind == kKindListedPorts;
    if (listedOnly && (!IsListedTerminal(t->Form, keys.First) || !IsListedTerminal(t->Form, keys.Last))) {
        return kRefused;
    }
    bool written = false;
    const uint8_t result = ForEachPortOfForm(t->Form, keys, [&](uint8_t port) -> uint8_t {
        if (listedOnly && IsListedPort(port) == 255) return kStored;
        uint8_t* byte = PortTableByte(t->Table, port, t->Byte);
        if (byte == nullptr) return kStored;
        written = true;
        const uint8_t stored = StorePackedField(t->Field, byte, value);
        // For non-pair kinds the first store is the port's result. For 701 the low nibble is
        // written only when the high nibble stored cleanly.
        if (stored != kStored || !pair) return stored;
        return StorePackedField(kFieldLowNibble, byte, low);
    });
    // The word table is told of a change only for 073, and only when at least one listed port was
    // actually written and all of them stored.
    if (listedOnly && result == kStored && written) NotifyWordTableChanged();
    return result;
}

// Shows one port's field as a digit; for 701 the low nibble follows after a comma.
uint8_t ReadPortField(TerminalWork* r) {
    const PortFieldTarget* t = FindPortField();
    PortKeys keys{};
    if (t == nullptr || ParsePortKeys(r, t->Form, 0, &keys) != 0 || !keys.Single()) return kRefused;
    if (t->Kind == kKindListedPorts && !IsListedTerminal(t->Form, keys.First)) return kRefused;
    const uint8_t* byte = PortTableByte(t->Table, PortOfTerminal(t->Form, keys.First), t->Byte);
    if (byte == nullptr) return kRefused;
    AppendDigit(r, t->Field.Get(*byte));
    if (t->Kind == kKindNibblePair) {
        AppendComma(r);
        AppendDigit(r, GetLowNibble(*byte));
    }
    return kShown;
}

// ---- Slot 78: a target port (707, 9158) ----

inline constexpr uint8_t kKindTargetOrOwner = 1;  // 707: also the numbers 601-616
inline constexpr uint16_t kFirstOwner = 601, kLastOwner = 616;
// For example, 605 is held as 244. kFirstOwnerValue works out to 240.
inline constexpr uint16_t kOwnerOffset = 361;  // 601-616 are held as 240-255
inline constexpr uint8_t kFirstOwnerValue = static_cast<uint8_t>(kFirstOwner - kOwnerOffset);

// PortRecord byte 14 (707) or byte 3 of g_PortRecords4C (9158).
bool FindTargetByte(PortTable* out, uint8_t* offset) {
    switch (CurrentKind()) {
        case 1:
            *out = kPortRecordsTable;
            *offset = 14;
            return true;
        case 2:
            *out = kPortRecords4C;
            *offset = 3;
            return true;
    }
    return false;
}

// The target of the line: a PortIndex, 0 for 000, or (707) an owner as 240-255. False when refused.
bool ParseTarget(const TerminalWork* r, uint8_t col, uint8_t* target) {
    // For 707 the three digits are first tried as an owner 601-616. Only when that fails are they
    // read as a C-form terminal. Digits 000 store 0.
    if (!HasThreeDigits(r, col)) return false;
    if (CurrentKind() == kKindTargetOrOwner) {
        const uint32_t owner = ParseWideAt(r, col, 3, kFirstOwner, kLastOwner);
        if (owner != kWideRefused) {
            *target = static_cast<uint8_t>(owner - kOwnerOffset);
            return true;
        }
    }
    const uint8_t t = ParsePortOfForm(r, col, PortForm::C);
    if (t == kTerminalRefused) return false;
    const uint8_t port = t == 0 ? 0 : TerminalToPortIndex(t);
    // A nonzero terminal with no PortIndex is refused instead of being stored as 0.
    if (t != 0 && (port == 0 || port == kTerminalRefused)) return false;
    *target = port;
    return true;
}

// The same target byte is written to every port of the range and each write is read back.
uint8_t SetPortTarget(TerminalWork* r) {
    PortTable table{};
    uint8_t offset = 0;
    PortKeys keys{};
    if (!FindTargetByte(&table, &offset) || ParsePortKeys(r, PortForm::C, 0, &keys) != 0) return kRefused;
    uint8_t target = 0;
    if (!ParseTarget(r, keys.Next, &target)) return kRefused;
    return ForEachPortOfForm(PortForm::C, keys, [&](uint8_t port) -> uint8_t {
        uint8_t* byte = PortTableByte(table, port, offset);
        if (byte == nullptr) return kStored;
        *byte = target;
        return VerifyEqual(*byte, target);
    });
}

// Reads one port's target. For 707, stored values of 240 and above are shown as the owner number;
// for example, 244 shows as 605. Every other value is shown as a terminal number.
uint8_t ReadPortTarget(TerminalWork* r) {
    PortTable table{};
    uint8_t offset = 0;
    PortKeys keys{};
    if (!FindTargetByte(&table, &offset) || ParsePortKeys(r, PortForm::C, 0, &keys) != 0 || !keys.Single()) {
        return kRefused;
    }
    const uint8_t* byte = PortTableByte(table, PortOfTerminal(PortForm::C, keys.First), offset);
    if (byte == nullptr) return kRefused;
    if (CurrentKind() == kKindTargetOrOwner && *byte >= kFirstOwnerValue) {
        AppendNumber(r, static_cast<uint16_t>(*byte + kOwnerOffset), 3, 10);
    } else {
        AppendTerminalNumber(r, *byte);
    }
    return kShown;
}

}  // namespace port_record_fields
}  // namespace

// Slot 70 + i uses element i, with the set handler first and the read handler second.
extern const HandlerPair g_HandlerSlots070[10] = {
    {port_record_fields::SetPortThreeBitPair, port_record_fields::ReadPortThreeBitPair},    // 70
    {port_record_fields::SetNumberPortTable, port_record_fields::ReadNumberPortTable},      // 71
    {port_record_fields::SetPortBitArray, port_record_fields::ReadPortBitArray},            // 72
    {port_record_fields::SetPortValuesClear, port_record_fields::ReadPortValues},           // 73
    {port_record_fields::SetPortTwoDigitField, port_record_fields::ReadPortTwoDigitField},  // 74
    {port_record_fields::SetPortFlagBits, port_record_fields::ReadPortFlagBits},            // 75
    {port_record_fields::SetPortField, port_record_fields::ReadPortField},                  // 76
    {port_record_fields::SetPortEntry96Bits, port_record_fields::ReadPortEntry96Bits},      // 77
    {port_record_fields::SetPortTarget, port_record_fields::ReadPortTarget},                // 78
    {port_record_fields::SetPortEntry48Bits, port_record_fields::ReadPortEntry48Bits},      // 79
};

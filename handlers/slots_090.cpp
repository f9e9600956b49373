// Handler pairs of slots 90-99: bit arrays, values, groups and port pairs of the 48 entries, the
// number assignment of code 082, card-slot information, the flags of the 32 entries and the flags
// of the terminal work records.
#include "engine/card_slots.h"
#include "engine/directories.h"
#include "engine/image.h"
#include "engine/references.h"
#include "handlers/entry48_settings.h"
#include "handlers/handler_common.h"
#include "platform/text.h"

namespace {

// ---- Slot 90: the two 6-item bit arrays of the 48 entries (110, 117) --------------------------

inline constexpr uint8_t kBitArrayBoth = 1;  // 110: byte 4 and byte 12; 117 (Kind 2): byte 12 only
// Offsets into an Entry48Record. The reader looks at byte 4 for Kind 1 and at byte 12 for Kind 2,
// so each kind reads back a byte that its setter writes.
inline constexpr uint8_t kBitArrayFirstByte = 4, kBitArraySecondByte = 12;
// Items are numbered 1-6. The setter also takes item 0, which stands for all six items at once.
inline constexpr uint8_t kBitArrayItems = 6;

// The entry keys of 110 and 117, whose item field follows the range end: the entry at 4-5 and
// ",", then "," at 7 for a single entry or a second entry at 7-8 (a one-digit one is refused).
// DataColumn is the item's column.
uint8_t ParseEntryItemKeys(const TerminalWork* r, KeyRange* keys) {
    // The first entry is two digits at columns 4-5, from 1 to kEntry48Count. ParseByteAt signals a
    // refusal with 255.
    const uint8_t first = ParseByteAt(r, 4, 2, 1, kEntry48Count);
    if (first == 255) return kRefused;
    // A comma at column 7 closes a single-entry key, so the item field starts at column 8.
    if (FieldChar(r, 7) == ',') {
        *keys = {first, first, 8};
        return 0;
    }
    // A comma at column 8 would mean a one-digit second entry at column 7.
    if (FieldChar(r, 8) == ',') return kRefused;
    // The second entry may not be lower than the first, so a range never runs backwards. The data
    // then starts at column 10, after the comma at column 9.
    const uint8_t last = ParseByteAt(r, 7, 2, first, kEntry48Count);
    if (last == 255) return kRefused;
    *keys = {first, last, 10};
    return 0;
}

// Item k uses bit k+1, so items 1-6 occupy bits 2-7. For example, item 1 gives mask 0x04 and item
// 6 gives 0x80.
inline uint8_t BitArrayMask(unsigned item) {
    return static_cast<uint8_t>(1u << (item + 1));
}

uint8_t SetEntry48BitArray(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    KeyRange keys;
    if (ParseEntryItemKeys(r, &keys) != 0) return kRefused;
    // The item is one digit, 0-6, at the data column. The 0/1 value follows after one separator
    // column.
    const uint8_t item = ParseByteAt(r, keys.DataColumn, 1, 0, kBitArrayItems);
    const uint8_t value = ParseByteAt(r, static_cast<uint8_t>(keys.DataColumn + 2), 1, 0, 1);
    // The kind is checked only after both fields parse, so any kind other than 1 or 2 is refused,
    // whatever the line holds.
    if (item == 255 || value == 255 || (kind != 1 && kind != 2)) return kRefused;
    // Item 0 expands to items 1-6; any other item gives a range of one. For example, item 3 loops
    // over k = 3 only.
    const unsigned firstItem = item == 0 ? 1 : item;
    const unsigned lastItem = item == 0 ? kBitArrayItems : item;

    for (unsigned n = keys.First; n <= keys.Last; ++n) {
        uint8_t* record = Entry48Record(n);
        for (unsigned k = firstItem; k <= lastItem; ++k) {
            const uint8_t mask = BitArrayMask(k);
            // For Kind 1, byte 4 is written and verified before byte 12. The first mismatch
            // returns at once, and entries and items already written stay changed.
            if (kind == kBitArrayBoth) {
                StoreFlagBits(record + kBitArrayFirstByte, mask, value);
                if (VerifyFlagBits(record[kBitArrayFirstByte], mask, value) != kStored)
                    return kReadBackDiffers;
            }
            StoreFlagBits(record + kBitArraySecondByte, mask, value);
            if (VerifyFlagBits(record[kBitArraySecondByte], mask, value) != kStored) return kReadBackDiffers;
        }
    }
    return kStored;
}

uint8_t ReadEntry48BitArray(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    KeyRange keys;
    // Data column 8 means the single-entry form. The two-entry form, whose data column is 10, is
    // refused here.
    if (ParseEntryItemKeys(r, &keys) != 0 || !IsSingleKey(keys) || keys.DataColumn != 8) return kRefused;
    // Reading takes items 1-6 only; the all-items form 0 exists only for setting.
    const uint8_t item = ParseByteAt(r, keys.DataColumn, 1, 1, kBitArrayItems);
    if (item == 255 || (kind != 1 && kind != 2)) return kRefused;
    const uint8_t* record = Entry48Record(keys.First);
    const uint8_t byte = record[kind == kBitArrayBoth ? kBitArrayFirstByte : kBitArraySecondByte];
    AppendFlag(r, (byte & BitArrayMask(item)) != 0);
    return kShown;
}

// ---- Slot 91: the value 1-8 of code 112, held as 0-7 in bits 2-0 of byte 2 --------------------

inline constexpr uint8_t kEntryValueByte = 2;

uint8_t SetEntry48Digit(TerminalWork* r) {
    KeyRange keys;
    if (ParseEntry48Keys(r, &keys) != 0) return kRefused;
    // The one-digit value 1-8 is stored as value - 1 in bits 2-0. For example, 8 is stored as 7
    // and 1 as 0.
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 1, 1, 8);
    if (value == 255) return kRefused;
    // The loop stops at the first entry whose read-back differs; earlier entries keep the new
    // value.
    for (unsigned n = keys.First; n <= keys.Last; ++n) {
        uint8_t* record = Entry48Record(n);
        if (StorePackedField(kFieldBits210, record + kEntryValueByte, static_cast<uint8_t>(value - 1)) !=
            kStored) {
            return kReadBackDiffers;
        }
    }
    return kStored;
}

uint8_t ReadEntry48Digit(TerminalWork* r) {
    // A key that Entry48Record maps to no record gives nullptr, which the next line refuses.
    const uint8_t* record = Entry48Record(ParseEntry48ReadKey(r));
    if (record == nullptr) return kRefused;
    // Adding 1 undoes the offset of the setter, so a stored 0 is shown as 1.
    AppendDigit(r, GetBits210(record[kEntryValueByte]) + 1u);
    return kShown;
}

// ---- Slot 92: the group 01-15 of code 641 and the value 00-15 of code 651 ----------------------

inline constexpr uint8_t kGroupKind = 1;        // 641: high nibble of Entry48Record byte 2
// Kind 1's group shares byte 2 with slot 91's value. The group uses the high nibble and the value
// uses bits 2-0.
inline constexpr uint8_t kParamNibbleKind = 2;  // 651: low nibble of Entry48ParamRecord byte 13
inline constexpr uint8_t kParamNibbleByte = 13;

// The byte that a two-digit setting lives in, and which part of that byte holds it.
struct NibbleTarget {
    uint8_t* Byte;
    PackedField Field;
};

// Maps a kind and an entry to its nibble. A kind other than 1 or 2, or an entry with no record,
// gives a null Byte.
NibbleTarget TwoDigitTargetOf(uint8_t kind, unsigned n) {
    if (kind == kGroupKind) {
        uint8_t* record = Entry48Record(n);
        return {record ? record + kEntryValueByte : nullptr, kFieldHighNibble};
    }
    if (kind == kParamNibbleKind) {
        uint8_t* params = Entry48Params(n);
        return {params ? params + kParamNibbleByte : nullptr, kFieldLowNibble};
    }
    return {nullptr, {}};
}

uint8_t SetEntry48TwoDigit(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    KeyRange keys;
    if (ParseEntry48Keys(r, &keys) != 0) return kRefused;
    // Two digits are read. The group (641) is 01-15 and the value (651) is 00-15, so only the
    // group refuses 00.
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 2, kind == kGroupKind ? 1 : 0, 15);
    // Only the first entry's target is checked before the loop. An unknown kind fails here,
    // because it has no target for any entry.
    if (value == 255 || TwoDigitTargetOf(kind, keys.First).Byte == nullptr) return kRefused;
    uint8_t result = kStored;
    // The loop goes on past a read-back mismatch and reports kReadBackDiffers only after every
    // entry in the range is written.
    for (unsigned n = keys.First; n <= keys.Last; ++n) {
        const NibbleTarget t = TwoDigitTargetOf(kind, n);
        if (StorePackedField(t.Field, t.Byte, value) != kStored) result = kReadBackDiffers;
    }
    return result;
}

uint8_t ReadEntry48TwoDigit(TerminalWork* r) {
    const uint8_t n = ParseEntry48ReadKey(r);
    const NibbleTarget t = TwoDigitTargetOf(CurrentKind(), n);
    // Key 0 is refused even when the lookup gives a target.
    if (n == 0 || t.Byte == nullptr) return kRefused;
    // The nibble is shown as a two-place decimal number, from 0 to 15.
    AppendNumber(r, t.Field.Get(*t.Byte), 2, 10);
    return kShown;
}

// ---- Slot 94: number assignment of code 082 ----------------------------------------------------

inline constexpr uint8_t kNumberColumn = 8;
// A dialled number in this slot has one to four digits.
inline constexpr uint8_t kNumberMaxDigits = 4;
// Owner 6 keys run from 601 to 616.
inline constexpr uint8_t kOwner6Last = 16;
inline constexpr uint16_t kOwner161Key = 161, kRemovalKey = 999;
// Each port's number is 8 bytes in g_PortNumbers, and its copy in g_PortNumberRecords takes 10
// bytes.
inline constexpr unsigned kPortNumberSize = 8, kPortNumberRecordSize = 10;

// A dialled number of the data field as DialDigits: digits 1-2 and 3-4, each pair in one byte.
struct AssignedNumber {
    // Digits is the count typed, 1-4. First packs the values of digits 1 and 2 as high and low
    // nibble, and Rest packs digits 3 and 4.
    uint8_t Digits;
    uint8_t First;
    uint8_t Rest;
};

// The digits at the start of the data field; false when there are none or their count is not the
// length that the numbering plan gives the first digit.
bool ParseAssignedNumber(const TerminalWork* r, AssignedNumber* out) {
    // FieldColumn maps the data field's logical column 8 to its place in DisplayLine.
    const uint8_t col = FieldColumn(kNumberColumn);
    const uint8_t count = CountLeadingDigits(r->DisplayLine + col, kNumberMaxDigits);
    if (count == 0) return false;
    // The array is zeroed, so digits that were not typed pack as 0. With two digits, for example,
    // Rest is 0x00.
    uint8_t d[kNumberMaxDigits] = {};
    for (uint8_t i = 0; i < count; ++i) d[i] = DialDigitValue(r->DisplayLine[col + i]);
    // The low two bits of the table entry for the first digit give the required length minus one.
    // For example, low bits 2 accept exactly three digits.
    if ((g_NumberLengthTable[d[0]] & 0x03) + 1 != count) return false;  // d[0] is 1-10
    *out = {count, static_cast<uint8_t>(d[0] << 4 | d[1]), static_cast<uint8_t>(d[2] << 4 | d[3])};
    return true;
}

// The owner 7dd numbers 28-37 and 65-80 do not exist.
inline bool IsOwner7Key(unsigned dd) {
    // For owner 7, dd may be 00-99 except 28-37 and 65-80. So key 727 is accepted and key 728 is
    // refused.
    return !((dd >= 28 && dd <= 37) || (dd >= 65 && dd <= 80));
}
inline bool IsOwner8Key(unsigned dd) {
    // Owner 8 has only keys 800 and 821.
    return dd == 0 || dd == 21;
}
inline bool IsOwner6Key(unsigned dd) {
    return dd >= 1 && dd <= kOwner6Last;
}

// Only First is stored, so owner 7 and owner 8 numbers hold at most two digits; the setter allows
// them only when Digits <= 2.
uint8_t StoreNumberByte(uint8_t* byte, const AssignedNumber& n) {
    *byte = n.First;
    return VerifyEqual(*byte, n.First);
}
// Writes the four-digit form as two bytes and reads both back.
uint8_t StoreNumberWord(uint8_t* bytes, const AssignedNumber& n) {
    bytes[0] = n.First;
    bytes[1] = n.Rest;
    return (bytes[0] == n.First && bytes[1] == n.Rest) ? kStored : kReadBackDiffers;
}
// Before a number is stored, ClearUnitReferences is called with the number's bytes and length and
// with a mode. The removal key 999 uses kClearOwnerNumbers, and every other store uses kClearBoth.
inline void ClearConflicts(const AssignedNumber& n, uint8_t mode) {
    ClearUnitReferences(n.First, n.Rest, n.Digits, mode);
}

uint8_t SetNumberAssignment(TerminalWork* r) {
    AssignedNumber number;
    // The three-digit key is parsed at columns 4-6 and may be 000-999.
    const uint32_t key = ParseWideAt(r, 4, 3, 0, 999);
    if (key == kWideRefused || !ParseAssignedNumber(r, &number)) return kRefused;
    // For example, key 615 splits into hundreds 6 and dd 15.
    const unsigned hundreds = key / 100, dd = key % 100;

    // A 7xx or 8xx key with a three- or four-digit number does not match its branch. It falls
    // through to the terminal-number path at the end.
    if (hundreds == 7 && number.Digits <= 2) {
        if (!IsOwner7Key(dd)) return kRefused;
        ClearConflicts(number, kClearBoth);
        return StoreNumberByte(&g_Owner7Numbers[dd], number);
    }
    if (hundreds == 6) {
        if (!IsOwner6Key(dd)) return kRefused;
        ClearConflicts(number, kClearBoth);
        // Each owner 6 number takes two bytes, so key 601 is at offset 0 and key 616 at offset 30.
        if (StoreNumberWord(g_Owner6Numbers + 2 * (dd - 1), number) != kStored) return kReadBackDiffers;
        // Owner 6 numbers are resorted in the directories under indexes after the kPortCount
        // ports. For example, key 603 resorts index kPortCount + 3.
        ResortNumberDirectory(static_cast<uint16_t>(kPortCount + dd));
        ResortNameDirectory(static_cast<uint16_t>(kPortCount + dd));
        return kStored;
    }
    if (hundreds == 8 && number.Digits <= 2) {
        if (!IsOwner8Key(dd)) return kRefused;
        ClearConflicts(number, kClearBoth);
        return StoreNumberByte(&g_Owner8Numbers[dd], number);
    }
    // Key 999 only clears the number from the owner-number references; nothing is stored.
    if (key == kRemovalKey) {
        ClearConflicts(number, kClearOwnerNumbers);
        return kStored;
    }
    if (key == kOwner161Key) {
        ClearConflicts(number, kClearBoth);
        return StoreNumberWord(g_Owner161Number, number);
    }

    // Every other key is read as a terminal number at column 4. A refused terminal goes on as port
    // 0, and the code below stores only when both Record1 lookups give a record.
    const uint8_t terminal = ParseTerminalAt(r, 4);
    const uint8_t port = terminal == kTerminalRefused ? 0 : TerminalToPortIndex(terminal);
    uint8_t* entry = Record1<kPortNumberSize>(g_PortNumbers, port);
    uint8_t* copy = Record1<kPortNumberRecordSize>(g_PortNumberRecords, port);
    if (entry == nullptr || copy == nullptr) return kRefused;
    ClearConflicts(number, kClearBoth);
    entry[0] = number.First;
    entry[1] = number.Rest;
    // Both directories are resorted before the entry is read back. The copy record is written only
    // after that read-back succeeds.
    ResortNumberDirectory(port);
    ResortNameDirectory(port);
    if (entry[0] != number.First || entry[1] != number.Rest) return kReadBackDiffers;
    if (StoreNumberWord(copy, number) != kStored) return kReadBackDiffers;
    // The port is notified only after both the number entry and its copy verify.
    NotifyHardware(port);
    return kStored;
}

uint8_t ReadNumberAssignment(TerminalWork* r) {
    const uint32_t key = ParseWideAt(r, 4, 3, 0, 999);
    if (key == kWideRefused) return kRefused;
    const unsigned hundreds = key / 100, dd = key % 100;
    // Reading has no digit-count branch. 7xx and 8xx keys show the two digits of one byte, and 6xx
    // and 161 keys show four digits from two bytes.
    if (hundreds == 7) {
        if (!IsOwner7Key(dd)) return kRefused;
        AppendDialDigits(r, 2, &g_Owner7Numbers[dd]);
        return kShown;
    }
    if (hundreds == 6) {
        if (!IsOwner6Key(dd)) return kRefused;
        AppendDialDigits(r, 4, g_Owner6Numbers + 2 * (dd - 1));
        return kShown;
    }
    if (hundreds == 8) {
        if (!IsOwner8Key(dd)) return kRefused;
        AppendDialDigits(r, 2, &g_Owner8Numbers[dd]);
        return kShown;
    }
    if (key == kOwner161Key) {
        AppendDialDigits(r, 4, g_Owner161Number);
        return kShown;
    }
    // A terminal number; 000 names no port.
    const uint8_t terminal = ParseTerminalAt(r, 4);
    const uint8_t port = terminal == kTerminalRefused ? 0 : TerminalToPortIndex(terminal);
    const uint8_t* entry = Record1<kPortNumberSize>(g_PortNumbers, port);
    if (entry == nullptr) return kRefused;
    AppendDialDigits(r, 4, entry);
    return kShown;
}

// ---- Slot 95: the port pairs of codes 333 and 323 ----------------------------------------------

inline constexpr uint8_t kPortPair333 = 1, kPortPair323 = 2;
// Indexed by kind, with index 0 unused. Code 333 uses bytes 9 and 17, and code 323 uses bytes 8
// and 16.
inline constexpr uint8_t kPortPairFirstByte[3] = {0, 9, 8}, kPortPairSecondByte[3] = {0, 17, 16};
inline constexpr uint8_t kPortGroupBits = 5;  // bytes 5-6 of the PortRecord: groups 0-15 of 642

// True when group u's bit is set in the port's group set.
bool PortBelongsToGroup(uint8_t port, unsigned group) {
    const uint8_t* record = PortRecord(port);
    // group / 8 picks the byte and group % 8 picks the bit. For example, group 10 is bit 2 of byte
    // 6; a port without a record belongs to no group.
    return record != nullptr && ((record[kPortGroupBits + group / 8] >> (group % 8)) & 1) != 0;
}

// The first port at col and the optional second one four columns on, as PortIndex values; a blank
// second port takes the first. A second port typed short of three digits is refused. False when
// a port is refused.
bool ParsePortPair(const TerminalWork* r, uint8_t col, uint8_t* first, uint8_t* second) {
    const uint8_t t1 = ParseTerminalAt(r, col);
    if (t1 == kTerminalRefused) return false;
    *first = TerminalToPortIndex(t1);
    const uint8_t col2 = static_cast<uint8_t>(col + 4);
    // A blank second field makes the pair a single port repeated.
    if (IsFieldBlank(r, col2)) {
        *second = *first;
        return true;
    }
    // Three digits are required before ParseTerminalAt runs, so "12" is refused even if it would
    // parse.
    for (uint8_t i = 0; i < 3; ++i) {
        if (!platform::IsDigit(FieldChar(r, static_cast<uint8_t>(col2 + i)))) return false;
    }
    const uint8_t t2 = ParseTerminalAt(r, col2);
    if (t2 == kTerminalRefused) return false;
    *second = TerminalToPortIndex(t2);
    return true;
}

uint8_t SetEntry48PortPair(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    if (kind != kPortPair333 && kind != kPortPair323) return kRefused;
    KeyRange keys;
    uint8_t first = 0, second = 0;
    if (ParseEntry48Keys(r, &keys) != 0 || !ParsePortPair(r, keys.DataColumn, &first, &second))
        return kRefused;

    // Every entry in the range is checked before any write, so a port outside an entry's group
    // refuses the whole command and nothing changes.
    if (kind == kPortPair323) {
        // An entry of a group takes only ports of that group.
        for (unsigned n = keys.First; n <= keys.Last; ++n) {
            // The group is the high nibble of byte 2, as set through slot 92. Group 0 puts no
            // limit on the ports.
            const unsigned group = GetHighNibble(Entry48Record(n)[kEntryValueByte]);
            if (group == 0) continue;
            for (uint8_t port : {first, second}) {
                // Port 0 is not checked against the group.
                if (port != 0 && !PortBelongsToGroup(port, group)) return kRefused;
            }
        }
    }
    const uint8_t b1 = kPortPairFirstByte[kind], b2 = kPortPairSecondByte[kind];
    for (unsigned n = keys.First; n <= keys.Last; ++n) {
        uint8_t* record = Entry48Record(n);
        record[b1] = first;
        record[b2] = second;
        // The loop stops at the first entry that reads back differently; earlier entries keep the
        // new pair.
        if (record[b1] != first || record[b2] != second) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadEntry48PortPair(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    const uint8_t* record = Entry48Record(ParseEntry48ReadKey(r));
    if (record == nullptr || (kind != kPortPair333 && kind != kPortPair323)) return kRefused;
    // The pair is shown as the first terminal, a comma and the second terminal.
    AppendTerminalNumber(r, record[kPortPairFirstByte[kind]]);
    AppendComma(r);
    AppendTerminalNumber(r, record[kPortPairSecondByte[kind]]);
    return kShown;
}

// ---- Slot 96: card-slot information of code 011 (read only) ------------------------------------

inline constexpr uint8_t kSlotInfoUnknown = 255;
// Only this sub-unit value shows four information bytes; any other sub-unit shows its own number.
inline constexpr uint8_t kSubUnitWithInfo = 209;

uint8_t ReadCardSlotInfo(TerminalWork* r) {
    // The item is two digits, from 03 to 75.
    const uint8_t item = ParseByteAt(r, 4, 2, 3, 75);
    if (item == 255) return kRefused;
    switch (item) {
        case 7:
            // Item 7 shows 3 while card flag 1 is set, and 255 otherwise.
            AppendNumber(r, g_CardFlags[1] != 0 ? 3 : kSlotInfoUnknown, 3, 10);
            return kShown;
        case 74: {
            const bool first = g_CardFlags[3] != 0, second = g_CardFlags[4] != 0;
            // Item 74 shows 13 when only flag 3 is set and 14 when flags 3 and 4 are both set.
            // Flag 4 alone, or neither flag, shows 255.
            AppendNumber(r, first && !second ? 13 : (first && second ? 14 : kSlotInfoUnknown), 3, 10);
            return kShown;
        }
        case 75:
            AppendNumber(r, g_CardFlags[5] != 0 ? 128 : kSlotInfoUnknown, 3, 10);
            return kShown;
        default:
            break;
    }
    // Any other item is mapped to a slot column; an item without a column maps to kSlots or more
    // and is refused.
    const uint8_t column = MapCardTypeToColumn(item);
    if (column >= kSlots) return kRefused;
    const uint8_t subUnit = GetSlotSubUnit(column);
    if (subUnit != kSubUnitWithInfo) {
        AppendNumber(r, subUnit, 3, 10);
        return kShown;
    }
    // The four information bytes are shown as three-place decimals separated by commas.
    for (uint8_t i = 0; i < 4; ++i) {
        if (i > 0) AppendComma(r);
        AppendNumber(r, GetSlotInfoByte(column, i), 3, 10);
    }
    return kShown;
}

// ---- Slot 97: the flag of code 016 in byte 2 of the 32 entries ----------------------------------

inline constexpr uint8_t kEntry32Count = 32;
// Each of the 32 records is 52 bytes, and record numbers start at 1.
inline constexpr unsigned kEntry32RecordSize = 52;
inline constexpr uint8_t kEntry32FlagByte = 2;

inline uint8_t* Entry32Record(unsigned n) {
    return Record1<kEntry32RecordSize>(g_Entry32Records, n);
}

uint8_t SetEntry32Flag(TerminalWork* r) {
    KeyRange keys;
    // The key is a single entry or a range within 1-32, and ParseKeyRange2 gives the data column.
    if (ParseKeyRange2(r, 1, kEntry32Count, &keys) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 1, 0, 1);
    if (value == 255) return kRefused;
    // The bit within byte 2 is taken from CurrentMask, so the same handler serves whichever flag
    // bit the current command names.
    const uint8_t mask = CurrentMask();
    for (unsigned n = keys.First; n <= keys.Last; ++n) {
        uint8_t* byte = Entry32Record(n) + kEntry32FlagByte;
        StoreFlagBits(byte, mask, value);
        // The loop stops at the first mismatch; earlier records keep the new value.
        if (VerifyFlagBits(*byte, mask, value) != kStored) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadEntry32Flag(TerminalWork* r) {
    KeyRange keys;
    // Data column 8 marks the single-entry form, so a range is refused on reading.
    if (ParseKeyRange2(r, 1, kEntry32Count, &keys) != 0 || keys.DataColumn != 8) return kRefused;
    AppendFlag(r, (Entry32Record(keys.First)[kEntry32FlagByte] & CurrentMask()) != 0);
    return kShown;
}

// ---- Slots 98 and 99: flags of a terminal work record (018, 017) --------------------------------

inline constexpr uint8_t kTerminalFlagsByte = 2;
inline constexpr uint8_t kTerminalFlag017 = 0x80;
// Entries 01-10 index g_TerminalSlotMap[0..9].
inline constexpr uint8_t kTerminalSlotEntries = 10;

// Entry 00 is the handlers' scratch record; entries 01-10 the records that g_TerminalSlotMap names
// (none while the map holds 0). nullptr when refused.
TerminalWork* SelectedTerminalWork(const TerminalWork* r, uint8_t* entry) {
    *entry = ParseByteAt(r, 4, 2, 0, kTerminalSlotEntries);
    // The entry is two digits at columns 4-5; 255 means it was refused.
    if (*entry == 255) return nullptr;
    // Entry 00 always gives the scratch record, without looking at the map.
    if (*entry == 0) return GetTerminalWork(kHandlerScratchTerminal);
    // A map value of 0 means the entry names no record, and the caller refuses it.
    const uint8_t record = g_TerminalSlotMap[*entry - 1];
    return record == 0 ? nullptr : GetTerminalWork(record);
}

uint8_t SetTerminalWorkFlag(TerminalWork* r) {
    uint8_t entry = 0;
    TerminalWork* target = SelectedTerminalWork(r, &entry);
    // The 0/1 value is at column 7, after the two-digit entry and a separator.
    const uint8_t value = ParseByteAt(r, 7, 1, 0, 1);
    if (target == nullptr || value == 255) return kRefused;
    uint8_t* byte = &target->PortState[kTerminalFlagsByte];
    StoreFlagBits(byte, kTerminalFlag017, value);
    // The result of the read-back check is returned as is, kStored or not.
    return VerifyFlagBits(*byte, kTerminalFlag017, value);
}

uint8_t ReadTerminalWorkFlag(TerminalWork* r) {
    uint8_t entry = 0;
    const TerminalWork* target = SelectedTerminalWork(r, &entry);
    if (target == nullptr) return kRefused;
    AppendFlag(r, (target->PortState[kTerminalFlagsByte] & kTerminalFlag017) != 0);
    return kShown;
}

uint8_t ReadTerminalWorkState(TerminalWork* r) {
    uint8_t entry = 0;
    const TerminalWork* target = SelectedTerminalWork(r, &entry);
    if (target == nullptr) return kRefused;
    const uint8_t byte = target->PortState[kTerminalFlagsByte];
    // Bit 1 is reported only for entry 00; for entries 01-10 the first flag is always shown as 0.
    // Bit 0 is reported for every entry.
    AppendFlag(r, entry == 0 && (byte & 0x02) != 0);
    AppendFlag(r, (byte & 0x01) != 0);
    return kShown;
}

}  // namespace

// Element i serves slot 90 + i. Slots 96 and 98 pair AcceptCommand with a reader, and slot 93 uses
// kRefusingPair.
extern const HandlerPair g_HandlerSlots090[10] = {
    {SetEntry48BitArray, ReadEntry48BitArray},    // 90
    {SetEntry48Digit, ReadEntry48Digit},          // 91
    {SetEntry48TwoDigit, ReadEntry48TwoDigit},    // 92
    kRefusingPair,                                // 93
    {SetNumberAssignment, ReadNumberAssignment},  // 94
    {SetEntry48PortPair, ReadEntry48PortPair},    // 95
    {AcceptCommand, ReadCardSlotInfo},            // 96
    {SetEntry32Flag, ReadEntry32Flag},            // 97
    {AcceptCommand, ReadTerminalWorkState},       // 98
    {SetTerminalWorkFlag, ReadTerminalWorkFlag},  // 99
};

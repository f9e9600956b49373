// Handler pairs of slots 120-129: the value pair of the 96 entries, small values and whole bytes
// of the system settings, the twelve flags of 9175 and the port references of the 48, 96 and 15
// entries.
#include "engine/image.h"
#include "handlers/handler_common.h"

namespace {

// Bounds passed to RecordAt1: the 96 entries are records of 12 bytes, the 48 entries records of 20
// bytes, and the 15 port references single bytes.
inline constexpr unsigned kEntry96Count = 96, kEntry96Size = 12;
inline constexpr unsigned kEntry48Count = 48, kEntry48Size = 20;
inline constexpr unsigned kEntry15PortCount = 15;

// ---- Slot 120: the value pair of an Entry96Record (301) ----------------------------------------

// One digit 0, 1, 4 or 5; 255 for anything else.
uint8_t ParsePairValue(const TerminalWork* r, uint8_t col) {
    const uint8_t v = ParseByteAt(r, col, 1, 0, 5);
    // ParseByteAt already gives 255 for anything outside 0-5, so only the gap 2-3 is closed here;
    // "3" is refused like "7".
    return (v == 2 || v == 3) ? 255 : v;
}

// Writes the pair into bits 6-4 of bytes 4 and 5 of every record in the keyed range. A blank
// second field repeats the first, so a single "4" stores 4,4. Both values are checked before any
// record changes, but a read-back mismatch stops the loop with the earlier records of the range
// already written.
uint8_t SetEntry96ValuePair(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeyRange2(r, 1, kEntry96Count, &keys) != 0) return kRefused;
    const uint8_t first = ParsePairValue(r, keys.DataColumn);
    const uint8_t secondColumn = static_cast<uint8_t>(keys.DataColumn + 2);
    const uint8_t second = IsFieldBlank(r, secondColumn) ? first : ParsePairValue(r, secondColumn);
    if (first == 255 || second == 255) return kRefused;
    for (unsigned e = keys.First; e <= keys.Last; ++e) {
        uint8_t* rec = RecordAt1(g_Entry96Records, kEntry96Count, kEntry96Size, e);
        SetBits654(first, &rec[4]);
        SetBits654(second, &rec[5]);
        if (GetBits654(rec[4]) != first || GetBits654(rec[5]) != second) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadEntry96ValuePair(TerminalWork* r) {
    KeyRange keys{};
    // The READ takes only a key whose data column is 8, the single-entry form, and shows that
    // entry as "first,second".
    if (ParseKeyRange2(r, 1, kEntry96Count, &keys) != 0 || keys.DataColumn != 8) return kRefused;
    const uint8_t* rec = RecordAt1(g_Entry96Records, kEntry96Count, kEntry96Size, keys.First);
    AppendDigit(r, GetBits654(rec[4]));
    AppendComma(r);
    AppendDigit(r, GetBits654(rec[5]));
    return kShown;
}

// ---- Slot 121: a nibble or 3-bit value of a system byte (374, 088, 9219) ----------------------

struct SmallValueTarget {
    // Kind picks the row through CurrentKind. Byte is the system byte, Field the bits of it that
    // are written, and Highest the largest value accepted.
    uint8_t Kind;
    uint8_t* Byte;
    PackedField Field;
    uint8_t Highest;
    uint8_t Digits;  // typed and shown
};

// Rows are matched by Kind and the first match is used; a Kind not listed makes both handlers
// refuse.
constexpr SmallValueTarget kSmallValueTargets[] = {
    {1, &g_SystemValues55[3], kFieldLowNibble, 10, 2},   // 374
    {3, &g_SystemValues80[13], kFieldLowNibble, 10, 2},  // 088
    {4, &g_LooseValuesC[3], kFieldBits654, 5, 1},        // 9219
};

const SmallValueTarget* FindSmallValue() {
    const uint8_t kind = CurrentKind();
    for (const SmallValueTarget& t : kSmallValueTargets) {
        if (t.Kind == kind) return &t;
    }
    return nullptr;
}

uint8_t SetSystemSmallValue(TerminalWork* r) {
    const SmallValueTarget* t = FindSmallValue();
    if (t == nullptr) return kRefused;
    // The value sits at column 4 with t->Digits digits, so Kinds 1 and 3 take 00-10 and Kind 4
    // takes one digit 0-5. StorePackedField writes only the Field bits and gives the result of its
    // read-back.
    const uint8_t value = ParseByteAt(r, 4, t->Digits, 0, t->Highest);
    if (value == 255) return kRefused;
    return StorePackedField(t->Field, t->Byte, value);
}

uint8_t ReadSystemSmallValue(TerminalWork* r) {
    const SmallValueTarget* t = FindSmallValue();
    if (t == nullptr) return kRefused;
    AppendNumber(r, t->Field.Get(*t->Byte), t->Digits, 10);
    return kShown;
}

// ---- Slots 123 and 124: a two-digit value as a whole byte (302, 624, 9434, 835, 9161; 087) ------

struct ByteValueTarget {
    // Lowest and Highest bound the two digits typed at column 4; the byte itself is written whole.
    uint8_t Kind;
    uint8_t* Byte;
    uint8_t Lowest;
    uint8_t Highest;
};

constexpr ByteValueTarget kByteValueTargets[] = {
    {1, &g_SystemValues55[10], 0, 30},   // 302
    {5, &g_SystemValues80[10], 1, 30},   // 624
    {6, &g_Value9434[0], 1, 72},         // 9434
    {7, &g_Value835[0], 0, 15},          // 835
    {8, &g_SystemValues80[488], 0, 30},  // 9161
};
// Slot 124 uses this target whatever the Kind; its Kind field is never compared.
constexpr ByteValueTarget kSingleByteTarget = {0, &g_SystemValues58[3], 1, 18};  // 087

// Shared by slots 123 and 124. It parses two digits at column 4 within the target's bounds, writes
// the whole byte, and lets VerifyEqual compare the read-back.
uint8_t StoreByteValue(const TerminalWork* r, const ByteValueTarget* t) {
    if (t == nullptr) return kRefused;
    const uint8_t value = ParseByteAt(r, 4, 2, t->Lowest, t->Highest);
    if (value == 255) return kRefused;
    *t->Byte = value;
    return VerifyEqual(*t->Byte, value);
}

uint8_t ShowByteValue(TerminalWork* r, const ByteValueTarget* t) {
    if (t == nullptr) return kRefused;
    AppendNumber(r, *t->Byte, 2, 10);
    return kShown;
}

const ByteValueTarget* FindByteValue() {
    const uint8_t kind = CurrentKind();
    for (const ByteValueTarget& t : kByteValueTargets) {
        if (t.Kind == kind) return &t;
    }
    return nullptr;
}

uint8_t SetSystemByteValue(TerminalWork* r) {
    return StoreByteValue(r, FindByteValue());
}
uint8_t ReadSystemByteValue(TerminalWork* r) {
    return ShowByteValue(r, FindByteValue());
}
uint8_t SetSingleByteValue(TerminalWork* r) {
    return StoreByteValue(r, &kSingleByteTarget);
}
uint8_t ReadSingleByteValue(TerminalWork* r) {
    return ShowByteValue(r, &kSingleByteTarget);
}

// ---- Slot 128: the twelve flags of 9175 ------------------------------------------------------------

inline constexpr uint8_t kFlags9175 = 12;

uint8_t SetBitArrayFlag(TerminalWork* r) {
    // Only Kind 1 has these flags. The flag number 00-12 is at column 4 and the value 0/1 at
    // column 7.
    if (CurrentKind() != 1) return kRefused;
    const uint8_t flag = ParseByteAt(r, 4, 2, 0, kFlags9175);
    const uint8_t value = ParseByteAt(r, 7, 1, 0, 1);
    if (flag == 255 || value == 255) return kRefused;
    // Flag 00 stands for all twelve, set one after the other.
    const uint8_t first = flag == 0 ? 1 : flag;
    const uint8_t last = flag == 0 ? kFlags9175 : flag;
    for (uint8_t f = first; f <= last; ++f) {
        // Flag n is bit index n - 1 of g_Flags9175, so flag 05 is index 4. A mismatch stops the
        // loop, and the flags before it stay set.
        SetBitInBytes(static_cast<uint8_t>(f - 1), value, g_Flags9175);
        if (VerifyBitInBytes(static_cast<uint8_t>(f - 1), value, g_Flags9175) != 0) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadBitArrayFlag(TerminalWork* r) {
    if (CurrentKind() != 1) return kRefused;
    // The READ starts at 01, so 00 is refused here rather than shown as all twelve.
    const uint8_t flag = ParseByteAt(r, 4, 2, 1, kFlags9175);
    if (flag == 255) return kRefused;
    AppendFlag(r, GetBitInBytes(static_cast<uint8_t>(flag - 1), g_Flags9175) != 0);
    return kShown;
}

// ---- Slot 129: the port an entry refers to (378, 379, 370) ---------------------------------------

struct ReferenceTable {
    // Table holds Count records of Size bytes, with the port byte at Offset. The Kind 5 table has
    // Size 1 and Offset 0, so each of its records is the port byte itself.
    uint8_t Kind;
    uint8_t* Table;
    uint8_t Count;
    uint8_t Size;
    uint8_t Offset;  // the reference byte within a record
    bool Unique;     // a port stands in one entry at most
};

// Only the Kind 5 table is Unique; in the other two the same port may stand in several entries.
constexpr ReferenceTable kReferenceTables[] = {
    {3, g_Entry48Records, kEntry48Count, kEntry48Size, 3, false},   // 378
    {4, g_Entry96Records, kEntry96Count, kEntry96Size, 10, false},  // 379
    {5, g_Entry15Ports370, kEntry15PortCount, 1, 0, true},          // 370
};

const ReferenceTable* FindReferenceTable() {
    const uint8_t kind = CurrentKind();
    for (const ReferenceTable& t : kReferenceTables) {
        if (t.Kind == kind) return &t;
    }
    return nullptr;
}

uint8_t* ReferenceByte(const ReferenceTable& t, unsigned entry) {
    uint8_t* rec = RecordAt1(t.Table, t.Count, t.Size, entry);
    return rec == nullptr ? nullptr : rec + t.Offset;
}

// The reference byte of the keyed entry; nullptr when the Kind or the entry is refused.
uint8_t* ParseReferenceEntry(const TerminalWork* r, const ReferenceTable** table) {
    *table = FindReferenceTable();
    if (*table == nullptr) return nullptr;
    const uint8_t entry = ParseByteAt(r, 4, 2, 1, (*table)->Count);
    // *table is set even when the entry is then refused.
    return entry == 255 ? nullptr : ReferenceByte(**table, entry);
}

uint8_t SetEntryReference(TerminalWork* r) {
    const ReferenceTable* t = nullptr;
    uint8_t* byte = ParseReferenceEntry(r, &t);
    // The terminal is parsed before the key check, so one test refuses either failure. t is used
    // only after byte is known to be non-null, which also means a table was found.
    const uint8_t terminal = ParseTerminalAt(r, 7, ParseTerminalNumber108);
    if (byte == nullptr || terminal == kTerminalRefused) return kRefused;
    const uint8_t port = TerminalToPortIndex(terminal);
    // Every entry holding the same port is reset to 0 before the write, so the port ends up in the
    // keyed entry alone. For example, if entry 3 holds port 40 and entry 9 is set to it, entry 3
    // becomes 0. The keyed entry is itself part of this scan and is rewritten afterwards.
    if (t->Unique) {
        for (unsigned e = 1; e <= t->Count; ++e) {
            uint8_t* other = ReferenceByte(*t, e);
            if (*other == port) *other = 0;
        }
    }
    *byte = port;
    return VerifyEqual(*byte, port);
}

uint8_t ReadEntryReference(TerminalWork* r) {
    const ReferenceTable* t = nullptr;
    const uint8_t* byte = ParseReferenceEntry(r, &t);
    if (byte == nullptr) return kRefused;
    // The stored port byte is shown as a terminal number.
    AppendTerminalNumber(r, *byte);
    return kShown;
}

}  // namespace

// Element i is slot 120 + i, so slot 125 is element 5. Slots without their own handlers take
// kAcceptingPair or kRefusingPair.
extern const HandlerPair g_HandlerSlots120[10] = {
    {SetEntry96ValuePair, ReadEntry96ValuePair},  // 120
    {SetSystemSmallValue, ReadSystemSmallValue},  // 121
    kAcceptingPair,                               // 122
    {SetSystemByteValue, ReadSystemByteValue},    // 123
    {SetSingleByteValue, ReadSingleByteValue},    // 124
    kRefusingPair,                                // 125
    kAcceptingPair,                               // 126
    kRefusingPair,                                // 127
    {SetBitArrayFlag, ReadBitArrayFlag},          // 128
    {SetEntryReference, ReadEntryReference},      // 129
};

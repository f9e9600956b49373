// Handler pairs of slots 190-199.
#include <cstddef>
#include <cstring>

#include "engine/image.h"
#include "engine/references.h"
#include "handlers/handler_common.h"
#include "handlers/lan_settings.h"

// ---- Entry numbers, entry settings and entry lists: slots 190-194 -------------------------------
// Short dial numbers of sixteen entries (165, 166), numbers of up to 24 digits of the fifteen
// entries (619), small settings of the fifteen entries (681, 682, 693, 9182), the clearing of the
// 48 lists of 50 items (029) and one bit per entry of the 48 entries (026).

namespace entry_numbers {

// Codes 165 and 166 each keep one 4-byte record per entry of the sixteen: the value field in byte
// 0 and the dial digits in bytes 1-3.
inline constexpr uint8_t kEntry16Count = 16;
inline constexpr uint8_t kEntry15Count = 15;
inline constexpr uint8_t kListEntryCount = 48;
inline constexpr unsigned kEntry16RecordSize = 4;
inline constexpr uint8_t kEntry16Digits = 6;
inline constexpr uint8_t kEntry16NumberColumn = 9;

// 165 (Kind 1) or 166 (Kind 2): record 1-16; nullptr when refused.
uint8_t* Entry16Record(const TerminalWork* r) {
    // The entry is two digits at column 4 within 1-16; 255 marks a refusal here, as with every
    // ParseByteAt result in this file. Kind 1 selects the table of code 165 and Kind 2 that of
    // code 166; any other Kind gives nullptr, which callers refuse.
    const uint8_t entry = ParseByteAt(r, 4, 2, 1, kEntry16Count);
    if (entry == 255) return nullptr;
    switch (CurrentKind()) {
        case 1:
            return Record1<kEntry16RecordSize>(g_Numbers165, entry);
        case 2:
            return Record1<kEntry16RecordSize>(g_Numbers166, entry);
        default:
            return nullptr;
    }
}

// A number of 3-6 digits stores value and number; the lone 0 clears both.
uint8_t SetEntry16Number(TerminalWork* r) {
    // The record and the value 1-4 at column 7 are both checked before the digits are looked at,
    // so even the clearing form needs a valid value field.
    uint8_t* record = Entry16Record(r);
    const uint8_t value = ParseByteAt(r, 7, 1, 1, 4);
    if (record == nullptr || value == 255) return kRefused;
    const uint8_t col = FieldColumn(kEntry16NumberColumn);
    // Only leading digits count, up to six. For example "12345" counts 5 and is stored, "12"
    // counts 2 and is refused, and "7" is refused because only a lone 0 clears.
    const uint8_t digits = CountLeadingDigits(r->DisplayLine + col, kEntry16Digits);
    if (digits >= 3) {
        // The value goes into bits 2-0 of byte 0 first; if its read-back differs, the dial digits
        // in bytes 1-3 are left as they were.
        if (StorePackedField(kFieldBits210, record, value) != kStored) return kReadBackDiffers;
        ParseDialDigits(r, kEntry16Digits, col, record + 1);
        return VerifyDialDigits(r, kEntry16Digits, col, record + 1);
    }
    if (digits == 1 && FieldChar(r, kEntry16NumberColumn) == '0') {
        // Clearing zeroes all three digit bytes and the value field, so a later read shows 0 and
        // no digits.
        record[1] = record[2] = record[3] = 0;
        SetBits210(0, record);
        return kStored;
    }
    return kRefused;
}

uint8_t ReadEntry16Number(TerminalWork* r) {
    const uint8_t* record = Entry16Record(r);
    if (record == nullptr) return kRefused;
    // The output is the value digit, a comma, then the six dial digits from bytes 1-3, the same
    // layout the set path writes.
    AppendDigit(r, GetBits210(record[0]));
    AppendComma(r);
    AppendDialDigits(r, kEntry16Digits, record + 1);
    return kShown;
}

// ---- 619: fourteen parts of two 12-digit halves per entry ----

inline constexpr unsigned kEntry15Table180Size = 180;
// Fourteen parts of 12 bytes start at byte 2, so they fill bytes 2-169 of each 180-byte record.
// Each part is two 6-byte halves of 12 digits.
inline constexpr uint8_t kNumberParts = 14;
inline constexpr unsigned kFirstPartByte = 2, kPartSize = 12, kHalfSize = 6;
inline constexpr uint8_t kHalfDigits = 12;
inline constexpr uint8_t kHalfDigitsColumn = 12;

struct PartKeys {
    uint8_t* Record;  // of the entry
    uint8_t Part;     // 0-14
    uint8_t Half;     // 0-2
};

// Part and half may parse as 0 here. Zero only has a meaning in the clear-all form, and every
// other path refuses it before PartBytes is called.
bool ParsePartKeys(const TerminalWork* r, PartKeys* k) {
    const uint8_t entry = ParseByteAt(r, 4, 2, 1, kEntry15Count);
    k->Part = ParseByteAt(r, 7, 2, 0, kNumberParts);
    k->Half = ParseByteAt(r, 10, 1, 0, 2);
    if (entry == 255 || k->Part == 255 || k->Half == 255) return false;
    k->Record = Record0<kEntry15Table180Size>(g_Entry15Table180, entry);
    return k->Record != nullptr;
}

// Requires Part 1-14, since Part 0 would point before byte 2. Part 1 starts at byte 2 and part 14
// at 2 + 12 * 13 = 158.
inline uint8_t* PartBytes(const PartKeys& k) {
    return k.Record + kFirstPartByte + kPartSize * (k.Part - 1u);
}

// Half 1 always empties half 2; half 2 is taken only behind a first half of all 12 digits.
uint8_t SetEntry15Number(TerminalWork* r) {
    PartKeys k;
    if (!ParsePartKeys(r, &k)) return kRefused;
    // A lone zero is a 0 in the field's first column with the next column blank, so "0" clears
    // while "05..." is parsed as digits.
    const bool loneZero = FieldChar(r, kHalfDigitsColumn) == '0' && IsFieldBlank(r, kHalfDigitsColumn + 1);
    // Part 0 with half 0 and a lone zero empties all 14 parts at once (168 bytes). Bytes 0-1 of
    // the entry are not touched.
    if (k.Part == 0 && k.Half == 0 && loneZero) {
        std::memset(k.Record + kFirstPartByte, 0, kPartSize * kNumberParts);
        return kStored;
    }
    // Outside the clear-all form, both part and half must be at least 1.
    if (k.Part == 0 || k.Half == 0) return kRefused;
    uint8_t* part = PartBytes(k);
    const uint8_t col = FieldColumn(kHalfDigitsColumn);
    if (k.Half == 1) {
        if (loneZero) {
            std::memset(part, 0, kPartSize);
            return kStored;
        }
        ParseDialDigits(r, kHalfDigits, col, part);
        const uint8_t result = VerifyDialDigits(r, kHalfDigits, col, part);
        // Writing half 1 always zeroes half 2 afterwards, even when half 1's read-back reported a
        // difference, so an old second half never follows a new first half.
        std::memset(part + kHalfSize, 0, kHalfSize);
        return result;
    }
    // Half 2 is refused while the low nibble of half 1's sixth byte is 0; by the rule above, that
    // nibble holds the twelfth digit of half 1.
    if (GetLowNibble(part[kHalfSize - 1]) == 0) return kRefused;
    ParseDialDigits(r, kHalfDigits, col, part + kHalfSize);
    return VerifyDialDigits(r, kHalfDigits, col, part + kHalfSize);
}

uint8_t ReadEntry15Number(TerminalWork* r) {
    PartKeys k;
    if (!ParsePartKeys(r, &k) || k.Part == 0 || k.Half == 0) return kRefused;
    // Half 1 reads bytes 0-5 of the part and half 2 reads bytes 6-11.
    AppendDialDigits(r, kHalfDigits, PartBytes(k) + kHalfSize * (k.Half - 1u));
    return kShown;
}

// ---- 681 (Kind 0), 693 (1), 682 (2), 9182 (3): one field per entry, single or range ----

inline constexpr unsigned kEntry15Table4Size = 4, kEntry15Table24Size = 24;
// Bit 3 of the selected byte holds the flag of Kinds 1 and 3.
inline constexpr uint8_t kEntry15FlagMask = 0x08;

// Kinds 1 (693) and 3 (9182) are one-bit flags; Kinds 0 and 2 are small numbers.
inline bool IsFlagKind(uint8_t kind) {
    return kind == 1 || kind == 3;
}

// The byte of the Kind's field in entry e's record; nullptr for an unknown Kind.
uint8_t* Entry15SettingByte(uint8_t kind, unsigned entry) {
    // Kinds 0-2 share one 4-byte record per entry and use different bytes and bits of it. Kind 3
    // uses byte 0 of a separate 24-byte record.
    uint8_t* small = Record0<kEntry15Table4Size>(g_Entry15Table4, entry);
    switch (kind) {
        case 0:
            return small ? small + 2 : nullptr;  // bits 7-4
        case 1:
            return small;  // bit 3
        case 2:
            return small ? small + 3 : nullptr;  // bits 2-0
        case 3:
            return Record0<kEntry15Table24Size>(g_Entry15Table24, entry);  // bit 3
        default:
            return nullptr;
    }
}

// The flags are stored without read-back; the values are read back and a difference stops.
uint8_t SetEntry15Setting(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    KeyRange keys;
    // Probing entry 1 rejects an unknown Kind before any key is parsed. The key may be a single
    // entry or a range within 1-15.
    if (Entry15SettingByte(kind, 1) == nullptr || ParseKeyRange2(r, 1, kEntry15Count, &keys) != 0)
        return kRefused;
    const bool flag = IsFlagKind(kind);
    // Flags accept 0-1 and values accept 1-6, read as one digit at whatever data column the key
    // form produced.
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 1, flag ? 0 : 1, flag ? 1 : 6);
    if (value == 255) return kRefused;
    // Entries are written in ascending order. A read-back failure stops the loop, so earlier
    // entries of the range keep the new value and later ones keep the old.
    for (unsigned e = keys.First; e <= keys.Last; ++e) {
        uint8_t* byte = Entry15SettingByte(kind, e);
        if (flag) {
            StoreFlagBits(byte, kEntry15FlagMask, value);
            continue;
        }
        // Kind 0 keeps its value in the high nibble of byte 2, and Kind 2 keeps it in bits 2-0 of
        // byte 3.
        const uint8_t result = StorePackedField(kind == 0 ? kFieldHighNibble : kFieldBits210, byte, value);
        if (result != kStored) return result;
    }
    return kStored;
}

// This is the data column of the single-key form. Any other column means a range, which the reads
// refuse.
inline constexpr uint8_t kSingleKeyDataColumn = 8;

uint8_t ReadEntry15Setting(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    KeyRange keys;
    if (ParseKeyRange2(r, 1, kEntry15Count, &keys) != 0 || keys.DataColumn != kSingleKeyDataColumn)
        return kRefused;
    const uint8_t* byte = Entry15SettingByte(kind, keys.First);
    if (byte == nullptr) return kRefused;
    if (IsFlagKind(kind)) {
        AppendFlag(r, (*byte & kEntry15FlagMask) != 0);
    } else {
        AppendDigit(r, kind == 0 ? GetHighNibble(*byte) : GetBits210(*byte));
    }
    return kShown;
}

// ---- 029: the 48 lists; the SET only empties them ----

inline constexpr unsigned kListSize = 254;
// Fifty items of five bytes fill bytes 0-249 of a 254-byte list; byte 250 is a separate mark byte.
inline constexpr uint8_t kListItems = 50;
inline constexpr unsigned kListItemSize = 5;
inline constexpr unsigned kListMarkByte = 250;
inline constexpr uint8_t kEmptyItem = 0xFF;

uint8_t SetEntry48ListClear(TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 2, 0, kListEntryCount);
    // Item and data must both be exactly 0, since their ranges are 0-0, and anything else is
    // refused. That is why this set can only empty lists.
    const uint8_t item = ParseByteAt(r, 7, 2, 0, 0);
    const uint8_t data = ParseByteAt(r, 10, 1, 0, 0);
    if (entry == 255 || item == 255 || data == 255) return kRefused;
    // Entry 0 empties all 48 lists, and 1-48 empties just that one.
    const unsigned first = entry == 0 ? 1 : entry;
    const unsigned last = entry == 0 ? kListEntryCount : entry;
    for (unsigned e = first; e <= last; ++e) {
        uint8_t* list = Record1<kListSize>(g_Entry48Lists, e);
        // Every item byte becomes 0xFF and the mark byte becomes 0; bytes 251-253 are not touched.
        std::memset(list, kEmptyItem, kListItems * kListItemSize);
        list[kListMarkByte] = 0;
    }
    return kStored;
}

// An item shows as hhhhhh,hhhh; an empty one shows nothing.
uint8_t ReadEntry48List(TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 2, 1, kListEntryCount);
    const uint8_t item = ParseByteAt(r, 7, 2, 1, kListItems);
    const uint8_t* list = entry == 255 ? nullptr : Record1<kListSize>(g_Entry48Lists, entry);
    if (list == nullptr || item == 255) return kRefused;
    const uint8_t* bytes = list + kListItemSize * (item - 1u);
    // Only the first byte is tested against 0xFF, which is the byte SetEntry48ListClear writes
    // into every item.
    if (bytes[0] == kEmptyItem) return kShown;
    // Six hex digits come from bytes 0-2 and four come from bytes 3-4.
    AppendHexBytes(r, 6, bytes);
    AppendComma(r);
    AppendHexBytes(r, 4, bytes + 3);
    return kShown;
}

// ---- 026: one bit per entry of the 48 entries ----

uint8_t SetEntry48Mask(TerminalWork* r) {
    KeyRange keys;
    if (ParseKeyRange2(r, 1, kListEntryCount, &keys) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 1, 0, 1);
    if (value == 255) return kRefused;
    for (unsigned n = keys.First; n <= keys.Last; ++n) {
        // Entry n maps to bit n - 1 of the shared byte array, so entry 1 is bit 0 and entry 48 is
        // bit 47.
        const uint8_t bit = static_cast<uint8_t>(n - 1);
        SetBitInBytes(bit, value, g_Entry48Bits026);
        // Each bit is read back right after it is set. The first difference stops the range, with
        // the earlier bits already written.
        if (VerifyBitInBytes(bit, value, g_Entry48Bits026) != 0) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadEntry48Mask(TerminalWork* r) {
    KeyRange keys;
    if (ParseKeyRange2(r, 1, kListEntryCount, &keys) != 0 || keys.DataColumn != kSingleKeyDataColumn)
        return kRefused;
    // Only the single-key form is read, so First is the one entry asked for.
    AppendFlag(r, GetBitInBytes(static_cast<uint8_t>(keys.First - 1), g_Entry48Bits026) != 0);
    return kShown;
}

}  // namespace entry_numbers

// ---- LAN and IP address settings: slots 195-199 ------------------------------------------------
// Addresses are typed as 12 digits, three per octet, and stored as 4 bytes in typing order; an
// address that may be cleared takes the single digit 0 for 0.0.0.0 and shows nothing while it
// holds it. IP port numbers are 5 digits, 0 or 1024-65535, stored as 16-bit words.

namespace {

// Twelve digits make four octets of three digits each.
inline constexpr uint8_t kAddressDigits = 12;
inline constexpr uint8_t kIpPortDigits = 5;
inline constexpr uint32_t kLowestIpPort = 1024;
inline constexpr unsigned kPortIpRecordSize = 8;
// Each port record holds its 4-byte address at byte 0, which code 9401 clears, and its 16-bit IP
// port number at byte 6.
inline constexpr unsigned kPortIpNumberByte = 6;

struct OctetRange {
    uint8_t Lo;
    uint8_t Hi;
};
// Inclusive ranges per octet, in typing order. For example, kAddressOctets allows 0-223 for the
// first octet and 1-254 for the fourth, while the mask needs 128-255 first and allows 0 last.
constexpr OctetRange kAddressOctets[4] = {{0, 223}, {0, 255}, {0, 255}, {1, 254}};
constexpr OctetRange kMaskOctets[4] = {{128, 255}, {0, 255}, {0, 255}, {0, 254}};
constexpr OctetRange k9433Octets[4] = {{0, 223}, {0, 255}, {0, 255}, {0, 254}};
constexpr OctetRange k9435Octets[4] = {{0, 223}, {0, 255}, {0, 255}, {1, 255}};

// Item numbers of code 9420 by position in g_ItemAddressTable; the 0 bytes match no item.
constexpr uint8_t g_ItemAddressMap[27] = {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26};

using AddressCheck = uint8_t (*)(uint8_t, uint8_t, uint8_t, uint8_t);

// The uniqueness checks of each address, in their order; any match refuses the entry.
constexpr AddressCheck kChecks9400Item0[] = {IsAddress9400Entry2, IsAddress9400Entry3, IsAddress9400Entry4,
                                             IsAddressOfAnyPort,  IsAddress9406,       IsAddressOf9420Entry,
                                             IsAddress9428Entry0, IsAddress9428Entry2, IsAddress9428Entry3,
                                             IsAddress9428Entry4, IsAddress9430};
// This list serves items 2-4 of both LAN groups, the 9400 group and the 9428 group.
constexpr AddressCheck kChecksFurtherItems[] = {  // 9400 and 9428 items 2-4
    IsAddress9400Entry0,  IsAddressOfAnyPort,  IsAddress9406,
    IsAddressOf9420Entry, IsAddress9428Entry0, IsAddress9430};
constexpr AddressCheck kChecks9406[] = {IsAddress9400Entry0, IsAddress9400Entry2, IsAddress9400Entry3,
                                        IsAddress9400Entry4, IsAddressOfAnyPort,  IsAddressOf9420Entry,
                                        IsAddress9428Entry0, IsAddress9428Entry2, IsAddress9428Entry3,
                                        IsAddress9428Entry4, IsAddress9430};
// 9420 also runs IsAddressOfOther9420Entry for its own position.
constexpr AddressCheck kChecks9420[] = {IsAddress9400Entry0, IsAddress9400Entry2, IsAddress9400Entry3,
                                        IsAddress9400Entry4, IsAddressOfAnyPort,  IsAddress9406,
                                        IsAddress9428Entry0, IsAddress9428Entry2, IsAddress9428Entry3,
                                        IsAddress9428Entry4, IsAddress9430};
constexpr AddressCheck kChecks9428Item0[] = {IsAddress9400Entry0,  IsAddress9400Entry2, IsAddress9400Entry3,
                                             IsAddress9400Entry4,  IsAddressOfAnyPort,  IsAddress9406,
                                             IsAddressOf9420Entry, IsAddress9428Entry2, IsAddress9428Entry3,
                                             IsAddress9428Entry4,  IsAddress9430};
constexpr AddressCheck kChecks9430[] = {IsAddress9400Entry0,  IsAddress9400Entry2, IsAddress9400Entry3,
                                        IsAddress9400Entry4,  IsAddressOfAnyPort,  IsAddress9406,
                                        IsAddressOf9420Entry, IsAddress9428Entry0, IsAddress9428Entry2,
                                        IsAddress9428Entry3,  IsAddress9428Entry4};

// Marks a rule without a 9420 position, so IsAddressTaken skips the extra check.
inline constexpr int kNoItemPosition = -1;

// Where a keyed address goes and how it is checked and shown.
struct AddressRule {
    // Start of the four bytes that receive the address in typing order.
    uint8_t* Target;
    // Column where the twelve address digits start.
    uint8_t DataColumn;
    const OctetRange* Octets;
    bool Clearable;  // also: shown as nothing while 0.0.0.0
    // Checks run in array order and stop at the first one that returns nonzero.
    const AddressCheck* Checks;
    uint8_t CheckCount;
    int OtherItemPosition;  // 9420: the position left out of IsAddressOfOther9420Entry
};

// N is deduced from the array, so CheckCount always equals the length of the array passed in.
template <size_t N>
constexpr AddressRule Rule(uint8_t* target, uint8_t col, const OctetRange* octets, bool clearable,
                           const AddressCheck (&checks)[N], int position = kNoItemPosition) {
    return {target, col, octets, clearable, checks, static_cast<uint8_t>(N), position};
}
// Without checks the pointer is null and the count is 0, so the check loop never reads it.
constexpr AddressRule Rule(uint8_t* target, uint8_t col, const OctetRange* octets, bool clearable) {
    return {target, col, octets, clearable, nullptr, 0, kNoItemPosition};
}

// An item 1-8 of which only 1 exists (9412, 9413); 0 when refused.
uint8_t ParseFirstItemOnly(const TerminalWork* r) {
    // Items 2-8 parse but are refused, and so is any item that fails to parse.
    const uint8_t item = ParseByteAt(r, 4, 1, 1, 8);
    return item == 1 ? 1 : 0;
}

// Item 0 a LAN address without clear form, item 1 the mask, item 2 a further address; items 3-4
// (of 9400) or 0 and 2-4 (of 9428) may be cleared.
bool LanGroupRule(const TerminalWork* r, uint8_t* group, bool second, AddressRule* rule) {
    const uint8_t item = ParseByteAt(r, 4, 1, 0, 4);
    if (item == 255) return false;
    // Each item owns four bytes of the group, so item 3 starts at group + 12.
    uint8_t* target = group + 4 * item;
    // The mask is never clearable and has no uniqueness checks.
    if (item == 1) {
        *rule = Rule(target, 6, kMaskOctets, false);
    } else if (item == 0) {
        *rule = second ? Rule(target, 6, kAddressOctets, true, kChecks9428Item0)
                       : Rule(target, 6, kAddressOctets, false, kChecks9400Item0);
    } else {
        *rule = Rule(target, 6, kAddressOctets, second || item >= 3, kChecksFurtherItems);
    }
    return true;
}

// The address rule of the current code (slot 195 or 198); false when its key is refused or the
// Kind has no single address.
bool FindAddressRule(const TerminalWork* r, bool slotB, AddressRule* rule) {
    // slotB false serves slot 195 and true serves slot 198; within a slot, the Kind selects the
    // code.
    const uint8_t kind = CurrentKind();
    if (!slotB) {
        switch (kind) {
            case 1:
                return LanGroupRule(r, g_LanAddresses, false, rule);  // 9400
            case 3:
                *rule = Rule(g_Address9405, 4, kAddressOctets, true);
                return true;
            case 4:
                *rule = Rule(g_Address9406, 4, kAddressOctets, true, kChecks9406);
                return true;
            case 5:  // 9412
                if (ParseFirstItemOnly(r) == 0) return false;
                *rule = Rule(g_AddressPortEntries, 6, kAddressOctets, true);
                return true;
            case 7: {  // 9420
                // Items 11-26 are parsed, 18-20 are refused, and the rest are looked up in
                // g_ItemAddressMap. For item 21 the search stops at position 7, so the address is
                // at g_ItemAddressTable + 28 and position 7 is left out of the other-entry check.
                const uint8_t item = ParseByteAt(r, 4, 2, 11, 26);
                if (item == 255 || (item >= 18 && item <= 20)) return false;
                for (int p = 0; p < static_cast<int>(sizeof g_ItemAddressMap); ++p) {
                    if (g_ItemAddressMap[p] != item) continue;
                    *rule = Rule(g_ItemAddressTable + 4 * p, 7, kAddressOctets, true, kChecks9420, p);
                    return true;
                }
                return false;
            }
            case 10:
                *rule = Rule(g_Address9414, 4, kAddressOctets, true);
                return true;
            default:
                return false;
        }
    }
    switch (kind) {
        case 1:
            *rule = Rule(g_Address9430, 4, kAddressOctets, true, kChecks9430);
            return true;
        case 3: {  // 9435
            // Entries 1-20 each own four bytes, so entry 20 starts at g_Address9435 + 76; its
            // digits start at column 7.
            const uint8_t entry = ParseByteAt(r, 4, 2, 1, 20);
            if (entry == 255) return false;
            *rule = Rule(g_Address9435 + 4 * (entry - 1), 7, k9435Octets, true);
            return true;
        }
        case 4:
            *rule = Rule(g_Address9437, 4, kAddressOctets, true);
            return true;
        case 5:
            return LanGroupRule(r, g_LanAddressesB, true, rule);  // 9428
        default:
            return false;
    }
}

// The address field at col: 12 digits whose octets lie in their ranges (parsed wider than a
// byte, so 255 is a value and 256 is refused), or, where it may be cleared, the single digit 0.
bool ParseAddress(const TerminalWork* r, uint8_t col, const OctetRange* octets, bool clearable,
                  uint8_t out[4]) {
    // At most twelve leading digits are counted from the field's start.
    const uint8_t count = CountLeadingDigits(r->DisplayLine + FieldColumn(col), kAddressDigits);
    if (count == 1 && FieldChar(r, col) == '0') {
        if (!clearable) return false;
        out[0] = out[1] = out[2] = out[3] = 0;
        return true;
    }
    // Anything other than exactly twelve digits is refused, so an address of 11 digits never
    // reaches the octet parse.
    if (count != kAddressDigits) return false;
    for (uint8_t i = 0; i < 4; ++i) {
        // Octet i is the three digits at col + 3 * i. For example 192168001010 gives 192, 168, 1
        // and 10, each checked against its own range.
        const uint32_t v = ParseWideAt(r, static_cast<uint8_t>(col + 3 * i), 3, octets[i].Lo, octets[i].Hi);
        if (v == kWideRefused) return false;
        out[i] = static_cast<uint8_t>(v);
    }
    return true;
}

inline uint32_t AddressWord(const uint8_t a[4]) {
    return GetDword(a);
}

// Writes the four bytes as one value and reads them back.
uint8_t StoreAddress(uint8_t* target, const uint8_t a[4]) {
    // The read-back compares the word now at the target with the value just written. Callers
    // compare the status with kStored.
    const uint32_t value = AddressWord(a);
    SetDword(value, target);
    return VerifyEqual(GetDword(target), value);
}

bool IsAddressTaken(const AddressRule& rule, const uint8_t a[4]) {
    // Any nonzero check result refuses the address.
    for (uint8_t i = 0; i < rule.CheckCount; ++i) {
        if (rule.Checks[i](a[0], a[1], a[2], a[3]) != 0) return true;
    }
    // Only 9420 rules carry a position, and it is passed as the entry to leave out of
    // IsAddressOfOther9420Entry.
    return rule.OtherItemPosition != kNoItemPosition &&
           IsAddressOfOther9420Entry(static_cast<uint8_t>(rule.OtherItemPosition), a[0], a[1], a[2], a[3]) !=
               0;
}

uint8_t SetAddressByRule(const TerminalWork* r, const AddressRule& rule) {
    uint8_t a[4];
    // Parsing comes first, so a malformed field is refused without running any checks. On every
    // refusal the target stays untouched.
    if (!ParseAddress(r, rule.DataColumn, rule.Octets, rule.Clearable, a) || IsAddressTaken(rule, a))
        return kRefused;
    return StoreAddress(rule.Target, a);
}

inline bool IsUnsetAddress(const uint8_t* a) {
    // All four octets zero is the cleared form that ParseAddress produces for a lone 0.
    return (a[0] | a[1] | a[2] | a[3]) == 0;
}

void AppendAddress(TerminalWork* r, const uint8_t* a, bool hideUnset) {
    if (hideUnset && IsUnsetAddress(a)) return;
    // Each octet prints as three decimal digits, so the output is twelve digits in the same form
    // they are typed.
    for (uint8_t i = 0; i < 4; ++i) AppendNumber(r, a[i], 3, 10);
}

// Record of the port's address and IP port number; nullptr for none.
inline uint8_t* PortIpRecord(uint8_t port) {
    return Record1<kPortIpRecordSize>(g_PortIpTable, port);
}

// 9401: the port of a terminal without 000 and 157-160, as PortIndex; 0 when refused.
uint8_t ParsePortIpTerminal(const TerminalWork* r) {
    // A refused terminal gives 0, and callers treat the resulting null record as a refusal.
    const uint8_t terminal = ParseTerminalAt(r, 4, ParseTerminalNumberNo157);
    return terminal == kTerminalRefused ? 0 : TerminalToPortIndex(terminal);
}

// 9419: the first and last terminal (single or range form) with their ports; false when refused.
struct LanModeKeys {
    KeyRange Terminals;
    uint8_t FirstPort;
    uint8_t LastPort;
};
bool ParseLanModeKeys(const TerminalWork* r, LanModeKeys* k) {
    // The terminal or range is parsed at the key, and terminal 0 at either end is refused.
    if (ParseTerminalRange(r, ParseLanTerminalNumber, &k->Terminals) != 0) return false;
    if (k->Terminals.First == 0 || k->Terminals.Last == 0) return false;
    k->FirstPort = TerminalToPortIndex(k->Terminals.First);
    k->LastPort = TerminalToPortIndex(k->Terminals.Last);
    // A range whose ports would run downward is refused.
    return k->FirstPort <= k->LastPort;
}

inline constexpr uint8_t kSingleLanModes = 2;  // modes 2 and 3 are held by one port at most

uint8_t SetLanMode(const TerminalWork* r) {
    LanModeKeys k;
    if (!ParseLanModeKeys(r, &k)) return kRefused;
    // Mode 0-3 is one digit at the key's data column.
    const uint8_t mode = ParseByteAt(r, k.Terminals.DataColumn, 1, 0, 3);
    if (mode == 255) return kRefused;
    // Modes 2 and 3 need a single port, and no other port may already hold the same mode. For
    // example, if port 5 holds mode 2, setting port 7 to mode 2 is refused, while setting port 5
    // to mode 2 again passes because its own index is skipped.
    if (mode >= kSingleLanModes) {
        if (k.FirstPort != k.LastPort) return kRefused;
        for (unsigned port = 1; port <= kPortCount; ++port) {
            if (port != k.FirstPort && GetBits10(g_PortLanMode[port - 1]) == mode) return kRefused;
        }
    }
    // Each port of the range stores the mode in bits 1-0 of its byte, and the helper's combined
    // result is returned.
    return ForEachPortInRange(k.Terminals.First, k.Terminals.Last, [&](uint8_t port) {
        return StorePackedField(kFieldBits10, &g_PortLanMode[port - 1], mode);
    });
}

uint8_t ReadLanMode(TerminalWork* r) {
    LanModeKeys k;
    // DataColumn 9 marks the single-terminal form; ranges are refused.
    if (!ParseLanModeKeys(r, &k) || k.Terminals.DataColumn != 9) return kRefused;  // single form only
    AppendDigit(r, GetBits10(g_PortLanMode[k.FirstPort - 1]));
    return kShown;
}

uint8_t SetIpAddress(TerminalWork* r) {
    switch (CurrentKind()) {
        case 2: {  // 9401: the port's address can only be cleared here
            uint8_t* record = PortIpRecord(ParsePortIpTerminal(r));
            // The only accepted input is a 0 at column 8. It zeroes the record's address bytes 0-3
            // and reads them back, leaving the IP port word at byte 6 as it was.
            if (record == nullptr || FieldChar(r, 8) != '0') return kRefused;
            const uint8_t unset[4] = {0, 0, 0, 0};
            return StoreAddress(record, unset);
        }
        case 6:
            return SetLanMode(r);  // 9419
        default: {
            AddressRule rule;
            if (!FindAddressRule(r, false, &rule)) return kRefused;
            return SetAddressByRule(r, rule);
        }
    }
}

uint8_t ReadIpAddress(TerminalWork* r) {
    switch (CurrentKind()) {
        case 2: {
            const uint8_t* record = PortIpRecord(ParsePortIpTerminal(r));
            if (record == nullptr) return kRefused;
            // The port's address shows nothing while it is 0.0.0.0.
            AppendAddress(r, record, true);
            return kShown;
        }
        case 6:
            return ReadLanMode(r);
        default: {
            AddressRule rule;
            if (!FindAddressRule(r, false, &rule)) return kRefused;
            // Clearable addresses hide 0.0.0.0. The others, such as the mask and item 0 of 9400,
            // always print twelve digits.
            AppendAddress(r, rule.Target, rule.Clearable);
            return kShown;
        }
    }
}

// 9433: an address whose octet 4 may be 0, then a value 000-253.
inline constexpr uint8_t k9433ValueColumn = 17;

uint8_t SetAddress9433(const TerminalWork* r) {
    uint8_t a[4];
    // The value 0-253 is parsed before the address, and both must succeed before anything is
    // written.
    const uint32_t value = ParseWideAt(r, k9433ValueColumn, 3, 0, 253);
    if (!ParseAddress(r, 4, k9433Octets, false, a) || value == kWideRefused) return kRefused;
    // The address is stored first. If its read-back differs, the value is left unchanged; if only
    // the value fails, the new address stays in place.
    if (StoreAddress(g_Address9433, a) != kStored) return kReadBackDiffers;
    g_Value9433[0] = static_cast<uint8_t>(value);
    return VerifyEqual(g_Value9433[0], value);
}

uint8_t SetIpAddressB(TerminalWork* r) {
    // Kind 2 of slot 198 is 9433, which has its own two-field layout instead of an AddressRule.
    if (CurrentKind() == 2) return SetAddress9433(r);
    AddressRule rule;
    if (!FindAddressRule(r, true, &rule)) return kRefused;
    return SetAddressByRule(r, rule);
}

uint8_t ReadIpAddressB(TerminalWork* r) {
    if (CurrentKind() == 2) {
        // The 9433 address is never hidden, since it cannot be cleared.
        AppendAddress(r, g_Address9433, false);
        AppendComma(r);
        AppendNumber(r, g_Value9433[0], 3, 10);
        return kShown;
    }
    AddressRule rule;
    if (!FindAddressRule(r, true, &rule)) return kRefused;
    AppendAddress(r, rule.Target, rule.Clearable);
    return kShown;
}

// ---- IP port numbers (slots 196 and 199) ----

// The five digits at col: 0 or 1024-65535, parsed wider than 16 bits; kWideRefused otherwise.
uint32_t ParseIpPort(const TerminalWork* r, uint8_t col) {
    // Five digits are parsed wider than 16 bits, so 65536-99999 are refused rather than wrapped.
    // Then 1-1023 are refused: for example 80 is refused, while 0 and 1024 pass.
    const uint32_t v = ParseWideAt(r, col, kIpPortDigits, 0, 0xFFFF);
    return (v != 0 && v < kLowestIpPort) ? kWideRefused : v;
}

// True when a port index 1-248 other than `except` holds the IP port number.
bool IsIpPortOfAnyPort(uint32_t value, unsigned except) {
    // An `except` of 0 matches no port index, so every port is compared.
    for (unsigned port = 1; port <= kPortCount; ++port) {
        if (port != except &&
            GetWord(PortIpRecord(static_cast<uint8_t>(port)) + kPortIpNumberByte) == value) {
            return true;
        }
    }
    return false;
}

// True when an item of a word list other than `item` (from 1) holds the value.
bool IsHeldByOtherItem(const uint8_t* words, unsigned count, unsigned item, uint32_t value) {
    // Items count from 1 and each word takes two bytes, so item 3 is at words + 4.
    for (unsigned i = 1; i <= count; ++i) {
        if (i != item && GetWord(words + 2 * (i - 1)) == value) return true;
    }
    return false;
}

// Code 9402 may not take this number.
inline constexpr uint16_t kReservedIpPort = 9000;

struct IpPortTarget {
    uint8_t* Word;
    uint8_t DataColumn;
    uint8_t Owner;  // the port (9421) or item (9431, 9432) whose number it is
};

// The IP port number of the current code; nullptr Word when its key is refused.
IpPortTarget FindIpPortTarget(const TerminalWork* r, bool slotB) {
    const uint8_t kind = CurrentKind();
    if (slotB) {
        // Kind 1 (9431) has 2 items and Kind 2 (9432) has 8. Other Kinds get 255 and are refused.
        const uint8_t items = kind == 1 ? 2 : (kind == 2 ? 8 : 0);
        const uint8_t item = items == 0 ? 255 : ParseByteAt(r, 4, 1, 1, items);
        if (item == 255) return {nullptr, 0, 0};
        // For example, item 2 of 9431 is the word at g_Port9431 + 2; the data starts at column 6.
        return {(kind == 1 ? g_Port9431 : g_Port9432) + 2 * (item - 1), 6, item};
    }
    switch (kind) {
        case 1:
            return {g_Port9402, 4, 0};
        case 2:
            return {g_Port9404, 4, 0};
        case 3:
            return {g_Port9409, 4, 0};
        case 4:
            // For 9413, the word follows the 4-byte address that 9412 writes in the same record,
            // and the data starts at column 6.
            return {ParseFirstItemOnly(r) ? g_AddressPortEntries + 4 : nullptr, 6, 0};
        case 5: {  // 9421
            const uint8_t terminal = ParseTerminalAt(r, 4, ParseLanTerminalNumber);
            // A refused terminal gives port 0, whose record the null test then rejects.
            const uint8_t port = (terminal == kTerminalRefused) ? 0 : TerminalToPortIndex(terminal);
            uint8_t* record = PortIpRecord(port);
            return {record ? record + kPortIpNumberByte : nullptr, 8, port};
        }
        case 7:
            return {g_Port9423, 4, 0};
        case 10:
            return {g_Port9415, 4, 0};
        default:
            return {nullptr, 0, 0};
    }
}

// The code's further refusals of a value that parsed.
bool IsIpPortRefused(bool slotB, const IpPortTarget& t, uint32_t value) {
    const uint8_t kind = CurrentKind();
    if (slotB) {
        // 0 is always allowed. Any other number must not already appear in another item of the
        // same list.
        return value != 0 &&
               IsHeldByOtherItem(kind == 1 ? g_Port9431 : g_Port9432, kind == 1 ? 2 : 8, t.Owner, value);
    }
    switch (kind) {
        case 1:
            // 9402 refuses 9000 and whatever g_LanFixedPort currently holds.
            return value == kReservedIpPort || value == GetWord(g_LanFixedPort);
        case 3:
            // 9409 is the only code here that needs a nonzero number.
            return value == 0;
        case 5:
            // 9421 refuses the number of 9423 and the number of any other port, but not the port's
            // own current number.
            return value != 0 && (value == GetWord(g_Port9423) || IsIpPortOfAnyPort(value, t.Owner));
        case 7:
            // 9423 refuses a number held by any port.
            return value != 0 && IsIpPortOfAnyPort(value, 0);
        default:
            return false;
    }
}

uint8_t SetIpPort(const TerminalWork* r, bool slotB) {
    const IpPortTarget t = FindIpPortTarget(r, slotB);
    if (t.Word == nullptr) return kRefused;
    const uint32_t value = ParseIpPort(r, t.DataColumn);
    if (value == kWideRefused || IsIpPortRefused(slotB, t, value)) return kRefused;
    // The cast keeps the full value, since ParseIpPort bounds it to 65535.
    SetWord(static_cast<uint16_t>(value), t.Word);
    return VerifyEqual(GetWord(t.Word), value);
}

uint8_t ReadIpPort(TerminalWork* r, bool slotB) {
    const IpPortTarget t = FindIpPortTarget(r, slotB);
    if (t.Word == nullptr) return kRefused;
    // The number is shown as five decimal digits.
    AppendNumber(r, GetWord(t.Word), kIpPortDigits, 10);
    return kShown;
}

uint8_t SetIpPortNumber(TerminalWork* r) {
    return SetIpPort(r, false);
}
uint8_t ReadIpPortNumber(TerminalWork* r) {
    return ReadIpPort(r, false);
}
uint8_t SetIpPortNumberB(TerminalWork* r) {
    return SetIpPort(r, true);
}
uint8_t ReadIpPortNumberB(TerminalWork* r) {
    return ReadIpPort(r, true);
}

// ---- Slot 197, code 860 (read only): item 1-4 of g_Code860Items ----

inline constexpr uint8_t kCode860Items = 4;

uint8_t ReadSlot197(TerminalWork* r) {
    const uint8_t item = ParseByteAt(r, 4, 1, 1, kCode860Items);
    if (item == 255) return kRefused;
    // Three bytes per item, so item 4 starts at byte 9.
    const uint8_t* record = g_Code860Items + 3 * (item - 1);
    AppendTerminalNumber(r, record[2]);
    AppendComma(r);
    // Bit 3 of byte 0 is shown as a flag.
    AppendFlag(r, (record[0] & 0x08) != 0);
    AppendComma(r);
    const uint8_t selector = GetBits54(record[0]);
    // Bits 5-4 choose the two-digit number shown: 2 gives 46, 3 gives 89, and 0 or 1 give 00.
    AppendNumber(r, selector == 2 ? 46 : (selector == 3 ? 89 : 0), 2, 10);
    AppendComma(r);
    // Bits 2-0 of the same byte end the line as one digit.
    AppendDigit(r, GetBits210(record[0]));
    return kShown;
}

}  // namespace

// Index i holds the set and read handlers of slot 190 + i. Slot 197 is read only, so its set is
// RefuseCommand.
extern const HandlerPair g_HandlerSlots190[10] = {
    {entry_numbers::SetEntry16Number, entry_numbers::ReadEntry16Number},    // 190
    {entry_numbers::SetEntry15Number, entry_numbers::ReadEntry15Number},    // 191
    {entry_numbers::SetEntry15Setting, entry_numbers::ReadEntry15Setting},  // 192
    {entry_numbers::SetEntry48ListClear, entry_numbers::ReadEntry48List},   // 193
    {entry_numbers::SetEntry48Mask, entry_numbers::ReadEntry48Mask},        // 194
    {SetIpAddress, ReadIpAddress},                                          // 195
    {SetIpPortNumber, ReadIpPortNumber},                                    // 196
    {RefuseCommand, ReadSlot197},                                           // 197
    {SetIpAddressB, ReadIpAddressB},                                        // 198
    {SetIpPortNumberB, ReadIpPortNumberB},                                  // 199
};

// Handler pairs of slots 30-39.
#include "engine/card_slots.h"
#include "engine/image.h"
#include "handlers/handler_common.h"

// ---- Bit pairs, masks, the date list, port lists, resets and two-digit nibbles: slots 30, 31,
// ---- 32, 35, 36, 38 and 39 -----------------------------------------------------------------------

namespace {

// Slot 30 (9260): items 1-4 in the bit pairs of g_SystemValues3 byte 11, items 5-6 in byte 12.
inline constexpr PackedField kBitPairFields[4] = {kFieldBits10, kFieldBits32, kFieldBits54, kFieldBits76};
// Items 1-4 fill byte 11 and items 5-6 take the first two pairs of byte 12.
inline constexpr uint8_t kBitPairItems = 6;

struct BitPairSlot {
    uint8_t* Byte;
    PackedField Field;
};

// nullptr Byte when the item is refused.
BitPairSlot ParseBitPairItem(const TerminalWork* r) {
    const uint8_t item = ParseByteAt(r, 4, 1, 1, kBitPairItems);
    if (item == 255) return {nullptr, {}};
    const unsigned i = item - 1u;
    return {&g_SystemValues3[i < 4 ? 11 : 12], kBitPairFields[i % 4]};
}

// The value is limited to 0-2 at column 6, even though a bit pair could hold 3. Both the item and
// the value are parsed before either is checked.
uint8_t SetBitPairArray(TerminalWork* r) {
    const BitPairSlot slot = ParseBitPairItem(r);
    const uint8_t value = ParseByteAt(r, 6, 1, 0, 2);
    if (slot.Byte == nullptr || value == 255) return kRefused;
    return StorePackedField(slot.Field, slot.Byte, value);
}

uint8_t ReadBitPairArray(TerminalWork* r) {
    const BitPairSlot slot = ParseBitPairItem(r);
    if (slot.Byte == nullptr) return kRefused;
    AppendDigit(r, slot.Field.Get(*slot.Byte));
    return kShown;
}

// Slot 31: the 24-item mask of 656 (Kind 1), the flags of the eight entries (747, 748; Kind 5),
// and two codes that only check a condition (9269, Kind 2; 9436, Kind 4).
inline constexpr uint8_t kMaskKind = 1, kCardPositionKind = 2, kCardFlagKind = 4, kEntry8FlagKind = 5;
inline constexpr uint8_t kMaskItems = 24;
inline constexpr uint32_t kWholeMask = 0x00FFFFFFu;
inline constexpr unsigned kEntry8Count = 8, kEntry8RecordSize = 68, kEntry8FlagByte = 66;

// Item 00 writes the whole mask at once: all 24 bits when the value is 1, none when it is 0.
// Because SetDword writes four bytes, the top byte of the dword becomes 0 either way. Items 01-24
// change only bit item - 1, so item 24 touches 0x800000.
uint8_t SetMaskItem(const TerminalWork* r) {
    const uint8_t item = ParseByteAt(r, 4, 2, 0, kMaskItems);
    const uint8_t value = ParseByteAt(r, 7, 1, 0, 1);
    if (item == 255 || value == 255) return kRefused;
    uint8_t* mask = g_SystemValues71;
    if (item == 0) {
        const uint32_t written = value ? kWholeMask : 0;
        SetDword(written, mask);
        return VerifyEqual(GetDword(mask), written);
    }
    const uint32_t bit = 1u << (item - 1);
    // The read-modify-write of the whole dword keeps every other bit as it was.
    SetDword(value ? (GetDword(mask) | bit) : (GetDword(mask) & ~bit), mask);
    return VerifyEqual((GetDword(mask) & bit) != 0, value);
}

// The entry is a single digit 1-8 at column 4. The flag sits at byte 66 of the entry's 68-byte
// record.
uint8_t* Entry8FlagByte(const TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 1, 1, kEntry8Count);
    uint8_t* record = RecordAt1(g_Entry8Records, kEntry8Count, kEntry8RecordSize, entry);
    return record == nullptr ? nullptr : record + kEntry8FlagByte;
}

uint8_t SetSystemMaskBit(TerminalWork* r) {
    switch (CurrentKind()) {
        case kMaskKind:
            return SetMaskItem(r);
        case kEntry8FlagKind: {
            uint8_t* byte = Entry8FlagByte(r);
            const uint8_t value = ParseByteAt(r, 6, 1, 0, 1);
            if (byte == nullptr || value == 255) return kRefused;
            StoreFlagBits(byte, CurrentMask(), value);
            return VerifyFlagBits(*byte, CurrentMask(), value);
        }
        case kCardPositionKind: {
            // Accepted for a card type with a slot column; nothing is stored.
            const uint8_t position = ParseByteAt(r, 4, 2, 0, 99);
            const uint8_t value = ParseByteAt(r, 7, 1, 0, 1);
            if (position == 255 || value == 255) return kRefused;
            // The position accepts 00-99 and the value 0/1, but neither is written anywhere; the
            // result only reports whether MapCardTypeToColumn yields a column below kSlots.
            return MapCardTypeToColumn(position) < kSlots ? kStored : kRefused;
        }
        case kCardFlagKind: {
            // Accepted while the card flag is set; nothing is stored.
            const uint8_t value = ParseByteAt(r, 4, 1, 0, 1);
            // This depends on g_CardFlags[1] being nonzero when the command arrives; the parsed
            // value itself is discarded.
            return (value != 255 && g_CardFlags[1] != 0) ? kStored : kRefused;
        }
        default:
            return kRefused;
    }
}

uint8_t ReadSystemMaskBit(TerminalWork* r) {
    switch (CurrentKind()) {
        case kMaskKind: {
            // Reading starts at item 01, so the item 00 accepted when setting cannot be read back.
            const uint8_t item = ParseByteAt(r, 4, 2, 1, kMaskItems);
            if (item == 255) return kRefused;
            AppendFlag(r, (GetDword(g_SystemValues71) >> (item - 1)) & 1);
            return kShown;
        }
        case kEntry8FlagKind: {
            const uint8_t* byte = Entry8FlagByte(r);
            if (byte == nullptr) return kRefused;
            AppendFlag(r, (*byte & CurrentMask()) != 0);
            return kShown;
        }
        default:
            return kRefused;  // 9269 and 9436 cannot be read
    }
}

// Slot 32 (9309): the list of 20 dates in g_SystemValues122, entry n's day at byte 115 + 2n and
// its month, with the entry's flag in bit 7, at byte 116 + 2n; two decimal digits per byte.
inline constexpr uint8_t kDateEntries = 20;
inline constexpr unsigned kDateListBase = 115;
inline constexpr uint8_t kDateFlag = 0x80;

// Entry n, from 01 to 20, has its day at byte 115 + 2n and its month at the following byte. Entry
// 3, for example, uses bytes 121 and 122.
uint8_t* DateEntry(const TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 2, 1, kDateEntries);
    return entry == 255 ? nullptr : &g_SystemValues122[kDateListBase + 2u * entry];
}

// For example, 31 becomes 0x31. The value must be at most 99 for the tens to fit a nibble.
inline uint8_t DigitPairByte(uint32_t v) {
    return static_cast<uint8_t>((v / 10) << 4 | (v % 10));
}

// The month is read from columns 7-8 (0-12), the day from 10-11 (0-31) and the flag from 13. A
// month of 00 with a blank day, or with day 00 and flag 0, clears the entry. Otherwise the month
// must be 1-12, the day 1-31 and the flag 0 or 1. For example, "12,25,1" stores day 0x25 and month
// 0x92.
uint8_t SetDateList(TerminalWork* r) {
    uint8_t* day = DateEntry(r);
    if (day == nullptr) return kRefused;
    uint8_t* month = day + 1;
    const uint32_t m = ParseWideAt(r, 7, 2, 0, 12);
    const bool dayBlank = IsFieldBlank(r, 10);
    const uint32_t d = dayBlank ? kWideRefused : ParseWideAt(r, 10, 2, 0, 31);
    const uint32_t flag = dayBlank ? kWideRefused : ParseWideAt(r, 13, 1, 0, 1);
    if (m == 0 && (dayBlank || (d == 0 && flag == 0))) {
        *day = 0;
        *month = 0;
        return (*day == 0 && *month == 0) ? kStored : kReadBackDiffers;
    }
    // A month without a day is refused here, because a blank day leaves d at kWideRefused.
    if (m == kWideRefused || m == 0 || d == kWideRefused || d == 0 || flag == kWideRefused) return kRefused;
    const uint8_t dayByte = DigitPairByte(d);
    const uint8_t monthByte = static_cast<uint8_t>(DigitPairByte(m) | (flag ? kDateFlag : 0));
    *month = DigitPairByte(m);
    *day = dayByte;
    StoreFlagBits(month, kDateFlag, static_cast<uint8_t>(flag));
    return (*month == monthByte && *day == dayByte) ? kStored : kReadBackDiffers;
}

uint8_t ReadDateList(TerminalWork* r) {
    const uint8_t* day = DateEntry(r);
    if (day == nullptr) return kRefused;
    const uint8_t month = day[1];
    // Masking with 0x07 drops the flag bit from the month's tens digit: 0x92 shows as "12".
    AppendDigit(r, (month >> 4) & 0x07);
    AppendDigit(r, month & 0x0F);
    AppendComma(r);
    AppendDigit(r, *day >> 4);
    AppendDigit(r, *day & 0x0F);
    AppendComma(r);
    // The output reads month, day and flag, for example "12,25,1".
    AppendFlag(r, (month & kDateFlag) != 0);
    return kShown;
}

// Slot 35: the port lists of 727 (Kind 1), 328 (Kind 2) and 825 (Kind 3); a port stands at most
// once in its list.
struct PortList {
    uint8_t* Positions;
    uint8_t Count;
    // When set, the list stores ports in image order and parses ordinary terminal numbers.
    bool Ordinary;  // 825: 1dd 01-56 and 2dd in image order
};

bool FindPortList(PortList* list) {
    switch (CurrentKind()) {
        case 1:
            *list = {g_PortList727, sizeof g_PortList727, false};
            return true;
        case 2:
            *list = {g_PortList328, sizeof g_PortList328, false};
            return true;
        case 3:
            *list = {g_PortList825, sizeof g_PortList825, true};
            return true;
        default:
            return false;
    }
}

// The position's byte of the current list; nullptr when refused.
uint8_t* ParsePortListPosition(const TerminalWork* r, PortList* list) {
    if (!FindPortList(list)) return nullptr;
    // The position is a single digit at column 4, from 1 to the list's byte count.
    const uint8_t position = ParseByteAt(r, 4, 1, 1, list->Count);
    return position == 255 ? nullptr : list->Positions + position - 1;
}

// Before storing, every position that already holds the same port is zeroed, the target included;
// only then is the port written to the target. This keeps each port in at most one position of its
// list.
uint8_t SetPortListPosition(TerminalWork* r) {
    PortList list{};
    uint8_t* slot = ParsePortListPosition(r, &list);
    if (slot == nullptr) return kRefused;
    uint8_t port = 0;
    if (list.Ordinary) {
        // For 825, the terminal is parsed with ParseOrdinaryTerminalNumber and converted by
        // ToImageOrder; the other lists store TerminalToPortIndex.
        const uint8_t terminal = ParseTerminalAt(r, 6, ParseOrdinaryTerminalNumber);
        if (terminal == kTerminalRefused) return kRefused;
        port = ToImageOrder(terminal);
    } else {
        const uint8_t terminal = ParseTerminalAt(r, 6);
        if (terminal == kTerminalRefused) return kRefused;
        port = TerminalToPortIndex(terminal);
    }
    uint8_t result = kStored;
    for (uint8_t i = 0; i < list.Count; ++i) {
        uint8_t& position = list.Positions[i];
        if (position != port) continue;
        position = 0;
        if (position != 0) result = kReadBackDiffers;
    }
    *slot = port;
    if (*slot != port) result = kReadBackDiffers;
    return result;
}

uint8_t ReadPortListPosition(TerminalWork* r) {
    PortList list{};
    const uint8_t* slot = ParsePortListPosition(r, &list);
    if (slot == nullptr) return kRefused;
    // The stored byte is shown with AppendTerminalNumber for all three lists.
    AppendTerminalNumber(r, *slot);
    return kShown;
}

// Slot 36: a digit 1-9 in a nibble, by Kind; Kind 6 (9504) clears seven counters instead.
struct NibbleByKind {
    uint8_t Kind;
    uint8_t* Byte;
    PackedField Field;
};
// Kinds 3 and 6 are absent: 3 is refused, and 6 is handled separately as the counter reset.
constexpr NibbleByKind kNibbleDigits[] = {
    {1, &g_SystemValues40[1], kFieldLowNibble},     // 386
    {2, &g_SystemValues55[12], kFieldLowNibble},    // 9286
    {4, &g_SystemValues40[5], kFieldHighNibble},    // 610
    {5, &g_SystemValues80[39], kFieldLowNibble},    // 9225
    {7, &g_SystemValues80[484], kFieldHighNibble},  // 9149
    {8, &g_LooseValuesD[33], kFieldLowNibble},      // 871
};
inline constexpr uint8_t kCounterResetKind = 6;
inline constexpr uint8_t kCounterResetDigits = 9;

const NibbleByKind* FindNibbleDigit(uint8_t kind) {
    for (const NibbleByKind& t : kNibbleDigits) {
        if (t.Kind == kind) return &t;
    }
    return nullptr;
}

// The six values of 9504 before its count, in order; 2 at the first that does not read back 0.
uint8_t ClearCode9504Values() {
    g_Values9504[0] = 0;
    if (g_Values9504[0] != 0) return kReadBackDiffers;
    SetDword(0, &g_Values9504[1]);
    if (GetDword(&g_Values9504[1]) != 0) return kReadBackDiffers;
    SetWord(0, &g_Values9504[5]);
    if (GetWord(&g_Values9504[5]) != 0) return kReadBackDiffers;
    g_SystemValues158[0] = 0;
    if (g_SystemValues158[0] != 0) return kReadBackDiffers;
    g_SystemValues158[8] = 0;
    if (g_SystemValues158[8] != 0) return kReadBackDiffers;
    SetWord(0, &g_SystemValues158[13]);
    return VerifyEqual(GetWord(&g_SystemValues158[13]), 0);
}

// The count of 9504: bytes 9-12 of g_SystemValues158, byte 9 the most significant.
uint32_t Code9504Count() {
    const uint8_t* b = &g_SystemValues158[9];
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | b[3];
}

uint8_t SetSystemNibbleDigit(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    if (kind == kCounterResetKind) {
        // Both the lowest and highest allowed values are 0, so only nine zeros ("000000000") pass.
        if (ParseWideAt(r, 4, kCounterResetDigits, 0, 0) == kWideRefused) return kRefused;  // nine zeros only
        if (ClearCode9504Values() != kStored) return kReadBackDiffers;
        // The count is cleared only after the six other values have all read back 0. Zero is the
        // same in either byte order, so comparing the SetDword write with the big-endian
        // Code9504Count read is consistent.
        SetDword(0, &g_SystemValues158[9]);
        return VerifyEqual(Code9504Count(), 0);
    }
    const NibbleByKind* t = FindNibbleDigit(kind);
    // The digit is 1-9 at column 4; the value is parsed even for a kind that has no table row.
    const uint8_t value = ParseByteAt(r, 4, 1, 1, 9);
    if (t == nullptr || value == 255) return kRefused;
    return StorePackedField(t->Field, t->Byte, value);
}

uint8_t ReadSystemNibbleDigit(TerminalWork* r) {
    const uint8_t kind = CurrentKind();
    if (kind == kCounterResetKind) {
        // The count is shown as nine decimal digits.
        AppendNumber32(r, Code9504Count(), kCounterResetDigits, 10);
        return kShown;
    }
    const NibbleByKind* t = FindNibbleDigit(kind);
    if (t == nullptr) return kRefused;
    AppendDigit(r, t->Field.Get(*t->Byte));
    return kShown;
}

// Slot 38: 005 (Kind 1) clears byte 73 of g_SystemValues122, 008 (Kind 2) the low nibble of byte 74.
inline constexpr uint8_t kClearByteKind = 1, kClearNibbleKind = 2;

uint8_t SetClearableCode(TerminalWork* r) {
    // Only "00" in columns 4-5 is accepted, since the code exists only to clear.
    if (FieldChar(r, 4) != '0' || FieldChar(r, 5) != '0') return kRefused;
    switch (CurrentKind()) {
        case kClearByteKind:
            g_SystemValues122[73] = 0;
            return VerifyEqual(g_SystemValues122[73], 0);
        case kClearNibbleKind:
            // Only the low nibble of byte 74 is zeroed; its high nibble is kept.
            return StorePackedField(kFieldLowNibble, &g_SystemValues122[74], 0);
        default:
            return kRefused;
    }
}

uint8_t ReadClearableCode(TerminalWork* r) {
    switch (CurrentKind()) {
        case kClearByteKind:
            // Byte 73 is shown as two hex digits, while the nibble of byte 74 is shown as two
            // decimal digits.
            AppendNumber(r, g_SystemValues122[73], 2, 16);
            return kShown;
        case kClearNibbleKind:
            AppendNumber(r, GetLowNibble(g_SystemValues122[74]), 2, 10);
            return kShown;
        default:
            return kRefused;
    }
}

// Slot 39: a two-digit value in a nibble: the low (Kind 1) or high (Kind 2) nibble of the setting
// byte SubIndex, the high nibble of g_LooseValuesD byte 33 (873, Kind 5); 407 (Kind 4) keeps a
// DigitPair.
inline constexpr uint8_t kDigitPairKind = 4;

struct TwoDigitNibble {
    uint8_t* Byte;
    PackedField Field;
    // This is 1 for 611 and 873 and 0 for every other code; the highest value is always 15.
    uint8_t Lowest;
};

// Kinds 1 and 2 share the setting byte at kSettingsOf3 + SubIndex, taking its low and high nibble
// respectively. If SettingByte gives nullptr, the code is refused.
bool FindTwoDigitNibble(const TerminalWork* r, TwoDigitNibble* t) {
    const uint8_t lowest = (IsCode(r, "611") || IsCode(r, "873")) ? 1 : 0;
    switch (CurrentKind()) {
        case 1:
            *t = {SettingByte(kSettingsOf3 + CurrentSubIndex()), kFieldLowNibble, lowest};
            break;
        case 2:
            *t = {SettingByte(kSettingsOf3 + CurrentSubIndex()), kFieldHighNibble, lowest};
            break;
        case 5:
            *t = {&g_LooseValuesD[33], kFieldHighNibble, lowest};
            break;
        default:
            return false;
    }
    return t->Byte != nullptr;
}

uint8_t SetSystemTwoDigitNibble(TerminalWork* r) {
    if (CurrentKind() == kDigitPairKind) {
        // For 407, column 4 must be 1-6 and column 5 must be 0-4, so "64" is accepted while "65"
        // and "70" are refused. The pair is then stored and verified from column 4.
        if (ParseByteAt(r, 4, 1, 1, 6) == 255 || ParseByteAt(r, 5, 1, 0, 4) == 255) return kRefused;
        uint8_t* pair = &g_LooseValuesC[8];
        ParseDigitPair(r, FieldColumn(4), pair);
        return VerifyDigitPair(r, FieldColumn(4), *pair);
    }
    TwoDigitNibble t{};
    if (!FindTwoDigitNibble(r, &t)) return kRefused;
    // Two digits are read at column 4; for 611, for example, "00" is refused and "15" is the
    // largest value.
    const uint8_t value = ParseByteAt(r, 4, 2, t.Lowest, 15);
    if (value == 255) return kRefused;
    return StorePackedField(t.Field, t.Byte, value);
}

uint8_t ReadSystemTwoDigitNibble(TerminalWork* r) {
    if (CurrentKind() == kDigitPairKind) {
        AppendDigitPair(r, g_LooseValuesC[8]);
        return kShown;
    }
    TwoDigitNibble t{};
    if (!FindTwoDigitNibble(r, &t)) return kRefused;
    AppendNumber(r, t.Field.Get(*t.Byte), 2, 10);
    return kShown;
}

}  // namespace

// ---- Entry state queries of 014, 015 and 099 (slot 34, read only) ------------------------------

namespace {
namespace entry_status {

inline constexpr unsigned kEntry48Count = 48, kEntry48StatusSize = 12;
// A grid row is 24 bytes and the status sits at byte 16 of the row.
inline constexpr unsigned kEntry15Count = 15, kEntry15GridRowSize = 24, kEntry15GridStatusByte = 16;
inline constexpr uint8_t kTerminalPortByte = 7;  // port state byte 7: the terminal's port

// Kind 1 (014) shows the low nibble of byte 0 of entry 01-48's status record. Kind 2 (015) shows
// PortState byte 7 of the terminal mapped to the entry, refusing when the map holds 0 or no work
// record exists. Kind 3 (099) shows bit 6 and bits 1-0 of entry 01-15's grid byte as "flag,digit".
// Any other kind is refused.
uint8_t ReadEntryStatus(TerminalWork* r) {
    switch (CurrentKind()) {
        case 1: {  // 014
            const uint8_t e = ParseByteAt(r, 4, 2, 1, kEntry48Count);
            const uint8_t* rec = RecordAt1(g_Entry48Status, kEntry48Count, kEntry48StatusSize, e);
            if (rec == nullptr) return kRefused;
            AppendDigit(r, rec[0] & 0x0F);
            return kShown;
        }
        case 2: {  // 015: the entry's terminal, when one is mapped to it
            const uint8_t e = ParseByteAt(r, 4, 2, 1, kEntry48Count);
            if (e == 255) return kRefused;
            const uint8_t t = g_EntryTerminalMap[e - 1];
            const TerminalWork* terminal = t == 0 ? nullptr : GetTerminalWork(t);
            if (terminal == nullptr) return kRefused;
            AppendTerminalNumber(r, terminal->PortState[kTerminalPortByte]);
            return kShown;
        }
        case 3: {  // 099
            const uint8_t e = ParseByteAt(r, 4, 2, 1, kEntry15Count);
            if (e == 255) return kRefused;
            // The row index is e itself, so entry 1 reads byte 24 + 16 = 40.
            const uint8_t b = g_Entry15PortGrid[kEntry15GridRowSize * e + kEntry15GridStatusByte];
            AppendFlag(r, (b & 0x40) != 0);
            AppendComma(r);
            AppendDigit(r, b & 0x03);
            return kShown;
        }
    }
    return kRefused;
}

}  // namespace entry_status
}  // namespace

// Element i serves slot 30 + i. Slots 33 and 37 refuse both directions, and slot 34 only reads.
extern const HandlerPair g_HandlerSlots030[10] = {
    {SetBitPairArray, ReadBitPairArray},                  // 30
    {SetSystemMaskBit, ReadSystemMaskBit},                // 31
    {SetDateList, ReadDateList},                          // 32
    kRefusingPair,                                        // 33
    {AcceptCommand, entry_status::ReadEntryStatus},       // 34
    {SetPortListPosition, ReadPortListPosition},          // 35
    {SetSystemNibbleDigit, ReadSystemNibbleDigit},        // 36
    kRefusingPair,                                        // 37
    {SetClearableCode, ReadClearableCode},                // 38
    {SetSystemTwoDigitNibble, ReadSystemTwoDigitNibble},  // 39
};

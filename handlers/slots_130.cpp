// Handler pairs of slots 130-139.
#include <iterator>

#include "engine/image.h"
#include "engine/references.h"
#include "engine/terminal_ordinals.h"
#include "handlers/handler_common.h"

// ---- Slots 131-137: three-digit ranges, the 64-entry table, the per-unit words, the nibbles and
// ---- the port of the 48 entries, the flags of the 96 entries ------------------------------------

namespace {
namespace value_ranges {

// Record sizes used with RecordAt1: Entry48 parameter records of 16 bytes, Entry64 records of 20
// and Entry96 records of 12.
inline constexpr unsigned kEntry48Count = 48, kEntry48ParamSize = 16;
inline constexpr unsigned kEntry64Count = 64, kEntry64Size = 20;
inline constexpr unsigned kEntry96Count = 96, kEntry96Size = 12;

// ---- Slot 131: two three-digit limits, the first not below the second (9146, 9170) -------------

uint8_t* RangeBytes() {
    // Kinds 1 and 2 each own a two-byte range; any other Kind gives nullptr, and both handlers
    // then refuse.
    switch (CurrentKind()) {
        case 1:
            return g_Range9146;
        case 2:
            return g_Range9170;
        default:
            return nullptr;
    }
}

uint8_t SetThreeDigitRange(TerminalWork* r) {
    uint8_t* bytes = RangeBytes();
    // Both limits are three digits 001-180, at columns 4 and 8. The first may not be below the
    // second, so "150 090" is accepted and "090 150" refused.
    const uint32_t first = ParseWideAt(r, 4, 3, 1, 180);
    const uint32_t second = ParseWideAt(r, 8, 3, 1, 180);
    if (bytes == nullptr || first == kWideRefused || second == kWideRefused || first < second)
        return kRefused;
    // The first limit goes to byte 1 and the second to byte 0, and the READ shows them in that
    // same order. Byte 1 is read back before byte 0 is written, so a mismatch leaves byte 0
    // untouched.
    bytes[1] = static_cast<uint8_t>(first);
    if (bytes[1] != first) return kReadBackDiffers;
    bytes[0] = static_cast<uint8_t>(second);
    return VerifyEqual(bytes[0], second);
}

uint8_t ReadThreeDigitRange(TerminalWork* r) {
    const uint8_t* bytes = RangeBytes();
    if (bytes == nullptr) return kRefused;
    AppendNumber(r, bytes[1], 3, 10);
    AppendComma(r);
    AppendNumber(r, bytes[0], 3, 10);
    return kShown;
}

// ---- Slot 132: the words of the 64 entries and of the four units, the value pairs of 9328 -------

// The word of sub 1-3 of an Entry64Record.
uint8_t* Entry64Word(unsigned entry, uint8_t sub) {
    // Sub 1-3 picks the word at byte 8, 10 or 12, past the number bytes 0-6 that slot 133 uses;
    // sub 3 of entry 5 is byte 12 of record 5. A nullptr from RecordAt1 is passed on.
    uint8_t* rec = RecordAt1(g_Entry64Records, kEntry64Count, kEntry64Size, entry);
    return rec == nullptr ? nullptr : rec + 8 + 2 * (sub - 1);
}

// 9317: entry 00-64 at 4 (00 only to clear), sub 1-3 at 7.
bool ParseEntry64WordKey(const TerminalWork* r, uint8_t lowestEntry, uint8_t* entry, uint8_t* sub) {
    *entry = ParseByteAt(r, 4, 2, lowestEntry, kEntry64Count);
    *sub = ParseByteAt(r, 7, 1, 1, 3);
    // Both keys must parse. The SET passes lowestEntry 0 for its clear-all form, and the READ
    // passes 1.
    return *entry != 255 && *sub != 255;
}

uint8_t SetEntry64Word(const TerminalWork* r) {
    uint8_t entry = 0, sub = 0;
    // The value is three digits 000-998 at column 9 with 001 refused, so a word holds 0 or 2-998.
    const uint32_t value = ParseWideAt(r, 9, 3, 0, 998);
    if (!ParseEntry64WordKey(r, 0, &entry, &sub) || value == kWideRefused || value == 1) return kRefused;
    if (entry == 0) {
        // 000 clears the sub's word in every entry; the clearing goes on past a difference.
        if (value != 0) return kRefused;
        uint8_t result = kStored;
        for (unsigned e = 1; e <= kEntry64Count; ++e) {
            uint8_t* word = Entry64Word(e, sub);
            SetWord(0, word);
            if (GetWord(word) != 0) result = kReadBackDiffers;
        }
        return result;
    }
    uint8_t* word = Entry64Word(entry, sub);
    SetWord(static_cast<uint16_t>(value), word);
    return VerifyEqual(GetWord(word), value);
}

// Each of the four units owns 192 bytes of g_Words9315.
inline constexpr unsigned kUnitWordsSize = 192;

// 9315: unit 1-4 at 4, item 01-13 at 6, sub 1-3 at 9; nullptr when a key is refused.
uint8_t* ParseUnitWord(const TerminalWork* r) {
    const uint8_t unit = ParseByteAt(r, 4, 1, 1, 4);
    const uint8_t item = ParseByteAt(r, 6, 2, 1, 13);
    const uint8_t sub = ParseByteAt(r, 9, 1, 1, 3);
    if (unit == 255 || item == 255 || sub == 255) return nullptr;
    // Item n starts 12n bytes into its unit, and sub s adds 2(s - 1). For example, unit 2, item
    // 05, sub 3 is byte 192 + 60 + 4 = 256. Item 13 sub 3 ends at byte 161 of its unit.
    return g_Words9315 + kUnitWordsSize * (unit - 1) + 12 * item + 2 * (sub - 1);
}

// 9328: a 1-4 at 4, b 1-3 at 6; the offset of the first value, the second 12 bytes on.
inline constexpr unsigned kSecondValues9328 = 12;
uint8_t* ParseValuePair9328(const TerminalWork* r) {
    const uint8_t a = ParseByteAt(r, 4, 1, 1, 4);
    const uint8_t b = ParseByteAt(r, 6, 1, 1, 3);
    if (a == 255 || b == 255) return nullptr;
    // The first value is at 3(a - 1) + (b - 1), which runs 0-11, and the second is 12 bytes on; a
    // = 2, b = 3 gives bytes 5 and 17.
    return g_Values9328 + 3 * (a - 1) + (b - 1);
}

uint8_t SetEntry64Setting(TerminalWork* r) {
    // Kind 1 is the Entry64 word, Kind 2 the unit word and Kind 3 the 9328 value pair; any other
    // Kind is refused.
    switch (CurrentKind()) {
        case 1:
            return SetEntry64Word(r);
        case 2: {
            uint8_t* word = ParseUnitWord(r);
            // The unit word takes 002-998 at column 11, so neither 000 nor 001 can be stored here.
            const uint32_t value = ParseWideAt(r, 11, 3, 2, 998);
            if (word == nullptr || value == kWideRefused) return kRefused;
            SetWord(static_cast<uint16_t>(value), word);
            return VerifyEqual(GetWord(word), value);
        }
        case 3: {
            uint8_t* pair = ParseValuePair9328(r);
            // Both values are 001-255, at columns 8 and 12. Both are written before either is
            // compared, so a mismatch in the first still leaves the second written.
            const uint32_t first = ParseWideAt(r, 8, 3, 1, 255);
            const uint32_t second = ParseWideAt(r, 12, 3, 1, 255);
            if (pair == nullptr || first == kWideRefused || second == kWideRefused) return kRefused;
            pair[0] = static_cast<uint8_t>(first);
            pair[kSecondValues9328] = static_cast<uint8_t>(second);
            return (pair[0] == first && pair[kSecondValues9328] == second) ? kStored : kReadBackDiffers;
        }
        default:
            return kRefused;
    }
}

uint8_t ReadEntry64Setting(TerminalWork* r) {
    switch (CurrentKind()) {
        case 1: {
            uint8_t entry = 0, sub = 0;
            // The READ takes entry 01-64 only; entry 00, the SET's clear-all form, is refused.
            if (!ParseEntry64WordKey(r, 1, &entry, &sub)) return kRefused;
            AppendNumber(r, GetWord(Entry64Word(entry, sub)), 3, 10);
            return kShown;
        }
        case 2: {
            const uint8_t* word = ParseUnitWord(r);
            if (word == nullptr) return kRefused;
            AppendNumber(r, GetWord(word), 3, 10);
            return kShown;
        }
        case 3: {
            const uint8_t* pair = ParseValuePair9328(r);
            if (pair == nullptr) return kRefused;
            AppendNumber(r, pair[0], 3, 10);
            AppendComma(r);
            AppendNumber(r, pair[kSecondValues9328], 3, 10);
            return kShown;
        }
        default:
            return kRefused;
    }
}

// ---- Slot 133: the number and dial number of an Entry64Record (9316) ----------------------------

inline constexpr uint8_t kEntry64DialDigits = 12;
inline constexpr uint8_t kEntry64DialColumn = 11;
inline constexpr unsigned kEntry64NumberBytes = 7;  // byte 0 the number, 1-6 the dial digits

// Zeroes bytes 0-6 one at a time. It goes on past a byte that reads back non-zero and reports
// kReadBackDiffers at the end.
uint8_t ClearEntry64Number(uint8_t* rec) {
    uint8_t result = kStored;
    for (unsigned i = 0; i < kEntry64NumberBytes; ++i) {
        rec[i] = 0;
        if (rec[i] != 0) result = kReadBackDiffers;
    }
    return result;
}

uint8_t SetEntry64Number(TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 2, 0, kEntry64Count);
    // Entry 00-64 at column 4 and number 000-255 at column 7; the dial digits start at column 11.
    const uint32_t number = ParseWideAt(r, 7, 3, 0, 255);
    if (entry == 255 || number == kWideRefused) return kRefused;
    const bool dialGiven = !IsFieldBlank(r, kEntry64DialColumn);
    // Without dial digits only number 000 is accepted, and it clears the entry's seven bytes.
    // Entry 00 clears all 64 entries and refuses dial digits.
    if (!dialGiven && number != 0) return kRefused;
    if (entry == 0) {
        if (dialGiven) return kRefused;
        uint8_t result = kStored;
        for (unsigned e = 1; e <= kEntry64Count; ++e) {
            // Every entry is cleared even after one differs; the result is kReadBackDiffers if any
            // did.
            if (ClearEntry64Number(RecordAt1(g_Entry64Records, kEntry64Count, kEntry64Size, e)) != kStored) {
                result = kReadBackDiffers;
            }
        }
        return result;
    }
    uint8_t* rec = RecordAt1(g_Entry64Records, kEntry64Count, kEntry64Size, entry);
    if (!dialGiven) return ClearEntry64Number(rec);
    // The number goes to byte 0, and ParseDialDigits fills bytes 1-6 with up to 12 digits from the
    // field column of 11. The number is compared before VerifyDialDigits re-reads the digits from
    // the line.
    const uint8_t column = FieldColumn(kEntry64DialColumn);
    rec[0] = static_cast<uint8_t>(number);
    ParseDialDigits(r, kEntry64DialDigits, column, rec + 1);
    if (rec[0] != number) return kReadBackDiffers;
    return VerifyDialDigits(r, kEntry64DialDigits, column, rec + 1);
}

uint8_t ReadEntry64Number(TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 2, 1, kEntry64Count);
    if (entry == 255) return kRefused;
    const uint8_t* rec = RecordAt1(g_Entry64Records, kEntry64Count, kEntry64Size, entry);
    AppendNumber(r, rec[0], 3, 10);
    AppendComma(r);
    // The READ shows "nnn," followed by the twelve dial-digit positions held in bytes 1-6.
    AppendDialDigits(r, kEntry64DialDigits, rec + 1);
    return kShown;
}

// ---- Slot 135: a nibble of an Entry48ParamRecord (042, 043, 678) --------------------------------

struct ParamNibble {
    uint8_t Kind;
    // Byte is the offset within an Entry48ParamRecord and Field the nibble of it; Kinds 1 and 2
    // share byte 10, as its low and high nibble.
    uint8_t Byte;
    PackedField Field;
    bool Notifies;  // the word table is announced after each entry
};

constexpr ParamNibble kParamNibbles[] = {
    {1, 10, kFieldLowNibble, true},   // 042
    {2, 10, kFieldHighNibble, true},  // 043
    {3, 9, kFieldHighNibble, false},  // 678
};

const ParamNibble* FindParamNibble() {
    const uint8_t kind = CurrentKind();
    for (const ParamNibble& n : kParamNibbles) {
        if (n.Kind == kind) return &n;
    }
    return nullptr;
}

uint8_t* Entry48Param(unsigned entry) {
    return RecordAt1(g_Entry48Params, kEntry48Count, kEntry48ParamSize, entry);
}

uint8_t SetEntry48Nibble(TerminalWork* r) {
    const ParamNibble* n = FindParamNibble();
    KeyRange keys{};
    if (n == nullptr || ParseKeyRange2(r, 1, kEntry48Count, &keys) != 0) return kRefused;
    // The value is one digit 0-8 at the key's data column, below the 15 a nibble could hold.
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 1, 0, 8);
    if (value == 255) return kRefused;
    // A difference is kept as the result; the rest of the range is still written.
    uint8_t result = kStored;
    for (unsigned e = keys.First; e <= keys.Last; ++e) {
        if (StorePackedField(n->Field, Entry48Param(e) + n->Byte, value) != kStored)
            result = kReadBackDiffers;
        // The notification is sent once per entry of the range, after each store, even when that
        // store differed.
        if (n->Notifies) NotifyWordTableChanged();
    }
    return result;
}

uint8_t ReadEntry48Nibble(TerminalWork* r) {
    const ParamNibble* n = FindParamNibble();
    KeyRange keys{};
    if (n == nullptr || ParseKeyRange2(r, 1, kEntry48Count, &keys) != 0 || keys.DataColumn != 8)
        return kRefused;
    // The READ takes only the single-entry form (data column 8) and shows the nibble as one digit.
    AppendDigit(r, n->Field.Get(Entry48Param(keys.First)[n->Byte]));
    return kShown;
}

// ---- Slot 136: the port of an Entry48ParamRecord, one entry per port (090) ----------------------

inline constexpr unsigned kEntry48PortByte = 1;

uint8_t SetEntry48Port(TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 2, 0, kEntry48Count);
    // Entry 00-48 at column 4, and an ordinary terminal at column 7 that is then turned into a
    // port index.
    const uint8_t terminal = ParseTerminalAt(r, 7, ParseOrdinaryTerminalNumber);
    if (entry == 255 || terminal == kTerminalRefused) return kRefused;
    const uint8_t port = TerminalToPortIndex(terminal);
    // Entry 00 takes only port 0 and clears the port byte of all 48 entries, going on past any
    // that reads back differently.
    if (entry == 0) {
        if (port != 0) return kRefused;
        uint8_t result = kStored;
        for (unsigned e = 1; e <= kEntry48Count; ++e) {
            uint8_t* byte = Entry48Param(e) + kEntry48PortByte;
            *byte = 0;
            if (*byte != 0) result = kReadBackDiffers;
        }
        return result;
    }
    // The port leaves whichever entry held it.
    for (unsigned e = 1; e <= kEntry48Count; ++e) {
        uint8_t* byte = Entry48Param(e) + kEntry48PortByte;
        if (*byte == port) *byte = 0;
    }
    // Setting port 0 on an entry first resets the entries holding 0, which changes nothing, and
    // then zeroes the keyed entry, so only that entry is cleared. A non-zero port ends up in
    // exactly one entry.
    uint8_t* byte = Entry48Param(entry) + kEntry48PortByte;
    *byte = port;
    return VerifyEqual(*byte, port);
}

uint8_t ReadEntry48Port(TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 2, 1, kEntry48Count);
    if (entry == 255) return kRefused;
    // The READ takes entry 01-48 and shows its port byte as a terminal number.
    AppendTerminalNumber(r, Entry48Param(entry)[kEntry48PortByte]);
    return kShown;
}

// ---- Slot 137: flag bits of an Entry96Record (321, 359, 9291, 662) ------------------------------

// Byte 7 for Kind 1, byte 11 for Kind 2; 0 for any other Kind.
uint8_t Entry96FlagByte() {
    // Offset 0 is not a flag byte for any Kind here, so it serves as the refusal value.
    switch (CurrentKind()) {
        case 1:
            return 7;
        case 2:
            return 11;
        default:
            return 0;
    }
}

uint8_t SetEntry96Flag(TerminalWork* r) {
    const uint8_t offset = Entry96FlagByte();
    KeyRange keys{};
    if (offset == 0 || ParseKeyRange2(r, 1, kEntry96Count, &keys) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 1, 0, 1);
    if (value == 255) return kRefused;
    // The mask, not the Kind, picks the bits within the byte that StoreFlagBits and VerifyFlagBits
    // act on.
    const uint8_t mask = CurrentMask();
    for (unsigned e = keys.First; e <= keys.Last; ++e) {
        uint8_t* byte = RecordAt1(g_Entry96Records, kEntry96Count, kEntry96Size, e) + offset;
        StoreFlagBits(byte, mask, value);
        // A mismatch stops the range at once and earlier entries stay written, unlike slot 135,
        // which goes on.
        if (VerifyFlagBits(*byte, mask, value) != kStored) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadEntry96Flag(TerminalWork* r) {
    const uint8_t offset = Entry96FlagByte();
    KeyRange keys{};
    if (offset == 0 || ParseKeyRange2(r, 1, kEntry96Count, &keys) != 0 || keys.DataColumn != 8)
        return kRefused;
    const uint8_t byte = RecordAt1(g_Entry96Records, kEntry96Count, kEntry96Size, keys.First)[offset];
    // The flag shows as set when any bit of the mask is set.
    AppendFlag(r, (byte & CurrentMask()) != 0);
    return kShown;
}

}  // namespace value_ranges
}  // namespace

// ---- Slot 138: 22 codes that reach their own pair of sub-handlers by Kind -----------------------

namespace {
namespace kind_dispatch {

inline constexpr uint8_t kFirstThirdTerminal = 109;  // internal number of terminal 301
// In the records this file writes, 3dd ports run 129-248. Port - 128 gives the 1-based record, so
// 129 is record 1 and 248 is record 120.
inline constexpr uint8_t kFirst3ddPort = 129, kLast3ddRecordPort = 248;
inline constexpr uint8_t kFirst157Port = 105, kLast157Port = 108;  // terminals 157-160
inline constexpr unsigned kPortRecords8Size = 8, kPortRecords12Size = 12;

bool Is3ddTerminal(uint8_t n) {
    // Internal terminal numbers from 109 on form the 3dd group; kTerminalRefused is kept out
    // explicitly.
    return n >= kFirstThirdTerminal && n != kTerminalRefused;
}
bool IsPort157To160(uint8_t port) {
    return port >= kFirst157Port && port <= kLast157Port;
}

// A port or a port range at column 4: a range needs its "-" at column 11, both ends not 000 and
// the first not above the last. 0 accepted, 1 refused.
uint8_t ParsePortKeys(const TerminalWork* r, TerminalParser parse, KeyRange* keys) {
    // Parses through ParseTerminalRange with the given parser and also refuses a first terminal of
    // 0, so "000" cannot key a range here.
    return ParseTerminalRange(r, parse, keys) != 0 || keys->First == 0 ? kRefused : 0;
}
// The same for ports of the 3dd range only.
uint8_t Parse3ddKeys(const TerminalWork* r, KeyRange* keys) {
    if (ParsePortKeys(r, ParseTerminalNumber, keys) != 0) return kRefused;
    // Only the two ends are checked here; each caller filters every port of the range again.
    return Is3ddTerminal(keys->First) && Is3ddTerminal(keys->Last) ? 0 : kRefused;
}
// Data column 9 marks the single-port form and 8 the single-entry form; the READs accept only
// these.
bool IsSinglePortForm(const KeyRange& keys) {
    return keys.DataColumn == 9;
}
bool IsSingleEntryForm(const KeyRange& keys) {
    return keys.DataColumn == 8;
}

uint8_t* PortRecords8(uint8_t port) {
    return RecordAt1(g_PortRecords8, kPortCount, kPortRecords8Size, port);
}
uint8_t* PortRecords12A(uint8_t port) {
    return RecordAt1(g_PortRecords12A, kPortCount, kPortRecords12Size, port);
}

// ---- Kind 2, 9524: a value and two flags per 3dd port in g_SystemValues130 ----

inline constexpr unsigned kValue9524Base = 25, kFlags9524Base = 151;
// Kind 2 stores one value byte and one flag byte per 3dd port; only 0x10 and 0x20 are ever put in
// the flag byte.
inline constexpr uint8_t kFlag9524First = 0x10, kFlag9524Second = 0x20;

bool IsValue9524(uint8_t v) {
    // Accepted values are 00-05, 10, 11, 20, 30 and 99, so 06 or 15 is refused.
    return v <= 5 || v == 10 || v == 11 || v == 20 || v == 30 || v == 99;
}

uint8_t SetSlot138Kind02(TerminalWork* r) {
    KeyRange keys{};
    if (Parse3ddKeys(r, &keys) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 2, 0, 99);
    // The two-digit value is at the data column, and the two flags are 3 and 5 columns after it.
    const uint8_t first = ParseByteAt(r, static_cast<uint8_t>(keys.DataColumn + 3), 1, 0, 1);
    const uint8_t second = ParseByteAt(r, static_cast<uint8_t>(keys.DataColumn + 5), 1, 0, 1);
    if (value == 255 || !IsValue9524(value) || first == 255 || second == 255) return kRefused;
    // The flag byte is rebuilt from both flags and written whole.
    const uint8_t flags = static_cast<uint8_t>((first ? kFlag9524First : 0) | (second ? kFlag9524Second : 0));
    // Ports outside 129-248 are skipped. Port p writes bytes 25 + (p - 128) and 151 + (p - 128),
    // so port 129 uses bytes 26 and 152. Nothing is read back and the result is always kStored.
    ForEachPortInRange(keys.First, keys.Last, [&](uint8_t port) {
        if (port < kFirst3ddPort || port > kLast3ddRecordPort) return 0;
        const unsigned n = port - 128u;
        g_SystemValues130[kValue9524Base + n] = value;
        g_SystemValues130[kFlags9524Base + n] = flags;
        return 0;
    });
    return kStored;
}

uint8_t ReadSlot138Kind02(TerminalWork* r) {
    KeyRange keys{};
    if (Parse3ddKeys(r, &keys) != 0 || !IsSinglePortForm(keys) || !IsFieldBlank(r, 9)) return kRefused;
    // Record n is port - 128, as in the SET; the READ shows "vv,f,f".
    const unsigned n = TerminalToPortIndex(keys.First) - 128u;
    const uint8_t flags = g_SystemValues130[kFlags9524Base + n];
    AppendNumber(r, g_SystemValues130[kValue9524Base + n], 2, 10);
    AppendComma(r);
    AppendFlag(r, (flags & kFlag9524First) != 0);
    AppendComma(r);
    AppendFlag(r, (flags & kFlag9524Second) != 0);
    return kShown;
}

// ---- Kinds 3, 4 and 6: g_Entry15Table16, records 0-15, entries 1-15 (9525, 9526, 9528) ----

inline constexpr unsigned kEntry15Count = 15, kEntry15Table16Records = 16, kEntry15Table16Size = 16;
inline constexpr uint8_t kFreePairFirst = 31, kFreePairSecond = 7;  // a pair another entry took
inline constexpr uint8_t kEntry15Positions = 12, kEntry15PositionValueMax = 48;
inline constexpr uint8_t kEntry15Byte9528 = 14;

// Records 0-15 exist, but entries are keyed 1-15, so record 0 is reached only by the scan in
// SetSlot138Kind03.
uint8_t* Entry15Table16(unsigned entry) {
    return RecordAt0(g_Entry15Table16, kEntry15Table16Records, kEntry15Table16Size, entry);
}
uint8_t* ParseEntry15Record(const TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 2, 1, kEntry15Count);
    return entry == 255 ? nullptr : Entry15Table16(entry);
}

// The pair (byte 12, bits 3-0 of byte 13) is held by one record at most.
uint8_t SetSlot138Kind03(TerminalWork* r) {
    // Entry 01-15 at column 4, v 00-31 at column 7 and w 0-7 at column 10.
    uint8_t* rec = ParseEntry15Record(r);
    const uint8_t v = ParseByteAt(r, 7, 2, 0, 31);
    const uint8_t w = ParseByteAt(r, 10, 1, 0, 7);
    if (rec == nullptr || v == 255 || w == 255) return kRefused;
    // Any record already holding (v, w) gets the pair 31,7 first, including record 0 and the keyed
    // record itself. Setting entry 3 to 12,5 while record 7 holds 12,5 leaves record 7 at 31,7.
    // Storing 31,7 itself leaves other 31,7 records unchanged, so that pair may stand several
    // times.
    for (unsigned e = 0; e < kEntry15Table16Records; ++e) {
        uint8_t* other = Entry15Table16(e);
        if (other[12] != v || GetLowNibble(other[13]) != w) continue;
        other[12] = kFreePairFirst;
        SetLowNibble(kFreePairSecond, &other[13]);
    }
    rec[12] = v;
    SetLowNibble(w, &rec[13]);
    // Nothing is read back here.
    return kStored;
}

uint8_t ReadSlot138Kind03(TerminalWork* r) {
    const uint8_t* rec = ParseEntry15Record(r);
    if (rec == nullptr) return kRefused;
    AppendNumber(r, rec[12], 2, 10);
    AppendComma(r);
    AppendDigit(r, GetLowNibble(rec[13]));
    return kShown;
}

// Twelve values 01-48 per entry in bytes 0-11, no value twice; position 00 with 00 clears them.
uint8_t SetSlot138Kind04(TerminalWork* r) {
    uint8_t* rec = ParseEntry15Record(r);
    // Position 00-12 at column 7 and value 00-48 at column 10.
    const uint8_t position = ParseByteAt(r, 7, 2, 0, kEntry15Positions);
    const uint8_t value = ParseByteAt(r, 10, 2, 0, kEntry15PositionValueMax);
    if (rec == nullptr || position == 255 || value == 255) return kRefused;
    if (position == 0) {
        if (value != 0) return kRefused;
        for (uint8_t i = 0; i < kEntry15Positions; ++i) rec[i] = 0;
        return kStored;
    }
    // A non-zero value is taken off whichever positions hold it before it is written, so it stands
    // once; value 00 clears only the given position. With 17 at position 2, setting position 9 to
    // 17 leaves position 2 at 0.
    if (value != 0) {
        for (uint8_t i = 0; i < kEntry15Positions; ++i) {
            if (rec[i] == value) rec[i] = 0;
        }
    }
    // Position 1 is byte 0 and position 12 is byte 11.
    rec[position - 1] = value;
    return kStored;
}

uint8_t ReadSlot138Kind04(TerminalWork* r) {
    const uint8_t* rec = ParseEntry15Record(r);
    // The READ takes position 01-12; 00 is refused.
    const uint8_t position = ParseByteAt(r, 7, 2, 1, kEntry15Positions);
    if (rec == nullptr || position == 255) return kRefused;
    AppendNumber(r, rec[position - 1], 2, 10);
    return kShown;
}

uint8_t SetSlot138Kind06(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeyRange2(r, 1, kEntry15Count, &keys) != 0) return kRefused;
    // A value 01-15 is written into byte 14 of every entry in the range, with no read-back.
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 2, 1, 15);
    if (value == 255) return kRefused;
    for (unsigned e = keys.First; e <= keys.Last; ++e) Entry15Table16(e)[kEntry15Byte9528] = value;
    return kStored;
}

uint8_t ReadSlot138Kind06(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeyRange2(r, 1, kEntry15Count, &keys) != 0 || !IsSingleEntryForm(keys)) return kRefused;
    AppendNumber(r, Entry15Table16(keys.First)[kEntry15Byte9528], 2, 10);
    return kShown;
}

// ---- Kind 5, 9527: twelve words of accepted numbers, each held once ----

inline constexpr uint8_t kWords9527 = 12;
// The accepted values, 0 among them; any other three-digit value is refused.
constexpr uint16_t kNumbers9527[] = {0,   700, 861, 862, 863, 864, 865, 866, 867, 868, 869,
                                     870, 871, 872, 873, 874, 875, 877, 878, 879, 880, 965,
                                     969, 972, 980, 984, 990, 992, 994, 996, 998};
// The length is pinned at 31, so adding or dropping a value fails to build.
static_assert(std::size(kNumbers9527) == 31);

bool IsNumber9527(uint32_t v) {
    for (uint16_t n : kNumbers9527) {
        if (n == v) return true;
    }
    return false;
}
// Word n (1-12) at bytes 2n and 2n + 1.
uint8_t* Word9527(unsigned n) {
    // Words 1-12 fill bytes 2-25, which ends just before the Kind 2 values that start at byte 26.
    return &g_SystemValues130[2 * n];
}

uint8_t SetSlot138Kind05(TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 2, 1, kWords9527);
    const uint32_t value = ParseWideAt(r, 7, 3, 0, 999);
    // The value 000-999 at column 7 must also be one of the listed numbers.
    if (entry == 255 || value == kWideRefused || !IsNumber9527(value)) return kRefused;
    // A non-zero number is first taken off any word holding it, so it stands once; 000 only clears
    // the keyed word. Setting word 3 to 861 while word 7 holds 861 leaves word 7 at 0.
    if (value != 0) {
        for (unsigned n = 1; n <= kWords9527; ++n) {
            if (GetWord(Word9527(n)) == value) SetWord(0, Word9527(n));
        }
    }
    SetWord(static_cast<uint16_t>(value), Word9527(entry));
    return kStored;
}

uint8_t ReadSlot138Kind05(TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 2, 1, kWords9527);
    if (entry == 255) return kRefused;
    AppendNumber(r, GetWord(Word9527(entry)), 3, 10);
    return kShown;
}

// ---- Kinds 7 and 8, 9538 and 9539: two flags of byte 147 of g_SystemValues130 ----

inline constexpr unsigned kFlags9538Byte = 147;

uint8_t Flag9538Mask() {
    // Only Kinds 7 and 8 reach here, so Kind 7 uses bit 0x01 and Kind 8 bit 0x02 of byte 147.
    return CurrentKind() == 7 ? 0x01 : 0x02;
}

uint8_t SetSlot138Flag(TerminalWork* r) {
    const uint8_t value = ParseByteAt(r, 4, 1, 0, 1);
    if (value == 255) return kRefused;
    // Written without read-back.
    StoreFlagBits(&g_SystemValues130[kFlags9538Byte], Flag9538Mask(), value);
    return kStored;
}

uint8_t ReadSlot138Flag(TerminalWork* r) {
    AppendFlag(r, (g_SystemValues130[kFlags9538Byte] & Flag9538Mask()) != 0);
    return kShown;
}

// ---- Kinds 9 and 11, 9529 and 9442: bits 0 and 2 of byte 13 of a Port3ddRecord ----

inline constexpr unsigned kPort3ddRecords = 120, kPort3ddRecordSize = 20;
inline constexpr uint8_t kPort3ddFlagsByte = 13;

uint8_t Port3ddFlagMask() {
    // Kind 9 uses bit 0x01 and Kind 11 bit 0x04 of the byte.
    return CurrentKind() == 9 ? 0x01 : 0x04;
}
uint8_t* Port3ddFlags(uint8_t port) {
    // Ports below 129 have no record; port p maps to record p - 128, and a nullptr from RecordAt1
    // is passed on.
    if (port < kFirst3ddPort) return nullptr;
    uint8_t* rec = RecordAt1(g_Port3ddRecords, kPort3ddRecords, kPort3ddRecordSize, port - 128u);
    return rec == nullptr ? nullptr : rec + kPort3ddFlagsByte;
}

uint8_t SetSlot138Port3ddFlag(TerminalWork* r) {
    KeyRange keys{};
    if (Parse3ddKeys(r, &keys) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 1, 0, 1);
    if (value == 255) return kRefused;
    const uint8_t mask = Port3ddFlagMask();
    uint8_t result = kStored;
    ForEachPortInRange(keys.First, keys.Last, [&](uint8_t port) {
        uint8_t* byte = Port3ddFlags(port);
        // Ports without a record are skipped; a mismatch marks the result.
        if (byte == nullptr) return 0;
        StoreFlagBits(byte, mask, value);
        if (VerifyFlagBits(*byte, mask, value) != kStored) result = kReadBackDiffers;
        return 0;  // the range goes on
    });
    return result;
}

uint8_t ReadSlot138Port3ddFlag(TerminalWork* r) {
    KeyRange keys{};
    if (Parse3ddKeys(r, &keys) != 0 || !IsSinglePortForm(keys)) return kRefused;
    // keys.First is a terminal number and is turned into a port here, while in the SET
    // ForEachPortInRange already hands the lambda ports.
    const uint8_t* byte = Port3ddFlags(TerminalToPortIndex(keys.First));
    if (byte == nullptr) return kRefused;
    AppendFlag(r, (*byte & Port3ddFlagMask()) != 0);
    return kShown;
}

// ---- Kind 10, 9534: four 3dd ports in bytes 148-151 of g_SystemValues130 ----

inline constexpr unsigned kPorts9534Base = 147;

uint8_t SetSlot138Kind10(TerminalWork* r) {
    const uint8_t index = ParseByteAt(r, 4, 1, 1, 4);
    const uint8_t terminal = ParseTerminalAt(r, 6);
    if (index == 255 || terminal == kTerminalRefused) return kRefused;
    if (terminal != 0 && !Is3ddTerminal(terminal)) return kRefused;
    // Index 1-4 writes byte 147 + index, so bytes 148-151. Terminal 000 stores 0; any other
    // terminal must be in the 3dd group and is stored as its port.
    g_SystemValues130[kPorts9534Base + index] = terminal == 0 ? 0 : TerminalToPortIndex(terminal);
    return kStored;
}

uint8_t ReadSlot138Kind10(TerminalWork* r) {
    const uint8_t index = ParseByteAt(r, 4, 1, 1, 4);
    if (index == 255) return kRefused;
    AppendTerminalNumber(r, g_SystemValues130[kPorts9534Base + index]);
    return kShown;
}

// ---- Kind 12, 9417: a flag and a time of day in g_SystemValues80 ----

inline constexpr unsigned kFlag9417Byte = 482, kHour9417Byte = 486, kMinute9417Byte = 487;
// Byte 482 also holds bits 7-6, which Highest419 reads for Kind 14, so only bit 0x08 is touched
// here.
inline constexpr uint8_t kFlag9417 = 0x08;
inline constexpr uint8_t kHourColumn = 6, kMinuteColumn = 8;

uint8_t SetSlot138Kind12(TerminalWork* r) {
    const uint8_t flag = ParseByteAt(r, 4, 1, 0, 1);
    // Hour 00-23 at column 6 and minute 00-59 at column 8 are range-checked as numbers. The bytes
    // then take the typed digits through ParseDialDigits, not the parsed values.
    const uint8_t hour = ParseByteAt(r, kHourColumn, 2, 0, 23);
    const uint8_t minute = ParseByteAt(r, kMinuteColumn, 2, 0, 59);
    if (flag == 255 || hour == 255 || minute == 255) return kRefused;
    uint8_t* flags = &g_SystemValues80[kFlag9417Byte];
    uint8_t* hourByte = &g_SystemValues80[kHour9417Byte];
    uint8_t* minuteByte = &g_SystemValues80[kMinute9417Byte];
    StoreFlagBits(flags, kFlag9417, flag);
    ParseDialDigits(r, 2, FieldColumn(kHourColumn), hourByte);
    ParseDialDigits(r, 2, FieldColumn(kMinuteColumn), minuteByte);
    // All three parts are written before any of them is checked.
    if (VerifyFlagBits(*flags, kFlag9417, flag) != kStored ||
        VerifyDialDigits(r, 2, FieldColumn(kHourColumn), hourByte) != kStored ||
        VerifyDialDigits(r, 2, FieldColumn(kMinuteColumn), minuteByte) != kStored) {
        return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadSlot138Kind12(TerminalWork* r) {
    AppendFlag(r, (g_SystemValues80[kFlag9417Byte] & kFlag9417) != 0);
    AppendComma(r);
    AppendDialDigits(r, 2, &g_SystemValues80[kHour9417Byte]);
    // Hour and minute are shown back to back, with no separator.
    AppendDialDigits(r, 2, &g_SystemValues80[kMinute9417Byte]);
    return kShown;
}

// ---- Kind 13, 120: bits 2-0 of bytes 1-15 of g_LooseValuesD ----
// The second value its READ shows is written only by the start-up repair and the settings-file
// import.

uint8_t SetSlot138Kind13(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeyRange2(r, 1, kEntry15Count, &keys) != 0) return kRefused;
    // A range is accepted only with "-" at column 9.
    if (!IsSingleEntryForm(keys) && FieldChar(r, 9) != '-') return kRefused;
    // A value 1-7 goes into bits 2-0 of g_LooseValuesD[n], with n running 1-15; the loop goes on
    // past a mismatch.
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 1, 1, 7);
    if (value == 255) return kRefused;
    uint8_t result = kStored;
    for (unsigned n = keys.First; n <= keys.Last; ++n) {
        if (StorePackedField(kFieldBits210, &g_LooseValuesD[n], value) != kStored) result = kReadBackDiffers;
    }
    return result;
}

uint8_t ReadSlot138Kind13(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeyRange2(r, 1, kEntry15Count, &keys) != 0 || !IsSingleEntryForm(keys)) return kRefused;
    // Shown as "a-b"; the second digit comes from g_Entry15Values120, indexed by entry - 1.
    AppendDigit(r, GetBits210(g_LooseValuesD[keys.First]));
    AppendLineChar(r, '-');
    AppendDigit(r, GetBits210(g_Entry15Values120[keys.First - 1]));
    return kShown;
}

// ---- Kinds 14 and 22, 419 and 737: a value and the Mask flag per ordinary port ----

inline constexpr uint8_t kPortByte419 = 47;
inline constexpr unsigned kLimitByte419 = 482;  // bits 7-6 (code 418) limit the value of 419

// Highest value of 419 that bits 7-6 of the limit byte allow.
uint8_t Highest419() {
    // Bits 7-6 of byte 482 set the ceiling: 0 allows 1-2, 1 allows 1-3, and 2 or 3 allows 1-4.
    switch (GetBits76(g_SystemValues80[kLimitByte419])) {
        case 0:
            return 2;
        case 1:
            return 3;
        default:
            return 4;
    }
}

// Parses ports, value a (lo-hi) and flag; stores them with `store` for every port of the range
// but 157-160, stopping at the first port that reads back differently.
template <typename Store>
uint8_t SetPortValueAndFlag(TerminalWork* r, uint8_t lo, uint8_t hi, Store&& store) {
    KeyRange keys{};
    if (ParsePortKeys(r, ParseOrdinaryTerminalNumber, &keys) != 0) return kRefused;
    // Value a is at the data column and the 0/1 flag two columns after it.
    const uint8_t a = ParseByteAt(r, keys.DataColumn, 1, lo, hi);
    const uint8_t flag = ParseByteAt(r, static_cast<uint8_t>(keys.DataColumn + 2), 1, 0, 1);
    if (a == 255 || flag == 255) return kRefused;
    return ForEachPortInRange(keys.First, keys.Last, [&](uint8_t port) {
        // Ports 105-108 are passed over as stored, without being written.
        return IsPort157To160(port) ? kStored : store(port, a, flag);
    });
}

// The single-port READ's port; 0 when refused.
uint8_t ParseSinglePort(const TerminalWork* r, TerminalParser parse) {
    KeyRange keys{};
    // A refused key or a range form gives 0.
    if (ParsePortKeys(r, parse, &keys) != 0 || !IsSinglePortForm(keys)) return 0;
    return TerminalToPortIndex(keys.First);
}

uint8_t SetSlot138Kind14(TerminalWork* r) {
    const uint8_t mask = CurrentMask();
    return SetPortValueAndFlag(r, 1, Highest419(), [mask](uint8_t port, uint8_t a, uint8_t flag) {
        uint8_t* byte = PortRecord(port) + kPortByte419;
        // The value is stored less one in bits 2-1, so a = 3 is stored as 2 and the READ adds the
        // 1 back. The flag bits of the same byte are written afterwards.
        SetBits21(static_cast<uint8_t>(a - 1), byte);
        StoreFlagBits(byte, mask, flag);
        if (GetBits21(*byte) != a - 1) return kReadBackDiffers;
        return VerifyFlagBits(*byte, mask, flag);
    });
}

uint8_t ReadSlot138Kind14(TerminalWork* r) {
    const uint8_t port = ParseSinglePort(r, ParseOrdinaryTerminalNumber);
    if (port == 0) return kRefused;
    const uint8_t byte = PortRecord(port)[kPortByte419];
    AppendDigit(r, GetBits21(byte) + 1u);
    AppendComma(r);
    AppendFlag(r, (byte & CurrentMask()) != 0);
    return kShown;
}

inline constexpr uint8_t kPortByte737 = 11;

uint8_t SetSlot138Kind22(TerminalWork* r) {
    const uint8_t mask = CurrentMask();
    // A value 1-5 goes into bits 6-4 of byte 11 of PortRecords12A as typed, with the flag in the
    // CurrentMask bits.
    return SetPortValueAndFlag(r, 1, 5, [mask](uint8_t port, uint8_t a, uint8_t flag) {
        uint8_t* byte = PortRecords12A(port) + kPortByte737;
        SetBits654(a, byte);
        StoreFlagBits(byte, mask, flag);
        if (GetBits654(*byte) != a) return kReadBackDiffers;
        return VerifyFlagBits(*byte, mask, flag);
    });
}

uint8_t ReadSlot138Kind22(TerminalWork* r) {
    const uint8_t port = ParseSinglePort(r, ParseOrdinaryTerminalNumber);
    if (port == 0) return kRefused;
    const uint8_t byte = PortRecords12A(port)[kPortByte737];
    AppendDigit(r, GetBits654(byte));
    AppendComma(r);
    AppendFlag(r, (byte & CurrentMask()) != 0);
    return kShown;
}

// ---- Kind 15, 726: a dial number of up to 16 digits per port ----

inline constexpr unsigned kPortNumbers726Size = 22;
// Sixteen dial digits fill the first 8 bytes of each 22-byte record and are typed from column 8.
inline constexpr uint8_t kDialBytes726 = 8, kDialDigits726 = 16, kDialColumn726 = 8;
inline constexpr uint8_t kLastTerminal = 186;  // internal number of terminal 378

uint8_t* PortNumber726(uint8_t port) {
    return RecordAt1(g_PortNumbers726, kPortCount, kPortNumbers726Size, port);
}

uint8_t ClearNumber726(uint8_t* rec) {
    uint8_t result = kStored;
    for (uint8_t i = 0; i < kDialBytes726; ++i) {
        rec[i] = 0;
        if (rec[i] != 0) result = kReadBackDiffers;
    }
    return result;
}

uint8_t SetSlot138Kind15(TerminalWork* r) {
    const uint8_t terminal = ParseTerminalAt(r, 4);
    if (terminal == kTerminalRefused) return kRefused;
    // A single "0" clears the number.
    const bool clear = FieldChar(r, kDialColumn726) == '0' && IsFieldBlank(r, kDialColumn726 + 1);
    // Terminal 000 with the clearing "0" clears terminals 1-186, each through its port; terminal
    // 000 with digits is refused.
    if (terminal == 0) {
        if (!clear) return kRefused;
        uint8_t result = kStored;
        for (uint8_t n = 1; n <= kLastTerminal; ++n) {
            if (ClearNumber726(PortNumber726(TerminalToPortIndex(n))) != kStored) result = kReadBackDiffers;
        }
        return result;
    }
    uint8_t* rec = PortNumber726(TerminalToPortIndex(terminal));
    // A terminal whose port has no record is refused.
    if (rec == nullptr) return kRefused;
    if (clear) return ClearNumber726(rec);
    // Otherwise the digits are written and then re-read from the line by VerifyDialDigits.
    ParseDialDigits(r, kDialDigits726, FieldColumn(kDialColumn726), rec);
    return VerifyDialDigits(r, kDialDigits726, FieldColumn(kDialColumn726), rec);
}

uint8_t ReadSlot138Kind15(TerminalWork* r) {
    const uint8_t terminal = ParseTerminalAt(r, 4);
    // The READ refuses terminal 000 as well as a refused terminal.
    const uint8_t* rec = (terminal == 0 || terminal == kTerminalRefused)
                             ? nullptr
                             : PortNumber726(TerminalToPortIndex(terminal));
    if (rec == nullptr) return kRefused;
    AppendDialDigits(r, kDialDigits726, rec);
    return kShown;
}

// ---- Kind 16, 836: five bytes per port of 1-104 in image order, 0xFF when cleared ----

inline constexpr unsigned kPort104Count = 104, kPort104Size = 8;
inline constexpr uint8_t kValueBytes836 = 5, kCleared836 = 0xFF;

// Record n has 8 bytes, of which bytes 0-4 hold the value.
uint8_t* Port104Value836(unsigned n) {
    return RecordAt1(g_Port104Values836, kPort104Count, kPort104Size, n);
}

uint8_t ClearValue836(uint8_t* rec) {
    uint8_t result = kStored;
    for (uint8_t i = 0; i < kValueBytes836; ++i) {
        rec[i] = kCleared836;
        if (rec[i] != kCleared836) result = kReadBackDiffers;
    }
    return result;
}

uint8_t SetSlot138Kind16(TerminalWork* r) {
    const uint8_t port = ParseTerminalAt(r, 4, ParseImagePortNumber);
    // The only value accepted at column 8 is 0, so this SET can only clear. A port clears its five
    // bytes to 0xFF, and port 000 clears all 104.
    const uint8_t digit = ParseByteAt(r, 8, 1, 0, 0);
    if (port == kTerminalRefused || digit == 255) return kRefused;
    if (port != 0) {
        uint8_t* rec = Port104Value836(port);
        return rec == nullptr ? kRefused : ClearValue836(rec);
    }
    uint8_t result = kStored;
    for (unsigned n = 1; n <= kPort104Count; ++n) {
        if (ClearValue836(Port104Value836(n)) != kStored) result = kReadBackDiffers;
    }
    return result;
}

uint8_t ReadSlot138Kind16(TerminalWork* r) {
    const uint8_t port = ParseTerminalAt(r, 4, ParseImagePortNumber);
    if (port == kTerminalRefused) return kRefused;
    // Port 000 shows how many of the 104 records are in use, judged by byte 0 not being 0xFF,
    // followed by the first such port. With ports 5 and 9 in use it shows "002," and port 5; with
    // none in use, first stays 0.
    if (port == 0) {
        unsigned count = 0;
        uint8_t first = 0;
        for (unsigned n = 1; n <= kPort104Count; ++n) {
            if (Port104Value836(n)[0] == kCleared836) continue;
            if (count++ == 0) first = static_cast<uint8_t>(n);
        }
        AppendNumber(r, static_cast<uint16_t>(count), 3, 10);
        AppendComma(r);
        AppendTerminalNumber(r, first);
        return kShown;
    }
    const uint8_t* rec = Port104Value836(port);
    if (rec == nullptr) return kRefused;
    // A cleared record shows only the comma; otherwise bytes from 0 and from 3 are shown as hex on
    // either side of it.
    if (rec[0] != kCleared836) AppendHexBytes(r, 6, rec);
    AppendComma(r);
    if (rec[0] != kCleared836) AppendHexBytes(r, 4, rec + 3);
    return kShown;
}

// ---- Kinds 17 and 19, 9425 and 121: fields of g_PortRecords8 per port ----
// Byte 5, the second value the READ of 121 shows, is written only by the start-up repair and the
// settings-file import.

inline constexpr uint8_t kValue9425Mask = 0x3F;

// Parses a port range with ParseTerminalNumber and a value of the given digit count within lo-hi,
// then calls store on the record of every port. Ports without a record count as stored, and the
// result is what ForEachPortInRange returns.
template <typename Store>
uint8_t SetPortRecords8Value(TerminalWork* r, uint8_t lo, uint8_t hi, uint8_t digits, Store&& store) {
    KeyRange keys{};
    if (ParsePortKeys(r, ParseTerminalNumber, &keys) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, digits, lo, hi);
    if (value == 255) return kRefused;
    return ForEachPortInRange(keys.First, keys.Last, [&](uint8_t port) {
        uint8_t* rec = PortRecords8(port);
        return rec == nullptr ? kStored : store(rec, value);
    });
}

uint8_t SetSlot138Kind17(TerminalWork* r) {
    return SetPortRecords8Value(r, 0, 62, 2, [](uint8_t* rec, uint8_t value) {
        // Bits 5-0 take the value 0-62 and bits 7-6 are kept, so 0xC5 with value 10 becomes 0xCA.
        rec[1] = static_cast<uint8_t>((rec[1] & ~kValue9425Mask) | value);
        return VerifyEqual(rec[1] & kValue9425Mask, value);
    });
}

uint8_t ReadSlot138Kind17(TerminalWork* r) {
    // A refused key gives port 0, which still goes to PortRecords8; the READ is refused only when
    // that returns nullptr.
    const uint8_t* rec = PortRecords8(ParseSinglePort(r, ParseTerminalNumber));
    if (rec == nullptr) return kRefused;
    AppendNumber(r, rec[1] & kValue9425Mask, 2, 10);
    return kShown;
}

uint8_t SetSlot138Kind19(TerminalWork* r) {
    return SetPortRecords8Value(r, 1, 4, 1, [](uint8_t* rec, uint8_t value) {
        // A value 1-4 goes into bits 2-0 of byte 2.
        return StorePackedField(kFieldBits210, &rec[2], value);
    });
}

uint8_t ReadSlot138Kind19(TerminalWork* r) {
    const uint8_t* rec = PortRecords8(ParseSinglePort(r, ParseTerminalNumber));
    if (rec == nullptr) return kRefused;
    AppendDigit(r, GetBits210(rec[2]));
    AppendLineChar(r, '-');
    AppendDigit(r, GetBits210(rec[5]));
    return kShown;
}

// ---- Kind 18, 368: a 2-bit value and a nibble per entry of the 96 entries ----

inline constexpr unsigned kEntry96Count = 96, kEntry96Values368Size = 4;

uint8_t* Entry96Value368(unsigned n) {
    return RecordAt1(g_Entry96Values368, kEntry96Count, kEntry96Values368Size, n);
}

uint8_t SetSlot138Kind18(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeyRange2(r, 1, kEntry96Count, &keys) != 0) return kRefused;
    // a 0-2 at the data column goes into bits 1-0 of byte 0; b 00-15, two columns after, goes into
    // the low nibble of byte 1. The first mismatch stops the range.
    const uint8_t a = ParseByteAt(r, keys.DataColumn, 1, 0, 2);
    const uint8_t b = ParseByteAt(r, static_cast<uint8_t>(keys.DataColumn + 2), 2, 0, 15);
    if (a == 255 || b == 255) return kRefused;
    for (unsigned n = keys.First; n <= keys.Last; ++n) {
        uint8_t* rec = Entry96Value368(n);
        if (StorePackedField(kFieldBits10, &rec[0], a) != kStored ||
            StorePackedField(kFieldLowNibble, &rec[1], b) != kStored) {
            return kReadBackDiffers;
        }
    }
    return kStored;
}

uint8_t ReadSlot138Kind18(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeyRange2(r, 1, kEntry96Count, &keys) != 0 || !IsSingleEntryForm(keys)) return kRefused;
    const uint8_t* rec = Entry96Value368(keys.First);
    AppendDigit(r, GetBits10(rec[0]));
    AppendComma(r);
    AppendNumber(r, GetLowNibble(rec[1]), 2, 10);
    return kShown;
}

// ---- Kind 20, 9536: bits 7-4 and 2-0 of the bytes 0-31 of g_Values9536 ----

inline constexpr uint8_t kLastIndex9536 = 31;

uint8_t SetSlot138Kind20(TerminalWork* r) {
    KeyRange keys{};
    // Keys run 00-31, since ParseKeyRange2 is given lowest 0, so index i is byte i of
    // g_Values9536.
    if (ParseKeyRange2(r, 0, kLastIndex9536, &keys) != 0) return kRefused;
    const uint8_t v = ParseByteAt(r, keys.DataColumn, 2, 3, 15);
    // v 03-15 goes to bits 7-4 and w 0-7, three columns after it, goes to bits 2-0; bit 3 keeps
    // its value.
    const uint8_t w = ParseByteAt(r, static_cast<uint8_t>(keys.DataColumn + 3), 1, 0, 7);
    if (v == 255 || w == 255) return kRefused;
    for (unsigned i = keys.First; i <= keys.Last; ++i) {
        uint8_t* byte = &g_Values9536[i];
        SetHighNibble(v, byte);
        SetBits210(w, byte);
        if (GetHighNibble(*byte) != v || GetBits210(*byte) != w) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadSlot138Kind20(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeyRange2(r, 0, kLastIndex9536, &keys) != 0 || !IsSingleEntryForm(keys)) return kRefused;
    const uint8_t byte = g_Values9536[keys.First];
    AppendNumber(r, GetHighNibble(byte), 2, 10);
    AppendComma(r);
    AppendDigit(r, GetBits210(byte));
    return kShown;
}

// ---- Kind 21, 146: a nibble per index 1-7 of g_Values146 ----

inline constexpr unsigned kValues146Count = 7, kValues146Size = 4;

uint8_t* Value146(unsigned i) {
    return RecordAt1(g_Values146, kValues146Count, kValues146Size, i);
}

// One-digit keys: "-" at column 6 after a single index, at column 7 after a range.
uint8_t ParseKeys146(const TerminalWork* r, KeyRange* keys) {
    const uint8_t first = ParseByteAt(r, 4, 1, 1, kValues146Count);
    if (first == 255) return kRefused;
    // Entry 2 alone has "-" at column 6 and its value from column 7. Entries 2 to 5 have the 5 at
    // column 6, "-" at 7 and the value from 8, and the last may not be below the first.
    if (FieldChar(r, 6) == '-') {
        *keys = {first, first, 7};
        return 0;
    }
    if (FieldChar(r, 7) != '-') return kRefused;
    const uint8_t last = ParseByteAt(r, 6, 1, first, kValues146Count);
    if (last == 255) return kRefused;
    *keys = {first, last, 8};
    return 0;
}

uint8_t SetSlot138Kind21(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeys146(r, &keys) != 0) return kRefused;
    // A value 00-15 goes into the low nibble of the first byte of each record, stopping at the
    // first mismatch.
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 2, 0, 15);
    if (value == 255) return kRefused;
    for (unsigned i = keys.First; i <= keys.Last; ++i) {
        if (StorePackedField(kFieldLowNibble, Value146(i), value) != kStored) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadSlot138Kind21(TerminalWork* r) {
    KeyRange keys{};
    // Only the single form, with data column 7, is read.
    if (ParseKeys146(r, &keys) != 0 || keys.DataColumn != 7) return kRefused;
    AppendNumber(r, GetLowNibble(*Value146(keys.First)), 2, 10);
    return kShown;
}

// ---- Kind 23, 9541: a value 000-299 per terminal in the 202 words of an Entry15 record ----
//
// Word k of a record stands for terminal ordinal k: 0-185 the terminal numbers in numeric order,
// 186-201 the numbers 601-616; 0xFFFF is none, and no value stands twice in one record.

inline constexpr uint16_t kTerminalWords = 202;
inline constexpr uint16_t kNoWord = 0xFFFF;
// kNoWord and kAllTerminals share 0xFFFF, but kAllTerminals is only ever a parsed target and every
// real ordinal is below 202, so the two never meet.
inline constexpr uint16_t kAllTerminals = 0xFFFF;  // target "000"
inline constexpr uint16_t kHighestValue9541 = 299, kClearValue9541 = 999;
inline constexpr uint8_t kFirstOwnerPort = 240;  // the ordinal function's stand-in for 601

uint8_t* TerminalWordsRecord(unsigned entry) {
    return RecordAt1(g_Entry15TerminalWords, kEntry15Count, kEntry15TerminalRowSize, entry);
}
uint8_t* TerminalWord(uint8_t* rec, uint16_t k) {
    return rec + 2u * k;
}

// The target at a column: a terminal number ("000" gives kAllTerminals) or one of 601-616, as its
// ordinal; false when refused or when its ordinal lies past the record.
bool ParseTarget9541(const TerminalWork* r, uint8_t col, uint16_t* ordinal) {
    // A terminal number is tried first; only if it is refused is the field read as 601-616, which
    // maps to port 240 + (n - 601), so 605 becomes port 244. Either way the port becomes an
    // ordinal, and an ordinal of 202 or more is refused.
    const uint8_t terminal = ParseTerminalAt(r, col);
    if (terminal == 0) {
        *ordinal = kAllTerminals;
        return true;
    }
    uint8_t port;
    if (terminal != kTerminalRefused) {
        port = TerminalToPortIndex(terminal);
    } else {
        const uint32_t owner = ParseWideAt(r, col, 3, 601, 616);
        if (owner == kWideRefused) return false;
        port = static_cast<uint8_t>(kFirstOwnerPort + (owner - 601));
    }
    const uint16_t k = PortIndexToTerminalOrdinal(port);
    if (k >= kTerminalWords) return false;
    *ordinal = k;
    return true;
}

struct Keys9541 {
    uint8_t First, Last;
    uint16_t Ordinal;
    uint8_t ValueColumn;
};

// "-" at column 11 marks one entry (entry 4, target 8, value 12); a range of entries has its
// second entry at 7, the target at 10 and "-" at 13.
uint8_t ParseKeys9541(const TerminalWork* r, Keys9541* keys) {
    const bool single = FieldChar(r, 11) == '-';
    if (!single && FieldChar(r, 13) != '-') return kRefused;
    const uint8_t first = ParseByteAt(r, 4, 2, 1, kEntry15Count);
    if (first == 255) return kRefused;
    // The last entry may not be below the first.
    const uint8_t last = single ? first : ParseByteAt(r, 7, 2, first, kEntry15Count);
    if (last == 255) return kRefused;
    uint16_t ordinal = 0;
    if (!ParseTarget9541(r, single ? 8 : 10, &ordinal)) return kRefused;
    *keys = {first, last, ordinal, static_cast<uint8_t>(single ? 12 : 14)};
    return 0;
}

uint8_t SetSlot138Kind23(TerminalWork* r) {
    Keys9541 keys{};
    if (ParseKeys9541(r, &keys) != 0) return kRefused;
    const uint32_t value = ParseWideAt(r, keys.ValueColumn, 3, 0, kClearValue9541);
    // A value 000-299 is stored and 999 clears; 300-998 are refused.
    if (value == kWideRefused || (value > kHighestValue9541 && value != kClearValue9541)) return kRefused;
    const bool all = keys.Ordinal == kAllTerminals;
    // Target 000 takes only 999 and resets every word of every record in the entry range to
    // 0xFFFF.
    if (all && value != kClearValue9541) return kRefused;

    uint8_t result = kStored;
    for (unsigned e = keys.First; e <= keys.Last; ++e) {
        uint8_t* rec = TerminalWordsRecord(e);
        if (all) {  // every word of every record; all are read back
            for (uint16_t k = 0; k < kTerminalWords; ++k) {
                SetWord(kNoWord, TerminalWord(rec, k));
                if (GetWord(TerminalWord(rec, k)) != kNoWord) result = kReadBackDiffers;
            }
            continue;
        }
        // A value is first taken off any other word of the same record that holds it, so it stands
        // once per record. For example, setting ordinal 10 of entry 2 to 120 while word 40 holds
        // 120 leaves word 40 at 0xFFFF. Clearing with 999 just writes 0xFFFF at the ordinal.
        const uint16_t stored = value == kClearValue9541 ? kNoWord : static_cast<uint16_t>(value);
        if (stored != kNoWord) {
            for (uint16_t k = 0; k < kTerminalWords; ++k) {
                if (GetWord(TerminalWord(rec, k)) == stored) SetWord(kNoWord, TerminalWord(rec, k));
            }
        }
        SetWord(stored, TerminalWord(rec, keys.Ordinal));
        // A mismatch at the target word stops the range, and the earlier records stay written.
        if (GetWord(TerminalWord(rec, keys.Ordinal)) != stored) return kReadBackDiffers;
    }
    return result;
}

uint8_t ReadSlot138Kind23(TerminalWork* r) {
    Keys9541 keys{};
    // The READ takes only the single-entry form with a single target; a word of 0xFFFF shows
    // nothing.
    if (FieldChar(r, 11) != '-' || ParseKeys9541(r, &keys) != 0 || keys.Ordinal == kAllTerminals)
        return kRefused;
    const uint16_t word = GetWord(TerminalWord(TerminalWordsRecord(keys.First), keys.Ordinal));
    if (word != kNoWord) AppendNumber(r, word, 3, 10);
    return kShown;
}

// ---- The dispatch ----

inline constexpr uint8_t kFirstKind = 2, kLastKind = 23;

// Element kind - 2 holds that Kind's pair. Kinds 7 and 8 share the flag pair, and Kinds 9 and 11
// share the Port3dd pair; both pairs tell the Kinds apart by mask.
constexpr HandlerPair kKindHandlers[kLastKind - kFirstKind + 1] = {
    {SetSlot138Kind02, ReadSlot138Kind02},            // 9524
    {SetSlot138Kind03, ReadSlot138Kind03},            // 9525
    {SetSlot138Kind04, ReadSlot138Kind04},            // 9526
    {SetSlot138Kind05, ReadSlot138Kind05},            // 9527
    {SetSlot138Kind06, ReadSlot138Kind06},            // 9528
    {SetSlot138Flag, ReadSlot138Flag},                // 9538
    {SetSlot138Flag, ReadSlot138Flag},                // 9539
    {SetSlot138Port3ddFlag, ReadSlot138Port3ddFlag},  // 9529
    {SetSlot138Kind10, ReadSlot138Kind10},            // 9534
    {SetSlot138Port3ddFlag, ReadSlot138Port3ddFlag},  // 9442
    {SetSlot138Kind12, ReadSlot138Kind12},            // 9417
    {SetSlot138Kind13, ReadSlot138Kind13},            // 120
    {SetSlot138Kind14, ReadSlot138Kind14},            // 419
    {SetSlot138Kind15, ReadSlot138Kind15},            // 726
    {SetSlot138Kind16, ReadSlot138Kind16},            // 836
    {SetSlot138Kind17, ReadSlot138Kind17},            // 9425
    {SetSlot138Kind18, ReadSlot138Kind18},            // 368
    {SetSlot138Kind19, ReadSlot138Kind19},            // 121
    {SetSlot138Kind20, ReadSlot138Kind20},            // 9536
    {SetSlot138Kind21, ReadSlot138Kind21},            // 146
    {SetSlot138Kind22, ReadSlot138Kind22},            // 737
    {SetSlot138Kind23, ReadSlot138Kind23},            // 9541
};

const HandlerPair* KindHandlers() {
    const uint8_t kind = CurrentKind();
    // Kinds below 2 or above 23 get nullptr, and both handlers refuse.
    return kind >= kFirstKind && kind <= kLastKind ? &kKindHandlers[kind - kFirstKind] : nullptr;
}

uint8_t SetSlot138(TerminalWork* r) {
    const HandlerPair* pair = KindHandlers();
    return pair == nullptr ? kRefused : pair->Set(r);
}

uint8_t ReadSlot138(TerminalWork* r) {
    const HandlerPair* pair = KindHandlers();
    return pair == nullptr ? kRefused : pair->Read(r);
}

}  // namespace kind_dispatch
}  // namespace

// Element i is slot 130 + i; slot 138 then dispatches again by Kind.
extern const HandlerPair g_HandlerSlots130[10] = {
    kAcceptingPair,                                                         // 130
    {value_ranges::SetThreeDigitRange, value_ranges::ReadThreeDigitRange},  // 131
    {value_ranges::SetEntry64Setting, value_ranges::ReadEntry64Setting},    // 132
    {value_ranges::SetEntry64Number, value_ranges::ReadEntry64Number},      // 133
    kRefusingPair,                                                          // 134
    {value_ranges::SetEntry48Nibble, value_ranges::ReadEntry48Nibble},      // 135
    {value_ranges::SetEntry48Port, value_ranges::ReadEntry48Port},          // 136
    {value_ranges::SetEntry96Flag, value_ranges::ReadEntry96Flag},          // 137
    {kind_dispatch::SetSlot138, kind_dispatch::ReadSlot138},                // 138
    kRefusingPair,                                                          // 139
};

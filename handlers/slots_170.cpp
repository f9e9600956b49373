// Handler pairs of slots 170-179.
#include <cstddef>

#include "engine/image.h"
#include "engine/references.h"
#include "handlers/handler_common.h"

// ---- Port settings of codes 9443, 9500-9530 and 742: slots 170-179 -------------------------------
// Two per-port tables: the 8-byte records of ports 1-104 in their own numbering (1dd 01-56 are
// 1-56, 2dd 01-48 are 57-104) with a mark per port (99 = not used), and the 20-byte records of
// the 3dd ports (record n = 3dd port n, PortIndex 128 + n). Columns below are those of a
// three-digit code; FieldColumn moves them one further right for the four-digit codes.

namespace {

constexpr unsigned kPort104RecordSize = 8;
constexpr unsigned kPort104Ports = 104;
constexpr unsigned kPort3ddRecordSize = 20;
constexpr uint8_t kFirst3ddPortIndex = 129;
constexpr uint8_t kNotUsedMark = 99;
constexpr uint8_t kLow5 = 0x1F;
constexpr uint8_t kPairSlot = 170;  // code 9500: the new value is byte 0 of the pair

// Port fields: the first port at 4; "-" at 8 is the single form with the value at 9, otherwise
// the last port stands at 8-10 and the value at 12.
constexpr uint8_t kPortColumn = 4;
constexpr uint8_t kSingleValueColumn = 9;
constexpr uint8_t kRangeDashColumn = 11;

uint8_t* Port104(unsigned n) {
    return n <= kPort104Ports ? Record1<kPort104RecordSize>(g_Port104Records, n) : nullptr;
}
uint8_t* Port104Mark(unsigned n) {
    return Record1<kPort104RecordSize>(g_Port104Marks, n);
}
bool IsMarkedNotUsed(unsigned n) {
    const uint8_t* mark = Port104Mark(n);
    return mark == nullptr || *mark == kNotUsedMark;
}
uint8_t* Port3dd(unsigned n) {
    return Record1<kPort3ddRecordSize>(g_Port3ddRecords, n);
}

// n digits from a column of the line (AreLineDigits) or from a field column (AreDigits).
bool AreLineDigits(const TerminalWork* r, unsigned col, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        const char c = LineCharAt(r, col + i);
        if (c < '0' || c > '9') return false;
    }
    return true;
}
bool AreDigits(const TerminalWork* r, uint8_t col, uint8_t n) {
    return AreLineDigits(r, FieldColumn(col), n);
}

// Three digits at a column of the line: 1dd 01-56 give dd, 1dd 57-60 give 0, 2dd 01-48 give
// 56 + dd, 000 gives 0, anything else 255.
uint8_t ParsePortNumber104(const TerminalWork* r, uint8_t col) {
    if (!AreLineDigits(r, col, 3)) return kTerminalRefused;
    const unsigned h = static_cast<unsigned>(LineCharAt(r, col) - '0');
    const unsigned dd =
        static_cast<unsigned>((LineCharAt(r, col + 1) - '0') * 10 + (LineCharAt(r, col + 2) - '0'));
    if (h == 0 && dd == 0) return 0;
    if (h == 1 && dd >= 1 && dd <= 60) return dd <= 56 ? static_cast<uint8_t>(dd) : 0;
    if (h == 2 && dd >= 1 && dd <= 48) return static_cast<uint8_t>(56 + dd);
    return kTerminalRefused;
}

// ParseTerminalNumber of a field that holds three digits; anything else is refused.
uint8_t ParseTerminalDigits(const TerminalWork* r, uint8_t col) {
    return AreLineDigits(r, col, 3) ? ParseTerminalNumber(r, col) : kTerminalRefused;
}

// As ParsePortNumber104, but a port that does not open its block of four gives 0.
uint8_t ParsePortBlockNumber(const TerminalWork* r, uint8_t col) {
    const uint8_t n = ParsePortNumber104(r, col);
    if (n == 0 || n == kTerminalRefused) return n;
    return (n - 1) % 4 == 0 ? n : 0;
}

// The ports of an entry and the column of its value. A port of 0 or a refused one, or a range
// that runs backwards, refuses the entry (false).
struct PortSpan {
    uint8_t First;
    uint8_t Last;
    uint8_t ValueColumn;
    bool Single() const { return ValueColumn == kSingleValueColumn; }
};
bool ParsePortSpan(const TerminalWork* r, TerminalParser parse, PortSpan* out) {
    KeyRange k{};
    if (ParseTerminalRange(r, parse, &k) != 0 || k.First == 0) return false;
    *out = {k.First, k.Last, k.DataColumn};
    return true;
}
// The single form only, as the READ handlers take it; 0 when refused.
uint8_t ParseSinglePort(const TerminalWork* r, TerminalParser parse) {
    PortSpan s{};
    return ParsePortSpan(r, parse, &s) && s.Single() ? s.First : 0;
}

// A 3dd terminal (internal 109-186) of an entry gives record terminal - 108.
bool Is3ddTerminal(uint8_t t) {
    return t != 0 && t != kTerminalRefused && ClassifyTerminal(t) == 3;
}
unsigned Record3ddOf(uint8_t t) {
    return static_cast<unsigned>(TerminalToPortIndex(t) - 128);
}
bool ParsePort3ddSpan(const TerminalWork* r, PortSpan* out) {
    return ParsePortSpan(r, ParseTerminalDigits, out) && Is3ddTerminal(out->First) &&
           Is3ddTerminal(out->Last);
}
// Single 3dd port at 4 with its data at 8 (codes without a last-port field): the record number,
// 0 when refused.
unsigned ParseSinglePort3dd(const TerminalWork* r) {
    const uint8_t t = ParseTerminalAt(r, kPortColumn, ParseTerminalDigits);
    if (t == 0 || t == kTerminalRefused) return 0;
    const uint8_t p = TerminalToPortIndex(t);
    if (p < kFirst3ddPortIndex || p == kTerminalRefused) return 0;
    return static_cast<unsigned>(p - 128);
}

// Bytes 0 and 1 of the TerminalWork record of 3dd record n, set when its number is taken away.
void MarkTerminalNumberTaken(unsigned n) {
    TerminalWork* w = GetTerminalWork(128 + n);
    if (w == nullptr) return;
    w->PortState[0] = 0xFF;
    w->PortState[1] = 0xFF;
}

// The pair (bits 4-0 of bytes 1 and 0) that a new value gives a port: code 9500 (slot 170)
// writes byte 0, code 9502 byte 1. True when another used port holds it.
bool IsNewPairTaken(uint8_t port, uint8_t value) {
    const uint8_t* rec = Port104(port);
    if (CurrentDescriptor().HandlerSlot == kPairSlot) {
        return IsPairUsedByOtherTerminal(port, rec[1], value) != 0;
    }
    return IsPairUsedByOtherTerminal(port, value, static_cast<uint8_t>(rec[0] & kLow5)) != 0;
}

// The check of a 9500 range: a used port below p with the same byte 1 takes it whatever its
// byte 0; a used port above p needs the same byte 0 as well.
uint8_t IsPortPairTaken(uint8_t p, uint8_t b1, uint8_t v) {
    for (unsigned t = 1; t <= GetOrdinaryTerminalCount(); ++t) {
        if (t >= 57 && t <= 60) continue;
        const unsigned q = t <= 56 ? t : t - 4;
        if (q == p || IsMarkedNotUsed(q)) continue;
        const uint8_t* rec = Port104(q);
        if ((rec[1] & kLow5) != (b1 & kLow5)) continue;
        if (q < p || (rec[0] & kLow5) == (v & kLow5)) return 1;
    }
    return 0;
}

// ---- Slot 170: code 9500, bits 4-0 of byte 0, unique with byte 1 among the used ports

uint8_t SetSlot170(TerminalWork* r) {
    PortSpan s{};
    if (!ParsePortSpan(r, ParsePortNumber104, &s)) return kRefused;
    const uint32_t value = ParseWideAt(r, s.ValueColumn, 2, 0, 31);
    if (value == kWideRefused) return kRefused;
    const uint8_t v = static_cast<uint8_t>(value);
    for (unsigned p = s.First; p <= s.Last; ++p) {
        if (IsMarkedNotUsed(p)) continue;
        const bool taken = s.Single() ? IsNewPairTaken(static_cast<uint8_t>(p), v)
                                      : IsPortPairTaken(static_cast<uint8_t>(p), Port104(p)[1], v) != 0;
        if (taken) return kRefused;
    }
    for (unsigned p = s.First; p <= s.Last; ++p) {
        uint8_t* rec = Port104(p);
        rec[0] = static_cast<uint8_t>((rec[0] & ~kLow5) | v);
        if ((rec[0] & kLow5) != v) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadSlot170(TerminalWork* r) {
    const uint8_t p = ParseSinglePort(r, ParsePortNumber104);
    if (p == 0) return kRefused;
    AppendNumber(r, Port104(p)[0] & kLow5, 2, 10);
    return kShown;
}

// ---- Slot 171: code 9501, bits 7-5 of byte 1

uint8_t SetSlot171(TerminalWork* r) {
    PortSpan s{};
    if (!ParsePortSpan(r, ParsePortNumber104, &s)) return kRefused;
    const uint32_t value = ParseWideAt(r, s.ValueColumn, 1, 0, 7);
    if (value == kWideRefused) return kRefused;
    uint8_t result = kStored;
    for (unsigned p = s.First; p <= s.Last; ++p) {
        if (StorePackedField(kFieldBits765, &Port104(p)[1], static_cast<uint8_t>(value)) != 0) {
            result = kReadBackDiffers;
        }
    }
    return result;
}

uint8_t ReadSlot171(TerminalWork* r) {
    const uint8_t p = ParseSinglePort(r, ParsePortNumber104);
    if (p == 0) return kRefused;
    AppendDigit(r, GetBits765(Port104(p)[1]));
    return kShown;
}

// ---- Slots 172 and 173: codes 9510-9518, fields of bytes 2-5 set over blocks of four ports

struct BlockField {
    uint8_t Byte;
    PackedField Field;
};
constexpr BlockField kNibbleFields[] = {  // slot 172 by Kind: 9510-9513
    {2, kFieldHighNibble},
    {2, kFieldLowNibble},
    {3, kFieldHighNibble},
    {3, kFieldLowNibble}};
constexpr BlockField kSmallFields[] = {  // slot 173 by Kind: 9514-9518
    {4, kFieldHighNibble},
    {4, kFieldLowNibble},
    {5, kFieldBits76},
    {5, kFieldBits54},
    {5, kFieldLowNibble}};

template <size_t N>
const BlockField* FieldOfKind(const BlockField (&fields)[N]) {
    const uint8_t kind = CurrentKind();
    return kind < N ? &fields[kind] : nullptr;
}

// Every port from the first to the last is written, also the rest of each block; the range goes
// on after a read-back difference.
template <size_t N>
uint8_t SetBlockField(TerminalWork* r, const BlockField (&fields)[N], uint8_t highest) {
    const BlockField* f = FieldOfKind(fields);
    PortSpan s{};
    if (f == nullptr || !ParsePortSpan(r, ParsePortBlockNumber, &s)) return kRefused;
    const uint32_t value = ParseWideAt(r, s.ValueColumn, 1, 1, highest);
    if (value == kWideRefused) return kRefused;
    uint8_t result = kStored;
    for (unsigned p = s.First; p <= s.Last; ++p) {
        if (StorePackedField(f->Field, &Port104(p)[f->Byte], static_cast<uint8_t>(value)) != 0) {
            result = kReadBackDiffers;
        }
    }
    return result;
}

template <size_t N>
uint8_t ReadBlockField(TerminalWork* r, const BlockField (&fields)[N]) {
    const BlockField* f = FieldOfKind(fields);
    const uint8_t p = ParseSinglePort(r, ParsePortBlockNumber);
    if (f == nullptr || p == 0) return kRefused;
    AppendDigit(r, f->Field.Get(Port104(p)[f->Byte]));
    return kShown;
}

uint8_t SetPortBlockNibble(TerminalWork* r) {
    return SetBlockField(r, kNibbleFields, 3);
}
uint8_t ReadPortBlockNibble(TerminalWork* r) {
    return ReadBlockField(r, kNibbleFields);
}
uint8_t SetPortBlockField(TerminalWork* r) {
    return SetBlockField(r, kSmallFields, 2);
}
uint8_t ReadPortBlockField(TerminalWork* r) {
    return ReadBlockField(r, kSmallFields);
}

// ---- Slot 174: code 9520, two 8-digit hexadecimal values

constexpr uint8_t kHexItemColumn = 4;
constexpr uint8_t kHexColumn = 6;
constexpr uint8_t kHexDigits = 8;

uint8_t* HexCodeBytes(const TerminalWork* r) {
    const uint32_t item = ParseWideAt(r, kHexItemColumn, 1, 1, 2);
    return item == kWideRefused ? nullptr : &g_SystemValues78[4 * (item - 1)];
}
bool AreHexDigits(const TerminalWork* r, uint8_t col, uint8_t n) {
    for (uint8_t i = 0; i < n; ++i) {
        const char c = FieldChar(r, static_cast<uint8_t>(col + i));
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

uint8_t SetHexCode(TerminalWork* r) {
    uint8_t* bytes = HexCodeBytes(r);
    if (bytes == nullptr || !AreHexDigits(r, kHexColumn, kHexDigits)) return kRefused;
    ParseHexBytes(r, kHexDigits, FieldColumn(kHexColumn), bytes);
    return VerifyHexBytes(r, kHexDigits, FieldColumn(kHexColumn), bytes);
}

uint8_t ReadHexCode(TerminalWork* r) {
    const uint8_t* bytes = HexCodeBytes(r);
    if (bytes == nullptr) return kRefused;
    AppendHexBytes(r, kHexDigits, bytes);
    return kShown;
}

// ---- Slot 175: code 9502, bits 4-0 of byte 1 or the mark "not used" (99)

constexpr uint8_t kSinglePortValueColumn = 8;  // codes without a last-port field

uint8_t SetSlot175(TerminalWork* r) {
    const uint8_t p = ParseTerminalAt(r, kPortColumn, ParsePortNumber104);
    const uint32_t value = ParseWideAt(r, kSinglePortValueColumn, 2, 0, kNotUsedMark);
    if (p == 0 || p == kTerminalRefused || value == kWideRefused) return kRefused;
    uint8_t* rec = Port104(p);
    uint8_t* mark = Port104Mark(p);
    if (value == kNotUsedMark) {
        *mark = kNotUsedMark;
        rec[1] = static_cast<uint8_t>(rec[1] & ~kLow5);
        return VerifyEqual(*mark, kNotUsedMark);
    }
    if (value > kLow5) return kRefused;
    const uint8_t v = static_cast<uint8_t>(value);
    if (IsNewPairTaken(p, v)) return kRefused;
    rec[1] = static_cast<uint8_t>((rec[1] & ~kLow5) | v);
    *mark = 0;
    return VerifyEqual(rec[1] & kLow5, v);
}

uint8_t ReadSlot175(TerminalWork* r) {
    const uint8_t p = ParseTerminalAt(r, kPortColumn, ParsePortNumber104);
    if (p == 0 || p == kTerminalRefused) return kRefused;
    AppendNumber(r, IsMarkedNotUsed(p) ? kNotUsedMark : Port104(p)[1] & kLow5, 2, 10);
    return kShown;
}

// ---- Slot 176: code 9521, a nine-digit number per 3dd port, unique among them

constexpr unsigned kPort3ddRecords = 120;
constexpr uint8_t kIdentifierDigits = 9;
constexpr uint32_t kHighestIdentifier = 268435455;
constexpr uint8_t kIdentifierSetByte = 13;
constexpr uint8_t kIdentifierSet = 0x80;

// A single "0" (the field's first column "0", the next blank).
bool IsSingleZero(const TerminalWork* r, uint8_t col) {
    return FieldChar(r, col) == '0' && !AreDigits(r, static_cast<uint8_t>(col + 1), 1);
}
uint8_t CountDigitsAt(const TerminalWork* r, uint8_t col, uint8_t n) {
    return CountLeadingDigits(&r->DisplayLine[FieldColumn(col)], n);
}

uint8_t SetPortIdentifier(TerminalWork* r) {
    const unsigned own = ParseSinglePort3dd(r);
    if (own == 0) return kRefused;
    const bool clear = IsSingleZero(r, kSinglePortValueColumn);
    uint32_t number = 0;
    if (!clear) {
        if (CountDigitsAt(r, kSinglePortValueColumn, kIdentifierDigits) != kIdentifierDigits) return kRefused;
        number = ParseWideAt(r, kSinglePortValueColumn, kIdentifierDigits, 0, kHighestIdentifier);
        if (number == kWideRefused) return kRefused;
        for (unsigned n = 1; n <= kPort3ddRecords; ++n) {
            uint8_t* other = Port3dd(n);
            if (n == own || (other[kIdentifierSetByte] & kIdentifierSet) == 0 || GetDword(other) != number)
                continue;
            SetDword(0, other);
            other[kIdentifierSetByte] = static_cast<uint8_t>(other[kIdentifierSetByte] & ~kIdentifierSet);
            MarkTerminalNumberTaken(n);
        }
    }
    uint8_t* rec = Port3dd(own);
    SetDword(number, rec);
    if (GetDword(rec) != number) return kReadBackDiffers;
    StoreFlagBits(&rec[kIdentifierSetByte], kIdentifierSet, clear ? 0 : 1);
    if (clear) MarkTerminalNumberTaken(own);
    return kStored;
}

uint8_t ReadPortIdentifier(TerminalWork* r) {
    const unsigned own = ParseSinglePort3dd(r);
    if (own == 0) return kRefused;
    const uint8_t* rec = Port3dd(own);
    if (rec[kIdentifierSetByte] & kIdentifierSet) AppendNumber32(r, GetDword(rec), kIdentifierDigits, 10);
    return kShown;
}

// ---- Slot 177: code 9522, up to five digits per 3dd port, unique among them

constexpr uint8_t kDialByte = 4;
constexpr uint8_t kDialDigits = 5;

uint8_t SetPortDialNumber(TerminalWork* r) {
    const unsigned own = ParseSinglePort3dd(r);
    if (own == 0) return kRefused;
    const uint8_t count = CountDigitsAt(r, kSinglePortValueColumn, kDialDigits);
    if (count == 0 || (count > 1 && FieldChar(r, kSinglePortValueColumn) == '0')) return kRefused;
    const uint8_t col = FieldColumn(kSinglePortValueColumn);
    // The first other port that holds the digits gives them up.
    for (unsigned n = 1; n <= kPort3ddRecords; ++n) {
        uint8_t* other = Port3dd(n);
        if (n == own || VerifyDialDigits(r, kDialDigits, col, other + kDialByte) != 0) continue;
        const uint8_t cleared = ClearNibbles(kDialDigits, other + kDialByte);
        MarkTerminalNumberTaken(n);
        if (cleared != 0) return cleared;
        break;
    }
    uint8_t* digits = Port3dd(own) + kDialByte;
    if (count == 1 && FieldChar(r, kSinglePortValueColumn) == '0') {
        const uint8_t cleared = ClearNibbles(kDialDigits, digits);
        if (cleared == 0) MarkTerminalNumberTaken(own);
        return cleared;
    }
    ParseDialDigits(r, kDialDigits, col, digits);
    return VerifyDialDigits(r, kDialDigits, col, digits);
}

uint8_t ReadPortDialNumber(TerminalWork* r) {
    const unsigned own = ParseSinglePort3dd(r);
    if (own == 0) return kRefused;
    AppendDialDigits(r, kDialDigits, Port3dd(own) + kDialByte);
    return kShown;
}

// ---- Slot 178: codes 9530 (a two-digit code) and 742 (a value 1-8) per 3dd port

constexpr uint8_t kPairCodeByte = 15;
constexpr uint8_t kRefusedPairCode = 9;

uint8_t SetPortDigitPair(TerminalWork* r) {
    PortSpan s{};
    if (!ParsePort3ddSpan(r, &s)) return kRefused;
    const uint8_t col = FieldColumn(s.ValueColumn);
    if (CurrentKind() == 0) {
        const uint32_t code = ParseWideAt(r, s.ValueColumn, 2, 0, kTwoDigitCodes - 1);
        if (code == kWideRefused || code == kRefusedPairCode ||
            !IsMappedCode(g_PairCodeMap, static_cast<uint8_t>(code))) {
            return kRefused;
        }
        uint8_t result = kStored;
        for (unsigned t = s.First; t <= s.Last; ++t) {
            uint8_t* byte = &Port3dd(Record3ddOf(static_cast<uint8_t>(t)))[kPairCodeByte];
            ParseDigitPair(r, col, byte);
            result = VerifyDigitPair(r, col, *byte);
        }
        return result;
    }
    if (CurrentKind() != 1) return kRefused;
    const uint32_t value = ParseWideAt(r, s.ValueColumn, 1, 1, 8);
    if (value == kWideRefused) return kRefused;
    for (unsigned t = s.First; t <= s.Last; ++t) {
        uint8_t* byte = Record1<4>(g_Port3ddValues742, Record3ddOf(static_cast<uint8_t>(t)));
        if (StorePackedField(kFieldLowNibble, byte, static_cast<uint8_t>(value)) != 0)
            return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadPortDigitPair(TerminalWork* r) {
    PortSpan s{};
    if (!ParsePort3ddSpan(r, &s) || !s.Single()) return kRefused;
    const unsigned n = Record3ddOf(s.First);
    switch (CurrentKind()) {
        case 0:
            AppendDigitPair(r, Port3dd(n)[kPairCodeByte]);
            return kShown;
        case 1:
            AppendDigit(r, GetLowNibble(*Record1<4>(g_Port3ddValues742, n)));
            return kShown;
        default:
            return kRefused;
    }
}

// ---- Slot 179: codes 9519, 9523 and 9443, four dial digits per port

constexpr uint8_t kShortDigits = 4;
struct ShortNumberField {
    bool BlockPorts;  // 9519: ports 1-104 by blocks; else 3dd ports
    uint8_t Byte;
};
constexpr ShortNumberField kShortNumberFields[] = {{true, 6}, {false, 11}, {false, 16}};  // by Kind

const ShortNumberField* ShortFieldOfKind() {
    const uint8_t kind = CurrentKind();
    return kind < 3 ? &kShortNumberFields[kind] : nullptr;
}
// The ports of an entry; 9523 and 9443 take a range only with "-" right behind the last port.
bool ParseShortNumberPorts(const TerminalWork* r, const ShortNumberField& f, PortSpan* s) {
    if (f.BlockPorts) return ParsePortSpan(r, ParsePortBlockNumber, s);
    return ParsePort3ddSpan(r, s) && (s->Single() || FieldChar(r, kRangeDashColumn) == '-');
}
uint8_t* ShortNumberBytes(const ShortNumberField& f, uint8_t port) {
    return f.BlockPorts ? Port104(port) + f.Byte : Port3dd(Record3ddOf(port)) + f.Byte;
}

uint8_t SetPortShortNumber(TerminalWork* r) {
    const ShortNumberField* f = ShortFieldOfKind();
    PortSpan s{};
    if (f == nullptr || !ParseShortNumberPorts(r, *f, &s)) return kRefused;
    const uint8_t count = CountDigitsAt(r, s.ValueColumn, kShortDigits);
    if (count == 0) return kRefused;
    const bool clear = count == 1 && FieldChar(r, s.ValueColumn) == '0';
    const uint8_t col = FieldColumn(s.ValueColumn);
    for (unsigned p = s.First; p <= s.Last; ++p) {
        uint8_t* digits = ShortNumberBytes(*f, static_cast<uint8_t>(p));
        uint8_t result;
        if (clear) {
            result = ClearNibbles(kShortDigits, digits);
        } else {
            ParseDialDigits(r, kShortDigits, col, digits);
            result = VerifyDialDigits(r, kShortDigits, col, digits);
        }
        if (result != 0) return result;
    }
    return kStored;
}

uint8_t ReadPortShortNumber(TerminalWork* r) {
    const ShortNumberField* f = ShortFieldOfKind();
    PortSpan s{};
    if (f == nullptr || !ParseShortNumberPorts(r, *f, &s) || !s.Single()) return kRefused;
    AppendDialDigits(r, kShortDigits, ShortNumberBytes(*f, s.First));
    return kShown;
}

}  // namespace

extern const HandlerPair g_HandlerSlots170[10] = {
    {SetSlot170, ReadSlot170},                  // 170
    {SetSlot171, ReadSlot171},                  // 171
    {SetPortBlockNibble, ReadPortBlockNibble},  // 172
    {SetPortBlockField, ReadPortBlockField},    // 173
    {SetHexCode, ReadHexCode},                  // 174
    {SetSlot175, ReadSlot175},                  // 175
    {SetPortIdentifier, ReadPortIdentifier},    // 176
    {SetPortDialNumber, ReadPortDialNumber},    // 177
    {SetPortDigitPair, ReadPortDigitPair},      // 178
    {SetPortShortNumber, ReadPortShortNumber},  // 179
};

/*
 * Maps web page item numbers to places in the engine's memory areas and renders what is there as
 * text. Each descriptor pairs an area with a chain of steps. Kind 0 and 1 steps take one subscript
 * per group and add a record stride. Kind 2 reads text, kind 3 reads a number, kinds 4-35 read a
 * bit field and kinds 36 and up read an indexed bit array. LocateWebItem walks a descriptor's
 * steps for a list of subscripts and fills a WebItemLocation; GetWebItemText then reads that leaf
 * through its converter or printf format. Converters act by the location's mode: read fills the
 * text, locate accepts and any other mode refuses.
 */
#include "catalogue/web_items.h"

#include <cstdio>
#include <cstring>

#include "engine/image.h"

namespace {

// A step without a range has its low above its high.
constexpr uint16_t kOpenLow = 1;
constexpr uint16_t kOpenHigh = 0;

// Kind 1 is an alternative tried before the kind-0 step that closes its group; Length holds the
// stride that is multiplied by the rebased subscript.
constexpr WebItemStep Sub(uint8_t kind, uint16_t low, uint16_t high, uint16_t offset, uint16_t stride) {
    return {kind, low, high, offset, stride, 0, nullptr, nullptr};
}
// Without a range the subscript is neither checked nor rebased, so only the area-size check in
// LocateWebItem bounds it (kItem14: number 1,999 lands at byte 15,992).
constexpr WebItemStep OpenSub(uint16_t offset, uint16_t stride) {
    return Sub(0, kOpenLow, kOpenHigh, offset, stride);
}
// Kind 2 leaf; Length is the field size in bytes, read through `convert`, or copied raw when it is
// null.
constexpr WebItemStep Text(uint16_t low, uint16_t high, uint16_t offset, uint16_t length,
                           WebItemConverter convert) {
    return {2, low, high, offset, length, 0, nullptr, convert};
}
// Kind 3 leaf of up to four little-endian bytes, printed with `format`.
constexpr WebItemStep Number(uint16_t low, uint16_t high, uint16_t offset, uint16_t length,
                             const char* format, WebItemConverter convert = nullptr) {
    return {3, low, high, offset, length, 0, format, convert};
}
// Bit field of `width` bits at `bit` of the byte at `offset`.
constexpr WebItemStep Bits(uint16_t low, uint16_t high, uint8_t width, uint16_t offset, uint16_t bit,
                           const char* format) {
    // The width is encoded as kind - 3, so width 2 gives kind 5; the leaf is always a single byte.
    return {static_cast<uint8_t>(3 + width), low, high, offset, 1, bit, format, nullptr};
}
// Array of `width`-bit fields in `bytes` bytes at `offset`, from `bit` on, indexed by the subscript.
constexpr WebItemStep BitArray(uint16_t low, uint16_t high, uint8_t width, uint16_t offset, uint16_t bytes,
                               uint16_t bit, const char* format) {
    // The width is encoded as kind - 35; the index moves the bit position, not the byte, so
    // `bytes` must cover every field.
    return {static_cast<uint8_t>(35 + width), low, high, offset, bytes, bit, format, nullptr};
}

// Element count of a byte array, which is also its size in bytes, the bound LocateWebItem checks.
template <size_t N>
constexpr uint32_t SizeOf(const uint8_t (&)[N]) {
    return N;
}

// Passes an area's address and size together so they cannot disagree.
#define AREA(a) a, SizeOf(a)

// Raw values of the system block (the write path raises its change flags; nothing reads it from
// a page, whose "m001"/"m002" tokens go to the extension readers).
const WebItemDescriptor kItem1 = {
    AREA(g_SystemValues3),
    4,
    {Number(1, 1, 5, 1, "%02X", CopyRawItem), Number(2, 2, 4, 1, "%02X", CopyRawItem),
     Number(3, 3, 3, 1, "%02X", CopyRawItem), Number(4, 4, 6, 1, "%02X", CopyRawItem)}};
// Each leaf has low equal to high, so the subscript picks a leaf by value with no stride:
// subscript 1 reads byte 2, subscript 2 reads byte 1.
const WebItemDescriptor kItem2 = {
    AREA(g_SystemValues3),
    2,
    {Number(1, 1, 2, 1, "%02X", CopyRawItem), Number(2, 2, 1, 1, "%02X", CopyRawItem)}};
// With no steps, LocateWebItem refuses this descriptor, so slots 6 and 70 give no text.
const WebItemDescriptor kEmpty = {AREA(g_SystemValues3), 0, {}};
// Ten 12-byte records, of which the first four carry a 10-byte text.
const WebItemDescriptor kItem12 = {
    AREA(g_Area010), 2, {Sub(0, 1, 4, 0, 12), Text(kOpenLow, kOpenHigh, 0, 10, ConvertShiftJisItem)}};
// 8-byte dial numbers of the 2,000 numbers of page 24_06 (records 0-1,999).
const WebItemDescriptor kItem14 = {
    AREA(g_Area156), 2, {OpenSub(0, 8), Text(kOpenLow, kOpenHigh, 0, 8, ConvertDialDigitItem)}};
// The eight 12-character texts at a 16-byte stride.
const WebItemDescriptor kItem19 = {
    AREA(g_Area059), 2, {Sub(0, 1, 8, 0, 16), Text(kOpenLow, kOpenHigh, 0, 12, ConvertShiftJisItem)}};
// Twenty 20-byte records: a 16-byte dial number at byte 1 and a number in byte 0.
const WebItemDescriptor kItem20 = {
    AREA(g_Entry48Records),
    3,
    {Sub(0, 1, 20, 0, 20), Text(1, 1, 1, 16, ConvertDialDigitItem), Number(2, 2, 0, 1, "%03d")}};
// Entries 0-7 of the 24-byte entry table, from record 1.
const WebItemDescriptor kItem27 = {
    AREA(g_Entry15Table24), 2, {Sub(0, 0, 7, 24, 24), Bits(kOpenLow, kOpenHigh, 1, 16, 6, "%1d")}};
// Same records as kItem27, with the two-bit field at bits 0-1 of byte 16; entry 3 lands at 24 +
// 3*24 + 16 = 112.
const WebItemDescriptor kItem28 = {
    AREA(g_Entry15Table24), 2, {Sub(0, 0, 7, 24, 24), Bits(kOpenLow, kOpenHigh, 2, 16, 0, "%1d")}};
// The 180-byte entry records of code 601, from record 1.
const WebItemDescriptor kItem29 = {
    AREA(g_Entry15Table180), 2, {Sub(0, 0, 7, 180, 180), Number(kOpenLow, kOpenHigh, 0, 1, "%1d")}};
// Subscripts (entry, 1 or 2): 1 reads the low nibble and 2 the high nibble of byte 1 of record
// entry + 1.
const WebItemDescriptor kItem30 = {
    AREA(g_Entry15Table180),
    3,
    {Sub(0, 0, 7, 180, 180), Bits(1, 1, 4, 1, 0, "%02d"), Bits(2, 2, 4, 1, 4, "%02d")}};
// Byte 175 of each record.
const WebItemDescriptor kItem34 = {
    AREA(g_Entry15Table180), 2, {Sub(0, 0, 7, 180, 180), Number(kOpenLow, kOpenHigh, 175, 1, "%1d")}};
// One subscript 0-7 picks byte 0-7, since the ranged leaf adds its length times the subscript.
const WebItemDescriptor kItem35 = {AREA(g_SystemValues35), 1, {Number(0, 7, 0, 1, "%1d")}};
// Subscript n in 1-7 reads bit n of byte 100, as the position is 1 + (n - 1).
const WebItemDescriptor kItem37 = {AREA(g_SystemValues122), 1, {BitArray(1, 7, 1, 100, 1, 1, "%1d")}};
// Six-byte records 0-7, each read at bit 3 of byte 0.
const WebItemDescriptor kItem40 = {
    AREA(g_SystemValues40), 2, {Sub(0, 0, 7, 6, 6), Bits(kOpenLow, kOpenHigh, 1, 0, 3, "%1d")}};
// Fifteen 240-byte records with a 14-byte text.
const WebItemDescriptor kItem42 = {
    AREA(g_Area163), 2, {Sub(0, 1, 15, 0, 240), Text(kOpenLow, kOpenHigh, 0, 14, nullptr)}};
// Two 40-byte records: fifteen bytes at 0 or 15, a 15-bit word at 30, three bytes at 35 or 32.
const WebItemDescriptor kItem43 = {
    AREA(g_Area094),
    4,
    {Sub(0, 1, 2, 0, 40), Sub(1, 1, 1, 0, 0), Sub(0, 2, 2, 15, 0), Number(1, 15, 0, 1, "%1d")}};
// Subscripts (record, n) read bit n - 1 of the little-endian pair at byte 30; n = 9 reaches bit 0
// of byte 31.
const WebItemDescriptor kItem44 = {
    AREA(g_Area094), 2, {Sub(0, 1, 2, 0, 40), BitArray(1, 15, 1, 30, 2, 0, "%1d")}};
// Subscripts (record, 1 or 2, n in 1-3): part 1 reads byte 35 + n - 1, part 2 reads byte 32 + n -
// 1.
const WebItemDescriptor kItem45 = {
    AREA(g_Area094),
    4,
    {Sub(0, 1, 2, 0, 40), Sub(1, 1, 1, 35, 0), Sub(0, 2, 2, 32, 0), Number(1, 3, 0, 1, "%1d")}};
// The 12-byte per-port records.
const WebItemDescriptor kItem50 = {AREA(g_PortRecords12B),
                                   4,
                                   {Sub(1, 101, 112, 0, 12), Sub(1, 113, 116, 192, 12),
                                    Sub(0, 117, 120, 288, 12), Bits(kOpenLow, kOpenHigh, 1, 4, 0, "%1d")}};
// Port 114 misses the first alternative and takes the second: 192 + 12*1 + 3 = 207.
const WebItemDescriptor kItem54 = {AREA(g_PortRecords12B),
                                   4,
                                   {Sub(1, 101, 112, 0, 12), Sub(1, 113, 116, 192, 12),
                                    Sub(0, 117, 120, 288, 12), Number(kOpenLow, kOpenHigh, 3, 1, "%1d")}};
// 64-byte port records with eight-byte entries; no leaf, so they locate nothing.
const WebItemDescriptor kItem57 = {
    AREA(g_Area157),
    4,
    {Sub(1, 101, 112, 0, 64), Sub(1, 113, 116, 1024, 64), Sub(0, 117, 120, 1536, 64), Sub(0, 1, 3, 0, 8)}};
// Same records as kItem57, with entries 1-5 starting at byte 24.
const WebItemDescriptor kItem58 = {
    AREA(g_Area157),
    4,
    {Sub(1, 101, 112, 0, 64), Sub(1, 113, 116, 1024, 64), Sub(0, 117, 120, 1536, 64), Sub(0, 1, 5, 24, 8)}};
// The 22-byte records of code 726.
const WebItemDescriptor kItem59 = {AREA(g_PortNumbers726),
                                   4,
                                   {Sub(1, 101, 112, 0, 22), Sub(1, 113, 116, 352, 22),
                                    Sub(0, 117, 120, 528, 22), Number(kOpenLow, kOpenHigh, 20, 1, "%03d")}};
// Byte 16 of each 22-byte record.
const WebItemDescriptor kItem62 = {AREA(g_PortNumbers726),
                                   4,
                                   {Sub(1, 101, 112, 0, 22), Sub(1, 113, 116, 352, 22),
                                    Sub(0, 117, 120, 528, 22), Number(kOpenLow, kOpenHigh, 16, 1, "%1d")}};
// The 16-byte per-port records.
const WebItemDescriptor kItem61 = {AREA(g_PortRecords16),
                                   4,
                                   {Sub(1, 101, 112, 0, 16), Sub(1, 113, 116, 256, 16),
                                    Sub(0, 117, 120, 384, 16), Number(kOpenLow, kOpenHigh, 8, 1, "%03d")}};
// Two-bit field at bits 0-1 of byte 7; port 118 lands at 384 + 16*1 + 7 = 407.
const WebItemDescriptor kItem63 = {AREA(g_PortRecords16),
                                   4,
                                   {Sub(1, 101, 112, 0, 16), Sub(1, 113, 116, 256, 16),
                                    Sub(0, 117, 120, 384, 16), Bits(kOpenLow, kOpenHigh, 2, 7, 0, "%1d")}};
// The extension number of each port.
const WebItemDescriptor kItem71 = {
    AREA(g_PortNumbers),
    5,
    {Sub(1, 101, 150, 0, 8), Sub(1, 151, 160, 400, 8), Sub(1, 201, 248, 480, 8), Sub(0, 301, 350, 512, 8),
     Text(kOpenLow, kOpenHigh, 0, 2, ConvertDialDigitItem)}};
// The 20-byte per-port name records: a Shift-JIS text at byte 10 and an ASCII text at byte 0.
const WebItemDescriptor kItem72 = {
    AREA(g_Port3ddRecords),
    6,
    {Sub(1, 101, 112, 0, 20), Sub(1, 113, 116, 320, 20), Sub(1, 117, 120, 480, 20),
     Sub(0, 301, 312, 1280, 20), Text(1, 1, 10, 10, ConvertShiftJisItem),
     Text(2, 2, 0, 10, ConvertAsciiItem)}};
// The 180-byte entry records: fourteen 12-byte digit fields from byte 2.
const WebItemDescriptor kItem73 = {
    AREA(g_Entry15Table180), 2, {Sub(0, 0, 7, 0, 180), Text(1, 14, 2, 12, ConvertReadOnlyDigitItem)}};

#undef AREA

// False only for the open pair 1/0; a step with low equal to high has a range that matches one
// value.
bool HasRange(const WebItemStep& s) {
    return s.Low <= s.High;
}

// From step `at`, the index of the group's closing kind-0 step, or `count` when there is none.
unsigned ClosingStep(const WebItemDescriptor& d, unsigned at) {
    while (at < d.StepCount && d.Steps[at].Kind == 1) ++at;
    // Starting on a kind-0 step returns that step itself.
    return at;
}

// 0xA stands for the digit 0 because nibble 0 ends the number; 0xB-0xF come out as 'B'-'F'.
char DialDigit(uint8_t nibble) {
    if (nibble >= 1 && nibble <= 9) return static_cast<char>('0' + nibble);
    if (nibble == 0xA) return '0';
    return static_cast<char>('A' + (nibble - 0xA));
}

// Takes two digits per byte, high nibble first, and leaves the count in TextSize; bytes 0x1A 0x30
// give "103".
int ReadDialDigits(WebItemLocation& l) {
    unsigned produced = 0;
    const unsigned size = l.TextSize;
    for (unsigned b = 0; b < l.LeafBytes; ++b) {
        const uint8_t nibbles[2] = {static_cast<uint8_t>(l.Address[b] >> 4),
                                    static_cast<uint8_t>(l.Address[b] & 0x0F)};
        for (uint8_t n : nibbles) {
            // The first zero nibble ends the number, even in the middle of a byte.
            if (n == 0 || produced >= size) {
                l.TextSize = static_cast<uint16_t>(produced);
                return 0;
            }
            l.Text[produced++] = DialDigit(n);
        }
    }
    l.TextSize = static_cast<uint16_t>(produced);
    return 0;
}

// Copies up to the first NUL, the leaf size or TextSize, whichever comes first.
int CopyLeafText(WebItemLocation& l, bool shiftJis) {
    unsigned produced = 0;
    const unsigned size = l.TextSize;
    for (unsigned b = 0; b < l.LeafBytes && l.Address[b] != 0 && produced < size; ++b) {
        // The pair 0xF0 0x80 is written as 0x81 0xCE; if only one byte of room is left, the copy
        // stops rather than split the pair.
        if (shiftJis && l.Address[b] == 0xF0 && b + 1 < l.LeafBytes && l.Address[b + 1] == 0x80) {
            if (produced + 2 > size) break;
            l.Text[produced++] = static_cast<char>(0x81);
            l.Text[produced++] = static_cast<char>(0xCE);
            ++b;
            continue;
        }
        l.Text[produced++] = static_cast<char>(l.Address[b]);
    }
    l.TextSize = static_cast<uint16_t>(produced);
    return 0;
}

}  // namespace

// Indexed by item number; a null slot, like an empty descriptor, makes LocateWebItem return 0.
const WebItemDescriptor* const g_WebItems[kWebItemSlots] = {
    nullptr,  &kItem1,  &kItem2,  nullptr,  nullptr,
    nullptr,  &kEmpty,  nullptr,  nullptr,  nullptr,  // 0-9
    nullptr,  nullptr,  &kItem12, nullptr,  &kItem14,
    nullptr,  nullptr,  nullptr,  nullptr,  &kItem19,  // 10-19
    &kItem20, nullptr,  nullptr,  nullptr,  nullptr,
    nullptr,  nullptr,  &kItem27, &kItem28, &kItem29,  // 20-29
    &kItem30, nullptr,  nullptr,  nullptr,  &kItem34,
    &kItem35, nullptr,  &kItem37, nullptr,  nullptr,  // 30-39
    &kItem40, nullptr,  &kItem42, &kItem43, &kItem44,
    &kItem45, nullptr,  nullptr,  nullptr,  nullptr,  // 40-49
    &kItem50, nullptr,  nullptr,  nullptr,  &kItem54,
    nullptr,  nullptr,  &kItem57, &kItem58, &kItem59,  // 50-59
    nullptr,  &kItem61, &kItem62, &kItem63, nullptr,
    nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  // 60-69
    &kEmpty,  &kItem71, &kItem72, &kItem73,           // 70-73
};

// Returns 1 with Address, LeafBytes, Leaf, Length and BitPosition set, else 0; more subscripts
// than groups fail, because the leaf is not a kind-0 step.
int LocateWebItem(unsigned item, const uint16_t* subscripts, unsigned count, WebItemLocation* location) {
    if (item >= kWebItemSlots || subscripts == nullptr || count == 0 || location == nullptr) return 0;
    const WebItemDescriptor* d = g_WebItems[item];
    if (d == nullptr || d->StepCount == 0) return 0;
    WebItemLocation& l = *location;
    // Offsets are summed wide and checked against the area once the leaf is known.
    uint64_t offset = 0;
    // Defaults for leaves that do not set them; Leaf stays null on failure.
    l.Length = 2;
    l.BitPosition = 0;
    l.Leaf = nullptr;
    unsigned sub = 0;
    uint32_t v = subscripts[0];
    for (unsigned at = 0; at < d->StepCount; ++at) {
        const WebItemStep& s = d->Steps[at];
        // A kind-0 step closes a group, so a miss there means no alternative matched.
        if (HasRange(s) && (v < s.Low || v > s.High)) {
            if (s.Kind == 0) return 0;
            continue;
        }
        // A converter that refuses ends the walk.
        if (s.Convert != nullptr && s.Convert(l) != 0) return 0;
        // Only a true range rebases: port 105 on 101-112 becomes 4, while a single-value step such
        // as 1-1 keeps its subscript.
        if (HasRange(s) && s.Low < s.High) v -= s.Low;
        offset += s.Offset;
        uint16_t leafBytes = 0;
        // With kItem50 and subscripts {105, x}, offset becomes 12*4 = 48 and the walk resumes
        // after step 2 with x, reaching the bit at 52.
        if (sub + 1 < count || s.Kind <= 1) {
            // Not the last subscript, or a subscript step taken as the leaf: the stride moves on
            // to the record and the walk goes on after the group's closing step.
            offset += static_cast<uint64_t>(s.Length) * v;
            if (sub + 1 < count) v = subscripts[++sub];
            const unsigned closing = ClosingStep(*d, at);
            // A group without a kind-0 step after it cannot be located.
            if (closing >= d->StepCount || d->Steps[closing].Kind != 0) return 0;
            at = closing;
            continue;
        }
        // Ranged text and number leaves add a stride: kItem73 entry 2, field 3 gives 360 + 2 +
        // 12*2 = 386.
        if (s.Kind <= 3) {
            l.Length = s.Length;
            if (HasRange(s) && s.Low < s.High) offset += static_cast<uint64_t>(s.Length) * v;
            leafBytes = s.Length;
        } else if (s.Kind <= 35) {
            l.BitPosition = static_cast<uint16_t>(s.Bits & 0xFF);
            l.Length = static_cast<uint16_t>(s.Kind - 3);
            leafBytes = s.Length;
        } else {
            // Array fields move the bit position by width times the rebased index, while the
            // address stays at the array start.
            l.Length = static_cast<uint16_t>(s.Kind - 35);
            l.BitPosition = static_cast<uint16_t>((s.Bits & 0xFF) + l.Length * v);
            leafBytes = s.Length;
        }
        // Checks the whole leaf, so a subscript past an open range fails here instead of reading
        // past the area.
        if (offset + leafBytes > d->AreaSize) return 0;
        l.Address = d->Area + offset;
        l.LeafBytes = leafBytes;
        l.Leaf = &s;
        return 1;
    }
    return 0;  // every descriptor with steps ends in a leaf, or locates nothing (57, 58)
}

// Returns the count of characters written to `output`, or 0 on any failure; the text is not
// NUL-terminated.
unsigned GetWebItemText(unsigned item, const uint16_t* subscripts, unsigned count, char* output,
                        unsigned size) {
    if (output == nullptr) return 0;
    WebItemLocation l;
    if (LocateWebItem(item, subscripts, count, &l) != 1) return 0;
    l.Mode = kWebItemRead;
    const WebItemStep& leaf = *l.Leaf;
    if (leaf.Kind == 2) {
        if (leaf.Convert != nullptr) {
            l.Text = output;
            // TextSize is 16 bits wide, so a larger buffer is capped at 65,535.
            l.TextSize = static_cast<uint16_t>(size > 0xFFFF ? 0xFFFF : size);
            return leaf.Convert(l) == 0 ? l.TextSize : 0;
        }
        // A raw text that fills its field has no NUL and is copied whole; it is trimmed to its
        // first NUL only when the last byte is 0.
        unsigned n = size < l.LeafBytes ? size : l.LeafBytes;
        if (n == 0) return 0;
        if (l.Address[n - 1] == 0)
            n = static_cast<unsigned>(strnlen(reinterpret_cast<const char*>(l.Address), n));
        std::memcpy(output, l.Address, n);
        return n;
    }
    // Numbers and bit fields are gathered into 32 bits, so a leaf wider than four bytes fails.
    if (l.LeafBytes > 4) return 0;
    uint32_t value = 0;
    // The last byte is the most significant: bytes 0x34 0x12 give 0x1234.
    for (unsigned b = l.LeafBytes; b > 0; --b) value = (value << 8) | l.Address[b - 1];
    if (leaf.Kind >= 4) {
        // kItem37 with n = 7 gives position 7 and width 1, exactly the 8 bits of its byte.
        if (l.BitPosition + l.Length > 8u * l.LeafBytes) return 0;
        value = (value >> l.BitPosition) & ((l.Length >= 32) ? 0xFFFFFFFFu : ((1u << l.Length) - 1));
    }
    if (leaf.Convert != nullptr && leaf.Convert(l) != 0) return 0;
    if (leaf.Format == nullptr) return 0;
    char text[16];
    const int printed = std::snprintf(text, sizeof text, leaf.Format, value);
    // Text that does not fit in `size` gives 0 rather than being cut short.
    if (printed <= 0 || static_cast<unsigned>(printed) > size) return 0;
    std::memcpy(output, text, static_cast<size_t>(printed));
    return static_cast<unsigned>(printed);
}

unsigned GetVItemText(unsigned, unsigned, char*, unsigned) {
    return 0;
}
unsigned GetTItemText(unsigned, unsigned, char*, unsigned) {
    return 0;
}

// Accepts every mode and changes nothing, so the value is printed from the raw bytes.
int CopyRawItem(WebItemLocation&) {
    return 0;
}

// Read mode yields digits, locate mode is accepted and any other mode is refused with -1.
int ConvertDialDigitItem(WebItemLocation& l) {
    return l.Mode == kWebItemRead ? ReadDialDigits(l) : (l.Mode == kWebItemLocate ? 0 : -1);
}
// Same conversion as the dial digits.
int ConvertReadOnlyDigitItem(WebItemLocation& l) {
    return ConvertDialDigitItem(l);
}
// Read mode copies the text with the pair substitution, locate mode is accepted, and any other
// mode is refused.
int ConvertShiftJisItem(WebItemLocation& l) {
    return l.Mode == kWebItemRead ? CopyLeafText(l, true) : (l.Mode == kWebItemLocate ? 0 : -1);
}
// Like the Shift-JIS converter but without the pair substitution.
int ConvertAsciiItem(WebItemLocation& l) {
    return l.Mode == kWebItemRead ? CopyLeafText(l, false) : (l.Mode == kWebItemLocate ? 0 : -1);
}

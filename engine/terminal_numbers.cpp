/*
 * Converts terminal numbers between the keyed form, the internal straight count and the PortIndex
 * order of the image, parses three-character terminal fields, writes them back as digits, and
 * checks the station-copy command. Every parser runs through ParseTerminal with its own range
 * limits. ParseStationCopyRange reads its fields by column, one place further right when
 * g_FourDigitCode is 1, and applies class and port-kind checks before writing any output.
 */
#include "engine/terminal_numbers.h"

#include "engine/conversions.h"
#include "engine/descriptors.h"
#include "engine/display_line.h"
#include "engine/field_codecs.h"
#include "engine/image.h"

// Internal 57-60 (keyed 157-160) move after the second range, so 58 gives 106. Internal 61-108
// shift down by 4 and 109-186 shift up by 20. The port-less 187-248 give 255, while 0 and 249-255
// pass through unchanged.
uint8_t TerminalToPortIndex(uint8_t n) {
    if (n <= 56) return n;
    if (n <= 60) return static_cast<uint8_t>(n + 48);
    if (n <= 108) return static_cast<uint8_t>(n - 4);
    if (n <= 186) return static_cast<uint8_t>(n + 20);
    if (n <= 248) return 255;
    return n;
}

uint8_t ToImageOrder(uint8_t n) {
    // Unlike TerminalToPortIndex, this gives 0 for third-range numbers and for the port-less
    // 187-248.
    if (n >= 109 && n <= 248) return 0;
    return TerminalToPortIndex(n);
}

uint8_t OrdinaryTerminalToImageOrder(uint8_t n) {
    if (n == 0 || n > kOrdinaryTerminalCount) return 0;
    return TerminalToPortIndex(n);
}

uint16_t ImageOrderToNumber(uint8_t p) {
    if (p >= 1 && p <= 56) return static_cast<uint16_t>(100 + p);
    if (p >= 57 && p <= 104) return static_cast<uint16_t>(144 + p);
    if (p >= 105 && p <= 108) return static_cast<uint16_t>(52 + p);
    return 0;
}

uint8_t ImageOrderToDigits(uint8_t p) {
    return SplitDecimalDigits(ImageOrderToNumber(p));
}

uint8_t GetOrdinaryTerminalCount() {
    return kOrdinaryTerminalCount;
}

uint8_t PortToGroupNumber(uint8_t n) {
    // Example: 5 gives 1 + 1 = 2. From 61 on, one is taken off, so 61 gives 15 + 1 - 1 = 15.
    const unsigned g = n / 4u + n % 4u;
    return static_cast<uint8_t>(n < 61 ? g : g - 1);
}

uint8_t CheckGroupFirstPort(uint8_t n) {
    if (n == 0 || n == 255) return n;
    // Accepts ports of the form 4k+1 up to 105, except 57: 53 and 61 pass, while 57 and 109 are
    // refused.
    if (n % 4 == 1 && n <= 105 && n != 57) return n;
    return kTerminalRefused;
}

uint8_t ClassifyTerminal(uint8_t n) {
    if (n == 0 || n == 255) return 255;
    if (n >= 57 && n <= 60) return 0;
    if (n <= 108) return 1;
    if (n <= 186) return 3;
    return 2;
}

namespace {

struct TerminalDigits {
    uint8_t Hundreds;
    uint8_t Tens;  // the two last digits as a number, kept to a byte
};

// Characters taken as their code minus 48, without a digit test.
TerminalDigits ReadTerminalDigits(const TerminalWork* r, uint8_t col) {
    const auto digit = [&](unsigned c) { return static_cast<uint8_t>(LineCharAt(r, c) - 48); };
    return {digit(col), static_cast<uint8_t>(10 * digit(col + 1u) + digit(col + 2u))};
}

// Accepts 1dd with dd 1-max1 (giving dd), 2dd with dd 1-max2 (giving dd + add2) and, when max3 is
// not 0, 3dd with dd 1-max3 (giving dd + 108).
uint8_t ParseTerminal(const TerminalWork* r, uint8_t col, uint8_t max1, uint8_t max2, uint8_t add2,
                      uint8_t max3) {
    const TerminalDigits t = ReadTerminalDigits(r, col);
    // "000" is the empty field. A nonzero hundreds digit followed by 00, such as "100", is
    // refused.
    if (t.Hundreds == 0 && t.Tens == 0) return 0;
    if (t.Tens == 0) return kTerminalRefused;
    if (t.Hundreds == 1 && t.Tens <= max1) return t.Tens;
    if (t.Hundreds == 2 && t.Tens <= max2) return static_cast<uint8_t>(t.Tens + add2);
    if (t.Hundreds == 3 && t.Tens <= max3) return static_cast<uint8_t>(t.Tens + 108);
    return kTerminalRefused;
}

}  // namespace

uint8_t ParseTerminalNumber(const TerminalWork* r, uint8_t col) {
    // Example: "158" gives 58, "205" gives 65 and "378" gives 186. "161" and "379" are refused.
    return ParseTerminal(r, col, 60, 48, 60, 78);
}
uint8_t ParseTerminalNumberPlain(const TerminalWork* r, uint8_t col) {
    return ParseTerminalNumber(r, col);
}
uint8_t ParseTerminalNumberNo8(const TerminalWork* r, uint8_t col) {
    return ParseTerminalNumber(r, col);
}
uint8_t ParseTerminalNumber108(const TerminalWork* r, uint8_t col) {
    return ParseTerminal(r, col, 60, 48, 60, 0);
}
uint8_t ParseOrdinaryTerminalNumber(const TerminalWork* r, uint8_t col) {
    return ParseTerminal(r, col, 56, 48, 60, 0);
}
uint8_t ParseImagePortNumber(const TerminalWork* r, uint8_t col) {
    // The second range adds 56 rather than 60, so the result is already a PortIndex: "201" gives
    // 57, and keyed 157-160 are refused.
    return ParseTerminal(r, col, 56, 48, 56, 0);
}

void AppendTerminalNumber(TerminalWork* r, uint8_t p) {
    uint16_t number = 0;
    // PortIndex 129-206 print as 301-378 and 249-255 print as 800-806, so 130 gives 302. Any value
    // outside the handled ranges prints as 000.
    if (p >= 1 && p <= 108)
        number = ImageOrderToNumber(p);
    else if (p >= 129 && p <= 206)
        number = static_cast<uint16_t>(300 + p - 128);
    else if (p >= 249)
        number = static_cast<uint16_t>(800 + p - 249);
    SplitDecimalDigits(number);
    for (int i = 2; i >= 0; --i) AppendLineChar(r, static_cast<char>('0' + g_DecimalDigits.Digits[i]));
}

namespace {

struct StationCopyFields {
    uint8_t First;
    uint8_t Last;
    uint8_t Source;
    uint8_t Mode;
};

// 0 and the fields, or 1 when the line has neither form of the index fields.
uint8_t ReadStationCopyFields(const TerminalWork* r, StationCopyFields* f) {
    const uint8_t shift = g_FourDigitCode == 1 ? 1 : 0;
    uint8_t dataStart;
    // The range form is tested first, so a '-' at column 11 wins even when column 8 also holds
    // one. With shift 0, the range form reads first at 4-6, last at 8-10, and the source from 12.
    if (LineCharAt(r, 11u + shift) == '-') {
        f->First = ParseTerminalNumber(r, static_cast<uint8_t>(4 + shift));
        f->Last = ParseTerminalNumber(r, static_cast<uint8_t>(8 + shift));
        dataStart = static_cast<uint8_t>(12 + shift);
    } else if (LineCharAt(r, 8u + shift) == '-') {
        f->First = f->Last = ParseTerminalNumber(r, static_cast<uint8_t>(4 + shift));
        dataStart = static_cast<uint8_t>(9 + shift);
    } else {
        return 1;
    }
    f->Source = ParseTerminalNumber(r, dataStart);
    f->Mode = ParseByteField(r, static_cast<uint8_t>(dataStart + 4), 1, 0, 2);
    return 0;
}

bool IsSpecialPortKind(uint8_t terminal) {
    const uint8_t kind = GetPortKindBits(TerminalToPortIndex(terminal));
    return kind == 1 || kind == 3;
}

}  // namespace

uint8_t ParseStationCopyRange(const TerminalWork* r, uint8_t* first, uint8_t* last, uint8_t* source,
                              uint8_t* mode) {
    StationCopyFields f{};
    if (ReadStationCopyFields(r, &f) != 0) return 1;
    for (uint8_t t : {f.First, f.Last, f.Source}) {
        if (t == 0 || t == kTerminalRefused) return 1;
    }
    // The ends compare in internal order, so 160 to 201 (60 to 61) is accepted, while 201 to 157
    // (61 to 57) is refused.
    if (f.Mode == 255 || f.Last < f.First) return 1;
    const uint8_t classes[3] = {ClassifyTerminal(f.First), ClassifyTerminal(f.Last),
                                ClassifyTerminal(f.Source)};
    for (uint8_t c : classes) {
        if (c == 3) return 1;
    }
    // Modes 0 and 1 refuse 157-160 in any of the three fields and refuse a special port kind at
    // either end. Mode 2 only keeps 157-160 out of the source. The source is checked for a special
    // kind in every mode.
    if (f.Mode <= 1) {
        for (uint8_t c : classes) {
            if (c == 0) return 1;
        }
        if (IsSpecialPortKind(f.First) || IsSpecialPortKind(f.Last)) return 1;
    } else if (classes[2] == 0) {
        return 1;
    }
    if (IsSpecialPortKind(f.Source)) return 1;
    *first = f.First;
    *last = f.Last;
    *source = f.Source;
    *mode = f.Mode;
    return 0;
}

uint8_t CheckStationCopyRange(const TerminalWork* r) {
    uint8_t first, last, source, mode;
    return ParseStationCopyRange(r, &first, &last, &source, &mode);
}

/*
 * Converts between the characters of a record's display line and stored values. Decimal fields are
 * summed digit by digit and checked against a range, with an all-ones sentinel when out of range.
 * Packed nibble fields come in three codes: DialDigits in either nibble order, hex, and DigitPair.
 * Each packed code has a Parse step (line to buffer), a Verify step (buffer against line, 0 on
 * match and 2 on mismatch) and an Append step (buffer to line). All three steps share the same
 * nibble tables, so Verify after Parse checks the round trip. Every read goes through LineCharAt,
 * so columns past the line's storage read as NUL.
 */
#include "engine/field_codecs.h"

#include "engine/display_line.h"

namespace {

// Decimal field summed in the unsigned type T, the digit value given by Digit; the place value is
// kept in M (16 bits for bytes and words, 32 for double words).
template <typename T, typename M, typename Digit>
T SumField(const TerminalWork* r, uint8_t col, uint8_t n, Digit digit) {
    // Place value starts at 10^(n-1) and drops by a factor of ten per column.
    M m = 1;
    for (int i = 1; i < n; ++i) m = static_cast<M>(m * 10u);
    T s = 0;
    for (int i = 0; i < n; ++i) {
        // The sum is built in a 64-bit product and then cast to T. For example, "123" with n=3
        // gives 1*100 + 2*10 + 3*1 = 123.
        s = static_cast<T>(s + static_cast<T>(static_cast<uint64_t>(digit(LineCharAt(r, col + i))) * m));
        m = static_cast<M>(m / 10u);
    }
    return s;
}

// Nibble of a display character in the DialDigits code (blank 0, "0" 0xA) or the DigitPair code
// ("0" 0); an unknown character gives the raw part the codec ORs in unmasked.
uint8_t DialCharCode(char c, bool high, bool dialCode) {
    // Blank maps to nibble 0 only in the DialDigits code; in the DigitPair code it falls to the
    // default branch.
    if (dialCode && c == ' ') return 0;
    switch (c) {
        case '0':
            return dialCode ? (high ? 0xA0 : 0x0A) : 0;
        case '#':
            return high ? 0xB0 : 0x0B;
        case 'c':
            return high ? 0xC0 : 0x0C;
        case ',':
            return high ? 0xD0 : 0x0D;
        case '-':
            return high ? 0xE0 : 0x0E;
        case '=':
            return high ? 0xF0 : 0x0F;
        default: {
            const uint8_t u = static_cast<uint8_t>(c);
            // Digits '1'-'9' keep their ASCII low nibble. For example, '5' (0x35) gives 0x350
            // truncated to 0x50 in the high position, or 0x35-48 = 5 in the low position.
            return high ? static_cast<uint8_t>(u << 4) : static_cast<uint8_t>(u - 48);
        }
    }
}

// Inverse of DialCharCode in DialDigits mode. Nibble 0 decodes to blank, which AppendDigits treats
// as the end of the number.
constexpr char kDialNibbleChars[16] = {' ', '1', '2', '3', '4', '5', '6', '7',
                                       '8', '9', '0', '#', 'c', ',', '-', '='};
// DigitPair decode table. Nibble 0xA shows as ':', which DialCharCode's default branch maps back:
// ':' (0x3A) gives 0xA0 high or 0x0A low.
constexpr char kPairNibbleChars[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                       '8', '9', ':', '#', 'c', ',', '-', '='};

// Nibble i of a packed buffer in the given order.
inline uint8_t NibbleAt(const uint8_t* buf, unsigned i, bool highFirst) {
    const uint8_t b = buf[i / 2];
    // Even positions take the leading nibble. For example, with byte 0x12, high-first yields 1
    // then 2, while low-first yields 2 then 1.
    const bool high = ((i % 2) == 0) == highFirst;
    return high ? b >> 4 : b & 0x0F;
}

void PackDigits(const TerminalWork* r, uint8_t n, uint8_t col, uint8_t* buf, bool highFirst) {
    for (unsigned k = 0; k < n / 2u; ++k) {
        const char a = LineCharAt(r, col + 2 * k);
        const char b = LineCharAt(r, col + 2 * k + 1);
        buf[k] = static_cast<uint8_t>(DialCharCode(a, highFirst, true) | DialCharCode(b, !highFirst, true));
    }
    // For odd n, only the first-order nibble of the last byte is written and the other nibble
    // keeps its old content. For example, "735" high-first gives 0x73, then 0x5? with the low
    // nibble kept.
    if (n % 2) {
        uint8_t& last = buf[n / 2];
        const char c = LineCharAt(r, col + n - 1);
        last = highFirst ? static_cast<uint8_t>((last & 0x0F) | DialCharCode(c, true, true))
                         : static_cast<uint8_t>((last & 0xF0) | DialCharCode(c, false, true));
    }
}

uint8_t VerifyDigits(const TerminalWork* r, uint8_t n, uint8_t col, const uint8_t* buf, bool highFirst) {
    for (unsigned i = 0; i < n; ++i) {
        // Compares decoded characters column by column and stops at the first difference.
        if (kDialNibbleChars[NibbleAt(buf, i, highFirst)] != LineCharAt(r, col + i)) return 2;
    }
    return 0;
}

void AppendDigits(TerminalWork* r, uint8_t n, const uint8_t* buf, bool highFirst) {
    for (unsigned i = 0; i < n; ++i) {
        const uint8_t v = NibbleAt(buf, i, highFirst);
        // A zero nibble ends the appended number early, so n is a maximum length, not a fixed
        // width.
        if (v == 0) return;
        AppendLineChar(r, kDialNibbleChars[v]);
    }
}

}  // namespace

uint8_t ParseByteField(const TerminalWork* r, uint8_t col, uint8_t n, uint8_t lo, uint8_t hi) {
    const uint8_t s =
        SumField<uint8_t, uint16_t>(r, col, n, [](char c) { return static_cast<uint8_t>(c - 48); });
    return (s < lo || s > hi) ? 255 : s;
}

uint16_t ParseWordField(const TerminalWork* r, uint8_t col, uint8_t n, uint16_t lo, uint16_t hi) {
    const uint16_t s =
        SumField<uint16_t, uint16_t>(r, col, n, [](char c) { return static_cast<uint16_t>(c & 0x0F); });
    return (s < lo || s > hi) ? 0xFFFF : s;
}

uint32_t ParseDwordField(const TerminalWork* r, uint8_t col, uint8_t n, uint32_t lo, uint32_t hi) {
    const uint32_t s =
        SumField<uint32_t, uint32_t>(r, col, n, [](char c) { return static_cast<uint32_t>(c & 0x0F); });
    return (s < lo || s > hi) ? 0xFFFFFFFFu : s;
}

char NibbleToHexChar(unsigned v) {
    // Values 10-15 give 'A'-'F'; for example, 10 + 55 = 65 = 'A'.
    return static_cast<char>(v <= 9 ? '0' + v : v + 55);
}

uint8_t HexCharToNibble(char c) {
    return static_cast<uint8_t>(c >= '0' && c <= '9' ? c - '0' : static_cast<uint8_t>(c) - 55);
}

uint8_t DialDigitValue(char c) {
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(c - '0');
    // '0' maps to 10, matching the DialDigits nibble for "0", and any other character maps to 0,
    // the blank nibble.
    return c == '0' ? 10 : 0;
}

uint8_t AppendNumber32(TerminalWork* r, uint32_t value, uint8_t n, uint8_t base) {
    // Digits from the right, so that no divisor overflows whatever the digit count; the leftmost
    // place keeps the whole leading quotient.
    if (n == 0 || base < 2) return n;
    // n is at most 255, so every index written below fits the buffer.
    char digits[256];
    uint32_t v = value;
    for (int p = 0; p < n - 1; ++p) {
        digits[p] = NibbleToHexChar(v % base);
        v /= base;
    }
    // For example, value 255 with n=3 and base 10 stores '5', then '5' (v=25), then '2' (v=2), and
    // is appended as "255".
    digits[n - 1] = NibbleToHexChar(v);
    for (int p = n - 1; p >= 0; --p) AppendLineChar(r, digits[p]);
    return n;
}

uint8_t AppendNumber(TerminalWork* r, uint16_t value, uint8_t n, uint8_t base) {
    return AppendNumber32(r, value, n, base);
}

void ParseDialDigits(const TerminalWork* r, uint8_t n, uint8_t col, uint8_t* buf) {
    PackDigits(r, n, col, buf, true);
}
void ParseDialDigitsLowFirst(const TerminalWork* r, uint8_t n, uint8_t col, uint8_t* buf) {
    PackDigits(r, n, col, buf, false);
}
uint8_t VerifyDialDigits(const TerminalWork* r, uint8_t n, uint8_t col, const uint8_t* buf) {
    return VerifyDigits(r, n, col, buf, true);
}
uint8_t VerifyDialDigitsLowFirst(const TerminalWork* r, uint8_t n, uint8_t col, const uint8_t* buf) {
    return VerifyDigits(r, n, col, buf, false);
}
void AppendDialDigits(TerminalWork* r, uint8_t n, const uint8_t* buf) {
    AppendDigits(r, n, buf, true);
}
void AppendDialDigitsLowFirst(TerminalWork* r, uint8_t n, const uint8_t* buf) {
    AppendDigits(r, n, buf, false);
}

uint8_t ClearNibbles(uint8_t n, uint8_t* buf) {
    for (unsigned k = 0; k < n / 2u; ++k) buf[k] = 0;
    if (n % 2 == 0) return 0;
    // For odd n, the high nibble of the last byte is cleared and the low nibble is kept.
    buf[n / 2] &= 0x0F;
    // Returns 2 when the kept low nibble is non-zero and 0 otherwise; even n always returns 0.
    return (buf[n / 2] & 0x0F) != 0 ? 2 : 0;
}

void AppendNibbleDigits(TerminalWork* r, uint8_t n, const uint8_t* buf) {
    for (unsigned i = 0; i < n; ++i) {
        const uint8_t v = NibbleAt(buf, i, true);
        // Nibble 0xF ends the digits; any other nibble is printed as v + 48.
        if (v == 0x0F) return;
        AppendLineChar(r, static_cast<char>(v + 48));
    }
}

void ParseHexBytes(const TerminalWork* r, uint8_t n, uint8_t col, uint8_t* buf) {
    // Characters up to '@' are read as decimal digits and later ones as 'A'-'F'. For example, "1A"
    // gives 1*16 + 10 = 0x1A.
    auto value = [](char c) { return static_cast<uint8_t>(static_cast<uint8_t>(c) <= 64 ? c - 48 : c - 55); };
    for (unsigned k = 0; k < n / 2u; ++k) {
        buf[k] = static_cast<uint8_t>(value(LineCharAt(r, col + 2 * k)) * 16 +
                                      value(LineCharAt(r, col + 2 * k + 1)));
    }
    if (n % 2) {
        uint8_t& last = buf[n / 2];
        // For odd n, the trailing character fills only the high nibble and the low nibble is
        // preserved.
        last = static_cast<uint8_t>((last & 0x0F) |
                                    static_cast<uint8_t>(value(LineCharAt(r, col + n - 1)) << 4));
    }
}

uint8_t VerifyHexBytes(const TerminalWork* r, uint8_t n, uint8_t col, const uint8_t* buf) {
    for (unsigned i = 0; i < n; ++i) {
        if (NibbleToHexChar(NibbleAt(buf, i, true)) != LineCharAt(r, col + i)) return 2;
    }
    return 0;
}

void AppendHexBytes(TerminalWork* r, uint8_t n, const uint8_t* buf) {
    for (unsigned i = 0; i < n; ++i) AppendLineChar(r, NibbleToHexChar(NibbleAt(buf, i, true)));
}

void ParseDigitPair(const TerminalWork* r, uint8_t col, uint8_t* byte) {
    *byte = static_cast<uint8_t>(DialCharCode(LineCharAt(r, col), true, false) |
                                 DialCharCode(LineCharAt(r, col + 1), false, false));
}

uint8_t VerifyDigitPair(const TerminalWork* r, uint8_t col, uint8_t byte) {
    // Both characters must match their decoded nibbles for a result of 0.
    return (kPairNibbleChars[byte >> 4] == LineCharAt(r, col) &&
            kPairNibbleChars[byte & 0x0F] == LineCharAt(r, col + 1))
               ? 0
               : 2;
}

void AppendDigitPair(TerminalWork* r, uint8_t byte) {
    AppendLineChar(r, kPairNibbleChars[byte >> 4]);
    AppendLineChar(r, kPairNibbleChars[byte & 0x0F]);
}

uint8_t HasNonZeroDigit(const TerminalWork* r, uint8_t col, uint8_t n) {
    for (unsigned i = 0; i < n; ++i) {
        // Blanks and the NUL read past storage also count as non-zero here.
        if (LineCharAt(r, col + i) != '0') return 1;
    }
    return 0;
}

uint8_t HasNonBlank(const TerminalWork* r, uint8_t col, uint8_t n) {
    for (unsigned i = 0; i < n; ++i) {
        if (LineCharAt(r, col + i) != ' ') return 1;
    }
    return 0;
}

uint8_t CountLeadingDigits(const char* text, uint8_t n) {
    uint8_t count = 0;
    while (count < n && text[count] >= '0' && text[count] <= '9') ++count;
    return count;
}

uint8_t MeasureDigitField(const TerminalWork* r, uint8_t col) {
    uint8_t length = 0;
    bool allDigits = true;
    while (length < 16) {
        const char c = LineCharAt(r, col + length);
        if (c == ' ' || c == '\0') break;
        if (c < '0' || c > '9') allDigits = false;
        ++length;
    }
    // A one-character field returns 1 even when that character is not a digit.
    if (length == 1) return 1;
    // Returns the length of the digit run, for example 2 for "42 ". Any non-digit before the blank
    // gives 255, and an empty field gives 0.
    return allDigits ? length : 255;
}

/*
 * Tests the display-line field codecs, the packed-bit helpers and the standalone conversions. Put
 * writes text into DisplayLine at column 4, and the parse and verify pairs read it back from
 * there. Append calls write at LineLength and advance it, and Appended reads that text back.
 * Parsers return 255, 0xFFFF or 0xFFFFFFFF for a value out of range; verifiers return 0 on a match
 * and 2 on a mismatch.
 */
#include <cstring>
#include <string>

#include "engine/conversions.h"
#include "engine/field_codecs.h"
#include "engine/packed_fields.h"
#include "tests/engine/engine_fixture.h"

namespace {

class CodecTest : public ::testing::Test {
protected:
    // The memset leaves LineLength at 0, and blanking from column 0 turns the entry columns into
    // spaces. Table-driven tests call SetUp by hand to reset between rows.
    void SetUp() override {
        std::memset(&m_R, 0, sizeof m_R);
        BlankLineFrom(&m_R, 0);
    }
    // Writes text at column 4 and returns that column.
    uint8_t Put(const char* text) {
        std::memcpy(m_R.DisplayLine + 4, text, std::strlen(text));
        return 4;
    }
    std::string Appended() const { return std::string(m_R.DisplayLine, m_R.LineLength); }
    TerminalWork m_R{};
};

// The byte results fit arithmetic kept in 8 bits. "300" gives 300 - 256 = 44. A blank counts as '
// ' - '0' = -16, which is 240, and two blanks give (240 * 10 + 240) mod 256 = 80. "10" and "00"
// fall outside 1-9 and give 255.
TEST_F(CodecTest, DecimalParsersKeepTheirWrap) {
    const struct {
        const char* text;
        uint8_t n, lo, hi, expected;
    } bytes[] = {{"255", 3, 0, 255, 255}, {"300", 3, 0, 255, 44}, {"  ", 2, 0, 255, 80},
                 {" ", 1, 0, 255, 240},   {"07", 2, 1, 9, 7},     {"10", 2, 1, 9, 255},
                 {"00", 2, 1, 9, 255}};
    for (const auto& c : bytes) {
        SetUp();
        EXPECT_EQ(ParseByteField(&m_R, Put(c.text), c.n, c.lo, c.hi), c.expected) << c.text;
    }
    SetUp();
    EXPECT_EQ(ParseWordField(&m_R, Put("     "), 5, 0, 65535), 0);
    EXPECT_EQ(ParseWordField(&m_R, Put("65535"), 5, 0, 65535), 0xFFFF);
    EXPECT_EQ(ParseWordField(&m_R, Put("01234"), 5, 0, 2000), 1234);
    EXPECT_EQ(ParseWordField(&m_R, Put("01234"), 5, 0, 1000), 0xFFFF);
    EXPECT_EQ(ParseDwordField(&m_R, Put("4294967295"), 10, 0, 0xFFFFFFFE), 0xFFFFFFFFu);
    EXPECT_EQ(ParseDwordField(&m_R, Put("0123456789"), 10, 0, 0xFFFFFFFE), 123456789u);
}

// Exactly n places are written with leading zeros, and n is returned. For 123 in two decimal
// places the top place holds 123 / 10 = 12, which prints as 'C'. With n = 0 nothing is written.
TEST_F(CodecTest, AppendNumber) {
    const struct {
        uint32_t value;
        uint8_t n, base;
        const char* text;
    } cases[] = {{7, 3, 10, "007"},       {255, 2, 16, "FF"},     {123, 2, 10, "C3"},
                 {65535, 5, 10, "65535"}, {42, 7, 10, "0000042"}, {0xFFFFFFFF, 12, 10, "004294967295"},
                 {0, 0, 10, ""}};
    for (const auto& c : cases) {
        SetUp();
        EXPECT_EQ(AppendNumber32(&m_R, c.value, c.n, c.base), c.n);
        EXPECT_EQ(Appended(), c.text) << c.value;
    }
    SetUp();
    // Six decimal places need a top divisor of 100000, which is larger than 65535.
    AppendNumber(&m_R, 9, 6, 10);  // a divisor past 16 bits
    EXPECT_EQ(Appended(), "000009");
}

// Dial digits pack two per byte and store '0' as nibble 0xA. ParseDialDigits puts the first digit
// high, so "0123" becomes A1 23; the LowFirst variant gives 1A 32. When appending, the zero nibble
// after 2 ends the text, even though 16 digits are allowed.
TEST_F(CodecTest, DialDigitsBothOrders) {
    uint8_t buf[8] = {};
    const uint8_t col = Put("0123");
    ParseDialDigits(&m_R, 4, col, buf);
    EXPECT_EQ(buf[0], 0xA1);
    EXPECT_EQ(buf[1], 0x23);
    EXPECT_EQ(VerifyDialDigits(&m_R, 4, col, buf), 0);
    ParseDialDigitsLowFirst(&m_R, 4, col, buf);
    EXPECT_EQ(buf[0], 0x1A);
    EXPECT_EQ(buf[1], 0x32);
    EXPECT_EQ(VerifyDialDigitsLowFirst(&m_R, 4, col, buf), 0);

    const uint8_t packed[8] = {0xA1, 0x20};
    AppendDialDigits(&m_R, 16, packed);
    EXPECT_EQ(Appended(), "012");
}

TEST_F(CodecTest, DialDigitsOddLengthKeepsOtherNibble) {
    // '#', 'c' and '-' pack as B, C and E. An odd count fills only half of the last byte, and the
    // 5 already in the other half stays.
    uint8_t buf[2] = {0x00, 0x05};
    const uint8_t col = Put("#c-");
    ParseDialDigits(&m_R, 3, col, buf);
    EXPECT_EQ(buf[0], 0xBC);
    EXPECT_EQ(buf[1], 0xE5);
    // The third character is compared with the high nibble of byte 1 only.
    EXPECT_EQ(VerifyDialDigits(&m_R, 3, col, buf), 0);
    buf[1] = 0xD5;
    EXPECT_EQ(VerifyDialDigits(&m_R, 3, col, buf), 2);
    uint8_t low[2] = {0x00, 0x50};
    ParseDialDigitsLowFirst(&m_R, 3, col, low);
    EXPECT_EQ(low[0], 0xCB);
    EXPECT_EQ(low[1], 0x5E);
}

TEST_F(CodecTest, ClearNibbles) {
    // An odd count clears the first three nibbles and returns 2 when the nibble left in the last
    // byte is not zero. 0x34 becomes 0x04, while 0x30 clears fully and returns 0.
    uint8_t even[2] = {0x12, 0x34};
    EXPECT_EQ(ClearNibbles(4, even), 0);
    EXPECT_EQ(even[1], 0);
    uint8_t odd[2] = {0x12, 0x34};
    EXPECT_EQ(ClearNibbles(3, odd), 2);
    EXPECT_EQ(odd[0], 0);
    EXPECT_EQ(odd[1], 0x04);
    uint8_t oddClean[2] = {0x12, 0x30};
    EXPECT_EQ(ClearNibbles(3, oddClean), 0);
}

TEST_F(CodecTest, NibbleDigitsHexAndPairs) {
    // Output stops at the F nibble, so 12 3F 45 prints "123".
    const uint8_t bcd[3] = {0x12, 0x3F, 0x45};
    AppendNibbleDigits(&m_R, 8, bcd);
    EXPECT_EQ(Appended(), "123");

    SetUp();
    uint8_t hex[2] = {0, 0x0C};
    const uint8_t col = Put("A09");
    // The odd third hex digit fills only the high nibble of byte 1 and keeps its C.
    ParseHexBytes(&m_R, 3, col, hex);
    EXPECT_EQ(hex[0], 0xA0);
    EXPECT_EQ(hex[1], 0x9C);
    EXPECT_EQ(VerifyHexBytes(&m_R, 3, col, hex), 0);
    m_R.LineLength = 10;
    AppendHexBytes(&m_R, 4, hex);
    EXPECT_EQ(std::string(m_R.DisplayLine + 10, 4), "A09C");

    SetUp();
    uint8_t pair = 0;
    const uint8_t at = Put("0#");
    ParseDigitPair(&m_R, at, &pair);
    EXPECT_EQ(pair, 0x0B);  // "0" is nibble 0 in a pair, 0xA in dial digits
    EXPECT_EQ(VerifyDigitPair(&m_R, at, pair), 0);
    EXPECT_EQ(VerifyDigitPair(&m_R, at, 0x1B), 2);
    m_R.LineLength = 10;
    // Each nibble prints as '0' plus its value, so A comes out as ':'.
    AppendDigitPair(&m_R, 0xA9);
    EXPECT_EQ(std::string(m_R.DisplayLine + 10, 2), ":9");
}

TEST_F(CodecTest, ColumnTests) {
    // From column 4: "12A" at 4, "1234" at 8, "A" at 13 and "000" at 16. HasNonZeroDigit counts a
    // blank as non-zero, so " 00" at column 15 returns 1.
    Put("12A 1234 A  000");
    EXPECT_EQ(MeasureDigitField(&m_R, 4), 255);
    EXPECT_EQ(MeasureDigitField(&m_R, 8), 4);
    EXPECT_EQ(MeasureDigitField(&m_R, 13), 1);
    EXPECT_EQ(HasNonZeroDigit(&m_R, 16, 3), 0);
    EXPECT_EQ(HasNonZeroDigit(&m_R, 15, 3), 1);
    EXPECT_EQ(HasNonBlank(&m_R, 14, 2), 0);
    EXPECT_EQ(HasNonBlank(&m_R, 14, 3), 1);
    EXPECT_EQ(CountLeadingDigits(m_R.DisplayLine + 8, 16), 4);
    EXPECT_EQ(CountLeadingDigits(m_R.DisplayLine + 8, 2), 2);
    EXPECT_EQ(NibbleToHexChar(11), 'B');
    EXPECT_EQ(HexCharToNibble('F'), 15);
    EXPECT_EQ(DialDigitValue('0'), 10);
    EXPECT_EQ(DialDigitValue('#'), 0);
}

TEST_F(CodecTest, BlankingTheLineFromAColumn) {
    // Columns before kEntryColumns become spaces and later storage becomes NUL. A column at or
    // past kLineStorage leaves the line unchanged.
    for (const unsigned column : {0u, 5u, 26u, 27u, 40u, 51u, 52u, 200u}) {
        std::memset(m_R.DisplayLine, 'x', kLineStorage);
        BlankLineFrom(&m_R, static_cast<uint8_t>(column));
        std::string expected(kLineStorage, 'x');
        for (unsigned c = column; c < kLineStorage; ++c) expected[c] = c < kEntryColumns ? ' ' : '\0';
        EXPECT_EQ(std::string(m_R.DisplayLine, kLineStorage), expected) << column;
    }
}

TEST(PackedFields, SettersClearThenWrite) {
    // A setter clears its field before writing. Value 4 written to bits 7-6 leaves 00 there, and
    // SetOneHot(n) leaves bit n - 1 set alone. GetOneHot(0x06) gives 3, the highest set bit plus
    // one.
    const struct {
        void (*set)(uint8_t, uint8_t*);
        uint8_t value, before, after;
    } cases[] = {
        {SetBits76, 2, 0xFF, 0xBF},        {SetBits76, 4, 0xFF, 0x3F},       {SetBits210, 0, 0xFF, 0xF8},
        {SetBits210, 7, 0x00, 0x07},       {SetBits654, 5, 0x00, 0x50},      {SetBits43, 3, 0x00, 0x18},
        {SetHighNibble, 0x1A, 0x05, 0xA5}, {SetLowNibble, 0x13, 0x80, 0x93}, {SetOneHot, 3, 0xFF, 0x04},
        {SetOneHot, 8, 0x00, 0x80},        {SetOneHot, 0, 0xFF, 0x00},
    };
    for (const auto& c : cases) {
        uint8_t b = c.before;
        c.set(c.value, &b);
        EXPECT_EQ(b, c.after) << int(c.value) << " on " << int(c.before);
    }
    EXPECT_EQ(GetOneHot(0x04), 3);
    EXPECT_EQ(GetOneHot(0x06), 3);
    EXPECT_EQ(GetOneHot(0x00), 0);
    EXPECT_EQ(GetBits765(0xE0), 7);
    EXPECT_EQ(GetBits21(0x06), 3);
}

TEST(PackedFields, BitArraysAndWords) {
    // Bits are numbered from bit 0 of element 0, so bit 9 is bit 1 of byte 1 and bit 17 is bit 1
    // of word 1. SetWord and SetDword store the low byte first.
    uint8_t bytes[4] = {};
    SetBitInBytes(9, 1, bytes);
    EXPECT_EQ(bytes[1], 0x02);
    SetBitInBytes(9, 2, bytes);
    EXPECT_EQ(bytes[1], 0x02);
    EXPECT_EQ(VerifyBitInBytes(9, 1, bytes), 0);
    EXPECT_EQ(VerifyBitInBytes(9, 0, bytes), 2);
    SetBitInBytes(9, 0, bytes);
    EXPECT_EQ(bytes[1], 0);

    uint16_t words[2] = {};
    SetBitInWords(17, 1, words);
    EXPECT_EQ(words[1], 0x0002);
    EXPECT_EQ(VerifyBitInWords(17, 1, words), 0);

    uint8_t w[4] = {};
    SetWord(0x1234, w);
    EXPECT_EQ(w[0], 0x34);
    EXPECT_EQ(GetWord(w), 0x1234);
    SetDword(0x89ABCDEF, w);
    EXPECT_EQ(w[0], 0xEF);
    EXPECT_EQ(GetDword(w), 0x89ABCDEFu);

    TerminalWork r{};
    AppendBitFromBytes(&r, 9, bytes);
    AppendBitFromWords(&r, 17, words);
    EXPECT_EQ(std::string(r.DisplayLine, 2), "01");
}

TEST(Conversions, NumbersAndNibbles) {
    // ParseNumber4 reads at most four leading digits and gives 0xFFFF when there are none.
    // SplitDecimalDigits stores digits lowest first and returns the index of the top digit: 305
    // gives 5, 0, 3 and returns 2.
    const struct {
        const char* text;
        uint16_t value;
    } numbers[] = {{"12a", 12}, {"007", 7}, {"12345", 1234}, {"", 0xFFFF}, {"-5", 0xFFFF}, {"9999", 9999}};
    for (const auto& c : numbers) EXPECT_EQ(ParseNumber4(c.text), c.value) << c.text;

    EXPECT_EQ(SplitDecimalDigits(0), 0);
    EXPECT_EQ(g_DecimalDigits.Digits[0], 0);
    EXPECT_EQ(SplitDecimalDigits(305), 2);
    EXPECT_EQ(g_DecimalDigits.Digits[0], 5);
    EXPECT_EQ(g_DecimalDigits.Digits[1], 0);
    EXPECT_EQ(g_DecimalDigits.Digits[2], 3);
    EXPECT_EQ(g_DecimalDigits.Number, 305u);
    EXPECT_EQ(SplitDecimalDigits(4294967295u), 9);

    EXPECT_EQ(HexDigitToNibble('F'), 15);
    EXPECT_EQ(HexDigitToNibble('f'), 0);
    EXPECT_EQ(HexDigitToNibble('0'), 0);
    EXPECT_EQ(HexDigitToHighNibble('C'), 0xC0);
    EXPECT_EQ(NibbleToDialChar(0x1A), '0');
    EXPECT_EQ(NibbleToDialChar(0x0E), 'H');
    EXPECT_EQ(NibbleToDialChar(0), ' ');
    EXPECT_EQ(HighNibbleToDialChar(0xB0), '*');
    EXPECT_EQ(NibbleToHexDigit(0x0D), 'D');
    EXPECT_EQ(HighNibbleToHexDigit(0x9F), '9');
    EXPECT_EQ(LowNibbleToHexDigit(0x9F), 'F');
}

}  // namespace

/*
 * Checks the link's text conversions against fixed tables and against iconv. It covers Base64
 * encoding and decoding, including a round trip over all 256 byte values, and URL form encoding in
 * both directions. It also compares Shift-JIS (CP932) to ISO-2022-JP conversion with the system
 * iconv. Each table loop streams the input after a failed expectation, so a failure names its
 * case.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <utility>
#include <vector>

#include "net/link/text_codec.h"

namespace net {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(TextCodec, Base64EncodesWithPadding) {
    const Pairs cases = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xFF\x00", 3), "+/8A"},
    };
    for (const auto& [plain, coded] : cases) EXPECT_EQ(CTextCodec::EncodeBase64(plain), coded) << plain;
}

TEST(TextCodec, Base64NeverBreaksLines) {
    const std::string coded = CTextCodec::EncodeBase64(std::string(300, 'x'));
    // 300 bytes form 100 groups of three, each becoming four characters, so the output is 400
    // characters with no line breaks inserted.
    EXPECT_EQ(coded.size(), 400u);
    EXPECT_EQ(coded.find_first_of("\r\n"), std::string::npos);
}

// Decoding ends at the first '=': "YQ==YWJj" gives only "a", and a leading pad gives nothing. A
// lone trailing character yields no byte ("YWJjY" gives "abc"), while two give one byte ("YWJjYQ"
// gives "abca"). For "Y!==", Y is 24 and '!' counts as 63, so the byte is 24<<2 | 63>>4 = 96 + 3 =
// 0x63.
TEST(TextCodec, Base64DecodesAndStopsAtTheFirstPad) {
    const Pairs cases = {
        {"", ""},
        {"YWI=", "ab"},
        {"YWJj", "abc"},
        {"YQ==", "a"},
        {"YQ==YWJj", "a"},
        {"YWJjYQ", "abca"},
        {"Y", ""},
        {"YWJjY", "abc"},
        {"=QUJD", ""},
        {"Y=JD", ""},
        {"Zm9vYmFy", "foobar"},
        {"dXNlcjpwYXNz", "user:pass"},
        // outside the alphabet counts as 63, like "/"
        {"!!!!", "\xFF\xFF\xFF"},
        {"Y!==", std::string(1, '\x63')},
    };
    for (const auto& [coded, plain] : cases) EXPECT_EQ(CTextCodec::DecodeBase64(coded), plain) << coded;
}

TEST(TextCodec, Base64RoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Cutting 0 to 3 leading bytes gives lengths 256, 255, 254 and 253. Their remainders mod 3 are
    // 1, 0, 2 and 1, which covers every padding case.
    for (size_t cut = 0; cut < 4; ++cut) {
        const std::string plain = all.substr(cut);
        EXPECT_EQ(CTextCodec::DecodeBase64(CTextCodec::EncodeBase64(plain)), plain);
    }
}

// '+' decodes to a space, and hex digits may be either case. A '%' with fewer than two characters
// after it is dropped together with them ("abc%4" gives "abc"). Bytes above 0x7F decode as they
// are.
TEST(TextCodec, UrlDecoding) {
    const Pairs cases = {
        {"", ""},
        {"a+b%41", "a bA"},
        {"%2a%2F", "*/"},
        {"abc%", "abc"},
        {"abc%4", "abc"},
        {"%41%", "A"},
        {"h30_1=%82%A0", "h30_1=\x82\xA0"},
        {"100%25", "100%"},
    };
    for (const auto& [coded, plain] : cases) EXPECT_EQ(CTextCodec::UrlDecode(coded), plain) << coded;
}

TEST(TextCodec, UrlEncoding) {
    const Pairs cases = {
        {"", ""},
        {"Az09*-.@_", "Az09*-.@_"},
        {"a b", "a+b"},
        {"#&=/", "%23%26%3D%2F"},
        {"\x82\xA0", "%82%A0"},
        {"\x83\x41", "%83%41"},  // the trail byte of a double-byte char
        {"\xB1", "%B1"},
    };
    // Letters, digits and "*-.@_" pass unchanged, a space becomes '+', and every other byte,
    // including both bytes of a double-byte character, becomes %XX. Decoding each result back
    // proves the encoding is reversible.
    for (const auto& [plain, coded] : cases) {
        EXPECT_EQ(CTextCodec::UrlEncode(plain), coded) << plain;
        EXPECT_EQ(CTextCodec::UrlDecode(coded), plain);
    }
}

// Output room of four bytes per input byte plus 16 leaves space for the mode-switch escapes. The
// second iconv call, with null input, writes the final switch back to ASCII. The string is then
// trimmed by the room left unused.
std::string IconvToIso2022Jp(const std::string& cp932) {
    iconv_t cd = iconv_open("ISO-2022-JP", "CP932");
    std::string out(cp932.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(cp932.data());
    size_t inLeft = cp932.size();
    char* to = out.data();
    size_t toLeft = out.size();
    iconv(cd, &in, &inLeft, &to, &toLeft);
    iconv(cd, nullptr, nullptr, &to, &toLeft);
    iconv_close(cd);
    out.resize(out.size() - toLeft);
    return out;
}

TEST(TextCodec, ShiftJisToJisMatchesIconv) {
    // あ亜　漢字 (rows on both sides of 0x9F and of the 0xE0 lead range) between single bytes
    const std::vector<std::string> texts = {
        "",
        "abc",
        "\x82\xA0\x88\x9F\x81\x40",
        "x\x8A\xBF\x8E\x9Ay",
        "\xE0\x40\xEA\xA4"
        "end",
        "\x82\xA0 \x82\xA2",
    };
    for (const auto& text : texts) EXPECT_EQ(CTextCodec::ShiftJisToJis(text), IconvToIso2022Jp(text)) << text;
}

// A CR is dropped only when an LF follows it; a lone CR is kept. A double-byte character is
// wrapped in its mode-switch escapes before the newline.
TEST(TextCodec, ShiftJisToJisDropsTheCrOfCrLf) {
    EXPECT_EQ(CTextCodec::ShiftJisToJis("a\r\nb\rc"), "a\nb\rc");
    EXPECT_EQ(CTextCodec::ShiftJisToJis("\x82\xA0\r\n"), "\x1B$B\x24\x22\x1B(B\n");
}

}  // namespace
}  // namespace net

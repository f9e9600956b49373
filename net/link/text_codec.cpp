/*
 * Converts text between the forms the link exchanges: Base64, URL percent encoding, and Shift_JIS
 * to JIS. Each function is stateless; it reads a string_view and returns a new string. The URL and
 * JIS conversions treat a CP932 lead byte and the byte after it as one character.
 */
#include "net/link/text_codec.h"

#include <cstdint>

#include "platform/cp932.h"
#include "platform/text.h"

namespace net {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUpperHex[] = "0123456789ABCDEF";

// Value of a Base64 character; anything outside the alphabet counts as the last value.
uint8_t Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0' + 52);
    if (c == '+') return 62;
    return 63;
}

// Value of a hexadecimal digit; other characters are not checked and give their low four bits.
uint8_t HexValue(char c) {
    const int value = platform::HexDigitValue(c);
    return static_cast<uint8_t>(value >= 0 ? value : c & 0x0F);
}

bool IsUrlPlain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '@' || c == '_';
}

}  // namespace

std::string CTextCodec::EncodeBase64(std::string_view text) {
    std::string out;
    // Reserves four characters for each started group of three bytes, so 5 bytes reserve 8.
    out.reserve((text.size() + 2) / 3 * 4);
    for (size_t at = 0; at < text.size(); at += 3) {
        const size_t left = text.size() - at;
        const uint32_t b1 = static_cast<unsigned char>(text[at]);
        const uint32_t b2 = left > 1 ? static_cast<unsigned char>(text[at + 1]) : 0;
        const uint32_t b3 = left > 2 ? static_cast<unsigned char>(text[at + 2]) : 0;
        // Example: Ma (0x4D 0x61) gives T, W and E from the values 19, 22 and 4, then one '='
        // because the third byte is missing, so the result is TWE=.
        out += kBase64Alphabet[b1 >> 2];
        out += kBase64Alphabet[((b1 & 0x03) << 4) | (b2 >> 4)];
        out += left > 1 ? kBase64Alphabet[((b2 & 0x0F) << 2) | (b3 >> 6)] : '=';
        out += left > 2 ? kBase64Alphabet[b3 & 0x3F] : '=';
    }
    return out;
}

std::string CTextCodec::DecodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    for (size_t at = 0; at < text.size(); at += 4) {
        const size_t left = text.size() - at;
        // Decoding stops at the first '=' or at a group with fewer than two characters, so
        // anything after padding is ignored. TWE= gives M from 19 and 22, then a, then stops.
        if (left < 2 || text[at] == '=' || text[at + 1] == '=') break;
        const uint8_t v1 = Base64Value(text[at]);
        const uint8_t v2 = Base64Value(text[at + 1]);
        out += static_cast<char>((v1 << 2) | (v2 >> 4));
        if (left < 3 || text[at + 2] == '=') break;
        const uint8_t v3 = Base64Value(text[at + 2]);
        out += static_cast<char>(((v2 & 0x0F) << 4) | (v3 >> 2));
        if (left < 4 || text[at + 3] == '=') break;
        const uint8_t v4 = Base64Value(text[at + 3]);
        out += static_cast<char>(((v3 & 0x03) << 6) | v4);
    }
    return out;
}

std::string CTextCodec::UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // A '%' with fewer than two characters after it ends decoding and drops the rest, so
            // a%4 gives a.
            if (text.size() - at < 3) break;
            // %41 yields 0x41; advancing at by two consumes both digits.
            out += static_cast<char>((HexValue(text[at + 1]) << 4) | HexValue(text[at + 2]));
            at += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string CTextCodec::UrlEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    auto escape = [&out](unsigned char c) {
        out += '%';
        out += kUpperHex[c >> 4];
        out += kUpperHex[c & 0x0F];
    };
    for (size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        // A CP932 lead byte and the byte after it are both escaped, even when the second one is a
        // plain character, so 0x82 0x41 gives %82%41. A lead byte at the very end goes through the
        // ordinary cases.
        if (platform::IsCp932LeadByte(c) && at + 1 < text.size()) {
            escape(c);
            escape(static_cast<unsigned char>(text[++at]));
        } else if (IsUrlPlain(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            escape(c);
        }
    }
    return out;
}

std::string CTextCodec::ShiftJisToJis(std::string_view text) {
    static constexpr std::string_view kToDoubleByte = "\x1B$B";
    static constexpr std::string_view kToSingleByte = "\x1B(B";
    std::string out;
    out.reserve(text.size() + 8);
    bool inDoubleByte = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const auto c1 = static_cast<unsigned char>(text[at]);
        if (platform::IsCp932LeadByte(c1) && at + 1 < text.size()) {
            const auto c2 = static_cast<unsigned char>(text[++at]);
            if (!inDoubleByte) out += kToDoubleByte;
            inDoubleByte = true;
            // Example: 0x82 0xA0 uses row base 0x70. Because 0xA0 is at least 0x9F, j1 = (0x82 -
            // 0x70) * 2 = 0x24 and j2 = 0xA0 - 0x7E = 0x22.
            const int rowBase = c1 < 0xA0 ? 0x70 : 0xB0;
            int j1 = 0;
            int j2 = 0;
            if (c2 < 0x9F) {
                j1 = (c1 - rowBase - 1) * 2 + 1;
                // Trail bytes above 0x7F skip the gap at 0x7F, so they subtract 0x20 instead of
                // 0x1F.
                j2 = c2 - (c2 > 0x7F ? 0x20 : 0x1F);
            } else {
                j1 = (c1 - rowBase) * 2;
                j2 = c2 - 0x7E;
            }
            out += static_cast<char>(j1 & 0xFF);
            out += static_cast<char>(j2 & 0xFF);
            continue;
        }
        // The single-byte escape is written only when leaving a double-byte run, and once more at
        // the end if the text ends inside one.
        if (inDoubleByte) out += kToSingleByte;
        inDoubleByte = false;
        // A CR followed by LF is dropped, leaving only the LF.
        if (c1 == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        out += static_cast<char>(c1);
    }
    if (inDoubleByte) out += kToSingleByte;
    return out;
}

}  // namespace net

// Text encodings of the main-unit link: Base64 for the "Authorization:" credentials and the
// decoding of URL-encoded request paths. Stateless; every operation is a class-level function.
#pragma once

#include <string>
#include <string_view>

namespace net {

class CTextCodec {
public:
    virtual ~CTextCodec() = default;

    // Standard alphabet, "=" padding, no line breaks.
    static std::string EncodeBase64(std::string_view text);
    // Decodes groups of four; stops at the first "=" of a group or when fewer than two
    // characters are left. Characters outside the alphabet count as 63.
    static std::string DecodeBase64(std::string_view text);

    // "+" becomes a blank and "%XX" the byte of the two hexadecimal digits; a "%" without two
    // characters after it ends the text.
    static std::string UrlDecode(std::string_view text);
    // Letters, digits and "*-.@_" stay, a blank becomes "+", every other byte (both bytes of a
    // double-byte character) becomes "%XX".
    static std::string UrlEncode(std::string_view text);

    // Double-byte characters to their JIS pairs between ESC "$B" and ESC "(B"; the CR of a CR LF
    // pair is dropped.
    static std::string ShiftJisToJis(std::string_view text);
};

}  // namespace net

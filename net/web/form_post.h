// The form post decoder: applies the fields a web-setting page posts back (its body of
// "name=value" pairs, URL-encoded) to the system data. Values of maintenance commands are
// gathered per program code into SET commands, pre-processed and keyed on terminal 1; key
// assignments go to the key store; speed-dial entries and extension names to the speed-dial
// store, which records its own usage and duplicate errors for the server to show.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

inline constexpr int kMaxDataFields = 5;
inline constexpr int kMaxValueDigits = 6;
inline constexpr size_t kFormCommandChars = 64;  // the command and its "#", without the NUL
inline constexpr size_t kFormValueChars = 16;

// The fields of a program code, taken from its descriptor row.
struct FormFieldInfo {
    int32_t IndexFields = 0;
    int32_t DataFields = 0;
    // The first data field (from 1), other than the last, whose minimum digits are below its
    // maximum; -1 for none.
    int32_t VariableField = -1;
    std::array<int32_t, kMaxDataFields> MinDigits{};
    std::array<int32_t, kMaxDataFields> MaxDigits{};
    bool HexDigits = false;  // codes whose values are hexadecimal (9520, 003)
};

// Applies every pair of the body; the number of entries handled.
int DecodeFormPost(const char* body);

void LoadCommandFields(const char* codeDigits, FormFieldInfo& info);

// URL-decodes `text` up to its first stop character other than "%" and "+" ("%XX" a byte, "+" a
// blank). DecodeFormText stops at "&=,<>" CR LF TAB and ends at a "%" met after 20 characters.
std::string DecodeFormValue(std::string_view text, std::string_view stops);
std::string DecodeFormText(std::string_view text);

// The head of a SET command from an item name: "*", the digit runs of the name, the run before
// an "s" a second time; it ends at the end of a single-value name, at the "n" of a multi-value
// one.
std::string BuildCommandHead(std::string_view name);

// Keeps at most `width` bytes without splitting a double-byte character.
std::string CutField(std::string text, size_t width);

}  // namespace net

// Character and text helpers on single bytes (ASCII rules; other bytes are no letters or digits).
// Constant-expression functions on chars, string views and fixed fields only: nothing here
// allocates, so every layer, the firmware-style ones too, can use them.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace platform {

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Value of a hexadecimal digit of either case, -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Equal texts when ASCII letters are compared without their case.
constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    }
    return true;
}

// `text` without the characters of `blanks` at either end.
constexpr std::string_view Trim(std::string_view text, std::string_view blanks = " \t\r\n") {
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The line of `text` that starts at `pos`, without its "\n"; `pos` moves past it (to the end of
// the text after the last line).
constexpr std::string_view NextLine(std::string_view text, size_t& pos) {
    const size_t start = pos < text.size() ? pos : text.size();
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    pos = end < text.size() ? end + 1 : text.size();
    return text.substr(start, end - start);
}
// The same without a "\r" before the "\n".
constexpr std::string_view NextLineNoCr(std::string_view text, size_t& pos) {
    std::string_view line = NextLine(text, pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// A NUL-padded text field up to its first NUL (all of it when it has none).
template <size_t N>
constexpr std::string_view FieldText(const char (&field)[N]) {
    size_t length = 0;
    while (length < N && field[length] != '\0') ++length;
    return std::string_view(field, length);
}

// Copies `text` into a field of `size` bytes: at most size - 1 bytes of it, every other byte 0.
inline void CopyText(char* field, size_t size, std::string_view text) {
    std::memset(field, 0, size);
    if (!text.empty()) std::memcpy(field, text.data(), text.size() < size ? text.size() : size - 1);
}

}  // namespace platform

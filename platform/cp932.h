// Shift-JIS (code page 932) text: conversion to and from UTF-8 through iconv's CP932, and the
// byte rules the files and the main unit count by.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Lead byte of a double-byte character: 0x81-0x9F or 0xE0-0xFC.
constexpr bool IsCp932LeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Converts; nothing when the text holds a sequence the other side cannot express.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// Converts, replacing what cannot be converted by "?" (for showing untrusted text).
std::string Cp932ToUtf8Lossy(std::string_view cp932);

// Length of the longest head of `text` of at most `limit` bytes that does not end inside a
// double-byte character.
size_t Cp932CutLength(std::string_view text, size_t limit);

}  // namespace platform

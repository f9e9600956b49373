/*
 * Turns three-character terminal numbers into the compact codes of the LAN settings, reading
 * either a work record's display line or a plain command text. Both No157 forms share one mapping.
 */
#include "handlers/lan_settings.h"

#include "engine/field_codecs.h"
#include "engine/terminal_numbers.h"
#include "platform/text.h"

namespace {

using platform::IsDigit;

// The hundreds digit picks a block and the rest gives an offset. For example, "105" gives 5, "212"
// gives 72 and "301" gives 109, while "100", "157" and "405" are refused.
uint8_t ParseNo157(char h, char d1, char d2) {
    if (!IsDigit(h) || !IsDigit(d1) || !IsDigit(d2)) return kTerminalRefused;
    const unsigned dd = 10u * static_cast<unsigned>(d1 - '0') + static_cast<unsigned>(d2 - '0');
    if (dd == 0) return kTerminalRefused;
    switch (h) {
        case '1':
            return dd <= 56 ? static_cast<uint8_t>(dd) : kTerminalRefused;
        case '2':
            return dd <= 48 ? static_cast<uint8_t>(dd + 60) : kTerminalRefused;
        case '3':
            return dd <= 78 ? static_cast<uint8_t>(dd + 108) : kTerminalRefused;
        default:
            return kTerminalRefused;
    }
}

}  // namespace

uint8_t ParseLanTerminalNumber(const TerminalWork* record, uint8_t col) {
    return ParseOrdinaryTerminalNumber(record, col);
}

uint8_t ParseTerminalNumberNo157(const TerminalWork* record, uint8_t col) {
    return ParseNo157(LineCharAt(record, col), LineCharAt(record, col + 1u), LineCharAt(record, col + 2u));
}

uint8_t ParseTerminalNumberNo157(const char* text, unsigned col) {
    if (text == nullptr) return kTerminalRefused;
    // Looks for the terminator up to position col+2, so a short text is refused before any of its
    // characters is parsed.
    for (unsigned i = 0; i < col + 3; ++i) {
        if (text[i] == '\0') return kTerminalRefused;
    }
    return ParseNo157(text[col], text[col + 1], text[col + 2]);
}

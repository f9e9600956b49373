/*
 * Parses the port fields of a command line in four forms and maps terminal numbers to PortIndex
 * values. ParsePortOfForm checks that three columns hold digits before passing the field to one of
 * the terminal parsers. ParsePortKeys builds on it to read either a single port at column 4 or a
 * range at columns 4 and 8. It also records in Next the column that follows the keys. IsListedPort
 * searches the fixed list g_ListedPorts.
 */
#include "handlers/port_fields.h"

#include "engine/terminal_numbers.h"

// Pairs of consecutive values every eight, from 1 and 2 up to 97 and 98, giving 26 entries.
const uint8_t g_ListedPorts[kListedPortCount] = {1,  2,  9,  10, 17, 18, 25, 26, 33, 34, 41, 42, 49,
                                                 50, 57, 58, 65, 66, 73, 74, 81, 82, 89, 90, 97, 98};

uint8_t IsListedPort(uint8_t port) {
    for (uint8_t listed : g_ListedPorts) {
        if (listed == port) return port;
    }
    // An unlisted port yields 255. A listed port comes back unchanged, because the loop returns
    // the value it matched.
    return 255;
}

uint8_t ParseDigitsAt(const TerminalWork* r, uint8_t col, uint8_t n, uint8_t lo, uint8_t hi) {
    const uint32_t v = ParseWideAt(r, col, n, lo, hi);
    // kWideRefused becomes 255. An accepted value is cast to uint8_t.
    return v == kWideRefused ? 255 : static_cast<uint8_t>(v);
}

bool HasThreeDigits(const TerminalWork* r, uint8_t col) {
    for (uint8_t i = 0; i < 3; ++i) {
        const char c = FieldChar(r, static_cast<uint8_t>(col + i));
        if (c < '0' || c > '9') return false;
    }
    return true;
}

uint8_t ParsePortOfForm(const TerminalWork* r, uint8_t col, PortForm form) {
    // The terminal parsers take any character as a digit; a short field would be read across
    // the separator behind it.
    if (!HasThreeDigits(r, col)) return kTerminalRefused;
    switch (form) {
        case PortForm::A:
            return ParseTerminalAt(r, col, ParseOrdinaryTerminalNumber);
        case PortForm::B:
            return ParseTerminalAt(r, col, ParseTerminalNumber108);
        case PortForm::C:
            return ParseTerminalAt(r, col, ParseTerminalNumber);
        case PortForm::D: {
            const uint8_t t = ParseTerminalAt(r, col, ParseTerminalNumber);
            // Form D also refuses a terminal that ClassifyTerminal rates as 0.
            return ClassifyTerminal(t) == 0 ? kTerminalRefused : t;
        }
    }
    return kTerminalRefused;
}

uint8_t PortOfTerminal(PortForm form, uint8_t t) {
    // Forms A and B number ports in image order. Forms C and D use the PortIndex mapping.
    return (form == PortForm::A || form == PortForm::B) ? ToImageOrder(t) : TerminalToPortIndex(t);
}

uint8_t ParsePortKeys(const TerminalWork* r, PortForm form, uint8_t itemDigits, PortKeys* out) {
    const uint8_t first = ParsePortOfForm(r, 4, form);
    if (first == 0 || first == kTerminalRefused) return kRefused;
    // Column of the single-form '-'. It is 8 when there is no item field and 9 + w with a w-digit
    // item field; for example w = 2 gives column 11.
    const uint8_t singleMark = itemDigits == 0 ? 8 : static_cast<uint8_t>(9 + itemDigits);
    if (FieldChar(r, singleMark) == '-') {
        *out = {first, first, 9};
        return 0;
    }
    const uint8_t last = ParsePortOfForm(r, 8, form);
    if (last == 0 || last == kTerminalRefused || last < first) return kRefused;
    // The range form needs '-' at column 11 when there is no item field and ',' when there is one.
    // Next is then 12.
    if (FieldChar(r, 11) != (itemDigits == 0 ? '-' : ',')) return kRefused;
    *out = {first, last, 12};
    return 0;
}

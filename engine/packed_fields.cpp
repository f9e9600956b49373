/*
 * Writes one bit of a byte array or a 16-bit word array to the display line as the character '1'
 * or '0'.
 */
#include "engine/packed_fields.h"

#include "engine/display_line.h"

void AppendBitFromBytes(TerminalWork* record, uint8_t bit, const uint8_t* bytes) {
    AppendLineChar(record, GetBitInBytes(bit, bytes) ? '1' : '0');
}

void AppendBitFromWords(TerminalWork* record, uint8_t bit, const uint16_t* words) {
    AppendLineChar(record, GetBitInWords(bit, words) ? '1' : '0');
}

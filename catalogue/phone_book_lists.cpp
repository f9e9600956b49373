#include "catalogue/phone_book_lists.h"

#include <cstdio>
#include <cstring>

#include "catalogue/line_buffer.h"
#include "catalogue/speed_dial_store.h"
#include "engine/speed_dial_area.h"

int32_t g_ListSize = 0;

namespace {

constexpr uint16_t kLastExtensionPort = 616;

// Copies a text field into its columns, up to its NUL; a field shorter than its columns is
// followed by one NUL. Returns the field's length.
size_t PutField(LineRecord& line, unsigned column, const char* text, unsigned columns) {
    const size_t length = strnlen(text, columns);
    std::memcpy(line.Field(column), text, length);
    if (length < columns) line.Text[column + length] = '\0';
    return length;
}

// Writes a number of `digits` digits with leading zeros, without a terminator.
void PutDigits(LineRecord& line, unsigned column, unsigned value, unsigned digits) {
    for (unsigned i = digits; i-- > 0; value /= 10)
        line.Text[column + i] = static_cast<char>('0' + value % 10);
}

// The port after `port` in list order: 149-156, 159-300 and 379-600 are skipped.
uint16_t NextListPort(uint16_t port) {
    ++port;
    if (port >= 149 && port <= 156) return 157;
    if (port >= 159 && port <= 300) return 301;
    if (port >= 379 && port <= 600) return 601;
    return port;
}

}  // namespace

int RenderSpeedDialList(uint16_t first) {
    BlankLeadingLines(g_LineBuffer, kSpeedDialListLines);
    // Entries past the table of the current layout are not speed-dial entries: their lines stay
    // blank, so the list ends with the table.
    const unsigned end = SpeedDialTableEntries();
    for (unsigned entry = first; entry < end; ++entry) {
        SpeedDialText r{};
        ReadSpeedDial(static_cast<uint16_t>(entry), r);
        LineRecord& line = g_LineBuffer[entry];
        PutDigits(line, kSpeedDialLineEntryColumn, entry, kSpeedDialLineEntryDigits);
        PutField(line, kSpeedDialLineNumberColumn, r.Number, kSpeedDialLineNumberChars);
        PutField(line, kSpeedDialLineNameColumn, r.Name, kSpeedDialLineNameChars);
        PutField(line, kSpeedDialLineReadingColumn, r.Reading, kSpeedDialLineReadingChars);
        PutField(line, kSpeedDialLineUseColumn, r.Use, kSpeedDialLineUseChars);
        const size_t group = PutField(line, kSpeedDialLineGroupColumn, r.Group, kSpeedDialLineGroupChars);
        line.Text[SpeedDialLineTrunkGroupColumn(group)] = r.TrunkGroup;
    }
    if (first < end) MarkLinesWritten(g_LineBuffer, end);
    return 1;
}

int RenderExtensionList(uint16_t first, int /*unused*/) {
    BlankLeadingLines(g_LineBuffer, kExtensionListLines);
    unsigned n = 0;
    uint16_t start = first;
    if (start > 0 && NextListPort(static_cast<uint16_t>(start - 1)) > start)
        start = NextListPort(static_cast<uint16_t>(start - 1));
    for (uint16_t port = start; port <= kLastExtensionPort && n < kExtensionListLines;
         port = NextListPort(port)) {
        LineRecord& line = g_LineBuffer[n++];
        PutDigits(line, kExtensionLinePortColumn, port, kExtensionLinePortDigits);
        SpeedDialText r{};
        if (ReadExtensionBookEntry(0, port, r) == 0) continue;
        PutField(line, kExtensionLineNumberColumn, r.Number, kExtensionLineNumberChars);
        PutField(line, kExtensionLineNameColumn, r.Name, kExtensionLineNameChars);
        PutField(line, kExtensionLineReadingColumn, r.Reading, kExtensionLineReadingChars);
    }
    MarkLinesWritten(g_LineBuffer, n);
    return 1;
}

int MeasureSpeedDialList(int port) {
    if (port == 0)
        g_ListSize = static_cast<int32_t>(SpeedDialTableEntries());
    else
        g_ListSize = IsSmallCapacity() ? 10 : 20;
    return 1;
}

// The phone books as CSV text: the system speed dial and the extension phone book. Shift-JIS,
// fields separated by "," without quoting, every line (the header included) ending in CR LF.
// The writers turn the rendered list lines of g_LineBuffer into CSV; the readers parse CSV text
// and store each entry (the extension number also keyed into the engine as code 082).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/speed_dial_area.h"

// 1 while the system reads or writes a CSV of its own making (around a transfer or a phone-book
// data-file save), 0 otherwise; the speed-dial reader takes names and trunk groups by it.
extern int g_PhoneBookCsvMode;

// The header lines in Shift-JIS, without their line end.
const std::string& SpeedDialCsvHeader();
const std::string& ExtensionCsvHeader();

// Appends the header and one line per rendered list line, up to the first line that begins with
// a blank or 10,000 lines. 1 when at least one entry line was written, else 0.
int WriteSpeedDialCsv(std::string& out);
int WriteExtensionCsv(std::string& out);

// A line of the CSV text is cut at this many bytes without its end and not read.
inline constexpr size_t kCsvWorkLineChars = 5000;
// The extension reader reads at most this many entry lines (ports 101 to 378).
inline constexpr unsigned kExtensionCsvLines = 278;

// Where a parsed entry goes. The speed-dial store returns what StoreSpeedDial returns.
using SpeedDialStoreFn = std::function<uint8_t(uint16_t entry, SpeedDialText& record)>;
// An extension entry: its port, and the number (at most 4 digits, or empty), name and reading.
// A line whose number holds anything but digits after the filter, or more than 4, never gets here.
using ExtensionStoreFn = std::function<void(uint16_t port, SpeedDialText& record)>;

// Parses CSV text. The data ends at the end of `text` or at a line that begins with a blank.
// `listSize` bounds the speed-dial lines; `csvMode` is g_PhoneBookCsvMode's meaning.
void ParseSpeedDialCsvText(std::string_view text, int32_t listSize, int csvMode,
                           const SpeedDialStoreFn& store);
void ParseExtensionCsvText(std::string_view text, const ExtensionStoreFn& store);

// The readers over the first byteCount bytes of g_LineBuffer (laid there end to end by the
// record-file reader): the speed-dial entries go through StoreSpeedDial, bounded by
// MeasureSpeedDialList(0); the extension entries through StoreExtensionBookEntry and, for the
// number, the command "*082" port number "#" keyed on terminal 1. Both return 0.
int ParseSpeedDialCsv(size_t byteCount);
int ParseExtensionCsv(size_t byteCount);

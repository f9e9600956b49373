// The speed-dial and extension lists rendered into g_LineBuffer, one 192-character line per
// entry or port, and the entry count of a list. The phone-book files and sheets read these lines.
#pragma once

#include <cstddef>
#include <cstdint>

// Speed-dial line n = entry n.
inline constexpr unsigned kSpeedDialLineEntryColumn = 0;
inline constexpr unsigned kSpeedDialLineEntryDigits = 4;
inline constexpr unsigned kSpeedDialLineNumberColumn = 4;  // up to 24 dial characters
inline constexpr unsigned kSpeedDialLineNumberChars = 24;
inline constexpr unsigned kSpeedDialLineNameColumn = 28;  // up to 20 bytes
inline constexpr unsigned kSpeedDialLineNameChars = 20;
inline constexpr unsigned kSpeedDialLineReadingColumn = 49;  // up to 20 bytes
inline constexpr unsigned kSpeedDialLineReadingChars = 20;
inline constexpr unsigned kSpeedDialLineUseColumn = 70;  // up to 3 characters
inline constexpr unsigned kSpeedDialLineUseChars = 3;
inline constexpr unsigned kSpeedDialLineGroupColumn = 74;  // up to 2 characters
inline constexpr unsigned kSpeedDialLineGroupChars = 2;
// The trunk-group digit stands right after the group: column 77 after a two-character group,
// 76 after a one-character group (whose NUL is at 75).
constexpr unsigned SpeedDialLineTrunkGroupColumn(size_t groupChars) {
    return kSpeedDialLineGroupColumn + 1 + static_cast<unsigned>(groupChars);
}
inline constexpr unsigned kSpeedDialListLines = 10001;  // line 10,000 stays blank

// Extension line, one per port in list order from line 0.
inline constexpr unsigned kExtensionLinePortColumn = 0;
inline constexpr unsigned kExtensionLinePortDigits = 3;
inline constexpr unsigned kExtensionLineNumberColumn = 3;  // up to 4 characters
inline constexpr unsigned kExtensionLineNumberChars = 4;
inline constexpr unsigned kExtensionLineNameColumn = 8;  // up to 12 bytes
inline constexpr unsigned kExtensionLineNameChars = 12;
inline constexpr unsigned kExtensionLineReadingColumn = 21;  // up to 10 bytes
inline constexpr unsigned kExtensionLineReadingChars = 10;
inline constexpr unsigned kExtensionListLines = 10000;

// Entry count set by MeasureSpeedDialList.
extern int32_t g_ListSize;

// Blanks lines 0-10,000 and writes the lines of entries first-9,999. Always 1.
int RenderSpeedDialList(uint16_t first);
// Blanks lines 0-9,999 and writes the extension lines from the first port on. Always 1.
int RenderExtensionList(uint16_t first, int unused);
// g_ListSize: port 0 the speed-dial table (10,000 or 990), any other port 20 or 10. Always 1.
int MeasureSpeedDialList(int port);

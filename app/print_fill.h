// Filling the data sheets: the lines of the data image rendered into the line buffers and put,
// page by page, into the named objects of a report template, each page then handed to the
// preview (mode 1) or the printer (any other mode).
#pragma once

#include <cstdint>
#include <string>

#include "app/report_library.h"
#include "catalogue/line_buffer.h"

// Pages of the sheets on the factory image: the command sheets' sections and the key sheets'.
inline constexpr int kCommandSheetPages = 460;
inline constexpr int kKeySheetPages = 50;
inline constexpr int kSpeedDialSheetPages = 250;  // the most a speed-dial sheet run prints
inline constexpr int kSheetPageLimit = 2000;
inline constexpr int kCommandSheetLines = 160;
inline constexpr int kPhoneBookSheetLines = 40;

// 1 when every page was filled and output, 0 at the first failing call.
int FillDataSheets(ReportLibrary& library, int printKind, int mode, int32_t report, int32_t preview,
                   int32_t printer);

// The text a line prints (UTF-8): a command line's display up to its first blank (the password of
// code 000 masked), and a key line's display after "i92=" or "i14=".
std::string CommandSheetText(const LineRecord& line);
std::string KeySheetText(const LineRecord& line);
// " 2026年12月15日 ", the local date.
std::string SheetDate();

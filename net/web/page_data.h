// The page data script: the JavaScript arrays with the current values of one web-setting page,
// in the order the page's own script indexes them.
//
//   <!--                               CR LF
//   var arFormat=[...]; var arSeq=[...]; var arParam=[...];   (multi-row pages only)
//   arVals=[ "v1","v2",...];           CR LF
//   //-->                              (no line end)
//
// Every value is escaped for a JavaScript string literal ("\"", "\\", "<" as \x3C, control bytes
// as \xNN); the byte after a Shift-JIS lead byte is a trail byte and stays as it is.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/web/page_tables.h"

namespace net {

inline constexpr int kValueBlockValues = 6;
inline constexpr int kPageDataSize = 65536;  // the buffer the worker hands in

// The values read for one command; at most six.
struct ValueBlock {
    std::array<std::string, kValueBlockValues> Values;
    std::array<bool, kValueBlockValues> Present{};
};

// The state of one script build.
struct PageContext {
    std::vector<std::unique_ptr<ValueBlock>> Chain;
    ValueBlock* Current = nullptr;
    size_t CurrentIndex = 0;
    std::string CachedName;
    int32_t PrefixLength = 1;
    int32_t RowCursor = 0;
    int32_t RowCount = 0;
    char* Output = nullptr;
    int32_t SpaceLeft = 0;
};

// Writes the script of a page, NUL-terminated. `row` is the request's parameter text (decimal;
// nullptr for row 0). -1 when refused (no page id or buffer, a size of 16 or less, no "_" in the
// id, category outside 1-27, page below 1 or past the page-list table, a row for a page whose
// first item takes none, row arrays that do not fit); else the space left after the header.
int BuildPageScriptData(const char* pageId, char* output, int size, const char* row);

// One value of the item in the output (the emitter of ExpandPageItem).
void EmitItemValue(const PageItem& item, const int* values, int count, PageContext& context);
// Reads the values of one concrete item into a new block at the chain's tail; the number of
// values the item has.
int ReadItemValue(const std::string& name, PageContext& context);
// The READ command of an 'h' name (at most 63 characters); the digit of a final "n" and digit,
// else 0.
int BuildReadCommand(char command[kMaxItemNameChars], const char* name);
// Keys the command on the terminal and splits its display line into a new block; the number of
// values, -1 when the command is refused or shows no values.
int RunReadCommand(uint8_t terminal, const char* command, PageContext& context);
int SplitReadBack(const char* line, PageContext& context);
// The arFormat, arSeq and arParam arrays of a multi-row item for row index 0 to mode - 1; the
// first range pair of that row's block, 0 when the row index is outside (nothing written), -1
// when the text does not fit.
int BuildRowArrays(const PageItem& item, int rowIndex, char*& output, int32_t& space);

// `text` escaped for a JavaScript string literal.
std::string EscapeScriptValue(std::string_view text);

}  // namespace net

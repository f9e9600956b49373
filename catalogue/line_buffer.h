// The 192-character line record and the two line buffers shared by the catalogue walkers, the
// list renderers, the file writers and readers and the report filler.
#pragma once

#include <cstdint>

inline constexpr uint32_t kLineRecordChars = 192;
inline constexpr uint32_t kLineBufferLines = 73000;
inline constexpr uint32_t kICommandLineBufferLines = 16000;

// Columns of a command line.
inline constexpr uint32_t kLineKeyColumn = 0;  // the key as keyed, blank-padded
inline constexpr uint32_t kLineKeyChars = 16;
inline constexpr uint32_t kLineDisplayColumn = 16;  // display after the key, up to its first "c"
inline constexpr uint32_t kLineDisplayChars = 48;
inline constexpr uint32_t kLineValueColumn = 64;  // the value shown before that "c"
inline constexpr uint32_t kLineValueChars = 32;
inline constexpr uint32_t kLineTemplateColumn = 96;  // the template
inline constexpr uint32_t kLineTemplateChars = 32;
inline constexpr uint32_t kLineReplayColumn = 128;  // display after the replay of the line
inline constexpr uint32_t kLineReplayChars = 48;
inline constexpr uint32_t kLineSpareColumn = 176;  // blank; CR and LF at 190-191 in files
inline constexpr uint32_t kLineSpareChars = 16;

// One line; no terminator inside the buffer. A text field shorter than its columns ends with one
// NUL byte, and readers take a field up to that NUL.
struct LineRecord {
    char Text[kLineRecordChars];

    char* Field(uint32_t column) { return Text + column; }
    const char* Field(uint32_t column) const { return Text + column; }
    // A line whose first character is a blank ends a list for every reader.
    bool EndsList() const { return Text[0] == ' '; }
    void Blank();
};
static_assert(sizeof(LineRecord) == kLineRecordChars);

// Lines are numbered from 0. Both buffers hold zero bytes until they are first blanked.
extern LineRecord g_LineBuffer[kLineBufferLines];
extern LineRecord g_ICommandLineBuffer[kICommandLineBufferLines];

// Each buffer keeps the number of leading lines that may hold anything but blanks; every line
// from there on is blank. Blanking a buffer touches only those lines, so whoever writes lines
// directly must report how far it wrote: MarkLinesWritten(buffer, end) with end one past the last
// line written. BlankLinesFrom(buffer, first) makes every line from `first` on blank;
// BlankLeadingLines(buffer, count) makes lines 0 to count - 1 blank and leaves the rest as they are.
void MarkLinesWritten(LineRecord* buffer, uint32_t end);
void BlankLinesFrom(LineRecord* buffer, uint32_t first);
void BlankLeadingLines(LineRecord* buffer, uint32_t count);
inline void BlankLineBuffer() {
    BlankLinesFrom(g_LineBuffer, 0);
}
inline void BlankICommandLineBuffer() {
    BlankLinesFrom(g_ICommandLineBuffer, 0);
}
// Lines that may not be blank (for tests and benchmarks).
uint32_t WrittenLines(const LineRecord* buffer);

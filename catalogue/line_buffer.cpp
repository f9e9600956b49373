/*
 * Defines the two line buffers and keeps, for each, how many leading lines may hold anything but
 * blanks, so blanking writes only those lines. Writers report their reach with MarkLinesWritten,
 * and the blanking calls shrink it.
 */
#include "catalogue/line_buffer.h"

#include <algorithm>
#include <cstring>

LineRecord g_LineBuffer[kLineBufferLines];
LineRecord g_ICommandLineBuffer[kICommandLineBufferLines];

namespace {

struct Extent {
    LineRecord* Lines;
    uint32_t Size;
    uint32_t Written;  // zero bytes at start: nothing is known to be blank
};
// Written starts at the full size because the buffers start as zero bytes, so the first blanking
// covers every line.
Extent g_Extents[] = {
    {g_LineBuffer, kLineBufferLines, kLineBufferLines},
    {g_ICommandLineBuffer, kICommandLineBufferLines, kICommandLineBufferLines},
};

// Any other buffer gets nullptr, and the calls then do nothing.
Extent* ExtentOf(const LineRecord* buffer) {
    for (Extent& e : g_Extents) {
        if (e.Lines == buffer) return &e;
    }
    return nullptr;
}

}  // namespace

void LineRecord::Blank() {
    std::memset(Text, ' ', sizeof Text);
}

void MarkLinesWritten(LineRecord* buffer, uint32_t end) {
    Extent* e = ExtentOf(buffer);
    // Written only grows here, capped at Size: end 90,000 gives 73,000.
    if (e != nullptr) e->Written = std::max(e->Written, std::min(end, e->Size));
}

void BlankLinesFrom(LineRecord* buffer, uint32_t first) {
    Extent* e = ExtentOf(buffer);
    if (e == nullptr || first >= e->Written) return;
    std::memset(e->Lines + first, ' ', static_cast<size_t>(e->Written - first) * kLineRecordChars);
    e->Written = first;
}

void BlankLeadingLines(LineRecord* buffer, uint32_t count) {
    Extent* e = ExtentOf(buffer);
    if (e == nullptr) return;
    // Written stays as it was when count is below it, since lines past count may still hold text.
    if (count >= e->Written) {
        BlankLinesFrom(buffer, 0);
        return;
    }
    std::memset(e->Lines, ' ', static_cast<size_t>(count) * kLineRecordChars);
}

uint32_t WrittenLines(const LineRecord* buffer) {
    const Extent* e = ExtentOf(buffer);
    return e != nullptr ? e->Written : 0;
}

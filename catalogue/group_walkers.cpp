#include "catalogue/group_walkers.h"

#include <cstring>

#include "catalogue/command_catalogue.h"
#include "catalogue/command_runner.h"
#include "catalogue/line_buffer.h"
#include "engine/image.h"
#include "engine/station_keys.h"
#include "engine/terminal.h"

uint32_t g_FirstRejectedLine;

namespace {

constexpr uint8_t kKeyRequestWaiting = 6;
constexpr uint8_t kReplayLastKey = 32;
constexpr uint16_t kReplayLastFunction = 999;

// The first "c" of the console text, or kConsoleTextChars.
int FirstReadMark(const char* text) {
    const void* c = std::memchr(text, 'c', kConsoleTextChars);
    return c != nullptr ? static_cast<int>(static_cast<const char*>(c) - text) : kConsoleTextChars;
}

bool HasRefusalMark(const char* text) {
    const char* end = text + kConsoleTextChars - 2;
    for (const char* p = text; p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, '-', static_cast<size_t>(end - p)));
        if (p == nullptr) return false;
        if (p[1] == '-' && p[2] == 'P') return true;
    }
    return false;
}

// Rows of a group, never more than the buffer holds.
uint32_t GroupLines(int group) {
    const uint32_t rows = CommandGroupRows(group);
    return rows < kLineBufferLines ? rows : kLineBufferLines;
}

void RenderLine(LineRecord& line, const CatalogueRow& key, const CatalogueRow& templ) {
    line.Blank();
    const size_t length = strnlen(key.Text, kLineKeyChars);
    TypeConsoleKeys(key.Text, length);
    std::memcpy(line.Field(kLineKeyColumn), key.Text, length);

    const int mark = FirstReadMark(g_ConsoleText);
    const int shown = mark < kConsoleTextChars ? mark + 1 : kConsoleTextChars;
    std::memcpy(line.Field(kLineDisplayColumn), g_ConsoleText, static_cast<size_t>(shown));
    if (mark < kConsoleTextChars) {
        int from = mark - 1;
        while (from >= 0 && g_ConsoleText[from] != '-' && g_ConsoleText[from] != '=') --from;
        int length = mark - (from + 1);
        if (length > static_cast<int>(kLineValueChars)) length = kLineValueChars;
        std::memcpy(line.Field(kLineValueColumn), g_ConsoleText + from + 1, static_cast<size_t>(length));
    }
    std::memcpy(line.Field(kLineTemplateColumn), templ.Text, strnlen(templ.Text, kLineTemplateChars));
}

// Keys the template with the line's value in its blanks. A blank of the template takes the next
// value character that is not a comma (commas are never keyed and use up no blank); a blank value
// character is taken without a key; the value ends at its NUL or after its 32 columns.
void ReplayLine(LineRecord& line, const CatalogueRow& templ) {
    const char* value = line.Field(kLineValueColumn);
    char keys[kCatalogueRowChars + kLineValueChars];  // the template's characters and the value's
    size_t count = 0;
    uint32_t cursor = 0;
    for (size_t t = 0; t < kCatalogueRowChars && templ.Text[t] != '\0'; ++t) {
        if (templ.Text[t] != ' ') {
            keys[count++] = templ.Text[t];
            continue;
        }
        while (cursor < kLineValueChars && value[cursor] == ',') ++cursor;
        if (cursor >= kLineValueChars || value[cursor] == '\0') continue;
        const char c = value[cursor++];
        if (c != ' ') keys[count++] = c;
        // A value longer than its run of blanks (a template of fewer blanks than the value shows)
        // is keyed whole at the end of the run: cut short, it could never be restored.
        const bool runEnds = t + 1 >= kCatalogueRowChars || templ.Text[t + 1] != ' ';
        while (runEnds && cursor < kLineValueChars && value[cursor] != '\0') {
            const char rest = value[cursor++];
            if (rest != ',' && rest != ' ') keys[count++] = rest;
        }
    }
    TypeConsoleKeys(keys, count);
    std::memcpy(line.Field(kLineReplayColumn), g_ConsoleText, kLineReplayChars);
}

uint16_t PackBcd(uint16_t value) {
    return static_cast<uint16_t>(((value / 1000 % 10) << 12) | ((value / 100 % 10) << 8) |
                                 ((value / 10 % 10) << 4) | (value % 10));
}

}  // namespace

void ApplyReplayKeyRequest() {
    const ProgrammingContext& ctx = g_ProgrammingContext;
    const uint8_t station = ctx.RequestStation;
    const uint8_t key = ctx.RequestKey;
    const uint16_t function = ctx.RequestCode;
    if (key < 1 || key > kReplayLastKey || function > kReplayLastFunction) return;
    uint8_t* record = StationKeyRecord(station);  // nullptr outside 1-128
    if (record == nullptr) return;

    uint8_t* entry = record + 2 * (key - 1);
    const uint8_t before[2] = {entry[0], entry[1]};
    AssignStationKey(station, key, PackBcd(function));
    if (entry[0] == before[0] && entry[1] == before[1]) return;
    for (unsigned k = 1; k <= kReplayLastKey; ++k) {
        uint8_t* other = record + 2 * (k - 1);
        if (k == key || other[0] != entry[0] || other[1] != entry[1]) continue;
        other[0] = kKeyEntryKindEmpty;
        other[1] = 0;
    }
}

int RenderCommandGroup(char group) {
    const int g = CommandGroupIndex(group);
    if (g < 0) return 3;
    const CatalogueRow* keys = g_CommandKeys[g];
    const CatalogueRow* templates = g_CommandTemplates[g];
    const uint32_t rows = GroupLines(g);
    BlankLinesFrom(g_LineBuffer, rows);
    for (uint32_t n = 0; n < rows; ++n) RenderLine(g_LineBuffer[n], keys[n], templates[n]);
    MarkLinesWritten(g_LineBuffer, rows);
    return 0;
}

int ReplayCommandGroup(char group) {
    g_FirstRejectedLine = 0;
    const int g = CommandGroupIndex(group);
    if (g < 0) return 2;
    const CatalogueRow* templates = g_CommandTemplates[g];
    const uint32_t rows = GroupLines(g);
    bool rejected = false;
    for (uint32_t n = 0; n < rows; ++n) {
        ReplayLine(g_LineBuffer[n], templates[n]);
        if (!rejected && HasRefusalMark(g_ConsoleText)) {
            g_FirstRejectedLine = n;
            rejected = true;
        }
        if (g_ProgrammingContext.EntryResult == kKeyRequestWaiting) ApplyReplayKeyRequest();
    }
    MarkLinesWritten(g_LineBuffer, rows);
    return rejected ? 1 : 0;
}

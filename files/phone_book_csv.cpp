#include "files/phone_book_csv.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

#include "catalogue/command_runner.h"
#include "catalogue/line_buffer.h"
#include "catalogue/phone_book_lists.h"
#include "catalogue/speed_dial_store.h"
#include "engine/conversions.h"
#include "engine/terminal.h"
#include "platform/cp932.h"
#include "platform/text.h"

int g_PhoneBookCsvMode = 0;

namespace {

constexpr unsigned kCsvListLines = 10000;

std::string Cp932(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value_or(std::string());
}

// A field of a list line: its columns up to the first NUL.
std::string_view LineField(const char* line, unsigned column, unsigned chars) {
    return std::string_view(line + column, strnlen(line + column, chars));
}

using platform::CopyText;
using platform::IsDigit;

// Cut to `limit` bytes, one less when the last byte kept would be the first half of a double-byte
// character: the run of lead-range bytes that ends at the last byte, counted backwards, is odd.
std::string_view CutName(std::string_view name, size_t limit) {
    name = name.substr(0, std::min(name.size(), limit));
    size_t run = 0;
    for (size_t i = name.size(); i > 0 && platform::IsCp932LeadByte(static_cast<unsigned char>(name[i - 1]));
         --i)
        ++run;
    if (run % 2 == 1) name.remove_suffix(1);
    return name;
}

// The reading rules: cut to 20 bytes; '"', '\\', '<' and '>' become blanks; bytes 0x20-0xDF are
// kept; any other byte ends the reading.
std::string Reading(std::string_view field) {
    std::string out;
    for (char ch : field.substr(0, std::min<size_t>(field.size(), kSpeedDialReadingChars))) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b > 0xDF) break;
        out += (ch == '"' || ch == '\\' || ch == '<' || ch == '>') ? ' ' : ch;
    }
    return out;
}

// Splits CSV text into lines: CR LF ends a line, a CR followed by anything else is data. A line
// that reaches the work line's size without its end is dropped (it still counts as a line); the
// text after it starts the next one. The data ends at the end of the text or at a line that
// begins with a blank (what follows the bytes in the line buffer).
class CsvLines {
public:
    explicit CsvLines(std::string_view text) : m_Text(text) {}
    bool AtEnd() const { return m_Pos >= m_Text.size() || m_Text[m_Pos] == ' '; }
    bool AtEndOfText() const { return m_Pos >= m_Text.size(); }
    std::string_view Peek(size_t n) const { return m_Text.substr(m_Pos, n); }
    // The next line without its end; nothing for a dropped line.
    std::optional<std::string_view> Next() {
        const size_t start = m_Pos;
        size_t i = m_Pos;
        while (i < m_Text.size()) {
            if (i - start >= kCsvWorkLineChars) {
                m_Pos = i;
                return std::nullopt;
            }
            if (m_Text[i] == '\r' && i + 1 < m_Text.size() && m_Text[i + 1] == '\n') {
                m_Pos = i + 2;
                return m_Text.substr(start, i - start);
            }
            ++i;
        }
        m_Pos = i;
        return m_Text.substr(start, i - start);  // a last line without its end is still read
    }

private:
    std::string_view m_Text;
    size_t m_Pos = 0;
};

// Fields of a line, split at ",".
struct CsvFields {
    std::string_view Field[8];
    unsigned Count = 0;
    bool EndsWithComma = false;
};
CsvFields SplitFields(std::string_view line, unsigned maxFields) {
    CsvFields f;
    size_t start = 0;
    while (f.Count < maxFields) {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos || f.Count + 1 == maxFields) {
            f.Field[f.Count++] = line.substr(start);
            break;
        }
        f.Field[f.Count++] = line.substr(start, comma - start);
        start = comma + 1;
    }
    f.EndsWithComma = !line.empty() && line.back() == ',';
    return f;
}

uint16_t LeadingNumber(std::string_view line) {
    char digits[5] = {};
    for (size_t i = 0; i < 4 && i < line.size(); ++i) digits[i] = line[i];
    return ParseNumber4(digits);
}

int GroupValue(std::string_view group) {
    int value = 0;
    bool any = false;
    for (char c : group) {
        if (!IsDigit(c)) break;
        value = value * 10 + (c - '0');
        any = true;
    }
    return any ? value : 0;
}

}  // namespace

const std::string& SpeedDialCsvHeader() {
    static const std::string header = Cp932("短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G");
    return header;
}
const std::string& ExtensionCsvHeader() {
    static const std::string header = Cp932("収容位置,内線番号,内線名称,ヨミガナ");
    return header;
}

namespace {

// The header, then one CSV line per rendered list line: `fields` gives the fields of a line.
template <typename Fields>
int WriteCsvLines(std::string& out, const std::string& header, Fields fields) {
    out += header;
    out += "\r\n";
    unsigned n = 0;
    for (; n < kCsvListLines && !g_LineBuffer[n].EndsList(); ++n) {
        bool first = true;
        for (std::string_view field : fields(g_LineBuffer[n].Text)) {
            if (!first) out += ',';
            out += field;
            first = false;
        }
        out += "\r\n";
    }
    return n > 0 ? 1 : 0;
}

}  // namespace

int WriteSpeedDialCsv(std::string& out) {
    return WriteCsvLines(out, SpeedDialCsvHeader(), [](const char* line) {
        const std::string_view group = LineField(line, kSpeedDialLineGroupColumn, kSpeedDialLineGroupChars);
        // The trunk-group digit stands right after the group.
        const unsigned trunk = kSpeedDialLineGroupColumn + (group.size() == 1 ? 2 : 3);
        return std::array<std::string_view, 7>{
            std::string_view(line + kSpeedDialLineEntryColumn, 4),
            LineField(line, kSpeedDialLineNumberColumn, kSpeedDialLineNumberChars),
            LineField(line, kSpeedDialLineNameColumn, kSpeedDialLineNameChars),
            LineField(line, kSpeedDialLineReadingColumn, kSpeedDialLineReadingChars),
            LineField(line, kSpeedDialLineUseColumn, kSpeedDialLineUseChars),
            group,
            LineField(line, trunk, 1),
        };
    });
}

int WriteExtensionCsv(std::string& out) {
    return WriteCsvLines(out, ExtensionCsvHeader(), [](const char* line) {
        const std::string_view port(line + kExtensionLinePortColumn, 3);
        return std::array<std::string_view, 4>{
            port.substr(0, std::min(port.find(' '), port.size())),
            LineField(line, kExtensionLineNumberColumn, kExtensionLineNumberChars),
            LineField(line, kExtensionLineNameColumn, kExtensionLineNameChars),
            LineField(line, kExtensionLineReadingColumn, kExtensionLineReadingChars),
        };
    });
}

void ParseSpeedDialCsvText(std::string_view text, int32_t listSize, int csvMode,
                           const SpeedDialStoreFn& store) {
    CsvLines lines(text);
    if (lines.AtEndOfText()) return;
    lines.Next();  // the header, whatever it holds
    const std::string_view first = lines.Peek(3);
    if (!(first.substr(0, 2) == "0," || first == "000")) return;

    for (int32_t k = 0; k < listSize && !lines.AtEnd(); ++k) {
        const std::optional<std::string_view> read = lines.Next();
        if (!read || read->empty() || !IsDigit((*read)[0])) continue;
        const std::string_view line = *read;
        const uint16_t entry = LeadingNumber(line);
        const CsvFields f = SplitFields(line, 8);

        SpeedDialText record{};
        CopyText(record.Number, sizeof record.Number, f.Field[1].substr(0, kSpeedDialNumberChars));
        const std::string_view name = f.Field[2];
        CopyText(record.Name, sizeof record.Name,
                 csvMode == 1 ? name.substr(0, kSpeedDialNameChars) : CutName(name, kSpeedDialNameChars));
        CopyText(record.Reading, sizeof record.Reading, Reading(f.Field[3]));
        CopyText(record.Use, sizeof record.Use, f.Field[4].substr(0, kSpeedDialUseChars));
        const std::string_view groupText = f.Field[5].substr(0, kSpeedDialGroupChars);

        // Trunk group.
        char trunk = '\0';
        if (csvMode == 1) {
            std::string_view rest = line;
            if (!rest.empty() && rest.back() == ',') rest.remove_suffix(1);
            if (!rest.empty()) trunk = rest.back();
        } else if (f.Count >= 7 && f.Field[6].size() == 1) {
            trunk = f.Field[6][0];
        } else if (f.Count >= 7 && f.Field[6].size() > 1) {
            trunk = '0';
        }
        record.TrunkGroup = static_cast<char>(trunk == '\0' ? 0xFF : static_cast<unsigned char>(trunk - '0'));

        int group = GroupValue(groupText);
        if (group < 1 || group > 15) group = 1;
        std::snprintf(record.Group, sizeof record.Group, "%02d", group);

        if (record.Number[0] != '\0') {
            const int use = SpeedDialUseValue(record.Use);
            char text[4] = {};
            if (use >= 1 && use <= 7) {
                std::snprintf(text, sizeof text, "%d", use);
            } else if ((use >= 101 && use <= 148) || use == 157 || use == 158) {
                std::snprintf(text, sizeof text, "%d", use);
            } else {
                std::memcpy(text, "1", 2);
            }
            CopyText(record.Use, sizeof record.Use, text);
        } else if (record.Name[0] == '\0' && record.Reading[0] == '\0') {
            std::memset(record.Use, 0, sizeof record.Use);
            std::memset(record.Group, 0, sizeof record.Group);
            record.TrunkGroup = 0;
        }
        store(entry, record);
        k = entry;
    }
}

void ParseExtensionCsvText(std::string_view text, const ExtensionStoreFn& store) {
    CsvLines lines(text);
    if (lines.AtEndOfText()) return;
    lines.Next();  // the header
    // Only the text's end stops the reading: a line that begins with a blank is skipped like any
    // other line that does not begin with a digit.
    for (unsigned counter = 0; counter < kExtensionCsvLines && !lines.AtEndOfText(); ++counter) {
        const std::optional<std::string_view> read = lines.Next();
        if (!read || read->empty() || !IsDigit((*read)[0])) continue;
        const std::string_view line = *read;
        const uint16_t port = LeadingNumber(line);
        const CsvFields f = SplitFields(line, 5);

        std::string number;
        for (char c : f.Field[1]) {
            if (IsDigit(c) || c == '*' || c == '#' || c == '-' || c == 'M' || c == 'P') number += c;
            if (number.size() == kSpeedDialNumberChars) break;
        }
        // Only a plain extension number of up to four digits is keyed; anything else could
        // start or end another command, so the whole line is left out.
        bool plain = number.size() <= 4;
        for (char c : number) plain = plain && IsDigit(c);
        if (!plain) continue;

        SpeedDialText record{};
        CopyText(record.Number, sizeof record.Number, number);
        CopyText(record.Name, sizeof record.Name, CutName(f.Field[2], kExtensionBookTextChars));
        if (f.Count >= 5) {
            // A further "," after the reading: the reading up to it, bytes outside 0x20-0xDF
            // as blanks; the rest of the line is ignored.
            std::string reading(
                f.Field[3].substr(0, std::min<size_t>(f.Field[3].size(), kSpeedDialReadingChars)));
            for (char& c : reading) {
                const unsigned char b = static_cast<unsigned char>(c);
                if (b < 0x20 || b > 0xDF) c = ' ';
            }
            CopyText(record.Reading, sizeof record.Reading, reading);
        } else {
            CopyText(record.Reading, sizeof record.Reading, Reading(f.Field[3]));
        }
        store(port, record);
    }
}

int ParseSpeedDialCsv(size_t byteCount) {
    MeasureSpeedDialList(0);
    const size_t limit = sizeof g_LineBuffer;
    const std::string_view text(g_LineBuffer[0].Text, std::min(byteCount, limit));
    ParseSpeedDialCsvText(text, g_ListSize, g_PhoneBookCsvMode, [](uint16_t entry, SpeedDialText& record) {
        return StoreSpeedDial(entry, record);
    });
    return 0;
}

int ParseExtensionCsv(size_t byteCount) {
    const size_t limit = sizeof g_LineBuffer;
    const std::string_view text(g_LineBuffer[0].Text, std::min(byteCount, limit));
    ParseExtensionCsvText(text, [](uint16_t port, SpeedDialText& record) {
        StoreExtensionBookEntry(0, port, record);
        if (port < 100 || port > 999) return;  // the command takes the port as three digits
        char command[48];
        std::snprintf(command, sizeof command, "*082%03u%s#", port, record.Number);
        RunCommandKeys(kCommandTerminal, command);
    });
    return 0;
}

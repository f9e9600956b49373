/*
 * Builds the four data files as whole strings and writes each with platform::WriteFileAtomically.
 * The .dat1 writer renders each settings group into the global line buffer and feeds it through
 * WriteDsetElements into a collector that escapes item lines. The .dat2 writer renders the
 * i-command lines and writes them as two sections. The phone-book writers rewrite the entry lines
 * of a CSV read from disk. Every format starts with FormatDataFileHead, and an empty result makes
 * the writer return 0 without writing the target.
 */
#include "files/data_files.h"

#include <cstdio>
#include <cstring>

#include "catalogue/group_walkers.h"
#include "catalogue/key_assignments.h"
#include "catalogue/line_buffer.h"
#include "files/dset_files.h"
#include "files/transfer_files.h"
#include "files/user_record.h"
#include "files/xml_text.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/text.h"
#include "platform/ui_services.h"

namespace {

// Settings groups written into a .dat1 file, in this order; groups 2 and 4 are not among them.
constexpr char kGroupsOfSettings[] = {'0', '1', '3', '5', '6', '7', '8', '9'};
constexpr char kRootEnd[] = "</root>";

// Collects the elements of one rendered group; item lines are escaped, tag lines kept.
class Dat1Elements : public DsetOutput {
public:
    explicit Dat1Elements(std::string& out) : m_Out(out) {}
    // Only complete lines go out; text after the last line feed waits in m_Pending for the next
    // call or for Flush. A line starting with '<' is a tag and is kept as is, any other line is
    // escaped, and each line feed becomes CR LF.
    bool Write(std::string_view text) override {
        m_Pending.append(text);
        size_t pos = 0;
        for (size_t nl; (nl = m_Pending.find('\n', pos)) != std::string::npos; pos = nl + 1) {
            const std::string_view line(m_Pending.data() + pos, nl - pos);
            if (!line.empty() && line.front() == '<') {
                m_Out.append(line);
            } else {
                m_Out.append(EscapeXmlText(line));
            }
            m_Out.append("\r\n");
        }
        m_Pending.erase(0, pos);
        return true;
    }
    // Writes the unterminated remainder, escaped and with no line end; called after each group so
    // none of it is lost.
    void Flush() {
        m_Out.append(EscapeXmlText(m_Pending));
        m_Pending.clear();
    }

private:
    std::string& m_Out;
    std::string m_Pending;
};

// True when a ';' lies at most six bytes after the '&', as in "&#38;", where it is four bytes on.
bool IsEntityEnd(std::string_view text, size_t amp) {
    const size_t semi = text.find(';', amp);
    return semi != std::string_view::npos && semi - amp <= 6;
}

// The phone-book body: each entry line of the CSV (after the user record and the header) with
// its line end rewritten by `lineEnd` (entry count from 1).
template <typename LineEnd>
void AppendCsvEntries(std::string& out, std::string_view csv, int commaFlag, LineEnd lineEnd) {
    size_t pos = 0;
    unsigned skipped = 0;
    unsigned count = 0;
    while (pos < csv.size()) {
        std::string line(platform::NextLineNoCr(csv, pos));
        // The first two lines are skipped whatever they hold, empty ones included.
        if (skipped < 2) {
            ++skipped;
            continue;
        }
        // Lines not starting with a digit are dropped and do not advance the entry count.
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        // With commaFlag 1 an entry "12,34" is written as "12s34".
        if (commaFlag == 1) {
            for (char& c : line) {
                if (c == ',') c = 's';
            }
        }
        out.append(EscapeXmlText(line));
        out.append(lineEnd(++count));
    }
}

bool ReadSource(const std::string& source, std::string* csv) {
    return platform::ReadWholeFile(source, csv);
}

// `mode` 0600 for a file that carries the maintenance password (code 000).
int Commit(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    // An empty string means nothing was rendered: the target is not written and 0 is returned.
    if (bytes.empty()) return 0;
    return platform::WriteFileAtomically(path, bytes, mode) ? 1 : 0;
}

}  // namespace

std::string FormatDataFileHead(const std::tm& time) {
    char date[40];  // room for any field values, not only a real date
    std::snprintf(date, sizeof date, "%04d%02d%02d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday);
    std::string record = FormatUserRecord(time);
    std::string head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<CHECK>\r\n";
    head += date;
    head += "\r\n</CHECK>\r\n<USER>\r\n";
    head += EscapeXmlText(record);
    head += "</USER>\r\n";
    return head;
}

std::string FormatDat1File(const std::tm& time) {
    std::string out = FormatDataFileHead(time);
    out.reserve(out.size() + (size_t(3) << 20));
    // kept outlives the loop, so blocks of codes 084 and 085 captured in an earlier group are
    // still there when group '9' reaches code 9535.
    DsetKeptBlocks kept;
    for (const char group : kGroupsOfSettings) {
        RenderCommandGroup(group);
        // One group that renders nothing abandons the whole file.
        if (g_LineBuffer[0].EndsList()) return {};
        Dat1Elements elements(out);
        WriteDsetElements(elements, kept, group == '9' ? 4 : 3);
        elements.Flush();
    }
    out += kRootEnd;
    return out;
}

std::string FitDat2Item(std::string_view item) {
    if (!item.empty() && item.back() == ',') item.remove_suffix(1);
    size_t keep = platform::Cp932CutLength(item, kDat2ItemBytes);
    // Worked case: a 30-byte item with "&#38;" at byte 24 is first cut to 27 bytes ending in
    // "&#3"; no ';' follows that '&' within the kept bytes, so keep drops to 24 and three blanks
    // pad the item.
    if (keep < item.size()) {
        const size_t amp = item.substr(0, keep).rfind('&');
        if (amp != std::string_view::npos && !IsEntityEnd(item.substr(0, keep), amp)) keep = amp;
    }
    std::string out(item.substr(0, keep));
    for (char& c : out) {
        if (c == '\0') c = ' ';
    }
    out.resize(kDat2ItemBytes, ' ');
    return out;
}

std::string FormatDat2Lines(const char* line, int phase, int reformatFlag, int firmwareFlag) {
    const std::string item = FormatMultimaLines(line, phase, firmwareFlag);
    std::string out;
    out.reserve(item.size());
    for (size_t i = 0; i < item.size(); ++i) {
        const std::string_view rest(item.data() + i, item.size() - i);
        // "A&B" becomes "A&#38;B", while "&#60;" passes unchanged.
        if (item[i] == '&' && rest.substr(0, 5) != "&#60;" && rest.substr(0, 5) != "&#62;") {
            out.append("&#38;");
        } else if (item[i] == '\0') {
            out.push_back(' ');
        } else {
            out.push_back(item[i]);
        }
    }
    return out;
}

std::string FormatDat2File(const std::tm& time, int reformatFlag, int progressFlag, int firmwareFlag) {
    intptr_t step = 0;
    if (progressFlag == 1) platform::PostProgress(kFileCreationCaption, platform::kProgressStep, step++);
    RenderICommands(kICommandRecordKind);
    if (progressFlag == 1) platform::PostProgress(kFileCreationCaption, platform::kProgressStep, step++);
    if (g_ICommandLineBuffer[0].EndsList()) return {};

    std::string out = FormatDataFileHead(time);
    // index carries over from the i92 section to the i14 section, so every i92 line must precede
    // the i14 lines; a section stops at the first line whose characters 1 and 2 differ from its
    // name.
    uint32_t index = 0;
    for (const char* kind : {"i92", "i14"}) {
        const int phase = kind[1] == '9' ? 0 : 1;
        out += '<';
        out += kind;
        out += ">\r\n";
        for (; index < kICommandLineBufferLines; ++index) {
            const LineRecord& record = g_ICommandLineBuffer[index];
            if (record.EndsList() || record.Text[1] != kind[1] || record.Text[2] != kind[2]) break;
            platform::PumpEvents();
            char line[81];
            // The formatter gets a NUL-terminated string of at most 80 characters.
            std::memcpy(line, record.Text, 80);
            line[80] = '\0';
            const std::string item = FormatDat2Lines(line, phase, reformatFlag, firmwareFlag);
            if (phase == 0) {
                // The test is made on the unfitted item; the one starting "148_36@" ends the
                // one-touch lines and has no trailing comma.
                const bool last = item.rfind("148_36@", 0) == 0;
                out += FitDat2Item(item);
                out += last ? "\r\n" : ",\r\n";
            } else {
                out += item;
                out += "\r\n";
            }
        }
        out += "</";
        out += kind;
        out += ">\r\n";
        // Progress advances after a section only when the running line index is a multiple of 10.
        if (progressFlag == 1 && index % 10 == 0) {
            platform::PostProgress(kFileCreationCaption, platform::kProgressStep, step++);
        }
    }
    out += kRootEnd;
    return out;
}

std::string FormatDat3File(std::string_view csv, const std::tm& time) {
    std::string out = FormatDataFileHead(time);
    out += "<systan>\r\n";
    // Each entry ends with a comma and CR, except entry 10000, which ends with CR alone.
    AppendCsvEntries(out, csv, 0, [](unsigned n) { return n == 10000 ? "\r" : ",\r"; });
    out += "</systan>\r\n";
    out += kRootEnd;
    return out;
}

std::string FormatDat4File(std::string_view csv, const std::tm& time, int commaFlag) {
    std::string out = FormatDataFileHead(time);
    out += "<naisen>\r\n";
    // Extension entries end with a comma and a bare LF, unlike the CR LF of the tags.
    AppendCsvEntries(out, csv, commaFlag, [](unsigned) { return ",\n"; });
    out += "</naisen>\r\n";
    out += kRootEnd;
    return out;
}

int WriteDat1File(const std::string& path, int flag) {
    return Commit(path, FormatDat1File(ReadLocalTime()), 0600);
}

int WriteDat2File(const std::string& path, int reformatFlag, int progressFlag, int firmwareFlag) {
    return Commit(path, FormatDat2File(ReadLocalTime(), reformatFlag, progressFlag, firmwareFlag));
}

int WriteDat3File(const std::string& source, const std::string& target) {
    std::string csv;
    // An unreadable CSV ends the save with 0 before anything is built.
    if (!ReadSource(source, &csv)) return 0;
    return Commit(target, FormatDat3File(csv, ReadLocalTime()));
}

int WriteDat4File(const std::string& source, const std::string& target, int commaFlag) {
    std::string csv;
    if (!ReadSource(source, &csv)) return 0;
    return Commit(target, FormatDat4File(csv, ReadLocalTime(), commaFlag));
}

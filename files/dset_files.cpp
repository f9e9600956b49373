/*
 * Turns the rendered command lines of the global line buffer into dset elements and writes them
 * into a caller's DsetOutput or into the text files of one group. FormatDsetItems parses a line
 * from its '=' into an item of '@', '_' and 's' separators, using the cached field widths of the
 * code and the quirk and empty-value tables. WriteDsetElements gathers consecutive rows of one
 * code into an "<hNNN>" element, adds fixed blocks at codes 081 and 9419, moves code 830 after 831
 * and repeats the kept 084 and 085 blocks after 9535. The output decides where a new file starts;
 * DsetFiles does so from per-group tables of codes and row keys.
 */
#include "files/dset_files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/group_walkers.h"
#include "catalogue/line_buffer.h"
#include "engine/descriptors.h"
#include "platform/atomic_file.h"
#include "platform/text.h"
#include "platform/ui_services.h"

// Digit count taken from row 0 of code 080 at column 22; FormatH082Items writes that many zeros
// per port, so code 080 must be formatted before code 081 brings in the h082 block.
int g_DsetNumberLength = 0;
// Blocks of codes 084 and 085 from the last successful group 0 write; WriteDsetFiles starts every
// group from a copy.
DsetKeptBlocks g_DsetKeptBlocks;

namespace {

using platform::IsDigit;

bool IsOneOf(int code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Only the leading digits count: "9419" gives 9419, "08A" gives 8, and a non-digit first character
// gives 0.
int CodeNumber(std::string_view code) {
    int n = 0;
    for (char c : code) {
        if (!IsDigit(c)) break;
        n = n * 10 + (c - '0');
    }
    return n;
}

// An empty value shown as "c" at `tested` is replaced by `text` at `at`.
struct EmptyValuePatch {
    std::initializer_list<int> Codes;
    uint8_t Tested;
    uint8_t At;
    const char* Text;
};
// Only the first row listing a code applies. For code 35 a 'c' at column 22 becomes "0c" there, so
// the value reads 0; for codes 165 and 166 the test is at 25 but "1,0c" is written from 23.
const EmptyValuePatch kEmptyValuePatches[] = {
    {{35}, 22, 22, "0c"},         {{89, 103, 141, 162}, 23, 23, "0c"},
    {{83}, 20, 20, "00"},         {{142, 168}, 23, 23, "00000c"},
    {{163}, 20, 20, "0c"},        {{164}, 20, 20, "00000c"},
    {{165, 166}, 25, 23, "1,0c"}, {{361}, 25, 25, "00000c"},
    {{371}, 23, 23, "0c"},        {{423}, 23, 23, "0c"},
    {{615}, 26, 26, "0c"},        {{690}, 25, 25, "0c"},
    {{726}, 24, 24, "0c"},        {{9210}, 25, 25, "000c"},
    {{9233}, 25, 25, "000c"},     {{9284}, 27, 27, "00000c"},
    {{9306}, 23, 23, "00000c"},   {{9308}, 24, 24, "000000c"},
    {{9329}, 24, 24, "000000c"},  {{9400, 9428, 9412}, 23, 23, "0c"},
    {{9401}, 25, 25, "  "},       {{9405, 9406, 9430, 9437}, 21, 21, "0c"},
    {{9420, 9435}, 24, 24, "0c"}, {{9521, 9522}, 25, 25, "0c"},
    {{9541}, 29, 29, "999c"},
};

void PatchEmptyValue(char* text, int code) {
    // Code 619 also needs '1' at column 26 before its value at 28 is set to "0c".
    if (code == 619) {
        if (text[28] == 'c' && text[26] == '1') std::memcpy(text + 28, "0c", 2);
        return;
    }
    for (const EmptyValuePatch& p : kEmptyValuePatches) {
        if (!IsOneOf(code, p.Codes)) continue;
        // The text is copied without its NUL, so only its own characters are overwritten.
        if (text[p.Tested] == 'c') std::memcpy(text + p.At, p.Text, std::strlen(p.Text));
        return;
    }
}

// The 110 fixed lines that precede the item of code 081's row 00.
const std::string& Code081Lines() {
    static const std::string lines = [] {
        std::string s;
        char buf[16];
        // Gives "99@0," to "99@9," and then "99@00," to "99@99,", one per line.
        for (int i = 0; i <= 9; ++i) s.append(buf, std::snprintf(buf, sizeof buf, "99@%d,\n", i));
        for (int i = 0; i <= 99; ++i) s.append(buf, std::snprintf(buf, sizeof buf, "99@%02d,\n", i));
        return s;
    }();
    return lines;
}

const std::string& Code9419Lines() {
    static const std::string lines = [] {
        std::string s;
        char buf[16];
        // Ports 101 to 148, 48 lines such as "101s@0,".
        for (int port = 101; port <= 148; ++port)
            s.append(buf, std::snprintf(buf, sizeof buf, "%ds@%s,\n", port, "0"));
        return s;
    }();
    return lines;
}

std::string CodeText(const char* line, uint32_t codeChars) {
    return std::string(line + 1, codeChars);
}

// The field widths of a code. The rows of a code come one after another: the widths of the last
// code are kept.
struct CodeWidths {
    const CommandDescriptor* Table = nullptr;
    int Code = -1;
    int Fields = 0;
    int Widths[16] = {};

    int Width(int k) const { return k >= 0 && k < Fields ? Widths[k] : 0; }
};
// One cached entry: widths are fetched again only when the code or the descriptor table changes,
// so consecutive rows of one code cost one lookup. The next call for another code overwrites what
// the returned reference shows.
const CodeWidths& WidthsOf(int code) {
    static CodeWidths last;
    if (last.Table != g_CommandDescriptors || last.Code != code) {
        last.Table = g_CommandDescriptors;
        last.Code = code;
        std::memset(last.Widths, 0, sizeof last.Widths);
        last.Fields = GetFieldWidths(code, last.Widths);
    }
    return last;
}

// Where an item of a code departs from the common rules.
struct DsetQuirks {
    bool HexLetters = false;         // A-F (either case) are value digits
    bool KeepsLetters = false;       // letters are kept, "c " ends the item, "- " opens the value
    bool IndexCommaAfterS = false;   // a "," between index digits after an "s" writes "_" (else nothing)
    bool IndexCommaAsValue = false;  // a "," between index digits before any "s" writes "@" (else "_")
    int BlankWidth = 0;              // blanks of an empty value (0: the field's width)
};
struct DsetQuirkRow {
    int Code;
    DsetQuirks Quirks;
};
constexpr DsetQuirkRow kDsetQuirks[] = {
    {3, {.KeepsLetters = true}},         {110, {.IndexCommaAfterS = true}},
    {160, {.IndexCommaAfterS = true}},   {180, {.IndexCommaAfterS = true}},
    {305, {.IndexCommaAfterS = true}},   {310, {.IndexCommaAfterS = true}},
    {311, {.IndexCommaAfterS = true}},   {312, {.IndexCommaAfterS = true}},
    {313, {.IndexCommaAfterS = true}},   {360, {.IndexCommaAsValue = true}},
    {366, {.IndexCommaAfterS = true}},   {9272, {.IndexCommaAsValue = true}},
    {9307, {.IndexCommaAsValue = true}}, {9311, {.IndexCommaAsValue = true}},
    {9334, {.IndexCommaAsValue = true}}, {9337, {.IndexCommaAsValue = true}},
    {9401, {.BlankWidth = 12}},          {9520, {.HexLetters = true}},
};
// Linear search; a code without a row gets the defaults, all false with BlankWidth 0.
const DsetQuirks& QuirksOf(int code) {
    static constexpr DsetQuirks kNone{};
    for (const DsetQuirkRow& row : kDsetQuirks) {
        if (row.Code == code) return row.Quirks;
    }
    return kNone;
}

}  // namespace

int CheckDsetValue(const char* line, std::string_view) {
    // Lines of 20 columns or fewer, or with "--P" at column 16, return 0 and are not formatted.
    const size_t length = strnlen(line, kDsetLineColumns);
    if (length <= 20) return 0;
    return std::memcmp(line + 16, "--P", 3) == 0 ? 0 : 1;
}

std::string FormatDsetItems(const char* line, std::string_view codeText, int) {
    char text[kDsetLineColumns + 1];
    std::memcpy(text, line, kDsetLineColumns);
    text[kDsetLineColumns] = '\0';

    // The '=' must lie in columns 16 to 20 and before the line's end; otherwise the item is just
    // "--P,".
    const char* equals = static_cast<const char*>(std::memchr(text + 16, '=', 5));
    if (equals == nullptr || static_cast<size_t>(equals - text) >= strnlen(text, kDsetLineColumns))
        return "--P,";

    const int code = CodeNumber(codeText);
    const CodeWidths& widths = WidthsOf(code);
    const DsetQuirks& quirks = QuirksOf(code);

    PatchEmptyValue(text, code);
    std::string item;
    if (code == 80 && text[20] == '0') g_DsetNumberLength = IsDigit(text[22]) ? text[22] - '0' : 0;
    if (code == 81 && text[20] == '0' && text[21] == '0') item = Code081Lines();

    const size_t end = strnlen(text, kDsetLineColumns);
    bool valuePart = false;
    bool sNoted = false;
    bool firstDash = true;
    int k = 0;
    // Worked case for a code with no quirk or patch row: "01,02-5c" after the '=' gives "01", then
    // '_' for a comma between digits outside the value, then "02", '@' for the dash, "5", and ','
    // for the closing 'c': "01_02@5,".
    for (size_t i = static_cast<size_t>(equals - text) + 1; i < end; ++i) {
        const char c = text[i];
        const char next = i + 1 < end ? text[i + 1] : '\0';
        if (IsDigit(c) || (quirks.HexLetters && platform::HexDigitValue(c) >= 0)) {
            item += c;
            continue;
        }
        if (quirks.KeepsLetters && platform::IsLetter(c)) {
            // For code 3, "c " ends the item; any other letter, a 'c' not followed by a blank
            // included, is kept.
            if (c == 'c' && next == ' ') {
                item += ',';
                return item;
            }
            item += c;
            continue;
        }
        if (c == '-') {
            if (next == ' ') {
                if (quirks.KeepsLetters) {
                    // For code 3 a dash and two blanks give an empty item, a dash and one blank is
                    // kept as "- ".
                    if (i + 2 < end && text[i + 2] == ' ') return std::string();
                    item += "- ";
                    valuePart = true;
                    firstDash = false;
                    continue;
                }
                // A dash and a blank write the current field as blanks: with width 3, "01- " gives
                // "01@   ,"; code 9401 uses 12 blanks; a field of width 0 gets only ",".
                if (widths.Width(k) > 0) {
                    item += '@';
                    if (widths.Fields > 0)
                        item.append(quirks.BlankWidth > 0 ? quirks.BlankWidth : widths.Width(k), ' ');
                }
                item += ',';
                return item;
            }
            // "--P" is written "@--P" and its last two characters are skipped.
            if (next == '-' && i + 2 < end && text[i + 2] == 'P') {
                item += "@--P";
                i += 2;
            } else if (quirks.KeepsLetters && !firstDash) {
                item += '-';
            } else {
                item += '@';
            }
            firstDash = false;
            valuePart = true;
            continue;
        }
        if (c == ',') {
            // In the value part each comma opens the next field. Before it, a comma not followed
            // by a digit writes 's'; one between index digits writes '_' or '@' by the quirks, or
            // after an 's' writes '_' only with IndexCommaAfterS.
            if (valuePart) {
                item += '@';
                ++k;
            } else if (!IsDigit(next)) {
                item += 's';
                sNoted = true;
            } else if (sNoted) {
                if (quirks.IndexCommaAfterS) item += '_';
            } else {
                item += quirks.IndexCommaAsValue ? '@' : '_';
            }
            continue;
        }
        if (c == 'c') {
            // A 'c' with no digit before it fills the current field with blanks; i-1 is at least
            // the '=', so the read stays inside the line.
            if (!IsDigit(text[i - 1])) item.append(widths.Width(k), ' ');
            item += ',';
            return item;
        }
        // Blanks, "#", "*", "s", "_", other letters and Shift-JIS bytes are left out.
    }
    // Reached when neither 'c' nor a dash and blank ends the value: the item has no final ','.
    return item;
}

std::string FormatH082Items() {
    static constexpr std::pair<int, int> kPortRuns[] = {{101, 158}, {161, 161}, {301, 378},
                                                        {601, 616}, {700, 727}, {738, 764},
                                                        {781, 800}, {821, 821}, {999, 999}};
    // Lengths outside 1 to 4 give no zeros; with 3 each line reads like "101@000,".
    const int length = g_DsetNumberLength >= 1 && g_DsetNumberLength <= 4 ? g_DsetNumberLength : 0;
    const std::string zeros(length, '0');
    std::string s;
    char buf[32];
    for (auto [first, last] : kPortRuns) {
        for (int port = first; port <= last; ++port)
            s.append(buf, std::snprintf(buf, sizeof buf, "%d@%s,\n", port, zeros.c_str()));
    }
    return s;
}

bool WriteDsetElements(DsetOutput& out, DsetKeptBlocks& kept, uint32_t codeChars) {
    // Text of code 830 waits here and is written after code 831's element.
    std::string held830;
    uint32_t n = 0;
    while (n < kLineBufferLines && !g_LineBuffer[n].EndsList()) {
        platform::PumpEvents();
        const std::string code = CodeText(g_LineBuffer[n].Text, codeChars);
        const int number = CodeNumber(code);
        const bool is830 = codeChars == 3 && code == "830";
        const bool is084 = codeChars == 3 && code == "084";
        const bool is085 = codeChars == 3 && code == "085";
        std::string* keptBlock = is084 ? &kept.Code084 : is085 ? &kept.Code085 : nullptr;
        const std::string opening = "<h" + code + ">\n";
        const std::string closing = "</h" + code + ">\n";

        // The h082 block goes out just before the element of code 081.
        if (codeChars == 3 && code == "081" && !out.Write("<h082>\n" + FormatH082Items() + "</h082>\n"))
            return false;
        std::string text = opening;
        if (codeChars == 4 && number == 9419) text += Code9419Lines();
        // A kept block is rebuilt from nothing each time its code is written.
        if (keptBlock != nullptr) keptBlock->clear();

        // Extends the run over following lines with the same code characters at column 1, up to
        // the end marker or the buffer's end.
        uint32_t last = n;
        while (last + 1 < kLineBufferLines && !g_LineBuffer[last + 1].EndsList() &&
               std::memcmp(g_LineBuffer[last + 1].Text + 1, code.data(), codeChars) == 0)
            ++last;
        const bool oneRow = last == n;

        // Text of the code so far goes out now, or into the held or kept block.
        auto flush = [&]() -> bool {
            if (is830) {
                held830 += text;
            } else {
                if (keptBlock != nullptr) *keptBlock += text;
                if (!out.Write(text)) return false;
            }
            text.clear();
            return true;
        };

        for (uint32_t row = n; row <= last; ++row) {
            platform::PumpEvents();
            const char* line = g_LineBuffer[row].Text;
            if (CheckDsetValue(line, code) == 1) {
                std::string item = FormatDsetItems(line, code);
                // A code with one row drops its item's final ','.
                if (oneRow && !item.empty() && item.back() == ',') item.pop_back();
                text += item;
                text += '\n';
            }
            // A split inside a code closes the element and root, moves to the next file and
            // reopens both there; after the last row the element closes anyway, and
            // SplitsAfterCode decides.
            if (row < last && out.SplitsAfterRow(line)) {
                text += closing;
                text += "</root>\n";
                if (!flush()) return false;
                if (!out.NextFile()) return false;
                text = "<root>\n" + opening;
            }
        }
        text += closing;
        if (!flush()) return false;
        if (codeChars == 3 && code == "831" && !held830.empty()) {
            if (!out.Write(held830)) return false;
            held830.clear();
        }
        // After code 9535 the kept 084 block is written again, then the 085 block.
        if (codeChars == 4 && number == 9535 && !out.Write(kept.Code084 + kept.Code085)) return false;
        if (out.SplitsAfterCode(code)) {
            if (!out.Write("</root>\n") || !out.NextFile() || !out.Write("<root>\n")) return false;
        }
        n = last + 1;
        out.CodeDone(n);
    }
    return true;
}

namespace {

// Example: in group 3, rows whose key starts "*312378#24" continue in dset-312-2.txt; AfterCode
// compares whole codes, AfterRow the start of a row's first kLineKeyChars characters.
struct DsetFileTable {
    int Group;
    const char* FirstFile;
    // Next file after a code ends, or after a row whose command begins with the key.
    std::vector<std::pair<std::string, std::string>> AfterCode;
    std::vector<std::pair<std::string, std::string>> AfterRow;
};

const std::vector<DsetFileTable>& DsetFileTables() {
    static const std::vector<DsetFileTable> tables = {
        {0, "dset-000.txt", {}, {}},
        {1, "dset-100.txt", {}, {}},
        {3,
         "dset-300-1.txt",
         {{"305", "dset-300-2.txt"},
          {"311", "dset-312-1.txt"},
          {"312", "dset-313-1.txt"},
          {"313", "dset-314.txt"},
          {"365", "dset-366-1.txt"},
          {"370", "dset-366-5.txt"}},
         {{"*312378#24", "dset-312-2.txt"},
          {"*312378#48", "dset-312-3.txt"},
          {"*312378#72", "dset-312-4.txt"},
          {"*313378#24", "dset-313-2.txt"},
          {"*313378#48", "dset-313-3.txt"},
          {"*313378#72", "dset-313-4.txt"},
          {"*366378#24", "dset-366-2.txt"},
          {"*366378#48", "dset-366-3.txt"},
          {"*366378#72", "dset-366-4.txt"}}},
        {5, "dset-500.txt", {}, {}},
        {6, "dset-600-1.txt", {{"642", "dset-600-2.txt"}}, {}},
        {7, "dset-700.txt", {}, {}},
        {8, "dset-800.txt", {}, {}},
        {9, "dset-9100.txt", {{"9295", "dset-9300.txt"}, {"9443", "dset-9500.txt"}}, {}},
    };
    return tables;
}

// A '/' is added only when the folder is not empty and lacks one.
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Text-mode file: every line feed becomes carriage return and line feed.
class DsetFiles : public DsetOutput {
public:
    DsetFiles(const DsetFileTable& table, std::string folder, bool progress)
        : m_Table(table), m_Folder(std::move(folder)), m_Progress(progress) {}

    // dset-000.txt gets mode 0600, every other file 0644. Open replaces m_File without calling
    // Commit, so NextFile commits first.
    bool Open(const std::string& name) {
        m_File = std::make_unique<platform::AtomicFile>(JoinPath(m_Folder, name),
                                                        name == "dset-000.txt" ? 0600 : 0644);
        return m_File->IsOpen();
    }
    bool Write(std::string_view text) override {
        m_Buffer.clear();
        m_Buffer.reserve(text.size() + text.size() / 8);
        for (char c : text) {
            if (c == '\n') m_Buffer += '\r';
            m_Buffer += c;
        }
        return m_File->Write(m_Buffer);
    }
    bool SplitsAfterCode(std::string_view code) override { return Find(m_Table.AfterCode, code, false); }
    bool SplitsAfterRow(const char* line) override {
        return Find(m_Table.AfterRow, std::string_view(line, kLineKeyChars), true);
    }
    bool NextFile() override {
        const bool committed = Close();
        return committed && Open(m_Next);
    }
    // Commits the current file; with none open it succeeds.
    bool Close() {
        if (!m_File) return true;
        bool ok = m_File->Commit();
        m_File.reset();
        return ok;
    }
    // m_Step starts at 1 because WriteDsetFiles posts steps 0 and 1 itself.
    void CodeDone(uint32_t nextLine) override {
        if (m_Progress && nextLine % 10 == 0)
            platform::PostProgress(kFileCreationCaption, platform::kProgressStep, ++m_Step);
    }
    int m_Step = 1;

private:
    // The first matching pair wins and its name goes into m_Next for the following NextFile.
    bool Find(const std::vector<std::pair<std::string, std::string>>& list, std::string_view text,
              bool prefix) {
        for (const auto& [key, name] : list) {
            const bool match = prefix ? text.substr(0, key.size()) == key : text == key;
            if (match) {
                m_Next = name;
                return true;
            }
        }
        return false;
    }
    const DsetFileTable& m_Table;
    std::string m_Folder;
    bool m_Progress;
    std::unique_ptr<platform::AtomicFile> m_File;
    std::string m_Next;
    std::string m_Buffer;
};

}  // namespace

int WriteDsetFiles(int group, const std::string& folder, int progressFlag, int firmwareFlag) {
    const bool progress = progressFlag == 1;
    if (progress) platform::PostProgress(kFileCreationCaption, platform::kProgressStep, 0);
    // Groups outside 0 to 9 give 0; groups 2 and 4 also give 0 below, having no file table.
    if (group < 0 || group > 9) return 0;
    RenderCommandGroup(static_cast<char>('0' + group));
    if (progress) platform::PostProgress(kFileCreationCaption, platform::kProgressStep, 1);
    if (g_LineBuffer[0].EndsList()) return 0;

    const auto& tables = DsetFileTables();
    auto table =
        std::find_if(tables.begin(), tables.end(), [&](const DsetFileTable& t) { return t.Group == group; });
    if (table == tables.end()) return 0;

    DsetFiles files(*table, folder, progress);
    if (!files.Open(table->FirstFile) || !files.Write("<root>\n")) return 0;
    // Works on a copy and stores it back only after a full group 0 write, so a failed write or
    // another group leaves g_DsetKeptBlocks unchanged.
    DsetKeptBlocks kept = g_DsetKeptBlocks;
    if (!WriteDsetElements(files, kept, group == 9 ? 4 : 3)) return 0;
    // The last file is committed only here.
    if (!files.Write("</root>\n") || !files.Close()) return 0;
    if (group == 0) g_DsetKeptBlocks = kept;
    return 1;
}

/*
 * Writes the transfer files. WriteSplitFiles reads a record-file CSV, keeps its entry lines and
 * spreads them over XML-wrapped files by a SplitPlan that gives the section name, the line end,
 * the later file names and the lines per file. The key items come from g_ICommandLineBuffer after
 * RenderICommands. Each line is cut into one item by FormatMultimaLines and written to the
 * one-touch file, then to the multima files, which the same line index runs through in turn.
 */
#include "files/transfer_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "catalogue/key_assignments.h"
#include "catalogue/line_buffer.h"
#include "files/dset_files.h"
#include "files/xml_text.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/text.h"
#include "platform/ui_services.h"

namespace {

using platform::IsDigit;

// Entry lines of a CSV as the record files write it: the user record and the header are skipped,
// then every line (up to its line feed, which is dropped) whose first character is a digit.
template <typename Emit>
void ForEachEntryLine(std::string_view source, Emit emit) {
    // The first two lines are skipped whatever they hold, even when empty; after that only lines
    // that start with a digit are passed on, and a false from `emit` ends the walk.
    size_t pos = 0;
    unsigned skipped = 0;
    while (pos < source.size()) {
        const std::string_view line = platform::NextLine(source, pos);
        if (skipped < 2) {
            ++skipped;
            continue;
        }
        if (line.empty() || !IsDigit(line[0])) continue;
        if (!emit(line)) return;
    }
}

// The entry line with its carriage return replaced by `lineEnd` (a line without one gets it too).
// An "&" (or angle bracket) of a name is written as its entity, as in the data files, so that the
// file stays a document the unit and the PC can read.
std::string EntryText(std::string_view line, int commaFlag, std::string_view lineEnd) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Escaped first: the entities bring no comma, so the comma step below changes only the text's
    // own commas.
    std::string text = EscapeXmlText(line);
    if (commaFlag == 1) {
        for (char& c : text)
            if (c == ',') c = 's';
    }
    text += lineEnd;
    return text;
}

// How one CSV is split: the section element wrapped around each file's lines, each line's end, the
// names of the later files and the lines each file takes.
struct SplitPlan {
    const char* Section;                          // "systan", "naisen"
    const char* LineEnd;                          // ",\n\n", ",\n"
    std::string (*NextName)(unsigned filesDone);  // file name after `filesDone` files
    unsigned (*LinesInFile)(unsigned fileIndex);  // 0 = no limit
};

std::string SysTanName(unsigned index) {
    char name[32];
    // The name carries the first entry index of the file: index 1 gives "sys-tan0500.txt" and
    // index 19 "sys-tan9500.txt".
    std::snprintf(name, sizeof name, "sys-tan%04u.txt", index * 500);
    return name;
}
unsigned SysTanLines(unsigned index) {
    // Files 0 to 18 take 500 lines each; file 19 has no limit and so takes every entry from 9,501
    // on.
    return index < 19 ? 500 : 0;
}

std::string NaisenName(unsigned index) {
    static const char* const kNames[] = {"naisen101.txt", "naisen144.txt", "naisen337.txt"};
    // Any index from 2 on names the last file.
    return kNames[index < 3 ? index : 2];
}
unsigned NaisenLines(unsigned index) {
    // The first two files take 43 lines each; the third takes all the rest.
    return index < 2 ? 43 : 0;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The slash is kept, so the later names join directly; a path without a slash puts the later
    // files in the current directory.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int WriteSplitFiles(const std::string& sourcePath, const std::string& firstTargetPath, int commaFlag,
                    const SplitPlan& plan) {
    std::string source;
    if (!platform::ReadWholeFile(sourcePath, &source)) return 0;
    const std::string folder = FolderOf(firstTargetPath);
    const std::string head = std::string("<root>\n\n<") + plan.Section + ">\n\n";
    const std::string tail = std::string("</") + plan.Section + ">\n\n</root>\n";

    // The first file takes the given path, not a name from the plan; later files are named beside
    // it.
    auto file = std::make_unique<platform::AtomicFile>(firstTargetPath);
    if (!file->IsOpen() || !file->Write(head)) return 0;
    unsigned fileIndex = 0;
    unsigned inFile = 0;
    bool ok = true;
    ForEachEntryLine(source, [&](std::string_view line) {
        const unsigned limit = plan.LinesInFile(fileIndex);
        // Checked before an entry is written, so a file filled by the last entry gets no empty
        // follower: exactly 500 speed-dial entries make only the first file.
        if (limit != 0 && inFile == limit) {
            // The next file is opened only when a further entry needs it.
            if (!file->Write(tail) || !file->Commit()) return ok = false;
            ++fileIndex;
            inFile = 0;
            file = std::make_unique<platform::AtomicFile>(folder + plan.NextName(fileIndex));
            if (!file->IsOpen() || !file->Write(head)) return ok = false;
        }
        ++inFile;
        if (!file->Write(EntryText(line, commaFlag, plan.LineEnd))) return ok = false;
        return true;
    });
    // The file being written is left without its tail or commit; the files committed before stay.
    if (!ok) return 0;
    return file->Write(tail) && file->Commit() ? 1 : 0;
}

// ---- Key items --------------------------------------------------------------------------------

constexpr unsigned kKeyLineColumns = 80;
// Columns of the 80-column key line: the label ends by column 49, the value letter stands at 64
// and the value digits begin at 66.
constexpr unsigned kLabelLastColumn = 49;
constexpr unsigned kValueLetterColumn = 64;
constexpr unsigned kValueDigitsColumn = 66;

}  // namespace

int WriteSysTanFiles(const std::string& sourcePath, const std::string& firstTargetPath, int commaFlag) {
    // Built once and kept; the plan holds only constant texts and function pointers.
    static const SplitPlan plan{"systan", ",\n\n", SysTanName, SysTanLines};
    return WriteSplitFiles(sourcePath, firstTargetPath, commaFlag, plan);
}

int WriteNaisenFiles(const std::string& sourcePath, const std::string& firstTargetPath, int commaFlag) {
    static const SplitPlan plan{"naisen", ",\n", NaisenName, NaisenLines};
    return WriteSplitFiles(sourcePath, firstTargetPath, commaFlag, plan);
}

std::string FormatMultimaLines(const char* source, int phase, int firmwareFlag) {
    char line[kKeyLineColumns];
    std::memcpy(line, source, kKeyLineColumns);
    // Only the one-touch form is changed: "D" at column 64 with "938" at 66-68 becomes "F,999"
    // over columns 64-68.
    if (phase == 0 && firmwareFlag != 1 && line[64] == 'D' && line[66] == '9' && line[67] == '3' &&
        line[68] == '8')
        std::memcpy(line + 64, "F,999", 5);

    std::string item;
    unsigned number = 0;
    unsigned digits = 0;
    char gathered[8] = {};
    // The scan starts at column 20. Digits gather until a "#", which moves them into the item with
    // a "_", as the station number; the "-" that follows the key digits builds the rest and ends
    // the item.
    for (unsigned i = 20; i < kKeyLineColumns; ++i) {
        platform::PumpEvents();
        const char c = line[i];
        if (IsDigit(c)) {
            // The gathered text keeps at most seven digits, while `number` takes every digit.
            if (digits < sizeof gathered - 1) gathered[digits++] = c;
            number = number * 10 + static_cast<unsigned>(c - '0');
            continue;
        }
        if (c == '#') {
            item += std::string(gathered, digits);
            item += '_';
            number = 0;
            digits = 0;
            continue;
        }
        if (c != '-') continue;

        char key[16];
        // With two or more digits, "805" gives key 05 of bank 8, written "05_8"; the bank is
        // always the single first digit.
        if (phase == 1 && digits >= 2) {
            // Bank digit first, then the key: "816" is key 16 of bank 8, written 16_8.
            std::snprintf(key, sizeof key, "%02d_%c",
                          std::atoi(std::string(gathered + 1, digits - 1).c_str()), gathered[0]);
        } else {
            // Only the last two digits count: key digits "1" become "01" and "123" become "23".
            std::snprintf(key, sizeof key, "%02u", number % 100);
        }
        item += key;
        item += '@';
        const char letter = line[kValueLetterColumn];
        if (letter == ' ' || letter == '\0') {
            // A missing letter is "Z@" in the one-touch form and nothing in the multima form.
            if (phase == 0) item += "Z@";
        } else {
            item += letter;
            item += phase == 0 ? '@' : '_';
        }
        for (unsigned v = kValueDigitsColumn; v < kValueDigitsColumn + 4; ++v) {
            if (line[v] != ' ' && line[v] != '\0') item += line[v];
        }
        // Traced for the one-touch form: "101_" then key "01@", letter "B@", digits "01" and "@"
        // give "101_01@B@01@" before the label.
        item += (line[kValueDigitsColumn] != ' ' && line[kValueDigitsColumn] != '\0') ? "@" : "Z@";

        // The label: after the "-" up to the blank and "c" that end the display, at most column 49.
        for (unsigned j = i + 1; j <= kLabelLastColumn; ++j) {
            const unsigned char b = static_cast<unsigned char>(line[j]);
            // A blank followed by "c" ends the label; a blank elsewhere is kept.
            if (b == ' ' && j + 1 <= kLabelLastColumn && line[j + 1] == 'c') break;
            if (platform::IsCp932LeadByte(b)) {
                // A lead byte on column 49 would leave its trail byte past the field, so the label
                // stops before it.
                if (j + 1 > kLabelLastColumn) break;  // never half a character
                item += line[j];
                item += line[j + 1];
                ++j;
                continue;
            }
            if (b == '<') {
                item += "&#60;";
            } else if (b == '>') {
                item += "&#62;";
                // A ">" is written as its entity and ends the label.
                break;
            } else {
                item += b == '\0' ? ' ' : static_cast<char>(b);
            }
        }
        while (!item.empty() && item.back() == ' ') item.pop_back();
        // The item that starts with the last key of station 148 in its form closes the list and so
        // gets no comma.
        const bool last = phase == 0 ? item.rfind("148_36@", 0) == 0 : item.rfind("148_16_8@", 0) == 0;
        if (!last) item += ',';
        return item;
    }
    // A line without a "-" ends here with only what the "#" steps moved in, and no comma.
    return item;
}

int WriteMultimaFiles(const std::string& oneTouchPath, const std::string& multimaPath, int progressFlag,
                      int firmwareFlag) {
    const bool progress = progressFlag == 1;
    int step = 0;
    if (progress) platform::PostProgress(kFileCreationCaption, platform::kProgressStep, step++);
    RenderICommands(kICommandRecordKind);
    if (progress) platform::PostProgress(kFileCreationCaption, platform::kProgressStep, step++);
    // An empty first line means the tables rendered nothing; no file is written then.
    if (g_ICommandLineBuffer[0].EndsList()) return 0;

    // The line index runs on from the one-touch file into the multima files: the first line whose
    // columns 1-2 are not "92" starts the multima part.
    uint32_t n = 0;
    // The one-touch keys.
    {
        platform::AtomicFile file(oneTouchPath);
        if (!file.IsOpen() || !file.Write("<root>\n\n<i92>\n\n")) return 0;
        for (; n < kICommandLineBufferLines && !g_ICommandLineBuffer[n].EndsList(); ++n) {
            const char* line = g_ICommandLineBuffer[n].Text;
            if (line[1] != '9' || line[2] != '2') break;
            platform::PumpEvents();
            if (!file.Write(FormatMultimaLines(line, 0, firmwareFlag) + "\n\n")) return 0;
        }
        if (!file.Write("</i92>\n\n</root>\n") || !file.Commit()) return 0;
    }
    // When every line was a one-touch line, no multima file is written and the result is still 1.
    if (n >= kICommandLineBufferLines || g_ICommandLineBuffer[n].EndsList()) return 1;

    // The multima buttons, twelve stations to a file.
    std::string base = multimaPath;
    const size_t at = base.rfind("multima.txt");
    // Without "multima.txt" in the path the multima files cannot be named; the one-touch file
    // stays written.
    if (at == std::string::npos) return 0;
    static const char* const kNames[] = {"multima101.txt", "multima113.txt", "multima125.txt",
                                         "multima137.txt"};
    unsigned fileIndex = 0;
    // Gives a file with its head written, or null when it cannot be opened or written.
    auto open = [&](unsigned index) {
        auto file = std::make_unique<platform::AtomicFile>(base.substr(0, at) + kNames[index]);
        if (!file->IsOpen() || !file->Write("<root>\n\n<i14>\n\n")) file.reset();
        return file;
    };
    auto file = open(fileIndex);
    if (!file) return 0;
    unsigned inLine = 0;
    for (; n < kICommandLineBufferLines && !g_ICommandLineBuffer[n].EndsList(); ++n) {
        platform::PumpEvents();
        const std::string item = FormatMultimaLines(g_ICommandLineBuffer[n].Text, 1, firmwareFlag);
        std::string text = item;
        // Items go four to a text line: every fourth is followed by "\n\n".
        if (++inLine == 4) {
            text += "\n\n";
            inLine = 0;
        }
        if (!file->Write(text)) return 0;
        if (progress && n % 10 == 0)
            platform::PostProgress(kFileCreationCaption, platform::kProgressStep, step++);
        const bool endsFile = item.rfind("112_16_8@", 0) == 0 || item.rfind("124_16_8@", 0) == 0 ||
                              item.rfind("136_16_8@", 0) == 0;
        // The last key of stations 112, 124 and 136 closes its file and opens the next; the fourth
        // file has no follower and takes every later item.
        if (endsFile && fileIndex + 1 < std::size(kNames)) {
            if (!file->Write("</i14>\n\n</root>\n") || !file->Commit()) return 0;
            file = open(++fileIndex);
            if (!file) return 0;
        }
    }
    return file->Write("</i14>\n\n</root>\n") && file->Commit() ? 1 : 0;
}

// The dset transfer files: every command group rendered into XML-like text in which each program
// code is an element holding one item per catalogue row. The settings data file shares the element
// writer and the item rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kFileCreationCaption[] = "ファイル作成中";

// Columns of a command line that the item rules read.
inline constexpr uint32_t kDsetLineColumns = 50;

// 1 when the line has a value to write: its text (columns 0-49 up to the first NUL) is longer
// than 20 characters and columns 16-18 do not read "--P".
int CheckDsetValue(const char* line, std::string_view code);

// The item of one command line: the display's index fields and values rewritten with "@", "_"
// and "s", ending in "," (no "," when the walk ran to column 49). Code 080 sets the number length
// of the "<h082>" block; the item of code 081's row 00 starts with its 110 fixed lines.
std::string FormatDsetItems(const char* line, std::string_view code, int flag = 0);

// The lines of the "<h082>" block (without its tags), each "port@zeros,\n".
std::string FormatH082Items();

// Number length of the "<h082>" block, as code 080 last set it (0: none).
extern int g_DsetNumberLength;

// The blocks of codes 084 and 085, written again after code 9535.
struct DsetKeptBlocks {
    std::string Code084;
    std::string Code085;
};
// Those of the last group-0 dset file written in the run.
extern DsetKeptBlocks g_DsetKeptBlocks;

// Where the element writer puts its text ("\n" line ends) and how it moves to further files.
class DsetOutput {
public:
    virtual ~DsetOutput() = default;
    virtual bool Write(std::string_view text) = 0;
    // True when the writer closes the file after this code (or, for a row key, after this row
    // while the code goes on) and opens the next one. The default never splits.
    virtual bool SplitsAfterCode(std::string_view code) { return false; }
    virtual bool SplitsAfterRow(const char* line) { return false; }
    // Closes the current file and opens the next; false when it cannot be created.
    virtual bool NextFile() { return false; }
    // Called after a code's last row, with the index of the line after it.
    virtual void CodeDone(uint32_t nextLine) {}
};

// Writes the element of every program code of the group rendered in g_LineBuffer, from line 0 to
// the first line that begins with a blank, with the special blocks (the "<h082>" block before
// code 081, the 48 lines of code 9419, code 830 held back until after code 831, codes 084 and 085
// kept in `kept` and written again after code 9535). `codeChars` is 3, or 4 for group 9. The
// "<root>" tags are the caller's. False when a further file could not be created.
bool WriteDsetElements(DsetOutput& out, DsetKeptBlocks& kept, uint32_t codeChars);

// Renders group 0-9 and writes its dset files into `folder`: 1 when written; 0 when the group has
// no rows or a file could not be written (the files finished before stay). With the progress flag
// 1, steps go to the "ファイル作成中" window. The firmware flag has no effect on these files.
int WriteDsetFiles(int group, const std::string& folder, int progressFlag, int firmwareFlag);

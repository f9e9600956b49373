/*
 * Turns the line buffers filled by the catalogue renderers into report pages. FillDataSheets picks
 * one of three fillers by print kind; each loops over pages through a SheetPage, which clears
 * layer 1, sets named text objects and hands the page to the preview or the printer, and each
 * filler returns 0 at the first call that fails. The command filler walks the sections of
 * kCommandSections and re-renders g_LineBuffer when a group ends, the key filler walks
 * g_ICommandLineBuffer, and the phone-book filler copies fixed columns of each line. Every filler
 * stops at a blank line or at its page limit.
 */
#include "app/print_fill.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "app/print_dialogs.h"
#include "catalogue/group_walkers.h"
#include "catalogue/key_assignments.h"
#include "catalogue/phone_book_lists.h"
#include "platform/cp932.h"
#include "platform/ui_services.h"

namespace {

// Titles indexed by section: 0..13 follow kCommandSections and 18 and 19 are the key sections; the
// others are not read by these fillers.
constexpr std::array<const char*, 20> kSectionTitles = {
    "保守・システム系コマンド",
    "外線発信系コマンド",
    "外線着信系コマンド",
    "外線保留・転送系コマンド",
    "外線系その他のコマンド",
    "内線系コマンド",
    "電話機に関するコマンド",
    "内線ボックスに関するコマンド",
    "外部機器に関するコマンド",
    "その他のコマンド",
    "ＩＳＤＮに関するコマンド",
    "課金に関するコマンド",
    "ＩＰに関するコマンド",
    "ディジタルコードレスに関するコマンド",
    "全データ設定",
    "電話帳",
    "内線電話帳",
    "全データシート",
    "ワンタッチ・内線ワンタッチ・ボックス設定",
    "マルチマワンタッチボタン設定",
};

// The command sheets: the group each section renders (0: the group before it goes on), its
// fixed page count, and for the sections that split group 9 the first program code of the next.
struct CommandSection {
    char Group;
    int Pages;
    int NextFirstCode;
};
constexpr std::array<CommandSection, 14> kCommandSections = {{
    {'0', 19, 0},
    {'1', 30, 0},
    {'3', 280, 0},
    {'5', 5, 0},
    {'6', 38, 0},
    {'7', 15, 0},
    {'8', 7, 0},
    {'9', 16, 9200},
    {0, 4, 9260},
    {0, 1, 9281},
    {0, 2, 9300},
    {0, 13, 9400},
    {0, 5, 9500},
    {0, 25, 0},
}};
// Sections 0..6 each hold one whole group, so a group ending there renders the next section's
// group.
constexpr size_t kLastGroupSection = 7;  // a group ending in this section or later ends the sheets

// Title index and page count of the two key sections; 11 + 39 gives the 50 of kKeySheetPages.
constexpr int kKeySectionTitles[] = {18, 19};
constexpr int kKeySectionPages[] = {11, 39};

// Each command page gets four column titles, and its line objects get a 9-point font through
// SetSized.
constexpr const char* kCommandColumnTitle = " コマンド ";
constexpr int kCommandColumns = 4;
constexpr double kCommandLineFontSize = 9.0;

struct Caption {
    const char* Object;
    const char* Text;
};
// Fixed captions set on every phone-book page by object name.
constexpr Caption kSpeedDialCaptions[] = {
    {"TitleMain", "電話帳"},      {"ShortTitle", "   短縮   "}, {"TelNOTitle", " 電話番号 "},
    {"KanjiTitle", " 名前 "},     {"KanaTitle", " ヨミガナ "},  {"UseTitle", " 用途 "},
    {"Tan_grpTitle", " 短縮Ｇ "}, {"Gai_grpTitle", " 外線Ｇ "},
};
constexpr Caption kExtensionCaptions[] = {
    {"TitleMain", "内線電話帳"},    {"ShortTitle", "  収容位置  "}, {"NaiNoTitle", " 内線番号 "},
    {"NaiNameTitle", " 内線名称 "}, {"NaiYomiTitle", " ヨミガナ "},
};

// A field of a phone-book line: its first column and how many columns it takes. The trunk group of
// a speed-dial line stands right after the group's end (kTrunkAfterGroup), one column.
struct LineField {
    const char* Object;
    uint32_t First, Columns;
};
// A marker no real column takes; FillPhoneBookSheets replaces it with the column TrunkGroupColumn
// finds.
constexpr uint32_t kTrunkAfterGroup = UINT32_MAX;
constexpr LineField kSpeedDialFields[] = {
    {"Short", kSpeedDialLineEntryColumn, kSpeedDialLineEntryDigits},
    {"TelNO", kSpeedDialLineNumberColumn, kSpeedDialLineNumberChars},
    {"Kanji", kSpeedDialLineNameColumn, kSpeedDialLineNameChars},
    {"Kana", kSpeedDialLineReadingColumn, kSpeedDialLineReadingChars},
    {"Use", kSpeedDialLineUseColumn, kSpeedDialLineUseChars},
    {"Tan_grp", kSpeedDialLineGroupColumn, kSpeedDialLineGroupChars},
    {"Gai_grp", kTrunkAfterGroup, 1},
};
// The sheet's name box takes one column less than the line's name field.
constexpr LineField kExtensionFields[] = {
    {"Short", kExtensionLinePortColumn, kExtensionLinePortDigits},
    {"NaiNo", kExtensionLineNumberColumn, kExtensionLineNumberChars},
    {"NaiName", kExtensionLineNameColumn, kExtensionLineNameChars - 1},
    {"NaiYomi", kExtensionLineReadingColumn, kExtensionLineReadingChars},
};
// The port the extension list is rendered from.
constexpr uint16_t kFirstExtensionPort = 101;

// Shift-JIS bytes to UTF-8; plain ASCII as it is.
std::string ToUtf8(std::string_view bytes) {
    // Any byte at or above 0x80 sends the whole text through the lossy CP932 conversion; an
    // all-ASCII text is copied unchanged.
    for (unsigned char c : bytes)
        if (c >= 0x80) return platform::Cp932ToUtf8Lossy(bytes);
    return std::string(bytes);
}

// `columns` columns of a line from `first`, up to a zero byte, never ending inside a double-byte
// character.
std::string_view Columns(const LineRecord& line, uint32_t first, uint32_t columns) {
    // strnlen bounds the field at `columns` bytes or at the first zero byte before the length is
    // trimmed.
    const std::string_view field(line.Text + first, strnlen(line.Text + first, columns));
    return field.substr(0, platform::Cp932CutLength(field, field.size()));
}

uint32_t TrunkGroupColumn(const LineRecord& line) {
    // The group field's used length, up to its first zero and at most its width, gives the trunk
    // group's column, since that field follows right after the group.
    return SpeedDialLineTrunkGroupColumn(
        strnlen(line.Field(kSpeedDialLineGroupColumn), kSpeedDialLineGroupChars));
}

// The four-digit program code at the display column, or -1.
int ProgramCodeAt(const LineRecord& line) {
    // Reads four digits from the display column: "9260" gives 9260, while any non-digit, as in a
    // blank line, gives -1, which never reaches a section's next code.
    int code = 0;
    for (uint32_t c = kLineDisplayColumn; c < kLineDisplayColumn + 4; ++c) {
        if (line.Text[c] < '0' || line.Text[c] > '9') return -1;
        code = code * 10 + (line.Text[c] - '0');
    }
    return code;
}

// Object names with a 1-based line number, e.g. ("Com", 12) gives "Com12".
std::string Numbered(const char* name, int number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%d", name, number);
    return buffer;
}

// One page of a run: the calls of the report component, each tested by the caller.
class SheetPage {
public:
    SheetPage(ReportLibrary& library, int mode, int32_t report, int32_t preview, int32_t printer)
        : m_Library(library), m_Mode(mode), m_Report(report), m_Preview(preview), m_Printer(printer) {}

    bool Clear() {
        // The wait cursor is turned on again for each page before layer 1's data is cleared.
        platform::ShowWaitCursor(true);
        return m_Library.WRRClearLayerData(m_Report, 1) != 0;
    }
    bool Set(const std::string& object, const std::string& text) {
        return m_Library.WROSetText(m_Report, object, text) != 0;
    }
    bool SetSized(const std::string& object, const std::string& text) {
        // The font size is set first; the text is not set when that call fails.
        return m_Library.WROSetFontSize(m_Report, object, kCommandLineFontSize) != 0 && Set(object, text);
    }
    bool Output() {
        // Preview mode adds the page to the preview; every other mode sends it to the printer.
        return (m_Mode == kPrintModePreview ? m_Library.WRVReportPrint(m_Preview, m_Report)
                                            : m_Library.WRPReportPrint(m_Printer, m_Report)) != 0;
    }

private:
    ReportLibrary& m_Library;
    int m_Mode;
    int32_t m_Report, m_Preview, m_Printer;
};

// The header of a command or key sheet page. `titles` is cleared when a "ComTitle" call failed:
// the page is still filled, but not output.
bool SetSectionHeaders(SheetPage& page, const std::string& date, int title, int pageNo, int totalPages,
                       int sectionPage, int sectionPages, bool& titles) {
    if (!page.Set("TitleMain", kSectionTitles[static_cast<size_t>(title)])) return false;
    // A failing column title is only recorded, and the remaining titles are still set.
    for (int n = 1; n <= kCommandColumns; ++n)
        if (!page.Set(Numbered("ComTitle", n), kCommandColumnTitle)) titles = false;
    char text[64];
    // Page 20 of 460 gives " 20／460 ", and section page 1 of 30 gives "page 01／30".
    std::snprintf(text, sizeof text, " %d／%d ", pageNo, totalPages);
    if (!page.Set("Date", date) || !page.Set("PageNO", text)) return false;
    std::snprintf(text, sizeof text, "page %02d／%02d", sectionPage, sectionPages);
    return page.Set("ComPageNO", text);
}

int FillCommandSheets(SheetPage& page, const std::string& date) {
    size_t section = 0;
    // Section 0's group is rendered into g_LineBuffer before the first page; `line` indexes that
    // buffer.
    RenderCommandGroup(kCommandSections[0].Group);
    uint32_t line = 0;
    int pageNo = 0;
    int sectionPage = 0;
    // The run bound caps the pages at kSheetPageLimit even if no blank line is met.
    for (int run = 0; run < kSheetPageLimit; ++run) {
        const CommandSection& current = kCommandSections[section];
        bool titles = true;
        // pageNo counts across all sections and sectionPage restarts with each section; the totals
        // printed are the fixed counts, not counted from the data.
        if (!page.Clear() || !SetSectionHeaders(page, date, static_cast<int>(section), ++pageNo,
                                                kCommandSheetPages, ++sectionPage, current.Pages, titles))
            return 0;
        bool groupEnded = false;
        bool sectionEnded = false;
        // Up to 160 lines per page; the page ends early at the buffer's end or a blank line, or
        // once the next line's code reaches the section's NextFirstCode.
        for (int n = 1; n <= kCommandSheetLines; ++n) {
            if (line >= kLineBufferLines || g_LineBuffer[line].EndsList()) {
                groupEnded = true;
                break;
            }
            if (!page.SetSized(Numbered("Com", n), CommandSheetText(g_LineBuffer[line]))) return 0;
            ++line;
            // The test runs after a line is placed, on the line that would come next, so a section
            // boundary never splits across the same page.
            if (current.NextFirstCode != 0 && line < kLineBufferLines &&
                ProgramCodeAt(g_LineBuffer[line]) >= current.NextFirstCode) {
                sectionEnded = true;
                break;
            }
        }
        // A page is output even with no lines, as when a group's first line is blank.
        if (!titles || !page.Output()) return 0;
        if (groupEnded) {
            if (section >= kLastGroupSection) return 1;
            ++section;
            RenderCommandGroup(kCommandSections[section].Group);
            line = 0;
            sectionPage = 0;
        } else if (sectionEnded) {
            ++section;
            sectionPage = 0;
        }
    }
    return 1;
}

int FillKeySheets(SheetPage& page, const std::string& date) {
    // Both key sections come from one rendering of the I-command records; they are told apart by
    // the character after the display column's first.
    RenderICommands(kICommandRecordKind);
    const LineRecord* lines = g_ICommandLineBuffer;
    size_t section = 0;
    uint32_t line = 0;
    int pageNo = 0;
    int sectionPage = 0;
    for (int run = 0; run < kSheetPageLimit; ++run) {
        bool titles = true;
        if (!page.Clear() ||
            !SetSectionHeaders(page, date, kKeySectionTitles[section], ++pageNo, kKeySheetPages,
                               ++sectionPage, kKeySectionPages[section], titles))
            return 0;
        bool ended = false;
        bool sectionEnded = false;
        for (int n = 1; n <= kCommandSheetLines; ++n) {
            if (line >= kICommandLineBufferLines || lines[line].EndsList()) {
                ended = true;
                break;
            }
            if (!page.Set(Numbered("Com", n), KeySheetText(lines[line]))) return 0;
            ++line;
            // The other form (i92 against i14) starts the next section; a blank line ends the run.
            const size_t form = kLineDisplayColumn + 1;
            if (line >= kICommandLineBufferLines || lines[line].Text[form] != lines[line - 1].Text[form]) {
                // A form change onto a blank line ends the run rather than starting a section.
                if (line >= kICommandLineBufferLines || lines[line].EndsList())
                    ended = true;
                else
                    sectionEnded = true;
                break;
            }
        }
        if (!titles || !page.Output()) return 0;
        if (ended) return 1;
        if (sectionEnded) {
            // A form change after the last section keeps its title and only restarts the section
            // page count.
            if (section + 1 < std::size(kKeySectionTitles)) ++section;
            sectionPage = 0;
        }
    }
    return 1;
}

// A phone-book sheet: pages of 40 lines, each line's fields by fixed columns, until a blank line
// (after its page is output) or the page limit.
template <size_t kCaptions, size_t kFields>
int FillPhoneBookSheets(SheetPage& page, const std::string& date, const Caption (&captions)[kCaptions],
                        const LineField (&fields)[kFields], int pageLimit) {
    uint32_t line = 0;
    // Pages are numbered from 1 as "page 001"; a blank line ends the run after its page is output,
    // and reaching pageLimit also ends it with 1.
    for (int pageNo = 1; pageNo <= pageLimit; ++pageNo) {
        if (!page.Clear()) return 0;
        for (const Caption& c : captions)
            if (!page.Set(c.Object, c.Text)) return 0;
        char number[32];
        std::snprintf(number, sizeof number, "page %03d", pageNo);
        if (!page.Set("Date", date) || !page.Set("PageNO", number)) return 0;
        bool ended = false;
        for (int n = 1; n <= kPhoneBookSheetLines; ++n) {
            if (line >= kLineBufferLines || g_LineBuffer[line].EndsList()) {
                ended = true;
                break;
            }
            const LineRecord& record = g_LineBuffer[line];
            for (const LineField& f : fields) {
                // Each field is cut at fixed columns, except the trunk group, whose column depends
                // on how long the group field is.
                const uint32_t first = f.First == kTrunkAfterGroup ? TrunkGroupColumn(record) : f.First;
                if (!page.Set(Numbered(f.Object, n), ToUtf8(Columns(record, first, f.Columns)))) return 0;
            }
            ++line;
        }
        if (!page.Output()) return 0;
        if (ended) return 1;
    }
    return 1;
}

}  // namespace

std::string SheetDate() {
    // localtime_r fills the local broken-down time; tm_year counts from 1900 and tm_mon from 0,
    // hence the offsets.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, " %04d年%02d月%02d日 ", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

std::string CommandSheetText(const LineRecord& line) {
    // The display field is cut at its first blank or zero byte, or at kLineDisplayChars.
    const char* display = line.Field(kLineDisplayColumn);
    size_t length = 0;
    while (length < kLineDisplayChars && display[length] != ' ' && display[length] != '\0') ++length;
    std::string_view text(display, length);
    // The maintenance password never goes on paper.
    constexpr std::string_view kPasswordCode = "000=";
    // Any text starting with "000=" keeps that prefix and prints four asterisks for the rest; a
    // trailing 'c' after the prefix is kept, so "000=1234c" prints "000=****c".
    if (text.substr(0, kPasswordCode.size()) == kPasswordCode) {
        std::string masked(kPasswordCode);
        masked += "****";
        if (text.size() > kPasswordCode.size() && text.back() == 'c') masked += 'c';
        return masked;
    }
    return ToUtf8(text);
}

std::string KeySheetText(const LineRecord& line) {
    // Copies from after the four-character prefix up to column 42 or a zero byte. Two blanks in a
    // row end the text unless a '>' lies within the next ten columns and the character before is
    // not '>': "<A  B>" keeps its blanks, while "<AB>  x" stops after the '>'.
    constexpr uint32_t kFirst = kLineDisplayColumn + 4;  // after "i92=" or "i14="
    constexpr uint32_t kLast = 42;
    constexpr uint32_t kLabelLookahead = 10;
    const char* t = line.Text;
    std::string out;
    for (uint32_t c = kFirst; c <= kLast && t[c] != '\0'; ++c) {
        if (t[c] == ' ' && t[c + 1] == ' ') {
            // Two blanks end the text, except inside a bracketed label ("<   >").
            bool closes = false;
            for (uint32_t k = c + 1; k <= c + kLabelLookahead && k < kLineRecordChars; ++k)
                if (t[k] == '>') closes = true;
            if (!closes || t[c - 1] == '>') break;
        }
        out += t[c];
    }
    return ToUtf8(out);
}

int FillDataSheets(ReportLibrary& library, int printKind, int mode, int32_t report, int32_t preview,
                   int32_t printer) {
    SheetPage page(library, mode, report, preview, printer);
    // One date is taken for the whole run, so every page shows the same day.
    const std::string date = SheetDate();
    switch (printKind) {
        case kPrintKindCommands:
            return FillCommandSheets(page, date);
        case kPrintKindSpeedDial:
            // The speed-dial list is rendered and measured before filling; the phone-book filler
            // then reads g_LineBuffer.
            RenderSpeedDialList(0);
            MeasureSpeedDialList(0);
            return FillPhoneBookSheets(page, date, kSpeedDialCaptions, kSpeedDialFields,
                                       kSpeedDialSheetPages);
        case kPrintKindExtensions:
            RenderExtensionList(kFirstExtensionPort, 0);
            return FillPhoneBookSheets(page, date, kExtensionCaptions, kExtensionFields, kSheetPageLimit);
        case kPrintKindKeys:
            return FillKeySheets(page, date);
        default:
            // An unknown kind fills nothing and returns 0.
            return 0;
    }
}

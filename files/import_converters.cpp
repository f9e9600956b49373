/*
 * Every converter splits element text with ForEachItem into trimmed items and hands each one to a
 * character-by-character builder that turns the separators "_", "@" and "s" into command pieces.
 * Page items become maintenance commands run through RunBounded. Key items fill both a command and
 * a key line from KeyLineTemplate, and RunImportedKeyLine runs only when every part fit. Page
 * commands for codes 084 and 085 collect in two shared vectors until a code-9535 element replays
 * them, so ResetImportCollections must run first and those codes' elements must come before code
 * 9535's. The phone-book converters only prepend a fixed header and rewrite line ends.
 */
#include "files/import_converters.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "catalogue/command_preprocessing.h"
#include "engine/descriptors.h"
#include "platform/text.h"

// These outlive one replay: a code-9535 element takes at most kCodeReplaySlots commands from each
// vector, and the rest wait for the next one.
std::vector<std::string> g_Code84Commands;
std::vector<std::string> g_Code85Commands;

// Without this, a code 9535 would replay the commands of an earlier import.
void ResetImportCollections() {
    g_Code84Commands.clear();
    g_Code85Commands.clear();
}

namespace {

bool IsBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlankChar(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
    return text;
}

// Calls `each` for every non-empty trimmed piece of `text` between "," or line ends: every line
// of an element is an item of its own, also one written without a final "," (the items of code
// 9520 end with their display's "c").
template <typename Each>
void ForEachItem(std::string_view text, Each each) {
    // `start` runs one past the last separator, so the text after the final "," or line end is an
    // item too. Example: "12,34\n" gives "12" and "34", then an empty piece that is skipped.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(",\n\r", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = TrimBlanks(text.substr(start, end - start));
        if (!piece.empty()) each(piece);
        start = end + 1;
    }
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // A text without `from` is returned as it is, without a copy.
    if (text.find(from) == std::string::npos) return;
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    size_t pos = 0;
    // The search resumes after each replaced match, so a `to` that contains `from` (such as "\n"
    // to "\r\n") is not replaced again.
    for (size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(text, pos, hit - pos);
        out.append(to);
    }
    out.append(text, pos, std::string::npos);
    text.swap(out);
}

// Runs a command through the import pre-processing, as it is or, when it does not fit the
// command buffer, not at all.
bool RunBounded(std::string command) {
    // The buffer also holds the terminator, so a 63-byte command runs and a 64-byte one is
    // skipped.
    if (command.size() >= kImportCommandBuffer) return false;
    RunImportedCommand(command);
    return true;
}

void ReplayCollected(std::vector<std::string>& commands) {
    // Exactly kCodeReplaySlots runs take place: first the collected commands, then empty ones for
    // the slots left over. Example: 5 collected give 5 real runs and 235 empty ones, and the
    // vector ends empty; 300 collected leave the last 60 for a later replay.
    const size_t taken = std::min<size_t>(commands.size(), kCodeReplaySlots);
    for (unsigned slot = 0; slot < kCodeReplaySlots; ++slot) {
        RunBounded(slot < taken ? commands[slot] : std::string());
    }
    commands.erase(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(taken));
}

// ---- Key lines ----------------------------------------------------------------------------

constexpr size_t kKeyStationColumns[] = {4, 20, 100};
// The station and number fields each go to three columns, at offsets 4 and 8 from the three copies
// of the key that KeyLineTemplate lays at columns 0, 16 and 96.
constexpr size_t kKeyNumberColumns[] = {8, 24, 104};
constexpr size_t kKeyLabelColumn = 27;
constexpr size_t kKeyKindColumn = 64;
constexpr size_t kKeyDataColumn = 66;

// Both keys are 11 characters, so each replace keeps the line at kImportKeyLineChars. The kind
// column keeps its default until an item sets it.
std::string KeyLineTemplate(const char* key, char kindDefault) {
    std::string line(kImportKeyLineChars, ' ');
    line.replace(0, 11, key);
    line.replace(16, 11, key);
    line.replace(96, 11, key);
    line[45] = 'c';
    line[kKeyKindColumn] = kindDefault;
    line[65] = ',';
    return line;
}

// Lays `text` over the line from `column`; false when it would run past the line.
bool Put(std::string& line, size_t column, std::string_view text) {
    // On failure the line is left unchanged. PutAll ignores the result; the data and label puts
    // turn a failure into an empty result.
    if (column + text.size() > line.size()) return false;
    line.replace(column, text.size(), text);
    return true;
}

void PutAll(std::string& line, const size_t (&columns)[3], std::string_view text) {
    for (size_t column : columns) Put(line, column, text);
}

// A character of a field: appended to an open field, or the start of a new one.
void TakeChar(std::string& field, bool& open, char c) {
    // A closed field is replaced, not extended, so a character after a separator starts a fresh
    // field even when the old text was not cleared.
    if (open) {
        field += c;
    } else {
        field.assign(1, c);
        open = true;
    }
}

// Stores the key command and returns the line, or nothing when a part did not fit.
std::string FinishKeyItem(std::string& line, std::string command, std::string_view label, bool fits) {
    // The label is the text after the item's last separator. It goes only onto the line and never
    // into the command. Nothing runs when any part failed.
    if (!fits || !Put(line, kKeyLabelColumn, label) || command.size() >= kImportCommandBuffer) return {};
    RunImportedKeyLine(command);
    return line;
}

}  // namespace

std::string BuildPageCommand(int code, std::string_view item, int spare) {
    char head[8];
    // Codes below 1000 are padded to three digits and the others take four: 84 gives "*084", and
    // 9535 gives "*9535".
    std::snprintf(head, sizeof head, code < 1000 ? "*%03d" : "*%04d", code);
    std::string command = head;
    std::string field;
    bool open = false;
    unsigned atCount = 0;
    // Only for codes with an index field does the first "@" close that field. Every other "@" is
    // ignored, so the text on both sides of it stays one field.
    const bool hasIndex = GetIndexFieldCount(code) >= 1;
    for (const char c : item) {
        if ((c >= '0' && c <= '9') || c == ' ') {
            TakeChar(field, open, c);
        } else if (c == 's' && code == 3) {
            field += 's';
            open = true;
        } else if (c == 's') {
            // "s" closes the field with "#" and "_" closes it with nothing. Example for code 100:
            // "12s3" builds "*10012#3#", and "12_3" builds "*100123#".
            command += field;
            command += '#';
            field.clear();
            open = false;
        } else if (c == '_') {
            command += field;
            field.clear();
            open = false;
        } else if (c == '@') {
            if (++atCount == 1 && hasIndex) {
                command += field;
                field.clear();
                open = false;
            }
        } else {
            // Other characters are appended without opening the field (except for code 9520), so a
            // digit that follows replaces them. Example for code 100: "a5" keeps only "5", while
            // "1a5" keeps "1a5" because the field was already open.
            field += c;
            if (code == 9520) open = true;
        }
        // This is checked after every character, so nothing runs for an item that outgrows the
        // buffer.
        if (command.size() + field.size() >= kImportCommandBuffer) return {};
    }
    // The last field always gets its own "#", so an item that ends in "s" ends with "##".
    command += field;
    command += '#';
    // This is checked again because the final "#" can bring the command up to the buffer size.
    if (!RunBounded(command)) return {};
    return command;
}

std::string ImportPageValues(int code, std::string_view values, std::string& sink, int spare) {
    std::string last;
    // An item whose command did not fit adds nothing to the sink or the collections and leaves
    // `last` unchanged.
    ForEachItem(values, [&](std::string_view piece) {
        const std::string command = BuildPageCommand(code, piece, spare);
        if (command.empty()) return;
        if (code == 84) g_Code84Commands.push_back(command);
        if (code == 85) g_Code85Commands.push_back(command);
        sink += command;
        sink += '\n';
        last = command + '\n';
    });
    // A command is at least five bytes ("*", three digits, "#"), and `last` adds "\n", so this
    // holds only when no item gave a command. The default commands go neither to the sink nor into
    // the result.
    if (last.size() <= 5) {
        if (code == 83) RunBounded("*08300#");
        if (code == 163) RunBounded("*1630#");
        if (code == 164) RunBounded("*16400000#");
    }
    // The replay follows this element's own items, with the code-084 commands before the code-085
    // ones.
    if (code == 9535) {
        ReplayCollected(g_Code84Commands);
        ReplayCollected(g_Code85Commands);
    }
    return last;
}

// Example: "123_45@A@99@Name" puts station 123, number 45, kind 'A' at column 64, "99" from column
// 66 and the label "Name" at column 27, and runs "i92_123_45-A,99". After the third "@", any
// further "@" is an ordinary label character.
std::string ImportOneTouchItem(std::string_view item) {
    std::string line = KeyLineTemplate("i92=101#01-", ' ');
    std::string command = "i92_";
    std::string field;
    bool open = false;
    bool fits = true;
    unsigned atCount = 0;
    for (const char c : item) {
        // "Z" marks a missing part. A "-" is dropped too, except as the value of a dial key
        // ("E,-"), which would otherwise come back as a blank key.
        if (c == 'Z' || (c == '-' && atCount != 2)) continue;
        if (c == '_') {
            // Only the first three bytes reach the line (two for the number below), but the whole
            // field goes into the command.
            PutAll(line, kKeyStationColumns, std::string_view(field).substr(0, 3));
            command += field;
            field.clear();
            open = false;
        } else if (c == '@' && atCount < 3) {
            ++atCount;
            if (atCount == 1) {
                PutAll(line, kKeyNumberColumns, std::string_view(field).substr(0, 2));
                command += '_';
                command += field;
            } else if (atCount == 2 && !field.empty()) {
                line[kKeyKindColumn] = field[0];
                command += '-';
                command += field;
            } else if (atCount == 3 && !field.empty()) {
                fits = fits && Put(line, kKeyDataColumn, field);
                command += ',';
                command += field;
            }
            field.clear();
            open = false;
        } else {
            TakeChar(field, open, c);
        }
        // A field longer than the key line could never be placed, so the item is dropped at once.
        if (command.size() >= kImportCommandBuffer || field.size() > kImportKeyLineChars) return {};
    }
    return FinishKeyItem(line, std::move(command), field, fits);
}

// Example: "123_4@56@Name" runs "i14_1234n_56" and puts station 123, number digit '4', data "56"
// and the label "Name" on the line. The "_" branches do not clear the field: a second "_" appends
// "_" to it and adds it to the command again.
std::string ImportMultimaItem(std::string_view item) {
    std::string line = KeyLineTemplate("i14=103#43-", 'A');
    std::string command = "i14_";
    std::string field;
    bool open = false;
    bool fits = true;
    unsigned underscoreCount = 0;
    unsigned atCount = 0;
    for (const char c : item) {
        if (c == 's') continue;
        // Because this closes the field after adding "<", an ordinary character that follows
        // replaces the whole field.
        if (c == '(') {
            field += '<';
            open = false;
        } else if (c == ')') {
            field += '>';
        } else if (c == '_') {
            ++underscoreCount;
            if (underscoreCount == 1) {
                PutAll(line, kKeyStationColumns, std::string_view(field).substr(0, 3));
                command += field;
            } else if (underscoreCount == 2) {
                field += '_';
                command += '_';
                command += field;
            } else {
                command += field;
            }
            open = false;
        } else if (c == '@') {
            ++atCount;
            if (atCount == 1) {
                if (!field.empty()) {
                    // Only the first character of the number part reaches the line, at all three
                    // number columns.
                    line[kKeyNumberColumns[0]] = field[0];
                    line[kKeyNumberColumns[1]] = field[0];
                    line[kKeyNumberColumns[2]] = field[0];
                }
                command += field;
                command += 'n';
            } else if (atCount == 2) {
                // An "@" after the second one only clears the field.
                fits = fits && Put(line, kKeyDataColumn, field);
                command += '_';
                command += field;
            }
            field.clear();
            open = false;
        } else {
            TakeChar(field, open, c);
        }
        if (command.size() >= kImportCommandBuffer || field.size() > kImportKeyLineChars) return {};
    }
    return FinishKeyItem(line, std::move(command), field, fits);
}

namespace {

template <std::string (*Convert)(std::string_view)>
void ImportKeyItems(const XmlNodeList& list, std::string& sink) {
    if (list.Empty()) return;
    // Only the first element of the list is read. Each accepted key line gets "\r\n", and a
    // dropped item adds nothing.
    ForEachItem(list.Text(0), [&](std::string_view piece) {
        const std::string line = Convert(piece);
        if (line.empty()) return;
        sink += line;
        sink += "\r\n";
    });
}

// "短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G" and "収容位置,内線番号,内線名称,ヨミガナ" in
// Shift-JIS, with their line ends.
constexpr std::string_view kSpeedDialHeader =
    "\x92\x5a\x8f\x6b\x94\xd4\x8d\x86,\x93\x64\x98\x62\x94\xd4\x8d\x86,\x96\xbc\x91\x4f,"
    "\x83\x88\x83\x7e\x83\x4b\x83\x69,\x97\x70\x93\x72,\x92\x5a\x8f\x6bG,\x8a\x4f\x90\xfcG\r\n";
constexpr std::string_view kExtensionHeader =
    "\x8e\xfb\x97\x65\x88\xca\x92\x75,\x93\xe0\x90\xfc\x94\xd4\x8d\x86,"
    "\x93\xe0\x90\xfc\x96\xbc\x8f\xcc,\x83\x88\x83\x7e\x83\x4b\x83\x69\r\n";
static_assert(kSpeedDialHeader.size() == 50 && kExtensionHeader.size() == 37);

// The bytes after the line that reads exactly `tag` (a "\r" before its "\n" allowed); empty when
// there is no such line.
std::string SectionAfter(std::string_view source, std::string_view tag) {
    // Each NextLineNoCr call takes the line at `pos` and moves `pos` past it. The first matching
    // line wins, and everything after it is returned, including any closing tag.
    size_t pos = 0;
    while (pos < source.size()) {
        if (platform::NextLineNoCr(source, pos) == tag) return std::string(source.substr(pos));
    }
    return {};
}

}  // namespace

void ImportOneTouchItems(const XmlNodeList& list, std::string& sink) {
    ImportKeyItems<ImportOneTouchItem>(list, sink);
}

void ImportMultimaItems(const XmlNodeList& list, std::string& sink) {
    ImportKeyItems<ImportMultimaItem>(list, sink);
}

void ConvertSpeedDialNode(const XmlNodeList& list, std::string& sink, int mode) {
    // The header and a final "\r\n" are written even for an empty list.
    sink += kSpeedDialHeader;
    if (!list.Empty()) {
        std::string text = list.Text(0);
        // Mode 1 turns every "\n" into "\r\n". Otherwise a line-end "," followed by an empty line
        // collapses: "1,2,\n\n3" becomes "1,2\r\n3".
        if (mode == 1) {
            ReplaceAll(text, "\n", "\r\n");
        } else {
            ReplaceAll(text, ",\n\n", "\r\n");
        }
        sink += text;
    }
    sink += "\r\n";
}

void ConvertExtensionNode(const XmlNodeList& list, std::string& sink, int mode) {
    sink += kExtensionHeader;
    // Unlike the speed-dial converters, an empty list (or an empty source below) gives the header
    // without a final "\r\n".
    if (list.Empty()) return;
    std::string text = list.Text(0);
    // Mode 0 removes only the empty line and keeps a line-end ",": "a,\n\nb" becomes "a,\r\nb".
    ReplaceAll(text, mode == 1 ? "\n" : "\n\n", "\r\n");
    sink += text;
    sink += "\r\n";
}

void ConvertSpeedDialText(std::string_view source, std::string& sink, int mode) {
    sink += kSpeedDialHeader;
    if (!source.empty()) {
        // A source without a "<systan>" line leaves only the header and "\r\n".
        std::string text = SectionAfter(source, "<systan>");
        if (mode == 1) {
            // When no ",\r\n" occurs, lines ending in ",\r" get their "\n". When such lines exist,
            // any ",\n" line ends are brought to ",\r\n" as well.
            if (text.find(",\r\n") == std::string::npos) {
                ReplaceAll(text, ",\r", ",\r\n");
            } else if (text.find(",\n") != std::string::npos) {
                ReplaceAll(text, ",\n", ",\r\n");
            }
        } else {
            ReplaceAll(text, ",\n\n", "\r\n");
        }
        // A closing tag that follows a CR becomes the last line's ",\r\n".
        ReplaceAll(text, "\r</systan>", ",\r\n");
        sink += text;
    }
    sink += "\r\n";
}

void ConvertExtensionText(std::string_view source, std::string& sink, int mode) {
    sink += kExtensionHeader;
    if (source.empty()) return;
    std::string text = SectionAfter(source, "<naisen>");
    // Mode 0 turns ",\n\n" into "\r\n", dropping both the "," and the empty line. The text is kept
    // to the end of the source.
    ReplaceAll(text, mode == 1 ? ",\n" : ",\n\n", mode == 1 ? ",\r\n" : "\r\n");
    sink += text;
    sink += "\r\n";
}

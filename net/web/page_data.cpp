/*
 * Builds the page-data script of a web-setting page into a caller's fixed buffer, wrapped in
 * "<!--" and "//-->". A multi-row page first gets the row's arFormat, arSeq and arParam arrays,
 * and then every page gets an arVals array with one escaped value per item. ExpandPageItem is
 * handed an emitter that passes each item to EmitItemValue. That function reads each value live:
 * from a READ command's display line, the key store, the speed-dial store, a port's extension
 * number or the web item texts. A PageContext carries the write cursor and a chain of value blocks
 * across these calls, so one read can serve several later names.
 */
#include "net/web/page_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "catalogue/command_runner.h"
#include "catalogue/key_assignments.h"
#include "catalogue/speed_dial_store.h"
#include "catalogue/web_items.h"
#include "engine/descriptors.h"
#include "engine/terminal.h"
#include "net/web/item_names.h"
#include "platform/cp932.h"
#include "platform/text.h"

namespace net {

namespace {

constexpr std::string_view kScriptHead = "<!--\r\n";
constexpr std::string_view kValuesHead = "arVals=[ \"";
constexpr std::string_view kSeparator = "\",\"";
constexpr std::string_view kClosing = "];\r\n//-->";

bool IsTrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Appends text when it fits into the space left.
bool Put(PageContext& c, std::string_view text) {
    // All or nothing: text longer than the space left writes nothing, returns false and leaves the
    // cursor where it was.
    if (static_cast<int64_t>(text.size()) > c.SpaceLeft) return false;
    std::memcpy(c.Output, text.data(), text.size());
    c.Output += text.size();
    c.SpaceLeft -= static_cast<int32_t>(text.size());
    return true;
}

void PutSeparator(PageContext& c) {
    if (c.SpaceLeft >= 3) Put(c, kSeparator);
}

// Decimal number of the digits after the kind letter (0 when there are none).
unsigned ItemNumber(std::string_view templ) {
    unsigned n = 0;
    // Stops at the first non-digit or once the value reaches 100000, which bounds it: "t12" gives
    // 12.
    for (size_t i = 1; i < templ.size() && templ[i] >= '0' && templ[i] <= '9' && n < 100000; ++i)
        n = n * 10 + (templ[i] - '0');
    return n;
}

std::string_view DisplayLine(const char* line) {
    return line == nullptr ? std::string_view{} : std::string_view(line, strnlen(line, kLineMaxChars));
}

// A text field of a phone-book record, up to its NUL.
template <size_t N>
std::string Text(const char (&field)[N]) {
    return std::string(platform::FieldText(field));
}

ValueBlock& AppendBlock(PageContext& c) {
    // Each block sits behind its own pointer, so a reference returned earlier stays valid while
    // the chain grows.
    c.Chain.push_back(std::make_unique<ValueBlock>());
    return *c.Chain.back();
}

void SetValues(ValueBlock& block, std::initializer_list<std::string> values) {
    size_t k = 0;
    for (const std::string& v : values) {
        if (k >= kValueBlockValues) break;
        block.Values[k] = v;
        block.Present[k++] = true;
    }
}

bool EndsInValueDigit(std::string_view name) {
    return ItemValueDigit(name) >= 0;
}

int DataFieldsOf(std::string_view name) {
    char code[5] = {};
    // The code is three digits after the kind letter, or four when the first is 9: "h001_2" looks
    // up "001", "h9520_1" looks up "9520".
    const size_t digits = name.size() > 1 && name[1] == '9' ? 4 : 3;
    for (size_t k = 0; k < digits && k + 1 < name.size(); ++k) code[k] = name[k + 1];
    return DataFieldCount(g_CommandDescriptors[LookupDescriptorRowByCode(code)]);
}

// The extension number that "*082" shows for a port: from column 8 up to the "c", at most four.
std::string ReadPortNumber(int port) {
    char command[16];
    // Port 5 gives "*082005#"; a display line whose characters from index 8 are "101c" gives
    // "101".
    std::snprintf(command, sizeof command, "*082%03d#", port);
    const std::string_view line = DisplayLine(RunCommandKeys(kCommandTerminal, command));
    if (line.size() <= 8) return {};
    std::string_view number = line.substr(8, 4);
    return std::string(number.substr(0, number.find('c')));
}

int ReadCommandItem(const std::string& name, PageContext& c) {
    char command[kMaxItemNameChars];
    BuildReadCommand(command, name.c_str());
    const int result = RunReadCommand(kPageReadTerminal, command, c);
    const bool valueDigit = EndsInValueDigit(name);
    // A multi-value read stands as is, and so does a single value for a name without a value
    // digit.
    if (result > 1 || (result == 1 && !valueDigit)) return result;
    const int fields = DataFieldsOf(name);
    if (result == 1) {
        // One value read back serves every value index.
        ValueBlock& tail = *c.Chain.back();
        for (int k = 1; k < fields && k < kValueBlockValues; ++k) {
            tail.Values[k] = tail.Values[0];
            tail.Present[k] = true;
        }
        return fields;
    }
    // A refused READ still gives its command one block of empty values, so that the later passes
    // over the chain stay in step; a value-digit item counts as one of several values.
    ValueBlock& empty = AppendBlock(c);
    empty.Present.fill(true);
    // A refused read of a value-digit item whose code has one data field still reports 2, so
    // EmitItemValue counts its block among the multi-value reads.
    return valueDigit ? std::max(fields, 2) : fields;
}

int ReadKeyItem(const std::string& name, PageContext& c) {
    char label[kKeyLabelChars + 1] = {};
    std::string value;
    // The label keeps one character fewer than the count returned, which is capped at
    // kKeyLabelChars; a count of 0 gives an empty label.
    const unsigned labelChars = std::min<unsigned>(ReadKeyAssignmentText(name, label, value), kKeyLabelChars);
    const std::string shownLabel(label, labelChars > 0 ? labelChars - 1 : 0);
    ValueBlock& block = AppendBlock(c);
    // "i92" keys split their value at the first comma: "B,123" gives kind "B" and "123", and a
    // value that is empty or begins with "A" gives an empty kind.
    if (name.compare(0, 3, "i92") == 0) {
        const size_t comma = value.find(',');
        const std::string kind = value.empty() || value[0] == 'A' ? std::string() : value.substr(0, 1);
        SetValues(block,
                  {shownLabel, kind, comma == std::string::npos ? std::string() : value.substr(comma + 1)});
        return 3;
    }
    // Other keys show the whole value with commas turned into underscores: "1,2" becomes "1_2".
    std::replace(value.begin(), value.end(), ',', '_');
    SetValues(block, {shownLabel, value});
    return 2;
}

int ReadSpeedDialItem(const std::string& name, PageContext& c) {
    const int entry = ItemEntry(name);
    SpeedDialText record{};
    uint8_t read = 0;
    if (g_PhoneBookDuplicateCheck == 1) {
        // With the duplicate check on, a pending usage error shows copy B and otherwise copy A;
        // with the check off, the store itself is read.
        read = g_SpeedDialUsageError ? ReadSpeedDialCopyB(static_cast<uint16_t>(entry), record)
                                     : ReadSpeedDialCopyA(static_cast<uint16_t>(entry), record);
    } else {
        read = ReadSpeedDial(static_cast<uint16_t>(entry), record);
    }
    ValueBlock& block = AppendBlock(c);
    // An entry that reads back nothing still gives a block of six empty values and reports 6, the
    // same as one that was read.
    if (read == 0) {
        block.Present.fill(true);
        return 6;
    }
    const char trunk = record.TrunkGroup;
    SetValues(block, {Text(record.Number), Text(record.Name), Text(record.Reading), Text(record.Use),
                      Text(record.Group), trunk == 0 ? std::string() : std::string(1, trunk)});
    return 6;
}

int ReadExtensionItem(const std::string& name, bool withBook, PageContext& c) {
    const int port = ItemPort(name);
    const std::string number = ReadPortNumber(port);
    ValueBlock& block = AppendBlock(c);
    if (!withBook) {
        SetValues(block, {number});
        return 1;
    }
    SpeedDialText record{};
    // A port without a book entry shows its extension number as number, name and reading alike.
    if (ReadExtensionBookEntry(0, static_cast<uint16_t>(port), record) == 0) {
        SetValues(block, {number, number, number});
    } else {
        SetValues(block, {Text(record.Number), Text(record.Name), Text(record.Reading)});
    }
    return 3;
}

}  // namespace

std::string EscapeScriptValue(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    auto hex = [&out](unsigned char c) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A valid two-byte character is copied whole, so a trail byte of 0x5C (a backslash) is not
        // escaped.
        if (platform::IsCp932LeadByte(c)) {
            if (i + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
                out += text[i];
                out += text[++i];
            } else {
                hex(c);  // a lone lead byte would swallow what follows it
            }
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '<' || c < 0x20 || c == 0x7F) {
            hex(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int BuildReadCommand(char command[kMaxItemNameChars], const char* name) {
    const ItemReadCommand read = SplitItemReadCommand(name != nullptr ? name : "");
    // "h013_05sn1" gives "*01305##" and returns 1; the text is cut to kMaxItemNameChars - 1 bytes.
    const std::string text = read.Head + "#";
    const size_t length = std::min(text.size(), static_cast<size_t>(kMaxItemNameChars - 1));
    std::memcpy(command, text.data(), length);
    command[length] = '\0';
    return read.ValueDigit;
}

int SplitReadBack(const char* text, PageContext& context) {
    const std::string_view line = DisplayLine(text);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return -1;
    // The values run from "=" to the next "c", or from a "-" found before that "c" to the "c"
    // after it; a "P" first, or none of the three, refuses the line. "=12,34c" gives "12" and
    // "34", and "=x-5c" gives "5".
    const size_t mark = line.find_first_of("-cP", equals);
    if (mark == std::string_view::npos || line[mark] == 'P') return -1;
    size_t start = equals + 1;
    size_t end = mark;
    if (line[mark] == '-') {
        start = mark + 1;
        end = line.find('c', start);
        if (end == std::string_view::npos) return -1;
    }
    ValueBlock& block = AppendBlock(context);
    std::string_view values = line.substr(start, end - start);
    int count = 0;
    for (;;) {
        const size_t comma = values.find(',');
        // Values past kValueBlockValues are dropped and not counted, so the count never exceeds
        // it.
        if (count < kValueBlockValues) {
            block.Values[count] = std::string(values.substr(0, comma));
            block.Present[count] = true;
            ++count;
        }
        if (comma == std::string_view::npos) break;
        values.remove_prefix(comma + 1);
    }
    return count;
}

int RunReadCommand(uint8_t terminal, const char* command, PageContext& context) {
    const char* line = RunCommandKeys(terminal, command);
    if (line == nullptr) return -1;
    return SplitReadBack(line, context);
}

int ReadItemValue(const std::string& name, PageContext& context) {
    if (name.empty()) return 0;
    switch (name[0]) {
        case 'h':
            return ReadCommandItem(name, context);
        case 'i':
            return ReadKeyItem(name, context);
        case 'm':
            // "m" names choose by their fourth character: "0" a speed-dial entry ("m070_0009n1"),
            // "1" an extension number, "2" an extension with its book entry.
            if (name.size() > 3 && name[3] == '0') return ReadSpeedDialItem(name, context);
            if (name.size() > 3 && (name[3] == '1' || name[3] == '2'))
                return ReadExtensionItem(name, name[3] == '2', context);
            break;
        default:
            break;
    }
    // Each call with a non-empty name therefore adds exactly one block to the chain.
    AppendBlock(context).Present.fill(true);
    return 1;
}

void EmitItemValue(const PageItem& item, const int* values, int count, PageContext& c) {
    const std::string& t = item.Template;
    if (t.empty()) return;
    // An "m" template whose fourth character is not 0, 1 or 2 is a web item text, looked up by
    // item number with the expansion values as subscripts clamped to 0-65535.
    if (t[0] == 'm' && (t.size() < 4 || (t[3] != '0' && t[3] != '1' && t[3] != '2'))) {
        if (c.SpaceLeft <= 0) return;
        uint16_t subscripts[kMaxPlaceholders] = {};
        for (int k = 0; k < count && k < kMaxPlaceholders; ++k)
            subscripts[k] = static_cast<uint16_t>(std::clamp(values[k], 0, 0xFFFF));
        char text[256];
        const unsigned n =
            GetWebItemText(ItemNumber(t), subscripts,
                           static_cast<unsigned>(std::min(count, kMaxPlaceholders)), text, sizeof text);
        Put(c, EscapeScriptValue(std::string_view(text, n)));
        PutSeparator(c);
        return;
    }
    // "t" and "v" templates are text items of at most 30 and 50 bytes, taken by item number.
    if (t[0] == 't' || t[0] == 'v') {
        if (c.SpaceLeft <= 0) return;
        char text[64];
        const unsigned n = t[0] == 't' ? GetTItemText(ItemNumber(t), 30, text, 30)
                                       : GetVItemText(ItemNumber(t), 50, text, 50);
        Put(c, EscapeScriptValue(std::string_view(text, std::min<unsigned>(n, sizeof text))));
        return;
    }

    const std::string name = FormatItemName(item, values, count);
    const bool sameCommand = name.compare(0, static_cast<size_t>(c.PrefixLength), c.CachedName, 0,
                                          static_cast<size_t>(c.PrefixLength)) == 0;
    // A name whose command part differs from the cached one is read and appended, and RowCount
    // counts the reads that returned several values. A name with the cached command part replays
    // the chain: with one counted read it stays on the current block; with more, it steps
    // CurrentIndex from 0 until RowCursor reaches RowCount and then drops to -1. A new command
    // after that clears the chain.
    if (c.RowCursor <= 0 && !sameCommand) {
        if (c.RowCursor < 0) {
            c.RowCursor = 0;
            c.RowCount = 0;
        }
        if (c.RowCount == 0) {
            c.Chain.clear();
            c.CachedName = name;
            c.PrefixLength = static_cast<int32_t>(ItemCommandPart(name).size());
        }
        if (ReadItemValue(name, c) > 1) ++c.RowCount;
        c.CurrentIndex = c.Chain.size() - 1;
    } else if (c.RowCount <= 1) {
        c.RowCursor = -1;
    } else {
        // When each read gives several values, A n1, B n1, C n1 read A, B and C, and A n2, B n2, C
        // n2 then take slot 1 of blocks 0, 1 and 2.
        if (c.RowCursor < 0) c.RowCursor = 0;
        c.CurrentIndex = c.RowCursor == 0 ? 0 : c.CurrentIndex + 1;
        if (++c.RowCursor == c.RowCount) c.RowCursor = -1;
    }
    c.Current = c.CurrentIndex < c.Chain.size() ? c.Chain[c.CurrentIndex].get() : nullptr;

    // n1 to n6 choose slots 0 to 5, and a name without a value digit uses slot 0. A missing block
    // or an absent value writes nothing, and the separator follows only a value that fitted.
    const int slot = EndsInValueDigit(name) ? name.back() - '1' : 0;
    if (c.Current == nullptr || slot < 0 || slot >= kValueBlockValues ||
        !c.Current->Present[static_cast<size_t>(slot)])
        return;
    if (Put(c, EscapeScriptValue(c.Current->Values[static_cast<size_t>(slot)]))) PutSeparator(c);
}

int BuildRowArrays(const PageItem& item, int rowIndex, char*& output, int32_t& space) {
    // Only a row from 0 to Mode - 1 has row arrays; any other row writes nothing and returns 0.
    if (rowIndex < 0 || rowIndex >= item.Mode) return 0;
    PageContext c;
    c.Output = output;
    c.SpaceLeft = space;
    // Each piece needs more room than its own length.
    auto put = [&c](std::string_view text) {
        return c.SpaceLeft > static_cast<int32_t>(text.size()) && Put(c, text);
    };
    if (!put("var arFormat=[\"")) return -1;
    const std::string& t = item.Template;
    size_t from = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%') continue;
        size_t j = i + 1;
        int width = 0;
        // Each "%0N" placeholder closes one arFormat element made of the text before it and N
        // zeros, then skips the conversion letter: "h013_%02d" gives "h013_00".
        if (j < t.size() && t[j] == '0') {
            ++j;
            while (j < t.size() && t[j] >= '1' && t[j] <= '9') width = width * 10 + (t[j++] - '0');
        }
        if (!put(std::string_view(t).substr(from, i - from))) return -1;
        if (width > 0 && !put(std::string(static_cast<size_t>(width), '0'))) return -1;
        if (!put(kSeparator)) return -1;
        from = j + 1;
        i = j;
    }
    // The last separator's comma and quote give way to the close of the array.
    c.Output -= 2;
    c.SpaceLeft += 2;
    if (!put("];\r\nvar arSeq=[")) return -1;
    for (int p = 0; p < item.PlaceholderCount; ++p) {
        char entry[8];
        std::snprintf(entry, sizeof entry, "%01d,", item.Sequence[p]);
        if (!put(entry)) return -1;
    }
    if (!put("0];\r\nvar arParam=[")) return -1;
    const size_t pairs = static_cast<size_t>(item.SetCount * item.PlaceholderCount);
    // Row 1 of an item with 2 sets of 3 placeholders starts at pair 6.
    const size_t first = static_cast<size_t>(rowIndex) * pairs;
    for (size_t k = first; k < first + pairs && k < item.Ranges.size(); ++k) {
        char pair[16];
        std::snprintf(pair, sizeof pair, "%d,%d,", item.Ranges[k].Low, item.Ranges[k].High);
        if (c.SpaceLeft <= 12 || !Put(c, pair)) return -1;
    }
    c.Output -= 1;
    c.SpaceLeft += 1;
    if (!put("];\r\n\r\n")) return -1;
    // The caller's cursor and space move only on success; on failure they still point before the
    // row arrays.
    output = c.Output;
    space = c.SpaceLeft;
    return static_cast<int>(first);
}

int BuildPageScriptData(const char* pageId, char* output, int size, const char* row) {
    // A page id needs a "_" and a known page list, and the output needs more than 16 bytes.
    if (pageId == nullptr || output == nullptr || size <= 16) return -1;
    if (std::strchr(pageId, '_') == nullptr) return -1;
    output[0] = '\0';
    const int list = FindPageList(pageId);
    if (list < 0) return -1;

    // The row is an optional decimal with a leading "-", read to at most 9 digits; no row reads as
    // 0.
    int rowNumber = 0;
    if (row != nullptr) {
        const char* p = row;
        const bool negative = *p == '-';
        if (negative) ++p;
        for (int k = 0; k < 9 && *p >= '0' && *p <= '9'; ++k, ++p) rowNumber = rowNumber * 10 + (*p - '0');
        if (negative) rowNumber = -rowNumber;
    }

    PageContext c;
    c.Output = output;
    c.SpaceLeft = size - 1;  // room for the NUL
    auto finish = [&c](int result) {
        *c.Output = '\0';
        return result;
    };
    Put(c, kScriptHead);
    const PageItem* const* items = g_PageItemLists[list];
    const PageItem& first = *items[0];
    // A single-row page takes only row 0. A multi-row page gets the arrays of row rowNumber - 1,
    // so its rows count from 1, and row 0 writes none.
    if (first.Mode == 1 && rowNumber != 0) return finish(-1);
    size_t firstPair = 0;
    if (first.Mode >= 2) {
        const int pair = BuildRowArrays(first, rowNumber - 1, c.Output, c.SpaceLeft);
        if (pair < 0) return finish(-1);
        firstPair = static_cast<size_t>(pair);
    }
    // The result is the room left once the head and row arrays are written, before any values.
    const int result = c.SpaceLeft + 1;  // the NUL's byte counts as space left
    const bool valuesOpened = Put(c, kValuesHead);

    const PageItemEmitter emit = [&c](const PageItem& item, const int* values, int count) {
        EmitItemValue(item, values, count, c);
    };
    // A multi-row page expands only its first item, for the row and its first range pair;
    // otherwise every item of the list is expanded, all in row 0 on a Mode-1 page.
    if (first.Mode >= 2) {
        ExpandPageItem(first, rowNumber, firstPair, emit);
    } else {
        const int itemRow = first.Mode == 1 ? 0 : rowNumber;
        for (const PageItem* const* item = items; *item != nullptr; ++item)
            ExpandPageItem(**item, itemRow, 0, emit);
    }
    if (valuesOpened && c.SpaceLeft >= 8) {
        // Backing up 2 bytes drops the comma and quote of the last separator, or the blank and
        // quote of an empty "arVals=[ \"", before the closing goes in.
        c.Output -= 2;
        c.SpaceLeft += 2;
        Put(c, kClosing);
    }
    // The blocks are freed before returning, and the NUL ends the output on every path after the
    // head, the -1 ones included.
    c.Chain.clear();
    return finish(result);
}

}  // namespace net

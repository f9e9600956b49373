/*
 * Decodes a URL-encoded form post into changes of the settings its item names refer to. The body
 * is split once into name/value pairs that view the caller's text. The decoder walks those pairs
 * in order and dispatches on each name's first letter: "h" items key commands at the command
 * terminal, "i" items store key assignment text, and "m", "s" and "t" items write speed-dial or
 * extension-book records. Items whose names end in "n" and a digit 1-6 are gathered across the
 * pairs by digit and applied only when every needed value was posted. Command value limits come
 * from the descriptor table, reloaded when the code changes.
 */
#include "net/web/form_post.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "catalogue/command_preprocessing.h"
#include "catalogue/command_runner.h"
#include "catalogue/key_assignments.h"
#include "catalogue/speed_dial_store.h"
#include "engine/descriptors.h"
#include "engine/terminal.h"
#include "net/web/item_names.h"
#include "platform/cp932.h"
#include "platform/text.h"

namespace net {

namespace {

// Only raw characters stop a value; escaped bytes pass whatever they are, so for commands it is
// FitsField's digit check that keeps a value from carrying keys. "%" and "+" are handled before
// the stop test and never stop.
constexpr std::string_view kCommandValueStops = "%+&=@,<>\r\n\t";
constexpr std::string_view kStoreValueStops = "%+&=\r\n";
constexpr std::string_view kTextStops = "%+&=,<>\r\n\t";
// A "%" escape met once 20 characters are out ends a text, but plain characters still pass, so
// callers cut the result again with CutField.
constexpr size_t kFormTextLimit = 20;

// Both views point into the posted body, which must outlive the decoder.
struct Pair {
    std::string_view Name;
    std::string_view Value;
};

// The pairs of the body, in order. A part without "=" is skipped; when no "=" follows it at all
// the decoding ends there.
std::vector<Pair> SplitPairs(std::string_view body) {
    std::vector<Pair> pairs;
    size_t at = 0;
    while (at < body.size()) {
        if (body[at] == '&') {
            ++at;
            continue;
        }
        const size_t amp = body.find('&', at);
        const std::string_view part =
            body.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at);
        const size_t eq = part.find('=');
        if (eq == std::string_view::npos) {
            // For example, "a=1&b&c=2" gives (a,1) and (c,2), as an "=" still follows "b", while
            // "a=1&b" ends at "b". A value keeps any later "=": "x=a=b" gives (x, "a=b").
            if (body.find('=', at) == std::string_view::npos) break;
        } else {
            pairs.push_back({part.substr(0, eq), part.substr(eq + 1)});
        }
        if (amp == std::string_view::npos) break;
        at = amp + 1;
    }
    return pairs;
}

using platform::IsDigit;

// The value digit of a name ending in "n" and a digit 1-6, else 0.
int ValueDigit(std::string_view name) {
    const int d = ItemValueDigit(name);
    return d >= 1 && d <= 6 ? d : 0;
}

// Values of one multi-value item: the pair index of each value digit, -1 where none was posted.
using Slots = std::array<int, kMaxValueDigits>;

class FormDecoder {
public:
    explicit FormDecoder(std::string_view body) : m_Pairs(SplitPairs(body)) {}

    // Returns the number of items dispatched; a handler may consume several pairs and returns the
    // index where the walk goes on.
    int Run() {
        int handled = 0;
        std::string loadedCode;
        size_t i = 0;
        while (i < m_Pairs.size()) {
            const std::string_view name = m_Pairs[i].Name;
            if (!IsItemName(name)) {
                ++i;
                // Any pair other than an "h" item forgets the loaded code, so the next "h" item
                // reloads its fields even when its code is unchanged.
                loadedCode.clear();
                continue;
            }
            const char kind = name[0];
            if (kind != 'h') loadedCode.clear();
            switch (kind) {
                case 'h': {
                    const std::string code(ItemCodeDigits(name));
                    // m_Fields is shared by every handler; consecutive "h" items of one code reuse
                    // what was loaded for the first.
                    if (code != loadedCode) {
                        LoadCommandFields(code.c_str(), m_Fields);
                        loadedCode = code;
                    }
                    i = ValueDigit(name) != 0 ? RunMultiValueCommands(i) : RunSingleValueCommand(i);
                    break;
                }
                case 'i':
                    i = RunKeyItem(i);
                    break;
                case 'm':
                case 's':
                    // A "0" as the fourth character picks the speed-dial record; other "m" and "s"
                    // names are extension-book entries with a reading.
                    i = name.size() > 3 && name[3] == '0' ? RunSpeedDialItem(i) : RunExtensionItem(i, false);
                    break;
                case 't':
                    i = RunExtensionItem(i, true);
                    break;
                default:
                    ++i;
                    break;
            }
            ++handled;
        }
        return handled;
    }

private:
    // Gathers the item that starts at pair `first` (value digit d): every later pair of the same
    // name but its digit fills its slot, until `need` of the slots 1..need are held.
    Slots Gather(size_t first, int need) const {
        // With need 3, pairs named ...n2, ...n1, ...n2, ...n3 at 0-3 give slots {1, 0, 3}: the
        // repeated n2 at 2 is passed over, as the first pair of a digit wins. Names must match in
        // length and in all but their last character.
        Slots slots;
        slots.fill(-1);
        const std::string_view name = m_Pairs[first].Name;
        const std::string_view prefix = name.substr(0, name.size() - 1);
        slots[static_cast<size_t>(ValueDigit(name) - 1)] = static_cast<int>(first);
        auto held = [&] {
            int n = 0;
            for (int d = 0; d < need && d < kMaxValueDigits; ++d) n += slots[static_cast<size_t>(d)] >= 0;
            return n;
        };
        for (size_t j = first + 1; j < m_Pairs.size() && held() < need; ++j) {
            const std::string_view other = m_Pairs[j].Name;
            if (other.size() != name.size() || other.substr(0, prefix.size()) != prefix) continue;
            const int d = ValueDigit(other);
            if (d != 0 && slots[static_cast<size_t>(d - 1)] < 0)
                slots[static_cast<size_t>(d - 1)] = static_cast<int>(j);
        }
        return slots;
    }

    static int Held(const Slots& slots, int need) {
        int n = 0;
        for (int d = 0; d < need && d < kMaxValueDigits; ++d) n += slots[static_cast<size_t>(d)] >= 0;
        return n;
    }

    // A digit that was not posted reads as an empty value.
    std::string_view Value(const Slots& slots, int digit) const {
        const int at = slots[static_cast<size_t>(digit - 1)];
        return at < 0 ? std::string_view{} : m_Pairs[static_cast<size_t>(at)].Value;
    }

    // Where the main loop goes on after the item that started at `first`: the next item of the
    // same code starts with the same value digit; the item's other pairs are passed over.
    template <typename Apply>
    size_t RunGathered(size_t first, int need, Apply apply) {
        for (;;) {
            const std::string_view name = m_Pairs[first].Name;
            const int d = ValueDigit(name);
            // A name without a value digit applies nothing and moves the walk on by one pair.
            if (d == 0) return first + 1;
            const Slots slots = Gather(first, need);
            apply(first, slots);
            const size_t next = first + 1;
            if (next >= m_Pairs.size()) return next;
            const std::string_view nextName = m_Pairs[next].Name;
            // A next pair with another five-character head starts a new item. One with the same
            // head and the same digit starts another item of this code and is applied in this
            // loop. Otherwise the walk resumes past the highest pair the item used, then past
            // further pairs of the head whose digit is not d (including none).
            if (nextName.substr(0, 5) != name.substr(0, 5)) return next;
            if (ValueDigit(nextName) == d) {
                first = next;
                continue;
            }
            int highest = static_cast<int>(first);
            for (int at : slots) highest = std::max(highest, at);
            size_t k = static_cast<size_t>(highest) + 1;
            while (k < m_Pairs.size() && m_Pairs[k].Name.substr(0, 5) == name.substr(0, 5) &&
                   ValueDigit(m_Pairs[k].Name) != d)
                ++k;
            return k;
        }
    }

    // Appends the values of data fields 1..count; the number of fields used, 0 when refused.
    int AppendFieldValues(std::string& command, const Slots& slots) const {
        const FormFieldInfo& f = m_Fields;
        if (f.DataFields <= 0) return 0;
        int firstValue = -1;
        for (int field = 1; field <= f.DataFields; ++field) {
            if (slots[static_cast<size_t>(field - 1)] < 0) return 0;
            const std::string value = DecodeFormValue(Value(slots, field), kCommandValueStops);
            if (!FitsField(value, field)) return 0;
            const size_t min = static_cast<size_t>(f.MinDigits[static_cast<size_t>(field - 1)]);
            // A variable field whose value is no longer than its minimum ends the command there,
            // leaving out the fields after it. With minimums {1,0,1} and maximums {1,3,1}
            // (variable field 2), values "5", "", "7" append "5" and return 2.
            if (field == f.VariableField && value.size() <= min) {
                command += value;
                return field;
            }
            if (value.size() < min) return 0;
            command += value;
            if (field == 1) firstValue = ValueNumber(value);
            // With those limits, a first value "0" ends the command after field 1 and returns 1,
            // whatever fields 2 and 3 hold.
            if (field == 1 && f.VariableField == 2 && f.MinDigits[1] == 0 && firstValue == 0) return 1;
        }
        return f.DataFields;
    }

    // Digits only (and A-F for the hexadecimal codes), within the field's maximum, so that a
    // posted value can never key another command.
    bool FitsField(const std::string& value, int field) const {
        // An empty value fits here; its minimum is checked by the caller.
        if (value.size() > kFormValueChars ||
            value.size() > static_cast<size_t>(m_Fields.MaxDigits[static_cast<size_t>(field - 1)]))
            return false;
        return std::all_of(value.begin(), value.end(), [this](char c) {
            return IsDigit(c) || (m_Fields.HexDigits && c >= 'A' && c <= 'F');
        });
    }

    // An empty value is 0 and any non-digit gives -1. Values saturate at 1000000, so the sum
    // cannot overflow.
    static int ValueNumber(const std::string& value) {
        int n = 0;
        for (char c : value) {
            if (!IsDigit(c)) return -1;
            n = std::min(n * 10 + (c - '0'), 1000000);
        }
        return n;
    }

    static void RunCommand(std::string command) {
        // The length is checked on the built text with its final "#", before preprocessing.
        if (command.size() > kFormCommandChars - 1) return;  // longer than the command buffer
        PreprocessWebCommand(command);
        RunCommandKeys(kCommandTerminal, command.c_str());
    }

    size_t RunSingleValueCommand(size_t i) {
        const Pair& p = m_Pairs[i];
        if (p.Value.empty()) return i + 1;
        if (i + 1 < m_Pairs.size() && m_Pairs[i + 1].Name == p.Name) return i + 1;  // the later pair wins
        // A refused value, or a code of more than one data field, keys nothing: the head alone
        // would be a READ only while the name's digits fill no more than its index fields.
        if (m_Fields.DataFields != 1) return i + 1;
        std::string command = BuildCommandHead(p.Name);
        Slots slots;
        slots.fill(-1);
        slots[0] = static_cast<int>(i);
        // With one data field there is never a variable field, as LoadCommandFields never marks
        // the last field. The value must therefore have between the field's minimum and maximum
        // digits.
        if (AppendFieldValues(command, slots) != 0) RunCommand(command + "#");
        return i + 1;
    }

    size_t RunMultiValueCommands(size_t i) {
        return RunGathered(i, m_Fields.DataFields, [this](size_t first, const Slots& slots) {
            // The command runs only when every data field was posted; a code without data fields
            // runs nothing.
            if (m_Fields.DataFields <= 0 || Held(slots, m_Fields.DataFields) != m_Fields.DataFields) return;
            std::string command = BuildCommandHead(m_Pairs[first].Name);
            if (AppendFieldValues(command, slots) == 0) return;
            RunCommand(command + "#");
        });
    }

    size_t RunKeyItem(size_t i) {
        const std::string_view name = m_Pairs[i].Name;
        // Only these two name shapes store anything; any other "i" name moves the walk on by one
        // pair.
        const bool stationKey = name.size() == 12 && name.substr(0, 4) == "i92_" && name[7] == '_';
        const bool multimaKey =
            name.size() == 14 && name.substr(0, 4) == "i14_" && name[7] == '_' && name[10] == '_';
        if (stationKey) {
            return RunGathered(i, 3, [this](size_t first, const Slots& slots) {
                if (Held(slots, 3) != 3) return;
                const std::string kindValue = DecodeFormValue(Value(slots, 2), kStoreValueStops);
                const std::string digits = DecodeFormValue(Value(slots, 3), kStoreValueStops);
                if (kindValue.empty()) return;
                const char kind = kindValue[0];
                // Value 1 is required but unused. A kind "A" stores the whole kind value as the
                // tail; any other kind needs at least three digits. For example, kind "B" with
                // digits "123" appends "B,123" to the name without its last character, while kind
                // value "A12" appends "A,A12".
                if (kind != 'A' && digits.size() < 3) return;
                const std::string tail = kind == 'A' ? kindValue : digits;
                if (tail.size() > kFormValueChars) return;
                const std::string_view name = m_Pairs[first].Name;
                std::string line(name.substr(0, name.size() - 1));
                line += kind;
                line += ',';
                line += tail;
                StoreKeyAssignmentText(line, 1);
            });
        }
        if (multimaKey) {
            const std::string value = DecodeFormValue(m_Pairs[i].Value, kStoreValueStops);
            if (!value.empty()) {
                // This shape is not gathered. The value's first five characters follow the name
                // without its last character, with no comma; an empty value stores nothing.
                std::string line(name.substr(0, name.size() - 1));
                line += value.substr(0, 5);
                StoreKeyAssignmentText(line, 1);
            }
        }
        return i + 1;
    }

    size_t RunSpeedDialItem(size_t i) {
        return RunGathered(i, 6, [this](size_t first, const Slots& slots) {
            if (Held(slots, 6) != 6) return;
            SpeedDialText record{};
            // The record starts zero-filled, so each field keeps zeros after its cut text, and
            // CutField keeps the text within the width.
            auto put = [](char* field, const std::string& text, size_t width) {
                const std::string cut = CutField(text, width);
                std::memcpy(field, cut.data(), cut.size());
            };
            put(record.Number, DecodeFormValue(Value(slots, 1), kStoreValueStops), kSpeedDialNumberChars);
            put(record.Name, DecodeFormText(Value(slots, 2)), kSpeedDialNameChars);
            put(record.Reading, DecodeFormValue(Value(slots, 3), kStoreValueStops), kSpeedDialReadingChars);
            put(record.Use, DecodeFormValue(Value(slots, 4), kStoreValueStops), kSpeedDialUseChars);
            put(record.Group, DecodeFormValue(Value(slots, 5), kStoreValueStops), kSpeedDialGroupChars);
            // Value 6 gives the trunk group, clamped to 0-255: "300" gives 255, and an empty or
            // non-numeric value gives 0.
            record.TrunkGroup = static_cast<char>(
                std::clamp(ValueNumber(DecodeFormValue(Value(slots, 6), kStoreValueStops)), 0, 255));
            const int entry = ItemEntry(m_Pairs[first].Name);
            if (g_PhoneBookDuplicateCheck == 1) {
                StoreSpeedDialStaged(static_cast<uint16_t>(entry), record, 0);
            } else {
                StoreSpeedDial(static_cast<uint16_t>(entry), record);
            }
        });
    }

    size_t RunExtensionItem(size_t i, bool textItem) {
        // Value 1 is required but unused. A "t" item takes its port from the three digits after
        // the first character and writes only the name, cut to the speed-dial name width. Other
        // names take the port from ItemPort and write name and reading, cut to the extension-book
        // width. Entries always go to block 0.
        return RunGathered(i, 3, [this, textItem](size_t first, const Slots& slots) {
            if (Held(slots, 3) != 3) return;
            SpeedDialText record{};
            const std::string_view name = m_Pairs[first].Name;
            int port = 0;
            if (textItem) {
                port = ItemNumberAt(name, 1, 3);
                const std::string text = CutField(DecodeFormText(Value(slots, 2)), kSpeedDialNameChars);
                std::memcpy(record.Name, text.data(), text.size());
            } else {
                port = ItemPort(name);
                const std::string text = CutField(DecodeFormText(Value(slots, 2)), kExtensionBookTextChars);
                const std::string reading =
                    CutField(DecodeFormText(Value(slots, 3)), kExtensionBookTextChars);
                std::memcpy(record.Name, text.data(), text.size());
                std::memcpy(record.Reading, reading.data(), reading.size());
            }
            StoreExtensionBookEntry(0, static_cast<uint16_t>(port), record);
        });
    }

    std::vector<Pair> m_Pairs;
    FormFieldInfo m_Fields;
};

// Decodes up to a stop character (other than "%" and "+"); with a limit, a "%" escape met once
// `limit` characters are out ends the text. A "%" without two hexadecimal digits ends it too.
std::string Decode(std::string_view text, std::string_view stops, size_t limit) {
    std::string out;
    // With the command stops, "12%41+3,5" gives "12A 3": the escape gives "A", "+" gives a blank
    // and "," ends the value. With limit 20, twenty plain characters followed by "%41" end without
    // the "A".
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '%') {
            if (out.size() >= limit) break;
            const int high = at + 1 < text.size() ? platform::HexDigitValue(text[at + 1]) : -1;
            const int low = at + 2 < text.size() ? platform::HexDigitValue(text[at + 2]) : -1;
            if (high < 0 || low < 0) break;
            out += static_cast<char>((high << 4) | low);
            at += 2;
        } else if (c == '+') {
            out += ' ';
        } else if (stops.find(c) != std::string_view::npos) {
            break;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string DecodeFormValue(std::string_view text, std::string_view stops) {
    return Decode(text, stops, std::string::npos);
}

std::string DecodeFormText(std::string_view text) {
    return Decode(text, kTextStops, kFormTextLimit);
}

// From the second character on, each run of digits is appended and remembered, and an "s" appends
// the last run again (nothing before any run). An "n" or "=" ends the walk; other characters are
// skipped. For example, "h12s3n1" gives "*12123".
std::string BuildCommandHead(std::string_view name) {
    std::string head = "*";
    std::string_view run;
    for (size_t at = 1; at < name.size(); ++at) {
        const char c = name[at];
        if (IsDigit(c)) {
            size_t end = at;
            while (end < name.size() && IsDigit(name[end])) ++end;
            run = name.substr(at, end - at);
            head += run;
            at = end - 1;
        } else if (c == 's') {
            head += run;
        } else if (c == 'n' || c == '=') {
            break;
        }
    }
    return head;
}

std::string CutField(std::string text, size_t width) {
    // A longer text, or one exactly `width` long, is cut to `width`. It is cut to `width` - 1
    // instead when an odd run of CP932 lead bytes ends at position `width` - 1, since that byte
    // starts a character whose second byte would be lost. For example, width 4 and bytes a, L, T,
    // L, T (L a lead byte, T outside the lead range) give a, L, T.
    if (text.size() < width) return text;
    size_t leads = 0;
    for (size_t k = width; k > 0 && platform::IsCp932LeadByte(static_cast<unsigned char>(text[k - 1])); --k)
        ++leads;
    text.resize(leads % 2 == 1 ? width - 1 : width);
    return text;
}

void LoadCommandFields(const char* codeDigits, FormFieldInfo& info) {
    info = FormFieldInfo{};
    const CommandDescriptor& d = g_CommandDescriptors[LookupDescriptorRowByCode(codeDigits)];
    info.IndexFields = IndexFieldCount(d);
    info.DataFields = std::min<int32_t>(DataFieldCount(d), kMaxDataFields);
    for (int f = 0; f < info.DataFields; ++f) {
        // Data fields follow the index fields in the descriptor: with 2 index fields, data fields
        // 1-3 take the limits of descriptor fields 3-5. Fields past 6 get minimum 0 and maximum
        // 16.
        const uint8_t field = static_cast<uint8_t>(info.IndexFields + f + 1);
        info.MinDigits[static_cast<size_t>(f)] = field <= 6 ? FieldMinDigits(d, field) : 0;
        info.MaxDigits[static_cast<size_t>(f)] = field <= 6 ? FieldMaxDigits(d, field) : 16;
    }
    // The variable field is the first data field other than the last whose minimum is below its
    // maximum; when there is none it keeps its reset value.
    for (int f = 0; f + 1 < info.DataFields; ++f) {
        if (info.MinDigits[static_cast<size_t>(f)] < info.MaxDigits[static_cast<size_t>(f)]) {
            info.VariableField = f + 1;
            break;
        }
    }
    info.HexDigits = std::strcmp(codeDigits, "9520") == 0 || std::strcmp(codeDigits, "003") == 0;
}

int DecodeFormPost(const char* body) {
    // The duplicate tallies are cleared before the null check, so every post starts with them
    // empty, even one without a body.
    g_SpeedDialDuplicateCount = 0;
    std::memset(g_SpeedDialDuplicatePair, 0, sizeof g_SpeedDialDuplicatePair);
    if (body == nullptr) return 0;
    return FormDecoder(body).Run();
}

}  // namespace net

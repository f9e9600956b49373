#include "net/web/form_filler.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "catalogue/command_runner.h"
#include "catalogue/key_assignments.h"
#include "catalogue/speed_dial_store.h"
#include "engine/terminal.h"
#include "net/web/item_names.h"
#include "platform/text.h"

namespace net {

namespace {

constexpr size_t kButtonValueChars = 63;

using platform::EqualsIgnoringCase;
using platform::IsLetter;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string EscapeAttribute(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

std::string Clip(std::string_view text) {
    return std::string(text.substr(0, kFormFieldValueChars));
}

// A text field of a phone-book record, up to its NUL and at most a value's length.
template <size_t N>
std::string Field(const char (&field)[N]) {
    return Clip(platform::FieldText(field));
}

// The READ command of a field name: as the page script builds it, but an "n" ends it with "##".
// A command that reaches 60 characters ends there with "#".
std::string FieldReadCommand(std::string_view name) {
    constexpr size_t kLimit = 60;
    const ItemReadCommand read = SplitItemReadCommand(name);
    if (read.Head.size() >= kLimit) return read.Head.substr(0, kLimit) + "#";
    return read.Head + (read.EndedByValueDigit ? "##" : "#");
}

int ReadCommandField(std::string_view name, std::array<std::string, kFormFieldValues>& values) {
    const char* line = RunCommandKeys(kCommandTerminal, FieldReadCommand(name).c_str());
    if (line == nullptr) return -1;
    const std::string_view text(line, strnlen(line, kLineMaxChars));
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return -1;
    size_t start = equals + 1;
    const size_t mark = text.find_first_of("-cP", equals);
    if (mark != std::string_view::npos && text[mark] == '-') start = mark + 1;
    const size_t end = text.find('c', start);
    std::string_view part =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == ",,") {
        values[0].clear();
        return 1;
    }
    int count = 0;
    for (;;) {
        const size_t comma = part.find(',');
        if (count < kFormFieldValues) values[static_cast<size_t>(count++)] = Clip(part.substr(0, comma));
        if (comma == std::string_view::npos) return count;
        part.remove_prefix(comma + 1);
    }
}

int ReadKeyField(std::string_view name, std::array<std::string, kFormFieldValues>& values) {
    char label[kKeyLabelChars + 1] = {};
    std::string value;
    const unsigned labelChars = std::min<unsigned>(ReadKeyAssignmentText(name, label, value), kKeyLabelChars);
    const std::string shownLabel(label, labelChars > 0 ? labelChars - 1 : 0);
    if (name.substr(0, 3) == "i92") {
        char kind = value.empty() ? '\0' : value[0];
        if (kind == '0') kind = '1';
        if (kind == 'B') kind = '\0';
        const size_t comma = value.find(',');
        values[0] = kind == '\0' ? std::string() : std::string(1, kind);
        values[1] = comma == std::string::npos ? std::string() : value.substr(comma + 1, 3);
        values[2] = Clip(shownLabel);
        return 3;
    }
    if (name.substr(0, 3) == "i14") {
        std::replace(value.begin(), value.end(), ',', '_');
        values[0] = value.substr(0, 5);
        values[1] = Clip(shownLabel);
        return 2;
    }
    return -1;
}

int ReadSpeedDialField(std::string_view name, std::array<std::string, kFormFieldValues>& values) {
    size_t at = 1;
    const int entry = ScanItemNumber(name, at, 3);
    SpeedDialText record{};
    if (ReadSpeedDial(static_cast<uint16_t>(entry), record) == 0) return -1;
    values[0] = Field(record.Number);
    values[1] = Field(record.Name);
    values[2] = Field(record.Reading);
    // The fourth value: "0" followed by the record's first unused byte.
    values[3] =
        std::string("0") + (record.Unused[0] == '\0' ? std::string() : std::string(1, record.Unused[0]));
    return 4;
}

int ReadExtensionField(std::string_view name, std::array<std::string, kFormFieldValues>& values) {
    size_t at = 1;
    const int block = ScanItemNumber(name, at, 3);
    if (at >= name.size() || name[at] != '_') return -1;
    ++at;
    const int port = ScanItemNumber(name, at, 3);
    SpeedDialText record{};
    if (ReadExtensionBookEntry(static_cast<uint16_t>(block), static_cast<uint16_t>(port), record) == 0)
        return -1;
    values[0] = Field(record.Number);
    values[1] = Field(record.Name);
    values[2] = Field(record.Reading);
    return 3;
}

// The values of the commands read so far, by command (the name up to its "n").
class ValueCache {
public:
    // The value of a field name: the value index from a final "n" and digit, else the first.
    std::optional<std::string> Lookup(std::string_view name) {
        const std::string command(ItemCommandPart(name));
        auto found = m_Values.find(command);
        if (found == m_Values.end()) {
            std::array<std::string, kFormFieldValues> values;
            const int count = LookupFormFieldValue(name, values);
            std::vector<std::string> kept;
            for (int k = 0; k < count; ++k) kept.push_back(values[static_cast<size_t>(k)]);
            found = m_Values.emplace(command, std::move(kept)).first;
        }
        const int digit = ItemValueDigit(name);
        const size_t index = digit >= 1 ? static_cast<size_t>(digit - 1) : 0;
        if (index >= found->second.size()) return std::nullopt;
        return found->second[index];
    }

private:
    std::map<std::string, std::vector<std::string>> m_Values;
};

enum class Element { None, Input, Select, Option };
enum class Attribute { None, Type, Name, Value };

struct TagState {
    Element Kind = Element::None;
    Attribute Attr = Attribute::None;
    std::string Type;
    std::string Name;
    std::string Value;
    bool HasValue = false;
    bool InTag = false;
    bool ElementNamed = false;
    // A value attribute being dropped: 1 after its name, 2 after its "=", 3 after its value.
    int Dropping = 0;
};

// The end of the token that starts at `at`: a comment, a quoted string, a ">" with the text up to
// the next "<", an unquoted attribute value (when one is due), a run of letters or of white
// space, else the one character. npos for a comment or a quoted string that does not end.
size_t TokenEnd(std::string_view t, size_t at, bool valueDue) {
    const char c = t[at];
    size_t end = at + 1;
    if (c == '<' && t.substr(at, 4) == "<!--") {
        const size_t close = t.find("-->", at + 4);
        return close == std::string_view::npos ? close : close + 3;
    } else if (c == '"' || c == '\'') {
        const size_t close = t.find(c, at + 1);
        return close == std::string_view::npos ? close : close + 1;
    } else if (c == '>') {
        const size_t next = t.find('<', at + 1);
        return next == std::string_view::npos ? t.size() : next;
    } else if (valueDue && !IsSpace(c)) {
        while (end < t.size() && !IsSpace(t[end]) && t[end] != '>') ++end;
    } else if (IsLetter(c)) {
        while (end < t.size() && IsLetter(t[end])) ++end;
    } else if (IsSpace(c)) {
        while (end < t.size() && IsSpace(t[end])) ++end;
    }
    return end;
}

std::string Unquoted(char c, std::string_view token) {
    return (c == '"' || c == '\'') ? std::string(token.substr(1, token.size() - 2)) : std::string(token);
}

// Follows the tags token by token; a form control's value attribute is held back and written,
// filled, at the end of its tag.
class FormTagRewriter {
public:
    explicit FormTagRewriter(std::ostream& out) : m_Out(out) {}

    bool InTag() const { return m_Tag.InTag; }

    // Takes the token that starts with `c` (`before`: the last character of the token before
    // it); whether the token is copied to the output.
    bool Take(char c, std::string_view token, char before) {
        if (c == '<' && token.size() == 1) {
            m_Tag = TagState{};
            m_Tag.InTag = true;
            return true;
        }
        if (c == '>') {
            if (m_Tag.InTag) m_Out << ValueAttribute();
            m_Tag = TagState{};
            return true;
        }
        return !m_Tag.InTag || TakeInTag(c, token, before);
    }

private:
    bool TakeInTag(char c, std::string_view token, char before) {
        TagState& tag = m_Tag;
        if (tag.Dropping == 1 && c == '=' && token.size() == 1) {
            tag.Dropping = 2;
            return false;
        }
        if (tag.Dropping == 2) {
            tag.Value = Unquoted(c, token);
            tag.HasValue = true;
            tag.Dropping = 3;
            return false;
        }
        if (tag.Dropping == 3 && IsSpace(c)) {
            tag.Dropping = 0;  // the white space after the value goes with it
            return false;
        }
        tag.Dropping = 0;
        if (IsLetter(c) && !tag.ElementNamed && before == '<') {
            tag.ElementNamed = true;
            if (EqualsIgnoringCase(token, "input"))
                tag.Kind = Element::Input;
            else if (EqualsIgnoringCase(token, "select"))
                tag.Kind = Element::Select;
            else if (EqualsIgnoringCase(token, "option"))
                tag.Kind = Element::Option;
        } else if (tag.Kind != Element::None && IsLetter(c) && before != '=') {
            tag.Attr = EqualsIgnoringCase(token, "type")    ? Attribute::Type
                       : EqualsIgnoringCase(token, "name")  ? Attribute::Name
                       : EqualsIgnoringCase(token, "value") ? Attribute::Value
                                                            : Attribute::None;
            if (tag.Attr == Attribute::Value && (tag.Kind == Element::Input || tag.Kind == Element::Option)) {
                tag.Dropping = 1;
                return false;
            }
        } else if (before == '=' && tag.Kind != Element::None) {
            const std::string value = Unquoted(c, token);
            if (tag.Attr == Attribute::Type)
                tag.Type = value;
            else if (tag.Attr == Attribute::Name)
                tag.Name = value;
            else if (tag.Attr == Attribute::Value) {
                tag.Value = value;
                tag.HasValue = true;
            }
        }
        return true;
    }

    // The value attribute of the tag that ends, with "checked" or "selected" when the setting's
    // value is the control's.
    std::string ValueAttribute() {
        const TagState& tag = m_Tag;
        const bool lookedUp = (tag.Kind == Element::Input && (EqualsIgnoringCase(tag.Type, "radio") ||
                                                              EqualsIgnoringCase(tag.Type, "checkbox") ||
                                                              EqualsIgnoringCase(tag.Type, "text"))) ||
                              tag.Kind == Element::Select;
        const std::optional<std::string> current =
            lookedUp && !tag.Name.empty() ? m_Cache.Lookup(tag.Name) : std::nullopt;
        if (tag.Kind == Element::Select) m_SelectValue = current;
        std::string attribute;
        if (tag.Kind == Element::Input && !tag.Type.empty()) {
            if (EqualsIgnoringCase(tag.Type, "radio") || EqualsIgnoringCase(tag.Type, "checkbox")) {
                attribute = " value=\"" + EscapeAttribute(tag.Value) + "\"";
                if (current && *current == tag.Value) attribute += " checked ";
            } else if (EqualsIgnoringCase(tag.Type, "text")) {
                attribute = " value=\"" + EscapeAttribute(current.value_or("")) + "\"";
            } else if (EqualsIgnoringCase(tag.Type, "button") || EqualsIgnoringCase(tag.Type, "submit")) {
                attribute = " value=\"" + EscapeAttribute(tag.Value.substr(0, kButtonValueChars)) + "\"";
            } else {
                attribute = " value=\"" + EscapeAttribute(tag.Value) + "\"";
            }
        } else if (tag.Kind == Element::Option) {
            attribute = " value=\"" + EscapeAttribute(tag.Value) + "\"";
            if (m_SelectValue && *m_SelectValue == tag.Value) attribute += " selected ";
        }
        return attribute;
    }

    std::ostream& m_Out;
    ValueCache m_Cache;
    TagState m_Tag;
    std::optional<std::string> m_SelectValue;  // the setting's value for the options of the last select
};

}  // namespace

int LookupFormFieldValue(std::string_view name, std::array<std::string, kFormFieldValues>& values) {
    for (std::string& v : values) v.clear();
    if (name.empty()) return -1;
    switch (name[0]) {
        case 'h':
            return ReadCommandField(name, values);
        case 'i':
            return ReadKeyField(name, values);
        case 's':
            return ReadSpeedDialField(name, values);
        case 't':
            return ReadExtensionField(name, values);
        default:
            return -1;
    }
}

int FillFormTemplate(std::string_view t, std::ostream& out) {
    size_t at = t.find('<');
    out << t.substr(0, at);
    if (at == std::string_view::npos) return 0;
    FormTagRewriter tags(out);
    char before = '\0';  // the last character of the previous token
    while (at < t.size()) {
        const char c = t[at];
        const size_t end = TokenEnd(t, at, before == '=' && tags.InTag());
        if (end == std::string_view::npos) return 0;
        const std::string_view token = t.substr(at, end - at);
        at = end;
        if (tags.Take(c, token, before)) out << token;
        before = token.empty() ? before : token.back();
    }
    return 0;
}

}  // namespace net

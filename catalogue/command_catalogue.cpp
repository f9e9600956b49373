/*
 * Builds, on first use, each command group's key table and template table from the shapes in
 * command_shapes.inc. Each shape is split into literal text and bracketed value lists, then
 * expanded into every combination of values; the key row is that text, and the template row is the
 * key with Blanks spaces put before its last '#'. All groups share one block, keys then templates
 * for each group, every table closed by an end row, and g_CommandKeys and g_CommandTemplates reach
 * it through operator[]. A malformed shape throws std::logic_error while the block is built.
 */
#include "catalogue/command_catalogue.h"

#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Pattern: the key with each varying index field as a bracketed value list ("[01-16]",
// "[00,03,07,11-16]", or one of the named lists S, S2, T). Order: field numbers (1-based) from
// slowest to fastest; empty for first-slowest.
struct KeyShape {
    char Group;
    const char* Pattern;
    // Number of spaces the template row gets before the key's last '#'.
    uint8_t Blanks;
    const char* Order = "";
};

constexpr KeyShape kKeyShapes[] = {
#include "catalogue/command_shapes.inc"
};

using ValueList = std::vector<std::string>;

// Zero-pads each number to width; example: 1 to 16 at width 2 gives "01" to "16". A number with
// more digits than width is left as it is, and first above last adds nothing.
void AppendRange(ValueList& out, int first, int last, int width) {
    for (int n = first; n <= last; ++n) {
        std::string text = std::to_string(n);
        if (static_cast<int>(text.size()) < width)
            text.insert(0, static_cast<size_t>(width) - text.size(), '0');
        out.push_back(std::move(text));
    }
}

int ParseInt(std::string_view text) {
    // Only decimal digits are accepted; an empty text or any other character throws.
    if (text.empty()) throw std::logic_error("empty number in a key shape");
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') throw std::logic_error("bad digit in a key shape");
        value = value * 10 + (c - '0');
    }
    return value;
}

ValueList ParseValueList(std::string_view list) {
    ValueList out;
    // S gives 101 to 148 (48 values), S2 adds 157 and 158 (50), T adds 301 to 378 as well (128).
    if (list == "S" || list == "S2" || list == "T") {
        AppendRange(out, 101, 148, 3);
        if (list != "S") AppendRange(out, 157, 158, 3);
        if (list == "T") AppendRange(out, 301, 378, 3);
        return out;
    }
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        const size_t dash = item.find('-');
        // A single value is kept as written, leading zeros included; a range pads to the length of
        // its first bound, so "01-16" gives two-digit values.
        if (dash == std::string_view::npos) {
            out.emplace_back(item);
        } else {
            const std::string_view first = item.substr(0, dash);
            AppendRange(out, ParseInt(first), ParseInt(item.substr(dash + 1)),
                        static_cast<int>(first.size()));
        }
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return out;
}

void WriteRow(CatalogueRow* row, const std::string& text, size_t maxChars) {
    if (text.size() > maxChars) throw std::logic_error("catalogue row too long: " + text);
    *row = CatalogueRow{};
    std::memcpy(row->Text, text.data(), text.size());
}

// A shape taken apart: the literal texts around its fields, the fields' values, and the order of
// the fields from slowest to fastest.
struct ParsedShape {
    std::vector<std::string> Literals;
    std::vector<ValueList> Fields;
    std::vector<size_t> Order;

    size_t Rows() const {
        // The product of the lists' sizes; a shape with no lists gives one row.
        size_t rows = 1;
        for (const ValueList& f : Fields) rows *= f.size();
        return rows;
    }
};

ParsedShape ParseShape(const KeyShape& shape) {
    ParsedShape parsed;
    // Literals always holds one more entry than Fields: the text before the first list, then the
    // text after each list.
    parsed.Literals.emplace_back();
    for (const char* p = shape.Pattern; *p != '\0'; ++p) {
        if (*p != '[') {
            parsed.Literals.back().push_back(*p);
            continue;
        }
        const char* close = std::strchr(p, ']');
        if (close == nullptr) throw std::logic_error("unclosed value list in a key shape");
        parsed.Fields.push_back(ParseValueList(std::string_view(p + 1, static_cast<size_t>(close - p - 1))));
        parsed.Literals.emplace_back();
        p = close;
    }
    // Order digits are 1-based and become 0-based; each field must then appear exactly once, or
    // the shape throws.
    for (const char* o = shape.Order; *o != '\0'; ++o) parsed.Order.push_back(static_cast<size_t>(*o - '1'));
    if (parsed.Order.empty()) {
        for (size_t f = 0; f < parsed.Fields.size(); ++f) parsed.Order.push_back(f);
    }
    std::vector<bool> seen(parsed.Fields.size(), false);
    for (size_t f : parsed.Order) {
        if (f >= seen.size() || seen[f]) throw std::logic_error("field order does not match the key shape");
        seen[f] = true;
    }
    if (parsed.Order.size() != parsed.Fields.size())
        throw std::logic_error("field order does not match the key shape");
    return parsed;
}

// Writes every row of one shape from *keys and *templates on, the fastest field varying first;
// both pointers end past the last row written.
void ExpandShape(const KeyShape& shape, const ParsedShape& parsed, CatalogueRow*& keys,
                 CatalogueRow*& templates) {
    const size_t fields = parsed.Fields.size();
    std::vector<size_t> at(fields, 0);
    std::string key;
    std::string templ;
    for (;;) {
        key = parsed.Literals[0];
        for (size_t f = 0; f < fields; ++f) {
            key += parsed.Fields[f][at[f]];
            key += parsed.Literals[f + 1];
        }
        templ = key;
        // Example: key "*0011#" with Blanks 2 gives the template "*0011  #".
        templ.insert(templ.rfind('#'), shape.Blanks, ' ');
        WriteRow(keys++, key, kCatalogueKeyMaxChars);
        WriteRow(templates++, templ, kCatalogueTemplateMaxChars);

        // An odometer over the lists: the field last in Order moves fastest and carries into the
        // one before it when it wraps. Example: two fields of 2 and 3 values with default order
        // give (0,0), (0,1), (0,2), (1,0) and so on.
        size_t level = fields;
        while (level > 0) {
            const size_t f = parsed.Order[level - 1];
            if (++at[f] < parsed.Fields[f].size()) break;
            at[f] = 0;
            --level;
        }
        // Level 0 means every field wrapped, so all combinations have been written.
        if (level == 0) return;
    }
}

// Every group's key table and then its template table, end rows included, in one block.
struct CommandCatalogue {
    std::vector<CatalogueRow> Rows;
    uint32_t GroupRows[kCommandGroups] = {};
    const CatalogueRow* Keys[kCommandGroups] = {};
    const CatalogueRow* Templates[kCommandGroups] = {};

    CommandCatalogue() {
        std::vector<ParsedShape> parsed;
        parsed.reserve(std::size(kKeyShapes));
        for (const KeyShape& shape : kKeyShapes) {
            const int group = CommandGroupIndex(shape.Group);
            // Every pattern must start with '*' and name a group CommandGroupIndex knows.
            if (shape.Pattern[0] != '*' || group < 0) throw std::logic_error("bad key shape");
            parsed.push_back(ParseShape(shape));
            GroupRows[group] += static_cast<uint32_t>(parsed.back().Rows());
        }
        size_t total = 0;
        // Each group takes its rows plus one end row, once for keys and once for templates.
        for (uint32_t rows : GroupRows) total += 2 * (rows + 1);
        Rows.resize(total);

        CatalogueRow end{};
        end.Text[0] = static_cast<char>(kCatalogueEndByte);
        CatalogueRow* next = Rows.data();
        for (int g = 0; g < kCommandGroups; ++g) {
            CatalogueRow* keys = next;
            // The group's templates start just past its keys and their end row.
            CatalogueRow* templates = next + GroupRows[g] + 1;
            Keys[g] = keys;
            Templates[g] = templates;
            // A group's shapes are expanded in their order in kKeyShapes, so rows keep that order.
            for (size_t s = 0; s < std::size(kKeyShapes); ++s) {
                if (CommandGroupIndex(kKeyShapes[s].Group) == g)
                    ExpandShape(kKeyShapes[s], parsed[s], keys, templates);
            }
            *keys = end;
            *templates = end;
            next = templates + 1;
        }
    }
};

const CommandCatalogue& Catalogue() {
    // Built on the first call; if the build throws, the next call tries again, as a local static's
    // initialisation does.
    static const CommandCatalogue catalogue;
    return catalogue;
}

}  // namespace

// These hold only which table they give; the catalogue itself is built when operator[] is first
// called.
constinit const CommandGroupTables g_CommandKeys{false};
constinit const CommandGroupTables g_CommandTemplates{true};

const CatalogueRow* CommandGroupTables::operator[](int group) const {
    // A group outside 0 to kCommandGroups - 1 gives a null pointer, and the catalogue is not
    // built.
    if (group < 0 || group >= kCommandGroups) return nullptr;
    const CommandCatalogue& c = Catalogue();
    return m_Templates ? c.Templates[group] : c.Keys[group];
}

uint32_t CommandGroupRows(int group) {
    // The count leaves out the end row; an unknown group counts 0.
    if (group < 0 || group >= kCommandGroups) return 0;
    return Catalogue().GroupRows[group];
}

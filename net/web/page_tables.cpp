#include "net/web/page_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "catalogue/command_catalogue.h"
#include "engine/descriptors.h"

namespace net {

namespace {

// One page as the page set lists it: its id and its item templates, each optionally followed by
// "|" options that say where its ranges come from:
//   r=...      the range sets as they stand: sets separated by ";", one pair "low-high" (or a
//              single value) per placeholder separated by ","
//   rows=...   a multi-row item (with mode=): one set per row block, "low-high+step" moving on
//              by step from block to block
//   split=K    a multi-row item whose first placeholder's runs are cut into blocks of K
//   n=K        the value digit of an 'h' item runs 1-K (the values its command shows)
//   f0=, f1=   keep only the catalogue rows whose first (second) index lies in the range
//   mode=, seq= the item's mode and nesting order
// An 'h' item without r= or rows= takes its index ranges from the command catalogue: every
// concrete name is the key of a catalogue row. Items of a row page fix their first placeholder.
struct PageSource {
    const char* Id;
    std::initializer_list<const char*> Items;
};

const PageSource kPageSources[] = {
#include "net/web/page_contents.inc"
};
static_assert(std::size(kPageSources) == kPageLists);

// Pages that take a station, port or number as the row.
bool IsRowPage(std::string_view id) {
    return id == "18_01" || id == "19_01" || id == "22_01" || id == "22_02" ||
           (id.substr(0, 3) == "26_" && id != "26_01" && id != "26_11") || id.substr(0, 3) == "27_";
}

[[noreturn]] void Fail(const std::string& what, std::string_view item) {
    throw std::logic_error(what + " in page item " + std::string(item));
}

int ParseNumber(std::string_view text, std::string_view item) {
    if (text.empty() || text.size() > 5) Fail("bad number", item);
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') Fail("bad number", item);
        value = value * 10 + (c - '0');
    }
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = text.find(by);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

PageRange ParseRange(std::string_view text, std::string_view item) {
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        const int v = ParseNumber(text, item);
        return {static_cast<uint16_t>(v), static_cast<uint16_t>(v)};
    }
    const int low = ParseNumber(text.substr(0, dash), item);
    const int high = ParseNumber(text.substr(dash + 1), item);
    if (low > high) Fail("empty range", item);
    return {static_cast<uint16_t>(low), static_cast<uint16_t>(high)};
}

// A template taken apart: its placeholders, and for an 'h' template which of them is the value
// digit after the final "n".
struct TemplateShape {
    int Placeholders = 0;
    bool ValueDigit = false;  // the last placeholder follows an "n"
};

TemplateShape ShapeOf(std::string_view templ) {
    TemplateShape shape;
    for (size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] != '%') continue;
        size_t j = i + 1;
        if (j < templ.size() && templ[j] == '0') {
            ++j;
            while (j < templ.size() && templ[j] >= '1' && templ[j] <= '9') ++j;
        }
        if (j >= templ.size() || templ[j] != 'd') Fail("bad placeholder", templ);
        shape.ValueDigit = i > 0 && templ[i - 1] == 'n';
        ++shape.Placeholders;
        i = j;
    }
    if (shape.Placeholders > kMaxPlaceholders) Fail("too many placeholders", templ);
    return shape;
}

using Tuple = std::vector<int>;

// The index values of every catalogue row of the code, one tuple per row, taken apart with the
// code's descriptor: a field of fixed width takes that many digits, any other runs to its "#";
// a field of no minimum (the end of a range) is left empty by the keys and is not a value.
// Catalogue keys by program code, every group searched (a group may hold more than one hundred).
const std::map<std::string, std::vector<std::string_view>>& KeysByCode() {
    static const auto keys = [] {
        std::map<std::string, std::vector<std::string_view>> byCode;
        for (int g = 0; g < kCommandGroups; ++g) {
            const CatalogueRow* rows = g_CommandKeys[g];
            for (uint32_t r = 0; r < CommandGroupRows(g); ++r) {
                const std::string_view key(rows[r].Text);
                if (key.size() < 5 || key[0] != '*') continue;
                byCode[std::string(key.substr(1, key[1] == '9' ? 4 : 3))].push_back(key);
            }
        }
        return byCode;
    }();
    return keys;
}

std::vector<Tuple> CatalogueTuples(const std::string& code, std::string_view item) {
    const CommandDescriptor& d = g_CommandDescriptors[LookupDescriptorRowByCode(code.c_str())];
    const auto found = KeysByCode().find(code);
    if (found == KeysByCode().end()) Fail("no catalogue row", item);
    const size_t headSize = code.size() + 1;
    std::vector<Tuple> tuples;
    for (const std::string_view key : found->second) {
        size_t at = headSize;
        Tuple tuple;
        for (uint8_t f = 1; f <= IndexFieldCount(d); ++f) {
            const uint8_t min = FieldMinDigits(d, f);
            const uint8_t max = FieldMaxDigits(d, f);
            size_t end = min == max ? at + min : key.find('#', at);
            if (end == std::string_view::npos || end > key.size())
                Fail("catalogue key does not fit its descriptor", item);
            const std::string_view digits = key.substr(at, end - at);
            // A key may leave out the "#" of a range end that closes it (*682: "*68201#").
            const bool closesKey = min == 0 && end + 1 == key.size();
            at = end + (min == max || closesKey ? 0 : 1);
            if (min == 0) {
                if (!digits.empty()) Fail("range end in a catalogue key", item);
                continue;
            }
            tuple.push_back(ParseNumber(digits, item));
        }
        // (*853 keys close with "##")
        if (key.substr(at) != "#" && key.substr(at) != "##")
            Fail("catalogue key does not fit its descriptor", item);
        tuples.push_back(std::move(tuple));
    }
    if (tuples.empty()) Fail("no catalogue row", item);
    return tuples;
}

// Range sets that cover exactly the tuples: split on the first field, merge runs of consecutive
// values whose remaining tuples are the same, and go on with the rest for each run.
void Decompose(const std::vector<Tuple>& tuples, size_t field, std::vector<PageRange>& prefix,
               std::vector<std::vector<PageRange>>& sets) {
    if (tuples.empty()) return;
    if (field == tuples.front().size()) {
        sets.push_back(prefix);
        return;
    }
    std::map<int, std::set<Tuple>> byValue;
    for (const Tuple& t : tuples) byValue[t[field]].insert(t);
    auto rest = [field](const std::set<Tuple>& group) {
        std::set<Tuple> out;
        for (Tuple t : group) {
            t[field] = 0;
            out.insert(std::move(t));
        }
        return out;
    };
    for (auto it = byValue.begin(); it != byValue.end();) {
        const std::set<Tuple> same = rest(it->second);
        const int low = it->first;
        int high = low;
        auto next = std::next(it);
        while (next != byValue.end() && next->first == high + 1 && rest(next->second) == same) {
            high = next->first;
            ++next;
        }
        prefix.push_back({static_cast<uint16_t>(low), static_cast<uint16_t>(high)});
        Decompose(std::vector<Tuple>(same.begin(), same.end()), field + 1, prefix, sets);
        prefix.pop_back();
        it = next;
    }
}

struct ItemOptions {
    std::string_view Ranges, Rows, Filter0, Filter1, Sequence;
    int Split = 0;
    int ValueDigits = 0;
    int Mode = 1;
};

ItemOptions ParseOptions(const std::vector<std::string_view>& parts, std::string_view item) {
    ItemOptions o;
    for (size_t k = 1; k < parts.size(); ++k) {
        const std::string_view p = parts[k];
        const size_t eq = p.find('=');
        if (eq == std::string_view::npos) Fail("bad option", item);
        const std::string_view name = p.substr(0, eq);
        const std::string_view value = p.substr(eq + 1);
        if (name == "r")
            o.Ranges = value;
        else if (name == "rows")
            o.Rows = value;
        else if (name == "f0")
            o.Filter0 = value;
        else if (name == "f1")
            o.Filter1 = value;
        else if (name == "seq")
            o.Sequence = value;
        else if (name == "split")
            o.Split = ParseNumber(value, item);
        else if (name == "n")
            o.ValueDigits = ParseNumber(value, item);
        else if (name == "mode")
            o.Mode = ParseNumber(value, item);
        else
            Fail("unknown option", item);
    }
    return o;
}

std::unique_ptr<PageItem> BuildItem(std::string_view source, bool rowPage) {
    const std::vector<std::string_view> parts = Split(source, '|');
    const ItemOptions o = ParseOptions(parts, source);
    auto item = std::make_unique<PageItem>();
    item->Template = std::string(parts[0]);
    const TemplateShape shape = ShapeOf(item->Template);
    item->PlaceholderCount = shape.Placeholders;
    item->Mode = rowPage ? 0 : o.Mode;
    if (!o.Sequence.empty()) {
        const auto entries = Split(o.Sequence, ',');
        if (static_cast<int>(entries.size()) != shape.Placeholders) Fail("bad sequence", source);
        for (size_t k = 0; k < entries.size(); ++k)
            item->Sequence[k] = static_cast<int8_t>(ParseNumber(entries[k], source));
    }
    const int pc = shape.Placeholders;
    auto addSet = [&](const std::vector<PageRange>& set) {
        if (static_cast<int>(set.size()) != pc) Fail("range set does not match the placeholders", source);
        item->Ranges.insert(item->Ranges.end(), set.begin(), set.end());
    };

    if (pc == 0) {
        if (!o.Ranges.empty() || !o.Rows.empty()) Fail("ranges for a template without placeholders", source);
    } else if (!o.Ranges.empty()) {
        for (std::string_view set : Split(o.Ranges, ';')) {
            std::vector<PageRange> pairs;
            for (std::string_view pair : Split(set, ',')) pairs.push_back(ParseRange(pair, source));
            addSet(pairs);
        }
        item->SetCount = static_cast<int32_t>(item->Ranges.size() / pc);
    } else if (!o.Rows.empty()) {
        if (item->Mode < 2) Fail("rows without a multi-row mode", source);
        for (int block = 0; block < item->Mode; ++block) {
            std::vector<PageRange> pairs;
            for (std::string_view pair : Split(o.Rows, ',')) {
                const size_t plus = pair.find('+');
                const int step =
                    plus == std::string_view::npos ? 0 : ParseNumber(pair.substr(plus + 1), source);
                PageRange r = ParseRange(pair.substr(0, plus), source);
                r.Low = static_cast<uint16_t>(r.Low + step * block);
                r.High = static_cast<uint16_t>(r.High + step * block);
                pairs.push_back(r);
            }
            addSet(pairs);
        }
        item->SetCount = 1;
    } else {
        if (item->Template[0] != 'h') Fail("no ranges", source);
        size_t digits = 1;
        while (digits < item->Template.size() && item->Template[digits] >= '0' &&
               item->Template[digits] <= '9')
            ++digits;
        const std::string code = item->Template.substr(1, digits - 1);
        if (code.size() != (code[0] == '9' ? 4u : 3u)) Fail("bad program code", source);
        std::vector<Tuple> tuples = CatalogueTuples(code, source);
        const int indexes = pc - (shape.ValueDigit ? 1 : 0);
        if (static_cast<int>(tuples.front().size()) != indexes)
            Fail("index fields do not match the catalogue", source);
        auto keep = [&](std::string_view filter, size_t field) {
            if (filter.empty()) return;
            const PageRange r = ParseRange(filter, source);
            std::erase_if(tuples, [&](const Tuple& t) { return t[field] < r.Low || t[field] > r.High; });
        };
        keep(o.Filter0, 0);
        keep(o.Filter1, 1);
        if (item->Mode <= 0 && indexes > 0) {
            for (Tuple& t : tuples) t[0] = 0;  // the row takes the first placeholder
        }
        if (shape.ValueDigit && o.ValueDigits == 0) Fail("value digit without its count", source);
        std::vector<std::vector<PageRange>> sets;
        std::vector<PageRange> prefix;
        std::sort(tuples.begin(), tuples.end());
        tuples.erase(std::unique(tuples.begin(), tuples.end()), tuples.end());
        Decompose(tuples, 0, prefix, sets);
        if (o.Split > 0) {
            std::vector<std::vector<PageRange>> blocks;
            for (const auto& set : sets) {
                for (int low = set[0].Low; low <= set[0].High; low += o.Split) {
                    auto block = set;
                    block[0] = {static_cast<uint16_t>(low),
                                static_cast<uint16_t>(std::min<int>(low + o.Split - 1, set[0].High))};
                    blocks.push_back(std::move(block));
                }
            }
            sets = std::move(blocks);
            item->Mode = static_cast<int32_t>(sets.size());
            if (item->Mode < 2) Fail("a multi-row item needs two rows", source);
        }
        for (auto& set : sets) {
            if (shape.ValueDigit) set.push_back({1, static_cast<uint16_t>(o.ValueDigits)});
            addSet(set);
        }
        item->SetCount = static_cast<int32_t>(o.Split > 0 ? 1 : sets.size());
    }
    if (pc > 0 && item->Ranges.size() != static_cast<size_t>(item->SetCount * pc * item->RowBlocks()))
        Fail("ranges do not fill the row blocks", source);
    return item;
}

struct PageSet {
    std::vector<std::unique_ptr<PageItem>> Items;
    std::vector<std::vector<const PageItem*>> Lists;

    PageSet() {
        std::map<std::string, const PageItem*> distinct;
        for (const PageSource& page : kPageSources) {
            std::vector<const PageItem*> list;
            const bool rowPage = IsRowPage(page.Id);
            for (const char* source : page.Items) {
                const std::string key = std::string(rowPage ? "row:" : "") + source;
                auto found = distinct.find(key);
                if (found == distinct.end()) {
                    Items.push_back(BuildItem(source, rowPage));
                    found = distinct.emplace(key, Items.back().get()).first;
                }
                list.push_back(found->second);
            }
            list.push_back(nullptr);
            Lists.push_back(std::move(list));
        }
    }
};

const PageSet& Pages() {
    static const PageSet pages;
    return pages;
}

}  // namespace

// Categories 1-16, 17 (none), 18, 19, 20 and 21 (none), 22-27.
constinit const uint8_t g_PageCategories[kPageCategories] = {
    0,   11,  16, 35,  62,  64, 86, 93,  99,  108, 114, 116, 118, 135,
    139, 148, 0,  149, 150, 0,  0,  151, 153, 157, 167, 168, 179,
};

constinit const PageItemLists g_PageItemLists{};

const PageItem* const* PageItemLists::operator[](int index) const {
    if (index < 0 || index >= kPageLists) return nullptr;
    return Pages().Lists[static_cast<size_t>(index)].data();
}

std::string_view PageListId(int index) {
    if (index < 0 || index >= kPageLists) return {};
    return kPageSources[index].Id;
}

int FindPageList(std::string_view pageId) {
    size_t at = 0;
    int category = 0;
    while (at < pageId.size() && pageId[at] >= '0' && pageId[at] <= '9' && category < 1000)
        category = category * 10 + (pageId[at++] - '0');
    const size_t underscore = pageId.find('_');
    if (underscore == std::string_view::npos) return -1;
    at = underscore + 1;
    int page = 0;
    while (at < pageId.size() && pageId[at] >= '0' && pageId[at] <= '9' && page < 1000)
        page = page * 10 + (pageId[at++] - '0');
    if (category < 1 || category > kPageCategories || page < 1) return -1;
    const int index = g_PageCategories[category - 1] + page - 1;
    return index < kPageLists ? index : -1;
}

void ExpandPageItem(const PageItem& item, int row, size_t firstPair, const PageItemEmitter& emit) {
    const int pc = item.PlaceholderCount;
    if (item.SetCount == 0 || pc == 0) {
        emit(item, nullptr, 0);
        return;
    }
    const int fixed = item.Mode <= 0 ? -item.Mode : -1;
    int sets = item.SetCount;
    size_t pair = 0;
    if (item.Mode >= 1 && row < 0) sets = item.SetCount * item.RowBlocks();
    if (item.Mode >= 2 && row >= 0) pair = firstPair;
    int values[kMaxPlaceholders] = {};
    for (int s = 0; s < sets; ++s, pair += static_cast<size_t>(pc)) {
        if (pair + static_cast<size_t>(pc) > item.Ranges.size()) return;
        const PageRange* ranges = &item.Ranges[pair];
        for (int p = 0; p < pc; ++p) values[p] = ranges[p].Low;
        if (fixed >= 0 && fixed < pc && row >= 0) values[fixed] = row;
        // Odometer over the sequence: depth 0 is the innermost loop.
        for (;;) {
            emit(item, values, pc);
            int depth = 0;
            for (; depth < pc; ++depth) {
                const int p = item.Sequence[depth];
                if (p == fixed) continue;
                if (values[p] < ranges[p].High) {
                    ++values[p];
                    break;
                }
                values[p] = ranges[p].Low;
            }
            if (depth == pc) break;
        }
    }
}

std::string FormatItemName(const PageItem& item, const int* values, int count) {
    char name[kMaxItemNameChars];
    const std::string& t = item.Template;
    if (count == 0 || values == nullptr) {
        return t.substr(0, kMaxItemNameChars - 1);
    }
    // The templates hold at most four conversions; missing values print as 0.
    int v[kMaxPlaceholders] = {};
    for (int k = 0; k < count && k < kMaxPlaceholders; ++k) v[k] = values[k];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(name, sizeof name, t.c_str(), v[0], v[1], v[2], v[3]);
#pragma GCC diagnostic pop
    return name;
}

}  // namespace net

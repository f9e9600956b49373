// The page set of the web-setting pages: 27 categories of pages, each page an ordered list of
// item templates, and for every item the ranges its placeholders run over. The page data script,
// the form post decoder and the pages themselves all work from these tables, so a page shows and
// posts exactly the items they name.
//
// Item names: a kind letter ('h' maintenance command, 'm' speed-dial, extension or web item,
// 'i' key assignment, 't', 'v'), the program code or item number, index fields joined by "_",
// an "s" after an index field that is a range in the command, and an optional final "n" with a
// value digit 1-6. A template writes the varying parts as printf conversions ("%d", "%02d").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

inline constexpr int kPageCategories = 27;
inline constexpr int kPageLists = 189;
inline constexpr int kMaxPlaceholders = 4;
inline constexpr int kMaxItemNameChars = 64;

struct PageRange {
    uint16_t Low;
    uint16_t High;  // inclusive
};

struct PageItem {
    std::string Template;
    // Range sets per row block; 0: the template is used as it stands.
    int32_t SetCount = 0;
    int32_t PlaceholderCount = 0;
    // 1: every placeholder iterates over its ranges. 0 or below: placeholder (-Mode) takes the
    // row number of the request and is not iterated. 2 or more: multi-row item with Mode row
    // blocks of range sets.
    int32_t Mode = 1;
    // Nesting order: entry k names the placeholder iterated at depth k, entry 0 the innermost.
    int8_t Sequence[kMaxPlaceholders] = {0, 1, 2, 3};
    // Per row block, per set, per placeholder one pair.
    std::vector<PageRange> Ranges;

    int32_t RowBlocks() const { return Mode >= 2 ? Mode : 1; }
};

// Index of each category's first page list (categories 1-27 at 0-26); the categories without
// pages of their own (17, 20, 21) name entry 0.
extern const uint8_t g_PageCategories[kPageCategories];

// g_PageItemLists[i]: the items of page list i (0-188), ended by nullptr; nullptr for an index
// outside the table. Built on first use and never changed afterwards.
class PageItemLists {
public:
    const PageItem* const* operator[](int index) const;
};
extern const PageItemLists g_PageItemLists;

// The page id ("01_01" ... "27_10") of page list i; empty outside the table. Categories 17, 20
// and 21 have no ids of their own.
std::string_view PageListId(int index);

// The page list a page id names: the leading decimal digits give the category (1-27), the digits
// after the first "_" the page within it (from 1). -1 when the id is refused or the page lies
// beyond the page-list table.
int FindPageList(std::string_view pageId);

// Calls `emit` once per concrete item of `item` in page order: the template and the current
// placeholder values (none for a template used as it stands). `row` fixes the placeholder a
// row page takes from the request; a negative row walks every row block of a multi-row item;
// `firstPair` is where a multi-row item's walk starts in Ranges (the requested row's block).
using PageItemEmitter = std::function<void(const PageItem& item, const int* values, int count)>;
void ExpandPageItem(const PageItem& item, int row, size_t firstPair, const PageItemEmitter& emit);

// The concrete name of `values` printed into the template (at most 63 characters).
std::string FormatItemName(const PageItem& item, const int* values, int count);

}  // namespace net

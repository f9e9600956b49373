// Web-setting data on the factory image: the data script of every page of the page set one after
// the other, and the decode of a post that sets every item of the largest page.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/startup.h"
#include "net/web/form_post.h"
#include "net/web/page_data.h"
#include "net/web/page_tables.h"

namespace {

// The row a page is requested with: a station, port or number for row pages, none otherwise.
const char* RowOf(int list) {
    const std::string_view id = net::PageListId(list);
    const net::PageItem& first = *net::g_PageItemLists[list][0];
    // A page whose first item has a Mode above 0 gets no row; otherwise ids starting "26_" or
    // "22_" get row "1" and every other id gets "101".
    if (first.Mode > 0) return nullptr;
    return id.substr(0, 3) == "26_" || id.substr(0, 3) == "22_" ? "1" : "101";
}

// Collects the expanded names of each item of the page, using the row as a number (0 with none);
// the first item with Mode 2 or more is still expanded, then the walk stops.
std::vector<std::string> Names(int list) {
    std::vector<std::string> names;
    const net::PageItem* const* items = net::g_PageItemLists[list];
    const char* row = RowOf(list);
    const int rowNumber = row == nullptr ? 0 : std::atoi(row);
    for (const net::PageItem* const* item = items; *item != nullptr; ++item) {
        net::ExpandPageItem(**item, rowNumber, 0, [&](const net::PageItem& i, const int* v, int n) {
            names.push_back(net::FormatItemName(i, v, n));
        });
        if ((*item)->Mode >= 2) break;
    }
    return names;
}

// The values of a script (the bench's pages hold no escaped characters in their values).
std::vector<std::string> Values(const std::string& script) {
    std::vector<std::string> values;
    // Example: for a script holding arVals=[ "a","b"]; the body between the opening quote and the
    // last "]; is a","b, which splits into "a" and "b"; without arVals the list is empty.
    const size_t open = script.find("arVals=[ \"");
    if (open == std::string::npos) return values;
    const std::string body = script.substr(open + 10, script.rfind("\"];") - open - 10);
    for (size_t at = 0;;) {
        const size_t sep = body.find("\",\"", at);
        values.push_back(body.substr(at, sep == std::string::npos ? std::string::npos : sep - at));
        if (sep == std::string::npos) return values;
        at = sep + 3;
    }
}

void BM_EveryPageScript(benchmark::State& state) {
    InitDataImage();
    std::vector<char> out(net::kPageDataSize);
    int64_t bytes = 0;
    for (auto _ : state) {
        for (int list = 0; list < net::kPageLists; ++list) {
            net::BuildPageScriptData(std::string(net::PageListId(list)).c_str(), out.data(),
                                     net::kPageDataSize, RowOf(list));
            // Bytes add up over all iterations, so SetBytesProcessed reports the script bytes of
            // every pass.
            bytes += static_cast<int64_t>(std::strlen(out.data()));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * net::kPageLists);
}
BENCHMARK(BM_EveryPageScript)->Unit(benchmark::kMillisecond);

void BM_PostOfTheLargestPage(benchmark::State& state) {
    InitDataImage();
    int largest = 0;
    size_t most = 0;
    for (int list = 0; list < net::kPageLists; ++list) {
        const size_t n = Names(list).size();
        // Only pages whose first item's Template starts with 'h' count; on a tie the earlier page
        // stays, as the test is a strict greater-than.
        if (n > most && net::g_PageItemLists[list][0]->Template[0] == 'h') {
            most = n;
            largest = list;
        }
    }
    std::vector<char> out(net::kPageDataSize);
    // The page's script is built once from the factory image, so the post sends back the values
    // the image already holds.
    net::BuildPageScriptData(std::string(net::PageListId(largest)).c_str(), out.data(), net::kPageDataSize,
                             RowOf(largest));
    const std::vector<std::string> names = Names(largest);
    const std::vector<std::string> values = Values(out.data());
    std::string body;
    // Names and values pair up by position, stopping at the shorter list; every pair ends with
    // '&', the last one too.
    for (size_t k = 0; k < names.size() && k < values.size(); ++k) body += names[k] + "=" + values[k] + "&";
    // Only the decode is timed; building the body happens before the loop.
    for (auto _ : state) benchmark::DoNotOptimize(net::DecodeFormPost(body.c_str()));
    state.SetLabel(std::string(net::PageListId(largest)) + ", " + std::to_string(names.size()) + " items");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_PostOfTheLargestPage)->Unit(benchmark::kMillisecond);

}  // namespace

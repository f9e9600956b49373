// The whole catalogue on the factory image: all ten groups rendered, and all ten replayed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "catalogue/command_catalogue.h"
#include "catalogue/group_walkers.h"
#include "catalogue/line_buffer.h"
#include "engine/startup.h"

namespace {

// Sums the string lengths of every row's Text in all groups; each group's rows end at the row
// IsCatalogueEnd recognises. Both benchmarks report this byte count per iteration as items
// processed.
int64_t CatalogueKeys() {
    int64_t keys = 0;
    for (int g = 0; g < kCommandGroups; ++g) {
        for (const CatalogueRow* r = g_CommandKeys[g]; !IsCatalogueEnd(*r); ++r)
            keys += static_cast<int64_t>(strlen(r->Text));
    }
    return keys;
}

void BM_RenderAllGroups(benchmark::State& state) {
    // The image is set up once, outside the timed loop, so every iteration renders the same data.
    InitDataImage();
    for (auto _ : state) {
        for (int g = 0; g < kCommandGroups; ++g)
            benchmark::DoNotOptimize(RenderCommandGroup(static_cast<char>('0' + g)));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CatalogueKeys());
}
BENCHMARK(BM_RenderAllGroups)->Unit(benchmark::kMillisecond);

void BM_ReplayAllGroups(benchmark::State& state) {
    InitDataImage();
    // Each group is rendered once, untimed, and the first CommandGroupRows(g) lines it leaves in
    // the shared g_LineBuffer are kept.
    std::vector<LineRecord> lines[kCommandGroups];
    for (int g = 0; g < kCommandGroups; ++g) {
        RenderCommandGroup(static_cast<char>('0' + g));
        lines[g].assign(g_LineBuffer, g_LineBuffer + CommandGroupRows(g));
    }
    for (auto _ : state) {
        for (int g = 0; g < kCommandGroups; ++g) {
            // Each replay gets the same rendered lines back in g_LineBuffer, marked as written.
            // The copy is kept out of the timing.
            state.PauseTiming();
            std::copy(lines[g].begin(), lines[g].end(), g_LineBuffer);
            MarkLinesWritten(g_LineBuffer, static_cast<uint32_t>(lines[g].size()));
            state.ResumeTiming();
            benchmark::DoNotOptimize(ReplayCommandGroup(static_cast<char>('0' + g)));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CatalogueKeys());
}
BENCHMARK(BM_ReplayAllGroups)->Unit(benchmark::kMillisecond);

}  // namespace

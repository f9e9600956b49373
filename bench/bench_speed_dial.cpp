// The whole speed-dial book: all 10,000 entries stored through the current-area store (number
// index included), the whole book rendered into the line buffer, and the extension phone book's
// list rendered one time after another.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "catalogue/line_buffer.h"
#include "catalogue/phone_book_lists.h"
#include "catalogue/speed_dial_store.h"
#include "engine/speed_dial_area.h"
#include "engine/startup.h"

namespace {

// A full book: distinct numbers in shuffled order, names and readings of ten bytes.
std::vector<SpeedDialText> FullBook() {
    std::vector<SpeedDialText> book(kSpeedDialEntries);
    uint32_t seed = 12345;
    for (unsigned e = 0; e < kSpeedDialEntries; ++e) {
        seed = seed * 1103515245u + 12345u;
        SpeedDialText& r = book[e];
        std::memset(&r, 0, sizeof r);
        const unsigned scrambled = (e * 7919u) % kSpeedDialEntries;
        std::snprintf(r.Number, sizeof r.Number, "03%04u%04u", (seed >> 8) % 10000u, scrambled);
        std::snprintf(r.Reading, sizeof r.Reading, "\xB1\xB2\xB3%07u", e);
        std::snprintf(r.Name, sizeof r.Name, "NAME%06u", e);
        std::memcpy(r.Use, "1", 1);
        std::memcpy(r.Group, "01", 2);
        r.TrunkGroup = 1;
    }
    return book;
}

void ResetBook() {
    InitDataImage();
    ResetStationUseLists();
}

// Argument 0: into an empty book; 1: the same book again over itself, so that every store first
// takes the entry's old slot out of the number index.
void BM_StoreWholeSpeedDialBook(benchmark::State& state) {
    const bool over = state.range(0) != 0;
    ResetBook();
    const std::vector<SpeedDialText> book = FullBook();
    std::vector<SpeedDialText> work = book;
    for (unsigned e = 0; e < kSpeedDialEntries; ++e) StoreSpeedDial(static_cast<uint16_t>(e), work[e]);
    for (auto _ : state) {
        state.PauseTiming();
        if (!over) {
            std::memset(g_SpeedDialIndex, 0, sizeof(uint16_t) * kSpeedDialIndexSlots);
            std::memset(g_SpeedDialArea, 0, kSpeedDialEntries * kSpeedDialRecordSize);
        }
        work = book;
        state.ResumeTiming();
        for (unsigned e = 0; e < kSpeedDialEntries; ++e)
            benchmark::DoNotOptimize(StoreSpeedDial(static_cast<uint16_t>(e), work[e]));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSpeedDialEntries);
}
BENCHMARK(BM_StoreWholeSpeedDialBook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RenderSpeedDialList(benchmark::State& state) {
    ResetBook();
    std::vector<SpeedDialText> work = FullBook();
    for (unsigned e = 0; e < kSpeedDialEntries; ++e) StoreSpeedDial(static_cast<uint16_t>(e), work[e]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RenderSpeedDialList(0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSpeedDialEntries);
}
BENCHMARK(BM_RenderSpeedDialList)->Unit(benchmark::kMillisecond);

// Each port's number keyed for its line; the list blanks its 10,000 lines before it.
void BM_RenderExtensionList(benchmark::State& state) {
    ResetBook();
    BlankLineBuffer();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RenderExtensionList(0, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderExtensionList)->Unit(benchmark::kMicrosecond);

}  // namespace

// Start-up initialisation of the whole data image, and the command-file reset.
#include <benchmark/benchmark.h>

#include "engine/image.h"
#include "engine/startup.h"

namespace {

// Times the whole image set-up; ClobberMemory makes the compiler treat the image's writes as used.
void BM_InitDataImage(benchmark::State& state) {
    for (auto _ : state) {
        InitDataImage();
        benchmark::ClobberMemory();
    }
    uint64_t bytes = 0;
    // Bytes per iteration are the summed sizes of every entry of g_ImageTables.
    for (unsigned t = 0; t < g_ImageTableCount; ++t) bytes += g_ImageTables[t].Size;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_InitDataImage)->Unit(benchmark::kMicrosecond);

void BM_ResetForCommandFile(benchmark::State& state) {
    // The image is built once before the loop, so only ResetForCommandFile is timed.
    InitDataImage();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ResetForCommandFile());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResetForCommandFile)->Unit(benchmark::kMicrosecond);

}  // namespace

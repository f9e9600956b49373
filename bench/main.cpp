/*
 * Installs the data layers, then lets Google Benchmark read its flags and run every registered
 * benchmark.
 */
#include <benchmark/benchmark.h>

#include "files/install_layers.h"

int main(int argc, char** argv) {
    InstallDataLayers();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

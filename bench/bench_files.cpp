// The phone-book record files with all 10,000 speed-dial entries in use, written and read back,
// and the dset files of every command group of the factory image.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "catalogue/speed_dial_store.h"
#include "engine/startup.h"
#include "files/dset_files.h"
#include "files/record_files.h"
#include "tests/support/temp_folder.h"

namespace {

// Fills all 10,000 speed-dial entries after resetting the image. Entry 42, for example, gets the
// number "0310000042", and its name and reading get a fixed byte prefix followed by "0042".
void FillSpeedDial() {
    InitDataImage();
    for (uint16_t entry = 0; entry < 10000; ++entry) {
        SpeedDialText r{};
        std::snprintf(r.Number, sizeof r.Number, "03%08u", 10000000u + entry);
        std::snprintf(r.Name, sizeof r.Name, "\x8a\x94\x8e\xae%04u", entry);
        std::snprintf(r.Reading, sizeof r.Reading, "\xb6\xcc\xde%04u", entry);
        // The copies include the terminators: 2 bytes for "1" and 3 for "01".
        std::memcpy(r.Use, "1", 2);
        std::memcpy(r.Group, "01", 3);
        r.TrunkGroup = 0;
        StoreSpeedDial(entry, r);
    }
}

void BM_ExportSpeedDialCsv(benchmark::State& state) {
    FillSpeedDial();
    const testsupport::TempFolder temp("bench_files");
    const std::string folder = temp.Path() + "/";
    // The export takes its folder and file name from these globals; the folder is given with a
    // trailing "/" because the file is addressed as folder plus name.
    g_WorkFolderPtr = folder;
    g_RecordFileNamePtr = "sys-tan.txt";
    for (auto _ : state) benchmark::DoNotOptimize(ExportRecordFile(kRecordFileSpeedDial));
    // Each iteration rewrote the same file, so its size after the loop is the size of one export.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder + "sys-tan.txt"));
}
BENCHMARK(BM_ExportSpeedDialCsv)->Unit(benchmark::kMillisecond);

void BM_ImportSpeedDialCsv(benchmark::State& state) {
    FillSpeedDial();
    const testsupport::TempFolder temp("bench_files");
    const std::string folder = temp.Path() + "/";
    g_WorkFolderPtr = folder;
    g_RecordFileNamePtr = "sys-tan.txt";
    // One untimed export gives the timed imports a file to read.
    ExportRecordFile(kRecordFileSpeedDial);
    for (auto _ : state) benchmark::DoNotOptimize(ImportRecordFile(kRecordFileSpeedDial));
}
BENCHMARK(BM_ImportSpeedDialCsv)->Unit(benchmark::kMillisecond);

void BM_WriteAllDsetFiles(benchmark::State& state) {
    InitDataImage();
    const testsupport::TempFolder temp("bench_files");
    const std::string folder = temp.Path() + "/";
    for (auto _ : state) {
        // Each iteration writes groups 0 to 9, ten calls in all.
        for (int group = 0; group <= 9; ++group)
            benchmark::DoNotOptimize(WriteDsetFiles(group, folder, 0, 0));
    }
}
BENCHMARK(BM_WriteAllDsetFiles)->Unit(benchmark::kMillisecond);

}  // namespace

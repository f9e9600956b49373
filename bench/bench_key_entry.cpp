// Keys per second through the key-entry machine on a small table of reads and stores.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "engine/descriptor_rows.h"
#include "engine/display_line.h"
#include "engine/key_entry.h"
#include "engine/terminal.h"

namespace {

// Four commands, 0, 1, 30 and 9210, each with a Row whose arguments belong to the descriptor-rows
// code; the kEndOfEntries entry marks where the list that BuildDescriptorTable reads ends.
constexpr DescriptorEntry kEntries[] = {
    {0, Row(0, 0, 1, {{1, 4}}, 0, 1)},
    {1, Row(0, 1, 1, {{1, 1}, {3, 3}}, 1, 1)},
    {30, Row(0, 3, 1, {{3, 3}, {0, 3}, {2, 2}, {2, 3}}, 3, 1)},
    {9210, Row(0, 1, 1, {{1, 1}, {2, 2}}, 1, 1)},
    {kEndOfEntries, {}},
};
constexpr DescriptorTable kTable = BuildDescriptorTable(kEntries);

// Installed as set handler 1 by BM_KeyMix; it returns 0 for every store and changes nothing.
uint8_t StoreOk(TerminalWork*) {
    return 0;
}
// Installed as read handler 1; every read appends the characters 1, 2 and 3 through
// AppendLineChar.
uint8_t ReadValue(TerminalWork* r) {
    for (char c : {'1', '2', '3'}) AppendLineChar(r, c);
    return 0;
}

void BM_KeyMix(benchmark::State& state) {
    // The descriptor table and both handlers are global, so they are saved here and put back after
    // the loop for the benchmarks that follow.
    const CommandDescriptor* saved = g_CommandDescriptors;
    g_CommandDescriptors = kTable.data();
    const auto savedSet = g_SetHandlers[1];
    const auto savedRead = g_ReadHandlers[1];
    g_SetHandlers[1] = StoreOk;
    g_ReadHandlers[1] = ReadValue;
    const std::string keys = "*000#*0001#*0011#*0011123#2456#*030101#0112#0213#*9210#*921012#*299#";
    g_ProgrammingContext.TerminalNumber = 1;
    for (auto _ : state) {
        for (char c : keys) {
            g_ProgrammingContext.KeyCode = static_cast<uint8_t>(c);
            ProcessKey();
        }
        benchmark::DoNotOptimize(g_TerminalWork[0].DisplayLine[0]);
    }
    // Each pass sends every character of keys, 68 of them, so items are 68 per iteration.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
    g_SetHandlers[1] = savedSet;
    g_ReadHandlers[1] = savedRead;
    g_CommandDescriptors = saved;
}
BENCHMARK(BM_KeyMix);

}  // namespace

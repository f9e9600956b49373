// Whole link sessions against the test main unit on loopback, with every pause of the protocol
// at zero, and the key stream's throughput.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/startup.h"
#include "net/link/link_cipher.h"
#include "net/link/link_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_main_unit.h"

namespace {

// One session per iteration against a new test main unit.
template <typename Transfer>
void RunSessions(benchmark::State& state, net::CLinkSession& session, testunit::UnitConfig config,
                 Transfer transfer) {
    for (auto _ : state) {
        config.PcListenPort = testunit::FreeLoopbackPort();
        testunit::TestMainUnit unit(config);
        session.SetPeerAddresses("127.0.0.1", unit.Port(), "", config.PcListenPort);
        if (transfer() != 0) state.SkipWithError("session failed");
        unit.Join();
    }
}

// The unit sends its ten files (the PC receives them and runs them into the image).
void BM_LinkUploadSession(benchmark::State& state) {
    InitDataImage();
    testunit::FakeClockGuard clock;
    const testsupport::TempFolder work("link_bench");
    net::CLinkSession session;
    session.SetWorkFolder(work.Path());
    testunit::UnitConfig config;
    config.Password = "7350";
    for (const char* name : net::g_UnitReceiveFiles)
        config.Files[name] =
            "<root>\r\n<h100>\r\n01s@2,\r\n</h100>\r\n" + std::string(20000, ' ') + "</root>\r\n";
    RunSessions(state, session, config, [&] { return session.ReceiveUnitData(0); });
}
BENCHMARK(BM_LinkUploadSession)->Unit(benchmark::kMillisecond)->UseRealTime();

// The PC builds and serves the 32 files of a main-unit data send.
void BM_LinkDownloadSession(benchmark::State& state) {
    InitDataImage();
    testunit::FakeClockGuard clock;
    const testsupport::TempFolder work("link_bench");
    net::CLinkSession session;
    session.SetWorkFolder(work.Path());
    if (session.BuildUnitDataFiles() != 1) state.SkipWithError("build failed");
    testunit::UnitConfig config;
    config.Password = "7350";
    RunSessions(state, session, config, [&] { return session.SendUnitData(0); });
}
BENCHMARK(BM_LinkDownloadSession)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LinkCipher(benchmark::State& state) {
    net::LinkCipher cipher;
    net::LinkKey key{};
    cipher.KeyCreate(key);
    std::vector<uint8_t> block(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        cipher.SendEncrypt(block.data(), block.size());
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.size()));
}
BENCHMARK(BM_LinkCipher)->Arg(1024)->Arg(1 << 20);

}  // namespace

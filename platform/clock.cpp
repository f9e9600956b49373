/*
 * Routes the platform's sleep and time calls to a replaceable Sleeper, falling back to a
 * process-wide steady-clock sleeper whenever none is installed.
 */
#include "platform/clock.h"

#include <atomic>
#include <thread>

namespace platform {
namespace {

class SteadySleeper : public Sleeper {
public:
    void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    uint64_t NowMs() override {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
};

// Atomic so a sleeper can be swapped while other threads sleep; the pointer owns nothing, so an
// installed sleeper must outlive every call made through it.
std::atomic<Sleeper*> g_Sleeper{nullptr};

}  // namespace

Sleeper& RealSleeper() {
    // Function-local static, built on first use.
    static SteadySleeper real;
    return real;
}

void SetSleeper(Sleeper* sleeper) {
    g_Sleeper = sleeper;
}

static Sleeper& Current() {
    Sleeper* s = g_Sleeper;
    return s != nullptr ? *s : RealSleeper();
}

void SleepMs(uint32_t ms) {
    Current().SleepMs(ms);
}
uint64_t NowMs() {
    return Current().NowMs();
}

}  // namespace platform

// Waiting and time, injectable: the protocol's fixed pauses are kept exactly by the real
// program and cost nothing in tests.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void SleepMs(uint32_t ms) = 0;
    // Milliseconds on a steady clock; only differences mean anything.
    virtual uint64_t NowMs() = 0;
};

// The real clock: std::this_thread::sleep_for and std::chrono::steady_clock.
Sleeper& RealSleeper();

// Installs a sleeper; nullptr puts the real one back. The caller keeps ownership.
void SetSleeper(Sleeper* sleeper);
void SleepMs(uint32_t ms);
uint64_t NowMs();

// A sleeper for tests: sleeping moves its clock on at once and is counted.
class FakeSleeper : public Sleeper {
public:
    void SleepMs(uint32_t ms) override {
        now_ += ms;
        slept_ += ms;
        ++calls_;
    }
    uint64_t NowMs() override { return now_; }
    uint64_t SleptMs() const { return slept_; }
    unsigned Calls() const { return calls_; }

private:
    uint64_t now_ = 0;
    uint64_t slept_ = 0;
    unsigned calls_ = 0;
};

}  // namespace platform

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
        m_Now += ms;
        m_Slept += ms;
        ++m_Calls;
    }
    uint64_t NowMs() override { return m_Now; }
    uint64_t SleptMs() const { return m_Slept; }
    unsigned Calls() const { return m_Calls; }

private:
    uint64_t m_Now = 0;
    uint64_t m_Slept = 0;
    unsigned m_Calls = 0;
};

}  // namespace platform

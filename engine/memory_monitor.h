// Memory monitor of codes 023 and 024: a window of its own, shown at a fixed address.
#pragma once

#include <cstdint>

// The monitor shows and edits only this area; every other address is refused.
inline constexpr uint32_t kMemoryMonitorBase = 0x00100000;
inline constexpr uint32_t kMemoryMonitorSize = 736;
inline constexpr uint32_t kMemoryMonitorLast = kMemoryMonitorBase + kMemoryMonitorSize - 1;

// Zero at start-up; nothing but the monitor uses it.
extern uint8_t g_MemoryMonitorArea[kMemoryMonitorSize];

// True when the address lies in the monitor area (no wrap-around at either end).
constexpr bool IsMonitorAddress(uint32_t address) {
    return address - kMemoryMonitorBase < kMemoryMonitorSize;
}

// Bytes 42 and 43 of g_SystemValues3: the two maintenance terminals allowed to use the monitor.
inline constexpr uint8_t kMaintenanceTerminalByte1 = 42;
inline constexpr uint8_t kMaintenanceTerminalByte2 = 43;

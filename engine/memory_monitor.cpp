// Memory monitor of codes 023 and 024. The address is keyed from RestartColumn as 8 hexadecimal
// digits; then a blank, the byte's two digits and, for 024, "-" and the new byte's two digits.
#include "engine/memory_monitor.h"

#include "engine/descriptors.h"
#include "engine/display_line.h"
#include "engine/entry_paths.h"
#include "engine/field_codecs.h"
#include "engine/image.h"
#include "engine/key_entry.h"

uint8_t g_MemoryMonitorArea[kMemoryMonitorSize];

namespace {

// States of the monitor after the first address digit.
constexpr uint8_t kStateAddressRest = 0x51;
constexpr uint8_t kStateByteShown = 0x52;
constexpr uint8_t kStateNewByteDigit = 0x53;
constexpr uint8_t kStateNewByteComplete = 0x54;

constexpr uint8_t kAddressDigits = 8;
// Columns relative to RestartColumn.
constexpr uint8_t kByteColumn = 9;      // the byte shown
constexpr uint8_t kNewByteColumn = 12;  // the new byte typed (code 024)
constexpr uint8_t kMonitorColumns = 14;

inline char KeyChar() {
    return static_cast<char>(g_ProgrammingContext.KeyCode & 0xFF);
}

inline bool IsHexChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

inline bool IsWritingMonitor(const TerminalWork* r) {
    return DescriptorForRecord(r).EntryType == 4;
}

inline uint8_t Column(const TerminalWork* r, uint8_t offset) {
    return static_cast<uint8_t>(r->RestartColumn + offset);
}

// The address on the line; false when the line does not hold 8 hexadecimal digits there.
bool ReadAddress(const TerminalWork* r, uint32_t* address) {
    if (r->RestartColumn + kMonitorColumns > kLineMaxChars) return false;
    for (uint8_t i = 0; i < kAddressDigits; ++i) {
        if (!IsHexChar(LineCharAt(r, Column(r, i)))) return false;
    }
    *address = ParseHexAddress(r);
    return true;
}

bool IsMaintenanceTerminal(uint8_t terminal) {
    if (terminal == 0) return false;  // a byte of 0 names no terminal
    return terminal == g_SystemValues3[kMaintenanceTerminalByte1] ||
           terminal == g_SystemValues3[kMaintenanceTerminalByte2];
}

inline uint8_t& MonitorByte(uint32_t address) {
    return g_MemoryMonitorArea[address - kMemoryMonitorBase];
}

void AppendHexByte(TerminalWork* r, uint8_t b) {
    AppendLineChar(r, NibbleToHexChar(b >> 4));
    AppendLineChar(r, NibbleToHexChar(b & 0x0F));
}

// The byte at the address behind the blank, and for code 024 the "-" and room for a new byte.
void ShowMonitorByte(TerminalWork* r, uint32_t address) {
    r->LineLength = Column(r, kByteColumn);
    AppendHexByte(r, MonitorByte(address));
    if (IsWritingMonitor(r)) {
        AppendLineChar(r, '-');
        BlankLineColumn(r, Column(r, kNewByteColumn));
        BlankLineColumn(r, Column(r, kNewByteColumn + 1));
    }
    r->EntryState = kStateByteShown;
}

void StepMonitorAddress(TerminalWork* r, int step) {
    uint32_t address = 0;
    if (!ReadAddress(r, &address)) {
        ShowRejection(r, 1);
        return;
    }
    address += static_cast<uint32_t>(step);  // wraps at either end, and is then refused
    if (!IsMonitorAddress(address)) {
        ShowRejection(r, 1);
        return;
    }
    r->LineLength = r->RestartColumn;
    AppendNumber32(r, address, kAddressDigits, 16);
    PutLineChar(r, Column(r, kAddressDigits), ' ');
    ShowMonitorByte(r, address);
}

}  // namespace

uint32_t ParseHexAddress(const TerminalWork* r) {
    uint32_t address = 0;
    for (uint8_t i = 0; i < kAddressDigits; ++i) {
        address = (address << 4) | (HexCharToNibble(LineCharAt(r, Column(r, i))) & 0x0Fu);
    }
    return address;
}

void EnterMemoryAddressDigit(TerminalWork* r) {
    if (!AppendLineChar(r, KeyChar())) return;
    r->FieldDigits = 1;
    r->EntryState = kStateAddressRest;
}

void EnterMemoryAddressRest(TerminalWork* r) {
    if (!AppendLineChar(r, KeyChar())) return;
    ++r->FieldDigits;
    if (r->FieldDigits < kAddressDigits) return;
    AppendLineChar(r, ' ');
    uint32_t address = 0;
    if (!ReadAddress(r, &address) || !IsMonitorAddress(address) ||
        !IsMaintenanceTerminal(g_ProgrammingContext.OriginTerminal)) {
        ShowRejection(r, 1);
        return;
    }
    ShowMonitorByte(r, address);
}

void StartMemoryByteEntry(TerminalWork* r) {
    if (!IsWritingMonitor(r)) return;  // code 023 takes no new value
    if (!AppendLineChar(r, KeyChar())) return;
    r->EntryState = kStateNewByteDigit;
}

void EnterMemoryByteDigit(TerminalWork* r) {
    if (!AppendLineChar(r, KeyChar())) return;
    r->EntryState = kStateNewByteComplete;
}

void WriteMemoryByte(TerminalWork* r) {
    if (!IsWritingMonitor(r)) {
        IgnoreKey(r);
        return;
    }
    uint32_t address = 0;
    const char high = LineCharAt(r, Column(r, kNewByteColumn));
    const char low = LineCharAt(r, Column(r, kNewByteColumn + 1));
    if (!ReadAddress(r, &address) || !IsMonitorAddress(address) || !IsHexChar(high) || !IsHexChar(low)) {
        ShowRejection(r, 1);
        return;
    }
    MonitorByte(address) = static_cast<uint8_t>(16 * HexCharToNibble(high) + HexCharToNibble(low));
    ShowMonitorByte(r, address);
}

void ShowNextMemoryByte(TerminalWork* r) {
    StepMonitorAddress(r, 1);
}
void ShowPreviousMemoryByte(TerminalWork* r) {
    StepMonitorAddress(r, -1);
}

void ClearMemoryAddress(TerminalWork* r) {
    r->LineLength = r->RestartColumn;
    BlankLineFrom(r, r->RestartColumn);
    r->EntryState = kStateMemoryAddress;
}

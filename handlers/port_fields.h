// Per-port codes: the four port forms of their index ports, the single-port or port-range key,
// the walk over a range in terminal-number order, and bounds-checked records of the per-port
// tables. Shared by the port flags (slot 68), the port record fields (slots 70-79) and the port
// partner (slot 161).
#pragma once

#include <cstdint>

#include "engine/image.h"
#include "handlers/handler_common.h"

// How a code takes its ports.
enum class PortForm : uint8_t {
    A,  // 1dd 01-56 and 2dd 01-48 in image order; a range skips 1dd 57-60
    B,  // 1dd 01-60 and 2dd 01-48 in image order (1dd 57-60 are PortIndex 105-108)
    C,  // 1dd 01-60, 2dd 01-48 and 3dd 01-78 as PortIndex
    D,  // as C, but 1dd 57-60 are refused as ends and skipped inside a range
};

// A decimal field of n digits (n <= 3), every column a digit; 255 when refused.
uint8_t ParseDigitsAt(const TerminalWork* r, uint8_t col, uint8_t n, uint8_t lo, uint8_t hi);
// True when the three columns from col are all digits.
bool HasThreeDigits(const TerminalWork* r, uint8_t col);

// The terminal number of a port field in the given form: 0 for 000, kTerminalRefused when refused.
uint8_t ParsePortOfForm(const TerminalWork* r, uint8_t col, PortForm form);
// The PortIndex of terminal t in the form's order; 0 or 255 when t has none.
uint8_t PortOfTerminal(PortForm form, uint8_t t);

// The index ports of a command: first and last terminal, and the column (for a three-digit code)
// behind them: 9 in the single form, 12 in the range form.
struct PortKeys {
    uint8_t First;
    uint8_t Last;
    uint8_t Next;
    bool Single() const { return Next == 9; }
};
// First port at column 4. itemDigits 0: a code whose data follow the ports: "-" at column 8 is the
// single form, else the last port at 8-10 and "-" at 11. itemDigits w: a code with an item field:
// "-" at column 9 + w is the single form, else the last port at 8-10 and "," at 11. A port of 000,
// a refused port, or a last port before the first refuses (1); 0 accepted.
uint8_t ParsePortKeys(const TerminalWork* r, PortForm form, uint8_t itemDigits, PortKeys* out);

// Visits every terminal from the first to the last with its PortIndex, skipping what the form
// skips and numbers without a PortIndex; stops at the first nonzero result and returns it.
template <typename Visit>
uint8_t ForEachPortOfForm(PortForm form, const PortKeys& keys, Visit&& visit) {
    for (unsigned t = keys.First; t <= keys.Last; ++t) {
        const uint8_t terminal = static_cast<uint8_t>(t);
        if ((form == PortForm::A || form == PortForm::D) && terminal >= 57 && terminal <= 60) continue;
        const uint8_t port = PortOfTerminal(form, terminal);
        if (port == 0 || port == kTerminalRefused) continue;
        const uint8_t result = visit(port);
        if (result != 0) return result;
    }
    return 0;
}

// A per-port table: records of Size bytes from PortIndex 1.
struct PortTable {
    uint8_t* Base;
    uint16_t Count;
    uint8_t Size;
};
inline constexpr PortTable kPortRecordsTable{g_PortRecords, kPortCount, kPortRecordSize};
inline constexpr PortTable kPortRecords12A{g_PortRecords12A, kPortCount, 12};
inline constexpr PortTable kPortRecords12B{g_PortRecords12B, kPortCount, 12};
inline constexpr PortTable kPortRecords4B{g_PortRecords4B, kPortCount, 4};
inline constexpr PortTable kPortRecords4C{g_PortRecords4C, kPortCount, 4};
inline constexpr PortTable kPortRecords8{g_PortRecords8, kPortCount, 8};
inline constexpr PortTable kPortRecords4{g_PortRecords4, 128, 4};
inline constexpr PortTable kPortRecords126{g_PortRecords126, kPortCount, 126};

// Byte `offset` of the port's record; nullptr for a port outside the table.
inline uint8_t* PortTableByte(const PortTable& table, uint8_t port, uint8_t offset) {
    uint8_t* record = RecordAt1(table.Base, table.Count, table.Size, port);
    return record == nullptr || offset >= table.Size ? nullptr : record + offset;
}

// The first two ports of every group of eight: the ports that code 073 may set.
inline constexpr unsigned kListedPortCount = 26;
extern const uint8_t g_ListedPorts[kListedPortCount];
// The PortIndex when it is listed, else 255.
uint8_t IsListedPort(uint8_t port);

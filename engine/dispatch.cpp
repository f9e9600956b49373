// Program-code lookup in the descriptor table and the SET/READ dispatch.
#include <cstdio>

#include "engine/descriptors.h"

// Table every lookup indexes; CountGroups recounts its groups only when this pointer changes, so a
// table edited in place keeps its old counts.
const CommandDescriptor* g_CommandDescriptors = g_BuiltInCommandDescriptors.data();

// Row of the last dispatch; CurrentDescriptor reads it afterwards.
uint16_t g_CurrentDescriptorRow = 0;
// 1 when the last dispatched code began with 9.
uint8_t g_FourDigitCode = 0;

namespace {

// Group starts, counted once per table from its end rows.
const CommandDescriptor* g_CountedTable = nullptr;
// First row and row count of each group, filled by CountGroups.
DescriptorGroup g_Groups[kDescriptorGroups];
// Row returned for any code not in the table: the row after the last group's end row, or
// kFinalDescriptorRow when a group runs up to it.
uint16_t g_FinalRow = kFinalDescriptorRow;

// Each group runs up to the next end-type row, which is skipped; rows 0-2 followed by an end row
// at 3 give group 0 = {0, 3} and group 1 starting at 4.
void CountGroups() {
    if (g_CountedTable == g_CommandDescriptors) return;
    uint16_t row = 0;
    for (uint8_t g = 0; g < kDescriptorGroups; ++g) {
        const uint16_t first = row;
        while (row < kFinalDescriptorRow && g_CommandDescriptors[row].EntryType != kEntryTypeGroupEnd) ++row;
        g_Groups[g] = {first, static_cast<uint16_t>(row - first)};
        if (row < kFinalDescriptorRow) ++row;  // the end row
    }
    g_FinalRow = row;
    g_CountedTable = g_CommandDescriptors;
}

// Row of the code whose digit characters are given (three, or four beginning with 9).
uint16_t LookupCodeDigits(const char* digits) {
    CountGroups();
    int d[4] = {0, 0, 0, 0};
    // Three-digit codes choose a group by their first digit, four-digit codes by the second and
    // third, and the last two digits give the row inside the group. For 105 this is group 1 at
    // FirstRow + 5; for 9234, group 9 + 3 / 2 = 10 at 34 - 20 = 14.
    const int count = digits[0] == '9' ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        // A non-digit, including an early NUL, yields g_FinalRow.
        if (digits[i] < '0' || digits[i] > '9') return g_FinalRow;
        d[i] = digits[i] - '0';
    }
    int group = -1;
    int e = 0;
    if (count == 3) {
        static constexpr int kGroupOfFirstDigit[10] = {0, 1, -1, 2, 3, 4, 5, 6, 7, -1};
        group = kGroupOfFirstDigit[d[0]];
        e = 10 * d[1] + d[2];
    } else {
        e = 10 * d[2] + d[3];
        switch (d[1]) {
            case 1:
                group = 8;
                break;
            case 2:
                // Each pair of third digits shares a group: 920x-921x group 9, 922x-923x group 10,
                // up to 928x-929x group 13, with e brought back to 0-19.
                group = 9 + d[2] / 2;
                e -= 20 * (d[2] / 2);
                break;
            case 3:
                group = 14;
                break;
            case 4:
                if (d[2] <= 5)
                    group = 15;
                else if (d[2] == 8) {
                    group = 16;
                    e -= 80;
                } else if (d[2] == 9) {
                    group = 17;
                    e -= 90;
                }
                break;
            case 5:
                if (d[2] <= 4) group = 18;
                break;
            default:
                break;
        }
    }
    // A row past the group's count maps to g_FinalRow as well.
    if (group < 0 || e >= g_Groups[group].Rows) return g_FinalRow;
    return static_cast<uint16_t>(g_Groups[group].FirstRow + e);
}

// Sets both globals before calling, so a handler can read CurrentDescriptor; a slot beyond the
// table or without a handler returns 1.
uint8_t Dispatch(TerminalWork* record, const CommandHandler* handlers) {
    g_CurrentDescriptorRow = LookupDescriptorRow(record);
    g_FourDigitCode = IsFourDigitCode(record);
    const uint8_t slot = g_CommandDescriptors[g_CurrentDescriptorRow].HandlerSlot;
    if (slot >= kHandlerSlots || handlers[slot] == nullptr) return 1;
    return handlers[slot](record);
}

}  // namespace

DescriptorGroup GetDescriptorGroup(uint8_t group) {
    CountGroups();
    // An unknown group gives an empty group at g_FinalRow.
    return group < kDescriptorGroups ? g_Groups[group] : DescriptorGroup{g_FinalRow, 0};
}

uint16_t LookupDescriptorRow(const TerminalWork* record) {
    return LookupCodeDigits(record->DisplayLine);
}

uint16_t LookupDescriptorRowByCode(const char* code) {
    // A text shorter than its code stops at its NUL, which is no digit.
    return LookupCodeDigits(code);
}

uint8_t IsFourDigitCode(const TerminalWork* record) {
    return record->DisplayLine[0] == '9' ? 1 : 0;
}

const CommandDescriptor& CurrentDescriptor() {
    return g_CommandDescriptors[g_CurrentDescriptorRow];
}

const CommandDescriptor& DescriptorForRecord(const TerminalWork* record) {
    return g_CommandDescriptors[LookupDescriptorRow(record)];
}

std::array<CommandHandler, kHandlerSlots> g_SetHandlers{};
std::array<CommandHandler, kHandlerSlots> g_ReadHandlers{};

uint8_t DispatchSet(TerminalWork* record) {
    return Dispatch(record, g_SetHandlers.data());
}
uint8_t DispatchRead(TerminalWork* record) {
    return Dispatch(record, g_ReadHandlers.data());
}

uint8_t AcceptCommand(TerminalWork*) {
    return 0;
}
uint8_t RefuseCommand(TerminalWork*) {
    return 1;
}

namespace {
const CommandDescriptor& DescriptorForCode(int code) {
    char text[16];
    // %03d pads to three digits, so 7 looks up 007, while 9361 stays the four-digit code.
    std::snprintf(text, sizeof text, "%03d", code);
    return g_CommandDescriptors[LookupDescriptorRowByCode(text)];
}
}  // namespace

int GetIndexFieldCount(int code) {
    return IndexFieldCount(DescriptorForCode(code));
}

int GetFieldWidths(int code, int* widths) {
    const CommandDescriptor& d = DescriptorForCode(code);
    int n = DataFieldCount(d);
    // widths must hold six entries; only the low nibble of each FieldLimits byte is taken as the
    // width.
    if (n > 6) n = 6;
    for (int i = 0; i < n; ++i) widths[i] = d.FieldLimits[i] & 0x0F;
    return n;
}

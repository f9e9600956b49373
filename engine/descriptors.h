// Command descriptors, SET/READ dispatch and the descriptor queries.
#pragma once

#include <array>
#include <cstdint>

#include "engine/terminal.h"

struct CommandDescriptor {
    uint8_t EntryType;       // 0xFF ends a group
    uint8_t FieldCounts;     // high nibble index fields, low nibble data fields
    uint8_t FieldLimits[6];  // per field: high nibble min digits, low nibble max digits (0 = 16)
    uint8_t Continuation;
    uint8_t HandlerSlot;
    uint8_t Kind;
    uint8_t SubIndex;
    uint8_t Mask;
};
static_assert(sizeof(CommandDescriptor) == 13);

inline constexpr uint16_t kDescriptorRows = 984;
inline constexpr uint16_t kFinalDescriptorRow = 983;
inline constexpr uint8_t kDescriptorGroups = 19;
inline constexpr uint8_t kHandlerSlots = 225;
inline constexpr uint8_t kRefusingSlot = 60;
inline constexpr uint8_t kEntryTypeGroupEnd = 0xFF;

using CommandHandler = uint8_t (*)(TerminalWork* record);

// The built-in table, and the table the engine reads (a test may point it at a fixture).
extern const std::array<CommandDescriptor, kDescriptorRows> g_BuiltInCommandDescriptors;
extern const CommandDescriptor* g_CommandDescriptors;

// Handler pairs by slot. Empty (every command refused) until the handler layer fills them in at
// start (InstallHandlerSlots); not const, so that a test can install fakes.
extern std::array<CommandHandler, kHandlerSlots> g_SetHandlers;
extern std::array<CommandHandler, kHandlerSlots> g_ReadHandlers;

extern uint16_t g_CurrentDescriptorRow;
extern uint8_t g_FourDigitCode;

// Field accessors of a descriptor row.
inline uint8_t IndexFieldCount(const CommandDescriptor& d) {
    return d.FieldCounts >> 4;
}
inline uint8_t DataFieldCount(const CommandDescriptor& d) {
    return d.FieldCounts & 0x0F;
}
inline uint8_t FieldMinDigits(const CommandDescriptor& d, uint8_t field) {
    return (field >= 1 && field <= 6) ? d.FieldLimits[field - 1] >> 4 : 0;
}
// Maximum digits of field 1-6, 16 for a nibble of 0.
inline uint8_t FieldMaxDigits(const CommandDescriptor& d, uint8_t field) {
    if (field < 1 || field > 6) return 16;
    uint8_t max = d.FieldLimits[field - 1] & 0x0F;
    return max == 0 ? 16 : max;
}

uint16_t LookupDescriptorRow(const TerminalWork* record);
uint16_t LookupDescriptorRowByCode(const char* code);
uint8_t IsFourDigitCode(const TerminalWork* record);
const CommandDescriptor& CurrentDescriptor();
const CommandDescriptor& DescriptorForRecord(const TerminalWork* record);

uint8_t DispatchSet(TerminalWork* record);
uint8_t DispatchRead(TerminalWork* record);

uint8_t AcceptCommand(TerminalWork* record);
uint8_t RefuseCommand(TerminalWork* record);

int GetIndexFieldCount(int code);
int GetFieldWidths(int code, int* widths);

// Group g's first row and row count, counted from the table's end rows.
struct DescriptorGroup {
    uint16_t FirstRow;
    uint16_t Rows;
};
DescriptorGroup GetDescriptorGroup(uint8_t group);

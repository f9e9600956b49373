// Key-entry state machine of the programming mode.
#pragma once

#include <cstdint>

#include "engine/terminal.h"

// Entry states.
enum : uint8_t {
    kStateIdle = 0x00,
    kStateCode = 0x10,
    kStateLongCode = 0x11,
    kStateIndex = 0x20,
    kStateData = 0x30,
    kStateDataComplete = 0x31,
    kStateMemoryAddress = 0x50,
    kStateResetSelector = 0x70,
    kStateResetAsk = 0x71,
    kStateResetAnswer = 0x72,
    kStateResetExecute = 0x73,
    kStateNoFields = 0x90,
    kStateModeDigit = 0xA0,
    kStateExecuteAsk = 0xA1,
    kStateExecuteAnswer = 0xA2,
    kStateExecuteConfirmed = 0xA3,
};

inline constexpr uint8_t kKeyStateRows = 27;
inline constexpr uint8_t kKeyClasses = 9;
using KeyStateHandler = void (*)(TerminalWork* record);
extern const KeyStateHandler g_KeyStateTable[kKeyStateRows][kKeyClasses];

void ProcessKey();

uint8_t GetStateRow(uint8_t entryState);
uint8_t ClassifyKey();

void StartEntry(TerminalWork* record);
void ShowRejection(TerminalWork* record, uint8_t result);
uint8_t ChooseEntryState(TerminalWork* record);
void IgnoreKey(TerminalWork* record);

// Back from the first field into the code digits.
void ReturnToCode(TerminalWork* record);
// Runs the SET or READ dispatch; a nonzero result replaces the line by "--P" or "--c" and leaves
// the record idle. True when the handler accepted.
bool DispatchOrReject(TerminalWork* record, uint8_t (*dispatch)(TerminalWork*));
// "P" after an accepted store and the state that follows.
void FinishStore(TerminalWork* record);

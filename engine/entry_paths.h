// Key-state handlers of the special entry paths: codes without fields, the confirmed entries of
// codes 007, 9361, 169 and 838, and the memory monitor of codes 023 and 024.
#pragma once

#include <cstdint>

#include "engine/terminal.h"

// Codes without fields (state 0x90).
void ReadCodeWithoutFields(TerminalWork* record);
void EraseCodeWithoutFields(TerminalWork* record);

// Code 007 (states 0x70-0x73).
void EnterResetSelector(TerminalWork* record);
void AskResetConfirmation(TerminalWork* record);
void EraseResetSelector(TerminalWork* record);
void EnterConfirmAnswer(TerminalWork* record);
void ExecuteConfirmedReset(TerminalWork* record);
void EraseConfirmAnswer(TerminalWork* record);

// Codes 9361, 169 and 838 (states 0xA0-0xA3).
void EnterModeDigit(TerminalWork* record);
void ReadModeEntry(TerminalWork* record);
void AskExecuteConfirmation(TerminalWork* record);
void EnterExecuteAnswer(TerminalWork* record);
void ExecuteConfirmedEntry(TerminalWork* record);
uint8_t CheckItemRange(const TerminalWork* record);

// Memory monitor (states 0x50-0x54).
void EnterMemoryAddressDigit(TerminalWork* record);
void EnterMemoryAddressRest(TerminalWork* record);
void StartMemoryByteEntry(TerminalWork* record);
void EnterMemoryByteDigit(TerminalWork* record);
void WriteMemoryByte(TerminalWork* record);
void ShowNextMemoryByte(TerminalWork* record);
void ShowPreviousMemoryByte(TerminalWork* record);
void ClearMemoryAddress(TerminalWork* record);
uint32_t ParseHexAddress(const TerminalWork* record);

// Backspace in the data fields (also used by state 0x70).
void EraseDataDigit(TerminalWork* record);

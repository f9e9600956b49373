// Memory monitor of codes 023 and 024.
#include "engine/key_entry.h"
#include "engine/special_entry.h"

// Not built yet: every key is ignored.
void EnterMemoryAddressDigit(TerminalWork* r) { IgnoreKey(r); }
void EnterMemoryAddressRest(TerminalWork* r) { IgnoreKey(r); }
void StartMemoryByteEntry(TerminalWork* r) { IgnoreKey(r); }
void EnterMemoryByteDigit(TerminalWork* r) { IgnoreKey(r); }
void WriteMemoryByte(TerminalWork* r) { IgnoreKey(r); }
void ShowNextMemoryByte(TerminalWork* r) { IgnoreKey(r); }
void ShowPreviousMemoryByte(TerminalWork* r) { IgnoreKey(r); }
void ClearMemoryAddress(TerminalWork* r) { IgnoreKey(r); }
uint32_t ParseHexAddress(const TerminalWork*) { return 0; }

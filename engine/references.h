// Number conflicts, member cells, uniqueness checks and the change hooks.
#pragma once

#include <cstdint>

#include "engine/start_services.h"

// Modes of ClearUnitReferences.
inline constexpr uint8_t kClearNumberPlan = 1;
inline constexpr uint8_t kClearOwnerNumbers = 2;
inline constexpr uint8_t kClearBoth = 3;

// Clears every stored number that the new number would collide with (one is a prefix of the
// other). first: digits 1-2 as DialDigits nibbles, rest: digits 3-4 (0 when absent), n: 1-4.
void ClearUnitReferences(uint8_t first, uint8_t rest, uint8_t n, uint8_t mode);

// Empties the member cell at row 1-15, position 1-36, clearing the member's row mask bit when no
// other position of the row holds it.
void ReleaseMemberCell(uint8_t row, uint8_t position);
// 1 when no position of the row but the given one (0 excludes none) holds the member, else 0.
uint8_t IsLastMemberReference(uint8_t row, uint8_t position, uint8_t member);

// 1 when another used port of 1-104 holds the pair (byte 1 bits 4-0, byte 0 bits 4-0).
uint8_t IsPairUsedByOtherTerminal(uint8_t port, uint8_t low1, uint8_t low0);

// IPv4 checks on the octets of a new address: 1 taken, 0 free.
uint8_t IsAddress9400Entry0(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
uint8_t IsAddress9400Entry2(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
uint8_t IsAddress9400Entry3(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
uint8_t IsAddress9400Entry4(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
uint8_t IsAddressOfAnyPort(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
uint8_t IsAddress9406(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
uint8_t IsAddressOf9420Entry(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
uint8_t IsAddressOfOther9420Entry(uint8_t position, uint8_t a, uint8_t b, uint8_t c, uint8_t d);
uint8_t IsAddress9428Entry0(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
uint8_t IsAddress9428Entry2(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
uint8_t IsAddress9428Entry3(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
uint8_t IsAddress9428Entry4(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
uint8_t IsAddress9430(uint8_t a, uint8_t b, uint8_t c, uint8_t d);

// Hands every word of g_HookWords to NotifyWordHook; does nothing else.
void NotifyWordTableChanged();

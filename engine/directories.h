// Speed-dial number index, speed-dial name index and the name and number directories of the
// numbered extensions. All structures live in the image; nothing here allocates.
#pragma once

#include <array>
#include <cstdint>

// ---- Number index: g_SpeedDialIndex slots 0-10,000 hold entry + 1, empty slots in front, the
// filled ones in ascending order of their numbers.
enum class SpeedDialSearch : uint8_t { Found, InsertBefore, InsertAfter };
struct SpeedDialIndexHit {
    uint16_t Slot;
    SpeedDialSearch Outcome;
};
// Bisection over slots 0-highest (at most 10,000) for a 24-character dial text.
SpeedDialIndexHit FindSpeedDialNumber(const char* text, uint16_t highest);
// Moves the entry's key to its place for the number text (the text as the store left it).
void PlaceInSpeedDialIndex(uint16_t entry, const char* text);

// ---- Name index of the speed-dial names.
// 0-9,999 re-links one entry; 10,000 clears the index; above 10,000 does nothing.
void UpdateSpeedDialNameIndex(uint16_t entry);

// ---- Directories: rows 1-248 the ports, 249-264 the owners 601-616.
// Row 0 empties the directory; 1-264 re-sort that row; above 264 does nothing.
void ResortNameDirectory(uint16_t row);
void ResortNumberDirectory(uint16_t row);

// ---- Orders.
// Collation bucket 0-18 of a name byte: kana rows 0-9, keypad letter groups 10-17, others 18.
extern const std::array<uint8_t, 256> g_NameCollation;
uint8_t NameBucket(uint8_t byte);
// 1 when name a sorts before name b over `length` bytes, else 0.
uint8_t CompareIndexNames(const uint8_t* a, const uint8_t* b, unsigned length);
// 1 a before b, 0 a after b, 2 equal.
uint8_t CompareDirectoryNames(const uint8_t* a, const uint8_t* b, unsigned length);
// Numbers as five nibbles (four digits and an end mark, 0 ending early): 1 when a sorts before b.
uint8_t CompareDirectoryNumbers(const uint8_t* a, const uint8_t* b);

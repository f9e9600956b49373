// Binary dump and restore of the areas of the image's area directory. A dump holds an area's
// bytes in address order with its 16- and 32-bit fields most significant byte first, as the main
// unit writes them; the image holds them least significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Restores area (set, index) from the stream. Returns 1 and sets the count to the area's size;
// returns 0 with a count of 0, copying nothing, for a set or index outside the directory or a
// stream shorter than the area.
int RestoreArea(unsigned set, unsigned index, std::span<const uint8_t> source, size_t* count);
// Writes area (set, index) into the stream; the same results, for a destination too small.
int DumpArea(unsigned set, unsigned index, std::span<uint8_t> destination, size_t* count);

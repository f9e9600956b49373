/*
 * Copies areas between the image and a byte stream and reverses the byte order of listed 16- and
 * 32-bit fields on the way. kAreaWords gives, for each area with such fields, patterns of field
 * offset, width and stride; CopyArea copies the whole area and then reverses each matched field in
 * the destination. Because the reversal is its own inverse, RestoreArea and DumpArea share
 * CopyArea and differ only in the direction of the copy. Both find the area through GetAreaStart
 * and refuse a stream shorter than the area.
 */
#include "catalogue/area_dump.h"

#include <algorithm>
#include <cstring>

#include "engine/image.h"

namespace {

// A field of `Width` bytes at `Offset`, repeated every `Stride` bytes to the end of the area
// (Stride 0: once).
struct WordField {
    uint16_t Offset;
    uint8_t Width;
    uint8_t Stride;
};

// The fields of area (Set, Index); FieldCount is the length of Fields, which Area takes from the
// array's size.
struct AreaWords {
    uint8_t Set;
    uint8_t Index;
    const WordField* Fields;
    uint8_t FieldCount;
};

constexpr WordField kArea0_20[] = {{0, 4, 0}, {4, 2, 0}, {6, 2, 0}, {8, 2, 0}, {10, 2, 0}, {26, 2, 0}};
constexpr WordField kRecords12Words0To4[] = {{0, 2, 12}, {2, 2, 12}, {4, 2, 12}};
constexpr WordField kArea0_37[] = {{2, 2, 4}};
constexpr WordField kArea0_57[] = {{8, 2, 20}, {10, 2, 20}, {12, 2, 20}};
constexpr WordField kSingleWord[] = {{0, 2, 0}};
constexpr WordField kAllWords[] = {{0, 2, 2}};
constexpr WordField kAllDwords[] = {{0, 4, 4}};
constexpr WordField kRecords16Dword0[] = {{0, 4, 16}};
constexpr WordField kArea0_111[] = {{0, 4, 16}, {4, 2, 16}, {10, 2, 16}, {12, 2, 16}, {14, 2, 16}};
constexpr WordField kArea1_3[] = {{12, 4, 0}, {28, 4, 0}, {44, 4, 0}, {60, 4, 0}, {68, 4, 0},
                                  {76, 2, 0}, {78, 2, 0}, {80, 2, 0}, {82, 2, 0}};
constexpr WordField kArea1_6[] = {{12, 4, 0}};
constexpr WordField kArea1_11[] = {{2, 2, 0},  {4, 2, 0},  {6, 2, 0},  {8, 2, 0},  {10, 2, 0}, {12, 2, 0},
                                   {14, 2, 0}, {16, 2, 0}, {18, 2, 0}, {20, 2, 0}, {22, 2, 0}, {24, 2, 0}};
constexpr WordField kArea2_17[] = {{10, 2, 0}, {22, 2, 0}};

template <size_t N>
constexpr AreaWords Area(uint8_t set, uint8_t index, const WordField (&fields)[N]) {
    return {set, index, fields, static_cast<uint8_t>(N)};
}

// Areas that carry words; every other area is copied byte for byte.
constexpr AreaWords kAreaWords[] = {
    Area(0, 20, kArea0_20),
    Area(0, 31, kRecords12Words0To4),
    Area(0, 32, kRecords12Words0To4),
    Area(0, 33, kRecords12Words0To4),
    Area(0, 51, kRecords12Words0To4),
    Area(0, 37, kArea0_37),
    Area(0, 57, kArea0_57),
    Area(0, 73, kSingleWord),
    Area(0, 100, kAllWords),
    Area(0, 109, kRecords16Dword0),
    Area(0, 111, kArea0_111),
    Area(0, 112, kAllDwords),
    Area(0, 113, kAllDwords),
    Area(1, 1, kRecords16Dword0),
    Area(1, 3, kArea1_3),
    Area(1, 5, kAllDwords),
    Area(1, 24, kAllDwords),
    Area(1, 6, kArea1_6),
    Area(1, 11, kArea1_11),
    Area(2, 4, kAllWords),
    Area(2, 5, kAllWords),
    Area(2, 12, kAllWords),
    Area(2, 13, kAllWords),
    Area(2, 19, kAllWords),
    Area(2, 17, kArea2_17),
};

// Copies the area and reverses the bytes of each of its fields; the same in both directions.
void CopyArea(unsigned set, unsigned index, uint8_t* to, const uint8_t* from, uint32_t size) {
    std::memcpy(to, from, size);
    // Every matching entry is applied; an area with no entry is only copied.
    for (const AreaWords& a : kAreaWords) {
        if (a.Set != set || a.Index != index) continue;
        for (unsigned f = 0; f < a.FieldCount; ++f) {
            const WordField& w = a.Fields[f];
            // Example: kRecords12Words0To4 on a 36-byte area reverses the words at 0, 12, 24, then
            // 2, 14, 26, then 4, 16, 28; a field reaching past the end is left as copied. With
            // Stride 0 the break ends the loop after the first field, since at would not move.
            for (uint32_t at = w.Offset; at + w.Width <= size; at += w.Stride) {
                std::reverse(to + at, to + at + w.Width);
                if (w.Stride == 0) break;
            }
        }
    }
}

}  // namespace

int RestoreArea(unsigned set, unsigned index, std::span<const uint8_t> source, size_t* count) {
    size_t unused = 0;
    // The count is optional; a null pointer is pointed at a local so the code below can always
    // write it.
    if (count == nullptr) count = &unused;
    *count = 0;
    uint32_t size = 0;
    uint8_t* area = GetAreaStart(set, index, &size);
    // On failure nothing is copied into the area and the count stays 0.
    if (area == nullptr || source.size() < size) return 0;
    CopyArea(set, index, area, source.data(), size);
    *count = size;
    return 1;
}

int DumpArea(unsigned set, unsigned index, std::span<uint8_t> destination, size_t* count) {
    size_t unused = 0;
    if (count == nullptr) count = &unused;
    *count = 0;
    uint32_t size = 0;
    const uint8_t* area = GetAreaStart(set, index, &size);
    // The area is only read here; the reversal works on the destination's copy.
    if (area == nullptr || destination.size() < size) return 0;
    CopyArea(set, index, destination.data(), area, size);
    *count = size;
    return 1;
}

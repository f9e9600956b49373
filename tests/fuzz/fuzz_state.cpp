// The write hooks of the fuzz build: the stores of instrumented code
// (-fsanitize-coverage=trace-stores) and the sanitizer's memory copies, moves and fills (wrapped at
// link time, --wrap=__asan_memcpy and the others) note the blocks of the snapshot's tables they
// write (fuzz_state.h).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/fuzz/fuzz_state.h"

namespace fuzzstate {

WriteNotes g_WriteNotes;

}  // namespace fuzzstate

namespace {

using fuzzstate::g_WriteNotes;
using fuzzstate::kBlockShift;

FUZZ_STATE_UNTRACED inline void NoteBlock(uintptr_t block) {
    uint8_t& state = g_WriteNotes.Blocks[block];
    // Kept and not yet noted: kWhole, kZero or kPart.
    if (state == fuzzstate::kUnkept || (state & fuzzstate::kNoted) != 0) return;
    state |= fuzzstate::kNoted;
    g_WriteNotes.Written[g_WriteNotes.WrittenCount++] = static_cast<uint32_t>(block);
}

// A store of at most 16 bytes: one block, or two when it straddles their border.
FUZZ_STATE_UNTRACED inline void NoteStore(const void* at, uintptr_t size) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(at) - g_WriteNotes.Base;
    const uintptr_t last = first + size - 1;
    if (first < g_WriteNotes.Span) NoteBlock(first >> kBlockShift);
    if (last < g_WriteNotes.Span && (last >> kBlockShift) != (first >> kBlockShift))
        NoteBlock(last >> kBlockShift);
}

// The blocks of [at, at + size) within the span, first and one past the last; empty outside it.
struct BlockSpan {
    uintptr_t First = 0, End = 0;
};
FUZZ_STATE_UNTRACED inline BlockSpan BlocksOf(uintptr_t at, uintptr_t size) {
    const uintptr_t base = g_WriteNotes.Base, end = base + g_WriteNotes.Span;
    uintptr_t to = at + size;
    if (size == 0 || to <= base || at >= end) return {};
    at = at < base ? base : at;
    to = to > end ? end : to;
    return {(at - base) >> kBlockShift, ((to - 1 - base) >> kBlockShift) + 1};
}

// True when blocks [first, end) are all in one state, eight at a time.
FUZZ_STATE_UNTRACED inline bool AllBlocks(uintptr_t first, uintptr_t end, uint8_t state) {
    const uint64_t eight = 0x0101010101010101u * state;
    const uint8_t* blocks = g_WriteNotes.Blocks;
    for (; first + 8 <= end; first += 8) {
        uint64_t word;
        std::memcpy(&word, blocks + first, 8);
        if (word != eight) return false;
    }
    for (; first < end; ++first)
        if (blocks[first] != state) return false;
    return true;
}

// True when every byte of [at, at + size) lies in a block that holds its copied zeros.
FUZZ_STATE_UNTRACED inline bool HoldsCopiedZeros(uintptr_t at, uintptr_t size) {
    const uintptr_t base = g_WriteNotes.Base;
    if (at < base || at + size > base + g_WriteNotes.Span) return false;
    const BlockSpan blocks = BlocksOf(at, size);
    return AllBlocks(blocks.First, blocks.End, fuzzstate::kZero);
}

// A copy or fill is noted a piece of 64 blocks at a time. A piece with no copied bytes (a line
// buffer blanked) is passed over at once, and so is a piece of whole blocks that hold their copied
// zeros when it is written with zeros (a zero table copied whole into another one, or cleared,
// while both are as they were copied): it changes nothing.
constexpr uintptr_t kPieceBlocks = 64;
constexpr uintptr_t kFewBlocks = 8;

// `source` is where a copy reads (0 for a fill); `zeros` tells whether a fill writes zeros. No
// library calls: they would be sanitized code, not inlined here.
FUZZ_STATE_UNTRACED __attribute__((always_inline)) inline void NoteWrite(uintptr_t at, uintptr_t size,
                                                                         uintptr_t source, bool zeros) {
    const BlockSpan blocks = BlocksOf(at, size);
    if (blocks.First == blocks.End) return;
    // A few blocks (a record, a line) are noted as a store would be, once their states, read as
    // one word (the states end in a word of padding), show any kept.
    if (blocks.End - blocks.First <= kFewBlocks) {
        uint64_t states;
        std::memcpy(&states, g_WriteNotes.Blocks + blocks.First, 8);
        const unsigned bits = static_cast<unsigned>(blocks.End - blocks.First) * 8;
        if (bits < 64) states &= (uint64_t{1} << bits) - 1;
        if (states == 0) return;
        for (uintptr_t block = blocks.First; block < blocks.End; ++block) NoteBlock(block);
        return;
    }
    for (uintptr_t first = blocks.First; first < blocks.End; first += kPieceBlocks) {
        const uintptr_t end = blocks.End < first + kPieceBlocks ? blocks.End : first + kPieceBlocks;
        if (AllBlocks(first, end, fuzzstate::kUnkept)) continue;
        if (AllBlocks(first, end, fuzzstate::kZero)) {
            if (source == 0 && zeros) continue;
            // The bytes of the copy that land in these blocks, and where they come from.
            const uintptr_t from = g_WriteNotes.Base + (first << kBlockShift);
            const uintptr_t to = g_WriteNotes.Base + (end << kBlockShift);
            const uintptr_t a = at > from ? at : from, b = at + size < to ? at + size : to;
            if (source != 0 && HoldsCopiedZeros(source + (a - at), b - a)) continue;
        }
        for (uintptr_t block = first; block < end; ++block) NoteBlock(block);
    }
}

}  // namespace

extern "C" {

FUZZ_STATE_UNTRACED void __sanitizer_cov_store1(uint8_t* at) {
    NoteStore(at, 1);
}
FUZZ_STATE_UNTRACED void __sanitizer_cov_store2(uint16_t* at) {
    NoteStore(at, 2);
}
FUZZ_STATE_UNTRACED void __sanitizer_cov_store4(uint32_t* at) {
    NoteStore(at, 4);
}
FUZZ_STATE_UNTRACED void __sanitizer_cov_store8(uint64_t* at) {
    NoteStore(at, 8);
}
FUZZ_STATE_UNTRACED void __sanitizer_cov_store16(__int128* at) {
    NoteStore(at, 16);
}

void* __real___asan_memcpy(void* to, const void* from, uintptr_t size);
void* __real___asan_memmove(void* to, const void* from, uintptr_t size);
void* __real___asan_memset(void* to, int value, uintptr_t size);

FUZZ_STATE_UNTRACED void* __wrap___asan_memcpy(void* to, const void* from, uintptr_t size) {
    NoteWrite(reinterpret_cast<uintptr_t>(to), size, reinterpret_cast<uintptr_t>(from), false);
    return __real___asan_memcpy(to, from, size);
}
FUZZ_STATE_UNTRACED void* __wrap___asan_memmove(void* to, const void* from, uintptr_t size) {
    NoteWrite(reinterpret_cast<uintptr_t>(to), size, reinterpret_cast<uintptr_t>(from), false);
    return __real___asan_memmove(to, from, size);
}
FUZZ_STATE_UNTRACED void* __wrap___asan_memset(void* to, int value, uintptr_t size) {
    NoteWrite(reinterpret_cast<uintptr_t>(to), size, 0, (value & 0xFF) == 0);
    return __real___asan_memset(to, value, size);
}

}  // extern "C"

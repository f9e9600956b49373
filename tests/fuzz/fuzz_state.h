// The state every fuzz input starts from: the data image, the terminal work records, the
// speed-dial copies and flags, the user information, the data-file and import settings and the
// work texts, copied once after the factory start. Before each input what the input before it
// wrote is put back, so an input never sees what the one before it left.
//
// Comparing megabytes for every input would cost more than most inputs, so the fuzz build notes
// every write the fuzzed code makes: each store of instrumented code calls a hook
// (-fsanitize-coverage=trace-stores), and so does each memory copy, move and fill (the link
// wraps the sanitizer's __asan_memcpy, __asan_memmove and __asan_memset). The hooks
// (fuzz_state.cpp) mark the 64-byte blocks of the copied tables that a write reaches; the restore
// compares and copies back only those blocks, a table's first and last block through a mask of
// its copied bytes. No page protection changes, no fault and no system call per input. A write
// that no hook sees (the kernel's, an uninstrumented library's, or a store of a width the compiler
// does not trace, straight into a table) would go unnoticed: nothing in the fuzzed code makes one,
// and MT_FUZZ_VERIFY_RESTORE=1 would find it.
//
// The two line buffers are work buffers that every user blanks first; they are blanked again (only
// the lines written) rather than copied.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "catalogue/command_preprocessing.h"
#include "catalogue/command_runner.h"
#include "catalogue/direct_store_items.h"
#include "catalogue/group_walkers.h"
#include "catalogue/key_assignments.h"
#include "catalogue/line_buffer.h"
#include "catalogue/phone_book_lists.h"
#include "catalogue/speed_dial_store.h"
#include "engine/card_slots.h"
#include "engine/conversions.h"
#include "engine/descriptors.h"
#include "engine/image.h"
#include "engine/memory_monitor.h"
#include "engine/startup.h"
#include "engine/terminal.h"
#include "engine/terminal_ordinals.h"
#include "files/data_file_io.h"
#include "files/dset_files.h"
#include "files/import_converters.h"
#include "files/install_layers.h"
#include "files/phone_book_csv.h"
#include "files/record_files.h"
#include "files/user_info.h"
#include "handlers/system_info.h"

namespace fuzzstate {

// The snapshot's own loops are no part of what is fuzzed: no coverage feedback from them, no
// notes of their own writes and no sanitizer checks.
#define FUZZ_STATE_UNTRACED __attribute__((no_sanitize("coverage", "address", "undefined")))

inline constexpr unsigned kBlockShift = 6;
inline constexpr uintptr_t kBlockSize = uintptr_t{1} << kBlockShift;

// What a block of the noted span holds, and whether it was written since the last restore.
enum BlockState : uint8_t {
    kUnkept = 0,  // no copied bytes: writes are not noted
    kWhole = 1,   // copied bytes only, of one table
    kZero = 2,    // the same, all of them zero (most of the big tables)
    kPart = 3,    // some copied bytes (a table's first or last block)
    kNoted = 4,   // added to the three above when written
};

// The blocks the hooks note, from Base for Span bytes (0: nothing noted). Written holds each
// noted block once, in the order of the writes.
struct WriteNotes {
    uintptr_t Base = 0;
    uintptr_t Span = 0;
    uint8_t* Blocks = nullptr;
    uint32_t* Written = nullptr;
    size_t WrittenCount = 0;
};
extern WriteNotes g_WriteNotes;

class Snapshot {
public:
    Snapshot() = default;
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    // No notes after the snapshot is gone (whatever runs at exit).
    ~Snapshot() {
        if (g_WriteNotes.Blocks == m_Blocks.data()) SetNotes({});
    }

    // Starts the program's data as the program does, lets the target set what its inputs start
    // from, and takes the copy.
    void Take(const std::function<void()>& prepare = {}) {
        InstallDataLayers();
        InitDataImage();
        ResetStationUseLists();
        BlankLineBuffer();
        BlankICommandLineBuffer();
        if (prepare) prepare();
        for (unsigned t = 0; t < g_ImageTableCount; ++t)
            KeepBytes(g_ImageTables[t].Start, g_ImageTables[t].Size, g_ImageTables[t].Name);
        m_ImageRanges = m_Ranges.size();
#define FUZZ_STATE_KEEP(object) Keep(object, #object)
        FUZZ_STATE_KEEP(g_ProgrammingContext);
        FUZZ_STATE_KEEP(g_TerminalWork);
        FUZZ_STATE_KEEP(g_MemoryMonitorArea);
        FUZZ_STATE_KEEP(g_Code861Table);
        FUZZ_STATE_KEEP(g_WeekTimeTable);
        FUZZ_STATE_KEEP(g_HookObserver);
        FUZZ_STATE_KEEP(g_CurrentDescriptorRow);
        FUZZ_STATE_KEEP(g_FourDigitCode);
        FUZZ_STATE_KEEP(g_DecimalDigits);
        FUZZ_STATE_KEEP(g_CommandDescriptors);
        FUZZ_STATE_KEEP(g_SetHandlers);
        FUZZ_STATE_KEEP(g_ReadHandlers);
        FUZZ_STATE_KEEP(g_SpeedDialCopyA);
        FUZZ_STATE_KEEP(g_SpeedDialCopyB);
        FUZZ_STATE_KEEP(g_SpeedDialPendingUse);
        FUZZ_STATE_KEEP(g_SpeedDialDuplicatePair);
        FUZZ_STATE_KEEP(g_PhoneBookDuplicateCheck);
        FUZZ_STATE_KEEP(g_SpeedDialUsageError);
        FUZZ_STATE_KEEP(g_SpeedDialUsageErrorEntry);
        FUZZ_STATE_KEEP(g_SpeedDialDuplicateCount);
        FUZZ_STATE_KEEP(g_StationUseLists);
        FUZZ_STATE_KEEP(g_ListSize);
        FUZZ_STATE_KEEP(g_FirstRejectedLine);
        FUZZ_STATE_KEEP(g_SlotCardTypeCopy);
        FUZZ_STATE_KEEP(g_ConsoleText);
        FUZZ_STATE_KEEP(g_ICommandWork);
        FUZZ_STATE_KEEP(g_ICommandValue);
        FUZZ_STATE_KEEP(g_Code619Flags);
        FUZZ_STATE_KEEP(g_StationKeyLocks);
        FUZZ_STATE_KEEP(g_MultimaKeyLocks);
        FUZZ_STATE_KEEP(g_FixedKeyLayouts);
        FUZZ_STATE_KEEP(g_InfoStatusWords);
        FUZZ_STATE_KEEP(g_InfoTexts);
        FUZZ_STATE_KEEP(g_InfoTerminalRecords);
        FUZZ_STATE_KEEP(g_Status021);
        FUZZ_STATE_KEEP(g_Status9410);
        FUZZ_STATE_KEEP(g_UserName);
        FUZZ_STATE_KEEP(g_UserPerson);
        FUZZ_STATE_KEEP(g_UserPhone);
        FUZZ_STATE_KEEP(g_UserAreaCode);
        FUZZ_STATE_KEEP(g_UserInstallDate);
        FUZZ_STATE_KEEP(g_UserMemo);
        FUZZ_STATE_KEEP(g_DataFileKind);
        FUZZ_STATE_KEEP(g_DataFileSaveMode);
        FUZZ_STATE_KEEP(g_DsetNumberLength);
        FUZZ_STATE_KEEP(g_PhoneBookCsvMode);
        KeepValue(g_DataFileFolder);
        KeepValue(g_WorkFolderPtr);
        KeepValue(g_RecordFileNamePtr);
        KeepValue(g_Code84Commands);
        KeepValue(g_Code85Commands);
        KeepValue(g_DsetKeptBlocks.Code084);
        KeepValue(g_DsetKeptBlocks.Code085);
#undef FUZZ_STATE_KEEP
        StartNotes();
    }

    // Puts back what was written since the last restore.
    FUZZ_STATE_UNTRACED void Restore() {
        WriteNotes& notes = g_WriteNotes;
        const uint32_t* written = notes.Written;
        uint8_t* blocks = notes.Blocks;
        // A copy or fill notes its blocks one after the other: each such run is put back at once.
        size_t i = 0;
        while (i < notes.WrittenCount) {
            const uint32_t first = written[i];
            const uint8_t state = blocks[first] & static_cast<uint8_t>(~kNoted);
            blocks[first] = state;
            size_t end = i + 1;
            if (state == kPart) {
                PutPart(first);
            } else {
                while (end < notes.WrittenCount && written[end] == first + (end - i) &&
                       blocks[written[end]] == (state | kNoted)) {
                    blocks[written[end]] = state;
                    ++end;
                }
                const uintptr_t offset = uintptr_t{first} << kBlockShift;
                auto* live = reinterpret_cast<uint8_t*>(m_Base + offset);
                const size_t size = (end - i) << kBlockShift;
                if (state == kZero) {
                    PutZeros(live, size);
                } else {
                    PutBack(live, m_CopyAt + offset, size);
                }
            }
            i = end;
        }
        notes.WrittenCount = 0;
        // Whatever was written before the first input counts as written.
        if (!m_Restored) {
            for (const Range& r : m_Ranges)
                PutBack(reinterpret_cast<uint8_t*>(r.Start), CopyOf(r.Start), r.Size);
            m_Restored = true;
        }
        for (Value& value : m_Values)
            if (!value.Same()) value.Put();
        BlankLineBuffer();
        BlankICommandLineBuffer();
        if (m_Verify) Verify();
    }

    // True when every table of the image is as in the copy.
    FUZZ_STATE_UNTRACED bool ImageUnchanged() const {
        const WriteNotes& notes = g_WriteNotes;
        bool same = true;
        for (size_t i = 0; i < notes.WrittenCount && same; ++i) {
            ForEachPiece(notes.Written[i], m_ImageRanges,
                         [&same](uint8_t* live, const uint8_t* copy, size_t n) {
                             same = same && SameBytes(live, copy, n);
                         });
        }
        return same;
    }

    // Adds one more object to the copy (a target's own settings); before the first Restore.
    template <typename T>
    void Keep(T& object, const char* name = "a target's own table") {
        static_assert(std::is_trivially_copyable_v<T>);
        KeepBytes(&object, sizeof object, name);
    }

private:
    struct Range {
        uintptr_t Start;
        size_t Size;
        size_t Index;  // in the order kept: the image's tables come first
        const char* Name;
    };
    struct Value {
        std::function<bool()> Same;
        std::function<void()> Put;
    };

    // With MT_FUZZ_VERIFY_RESTORE set, every restore is checked against the whole copy: a write
    // the notes missed ends the run.
    void Verify() const {
        for (const Range& r : m_Ranges) {
            const auto* live = reinterpret_cast<const uint8_t*>(r.Start);
            if (SameBytes(live, CopyOf(r.Start), r.Size)) continue;
            size_t at = 0;
            while (live[at] == CopyOf(r.Start)[at]) ++at;
            std::fprintf(stderr, "fuzz snapshot: byte %zu of %s (%zu bytes) not put back\n", at, r.Name,
                         r.Size);
            std::abort();
        }
        for (const Value& value : m_Values) {
            if (value.Same()) continue;
            std::fprintf(stderr, "fuzz snapshot: a kept value not put back\n");
            std::abort();
        }
    }

    void KeepBytes(void* start, size_t size, const char* name) {
        if (m_Restored) std::abort();
        if (size > 0) m_Ranges.push_back({reinterpret_cast<uintptr_t>(start), size, m_Ranges.size(), name});
    }
    template <typename T>
    void KeepValue(T& object) {
        auto copy = std::make_shared<T>(object);
        m_Values.push_back(
            {[&object, copy] { return object == *copy; }, [&object, copy] { object = *copy; }});
    }

    // The copy of every kept range, the blocks they lie in, and the hooks told where they are.
    void StartNotes() {
        if (m_Ranges.empty()) return;
        std::sort(m_Ranges.begin(), m_Ranges.end(),
                  [](const Range& a, const Range& b) { return a.Start < b.Start; });
        for (size_t i = 1; i < m_Ranges.size(); ++i) {
            if (m_Ranges[i - 1].Start + m_Ranges[i - 1].Size <= m_Ranges[i].Start) continue;
            std::fprintf(stderr, "fuzz snapshot: kept ranges overlap\n");
            std::abort();
        }
        m_Base = m_Ranges.front().Start & ~(kBlockSize - 1);
        const uintptr_t end = m_Ranges.back().Start + m_Ranges.back().Size;
        const uintptr_t span = (end - m_Base + kBlockSize - 1) & ~(kBlockSize - 1);
        // The kept tables are the program's globals, a few tens of megabytes apart at most.
        if (span > (uintptr_t{1} << 30)) {
            std::fprintf(stderr, "fuzz snapshot: kept ranges lie %zu bytes apart\n",
                         static_cast<size_t>(span));
            std::abort();
        }
        // Left uninitialised: only the kept ranges' pages of it are ever touched.
        m_Copy.reset(new uint8_t[span]);
        m_Blocks.assign((span >> kBlockShift) + 8, kUnkept);  // and a word of padding
        for (const Range& r : m_Ranges) {
            std::memcpy(m_Copy.get() + (r.Start - m_Base), reinterpret_cast<const void*>(r.Start), r.Size);
            const uintptr_t first = (r.Start - m_Base) >> kBlockShift;
            const uintptr_t last = (r.Start + r.Size - 1 - m_Base) >> kBlockShift;
            for (uintptr_t b = first; b <= last; ++b) {
                const uintptr_t from = m_Base + (b << kBlockShift);
                const bool whole = r.Start <= from && from + kBlockSize <= r.Start + r.Size;
                if (!whole) {
                    m_Blocks[b] = kPart;
                } else {
                    m_Blocks[b] = IsZero(m_Copy.get() + (from - m_Base), kBlockSize) ? kZero : kWhole;
                }
            }
        }
        m_CopyAt = m_Copy.get();
        // The kept bytes of every block that holds some, as a mask.
        m_PartIndex.assign(m_Blocks.size(), 0);
        for (uintptr_t b = 0; b < m_Blocks.size(); ++b) {
            if (m_Blocks[b] != kPart) continue;
            m_PartIndex[b] = static_cast<uint32_t>(m_PartMasks.size());
            m_PartMasks.push_back({});
        }
        for (const Range& r : m_Ranges) {
            for (uintptr_t at = r.Start; at < r.Start + r.Size; ++at) {
                const uintptr_t b = (at - m_Base) >> kBlockShift;
                if (m_Blocks[b] == kPart)
                    m_PartMasks[m_PartIndex[b]][(at - m_Base) & (kBlockSize - 1)] = 0xFF;
                if (m_Blocks[b] != kPart) at = m_Base + ((b + 1) << kBlockShift) - 1;  // past the whole block
            }
        }
        m_Written.assign(m_Blocks.size(), 0);
        if (g_WriteNotes.Span != 0) std::abort();  // one snapshot a program
        SetNotes({m_Base, span, m_Blocks.data(), m_Written.data(), 0});
    }
    // Not itself noted: a hook never sees the notes half set.
    FUZZ_STATE_UNTRACED static void SetNotes(const WriteNotes& notes) {
        g_WriteNotes = notes;
    }

    FUZZ_STATE_UNTRACED const uint8_t* CopyOf(uintptr_t address) const {
        return m_CopyAt + (address - m_Base);
    }

    // Loops of their own, a block at a time: the sanitizer's memcmp and memcpy would check what
    // they touch, and the copy would be noted. PutBack compares first: a table is often written
    // with what it held, and an unchanged block is not written again.
    FUZZ_STATE_UNTRACED static bool SameBlock(const uint8_t* a, const uint8_t* b) {
        uint64_t differ = 0;
        for (unsigned w = 0; w < kBlockSize; w += 8) {
            uint64_t x, y;
            std::memcpy(&x, a + w, 8);
            std::memcpy(&y, b + w, 8);
            differ |= x ^ y;
        }
        return differ == 0;
    }
    FUZZ_STATE_UNTRACED static bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
        size_t i = 0;
        for (; i + kBlockSize <= n; i += kBlockSize)
            if (!SameBlock(a + i, b + i)) return false;
        for (; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    FUZZ_STATE_UNTRACED static bool IsZero(const uint8_t* a, size_t n) {
        uint64_t any = 0;
        for (size_t w = 0; w < n; w += 8) {
            uint64_t x;
            std::memcpy(&x, a + w, 8);
            any |= x;
        }
        return any == 0;
    }
    // Whole blocks whose copy is zero: only the live bytes are read.
    FUZZ_STATE_UNTRACED static void PutZeros(uint8_t* live, size_t n) {
        for (size_t i = 0; i < n; i += kBlockSize) {
            if (IsZero(live + i, kBlockSize)) continue;
            for (unsigned w = 0; w < kBlockSize; w += 8) std::memset(live + i + w, 0, 8);
        }
    }
    // Only the kept bytes of the block: the others are written with what they hold.
    FUZZ_STATE_UNTRACED void PutPart(uint32_t block) {
        const uintptr_t offset = uintptr_t{block} << kBlockShift;
        uint8_t* live = reinterpret_cast<uint8_t*>(m_Base + offset);
        const uint8_t* copy = m_CopyAt + offset;
        const uint8_t* mask = m_PartMasks[m_PartIndex[block]].data();
        for (unsigned w = 0; w < kBlockSize; w += 8) {
            uint64_t x, y, m;
            std::memcpy(&x, live + w, 8);
            std::memcpy(&y, copy + w, 8);
            std::memcpy(&m, mask + w, 8);
            if (((x ^ y) & m) == 0) continue;
            x = (x & ~m) | (y & m);
            std::memcpy(live + w, &x, 8);
        }
    }
    FUZZ_STATE_UNTRACED static void PutBack(uint8_t* live, const uint8_t* copy, size_t n) {
        size_t i = 0;
        for (; i + kBlockSize <= n; i += kBlockSize) {
            if (SameBlock(live + i, copy + i)) continue;
            for (unsigned w = 0; w < kBlockSize; w += 8) std::memcpy(live + i + w, copy + i + w, 8);
        }
        for (; i < n; ++i) live[i] = copy[i];
    }

    // The bytes of the kept ranges (those kept before `indexLimit`) in one block, with their copy.
    template <typename F>
    FUZZ_STATE_UNTRACED void ForEachPiece(uint32_t block, size_t indexLimit, F&& f) const {
        const uintptr_t from = m_Base + (uintptr_t{block} << kBlockShift), to = from + kBlockSize;
        auto r = std::upper_bound(m_Ranges.begin(), m_Ranges.end(), from,
                                  [](uintptr_t at, const Range& range) { return at < range.Start; });
        if (r != m_Ranges.begin()) --r;
        for (; r != m_Ranges.end() && r->Start < to; ++r) {
            if (r->Index >= indexLimit) continue;
            const uintptr_t a = std::max(from, r->Start), b = std::min(to, r->Start + r->Size);
            if (a < b) f(reinterpret_cast<uint8_t*>(a), CopyOf(a), b - a);
        }
    }

    std::vector<Range> m_Ranges;  // in address order once taken
    size_t m_ImageRanges = 0;
    std::vector<Value> m_Values;
    uintptr_t m_Base = 0;
    std::unique_ptr<uint8_t[]> m_Copy;  // the kept ranges' bytes where they lie from m_Base
    const uint8_t* m_CopyAt = nullptr;
    std::vector<uint8_t> m_Blocks;
    std::vector<uint32_t> m_PartIndex;                         // of each kPart block in m_PartMasks
    std::vector<std::array<uint8_t, kBlockSize>> m_PartMasks;  // 0xFF for each kept byte
    std::vector<uint32_t> m_Written;
    bool m_Restored = false;
    const bool m_Verify = std::getenv("MT_FUZZ_VERIFY_RESTORE") != nullptr;
};

}  // namespace fuzzstate

// The state every fuzz input starts from: the data image, the terminal work records, the
// speed-dial copies and flags, the user information, the data-file and import settings and the
// work texts, copied once after the factory start. Before each input what differs from the copy
// is put back, so an input never sees what the one before it left.
//
// Comparing megabytes for every input would cost more than most inputs, so the pages of the copied
// tables are kept read-only between inputs: the first write to a page faults once, the fault
// handler makes the page writable and notes it, and the restore compares and copies back only the
// noted pages (only the copied tables' bytes of them) and makes them read-only again. Nothing in
// the fuzzed code lets the kernel write into these tables (no read(2) straight into them), which
// would fail with EFAULT instead of faulting.
//
// The two line buffers are work buffers that every user blanks first; they are blanked again (only
// the lines written) rather than copied.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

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

// The snapshot's own loops are no part of what is fuzzed: no coverage feedback from them and no
// address checks of its own tables.
#define FUZZ_STATE_NO_COVERAGE __attribute__((no_sanitize("coverage", "address")))

class Snapshot {
public:
    Snapshot() = default;
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    // The pages writable again for whatever runs at exit.
    ~Snapshot() {
        if (!m_Guard->Active) return;
        ::sigaction(SIGSEGV, &m_PreviousHandler, nullptr);
        for (uintptr_t page : m_Guard->Pages)
            ::mprotect(reinterpret_cast<void*>(page), m_Guard->PageSize, PROT_READ | PROT_WRITE);
        m_ActiveGuard = nullptr;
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
            KeepBytes(g_ImageTables[t].Start, g_ImageTables[t].Size);
        m_ImageRanges = m_Ranges.size();
        Keep(g_ProgrammingContext);
        Keep(g_TerminalWork);
        Keep(g_MemoryMonitorArea);
        Keep(g_Code861Table);
        Keep(g_WeekTimeTable);
        Keep(g_HookObserver);
        Keep(g_CurrentDescriptorRow);
        Keep(g_FourDigitCode);
        Keep(g_DecimalDigits);
        Keep(g_CommandDescriptors);
        Keep(g_SetHandlers);
        Keep(g_ReadHandlers);
        Keep(g_SpeedDialCopyA);
        Keep(g_SpeedDialCopyB);
        Keep(g_SpeedDialPendingUse);
        Keep(g_SpeedDialDuplicatePair);
        Keep(g_PhoneBookDuplicateCheck);
        Keep(g_SpeedDialUsageError);
        Keep(g_SpeedDialUsageErrorEntry);
        Keep(g_SpeedDialDuplicateCount);
        Keep(g_StationUseLists);
        Keep(g_ListSize);
        Keep(g_FirstRejectedLine);
        Keep(g_SlotCardTypeCopy);
        Keep(g_ConsoleText);
        Keep(g_ICommandWork);
        Keep(g_ICommandValue);
        Keep(g_Code619Flags);
        Keep(g_StationKeyLocks);
        Keep(g_MultimaKeyLocks);
        Keep(g_FixedKeyLayouts);
        Keep(g_InfoStatusWords);
        Keep(g_InfoTexts);
        Keep(g_InfoTerminalRecords);
        Keep(g_Status021);
        Keep(g_Status9410);
        Keep(g_UserName);
        Keep(g_UserPerson);
        Keep(g_UserPhone);
        Keep(g_UserAreaCode);
        Keep(g_UserInstallDate);
        Keep(g_UserMemo);
        Keep(g_DataFileKind);
        Keep(g_DataFileSaveMode);
        Keep(g_DsetNumberLength);
        Keep(g_PhoneBookCsvMode);
        KeepValue(g_DataFileFolder);
        KeepValue(g_WorkFolderPtr);
        KeepValue(g_RecordFileNamePtr);
        KeepValue(g_Code84Commands);
        KeepValue(g_Code85Commands);
        KeepValue(g_DsetKeptBlocks.Code084);
        KeepValue(g_DsetKeptBlocks.Code085);
        CollectPages();
    }

    // Puts back what differs from the copy and guards the pages again.
    FUZZ_STATE_NO_COVERAGE void Restore() {
        Guard& g = *m_Guard;
        if (!g.Active) StartGuarding();
        for (Value& value : m_Values)
            if (!value.Same()) value.Put();
        // Each run of neighbouring pages (a big table is noted page after page) closed with one call.
        size_t runStart = 0;
        for (size_t i = 0; i < g.DirtyCount; ++i) {
            const size_t page = g.DirtyPages[i];
            PutPage(page);
            g.Dirty[page] = 0;
            const bool runEnds = i + 1 == g.DirtyCount || g.DirtyPages[i + 1] != page + 1 ||
                                 g.Pages[page + 1] != g.Pages[page] + g.PageSize;
            if (!runEnds) continue;
            const size_t first = g.DirtyPages[runStart];
            ::mprotect(reinterpret_cast<void*>(g.Pages[first]), (page + 1 - first) * g.PageSize, PROT_READ);
            runStart = i + 1;
        }
        g.DirtyCount = 0;
        BlankLineBuffer();
        BlankICommandLineBuffer();
        if (m_Verify) Verify();
    }

    // True when every table of the image is as in the copy.
    FUZZ_STATE_NO_COVERAGE bool ImageUnchanged() const {
        const Guard& g = *m_Guard;
        for (size_t i = 0; i < g.DirtyCount; ++i)
            if (!SamePage(g.DirtyPages[i], m_ImageRanges)) return false;
        return true;
    }

    // Adds one more object to the copy (a target's own settings); before the first Restore.
    template <typename T>
    void Keep(T& object) {
        static_assert(std::is_trivially_copyable_v<T>);
        KeepBytes(&object, sizeof object);
    }

private:
    struct Range {
        uintptr_t Start;
        size_t Size;
        std::vector<uint8_t> Copy;
    };
    struct Value {
        std::function<bool()> Same;
        std::function<void()> Put;
    };

    // With MT_FUZZ_VERIFY_RESTORE set, every restore is checked against the whole copy: a write
    // the guard missed ends the run.
    void Verify() const {
        for (const Range& r : m_Ranges)
            if (std::memcmp(reinterpret_cast<const void*>(r.Start), r.Copy.data(), r.Size) != 0) std::abort();
        for (const Value& value : m_Values)
            if (!value.Same()) std::abort();
    }

    void KeepBytes(void* start, size_t size) {
        auto* bytes = static_cast<uint8_t*>(start);
        m_Ranges.push_back(
            {reinterpret_cast<uintptr_t>(start), size, std::vector<uint8_t>(bytes, bytes + size)});
    }
    template <typename T>
    void KeepValue(T& object) {
        auto copy = std::make_shared<T>(object);
        m_Values.push_back(
            {[&object, copy] { return object == *copy; }, [&object, copy] { object = *copy; }});
    }

    // Every page that holds bytes of a kept range, in address order.
    void CollectPages() {
        Guard& g = *m_Guard;
        g.PageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
        for (const Range& r : m_Ranges)
            for (uintptr_t p = r.Start & ~(g.PageSize - 1); p < r.Start + r.Size; p += g.PageSize)
                g.Pages.push_back(p);
        std::sort(g.Pages.begin(), g.Pages.end());
        g.Pages.erase(std::unique(g.Pages.begin(), g.Pages.end()), g.Pages.end());
        g.Dirty.assign(g.Pages.size(), 0);
        g.DirtyPages.assign(g.Pages.size(), 0);
        m_PageRanges.assign(g.Pages.size(), {});
        g.Group.resize(g.Pages.size());
        for (size_t page = 0; page < g.Pages.size(); ++page) g.Group[page] = {page, page + 1};
        for (size_t i = 0; i < m_Ranges.size(); ++i) {
            const Range& r = m_Ranges[i];
            if (r.Size == 0) continue;
            const size_t first = g.Find(r.Start & ~(g.PageSize - 1));
            const size_t end = g.Find((r.Start + r.Size - 1) & ~(g.PageSize - 1)) + 1;
            for (size_t page = first; page < end; ++page) {
                m_PageRanges[page].push_back(i);
                if (end - first < kBigTablePages) continue;
                const size_t chunk = first + (page - first) / kBigTablePages * kBigTablePages;
                g.Group[page] = {chunk, std::min(end, chunk + kBigTablePages)};
            }
        }
    }

    // The bytes of the kept ranges (those below `rangeLimit`) on one page, against the copy.
    FUZZ_STATE_NO_COVERAGE bool SamePage(size_t page, size_t rangeLimit) const {
        bool same = true;
        ForEachPiece(page, rangeLimit, [&same](uint8_t* live, const uint8_t* copy, size_t n) {
            same = same && std::memcmp(live, copy, n) == 0;
        });
        return same;
    }
    FUZZ_STATE_NO_COVERAGE void PutPage(size_t page) {
        // Tables are often written with what they held: comparing first spares the writes.
        ForEachPiece(page, m_Ranges.size(), [](uint8_t* live, const uint8_t* copy, size_t n) {
            if (std::memcmp(live, copy, n) != 0) std::memcpy(live, copy, n);
        });
    }
    template <typename F>
    FUZZ_STATE_NO_COVERAGE void ForEachPiece(size_t page, size_t rangeLimit, F&& f) const {
        const uintptr_t from = m_Guard->Pages[page], to = from + m_Guard->PageSize;
        for (size_t i : m_PageRanges[page]) {
            if (i >= rangeLimit) continue;
            const Range& r = m_Ranges[i];
            const uintptr_t a = std::max(from, r.Start), b = std::min(to, r.Start + r.Size);
            if (a < b) f(reinterpret_cast<uint8_t*>(a), r.Copy.data() + (a - r.Start), b - a);
        }
    }

    // Installed at the first restore, so that it runs before the fuzzer's own crash handler.
    void StartGuarding() {
        Guard& g = *m_Guard;
        // Whatever was written before the guard counts as written.
        for (size_t page = 0; page < g.Pages.size(); ++page) {
            g.Dirty[page] = 1;
            g.DirtyPages[g.DirtyCount++] = page;
        }
        g.Active = true;
        m_ActiveGuard = &g;
        struct sigaction action {};
        action.sa_sigaction = &Snapshot::OnFault;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGSEGV, &action, &m_PreviousHandler);
    }

    FUZZ_STATE_NO_COVERAGE static void OnFault(int signal, siginfo_t* info, void* context) {
        Guard* g = m_ActiveGuard;
        if (g != nullptr && info != nullptr) {
            const uintptr_t page = reinterpret_cast<uintptr_t>(info->si_addr) & ~(g->PageSize - 1);
            const size_t index = g->Find(page);
            if (index < g->Pages.size() && g->Pages[index] == page && !g->Dirty[index]) {
                const auto [first, end] = g->Group[index];
                for (size_t p = first; p < end; ++p) {
                    if (g->Dirty[p]) continue;
                    g->Dirty[p] = 1;
                    g->DirtyPages[g->DirtyCount++] = p;
                }
                ::mprotect(reinterpret_cast<void*>(g->Pages[first]), (end - first) * g->PageSize,
                           PROT_READ | PROT_WRITE);
                return;
            }
        }
        // Not a guarded page: a real crash for the handler that was there before.
        if ((m_PreviousHandler.sa_flags & SA_SIGINFO) != 0 && m_PreviousHandler.sa_sigaction != nullptr) {
            m_PreviousHandler.sa_sigaction(signal, info, context);
            return;
        }
        ::signal(SIGSEGV, m_PreviousHandler.sa_handler == SIG_IGN ? SIG_DFL : m_PreviousHandler.sa_handler);
    }

    // What the fault handler reads and writes lives on the heap: the snapshot object itself may
    // share a page with a guarded table.
    struct Guard {
        uintptr_t PageSize = 4096;
        std::vector<uintptr_t> Pages;
        // The first and one past the last page of the piece of a big table a page lies in (itself
        // alone for the others): a write to a big table opens kBigTablePages of it at once, a few
        // faults instead of one per page when it is written through, and a few pages to compare
        // when one record is.
        std::vector<std::pair<size_t, size_t>> Group;
        std::vector<uint8_t> Dirty;
        std::vector<size_t> DirtyPages;
        size_t DirtyCount = 0;
        bool Active = false;
        FUZZ_STATE_NO_COVERAGE size_t Find(uintptr_t page) const {
            return static_cast<size_t>(std::lower_bound(Pages.begin(), Pages.end(), page) - Pages.begin());
        }
    };

    static constexpr size_t kBigTablePages = 16;

    std::vector<Range> m_Ranges;
    size_t m_ImageRanges = 0;
    const bool m_Verify = std::getenv("MT_FUZZ_VERIFY_RESTORE") != nullptr;
    std::vector<Value> m_Values;
    std::vector<std::vector<size_t>> m_PageRanges;
    std::unique_ptr<Guard> m_Guard = std::make_unique<Guard>();
    static inline Guard* m_ActiveGuard = nullptr;
    static inline struct sigaction m_PreviousHandler {};
};

}  // namespace fuzzstate

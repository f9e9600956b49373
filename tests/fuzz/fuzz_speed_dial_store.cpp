// Arbitrary text records through every phone-book store and read, on both layouts, with the
// lists rendered now and then: nothing may be read or written outside the records.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "catalogue/phone_book_lists.h"
#include "catalogue/speed_dial_store.h"
#include "tests/fuzz/fuzz_state.h"

namespace {
fuzzstate::Snapshot g_Factory;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_Factory.Take([] { g_PhoneBookDuplicateCheck = 1; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kStep = 4 + kSpeedDialRecordSize;
    g_Factory.Restore();
    for (size_t at = 0; at + kStep <= size; at += kStep) {
        const uint8_t op = data[at];
        const auto a = static_cast<uint16_t>(data[at + 1] | data[at + 2] << 8);
        g_CapacityMode[0] = data[at + 3];
        SpeedDialText record;
        std::memcpy(&record, data + at + 4, sizeof record);
        switch (op % 12) {
            case 0:
                StoreSpeedDial(a, record);
                break;
            case 1:
                StoreSpeedDialStaged(a, record, 0);
                break;
            case 2:
                StoreSpeedDialTo(a, record, 0);
                break;
            case 3:
                ReadSpeedDial(a, record);
                break;
            case 4:
                ReadSpeedDialCopyA(a, record);
                break;
            case 5:
                ReadSpeedDialCopyB(a, record);
                break;
            case 6:
                StoreExtensionBookEntry(static_cast<uint16_t>(a >> 10), a & 0x3FF, record);
                break;
            case 7:
                ReadExtensionBookEntry(static_cast<uint16_t>(a >> 10), a & 0x3FF, record);
                break;
            case 8:
                SyncSpeedDialCopies(a & 1);
                break;
            case 9:
                RenderExtensionList(a, 0);
                break;
            case 10:
                MeasureSpeedDialList(a);
                break;
            default:
                // Stores into a block's last entry run the block re-store; keep them likely.
                StoreSpeedDialStaged(static_cast<uint16_t>((a % 200) * 50 + 49), record, 0);
                break;
        }
    }
    return 0;
}

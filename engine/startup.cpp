/*
 * Brings the data image to its factory state at start-up, forces packed fields that are zero or
 * out of range to fixed values, packs speed-dial numbers, and clears tables before a command file
 * is replayed. InitDataImage runs a fixed sequence: it clears the image, applies the factory
 * defaults, repairs fields and writes the key defaults, then prepares the work areas. After that
 * it packs every speed-dial number and calls the optional user-information hook.
 * ResetForCommandFile walks kResetRows in order instead. Each row names a byte range within a
 * range of records and one operation on it. Both paths call ApplyDefaultKeyAssignments to rewrite
 * the station key records.
 */
#include "engine/startup.h"

#include <cstring>

#include "engine/factory_defaults.h"
#include "engine/image.h"
#include "engine/packed_fields.h"
#include "engine/start_services.h"
#include "engine/terminal.h"

namespace {

constexpr uint8_t kPortStatusIdle = 0xA3;
constexpr uint8_t kValidityMarkers[4] = {0x00, 0x5A, 0xA5, 0xFF};
constexpr uint16_t kLanFixedPortDefault = 8080;
constexpr unsigned kContextBytesCleared = 96;
// Only the first 96 bytes of the context are zeroed at start-up; this check keeps that memset
// inside the struct.
static_assert(sizeof(ProgrammingContext) >= kContextBytesCleared);

// True when the table is exactly one area of sets 0-2, which ClearImageAreas zeroes.
bool IsClearedArea(const ImageTable& table) {
    // Only directory entries of sets 0-2 count, and a table must match one exactly in both start
    // and size; a table that merely overlaps an area is still zeroed by ClearTablesOutsideAreas.
    for (unsigned e = 0; e < kAreaSetFirst[3]; ++e) {
        if (g_AreaDirectory.Start[e] == table.Start && g_AreaDirectory.Size[e] == table.Size) return true;
    }
    return false;
}

// The image is zero at program start; zeroing the tables that the area clears do not reach
// makes a second start-up give the same state as the first.
void ClearTablesOutsideAreas() {
    for (unsigned t = 0; t < g_ImageTableCount; ++t) {
        if (!IsClearedArea(g_ImageTables[t])) std::memset(g_ImageTables[t].Start, 0, g_ImageTables[t].Size);
    }
}

// ---- repair helpers ----
bool LowNibbleOut(uint8_t b, uint8_t max) {
    // Nibble 0 counts as out of range too, so the accepted range is 1 to max; with max 4, 0x35
    // fails on its low nibble 5.
    return (b & 0x0F) == 0 || (b & 0x0F) > max;
}
bool HighNibbleOut(uint8_t b, uint8_t max) {
    return (b >> 4) == 0 || (b >> 4) > max;
}

bool IsClassCode(uint8_t b) {
    const uint8_t hi = b >> 4, lo = b & 0x0F;
    // Accepts high digit 1-6 with low digit 0-4: 0x23 passes, while 0x25 and 0x70 do not.
    return hi >= 1 && hi <= 6 && lo <= 4;
}

// ---- command-file reset table ----
enum class ResetOp : uint8_t { Zero, Set, KeepBits, ZeroPairsNotify };

// Bytes ByteFirst-ByteLast of records First-Last (numbered from 1; a table without records is
// record 1; Last 0 = the last record) are zeroed, set to Value (rising by Step per record), or
// keep only the bits of Value; ZeroPairsNotify zeroes 16-bit pairs and reports each record.
struct ResetRow {
    uint8_t* Table;
    // Byte size of the whole table; LastRecord divides it by RecordSize when Last is 0.
    uint32_t Size;
    uint16_t RecordSize;
    uint16_t First, Last;
    uint16_t ByteFirst, ByteLast;
    ResetOp Op;
    // Fill byte for Set, or the bit mask for KeepBits.
    uint8_t Value;
    uint8_t Step;
};

// Arguments give the byte range inside a record first, then the record range, which defaults to
// every record.
constexpr ResetRow Zero(uint8_t* t, uint32_t size, uint16_t recordSize, uint16_t b0, uint16_t b1,
                        uint16_t first = 1, uint16_t last = 0) {
    return {t, size, recordSize, first, last, b0, b1, ResetOp::Zero, 0, 0};
}
// Sets a single byte b. Record r gets Value + Step × (r − First), so the g_Port104Records row
// writes 0x20 into byte 1 of record 1, 0x21 into record 2, and so on up to 0x3F in record 32.
constexpr ResetRow Set(uint8_t* t, uint32_t size, uint16_t recordSize, uint16_t b, uint8_t value,
                       uint16_t first = 1, uint16_t last = 0, uint8_t step = 0) {
    return {t, size, recordSize, first, last, b, b, ResetOp::Set, value, step};
}

// Expands to the array and its byte size, so a row's Size always matches the array. Tables passed
// as plain pointers give their byte count explicitly instead.
#define T(t) t, sizeof t

// In this order; bytes 152-221 of the station key records are cleared first, separately.
constexpr ResetRow kResetRows[] = {
    Zero(T(g_Area151), 12, 0, 7),
    Zero(T(g_SystemValues148), 944, 4, 19),
    Zero(T(g_SystemValues122), 160, 84, 111),
    Zero(T(g_Entry15Table180), 180, 2, 73),
    Zero(T(g_Entry48Texts9284), 15, 0, 9),
    Zero(T(g_Numbers103), 8, 0, 7),
    Zero(T(g_Numbers166), 4, 0, 3),
    {T(g_Area087), 196, 1, 1, 0, 3, ResetOp::KeepBits, 0xE0, 0},  // bits 4-0 of bytes 0-3
    Zero(g_DialNumbers168, kDialNumbers168Bytes, 6, 0, 1, 1, 16),
    {T(g_PortNumberRecords), 10, 1, 0, 4, 7, ResetOp::ZeroPairsNotify, 0, 0},
    Zero(T(g_Port104Records), 8, 0, 0, 1, 32),
    Set(T(g_Port104Records), 8, 1, 0x20, 1, 32, 1),
    Zero(T(g_PortNumbers), 8, 0, 3),
    Zero(T(g_NumberPlan), 60, 0, 54),
    Zero(T(g_Owner7Numbers), 200, 0, 103),
    Zero(g_Owner6Numbers, kOwner6NumbersBytes, 2, 0, 1),
    Zero(T(g_Owner8Numbers), 100, 0, 99),
    Zero(T(g_Numbers162), 4, 0, 2),
    Zero(T(g_PortLinkEntries), 8, 0, 7),
    Zero(T(g_Numbers9210), 18, 0, 15),
    Zero(T(g_PortRecords12B), 12, 5, 6),
    Zero(T(g_Port3ddRecords), 20, 0, 14),
    Zero(T(g_PortRecords), 52, 15, 15),
    Set(T(g_PortRecords), 52, 16, 0x90),
    Zero(T(g_DialNumbers089), 12, 0, 7),
    Zero(T(g_DialNumbers142), 8, 0, 7),
    Zero(T(g_Entry64Records), 20, 1, 16),
    Zero(T(g_Numbers165), 4, 0, 3),
    Zero(T(g_SystemValues99), 4, 0, 1),
    Zero(T(g_DialNumbers423), 8, 0, 7),
    Zero(T(g_Numbers141), 8, 0, 4),
    Zero(T(g_NumberPairs361), 12, 0, 11),
    Zero(T(g_SystemValues80), 492, 31, 33),
    Set(g_Entry4Records, kEntry4RecordsBytes, kEntry4RecordSize, 1, 0x50),
    Set(g_Entry4Records, kEntry4RecordsBytes, kEntry4RecordSize, 2, 0x10),
    Zero(g_Entry4Records, kEntry4RecordsBytes, kEntry4RecordSize, 6, 29),
    Zero(T(g_SystemValues40), 56, 38, 53),
};

#undef T

constexpr uint16_t LastRecord(const ResetRow& row) {
    // Last 0 means the table's final record; for example, a 96-byte table of 12-byte records ends
    // at record 8.
    return row.Last != 0 ? row.Last : static_cast<uint16_t>(row.Size / row.RecordSize);
}

// Checked at compile time, so a new row that breaks these rules fails the build. The record size
// must divide the table, the record range must lie inside the table and the byte range inside one
// record.
constexpr bool ResetRowsInBounds() {
    for (const ResetRow& row : kResetRows) {
        if (row.RecordSize == 0 || row.Size % row.RecordSize != 0) return false;
        if (row.First < 1 || LastRecord(row) < row.First || LastRecord(row) > row.Size / row.RecordSize)
            return false;
        if (row.ByteFirst > row.ByteLast || row.ByteLast >= row.RecordSize) return false;
        // An even difference means an odd width, which would leave a half pair.
        if (row.Op == ResetOp::ZeroPairsNotify && (row.ByteLast - row.ByteFirst) % 2 == 0) return false;
    }
    return true;
}
static_assert(ResetRowsInBounds());

void ApplyResetRow(const ResetRow& row) {
    const unsigned width = row.ByteLast - row.ByteFirst + 1u;
    for (unsigned r = row.First; r <= LastRecord(row); ++r) {
        // Records are numbered from 1, hence r − 1.
        uint8_t* bytes = row.Table + (r - 1) * row.RecordSize + row.ByteFirst;
        switch (row.Op) {
            case ResetOp::Zero:
                std::memset(bytes, 0, width);
                break;
            case ResetOp::Set:
                // The sum is truncated to eight bits before the fill.
                std::memset(bytes, static_cast<uint8_t>(row.Value + row.Step * (r - row.First)), width);
                break;
            case ResetOp::KeepBits:
                // With the 0xE0 mask of the g_Area087 row, bits 7-5 survive and bits 4-0 are
                // cleared.
                for (unsigned b = 0; b < width; ++b) bytes[b] &= row.Value;
                break;
            case ResetOp::ZeroPairsNotify:
                for (unsigned b = 0; b < width; b += 2) {
                    SetWord(0, bytes + b);
                    // The call comes once per pair and passes the record number. In the
                    // g_PortNumberRecords row, bytes 4-7 form two pairs, so each record is
                    // reported twice.
                    NotifyHardware(static_cast<uint16_t>(r));
                }
                break;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------------------------
void (*g_UserInfoResetHook)() = nullptr;

void InitDataImage() {
    // Only bytes 0-95 are cleared; the rest of the context keeps its contents.
    std::memset(&g_ProgrammingContext, 0, kContextBytesCleared);
    for (unsigned t = 1; t <= kPortCount; ++t) {
        TerminalWork* record = GetTerminalWork(t);
        std::memset(record, 0, sizeof *record);
        // Each port's terminal record is zeroed first, and only its first port-state byte is then
        // given the idle value.
        record->PortState[0] = kPortStatusIdle;
    }
    // Area sets 0-2 and then every other table are zeroed, so the factory defaults start from an
    // all-zero image, as at program start.
    ClearImageAreas(0);
    ClearImageAreas(1);
    ClearImageAreas(2);
    ClearTablesOutsideAreas();
    ApplyFactoryDefaults();
    // Runs after the defaults, so any field the defaults leave zero or out of range gets its fixed
    // value.
    RepairImageFields();
    g_Area126[0] = 1;
    // The key records were zeroed by the clears above and are rewritten here.
    ApplyDefaultKeyAssignments();
    g_CapacityMode[0] = 1;
    InitWorkAreasHook(1);
    ClearWorkAreas(1);
    // Both marker copies receive the same four bytes.
    std::memcpy(g_ValidityMarkers, kValidityMarkers, sizeof kValidityMarkers);
    std::memcpy(g_ValidityMarkersB, kValidityMarkers, sizeof kValidityMarkers);
    // Packing follows the defaults and repairs, so each packed number reflects the factory record.
    for (uint16_t entry = 0; entry < kPackedNumberEntries; ++entry) PackSpeedDialDigits(entry);
    // The hook is optional; nothing is called while it is null.
    if (g_UserInfoResetHook != nullptr) g_UserInfoResetHook();
    ClearWorkTables();
    // These two tables start filled with 0xFF, not with zeros like the rest of the image.
    std::memset(g_SlotValues, 0xFF, sizeof g_SlotValues);
    std::memset(g_SlotSubUnits, 0xFF, sizeof g_SlotSubUnits);
    // SetWord writes 8080 in the image's own byte order.
    SetWord(kLanFixedPortDefault, g_LanFixedPort);
}

void RepairClassBytes() {
    // Class for rows 1-9, indexed by row − 1.
    static constexpr uint8_t kRowClass[9] = {3, 1, 3, 3, 3, 1, 1, 1, 2};
    for (unsigned row = 1; row <= 9; ++row) {
        uint8_t* r = Record1<4>(g_Entry9Nibbles749, row);
        const uint8_t cls = kRowClass[row - 1];
        for (unsigned i = 0; i < 4; ++i) {
            // Both tests use the byte as it was before either write; in row 1 (class 3), 0x05
            // fails both tests, so both nibbles get 3.
            const uint8_t before = r[i];
            if (LowNibbleOut(before, 4)) SetLowNibble(cls, &r[i]);
            if (HighNibbleOut(before, 4)) SetHighNibble(cls, &r[i]);
        }
    }
}

void RepairImageFields() {
    // 1, 2
    for (unsigned e = 0; e < 16; ++e) {
        uint8_t* r = Record0<4>(g_Entry15Table4, e);
        // Entries 0 and 1 default their high nibble to 1 and skip the bits 2-0 repair; all others
        // get 2 in both fields.
        if (e <= 1) {
            if (GetHighNibble(r[2]) == 0) SetHighNibble(1, &r[2]);
        } else {
            if (GetHighNibble(r[2]) == 0) SetHighNibble(2, &r[2]);
            if (GetBits210(r[3]) == 0) SetBits210(2, &r[3]);
        }
    }
    // 3
    for (unsigned n = 1; n <= 6; ++n) {
        uint8_t* r = Record1<16>(g_Entry6Records, n);
        if (GetBits210(r[1]) == 0) SetBits210(2, &r[1]);
        if (GetLowNibble(r[12]) == 0) SetLowNibble(1, &r[12]);
        if (r[10] == 0) r[10] = 0x5A;
    }
    // 4
    for (unsigned n = 105; n <= 108; ++n) Record1<8>(g_PortIpTable, n)[4] = 0;
    // 5
    for (unsigned n = 1; n <= 4; ++n) {
        uint8_t* r = Record1<4>(g_Entry4Values, n);
        if (r[2] == 0) r[2] = 0x10;
        if (r[3] == 0) r[3] = 0x10;
    }
    // 6
    if (g_Value9434[0] == 0) g_Value9434[0] = 1;
    // 7
    if (GetBits210(g_Value9438[0]) == 0) SetBits210(4, &g_Value9438[0]);
    if (GetHighNibble(g_Value9438[0]) == 0) SetHighNibble(4, &g_Value9438[0]);
    // 8
    for (unsigned i = 0; i < sizeof g_ByteTable90; ++i) {
        // Byte 1 defaults to 2 and every other byte to 1.
        if (GetBits210(g_ByteTable90[i]) == 0) SetBits210(i == 1 ? 2 : 1, &g_ByteTable90[i]);
    }
    // 9
    bool differ = false;
    for (unsigned i = 0; i < 15; ++i) {
        if (GetBits210(g_Entry15Values120[i]) == 0) SetBits210(1, &g_Entry15Values120[i]);
        if (GetBits210(g_LooseValuesD[1 + i]) == 0) SetBits210(1, &g_LooseValuesD[1 + i]);
    }
    for (unsigned i = 0; i < 15; ++i) differ |= g_Entry15Values120[i] != g_LooseValuesD[1 + i];
    // After the zero fills, a single differing byte makes bytes 1-15 of g_LooseValuesD overwrite
    // all 15 bytes of g_Entry15Values120.
    if (differ) std::memcpy(g_Entry15Values120, g_LooseValuesD + 1, 15);
    // 10, 11 in one pass; 12
    bool mismatch = false;
    for (unsigned p = 1; p <= kPortCount; ++p) {
        uint8_t* r8 = Record1<8>(g_PortRecords8, p);
        const uint8_t v5 = GetBits210(r8[5]);
        // Bits 2-0 of bytes 5 and 2 must lie in 1-4, and bits 6-4 of byte 11 in 1-5; a 0 or a
        // larger value becomes 4.
        if (v5 == 0 || v5 > 4) SetBits210(4, &r8[5]);
        const uint8_t v2 = GetBits210(r8[2]);
        if (v2 == 0 || v2 > 4) SetBits210(4, &r8[2]);
        uint8_t* r12 = Record1<12>(g_PortRecords12A, p);
        const uint8_t v11 = GetBits654(r12[11]);
        if (v11 == 0 || v11 > 5) SetBits654(4, &r12[11]);
    }
    for (unsigned p = 1; p <= kPortCount; ++p) {
        const uint8_t* r8 = Record1<8>(g_PortRecords8, p);
        mismatch |= GetBits210(r8[5]) != GetBits210(r8[2]);
    }
    // Bits 2-0 of byte 5 must equal those of byte 2 in every port; one mismatch makes every port
    // copy byte 2's value into byte 5.
    if (mismatch) {
        for (unsigned p = 1; p <= kPortCount; ++p) {
            uint8_t* r8 = Record1<8>(g_PortRecords8, p);
            SetBits210(GetBits210(r8[2]), &r8[5]);
        }
    }
    // 13
    for (unsigned n = 1; n <= 5; ++n) {
        uint8_t* r = Record1<4>(g_Entry5Values9203, n);
        if (r[1] == 0) r[1] = 0x61;
    }
    // 14
    if (LowNibbleOut(g_LooseValuesD[33], 9)) SetLowNibble(1, &g_LooseValuesD[33]);
    if (GetHighNibble(g_LooseValuesD[33]) == 0) SetHighNibble(3, &g_LooseValuesD[33]);
    // 15
    for (unsigned p = 1; p <= 128; ++p) {
        uint8_t* r = Record1<4>(g_PortRecords4, p);
        if (LowNibbleOut(r[0], 8)) SetLowNibble(4, &r[0]);
        if (HighNibbleOut(r[0], 8)) SetHighNibble(5, &r[0]);
        if (LowNibbleOut(r[2], 8)) SetLowNibble(5, &r[2]);
        if (LowNibbleOut(r[1], 8)) SetLowNibble(5, &r[1]);
        if (HighNibbleOut(r[1], 8)) SetHighNibble(3, &r[1]);
    }
    // 16, 17, 18
    for (unsigned n = 1; n <= 15; ++n) {
        uint8_t* r = Record1<4>(g_Entry15Values438, n);
        if (HighNibbleOut(r[1], 9)) SetHighNibble(3, &r[1]);
        // Byte 2 accepts a class code or 0x99 and otherwise becomes 0x20; byte 3 accepts only
        // class codes and otherwise becomes 0x10.
        if (!IsClassCode(r[2]) && r[2] != 0x99) r[2] = 0x20;
        if (!IsClassCode(r[3])) r[3] = 0x10;
    }
    // 19
    for (unsigned n = 1; n <= 120; ++n) {
        uint8_t* r = Record1<4>(g_Port3ddValues742, n);
        if (LowNibbleOut(r[0], 8)) SetLowNibble(1, &r[0]);
    }
    // 20
    for (unsigned n = 1; n <= 48; ++n) {
        uint8_t* r = Record1<4>(g_Entry48Extra, n);
        if (LowNibbleOut(r[0], 7)) SetLowNibble(2, &r[0]);
        if (HighNibbleOut(r[0], 7)) SetHighNibble(2, &r[0]);
    }
    // 21
    if (HighNibbleOut(g_SystemValues80[485], 12)) SetHighNibble(3, &g_SystemValues80[485]);
    // 22
    for (unsigned n = 1; n <= 26; ++n) {
        uint8_t* r = Record1<4>(g_PortGroupValues743, n);
        if (LowNibbleOut(r[0], 7)) SetLowNibble(2, &r[0]);
        if (HighNibbleOut(r[0], 7)) SetHighNibble(2, &r[0]);
    }
    // 23
    for (unsigned p = 117; p <= 128; ++p) PortRecord(p)[1] &= static_cast<uint8_t>(~0x02);
    // 24
    for (unsigned i = 0; i < sizeof g_Values9536; ++i) {
        // A high nibble of 0, 1 or 2 is raised to 4.
        if (GetHighNibble(g_Values9536[i]) < 3) SetHighNibble(4, &g_Values9536[i]);
    }
    // 25
    RepairClassBytes();
    // 26
    for (unsigned n = 1; n <= 96; ++n) {
        uint8_t* r = Record1<4>(g_Entry96Nibbles, n);
        if (GetLowNibble(r[1]) == 0) SetLowNibble(1, &r[1]);
    }
    // 27, 28
    for (unsigned row = 1; row <= 15; ++row) {
        uint8_t* r = Record1<kEntry15TerminalRowSize>(g_Entry15TerminalWords, row);
        unsigned zeros = 0;
        // Counts the zero words among the row's 202 words, which fill bytes 0-403. Two or more
        // zero words reset the whole row to 0xFFFF, while a single zero is kept.
        for (unsigned w = 0; w < 202; ++w) zeros += GetWord(r + 2 * w) == 0;
        if (zeros > 1) {
            for (unsigned w = 0; w < 202; ++w) SetWord(0xFFFF, r + 2 * w);
        }
        if (r[404] == 0) r[404] = 1;
    }
    // 29
    for (unsigned i = 0; i < sizeof g_Entry15Modes9167; ++i) {
        uint8_t& b = g_Entry15Modes9167[i];
        // A byte below 0x40 has bits 7 and 6 both clear, and here bit 7 is set; 0x05 becomes 0x85,
        // then its bits 5-4 are set to 1.
        if (b < 0x40) b |= 0x80;
        if (GetBits54(b) == 0) SetBits54(1, &b);
    }
    // 30
    for (unsigned i = 0; i < sizeof g_PortModes9167; ++i) {
        uint8_t& b = g_PortModes9167[i];
        // As in step 29, except that bit 6 is set instead of bit 7.
        if (b < 0x40) b |= 0x40;
        if (GetBits54(b) == 0) SetBits54(1, &b);
    }
}

void PackSpeedDialDigits(uint16_t entry) {
    if (entry >= kPackedNumberEntries) return;
    const uint8_t* number = SpeedDialRecord(entry);
    uint8_t* packed = Record0<kSpeedDialNumberBytes>(g_SpeedDialPackedNumbers, entry);
    // Zero-filled, so every nibble after the last kept one packs as 0, the end mark.
    uint8_t kept[2 * kSpeedDialNumberBytes] = {};
    unsigned count = 0;
    for (unsigned i = 0; i < 2 * kSpeedDialNumberBytes; ++i) {
        // Low nibble first, then high, which is the order UnpackSpeedDialDigits reads back.
        const uint8_t nibble = (i % 2 == 0) ? (number[i / 2] & 0x0F) : (number[i / 2] >> 4);
        if (nibble == 0) break;
        // Dropping a separator shifts the later digits down. Nibbles 1, 2, 0xE, 3, 0 pack as 0x21
        // then 0x03, followed by zeros.
        if (nibble == 0x0E) continue;  // the separator "-"
        kept[count++] = nibble;
    }
    for (unsigned b = 0; b < kSpeedDialNumberBytes; ++b) {
        packed[b] = static_cast<uint8_t>(kept[2 * b] | (kept[2 * b + 1] << 4));
    }
}

// ---------------------------------------------------------------------------------------------
// Command-file reset
// ---------------------------------------------------------------------------------------------
uint8_t ResetForCommandFile() {
    // The key defaults write only map bytes 72-151, so bytes 152-221 (markers 81-150) must be
    // cleared here to start empty.
    for (unsigned s = 1; s <= kStationKeyRecords; ++s) std::memset(StationKeyRecord(s) + 152, 0, 222 - 152);
    ApplyDefaultKeyAssignments();
    for (const ResetRow& row : kResetRows) ApplyResetRow(row);
    // Always 1; no step reports a failure.
    return 1;
}

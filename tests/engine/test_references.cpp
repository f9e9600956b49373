/*
 * Tests the reference helpers that keep number tables consistent. ClearUnitReferences clears
 * stored numbers that conflict with a new one, and the member-cell helpers keep row masks in step
 * with g_MemberTable. Also tested are the pair and address lookups and the word-table
 * notification. Each fixture zeroes the global tables it touches. It also routes HookObserver
 * callbacks into g_notified, so the side effects on hardware notification and on the number
 * directory can be checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/card_slots.h"
#include "engine/directories.h"
#include "engine/image.h"
#include "engine/packed_fields.h"
#include "engine/references.h"

namespace {

// DialDigits of up to four digits, high nibble first; "0" is nibble 0xA.
struct Packed {
    uint8_t b0, b1;
};
// Packs two digits per byte, and missing digits stay 0. For example, "23" gives {0x23, 0x00},
// "2345" gives {0x23, 0x45} and "01" gives {0xA1, 0x00}.
Packed Pack(const std::string& digits) {
    uint8_t n[4] = {};
    for (size_t i = 0; i < digits.size(); ++i)
        n[i] = digits[i] == '0' ? 0xA : static_cast<uint8_t>(digits[i] - '0');
    return {static_cast<uint8_t>(n[0] << 4 | n[1]), static_cast<uint8_t>(n[2] << 4 | n[3])};
}

// The ports passed to NotifyHardware, in call order.
std::vector<uint16_t> g_notified;

class ReferencesTest : public ::testing::Test {
protected:
    // The main test calls SetUp again for each combination, so every table and the directory head
    // must be reset here.
    void SetUp() override {
        std::memset(g_NumberPlan, 0, sizeof g_NumberPlan);
        std::memset(g_NumberPlanTail, 0, sizeof g_NumberPlanTail);
        std::memset(g_Owner7Numbers, 0, sizeof g_Owner7Numbers);  // includes g_Owner6Numbers
        std::memset(g_Owner8Numbers, 0, sizeof g_Owner8Numbers);
        std::memset(g_PortNumbers, 0, sizeof g_PortNumbers);
        std::memset(g_PortNumberRecords, 0, sizeof g_PortNumberRecords);
        std::memset(g_Owner161Number, 0, sizeof g_Owner161Number);
        std::memset(g_NumberDirectory, 0, sizeof g_NumberDirectory);
        g_NumberDirectoryHead[0] = 0;
        g_notified.clear();
        g_HookObserver = HookObserver{};
        g_HookObserver.NotifyHardware = [](uint16_t port) { g_notified.push_back(port); };
    }
    void TearDown() override { g_HookObserver = HookObserver{}; }
};

enum Table { kPlan, kPlanTail, kOwner7, kOwner8, kPorts, kRecords, kOwner6, kOwner161, kTables };

// The byte(s) of one entry of each table, and whether the table is a one-byte table.
uint8_t* EntryOf(Table t) {
    // One entry of each table, at an index away from the table start.
    switch (t) {
        case kPlan:
            return g_NumberPlan + 58;
        case kPlanTail:
            return g_NumberPlanTail + 4;
        case kOwner7:
            return g_Owner7Numbers + 103;
        case kOwner8:
            return g_Owner8Numbers + 99;
        case kPorts:
            return Record1<8>(g_PortNumbers, 248);
        case kRecords:
            return Record1<10>(g_PortNumberRecords, 264);
        case kOwner6:
            return g_Owner6Numbers + 2 * 47;
        case kOwner161:
            return g_Owner161Number;
        default:
            return nullptr;
    }
}
// The four tables up to kOwner8 hold one byte per entry, which is two digits. The rest hold two
// bytes.
bool IsOneByte(Table t) {
    return t <= kOwner8;
}

// True when the shorter string begins the longer one, equal strings included. For example, "23"
// and "2345" give true, while "234" and "235" give false.
bool Prefix(const std::string& a, const std::string& b) {
    return a.size() <= b.size() ? b.compare(0, a.size(), a) == 0 : a.compare(0, b.size(), b) == 0;
}

TEST_F(ReferencesTest, ClearsEveryNumberThatIsAPrefixOrHasTheNewNumberAsPrefix) {
    const char* newNumbers[] = {"2", "23", "234", "2345", "0", "01"};
    const char* stored[] = {"2", "23", "234", "2345", "2346", "235", "24", "3", "0", "02", "0123"};
    for (uint8_t mode = 0; mode <= 3; ++mode) {
        for (const char* fresh : newNumbers) {
            const std::string f = fresh;
            // The new number is split as ClearUnitReferences takes it: the first two digits in one
            // byte and the rest in another, with the digit count alongside.
            const Packed nf = Pack(f.size() > 2 ? f.substr(0, 2) : f);
            const Packed nr = Pack(f.size() > 2 ? f.substr(2) : "");
            for (const char* old : stored) {
                const std::string o = old;
                for (int t = 0; t < kTables; ++t) {
                    // A one-byte entry cannot hold more than two digits, so such stored numbers
                    // are skipped.
                    if (IsOneByte(static_cast<Table>(t)) && o.size() > 2) continue;
                    SetUp();
                    const Packed po = Pack(o);
                    uint8_t* e = EntryOf(static_cast<Table>(t));
                    e[0] = po.b0;
                    if (!IsOneByte(static_cast<Table>(t))) e[1] = po.b1;

                    ClearUnitReferences(nf.b0, nr.b0, static_cast<uint8_t>(f.size()), mode);

                    // Plan tables react to mode bit 0, which is modes 1 and 3. Other one-byte
                    // tables, or any new number of at most two digits, react to bit 1, which is
                    // modes 2 and 3. Two-byte tables facing a three- or four-digit new number are
                    // cleared in every mode. For example, a new "23" against a stored "2345" in
                    // kPorts clears in mode 2 but not in mode 1.
                    bool active;
                    if (t == kPlan || t == kPlanTail)
                        active = mode == 1 || mode == 3;
                    else if (IsOneByte(static_cast<Table>(t)) || f.size() <= 2)
                        active = mode == 2 || mode == 3;
                    else
                        active = true;
                    const bool cleared = active && Prefix(f, o);
                    EXPECT_EQ(e[0] == 0, cleared)
                        << "new " << f << " stored " << o << " table " << t << " mode " << int(mode);
                    if (cleared && !IsOneByte(static_cast<Table>(t))) {
                        EXPECT_EQ(e[1], 0);
                    }
                }
            }
        }
    }
}

TEST_F(ReferencesTest, SideEffectsOfClearedEntries) {
    const Packed p = Pack("23");
    for (unsigned port : {1u, 248u}) {
        Record1<8>(g_PortNumbers, port)[0] = p.b0;
        Record1<10>(g_PortNumberRecords, port)[0] = p.b0;
        Record1<10>(g_PortNumberRecords, port)[1] = 0x77;
    }
    Record1<8>(g_PortNumbers, 2)[0] = Pack("3").b0;  // no conflict
    Record1<10>(g_PortNumberRecords, 250)[0] = p.b0;
    g_Owner6Numbers[2 * 15] = p.b0;  // owner 616: directory row 264
    g_Owner6Numbers[2 * 16] = p.b0;  // owner 617: outside the directory

    ClearUnitReferences(p.b0, 0, 2, kClearOwnerNumbers);

    // Ports 1 and 248 conflict in both port tables, while port 250 conflicts only in the records.
    // Each port is notified once, in ascending order. Port 2 holds "3", so it is left alone and
    // not notified.
    EXPECT_EQ((std::vector<uint16_t>{1, 248, 250}), g_notified);
    for (unsigned port : {1u, 248u}) {
        // A cleared port record loses its second byte as well, not only the number byte.
        EXPECT_EQ(Record1<10>(g_PortNumberRecords, port)[0], 0);
        EXPECT_EQ(Record1<10>(g_PortNumberRecords, port)[1], 0);
    }
    EXPECT_EQ(g_Owner6Numbers[2 * 16], 0);
    // Re-sorted rows of the number directory: ports 1 and 248 and owner 616's row 264, in that order.
    EXPECT_EQ(g_NumberDirectoryHead[0], 1);
    EXPECT_EQ(g_NumberDirectory[2 * 1 + 1], 248);
    EXPECT_EQ(g_NumberDirectory[2 * 248 + 1], 264);
    EXPECT_EQ(g_NumberDirectory[2 * 264 + 1], 1);
    EXPECT_EQ(g_NumberDirectory[2 * 2 + 1], 0);
}

TEST_F(ReferencesTest, NumberCountsOutsideOneToFourClearNothing) {
    g_NumberPlan[0] = Pack("2").b0;
    Record1<8>(g_PortNumbers, 1)[0] = Pack("2").b0;
    // Digit counts 0, 5 and 255 clear nothing, even in kClearBoth mode.
    for (uint8_t n : {0, 5, 255}) ClearUnitReferences(Pack("2").b0, 0, n, kClearBoth);
    EXPECT_NE(g_NumberPlan[0], 0);
    EXPECT_NE(Record1<8>(g_PortNumbers, 1)[0], 0);
}

class MemberCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_MemberTable, 0, sizeof g_MemberTable);
        std::memset(g_MemberRowMasks, 0, sizeof g_MemberRowMasks);
    }
    // A row has 36 cells, and positions are counted from 1.
    static uint8_t& Cell(unsigned row, unsigned pos) { return g_MemberTable[36 * row + pos - 1]; }
    // Each member's mask is the 16-bit word at offset 4 of its six-byte record. It has one bit per
    // row in which the member appears.
    static uint16_t Mask(unsigned member) { return GetWord(Record1<6>(g_MemberRowMasks, member) + 4); }
    static void SetMask(unsigned member, uint16_t m) { SetWord(m, Record1<6>(g_MemberRowMasks, member) + 4); }
};

// Releasing a cell clears the member's row bit only when no other cell in that row still holds it.
// Here bit 3 survives the first release and goes with the second.
TEST_F(MemberCellTest, MaskBitStaysWhileTheRowStillHoldsTheMember) {
    Cell(3, 1) = 7;
    Cell(3, 36) = 7;
    SetMask(7, (1u << 3) | (1u << 9));
    ReleaseMemberCell(3, 1);
    EXPECT_EQ(Cell(3, 1), 0);
    EXPECT_EQ(Mask(7), (1u << 3) | (1u << 9));
    ReleaseMemberCell(3, 36);
    EXPECT_EQ(Cell(3, 36), 0);
    EXPECT_EQ(Mask(7), 1u << 9);
}

TEST_F(MemberCellTest, OutOfRangeRowsPositionsAndMembers) {
    Cell(15, 36) = 96;
    SetMask(96, 0xFFFF);
    ReleaseMemberCell(15, 36);
    // Row 15, position 36 and member 96 are all accepted, so only bit 15 is cleared.
    EXPECT_EQ(Mask(96), 0xFFFF & ~(1u << 15));

    // A restored member number beyond 96 empties its cell and writes no mask.
    std::memset(g_MemberRowMasks, 0xAA, sizeof g_MemberRowMasks);
    Cell(2, 4) = 200;
    ReleaseMemberCell(2, 4);
    EXPECT_EQ(Cell(2, 4), 0);
    for (uint8_t b : g_MemberRowMasks) ASSERT_EQ(b, 0xAA);

    Cell(0, 1) = 5;
    // Rows 0 and 16 and positions 0 and 37 are all refused, so cell (0, 1) keeps its member 5.
    for (auto [row, pos] : {std::pair{0, 1}, {16, 1}, {1, 0}, {1, 37}, {255, 255}}) {
        ReleaseMemberCell(static_cast<uint8_t>(row), static_cast<uint8_t>(pos));
    }
    EXPECT_EQ(Cell(0, 1), 5);
}

// Returns 1 when no cell in the row other than the given position holds the member. Position 0
// excludes no cell, so the member at 10 makes it 0. An empty row, or row 16, gives 1.
TEST_F(MemberCellTest, IsLastMemberReference) {
    Cell(4, 10) = 9;
    EXPECT_EQ(IsLastMemberReference(4, 10, 9), 1);
    EXPECT_EQ(IsLastMemberReference(4, 0, 9), 0);
    EXPECT_EQ(IsLastMemberReference(4, 11, 9), 0);
    EXPECT_EQ(IsLastMemberReference(5, 0, 9), 1);
    EXPECT_EQ(IsLastMemberReference(16, 0, 9), 1);
}

TEST(PairCheck, IgnoresUnusedPortsAndThePortItself) {
    std::memset(g_Port104Records, 0, sizeof g_Port104Records);
    std::memset(g_Port104Marks, 0, sizeof g_Port104Marks);
    auto set = [](unsigned d, uint8_t b0, uint8_t b1) {
        Record1<8>(g_Port104Records, d)[0] = b0;
        Record1<8>(g_Port104Records, d)[1] = b1;
    };
    set(10, 0xE5, 0x23);  // bits 4-0: 5 and 3
    // Port 10's bytes, masked to bits 4-0, match 5 and 3. The port named in the call is skipped,
    // so asking from port 10 gives 0.
    EXPECT_EQ(IsPairUsedByOtherTerminal(1, 0x03, 5), 1);
    EXPECT_EQ(IsPairUsedByOtherTerminal(1, 0xE3, 5), 1);  // low1 compared in bits 4-0
    EXPECT_EQ(IsPairUsedByOtherTerminal(10, 3, 5), 0);
    EXPECT_EQ(IsPairUsedByOtherTerminal(1, 3, 6), 0);
    // A nonzero mark byte for port 10 takes its record out of the check.
    Record1<8>(g_Port104Marks, 10)[0] = 99;
    EXPECT_EQ(IsPairUsedByOtherTerminal(1, 3, 5), 0);
    set(104, 5, 3);
    EXPECT_EQ(IsPairUsedByOtherTerminal(1, 3, 5), 1);
    set(104, 0, 0);
    set(105, 5, 3);  // beyond the 104 ports
    // Port 104 still counts, but port 105 is never scanned.
    EXPECT_EQ(IsPairUsedByOtherTerminal(1, 3, 5), 0);
}

TEST(AddressChecks, ZeroAddressRules) {
    std::memset(g_LanAddresses, 0, sizeof g_LanAddresses);
    std::memset(g_LanAddressesB, 0, sizeof g_LanAddressesB);
    std::memset(g_PortIpTable, 0, sizeof g_PortIpTable);
    std::memset(g_ItemAddressTable, 0, sizeof g_ItemAddressTable);
    std::memset(g_Address9406, 0, sizeof g_Address9406);
    std::memset(g_Address9430, 0, sizeof g_Address9430);
    using Check = uint8_t (*)(uint8_t, uint8_t, uint8_t, uint8_t);
    const struct {
        Check check;
        uint8_t* stored;
        bool zeroMatches;
    } checks[] = {
        {IsAddress9400Entry0, g_LanAddresses + 0, true},
        {IsAddress9400Entry2, g_LanAddresses + 8, true},
        {IsAddress9400Entry3, g_LanAddresses + 12, false},
        {IsAddress9400Entry4, g_LanAddresses + 16, false},
        {IsAddressOfAnyPort, g_PortIpTable + 247 * 8, false},
        {IsAddress9406, g_Address9406, false},
        {IsAddressOf9420Entry, g_ItemAddressTable + 26 * 4, false},
        {IsAddress9428Entry0, g_LanAddressesB, false},
        {IsAddress9428Entry2, g_LanAddressesB + 8, false},
        {IsAddress9428Entry3, g_LanAddressesB + 12, false},
        {IsAddress9428Entry4, g_LanAddressesB + 16, false},
        {IsAddress9430, g_Address9430, false},
    };
    for (const auto& c : checks) {
        EXPECT_EQ(c.check(0, 0, 0, 0), c.zeroMatches ? 1 : 0);
        EXPECT_EQ(c.check(192, 168, 1, 5), 0);
        const uint8_t addr[4] = {192, 168, 1, 5};
        std::memcpy(c.stored, addr, 4);
        EXPECT_EQ(c.check(192, 168, 1, 5), 1);
        EXPECT_EQ(c.check(192, 168, 1, 6), 0);
        EXPECT_EQ(c.check(0, 0, 0, 0), 0);
        std::memset(c.stored, 0, 4);
    }
    // Entry 3 holds 10.0.0.0. Asking as entry 3 skips it, asking as entry 4 finds it, and a zero
    // query finds nothing.
    g_ItemAddressTable[3 * 4] = 10;
    EXPECT_EQ(IsAddressOfOther9420Entry(3, 10, 0, 0, 0), 0);
    EXPECT_EQ(IsAddressOfOther9420Entry(4, 10, 0, 0, 0), 1);
    EXPECT_EQ(IsAddressOfOther9420Entry(4, 0, 0, 0, 0), 0);
}

// NotifyWordTableChanged calls NotifyWordHook once per word, 768 times, ending with index 767.
TEST(Hooks, WordTableChangeVisitsEveryWord) {
    static unsigned calls;
    static unsigned lastIndex;
    calls = 0;
    g_HookObserver.NotifyWordHook = [](uint16_t index, uint16_t) {
        ++calls;
        lastIndex = index;
    };
    NotifyWordTableChanged();
    EXPECT_EQ(calls, 768u);
    EXPECT_EQ(lastIndex, 767u);
    // The observer is reset so the counting hook does not reach later tests.
    g_HookObserver = HookObserver{};
}

}  // namespace

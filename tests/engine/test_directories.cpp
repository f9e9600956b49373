/*
 * Tests the directory ordering code: name and number comparison, the name and number directories
 * of rows 1-264, and the speed-dial number and name indexes. A directory is an array of (previous,
 * next) uint16_t pairs indexed by row plus a head word, and 0 ends a walk. The fixtures zero the
 * image globals before each test, because the code under test reads and links them in place. Walks
 * are capped so that bad links cannot hang a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/directories.h"
#include "engine/image.h"

namespace {

// Zero-padded name of a fixed width; longer text is cut.
std::vector<uint8_t> Name(const std::string& s, size_t width = 20) {
    std::vector<uint8_t> v(width, 0);
    std::memcpy(v.data(), s.data(), std::min(s.size(), width));
    return v;
}

// Returns 1 when a sorts before b, 0 when it sorts after, and 2 when all 10 bytes are equal.
uint8_t CompareNames10(const std::string& a, const std::string& b) {
    return CompareDirectoryNames(Name(a).data(), Name(b).data(), 10);
}

// Listed high bytes fall into buckets 0-9. Letters of either case go to 10-17 by keypad group,
// with ABC at 10 and PQRS at 15. Digits, space, NUL and all other bytes go to 18.
TEST(NameOrder, CollationBuckets) {
    const struct {
        uint8_t byte, bucket;
    } cases[] = {{0xB1, 0},  {0xB5, 0},  {0xA7, 0},  {0xAB, 0},  {0xB6, 1},  {0xBF, 2}, {0xAF, 3}, {0xC4, 3},
                 {0xC9, 4},  {0xCE, 5},  {0xD3, 6},  {0xAC, 7},  {0xD6, 7},  {0xDB, 8}, {0xDC, 9}, {'A', 10},
                 {'c', 10},  {'S', 15},  {'s', 15},  {'T', 16},  {'z', 17},  {'0', 18}, {' ', 18}, {0xA6, 18},
                 {0xB0, 18}, {0xDD, 18}, {0xDF, 18}, {0xE0, 18}, {0xFF, 18}, {0x00, 18}};
    for (const auto& c : cases) EXPECT_EQ(NameBucket(c.byte), c.bucket) << std::hex << int(c.byte);
}

TEST(NameOrder, Comparisons) {
    // Half-width ka sorts after the whole a row and before the sa row, whatever follows.
    EXPECT_EQ(CompareNames10("\xB6", "\xB5\xFF"), 0);
    EXPECT_EQ(CompareNames10("\xB6\xFF", "\xA7"), 0);
    EXPECT_EQ(CompareNames10("\xB6\xFF\xFF", "\xBB"), 1);
    // Case: the same letter puts upper case first; different letters compare as lower case.
    EXPECT_EQ(CompareNames10("Ab", "ab"), 1);
    EXPECT_EQ(CompareNames10("ab", "Ab"), 0);
    EXPECT_EQ(CompareNames10("aB", "ab"), 1);
    EXPECT_EQ(CompareNames10("aC", "ab"), 0);
    EXPECT_EQ(CompareNames10("Ba", "ab"), 0);
    EXPECT_EQ(CompareNames10("abc", "abc"), 2);
    EXPECT_EQ(CompareNames10("ab", "abc"), 1);
    EXPECT_EQ(CompareNames10("abc", "ab"), 0);
    EXPECT_EQ(CompareNames10("A", "1"), 1);  // letters (10-17) before digits (18)
    EXPECT_EQ(CompareNames10("12", "13"), 1);
    // Only the first 10 characters count.
    EXPECT_EQ(CompareNames10("abcdefghijX", "abcdefghijA"), 2);
    // Both names end at the same place: the bytes behind the ends decide.
    std::vector<uint8_t> a = Name("ab"), b = Name("ab");
    // a differs from b only at byte 5, behind the end of "ab". CompareIndexNames returns 1 only
    // for b before a; otherwise, including two identical names, it returns 0, not 2.
    a[5] = 1;
    EXPECT_EQ(CompareDirectoryNames(b.data(), a.data(), 10), 1);
    EXPECT_EQ(CompareIndexNames(b.data(), a.data(), 20), 1);
    EXPECT_EQ(CompareIndexNames(a.data(), b.data(), 20), 0);
    EXPECT_EQ(CompareIndexNames(b.data(), b.data(), 20), 0);
}

std::array<uint8_t, 5> Nibbles(const std::string& digits) {
    // One digit per element, with '0' stored as 0xA, so nibble 0 marks an unused place; the fifth
    // element stays 0.
    std::array<uint8_t, 5> n{};
    for (size_t i = 0; i < digits.size() && i < 4; ++i)
        n[i] = digits[i] == '0' ? 0xA : static_cast<uint8_t>(digits[i] - '0');
    return n;
}

TEST(NumberOrder, DigitByDigit) {
    // 1 means a sorts first. The comparison goes digit by digit with 0 lowest and a shorter prefix
    // first, so "201" precedes "21" and "0" precedes "1". An empty number is never put first, in
    // either order.
    const struct {
        const char *a, *b;
        uint8_t before;
    } cases[] = {{"201", "21", 1}, {"21", "201", 0}, {"2", "21", 1},      {"21", "2", 0},
                 {"21", "3", 1},   {"0", "1", 1},    {"1", "0", 0},       {"21", "21", 0},
                 {"", "1", 0},     {"1", "", 0},     {"9999", "9999", 0}, {"999", "9999", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CompareDirectoryNumbers(Nibbles(c.a).data(), Nibbles(c.b).data()), c.before)
            << c.a << " " << c.b;
    }
}

class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_ExtensionNames, 0, sizeof g_ExtensionNames);
        std::memset(g_PortNumbers, 0, sizeof g_PortNumbers);
        std::memset(g_Owner7Numbers, 0, sizeof g_Owner7Numbers);
        std::memset(g_NameDirectory, 0, sizeof g_NameDirectory);
        std::memset(g_NameDirectoryHead, 0, sizeof g_NameDirectoryHead);
        std::memset(g_NumberDirectory, 0, sizeof g_NumberDirectory);
        // Only head word 0 is reset here.
        g_NumberDirectoryHead[0] = 0;
    }
    static void SetName(unsigned row, const std::string& name) {
        std::memcpy(ExtensionNameRecord(row), Name(name).data(), kExtensionNameSize);
    }
    static void SetNumber(unsigned row, const std::string& digits) {
        const auto n = Nibbles(digits);
        // Rows up to 248 keep their number in the 8-byte port records, and later rows keep it in
        // two-byte slots of g_Owner6Numbers at 2 * (row - 249). Only four nibbles are written.
        uint8_t* p = row <= 248 ? Record1<8>(g_PortNumbers, row) : g_Owner6Numbers + 2 * (row - 249);
        p[0] = static_cast<uint8_t>(n[0] << 4 | n[1]);
        p[1] = static_cast<uint8_t>(n[2] << 4 | n[3]);
    }
    // Rows from the head along the next links; stops after 300 rows.
    static std::vector<unsigned> Walk(const uint16_t* pairs, uint16_t head) {
        std::vector<unsigned> rows;
        unsigned r = head;
        // Stopping on a return to the head ends a circular list. The 300-row cap ends any other
        // loop.
        while (r != 0 && rows.size() < 300) {
            rows.push_back(r);
            r = pairs[2 * r + 1];
            if (r == head) break;
        }
        return rows;
    }
    // Every next link has its matching previous link.
    static void ExpectConsistent(const uint16_t* pairs, uint16_t head) {
        const auto rows = Walk(pairs, head);
        for (unsigned r : rows) EXPECT_EQ(pairs[2 * pairs[2 * r + 1]], r) << r;
    }
};

TEST_F(DirectoryTest, NameDirectoryRebuildsInNameOrder) {
    SetName(5, "Suzuki");
    SetName(3, "abe");
    SetName(249, "Abe");
    SetName(7, "\xB6\xC4\xB3");  // kana: after the a row, before Latin letters
    SetName(8, "\xB1\xB2");
    SetName(9, "abe");
    SetNumber(3, "21");
    SetNumber(9, "201");
    SetName(10, "");  // stays out
    // A rebuild is a clear with row 0 followed by one call per row. Buckets put 8 and 7 first;
    // upper case puts 249 "Abe" ahead of the two "abe" rows, and their tie on name is broken by
    // number, "201" before "21".
    ResortNameDirectory(0);
    for (uint16_t row = 1; row <= 264; ++row) ResortNameDirectory(row);
    EXPECT_EQ(Walk(g_NameDirectory, g_NameDirectoryHead[0]), (std::vector<unsigned>{8, 7, 249, 9, 3, 5}));
    ExpectConsistent(g_NameDirectory, g_NameDirectoryHead[0]);
    EXPECT_EQ(g_NameDirectory[2 * 10], 0);
    EXPECT_EQ(g_NameDirectory[2 * 10 + 1], 0);

    // A renamed row moves; an emptied name leaves the list.
    SetName(5, "Aaron");
    ResortNameDirectory(5);
    EXPECT_EQ(Walk(g_NameDirectory, g_NameDirectoryHead[0]), (std::vector<unsigned>{8, 7, 5, 249, 9, 3}));
    SetName(8, "");
    ResortNameDirectory(8);
    EXPECT_EQ(Walk(g_NameDirectory, g_NameDirectoryHead[0]), (std::vector<unsigned>{7, 5, 249, 9, 3}));
    ExpectConsistent(g_NameDirectory, g_NameDirectoryHead[0]);

    // Equal names and numbers: the re-sorted row goes behind the others.
    SetNumber(9, "21");
    ResortNameDirectory(9);
    EXPECT_EQ(Walk(g_NameDirectory, g_NameDirectoryHead[0]), (std::vector<unsigned>{7, 5, 249, 3, 9}));

    // Row 0 clears every head word, not only word 0, and every link pair. Rows 265 and 0xFFFF are
    // ignored.
    g_NameDirectoryHead[10] = 0x1234;
    ResortNameDirectory(0);
    EXPECT_EQ(g_NameDirectoryHead[0], 0);
    EXPECT_EQ(g_NameDirectoryHead[10], 0);
    for (unsigned w = 0; w < 2 * kDirectoryRows; ++w) ASSERT_EQ(g_NameDirectory[w], 0);
    ResortNameDirectory(265);
    ResortNameDirectory(0xFFFF);
    EXPECT_EQ(g_NameDirectoryHead[0], 0);
}

TEST_F(DirectoryTest, NumberDirectoryLinksEveryRow) {
    // Expected order by number: "0", "2", "201", "21", "3".
    SetNumber(1, "3");
    SetNumber(2, "21");
    SetNumber(3, "201");
    SetNumber(4, "2");
    SetNumber(264, "0");
    for (uint16_t row : {1, 2, 3, 4, 264}) ResortNumberDirectory(row);
    EXPECT_EQ(Walk(g_NumberDirectory, g_NumberDirectoryHead[0]), (std::vector<unsigned>{264, 4, 3, 2, 1}));

    // An empty number goes behind the last row, and nothing later is put in front of it.
    ResortNumberDirectory(100);
    SetNumber(101, "9999");
    ResortNumberDirectory(101);
    EXPECT_EQ(Walk(g_NumberDirectory, g_NumberDirectoryHead[0]),
              (std::vector<unsigned>{264, 4, 3, 2, 1, 100, 101}));
    ExpectConsistent(g_NumberDirectory, g_NumberDirectoryHead[0]);

    ResortNumberDirectory(0);
    EXPECT_EQ(g_NumberDirectoryHead[0], 0);
    for (uint16_t w : g_NumberDirectory) ASSERT_EQ(w, 0);
}

TEST_F(DirectoryTest, RestoredLinksCanNeitherLoopNorLeadOutside) {
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        // Odd rounds fill links below 300, and even rounds fill any 16-bit value; heads get values
        // below 300. Then 40 random rows are resorted per round. The resorts must return on such
        // links.
        for (auto& w : g_NameDirectory) w = static_cast<uint16_t>(rng() % (round % 2 ? 300 : 65536));
        for (auto& w : g_NumberDirectory) w = static_cast<uint16_t>(rng() % 300);
        g_NameDirectoryHead[0] = static_cast<uint16_t>(rng() % 300);
        g_NumberDirectoryHead[0] = static_cast<uint16_t>(rng() % 300);
        for (int i = 0; i < 40; ++i) {
            const uint16_t row = static_cast<uint16_t>(1 + rng() % 264);
            SetName(row, "x");
            ResortNameDirectory(row);
            ResortNumberDirectory(row);
        }
    }
    // After emptying, a rebuild is sound again.
    ResortNameDirectory(0);
    ResortNumberDirectory(0);
    for (uint16_t row = 1; row <= 264; ++row) {
        ResortNameDirectory(row);
        ResortNumberDirectory(row);
    }
    EXPECT_EQ(Walk(g_NumberDirectory, g_NumberDirectoryHead[0]).size(), 264u);
    ExpectConsistent(g_NumberDirectory, g_NumberDirectoryHead[0]);
    ExpectConsistent(g_NameDirectory, g_NameDirectoryHead[0]);
}

// ---- Number index

class NumberIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_SpeedDialIndex, 0, sizeof g_SpeedDialIndex);
        // Only the first 100 records are cleared, which covers the entries these tests store.
        std::memset(g_SpeedDialArea, 0, 100 * kSpeedDialRecordSize);
    }
    // Packs the number into the entry and returns the text as the store leaves it.
    static std::string Store(uint16_t entry, const std::string& number) {
        // Each character is coded by its position in kChars, two per byte with the first in the
        // low nibble. A byte that codes to 0 puts a NUL at its first character, which ends the
        // text the index sees.
        static const std::string kChars = " 1234567890*#P-M";
        std::string text = number + std::string(24 - number.size(), ' ');
        uint8_t* rec = SpeedDialRecord(entry);
        for (unsigned i = 0; i < 24; i += 2) {
            const uint8_t lo = static_cast<uint8_t>(kChars.find(text[i]));
            const uint8_t hi = static_cast<uint8_t>(kChars.find(text[i + 1]));
            rec[i / 2] = static_cast<uint8_t>(hi << 4 | lo);
            if (rec[i / 2] == 0) text[i] = '\0';
        }
        PlaceInSpeedDialIndex(entry, text.c_str());
        return text;
    }
    static std::vector<uint16_t> Tail(unsigned n) {
        return std::vector<uint16_t>(g_SpeedDialIndex + kSpeedDialIndexSlots - n,
                                     g_SpeedDialIndex + kSpeedDialIndexSlots);
    }
};

TEST_F(NumberIndexTest, EntriesAreKeptInNumberOrder) {
    // Index slots hold entry + 1, and 0 means empty. Keys gather at the back in number order:
    // "0333", "111", "222" give keys 10, 6, 8. On an empty index any search reports InsertAfter at
    // slot 10000, the last slot.
    const SpeedDialIndexHit empty = FindSpeedDialNumber("1", 10000);
    EXPECT_EQ(empty.Slot, 10000);
    EXPECT_EQ(empty.Outcome, SpeedDialSearch::InsertAfter);

    Store(5, "111");
    Store(7, "222");
    Store(9, "0333");
    EXPECT_EQ(Tail(3), (std::vector<uint16_t>{10, 6, 8}));
    for (unsigned s = 0; s < kSpeedDialIndexSlots - 3; ++s) ASSERT_EQ(g_SpeedDialIndex[s], 0) << s;

    // A second store of entry 5 moves its key; it does not add a copy.
    Store(5, "999");
    EXPECT_EQ(Tail(3), (std::vector<uint16_t>{10, 8, 6}));
    Store(5, "1");
    EXPECT_EQ(Tail(3), (std::vector<uint16_t>{10, 6, 8}));

    // Searching a number that is held finds its slot.
    char text[24];
    std::memcpy(text, "222", 3);
    std::memset(text + 3, ' ', 21);
    const SpeedDialIndexHit hit = FindSpeedDialNumber(text, 10000);
    EXPECT_EQ(hit.Outcome, SpeedDialSearch::Found);
    EXPECT_EQ(hit.Slot, 10000);
}

TEST_F(NumberIndexTest, SlotsNamingNoEntryAreSkipped) {
    // 0xFFFF names no stored entry. Placing entry 1 shifts it one slot toward the front and puts
    // key 2 behind it. Placing entry 10000 leaves the index unchanged.
    g_SpeedDialIndex[10000] = 0xFFFF;  // restored garbage
    Store(1, "5");
    EXPECT_EQ(Tail(2), (std::vector<uint16_t>{0xFFFF, 2}));
    PlaceInSpeedDialIndex(10000, "5");
    EXPECT_EQ(Tail(2), (std::vector<uint16_t>{0xFFFF, 2}));
}

// The moves as plain slot copies over the whole front of the index, to hold the placement to.
void ReferencePlace(std::vector<uint16_t>& index, uint16_t entry, const char* text) {
    // Removal shifts the slots before the first matching key one slot back and zeroes slot 0.
    // After the search, the front moves one slot forward up to the hit slot. InsertAfter then
    // takes the hit slot; otherwise the key takes the slot before it, and hit slot 0 places
    // nothing.
    const uint16_t key = static_cast<uint16_t>(entry + 1);
    for (unsigned i = 0; i < index.size(); ++i) {
        if (index[i] != key) continue;
        for (unsigned j = i; j-- > 0;) index[j + 1] = index[j];
        index[0] = 0;
        break;
    }
    // The search reads the real index, so it is given the model after removal.
    std::copy(index.begin(), index.end(), g_SpeedDialIndex);
    const SpeedDialIndexHit hit = FindSpeedDialNumber(text, 10000);
    for (unsigned j = 0; j < hit.Slot; ++j) index[j] = index[j + 1];
    if (hit.Outcome == SpeedDialSearch::InsertAfter)
        index[hit.Slot] = key;
    else if (hit.Slot > 0)
        index[hit.Slot - 1] = key;
}

TEST_F(NumberIndexTest, PlacementMatchesWholeFrontMovesAlsoOnARestoredIndex) {
    std::mt19937 rng(7);
    // Round 0 starts empty, round 1 from scattered keys with slot 0 taken, and round 2 from a full
    // index.
    for (int round = 0; round < 3; ++round) {
        std::memset(g_SpeedDialIndex, 0, sizeof g_SpeedDialIndex);
        if (round == 1) {
            // A restored front: keys among empty slots, one key twice, slot 0 taken.
            for (unsigned s = 0; s < 1001; s += 7)
                g_SpeedDialIndex[s] = static_cast<uint16_t>(1 + rng() % 100);
            g_SpeedDialIndex[0] = 3;
        }
        if (round == 2) {
            for (unsigned s = 0; s < kSpeedDialIndexSlots; ++s)
                g_SpeedDialIndex[s] = static_cast<uint16_t>(1 + s % 100);
        }
        std::vector<uint16_t> model(g_SpeedDialIndex, g_SpeedDialIndex + kSpeedDialIndexSlots);
        for (int step = 0; step < 400; ++step) {
            const auto entry = static_cast<uint16_t>(rng() % 100);
            const std::string text = Store(entry, std::to_string(rng() % 50));
            const std::vector<uint16_t> after(g_SpeedDialIndex, g_SpeedDialIndex + kSpeedDialIndexSlots);
            ReferencePlace(model, entry, text.c_str());
            ASSERT_EQ(after, model) << "round " << round << " step " << step;
            // ReferencePlace left the globals at its removal step, so they are reset to the
            // finished model before the next step.
            std::copy(model.begin(), model.end(), g_SpeedDialIndex);
        }
    }
}

// ---- Name index

class NameIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_NameIndexRecords, 0, sizeof g_NameIndexRecords);
        // A clear with entry 10000 empties lists, heads and buckets, but keeps g_NameIndexTotal,
        // which is zeroed here.
        UpdateSpeedDialNameIndex(10000);
        g_NameIndexTotal = 0;
    }
    static uint8_t* Rec(unsigned entry) { return g_NameIndexRecords + entry * kNameIndexRecordSize; }
    static void Set(unsigned entry, uint8_t kind, uint8_t subkind, const std::string& name,
                    uint8_t group = 0) {
        // Layout used here: name at byte 12 for up to 20 bytes, subkind at 52, kind in the high
        // nibble of 53, and group at 54.
        uint8_t* r = Rec(entry);
        std::memset(r, 0, kNameIndexRecordSize);
        std::memcpy(r + 12, name.data(), std::min<size_t>(name.size(), 20));
        r[52] = subkind;
        r[53] = static_cast<uint8_t>(kind << 4);
        r[54] = group;
    }
    static std::vector<unsigned> KindList(unsigned kind, unsigned links = 0, unsigned subkind = 0) {
        std::vector<unsigned> keys;
        // Subkind 0 selects the kind's own list, followed on link set 0; other subkinds use link
        // set 1. Heads and links hold entry + 1, so 1 is taken off each key. The walk stops at 0,
        // at the head again, or after 100 keys.
        const unsigned head = g_NameKindHeads[kind - 1][subkind];
        unsigned k = head;
        while (k != 0 && keys.size() < 100) {
            keys.push_back(k - 1);  // entries
            k = g_NameIndexLinks[links][k][1];
            if (k == head) break;
        }
        return keys;
    }
};

TEST_F(NameIndexTest, KindAndSubkindListsInNameOrder) {
    Set(10, 2, 1, "Suzuki");
    Set(11, 2, 1, "\xB1\xB2");
    Set(12, 2, 3, "Abe");
    Set(13, 2, 1, "abe");
    Set(14, 2, 0, "Kato");
    for (uint16_t e : {10, 11, 12, 13, 14}) UpdateSpeedDialNameIndex(e);
    EXPECT_EQ(KindList(2), (std::vector<unsigned>{11, 12, 13, 14, 10}));
    EXPECT_EQ(KindList(2, 1, 1), (std::vector<unsigned>{11, 13, 10}));
    EXPECT_EQ(KindList(2, 1, 3), (std::vector<unsigned>{12}));
    // Element 19 holds the member count. The total of 9 is five kind-list members plus four
    // subkind-list members; record 14 has subkind 0.
    EXPECT_EQ(g_NameKindBuckets[1][19], 5);
    EXPECT_EQ(g_NameSubkindBuckets[1][0][19], 3);
    EXPECT_EQ(g_NameIndexTotal, 9);
    EXPECT_EQ(g_NameKindBuckets[1][0], 12);   // bucket 0 (a row) holds entry 11
    EXPECT_EQ(g_NameKindBuckets[1][10], 13);  // bucket ABC starts with entry 12

    // Re-linking after a change keeps the lists in order; an emptied record leaves them.
    Set(10, 2, 1, "Aaron");
    UpdateSpeedDialNameIndex(10);
    EXPECT_EQ(KindList(2), (std::vector<unsigned>{11, 10, 12, 13, 14}));
    EXPECT_EQ(g_NameKindBuckets[1][10], 11);
    EXPECT_EQ(g_NameKindBuckets[1][15], 0);  // PQRS is empty again
    Set(11, 2, 1, "");
    UpdateSpeedDialNameIndex(11);
    EXPECT_EQ(KindList(2), (std::vector<unsigned>{10, 12, 13, 14}));
    EXPECT_EQ(g_NameKindBuckets[1][0], 0);
    EXPECT_EQ(g_NameIndexTotal, 7);

    // Kinds 0 and 8-14 are not indexed; entries above 10,000 do nothing.
    Set(20, 0, 1, "zz");
    Set(21, 9, 1, "zz");
    UpdateSpeedDialNameIndex(20);
    UpdateSpeedDialNameIndex(21);
    UpdateSpeedDialNameIndex(10001);
    EXPECT_EQ(g_NameIndexTotal, 7);

    UpdateSpeedDialNameIndex(10000);
    EXPECT_EQ(g_NameKindHeads[1][0], 0);
    EXPECT_EQ(g_NameIndexLinks[0][11][1], 0);
    EXPECT_EQ(g_NameIndexTotal, 7);  // the clear keeps the total
}

TEST_F(NameIndexTest, GroupListsHoldThirtyKeysInOrder) {
    // Group g, 1-128, keeps up to 30 keys (entry + 1) in ascending order at g_NameGroupLists[g -
    // 1]. Entries 100-129 fill it with 101-130.
    for (unsigned e = 100; e < 130; ++e) {
        Set(e, 15, 0, "g", 128);
        UpdateSpeedDialNameIndex(static_cast<uint16_t>(e));
    }
    EXPECT_EQ(g_NameGroupLists[127][0], 101);
    EXPECT_EQ(g_NameGroupLists[127][29], 130);
    EXPECT_EQ(g_NameIndexTotal, 30);
    // A smaller key is inserted and the largest drops out; a larger one finds no room.
    Set(50, 15, 0, "g", 128);
    UpdateSpeedDialNameIndex(50);
    EXPECT_EQ(g_NameGroupLists[127][0], 51);
    EXPECT_EQ(g_NameGroupLists[127][29], 129);
    Set(200, 15, 0, "g", 128);
    UpdateSpeedDialNameIndex(200);
    EXPECT_EQ(g_NameGroupLists[127][29], 129);
    EXPECT_EQ(g_NameIndexTotal, 30);
    // Updating a member again does not add it twice; emptying it removes it.
    UpdateSpeedDialNameIndex(100);
    EXPECT_EQ(g_NameGroupLists[127][1], 101);
    EXPECT_EQ(g_NameGroupLists[127][2], 102);
    // Clearing bytes 0-51 empties the name but keeps the group byte. The update removes key 101,
    // closes the gap and leaves slot 29 at 0.
    std::memset(Rec(100), 0, 52);
    UpdateSpeedDialNameIndex(100);
    EXPECT_EQ(g_NameGroupLists[127][1], 102);
    EXPECT_EQ(g_NameGroupLists[127][29], 0);
    EXPECT_EQ(g_NameIndexTotal, 29);
    // Groups 0 and above 128 do nothing.
    Set(300, 15, 0, "g", 0);
    UpdateSpeedDialNameIndex(300);
    Set(301, 15, 0, "g", 129);
    UpdateSpeedDialNameIndex(301);
    EXPECT_EQ(g_NameIndexTotal, 29);
}

}  // namespace

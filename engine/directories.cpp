/*
 * Keeps the sorted views over the image's records: two circular doubly linked lists of extension
 * rows, one ordered by name and one by number; a speed-dial slot index whose filled slots sit
 * behind an empty front in number order; and the speed-dial name index, circular lists per kind
 * and subkind grouped into first-character buckets, plus per-group key lists. Each update takes
 * its row or key out and puts it back where the record's current name or number belongs. All
 * links, heads and counts live in image globals.
 */
#include "engine/directories.h"

#include <algorithm>
#include <cstring>

#include "engine/image.h"
#include "engine/speed_dial_area.h"

// ---------------------------------------------------------------------------------------------
// Orders
// ---------------------------------------------------------------------------------------------
namespace {

// Bucket for any byte that is neither a listed katakana nor a Latin letter, so digits and
// punctuation sort after both.
constexpr uint8_t kOtherBucket = 18;

// Buckets 0-9 are the kana rows and 10-17 the keypad groups; 'S' and 's' both land in 15.
constexpr std::array<uint8_t, 256> BuildNameCollation() {
    std::array<uint8_t, 256> t{};
    for (uint8_t& b : t) b = kOtherBucket;
    const auto range = [&](unsigned from, unsigned to, uint8_t bucket) {
        for (unsigned c = from; c <= to; ++c) t[c] = bucket;
    };
    // Half-width katakana by kana row, the small kana with their row.
    range(0xB1, 0xB5, 0);
    range(0xA7, 0xAB, 0);
    range(0xB6, 0xBA, 1);
    range(0xBB, 0xBF, 2);
    range(0xC0, 0xC4, 3);
    range(0xAF, 0xAF, 3);
    range(0xC5, 0xC9, 4);
    range(0xCA, 0xCE, 5);
    range(0xCF, 0xD3, 6);
    range(0xD4, 0xD6, 7);
    range(0xAC, 0xAE, 7);
    range(0xD7, 0xDB, 8);
    range(0xDC, 0xDC, 9);
    // Latin letters by telephone-keypad group.
    constexpr const char* kGroups[] = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    for (unsigned g = 0; g < 8; ++g) {
        for (const char* p = kGroups[g]; *p != '\0'; ++p) {
            t[static_cast<unsigned char>(*p)] = static_cast<uint8_t>(10 + g);
            t[static_cast<unsigned char>(*p + 32)] = static_cast<uint8_t>(10 + g);
        }
    }
    return t;
}

bool IsUpper(uint8_t c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLetter(uint8_t c) {
    return IsUpper(c) || (c >= 'a' && c <= 'z');
}
uint8_t ToLower(uint8_t c) {
    return IsUpper(c) ? static_cast<uint8_t>(c + 32) : c;
}

// -1 a before b, 1 a after b, 0 equal.
int CompareNames(const uint8_t* a, const uint8_t* b, unsigned length) {
    // Position by position: a name that ends first sorts first, then the lower bucket, then the
    // same letter in two cases puts uppercase first, and any other difference goes by raw byte.
    // "Ab" against "ab" ties on bucket 10 and on 'a', so "Ab" comes first.
    for (unsigned i = 0; i < length; ++i) {
        const uint8_t ca = a[i];
        const uint8_t cb = b[i];
        // Every earlier position held equal bytes, so this rescan orders two names of the same
        // visible text by the bytes left after their terminators.
        if (ca == 0 && cb == 0) {
            for (unsigned j = 0; j < length; ++j) {
                if (a[j] != b[j]) return a[j] < b[j] ? -1 : 1;
            }
            return 0;
        }
        if (cb == 0) return 1;
        if (ca == 0) return -1;
        const uint8_t ba = NameBucket(ca);
        const uint8_t bb = NameBucket(cb);
        if (ba != bb) return ba < bb ? -1 : 1;
        if (ca == cb) continue;
        if (IsLetter(ca) && IsLetter(cb)) {
            const uint8_t la = ToLower(ca);
            const uint8_t lb = ToLower(cb);
            if (la != lb) return la < lb ? -1 : 1;
            return IsUpper(ca) ? -1 : 1;
        }
        return ca < cb ? -1 : 1;
    }
    return 0;
}

// Nibbles 0 and B share first place, A (dialled as '0' in g_DialCharTable) comes next, 1-9 follow
// as 2-10, and C-F come last.
uint8_t NumberOrder(uint8_t nibble) {
    if (nibble == 0 || nibble == 0xB) return 0;
    if (nibble == 0xA) return 1;
    if (nibble <= 9) return static_cast<uint8_t>(nibble + 1);
    return 18;
}

}  // namespace

constinit const std::array<uint8_t, 256> g_NameCollation = BuildNameCollation();

uint8_t NameBucket(uint8_t byte) {
    return g_NameCollation[byte];
}

uint8_t CompareIndexNames(const uint8_t* a, const uint8_t* b, unsigned length) {
    return CompareNames(a, b, length) < 0 ? 1 : 0;
}

// 1 before, 0 after, 2 for names equal over the whole length, which lets a caller break ties.
uint8_t CompareDirectoryNames(const uint8_t* a, const uint8_t* b, unsigned length) {
    const int c = CompareNames(a, b, length);
    return c < 0 ? 1 : (c > 0 ? 0 : 2);
}

// Returns 1 when a sorts before b, over at most five nibbles where 0 ends a number. After equal
// nibbles, b ending first means a is not before and a ending first means it is: 1,2,0 against
// 1,2,3 gives 1.
uint8_t CompareDirectoryNumbers(const uint8_t* a, const uint8_t* b) {
    constexpr unsigned kNibbles = 5;
    for (unsigned i = 0; i < kNibbles; ++i) {
        if (a[i] == 0) return 0;
        const uint8_t oa = NumberOrder(a[i]);
        const uint8_t ob = NumberOrder(b[i]);
        if (oa != ob) return oa < ob ? 1 : 0;
        if (i + 1 < kNibbles) {
            if (b[i + 1] == 0) return 0;
            if (a[i + 1] == 0) return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Directories
// ---------------------------------------------------------------------------------------------
namespace {

constexpr unsigned kDirectoryNameChars = 10;
constexpr unsigned kNameDirectoryHeadBytes = 40;

// A view of one directory: its prev/next word pairs indexed by row and its head word, the row that
// sorts first.
struct Directory {
    uint16_t* Pairs;  // pair r at words 2r (previous) and 2r + 1 (next)
    uint16_t* Head;
    bool ByName;
};

Directory NameDirectory() {
    return {g_NameDirectory, &g_NameDirectoryHead[0], true};
}
Directory NumberDirectory() {
    return {g_NumberDirectory, &g_NumberDirectoryHead[0], false};
}

bool IsRow(unsigned r) {
    return r >= 1 && r <= kDirectoryLastRow;
}
uint16_t& Prev(const Directory& d, unsigned r) {
    return d.Pairs[2 * r];
}
uint16_t& Next(const Directory& d, unsigned r) {
    return d.Pairs[2 * r + 1];
}

// The row's number as four nibbles, high nibble first, and an end mark.
std::array<uint8_t, 5> RowNumber(unsigned row) {
    // Rows up to kPortCount read the first two bytes of their port-number record; later rows read
    // two bytes each from g_Owner6Numbers, row kPortCount + 1 at its start.
    const uint8_t* n =
        row <= kPortCount ? Record1<8>(g_PortNumbers, row) : g_Owner6Numbers + 2 * (row - kPortCount - 1);
    return {static_cast<uint8_t>(n[0] >> 4), static_cast<uint8_t>(n[0] & 0x0F),
            static_cast<uint8_t>(n[1] >> 4), static_cast<uint8_t>(n[1] & 0x0F), 0};
}

// A row with both links 0 is not linked. Otherwise it is spliced out, the head moving to its
// successor when it was the head, and its own links are cleared either way.
void Unlink(const Directory& d, unsigned row) {
    const unsigned p = Prev(d, row);
    const unsigned n = Next(d, row);
    if (p == 0 && n == 0) return;
    if (n == row || !IsRow(p) || !IsRow(n)) {
        // The only member, or links that lead nowhere: nothing to join.
        if (*d.Head == row) *d.Head = 0;
    } else {
        if (*d.Head == row) *d.Head = static_cast<uint16_t>(n);
        Next(d, p) = static_cast<uint16_t>(n);
        Prev(d, n) = static_cast<uint16_t>(p);
    }
    Prev(d, row) = Next(d, row) = 0;
}

// Called with p == n == cur on a ring of one, this gives the two-member ring cur, row.
void LinkBetween(const Directory& d, unsigned row, unsigned p, unsigned n) {
    Prev(d, row) = static_cast<uint16_t>(p);
    Next(d, row) = static_cast<uint16_t>(n);
    Next(d, p) = static_cast<uint16_t>(row);
    Prev(d, n) = static_cast<uint16_t>(row);
}

void InsertBefore(const Directory& d, unsigned row, unsigned cur) {
    const unsigned p = Prev(d, cur);
    LinkBetween(d, row, IsRow(p) ? p : cur, cur);
}

void InsertAfter(const Directory& d, unsigned row, unsigned cur) {
    const unsigned n = Next(d, cur);
    LinkBetween(d, row, cur, IsRow(n) ? n : cur);
}

// The number directory orders by number alone; the name directory orders by name and breaks equal
// names by number.
bool GoesBefore(const Directory& d, unsigned row, unsigned cur) {
    const auto number = RowNumber(row);
    if (!d.ByName) return CompareDirectoryNumbers(number.data(), RowNumber(cur).data()) == 1;
    const uint8_t c =
        CompareDirectoryNames(ExtensionNameRecord(row), ExtensionNameRecord(cur), kDirectoryNameChars);
    return c == 1 || (c == 2 && CompareDirectoryNumbers(number.data(), RowNumber(cur).data()) == 1);
}

// Row 0 empties the whole directory and rows past the last are ignored. Any other row is unlinked
// and walked back in from the head; a row whose name is empty stays out of the name directory.
void Resort(const Directory& d, uint16_t row) {
    if (row > kDirectoryLastRow) return;
    if (row == 0) {
        std::fill_n(d.Pairs, 2 * kDirectoryRows, uint16_t{0});
        // The name directory clears its whole 40-byte head area, the number directory only its
        // head word.
        if (d.ByName)
            std::memset(g_NameDirectoryHead, 0, kNameDirectoryHeadBytes);
        else
            *d.Head = 0;
        return;
    }
    Unlink(d, row);
    if (d.ByName && ExtensionNameRecord(row)[0] == 0) return;
    if (!IsRow(*d.Head)) {
        *d.Head = row;
        Prev(d, row) = Next(d, row) = row;
        return;
    }
    // Bounded walk: a restored or stale link can neither loop nor lead out of the rows.
    unsigned cur = *d.Head;
    for (unsigned step = 0; step < kDirectoryRows; ++step) {
        if (GoesBefore(d, row, cur)) {
            InsertBefore(d, row, cur);
            // A row placed before the head sorts first and so becomes the head.
            if (cur == *d.Head) *d.Head = row;
            return;
        }
        const unsigned n = Next(d, cur);
        if (n == *d.Head || !IsRow(n) || n == row) break;
        cur = n;
    }
    // Nothing sorted after the row: after a full lap cur is the last member, so the row lands
    // between it and the head.
    InsertAfter(d, row, cur);
}

}  // namespace

void ResortNameDirectory(uint16_t row) {
    Resort(NameDirectory(), row);
}
void ResortNumberDirectory(uint16_t row) {
    Resort(NumberDirectory(), row);
}

// ---------------------------------------------------------------------------------------------
// Number index
// ---------------------------------------------------------------------------------------------
namespace {

constexpr uint16_t kLastSlot = kSpeedDialIndexSlots - 1;

}  // namespace

// Binary search of slots 0 to highest (capped at the last slot) for text's dial digits; keys are
// entry numbers plus one. A compare result of 1 sends the search left, and empty slots send it
// right. The hit is the last slot probed with Found or the side of it where text belongs.
SpeedDialIndexHit FindSpeedDialNumber(const char* text, uint16_t highest) {
    int low = 0;
    int high = std::min<int>(highest, kLastSlot);
    SpeedDialIndexHit hit{0, SpeedDialSearch::InsertAfter};
    while (low <= high) {
        const int mid = (low + high) / 2;
        hit.Slot = static_cast<uint16_t>(mid);
        const unsigned key = g_SpeedDialIndex[mid];
        // An empty slot, or one naming no entry, counts as a number before the text.
        if (key == 0 || key > kSpeedDialEntries) {
            low = mid + 1;
            hit.Outcome = SpeedDialSearch::InsertAfter;
            continue;
        }
        char stored[kSpeedDialNumberChars];
        UnpackSpeedDialDigits(SpeedDialRecord(key - 1), stored);
        const uint8_t c = CompareDialDigits(stored, text);
        if (c == 0) {
            hit.Outcome = SpeedDialSearch::Found;
            return hit;
        }
        if (c == 1) {
            high = mid - 1;
            hit.Outcome = SpeedDialSearch::InsertBefore;
        } else {
            low = mid + 1;
            hit.Outcome = SpeedDialSearch::InsertAfter;
        }
    }
    return hit;
}

namespace {

constexpr unsigned kNoSlot = kSpeedDialIndexSlots;

// One pass over the index: the slot holding `key` (kNoSlot when none) and the first slot that is
// not empty (kNoSlot when all are). Slots are scanned a chunk at a time so that the comparison
// runs without a branch per slot.
struct IndexScan {
    unsigned KeySlot = kNoSlot;
    unsigned FirstFilled = kNoSlot;
};

IndexScan ScanSpeedDialIndex(uint16_t key) {
    constexpr unsigned kChunk = 64;
    constexpr unsigned kWhole = kSpeedDialIndexSlots / kChunk * kChunk;
    const uint16_t* s = g_SpeedDialIndex;
    IndexScan scan;
    // The empty front first: the key is not among empty slots.
    unsigned c = 0;
    // Stops at the chunk holding the first filled slot; the while loop then finds that slot inside
    // it or in the tail past the last whole chunk.
    for (; c < kWhole; c += kChunk) {
        uint16_t anyFilled = 0;
        for (unsigned j = 0; j < kChunk; ++j) anyFilled |= s[c + j];
        if (anyFilled != 0) break;
    }
    while (c < kSpeedDialIndexSlots && s[c] == 0) ++c;
    if (c == kSpeedDialIndexSlots) return scan;
    scan.FirstFilled = c;
    // Then the key, up to the next whole chunk, by whole chunks, and in the rest.
    for (; c < kSpeedDialIndexSlots && c % kChunk != 0; ++c) {
        if (s[c] == key) {
            scan.KeySlot = c;
            return scan;
        }
    }
    for (; c < kWhole; c += kChunk) {
        uint16_t anyKey = 0;
        for (unsigned j = 0; j < kChunk; ++j) anyKey |= static_cast<uint16_t>(s[c + j] == key ? 0xFFFF : 0);
        if (anyKey != 0) break;
    }
    // Walks the chunk the mask flagged, or the tail, one slot at a time; no match leaves KeySlot
    // at kNoSlot.
    for (; c < kSpeedDialIndexSlots; ++c) {
        if (s[c] == key) {
            scan.KeySlot = c;
            break;
        }
    }
    return scan;
}

}  // namespace

// Moving empty slots over empty slots changes nothing, so both moves below start at the first
// filled slot; the result is that of moving the whole front of the index.
void PlaceInSpeedDialIndex(uint16_t entry, const char* text) {
    // Entries past the last are ignored. The entry's old key leaves by moving the filled slots
    // before it up over it, then the key goes back where its current digits sort.
    if (entry >= kSpeedDialEntries) return;
    const uint16_t key = static_cast<uint16_t>(entry + 1);
    uint16_t* s = g_SpeedDialIndex;
    const IndexScan scan = ScanSpeedDialIndex(key);
    unsigned lead = scan.FirstFilled;  // empty slots in front
    if (scan.KeySlot != kNoSlot) {
        // Remove: slots 0 to i - 1 move up by one, slot 0 becomes empty.
        const unsigned i = scan.KeySlot;
        std::memmove(&s[lead + 1], &s[lead], (i - lead) * sizeof(uint16_t));
        s[lead] = 0;
        ++lead;
    }

    // With slots 0,0,K1,K2 and digits between K1's and K2's, the search probes slots 1, 2 and 3
    // and ends at 3 with InsertBefore; K1 and K2 move to slots 1 and 2 and the key is written at
    // slot 2, giving 0,K1,key,K2.
    const SpeedDialIndexHit hit = FindSpeedDialNumber(text, kLastSlot);
    const unsigned p = hit.Slot;
    // Insert: slots 1 to p move down by one, the empty slot 0 drops out.
    if (p > 0) {
        // When p lies in the empty front (below lead) nothing moves and the key takes the empty
        // slot p itself.
        if (lead == 0)
            std::memmove(&s[0], &s[1], p * sizeof(uint16_t));
        else if (p >= lead)
            std::memmove(&s[lead - 1], &s[lead], (p - lead + 1) * sizeof(uint16_t));
    }
    // InsertAfter puts the key at p, whose content moved to p - 1; InsertBefore puts it at p - 1,
    // just ahead of the slot's content still at p.
    if (hit.Outcome == SpeedDialSearch::InsertAfter)
        s[p] = key;
    else if (p > 0)
        s[p - 1] = key;
}

// ---------------------------------------------------------------------------------------------
// Name index
// ---------------------------------------------------------------------------------------------
namespace {

constexpr unsigned kIndexNameChars = 20;
constexpr unsigned kLastKey = kNameIndexKeys - 1;  // keys 1-10,000
// Records of this kind go into the group lists, not the kind lists.
constexpr uint8_t kGroupKind = 15;

// One circular list: its links, its 19 bucket heads followed by the count, and its head.
struct IndexList {
    // Links[key][0] is the previous key and Links[key][1] the next; 0 means unlinked.
    uint16_t (*Links)[2];
    uint16_t* Buckets;
    uint16_t* Head;
};

bool IsKey(unsigned k) {
    return k >= 1 && k <= kLastKey;
}
const uint8_t* KeyName(unsigned key) {
    return GetNameIndexEntry(static_cast<uint16_t>(key - 1));
}
// The member count is kept in the word after the last bucket head.
uint16_t& Count(const IndexList& l) {
    return l.Buckets[kNameIndexBuckets];
}

void DropCount(uint16_t& c) {
    if (c > 0) --c;
}

void LinkKeyBetween(const IndexList& l, unsigned key, unsigned p, unsigned n) {
    l.Links[key][0] = static_cast<uint16_t>(p);
    l.Links[key][1] = static_cast<uint16_t>(n);
    l.Links[p][1] = static_cast<uint16_t>(key);
    l.Links[n][0] = static_cast<uint16_t>(key);
}

void InsertKeyBefore(const IndexList& l, unsigned key, unsigned cur) {
    const unsigned p = l.Links[cur][0];
    LinkKeyBetween(l, key, IsKey(p) ? p : cur, cur);
}

void InsertKeyAfter(const IndexList& l, unsigned key, unsigned cur) {
    const unsigned n = l.Links[cur][1];
    LinkKeyBetween(l, key, cur, IsKey(n) ? n : cur);
}

int LowestBucket(const IndexList& l) {
    for (unsigned b = 0; b < kNameIndexBuckets; ++b) {
        if (IsKey(l.Buckets[b])) return static_cast<int>(b);
    }
    return -1;
}

// A key with a 0 link is not linked. A bucket headed by the key passes to its successor only when
// that successor starts in the same bucket, otherwise it empties; both the list's count and
// g_NameIndexTotal drop by one.
void RemoveKey(const IndexList& l, unsigned key) {
    const unsigned p = l.Links[key][0];
    const unsigned n = l.Links[key][1];
    if (p == 0 || n == 0) return;
    const bool alone = n == key || !IsKey(p) || !IsKey(n);
    for (unsigned b = 0; b < kNameIndexBuckets; ++b) {
        if (l.Buckets[b] != key) continue;
        l.Buckets[b] = (!alone && NameBucket(KeyName(n)[0]) == b) ? static_cast<uint16_t>(n) : 0;
    }
    if (alone) {
        if (*l.Head == key) *l.Head = 0;
    } else {
        l.Links[p][1] = static_cast<uint16_t>(n);
        l.Links[n][0] = static_cast<uint16_t>(p);
    }
    l.Links[key][0] = l.Links[key][1] = 0;
    DropCount(Count(l));
    DropCount(g_NameIndexTotal);
}

// Keys with an empty name are not indexed. A key opening an empty bucket heads it and is linked
// just before the head of the next filled bucket in circular order, keeping the ring in bucket
// order; alone it forms a ring of one. In a filled bucket it goes before the first key it sorts
// before, so "Amy" goes ahead of "Bob" and heads their bucket.
void InsertKey(const IndexList& l, unsigned key) {
    const uint8_t* name = KeyName(key);
    if (name[0] == 0) return;
    const unsigned b = NameBucket(name[0]);
    if (!IsKey(l.Buckets[b])) {
        l.Buckets[b] = static_cast<uint16_t>(key);
        int next = -1;
        for (unsigned i = 1; i < kNameIndexBuckets && next < 0; ++i) {
            const unsigned c = (b + i) % kNameIndexBuckets;
            if (IsKey(l.Buckets[c]) && l.Buckets[c] != key) next = static_cast<int>(c);
        }
        if (next < 0) {
            l.Links[key][0] = l.Links[key][1] = static_cast<uint16_t>(key);
        } else {
            InsertKeyBefore(l, key, l.Buckets[next]);
        }
    } else {
        const unsigned first = l.Buckets[LowestBucket(l)];
        unsigned cur = l.Buckets[b];
        bool placed = false;
        for (unsigned step = 0; step < kNameIndexKeys; ++step) {
            if (CompareIndexNames(name, KeyName(cur), kIndexNameChars) == 1) {
                InsertKeyBefore(l, key, cur);
                if (cur == l.Buckets[b]) l.Buckets[b] = static_cast<uint16_t>(key);
                placed = true;
                break;
            }
            const unsigned n = l.Links[cur][1];
            // A lap back to the lowest bucket's head, a bad link or the key itself ends the walk;
            // the key then goes after the last key visited.
            if (n == first || !IsKey(n) || n == key) break;
            cur = n;
        }
        if (!placed) InsertKeyAfter(l, key, cur);
    }
    ++Count(l);
    ++g_NameIndexTotal;
}

void RecomputeHead(const IndexList& l) {
    const int b = LowestBucket(l);
    if (b >= 0) *l.Head = l.Buckets[b];
}

// The group is byte 54 of the record, 1 to kNameIndexGroups; other values are ignored. Each group
// list holds keys in rising order, zeros after them.
void UpdateGroupList(uint16_t entry, unsigned key) {
    const uint8_t group = NameIndexRecord(entry)[54];
    if (group < 1 || group > kNameIndexGroups) return;
    uint16_t* slots = g_NameGroupLists[group - 1];
    const bool empty = IsNameIndexEntryEmpty(0, entry);
    for (unsigned i = 0; i < kNameIndexGroupSlots; ++i) {
        if (slots[i] == key) {
            // A key stands once in its group; a record that still has content keeps it.
            if (empty) {
                std::memmove(&slots[i], &slots[i + 1], (kNameIndexGroupSlots - 1 - i) * sizeof(uint16_t));
                slots[kNameIndexGroupSlots - 1] = 0;
                DropCount(g_NameIndexTotal);
            }
            return;
        }
        if (empty) continue;
        if (slots[i] == 0) {
            slots[i] = static_cast<uint16_t>(key);
            ++g_NameIndexTotal;
            return;
        }
        // A full list loses its last key to the shift, so the total stays as it was.
        if (slots[i] > key) {
            const bool dropsMember = slots[kNameIndexGroupSlots - 1] != 0;
            std::memmove(&slots[i + 1], &slots[i], (kNameIndexGroupSlots - 1 - i) * sizeof(uint16_t));
            slots[i] = static_cast<uint16_t>(key);
            if (!dropsMember) ++g_NameIndexTotal;
            return;
        }
    }
}

}  // namespace

// entry == kNameIndexRecords clears the whole name index and larger entries are ignored. A record
// of kind 1 to kNameIndexKinds leaves its kind list and, when the low nibble of byte 52 names a
// subkind, its subkind list, then goes back, so a renamed key moves and an emptied name stays out.
// Other kinds change nothing.
void UpdateSpeedDialNameIndex(uint16_t entry) {
    if (entry == kNameIndexRecords) {
        ClearSpeedDialNameIndex();
        return;
    }
    if (entry > kNameIndexRecords) return;
    const unsigned key = entry + 1u;
    const uint8_t kind = GetNameIndexKind(entry);
    if (kind == kGroupKind) {
        UpdateGroupList(entry, key);
        return;
    }
    if (kind < 1 || kind > kNameIndexKinds) return;

    const uint8_t subkind = NameIndexRecord(entry)[52] & 0x0F;
    // All kind lists share g_NameIndexLinks[0] and all subkind lists g_NameIndexLinks[1]; a kind's
    // own head is word 0 of its g_NameKindHeads row and subkind s uses word s.
    const IndexList kindList{g_NameIndexLinks[0], g_NameKindBuckets[kind - 1], &g_NameKindHeads[kind - 1][0]};
    const IndexList subkindList{g_NameIndexLinks[1],
                                subkind != 0 ? g_NameSubkindBuckets[kind - 1][subkind - 1] : nullptr,
                                &g_NameKindHeads[kind - 1][subkind]};
    // Removal comes first: inserting a key still in the ring would link it twice.
    RemoveKey(kindList, key);
    if (subkind != 0) RemoveKey(subkindList, key);
    InsertKey(kindList, key);
    if (subkind != 0) InsertKey(subkindList, key);
    RecomputeHead(kindList);
    if (subkind != 0) RecomputeHead(subkindList);
}

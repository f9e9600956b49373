#include "catalogue/speed_dial_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "catalogue/command_runner.h"
#include "engine/directories.h"
#include "engine/terminal.h"
#include "platform/text.h"

uint8_t g_SpeedDialCopyA[kSpeedDialRecords * kSpeedDialRecordSize];
uint8_t g_SpeedDialCopyB[kSpeedDialRecords * kSpeedDialRecordSize];
uint8_t g_SpeedDialPendingUse[kSpeedDialEntries * kSpeedDialRecordSize];
namespace {
constexpr std::array<StationUseList, kStationUseLists> FreeStationUseLists() {
    std::array<StationUseList, kStationUseLists> lists{};
    for (StationUseList& list : lists) {
        for (int32_t& slot : list.Slots) slot = -1;
    }
    return lists;
}
}  // namespace
std::array<StationUseList, kStationUseLists> g_StationUseLists = FreeStationUseLists();
int32_t g_PhoneBookDuplicateCheck = 0;
int32_t g_SpeedDialUsageError = 0;
int32_t g_SpeedDialUsageErrorEntry = 0;
int32_t g_SpeedDialDuplicatePair[kSpeedDialDuplicatePairs][2];
int32_t g_SpeedDialDuplicateCount = 0;

static_assert(sizeof g_SpeedDialCopyA == sizeof g_SpeedDialArea);
static_assert(sizeof g_SpeedDialCopyB == sizeof g_SpeedDialArea);

namespace {

constexpr unsigned kBlockEntries = 50;
constexpr unsigned kNumberField = kSpeedDialNumberChars + 1;
constexpr unsigned kReadingField = kSpeedDialReadingChars + 1;
constexpr unsigned kNameField = kSpeedDialNameChars + 1;
constexpr unsigned kUseField = kSpeedDialUseChars + 1;
constexpr unsigned kGroupField = kSpeedDialGroupChars + 1;
constexpr unsigned kPendingMarkerChars = 2;

uint8_t* Entry(uint8_t* area, unsigned entry) {
    return area + entry * kSpeedDialRecordSize;
}
uint8_t* U(char* p) {
    return reinterpret_cast<uint8_t*>(p);
}

bool IsLeadByte(uint8_t c) {
    return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFE);
}
bool IsReplacedByBlank(uint8_t c) {
    return c == ',' || c == '"' || c == '\\' || c == '<' || c == '>';
}
using platform::IsDigit;
bool IsDialChar(char c) {
    return IsDigit(c) || c == '#' || c == '*' || c == 'P' || c == '-' || c == 'M';
}

// ---- Text checks, on the caller's record before anything is copied.

// Name: the five characters become blanks; the byte after a lead byte is left alone. Scans the
// field's own 20 bytes and stops at its NUL.
void CheckName(SpeedDialText& record) {
    uint8_t* name = U(record.Name);
    for (unsigned i = 0; i < kSpeedDialNameChars && name[i] != 0; ++i) {
        if (IsLeadByte(name[i])) {
            ++i;  // the second byte of the character; a NUL there still ends the name
            if (i < kSpeedDialNameChars && name[i] == 0) break;
            continue;
        }
        if (IsReplacedByBlank(name[i])) name[i] = ' ';
    }
}

// Reading: the five characters become blanks; a byte 0x80-0xA0 puts the reading stored before the
// call back into the record.
void CheckReading(SpeedDialText& record, const uint8_t* old) {
    uint8_t* reading = U(record.Reading);
    for (unsigned i = 0; i < kSpeedDialReadingChars && reading[i] != 0; ++i) {
        if (reading[i] >= 0x80 && reading[i] <= 0xA0) {
            std::memcpy(record.Reading, old + kSpeedDialReadingField, kReadingField);
            return;
        }
        if (IsReplacedByBlank(reading[i])) reading[i] = ' ';
    }
}

// Number: blanks from the first NUL to the 24th character; true when every character before it
// is a dial character.
bool CheckNumber(SpeedDialText& record, bool checkCharacters) {
    char* number = record.Number;
    unsigned end = 0;
    while (end < kSpeedDialNumberChars && number[end] != '\0') ++end;
    std::memset(number + end, ' ', kSpeedDialNumberChars - end);
    if (!checkCharacters) return true;
    for (unsigned i = 0; i < end; ++i) {
        if (!IsDialChar(number[i])) return false;
    }
    return true;
}

// Packs the checked number into `stored` (25 bytes); where a byte comes out 0 the text is cut.
void PackNumber(SpeedDialText& record, uint8_t* stored) {
    char* number = record.Number;
    std::memset(stored, 0, kNumberField);
    for (unsigned i = 0; i < kSpeedDialNumberChars; i += 2) {
        const uint8_t b =
            static_cast<uint8_t>(SpeedDialCharToNibble(number[i]) | SpeedDialCharToHighNibble(number[i + 1]));
        stored[i / 2] = b;
        if (b == 0) number[i] = '\0';
    }
}

// Checks and stores the number: packed when valid, the old bytes when not.
void StoreNumber(SpeedDialText& record, uint8_t* target, const uint8_t* old) {
    if (CheckNumber(record, true)) {
        PackNumber(record, target);
    } else {
        std::memcpy(target, old, kNumberField);
    }
}

// Stores a text of at most `chars` bytes into its field of `width` bytes: "," becomes a blank, the
// rest of the field is zero.
void StoreText(uint8_t* to, const char* from, unsigned chars, unsigned width) {
    char* field = reinterpret_cast<char*>(to);
    platform::CopyText(field, width, std::string_view(from, strnlen(from, chars)));
    std::replace(field, field + chars, ',', ' ');
}

void StoreReadingAndName(const SpeedDialText& record, uint8_t* target, unsigned chars) {
    StoreText(target + kSpeedDialReadingField, record.Reading, chars, kReadingField);
    StoreText(target + kSpeedDialNameField, record.Name, chars, kNameField);
}

void ClearFields(uint8_t* r) {
    std::memset(r, 0, kSpeedDialUnusedField);
    std::memset(r + kSpeedDialUseField, 0, kSpeedDialRecordSize - kSpeedDialUseField);
}

bool HasNumber(const uint8_t* stored) {
    return stored[kSpeedDialNumberField] != 0;
}

// ---- Station use lists.

// List of a station use value, or -1 when the value is no station.
int StationList(int use) {
    if (use >= 101 && use <= 148) return use - 101;
    if (use == 157 || use == 158) return use - 8 - 101;
    return -1;
}

bool ListHolds(const StationUseList& list, int entry) {
    for (int32_t slot : list.Slots) {
        if (slot == entry) return true;
    }
    return false;
}

void RemoveFromList(StationUseList& list, int entry) {
    if (list.Count <= 0) return;  // an empty list holds no entry
    for (int32_t& slot : list.Slots) {
        if (slot != entry) continue;
        slot = -1;
        if (list.Count > 0) --list.Count;
        return;
    }
}

void RemoveFromLists(int entry, int except = -1) {
    for (unsigned s = 0; s < kStationUseLists; ++s) {
        if (static_cast<int>(s) != except) RemoveFromList(g_StationUseLists[s], entry);
    }
}

// Puts the entry into list s when it has room; false when the list is full without it.
bool PlaceInList(int s, int entry) {
    StationUseList& list = g_StationUseLists[s];
    if (ListHolds(list, entry)) return true;
    if (list.Count >= static_cast<int32_t>(kStationUseSlots)) return false;
    for (int32_t& slot : list.Slots) {
        if (slot != -1) continue;
        slot = entry;
        ++list.Count;
        break;
    }
    RemoveFromLists(entry, s);
    return true;
}

// ---- The use step shared by the stores.

bool UseStepRuns(const SpeedDialText& record) {
    const char* use = record.Use;
    return IsDigit(use[0]) || IsDigit(use[1]) || IsDigit(use[2]) || (use[2] == '\0' && use[3] == '\0');
}

unsigned UseLength(const SpeedDialText& record) {
    return static_cast<unsigned>(strnlen(record.Use, kUseField));
}

// Stores the accepted use; a use of exactly three characters (counted by the caller, before any
// rewrite) sets the record's group to "01" and its trunk group to 0.
void AcceptUse(SpeedDialText& record, uint8_t* target, unsigned length) {
    StoreText(target + kSpeedDialUseField, record.Use, kSpeedDialUseChars, kUseField);
    if (length == kSpeedDialUseChars) {
        std::memcpy(record.Group, "01", kGroupField);
        record.TrunkGroup = 0;
    }
}

void StoreGroup(const SpeedDialText& record, uint8_t* target) {
    StoreText(target + kSpeedDialGroupField, record.Group, kSpeedDialGroupChars, kGroupField);
}

void StoreTrunkGroup(const SpeedDialText& record, uint8_t* target) {
    target[kSpeedDialTrunkGroupField] = static_cast<uint8_t>(record.TrunkGroup) & 0x07;
}

void RaiseUsageError(unsigned entry) {
    if (g_SpeedDialUsageError != 0) return;
    g_SpeedDialUsageError = 1;
    g_SpeedDialUsageErrorEntry = static_cast<int32_t>(entry);
}

// Which store runs the use step: the current area, the block re-store into copy A, or the staged
// store into copy B. The copy paths take a use of 0 or out of range for an entry with a number
// and raise the usage error for it.
enum class UsePath : uint8_t { Current, CopyA, Staged };

struct UseStepResult {
    bool Accepted = false;
    bool ListFull = false;  // a station use whose list has no room for the entry
    bool UsageError = false;
};

UseStepResult RunUseStep(unsigned entry, SpeedDialText& record, uint8_t* target, UsePath path) {
    UseStepResult r;
    if (!UseStepRuns(record)) return r;
    const unsigned length = UseLength(record);
    const int v = SpeedDialUseValue(record.Use);
    const int s = StationList(v);
    const bool checked = path != UsePath::Current && HasNumber(target);
    if (v >= 0 && v <= 7) {
        RemoveFromLists(static_cast<int>(entry));
        r.Accepted = true;
        r.UsageError = v == 0 && checked;
        if (v > 0 && path == UsePath::Staged) {  // the plain value: "003" becomes "3"
            record.Use[0] = static_cast<char>('0' + v);
            record.Use[1] = '\0';
        }
    } else if (s >= 0) {
        r.Accepted = PlaceInList(s, static_cast<int>(entry));
        r.ListFull = !r.Accepted;
    } else if (checked) {
        r.Accepted = true;
        r.UsageError = true;
    }
    if (r.UsageError) RaiseUsageError(entry);
    if (r.Accepted) AcceptUse(record, target, length);
    return r;
}

bool InTable(unsigned entry) {
    return entry < SpeedDialTableEntries();
}

bool IsLastOfBlock(unsigned entry) {
    return entry % kBlockEntries == kBlockEntries - 1 || entry + 1 == SpeedDialTableEntries();
}

// The number text the index orders by, from the stored bytes: the characters of the packed pairs,
// the text cut at the first pair that is 0.
void IndexText(const uint8_t* stored, char* text) {
    UnpackSpeedDialDigits(stored, text);
    for (unsigned i = 0; i < kSpeedDialNumberBytes; ++i) {
        if (stored[i] == 0) text[2 * i] = '\0';
    }
}

// Duplicate check of a number just stored into copy A against every other entry of the table.
void CheckDuplicates(unsigned entry, const SpeedDialText& record) {
    const uint8_t* stored = Entry(g_SpeedDialCopyA, entry);
    if (!HasNumber(stored)) return;
    const int use = SpeedDialUseValue(record.Use);
    const unsigned entries = SpeedDialTableEntries();
    for (unsigned k = 0; k < entries; ++k) {
        const uint8_t* other = Entry(g_SpeedDialCopyA, k);
        // Unpacking is one-to-one, so equal packed bytes are equal dial texts.
        if (k == entry || !HasNumber(other) || std::memcmp(other, stored, kSpeedDialNumberBytes) != 0)
            continue;
        if (SpeedDialUseValue(reinterpret_cast<const char*>(other + kSpeedDialUseField)) != use) continue;
        if (g_SpeedDialDuplicateCount == 0) {
            g_SpeedDialDuplicatePair[0][0] = static_cast<int32_t>(k < entry ? k : entry);
            g_SpeedDialDuplicatePair[0][1] = static_cast<int32_t>(k < entry ? entry : k);
        }
        ++g_SpeedDialDuplicateCount;
    }
}

// Clears the number, reading and name of a text record (the unused bytes stay as they are).
void ClearTexts(SpeedDialText& out) {
    std::memset(out.Number, 0, sizeof out.Number);
    std::memset(out.Reading, 0, sizeof out.Reading);
    std::memset(out.Name, 0, sizeof out.Name);
}

// Copies a stored text of at most `chars` bytes, up to its NUL, into the head of `to`.
void ReadText(char* to, const uint8_t* stored, unsigned chars) {
    std::memcpy(to, stored, strnlen(reinterpret_cast<const char*>(stored), chars));
}

uint8_t ReadFrom(const uint8_t* area, uint16_t entry, SpeedDialText& out, bool defaultGroup) {
    ClearTexts(out);
    std::memset(out.Use, 0, sizeof out.Use);
    std::memset(out.Group, 0, sizeof out.Group);
    out.TrunkGroup = '0';
    if (entry >= kSpeedDialEntries) return 0;
    const uint8_t* stored = area + entry * kSpeedDialRecordSize;

    UnpackSpeedDialDigits(stored, out.Number);
    for (unsigned i = 0; i < kSpeedDialNumberChars; ++i) {
        if (out.Number[i] == ' ') out.Number[i] = '\0';
    }
    ReadText(out.Reading, stored + kSpeedDialReadingField, kSpeedDialReadingChars);
    ReadText(out.Name, stored + kSpeedDialNameField, kSpeedDialNameChars);
    out.Use[0] = '0';
    ReadText(out.Use, stored + kSpeedDialUseField, kSpeedDialUseChars);
    if (stored[kSpeedDialGroupField] != 0)
        ReadText(out.Group, stored + kSpeedDialGroupField, kSpeedDialGroupChars);
    else if (defaultGroup)
        std::memcpy(out.Group, "01", 2);
    out.TrunkGroup = static_cast<char>(stored[kSpeedDialTrunkGroupField] + '0');
    return 1;
}

}  // namespace

void ResetStationUseLists() {
    g_StationUseLists = FreeStationUseLists();
}

int SpeedDialUseValue(const char* use) {
    const size_t length = strnlen(use, kUseField);
    if (length == 3) return (use[0] - '0') * 100 + (use[1] - '0') * 10 + (use[2] - '0');
    if (length == 1) return use[0] - '0';
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Stores
// ---------------------------------------------------------------------------------------------
namespace {

// True when the stored use is one or two characters whose leading digits are not 0.
bool KeepsOldGroup(const uint8_t* stored) {
    const char* use = reinterpret_cast<const char*>(stored + kSpeedDialUseField);
    const size_t length = strnlen(use, kUseField);
    if (length == 0 || length > 2) return false;
    int value = 0;
    for (size_t i = 0; i < length && IsDigit(use[i]); ++i) value = value * 10 + (use[i] - '0');
    return value != 0;
}

}  // namespace

uint8_t StoreSpeedDial(uint16_t entry, SpeedDialText& record) {
    if (!InTable(entry)) return 0;
    uint8_t* target = Entry(g_SpeedDialArea, entry);
    uint8_t old[kSpeedDialRecordSize];
    std::memcpy(old, target, sizeof old);
    if (!IsSmallCapacity()) ClearFields(target);

    CheckName(record);
    CheckReading(record, old);
    StoreNumber(record, target, old);
    StoreReadingAndName(record, target, kSpeedDialNameChars);

    if (RunUseStep(entry, record, target, UsePath::Current).ListFull) {
        // No room for this station's use: the entry stays exactly as it was.
        std::memcpy(target, old, sizeof old);
        // The caller's record tells the group and trunk group the entry keeps: its own for a
        // system-wide use, else those of a station entry.
        if (KeepsOldGroup(old)) {
            std::memcpy(record.Group, old + kSpeedDialGroupField, kGroupField);
            record.TrunkGroup = static_cast<char>(old[kSpeedDialTrunkGroupField]);
        } else {
            std::memcpy(record.Group, "01", kGroupField);
            record.TrunkGroup = 0;
        }
        return 2;
    }

    StoreGroup(record, target);
    const auto trunk = static_cast<uint8_t>(record.TrunkGroup);
    target[kSpeedDialTrunkGroupField] = trunk <= 7 ? trunk : 0;

    if (HasNumber(target)) {
        char text[kSpeedDialNumberChars];
        IndexText(target, text);
        PlaceInSpeedDialIndex(entry, text);
    }
    UpdateSpeedDialNameIndex(entry);
    return 1;
}

uint8_t StoreSpeedDialTo(uint16_t entry, SpeedDialText& record, uint8_t /*target: copy A*/) {
    if (!InTable(entry)) return 0;
    uint8_t* target = Entry(g_SpeedDialCopyA, entry);
    uint8_t old[kSpeedDialRecordSize];
    std::memcpy(old, target, sizeof old);
    if (entry % kBlockEntries == 0) {
        const unsigned end = std::min<unsigned>(entry + kBlockEntries, SpeedDialTableEntries());
        for (unsigned e = entry; e < end; ++e) ClearFields(Entry(g_SpeedDialCopyA, e));
    }

    CheckName(record);
    CheckReading(record, old);
    StoreNumber(record, target, old);
    if (g_PhoneBookDuplicateCheck == 1) CheckDuplicates(entry, record);
    StoreReadingAndName(record, target, kSpeedDialNameChars);

    RunUseStep(entry, record, target, UsePath::CopyA);

    StoreGroup(record, target);
    StoreTrunkGroup(record, target);
    return 1;
}

uint8_t StoreSpeedDialStaged(uint16_t entry, SpeedDialText& record, uint8_t targetFlag) {
    if (!InTable(entry)) return 0;
    uint8_t* target = Entry(g_SpeedDialCopyB, entry);
    uint8_t* pending = Entry(g_SpeedDialPendingUse, entry);
    uint8_t old[kSpeedDialRecordSize];
    std::memcpy(old, target, sizeof old);
    uint8_t result = 0;

    CheckName(record);
    CheckReading(record, old);
    StoreNumber(record, target, old);
    StoreReadingAndName(record, target, kSpeedDialNameChars);

    const bool blank = record.Number[0] == '\0' && record.Name[0] == '\0' && record.Reading[0] == '\0';
    if (blank) {
        std::memset(target + kSpeedDialUseField, 0, kSpeedDialRecordSize - kSpeedDialUseField);
    } else {
        const UseStepResult use = RunUseStep(entry, record, target, UsePath::Staged);
        if (use.UsageError) result = 1;
        if (use.ListFull) {
            // The request waits for room in the station's list: the block re-store takes it up.
            std::memcpy(pending, target, kSpeedDialRecordSize);
            std::memcpy(pending + kSpeedDialUseField, record.Use, kSpeedDialUseChars);
            pending[kSpeedDialUseField + kSpeedDialUseChars] = 0;
            std::memcpy(pending + kPendingMarkerField, "NG", kPendingMarkerChars);
        }
        if (use.Accepted) std::memset(pending + kPendingMarkerField, ' ', kPendingMarkerChars);
        StoreGroup(record, target);
        StoreTrunkGroup(record, target);
    }

    // Deletion: use "0" with no number.
    if (std::strncmp(record.Use, "0", kUseField) == 0 && record.Number[0] == '\0') {
        ClearFields(target);
        result = 0;
        if (g_SpeedDialUsageErrorEntry == entry) {
            g_SpeedDialUsageError = 0;
            g_SpeedDialUsageErrorEntry = 0;
        }
    }

    if (result != 1) std::memcpy(Entry(g_SpeedDialCopyA, entry), target, kSpeedDialRecordSize);
    if (g_SpeedDialUsageError == 1) return result;
    if (!IsLastOfBlock(entry)) return result;

    // The block is complete: re-store it from copy B into copy A, entry by entry.
    const unsigned first = entry - entry % kBlockEntries;
    for (unsigned e = first; e <= entry; ++e) {
        SpeedDialText r{};
        ReadSpeedDialCopyB(static_cast<uint16_t>(e), r);
        uint8_t* p = Entry(g_SpeedDialPendingUse, e);
        if (std::memcmp(p + kPendingMarkerField, "NG", kPendingMarkerChars) == 0) {
            const int s =
                StationList(SpeedDialUseValue(reinterpret_cast<const char*>(p + kSpeedDialUseField)));
            const bool content = r.Number[0] != '\0' || r.Reading[0] != '\0' || r.Name[0] != '\0';
            if (s >= 0 && g_StationUseLists[s].Count < static_cast<int32_t>(kStationUseSlots) && content) {
                std::memcpy(r.Use, p + kSpeedDialUseField, kUseField);
                r.Use[kSpeedDialUseChars] = '\0';
                std::memset(p + kPendingMarkerField, ' ', kPendingMarkerChars);
            } else if (s >= 0 && g_StationUseLists[s].Count >= static_cast<int32_t>(kStationUseSlots) &&
                       r.Number[0] == '\0' && SpeedDialUseValue(r.Use) == 0) {
                r = SpeedDialText{};
            }
        }
        StoreSpeedDialTo(static_cast<uint16_t>(e), r, targetFlag);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Reads
// ---------------------------------------------------------------------------------------------
uint8_t ReadSpeedDial(uint16_t entry, SpeedDialText& out) {
    return ReadFrom(g_SpeedDialArea, entry, out, true);
}
uint8_t ReadSpeedDialCopyA(uint16_t entry, SpeedDialText& out) {
    return ReadFrom(g_SpeedDialCopyA, entry, out, false);
}
uint8_t ReadSpeedDialCopyB(uint16_t entry, SpeedDialText& out) {
    return ReadFrom(g_SpeedDialCopyB, entry, out, false);
}

// ---------------------------------------------------------------------------------------------
// Extension phone book
// ---------------------------------------------------------------------------------------------
uint8_t ExtensionBookSlot(uint16_t port) {
    if (port >= 101 && port <= 158) return static_cast<uint8_t>(port - 101);
    if (port >= 301 && port <= 378) return static_cast<uint8_t>(port - 301 + 58);
    if (port >= 601 && port <= 616) return static_cast<uint8_t>(port - 601 + 136);
    return 255;
}

namespace {
bool ExtensionPortHeld(uint16_t port) {
    return ExtensionBookSlot(port) != 255 && !(port >= 150 && port <= 155);
}
}  // namespace

uint8_t StoreExtensionBookEntry(uint16_t block, uint16_t port, SpeedDialText& record) {
    if (!ExtensionPortHeld(port)) return 0;
    uint8_t* target = ExtensionBookRecord(g_SpeedDialArea, block, ExtensionBookSlot(port));
    if (target == nullptr) return 0;
    uint8_t old[kSpeedDialRecordSize];
    std::memcpy(old, target, sizeof old);
    std::memset(target, 0, kSpeedDialUnusedField);

    CheckName(record);
    CheckReading(record, old);
    CheckNumber(record, false);
    PackNumber(record, target);
    StoreReadingAndName(record, target, kExtensionBookTextChars);
    return 1;
}

uint8_t ReadExtensionBookEntry(uint16_t block, uint16_t port, SpeedDialText& out) {
    ClearTexts(out);
    if (!ExtensionPortHeld(port) || (IsSmallCapacity() && port >= 601)) return 0;
    const uint8_t* stored = ExtensionBookRecord(g_SpeedDialArea, block, ExtensionBookSlot(port));
    if (stored == nullptr) return 0;

    char command[16];
    std::snprintf(command, sizeof command, "*082%03u#", static_cast<unsigned>(port));
    const char* line = RunCommandKeys(kCommandTerminal, command);
    if (line != nullptr) {
        constexpr unsigned kNumberColumn = 8;
        constexpr unsigned kNumberChars = 4;
        const size_t length = strnlen(line, kLineMaxChars);
        for (unsigned i = 0; i < kNumberChars && kNumberColumn + i < length; ++i) {
            const char c = line[kNumberColumn + i];
            if (c == 'c' || c == '\0') break;
            out.Number[i] = c;
        }
    }
    ReadText(out.Reading, stored + kSpeedDialReadingField, kExtensionBookTextChars);
    ReadText(out.Name, stored + kSpeedDialNameField, kExtensionBookTextChars);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Working copies
// ---------------------------------------------------------------------------------------------
namespace {

// Copies `from` over `to` a piece at a time and leaves the pieces that already match unwritten:
// a sync mostly finds the copies as the last one left them.
void CopyChanged(uint8_t* to, const uint8_t* from, size_t size) {
    constexpr size_t kPiece = 4096;
    for (size_t at = 0; at < size; at += kPiece) {
        const size_t n = std::min(kPiece, size - at);
        if (std::memcmp(to + at, from + at, n) != 0) std::memcpy(to + at, from + at, n);
    }
}

}  // namespace

void SyncSpeedDialCopies(int direction) {
    if (direction != 0) {
        // The commit carries the speed-dial table only: the extension phone book is edited in the
        // current area directly.
        CopyChanged(g_SpeedDialArea, g_SpeedDialCopyA, SpeedDialTableEntries() * kSpeedDialRecordSize);
        return;
    }
    CopyChanged(g_SpeedDialCopyA, g_SpeedDialArea, sizeof g_SpeedDialArea);
    CopyChanged(g_SpeedDialCopyB, g_SpeedDialArea, sizeof g_SpeedDialArea);
}

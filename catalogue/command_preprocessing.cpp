/*
 * Rewrites commands that arrive from a web form or an imported file so the keypad engine can take
 * them, then stores some values directly. Fields are read by position through At, so a short or
 * malformed text yields '\0' or odd digit values rather than an error. Settings the engine cannot
 * set are written straight into engine tables. Code-030 key assignments are first tried on the
 * engine with its state saved and restored. The import path returns 1 when the caller must still
 * key the command, which RunImportedCommand does. g_Code619Flags carries state from one web
 * command to the next.
 */
#include "catalogue/command_preprocessing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "catalogue/command_runner.h"
#include "catalogue/direct_store_items.h"
#include "catalogue/key_assignments.h"
#include "engine/card_slots.h"
#include "engine/conversions.h"
#include "engine/image.h"
#include "engine/station_keys.h"
#include "engine/terminal.h"
#include "engine/terminal_numbers.h"
#include "engine/terminal_ordinals.h"
#include "handlers/lan_settings.h"
#include "handlers/system_info.h"

// Indexed by 10 x (two digits at 4-5) + (digit at 6), so 00 0 gives 0 and 99 9 gives 999; the
// DigitsAt check before indexing keeps it within 1000.
uint32_t g_Code619Flags[kCode619Flags];

namespace {

// Inclusive ranges of function numbers; IsDirectStoreFunction scans them in order, so 932 matches
// {932, 932} and 700 matches none.
constexpr struct {
    uint16_t First, Last;
} kDirectStoreFunctions[] = {
    {0, 16},    {701, 707}, {710, 725}, {731, 732}, {800, 815}, {831, 846}, {850, 858},
    {861, 888}, {899, 899}, {900, 915}, {920, 923}, {927, 927}, {932, 932}, {934, 935},
    {937, 952}, {962, 969}, {972, 973}, {975, 979}, {981, 990}, {992, 996}, {998, 999},
};

// EntryResult value that EngineAcceptsKeyAssignment takes as acceptance; the import path sets it
// before storing.
constexpr uint8_t kKeyRequestWaiting = 6;
constexpr int kTopKeysFirst = 31, kLastKey = 36;
constexpr int kKeyOnTopRow = 99;           // a posted key 99 is key 31
constexpr int kNotOnTopKeys = 932;         // left to the engine on keys 31-36 and ports of kind 1
constexpr uint8_t kPortStatusIdle = 0xA3;  // byte 0 of a port's work record
constexpr unsigned kCardEntries = 33;      // g_PortInfoRecords 0-32; 33 is the built-in slot 07
constexpr unsigned kCardEntrySize = 32;
constexpr uint8_t kBuiltInSlot07Entry = 33;
constexpr uint8_t kCardTextCount = 6;

// ---- Text positions --------------------------------------------------------------------------

char At(const std::string& text, size_t pos) {
    // Past the end this gives '\0', so DigitAt there gives '\0' - '0' = -48 instead of failing.
    return pos < text.size() ? text[pos] : '\0';
}
int DigitAt(const std::string& text, size_t pos) {
    return At(text, pos) - '0';
}
// Digits are not checked, so each non-digit adds its offset from '0': two positions past the end
// give 0 x 10 - 48 = -48, then -480 - 48 = -528.
int NumberAt(const std::string& text, size_t pos, unsigned count) {
    int n = 0;
    for (unsigned i = 0; i < count; ++i) n = n * 10 + DigitAt(text, pos + i);
    return n;
}
// False as soon as any position is past the end or not 0-9, so a short text never passes.
bool DigitsAt(const std::string& text, size_t pos, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        const char c = At(text, pos + i);
        if (c < '0' || c > '9') return false;
    }
    return true;
}
// Compares chars from pos on; an empty chars always matches.
bool TextAt(const std::string& text, size_t pos, const char* chars) {
    for (size_t i = 0; chars[i] != '\0'; ++i) {
        if (At(text, pos + i) != chars[i]) return false;
    }
    return true;
}
// A prefix match from position 1, so a three-digit code also matches a longer code that begins
// with it.
bool IsCode(const std::string& text, const char* code) {
    return TextAt(text, 1, code);
}
bool IsAnyCode(const std::string& text, std::initializer_list<const char*> codes) {
    for (const char* code : codes) {
        if (IsCode(text, code)) return true;
    }
    return false;
}
// A number as a byte; a negative or wider number (bad digits) as 255.
uint8_t ByteOf(int n) {
    return n >= 0 && n <= 255 ? static_cast<uint8_t>(n) : 255;
}
// Station 0 when the three characters do not read as 0-999, for example when they are short or not
// digits.
uint8_t StationIndexAt(const std::string& text, size_t pos) {
    const int station = NumberAt(text, pos, 3);
    return station >= 0 && station <= 999 ? MapStationToKeyIndex(static_cast<uint16_t>(station)) : 0;
}

// The text from pos on becomes tail.
void ReplaceFrom(std::string& text, size_t pos, const char* tail) {
    // Cuts the text at pos, or pads it with blanks up to pos, before appending.
    text.resize(pos, ' ');
    text += tail;
}
// chars at pos, and the text ends before `end`.
void PutAndEnd(std::string& text, size_t pos, const char* chars, size_t end) {
    // The text is widened with blanks when chars would run past it, then cut or blank-padded to
    // exactly end characters.
    const size_t length = std::strlen(chars);
    if (text.size() < pos + length) text.resize(pos + length, ' ');
    std::memcpy(text.data() + pos, chars, length);
    text.resize(end, ' ');
}

// A terminal field of three digits, parsed by an engine parser over a scratch work record that
// carries the text; kTerminalRefused when the field is not three digits.
uint8_t TerminalAt(const std::string& text, size_t pos, uint8_t (*parser)(const TerminalWork*, uint8_t)) {
    // The whole command is copied, cut at kLineMaxChars and blank-padded, because the parser reads
    // the field at pos from the work record's display line.
    if (!DigitsAt(text, pos, 3)) return kTerminalRefused;
    TerminalWork scratch{};
    std::memset(scratch.DisplayLine, ' ', kLineMaxChars);
    std::memcpy(scratch.DisplayLine, text.data(), std::min<size_t>(text.size(), kLineMaxChars));
    return parser(&scratch, static_cast<uint8_t>(pos));
}
// Both 0 and kTerminalRefused mean no terminal.
bool IsTerminal(uint8_t t) {
    return t != 0 && t != kTerminalRefused;
}

// ---- Key assignments of code 030 -------------------------------------------------------------

uint16_t PackBcd(int value) {
    return static_cast<uint16_t>(((value / 1000 % 10) << 12) | ((value / 100 % 10) << 8) |
                                 ((value / 10 % 10) << 4) | (value % 10));
}

// Keys the assignment "*030SSS#KK" + value + "#" as the engine takes it and tells whether the
// engine accepts it; the programming context is left as it was.
bool EngineAcceptsKeyAssignment(const std::string& command, int key, size_t valuePos, unsigned valueDigits) {
    // Only the key is rebuilt from k, so a web key 99 goes out as key 31; key 5 with value 801 on
    // station 101 gives "*030101#05801#".
    char head[16];
    std::snprintf(head, sizeof head, "*030%c%c%c#%02d", At(command, 4), At(command, 5), At(command, 6), key);
    std::string check = head;
    for (unsigned i = 0; i < valueDigits; ++i) check += At(command, valuePos + i);
    check += '#';
    // The whole context is saved and put back after the trial keying, so the check leaves no
    // engine state behind; EntryResult is cleared first so an old 6 cannot look like acceptance.
    const ProgrammingContext saved = g_ProgrammingContext;
    g_ProgrammingContext.EntryResult = 0;
    const bool accepted = RunCommandKeys(kCommandTerminal, check.c_str()) != nullptr &&
                          g_ProgrammingContext.EntryResult == kKeyRequestWaiting;
    g_ProgrammingContext = saved;
    return accepted;
}

// Stores function v on key k of key record s when the engine accepts the command, and clears
// every other key 1-36 of the station that then holds the same entry, if the key's entry changed.
void StoreKeyAssignment(const std::string& command, uint8_t s, int k, int v, size_t valuePos,
                        unsigned valueDigits) {
    // Each key holds a two-byte entry, key k at offset 2 x (k - 1).
    uint8_t* record = StationKeyRecord(s);  // nullptr outside 1-128
    if (record == nullptr || k < 1 || k > kLastKey || !IsDirectStoreFunction(v)) return;
    if (!EngineAcceptsKeyAssignment(command, k, valuePos, valueDigits)) return;
    uint8_t* entry = record + 2 * (k - 1);
    const uint8_t before[2] = {entry[0], entry[1]};
    AssignStationKey(s, static_cast<uint8_t>(k), PackBcd(v));
    // Duplicates are cleared only when the assignment changed the entry, leaving at most one key
    // of the station with that entry.
    if (entry[0] == before[0] && entry[1] == before[1]) return;
    for (int other = 1; other <= kLastKey; ++other) {
        uint8_t* e = record + 2 * (other - 1);
        if (other == k || e[0] != entry[0] || e[1] != entry[1]) continue;
        e[0] = kKeyEntryKindEmpty;
        e[1] = 0;
    }
}

void SetKeyRequest(uint8_t station, int key, int function) {
    // Set from the parsed values whether or not they are valid.
    g_ProgrammingContext.RequestStation = station;
    g_ProgrammingContext.RequestKey = static_cast<uint8_t>(key);
    g_ProgrammingContext.RequestCode = static_cast<uint16_t>(function);
}

// ---- Direct stores of the import -------------------------------------------------------------

// Six characters from pos into dst; a "#" leaves its byte as it was.
void CopyCardText(uint8_t* dst, const std::string& text, size_t pos) {
    // Past the end of the text '\0' is written, so a short text clears the remaining bytes.
    for (unsigned i = 0; i < kCardTextCount; ++i) {
        const char c = At(text, pos + i);
        if (c != '#') dst[i] = static_cast<uint8_t>(c);
    }
}
// Card entry r: byte 3 = 6, bytes 4-9 the six characters from pos.
void StoreCardEntry(uint8_t r, const std::string& text, size_t pos) {
    uint8_t* entry = RecordAt0(g_PortInfoRecords, kPortInfoRecords, kCardEntrySize, r);
    // Nothing is stored when RecordAt0 gives no entry for r.
    if (entry == nullptr) return;
    entry[3] = kCardTextCount;
    CopyCardText(entry + 4, text, pos);
}

// Code 003, with the item at 4-5 and a six-character text at 6. Item "00" resets every card entry
// and slot table and sets only the main unit text. A '#' at 6 on any other item stores nothing.
// The items "03" and "07" go to the main unit info and the built-in slot. Any other item is a card
// type mapped to a slot column.
void ImportCardConfiguration(const std::string& text) {
    if (TextAt(text, 4, "00")) {
        // Clears entries 0-32 only; entry 33, the built-in slot 07, keeps its bytes.
        std::memset(g_PortInfoRecords, 0, kCardEntries * kCardEntrySize);
        std::memset(g_SlotValues, 0xFF, sizeof g_SlotValues);
        std::memset(g_SlotSubUnits, 0xFF, sizeof g_SlotSubUnits);
        std::memset(g_SlotCardTypeCopy, 0xFF, sizeof g_SlotCardTypeCopy);
        CopyCardText(g_MainUnitText, text, 6);
        return;
    }
    if (At(text, 6) == '#') return;
    if (TextAt(text, 4, "03")) {
        g_CardFlags[0] = 1;
        g_MainUnitInfo[3] = kCardTextCount;
        CopyCardText(g_MainUnitInfo + 4, text, 6);
        return;
    }
    if (TextAt(text, 4, "07")) {
        g_CardFlags[1] = 1;
        StoreCardEntry(kBuiltInSlot07Entry, text, 6);
        return;
    }
    const uint8_t column = MapCardTypeToColumn(ByteOf(NumberAt(text, 4, 2)));
    if (column >= kSlots) return;
    // A text of 14 or more characters carries a second six-character text at 13, stored in the
    // next entry. For example, "*00312ABCDEF#GHIJKL#" fills entries column + 1 and column + 2.
    const bool twoColumns = text.size() >= 14;
    g_SlotSubUnits[column] = twoColumns ? 19 : 21;
    StoreCardEntry(static_cast<uint8_t>(column + 1), text, 6);
    if (twoColumns) StoreCardEntry(static_cast<uint8_t>(column + 2), text, 13);
}

// Code 011 with item at 4-5 and value at 6-8; items 74 and 75 are flags and any other item is a
// card type.
void ImportCardSlotFlags(const std::string& text) {
    const int item = NumberAt(text, 4, 2);
    const int value = NumberAt(text, 6, 3);
    // Value 13 or 14 sets flag 3 and chooses flag 4; any other value clears both.
    if (item == 74) {
        g_CardFlags[3] = 1;
        if (value == 13) {
            g_CardFlags[4] = 0;
        } else if (value == 14) {
            g_CardFlags[4] = 1;
        } else {
            g_CardFlags[3] = g_CardFlags[4] = 0;
        }
    } else if (item == 75) {
        g_CardFlags[5] = value == 128 ? 1 : 0;
    } else {
        const uint8_t column = MapCardTypeToColumn(ByteOf(item));
        if (column >= kSlots) return;
        // The value is cut to a byte and written to both slot tables.
        g_SlotValues[column] = static_cast<uint8_t>(value);
        g_SlotSubUnits[column] = static_cast<uint8_t>(value);
    }
}

// Code 860: item 1-4; byte 2 the port, byte 0 the flag (bit 3), the number's selector (bits 5-4)
// and the last digit (bits 2-0).
void ImportCode860(const std::string& text) {
    // Records are three bytes apiece; byte 1 is left as it was.
    const int item = DigitAt(text, 4);
    if (item < 1 || item > 4) return;
    uint8_t* record = g_Code860Items + 3 * (item - 1);
    record[2] = ToImageOrder(static_cast<uint8_t>(NumberAt(text, 6, 2)));
    uint8_t selector = 0;
    // The three tests read the same two positions, so at most one matches; any other pair leaves
    // selector 0.
    if (TextAt(text, 9, "46")) selector = 0x20;
    if (TextAt(text, 9, "89")) selector = 0x30;
    if (TextAt(text, 9, "00")) selector = 0x10;
    // For example, digit 1 at 8, "89" at 9 and 5 at 11 give 0x08 | 0x30 | 5 = 0x3D.
    record[0] = static_cast<uint8_t>(((DigitAt(text, 8) & 1) << 3) | selector | (DigitAt(text, 11) & 7));
}

// *08100: the extension numbers of the ports and the further numbering tables.
void ClearNumberingTables() {
    // Only the first four bytes of each port's eight-byte record are cleared.
    for (unsigned p = 1; p <= kPortCount; ++p) std::memset(Record1<8>(g_PortNumbers, p), 0, 4);
    std::memset(g_NumberPlan, 0, 59);
    std::memset(g_NumberPlanTail, 0, sizeof g_NumberPlanTail);
    std::memset(g_Owner7Numbers, 0, 104);
    std::memset(g_Owner6Numbers, 0, kOwner6NumbersBytes);
    std::memset(g_Owner8Numbers, 0, sizeof g_Owner8Numbers);
    std::memset(g_Owner161Number, 0, sizeof g_Owner161Number);
}

// Code 9401 with an address: the four octets of exactly three digits each, 0-255, into the
// port's entry; anything else stores nothing.
void ImportPortAddress(const std::string& text) {
    // Terminal field at 5; the octets follow at 8, 11, 14 and 17.
    const uint8_t terminal = ParseTerminalNumberNo157(text.c_str(), 5);
    if (terminal == kTerminalRefused) return;
    uint8_t* record = Record1<8>(g_PortIpTable, TerminalToPortIndex(terminal));
    if (record == nullptr) return;
    uint8_t octets[4];
    // All four octets are checked before any is written, so a bad octet leaves the old address
    // whole. "192168001010" stores 192.168.1.10.
    for (unsigned i = 0; i < 4; ++i) {
        const size_t pos = 8 + 3 * i;
        if (!DigitsAt(text, pos, 3) || NumberAt(text, pos, 3) > 255) return;
        octets[i] = static_cast<uint8_t>(NumberAt(text, pos, 3));
    }
    std::memcpy(record, octets, sizeof octets);
}

void KeyCompanion(const char* command) {
    // The display line is discarded; a refused companion is not reported.
    RunCommandKeys(kCommandTerminal, command);
}

// A "#" at `hash` gets the omitted value characters: the text from `from` on becomes tail.
struct FillRule {
    std::initializer_list<const char*> Codes;
    size_t Hash;
    size_t From;
    const char* Tail;
};
// Every rule is tried in order on the text as earlier rules left it. For example, "*361012#" has
// its '#' at 7 and becomes "*36101200000#". The rule for 165 and 166 replaces from 6, so the
// character at 6 is dropped as well.
const FillRule kFillRules[] = {
    {{"361"}, 7, 7, "00000#"},
    {{"615"}, 8, 8, "0#"},
    {{"690"}, 6, 6, "0#"},
    {{"085", "083"}, 5, 5, "00#"},
    {{"142", "168"}, 6, 6, "00000#"},
    {{"165", "166"}, 7, 6, "10#"},
    {{"9233"}, 7, 7, "000#"},
    {{"9284"}, 9, 9, "00000#"},
    {{"164"}, 4, 4, "00000#"},
    {{"163"}, 4, 4, "0#"},
    {{"089", "103", "141", "162"}, 6, 6, "0#"},
    {{"9306"}, 6, 6, "00000#"},
    {{"9308"}, 7, 7, "000000#"},
    {{"9521", "9522"}, 8, 8, "0#"},
    {{"9137"}, 10, 10, "0#"},
    {{"9132"}, 7, 7, "0#"},
    {{"423"}, 6, 6, "0#"},
    {{"9210"}, 7, 7, "000#"},
    {{"9329"}, 7, 7, "000000#"},
    {{"9541"}, 11, 11, "999#"},
};

}  // namespace

bool IsDirectStoreFunction(int function) {
    // Linear scan of the inclusive spans.
    for (const auto& span : kDirectStoreFunctions) {
        if (function >= span.First && function <= span.Last) return true;
    }
    return false;
}

int PreprocessWebCommand(std::string& command) {
    // Kept unmodified for code 9500, which is keyed here exactly as posted.
    const std::string original = command;
    std::string t = command;

    if (IsCode(t, "030")) {
        const uint8_t s = StationIndexAt(t, 4);
        int k = NumberAt(t, 10, 2);
        // A posted text of 16 or more characters carries a three-digit value, otherwise a
        // two-digit one.
        const unsigned valueDigits = t.size() >= 16 ? 3 : 2;
        const int v = NumberAt(t, 12, valueDigits);
        // Recorded before key 99 is turned into 31, so the request keeps 99.
        SetKeyRequest(s, k, v);
        if (k == kKeyOnTopRow) k = kTopKeysFirst;
        if (s >= 1 && s <= kKeyStations && IsDirectStoreFunction(v)) {
            // Function 932 is left to the engine on keys 31-36 and on ports of kind 1. Nothing is
            // stored then, and the command is returned as posted.
            if (v == kNotOnTopKeys && (GetPortKindBits(s) == 1 || (k >= kTopKeysFirst && k <= kLastKey)))
                return 0;
            StoreKeyAssignment(t, s, k, v, 12, valueDigits);
        }
    }
    if (IsCode(t, "085") && TextAt(t, 5, "00") && At(t, 7) == ' ') PutAndEnd(t, 7, "#", 8);
    // A '0' at 6 ends the entry at 7; otherwise a blank at 12 means the value was left out and
    // "0#" completes it.
    if (IsCode(t, "161")) {
        if (At(t, 6) == '0') {
            PutAndEnd(t, 7, "#", 8);
        } else if (At(t, 12) == ' ') {
            PutAndEnd(t, 6, "0#", 8);
        }
    }
    if (IsAnyCode(t, {"165", "166"}) && At(t, 6) == '0') PutAndEnd(t, 6, "10#", 9);
    if (IsCode(t, "185") && At(t, 6) == '0') PutAndEnd(t, 7, "#", 8);
    if (IsCode(t, "351") && TextAt(t, 6, "000")) PutAndEnd(t, 9, "#", 10);
    // The three digits at 4-6 must all be digits before they index the flags.
    if (IsCode(t, "619") && DigitsAt(t, 4, 3)) {
        uint32_t& flag = g_Code619Flags[10 * NumberAt(t, 4, 2) + DigitAt(t, 6)];
        // A '2' at 7 ends the entry at 8 only when an earlier command on the same index left its
        // flag set. Any other command sets the flag when it has '0' at 8 followed by a blank, and
        // clears it otherwise.
        if (At(t, 7) == '2') {
            if (flag == 1) PutAndEnd(t, 8, "#", 9);
        } else {
            flag = (At(t, 8) == '0' && At(t, 9) == ' ') ? 1 : 0;
        }
    }
    if (IsCode(t, "9309") && TextAt(t, 7, "00")) PutAndEnd(t, 9, "#", 10);
    if (IsCode(t, "9316") && At(t, 7) == ' ') PutAndEnd(t, 7, "#", 8);
    if (IsCode(t, "9337") && TextAt(t, 5, "000")) PutAndEnd(t, 8, "#", 9);
    if (IsCode(t, "9500")) RunCommandKeys(kCommandTerminal, original.c_str());
    if (IsCode(t, "9311") && TextAt(t, 5, "00")) PutAndEnd(t, 7, "#", 8);
    if (IsCode(t, "740") && TextAt(t, 5, "00000")) PutAndEnd(t, 5, "0#", 7);

    // All rewrites above work on the copy, and the result replaces the command only here.
    command = t;
    return 0;
}

int PreprocessImportedCommand(std::string& command) {
    // Rewrites work on the caller's command directly.
    std::string& t = command;
    // Read for every code; only the code-030 block uses it.
    const uint8_t s = StationIndexAt(t, 4);

    // Terminal field at 4; four three-digit values at 8, 11, 14 and 17 are cut to bytes.
    if (IsCode(t, "009")) {
        const uint8_t terminal = TerminalAt(t, 4, ParseOrdinaryTerminalNumber);
        uint8_t* values =
            IsTerminal(terminal) ? Record1<4>(g_PortValues009, ToImageOrder(terminal)) : nullptr;
        if (values != nullptr) {
            for (unsigned i = 0; i < 4; ++i) values[i] = static_cast<uint8_t>(NumberAt(t, 8 + 3 * i, 3));
        }
        return 0;
    }
    if (IsCode(t, "011")) {
        ImportCardSlotFlags(t);
        return 0;
    }
    if (IsCode(t, "012")) {
        const uint8_t terminal = TerminalAt(t, 4, ParseTerminalNumber108);
        TerminalWork* record = IsTerminal(terminal) ? GetTerminalWork(ToImageOrder(terminal)) : nullptr;
        // A '1' at 7 gives port state 0; anything else marks the port idle.
        if (record != nullptr) record->PortState[0] = At(t, 7) == '1' ? 0 : kPortStatusIdle;
        return 0;
    }
    // The import form has its key at 8-9 and a value at 10; a '#' at 12 marks a two-digit value.
    // This block does not return, so the command is still keyed afterwards.
    if (IsCode(t, "030")) {
        // Set before storing, so the request reads as waiting.
        g_ProgrammingContext.EntryResult = kKeyRequestWaiting;
        const int k = NumberAt(t, 8, 2);
        const unsigned valueDigits = At(t, 12) == '#' ? 2 : 3;
        const int v = NumberAt(t, 10, valueDigits);
        SetKeyRequest(s, k, v);
        StoreKeyAssignment(t, s, k, v, 10, valueDigits);
    }
    if (IsCode(t, "9504")) {
        uint32_t value = 0;
        // Nine digits at 5-13 are stored big-endian in bytes 9-12. For example, 000000258 = 0x102
        // gives 00 00 01 02; nine digits never exceed 32 bits.
        for (unsigned i = 0; i < 9; ++i) value = value * 10 + static_cast<uint32_t>(DigitAt(t, 5 + i));
        for (unsigned i = 0; i < 4; ++i)
            g_SystemValues158[9 + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        return 0;
    }
    if (IsCode(t, "003")) {
        ImportCardConfiguration(t);
        return 0;
    }
    for (const FillRule& rule : kFillRules) {
        if (IsAnyCode(t, rule.Codes) && At(t, rule.Hash) == '#') ReplaceFrom(t, rule.From, rule.Tail);
    }
    // A '1' at 7 with its value left out gets "0#" from 8.
    if (IsCode(t, "619") && At(t, 8) == '#' && At(t, 7) == '1') ReplaceFrom(t, 8, "0#");
    if (IsCode(t, "9112") && TextAt(t, 5, "101") && TextAt(t, 9, "10")) {
        char companion[24];
        // 388 companions are keyed for the numbers 101-200, 301-378 and 800-815, two per number,
        // before the command itself.
        for (auto [first, last] : {std::pair{101, 200}, std::pair{301, 378}, std::pair{800, 815}}) {
            for (int n = first; n <= last; ++n) {
                std::snprintf(companion, sizeof companion, "*9112%d#110#", n);
                KeyCompanion(companion);
                std::snprintf(companion, sizeof companion, "*9112%d#210#", n);
                KeyCompanion(companion);
            }
        }
    }
    if (IsCode(t, "830") && At(t, 4) == '1') {
        char companion[24];
        // 96 companions are keyed for 101-200, skipping 149-152.
        for (int n = 101; n <= 200; ++n) {
            if (n >= 149 && n <= 152) continue;
            std::snprintf(companion, sizeof companion, "*831%03d000#", n);
            KeyCompanion(companion);
        }
    }
    // The whole command is replaced.
    if (IsCode(t, "831") && At(t, 7) == '0') t = "*831101#";
    if (IsCode(t, "099")) {
        const int n = NumberAt(t, 4, 2);
        if (n >= 1 && n <= 15) {
            // Byte 16 of the 24-byte row n; digits 2 and 3 give 2 x 64 + 3 = 131.
            g_Entry15PortGrid[24 * n + 16] = static_cast<uint8_t>(DigitAt(t, 6) * 64 + DigitAt(t, 7));
        }
        return 0;
    }
    if (IsCode(t, "860")) ImportCode860(t);
    if (IsCode(t, "081") && TextAt(t, 4, "00")) ClearNumberingTables();
    if (IsCode(t, "9410")) g_Status9410[0] = static_cast<uint8_t>(DigitAt(t, 5));
    if (IsCode(t, "021")) {
        g_Status021[0] = 1;
        g_Status021[1] = At(t, 4) == '1' ? 0x10 : 0;
    }
    // The first six characters with "000#" are keyed before the command itself is returned for
    // keying.
    if (IsCode(t, "351")) KeyCompanion((t.substr(0, 6) + "000#").c_str());
    if (IsCode(t, "9311") && TextAt(t, 5, "00")) PutAndEnd(t, 7, "#", 8);
    if (IsCode(t, "697")) {
        if (TextAt(t, 4, "0#")) g_SystemValues80[481] = 0x22;
        if (TextAt(t, 4, "1#")) g_SystemValues80[481] = 0x62;
        if (TextAt(t, 4, "2#")) g_SystemValues80[481] = 0xA2;
    }
    if (IsCode(t, "9401")) {
        // "0#" at 8 is keyed unchanged; a bare '#' there gets "0#" and is keyed. Anything else is
        // an address stored directly and not keyed.
        if (TextAt(t, 8, "0#")) {
            // a clear: keyed as it is
        } else if (At(t, 8) == '#') {
            PutAndEnd(t, 8, "0#", 10);
        } else {
            ImportPortAddress(t);
            return 0;
        }
    }
    if (IsCode(t, "9520")) {
        // A '1' at 5 selects the first four bytes, anything else the next four; eight hex
        // characters at 6-13 fill them in pairs.
        uint8_t* code = g_SystemValues78 + (At(t, 5) == '1' ? 0 : 4);
        for (unsigned i = 0; i < 4; ++i) {
            code[i] = static_cast<uint8_t>(HexDigitToHighNibble(At(t, 6 + 2 * i)) |
                                           HexDigitToNibble(At(t, 7 + 2 * i)));
        }
        return 0;
    }
    if (IsCode(t, "120")) {
        const int item = NumberAt(t, 4, 2);
        if (item >= 1 && item <= 15) {
            // A '-' at 8 moves the digit to 9, and only the digit is stored, without a sign.
            g_Entry15Values120[item - 1] =
                static_cast<uint8_t>(At(t, 8) == '-' ? DigitAt(t, 9) : DigitAt(t, 8));
        }
    }
    if (IsCode(t, "121")) {
        const uint8_t terminal = TerminalAt(t, 4, ParseTerminalNumber);
        uint8_t* record =
            IsTerminal(terminal) ? Record1<8>(g_PortRecords8, TerminalToPortIndex(terminal)) : nullptr;
        if (record != nullptr)
            record[5] = static_cast<uint8_t>(At(t, 9) == '-' ? DigitAt(t, 10) : DigitAt(t, 9));
    }
    if (IsCode(t, "9419") && TextAt(t, 5, "101")) {
        char companion[24];
        // Keys "*9419nnn#0#" for 101-148 before the command itself.
        for (int n = 101; n <= 148; ++n) {
            std::snprintf(companion, sizeof companion, "*9419%03d#0#", n);
            KeyCompanion(companion);
        }
    }
    if (IsCode(t, "740") && At(t, 4) == '1') {
        // Only the first two bytes of each of the eight 68-byte records; code 741 clears bytes
        // 2-65.
        for (unsigned r = 1; r <= 8; ++r) std::memset(Record1<68>(g_Entry8Records, r), 0, 2);
    }
    if (IsCode(t, "741") && TextAt(t, 4, "100")) {
        for (unsigned r = 1; r <= 8; ++r) std::memset(Record1<68>(g_Entry8Records, r) + 2, 0, 64);
    }
    if (IsCode(t, "9500") && TextAt(t, 5, "101")) {
        // Each of the 104 records gets 0 and a blank, and its mark entry gets 'c'.
        for (unsigned e = 1; e <= 104; ++e) {
            uint8_t* pair = Record1<8>(g_Port104Records, e);
            pair[0] = 0;
            pair[1] = ' ';
            Record1<8>(g_Port104Marks, e)[0] = 'c';
        }
    }
    if (IsCode(t, "9183") && TextAt(t, 5, "010")) {
        for (unsigned e = 0; e < 16; ++e) std::memset(Record0<24>(g_Entry15Table24, e) + 1, 0, 20);
    }
    if (IsCode(t, "861")) {
        const int n = NumberAt(t, 4, 2);
        // Entries 1-51 only; index 0 is never written here.
        if (n >= 1 && n <= 51) g_Code861Table[n] = static_cast<uint8_t>(NumberAt(t, 6, 3));
    }
    // Every path not returned above, including those that keyed companions or stored values, still
    // asks for the command to be keyed.
    return 1;
}

int RunImportedCommand(std::string& command) {
    if (PreprocessImportedCommand(command) != 0) RunCommandKeys(kCommandTerminal, command.c_str());
    return 0;
}

int RunImportedKeyLine(std::string& line) {
    // The result of StoreKeyAssignmentText is not passed on.
    StoreKeyAssignmentText(line, 0);
    return 0;
}

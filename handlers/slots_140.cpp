// Handler pairs of slots 140-149: entry pairs of the 48 entries, values and port references of
// the 96 entries, port pairing, and per-port values.
#include <iterator>

#include "engine/image.h"
#include "engine/references.h"
#include "engine/station_keys.h"
#include "handlers/handler_common.h"
#include "platform/text.h"

namespace {

inline constexpr unsigned kPortRecords12Size = 12;

// A port or a port range at column 4 whose range form has its "-" at column 11 (a second port
// of fewer than three digits is refused). 0 accepted, 1 refused.
uint8_t ParsePortKeys(const TerminalWork* r, TerminalParser parse, KeyRange* keys) {
    if (ParseTerminalRange(r, parse, keys) != 0) return kRefused;
    return keys->DataColumn == 9 || FieldChar(r, 11) == '-' ? 0 : kRefused;
}

// ---- Slots 141 and 142: the flag and the numbers of an entry pair (355, 356) --------------------

inline constexpr unsigned kEntryPairs = 24, kEntryPairSize = 16;
inline constexpr uint8_t kEntryPairFlag = 0x80;
inline constexpr unsigned kPairNumberBytes = 11, kPairNumberSubBytes = 264;
inline constexpr uint8_t kPairNumberColumn = 9, kPairNumberMinDigits = 4;
inline constexpr uint8_t kFiveDigits = 5;

// An odd entry 01-47 at column 4 names the pair of it and the entry after it: pair 1-24, or 0
// when refused.
uint8_t ParseEntryPair(const TerminalWork* r) {
    const uint8_t entry = ParseByteAt(r, 4, 2, 1, 47);
    if (entry == 255 || entry % 2 == 0) return 0;
    return static_cast<uint8_t>((entry + 1) / 2);
}

uint8_t* EntryPairRecord(uint8_t pair) {
    return RecordAt1(g_Entry48PairRecords, kEntryPairs, kEntryPairSize, pair);
}

uint8_t SetEntry48PairFlag(TerminalWork* r) {
    uint8_t* rec = EntryPairRecord(ParseEntryPair(r));
    const uint8_t value = ParseByteAt(r, 7, 1, 0, 1);
    if (rec == nullptr || value == 255 || CurrentKind() != 0) return kRefused;
    rec[0] = value ? kEntryPairFlag : 0;
    return VerifyEqual(rec[0] != 0, value);
}

uint8_t ReadEntry48PairFlag(TerminalWork* r) {
    const uint8_t* rec = EntryPairRecord(ParseEntryPair(r));
    if (rec == nullptr || CurrentKind() != 0) return kRefused;
    AppendFlag(r, rec[0] != 0);
    return kShown;
}

// The 11-byte number field of the pair at column 4 and the sub 1-3 at column 7.
uint8_t* PairNumberField(const TerminalWork* r) {
    const uint8_t pair = ParseEntryPair(r);
    const uint8_t sub = ParseByteAt(r, 7, 1, 1, 3);
    if (pair == 0 || sub == 255) return nullptr;
    return g_PairNumbers356 + kPairNumberSubBytes * (sub - 1u) + kPairNumberBytes * (pair - 1u);
}

bool IsRepeatedDigit(const TerminalWork* r, uint8_t col, uint8_t n, char digit) {
    for (uint8_t i = 0; i < n; ++i) {
        if (FieldChar(r, static_cast<uint8_t>(col + i)) != digit) return false;
    }
    return true;
}

uint8_t SetEntry48PairNumber(TerminalWork* r) {
    uint8_t* field = PairNumberField(r);
    uint8_t digits = 0;
    while (digits < kPairNumberBytes &&
           platform::IsDigit(FieldChar(r, static_cast<uint8_t>(kPairNumberColumn + digits)))) {
        ++digits;
    }
    if (field == nullptr || digits < kPairNumberMinDigits) return kRefused;
    // Five zeros and five nines are kept as a field of zero bytes and of 0xFF bytes.
    if (digits == kFiveDigits && IsRepeatedDigit(r, kPairNumberColumn, kFiveDigits, '0')) {
        for (unsigned i = 0; i < kPairNumberBytes; ++i) field[i] = 0;
        return kStored;
    }
    if (digits == kFiveDigits && IsRepeatedDigit(r, kPairNumberColumn, kFiveDigits, '9')) {
        for (unsigned i = 0; i < kPairNumberBytes; ++i) field[i] = 0xFF;
        return kStored;
    }
    for (unsigned i = 0; i < kPairNumberBytes; ++i) field[i] = 0;
    for (uint8_t i = 0; i < digits; ++i) field[i] = static_cast<uint8_t>(FieldChar(r, kPairNumberColumn + i));
    for (uint8_t i = 0; i < digits; ++i) {
        if (field[i] != static_cast<uint8_t>(FieldChar(r, kPairNumberColumn + i))) return kReadBackDiffers;
    }
    return kStored;
}

uint8_t ReadEntry48PairNumber(TerminalWork* r) {
    const uint8_t* field = PairNumberField(r);
    if (field == nullptr) return kRefused;
    if (field[0] == 0 || field[0] == 0xFF) {
        const char digit = field[0] == 0 ? '0' : '9';
        for (uint8_t i = 0; i < kFiveDigits; ++i) AppendLineChar(r, digit);
        return kShown;
    }
    for (unsigned i = 0; i < kPairNumberBytes && field[i] != 0; ++i)
        AppendLineChar(r, static_cast<char>(field[i]));
    return kShown;
}

// ---- Slots 143 and 144: nibbles and the 48-entry reference of the 96 entries (643, 365, 734, 654) -

inline constexpr unsigned kEntry96Count = 96, kEntry96Size = 12, kEntry96NibbleSize = 4;

struct Entry96Nibble {
    uint8_t* Table;
    unsigned Size;
    uint8_t Byte;
    uint8_t FirstEntry;
    uint8_t LowestValue;
};

// By Kind: 643 bits 3-0 of byte 0 of the Entry96Record, 365 and 734 bits 3-0 of bytes 0 and 1 of
// the entry's g_Entry96Nibbles record (734 for entries 81-96 only).
constexpr Entry96Nibble kEntry96Nibbles[] = {
    {g_Entry96Records, kEntry96Size, 0, 1, 1},
    {g_Entry96Nibbles, kEntry96NibbleSize, 0, 1, 0},
    {g_Entry96Nibbles, kEntry96NibbleSize, 1, 81, 1},
};

const Entry96Nibble* Entry96NibbleOf(uint8_t kind) {
    return kind < std::size(kEntry96Nibbles) ? &kEntry96Nibbles[kind] : nullptr;
}

uint8_t* Entry96NibbleByte(const Entry96Nibble& n, unsigned entry) {
    uint8_t* rec = RecordAt1(n.Table, kEntry96Count, n.Size, entry);
    return rec == nullptr ? nullptr : rec + n.Byte;
}

uint8_t SetEntry96Value(TerminalWork* r) {
    const Entry96Nibble* n = Entry96NibbleOf(CurrentKind());
    if (n == nullptr) return kRefused;
    KeyRange keys{};
    if (ParseKeyRange2(r, n->FirstEntry, kEntry96Count, &keys) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 2, n->LowestValue, 15);
    if (value == 255) return kRefused;
    uint8_t result = kStored;
    for (unsigned e = keys.First; e <= keys.Last; ++e) {
        uint8_t* byte = Entry96NibbleByte(*n, e);
        if (byte != nullptr && StorePackedField(kFieldLowNibble, byte, value) != kStored)
            result = kReadBackDiffers;
    }
    return result;
}

uint8_t ReadEntry96Value(TerminalWork* r) {
    const Entry96Nibble* n = Entry96NibbleOf(CurrentKind());
    KeyRange keys{};
    if (n == nullptr || ParseKeyRange2(r, n->FirstEntry, kEntry96Count, &keys) != 0 || keys.DataColumn != 8) {
        return kRefused;
    }
    const uint8_t* byte = Entry96NibbleByte(*n, keys.First);
    if (byte == nullptr) return kRefused;
    AppendNumber(r, GetLowNibble(*byte), 2, 10);
    return kShown;
}

inline constexpr uint8_t kEntry96Ref48Byte = 6;
inline constexpr uint8_t kEntry48Count = 48;

uint8_t SetEntry96Ref48(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeyRange2(r, 1, kEntry96Count, &keys) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 2, 1, kEntry48Count);
    if (value == 255) return kRefused;
    uint8_t result = kStored;
    for (unsigned e = keys.First; e <= keys.Last; ++e) {
        uint8_t* rec = RecordAt1(g_Entry96Records, kEntry96Count, kEntry96Size, e);
        rec[kEntry96Ref48Byte] = value;
        if (rec[kEntry96Ref48Byte] != value) result = kReadBackDiffers;
    }
    return result;
}

uint8_t ReadEntry96Ref48(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeyRange2(r, 1, kEntry96Count, &keys) != 0 || keys.DataColumn != 8) return kRefused;
    const uint8_t* rec = RecordAt1(g_Entry96Records, kEntry96Count, kEntry96Size, keys.First);
    AppendNumber(r, rec[kEntry96Ref48Byte], 2, 10);
    return kShown;
}

// ---- Slot 145: two ports of an entry of the 96 entries (334) -------------------------------------

inline constexpr uint8_t kEntry96FirstPort = 8, kEntry96SecondPort = 9;

uint8_t SetEntry96Ports(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeyRange2(r, 1, kEntry96Count, &keys) != 0) return kRefused;
    const uint8_t secondColumn = static_cast<uint8_t>(keys.DataColumn + 4);
    const uint8_t first = ParseTerminalAt(r, keys.DataColumn);
    // A blank second port takes the first; one of fewer than three digits is refused, as its
    // parser would make another port of it.
    const bool secondBlank = IsFieldBlank(r, secondColumn);
    const uint8_t second = secondBlank ? first : ParseTerminalAt(r, secondColumn);
    if (first == kTerminalRefused || second == kTerminalRefused) return kRefused;
    if (!secondBlank && !platform::IsDigit(FieldChar(r, static_cast<uint8_t>(secondColumn + 2))))
        return kRefused;
    const uint8_t firstPort = TerminalToPortIndex(first), secondPort = TerminalToPortIndex(second);
    uint8_t result = kStored;
    for (unsigned e = keys.First; e <= keys.Last; ++e) {
        uint8_t* rec = RecordAt1(g_Entry96Records, kEntry96Count, kEntry96Size, e);
        rec[kEntry96FirstPort] = firstPort;
        rec[kEntry96SecondPort] = secondPort;
        if (rec[kEntry96FirstPort] != firstPort || rec[kEntry96SecondPort] != secondPort)
            result = kReadBackDiffers;
    }
    return result;
}

uint8_t ReadEntry96Ports(TerminalWork* r) {
    KeyRange keys{};
    if (ParseKeyRange2(r, 1, kEntry96Count, &keys) != 0 || keys.DataColumn != 8) return kRefused;
    const uint8_t* rec = RecordAt1(g_Entry96Records, kEntry96Count, kEntry96Size, keys.First);
    AppendTerminalNumber(r, rec[kEntry96FirstPort]);
    AppendComma(r);
    AppendTerminalNumber(r, rec[kEntry96SecondPort]);
    return kShown;
}

// ---- Slot 147: pairing of a port under another port (831) -----------------------------------------
//
// PortRecord byte 15 holds the port under which a port is paired (or, for a link of code 830, the
// second port of the link); bits 3-2 of byte 16 tell a link (1) from a pairing (3). The master's
// byte 2 of g_PortRecords12B and bit 5 of byte 2 of its terminal record hold its pairing state.

inline constexpr uint8_t kPairingKind = 2;
inline constexpr unsigned kPairingScanPorts = 128;
inline constexpr uint8_t kPairedUnderByte = 15, kPairingModeByte = 16;
inline constexpr uint8_t kModeLink = 1, kModePairing = 3;
inline constexpr uint8_t kPairingLowBits = 0x0C;  // bits 3-2 = 3, bits 1-0 = 0
inline constexpr uint8_t kMasterPairingByte = 2;
inline constexpr uint8_t kTerminalPairingBit = 0x20;
inline constexpr uint8_t kPairedPortKeys[] = {33, 34, 35, 36};

// 1 when one of PortRecords 1-128 has byte 15 equal to the port.
bool HasPortsUnder(uint8_t port) {
    for (unsigned i = 1; i <= kPairingScanPorts; ++i) {
        if (PortRecord(i)[kPairedUnderByte] == port) return true;
    }
    return false;
}

// Empties the first link entry that holds the port, or every one.
void ClearLinkEntriesOf(unsigned port, bool every) {
    for (uint8_t& entry : g_PortLinkEntries) {
        if (entry != port) continue;
        entry = 0;
        if (!every) return;
    }
}

// The master no longer has the port paired under it. A master byte that names no port of the
// tables is left alone.
void ReleaseMasterState(uint8_t master, uint8_t port) {
    uint8_t* rec = RecordAt1(g_PortRecords12B, kPortCount, kPortRecords12Size, master);
    TerminalWork* work = GetTerminalWork(master);
    if (rec == nullptr || work == nullptr) return;
    if (rec[kMasterPairingByte] != port) work->PortState[2] &= static_cast<uint8_t>(~kTerminalPairingBit);
    rec[kMasterPairingByte] = 0;
}

// Port A at column 4, port B at column 8 (1dd 01-56, 2dd 01-48, 000 for B's release); B is paired
// under A. The terminal keying the command may be either port: every command of the program is
// keyed on terminal 1, so refusing it would lose the pairing of port 101 on every import.
uint8_t SetPortPairing(TerminalWork* r) {
    const uint8_t a = ParseTerminalAt(r, 4, ParseOrdinaryTerminalNumber);
    const uint8_t b = ParseTerminalAt(r, 8, ParseOrdinaryTerminalNumber);
    if (CurrentKind() != kPairingKind || a == 0 || a == kTerminalRefused || b == kTerminalRefused)
        return kRefused;
    const uint8_t portA = TerminalToPortIndex(a);
    const uint8_t portB = TerminalToPortIndex(b);  // 0 for 000
    uint8_t* recA = PortRecord(portA);
    if (portB == portA || recA[kPairedUnderByte] != 0) return kRefused;
    if (portB != 0 && HasPortsUnder(portB)) return kRefused;

    // B leaves the master it is paired under (or the link it is the first port of).
    if (portB != 0) {
        const uint8_t* recB = PortRecord(portB);
        const uint8_t master = recB[kPairedUnderByte];
        if (master != 0) {
            if (GetBits32(recB[kPairingModeByte]) == kModeLink) ClearLinkEntriesOf(portB, false);
            ReleaseMasterState(master, portB);
        }
    }
    // A's earlier ports are released.
    for (unsigned i = 1; i <= kPairingScanPorts; ++i) {
        uint8_t* rec = PortRecord(i);
        if (rec[kPairedUnderByte] != portA) continue;
        if (GetBits32(rec[kPairingModeByte]) == kModeLink) ClearLinkEntriesOf(i, true);
        ReleaseMasterState(portA, portB);
        rec[kPairedUnderByte] = 0;
        rec[kPairingModeByte] &= 0xF0;
    }
    if (portB == 0) return kStored;

    uint8_t* recB = PortRecord(portB);
    recB[kPairedUnderByte] = portA;
    recB[kPairingModeByte] = static_cast<uint8_t>((recB[kPairingModeByte] & 0xF0) | kPairingLowBits);
    const uint8_t result =
        (recB[kPairedUnderByte] == portA && (recB[kPairingModeByte] & 0x0F) == kPairingLowBits)
            ? kStored
            : kReadBackDiffers;
    for (uint8_t key : kPairedPortKeys) ClearStationKey(portB, key);
    return result;
}

uint8_t ReadPortPairing(TerminalWork* r) {
    const uint8_t a = ParseTerminalAt(r, 4, ParseOrdinaryTerminalNumber);
    if (CurrentKind() != kPairingKind || a == 0 || a == kTerminalRefused) return kRefused;
    const uint8_t portA = TerminalToPortIndex(a);
    for (unsigned i = 1; i <= kPairingScanPorts; ++i) {
        const uint8_t* rec = PortRecord(i);
        if (rec[kPairedUnderByte] == portA && GetBits32(rec[kPairingModeByte]) == kModePairing) {
            AppendTerminalNumber(r, static_cast<uint8_t>(i));
            return kShown;
        }
    }
    AppendTerminalNumber(r, 0);
    return kShown;
}

// ---- Slot 148: byte 7 of g_PortRecords12B per port (9301) -----------------------------------------

inline constexpr uint8_t kPortNibbleByte = 7;

uint8_t* PortRecord12B(uint8_t port) {
    return RecordAt1(g_PortRecords12B, kPortCount, kPortRecords12Size, port);
}

uint8_t SetPortNibble(TerminalWork* r) {
    KeyRange keys{};
    if (ParsePortKeys(r, ParseTerminalNumberNo8, &keys) != 0 || keys.First == 0) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 2, 0, 15);
    if (value == 255) return kRefused;
    uint8_t result = kStored;
    ForEachPortInRange(keys.First, keys.Last, [&](uint8_t port) {
        uint8_t* rec = PortRecord12B(port);
        if (rec == nullptr) return 0;
        rec[kPortNibbleByte] = value;
        if (rec[kPortNibbleByte] != value) result = kReadBackDiffers;
        return 0;  // the range goes on
    });
    return result;
}

uint8_t ReadPortNibble(TerminalWork* r) {
    KeyRange keys{};
    if (ParsePortKeys(r, ParseTerminalNumberNo8, &keys) != 0 || keys.First == 0 || keys.DataColumn != 9) {
        return kRefused;
    }
    const uint8_t* rec = PortRecord12B(TerminalToPortIndex(keys.First));
    if (rec == nullptr) return kRefused;
    AppendNumber(r, rec[kPortNibbleByte], 2, 10);
    return kShown;
}

// ---- Slot 149: small per-port settings chosen by Kind -----------------------------------------------

inline constexpr uint8_t kFirst157 = 57, kLast157 = 60;          // terminals 157-160
inline constexpr uint8_t kFirst149 = 49, kLast149 = 56;          // terminals 149-156
inline constexpr uint8_t kFirstThirdRange = 109;                 // terminal 301
inline constexpr unsigned kPortGroups = 26, kPortGroupSize = 4;  // g_PortGroupValues743
inline constexpr unsigned kPortRecords4Count = 128, kPortRecords4Size = 4;
inline constexpr unsigned kPortRecords126Size = 126;

// Rules of a Kind besides its parser and value range.
enum : uint8_t {
    kPass157 = 0x01,          // 157-160 inside a range are passed over
    kRefuse157Ends = 0x02,    // 157-160 refused as an end
    kGroupFirstPorts = 0x04,  // ends are first ports of 4-port groups; the record is the group
    kRefuse149Ends = 0x08,    // 149-156 refused as an end
    kNoMiddleOn3dd = 0x10,    // values 1 and 2 refused when an end is a 3dd port
    kNotify = 0x20,           // NotifyWordTableChanged after each port
};

inline void SetBit0(uint8_t value, uint8_t* byte) {
    *byte = static_cast<uint8_t>((*byte & 0xFE) | (value & 1));
}
inline uint8_t GetBit0(uint8_t byte) {
    return byte & 1;
}
inline constexpr PackedField kFieldBit0{SetBit0, GetBit0};
inline constexpr PackedField kFieldBits21{SetBits21, GetBits21};

struct PortSetting {
    uint8_t Kind;
    TerminalParser Parse;
    uint8_t Rules;
    uint8_t Lowest, Highest;
    uint8_t* Table;
    unsigned Count, Size;
    uint8_t Byte;
    PackedField Field;
};

// clang-format off
constexpr PortSetting kPortSettings[] = {
    // Kind, parser, rules, values, table, records, record size, byte, field
    {1,  ParseOrdinaryTerminalNumber, kPass157, 0, 1,
         g_PortRecords12A, kPortCount, kPortRecords12Size, 2, kFieldBits76},                 // 829
    {2,  ParseTerminalNumber108, 0, 0, 3,
         g_PortRecords12B, kPortCount, kPortRecords12Size, 0, kFieldBits32},                 // 9287
    {3,  ParseTerminalNumber108, 0, 0, 2,
         g_PortRecords, kPortCount, kPortRecordSize, 3, kFieldBits76},                       // 303
    {4,  ParseOrdinaryTerminalNumber, kPass157, 0, 1,
         g_PortRecords12B, kPortCount, kPortRecords12Size, 11, kFieldBit0},                  // 315
    {5,  ParseTerminalNumber, 0, 0, 2,
         g_PortRecords, kPortCount, kPortRecordSize, 44, kFieldBits32},                      // 387
    {6,  ParseTerminalNumber, kNoMiddleOn3dd, 0, 3,
         g_PortRecords126, kPortCount, kPortRecords126Size, 0, kFieldBits21},                // 183
    {8,  ParseOrdinaryTerminalNumber, kPass157, 0, 7,
         g_PortRecords, kPortCount, kPortRecordSize, 45, kFieldBits210},                     // 818
    {9,  ParseTerminalNumber, 0, 0, 3,
         g_PortRecords12A, kPortCount, kPortRecords12Size, 2, kFieldBits54},                 // 722
    {10, ParseOrdinaryTerminalNumber, kPass157 | kNotify, 0, 8,
         g_PortRecords, kPortCount, kPortRecordSize, 46, kFieldLowNibble},                   // 805
    {11, ParseOrdinaryTerminalNumber, kPass157 | kNotify, 0, 8,
         g_PortRecords, kPortCount, kPortRecordSize, 46, kFieldHighNibble},                  // 806
    {12, ParseTerminalNumber, 0, 0, 2,
         g_PortRecords, kPortCount, kPortRecordSize, 47, kFieldBits76},                      // 421
    {13, ParseTerminalNumber, 0, 0, 2,
         g_PortRecords12A, kPortCount, kPortRecords12Size, 6, kFieldBits32},                 // 9144
    {14, ParseTerminalNumber, kPass157 | kRefuse157Ends, 0, 2,
         g_PortRecords12A, kPortCount, kPortRecords12Size, 5, kFieldBits76},                 // 9153
    {15, ParseTerminalNumber108, kGroupFirstPorts | kNotify, 1, 7,
         g_PortGroupValues743, kPortGroups, kPortGroupSize, 0, kFieldLowNibble},             // 743
    {16, ParseTerminalNumber108, kGroupFirstPorts | kNotify, 1, 7,
         g_PortGroupValues743, kPortGroups, kPortGroupSize, 0, kFieldHighNibble},            // 744
    {17, ParseOrdinaryTerminalNumber, kRefuse149Ends | kNotify, 1, 8,
         g_PortRecords4, kPortRecords4Count, kPortRecords4Size, 0, kFieldLowNibble},         // 874
    {18, ParseOrdinaryTerminalNumber, kRefuse149Ends | kNotify, 1, 8,
         g_PortRecords4, kPortRecords4Count, kPortRecords4Size, 0, kFieldHighNibble},        // 875
    {19, ParseOrdinaryTerminalNumber, kRefuse149Ends | kNotify, 1, 8,
         g_PortRecords4, kPortRecords4Count, kPortRecords4Size, 2, kFieldLowNibble},         // 876
    {20, ParseOrdinaryTerminalNumber, kRefuse149Ends | kNotify, 1, 8,
         g_PortRecords4, kPortRecords4Count, kPortRecords4Size, 1, kFieldLowNibble},         // 878
    {21, ParseOrdinaryTerminalNumber, kRefuse149Ends | kNotify, 1, 8,
         g_PortRecords4, kPortRecords4Count, kPortRecords4Size, 1, kFieldHighNibble},        // 879
};
// clang-format on

const PortSetting* PortSettingOf(uint8_t kind) {
    for (const PortSetting& s : kPortSettings) {
        if (s.Kind == kind) return &s;
    }
    return nullptr;
}

bool Is157To160(uint8_t n) {
    return n >= kFirst157 && n <= kLast157;
}

// An end of the key range that the Kind takes.
bool IsAcceptedEnd(const PortSetting& s, uint8_t n) {
    if (n == 0) return false;
    if ((s.Rules & kRefuse157Ends) && Is157To160(n)) return false;
    if ((s.Rules & kRefuse149Ends) && n >= kFirst149 && n <= kLast149) return false;
    if ((s.Rules & kGroupFirstPorts) && CheckGroupFirstPort(n) == kTerminalRefused) return false;
    return true;
}

// Keys of the command: 0 and the range when both ends are accepted.
uint8_t ParsePortSettingKeys(const TerminalWork* r, const PortSetting& s, KeyRange* keys) {
    if (ParsePortKeys(r, s.Parse, keys) != 0) return kRefused;
    return IsAcceptedEnd(s, keys->First) && IsAcceptedEnd(s, keys->Last) ? 0 : kRefused;
}

// The setting's byte for terminal n; nullptr when the terminal is passed over.
uint8_t* PortSettingByte(const PortSetting& s, uint8_t n) {
    if ((s.Rules & kPass157) && Is157To160(n)) return nullptr;
    unsigned record;
    if (s.Rules & kGroupFirstPorts) {
        if (n % 4 != 1) return nullptr;
        record = PortToGroupNumber(n);
    } else {
        record = TerminalToPortIndex(n);
    }
    uint8_t* rec = RecordAt1(s.Table, s.Count, s.Size, record);
    return rec == nullptr ? nullptr : rec + s.Byte;
}

uint8_t SetSlot149(TerminalWork* r) {
    const PortSetting* s = PortSettingOf(CurrentKind());
    KeyRange keys{};
    if (s == nullptr || ParsePortSettingKeys(r, *s, &keys) != 0) return kRefused;
    const uint8_t value = ParseByteAt(r, keys.DataColumn, 1, s->Lowest, s->Highest);
    if (value == 255) return kRefused;
    if ((s->Rules & kNoMiddleOn3dd) && (value == 1 || value == 2) &&
        (keys.First >= kFirstThirdRange || keys.Last >= kFirstThirdRange)) {
        return kRefused;
    }
    uint8_t result = kStored;
    for (unsigned n = keys.First; n <= keys.Last; ++n) {
        uint8_t* byte = PortSettingByte(*s, static_cast<uint8_t>(n));
        if (byte == nullptr) continue;
        if (StorePackedField(s->Field, byte, value) != kStored) result = kReadBackDiffers;
        if (s->Rules & kNotify) NotifyWordTableChanged();
    }
    return result;
}

uint8_t ReadSlot149(TerminalWork* r) {
    const PortSetting* s = PortSettingOf(CurrentKind());
    KeyRange keys{};
    if (s == nullptr || ParsePortSettingKeys(r, *s, &keys) != 0 || keys.DataColumn != 9) return kRefused;
    const uint8_t* byte = PortSettingByte(*s, keys.First);
    if (byte == nullptr) return kRefused;
    AppendDigit(r, s->Field.Get(*byte));
    return kShown;
}

}  // namespace

extern const HandlerPair g_HandlerSlots140[10] = {
    {RefuseCommand, AcceptCommand},                 // 140 (selected by no row)
    {SetEntry48PairFlag, ReadEntry48PairFlag},      // 141
    {SetEntry48PairNumber, ReadEntry48PairNumber},  // 142
    {SetEntry96Value, ReadEntry96Value},            // 143
    {SetEntry96Ref48, ReadEntry96Ref48},            // 144
    {SetEntry96Ports, ReadEntry96Ports},            // 145
    kRefusingPair,                                  // 146 (selected by no row)
    {SetPortPairing, ReadPortPairing},              // 147
    {SetPortNibble, ReadPortNibble},                // 148
    {SetSlot149, ReadSlot149},                      // 149
};

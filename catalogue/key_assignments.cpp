/*
 * Converts programmable key assignments to labels and to letter-and-value text, and decodes that
 * text back into the key records. An assignment is a two-byte kind and value entry in a station's
 * key record or multima key record. The constexpr label tables feed KindLabel, which lays station,
 * entry or box digits over a kind's label for the web set (FormatKeyLabel) or the i-command set
 * (FormatKeyFunction). Store-form lines pass through StoreKeyAssignmentText and
 * ReadKeyAssignmentText; the i-command catalogue is walked by RenderICommands and ApplyICommands,
 * one line at a time through the shared g_ICommandWork and g_ICommandValue fields, which are
 * blanked between lines. Lock arrays parallel to the records are cleared before a store, set when
 * a value is empty or unknown, and make a key read back as the locked text. An i92 key fixed by
 * its port's telephone-type layout reads as the layout's assignment, and neither store path writes
 * it.
 */
#include "catalogue/key_assignments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "catalogue/group_walkers.h"
#include "catalogue/line_buffer.h"
#include "engine/conversions.h"
#include "engine/image.h"
#include "engine/station_keys.h"

// One lock flag per station key, at [station-1][key-1]; nonzero makes the key show the locked
// text. It is reached only through StationKeyLock, which hands out a flag only where
// StationKeyEntry finds the key.
uint32_t g_StationKeyLocks[kKeyStations][kStationKeyCount];
// The multima counterpart, one byte per key at [station-1][bank-1][key-1], reached only through
// MultimaKeyLock.
uint8_t g_MultimaKeyLocks[kKeyStations][kMultimaBanks][kMultimaBankKeys];
// Indexed in GetFixedKeyAssignment by the low six bits of byte 2 of a station's port record; its
// DIL, CLI, CLD and park lists decide which keys are fixed.
FixedKeyLayout g_FixedKeyLayouts[kTelephoneTypes];
// Holds one i-command line at a time: the catalogue key text, with the label written after its "-"
// on render, or the template filled with the value on apply.
char g_ICommandWork[kICommandWorkChars];
// The value text ("B,1F" and the like) of the line in g_ICommandWork; RenderICommand writes it
// from column 0.
char g_ICommandValue[kICommandWorkChars];

namespace {

// ---- Label tables ----------------------------------------------------------------------------

// Label texts, code page 932.
constexpr const char* kLabelNotRegistered = "\x93\x6f\x98\x5e\x82\xc8\x82\xb5";  // 登録なし
constexpr const char* kLabelOneTouch = "\x93\xe0\x90\xfc\xdc\xdd\xc0\xaf\xc1:";  // 内線ﾜﾝﾀｯﾁ:
constexpr const char* kLabelSpeedDial = "\x92\x5a\x8f\x6b :";                    // 短縮 :
constexpr const char* kLabelSpeedDialShort = "\x92\x5a\x8f\x6b:";                // 短縮:
constexpr const char* kLabelBox = "\xce\xde\xaf\xb8\xbd:";                       // ﾎﾞｯｸｽ:
constexpr const char* kLabelDil = "DILIN:";
constexpr const char* kLabelPark = "\xca\xdf\xb0\xb8:";                   // ﾊﾟｰｸ:
constexpr const char* kLabelCli = "\x92\x85\x90\x4dI:";                   // 着信I:
constexpr const char* kLabelCld = "\x92\x85\x90\x4d\x44:";                // 着信D:
constexpr char kLabelLocked[] = "\x95\xcf\x8d\x58\x95\x73\x89\xc2 c";     // 変更不可 c
constexpr char kDisplayLocked[] = "\x95\xcf\x8d\x58\x95\x73\x89\xc2  c";  // 変更不可  c
constexpr const char* kLabelDialPrefix = "<\xc0\xde\xb2\xd4\xd9:";        // <ﾀﾞｲﾔﾙ:
constexpr const char* kDialKeyTexts[] = {
    "<\x8d\xc4\x94\xad\x90\x4d>",                           // 13 <再発信>
    "<\x92\x5a\x8f\x6b/\x93\x64\x98\x62\x92\xa0>",          // 14 <短縮/電話帳>
    "<\x95\xdb\x97\xaf>",                                   // 15 <保留>
    "<  i  >",                                              // 16
    "<\x91\xe3\x97\x9d\x89\x9e\x93\x9a/\x90\xd8\x91\xd6>",  // 17 <代理応答/切替>
    "<\xcc\xaf\xb8/\xb8\xd8\xb1>",                          // 18 <ﾌｯｸ/ｸﾘｱ>
    "<\xbe\xdd\xc0\xb0\xb7\xb0>",                           // 19 <ｾﾝﾀｰｷｰ>
    "<\x93\xe0\x90\xfc>",                                   // 20 <内線>
};
constexpr uint8_t kFirstNamedDialKey = 13;

// A row with the Japanese label `text`, blank-filled; from `zeroFrom` on the fill is zero bytes.
constexpr KeyLabelRow MakeLabelRow(uint8_t code, const char* text, unsigned zeroFrom = kKeyLabelBytes) {
    // Value-initialised, so every Code byte after the first stays 0.
    KeyLabelRow row{};
    row.Code[0] = code;
    // Every label of the row is blank-filled first; only the Japanese label gets text.
    for (auto& label : row.Labels) {
        for (char& c : label) c = ' ';
    }
    char* label = row.Labels[kKeyLabelJapanese];
    unsigned n = 0;
    // Text is cut at kKeyLabelBytes and no NUL is added, so labels are fixed-width fields rather
    // than C strings.
    for (const char* p = text; *p != '\0' && n < kKeyLabelBytes; ++p) label[n++] = *p;
    // The i-command speed-dial row passes kKeyLabelBytes - 1, so only its last byte becomes 0
    // instead of a blank.
    for (unsigned i = zeroFrom; i < kKeyLabelBytes; ++i) label[i] = '\0';
    return row;
}

// Both sets list the same kinds in the same order; they differ only in the speed-dial row, whose
// i-command text is shorter and ends in a zero byte.
constexpr std::array<KeyLabelRow, kKeyKindLabelRows> BuildKindLabels(bool icommand) {
    return {{
        MakeLabelRow(kKeyKindNone, kLabelNotRegistered),
        MakeLabelRow(kKeyKindStation, kLabelOneTouch),
        icommand ? MakeLabelRow(kKeyKindSpeedDialEntry, kLabelSpeedDialShort, kKeyLabelBytes - 1)
                 : MakeLabelRow(kKeyKindSpeedDialEntry, kLabelSpeedDial),
        MakeLabelRow(kKeyKindBox, kLabelBox),
        MakeLabelRow(kKeyKindDil, kLabelDil),
        MakeLabelRow(kKeyKindPark, kLabelPark),
        MakeLabelRow(kKeyKindCli, kLabelCli),
        MakeLabelRow(kKeyKindCld, kLabelCld),
    }};
}

constexpr std::array<KeyLabelRow, kDialKeyLabelRows> BuildDialKeyLabels(bool icommand) {
    std::array<KeyLabelRow, kDialKeyLabelRows> rows{};
    // Row 0 (no dial key) is an empty, all-blank label for the web set and bracketed blanks for
    // the i-command set.
    rows[0] = MakeLabelRow(0, icommand ? "<       >" : "");
    constexpr char kDialChars[] = "1234567890*#";
    // Codes 1-12 get the dial prefix, one character of kDialChars and ">": code 10 takes
    // kDialChars[9], which is '0'.
    for (unsigned code = 1; code < kFirstNamedDialKey; ++code) {
        char text[16] = {};
        unsigned n = 0;
        for (const char* p = kLabelDialPrefix; *p != '\0'; ++p) text[n++] = *p;
        text[n++] = kDialChars[code - 1];
        text[n++] = '>';
        rows[code] = MakeLabelRow(static_cast<uint8_t>(code), text);
    }
    // Codes from 13 on index kDialKeyTexts by code - 13; its eight texts cover codes 13-20, so
    // kDialKeyLabelRows may not exceed 21.
    for (unsigned code = kFirstNamedDialKey; code < kDialKeyLabelRows; ++code) {
        rows[code] = MakeLabelRow(static_cast<uint8_t>(code), kDialKeyTexts[code - kFirstNamedDialKey]);
    }
    return rows;
}

// Web labels go to FormatKeyLabel and ReadKeyAssignmentText; i-command labels go to
// FormatKeyFunction, whose label starts one column earlier for speed-dial digits.
enum class LabelSet { Web, ICommand };

// Linear search on Code[0]; a kind no row lists gives nullptr, which KindLabel's copy turns into a
// blank label.
const char* KindLabelText(uint8_t kind, LabelSet set) {
    for (const KeyLabelRow& row : set == LabelSet::Web ? g_KeyKindLabels : g_ICommandKindLabels) {
        if (row.Code[0] == kind) return row.Labels[kKeyLabelJapanese];
    }
    return nullptr;
}

// Rows of the function tables A-D (kinds 12, 0x7C, 0x8C, 0x9C; kind 28 uses D from row 20).
struct FunctionTable {
    // Function number of row 0; row r shows the label of function FirstFunction + r, so table B
    // row 5 is function 705.
    uint16_t FirstFunction;
    uint8_t Rows;
};
constexpr FunctionTable kFunctionTableA{0, 17}, kFunctionTableB{700, 36}, kFunctionTableC{800, 100},
    kFunctionTableD{900, 100};
// Night keys read table D from row 19, so night value 6 shows row 25, function 925; this matches
// "G," text, which stores the number minus 919.
constexpr unsigned kNightFirstRow = 19;

// The label of row `row`; nullptr beyond the table.
const char* FunctionLabelText(const FunctionTable& table, unsigned row) {
    // Rows come from BcdNumber, so nibbles above 9 can reach past the table; row 17 of table A,
    // for example, gives nullptr and a blank label.
    if (row >= table.Rows) return nullptr;
    const KeyLabelRow* r = GetKeyFunctionLabelRow(static_cast<uint16_t>(table.FirstFunction + row));
    return r != nullptr ? r->Labels[kKeyLabelJapanese] : nullptr;
}

unsigned BcdNumber(uint8_t b) {
    // Reads a BCD byte as decimal: 0x27 gives 27. Nibbles above 9 are not rejected: 0x1F gives 10
    // + 15 = 25.
    return (b >> 4) * 10u + (b & 0x0F);
}

// Dial character of a speed-dial code nibble; the i-command display shows 14 as "H".
char SpeedDialNibbleChar(uint8_t nibble, LabelSet set) {
    // Nibble 0 shows as a blank, 1-9 as their digits, 10 as '0', then '*', '#', 'P', '-', 'M' for
    // 11-15.
    constexpr char kChars[] = " 1234567890*#P-M";
    if (nibble == 14 && set == LabelSet::ICommand) return 'H';
    return kChars[nibble & 0x0F];
}

void PutDigits(char* label, unsigned pos, unsigned number, unsigned count) {
    // Writes exactly `count` digits right-aligned from pos, keeping leading zeros and dropping
    // higher digits: 1234 with count 3 gives "234".
    for (unsigned i = count; i-- > 0;) {
        label[pos + i] = static_cast<char>('0' + number % 10);
        number /= 10;
    }
}

// The 15 label bytes of (kind, value), digits laid over; false for a kind without a label. A
// function number beyond its table and a key-digit code above 20 have a blank label.
bool KindLabel(uint8_t kind, uint8_t value, LabelSet set, char* label) {
    // The number shown for a speed-dial entry; for other kinds it is just the value byte.
    unsigned entry = value;
    // With both speed-dial bits set, the kind's low six bits are the high byte of the entry: low
    // bits 1 and value 0x2C give entry 300, shown as "0300".
    if ((kind & kKeyKindSpeedDialBits) == kKeyKindSpeedDialBits) {
        entry = ((kind & 0x3Fu) << 8) | value;
        kind = kKeyKindSpeedDialEntry;
    } else if (kind > 0xAB) {
        return false;
    }
    const bool icommand = set == LabelSet::ICommand;
    // Copies all kKeyLabelBytes bytes; a missing label (nullptr) gives a blank field, and the case
    // still reports a label.
    const auto copy = [label](const char* text) {
        if (text != nullptr) {
            std::memcpy(label, text, kKeyLabelBytes);
        } else {
            std::memset(label, ' ', kKeyLabelBytes);
        }
    };
    switch (kind) {
        case kKeyKindNone:
            copy(KindLabelText(kind, set));
            return true;
        case kKeyKindStation:
            copy(KindLabelText(kind, set));
            // The key index is turned back into its station number in three digits from column 10:
            // index 57 shows "301".
            PutDigits(label, 10, KeyIndexToStation(value), 3);
            return true;
        case kKeyKindSpeedDialEntry:
            copy(KindLabelText(kind, set));
            // The i-command speed-dial label is one byte shorter, so its digits start at column 5
            // instead of 6.
            PutDigits(label, icommand ? 5 : 6, entry, 4);
            return true;
        case kKeyKindFunction:
            // The value is a BCD row number: 0x12 shows row 12 of table A.
            copy(FunctionLabelText(kFunctionTableA, BcdNumber(value)));
            return true;
        case 0x7C:
            copy(FunctionLabelText(kFunctionTableB, BcdNumber(value)));
            return true;
        case 0x8C:
            copy(FunctionLabelText(kFunctionTableC, BcdNumber(value)));
            return true;
        case 0x9C:
            copy(FunctionLabelText(kFunctionTableD, BcdNumber(value)));
            return true;
        case kKeyKindNight:
            copy(FunctionLabelText(kFunctionTableD, kNightFirstRow + BcdNumber(value)));
            return true;
        case kKeyKindBox:
            copy(KindLabelText(kind, set));
            // Special boxes show '8' and two digits: kBoxSpecialFirst + 3 shows "803".
            if (value >= kBoxSpecialFirst) {
                label[6] = '8';
                PutDigits(label, 7, value - kBoxSpecialFirst, 2);
            } else {
                PutDigits(label, 6, KeyIndexToStation(value), 3);
            }
            return true;
        case kKeyKindDialKey: {
            const auto& rows = icommand ? g_ICommandDialKeyLabels : g_DialKeyLabels;
            // Codes past the table give a blank label.
            copy(value < rows.size() ? rows[value].Labels[kKeyLabelJapanese] : nullptr);
            return true;
        }
        case kKeyKindDil:
        case kKeyKindCli:
        case kKeyKindCld:
            copy(KindLabelText(kind, set));
            PutDigits(label, 6, value, 2);
            return true;
        case kKeyKindPark:
            copy(KindLabelText(kind, set));
            PutDigits(label, 5, value, 2);
            return true;
        default:
            break;
    }
    // Reached only by kinds without a case; of those, only kinds whose low nibble is the
    // speed-dial kind get a label.
    if ((kind & 0x0F) != kKeyKindSpeedDialEntry) return false;
    // A three-digit speed-dial code: the kind's high nibble, the value's low and high nibbles.
    copy(KindLabelText(kKeyKindSpeedDialEntry, set));
    const unsigned at = icommand ? 5 : 6;
    // Kind high nibble 2 with value 0x31 shows "213": the value's low nibble is placed before its
    // high nibble.
    label[at] = SpeedDialNibbleChar(kind >> 4, set);
    label[at + 1] = SpeedDialNibbleChar(value & 0x0F, set);
    label[at + 2] = SpeedDialNibbleChar(value >> 4, set);
    return true;
}

// ---- Key tables ------------------------------------------------------------------------------

uint8_t* StationKeyEntry(unsigned station, unsigned key) {
    // Two bytes per key, kind then value; key k of a station is at offset 2 * (k - 1).
    uint8_t* record = StationKeyRecord(station);  // nullptr outside 1-128
    return (record != nullptr && key >= 1 && key <= kStationKeyCount) ? record + 2 * (key - 1) : nullptr;
}
uint8_t* MultimaKeyEntry(unsigned station, unsigned bank, unsigned key) {
    // Banks of kMultimaBankKeys keys lie end to end, so bank 2 key 3 is entry kMultimaBankKeys +
    // 2.
    uint8_t* record = Record1<kMultimaRecordSize>(g_MultimaKeys, station);
    if (record == nullptr || bank < 1 || bank > kMultimaBanks || key < 1 || key > kMultimaBankKeys)
        return nullptr;
    return record + 2 * (kMultimaBankKeys * (bank - 1) + (key - 1));
}
uint32_t* StationKeyLock(unsigned station, unsigned key) {
    // A lock is returned only where the key's entry exists, so the lock arrays are only indexed
    // with station and key values that passed the record's checks.
    return StationKeyEntry(station, key) != nullptr ? &g_StationKeyLocks[station - 1][key - 1] : nullptr;
}
uint8_t* MultimaKeyLock(unsigned station, unsigned bank, unsigned key) {
    return MultimaKeyEntry(station, bank, key) != nullptr ? &g_MultimaKeyLocks[station - 1][bank - 1][key - 1]
                                                          : nullptr;
}

// ---- Text positions --------------------------------------------------------------------------

// The character at pos; the end of the text (NUL) at or past it.
char At(std::string_view text, size_t pos) {
    // Positions past the text read as NUL, so short lines decode their missing characters as NUL
    // instead of reading past the view.
    return pos < text.size() ? text[pos] : '\0';
}
int DigitAt(std::string_view text, size_t pos) {
    // Non-digits are not rejected: 'A' gives 17 and a missing character gives -48.
    return At(text, pos) - '0';
}
int NumberAt(std::string_view text, size_t pos, unsigned count) {
    int n = 0;
    // "123" gives 123; a missing or non-digit character adds an out-of-range term, so callers
    // check results with ranges or DigitsAt.
    for (unsigned i = 0; i < count; ++i) n = n * 10 + DigitAt(text, pos + i);
    return n;
}
bool DigitsAt(std::string_view text, size_t pos, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        const char c = At(text, pos + i);
        if (c < '0' || c > '9') return false;
    }
    return true;
}
uint8_t HexByteAt(std::string_view text, size_t pos) {
    // High nibble from pos, low nibble from pos + 1.
    return static_cast<uint8_t>((HexDigitToNibble(At(text, pos)) << 4) | HexDigitToNibble(At(text, pos + 1)));
}
uint8_t StationIndexAt(std::string_view text, size_t pos) {
    // "301" gives key index 57; a negative number from a short text, or any unmapped number, gives
    // 0, which no key record accepts.
    const int station = NumberAt(text, pos, 3);
    return station >= 0 && station <= 999 ? MapStationToKeyIndex(static_cast<uint16_t>(station)) : 0;
}
bool InRange(int n, int lo, int hi) {
    return n >= lo && n <= hi;
}

// ---- Value decoding --------------------------------------------------------------------------

enum class Decoded : uint8_t {
    Entry,    // (kind, value) to store
    Nothing,  // the value does not decode: store nothing
    Empty,    // no letter
    Unknown,  // an unlisted letter
};
// Store checks that a speed-dial entry exists and that F and H station numbers lie in listed
// ranges; Apply skips these checks, and only Apply takes box numbers "8xx".
enum class DecodeMode : uint8_t { Store, Apply };

// Decodes the value letter at `letter` and its characters from letter + 2.
Decoded DecodeValue(std::string_view text, size_t letter, DecodeMode mode, uint8_t* kind, uint8_t* value) {
    // Value characters start two past the letter, leaving one separator column: in "B,1F" the hex
    // digits are "1F".
    const size_t c = letter + 2;
    const bool apply = mode == DecodeMode::Apply;
    switch (At(text, letter)) {
        case '\0':
            return Decoded::Empty;
        case '0':
        case '1': {
            // Exactly four decimal digits are needed; anything else stores nothing.
            if (!DigitsAt(text, c, 4)) return Decoded::Nothing;
            // Entry 300 is stored as kind kKeyKindSpeedDialBits | 1 and value 44, the form
            // KindLabel and FormatKeyValueText read back.
            const unsigned entry = static_cast<unsigned>(NumberAt(text, c, 4));
            if (!apply) {
                // Store only: the entry's speed-dial record must exist and its first byte must be
                // nonzero.
                const uint8_t* record = SpeedDialRecord(entry);
                if (record == nullptr || record[0] == 0) return Decoded::Nothing;
            }
            *kind = static_cast<uint8_t>(kKeyKindSpeedDialBits | (entry >> 8));
            *value = static_cast<uint8_t>(entry);
            return Decoded::Entry;
        }
        case 'A':
            *kind = kKeyKindNone;
            *value = 0;
            return Decoded::Entry;
        // Two hex digits give the function value: "B,1F" stores kind 12, value 0x1F.
        case 'B':
            *kind = kKeyKindFunction;
            *value = HexByteAt(text, c);
            return Decoded::Entry;
        // One hex digit becomes the kind's high nibble: "C,812" stores kind 0x8C, value 0x12, the
        // same text FormatKeyValueText writes for that entry.
        case 'C':
            *kind = static_cast<uint8_t>((HexDigitToNibble(At(text, c)) << 4) | kKeyKindFunction);
            *value = HexByteAt(text, c + 1);
            return Decoded::Entry;
        case 'E':
            *kind = kKeyKindDialKey;
            *value = KeyDigitCharToCode(At(text, c));
            return Decoded::Entry;
        // Store takes stations 101-200 and 301-378, but StationIndexAt maps only some of them: 170
        // passes the check yet stores index 0.
        case 'F': {
            const int h = NumberAt(text, c, 3);
            if (!apply && !InRange(h, 101, 200) && !InRange(h, 301, 378)) return Decoded::Nothing;
            *kind = kKeyKindStation;
            *value = StationIndexAt(text, c);
            return Decoded::Entry;
        }
        // "G,925" stores 6; numbers below 919 wrap in the byte cast, so 918 stores 255.
        case 'G':
            *kind = kKeyKindNight;
            *value = static_cast<uint8_t>(NumberAt(text, c, 3) - 919);
            return Decoded::Entry;
        case 'H': {
            *kind = kKeyKindBox;
            // Apply only: a box number starting with '8' stores kBoxSpecialFirst plus its next two
            // digits, kept within a byte.
            if (apply && At(text, c) == '8') {
                // Boxes 800-806 are values 249-255.
                const int box = NumberAt(text, c + 1, 2);
                if (box < 0 || box > 255 - kBoxSpecialFirst) return Decoded::Nothing;
                *value = static_cast<uint8_t>(kBoxSpecialFirst + box);
                return Decoded::Entry;
            }
            const int h = NumberAt(text, c, 3);
            // Store takes boxes at stations 101-148, 157-158 and 301-378; other numbers store
            // nothing.
            if (!apply && !InRange(h, 101, 148) && !InRange(h, 157, 158) && !InRange(h, 301, 378)) {
                return Decoded::Nothing;
            }
            *value = StationIndexAt(text, c);
            return Decoded::Entry;
        }
        case 'I':
            *kind = kKeyKindDil;
            *value = static_cast<uint8_t>(NumberAt(text, c, 2));
            return Decoded::Entry;
        case 'J':
            *kind = kKeyKindPark;
            *value = static_cast<uint8_t>(NumberAt(text, c, 2));
            return Decoded::Entry;
        case 'K':
            *kind = kKeyKindCli;
            *value = static_cast<uint8_t>(NumberAt(text, c, 2));
            return Decoded::Entry;
        case 'L':
            *kind = kKeyKindCld;
            *value = static_cast<uint8_t>(NumberAt(text, c, 2));
            return Decoded::Entry;
        // Letters not listed here, including 'D', are reported as unknown.
        default:
            return Decoded::Unknown;
    }
}

// ---- Line forms ------------------------------------------------------------------------------

// A key named by a line: the station's key record, the bank (i14) and the key, and where the
// value letter stands.
struct KeyRef {
    // True for "i14" lines; the key is then found in the multima record through Bank.
    bool Multima = false;
    unsigned Station = 0, Bank = 0, Key = 0;
    // Position of the value letter; DecodeValue reads the value from two past it.
    size_t Letter = 0;
    // Resolved anew on each call; nullptr when the station, bank or key lies outside the records.
    uint8_t* Entry() const {
        return Multima ? MultimaKeyEntry(Station, Bank, Key) : StationKeyEntry(Station, Key);
    }
};

// Compares the first three characters; a shorter text never matches.
bool IsForm(std::string_view text, const char* form) {
    return text.substr(0, 3) == form;
}

// Store form: station 4-6, key 8-9; i92 letter at 11; i14 bank at 11 and letter at 13.
KeyRef StoreFormKey(std::string_view text) {
    // Station digits "101" at columns 4-6 give key index 1.
    KeyRef ref;
    ref.Multima = IsForm(text, "i14");
    ref.Station = StationIndexAt(text, 4);
    const int key = NumberAt(text, 8, 2);
    // A zero or negative key (from missing characters) becomes 0, which no entry accepts.
    ref.Key = key > 0 ? static_cast<unsigned>(key) : 0;
    const int bank = DigitAt(text, 11);
    // Bank stays 0 for i92 lines and for a missing or non-digit bank.
    ref.Bank = ref.Multima && bank > 0 ? static_cast<unsigned>(bank) : 0;
    ref.Letter = ref.Multima ? 13 : 11;
    return ref;
}

// Line form: "i92=SSS#KK-", "i14=SSS#BK-" or "i14=SSS#BKK-"; the letter follows the "-".
KeyRef LineFormKey(std::string_view text) {
    // "i92=101#07-" gives key 7, letter at 11; "i14=101#35-" gives bank 3, key 5, letter at 11;
    // "i14=101#312-" gives bank 3, key 12, letter at 12.
    KeyRef ref;
    ref.Multima = IsForm(text, "i14");
    ref.Station = StationIndexAt(text, 4);
    int key = 0;
    size_t dash = 10;
    if (ref.Multima) {
        const int bank = DigitAt(text, 8);
        ref.Bank = bank > 0 ? static_cast<unsigned>(bank) : 0;
        if (At(text, 10) == '-') {
            key = DigitAt(text, 9);
        } else {
            key = NumberAt(text, 9, 2);
            dash = 11;
        }
    } else {
        key = NumberAt(text, 8, 2);
    }
    ref.Key = key > 0 ? static_cast<unsigned>(key) : 0;
    ref.Letter = dash + 1;
    return ref;
}

// The entry the key shows: a fixed key's assignment for i92; for i14 an entry that refers to a
// station key number takes that key's fixed assignment. A key outside the tables reads as empty.
void FetchKey(const KeyRef& ref, uint8_t* kind, uint8_t* value) {
    *kind = kKeyKindNone;
    *value = 0;
    // For i92 a fixed key wins without reading the record.
    if (!ref.Multima && GetFixedKeyAssignment(static_cast<uint8_t>(ref.Station),
                                              static_cast<uint8_t>(ref.Key), 0, kind, value) == 1) {
        return;
    }
    const uint8_t* entry = ref.Entry();
    if (entry == nullptr) return;
    *kind = entry[0];
    *value = entry[1];
    // An i14 entry whose low nibble marks a fixed-key reference names a station key in its value;
    // if that key is not fixed, the raw entry is shown.
    if (ref.Multima && (*kind & 0x0F) == kKeyKindFixedKeyRef) {
        uint8_t fixedKind = 0, fixedValue = 0;
        if (GetFixedKeyAssignment(static_cast<uint8_t>(ref.Station), *value, 0, &fixedKind, &fixedValue) ==
            1) {
            *kind = fixedKind;
            *value = fixedValue;
        }
    }
}

// A key without a lock (out of range) reads as unlocked.
bool IsLocked(const KeyRef& ref) {
    if (ref.Multima) {
        const uint8_t* lock = MultimaKeyLock(ref.Station, ref.Bank, ref.Key);
        return lock != nullptr && *lock != 0;
    }
    const uint32_t* lock = StationKeyLock(ref.Station, ref.Key);
    return lock != nullptr && *lock != 0;
}
// Out-of-range keys are ignored.
void SetLock(const KeyRef& ref, bool locked) {
    if (ref.Multima) {
        if (uint8_t* lock = MultimaKeyLock(ref.Station, ref.Bank, ref.Key)) *lock = locked ? 1 : 0;
    } else if (uint32_t* lock = StationKeyLock(ref.Station, ref.Key)) {
        *lock = locked ? 1 : 0;
    }
}

// The text of a work field: up to its first NUL or 0x10.
std::string_view WorkText(const char* work) {
    // Both the NUL and the 0x10 that ends catalogue rows stop the text, so template padding after
    // 0x10 is never read.
    size_t n = 0;
    while (n < kICommandWorkChars && work[n] != '\0' && work[n] != kICommandEnd) ++n;
    return std::string_view(work, n);
}

// Copies text into a blank-filled field of `size` characters from `at`, cut at the field's end.
void PutText(char* field, size_t size, size_t at, const char* text, size_t length) {
    // Nothing is written when `at` lies past the field; text is cut at the field's end and no NUL
    // is added.
    if (at >= size) return;
    std::memcpy(field + at, text, std::min(length, size - at));
}

// ---- The i-command catalogue -----------------------------------------------------------------

constexpr void PutNumber(char* text, unsigned& n, unsigned number, unsigned digits) {
    // Writes `digits` digits right-aligned and moves n past them, so the caller can append the
    // next part.
    for (unsigned i = digits; i-- > 0;) {
        text[n + i] = static_cast<char>('0' + number % 10);
        number /= 10;
    }
    n += digits;
}

// Template rows get blanks where the value goes; key rows get none. Both end in the 0x10 byte that
// ICommandRowLength and WorkText stop at.
constexpr void FinishRow(CatalogueRow& row, unsigned n, unsigned blanks) {
    for (unsigned i = 0; i < blanks; ++i) row.Text[n++] = ' ';
    row.Text[n] = kICommandEnd;
}

constexpr unsigned kFirstICommandStation = 101, kLastICommandStation = 148;
constexpr unsigned kStationKeyBlanks = 6, kMultimaBlanks = 5;

// Builds one i92 row per station 101-148 and key, then one i14 row per station, bank and key, then
// an end row. For r to land on that end row, kICommandRows must equal 48 × (kStationKeyCount +
// kMultimaBanks × kMultimaBankKeys).
constexpr std::array<CatalogueRow, kICommandRows + 1> BuildICommandRows(bool templates) {
    std::array<CatalogueRow, kICommandRows + 1> rows{};
    unsigned r = 0;
    for (unsigned station = kFirstICommandStation; station <= kLastICommandStation; ++station) {
        for (unsigned key = 1; key <= kStationKeyCount; ++key) {
            CatalogueRow& row = rows[r++];
            unsigned n = 0;
            for (char c : {'i', '9', '2', '='}) row.Text[n++] = c;
            PutNumber(row.Text, n, station, 3);
            row.Text[n++] = '#';
            PutNumber(row.Text, n, key, 2);
            row.Text[n++] = '-';
            FinishRow(row, n, templates ? kStationKeyBlanks : 0);
        }
    }
    for (unsigned station = kFirstICommandStation; station <= kLastICommandStation; ++station) {
        for (unsigned bank = 1; bank <= kMultimaBanks; ++bank) {
            for (unsigned key = 1; key <= kMultimaBankKeys; ++key) {
                CatalogueRow& row = rows[r++];
                unsigned n = 0;
                for (char c : {'i', '1', '4', '='}) row.Text[n++] = c;
                PutNumber(row.Text, n, station, 3);
                row.Text[n++] = '#';
                PutNumber(row.Text, n, bank, 1);
                // Keys from 10 on take two digits ("i14=101#310-"), which is why LineFormKey looks
                // for the "-" at column 10 or 11.
                PutNumber(row.Text, n, key, key >= 10 ? 2 : 1);
                row.Text[n++] = '-';
                FinishRow(row, n, templates ? kMultimaBlanks : 0);
            }
        }
    }
    rows[r].Text[0] = static_cast<char>(kCatalogueEndByte);
    return rows;
}

// Characters of a catalogue row up to its 0x10.
size_t ICommandRowLength(const CatalogueRow& row) {
    // Without a 0x10 the whole row counts.
    const void* end = std::memchr(row.Text, kICommandEnd, sizeof row.Text);
    return end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - row.Text) : sizeof row.Text;
}

// Spaces, not NULs, so WorkText on a blank field reads the full width.
void BlankWorkFields() {
    std::memset(g_ICommandWork, ' ', sizeof g_ICommandWork);
    std::memset(g_ICommandValue, ' ', sizeof g_ICommandValue);
}

}  // namespace

// Built at compile time; constinit makes a table that cannot be built that way fail to compile.
constinit const std::array<KeyLabelRow, kKeyKindLabelRows> g_KeyKindLabels = BuildKindLabels(false);
constinit const std::array<KeyLabelRow, kKeyKindLabelRows> g_ICommandKindLabels = BuildKindLabels(true);
constinit const std::array<KeyLabelRow, kDialKeyLabelRows> g_DialKeyLabels = BuildDialKeyLabels(false);
constinit const std::array<KeyLabelRow, kDialKeyLabelRows> g_ICommandDialKeyLabels = BuildDialKeyLabels(true);
constinit const std::array<CatalogueRow, kICommandRows + 1> g_ICommandKeys = BuildICommandRows(false);
constinit const std::array<CatalogueRow, kICommandRows + 1> g_ICommandTemplates = BuildICommandRows(true);

uint8_t MapStationToKeyIndex(uint16_t station) {
    // 101-156 give 1-56 and 157-160 give 105-108; 301-378 give 57-134, so 301 is 57; anything else
    // is 0.
    if (station >= 101 && station <= 156) return static_cast<uint8_t>(station - 100);
    if (station >= 157 && station <= 160) return static_cast<uint8_t>(station - 52);
    if (station >= 301 && station <= 378) return static_cast<uint8_t>(station - 244);
    return 0;
}

uint16_t KeyIndexToStation(uint8_t index) {
    // Turns indexes back into stations: 1-56 give 101-156, 105-108 give 157-160, and 57-104 and
    // 109-134 give 301-348 and 353-378; index 0 and 135 up give 0.
    if (index >= 1 && index <= 56) return static_cast<uint16_t>(index + 100);
    if (index >= 105 && index <= 108) return static_cast<uint16_t>(index + 52);
    if ((index >= 57 && index <= 104) || (index >= 109 && index <= 134))
        return static_cast<uint16_t>(index + 244);
    return 0;
}

// Returns 1 and sets kind and value when the port's layout fixes the key. A nonzero flag, a
// missing port record or a key outside 1-kStationKeyCount return 0 and leave both untouched.
int GetFixedKeyAssignment(uint8_t station, uint8_t key, uint8_t flag, uint8_t* kind, uint8_t* value) {
    const uint8_t* port = PortRecord(station);
    if (flag != 0 || port == nullptr) return 0;
    // The telephone type is the low six bits of byte 2 of the port record.
    const FixedKeyLayout& layout = g_FixedKeyLayouts[port[2] & 0x3F];
    const auto fixed = [kind, value](uint8_t k, uint8_t v) {
        *kind = k;
        *value = v;
        return 1;
    };
    if (key < 1 || key > kStationKeyCount) return 0;
    // Checked in this order: DIL, CLI, CLD, then park; the first use found wins. A park key's
    // value is its own key number.
    if (layout.Dil[key - 1] != 0) return fixed(kKeyKindDil, layout.Dil[key - 1]);
    if (layout.Cli[key - 1] != 0) return fixed(kKeyKindCli, layout.Cli[key - 1]);
    if (layout.Cld[key - 1] != 0) return fixed(kKeyKindCld, layout.Cld[key - 1]);
    for (uint8_t park : layout.Park) {
        if (park == key) return fixed(kKeyKindPark, key);
    }
    return 0;
}

unsigned FormatKeyLabel(uint8_t kind, uint8_t value, char* out) {
    // Labels have kKeyLabelChars characters with 'c' last; a kind without a label gets the locked
    // text instead. The return value is the length written.
    if (!KindLabel(kind, value, LabelSet::Web, out)) {
        std::memcpy(out, kLabelLocked, sizeof kLabelLocked - 1);
        return sizeof kLabelLocked - 1;
    }
    out[kKeyLabelChars - 1] = 'c';
    return kKeyLabelChars;
}

// Letter, comma and value, the text DecodeValue reads back: station index 57 gives "F,301", kind
// 0x8C value 0x12 gives "C,812", entry 300 gives "1,0300".
std::string FormatKeyValueText(uint8_t kind, uint8_t value) {
    constexpr char kHex[] = "0123456789ABCDEF";
    char text[16] = {};
    const auto hex2 = [&](char letter) {
        std::snprintf(text, sizeof text, "%c,%c%c", letter, kHex[value >> 4], kHex[value & 0x0F]);
    };
    // Checked before the switch, since these kinds carry entry bits and match no case.
    if ((kind & kKeyKindSpeedDialBits) == kKeyKindSpeedDialBits) {
        std::snprintf(text, sizeof text, "1,%04u", ((kind & 0x3Fu) << 8) | value);
        return text;
    }
    switch (kind) {
        case kKeyKindNone:
            // The empty key is written "A," plus its value in hex, "A,00".
            hex2('A');
            break;
        case kKeyKindStation:
            std::snprintf(text, sizeof text, "F,%03u", KeyIndexToStation(value));
            break;
        case kKeyKindSpeedDialEntry:
            // The plain speed-dial kind has only the value byte as its entry.
            std::snprintf(text, sizeof text, "1,%04u", value);
            break;
        case kKeyKindFunction:
            hex2('B');
            break;
        case 0x7C:
        case 0x8C:
        case 0x9C:
            std::snprintf(text, sizeof text, "C,%c%c%c", kHex[kind >> 4], kHex[value >> 4],
                          kHex[value & 0x0F]);
            break;
        case kKeyKindBox:
            if (value >= kBoxSpecialFirst) {
                std::snprintf(text, sizeof text, "H,8%02u", value - kBoxSpecialFirst);
            } else {
                std::snprintf(text, sizeof text, "H,%03u", KeyIndexToStation(value));
            }
            break;
        case kKeyKindDialKey:
            std::snprintf(text, sizeof text, "E,%c", KeyDigitCodeToChar(value));
            break;
        case kKeyKindNight:
            std::snprintf(text, sizeof text, "G,%03u", 919u + value);
            break;
        case kKeyKindDil:
            std::snprintf(text, sizeof text, "I,%02u", value);
            break;
        case kKeyKindPark:
            std::snprintf(text, sizeof text, "J,%02u", value);
            break;
        case kKeyKindCli:
            std::snprintf(text, sizeof text, "K,%02u", value);
            break;
        case kKeyKindCld:
            std::snprintf(text, sizeof text, "L,%02u", value);
            break;
        // Kinds not listed give an empty text.
        default:
            break;
    }
    return text;
}

// Returns 0 when an i92 key is fixed (nothing stored, lock untouched) or an i14 bank is outside
// the record. Otherwise it returns 1, whether or not anything was stored.
uint8_t StoreKeyAssignmentText(std::string& line, int keepUnknown) {
    const KeyRef ref = StoreFormKey(line);
    uint8_t kind = 0, value = 0;
    if (!ref.Multima && GetFixedKeyAssignment(static_cast<uint8_t>(ref.Station),
                                              static_cast<uint8_t>(ref.Key), 0, &kind, &value) == 1) {
        return 0;
    }
    if (!IsForm(line, "i92") && !ref.Multima) return 1;
    // Bank 1 is used here, so the line's own bank is checked only when the entry is fetched before
    // writing.
    const bool keyExists = ref.Multima ? MultimaKeyEntry(ref.Station, 1, ref.Key) != nullptr
                                       : StationKeyEntry(ref.Station, ref.Key) != nullptr;
    if (!keyExists) return 1;
    // The lock is cleared before decoding; an empty value, or an unknown one in a short line, sets
    // it again below.
    SetLock(ref, false);
    // A station key cleared with "A" is stored as function kind 12 with value 0x00. Short lines
    // are padded with commas first: letter 11 in a 12-character line grows it to 15.
    if (!ref.Multima && At(line, ref.Letter) == 'A') {
        // The cleared function key: kind 12, value 0.
        if (line.size() < ref.Letter + 4) line.resize(ref.Letter + 4, ',');
        line[ref.Letter] = 'B';
        line[ref.Letter + 2] = '0';
        line[ref.Letter + 3] = '0';
    }
    switch (DecodeValue(line, ref.Letter, DecodeMode::Store, &kind, &value)) {
        case Decoded::Entry:
            break;
        case Decoded::Nothing:
            return 1;
        case Decoded::Empty:
            SetLock(ref, true);
            return 1;
        case Decoded::Unknown:
            // An unknown letter locks the key only when keepUnknown is 0 and the line is short:
            // under 14 characters for i92, at most 14 for i14.
            if (keepUnknown == 0 && (ref.Multima ? line.size() <= 14 : line.size() < 14)) SetLock(ref, true);
            return 1;
    }
    uint8_t* entry = ref.Entry();
    // Only an i14 bank can fail here, since the station and key passed the check above.
    if (entry == nullptr) return 0;  // an i14 bank outside 1-8
    entry[0] = kind;
    entry[1] = value;
    return 1;
}

unsigned ReadKeyAssignmentText(std::string_view line, char* label, std::string& value) {
    // Reads the line as a store-form line; the label goes to `label`, and the length written is
    // returned.
    const KeyRef ref = StoreFormKey(line);
    uint8_t kind = 0, v = 0;
    FetchKey(ref, &kind, &v);
    value.clear();
    // A locked key shows only the locked text, and its value text stays empty.
    if (IsLocked(ref)) {
        std::memcpy(label, kLabelLocked, sizeof kLabelLocked - 1);
        return sizeof kLabelLocked - 1;
    }
    const unsigned length = FormatKeyLabel(kind, v, label);
    value = FormatKeyValueText(kind, v);
    return length;
}

void FormatKeyFunction(uint8_t kind, uint8_t value) {
    // The label goes just after the first "-" of the work field; with no "-" nothing is written.
    const void* dash = std::memchr(g_ICommandWork, '-', sizeof g_ICommandWork);
    if (dash == nullptr) return;
    const size_t start = static_cast<size_t>(static_cast<const char*>(dash) - g_ICommandWork) + 1;
    char label[kKeyLabelBytes];
    if (KindLabel(kind, value, LabelSet::ICommand, label))
        PutText(g_ICommandWork, sizeof g_ICommandWork, start, label, sizeof label);
    // The 'c' mark goes 18 columns after the label start even when the kind has no label.
    PutText(g_ICommandWork, sizeof g_ICommandWork, start + 18, "c", 1);
}

void RenderICommand() {
    // g_ICommandWork must hold a catalogue key line; its 0x10 end byte ends the parsed text.
    const KeyRef ref = LineFormKey(WorkText(g_ICommandWork));
    uint8_t kind = 0, value = 0;
    FetchKey(ref, &kind, &value);
    // A locked key shows the locked display from the value letter's column and leaves
    // g_ICommandValue unchanged.
    if (IsLocked(ref)) {
        PutText(g_ICommandWork, sizeof g_ICommandWork, ref.Letter, kDisplayLocked, sizeof kDisplayLocked - 1);
        return;
    }
    FormatKeyFunction(kind, value);
    const std::string text = FormatKeyValueText(kind, value);
    PutText(g_ICommandValue, sizeof g_ICommandValue, 0, text.data(), text.size());
}

void ApplyICommand() {
    const std::string_view text = WorkText(g_ICommandWork);
    const KeyRef ref = LineFormKey(text);
    // Only i92 and i14 lines are applied.
    if (!IsForm(text, "i92") && !ref.Multima) return;
    if (ref.Entry() == nullptr) return;  // station, bank or key out of range
    // Unlike StoreKeyAssignmentText, the lock is cleared before the fixed-key check, so a fixed
    // i92 key ends up unlocked and unchanged.
    SetLock(ref, false);
    uint8_t kind = 0, value = 0;
    if (!ref.Multima && GetFixedKeyAssignment(static_cast<uint8_t>(ref.Station),
                                              static_cast<uint8_t>(ref.Key), 0, &kind, &value) == 1) {
        return;
    }
    // Apply mode: station and box numbers are not range-checked, and text that still fails to
    // decode leaves the key as it was, unlocked.
    switch (DecodeValue(text, ref.Letter, DecodeMode::Apply, &kind, &value)) {
        case Decoded::Entry: {
            uint8_t* entry = ref.Entry();
            entry[0] = kind;
            entry[1] = value;
            break;
        }
        case Decoded::Nothing:
            break;
        case Decoded::Empty:
        case Decoded::Unknown:
            SetLock(ref, true);
            break;
    }
}

int RenderICommands(int kind) {
    // The line buffer and value field are blanked even when the kind is refused.
    BlankICommandLineBuffer();
    std::memset(g_ICommandValue, ' ', sizeof g_ICommandValue);
    if (kind != kICommandRecordKind) return 3;
    std::memset(g_ICommandWork, ' ', sizeof g_ICommandWork);
    // Line n always renders catalogue row n, so the buffer's order is the catalogue's order.
    for (unsigned n = 0; n < kICommandRows; ++n) {
        LineRecord& line = g_ICommandLineBuffer[n];
        const CatalogueRow& key = g_ICommandKeys[n];
        const size_t keyLength = ICommandRowLength(key);
        // Only the key text up to its 0x10 is copied, so the rest of the work field stays blank
        // for the label.
        std::memcpy(g_ICommandWork, key.Text, keyLength);
        std::memcpy(line.Field(kLineKeyColumn), key.Text, std::min<size_t>(keyLength, kLineKeyChars));
        RenderICommand();
        std::memcpy(line.Field(kLineDisplayColumn), g_ICommandWork, kLineDisplayChars);
        std::memcpy(line.Field(kLineValueColumn), g_ICommandValue, kLineValueChars);
        const CatalogueRow& templ = g_ICommandTemplates[n];
        std::memcpy(line.Field(kLineTemplateColumn), templ.Text,
                    std::min<size_t>(ICommandRowLength(templ), kLineTemplateChars));
        // Blanked after each line so the next line sees no text left over from this one.
        BlankWorkFields();
    }
    MarkLinesWritten(g_ICommandLineBuffer, kICommandRows);
    return 0;
}

int ApplyICommands(int kind) {
    // Reset only; nothing in this walk sets it again.
    g_FirstRejectedLine = 0;
    if (kind != kICommandRecordKind) return 3;
    BlankWorkFields();
    for (unsigned n = 0; n < kICommandRows; ++n) {
        const char* value = g_ICommandLineBuffer[n].Field(kLineValueColumn);
        const CatalogueRow& templ = g_ICommandTemplates[n];
        const size_t length = ICommandRowLength(templ);
        size_t out = 0, cursor = 0;
        // Each template blank takes the next value character, commas included. "i92=101#01-" with
        // six blanks and value "B,1F" gives "i92=101#01-B,1F" with two trailing blanks.
        for (size_t i = 0; i < length && out < sizeof g_ICommandWork; ++i) {
            const char c = templ.Text[i];
            g_ICommandWork[out++] = (c == ' ' && cursor < kLineValueChars) ? value[cursor++] : c;
        }
        // A value longer than the template's blanks (a multima key's "1," and four digits in five
        // blanks) goes on behind them, up to its first blank.
        while (cursor < kLineValueChars && out < sizeof g_ICommandWork && value[cursor] != ' ' &&
               value[cursor] != '\0') {
            // "1,0300" in five blanks fills "1,030", and the final "0" is added here.
            g_ICommandWork[out++] = value[cursor++];
        }
        ApplyICommand();
        BlankWorkFields();
    }
    // Returns 0 for the right kind whether or not any line stored anything.
    return 0;
}

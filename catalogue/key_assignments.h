// Key assignments of the stations' 36 function keys and of their multima buttons (8 banks of 16):
// the key-assignment line, the labels of key functions, the keys that a telephone type fixes, and
// the i-command catalogue that renders and applies every key of stations 101-148.
//
// Key entry: two bytes, kind and value.
//   kind 0            value 0: not registered               text "A," two hexadecimal digits
//   kind 10           key record of a station (one-touch)   "F," the station number
//   kind 12           function number, two BCD digits        "B," two hexadecimal digits
//   kinds 0x7C-0x9C   function number of the 700/800/900s    "C," kind nibble and value in hex
//   kind 13           key record of a box, 249 on: 8dd       "H," the station number or 8dd
//   kind 15           key-digit code 0-20                    "E," the key-digit character
//   kinds 0x1B-0xAB   three-digit speed-dial code            (no text)
//   kind 28           night mode 1-10                        "G,92" and the digit of value - 1
//   kinds 30/46/62/78 two decimal digits (DIL, park, CLI, CLD) "I,", "J,", "K,", "L," and the digits
//   kinds 0xC0-0xFF   system speed-dial entry: low six bits of the kind x 256 + value
//                                                            "1," the four-digit entry number
// Key-assignment line: "i92=SSS#KK-" and the value text (function keys); "i14=SSS#BK-" with the
// bank digit and the key without a leading zero (multima buttons). The store form used by web
// items and imported key lines has the station at 4-6 and the key at 8-9; for i92 the letter at
// 11 and its characters from 13; for i14 the bank at 11, the letter at 13 and its characters
// from 15.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/command_catalogue.h"
#include "engine/key_labels.h"

inline constexpr unsigned kKeyStations = 128;  // key records 1-128
inline constexpr unsigned kStationKeyCount = 36;
inline constexpr unsigned kMultimaBanks = 8;
inline constexpr unsigned kMultimaBankKeys = 16;
inline constexpr unsigned kMultimaRecordSize = 256;  // g_MultimaKeys record: bank b key k at 32(b-1) + 2(k-1)

// Key kinds.
inline constexpr uint8_t kKeyKindNone = 0;
inline constexpr uint8_t kKeyKindStation = 10;
inline constexpr uint8_t kKeyKindSpeedDialEntry = 11;  // the form shown for kinds 0xC0-0xFF
inline constexpr uint8_t kKeyKindFunction = 12;
inline constexpr uint8_t kKeyKindBox = 13;
inline constexpr uint8_t kKeyKindFixedKeyRef = 14;  // low nibble: refers to a station key number
inline constexpr uint8_t kKeyKindDialKey = 15;
inline constexpr uint8_t kKeyKindNight = 28;
inline constexpr uint8_t kKeyKindDil = 30;
inline constexpr uint8_t kKeyKindPark = 46;
inline constexpr uint8_t kKeyKindCli = 62;
inline constexpr uint8_t kKeyKindCld = 78;
inline constexpr uint8_t kKeyKindSpeedDialBits = 0xC0;  // top two bits set: a system speed-dial entry
inline constexpr uint8_t kBoxSpecialFirst = 249;        // kind 13 values from 249 are 800 + value - 249

// "Cannot change" marks: 1 = the key shows as such and its value is not written out. Set only by
// this module (empty or unlisted values) and cleared by every store. Station s, key k at
// [s - 1][k - 1]; bank b at [s - 1][b - 1][k - 1].
extern uint32_t g_StationKeyLocks[kKeyStations][kStationKeyCount];
extern uint8_t g_MultimaKeyLocks[kKeyStations][kMultimaBanks][kMultimaBankKeys];

// Keys that a telephone type (bits 0-5 of byte 2 of the port record) fixes: byte k - 1 of the
// DIL, CLI and CLD rows for key k (0 = not fixed), and up to 24 park key numbers (0 = none).
inline constexpr unsigned kTelephoneTypes = 64;
inline constexpr unsigned kParkKeys = 24;
struct FixedKeyLayout {
    uint8_t Dil[kStationKeyCount];
    uint8_t Cli[kStationKeyCount];
    uint8_t Cld[kStationKeyCount];
    uint8_t Park[kParkKeys];
};
extern FixedKeyLayout g_FixedKeyLayouts[kTelephoneTypes];

// Japanese labels of the key kinds and of the dial keys, rows of g_KeyFunctionLabels' layout
// (code = kind byte or key-digit code). The web set and the set of the i-command display differ
// in the speed-dial label ("短縮 :" against "短縮:" filled with a zero byte) and in the label of
// key-digit code 0 (fifteen blanks against "<       >").
inline constexpr unsigned kKeyKindLabelRows = 8;
inline constexpr unsigned kDialKeyLabelRows = 21;  // key-digit codes 0-20
extern const std::array<KeyLabelRow, kKeyKindLabelRows> g_KeyKindLabels;
extern const std::array<KeyLabelRow, kKeyKindLabelRows> g_ICommandKindLabels;
extern const std::array<KeyLabelRow, kDialKeyLabelRows> g_DialKeyLabels;
extern const std::array<KeyLabelRow, kDialKeyLabelRows> g_ICommandDialKeyLabels;

// Station numbers and key-record numbers: 101-156 are 1-56, 157-160 are 105-108, 301-348 are
// 57-104, 349-352 are 105-108 again, 353-378 are 109-134; everything else 0. Only records
// 1-128 exist; 129-134 still name the stations 373-378 in a one-touch or box key's value.
uint8_t MapStationToKeyIndex(uint16_t station);
// The inverse: 1-56 to 101-156, 105-108 to 157-160, 57-104 and 109-134 to the number + 244;
// 0 and 135-255 to 0.
uint16_t KeyIndexToStation(uint8_t index);

// The key that the telephone type of key record `station` fixes: 1 and (kind, value) for a DIL,
// CLI, CLD or park key, else 0. Only flag 0 is served (a nonzero flag returns 0).
int GetFixedKeyAssignment(uint8_t station, uint8_t key, uint8_t flag, uint8_t* kind, uint8_t* value);

// The 16-character label of a key entry: the 15-byte Japanese label with its digits laid over it
// and "c" in the 16th place. A kind without a label writes the 10 characters "変更不可 c" and
// nothing else. Returns the number of characters written (16 or 10).
inline constexpr unsigned kKeyLabelChars = 16;
unsigned FormatKeyLabel(uint8_t kind, uint8_t value, char* out);

// The value text of a key entry ("B,01", "1,0123", ...); empty for a kind without one.
std::string FormatKeyValueText(uint8_t kind, uint8_t value);

// Stores one store-form line. 1 after a store or when nothing could be stored (a station, key or
// value out of range, a speed-dial entry not in use, a marked key); 0 when the telephone type
// fixes the key (i92) or the bank is not 1-8 (i14). An i92 "A" is rewritten in the line to "B"
// with "00". An unlisted letter is ignored with keepUnknown, else it marks a short line's key.
uint8_t StoreKeyAssignmentText(std::string& line, int keepUnknown);

// Reads the key that a store-form line names: its label (16 characters, or the 10 of
// "変更不可 c" for a marked key, which has no value text) and its value text. A station, bank or
// key out of range reads as an empty key (kind 0). Returns the number of label characters.
unsigned ReadKeyAssignmentText(std::string_view line, char* label, std::string& value);

// ---------------------------------------------------------------------------------------------
// The i-command catalogue: 7,872 rows, "i92=SSS#KK-" for stations 101-148 with keys 01-36
// (rows 0-1,727), then "i14=SSS#BK-" for stations 101-148, banks 1-8, keys 1-16; each row's text
// ends with the byte 0x10, and a row whose first byte is 0xFF ends the table. A template is its
// key followed by six blanks (i92) or five blanks (i14).
// ---------------------------------------------------------------------------------------------
inline constexpr unsigned kICommandRows = 7872;
inline constexpr unsigned kICommandStationKeyRows = 1728;
inline constexpr char kICommandEnd = 0x10;
inline constexpr int kICommandRecordKind = 146;  // the record-file kind of the key lines
extern const std::array<CatalogueRow, kICommandRows + 1> g_ICommandKeys;
extern const std::array<CatalogueRow, kICommandRows + 1> g_ICommandTemplates;

// Work fields of the walkers: the i-command being rendered or applied followed by its display,
// and the value text of the rendered key.
inline constexpr unsigned kICommandWorkChars = 48;
extern char g_ICommandWork[kICommandWorkChars];
extern char g_ICommandValue[kICommandWorkChars];

// Writes the i-command display label of (kind, value) after the "-" of g_ICommandWork and "c"
// 18 places after the label's start; a kind without a label writes only the "c".
void FormatKeyFunction(uint8_t kind, uint8_t value);
// Renders the line-form i-command in g_ICommandWork: its display into g_ICommandWork and its
// value text into g_ICommandValue.
void RenderICommand();
// Applies the line-form i-command in g_ICommandWork (the command with its value).
void ApplyICommand();

// Every key of the catalogue into g_ICommandLineBuffer (key, display, value, template), and the
// lines back into the key tables. Kind 146 returns 0; any other kind 3 (rendering still blanks
// the buffer).
int RenderICommands(int kind);
int ApplyICommands(int kind);

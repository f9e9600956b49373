// Handler pairs of slots 60-69.
#include <cstring>

#include "engine/image.h"
#include "engine/memory_monitor.h"
#include "handlers/handler_common.h"
#include "handlers/port_fields.h"

// ---- System dial fields, the work-state reset and port flags (slots 61, 63-68) ------------------

namespace {
namespace system_dial_fields {

// ---- Slot 61: the work-state reset of 007, run after its yes/no answer ----

// The reset word the confirmation shows at columns 4-7 (half-width katakana, code page 932).
constexpr char kResetWord[] = "\xD8\xBE\xAF\xC4";
// Sets and reads the values of slots 60 to 69: a confirmed reset of the work state, several fields
// of the system-value arrays (a number with flag bits, four-character codes, dial numbers, a
// six-digit number), and per-port flag bits. Each setter parses fixed columns of the terminal row,
// with CurrentKind() choosing which field or port table it addresses, then writes the bytes and
// reads them back, answering kStored, kRefused or kReadBackDiffers. The reset word sits at column
// 4 of the display line, and the yes/no answer is read at column 16. g_HandlerSlots060 pairs
// setters with readers: slot 61 reads and slot 67 sets through AcceptCommand, and slots 60, 62 and
// 69 refuse.
inline constexpr uint8_t kResetWordColumn = 4;
inline constexpr uint8_t kClearAnswerColumn = 16;
// Copied into g_ValidityMarkers as the cleared state.
inline constexpr uint8_t kClearedMarkers[4] = {0xFF, 0xFF, 0xFF, 0x00};
// Only these bits of the configured records are copied into the working modes, so all other mode
// bits start at zero.
inline constexpr uint8_t kWorkModeBits = 0x70;  // bits 6-4
// There are 15 entries with 4-byte records in g_Entry15Table4, and the port records in
// g_PortRecords12A are 12 bytes each.
inline constexpr unsigned kEntry15Count = 15, kEntry15Table4Size = 4, kPortRecord12Size = 12;

bool IsMaintenanceOrigin(uint8_t terminal) {
    if (terminal == 0) return false;  // a byte of 0 names no terminal
    // The origin must match one of the two maintenance-terminal bytes of g_SystemValues3.
    return terminal == g_SystemValues3[kMaintenanceTerminalByte1] ||
           terminal == g_SystemValues3[kMaintenanceTerminalByte2];
}

// The work modes start again from the configured modes; the image is marked as cleared.
void ClearWorkState() {
    // Entry e reads byte 4e + 2 (entry 1 reads byte 6) and is stored at index e, so index 0 of
    // g_Entry15WorkModes is not written.
    for (unsigned e = 1; e <= kEntry15Count; ++e) {
        g_Entry15WorkModes[e] =
            static_cast<uint8_t>(g_Entry15Table4[kEntry15Table4Size * e + 2] & kWorkModeBits);
    }
    // Port p reads byte 1 of its 12-byte record, so port 2 reads byte 13, and is stored at index p
    // - 1.
    for (unsigned p = 1; p <= kPortCount; ++p) {
        g_PortWorkModes[p - 1] =
            static_cast<uint8_t>(g_PortRecords12A[kPortRecord12Size * (p - 1) + 1] & kWorkModeBits);
    }
    // The markers are set and ClearWorkTables is called only after both mode arrays have been
    // rebuilt.
    std::memcpy(g_ValidityMarkers, kClearedMarkers, sizeof kClearedMarkers);
    ClearWorkTables();
}

uint8_t SetWorkStateReset(TerminalWork* r) {
    // The display line shows the reset word while the question is asked. A line without the word
    // is taken as the answer line.
    const bool reset = std::memcmp(&r->DisplayLine[kResetWordColumn], kResetWord, 4) == 0;
    const uint8_t origin = g_ProgrammingContext.OriginTerminal;
    if (IsMaintenanceOrigin(origin)) {
        // Only '1' at column 16 on the answer line clears. Any other answer still returns kStored,
        // so declining is not a refusal.
        if (!reset && LineCharAt(r, kClearAnswerColumn) == '1') ClearWorkState();
        return kStored;
    }
    // The page reads may answer the reset question, never clear.
    if (origin == kPageReadTerminal && reset) return kStored;
    // Other origins are refused, as is the page-read terminal on the answer line.
    return kRefused;
}

// ---- Slot 63: a number 1-999 with a flag and a value 0-2 (9337) ----

inline uint8_t* NumberWithFlagsWord() {
    // The number is the word in bytes 8-9 of g_SystemValues20; its flag and value share byte 19.
    return &g_SystemValues20[8];
}
inline uint8_t& NumberWithFlagsByte() {
    return g_SystemValues20[19];
}
// kNumberFlagFields covers the flag bit 0x04 together with bits 0 and 1. Clearing zeroes these
// three bits and leaves the upper bits as they were.
inline constexpr uint8_t kNumberFlagBit = 0x04, kNumberFlagFields = 0x07;

uint8_t SetNumberWithFlags(TerminalWork* r) {
    uint8_t* word = NumberWithFlagsWord();
    uint8_t& flags = NumberWithFlagsByte();
    const uint32_t number = ParseWideAt(r, 4, 3, 0, 999);
    // Number 000 with a blank column 8 is the clearing form.
    if (number == 0 && IsFieldBlank(r, 8)) {
        SetWord(0, word);
        flags = static_cast<uint8_t>(flags & ~kNumberFlagFields);
        return (GetWord(word) != 0 || (flags & kNumberFlagFields) != 0) ? kReadBackDiffers : kStored;
    }
    const uint8_t flag = ParseDigitsAt(r, 8, 1, 0, 1);
    const uint8_t value = ParseDigitsAt(r, 10, 1, 0, 2);
    // Number 0 followed by a flag is refused. The flag must be 0-1 and the value 0-2.
    if (number == kWideRefused || number == 0 || flag == 255 || value == 255) return kRefused;
    SetWord(static_cast<uint16_t>(number), word);
    // The flag digit goes into bit 0x04, then SetBits10 puts the value into the same byte.
    StoreFlagBits(&flags, kNumberFlagBit, flag);
    SetBits10(value, &flags);
    return (GetWord(word) == number && GetBits10(flags) == value) ? kStored : kReadBackDiffers;
}

uint8_t ReadNumberWithFlags(TerminalWork* r) {
    const uint8_t flags = NumberWithFlagsByte();
    // The number, the flag and the value are shown as three comma-separated fields.
    AppendNumber(r, GetWord(NumberWithFlagsWord()), 3, 10);
    AppendComma(r);
    AppendFlag(r, (flags & kNumberFlagBit) != 0);
    AppendComma(r);
    AppendDigit(r, GetBits10(flags));
    return kShown;
}

// ---- Slot 64: the four-character codes 000 (maintenance password) and 083 ----

inline constexpr uint8_t kDialCodeChars = 4;

// Kind 1 (code 000) is at g_SystemValues3[28] and kind 2 (code 083) is two bytes later at [30];
// other kinds give nullptr.
uint8_t* SystemDialCodeBytes() {
    switch (CurrentKind()) {
        case 1:
            return &g_SystemValues3[28];
        case 2:
            return &g_SystemValues3[30];
    }
    return nullptr;
}

uint8_t SetSystemDialCode(TerminalWork* r) {
    uint8_t* bytes = SystemDialCodeBytes();
    if (bytes == nullptr) return kRefused;
    // A non-blank column 7 means four characters at columns 4-7, which are stored as dial digits
    // and verified.
    if (!IsFieldBlank(r, 7)) {
        ParseDialDigits(r, kDialCodeChars, FieldColumn(4), bytes);
        return VerifyDialDigits(r, kDialCodeChars, FieldColumn(4), bytes);
    }
    // Otherwise only "00" followed by a blank clears, zeroing both bytes of the code; any other
    // short entry is refused.
    if (FieldChar(r, 4) == '0' && FieldChar(r, 5) == '0' && IsFieldBlank(r, 6)) {
        bytes[0] = 0;
        bytes[1] = 0;
        return (bytes[0] != 0 || bytes[1] != 0) ? kReadBackDiffers : kStored;
    }
    return kRefused;
}

uint8_t ReadSystemDialCode(TerminalWork* r) {
    const uint8_t* bytes = SystemDialCodeBytes();
    if (bytes == nullptr) return kRefused;
    // A code whose two bytes are both zero appends nothing.
    if (bytes[0] != 0 || bytes[1] != 0) AppendDialDigits(r, kDialCodeChars, bytes);
    return kShown;
}

// ---- Slot 65: the system dial numbers 9300, 164 and 163 ----

struct SystemDialNumber {
    // Start of the stored number; Chars is its digit count, and Size is the byte count that
    // ClearDialNumber zeroes.
    uint8_t* Bytes;
    uint8_t Chars;
    uint8_t Size;
};

bool FindSystemDialNumber(SystemDialNumber* out) {
    // Kind 1 is 9300: 11 digits in 6 bytes of g_SystemValues20 from byte 13. Kind 2 is 164: 4
    // digits in 2 bytes of g_SystemValues99. Kind 3 is 163: 5 digits in 3 bytes of
    // g_SystemValues80 from byte 31.
    switch (CurrentKind()) {
        case 1:
            *out = {&g_SystemValues20[13], 11, 6};
            return true;  // 9300
        case 2:
            *out = {&g_SystemValues99[0], 4, 2};
            return true;  // 164
        case 3:
            *out = {&g_SystemValues80[31], 5, 3};
            return true;  // 163
    }
    return false;
}

bool StartsWith(const TerminalWork* r, uint8_t col, const char* digits) {
    // Compares the field with digits character by character from col, so an empty string always
    // matches.
    for (uint8_t i = 0; digits[i] != '\0'; ++i) {
        if (FieldChar(r, static_cast<uint8_t>(col + i)) != digits[i]) return false;
    }
    return true;
}

// Prefixes that 9300 may not begin with; it must begin with a single 0.
constexpr const char* kRefusedPrefixes9300[] = {"00", "0120", "070", "080", "090", "0990"};

uint8_t ClearDialNumber(const SystemDialNumber& n) {
    std::memset(n.Bytes, 0, n.Size);
    return kStored;
}

uint8_t StoreDialNumber(TerminalWork* r, const SystemDialNumber& n) {
    ParseDialDigits(r, n.Chars, FieldColumn(4), n.Bytes);
    return VerifyDialDigits(r, n.Chars, FieldColumn(4), n.Bytes);
}

uint8_t SetSystemDialNumber(TerminalWork* r) {
    SystemDialNumber n{};
    if (!FindSystemDialNumber(&n)) return kRefused;
    switch (CurrentKind()) {
        case 1: {
            // 9300 must begin with 0 but with none of the refused prefixes, so "0312..." passes
            // while "0120..." and "00..." are refused. It has no clearing form.
            if (!StartsWith(r, 4, "0")) return kRefused;
            for (const char* prefix : kRefusedPrefixes9300) {
                if (StartsWith(r, 4, prefix)) return kRefused;
            }
            const uint8_t result = StoreDialNumber(r, n);
            // Only a store that verifies sets bit 0 of g_SystemFlags125[5] and bit 0 of
            // g_ChangeBits[0].
            if (result == kStored) {
                g_SystemFlags125[5] |= 0x01;
                g_ChangeBits[0] |= 0x01;
            }
            return result;
        }
        case 2:
            // 164 has four digits. A blank column 8 stores them, and only "00000" across columns
            // 4-8 clears.
            if (IsFieldBlank(r, 8)) return StoreDialNumber(r, n);
            return StartsWith(r, 4, "00000") ? ClearDialNumber(n) : kRefused;
        default:
            // 163 may not begin with 0: a lone "0" clears, and any other leading 0 is refused.
            if (!StartsWith(r, 4, "0")) return StoreDialNumber(r, n);
            return IsFieldBlank(r, 5) ? ClearDialNumber(n) : kRefused;
    }
}

uint8_t ReadSystemDialNumber(TerminalWork* r) {
    SystemDialNumber n{};
    if (!FindSystemDialNumber(&n)) return kRefused;
    AppendDialDigits(r, n.Chars, n.Bytes);
    return kShown;
}

// ---- Slot 66: a six-digit number (9336) ----

uint8_t SetSixDigitCode(TerminalWork* r) {
    // Up to six digits, 0-999999, stored as a 32-bit value in bytes 0-3 of g_SystemValues20.
    const uint32_t value = ParseWideAt(r, 4, 6, 0, 999999);
    if (value == kWideRefused) return kRefused;
    SetDword(value, &g_SystemValues20[0]);
    return VerifyEqual(GetDword(&g_SystemValues20[0]), value);
}

uint8_t ReadSixDigitCode(TerminalWork* r) {
    AppendNumber32(r, GetDword(&g_SystemValues20[0]), 6, 10);
    return kShown;
}

// ---- Slot 67: whether a port's terminal is idle (012, read only) ----

inline constexpr uint8_t kPortStateByte = 0, kPortBusyByte = 2, kPortBusyBits = 0xC0;

uint8_t ReadPortState(TerminalWork* r) {
    const uint8_t t = ParsePortOfForm(r, 4, PortForm::B);
    // Terminal 0 names no port, so it is refused like an unparsable field.
    if (t == 0 || t == kTerminalRefused) return kRefused;
    // The terminal number is converted to image order before its work record is looked up.
    const TerminalWork* port = GetTerminalWork(ToImageOrder(t));
    if (port == nullptr) return kRefused;
    // Idle needs state byte 0 to be zero and both top bits 0xC0 of byte 2 to be clear. For
    // example, byte 2 = 0x3F still counts as idle.
    const bool idle =
        port->PortState[kPortStateByte] == 0 && (port->PortState[kPortBusyByte] & kPortBusyBits) == 0;
    AppendFlag(r, idle);
    return kShown;
}

// ---- Slot 68: one flag bit per port, for one port or a range ----

struct PortFlagTarget {
    // Matched against CurrentKind(). Form picks how ports are keyed, and Table with Byte locate
    // the byte holding the flag; the bit itself comes from CurrentMask().
    uint8_t Kind;
    PortForm Form;
    PortTable Table;
    uint8_t Byte;
};

// Searched in order, and the first matching Kind is used. Kinds not listed, such as 6-8 or 10,
// refuse both set and read. Several kinds share a byte, for example 35 and 36 both use byte 45.
constexpr PortFlagTarget kPortFlagTargets[] = {
    {1, PortForm::A, kPortRecordsTable, 0},    // 636 633 9207 672 800
    {2, PortForm::B, kPortRecordsTable, 1},    // 631
    {3, PortForm::D, kPortRecordsTable, 2},    // 326
    {4, PortForm::A, kPortRecordsTable, 16},   // 704
    {5, PortForm::D, kPortRecordsTable, 17},   // 500
    {9, PortForm::B, kPortRecordsTable, 3},    // 116
    {11, PortForm::C, kPortRecordsTable, 17},  // 523
    {12, PortForm::C, kPortRecordsTable, 1},   // 632 635 702
    {14, PortForm::A, kPortRecordsTable, 1},   // 114
    {15, PortForm::A, kPortRecordsTable, 3},   // 135
    {16, PortForm::D, kPortRecordsTable, 1},   // 634
    {17, PortForm::B, kPortRecordsTable, 0},   // 840
    {18, PortForm::A, kPortRecords12A, 10},    // 735
    {21, PortForm::C, kPortRecordsTable, 0},   // 9332
    {22, PortForm::D, kPortRecords12B, 0},     // 501
    {23, PortForm::C, kPortRecordsTable, 16},  // 620
    {24, PortForm::A, kPortRecordsTable, 17},  // 506
    {25, PortForm::A, kPortRecords4B, 1},      // 414
    {32, PortForm::A, kPortRecordsTable, 2},   // 709
    {34, PortForm::A, kPortRecordsTable, 44},  // 807
    {35, PortForm::A, kPortRecordsTable, 45},  // 802
    {36, PortForm::A, kPortRecordsTable, 45},  // 819
    {37, PortForm::C, kPortRecordsTable, 44},  // 9143
    {38, PortForm::A, kPortRecords12A, 0},     // 139
    {42, PortForm::A, kPortRecords12A, 0},     // 127
    {43, PortForm::A, kPortRecords12A, 2},     // 128
    {44, PortForm::C, kPortRecordsTable, 47},  // 526
    {45, PortForm::B, kPortRecordsTable, 47},  // 715
    {46, PortForm::A, kPortRecordsTable, 47},  // 826
    {47, PortForm::C, kPortRecords12A, 0},     // 520
    {49, PortForm::A, kPortRecordsTable, 48},  // 815
    {55, PortForm::C, kPortRecords12A, 6},     // 9166 9145 9147 9148 9151 9152
    {56, PortForm::A, kPortRecords8, 0},       // 837
    {57, PortForm::C, kPortRecords4C, 1},      // 716 638
    {58, PortForm::A, kPortRecords4C, 1},      // 9156
    {59, PortForm::A, kPortRecords4, 2},       // 877
    {60, PortForm::C, kPortRecords12A, 10},    // 736
    {61, PortForm::C, kPortRecords4C, 2},      // 9157 147
};

// Code 877 takes no 1dd port from 49 on.
inline constexpr uint8_t kKindFrom49Refused = 59;
// Kind 59 refuses a terminal from 49 to 60 given as the first or last port key.
inline bool IsRefusedFrom49(uint8_t kind, uint8_t t) {
    return kind == kKindFrom49Refused && t >= 49 && t <= 60;
}

const PortFlagTarget* FindPortFlag() {
    for (const PortFlagTarget& t : kPortFlagTargets) {
        if (t.Kind == CurrentKind()) return &t;
    }
    return nullptr;
}

uint8_t SetPortFlag(TerminalWork* r) {
    const PortFlagTarget* t = FindPortFlag();
    PortKeys keys{};
    // Any nonzero result from ParsePortKeys refuses the row. The 0/1 value is then read at
    // keys.Next, the column that follows the port keys.
    if (t == nullptr || ParsePortKeys(r, t->Form, 0, &keys) != 0) return kRefused;
    const uint8_t value = ParseDigitsAt(r, keys.Next, 1, 0, 1);
    if (value == 255) return kRefused;
    if (IsRefusedFrom49(t->Kind, keys.First) || IsRefusedFrom49(t->Kind, keys.Last)) return kRefused;
    const uint8_t mask = CurrentMask();
    // ForEachPortOfForm runs the lambda for the ports the keys cover. A port without a table byte
    // (nullptr) is skipped and answers kStored.
    return ForEachPortOfForm(t->Form, keys, [&](uint8_t port) -> uint8_t {
        uint8_t* byte = PortTableByte(t->Table, port, t->Byte);
        if (byte == nullptr) return kStored;
        StoreFlagBits(byte, mask, value);
        return VerifyFlagBits(*byte, mask, value);
    });
}

uint8_t ReadPortFlag(TerminalWork* r) {
    const PortFlagTarget* t = FindPortFlag();
    PortKeys keys{};
    // Reads accept a single port only; a range is refused.
    if (t == nullptr || ParsePortKeys(r, t->Form, 0, &keys) != 0 || !keys.Single()) return kRefused;
    if (IsRefusedFrom49(t->Kind, keys.First)) return kRefused;
    // PortOfTerminal maps the parsed terminal to its port for the chosen form before the byte
    // lookup.
    const uint8_t* byte = PortTableByte(t->Table, PortOfTerminal(t->Form, keys.First), t->Byte);
    if (byte == nullptr) return kRefused;
    AppendFlag(r, (*byte & CurrentMask()) != 0);
    return kShown;
}

}  // namespace system_dial_fields
}  // namespace

// Indexed by slot - 60, so entry 0 is slot 60.
extern const HandlerPair g_HandlerSlots060[10] = {
    kRefusingPair,                                                                        // 60
    {system_dial_fields::SetWorkStateReset, AcceptCommand},                               // 61
    kRefusingPair,                                                                        // 62
    {system_dial_fields::SetNumberWithFlags, system_dial_fields::ReadNumberWithFlags},    // 63
    {system_dial_fields::SetSystemDialCode, system_dial_fields::ReadSystemDialCode},      // 64
    {system_dial_fields::SetSystemDialNumber, system_dial_fields::ReadSystemDialNumber},  // 65
    {system_dial_fields::SetSixDigitCode, system_dial_fields::ReadSixDigitCode},          // 66
    {AcceptCommand, system_dial_fields::ReadPortState},                                   // 67
    {system_dial_fields::SetPortFlag, system_dial_fields::ReadPortFlag},                  // 68
    kRefusingPair,                                                                        // 69
};

// Emulated keypad terminals and the key message of the programming mode.
#pragma once

#include <cstddef>
#include <cstdint>

// Display line: 27 entry columns; a value shown by a READ handler may run on to 48 characters.
inline constexpr uint8_t kEntryColumns = 27;
inline constexpr uint8_t kLineMaxChars = 48;  // columns 0-47
inline constexpr uint8_t kLineStorage = 52;   // 48 characters, NUL and a margin

inline constexpr uint8_t kTerminalRecords = 255;   // records 1-255
inline constexpr uint8_t kCommandTerminal = 1;     // form posts, file replays, walkers
inline constexpr uint8_t kPageReadTerminal = 249;  // page reads of the web-setting server
inline constexpr uint8_t kHandlerScratchTerminal = 252;

// Key codes besides the characters.
inline constexpr uint16_t kKeyBackspace = 8;
inline constexpr uint16_t kKeyNext = 0xB03C;
inline constexpr uint16_t kKeyPrevious = 0xB03A;
inline constexpr uint16_t kKeyClear = 0xB056;

struct TerminalWork {
    uint8_t PortState[28];  // bytes 0-27: per-port state, not used by key entry
    uint8_t EntryState;
    uint8_t ReadAgainFlags1;
    uint8_t FirstVisibleColumn;
    uint8_t LineLength;
    char DisplayLine[kLineStorage];
    uint8_t RestartColumn;
    uint8_t ValueShown;
    uint8_t FieldDigits;
    uint8_t FieldNumber;
    uint8_t ReadAgainFlags2;
};

// Byte layout of the key message; other Parts address its bytes by number.
struct ProgrammingContext {
    uint8_t KeyMessage[3];       // 0-2: key character and two zero bytes
    uint8_t TerminalNumber;      // 3
    uint8_t Reserved4[36];       // 4-39
    uint16_t KeyCode;            // 40-41
    uint16_t KeyExtra;           // 42-43
    uint8_t KeyExtra2[2];        // 44-45
    uint8_t OriginTerminal;      // 46
    uint8_t Reserved47;          // 47
    uint16_t KeyTaken;           // 48-49
    uint8_t EntryResult;         // 50
    uint8_t Reserved51[9];       // 51-59
    uint8_t RequestStation;      // 60: first port of a key request
    uint8_t RequestLastStation;  // 61
    uint8_t Reserved62[16];      // 62-77
    uint8_t RequestKey;          // 78
    uint8_t Reserved79;          // 79
    uint16_t RequestCode;        // 80-81
    uint8_t Reserved82[22];      // 82-103
    uint8_t RequestPortSet[31];  // 104-134
    uint8_t Reserved135[9];      // 135-143
};

static_assert(offsetof(ProgrammingContext, TerminalNumber) == 3);
static_assert(offsetof(ProgrammingContext, KeyCode) == 40);
static_assert(offsetof(ProgrammingContext, OriginTerminal) == 46);
static_assert(offsetof(ProgrammingContext, KeyTaken) == 48);
static_assert(offsetof(ProgrammingContext, EntryResult) == 50);
static_assert(offsetof(ProgrammingContext, RequestStation) == 60);
static_assert(offsetof(ProgrammingContext, RequestKey) == 78);
static_assert(offsetof(ProgrammingContext, RequestCode) == 80);
static_assert(offsetof(ProgrammingContext, RequestPortSet) == 104);

extern TerminalWork g_TerminalWork[kTerminalRecords];
extern ProgrammingContext g_ProgrammingContext;

// Record n (1-255); nullptr for 0 or a number past the table.
TerminalWork* GetTerminalWork(unsigned number);

// The programming context of the current task; there is only one.
inline int GetCurrentTask() {
    return 0;
}

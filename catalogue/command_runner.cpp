/*
 * Drives the programming engine one key at a time through the shared g_ProgrammingContext.
 * RunCommandKeys keys a string on any terminal and puts back the context's terminal numbers
 * afterwards. The console functions always key on terminal 1 and write the whole key message for
 * each key. TypeConsoleKey turns the engine's KeyTaken and EntryResult into a result code and
 * copies terminal 1's display into g_ConsoleText. The senders build fixed key sequences from
 * these.
 */
#include "catalogue/command_runner.h"

#include <cstring>

#include "engine/key_entry.h"
#include "engine/terminal.h"

char g_ConsoleText[kConsoleTextChars];

const char* RunCommandKeys(uint8_t terminal, const char* command) {
    ProgrammingContext& ctx = g_ProgrammingContext;
    const uint8_t savedTerminal = ctx.TerminalNumber;
    const uint8_t savedOrigin = ctx.OriginTerminal;
    ctx.TerminalNumber = terminal;
    ctx.OriginTerminal = terminal;
    for (const char* p = command; p != nullptr && *p != '\0'; ++p) {
        // Sign-extended, so a character above 0x7F becomes a KeyCode such as 0xFF80 rather than
        // 0x0080.
        ctx.KeyCode = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(*p)));
        ProcessKey();
    }
    // Restored so the caller's own terminal survives keying on another one.
    ctx.TerminalNumber = savedTerminal;
    ctx.OriginTerminal = savedOrigin;

    TerminalWork* record = GetTerminalWork(terminal);
    if (record == nullptr) return nullptr;
    const char* line = record->DisplayLine;
    const size_t length = strnlen(line, kLineMaxChars);
    // Any "--P" within the first kLineMaxChars characters makes the command count as refused.
    for (size_t i = 0; i + 3 <= length; ++i) {
        if (line[i] == '-' && line[i + 1] == '-' && line[i + 2] == 'P') return nullptr;
    }
    return line;
}

namespace {
// One console key into the engine: the key message of terminal 1, then ProcessKey.
void KeyOnConsole(uint8_t key) {
    ProgrammingContext& ctx = g_ProgrammingContext;
    ctx.KeyMessage[0] = key;
    ctx.KeyMessage[1] = 0;
    ctx.KeyMessage[2] = 0;
    ctx.TerminalNumber = kCommandTerminal;
    ctx.OriginTerminal = kCommandTerminal;
    ctx.KeyCode = key;
    ctx.KeyExtra = 0;
    ctx.KeyExtra2[0] = 0;
    ctx.KeyExtra2[1] = 0;
    ProcessKey();
}
}  // namespace

void TypeConsoleKeys(const char* keys, size_t count) {
    if (count == 0) return;
    // Only the last key goes through TypeConsoleKey, so the console text is copied once; the
    // earlier results are not returned.
    for (size_t k = 0; k + 1 < count; ++k) KeyOnConsole(static_cast<uint8_t>(keys[k]));
    TypeConsoleKey(static_cast<uint8_t>(keys[count - 1]));
}

uint8_t TypeConsoleKey(uint8_t key) {
    ProgrammingContext& ctx = g_ProgrammingContext;
    KeyOnConsole(key);

    uint8_t result = 0;
    if (ctx.KeyTaken == 1) {
        switch (ctx.EntryResult) {
            case 1:
                result = 0;
                break;
            case 2:
            case 5:
            case 6:
            case 7:
                result = 1;
                break;
            default:
                result = 2;
                break;
        }
    } else if (ctx.KeyTaken != 0 || ctx.EntryResult != 0) {
        result = 3;
    }

    const char* line = GetTerminalWork(kCommandTerminal)->DisplayLine;
    // Bounded by the buffer size, so the copy and the padding never overrun g_ConsoleText.
    const size_t length = strnlen(line, kConsoleTextChars);
    std::memcpy(g_ConsoleText, line, length);
    std::memset(g_ConsoleText + length, ' ', kConsoleTextChars - length);
    return result;
}

namespace {
void TypeText(const char* text, size_t maxChars) {
    // Stops at a NUL or at maxChars; each character refreshes g_ConsoleText.
    for (size_t i = 0; i < maxChars && text[i] != '\0'; ++i) TypeConsoleKey(static_cast<uint8_t>(text[i]));
}
}  // namespace

uint8_t SendCode120Selector(uint8_t selector) {
    if (selector > 2) return 1;
    // Selector 2 gives "*1202#"; the NUL in sizeof keys ends TypeText.
    const char keys[] = {'*', '1', '2', '0', static_cast<char>('0' + selector), '#', '\0'};
    TypeText(keys, sizeof keys);
    return 0;
}

uint8_t SendCode081Digits(const char* digits) {
    if (digits == nullptr || digits[0] == '\0') return 0;
    TypeText("*08199", 6);
    // A one-character digit string stops at its NUL, so "5" gives "*081995#".
    TypeText(digits, 2);
    TypeConsoleKey('#');
    return 0;
}

uint8_t SendCode082Digits(const char* digits) {
    if (digits == nullptr || digits[0] == '\0') return 0;
    TypeText("*082999", 7);
    TypeText(digits, 4);
    TypeConsoleKey('#');
    return 0;
}

// Feeds arbitrary key streams to arbitrary terminals through the key-entry machine, on the built-in
// descriptor table or on a small table with every field shape and handlers that answer at random.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/descriptor_rows.h"
#include "engine/display_line.h"
#include "engine/key_entry.h"
#include "tests/fuzz/fuzz_state.h"

namespace {

// A small descriptor table, closed by kEndOfEntries and built at compile time below, used instead
// of the built-in one when bit 0 of the first input byte is set.
constexpr DescriptorEntry kEntries[] = {
    {0, Row(0, 0, 1, {{1, 4}}, 0, 1)},
    {1, Row(0, 1, 1, {{1, 1}, {3, 3}}, 1, 1)},
    {2, Row(0, 0, 0, {}, 0, 1)},
    {3, Row(0, 1, 0, {{2, 2}}, 1, 1)},
    {7, Row(1, 0, 1, {{2, 2}}, 0, 1)},
    {10, Row(0, 0, 2, {{1, 2}, {0, 2}}, 0, 1)},
    {23, Row(3, 0, 0, {}, 0, 255)},
    {24, Row(4, 0, 0, {}, 0, 255)},
    {30, Row(0, 3, 1, {{3, 3}, {0, 3}, {2, 2}, {2, 3}}, 3, 1)},
    {40, Row(0, 3, 3, {{1, 16}, {0, 16}, {1, 16}, {1, 16}, {0, 16}, {1, 16}}, 2, 1)},
    {89, Row(0, 1, 2, {{2, 2}, {3, 3}, {1, 16}}, 1, 1)},
    {99, Row(0, 1, 1, {{1, 1}, {1, 1}}, 1, 255)},
    {169, Row(16, 2, 1, {{2, 2}, {0, 2}, {1, 1}}, 1, 1)},
    {838, Row(17, 2, 2, {{3, 3}, {0, 3}, {3, 3}, {1, 1}}, 1, 1)},
    {9210, Row(0, 1, 1, {{1, 1}, {2, 2}}, 1, 1)},
    {9361, Row(15, 0, 1, {{1, 1}}, 0, 1)},
    {9520, Row(7, 0, 1, {{8, 8}}, 0, 1)},
    {9521, Row(16, 2, 1, {{2, 2}, {0, 2}, {1, 1}}, 1, 1)},  // the confirmed paths on a four-digit code
    {kEndOfEntries, {}},
};
constexpr DescriptorTable kTable = BuildDescriptorTable(kEntries);

// For example, 0xC5 makes FuzzSet set EntryResult to 5 and return 197 % 3 = 2. It makes FuzzRead
// append the five digits "01234" and return 1, because bit 6 is set.
uint8_t g_answer = 0;  // next handler result and value length, taken from the input
fuzzstate::Snapshot g_Factory;

uint8_t FuzzSet(TerminalWork*) {
    if (g_answer & 0x80) g_ProgrammingContext.EntryResult = g_answer & 0x0F;
    return g_answer % 3;
}
uint8_t FuzzRead(TerminalWork* r) {
    for (int i = 0; i < (g_answer & 0x3F); ++i) AppendLineChar(r, static_cast<char>('0' + i % 10));
    return (g_answer & 0x40) ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_Factory.Take();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint16_t kSpecialKeys[] = {kKeyNext, kKeyPrevious, kKeyClear, kKeyBackspace};
    if (size == 0) return 0;
    g_Factory.Restore();
    g_answer = 0;
    const bool fixture = data[0] & 1;
    // The descriptor pointer and the handlers in slot 1 are saved here and put back after the
    // stream, so a fixture run leaves the built-in table in place for later inputs.
    const CommandDescriptor* saved = g_CommandDescriptors;
    const CommandHandler savedSet = g_SetHandlers[1], savedRead = g_ReadHandlers[1];
    if (fixture) {
        g_CommandDescriptors = kTable.data();
        g_SetHandlers[1] = FuzzSet;
        g_ReadHandlers[1] = FuzzRead;
    }
    ProgrammingContext& ctx = g_ProgrammingContext;
    std::memset(g_TerminalWork, 0, sizeof g_TerminalWork);
    g_SystemValues3[42] = 1;  // terminal 1 may use the memory monitor
    std::memset(&ctx, 0, sizeof ctx);
    ctx.TerminalNumber = 1;
    size_t i = 1;
    // Every byte after the first is a key code unless it is one of four escapes: 0xFF n switches
    // the terminal, 0xFD n sets the handler answer, 0xFC s c forces a record's state and counters,
    // and 0xFE k sends a special key.
    while (i < size) {
        const uint8_t b = data[i++];
        // An escape byte with nothing after it is not an escape and falls through as an ordinary
        // key code.
        if (b == 0xFF && i < size) {
            ctx.TerminalNumber = data[i++];  // any number, 0 and past the table included
            ctx.OriginTerminal = ctx.TerminalNumber;
            continue;
        }
        if (b == 0xFD && i < size) {
            g_answer = data[i++];
            continue;
        }
        // One byte c gives both counters: for example c = 0x47 gives FieldNumber 7 (low four bits)
        // and LineLength 17 (c >> 2).
        if (b == 0xFC && i + 1 < size) {  // a record left in any state with any counters
            if (TerminalWork* r = GetTerminalWork(ctx.TerminalNumber)) {
                r->EntryState = data[i];
                r->FieldNumber = data[i + 1] & 0x0F;
                r->LineLength = data[i + 1] >> 2;
            }
            i += 2;
            continue;
        }
        // The byte after 0xFE picks a key modulo 4, so 0x06 gives kKeyClear.
        ctx.KeyCode = (b == 0xFE && i < size) ? kSpecialKeys[data[i++] % 4] : b;
        ProcessKey();
        if (TerminalWork* r = GetTerminalWork(ctx.TerminalNumber)) {
            // After every key the line must fit kLineMaxChars. strnlen stops at kLineStorage, so
            // the check never reads past the buffer, even without a NUL.
            if (r->LineLength > kLineMaxChars || strnlen(r->DisplayLine, kLineStorage) > kLineMaxChars)
                __builtin_trap();
        }
    }
    g_CommandDescriptors = saved;
    g_SetHandlers[1] = savedSet;
    g_ReadHandlers[1] = savedRead;
    return 0;
}

// The SET and READ handler of every slot, gathered from the decade files.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots000[10];
extern const HandlerPair g_HandlerSlots010[10];
extern const HandlerPair g_HandlerSlots020[10];
extern const HandlerPair g_HandlerSlots030[10];
extern const HandlerPair g_HandlerSlots040[10];
extern const HandlerPair g_HandlerSlots050[10];
extern const HandlerPair g_HandlerSlots060[10];
extern const HandlerPair g_HandlerSlots070[10];
extern const HandlerPair g_HandlerSlots080[10];
extern const HandlerPair g_HandlerSlots090[10];
extern const HandlerPair g_HandlerSlots100[10];
extern const HandlerPair g_HandlerSlots110[10];
extern const HandlerPair g_HandlerSlots120[10];
extern const HandlerPair g_HandlerSlots130[10];
extern const HandlerPair g_HandlerSlots140[10];
extern const HandlerPair g_HandlerSlots150[10];
extern const HandlerPair g_HandlerSlots160[10];
extern const HandlerPair g_HandlerSlots170[10];
extern const HandlerPair g_HandlerSlots180[10];
extern const HandlerPair g_HandlerSlots190[10];
extern const HandlerPair g_HandlerSlots200[10];
extern const HandlerPair g_HandlerSlots210[10];
extern const HandlerPair g_HandlerSlots220[5];

namespace {

// Decade d supplies slots 10d to 10d+9. g_HandlerSlots220 declares only five pairs, so Gather
// stays within the arrays only while kHandlerSlots is at most 225.
const HandlerPair* const kDecades[] = {
    g_HandlerSlots000, g_HandlerSlots010, g_HandlerSlots020, g_HandlerSlots030, g_HandlerSlots040,
    g_HandlerSlots050, g_HandlerSlots060, g_HandlerSlots070, g_HandlerSlots080, g_HandlerSlots090,
    g_HandlerSlots100, g_HandlerSlots110, g_HandlerSlots120, g_HandlerSlots130, g_HandlerSlots140,
    g_HandlerSlots150, g_HandlerSlots160, g_HandlerSlots170, g_HandlerSlots180, g_HandlerSlots190,
    g_HandlerSlots200, g_HandlerSlots210, g_HandlerSlots220};

// Builds one engine slot table by taking the Set or the Read member of each pair. For example,
// slot 37 comes from kDecades[3][7], which is index 7 of g_HandlerSlots030.
std::array<CommandHandler, kHandlerSlots> Gather(bool set) {
    std::array<CommandHandler, kHandlerSlots> table{};
    for (unsigned slot = 0; slot < kHandlerSlots; ++slot) {
        const HandlerPair& pair = kDecades[slot / 10][slot % 10];
        table[slot] = set ? pair.Set : pair.Read;
    }
    return table;
}

}  // namespace

// Both tables are rebuilt in full from the same pairs, so the SET and READ handler of any slot
// always come from one HandlerPair.
void InstallHandlerSlots() {
    g_SetHandlers = Gather(true);
    g_ReadHandlers = Gather(false);
}

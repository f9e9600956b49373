// Handler pairs of slots 190-199.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots190[10] = {
    kRefusingPair,  // 190
    kRefusingPair,  // 191
    kRefusingPair,  // 192
    kRefusingPair,  // 193
    kRefusingPair,  // 194
    kRefusingPair,  // 195
    kRefusingPair,  // 196
    kRefusingPair,  // 197
    kRefusingPair,  // 198
    kRefusingPair,  // 199
};

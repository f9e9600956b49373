// Handler pairs of slots 220-224.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots220[5] = {
    kRefusingPair,  // 220
    kRefusingPair,  // 221
    kRefusingPair,  // 222
    kRefusingPair,  // 223
    kRefusingPair,  // 224
};

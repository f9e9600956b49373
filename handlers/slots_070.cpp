// Handler pairs of slots 70-79.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots070[10] = {
    kRefusingPair,  // 70
    kRefusingPair,  // 71
    kRefusingPair,  // 72
    kRefusingPair,  // 73
    kRefusingPair,  // 74
    kRefusingPair,  // 75
    kRefusingPair,  // 76
    kRefusingPair,  // 77
    kRefusingPair,  // 78
    kRefusingPair,  // 79
};

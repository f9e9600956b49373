// Handler pairs of slots 50-59.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots050[10] = {
    kRefusingPair,  // 50
    kRefusingPair,  // 51
    kRefusingPair,  // 52
    kRefusingPair,  // 53
    kRefusingPair,  // 54
    kRefusingPair,  // 55
    kRefusingPair,  // 56
    kRefusingPair,  // 57
    kRefusingPair,  // 58
    kRefusingPair,  // 59
};

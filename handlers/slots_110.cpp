// Handler pairs of slots 110-119.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots110[10] = {
    kRefusingPair,  // 110
    kRefusingPair,  // 111
    kRefusingPair,  // 112
    kRefusingPair,  // 113
    kRefusingPair,  // 114
    kAcceptingPair,  // 115
    kRefusingPair,  // 116
    kRefusingPair,  // 117
    kRefusingPair,  // 118
    kRefusingPair,  // 119
};

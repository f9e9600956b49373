// Handler pairs of slots 130-139.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots130[10] = {
    kAcceptingPair,  // 130
    kRefusingPair,  // 131
    kRefusingPair,  // 132
    kRefusingPair,  // 133
    kRefusingPair,  // 134
    kRefusingPair,  // 135
    kRefusingPair,  // 136
    kRefusingPair,  // 137
    kRefusingPair,  // 138
    kRefusingPair,  // 139
};

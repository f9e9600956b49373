// Handler pairs of slots 100-109.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots100[10] = {
    {AcceptCommand, RefuseCommand},  // 100
    kRefusingPair,  // 101
    kRefusingPair,  // 102
    kRefusingPair,  // 103
    kRefusingPair,  // 104
    kRefusingPair,  // 105
    kRefusingPair,  // 106
    {AcceptCommand, RefuseCommand},  // 107
    kRefusingPair,  // 108
    kRefusingPair,  // 109
};

// Handler pairs of slots 90-99.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots090[10] = {
    kRefusingPair,  // 90
    kRefusingPair,  // 91
    kRefusingPair,  // 92
    kRefusingPair,  // 93
    kRefusingPair,  // 94
    kRefusingPair,  // 95
    {AcceptCommand, RefuseCommand},  // 96
    kRefusingPair,  // 97
    {AcceptCommand, RefuseCommand},  // 98
    kRefusingPair,  // 99
};

// Handler pairs of slots 30-39.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots030[10] = {
    kRefusingPair,  // 30
    kRefusingPair,  // 31
    kRefusingPair,  // 32
    kRefusingPair,  // 33
    {AcceptCommand, RefuseCommand},  // 34
    kRefusingPair,  // 35
    kRefusingPair,  // 36
    kRefusingPair,  // 37
    kRefusingPair,  // 38
    kRefusingPair,  // 39
};

// Handler pairs of slots 20-29.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots020[10] = {
    kRefusingPair,  // 20
    kRefusingPair,  // 21
    {AcceptCommand, RefuseCommand},  // 22
    kRefusingPair,  // 23
    kRefusingPair,  // 24
    kRefusingPair,  // 25
    kRefusingPair,  // 26
    kRefusingPair,  // 27
    kRefusingPair,  // 28
    kRefusingPair,  // 29
};

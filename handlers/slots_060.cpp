// Handler pairs of slots 60-69.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots060[10] = {
    kRefusingPair,  // 60
    {RefuseCommand, AcceptCommand},  // 61
    kRefusingPair,  // 62
    kRefusingPair,  // 63
    kRefusingPair,  // 64
    kRefusingPair,  // 65
    kRefusingPair,  // 66
    {AcceptCommand, RefuseCommand},  // 67
    kRefusingPair,  // 68
    kRefusingPair,  // 69
};

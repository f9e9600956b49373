// Handler pairs of slots 40-49.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots040[10] = {
    kRefusingPair,  // 40
    kRefusingPair,  // 41
    kRefusingPair,  // 42
    kRefusingPair,  // 43
    kRefusingPair,  // 44
    kRefusingPair,  // 45
    kRefusingPair,  // 46
    kRefusingPair,  // 47
    kRefusingPair,  // 48
    kRefusingPair,  // 49
};

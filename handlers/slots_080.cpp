// Handler pairs of slots 80-89.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots080[10] = {
    kRefusingPair,  // 80
    kRefusingPair,  // 81
    kRefusingPair,  // 82
    kRefusingPair,  // 83
    kRefusingPair,  // 84
    kRefusingPair,  // 85
    kRefusingPair,  // 86
    kRefusingPair,  // 87
    kRefusingPair,  // 88
    kRefusingPair,  // 89
};

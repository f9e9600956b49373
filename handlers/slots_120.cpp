// Handler pairs of slots 120-129.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots120[10] = {
    kRefusingPair,  // 120
    kRefusingPair,  // 121
    kAcceptingPair,  // 122
    kRefusingPair,  // 123
    kRefusingPair,  // 124
    kRefusingPair,  // 125
    kAcceptingPair,  // 126
    kRefusingPair,  // 127
    kRefusingPair,  // 128
    kRefusingPair,  // 129
};

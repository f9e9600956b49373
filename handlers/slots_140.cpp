// Handler pairs of slots 140-149.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots140[10] = {
    kRefusingPair,  // 140
    kRefusingPair,  // 141
    kRefusingPair,  // 142
    kRefusingPair,  // 143
    kRefusingPair,  // 144
    kRefusingPair,  // 145
    kRefusingPair,  // 146
    kRefusingPair,  // 147
    kRefusingPair,  // 148
    kRefusingPair,  // 149
};

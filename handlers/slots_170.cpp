// Handler pairs of slots 170-179.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots170[10] = {
    kRefusingPair,  // 170
    kRefusingPair,  // 171
    kRefusingPair,  // 172
    kRefusingPair,  // 173
    kRefusingPair,  // 174
    kRefusingPair,  // 175
    kRefusingPair,  // 176
    kRefusingPair,  // 177
    kRefusingPair,  // 178
    kRefusingPair,  // 179
};

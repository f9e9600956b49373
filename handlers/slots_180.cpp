// Handler pairs of slots 180-189.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots180[10] = {
    kRefusingPair,  // 180
    kRefusingPair,  // 181
    kRefusingPair,  // 182
    kRefusingPair,  // 183
    kRefusingPair,  // 184
    kRefusingPair,  // 185
    kRefusingPair,  // 186
    kRefusingPair,  // 187
    kRefusingPair,  // 188
    kRefusingPair,  // 189
};

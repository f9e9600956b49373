// Handler pairs of slots 210-219.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots210[10] = {
    kRefusingPair,  // 210
    kRefusingPair,  // 211
    kRefusingPair,  // 212
    kRefusingPair,  // 213
    kAcceptingPair,  // 214
    kRefusingPair,  // 215
    kRefusingPair,  // 216
    kRefusingPair,  // 217
    kRefusingPair,  // 218
    kRefusingPair,  // 219
};

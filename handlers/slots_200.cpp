// Handler pairs of slots 200-209.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots200[10] = {
    kAcceptingPair,  // 200
    kAcceptingPair,  // 201
    kAcceptingPair,  // 202
    kAcceptingPair,  // 203
    kRefusingPair,  // 204
    kRefusingPair,  // 205
    kRefusingPair,  // 206
    kRefusingPair,  // 207
    kRefusingPair,  // 208
    kRefusingPair,  // 209
};

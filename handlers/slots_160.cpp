// Handler pairs of slots 160-169.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots160[10] = {
    kRefusingPair,  // 160
    kRefusingPair,  // 161
    kRefusingPair,  // 162
    kRefusingPair,  // 163
    kRefusingPair,  // 164
    kRefusingPair,  // 165
    kRefusingPair,  // 166
    kRefusingPair,  // 167
    kRefusingPair,  // 168
    kAcceptingPair,  // 169
};

// Handler pairs of slots 150-159.
#include "handlers/handler_common.h"

extern const HandlerPair g_HandlerSlots150[10] = {
    kRefusingPair,  // 150
    kRefusingPair,  // 151
    kRefusingPair,  // 152
    kRefusingPair,  // 153
    kRefusingPair,  // 154
    kRefusingPair,  // 155
    kRefusingPair,  // 156
    kRefusingPair,  // 157
    kRefusingPair,  // 158
    kRefusingPair,  // 159
};

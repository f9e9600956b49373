// Handler pairs of slots 10-19.
#include "engine/image.h"
#include "handlers/handler_common.h"

namespace {

// ---- Slot 12: two flags in bits 3 and 2 of byte 0 of g_SystemValues40 (360) --------------------

inline constexpr uint8_t kFlagPairFirst = 0x08, kFlagPairSecond = 0x04;

uint8_t SetFlagPair(TerminalWork* r) {
    const uint8_t first = ParseByteAt(r, 4, 1, 0, 1);
    const uint8_t second = IsFieldBlank(r, 6) ? first : ParseByteAt(r, 6, 1, 0, 1);
    if (first == 255 || second == 255) return kRefused;
    uint8_t* byte = &g_SystemValues40[0];
    StoreFlagBits(byte, kFlagPairFirst, first);
    StoreFlagBits(byte, kFlagPairSecond, second);
    if (VerifyFlagBits(*byte, kFlagPairFirst, first) != kStored) return kReadBackDiffers;
    return VerifyFlagBits(*byte, kFlagPairSecond, second);
}

uint8_t ReadFlagPair(TerminalWork* r) {
    const uint8_t byte = g_SystemValues40[0];
    AppendFlag(r, (byte & kFlagPairFirst) != 0);
    AppendComma(r);
    AppendFlag(r, (byte & kFlagPairSecond) != 0);
    return kShown;
}

}  // namespace

extern const HandlerPair g_HandlerSlots010[10] = {
    kRefusingPair,                // 10
    kRefusingPair,                // 11
    {SetFlagPair, ReadFlagPair},  // 12
    kRefusingPair,                // 13
    kRefusingPair,                // 14
    kRefusingPair,                // 15
    kRefusingPair,                // 16
    kRefusingPair,                // 17
    kRefusingPair,                // 18
    kRefusingPair,                // 19
};

// The SET and READ handler of every slot. Slots whose handlers are not built yet refuse.
#include "engine/descriptors.h"

namespace {
constexpr std::array<CommandHandler, kHandlerSlots> AllRefusing() {
    std::array<CommandHandler, kHandlerSlots> t{};
    for (auto& h : t) h = RefuseCommand;
    return t;
}
}  // namespace

std::array<CommandHandler, kHandlerSlots> g_SetHandlers = AllRefusing();
std::array<CommandHandler, kHandlerSlots> g_ReadHandlers = AllRefusing();

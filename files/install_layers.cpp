/*
 * Installs the engine's handler slots, then the user-information reset hook.
 */
#include "files/install_layers.h"

#include "files/user_info.h"
#include "handlers/handler_common.h"

void InstallDataLayers() {
    InstallHandlerSlots();
    InstallUserInfoReset();
}

// Start of the data layers: fills in the tables and hooks through which the lower layers call
// up (the engine's handler slots, start-up's user-information reset). Run once before the first
// InitDataImage.
#pragma once

void InstallDataLayers();

// Services of the key records and of reference maintenance that start-up and the command-file
// reset call.
#pragma once

#include <cstdint>

// Writes the factory key assignment into station key records 1-128 and their companion bytes
// of g_PortRecords16.
void ApplyDefaultKeyAssignments();

// Point where the main unit would be told that the number of a port or record (1-264) changed;
// does nothing.
void NotifyHardware(uint16_t port);

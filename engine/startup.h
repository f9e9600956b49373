// Start-up initialisation of the data image and the reset before a legacy command file.
#pragma once

#include <cstdint>

// Puts the programming context, the terminal work records, the whole image and the user
// information into their factory state. Runs once before any command is keyed; running it again
// gives the same state.
void InitDataImage();
// Called by InitDataImage after the image is in its factory state, when set: the layer that
// keeps the user information registers the blanking of its stores here at start.
extern void (*g_UserInfoResetHook)();
// Clears the tables that a legacy command file fills again and rewrites the default key
// assignments. Returns 1.
uint8_t ResetForCommandFile();
// Forces packed fields that are zero or out of range to fixed values.
void RepairImageFields();
// Class values of the nine rows of g_Entry9Nibbles749 into their out-of-range nibbles.
void RepairClassBytes();
// Packed dial number of speed-dial entry 0-999 into g_SpeedDialPackedNumbers, the separators
// dropped; any other entry does nothing.
void PackSpeedDialDigits(uint16_t entry);

// The catalogue walkers: a whole command group of the data image into command lines of
// g_LineBuffer (render) and the lines back into the image (replay), keyed on terminal 1.
#pragma once

#include <cstdint>

// First line of the last replay whose replay display holds "--P"; 0 when none.
extern uint32_t g_FirstRejectedLine;

// Keys every read command of the group ("0"-"9") and records line n for row n: key, display,
// value and template. Every line after the group's last is blank. 0 done; 3 for any other
// character (the buffer is left as it was).
int RenderCommandGroup(char group);

// Fills each template of the group with the value of its line and keys it as a write; the display
// afterwards goes into the line's replay columns. Applies the key request of a key assignment.
// 0 done without refusal; 1 a line was refused ("--P"), g_FirstRejectedLine names the first;
// 2 for any other character.
int ReplayCommandGroup(char group);

// After a keyed key assignment left its request (entry result 6): stores the requested function
// on the requested key of the station, for station 1-128, key 1-32 and function code 0-999, and
// when the key's entry changed clears every other key 1-32 of the station that holds the same
// entry. Anything else stores nothing.
void ApplyReplayKeyRequest();

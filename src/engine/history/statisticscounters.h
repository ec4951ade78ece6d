#pragma once

#include <cstdint>

// The counters a new reading result is taken from. Main thread only.

// Reading seconds since the statistics were last shown: the main window adds 1 at each tick of
// its one-second timer; reset to 0 after the statistics window closes.
extern int32_t StatisticsSeconds;
// The text position, in characters, when the statistics were last shown; 0 at program start.
extern int32_t StatisticsPosition;

#pragma once

// The time base of the loading time slices: nanoseconds of the high-resolution counter. A test
// may install its own clock to drive the slice arithmetic step by step; the player never does.

#include <cstdint>

typedef uint64_t (*PreloadClock)();

uint64_t GetPreloadClockNanoseconds();          // the installed clock, else the high-resolution counter
void     SetPreloadClock(PreloadClock clock);   // null restores the counter
// Whole milliseconds since start (a reading of GetPreloadClockNanoseconds), as unsigned 64-bit.
uint64_t PreloadMillisecondsSince(uint64_t startNanoseconds);

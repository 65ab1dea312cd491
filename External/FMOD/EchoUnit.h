#pragma once

#include "External/FMOD/FMODTypes.h"

namespace FMOD
{
// The kit's built-in echo, "FMOD Echo" (FMOD_DSP_TYPE_ECHO): each channel runs a delay line fed
// back on itself, out = dry x in + wet x delayed, and the line takes in + decay x delayed.
// Parameters: 0 delay in ms (10..5000, 500), 1 decay ratio (0..1, 0.5), 2 channel limit (0..16,
// 0; kept, not used), 3 dry level (0..1, 1), 4 wet level (0..1, 1). The line is sized for the
// delay and the mixer's channels when the delay is set (a new delay starts an empty line);
// channels beyond the mixer's pass through dry.
FMOD_DSP_DESCRIPTION EchoDescription();
}

#pragma once

#include "External/FMOD/FMODTypes.h"

namespace FMOD
{
// The kit's built-in chorus, "FMOD Chorus" (FMOD_DSP_TYPE_CHORUS): three taps read a delay line
// per channel, each at delay x (1 + depth x sin(2 pi rate t + phase)) ms for the phases 0, 90 and
// 180 degrees, between frames linearly; out = dry x in + the sum of wet_i x tap_i, and the line
// takes in + feedback x the first tap. Parameters: 0 dry (0..1, 0.5), 1..3 the taps' wet levels
// (0..1, 0.5), 4 delay in ms (0.1..100, 40), 5 rate in Hz (0..20, 0.8), 6 depth (0..1, 0.03),
// 7 feedback (0..1, 0). Channels beyond the mixer's pass through dry.
FMOD_DSP_DESCRIPTION ChorusDescription();
}

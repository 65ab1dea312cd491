#pragma once

#include "External/FMOD/FMODTypes.h"

namespace FMOD
{
// The kit's built-in distortion, "FMOD Distortion" (FMOD_DSP_TYPE_DISTORTION): a soft clipping
// curve on every sample, y = (1 + k) x / (1 + k |x|) with k = 2 l / (1 - l) for the level l
// (parameter 0, 0..1, 0.5; taken as at most 0.999). Level 0 passes the input unchanged.
FMOD_DSP_DESCRIPTION DistortionDescription();
}

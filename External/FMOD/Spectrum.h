#pragma once

#include "External/FMOD/FMODTypes.h"

namespace FMOD
{
// The magnitudes of 2 x count frames weighed by the window (count a power of two): count bins,
// bin k at k / (2 x count) of the frame rate, scaled so that a sine of amplitude a centred on a
// bin reads a there (0 Hz reads its mean). Allocates its work space.
void MagnitudeSpectrum(const float* frames, int count, FMOD_DSP_FFT_WINDOW window, float* magnitudes);
}

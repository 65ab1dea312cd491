#pragma once

#include "External/FMOD/FMODTypes.h"

namespace FMOD
{
// The kit's built-in resonant filters, second-order sections of the usual audio-filter design:
// "FMOD Lowpass" (FMOD_DSP_TYPE_LOWPASS) and "FMOD Highpass" (FMOD_DSP_TYPE_HIGHPASS). Parameter 0
// is the cutoff in Hz (10..22000, 5000; taken to just under half the mixer's rate), 1 the
// resonance Q (1..10, 1). Each channel, up to 16, keeps its own filter state; further channels
// pass through.
FMOD_DSP_DESCRIPTION BiquadDescription(bool highPass);

// The section's coefficients, normalised so that a0 is 1:
// y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
struct BiquadCoefficients
{
    double b0, b1, b2, a1, a2;
};
BiquadCoefficients ComputeBiquad(bool highPass, double cutoff, double q, double sampleRate);
}

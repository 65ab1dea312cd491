#pragma once

#include "External/FMOD/FMODTypes.h"

namespace FMOD
{
// The kit's built-in room reverb, "SFX Reverb" (FMOD_DSP_TYPE_SFXREVERB), taking the 14
// parameters of the usual environmental model (levels in millibels, gain 10^(mB / 2000)):
//   0 "Dry Level" (-10000..0, 0), 1 "Room" (-10000..0, -10000), 2 "Room HF" (-10000..0, 0),
//   3 "Decay Time" s (0.1..20, 1), 4 "Decay HF Ratio" (0.1..2, 0.5), 5 "Reflections"
//   (-10000..1000, -10000), 6 "Reflections Delay" s (0..0.3, 0.02), 7 "Reverb" (-10000..2000, 0),
//   8 "Reverb Delay" s (0..0.1, 0.04), 9 "Diffusion" % (0..100, 100), 10 "Density" % (0..100,
//   100), 11 "HF Reference" Hz (20..20000, 5000), 12 "Room LF" (-10000..0, 0), 13 "LF Reference"
//   Hz (20..10000, 250).
// Each channel: the room's input (Room, shaped by a high shelf of Room HF above HF Reference and a
// low shelf of Room LF below LF Reference) gives one early reflection after Reflections Delay and,
// Reverb Delay later, a late tail of four parallel feedback combs (lengths scaled by Density,
// each fed back by 10^(-3 x length / Decay Time), so the tail falls 60 dB in Decay Time; high
// frequencies decay in Decay Time x Decay HF Ratio when that is below 1) through two all-passes
// (coefficient 0.7 x Diffusion). Channels beyond the mixer's pass through dry.
FMOD_DSP_DESCRIPTION ReverbDescription();
}

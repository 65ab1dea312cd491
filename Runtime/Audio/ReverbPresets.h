#pragma once

#include "External/FMOD/FMODTypes.h"

// One reverb preset: the kit's reverb-properties record of 20 four-byte fields, the integers
// (fields 0, 1, 3, 4, 5, 9, 11) and the flag set (19) beside the floats.
typedef FMOD_REVERB_PROPERTIES ReverbPresetRow;
static_assert(sizeof(ReverbPresetRow) == 80, "twenty four-byte fields");

const int kReverbPresetCount = 27;      // presets 0..26; 27 and above use the component's own values

// The preset's row, or null for a user preset (27 and above, and negative numbers: no preset).
const ReverbPresetRow* GetReverbPreset(int preset);

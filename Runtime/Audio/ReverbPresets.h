#pragma once

#include <cstdint>

// One reverb preset as the kit's reverb-properties record takes it: 20 four-byte fields, the
// integers (fields 0, 1, 3, 4, 5, 9, 11) and the flag set (19) beside the floats.
struct ReverbPresetRow
{
    int32_t instance;           // 0
    int32_t environment;        // 1
    float environmentSize;      // 2
    int32_t room;               // 3
    int32_t roomHF;             // 4
    int32_t roomLF;             // 5
    float decayTime;            // 6
    float decayHFRatio;         // 7
    float decayLFRatio;         // 8
    int32_t reflections;        // 9
    float reflectionsDelay;     // 10
    int32_t reverb;             // 11
    float reverbDelay;          // 12
    float modulationTime;       // 13
    float modulationDepth;      // 14
    float hfReference;          // 15
    float lfReference;          // 16
    float diffusion;            // 17
    float density;              // 18
    uint32_t flags;             // 19
};
static_assert(sizeof(ReverbPresetRow) == 80, "twenty four-byte fields");

const int kReverbPresetCount = 27;      // presets 0..26; 27 and above use the component's own values

// The preset's row, or null for a user preset (27 and above, and negative numbers: no preset).
const ReverbPresetRow* GetReverbPreset(int preset);

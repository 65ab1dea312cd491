#pragma once

#include <cstdint>

// The output configuration exchanged with scripts (by reference): five signed 32-bit fields.
struct AudioConfiguration
{
    int32_t speakerMode;                // 1..7, the kit's speaker modes (2 stereo)
    int32_t dspBufferSize;              // samples
    int32_t sampleRate;                 // Hz
    int32_t realVoiceCount;
    int32_t virtualVoiceCount;
};

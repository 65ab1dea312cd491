#pragma once

#include "External/FMOD/FMODTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The PCM part of a RIFF WAVE file: its format and where its frames are.
struct WavInfo
{
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    int channels = 0;
    int sampleRate = 0;
    size_t dataOffset = 0;              // of the first frame, in the file's bytes
    size_t dataBytes = 0;               // whole frames only
};

// Reads the header of a WAVE file held in memory: PCM 8/16/24-bit or 32-bit float (format tags
// 1, 3 and the extensible form), 1..8 channels, 1..384000 Hz. False for anything else, for
// chunks that run past the data, and for a file without frames' chunk. Hostile input safe.
bool ParseWav(const uint8_t* bytes, size_t size, WavInfo& info);

// Appends a 32-bit float WAVE header for the given frames to bytes (44 bytes).
void AppendFloatWavHeader(std::vector<uint8_t>& bytes, int channels, int sampleRate, uint32_t frames);

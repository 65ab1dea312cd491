#pragma once

#include "External/FMOD/fmod.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// A user sound of samples in the format (interleaved, channels per frame) made on the system,
// with the mode's loop bits.
template<class Sample>
FMOD::Sound* MakeSampleSound(FMOD::System* system, const std::vector<Sample>& samples, int channels, int frequency, FMOD_SOUND_FORMAT format,
                             FMOD_MODE mode)
{
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = unsigned(samples.size() * sizeof(Sample));
    info.numchannels = channels;
    info.defaultfrequency = frequency;
    info.format = format;
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(FMOD_OK, system->createSound(nullptr, FMOD_OPENUSER | mode, &info, &sound));
    if (sound == nullptr)
        return nullptr;
    void* data = nullptr;
    unsigned int bytes = 0;
    EXPECT_EQ(FMOD_OK, sound->lock(0, info.length, &data, nullptr, &bytes, nullptr));
    std::memcpy(data, samples.data(), bytes);
    sound->unlock(data, nullptr, bytes, 0);
    return sound;
}

// A user sound of float samples.
inline FMOD::Sound* MakeFloatSound(FMOD::System* system, const std::vector<float>& samples, int channels, int frequency, FMOD_MODE mode)
{
    return MakeSampleSound(system, samples, channels, frequency, FMOD_SOUND_FORMAT_PCMFLOAT, mode);
}

#pragma once

#include "External/FMOD/fmod.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// A user sound of float samples (interleaved, channels per frame) made on the system, with the
// mode's loop bits.
inline FMOD::Sound* MakeFloatSound(FMOD::System* system, const std::vector<float>& samples, int channels, int frequency, FMOD_MODE mode)
{
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = unsigned(samples.size() * sizeof(float));
    info.numchannels = channels;
    info.defaultfrequency = frequency;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(FMOD_OK, system->createSound(nullptr, FMOD_OPENUSER | mode, &info, &sound));
    if (sound == nullptr)
        return nullptr;
    void* data = nullptr;
    unsigned int bytes = 0;
    EXPECT_EQ(FMOD_OK, sound->lock(0, unsigned(samples.size() * sizeof(float)), &data, nullptr, &bytes, nullptr));
    std::memcpy(data, samples.data(), bytes);
    sound->unlock(data, nullptr, bytes, 0);
    return sound;
}

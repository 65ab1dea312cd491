#pragma once

#include "External/FMOD/fmod.h"

#include <cstring>
#include <vector>

// Audio-kit set-ups of the audio benchmarks.

// A kit system on the manual output (the caller mixes) at the rate, in blocks of frames, stereo.
inline FMOD::System* MakeManualKitSystem(int rate, unsigned int frames, int voices)
{
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    system->setSoftwareFormat(rate, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR);
    system->setDSPBufferSize(frames, 2);
    system->init(voices, FMOD_INIT_NORMAL, nullptr);
    return system;
}

// A looping mono float voice of the samples on the audio kit, started paused (the caller routes
// and starts it); null when the kit refuses the sound or the voice.
inline FMOD::Channel* PlayPausedLoopingVoice(FMOD::System* system, const std::vector<float>& samples, int rate)
{
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = unsigned(samples.size() * sizeof(float));
    info.numchannels = 1;
    info.defaultfrequency = rate;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    if (system->createSound(nullptr, FMOD_OPENUSER | FMOD_LOOP_NORMAL, &info, &sound) != FMOD_OK)
        return nullptr;
    void* data = nullptr;
    unsigned int bytes = 0;
    sound->lock(0, info.length, &data, nullptr, &bytes, nullptr);
    std::memcpy(data, samples.data(), bytes);
    sound->unlock(data, nullptr, bytes, 0);
    FMOD::Channel* channel = nullptr;
    return system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel) == FMOD_OK ? channel : nullptr;
}

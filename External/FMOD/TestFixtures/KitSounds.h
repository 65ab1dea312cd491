#pragma once

#include "External/FMOD/fmod.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// A kit on the manual output (the test mixes) at the rate in blocks of block frames, stereo float,
// with that many virtual voices; null when a step fails (which the test is told of).
inline FMOD::System* MakeManualKit(int rate, unsigned int block, int voices)
{
    FMOD::System* system = nullptr;
    EXPECT_EQ(FMOD_OK, FMOD::System_Create(&system));
    if (system == nullptr)
        return nullptr;
    const bool made = system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT) == FMOD_OK &&
                      system->setSoftwareFormat(rate, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR) == FMOD_OK &&
                      system->setDSPBufferSize(block, 2) == FMOD_OK && system->init(voices, FMOD_INIT_NORMAL, nullptr) == FMOD_OK;
    EXPECT_TRUE(made);
    if (!made)
    {
        system->release();
        return nullptr;
    }
    return system;
}

// A kit on the no-sound output (4 voices) for tests that open sounds from memory.
class MemorySoundKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(FMOD_OK, FMOD::System_Create(&m_System));
        ASSERT_EQ(FMOD_OK, m_System->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT));
        ASSERT_EQ(FMOD_OK, m_System->init(4, FMOD_INIT_NORMAL, nullptr));
    }
    void TearDown() override { m_System->release(); }

    FMOD_RESULT OpenFromMemory(const std::vector<uint8_t>& bytes, FMOD_MODE mode, FMOD::Sound** sound)
    {
        FMOD_CREATESOUNDEXINFO info;
        std::memset(&info, 0, sizeof(info));
        info.cbsize = sizeof(info);
        info.length = unsigned(bytes.size());
        return m_System->createSound(reinterpret_cast<const char*>(bytes.data()), FMOD_OPENMEMORY | mode, &info, sound);
    }

    // The sound's frames as floats, read through lock.
    static std::vector<float> Samples(FMOD::Sound* sound)
    {
        unsigned int bytes = 0;
        EXPECT_EQ(FMOD_OK, sound->getLength(&bytes, FMOD_TIMEUNIT_PCMBYTES));
        void* data = nullptr;
        unsigned int locked = 0;
        std::vector<float> samples(bytes / sizeof(float));
        if (sound->lock(0, bytes, &data, nullptr, &locked, nullptr) == FMOD_OK)
        {
            std::memcpy(samples.data(), data, locked);
            sound->unlock(data, nullptr, locked, 0);
        }
        return samples;
    }

    FMOD::System* m_System = nullptr;
};

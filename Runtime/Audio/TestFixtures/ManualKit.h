#pragma once

#include "External/FMOD/fmod.h"
#include "External/FMOD/WavFile.h"
#include "Runtime/Audio/TestFixtures/LoggedMessages.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Threads/Thread.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// A kit system on the manual output (the test thread mixes; callbacks come on it), 48 kHz
// stereo in 256-frame blocks, with the log captured.
class ManualKitTest : public LogCapture
{
protected:
    static const int kRate = 48000;
    static const unsigned int kBlock = 256;

    void SetUp() override
    {
        LogCapture::SetUp();
        Thread::mainThreadId = Thread::GetCurrentThreadID();
        ASSERT_EQ(FMOD_OK, FMOD::System_Create(&m_System));
        m_System->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
        m_System->setSoftwareFormat(kRate, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR);
        m_System->setDSPBufferSize(kBlock, 2);
        ASSERT_EQ(FMOD_OK, m_System->init(8, FMOD_INIT_NORMAL, nullptr));
    }
    void TearDown() override
    {
        m_System->release();
        for (const std::string& path : m_Files)
            std::remove(path.c_str());
        LogCapture::TearDown();
    }

    // The bytes of a mono float WAV file of the frames.
    static std::vector<uint8_t> FloatWav(const std::vector<float>& frames)
    {
        std::vector<uint8_t> bytes;
        AppendFloatWavHeader(bytes, 1, kRate, uint32_t(frames.size()));
        const uint8_t* data = reinterpret_cast<const uint8_t*>(frames.data());
        bytes.insert(bytes.end(), data, data + frames.size() * sizeof(float));
        return bytes;
    }
    // A mono float WAV file of the frames in the test's temporary folder.
    std::string WriteWav(const std::string& name, const std::vector<float>& frames)
    {
        return WriteFile(name, FloatWav(frames));
    }
    // A file of the bytes in the test's temporary folder.
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = ::testing::TempDir() + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        m_Files.push_back(path);
        return path;
    }
    std::vector<float> Mix(unsigned int frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        m_System->mixFrames(out.data(), frames);
        return out;
    }
    static size_t MessagesContaining(const char* text) { return LoggedMessagesContaining(text); }

    FMOD::System* m_System = nullptr;
    std::vector<std::string> m_Files;
};

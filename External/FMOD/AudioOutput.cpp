#include "External/FMOD/AudioOutput.h"

#include "External/FMOD/FMODSystem.h"
#include "External/FMOD/WavFile.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace FMOD
{
namespace
{
// Hears nothing; the update mixes what the clock owes, so voices advance and end in time.
class NoSoundOutput : public AudioOutput
{
public:
    int DriverCount() override { return 1; }
    FMOD_RESULT Open(System&, int, int, unsigned int, void*) override { return FMOD_OK; }
    void Close() override {}
    bool MixesOnUpdate() const override { return true; }
};

// Mixes only in System::mixFrames.
class ManualOutput : public NoSoundOutput
{
public:
    bool MixesOnUpdate() const override { return false; }
};

// The capture output: every mixed frame into a 32-bit float WAVE file, whose header is written
// again with the final length when the output closes. Every write is checked: the first that
// fails (a full disk, a file size limit) ends the capture, the file is cut back to the whole
// frames it holds and its header says so at close.
class WavWriterOutput : public AudioOutput
{
public:
    ~WavWriterOutput() override { Close(); }
    int DriverCount() override { return 1; }
    FMOD_RESULT Open(System&, int sampleRate, int channels, unsigned int, void* extra) override
    {
        const char* path = static_cast<const char*>(extra);
        if (path == nullptr || *path == 0)
            return FMOD_ERR_OUTPUT_INIT;
        m_File = std::fopen(path, "wb");
        if (m_File == nullptr)
            return FMOD_ERR_OUTPUT_INIT;
        // Unbuffered: a write that fails fails at once, not at a later flush.
        std::setvbuf(m_File, nullptr, _IONBF, 0);
        m_Channels = channels;
        m_SampleRate = sampleRate;
        m_Frames = 0;
        m_Stopped = false;
        // Not even the header fits: the file is left empty, holding nothing that could be taken for sound.
        if (!WriteHeader())
        {
            CutTo(0);
            std::fclose(m_File);
            m_File = nullptr;
            return FMOD_ERR_OUTPUT_INIT;
        }
        m_HeaderBytes = uint64_t(std::ftell(m_File));
        return FMOD_OK;
    }
    void Close() override
    {
        if (m_File == nullptr)
            return;
        // A failed write may have left part of a frame: the file ends after the last whole one
        // (where it cannot be cut, the header still counts only the whole frames).
        if (m_Stopped)
            CutTo(m_HeaderBytes + m_Frames * uint64_t(m_Channels) * 4);
        std::fseek(m_File, 0, SEEK_SET);
        WriteHeader();
        std::fclose(m_File);
        m_File = nullptr;
    }
    bool MixesOnUpdate() const override { return true; }
    FMOD_RESULT Write(const float* frames, unsigned int count) override
    {
        if (m_File == nullptr || frames == nullptr || m_Stopped)
            return FMOD_OK;
        // The file's header holds 32-bit lengths: a capture stops short of 4 GB.
        const uint64_t frameBytes = uint64_t(m_Channels) * 4;
        if ((m_Frames + count) * frameBytes > 0xFFFFFF00ull)
            return FMOD_OK;
        const size_t bytes = size_t(frameBytes * count);
        const size_t written = std::fwrite(frames, 1, bytes, m_File);
        m_Frames += written / frameBytes;
        if (written == bytes)
            return FMOD_OK;
        m_Stopped = true;
        return FMOD_ERR_OUTPUT_WRITE;
    }

private:
    bool WriteHeader()
    {
        std::vector<uint8_t> header;
        AppendFloatWavHeader(header, m_Channels, m_SampleRate, uint32_t(m_Frames));
        return std::fwrite(header.data(), 1, header.size(), m_File) == header.size();
    }
    bool CutTo(uint64_t length) { return ftruncate(fileno(m_File), off_t(length)) == 0; }
    std::FILE* m_File = nullptr;
    int m_Channels = 2;
    int m_SampleRate = 48000;
    uint64_t m_Frames = 0;
    uint64_t m_HeaderBytes = 0;
    bool m_Stopped = false;
};

// SDL's playback device; its audio thread is the mixer thread.
class SdlOutput : public AudioOutput
{
public:
    ~SdlOutput() override
    {
        Close();
        if (m_SubsystemStarted)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int DriverCount() override
    {
        if (!StartSubsystem())
            return 0;
        const int count = SDL_GetNumAudioDevices(0);
        // A driver that cannot list its devices (the disk and dummy drivers) still opens the
        // default one.
        return count < 0 ? 1 : count;
    }
    FMOD_RESULT Open(System& system, int sampleRate, int channels, unsigned int blockFrames, void*) override
    {
        if (!StartSubsystem())
            return FMOD_ERR_OUTPUT_INIT;
        SDL_AudioSpec wanted;
        SDL_zero(wanted);
        wanted.freq = sampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = Uint8(channels);
        wanted.samples = Uint16(blockFrames > 0x8000 ? 0x8000 : blockFrames);
        wanted.callback = &SdlOutput::Fill;
        wanted.userdata = &system;
        SDL_AudioSpec got;
        m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
        if (m_Device == 0)
            return FMOD_ERR_OUTPUT_INIT;
        SDL_PauseAudioDevice(m_Device, 0);
        return FMOD_OK;
    }
    void Close() override
    {
        if (m_Device != 0)
            SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }
    bool MixesOnUpdate() const override { return false; }

private:
    static void Fill(void* userData, Uint8* stream, int length)
    {
        System* system = static_cast<System*>(userData);
        const unsigned int frameBytes = unsigned(system->OutputChannels()) * sizeof(float);
        system->mixFrames(reinterpret_cast<float*>(stream), unsigned(length) / frameBytes);
    }
    bool StartSubsystem()
    {
        if (!m_SubsystemStarted)
            m_SubsystemStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        return m_SubsystemStarted;
    }
    SDL_AudioDeviceID m_Device = 0;
    bool m_SubsystemStarted = false;
};
}

std::unique_ptr<AudioOutput> MakeOutput(FMOD_OUTPUTTYPE type)
{
    switch (type)
    {
        case FMOD_OUTPUTTYPE_NOSOUND: return std::unique_ptr<AudioOutput>(new NoSoundOutput());
        case FMOD_OUTPUTTYPE_NOSOUND_NRT: return std::unique_ptr<AudioOutput>(new ManualOutput());
        case FMOD_OUTPUTTYPE_WAVWRITER: return std::unique_ptr<AudioOutput>(new WavWriterOutput());
        case FMOD_OUTPUTTYPE_AUTODETECT: break;
    }
    return std::unique_ptr<AudioOutput>(new SdlOutput());
}
}

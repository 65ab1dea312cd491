// The fuzz target of the audio kit's sound files as the engine opens them from a clip's bytes:
// each input is opened from memory (blocking, or without blocking for inputs of odd length, then
// finished by the kit's updates), every sub-sound of a container is fetched, and each sound's
// frames are locked and played for one block. WAV, containers and every decoder are reached
// this way. Inputs above 1 MiB are skipped.

#include "External/FMOD/fmod.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const size_t kMaxInputSize = 1 << 20;
const unsigned int kBlock = 256;

FMOD::System* MakeSystem()
{
    FMOD::System* system = nullptr;
    if (FMOD::System_Create(&system) != FMOD_OK)
        return nullptr;
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    if (system->init(4, FMOD_INIT_NORMAL, nullptr) != FMOD_OK)
    {
        system->release();
        return nullptr;
    }
    return system;
}

// Reads every byte of the sound's frames and mixes it for a block.
void Exercise(FMOD::System& system, FMOD::Sound& sound, std::vector<float>& out)
{
    unsigned int bytes = 0;
    if (sound.getLength(&bytes, FMOD_TIMEUNIT_PCMBYTES) == FMOD_OK && bytes > 0)
    {
        void* data = nullptr;
        unsigned int locked = 0;
        if (sound.lock(0, bytes, &data, nullptr, &locked, nullptr) == FMOD_OK)
        {
            volatile unsigned char sum = 0;
            for (unsigned int i = 0; i < locked; ++i)
                sum = sum + static_cast<const unsigned char*>(data)[i];
            sound.unlock(data, nullptr, locked, 0);
        }
    }
    FMOD::Channel* channel = nullptr;
    if (system.playSound(FMOD_CHANNEL_FREE, &sound, false, &channel) == FMOD_OK)
    {
        system.mixFrames(out.data(), kBlock);
        channel->stop();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FMOD::System* system = MakeSystem();
    if (system == nullptr || data == nullptr || size == 0 || size > kMaxInputSize)
        return 0;
    const bool nonBlocking = size % 2 == 1;
    // exactly size bytes, so that a read past them is caught
    const std::vector<uint8_t> bytes(data, data + size);
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = unsigned(size);
    FMOD::Sound* sound = nullptr;
    const FMOD_MODE mode = FMOD_OPENMEMORY | FMOD_LOOP_OFF | (nonBlocking ? FMOD_NONBLOCKING : 0);
    if (system->createSound(reinterpret_cast<const char*>(bytes.data()), mode, &info, &sound) != FMOD_OK)
        return 0;
    std::vector<float> out(size_t(kBlock) * 8);
    if (nonBlocking)
        system->update();
    int subSounds = 0;
    sound->getNumSubSounds(&subSounds);
    std::vector<FMOD::Sound*> fetched;
    for (int i = 0; i < subSounds; ++i)
    {
        FMOD::Sound* subSound = nullptr;
        if (sound->getSubSound(i, &subSound) == FMOD_OK)
            fetched.push_back(subSound);
    }
    if (nonBlocking)
        system->update();
    for (FMOD::Sound* subSound : fetched)
        Exercise(*system, *subSound, out);
    Exercise(*system, *sound, out);
    sound->release();
    return 0;
}

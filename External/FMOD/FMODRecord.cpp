#include "External/FMOD/FMODSound.h"
#include "External/FMOD/FMODSystem.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace FMOD
{
// One capture device recording into a sound.
struct Recording
{
    System* system = nullptr;
    int id = 0;
    SDL_AudioDeviceID device = 0;
    Sound* sound = nullptr;
    bool loop = false;
    std::atomic<unsigned int> position{0};
    std::atomic<bool> recording{false};
};

namespace
{
const int kLowestRecordFrequency = 8000;
const int kHighestRecordFrequency = 192000;
typedef std::lock_guard<std::recursive_mutex> MixLock;
}

bool System::StartRecordSubsystem()
{
    if (!m_RecordSubsystem)
        m_RecordSubsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return m_RecordSubsystem;
}

Recording* System::RecordingOf(int id) const
{
    for (Recording* recording : m_Recordings)
        if (recording->id == id)
            return recording;
    return nullptr;
}

void System::StopRecordings()
{
    for (Recording* recording : m_Recordings)
    {
        if (recording->device != 0)
            SDL_CloseAudioDevice(recording->device);
        delete recording;
    }
    m_Recordings.clear();
    if (m_RecordSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_RecordSubsystem = false;
}

void System::ForgetRecordedSound(const Sound* sound)
{
    MixLock lock(m_MixLock);
    for (Recording* recording : m_Recordings)
        if (recording->sound == sound)
            recording->sound = nullptr;
}

FMOD_RESULT System::getRecordNumDrivers(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = StartRecordSubsystem() ? std::max(0, SDL_GetNumAudioDevices(1)) : 0;
    return FMOD_OK;
}

FMOD_RESULT System::getRecordDriverName(int id, char* name, int length)
{
    int count = 0;
    getRecordNumDrivers(&count);
    if (name == nullptr || length < 1 || id < 0 || id >= count)
        return FMOD_ERR_INVALID_PARAM;
    const char* deviceName = SDL_GetAudioDeviceName(id, 1);
    std::strncpy(name, deviceName != nullptr ? deviceName : "", size_t(length) - 1);
    name[length - 1] = 0;
    return FMOD_OK;
}

FMOD_RESULT System::getRecordDriverCaps(int id, unsigned int* caps, int* minFrequency, int* maxFrequency)
{
    int count = 0;
    getRecordNumDrivers(&count);
    if (id < 0 || id >= count)
        return FMOD_ERR_INVALID_PARAM;
    if (caps != nullptr)
        *caps = FMOD_CAPS_OUTPUT_FORMAT_PCM16 | FMOD_CAPS_OUTPUT_FORMAT_PCMFLOAT;
    if (minFrequency != nullptr)
        *minFrequency = kLowestRecordFrequency;
    if (maxFrequency != nullptr)
        *maxFrequency = kHighestRecordFrequency;
    return FMOD_OK;
}

void System::Record(void* user, unsigned char* stream, int length)
{
    Recording& recording = *static_cast<Recording*>(user);
    if (!recording.recording.load())
        return;
    const float* in = reinterpret_cast<const float*>(stream);
    const unsigned int count = unsigned(length) / sizeof(float);
    MixLock lock(recording.system->m_MixLock);
    if (recording.sound == nullptr)
        return;
    Sound& sound = *recording.sound;
    unsigned int position = recording.position.load();
    for (unsigned int i = 0; i < count; ++i)
    {
        if (position >= sound.m_Frames)
        {
            if (!recording.loop)
            {
                recording.recording.store(false);
                break;
            }
            position = 0;
        }
        const float value = std::max(-1.0f, std::min(1.0f, in[i]));
        unsigned char* frame = static_cast<unsigned char*>(sound.m_Data.data) + size_t(position) * sound.BytesPerFrame();
        if (sound.m_Format == FMOD_SOUND_FORMAT_PCMFLOAT)
            std::memcpy(frame, &value, sizeof(float));
        else
        {
            const int16_t sample = int16_t(std::lround(value * 32767.0f));
            std::memcpy(frame, &sample, sizeof(sample));
        }
        ++position;
    }
    recording.position.store(position);
}

FMOD_RESULT System::recordStart(int id, Sound* sound, bool loop)
{
    int count = 0;
    getRecordNumDrivers(&count);
    if (sound == nullptr || id < 0 || id >= count || sound->m_Channels != 1 || sound->m_Frames == 0 ||
        (sound->m_Format != FMOD_SOUND_FORMAT_PCM16 && sound->m_Format != FMOD_SOUND_FORMAT_PCMFLOAT))
        return FMOD_ERR_INVALID_PARAM;
    recordStop(id);
    Recording* recording = new Recording;
    recording->system = this;
    recording->id = id;
    recording->sound = sound;
    recording->loop = loop;
    recording->recording.store(true);
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = int(std::lround(sound->m_Frequency));
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = &System::Record;
    wanted.userdata = recording;
    recording->device = SDL_OpenAudioDevice(SDL_GetAudioDeviceName(id, 1), 1, &wanted, nullptr, 0);
    if (recording->device == 0)
    {
        delete recording;
        return FMOD_ERR_RECORD;
    }
    m_Recordings.push_back(recording);
    SDL_PauseAudioDevice(recording->device, 0);
    return FMOD_OK;
}

FMOD_RESULT System::recordStop(int id)
{
    Recording* recording = RecordingOf(id);
    if (recording == nullptr)
        return FMOD_OK;
    SDL_CloseAudioDevice(recording->device);
    m_Recordings.erase(std::find(m_Recordings.begin(), m_Recordings.end(), recording));
    delete recording;
    return FMOD_OK;
}

FMOD_RESULT System::isRecording(int id, bool* recording)
{
    if (recording == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    const Recording* found = RecordingOf(id);
    *recording = found != nullptr && found->recording.load() && found->sound != nullptr;
    return FMOD_OK;
}

FMOD_RESULT System::getRecordPosition(int id, unsigned int* position)
{
    if (position == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    const Recording* found = RecordingOf(id);
    *position = found != nullptr ? found->position.load() : 0;
    return FMOD_OK;
}
}

/*
 * Lists the microphone drivers FMOD reports, maps their names to driver numbers, and records from
 * one of them into a new audio clip. GetRecordDevices fills m_MicrophoneNames with name and number
 * pairs, and GetMicrophoneDeviceIDFromName reads that cache, filling it first when it is empty.
 * The number then goes to StartRecording and on to the stop and query calls. Listing and starting
 * need the user's microphone permission; the calls that stop, poll or read capabilities check only
 * that an FMOD system exists.
 */
#include "Runtime/Audio/AudioManager.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
bool MayUseMicrophone()
{
    return GetUserAuthorizationManager().HasUserAuthorization(kUserAuthorizationMicrophone);
}

void LogRecordFailure(const char* what, FMOD_RESULT result)
{
    ErrorString(Format("%s. result=%d (%s)", what, int(result), FMOD_ErrorString(result)).c_str());
}

// The sample format a driver's capability bits choose: 16-bit first, float as the kit records.
FMOD_SOUND_FORMAT RecordFormat(unsigned int caps)
{
    // Float is chosen only when the float bit is set and the 16-bit one is clear. With both bits
    // set, or neither, the answer is 16-bit.
    if ((caps & FMOD_CAPS_OUTPUT_FORMAT_PCM16) != 0 || (caps & FMOD_CAPS_OUTPUT_FORMAT_PCMFLOAT) == 0)
        return FMOD_SOUND_FORMAT_PCM16;
    return FMOD_SOUND_FORMAT_PCMFLOAT;
}
}

std::vector<TolvaStr> AudioManager::GetRecordDevices()
{
    // Cleared before the early return, so a refused or failed listing leaves the cache empty and
    // the next name lookup enumerates again.
    m_MicrophoneNames.clear();
    std::vector<TolvaStr> names;
    int count = 0;
    if (m_FMODSystem == nullptr || !MayUseMicrophone() || m_FMODSystem->getRecordNumDrivers(&count) != FMOD_OK)
        return names;
    for (int driver = 0; driver < count; ++driver)
    {
        char name[256] = {0};
        m_FMODSystem->getRecordDriverName(driver, name, sizeof(name));
        // Names must be unique because the lookup goes by name alone. Three drivers called "Mic"
        // become "Mic", "Mic 1" and "Mic 2": the third finds the first two taken and stops at
        // counter 2.
        TolvaStr unique = name;
        for (int counter = 1; std::find(names.begin(), names.end(), unique) != names.end(); ++counter)
            unique = Format("%s %i", name, counter);
        names.push_back(unique);
        m_MicrophoneNames.emplace_back(unique, driver);
    }
    return names;
}

int AudioManager::GetMicrophoneDeviceIDFromName(const TolvaStr& name)
{
    if (m_MicrophoneNames.empty())
        GetRecordDevices();
    for (const std::pair<TolvaStr, int>& entry : m_MicrophoneNames)
        if (entry.first == name)
            return entry.second;
    // An unmatched name gives 0, the same number as the first driver, so callers cannot tell the
    // two apart.
    return 0;
}

AudioClip* AudioManager::StartRecording(int deviceID, bool loop, int lengthSec, int frequency)
{
    if (m_FMODSystem == nullptr || !MayUseMicrophone())
        return nullptr;
    if (lengthSec <= 0)
    {
        ErrorString("Length of the recording must be greater than zero (0)");
        return nullptr;
    }
    if (frequency <= 0)
    {
        ErrorString("Frequency must be greater than zero (0)");
        return nullptr;
    }
    unsigned int caps = 0;
    // Queried before the clip is produced, so a driver that fails here leaves nothing to release.
    const FMOD_RESULT capsResult = m_FMODSystem->getRecordDriverCaps(deviceID, &caps, NULL, NULL);
    if (capsResult != FMOD_OK)
    {
        LogRecordFailure("Failed to get record driver caps", capsResult);
        return nullptr;
    }
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    clip->Reset();
    if (!clip->CreateRecordingSound(lengthSec, frequency, RecordFormat(caps)))
    {
        // A produced clip is cleaned up and then destroyed on each failure path from here on.
        clip->MainThreadCleanup();
        DestroySingleObject(clip);
        return nullptr;
    }
    const SoundHandleAPI* sound = clip->GetSound().operator->();
    const FMOD_RESULT started = m_FMODSystem->recordStart(deviceID, sound != nullptr ? sound->GetFMODSound() : nullptr, loop);
    if (started != FMOD_OK)
    {
        LogRecordFailure("Starting Microphone failed", started);
        clip->MainThreadCleanup();
        DestroySingleObject(clip);
        return nullptr;
    }
    return clip;
}

void AudioManager::EndRecording(int deviceID)
{
    if (m_FMODSystem != nullptr)
        m_FMODSystem->recordStop(deviceID);
}

bool AudioManager::IsRecording(int deviceID) const
{
    bool recording = false;
    if (m_FMODSystem != nullptr)
        m_FMODSystem->isRecording(deviceID, &recording);
    return recording;
}

unsigned int AudioManager::GetRecordPosition(int deviceID) const
{
    unsigned int position = 0;
    if (m_FMODSystem != nullptr)
        m_FMODSystem->getRecordPosition(deviceID, &position);
    return position;
}

void AudioManager::GetDeviceCaps(int deviceID, int* minFrequency, int* maxFrequency) const
{
    // Without a system the outputs are left unwritten, so callers must set them beforehand.
    if (m_FMODSystem == nullptr)
        return;
    const FMOD_RESULT result = m_FMODSystem->getRecordDriverCaps(deviceID, NULL, minFrequency, maxFrequency);
    if (result != FMOD_OK)
        LogRecordFailure("Failed to get record driver caps", result);
}

// The internal calls of the managed AudioSettings: the output's configuration, read and reset,
// the deprecated setters that reset one value of it, and the DSP clock. Main thread only, but
// for the DSP time.

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioBindingsRegistry.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Whether the kit runs; without it, logs the disabled-audio error for what (when audio is
// switched off in the settings) and answers false.
bool HasKitSystem(const AudioManager* manager, const char* what)
{
    if (manager != nullptr && manager->GetFMODSystem() != nullptr)
        return true;
    // Only audio that is switched off is reported; a missing manager, or a missing FMOD system
    // with audio enabled, gives false silently.
    if (manager != nullptr && manager->IsAudioDisabled())
        ErrorString((TolvaStr("Audio system is disabled, so ") + what + " cannot be called. Please check the audio project settings.").c_str());
    return false;
}

// The deprecated setters: the manager's configuration with one value replaced, reset.
template<class Change>
void ResetWith(Change change, const char* deprecation, const char* failure)
{
    // The deprecation is logged even when there is no manager and nothing gets changed.
    WarningString(deprecation);
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // A copy is edited, so the other values go back as they were: set_outputSampleRate(48000)
    // replaces sampleRate alone and resets with the rest of the current configuration. The failure
    // text is logged only when SetConfiguration answers false.
    AudioConfiguration configuration = manager->GetConfiguration();
    change(configuration);
    if (!manager->SetConfiguration(configuration))
        WarningString(failure);
}

int AudioSettings_get_driverCapabilities()
{
    SCRIPTINGAPI_THREAD_CHECK("get_driverCapabilities", 0);
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetControlPanelSpeakerMode() : 0;
}

// Answers the manager's m_DefaultSpeakerMode without asking FMOD, so no running system is needed;
// without a manager the answer is 0.
int AudioSettings_get_speakerMode()
{
    SCRIPTINGAPI_THREAD_CHECK("get_speakerMode", 0);
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->m_DefaultSpeakerMode : 0;
}

void AudioSettings_set_speakerMode(int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("set_speakerMode");
    ResetWith([mode](AudioConfiguration& configuration) { configuration.speakerMode = mode; },
              "Setting AudioSettings.speakerMode is deprecated and has been replaced by audio project settings and the "
              "AudioSettings.GetConfiguration/AudioSettings.Reset API.",
              "Setting AudioSettings.speakerMode failed");
}

// Reads the kit's clock, so only the main thread gets it; other threads get 0.
double AudioSettings_get_dspTime()
{
    // Stands in place of the thread check that the other calls begin with: a wrong thread gets a
    // plain 0.0 and the manager is not touched.
    if (Thread::GetCurrentThreadID() != Thread::mainThreadId)
        return 0.0;
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDSPTime() : 0.0;
}

int AudioSettings_get_outputSampleRate()
{
    SCRIPTINGAPI_THREAD_CHECK("get_outputSampleRate", 0);
    const AudioManager* manager = GetAudioManagerPtr();
    // HasKitSystem is not used here because the logged text differs: a property is queried, not
    // called.
    if (manager == nullptr || manager->GetFMODSystem() == nullptr)
    {
        if (manager != nullptr && manager->IsAudioDisabled())
            ErrorString("Audio system is disabled, so AudioSettings.outputSampleRate cannot be queried. Please check the audio project settings.");
        return 0;
    }
    // Asks FMOD for the rate it mixes at, which need not be the one in the configuration. The
    // variable starts at 0 so that a call that writes nothing reads as 0.
    int sampleRate = 0;
    manager->GetFMODSystem()->getSoftwareFormat(&sampleRate, NULL, NULL, NULL, NULL, NULL);
    return sampleRate;
}

void AudioSettings_set_outputSampleRate(int rate)
{
    SCRIPTINGAPI_THREAD_CHECK("set_outputSampleRate");
    ResetWith([rate](AudioConfiguration& configuration) { configuration.sampleRate = rate; },
              "Setting AudioSettings.outputSampleRate is deprecated and has been replaced by audio project settings and the "
              "AudioSettings.GetConfiguration/AudioSettings.Reset API.",
              "Setting AudioSettings.outputSampleRate failed");
}

void AudioSettings_GetDSPBufferSize(int* bufferLength, int* numBuffers)
{
    SCRIPTINGAPI_THREAD_CHECK("GetDSPBufferSize");
    const AudioManager* manager = GetAudioManagerPtr();
    if (!HasKitSystem(manager, "AudioSettings.GetDSPBufferSize"))
        return;
    // Both outputs are written by FMOD alone; when HasKitSystem answers false they keep what the
    // caller put in them. FMOD takes the length as unsigned, and the cast works because int and
    // unsigned int have the same size and may refer to the same storage.
    FMOD::System* system = manager->GetFMODSystem();
    ReportFMODResult(system->getDSPBufferSize(reinterpret_cast<unsigned int*>(bufferLength), numBuffers), __FILE__, __LINE__,
                     "system->getDSPBufferSize((unsigned int*)bufferLength, numBuffers)");
}

// The buffer count is the kit's own choice: only the length is asked for.
void AudioSettings_SetDSPBufferSize(int bufferLength, int)
{
    SCRIPTINGAPI_THREAD_CHECK("SetDSPBufferSize");
    ResetWith([bufferLength](AudioConfiguration& configuration) { configuration.dspBufferSize = bufferLength; },
              "SetDSPBufferSize is deprecated and has been replaced by audio project settings and the "
              "AudioSettings.GetConfiguration/AudioSettings.Reset API.",
              "SetDSPBufferSize failed");
}

void AudioSettings_INTERNAL_CALL_GetConfiguration(AudioConfiguration* configuration)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetConfiguration");
    // Without a manager the caller still gets a defined record, with zero in each value.
    const AudioManager* manager = GetAudioManagerPtr();
    *configuration = manager != nullptr ? manager->GetConfiguration() : AudioConfiguration{0, 0, 0, 0, 0};
}

uint8_t AudioSettings_INTERNAL_CALL_Reset(const AudioConfiguration* configuration)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Reset", 0);
    AudioManager* manager = GetAudioManagerPtr();
    // && binds tighter than ?:, so the answer is 1 only when a manager exists and accepts the
    // configuration. The record is not read when there is no manager.
    return manager != nullptr && manager->SetConfiguration(*configuration) ? 1 : 0;
}

// Each use defines a namespace-scope registrar, constructed during static initialization, that
// ties a managed name to its native function. The argument is pasted into both names, so they must
// agree: get_dspTime gives "TolvaEngine.AudioSettings::get_dspTime" and AudioSettings_get_dspTime.
#define AUDIO_SETTINGS_CALL(name) AudioBindingsRegistrar gSettings##name(kAudioBindings, "TolvaEngine.AudioSettings::" #name, SCRIPTING_ICALL(AudioSettings_##name))
AUDIO_SETTINGS_CALL(get_driverCapabilities);
AUDIO_SETTINGS_CALL(get_speakerMode);
AUDIO_SETTINGS_CALL(set_speakerMode);
AUDIO_SETTINGS_CALL(get_dspTime);
AUDIO_SETTINGS_CALL(get_outputSampleRate);
AUDIO_SETTINGS_CALL(set_outputSampleRate);
AUDIO_SETTINGS_CALL(GetDSPBufferSize);
AUDIO_SETTINGS_CALL(SetDSPBufferSize);
AUDIO_SETTINGS_CALL(INTERNAL_CALL_GetConfiguration);
AUDIO_SETTINGS_CALL(INTERNAL_CALL_Reset);
}

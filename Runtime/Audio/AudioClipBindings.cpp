// The internal calls of the managed AudioClip: its format and length, its load state, its samples
// read and written in place in the script's array, and clips made by scripts. Main thread only.

#include "Runtime/Audio/AudioBindingsRegistry.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
SELF_GETTER(AudioClip, get_length, GetLengthSec)
SELF_GETTER(AudioClip, get_samples, GetSampleCount)
SELF_GETTER(AudioClip, get_channels, GetChannelCount)
SELF_GETTER(AudioClip, get_frequency, GetFrequency)
SELF_GETTER(AudioClip, get_isReadyToPlay, IsReadyToPlay)
SELF_GETTER(AudioClip, get_loadType, GetLoadType)
SELF_GETTER(AudioClip, get_preloadAudioData, GetPreloadAudioData)
SELF_GETTER(AudioClip, get_loadInBackground, GetLoadInBackground)
SELF_GETTER(AudioClip, LoadAudioData, LoadAudioData)
SELF_GETTER(AudioClip, UnloadAudioData, UnloadAudioData)

// 0 not loaded, 1 loading, 2 loaded, 3 failed.
int AudioClip_get_loadState(ScriptingObjectPtr self)
{
    SELF_BINDING(AudioClip, clip, "get_loadState", 0);
    if (clip->IsLegacy())
        return clip->IsReadyToPlay() ? 2 : 0;
    switch (clip->GetLoadState())
    {
        case SoundHandleShared::kOpeningContainer:
        case SoundHandleShared::kOpeningSubSound: return 1;
        case SoundHandleShared::kLoaded: return 2;
        case SoundHandleShared::kFailed: return 3;
        default: return 0;
    }
}

uint8_t AudioClip_GetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int offsetSamples)
{
    SELF_BINDING(AudioClip, clip, "GetData", 0);
    const int channels = clip->GetChannelCount();
    if (channels < 1)
    {
        ErrorStringObject(Format("AudioClip.GetData failed; AudioClip %s contains no data", clip->GetName()).c_str(), clip->GetInstanceID());
        return 0;
    }
    const size_t length = scripting_array_length_safe(data);
    if (length == 0 || offsetSamples < 0)
        return 0;
    return clip->GetData(static_cast<float*>(scripting_array_element_ptr(data, 0, sizeof(float))), length, unsigned(length / size_t(channels)),
                         unsigned(offsetSamples)) ? 1 : 0;
}

uint8_t AudioClip_SetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int offsetSamples)
{
    SELF_BINDING(AudioClip, clip, "SetData", 0);
    const int channels = clip->GetChannelCount();
    if (channels < 1)
    {
        ErrorStringObject(Format("AudioClip.SetData failed; AudioClip %s contains no data", clip->GetName()).c_str(), clip->GetInstanceID());
        return 0;
    }
    if (offsetSamples < 0 || unsigned(offsetSamples) >= clip->GetSampleCount())
        Scripting::RaiseArgumentException("AudioClip.SetData failed; invalid offsetSamples");
    const size_t length = scripting_array_length_safe(data);
    if (length == 0)
        Scripting::RaiseArgumentException("AudioClip.SetData failed; invalid data");
    return clip->SetData(static_cast<const float*>(scripting_array_element_ptr(data, 0, sizeof(float))), length, unsigned(length / size_t(channels)),
                         unsigned(offsetSamples)) ? 1 : 0;
}

ScriptingObjectPtr AudioClip_Construct_Internal()
{
    SCRIPTINGAPI_THREAD_CHECK("Construct_Internal", nullptr);
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    return clip != nullptr ? Scripting::ScriptingWrapperFor(clip) : nullptr;
}

void AudioClip_Init_Internal(ScriptingObjectPtr self, ScriptingStringPtr name, int lengthSamples, int channels, int frequency, uint8_t stream)
{
    SELF_BINDING(AudioClip, clip, "Init_Internal");
    const TolvaStr text = scripting_cpp_string_for(name);
    clip->CreateUserSound(text.c_str(), lengthSamples, channels, frequency, stream != 0);
}

#define AUDIO_CLIP_CALL(name) AudioBindingsRegistrar g##name(kAudioBindings, "TolvaEngine.AudioClip::" #name, SCRIPTING_ICALL(AudioClip_##name))
AUDIO_CLIP_CALL(get_length);
AUDIO_CLIP_CALL(get_samples);
AUDIO_CLIP_CALL(get_channels);
AUDIO_CLIP_CALL(get_frequency);
AUDIO_CLIP_CALL(get_isReadyToPlay);
AUDIO_CLIP_CALL(get_loadType);
AUDIO_CLIP_CALL(LoadAudioData);
AUDIO_CLIP_CALL(UnloadAudioData);
AUDIO_CLIP_CALL(get_preloadAudioData);
AUDIO_CLIP_CALL(get_loadState);
AUDIO_CLIP_CALL(get_loadInBackground);
AUDIO_CLIP_CALL(GetData);
AUDIO_CLIP_CALL(SetData);
AUDIO_CLIP_CALL(Construct_Internal);
AUDIO_CLIP_CALL(Init_Internal);
}

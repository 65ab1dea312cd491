// The internal calls of the managed AudioSource and AudioListener: playback, the source's
// properties and curves, its output capture, and the listener's volume and pause. Main thread
// only, but for reading the sample position.

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioBindingCurves.h"
#include "Runtime/Audio/AudioBindingsRegistry.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioWarnings.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Threads/Thread.h"

#include <cmath>

namespace
{
// Delays given to Play count samples at a fixed rate, whatever the output's.
const double kLegacyDelayRate = 44100.0;

// Each line pairs a managed property name with the AudioSource method that serves it, for
// accessors that need no more than a plain forward. The setter of pitch and both accessors of
// timeSamples are missing from the list because they need a value test or a choice by thread, and
// are written out below. The functions must come out as AudioSource_ plus the managed name, since
// the registrations at the end refer to them that way.
SELF_GETTER(AudioSource, get_volume, GetVolume)
SELF_SETTER(AudioSource, set_volume, SetVolume)
SELF_GETTER(AudioSource, get_pitch, GetPitch)
SELF_GETTER(AudioSource, get_time, GetTime)
SELF_SETTER(AudioSource, set_time, SetTime)
SELF_GETTER(AudioSource, get_clip, GetClip)
SELF_SETTER(AudioSource, set_clip, SetClip)
SELF_GETTER(AudioSource, get_outputAudioMixerGroup, GetOutputAudioMixerGroup)
SELF_SETTER(AudioSource, set_outputAudioMixerGroup, SetOutputAudioMixerGroup)
SELF_GETTER(AudioSource, get_isPlaying, IsPlaying)
SELF_GETTER(AudioSource, get_loop, GetLoop)
SELF_SETTER(AudioSource, set_loop, SetLoop)
SELF_GETTER(AudioSource, get_ignoreListenerVolume, GetIgnoreListenerVolume)
SELF_SETTER(AudioSource, set_ignoreListenerVolume, SetIgnoreListenerVolume)
SELF_GETTER(AudioSource, get_playOnAwake, GetPlayOnAwake)
SELF_SETTER(AudioSource, set_playOnAwake, SetPlayOnAwake)
SELF_GETTER(AudioSource, get_ignoreListenerPause, GetIgnoreListenerPause)
SELF_SETTER(AudioSource, set_ignoreListenerPause, SetIgnoreListenerPause)
SELF_GETTER(AudioSource, get_velocityUpdateMode, GetVelocityUpdateMode)
SELF_SETTER(AudioSource, set_velocityUpdateMode, SetVelocityUpdateMode)
SELF_GETTER(AudioSource, get_panStereo, GetStereoPan)
SELF_SETTER(AudioSource, set_panStereo, SetStereoPan)
SELF_GETTER(AudioSource, get_spatialBlend, GetSpatialBlend)
SELF_SETTER(AudioSource, set_spatialBlend, SetSpatialBlend)
SELF_GETTER(AudioSource, get_spatialize, GetSpatialize)
SELF_SETTER(AudioSource, set_spatialize, SetSpatialize)
SELF_GETTER(AudioSource, get_reverbZoneMix, GetReverbZoneMix)
SELF_SETTER(AudioSource, set_reverbZoneMix, SetReverbZoneMix)
SELF_GETTER(AudioSource, get_bypassEffects, GetBypassEffects)
SELF_SETTER(AudioSource, set_bypassEffects, SetBypassEffects)
SELF_GETTER(AudioSource, get_bypassListenerEffects, GetBypassListenerEffects)
SELF_SETTER(AudioSource, set_bypassListenerEffects, SetBypassListenerEffects)
SELF_GETTER(AudioSource, get_bypassReverbZones, GetBypassReverbZones)
SELF_SETTER(AudioSource, set_bypassReverbZones, SetBypassReverbZones)
SELF_GETTER(AudioSource, get_dopplerLevel, GetDopplerLevel)
SELF_SETTER(AudioSource, set_dopplerLevel, SetDopplerLevel)
SELF_GETTER(AudioSource, get_spread, GetSpread)
SELF_SETTER(AudioSource, set_spread, SetSpread)
SELF_GETTER(AudioSource, get_priority, GetPriority)
SELF_SETTER(AudioSource, set_priority, SetPriority)
SELF_GETTER(AudioSource, get_mute, GetMute)
SELF_SETTER(AudioSource, set_mute, SetMute)
SELF_GETTER(AudioSource, get_minDistance, GetMinDistance)
SELF_SETTER(AudioSource, set_minDistance, SetMinDistance)
SELF_GETTER(AudioSource, get_maxDistance, GetMaxDistance)
SELF_SETTER(AudioSource, set_maxDistance, SetMaxDistance)
SELF_GETTER(AudioSource, get_rolloffMode, GetRolloffMode)
SELF_SETTER(AudioSource, set_rolloffMode, SetRolloffMode)
SELF_CALL(AudioSource, INTERNAL_CALL_Pause, Pause)
SELF_CALL(AudioSource, INTERNAL_CALL_UnPause, UnPause)

void AudioSource_set_pitch(ScriptingObjectPtr self, float pitch)
{
    // The thread is checked by hand here because the branch below looks up the source and logs
    // before SELF_BINDING is reached.
    SCRIPTINGAPI_THREAD_CHECK("set_pitch");
    // Catches NaN and both infinities, so SetPitch sees finite numbers only and a refused value
    // leaves the old pitch in force. A clamp would not reliably stop NaN, as every ordered
    // comparison with it is false.
    if (!std::isfinite(pitch))
    {
        // The source is wanted only to attach the warning to an object. It may be null, in which
        // case the warning goes out with instance ID 0.
        const AudioSource* source = Scripting::NativeOf<AudioSource>(self);
        WarningStringObject(std::isnan(pitch) ? "Attempt to set pitch to NaN value from script ignored!"
                                              : "Attempt to set pitch to infinite value from script ignored!",
                            source != nullptr ? source->GetInstanceID() : 0);
        return;
    }
    // Declares source for the lines after it, which dereference it without a null test of their
    // own. They depend on the macro leaving the function when there is no native object; in
    // functions that return something, its fourth argument is the value for that case.
    SELF_BINDING(AudioSource, source, "set_pitch");
    source->SetPitch(pitch);
}

// The sample position may be read on any thread: off the main thread it is the position the
// main thread last saw, so no channel is touched there. Setting it is main-thread work.
int AudioSource_get_timeSamples(ScriptingObjectPtr self)
{
    // SELF_BINDING is not used because this call must also work off the main thread, so the null
    // test is done by hand and a lost source reads as position 0.
    AudioSource* source = Scripting::SelfOf<AudioSource>(self);
    if (source == nullptr)
        return 0;
    // The main-thread branch asks the source itself and renews the snapshot on the way. The other
    // branch is a single atomic load, so while the source plays, several reads within one frame
    // can return the same number.
    return int(Thread::CurrentThreadIsMainThread() ? source->GetTimeSamples() : source->GetTimeSamplesSnapshot());
}

void AudioSource_set_timeSamples(ScriptingObjectPtr self, int samples)
{
    SELF_BINDING(AudioSource, source, "set_timeSamples");
    source->SetTimeSamples(uint32_t(samples));
}

// Turns the delay from samples into seconds and negates it, because AudioSource::Play takes a
// negative time as a delay from now. A delay of 22050 gives 22050 / 44100 = 0.5 and is passed as
// -0.5. A delay of 0 becomes -0.0, which compares equal to 0 and so still means now.
void AudioSource_Play(ScriptingObjectPtr self, uint64_t delay)
{
    SCRIPTINGAPI_THREAD_CHECK("Play");
    // Only warns: the delayed start is carried out all the same. The lookup here is separate from
    // the one below, as the warning comes before SELF_BINDING.
    if (delay != 0)
    {
        const AudioSource* source = Scripting::NativeOf<AudioSource>(self);
        WarningStringObject("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                            source != nullptr ? source->GetInstanceID() : 0);
    }
    SELF_BINDING(AudioSource, source, "Play");
    source->Play(-(double(delay) / kLegacyDelayRate));
}

void AudioSource_PlayDelayed(ScriptingObjectPtr self, float delay)
{
    SELF_BINDING(AudioSource, source, "PlayDelayed");
    // The sign has to be settled before the call. A delay of 1.5 is passed as -1.5, but -2 simply
    // negated would become 2.0, which Play reads as a start at DSP time 2, so delays below 0 start
    // at once instead.
    source->Play(delay < 0.0f ? 0.0 : -double(delay));
}

void AudioSource_PlayScheduled(ScriptingObjectPtr self, double time)
{
    SELF_BINDING(AudioSource, source, "PlayScheduled");
    // Here the time is a point on the DSP clock, so it keeps its sign. A negative one would be
    // taken by Play as a delay, -3 meaning three seconds from now, and is therefore replaced by 0,
    // an immediate start. A time of exactly 0 also means now.
    source->Play(time < 0.0 ? 0.0 : time);
}

void AudioSource_SetScheduledStartTime(ScriptingObjectPtr self, double time)
{
    SELF_BINDING(AudioSource, source, "SetScheduledStartTime");
    // The time is handed on as given, without the clamp that PlayScheduled applies for the sign
    // rule of Play.
    source->SetScheduledStartTime(time);
}

void AudioSource_SetScheduledEndTime(ScriptingObjectPtr self, double time)
{
    SELF_BINDING(AudioSource, source, "SetScheduledEndTime");
    source->SetScheduledEndTime(time);
}

void AudioSource_Stop(ScriptingObjectPtr self)
{
    SELF_BINDING(AudioSource, source, "Stop");
    // The argument asks for the one-shots to be stopped too, so a script's Stop also ends what
    // PlayOneShot started on this source.
    source->Stop(true);
}

void AudioSource_PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clipObject, float volumeScale)
{
    // The clip is resolved before the source, so a call without a clip ends quietly whatever state
    // the source is in. The test cannot be dropped: AudioSource::PlayOneShot takes the clip by
    // reference and has no way to receive a null one.
    SCRIPTINGAPI_THREAD_CHECK("PlayOneShot");
    AudioClip* clip = Scripting::NativeOf<AudioClip>(clipObject);
    if (clip == nullptr)
        return;
    SELF_BINDING(AudioSource, source, "PlayOneShot");
    source->PlayOneShot(*clip, volumeScale);
}

void AudioSource_SetCustomCurve(ScriptingObjectPtr self, int type, ScriptingObjectPtr curveObject)
{
    SELF_BINDING(AudioSource, source, "SetCustomCurve");
    // A curve without keys is refused along with a missing one, since code such as GetSpatialBlend
    // reads the first key. The curve is judged before the type, so when both are bad only the
    // curve error is logged. In either case the stored curve stays as it was.
    const AnimationCurve* curve = EngineCurveOf(curveObject);
    if (curve == nullptr || curve->GetKeyCount() == 0)
    {
        ErrorStringObject("AudioSource.SetCustomCurve must be passed an AnimationCurve with at least 1 element.", source->GetInstanceID());
        return;
    }
    // The curve types run without gaps from 0 to 3, so two comparisons cover them and must come
    // before the cast to the enum. A type added after kSpread needs the upper bound moved both
    // here and in GetCustomCurve.
    if (type < kCustomRolloff || type > kSpread)
    {
        ErrorStringObject("Unknown AudioSourceCurveType passed to AudioSource.SetCustomCurve.", source->GetInstanceID());
        return;
    }
    // The source scales the times of a newly stored curve to end at 1, so keys at 0 and 50 are
    // kept at 0 and 1.
    source->SetCustomCurve(AudioSourceCurveType(type), *curve);
}

ScriptingObjectPtr AudioSource_GetCustomCurve(ScriptingObjectPtr self, int type)
{
    SELF_BINDING(AudioSource, source, "GetCustomCurve", nullptr);
    // The same bounds as in SetCustomCurve; an unknown type is logged against the source and the
    // script receives null.
    if (type < kCustomRolloff || type > kSpread)
    {
        ErrorStringObject("Unknown AudioSourceCurveType passed to AudioSource.GetCustomCurve.", source->GetInstanceID());
        return nullptr;
    }
    // The script gets the stored curve, whose times may differ from those it set: one given with
    // keys at 0 and 20 comes back with keys at 0 and 1.
    return NewManagedCurve(source->GetCustomCurve(AudioSourceCurveType(type)));
}

void AudioSource_GetOutputDataHelper(ScriptingObjectPtr self, ScriptingArrayPtr samples, int channel)
{
    SELF_BINDING(AudioSource, source, "GetOutputDataHelper");
    // The array's length is the request: 1024 elements ask for 1024 samples, written straight into
    // the script's array. An empty array has no element 0 to point at, so it is left out before
    // the address is taken.
    const size_t length = scripting_array_length_safe(samples);
    if (length > 0)
        source->GetOutputData(static_cast<float*>(scripting_array_element_ptr(samples, 0, sizeof(float))), int(length), channel);
}

void AudioSource_GetSpectrumDataHelper(ScriptingObjectPtr self, ScriptingArrayPtr samples, int channel, int window)
{
    SELF_BINDING(AudioSource, source, "GetSpectrumDataHelper");
    // Works as in GetOutputDataHelper, with the length as the number of magnitudes wanted. The
    // window number is not checked here but passed on to the source.
    const size_t length = scripting_array_length_safe(samples);
    if (length > 0)
        source->GetSpectrumData(static_cast<float*>(scripting_array_element_ptr(samples, 0, sizeof(float))), int(length), channel, window);
}

// No spatializer effect plays here: there is no parameter to set or read.
uint8_t AudioSource_SetSpatializerFloat(ScriptingObjectPtr self, int, float)
{
    // The source is resolved although nothing is done with it, so an unusable object is treated as
    // in the other bindings. The 0 tells the script that no parameter was set.
    SELF_BINDING(AudioSource, source, "SetSpatializerFloat", 0);
    return 0;
}

uint8_t AudioSource_GetSpatializerFloat(ScriptingObjectPtr self, int, float* value)
{
    // Once the source is resolved, the script's variable gets a defined 0.0, while the returned 0
    // says that no value was read.
    SELF_BINDING(AudioSource, source, "GetSpatializerFloat", 0);
    *value = 0.0f;
    return 0;
}

// The volumes and the rolloff factor of old sources: replaced by the distance settings.
#define RETIRED_PROPERTY(name, text)                                      \
    float AudioSource_get_##name(ScriptingObjectPtr)                      \
    {                                                                     \
        ErrorString(text);                                                \
        return 0.0f;                                                      \
    }                                                                     \
    void AudioSource_set_##name(ScriptingObjectPtr, float)                \
    {                                                                     \
        ErrorString(text);                                                \
    }
// Each line defines a getter and a setter that ignore the object and only log the error; the
// getter then returns 0. They are still registered below, so a script that uses the old names gets
// the message. Old data with these values takes another path: AudioSource::Transfer rebuilds the
// rolloff curve from them.
RETIRED_PROPERTY(minVolume, "minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.")
RETIRED_PROPERTY(maxVolume, "maxVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.")
RETIRED_PROPERTY(rolloffFactor, "rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead.")

// --- AudioListener (the manager's listener volume and pause; the component's velocity mode) ---

float AudioListener_get_volume()
{
    // The second argument is the value for the failed case, needed because this function returns
    // something; the setters leave it out.
    SCRIPTINGAPI_THREAD_CHECK("get_volume", 0.0f);
    const AudioManager* manager = GetAudioManagerPtr();
    // Without an audio manager the volume reads as 0, not as full volume.
    return manager != nullptr ? manager->GetListenerVolume() : 0.0f;
}

void AudioListener_set_volume(float volume)
{
    SCRIPTINGAPI_THREAD_CHECK("set_volume");
    // The volume is kept by the manager alone, so without one the new value is dropped without a
    // message.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerVolume(volume);
}

uint8_t AudioListener_get_pause()
{
    SCRIPTINGAPI_THREAD_CHECK("get_pause", 0);
    const AudioManager* manager = GetAudioManagerPtr();
    // The flag crosses to managed code as a byte that is exactly 1 or 0. The conditional applies
    // to the whole && expression, so a missing manager reads as not paused.
    return manager != nullptr && manager->GetListenerPause() ? 1 : 0;
}

void AudioListener_set_pause(uint8_t paused)
{
    SCRIPTINGAPI_THREAD_CHECK("set_pause");
    // Any nonzero byte counts as paused. As with the volume, the call has no effect without a
    // manager.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(paused != 0);
}

// Unlike volume and pause, which are global and take no object, these two act on one listener
// component.
SELF_GETTER(AudioListener, get_velocityUpdateMode, GetVelocityUpdateMode)
SELF_SETTER(AudioListener, set_velocityUpdateMode, SetVelocityUpdateMode)

// What the listener's captures write: the master group of a running kit, with its output channel
// checked, and the script's array in place; no group (the array untouched) without a kit or an
// empty array.
struct ListenerCapture
{
    // The one field callers test: when it is null the other two are null and 0, and nothing may be
    // written.
    FMOD::ChannelGroup* master;
    // Points into the script's own array, so it is meant for use within the current call and not
    // for keeping.
    float* samples;
    int count;
};

// The checks run in a fixed order: kit, master group, channel, array. A bad channel is therefore
// reported even when the array is empty, but not when there is no running kit. The two messages
// are parameters because both captures share these steps and differ only in wording.
ListenerCapture ListenerCaptureOf(ScriptingArrayPtr samples, int channel, const char* disabledMessage, const char* invalidChannel)
{
    const AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr)
    {
        // Only audio that is switched off is reported. A missing manager, or a kit that is absent
        // for another reason, gives an empty capture without a message.
        if (manager != nullptr && manager->IsAudioDisabled())
            ErrorString(disabledMessage);
        return ListenerCapture{nullptr, nullptr, 0};
    }
    FMOD::System* system = manager->GetFMODSystem();
    FMOD::ChannelGroup* master = nullptr;
    if (system->getMasterChannelGroup(&master) != FMOD_OK || master == nullptr)
        return ListenerCapture{nullptr, nullptr, 0};
    int outputChannels = 0;
    // Only the output channel count is asked for; the NULLs skip the other values. Valid channels
    // run from 0 to the count minus 1, so with stereo output 0 and 1 pass and 2 is refused. A
    // failed query is reported as an invalid channel too, since there is then no count to check
    // against.
    if (system->getSoftwareFormat(NULL, NULL, &outputChannels, NULL, NULL, NULL) != FMOD_OK || channel < 0 || channel >= outputChannels)
        Scripting::RaiseArgumentException(invalidChannel);
    // Tested before the address of element 0 is taken, which needs at least one element.
    const size_t length = scripting_array_length_safe(samples);
    if (length == 0)
        return ListenerCapture{nullptr, nullptr, 0};
    return ListenerCapture{master, static_cast<float*>(scripting_array_element_ptr(samples, 0, sizeof(float))), int(length)};
}

// The last samples of one output channel of the whole mix.
void AudioListener_GetOutputDataHelper(ScriptingArrayPtr samples, int channel)
{
    SCRIPTINGAPI_THREAD_CHECK("GetOutputDataHelper");
    const ListenerCapture capture = ListenerCaptureOf(
        samples, channel, "Audio system is disabled, so AudioSettings.GetOutputData cannot be called. Please check the audio project settings.",
        "AudioListener.GetOutputDataHelper failed; invalid channel");
    // This one test covers every reason for having nothing to capture. The kit's result is not
    // looked at, so a failed read raises no error in the script.
    if (capture.master != nullptr)
        capture.master->getWaveData(capture.samples, capture.count, channel);
}

// The magnitudes of the whole mix's channel (the kit's window number).
void AudioListener_GetSpectrumDataHelper(ScriptingArrayPtr samples, int channel, int window)
{
    SCRIPTINGAPI_THREAD_CHECK("GetSpectrumDataHelper");
    const ListenerCapture capture = ListenerCaptureOf(
        samples, channel, "Audio system is disabled, so AudioSettings.GetSpectrumData cannot be called. Please check the audio project settings.",
        "AudioListener.GetSpectrumDataHelper failed; invalid channel");
    // The script's window number is cast to the kit's type without a range check, leaving the kit
    // to judge it, and its result is again not looked at.
    if (capture.master != nullptr)
        capture.master->getSpectrum(capture.samples, capture.count, channel, FMOD_DSP_FFT_WINDOW(window));
}

// The name is used three times, so it must match the managed member exactly: get_volume creates
// the object gSourceget_volume, registers "TolvaEngine.AudioSource::get_volume" and points it at
// AudioSource_get_volume. The objects live at namespace scope, so their constructors do the
// registering during static initialization and no function has to be called for it. A new binding
// needs its own line here besides its function.
#define AUDIO_SOURCE_CALL(name) AudioBindingsRegistrar gSource##name(kAudioBindings, "TolvaEngine.AudioSource::" #name, SCRIPTING_ICALL(AudioSource_##name))
AUDIO_SOURCE_CALL(get_volume);
AUDIO_SOURCE_CALL(set_volume);
AUDIO_SOURCE_CALL(get_pitch);
AUDIO_SOURCE_CALL(set_pitch);
AUDIO_SOURCE_CALL(get_time);
AUDIO_SOURCE_CALL(set_time);
AUDIO_SOURCE_CALL(get_timeSamples);
AUDIO_SOURCE_CALL(set_timeSamples);
AUDIO_SOURCE_CALL(get_clip);
AUDIO_SOURCE_CALL(set_clip);
AUDIO_SOURCE_CALL(get_outputAudioMixerGroup);
AUDIO_SOURCE_CALL(set_outputAudioMixerGroup);
AUDIO_SOURCE_CALL(Play);
AUDIO_SOURCE_CALL(PlayDelayed);
AUDIO_SOURCE_CALL(PlayScheduled);
AUDIO_SOURCE_CALL(SetScheduledStartTime);
AUDIO_SOURCE_CALL(SetScheduledEndTime);
AUDIO_SOURCE_CALL(Stop);
// The INTERNAL_CALL_ prefix is part of the registered name, which is why the forwarding functions
// above carry it as well.
AUDIO_SOURCE_CALL(INTERNAL_CALL_Pause);
AUDIO_SOURCE_CALL(INTERNAL_CALL_UnPause);
AUDIO_SOURCE_CALL(get_isPlaying);
AUDIO_SOURCE_CALL(PlayOneShot);
AUDIO_SOURCE_CALL(get_loop);
AUDIO_SOURCE_CALL(set_loop);
AUDIO_SOURCE_CALL(get_ignoreListenerVolume);
AUDIO_SOURCE_CALL(set_ignoreListenerVolume);
AUDIO_SOURCE_CALL(get_playOnAwake);
AUDIO_SOURCE_CALL(set_playOnAwake);
AUDIO_SOURCE_CALL(get_ignoreListenerPause);
AUDIO_SOURCE_CALL(set_ignoreListenerPause);
AUDIO_SOURCE_CALL(get_velocityUpdateMode);
AUDIO_SOURCE_CALL(set_velocityUpdateMode);
AUDIO_SOURCE_CALL(get_panStereo);
AUDIO_SOURCE_CALL(set_panStereo);
AUDIO_SOURCE_CALL(get_spatialBlend);
AUDIO_SOURCE_CALL(set_spatialBlend);
AUDIO_SOURCE_CALL(get_spatialize);
AUDIO_SOURCE_CALL(set_spatialize);
AUDIO_SOURCE_CALL(SetCustomCurve);
AUDIO_SOURCE_CALL(GetCustomCurve);
AUDIO_SOURCE_CALL(get_reverbZoneMix);
AUDIO_SOURCE_CALL(set_reverbZoneMix);
AUDIO_SOURCE_CALL(get_bypassEffects);
AUDIO_SOURCE_CALL(set_bypassEffects);
AUDIO_SOURCE_CALL(get_bypassListenerEffects);
AUDIO_SOURCE_CALL(set_bypassListenerEffects);
AUDIO_SOURCE_CALL(get_bypassReverbZones);
AUDIO_SOURCE_CALL(set_bypassReverbZones);
AUDIO_SOURCE_CALL(get_dopplerLevel);
AUDIO_SOURCE_CALL(set_dopplerLevel);
AUDIO_SOURCE_CALL(get_spread);
AUDIO_SOURCE_CALL(set_spread);
AUDIO_SOURCE_CALL(get_priority);
AUDIO_SOURCE_CALL(set_priority);
AUDIO_SOURCE_CALL(get_mute);
AUDIO_SOURCE_CALL(set_mute);
AUDIO_SOURCE_CALL(get_minDistance);
AUDIO_SOURCE_CALL(set_minDistance);
AUDIO_SOURCE_CALL(get_maxDistance);
AUDIO_SOURCE_CALL(set_maxDistance);
AUDIO_SOURCE_CALL(get_rolloffMode);
AUDIO_SOURCE_CALL(set_rolloffMode);
AUDIO_SOURCE_CALL(GetOutputDataHelper);
AUDIO_SOURCE_CALL(GetSpectrumDataHelper);
// The retired properties are registered like the live ones; these names lead to the functions that
// RETIRED_PROPERTY defines.
AUDIO_SOURCE_CALL(get_minVolume);
AUDIO_SOURCE_CALL(set_minVolume);
AUDIO_SOURCE_CALL(get_maxVolume);
AUDIO_SOURCE_CALL(set_maxVolume);
AUDIO_SOURCE_CALL(get_rolloffFactor);
AUDIO_SOURCE_CALL(set_rolloffFactor);
AUDIO_SOURCE_CALL(SetSpatializerFloat);
AUDIO_SOURCE_CALL(GetSpatializerFloat);

// The same scheme for the listener. Its own object prefix is needed because both classes have
// members of the same name, such as get_volume and GetOutputDataHelper, whose objects would
// otherwise clash in this namespace.
#define AUDIO_LISTENER_CALL(name) AudioBindingsRegistrar gListener##name(kAudioBindings, "TolvaEngine.AudioListener::" #name, SCRIPTING_ICALL(AudioListener_##name))
AUDIO_LISTENER_CALL(get_volume);
AUDIO_LISTENER_CALL(set_volume);
AUDIO_LISTENER_CALL(get_pause);
AUDIO_LISTENER_CALL(set_pause);
AUDIO_LISTENER_CALL(get_velocityUpdateMode);
AUDIO_LISTENER_CALL(set_velocityUpdateMode);
AUDIO_LISTENER_CALL(GetOutputDataHelper);
AUDIO_LISTENER_CALL(GetSpectrumDataHelper);
}

/*
 * Drives audio once a frame and once a fixed step, and keeps the DSP timeline that scripts see
 * free of paused stretches. Components register through list nodes embedded in them, so joining or
 * leaving a list is a link operation on the component itself. A scheduled source waits in its own
 * list until the next Update moves it among the playing ones and gives it a start clock. The pause
 * setters feed one shared timer, whose total both the reported DSP time and the absolute start
 * clocks rely on.
 */
#include "Runtime/Audio/AudioManager.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <vector>

namespace
{
// Calls function on every listed component; the next one is taken before the call, so the
// called one may leave the list.
template<class T, class Function>
void ForEachListed(const List<ListNode<T>>& list, Function function)
{
    for (auto it = list.begin(); it != list.end();)
    {
        T& item = *it->GetData();
        ++it;
        function(item);
    }
}

const ProfilerInformation gUpdateMarker("AudioManager.Update", kProfilerAudio);
const ProfilerInformation gFixedUpdateMarker("AudioManager.FixedUpdate", kProfilerAudio);

// The scripts' handler of configuration changes, when the engine assembly declares it.
void InvokeScriptConfigurationChanged(bool deviceWasChanged, void*)
{
    const ScriptingMethodMono method = GetAudioScriptingClasses().invokeOnAudioConfigurationChanged;
    if (scripting_method_is_empty(method))
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddBoolean(deviceWasChanged);
    invocation.Invoke();
}
}

// The order matters: scheduled sources join m_Sources before that list is walked, so a source
// started here also gets its Update this frame. The kit's own update comes after the components
// have pushed their state.
void AudioManager::Update()
{
    ProfilerAutoSample sample(&gUpdateMarker);
    if (m_FMODSystem == nullptr)
        return;
    UpdateMixers();
    ProcessScheduledSources();
    ForEachListed(m_Listeners, [](AudioListener& listener) { listener.Update(); });
    ForEachListed(m_Sources, [](AudioSource& source) { source.Update(); });
    ForEachListed(m_ReverbZones, [](AudioReverbZone& zone) { zone.Update(); });
    AudioEffectHostInfo& host = GetAudioEffectHostInfo();
    int sampleRate = 0;
    CheckFMODResult(m_FMODSystem->getSoftwareFormat(&sampleRate, NULL, NULL, NULL, NULL, NULL));
    StoreHostWord(host.samplerate, unsigned(sampleRate));
    StoreHostWord(host.flags, uint32_t(kAudioEffectStateFlags_IsPlaying |
                                       (GetVRPlayerPauseState(GetPlayerPause()) != kPlayerRunning ? kAudioEffectStateFlags_IsPaused : 0)));
    CheckFMODResult(m_FMODSystem->update());
    if (m_ResetNeeded)
    {
        // Cleared before the reload, so a device change flagged while reloading stays set and is
        // handled on the next frame.
        m_ResetNeeded = false;
        ReloadFMODSounds();
    }
    // Runs after a possible reload, so script handlers see the restarted system.
    NotifyConfigurationChanged(&InvokeScriptConfigurationChanged, nullptr);
}

void AudioManager::FixedUpdate()
{
    ProfilerAutoSample sample(&gFixedUpdateMarker);
    if (m_FMODSystem == nullptr)
        return;
    ForEachListed(m_Listeners, [](AudioListener& listener) { listener.FixedUpdate(); });
    ForEachListed(m_Sources, [](AudioSource& source) { source.FixedUpdate(); });
}

void AudioManager::ProcessScheduledSources()
{
    if (m_ScheduledSources.empty())
        return;
    // Read once for the whole batch, so sources scheduled with the same delay get the same start
    // clock.
    const uint64_t clock = GetDSPClock();
    while (!m_ScheduledSources.empty())
    {
        AudioSource& source = *m_ScheduledSources.front().GetData();
        // Unlinking first is what lets the loop advance, as it takes the front node each time.
        source.m_ScheduledNode.RemoveFromList();
        const double time = source.GetScheduledTime();
        AddSource(source);
        // A time of exactly 0 means no scheduled clock: the source starts with false and 0.
        source.StartScheduled(time != 0.0, time != 0.0 ? ScheduledStartClock(time, clock) : 0);
    }
}

void AudioManager::AddSource(AudioSource& source)
{
    if (!source.m_Node.IsInList())
        m_Sources.push_back(source.m_Node);
}

void AudioManager::RemoveSource(AudioSource& source)
{
    source.m_Node.RemoveFromList();
    source.m_ScheduledNode.RemoveFromList();
}

void AudioManager::ScheduleSource(AudioSource& source, double time)
{
    // The time is stored even when the source is already queued, so scheduling again replaces the
    // time but keeps the place in the queue.
    source.SetScheduledTime(time);
    if (!source.m_ScheduledNode.IsInList())
        m_ScheduledSources.push_back(source.m_ScheduledNode);
}

void AudioManager::UnscheduleSource(AudioSource& source)
{
    source.m_ScheduledNode.RemoveFromList();
}

void AudioManager::AddListener(AudioListener& listener)
{
    // The guard also keeps the order: adding a listed listener again does not move it to the back,
    // so it does not become the active one.
    if (!listener.m_Node.IsInList())
        m_Listeners.push_back(listener.m_Node);
}

void AudioManager::AddReverbZone(AudioReverbZone& zone)
{
    if (!zone.m_Node.IsInList())
        m_ReverbZones.push_back(zone.m_Node);
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    listener.m_Node.RemoveFromList();
}

AudioListener* AudioManager::GetActiveListener() const
{
    return m_Listeners.empty() ? nullptr : m_Listeners.back().GetData();
}

int AudioManager::FindVelocityUpdateMode(const Tolva::GameObject& gameObject)
{
    const int kRigidbodyClassID = 54;
    // Starts at the object's own transform and climbs to the root; an object without a Transform
    // gets 2.
    for (const Transform* transform = gameObject.QueryComponent<Transform>(); transform != nullptr; transform = transform->GetParent())
    {
        if (transform->GetGameObjectPtr() != nullptr && transform->GetGameObject().QueryComponentImplementation(kRigidbodyClassID) != nullptr)
            return 1;
    }
    return 2;
}

void AudioManager::Set3DListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward, const Vector3f& up)
{
    if (m_FMODSystem == nullptr)
        return;
    const FMOD_VECTOR at = {position.x, position.y, position.z}, moving = {velocity.x, velocity.y, velocity.z};
    const FMOD_VECTOR ahead = {forward.x, forward.y, forward.z}, above = {up.x, up.y, up.z};
    CheckFMODResult(m_FMODSystem->set3DListenerAttributes(0, &at, &moving, &ahead, &above));
}

// Without a kit system the value is dropped and m_ListenerVolume keeps its old one. The two
// IgnoreVolume groups are left untouched.
void AudioManager::SetListenerVolume(float volume)
{
    if (m_FMODSystem == nullptr)
        return;
    if (m_ChannelGroup_FX_UseVolume != nullptr)
        CheckFMODResult(m_ChannelGroup_FX_UseVolume->setVolume(volume));
    if (m_ChannelGroup_NoFX_UseVolume != nullptr)
        CheckFMODResult(m_ChannelGroup_NoFX_UseVolume->setVolume(volume));
    m_ListenerVolume = volume;
}

void AudioManager::SetListenerPause(bool paused)
{
    if (m_ListenerPause == paused)
        return;
    m_ListenerPause = paused;
    UpdatePauseState();
}

void AudioManager::SetApplicationPause(bool paused)
{
    if (m_ApplicationPause == paused)
        return;
    m_ApplicationPause = paused;
    UpdatePauseState();
}

bool AudioManager::IsPaused(bool ignoreListenerPause) const
{
    return m_ApplicationPause || (m_ListenerPause && !ignoreListenerPause);
}

// Overlapping pauses count once: timing starts with the first of the two flags and ends when both
// are clear. With a listener pause at clock 1000, an application pause at 2000 and the last
// release at 5000, the total grows by 4000.
void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    const uint64_t clock = GetDSPClock();
    const bool paused = m_ListenerPause || m_ApplicationPause;
    if (paused && !m_PauseTimed)
    {
        m_PauseStart = clock;
        m_PauseTimed = true;
    }
    else if (!paused && m_PauseTimed)
    {
        m_PausedTotal += clock - m_PauseStart;
        m_PauseStart = 0;
        m_PauseTimed = false;
    }
    // Runs even when the timer did not change, because one flag can change while the other holds
    // the pause, and sources may respond to the two differently.
    ForEachListed(m_Sources, [](AudioSource& source) { source.ApplyPauseState(); });
}

uint64_t AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned int high = 0, low = 0;
    CheckFMODResult(m_FMODSystem->getDSPClock(&high, &low));
    // The cast must come before the shift, as shifting a 32-bit value by 32 is undefined. High 1
    // and low 5 give 4294967301.
    return uint64_t(high) << 32 | low;
}

double AudioManager::GetDSPTime() const
{
    if (m_FMODSystem == nullptr)
        return 0.0;
    int sampleRate = 0;
    m_FMODSystem->getSoftwareFormat(&sampleRate, NULL, NULL, NULL, NULL, NULL);
    // During a pause the clock is frozen at its start. At 48000 Hz, a first pause at clock 96000
    // reads 2.0 s throughout; resuming at 144000 makes the total 48000, and (144000 - 48000) /
    // 48000 is still 2.0.
    const uint64_t reference = m_PauseTimed ? m_PauseStart : GetDSPClock();
    return sampleRate > 0 ? double(reference - m_PausedTotal) / sampleRate : 0.0;
}

// At 48000 Hz with a paused total of 48000, time 3.0 gives 48000 + 144000 = 192000, while time
// -0.5 at clock 100000 gives 124000. Without a kit system the rate stays 0, so the result is the
// paused total or the current clock alone.
uint64_t AudioManager::ScheduledStartClock(double time, uint64_t currentClock) const
{
    int sampleRate = 0;
    if (m_FMODSystem != nullptr)
        m_FMODSystem->getSoftwareFormat(&sampleRate, NULL, NULL, NULL, NULL, NULL);
    if (time > 0.0)
        return m_PausedTotal + uint64_t(time * sampleRate);
    return currentClock + uint64_t(-time * sampleRate);
}

AudioEffectInternal* const* AudioManager::GetRegisteredAudioEffects(int* count)
{
    if (m_DisableAudio)
    {
        if (count != nullptr)
            *count = 0;
        return nullptr;
    }
    // Scanning on each call picks up plug-ins loaded since the last one.
    m_EffectRegistry.ScanLoadedPlugins();
    return m_EffectRegistry.GetEffects(count);
}

AudioEffectInternal* AudioManager::GetSpatializer()
{
    if (m_SpatializerPlugin.empty())
        return nullptr;
    m_EffectRegistry.ScanLoadedPlugins();
    std::vector<AudioEffectInternal*> spatializers;
    m_EffectRegistry.GetSpatializers(spatializers);
    for (AudioEffectInternal* effect : spatializers)
    {
        // The first match wins. The local vector holds just pointers, so the returned effect does
        // not depend on its lifetime.
        if (m_SpatializerPlugin == effect->GetName())
            return effect;
    }
    return nullptr;
}

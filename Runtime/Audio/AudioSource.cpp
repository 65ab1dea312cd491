/*
 * Plays a clip, overlapping one-shots or, without a clip, a script filter as FMOD voices for one
 * game object. The voices feed a dry channel group; it normally sits under a wet group that
 * carries the filter DSPs, and that one under a mixer group or one of the audio manager's groups.
 * Play prepares a channel, applies the stored settings and hands the source to the manager's
 * schedule; StartScheduled then sets the start clock and lets the sound run. Setters store their
 * value, so that ApplyAllChannelSettings can give it to channels made later. When a channel ends,
 * OnChannelGone drops the source's hold on it.
 */
#include "Runtime/Audio/AudioSource.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioWarnings.h"
#include "Runtime/Audio/MoviePlayback.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Raised in AddToManager and lowered in RemoveFromManager, so it counts the sources added at the
// moment.
std::atomic<int> AudioSource::s_InManagerCount(0);

namespace
{
const char kDisabledSourceWarning[] = "Can not play a disabled audio source";
const char kOnlyCustomFiltersWarning[] =
    "Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).";
const char kSourceSharedScriptFilterWarning[] =
    "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated "
    "separately, the custom script DSP filter components may only be used by either the AudioSource or AudioListener at a time. "
    "In this case it was attached to the AudioListener first, so it remains connected to this.";
const char kSpatializerWarning[] =
    "Failed to initialize spatializer. No plugin has been selected. Please check that the project audio settings and the plugin "
    "importer settings have been set up correctly.";

// The kit mode of a script filter played as a voice: loop, 3D, software.
const FMOD_MODE kFilterVoiceMode = 0x52;


// A curve with one key stands for a constant, and getters such as GetSpatialBlend read it back
// from key 0. Assign takes a begin and end pointer, hence &key + 1. The cache must be invalidated
// after the keys change, or evaluation could still use the old ones.
void SetSingleKey(AnimationCurve& curve, float value)
{
    const KeyframeTpl<float> key(0.0f, value);
    curve.Assign(&key, &key + 1);
    curve.InvalidateCache();
}

void ClampSingleKey(AnimationCurve& curve, float highest)
{
    // Only a constant is clamped; a curve with more keys is a drawn one and keeps its values. With
    // highest 1.1, a single key of 1.5 becomes 1.1.
    if (curve.GetKeyCount() != 1)
        return;
    curve.GetKey(0).value = std::clamp(curve.GetKey(0).value, 0.0f, highest);
    curve.InvalidateCache();
}

// The cast relies on InitializeClass registering this handler for the class ID of AudioSource. A
// component that was just added may be a filter, so the chain is collected anew; before the first
// set-up of the groups ApplyFilterChain returns at once.
void OnSourceDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->ApplyFilterChain();
}

// Gives the manager only when FMOD can be used, so callers need one null check. Stop and
// MainThreadCleanup ask GetAudioManagerPtr instead, because a source must leave the manager even
// while audio is disabled.
AudioManager* RunningAudioManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr ? manager : nullptr;
}
}

AudioSource::AudioSource(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_Node(this), m_ScheduledNode(this), m_ScheduledTime(0.0),
      m_DryGroup(nullptr), m_WetGroup(nullptr), m_HasScheduledStart(false), m_HasScheduledEnd(false), m_VelocityUpdateMode(0),
      m_LastPosition(0.0f, 0.0f, 0.0f), m_PauseClock(0), m_SamplePosition(0), m_TimeSamplesSnapshot(0), m_Paused(true), m_PlayingDSP(nullptr),
      m_NeedsUpgrade(false)
{
    SetDefaults();
    // A new source plays in 3D; a reset one (CheckConsistency's refill) in 2D.
    SetSingleKey(m_PanLevelCustomCurve, 1.0f);
    // The rolloff curve gets no key here; CheckConsistency fills it when it finds it empty.
    SetSingleKey(m_ReverbZoneMixCustomCurve, 1.0f);
    SetSingleKey(m_SpreadCustomCurve, 0.0f);
}

AudioSource::~AudioSource()
{
}

// Leaves the curves alone, because the constructor and Reset give them different contents.
void AudioSource::SetDefaults()
{
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_StereoPan = 0.0f;
    m_Priority = 128;
    m_RolloffMode = kRolloffLogarithmic;
    m_Loop = m_Mute = m_Spatialize = false;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_IgnoreListenerPause = m_IgnoreListenerVolume = false;
    m_PlayOnAwake = true;
}

void AudioSource::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidAddComponent, OnSourceDidAddComponent, 0);
}

void AudioSource::Reset()
{
    Super::Reset();
    SetDefaults();
    // Emptying the curves is what makes CheckConsistency refill them, so that call has to come
    // last: rolloff falls from 1 to 0, blend and spread become 0, and the reverb mix becomes 1.
    for (AnimationCurve* curve : {&m_PanLevelCustomCurve, &m_ReverbZoneMixCustomCurve, &m_SpreadCustomCurve, &m_RolloffCustomCurve})
    {
        curve->ResizeUninitialized(0);
        curve->InvalidateCache();
    }
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::min(std::max(m_Priority, 0), 256);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    // The minimum is settled first because the maximum is measured against it: -2 and -5 become 0
    // and 0.000001.
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);
    // Only empty curves are filled, so loaded or drawn ones survive. The refill precedes the
    // clamping and the upgrade below, which look at key 0.
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        const KeyframeTpl<float> keys[] = {KeyframeTpl<float>(0.0f, 1.0f), KeyframeTpl<float>(1.0f, 0.0f)};
        m_RolloffCustomCurve.Assign(keys, keys + 2);
        m_RolloffCustomCurve.InvalidateCache();
    }
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_PanLevelCustomCurve, 0.0f);
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_SpreadCustomCurve, 0.0f);
    if (m_ReverbZoneMixCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_ReverbZoneMixCustomCurve, 1.0f);
    ClampSingleKey(m_PanLevelCustomCurve, 1.0f);
    ClampSingleKey(m_SpreadCustomCurve, 1.0f);
    ClampSingleKey(m_ReverbZoneMixCustomCurve, 1.1f);
    // Older sources of a clip not marked as 3D play in 2D.
    if (m_NeedsUpgrade && m_PanLevelCustomCurve.GetKeyCount() == 1)
    {
        if (const AudioClip* clip = GetClip(); clip != nullptr && !clip->IsLegacy3D())
        {
            m_PanLevelCustomCurve.GetKey(0).value = 0.0f;
            m_PanLevelCustomCurve.InvalidateCache();
            if (m_ReverbZoneMixCustomCurve.GetKeyCount() > 0)
            {
                m_ReverbZoneMixCustomCurve.GetKey(0).value = 0.0f;
                m_ReverbZoneMixCustomCurve.InvalidateCache();
            }
        }
    }
}

// Samples the old rolloff formula into keys. The gain is volume / (1 + (distance - 1) *
// rolloffFactor), clamped to the given limits: with volume 1 and factor 1 it is 1 at distance 1,
// 0.5 at 2 and 0.25 at 4.
void AudioSource::BuildRolloffCurveFromLegacy(float rolloffFactor, float minVolume, float maxVolume)
{
    const float volume = m_Volume;
    auto gain = [&](float distance) {
        const float denominator = (distance - 1.0f) * rolloffFactor + 1.0f;
        // Close to the source a large factor makes the denominator zero or negative, as factor 2
        // at distance 0 gives -1; the plain volume is used there.
        const float value = denominator > 0.0f ? volume * (1.0f / denominator) : volume;
        return std::clamp(value, minVolume, maxVolume);
    };
    m_RolloffCustomCurve.ResizeUninitialized(0);
    m_RolloffCustomCurve.InvalidateCache();
    m_RolloffCustomCurve.AddKey(KeyframeTpl<float>(0.0f, gain(0.0f)));
    if (m_MaxDistance > 0.1f)
    {
        // Distances double, since the formula bends most near the source and flattens far out.
        // With a maximum of 500 the keys lie at 0.1, 0.2, 0.4 and so on up to 409.6, and the last
        // key is added at 500 after the loop.
        for (float distance = 0.1f; distance < m_MaxDistance; distance *= 2.0f)
        {
            // The tangents are difference quotients over a tenth of the distance on either side,
            // taken from the clamped gain. Where a limit cuts the formula off, the slopes on the
            // two sides can therefore differ.
            const float step = distance / 10.0f;
            KeyframeTpl<float> key(distance, gain(distance));
            key.inSlope = (gain(distance) - gain(distance - step)) / step;
            key.outSlope = (gain(distance + step) - gain(distance)) / step;
            m_RolloffCustomCurve.AddKey(key);
        }
    }
    m_RolloffCustomCurve.AddKey(KeyframeTpl<float>(m_MaxDistance, gain(m_MaxDistance)));
}

void AudioSource::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Before the source is added nothing needs the values yet, as Play applies them to the channel
    // it makes.
    if (IsAddedToManager())
        ApplyAllChannelSettings();
    // The constructor leaves m_LastPosition at the origin; this gives it the real place of the
    // object. A source without a game object keeps the old value.
    if ((mode & (0x1 | 0x4 | 0x8)) != 0 && GetGameObjectPtr() != nullptr)
        m_LastPosition = GetGameObject().QueryComponent<Transform>()->GetPosition();
    Super::AwakeFromLoad(mode);
}

void AudioSource::MainThreadCleanup()
{
    // The game object may be gone already: only the source's own kit objects are released.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
    // StopChannels is used rather than Stop or ReleaseChannelGroups, since those go through the
    // game object's filters. The channels are stopped before the groups they play in are released.
    StopChannels(true);
    if (m_DryGroup != nullptr)
        CheckFMODResult(m_DryGroup->release());
    if (m_WetGroup != nullptr)
        CheckFMODResult(m_WetGroup->release());
    m_DryGroup = m_WetGroup = nullptr;
    Super::MainThreadCleanup();
}

void AudioSource::AddToManager()
{
    ++s_InManagerCount;
    // The flag starts playback only while the world plays, so a source that is merely added, for
    // example in an editor scene, stays silent.
    if (m_PlayOnAwake && IsWorldPlaying())
        Play(0.0);
}

// The groups are given up along with the filters' DSPs; the next Play builds them again through
// SetupChannelGroups.
void AudioSource::RemoveFromManager()
{
    Stop(true);
    ReleaseChannelGroups();
    --s_InManagerCount;
}

// --- Channel groups and routing ---

void AudioSource::SetupChannelGroups()
{
    AudioManager* manager = RunningAudioManager();
    if (manager == nullptr)
        return;
    // Each group is created only when missing, so Play, PlayOneShot and SetSpatialize can call
    // this again and again. Both must exist before the routing below does anything.
    if (m_DryGroup == nullptr)
        CheckFMODResult(manager->GetFMODSystem()->createChannelGroup("ASrcDryGroup", &m_DryGroup));
    if (m_WetGroup == nullptr)
        CheckFMODResult(manager->GetFMODSystem()->createChannelGroup("ASrcWetGroup", &m_WetGroup));
    // No spatializer plug-in is in use here: a source asking for one is told once per set-up.
    if (m_Spatialize && manager->GetSpatializer() == nullptr)
        WarningString(kSpatializerWarning);
    ApplyOutputRouting();
    UpdateAllChannels3D();
}

void AudioSource::ApplyOutputRouting()
{
    AudioManager* manager = RunningAudioManager();
    if (manager == nullptr || m_DryGroup == nullptr || m_WetGroup == nullptr)
        return;
    // The mixer group has first say. Only when it is unset or yields no channel group do the two
    // listener flags pick one of the manager's four groups: bypassing listener effects while
    // following the listener volume, for example, gives NoFX_UseVolume.
    FMOD::ChannelGroup* target = nullptr;
    if (AudioMixerGroup* group = m_OutputAudioMixerGroup)
    {
        if (AudioMixer* mixer = group->GetAudioMixer())
            target = mixer->GetGroupChannelGroup(group->GetGroupID());
    }
    if (target == nullptr && m_BypassListenerEffects)
        target = m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume() : manager->GetChannelGroup_NoFX_UseVolume();
    else if (target == nullptr)
        target = m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume() : manager->GetChannelGroup_FX_UseVolume();
    if (target == nullptr)
        return;
    // The parent is compared before a group is attached, because this runs each time the settings
    // are applied and an unchanged route should not be rebuilt. Normally dry feeds wet and wet
    // feeds the target; with effects bypassed, dry feeds the target directly and the wet group's
    // DSPs no longer see the sound.
    FMOD::ChannelGroup* parent = nullptr;
    if (m_BypassEffects)
    {
        CheckFMODResult(m_DryGroup->getParentGroup(&parent));
        if (parent != target)
            CheckFMODResult(target->addGroup(m_DryGroup));
    }
    else
    {
        CheckFMODResult(m_DryGroup->getParentGroup(&parent));
        if (parent != m_WetGroup)
            CheckFMODResult(m_WetGroup->addGroup(m_DryGroup));
        CheckFMODResult(m_WetGroup->getParentGroup(&parent));
        if (parent != target)
            CheckFMODResult(target->addGroup(m_WetGroup));
    }
    if (GetGameObjectPtr() == nullptr)
        return;
    Tolva::GameObject& gameObject = GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Tolva::Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.IsDerivedFrom(AudioFilter::GetClassIDStatic()))
            continue;
        // The filters' DSPs are switched along with the route, so they are inactive while effects
        // are bypassed and come back when the flag is cleared.
        if (FMOD::DSP* dsp = static_cast<AudioFilter&>(component).GetOrCreateDSP())
            dsp->setActive(!m_BypassEffects);
    }
}

bool AudioSource::GetFilterDSPs(dynamic_array<FMOD::DSP*>& dsps, bool create)
{
    return GetGameObjectPtr() != nullptr && CollectFilterDSPs(GetGameObject(), create, dsps);
}

void AudioSource::ApplyFilterChain()
{
    if (m_WetGroup == nullptr)
        return;
    dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
    GetFilterDSPs(dsps, true);
    for (FMOD::DSP* dsp : dsps)
    {
        // A script filter that plays as the voice itself must stay on its own channel; moving it
        // into the wet group would take the source's sound away.
        if (dsp == m_PlayingDSP)
            continue;
        // Taking each DSP out before adding it keeps it from being connected twice and rebuilds
        // the chain in the order collected. Without this, a filter added later would not fall into
        // its place.
        CheckFMODResult(dsp->remove());
        CheckFMODResult(m_WetGroup->addDSP(dsp, 0));
    }
}

void AudioSource::ReleaseChannelGroups()
{
    // Voices go first, then the filters' DSPs, and last the groups they were attached to. Nulling
    // the pointers lets SetupChannelGroups create new groups and makes the routing and filter
    // methods return early until then.
    Stop(true);
    if (GetGameObjectPtr() != nullptr)
    {
        Tolva::GameObject& gameObject = GetGameObject();
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Tolva::Component& component = gameObject.GetComponentAtIndex(i);
            if (component.IsDerivedFrom(AudioFilter::GetClassIDStatic()))
                static_cast<AudioFilter&>(component).ReleaseDSP();
        }
    }
    if (m_DryGroup != nullptr)
        CheckFMODResult(m_DryGroup->release());
    if (m_WetGroup != nullptr)
        CheckFMODResult(m_WetGroup->release());
    m_DryGroup = m_WetGroup = nullptr;
}

// --- Playback ---

bool AudioSource::IsReadyToPlay() const
{
    return GetEnabled() && IsActive();
}

// A paused channel is resumed where it stands and time is ignored; a running one is stopped and
// started anew; otherwise a new channel is made from the clip or from a script filter. The groups
// have to exist before a channel can be put into one, so SetupChannelGroups comes first.
void AudioSource::Play(double time)
{
    AudioManager* manager = RunningAudioManager();
    if (manager == nullptr)
        return;
    if (!IsReadyToPlay())
    {
        WarningStringObject(kDisabledSourceWarning, GetInstanceID());
        return;
    }
    SetupChannelGroups();
    ResumeOutputMixers();
    AudioClip* clip = GetClip();
    if (clip != nullptr && clip->GetLoadState() == SoundHandleShared::kNone)
        clip->LoadAudioData();
    if (m_Channel.IsValid())
    {
        CheckFMODResult(m_Channel->setChannelGroup(m_DryGroup));
        if (m_Channel->GetPaused())
        {
            ApplyAllChannelSettings();
            m_Paused = false;
            ApplyPauseState();
            return;
        }
        // One-shots keep sounding when the main sound is restarted. Stop empties m_Channel, so the
        // block below creates a new channel.
        Stop(false);
    }
    if (!m_Channel.IsValid())
    {
        if (clip != nullptr)
        {
            m_Channel = clip->CreateChannel(true, 0, 0);
            if (m_Channel.IsValid())
                m_Channel->SetOwner(this);
            // A movie's sound: the movie paces its sound by the channel that plays it.
            if (MoviePlayback* movie = clip->GetMoviePlayback())
                movie->SetAudioChannel(m_Channel);
        }
        else
        {
            // Without a clip, the first DSP collected from the game object has to belong to a
            // script filter, which then generates the sound itself.
            dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
            const TolvaStr name = GetGameObjectPtr() != nullptr ? TolvaStr(GetGameObject().GetName()) : TolvaStr();
            AudioCustomFilter* filter = GetFilterDSPs(dsps, true) ? AudioCustomFilter::FromDSP(dsps[0]) : nullptr;
            if (filter == nullptr)
            {
                WarningStringObject(Format(kOnlyCustomFiltersWarning, name.c_str()).c_str(), GetInstanceID());
                return;
            }
            // A script filter can serve only one place at a time, so one already connected to the
            // listener is refused.
            if (filter->m_Listener != nullptr)
            {
                WarningStringObject(kSourceSharedScriptFilterWarning, GetInstanceID());
                return;
            }
            FMOD::Channel* voice = nullptr;
            // The voice is created paused so that its mode, frequency, group and position are set
            // before it can be heard. Running out of channels is only a warning, while other
            // failures are logged as errors.
            const FMOD_RESULT played = manager->GetFMODSystem()->playDSP(FMOD_CHANNEL_FREE, dsps[0], true, &voice);
            if (played == FMOD_ERR_CHANNEL_ALLOC)
            {
                WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
                return;
            }
            if (played != FMOD_OK)
            {
                ErrorStringObject(Format("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(played)).c_str(), GetInstanceID());
                return;
            }
            // The link is kept on both sides, and StopChannels clears both. While it lasts,
            // ApplyFilterChain leaves this DSP out of the wet group.
            filter->m_PlayingSource = this;
            m_PlayingDSP = dsps[0];
            CheckFMODResult(voice->setMode(kFilterVoiceMode));
            int sampleRate = 0;
            manager->GetFMODSystem()->getSoftwareFormat(&sampleRate, NULL, NULL, NULL, NULL, NULL);
            // The voice runs at the mixer's own rate, so the filter's output is not resampled: a
            // 48000 Hz mix gives a frequency of 48000.
            CheckFMODResult(voice->setFrequency(float(sampleRate)));
            // The FMOD voice is wrapped in a SoundChannel with an empty sound handle, so the rest
            // of the class can treat it like a clip's channel.
            m_Channel = SoundChannel::Create(*manager->GetSoundManager(), SoundHandle(), true);
            if (m_Channel.IsValid())
            {
                m_Channel->SetFMODChannel(voice);
                m_Channel->SetOwner(this);
            }
        }
    }
    if (!m_Channel.IsValid())
        return;
    CheckFMODResult(m_Channel->setChannelGroup(m_DryGroup));
    ApplyFilterChain();
    ApplyAllChannelSettings();
    // From here the source counts as running, but the channel itself is released only in
    // StartScheduled. m_SamplePosition makes a position set before Play the starting point.
    // Scheduling comes last, when the channel is fully set up.
    m_Paused = false;
    CheckFMODResult(m_Channel->SetPositionPCM(m_SamplePosition));
    manager->ScheduleSource(*this, time);
}

void AudioSource::StartScheduled(bool timed, uint64_t startClock)
{
    if (timed && m_Channel.IsValid())
    {
        // FMOD Ex takes the 64-bit clock as two 32-bit halves: 0x100000005 is passed as 1 and 5.
        // The flag tells ApplyPauseState that there is a start to move after a pause.
        CheckFMODResult(m_Channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(startClock >> 32), unsigned(startClock)));
        m_HasScheduledStart = true;
    }
    // Position and panning are brought up to date before the pause is lifted, so that the first
    // samples are not heard with stale values.
    UpdateAllChannels3D();
    ApplyPauseState();
}

void AudioSource::SetScheduledStartTime(double time)
{
    SetScheduledClock(FMOD_DELAYTYPE_DSPCLOCK_START, m_HasScheduledStart, time);
}

void AudioSource::SetScheduledEndTime(double time)
{
    SetScheduledClock(FMOD_DELAYTYPE_DSPCLOCK_END, m_HasScheduledEnd, time);
}

// Turns seconds into a DSP clock value in samples and adds the manager's paused total: 2.5 s at
// 48000 Hz is 120000 samples past it. The flag is passed by reference, so one body serves start
// and end. Without a live channel nothing is stored, so the times have to be set after Play.
void AudioSource::SetScheduledClock(FMOD_DELAYTYPE type, bool& scheduled, double time)
{
    AudioManager* manager = RunningAudioManager();
    if (manager == nullptr || !m_Channel.IsValid())
        return;
    int sampleRate = 0;
    manager->GetFMODSystem()->getSoftwareFormat(&sampleRate, NULL, NULL, NULL, NULL, NULL);
    const uint64_t clock = manager->GetPausedTotal() + uint64_t(time * sampleRate);
    scheduled = true;
    CheckFMODResult(m_Channel->setDelay(type, unsigned(clock >> 32), unsigned(clock)));
}

void AudioSource::Stop(bool stopOneShots)
{
    StopChannels(stopOneShots);
    // One-shots that go on playing still need the filters and the manager's updates, so both stay
    // in place until everything is stopped.
    if (!stopOneShots && !m_OneShots.empty())
        return;
    dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
    // Passing false keeps DSPs from being created only to be removed again.
    GetFilterDSPs(dsps, false);
    for (FMOD::DSP* dsp : dsps)
        CheckFMODResult(dsp->remove());
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
}

void AudioSource::StopChannels(bool stopOneShots)
{
    m_HasScheduledStart = false;
    if (m_Channel.IsValid())
    {
        m_Channel->Stop();
        m_Channel = SoundChannel();
    }
    if (stopOneShots)
    {
        // Each stop destroys its one-shot through OnChannelGone: the channels are gathered first.
        std::vector<SoundChannel> stopping;
        for (ListNode<OneShot>& node : m_OneShots)
            stopping.push_back(node.GetData()->channel);
        for (SoundChannel& channel : stopping)
        {
            // Stopping one channel may have ended another gathered one, so each is asked again
            // right before its turn.
            if (channel.IsValid())
                channel->Stop();
        }
    }
    // A script filter's voice is undone on both sides, which frees the filter to be played by
    // another source.
    if (m_PlayingDSP != nullptr)
    {
        CheckFMODResult(m_PlayingDSP->remove());
        if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(m_PlayingDSP))
            filter->m_PlayingSource = nullptr;
        m_PlayingDSP = nullptr;
    }
}

void AudioSource::ResumeOutputMixers()
{
    if (AudioMixerGroup* group = m_OutputAudioMixerGroup)
    {
        if (AudioMixer* mixer = group->GetAudioMixer())
            mixer->ResumeProcessing();
    }
}

// Each call gets its own channel, so one-shots overlap and the main channel is neither replaced
// nor restarted. The OneShot record is allocated here and deleted by OnChannelGone, or right away
// when no channel can be made.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = RunningAudioManager();
    if (manager == nullptr)
        return;
    if (!IsReadyToPlay())
    {
        WarningStringObject(kDisabledSourceWarning, GetInstanceID());
        return;
    }
    SetupChannelGroups();
    ResumeOutputMixers();
    if (clip.GetLoadState() == SoundHandleShared::kNone)
        clip.LoadAudioData();
    OneShot* oneShot = TOLVA_NEW(OneShot, kMemAudio)();
    oneShot->channel = clip.CreateChannel(true, 0, 0);
    SoundChannelInstance* channel = oneShot->channel.operator->();
    if (channel == nullptr)
    {
        TOLVA_DELETE(oneShot, kMemAudio);
        return;
    }
    // Slot 3 holds the scale of this one-shot and slot 2 the source's volume written by SetVolume,
    // so a later volume change leaves the scale alone.
    channel->SetVolumeFactor(3, volumeScale);
    channel->SetFourthFactorEnabled(true);
    channel->UpdateVolume();
    CheckFMODResult(channel->SetLoop(false));
    channel->SetOwner(this);
    // The record is listed before the settings and the pause state are applied, because those
    // reach channels through ForEachChannel.
    m_OneShots.push_back(oneShot->node);
    ApplyFilterChain();
    if (m_DryGroup != nullptr)
        CheckFMODResult(channel->setChannelGroup(m_DryGroup));
    const Vector3f position = GetGameObject().QueryComponent<Transform>()->GetPosition();
    const FMOD_VECTOR at = {position.x, position.y, position.z};
    CheckFMODResult(channel->set3DAttributes(&at, nullptr));
    ApplyAllChannelSettings();
    Update3DAttributes(*channel);
    manager->AddSource(*this);
    // One pause flag serves the main channel and the one-shots alike, so starting a one-shot
    // clears it for the whole source.
    m_Paused = false;
    ApplyPauseState();
}

void AudioSource::Pause()
{
    m_Paused = true;
    ApplyPauseState();
}

void AudioSource::UnPause()
{
    m_Paused = false;
    ApplyPauseState();
}

// Combines the source's own pause with the manager's, and leaves m_Paused untouched by the latter,
// so a source that was paused by hand stays paused when the listener resumes. m_PauseClock holds
// the DSP clock at which the manager's pause was first seen, and 0 means none.
void AudioSource::ApplyPauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    bool paused = m_Paused;
    if (manager != nullptr && manager->IsPaused(m_IgnoreListenerPause))
    {
        if (m_PauseClock == 0)
            m_PauseClock = manager->GetDSPClock();
        paused = true;
    }
    else if (m_PauseClock != 0)
    {
        // The DSP clock runs on during a listener pause, so scheduled times are moved by its
        // length. Paused at 100000 and resumed at 148000, a start at 120000 moves to 168000.
        if ((m_HasScheduledStart || m_HasScheduledEnd) && manager != nullptr)
            ShiftScheduledTimes(int64_t(manager->GetDSPClock() - m_PauseClock));
        m_PauseClock = 0;
    }
    ForEachChannel([paused](SoundChannelInstance& channel) { channel.SetPaused(paused); });
}

void AudioSource::ShiftScheduledTimes(int64_t delta)
{
    if (!m_Channel.IsValid())
        return;
    for (FMOD_DELAYTYPE type : {FMOD_DELAYTYPE_DSPCLOCK_START, FMOD_DELAYTYPE_DSPCLOCK_END})
    {
        if ((type == FMOD_DELAYTYPE_DSPCLOCK_START && !m_HasScheduledStart) || (type == FMOD_DELAYTYPE_DSPCLOCK_END && !m_HasScheduledEnd))
            continue;
        unsigned int high = 0, low = 0;
        CheckFMODResult(m_Channel->getDelay(type, &high, &low));
        // The halves are joined into one 64-bit value before adding, so a carry out of the low
        // half is not lost.
        const uint64_t clock = (uint64_t(high) << 32 | low) + uint64_t(delta);
        CheckFMODResult(m_Channel->setDelay(type, unsigned(clock >> 32), unsigned(clock)));
    }
}

bool AudioSource::IsPlaying() const
{
    // A source waiting for its scheduled start counts as playing, and so does one with only
    // one-shots left.
    if ((m_ScheduledNode.IsInList() || !m_OneShots.empty()) && !m_Paused)
        return true;
    const SoundChannelInstance* channel = m_Channel.operator->();
    if (channel == nullptr)
        return false;
    // A channel without an FMOD voice behind it cannot be asked, so the pause flag decides. Where
    // there is a voice, an error from it, such as an invalid handle after it ended, reads as not
    // playing.
    if (channel->GetFMODChannel() == nullptr)
        return !m_Paused;
    bool playing = false;
    if (channel->GetFMODChannel()->isPlaying(&playing) != FMOD_OK)
        return false;
    if (!m_Paused)
        return true;
    return playing && !channel->GetPaused();
}

// Finds out by identity whether the main channel or a one-shot has ended. Losing the main channel
// also takes the source off the schedule, so that a start still pending does not act on a channel
// that is gone.
void AudioSource::OnChannelGone(SoundChannelInstance& channel)
{
    if (m_Channel.operator->() == &channel)
    {
        m_Channel = SoundChannel();
        m_HasScheduledStart = false;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnscheduleSource(*this);
        return;
    }
    for (ListNode<OneShot>& node : m_OneShots)
    {
        OneShot* oneShot = node.GetData();
        if (oneShot->channel.operator->() != &channel)
            continue;
        oneShot->node.RemoveFromList();
        TOLVA_DELETE(oneShot, kMemAudio);
        // The loop must end here, since the node it stands on was part of the deleted record.
        return;
    }
}

// --- Properties ---

void AudioSource::ApplyAllChannelSettings()
{
    // A new channel knows none of the source's values, so this sends them all. Values without a
    // check go out directly; pitch, volume and loop take their setters, which also hold the rules
    // for them.
    ApplyOutputRouting();
    const float doppler = m_DopplerLevel, minDistance = m_MinDistance, maxDistance = m_MaxDistance;
    const int priority = m_Priority;
    const bool mute = m_Mute;
    ForEachChannel([&](SoundChannelInstance& channel) {
        CheckFMODResult(channel.set3DDopplerLevel(doppler));
        CheckFMODResult(channel.setPriority(priority));
        CheckFMODResult(channel.set3DMinMaxDistance(minDistance, maxDistance));
        CheckFMODResult(channel.setMute(mute));
    });
    SetPitch(m_Pitch);
    m_StereoPan = std::clamp(m_StereoPan, -1.0f, 1.0f);
    UpdateAllChannels3D();
    SetVolume(m_Volume);
    SetLoop(m_Loop);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    const float applied = m_Volume;
    ForEachChannel([applied](SoundChannelInstance& channel) {
        channel.SetVolumeFactor(2, applied);
        channel.UpdateVolume();
    });
}

void AudioSource::SetPitch(float pitch)
{
    // Rejected values leave m_Pitch and the channels as they were. Infinity and NaN are caught
    // first, because NaN would slip through the comparison with 0 below.
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (const AudioClip* clip = GetClip())
    {
        // Backward playback needs decoded samples at hand. A pitch of -1 is accepted for a clip of
        // format 0, for one decompressed at load, or when no clip is set.
        if (pitch < 0.0f && clip->GetCompressionFormat() != 0 && clip->GetLoadType() != kDecompressOnLoad)
        {
            WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for "
                                "AudioClips which are stored in an uncompressed format or will be decompressed at load time.",
                                GetInstanceID());
            return;
        }
    }
    m_Pitch = pitch;
    ForEachChannel([pitch](SoundChannelInstance& channel) {
        channel.SetPitch(pitch);
        channel.UpdatePitch();
    });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    // One-shots are told false whatever the argument is; a looping one-shot would never end and
    // its record would never be freed.
    for (ListNode<OneShot>& node : m_OneShots)
    {
        if (node.GetData()->channel.IsValid())
            CheckFMODResult(node.GetData()->channel->SetLoop(false));
    }
    if (m_Channel.IsValid())
        CheckFMODResult(m_Channel->SetLoop(loop));
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachChannel([mute](SoundChannelInstance& channel) { CheckFMODResult(channel.setMute(mute)); });
}

void AudioSource::SetPriority(int priority)
{
    // FMOD counts 0 as the most important and 256 as the least.
    m_Priority = std::min(std::max(priority, 0), 256);
    const int applied = m_Priority;
    ForEachChannel([applied](SoundChannelInstance& channel) { CheckFMODResult(channel.setPriority(applied)); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    const float applied = m_DopplerLevel;
    ForEachChannel([applied](SoundChannelInstance& channel) { CheckFMODResult(channel.set3DDopplerLevel(applied)); });
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    const float minDistance = m_MinDistance, maxDistance = m_MaxDistance;
    ForEachChannel([=](SoundChannelInstance& channel) { CheckFMODResult(channel.set3DMinMaxDistance(minDistance, maxDistance)); });
}

void AudioSource::SetMaxDistance(float distance)
{
    // The maximum cannot be set below the minimum: with a minimum of 10, a request for 5 gives 10.
    // FMOD takes the two as a pair, so both are sent.
    m_MaxDistance = std::max(distance, m_MinDistance);
    const float minDistance = m_MinDistance, maxDistance = m_MaxDistance;
    ForEachChannel([=](SoundChannelInstance& channel) { CheckFMODResult(channel.set3DMinMaxDistance(minDistance, maxDistance)); });
}

void AudioSource::SetStereoPan(float pan)
{
    m_StereoPan = std::clamp(pan, -1.0f, 1.0f);
    // The pan is not sent by a call of its own; it goes out with the 3D update of the channels.
    UpdateAllChannels3D();
}

// For a drawn curve this is the value of its first key, not an average; an empty curve gives 0.
float AudioSource::GetSpatialBlend() const
{
    return m_PanLevelCustomCurve.GetKeyCount() > 0 ? m_PanLevelCustomCurve.GetKey(0).value : 0.0f;
}

// Replaces a drawn curve with a constant, so its other keys are lost. Only the curve changes; no
// channel is touched here.
void AudioSource::SetSpatialBlend(float blend)
{
    SetSingleKey(m_PanLevelCustomCurve, std::clamp(blend, 0.0f, 1.0f));
}

float AudioSource::GetReverbZoneMix() const
{
    return m_ReverbZoneMixCustomCurve.GetKeyCount() > 0 ? m_ReverbZoneMixCustomCurve.GetKey(0).value : 0.0f;
}

void AudioSource::SetReverbZoneMix(float mix)
{
    SetSingleKey(m_ReverbZoneMixCustomCurve, std::clamp(mix, 0.0f, 1.1f));
}

// The curve stores the spread as a fraction of a full circle: SetSpread(90) stores 0.25, and
// reading it gives 90 again.
float AudioSource::GetSpread() const
{
    return m_SpreadCustomCurve.GetKeyCount() > 0 ? m_SpreadCustomCurve.GetKey(0).value * 360.0f : 0.0f;
}

void AudioSource::SetSpread(float spread)
{
    SetSingleKey(m_SpreadCustomCurve, std::clamp(spread, 0.0f, 360.0f) / 360.0f);
}

void AudioSource::SetSpatialize(bool spatialize)
{
    if (m_Spatialize == spatialize)
        return;
    m_Spatialize = spatialize;
    // Without groups there is nothing to set up again; the next Play does it.
    if (m_DryGroup != nullptr)
        SetupChannelGroups();
}

void AudioSource::SetIgnoreListenerPause(bool ignore)
{
    if (m_IgnoreListenerPause == ignore)
        return;
    m_IgnoreListenerPause = ignore;
    // The manager's answer depends on this flag, so the channels may have to pause or resume at
    // once while the listener is paused.
    ApplyPauseState();
}

// The flag is a reference to one of the source's own members. An unchanged value returns early and
// spares the routing work.
void AudioSource::SetRoutingFlag(bool& flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    ApplyOutputRouting();
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group)
{
    if (m_OutputAudioMixerGroup == PPtr<AudioMixerGroup>(group))
        return;
    m_OutputAudioMixerGroup = group;
    ApplyOutputRouting();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    SetRoutingFlag(m_IgnoreListenerVolume, ignore);
}

void AudioSource::SetBypassEffects(bool bypass)
{
    SetRoutingFlag(m_BypassEffects, bypass);
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    SetRoutingFlag(m_BypassListenerEffects, bypass);
}

void AudioSource::SetBypassReverbZones(bool bypass)
{
    SetRoutingFlag(m_BypassReverbZones, bypass);
}

AudioClip* AudioSource::GetClip() const
{
    return m_AudioClip;
}

void AudioSource::SetClip(AudioClip* clip)
{
    if (m_AudioClip == PPtr<AudioClip>(clip))
        return;
    // The channels belong to the old clip, so all of them stop, one-shots included, before the
    // clip is replaced. Setting the same clip again leaves them playing.
    Stop(true);
    m_AudioClip = clip;
}

float AudioSource::GetTime() const
{
    const AudioClip* clip = GetClip();
    if (clip == nullptr || clip->GetFrequency() <= 0)
        return 0.0f;
    // 22050 samples of a 44100 Hz clip give 0.5 s. The check above keeps the division from meeting
    // a clip with no frequency.
    return float(GetTimeSamples()) / float(clip->GetFrequency());
}

void AudioSource::SetTime(float seconds)
{
    const AudioClip* clip = GetClip();
    // Multiplying in double keeps late positions exact to the sample where float would round; 1.5
    // s at 44100 Hz is 66150. Times at or below zero, or a source without a clip, give 0.
    const uint32_t position = clip != nullptr && seconds > 0.0f ? uint32_t(double(seconds) * clip->GetFrequency()) : 0;
    if (m_Channel.IsValid())
        CheckFMODResult(m_Channel->SetPositionPCM(position));
    // Kept also without a channel, so that the next Play starts from it.
    m_SamplePosition = clip != nullptr ? position : 0;
}

uint32_t AudioSource::GetTimeSamples() const
{
    unsigned int position = 0;
    // With no live channel, or when it cannot tell its position, the last position set is the
    // answer.
    if (!m_Channel.IsValid() || m_Channel->GetPositionPCM(&position) != FMOD_OK)
        position = m_SamplePosition;
    // The atomic copy can be read without going to the channel. Relaxed order is enough, since no
    // other data is published with it.
    m_TimeSamplesSnapshot.store(position, std::memory_order_relaxed);
    return position;
}

void AudioSource::SetTimeSamples(uint32_t samples)
{
    if (m_Channel.IsValid())
        CheckFMODResult(m_Channel->SetPositionPCM(samples));
    m_SamplePosition = samples;
}

AnimationCurve& AudioSource::CurveOf(AudioSourceCurveType type)
{
    switch (type)
    {
    case kCustomRolloff: return m_RolloffCustomCurve;
    case kSpatialBlend: return m_PanLevelCustomCurve;
    case kReverbZoneMix: return m_ReverbZoneMixCustomCurve;
    case kSpread: return m_SpreadCustomCurve;
    }
    // A value outside the enumeration falls back to the rolloff curve, so a valid reference comes
    // back in every case.
    return m_RolloffCustomCurve;
}

const AnimationCurve& AudioSource::GetCustomCurve(AudioSourceCurveType type) const
{
    // The cast only reuses CurveOf; the result is const again and nothing is modified.
    return const_cast<AudioSource*>(this)->CurveOf(type);
}

void AudioSource::SetCustomCurve(AudioSourceCurveType type, const AnimationCurve& curve)
{
    AnimationCurve& target = CurveOf(type);
    if (!(curve != target))
        return;
    target = curve;
    // A last key at time 0 or before cannot span 0..1: the times stay as given.
    const float last = curve.GetKeyCount() > 0 ? curve.GetKey(curve.GetKeyCount() - 1).time : 0.0f;
    // Stretches or shrinks the times so that the last key lies at 1: keys at 0 and 50 end up at 0
    // and 1.
    if (last > 0.0f)
        ScaleTime(target, 1.0f / last);
    if (type == kCustomRolloff)
        RefreshChannelRolloff();
}

void AudioSource::RefreshChannelRolloff()
{
    // Writes back the cone orientation just read. The value does not change; the write is there
    // for its side effect of making FMOD work out the channel's 3D state again with the new curve.
    ForEachChannel([](SoundChannelInstance& channel) {
        FMOD_VECTOR orientation;
        if (CheckFMODResult(channel.get3DConeOrientation(&orientation)) == FMOD_OK)
            CheckFMODResult(channel.set3DConeOrientation(&orientation));
    });
}

void AudioSource::GetOutputData(float* samples, int count, int channelOffset)
{
    // Read from the dry group, ahead of the filters in the wet group, so it holds the unfiltered
    // mix of the source's voices. Before the groups exist, or on an error, the buffer is zeroed;
    // std::max keeps a negative count from forming a reversed range.
    if (m_DryGroup == nullptr || CheckFMODResult(m_DryGroup->getWaveData(samples, count, channelOffset)) != FMOD_OK)
        std::fill(samples, samples + std::max(count, 0), 0.0f);
}

void AudioSource::GetSpectrumData(float* samples, int count, int channelOffset, int window)
{
    if (m_DryGroup == nullptr)
        std::fill(samples, samples + std::max(count, 0), 0.0f);
    else
        m_DryGroup->getSpectrum(samples, count, channelOffset, FMOD_DSP_FFT_WINDOW(window));
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

#pragma once

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Math/CurveUtility.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

#include <atomic>
#include <cstdint>

class AudioClip;
namespace FMOD
{
class ChannelGroup;
class DSP;
}

// The curve selector of scripts.
enum AudioSourceCurveType
{
    kCustomRolloff = 0,
    kSpatialBlend = 1,
    kReverbZoneMix = 2,
    kSpread = 3,
};

enum AudioRolloffMode
{
    kRolloffLogarithmic = 0,
    kRolloffLinear = 1,
    kRolloffCustom = 2,
};

// The component that plays audio at its game object's place (class 82): its clip on one main
// channel, any number of one-shots beside it, or without a clip the script filter of its game
// object as a voice of its own. Its channels play into a dry group of its own, whose effects (the
// filter components' units) sit in its wet group, routed into one of the audio manager's four
// output groups. Each frame (or fixed step, on a rigid body) it sends the kit its position and
// velocity and the distance-dependent settings: spatial blend, spread, stereo pan, reverb-zone
// mix and attenuation (the kit's rolloff callback asks the source). Main thread only.
class AudioSource : public AudioBehaviour, public ISoundChannelOwner
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour, 82, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioSource(MemLabelId label, ObjectCreationMode mode);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // --- Playback ---
    // 0 now; a negative time is a delay in seconds from now, a positive one a start on the
    // audio manager's DSP time.
    void Play(double time = 0.0);
    void Stop(bool stopOneShots);
    void Pause();
    void UnPause();
    void PlayOneShot(AudioClip& clip, float volumeScale);
    bool IsPlaying() const;
    void SetScheduledStartTime(double time);
    void SetScheduledEndTime(double time);
    void OnChannelGone(SoundChannelInstance& channel) override;
    // The audio manager's start of a scheduled source: the main channel's start clock when timed.
    void StartScheduled(bool timed, uint64_t startClock);
    double GetScheduledTime() const             { return m_ScheduledTime; }
    void SetScheduledTime(double time)          { m_ScheduledTime = time; }
    void ApplyPauseState();

    // --- Properties (setters clamp, store and reach every channel at once) ---
    float GetVolume() const                     { return m_Volume; }
    void  SetVolume(float volume);
    float GetPitch() const                      { return m_Pitch; }
    void  SetPitch(float pitch);
    bool  GetLoop() const                       { return m_Loop; }
    void  SetLoop(bool loop);
    bool  GetMute() const                       { return m_Mute; }
    void  SetMute(bool mute);
    int   GetPriority() const                   { return m_Priority; }
    void  SetPriority(int priority);
    float GetDopplerLevel() const               { return m_DopplerLevel; }
    void  SetDopplerLevel(float level);
    float GetMinDistance() const                { return m_MinDistance; }
    void  SetMinDistance(float distance);
    float GetMaxDistance() const                { return m_MaxDistance; }
    void  SetMaxDistance(float distance);
    float GetStereoPan() const                  { return m_StereoPan; }
    void  SetStereoPan(float pan);
    float GetSpatialBlend() const;              // the curve's first key
    void  SetSpatialBlend(float blend);
    float GetReverbZoneMix() const;
    void  SetReverbZoneMix(float mix);
    float GetSpread() const;                    // degrees
    void  SetSpread(float spread);
    int   GetRolloffMode() const                { return m_RolloffMode; }
    void  SetRolloffMode(int mode)              { m_RolloffMode = mode; }
    int   GetVelocityUpdateMode() const         { return m_VelocityUpdateMode; }
    void  SetVelocityUpdateMode(int mode)       { m_VelocityUpdateMode = mode; }
    bool  GetIgnoreListenerPause() const        { return m_IgnoreListenerPause; }
    void  SetIgnoreListenerPause(bool ignore);
    bool  GetIgnoreListenerVolume() const       { return m_IgnoreListenerVolume; }
    void  SetIgnoreListenerVolume(bool ignore);
    bool  GetBypassEffects() const              { return m_BypassEffects; }
    void  SetBypassEffects(bool bypass);
    bool  GetBypassListenerEffects() const      { return m_BypassListenerEffects; }
    void  SetBypassListenerEffects(bool bypass);
    bool  GetBypassReverbZones() const          { return m_BypassReverbZones; }
    void  SetBypassReverbZones(bool bypass);
    bool  GetSpatialize() const                 { return m_Spatialize; }
    void  SetSpatialize(bool spatialize);
    bool  GetPlayOnAwake() const                { return m_PlayOnAwake; }
    void  SetPlayOnAwake(bool play)             { m_PlayOnAwake = play; }
    AudioClip* GetClip() const;
    void  SetClip(AudioClip* clip);
    AudioMixerGroup* GetOutputAudioMixerGroup() const   { return m_OutputAudioMixerGroup; }
    void  SetOutputAudioMixerGroup(AudioMixerGroup* group);   // routes again when it changes
    float GetTime() const;                      // seconds into the clip
    void  SetTime(float seconds);
    uint32_t GetTimeSamples() const;            // main thread; refreshes the snapshot below
    // The sample position as the main thread last saw it (once a frame while playing), for
    // callers on other threads.
    uint32_t GetTimeSamplesSnapshot() const     { return m_TimeSamplesSnapshot.load(std::memory_order_relaxed); }
    void  SetTimeSamples(uint32_t samples);
    const AnimationCurve& GetCustomCurve(AudioSourceCurveType type) const;
    // Copied unless equal, then its times scaled to end at 1 (a last time of 0 or less keeps them).
    void  SetCustomCurve(AudioSourceCurveType type, const AnimationCurve& curve);
    // The dry group's last mixed samples (zeros before the source first played).
    void  GetOutputData(float* samples, int count, int channelOffset);
    // The magnitudes of its dry group's output (the kit's window number); a count or window the kit
    // refuses leaves the samples as they were.
    void  GetSpectrumData(float* samples, int count, int channelOffset, int window);

    // --- Spatial rules ---
    float CalculateRolloff(float distance) const;   // 0..1 by the rolloff mode
    float GetDistanceAttenuation() const override;  // the rolloff at the active listener's distance
    // The kit's rolloff callback: the owning source's attenuation, else 1.
    static float RolloffCallback(FMOD::Channel* channel, float distance);

    static int GetInManagerCount()              { return s_InManagerCount.load(); }
    static void InitializeClass();
    void ApplyFilterChain();                    // the filter units into the wet group
    // Stops everything and releases both groups and every filter unit (leaving the manager, or
    // the kit closing); the next play makes them again.
    void ReleaseChannelGroups();
    // Both groups into the output group's kit group when its mixer has one, else into the audio
    // manager's output group for the routing switches; the filters on or off by bypass effects.
    void ApplyOutputRouting();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    ListNode<AudioSource> m_Node;               // in the audio manager's playing sources
    ListNode<AudioSource> m_ScheduledNode;      // in its scheduled sources

protected:
    ~AudioSource() override;

private:
    struct OneShot
    {
        explicit OneShot() : node(this) {}
        ListNode<OneShot> node;
        SoundChannel channel;
    };
    typedef List<ListNode<OneShot>> OneShotList;

    void SetDefaults();
    void SetupChannelGroups();
    // The mixer of the output group and every mixer it plays into resume their processing.
    void ResumeOutputMixers();
    void StopChannels(bool stopOneShots);       // the main channel, the one-shots when asked, the played filter
    void SetRoutingFlag(bool& flag, bool value);   // stores a changed routing switch and routes again
    void ApplyAllChannelSettings();
    bool GetFilterDSPs(dynamic_array<FMOD::DSP*>& dsps, bool create);
    void UpdateAllChannels3D();
    void Update3DAttributes(SoundChannelInstance& channel);
    void ApplySpatialSettings(SoundChannelInstance& channel, float distance);
    void ApplyReverbZoneMix(SoundChannelInstance& channel, float distance);
    void ApplyLowPassByDistance(float distance);
    float EvaluateDistanceCurve(const AnimationCurve& curve, float distance) const;
    float ListenerDistance(const Vector3f& position) const;
    void ShiftScheduledTimes(int64_t delta);
    void SetScheduledClock(FMOD_DELAYTYPE type, bool& scheduled, double time);   // a DSP-clock delay at a DSP time
    void RefreshChannelRolloff();
    void BuildRolloffCurveFromLegacy(float rolloffFactor, float minVolume, float maxVolume);
    bool IsReadyToPlay() const;
    AnimationCurve& CurveOf(AudioSourceCurveType type);
    template<class Function> void ForEachChannel(Function function);

    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_RolloffCustomCurve;
    int32_t m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_StereoPan;
    float m_Pitch;
    float m_Volume;
    int32_t m_RolloffMode;
    bool m_Loop;
    bool m_Mute;
    bool m_Spatialize;
    bool m_BypassEffects;
    bool m_BypassListenerEffects;
    bool m_BypassReverbZones;
    bool m_IgnoreListenerPause;
    bool m_IgnoreListenerVolume;
    bool m_PlayOnAwake;
    OneShotList m_OneShots;
    PPtr<AudioClip> m_AudioClip;
    PPtr<AudioMixerGroup> m_OutputAudioMixerGroup;
    SoundChannel m_Channel;
    double m_ScheduledTime;
    FMOD::ChannelGroup* m_DryGroup;
    FMOD::ChannelGroup* m_WetGroup;
    bool m_HasScheduledStart;
    bool m_HasScheduledEnd;
    int32_t m_VelocityUpdateMode;
    Vector3f m_LastPosition;
    uint64_t m_PauseClock;
    uint32_t m_SamplePosition;
    mutable std::atomic<uint32_t> m_TimeSamplesSnapshot;
    bool m_Paused;
    FMOD::DSP* m_PlayingDSP;
    bool m_NeedsUpgrade;

    static std::atomic<int> s_InManagerCount;
};

// The source's channel and its one-shots' channels, those that play.
template<class Function>
void AudioSource::ForEachChannel(Function function)
{
    for (ListNode<OneShot>& node : m_OneShots)
    {
        if (SoundChannelInstance* channel = node.GetData()->channel.operator->())
            function(*channel);
    }
    if (SoundChannelInstance* channel = m_Channel.operator->())
        function(*channel);
}

template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if (transfer.IsOldVersion(1))
    {
        // Version 1 kept a minimum and maximum volume and a rolloff factor, from which the
        // custom rolloff curve is rebuilt.
        transfer.Transfer(m_AudioClip, "m_audioClip");
        transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
        transfer.Align();
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_Pitch, "m_Pitch");
        float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 0.1f;
        transfer.Transfer(minVolume, "m_MinVolume");
        transfer.Transfer(maxVolume, "m_MaxVolume");
        transfer.Transfer(rolloffFactor, "m_RolloffFactor");
        transfer.Transfer(m_Loop, "Loop");
        m_NeedsUpgrade = true;
        m_RolloffMode = kRolloffCustom;
        BuildRolloffCurveFromLegacy(rolloffFactor, minVolume, maxVolume);
        return;
    }
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", TransferMetaFlags(0x800));
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_StereoPan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if (!transfer.IsCurrentVersion())
        m_NeedsUpgrade = true;
    if (transfer.IsOldVersion(2) && m_MaxDistance > 0.0f)
    {
        // Version 2 kept its distance curves in world units.
        ScaleTime(m_RolloffCustomCurve, 1.0f / m_MaxDistance);
        ScaleTime(m_PanLevelCustomCurve, 1.0f / m_MaxDistance);
        ScaleTime(m_SpreadCustomCurve, 1.0f / m_MaxDistance);
    }
}

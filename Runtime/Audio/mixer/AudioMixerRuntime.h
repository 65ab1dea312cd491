#pragma once

#include "Runtime/Audio/mixer/AudioMixerUnits.h"

#include <cstdint>

class AudioEffectRegistry;
class AudioMixerAllocator;
struct AudioMixerConstant;
namespace FMOD
{
class ChannelGroup;
class System;
}

// The live graph of one mixer on the audio kit, made from a valid AudioMixerConstant: one kit
// channel group per mixer group (nested like the groups) with its effects as units in its chain
// and a fader unit at its end, a muted spare group, and a pool of side-chain buffers. It owns the
// parameter values, moves them between snapshots over time, applies the exposed overrides and
// pushes changed values into the kit once per update. Every array comes from the allocator it is
// made with. Main thread; the units run on the kit's mixer thread.
class AudioMixerRuntime
{
public:
    // The graph for the constant (which must outlive it), silent under the mute group until
    // routed, with one update of time 0 run. Null when the kit makes no mute group or no memory
    // can be had. Plug-in effects are looked up in plugins (null: none).
    static AudioMixerRuntime* Create(const AudioMixerConstant& constant, FMOD::System& system, AudioMixerAllocator& allocator,
                                     int startSnapshot, bool enableSuspend, AudioEffectRegistry* plugins);
    void Release();                                     // releases the kit objects, runs the kit update, frees every array and itself

    void Update(float deltaTime, float suspendThreshold);   // transition, overrides, apply, suspension
    void TransitionToSnapshot(int snapshot, float time);    // keeps the running transition's start when the target repeats
    // Towards the weighted blend of the snapshots (weights clamped to at least 0, read in place).
    void TransitionToSnapshots(const int* snapshots, const float* weights, int count, float time);
    void UpdateMuteSolo();                              // effective mute of every group after mute and solo
    void ApplyBypass();                                 // every effect's bypass by the bypass rule
    void ResumeProcessing();                            // wakes a suspended mixer

    // Exposed parameter p: the override (-infinity for none) and the value in force.
    void  SetExposedOverride(int p, float value);
    void  ClearExposedOverrides();
    float GetExposedValue(int p) const;

    FMOD::ChannelGroup* GetGroupChannelGroup(int group) const;  // the mute group while the group is muted
    FMOD::ChannelGroup* GetMasterGroup() const          { return m_GroupChannelGroups[0]; }
    bool  IsGroupMuted(int group) const                 { return m_GroupMute[group] != 0; }
    float GetCurrentValue(uint32_t parameter) const     { return m_CurrentValues[parameter]; }
    float GetTransitionPosition() const                 { return m_T; }
    const AudioMixerFader& GetGroupFader(int group) const   { return m_GroupFaders[group]; }
    const AudioMixerEffectRecord& GetEffectRecord(int effect) const { return m_Effects[effect]; }

private:
    AudioMixerRuntime(const AudioMixerConstant& constant, FMOD::System& system, AudioMixerAllocator& allocator);
    bool Allocate(int startSnapshot);
    void CreateGroups(float sampleRate);
    void AssignSideChains(uint32_t sliceLength, AudioEffectRegistry* plugins);
    void CreateEffects(float sampleRate, AudioEffectRegistry* plugins);
    void CreateEffect(uint32_t e, float sampleRate, AudioEffectRegistry* plugins);
    void CreateFaderUnits();
    void ConnectWetDry();
    void UpdateValues();
    void Apply();
    bool ShouldBypass(uint32_t effect) const;
    void UpdateSuspension(float suspendThreshold);
    bool IsPlayingBelow(FMOD::ChannelGroup* group, int depth) const;

    const AudioMixerConstant& m_Constant;
    FMOD::System&           m_System;
    AudioMixerAllocator&    m_Allocator;
    FMOD::ChannelGroup**    m_GroupChannelGroups = nullptr;
    FMOD::DSP**             m_GroupFaderUnits = nullptr;
    AudioMixerFader*        m_EmbeddedFaders = nullptr;
    AudioMixerFader*        m_GroupFaders = nullptr;
    AudioMixerEffectRecord* m_Effects = nullptr;
    uint32_t                m_ParameterCount = 0;
    float*                  m_SourceValues = nullptr;
    float*                  m_CurrentValues = nullptr;
    float*                  m_PreviousValues = nullptr;
    uint8_t*                m_Dirty = nullptr;
    float*                  m_ExposedOverrides = nullptr;
    float                   m_T = 1.0f;
    float                   m_Duration = 0.0f;
    float*                  m_BlendTargets = nullptr;
    bool                    m_Blended = false;
    int                     m_TargetSnapshot = 0;
    uint8_t*                m_GroupMute = nullptr;
    FMOD::ChannelGroup*     m_MuteGroup = nullptr;
    float*                  m_SideChainPool = nullptr;
    int                     m_SampleRate = 48000;
};

// The value at position t of a transition of the type from one value to another.
float EvaluateMixerTransition(uint32_t type, float from, float to, float t);

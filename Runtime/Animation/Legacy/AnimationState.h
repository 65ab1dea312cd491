#pragma once

// One clip playing inside a legacy Animation component: its time and how that time wraps at the
// clip's ends, its speed, its weight and the fade that moves it, its layer and blend mode, the
// transforms it may animate and the clip events it fires as time passes. A plain record owned
// by its component; scripts reach it through a managed wrapper. The base links the state into
// its clip's list of the states that play it. Main thread only.

#include "Runtime/Containers/ListElement.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Animation;
class AnimationClip;
class Transform;
struct AnimationEvent;

class AnimationState : public ListElement
{
public:
    enum WrapMode
    {
        kWrapDefault = 0,           // time runs on unchanged; stops at the end
        kWrapOnce = 1,              // clamped; stops at the end
        kWrapLoop = 2,
        kWrapPingPong = 4,
        kWrapClampForever = 8,
    };
    enum BlendMode { kBlend = 0, kAdditive = 1 };
    enum DirtyFlags { kDirtyRebind = 1, kDirtyResort = 2 };

    AnimationState() = default;
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void        Setup(const std::string& name, AnimationClip* clip, double now, int wrapMode, bool isClone);
    void        Cleanup();                          // before the state is freed: clip, tables, wrapper dropped

    bool        GetEnabled() const                  { return (m_Flags & kEnabled) != 0; }
    void        SetEnabled(bool enabled);           // turning on does not jump by the time spent off
    float       GetWeight() const                   { return m_Weight; }
    void        SetWeight(float weight)             { m_Weight = weight; }
    float       GetTime() const                     { return static_cast<float>(m_Time); }
    double      GetTimeDouble() const               { return m_Time; }
    void        SetTime(float time);                // re-wraps; the event cursor is sought again
    float       GetWrappedTime() const              { return m_WrappedTime; }
    float       GetNormalizedTime() const;          // 0 for a clip range of no length
    void        SetNormalizedTime(float value);
    float       GetSpeed() const                    { return m_Speed; }
    void        SetSpeed(float speed);
    float       GetEffectiveSpeed() const           { return m_EffectiveSpeed; }
    void        SetEffectiveSpeed(float speed)      { m_EffectiveSpeed = speed; }
    float       GetNormalizedSpeed() const;         // 0 for a clip range of no length
    void        SetNormalizedSpeed(float value);
    float       GetLength() const                   { return m_RangeStop; }
    float       GetRangeStart() const               { return m_RangeStart; }
    int         GetWrapMode() const                 { return m_WrapMode; }
    void        SetWrapMode(int mode);
    int         GetLayer() const                    { return m_Layer; }
    void        SetLayer(int layer)                 { m_Layer = layer; m_DirtyFlags |= kDirtyResort; }
    int         GetBlendMode() const                { return m_BlendMode; }
    void        SetBlendMode(int mode)              { m_BlendMode = mode; }
    float       GetFadeLength() const               { return m_FadeLength; }
    void        SetFadeLength(float length)         { m_FadeLength = length; }
    const std::string& GetName() const              { return m_Name; }
    void        SetName(const std::string& name)    { m_Name = name; }
    const std::string& GetParentName() const        { return m_ParentName; }
    void        SetParentName(const std::string& name) { m_ParentName = name; }
    AnimationClip* GetClip() const                  { return m_Clip; }
    bool        IsClone() const                     { return (m_Flags & kClone) != 0; }
    bool        IsAutoDestroy() const               { return (m_Flags & kAutoDestroy) != 0; }
    void        SetAutoDestroy()                    { m_Flags |= kAutoDestroy; }
    bool        ShouldDestroy() const               { return (m_Flags & kDestroyPending) != 0; }
    void        MarkForDestruction()                { m_Flags |= kDestroyPending; }
    int         TakeDirtyFlags()                    { const int flags = m_DirtyFlags; m_DirtyFlags = 0; return flags; }
    void        ClearDirtyFlags()                   { m_DirtyFlags = 0; }

    // Transforms the state may animate; none means all.
    void        AddMixingTransform(Transform& transform, bool recursive);
    void        RemoveMixingTransform(Transform& transform);
    bool        IsTransformMixed(Transform& transform) const;

    void        Stop();                             // time back to the start; the weight stays
    void        FadeWeightTo(float target, float fadeLength, bool stopWhenDone);
    void        SetWeightNow(float weight, bool stopWhenDone);
    // One step to the time manager's time now: true when the state stopped itself.
    bool        Advance(double now, Animation& owner);
    bool        UpdateFade(float deltaTime);
    // The pose at which a state that stopped itself ended, sampled once, then the stopped state back.
    void        EnterEndPose();
    void        LeaveEndPose();

    // A clip's content changed (null: destroyed); for the clip's list of states.
    void        OnClipModified(AnimationClip* clip);

    // The clip curve this state contributes to each bound curve of its component.
    std::vector<const void*>& GetCurveTable()       { return m_CurveTable; }
    const std::vector<const void*>& GetCurveTable() const { return m_CurveTable; }

    ScriptingGCHandle GetWrapperHandle() const      { return m_WrapperHandle; }
    void        SetWrapperHandle(ScriptingGCHandle handle) { m_WrapperHandle = handle; }

    // The time t wrapped into [start, stop] by the mode; a range of no length wraps to its start.
    static double WrapTime(double t, float start, float stop, int mode);

private:
    enum Flags
    {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFaded = 0x4,
        kAutoDestroy = 0x8,
        kClone = 0x100,
        kFadeOutStarted = 0x20,
        kDestroyPending = 0x40,
        kHasEvents = 0x80,
        kSeekEvent = 0x200,
        kSeekFoundNothing = 0x400,
    };

    float       Wrap(double t) const                { return static_cast<float>(WrapTime(t, m_RangeStart, m_RangeStop, m_WrapMode)); }
    void        UpdateStopCheckTime();
    void        RefreshFromClip();
    bool        EndFade();
    // One advance: the wrapped time before it, the wrapped time plus the step, the new wrapped
    // time, and the running time before and after it.
    struct EventStep { float from; float candidate; float wrapped; double oldTime; double newTime; };
    void        FireEvents(const EventStep& step, Animation& owner);
    void        SeekEventCursor(const std::vector<AnimationEvent>& events, float from, bool forward);
    // Fires the events up to limit of a span travelled on one pass of the clip range.
    bool        FireSpan(const std::vector<AnimationEvent>& events, float limit, bool forward, int pass, Animation& owner);
    int         PingPongPass(double time) const;
    // The running time at which a pass of the clip range reaches a clip time.
    double      TimeOnPass(float clipTime, int pass) const;

    ScriptingGCHandle m_WrapperHandle = 0;
    std::vector<const void*> m_CurveTable;
    float       m_Weight = 0.0f;
    float       m_WrappedTime = 0.0f;
    double      m_Time = 0.0;
    double      m_LastUpdateTime = 0.0;
    int         m_Layer = 0;
    float       m_Speed = 1.0f;
    float       m_EffectiveSpeed = 1.0f;
    float       m_StopCheckTime = 0.0f;
    float       m_FadeLength = 0.0f;
    float       m_TargetWeight = 0.0f;
    uint32_t    m_Flags = 0;
    int         m_EventCursor = -1;
    int         m_DirtyFlags = 0;
    int         m_WrapMode = 0;
    int         m_BlendMode = kBlend;
    float       m_WeightSpeed = 0.0f;
    float       m_StopWrappedTime = 0.0f;
    float       m_SavedWeight = 0.0f;
    float       m_RangeStart = 0.0f;
    float       m_RangeStop = 0.0f;
    AnimationClip* m_Clip = nullptr;
    std::string m_Name;
    std::string m_ParentName;
    std::map<int32_t, bool> m_MixingTransforms;     // transform instance ID, recursive
};

// Installs the clips' change callback that keeps their states' ranges and event flags current.
void RegisterAnimationStateClipCallback();
void UnregisterAnimationStateClipCallback();

#pragma once

// The legacy clip player component (class ID 111): one AnimationState per clip of its list,
// played, cross-faded, blended and queued on request of scripts, advanced every frame (every
// fixed step when it animates physics) by the AnimationManager and sampled into the transforms
// of its game object and descendants. Only clips marked legacy are accepted. It may update only
// while one of its renderers is visible. Main thread only.

#include "Runtime/Animation/Legacy/AnimationBinder.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListElement.h"

#include <set>
#include <string>
#include <vector>

class AnimationClip;
class AnimationState;
class Renderer;

class Animation : public Tolva::Behaviour, public ListElement
{
    TOLVA_DECLARE_OBJECT_CLASS(Animation, Tolva::Behaviour, 111, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    enum CullingType { kCullAlwaysAnimate = 0, kCullBasedOnRenderers = 1 };
    enum PlayMode { kStopSameLayer = 0, kPlayQueuedRequest = 1, kStopAll = 4 };
    enum QueueMode { kCompleteOthers = 0, kPlayNow = 2 };
    enum RebuildFlags { kRebuildBindings = 1, kResortStates = 2 };
    static const int kMaxActiveStates = 32;

    Animation(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void        Reset() override;
    void        AwakeFromLoad(AwakeFromLoadMode mode) override;
    void        MainThreadCleanup() override;
    void        Deactivate(Tolva::DeactivateOperation operation) override;
    void        AddToManager() override;
    void        RemoveFromManager() override;

    void        EnsureStates();
    AnimationState* GetState(const std::string& name);
    int         GetStateCount();
    AnimationState* GetStateAtIndex(int index);     // null outside the states

    // False when no state has the name (logged).
    bool        Play(const std::string& name, int playMode);
    void        CrossFade(const std::string& name, float fadeLength, int playMode);
    void        Blend(const std::string& name, float targetWeight, float fadeLength);
    AnimationState* CrossFadeQueued(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* PlayQueued(const std::string& name, int queueMode, int playMode) { return CrossFadeQueued(name, 0.0f, queueMode, playMode); }
    bool        PlayDefaultAnimation(int playMode);
    void        Stop();
    void        Stop(const std::string& name);
    void        Rewind();
    void        Rewind(const std::string& name);
    void        Sample();
    bool        IsPlaying();
    bool        IsPlaying(const std::string& name);

    void        AddClip(AnimationClip* clip, const std::string& newName, int firstFrame, int lastFrame, bool addLoopFrame);
    void        RemoveClip(AnimationClip* clip);
    void        RemoveClip(const std::string& name);
    int         GetClipCount() const                { return static_cast<int>(m_Animations.size()); }

    AnimationClip* GetClip() const;
    void        SetClip(AnimationClip* clip)        { m_Animation = clip; }
    int         GetWrapMode() const                 { return m_WrapMode; }
    void        SetWrapMode(int mode);
    bool        GetPlayAutomatically() const        { return m_PlayAutomatically; }
    void        SetPlayAutomatically(bool on)       { m_PlayAutomatically = on; }
    bool        GetAnimatePhysics() const           { return m_AnimatePhysics; }
    void        SetAnimatePhysics(bool on);
    int         GetCullingType() const              { return m_CullingType; }
    void        SetCullingType(int type);
    bool        IsVisible() const                   { return m_Visible; }
    void        SyncLayer(int layer)                { m_SyncLayers.insert(layer); }

    // One frame of playback at the time given (the time manager's current time).
    using Tolva::Behaviour::Update;
    void        Update(double time);
    bool        HasStates() const                   { return !m_States.empty(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Animation() override;

private:
    struct QueuedState
    {
        int             playMode;
        float           fadeLength;
        AnimationState* state;
    };

    void        CrossFadeState(AnimationState& target, float fadeLength, int playMode, bool clearQueue);
    AnimationState* FindStateOrLog(const std::string& name);
    AnimationState* CloneForQueue(AnimationState& parent);
    AnimationState* AddState(const std::string& name, AnimationClip* clip, bool isClone);
    void        DeleteState(size_t index);
    void        DeleteAllStates();
    bool        ContainsState(const AnimationState& state) const;
    bool        AcceptsClip(AnimationClip* clip) const;
    // Entries of the clip list that match leave it; when any did, so do the matching states.
    template<class EntryMatches, class StateMatches>
    void        RemoveClips(EntryMatches entryMatches, StateMatches stateMatches);
    void        ProcessQueue(bool& sampleNeeded);
    void        RemainingTimes(int layer, float& allLayers, float& thisLayer) const;
    void        SynchronizeLayer(int layer);
    void        MergeDirtyFlags();

    // Visibility of the watched renderers (culling type 1).
    void        RebuildVisibilityRenderers();
    void        DropVisibilityRenderers();
    void        RecomputeVisibility();
    void        AddAndUpdateAtOnce();
    static void OnRendererEvent(void* userData, void* sender, int event);

    // Sampling (AnimationSampling.cpp).
    void        SampleInternal();
    bool        ValidateBoundCurves();
    void        RebuildInternalState();
    void        SortStates();
    // The playing blended states in order into the cache, the curves' masks redone when it
    // changed; false when more than the cache holds play (every state is then blended).
    bool        RefreshActiveStates();
    void        ShareActiveStateWeights(uint32_t mask, float* weights) const;  // per cached state
    void        BlendActiveStates();
    // Asks the cache for what a sample reads and writes, ahead of the states' advance.
    void        PrefetchSampleData() const;
    void        BlendBoundCurves(AnimationState* const* candidates, size_t count);
    void        ApplyAdditiveStates();
    void        FreeBoundCurves();
    // The distinct targets of the bound curves report their destruction, so that checking the
    // binding needs no look-up of each target.
    void        WatchBoundTargets();
    void        UnwatchBoundTargets();
    static void OnBoundTargetEvent(void* userData, void* sender, int event);

    int32_t     m_WrapMode;
    bool        m_PlayAutomatically;
    bool        m_AnimatePhysics;
    bool        m_Visible;
    int32_t     m_CullingType;
    std::vector<Transform*> m_AffectedRoots;
    int         m_ChannelMask;
    std::vector<Renderer*> m_VisibilityRenderers;
    std::vector<BoundCurveRecord> m_BoundCurves;
    std::vector<Object*> m_WatchedTargets;          // each once, sorted; a destroyed one leaves
    bool        m_BoundTargetDestroyed = false;
    std::vector<AnimationState*> m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates];
    // What the cached states animate, in bound-curve order: each bound curve with a mask and,
    // per bit of its mask, the cached state's curve.
    struct ActiveTarget
    {
        Object*     object;
        uint32_t    mask;
        uint32_t    record;                         // its index in m_BoundCurves
        BindingKind kind;
    };
    std::vector<ActiveTarget> m_ActiveTargets;
    std::vector<const void*> m_ActiveCurves;
    int         m_ActiveStateCount;
    uint32_t    m_RebuildFlags;
    std::set<int> m_SyncLayers;
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    std::vector<QueuedState> m_Queue;
    // Working lists of one sample, kept between samples so that a frame allocates nothing.
    struct SampleScratch
    {
        std::vector<AnimationState*> states;
        std::vector<const void*> curves;
        std::vector<float> weights;
        std::vector<int> layers;
        std::vector<float> times;
    };
    SampleScratch m_Scratch;
    std::vector<AnimationState*> m_StoppedThisFrame;
    bool        m_Updating = false;
    std::vector<AnimationState*> m_RetiredStates;  // deleted while an update ran; freed at its end
};

template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    const TransferMetaFlags kStrongReference = TransferMetaFlags(0x800);
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kStrongReference);
    transfer.Transfer(m_Animations, "m_Animations", kStrongReference);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    if (transfer.IsReadingBackwardsCompatible() && transfer.IsOldVersion(2))
    {
        bool onlyIfVisible = false;
        transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
        m_CullingType = onlyIfVisible ? kCullBasedOnRenderers : kCullAlwaysAnimate;
    }
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kStrongReference);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if (transfer.IsReading() && (m_CullingType == 2 || m_CullingType == 3))
        m_CullingType = kCullBasedOnRenderers;
}

// The legacy components to advance: one list per frame, one per fixed step.
class AnimationManager
{
public:
    void        Update();                   // the player-loop hook's work
    void        Add(Animation& animation);  // to the end of its list
    void        MoveToList(Animation& animation);   // to the end of the list its setting names
    bool        Contains(const Animation& animation) const;
private:
    List<Animation> m_FrameList;
    List<Animation> m_FixedList;
};

AnimationManager* GetAnimationManager();        // null outside the class's initialisation

/*
 * Plays legacy clips on a game object: each player loop pass the manager updates the listed
 * components, which advance their states, start queued ones and sample the result. States are
 * built from the attached clips when first asked for; the play calls only change weights, enabled
 * flags and the queue, and the pose follows at the next update or Sample. Changes that affect
 * bindings or state order gather in m_RebuildFlags. Being listed depends on activity, culling and
 * having states, so whatever alters these asks AddToManager again.
 */
#include "Runtime/Animation/Legacy/Animation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/AnimationClipRangeCopy.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Animation/Legacy/AnimationStateNetworkProvider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <limits>

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Animation)

namespace
{
const int kWatchedRendererClassID = 25;
const int kRendererBecameVisible = 0;
const int kRendererBecameInvisible = 1;
const int kRendererDestroyed = 2;
// The comparison with this is strict: a state at exactly 0.0001 counts as having no weight.
const float kPlayMinWeight = 0.0001f;
// Fades of this many seconds or fewer are not run over time; the weights are set at once.
const float kInstantFade = 0.001f;

double CurrentTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

bool IsFixedStepRunning()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr && time->IsInFixedTimeStep();
}

// Tells whether a state can affect the pose; when none does, sampling is skipped for the frame.
bool Contributes(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kPlayMinWeight;
}

AnimationManager* gAnimationManager = nullptr;

// The same function serves both player loop slots; Update itself finds out from the time manager
// whether the fixed or the frame list is due.
void AnimationManagerHook()
{
    if (gAnimationManager != nullptr)
        gAnimationManager->Update();
}

// Walks the hierarchy depth first, a parent before its children, and appends to the list without
// clearing it. Inactive objects are not filtered out.
void CollectAnimatedRenderers(Transform& transform, std::vector<Renderer*>& renderers)
{
    if (Tolva::GameObject* gameObject = transform.GetGameObjectPtr())
        if (Object* renderer = gameObject->QueryComponentImplementation(kWatchedRendererClassID))
            renderers.push_back(static_cast<Renderer*>(renderer));
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectAnimatedRenderers(transform.GetChild(i), renderers);
}
} // namespace

AnimationManager* GetAnimationManager()
{
    return gAnimationManager;
}

void AnimationManager::Update()
{
    const double time = CurrentTime();
    List<Animation>& live = IsFixedStepRunning() ? m_FixedList : m_FrameList;
    List<Animation> pending;
    // Adding an entry to one list unlinks it from the other, which is what ends this loop.
    while (!live.empty())
        pending.push_back(live.front());
    while (!pending.empty())
    {
        // The component goes back to its live list before it is updated, so its update may unlist
        // it or move it to the other list. Components added meanwhile land in the live list and
        // wait for the next pass, and one removed while still pending is not updated.
        Animation& animation = pending.front();
        live.push_back(animation);
        animation.Update(time);
    }
}

void AnimationManager::Add(Animation& animation)
{
    (animation.GetAnimatePhysics() ? m_FixedList : m_FrameList).push_back(animation);
}

// The target list is read from the component's physics setting, so that must be changed before
// this call.
void AnimationManager::MoveToList(Animation& animation)
{
    animation.RemoveFromList();
    Add(animation);
}

Animation::Animation(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_WrapMode(0)
    , m_PlayAutomatically(true)
    , m_AnimatePhysics(false)
    , m_Visible(false)
    , m_CullingType(kCullAlwaysAnimate)
    , m_ChannelMask(0)
    , m_ActiveStates()
    , m_ActiveStateCount(0)
    , m_RebuildFlags(0)
{
}

Animation::~Animation()
{
    DeleteAllStates();
    RemoveFromList();
}

void Animation::InitializeClass()
{
    RegisterAllowNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterAllowNameConversion("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
    RegisterAnimationStateClipCallback();
    // Guarded so that a repeated set-up keeps the existing manager together with the components in
    // its lists.
    if (gAnimationManager == nullptr)
        gAnimationManager = TOLVA_NEW(AnimationManager, kMemAnimation)();
    gPlayerLoopCallbacks.AnimationSpare = &AnimationManagerHook;
    gPlayerLoopCallbacks.AnimationUpdate = &AnimationManagerHook;
    CreateAnimationStateNetworkProvider();
}

void Animation::CleanupClass()
{
    DestroyAnimationStateNetworkProvider();
    // A slot is cleared only while it still holds this hook, so a callback put there by others
    // survives. The slots are let go of before the manager is deleted.
    if (gPlayerLoopCallbacks.AnimationUpdate == &AnimationManagerHook)
        gPlayerLoopCallbacks.AnimationUpdate = nullptr;
    if (gPlayerLoopCallbacks.AnimationSpare == &AnimationManagerHook)
        gPlayerLoopCallbacks.AnimationSpare = nullptr;
    TOLVA_DELETE(gAnimationManager, kMemAnimation);
    gAnimationManager = nullptr;
    UnregisterAnimationStateClipCallback();
}

void Animation::Reset()
{
    Super::Reset();
    m_WrapMode = 0;
    m_PlayAutomatically = true;
    m_AnimatePhysics = false;
    m_CullingType = kCullAlwaysAnimate;
}

// The renderer events are dropped first because loading may have changed the culling type. Without
// states nothing is watched yet; EnsureStates sets up the watching once it has built them.
void Animation::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    DropVisibilityRenderers();
    if (m_CullingType == kCullBasedOnRenderers && HasStates())
        RebuildVisibilityRenderers();
    // Only loading, creation from code and activation start the default clip; an awake for another
    // reason must not restart what is playing.
    const int kPlayModes = kPersistentManagerAwakeFromLoad | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad;
    if (m_PlayAutomatically && (mode & kPlayModes) != 0 && IsActive() && IsWorldPlaying())
        PlayDefaultAnimation(kStopAll);
}

void Animation::MainThreadCleanup()
{
    // The destructor may run on the deletion thread: everything shared with other objects (the
    // clips' lists of states, the renderers' and targets' events, the states' script wrappers)
    // is let go of here, on the main thread.
    RemoveFromList();
    DropVisibilityRenderers();
    UnwatchBoundTargets();
    DeleteAllStates();
    Super::MainThreadCleanup();
}

// Stops playback and releases the bound curves. The flag records that they have to be bound again,
// since the hierarchy may change while the object is inactive.
void Animation::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Stop();
    if (!m_BoundCurves.empty())
    {
        FreeBoundCurves();
        m_RebuildFlags |= kRebuildBindings;
    }
}

// Decides anew on every call: the component is unlisted first and comes back only if it still
// qualifies. Callers therefore also use this to take out one that has become invisible or lost its
// states.
void Animation::AddToManager()
{
    RemoveFromList();
    if (gAnimationManager == nullptr)
        return;
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    if (IsWorldPlaying())
    {
        // In a playing world the component must be enabled, active, have states and be either
        // always animated or visible. Outside play, being active is enough.
        if (!GetEnabled() || !(m_CullingType == kCullAlwaysAnimate || m_Visible) || !active || !HasStates())
            return;
        gAnimationManager->Add(*this);
    }
    else if (active)
        gAnimationManager->Add(*this);
}

void Animation::RemoveFromManager()
{
    RemoveFromList();
}

void Animation::SetAnimatePhysics(bool on)
{
    // The setting is stored before the move, because the manager picks the list by it.
    m_AnimatePhysics = on;
    if (IsInList() && gAnimationManager != nullptr)
        gAnimationManager->MoveToList(*this);
}

AnimationClip* Animation::GetClip() const
{
    return m_Animation;
}

// Null is refused silently, a clip not marked as legacy with a warning that names the clip and
// this component.
bool Animation::AcceptsClip(AnimationClip* clip) const
{
    if (clip == nullptr)
        return false;
    if (clip->IsLegacy())
        return true;
    DebugStringToFile(Format("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.", clip->GetName(), GetName()).c_str(),
                      0, __FILE__, __LINE__, kLogModeWarning, clip->GetInstanceID());
    return false;
}

// The clip must not be null. Its own wrap mode wins, and the component's is used when the clip has
// 0: clip 0 with component 2 gives 2, clip 1 with component 2 gives 1. The component owns the new
// state; raising the rebuild flags is left to the caller.
AnimationState* Animation::AddState(const std::string& name, AnimationClip* clip, bool isClone)
{
    AnimationState* state = new AnimationState();
    const int wrapMode = clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode;
    state->Setup(name, clip, CurrentTime(), wrapMode, isClone);
    m_States.push_back(state);
    return state;
}

void Animation::DeleteState(size_t index)
{
    AnimationState* state = m_States[index];
    m_States.erase(m_States.begin() + static_cast<std::ptrdiff_t>(index));
    // Queue entries hold plain pointers, so those of this state go with it. The active count is
    // reset for the same reason: the active states are to be gathered again without it.
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [state](const QueuedState& entry) { return entry.state == state; }), m_Queue.end());
    m_ActiveStateCount = 0;
    state->Cleanup();
    if (m_Updating)
        m_RetiredStates.push_back(state);       // the update that runs may still touch it
    else
        delete state;
}

// Deletes from the back, so that no remaining states have to be shifted.
void Animation::DeleteAllStates()
{
    while (!m_States.empty())
        DeleteState(m_States.size() - 1);
}

// Builds the states on first need, one for each accepted clip and named after it. Existing states
// are left alone. If every clip was refused the list stays empty, and the next call tries again,
// warnings included.
void Animation::EnsureStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    DeleteAllStates();
    m_States.reserve(m_Animations.size());
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference;
        if (AcceptsClip(clip))
            AddState(clip->GetName(), clip, false);
    }
    if (m_CullingType == kCullBasedOnRenderers)
        RebuildVisibilityRenderers();
    m_RebuildFlags |= kRebuildBindings;
    // Having states is a condition for being listed in a playing world, so the question is put
    // again now.
    AddToManager();
}

// The first state of that name wins. A queued clone is found only under its own suffixed name.
AnimationState* Animation::GetState(const std::string& name)
{
    EnsureStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

int Animation::GetStateCount()
{
    EnsureStates();
    return static_cast<int>(m_States.size());
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    EnsureStates();
    return index >= 0 && index < static_cast<int>(m_States.size()) ? m_States[static_cast<size_t>(index)] : nullptr;
}

bool Animation::ContainsState(const AnimationState& state) const
{
    return std::find(m_States.begin(), m_States.end(), &state) != m_States.end();
}

AnimationState* Animation::FindStateOrLog(const std::string& name)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
        ErrorStringObject(Format("The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip "
                                 "with the name '%s' or call this function only for existing animations.", name.c_str(), name.c_str()).c_str(),
                          GetInstanceID());
    return state;
}

// Brings the target to full weight and the others to zero, over all layers with kStopAll and
// otherwise only within the target's layer. The target must be one of m_States; if it is not, an
// error is logged.
void Animation::CrossFadeState(AnimationState& target, float fadeLength, int playMode, bool clearQueue)
{
    const bool allLayers = (playMode & kStopAll) != 0;
    const int layer = target.GetLayer();
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != layer)
            continue;
        if (state == &target)
        {
            found = true;
            state->SetEnabled(true);
            if (fadeLength > kInstantFade)
                state->FadeWeightTo(1.0f, fadeLength, false);
            else
                state->SetWeightNow(1.0f, false);
            state->SetFadeLength(fadeLength);
        }
        else if (fadeLength > kInstantFade)
            state->FadeWeightTo(0.0f, fadeLength, true);
        else
        {
            // Without a fade the others are stopped and lose their weight right here, so the
            // target stands alone at the next sampling.
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    // A new play request cancels what waits in the layers it affects. ProcessQueue passes false,
    // as starting one entry must not throw away those behind it.
    if (clearQueue)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* queued = m_Queue[i].state;
            if (!allLayers && queued->GetLayer() != layer)
            {
                ++i;
                continue;
            }
            m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
            queued->Stop();
            // The clone is only marked here and the next Update deletes it, so m_States does not
            // change under a caller that is walking it.
            queued->MarkForDestruction();
        }
    }
    if (!found)
        ErrorStringObject(Format("The animation state %s could not be played because it is not attached to the animation component!\nYou have "
                                 "to provide an animation state that is attached to the same animation component.", target.GetName().c_str()).c_str(),
                          GetInstanceID());
}

// True means that the state was found, also when it was merely queued and is not playing yet.
bool Animation::Play(const std::string& name, int playMode)
{
    AnimationState* state = FindStateOrLog(name);
    if (state == nullptr)
        return false;
    if (playMode == kPlayQueuedRequest)
        CrossFadeQueued(name, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFadeState(*state, 0.0f, playMode, true);
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    if (AnimationState* state = FindStateOrLog(name))
        CrossFadeState(*state, fadeLength, playMode, true);
}

// Fades one state towards the given weight and leaves the other states and the queue as they are,
// so that several can play together.
void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = FindStateOrLog(name);
    if (state == nullptr)
        return;
    state->SetEnabled(true);
    state->FadeWeightTo(targetWeight, fadeLength, false);
    state->SetFadeLength(fadeLength);
}

// Makes a second state of the same clip, so that the clip can be queued while the parent still
// plays. The clone remembers the parent's name, by which Stop and IsPlaying find it.
AnimationState* Animation::CloneForQueue(AnimationState& parent)
{
    EnsureStates();
    if (!ContainsState(parent))
    {
        ErrorStringObject(Format("The animation state %s could not be played because it is not attached to the animation component!\nYou have "
                                 "to provide an animation state that is attached to the same animation component.", parent.GetName().c_str()).c_str(),
                          GetInstanceID());
        return nullptr;
    }
    AnimationState* clone = new AnimationState();
    clone->Setup(parent.GetName() + " - Queued Clone", parent.GetClip(), CurrentTime(), parent.GetWrapMode(), true);
    clone->SetParentName(parent.GetName());
    clone->SetLayer(parent.GetLayer());
    // The clone plays the parent's clip and takes over its curve table, so it needs no new
    // bindings. Its flags are cleared last, dropping whatever the calls above raised; only a
    // resort of the states is asked for.
    clone->GetCurveTable() = parent.GetCurveTable();
    clone->ClearDirtyFlags();
    m_States.push_back(clone);
    m_RebuildFlags |= kResortStates;
    return clone;
}

AnimationState* Animation::CrossFadeQueued(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = FindStateOrLog(name);
    if (state == nullptr)
        return nullptr;
    AnimationState* clone = CloneForQueue(*state);
    if (clone == nullptr)
        return nullptr;
    clone->SetAutoDestroy();
    // When playing now, the clone is not in the queue yet, so clearing the queue cannot cancel it.
    // Otherwise it waits there with its fade length until ProcessQueue starts it.
    if (queueMode != kCompleteOthers)
        CrossFadeState(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back(QueuedState{playMode, fadeLength, clone});
    return clone;
}

// Looks the state up by clip rather than by name and returns false when there is no default clip
// or it has no state. As in Play, true may mean queued only.
bool Animation::PlayDefaultAnimation(int playMode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    EnsureStates();
    auto found = std::find_if(m_States.begin(), m_States.end(), [clip](const AnimationState* state) { return state->GetClip() == clip; });
    if (found == m_States.end())
    {
        DebugStringToFile("Default clip could not be found in attached animations list.", 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return false;
    }
    if (playMode == kPlayQueuedRequest)
    {
        if (AnimationState* clone = CloneForQueue(**found))
        {
            clone->SetAutoDestroy();
            m_Queue.push_back(QueuedState{kStopSameLayer, 0.0f, clone});
        }
    }
    else
        CrossFadeState(**found, 0.0f, playMode, true);
    return true;
}

// Does not build states: with none there is nothing to stop.
void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_Queue.clear();
}

void Animation::Stop(const std::string& name)
{
    for (AnimationState* state : m_States)
        if (state->IsClone() ? state->GetParentName() == name : state->GetName() == name)
            state->Stop();
    // Queued states are clones, so they are matched by the name of the state they were made from.
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [&name](const QueuedState& entry) { return entry.state->GetParentName() == name; }),
                  m_Queue.end());
}

void Animation::Rewind()
{
    for (AnimationState* state : m_States)
        state->SetTime(0.0f);
}

// Rewinds only the state itself; clones playing the same clip keep their time, unlike in the call
// without a name.
void Animation::Rewind(const std::string& name)
{
    if (m_States.empty())
        return;
    for (AnimationState* state : m_States)
        if (!state->IsClone() && state->GetName() == name)
        {
            state->SetTime(0.0f);
            return;
        }
}

// Enabled is all that counts here: a state at zero weight is still playing.
bool Animation::IsPlaying()
{
    return std::any_of(m_States.begin(), m_States.end(), [](const AnimationState* state) { return state->GetEnabled(); });
}

bool Animation::IsPlaying(const std::string& name)
{
    for (const AnimationState* state : m_States)
    {
        if (!state->GetEnabled())
            continue;
        if (state->IsClone() ? state->GetParentName() == name : state->GetName() == name)
            return true;
    }
    return false;
}

void Animation::MergeDirtyFlags()
{
    for (AnimationState* state : m_States)
        m_RebuildFlags |= static_cast<uint32_t>(state->TakeDirtyFlags());
}

// Poses the object from the current times and weights without advancing them. The flags are
// collected even if nothing contributes, so the next sampling still learns of the changes.
void Animation::Sample()
{
    if (m_States.empty())
        return;
    const bool needed = std::any_of(m_States.begin(), m_States.end(), [](const AnimationState* state) { return Contributes(*state); });
    MergeDirtyFlags();
    if (needed)
        SampleInternal();
}

// Overrides the mode of every existing state, even where the clip had set its own. States made
// later take this mode only if their clip has 0.
void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void Animation::AddClip(AnimationClip* clip, const std::string& newName, int firstFrame, int lastFrame, bool addLoopFrame)
{
    if (!AcceptsClip(clip))
        return;
    // The full int range stands for the whole clip. A narrower range, a loop frame or a new name
    // calls for a copy, so that the caller's clip stays unchanged.
    const bool bounded = firstFrame != std::numeric_limits<int>::min() || lastFrame != std::numeric_limits<int>::max();
    if (addLoopFrame || bounded || newName != clip->GetName())
    {
        AnimationClip* copy = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        copy->Reset();
        CopySerializedData(*clip, *copy);
        copy->SetName(newName.c_str());
        if (addLoopFrame || bounded)
        {
            // The curves copied with the rest are replaced by those of the range, its frames
            // turned into seconds: frames 15 to 45 at 30 per second give 0.5 to 1.5.
            copy->ClearCurves();
            const float rate = clip->GetSampleRate();
            CopyAnimationClipCurvesInRange(*clip, *copy, static_cast<float>(firstFrame) / rate, static_cast<float>(lastFrame) / rate, addLoopFrame);
        }
        copy->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        clip = copy;
    }
    // A clip attached under the same name is replaced in its place, so a name is not attached
    // twice by this call. Entries whose clip is gone are passed over.
    auto same = std::find_if(m_Animations.begin(), m_Animations.end(), [&newName](const PPtr<AnimationClip>& entry) {
        const AnimationClip* existing = entry;
        return existing != nullptr && newName == existing->GetName();
    });
    if (same != m_Animations.end())
        *same = clip;
    else
        m_Animations.push_back(clip);
    // With no states built yet the clip needs nothing more; EnsureStates will make its state with
    // the others.
    if (m_States.empty())
        return;
    m_RebuildFlags |= kRebuildBindings;
    // Goes backwards because DeleteState closes the gap, which would make a forward walk skip the
    // next state.
    for (size_t i = m_States.size(); i-- > 0;)
        if (m_States[i]->GetName() == newName)
            DeleteState(i);
    AddState(newName, clip, false);
}

// Takes out the matching clips first and touches the states only if there was one. Both walks run
// backwards, as erasing shifts what follows.
template<class EntryMatches, class StateMatches>
void Animation::RemoveClips(EntryMatches entryMatches, StateMatches stateMatches)
{
    bool removed = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
        if (entryMatches(static_cast<AnimationClip*>(m_Animations[i])))
        {
            m_Animations.erase(m_Animations.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    if (!removed)
        return;
    for (size_t i = m_States.size(); i-- > 0;)
        if (stateMatches(*m_States[i]))
            DeleteState(i);
    m_RebuildFlags |= kRebuildBindings;
}

// Clones hold the same clip as their parent, so they are deleted along with it.
void Animation::RemoveClip(AnimationClip* clip)
{
    RemoveClips([clip](const AnimationClip* entry) { return entry == clip; },
                [clip](const AnimationState& state) { return state.GetClip() == clip; });
}

void Animation::RemoveClip(const std::string& name)
{
    RemoveClips([&name](const AnimationClip* entry) { return entry != nullptr && name == entry->GetName(); },
                [&name](const AnimationState& state) { return state.GetName() == name; });
}

// Aligns the enabled states of a layer by the weighted mean of their relative speed and time. With
// lengths 1 and 2, speeds 1 and equal weights, the mean is 0.75 cycles per second, giving speeds
// 0.75 and 1.5. Times 0.2 and 0.8 are 0.2 and 0.4 of a cycle, mean 0.3, giving times 0.3 and 0.6.
void Animation::SynchronizeLayer(int layer)
{
    float weightSum = 0.0f;
    float speedSum = 0.0f;
    float timeSum = 0.0f;
    for (const AnimationState* state : m_States)
    {
        // A state without length has no relative time and would divide by zero.
        if (!state->GetEnabled() || state->GetLayer() != layer || !(state->GetLength() > 0.0f))
            continue;
        const float weight = std::max(state->GetWeight(), 0.0f);
        weightSum += weight;
        speedSum += state->GetSpeed() / state->GetLength() * weight;
        timeSum += state->GetTime() / state->GetLength() * weight;
    }
    // Without noticeable weight there is no mean to divide out, and the states keep their own
    // speeds and times.
    if (!(weightSum > kPlayMinWeight))
        return;
    for (AnimationState* state : m_States)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        state->SetEffectiveSpeed(state->GetLength() * (speedSum / weightSum));
        state->SetTime(state->GetLength() * (timeSum / weightSum));
    }
}

// Finds the longest time left among the enabled states, over all layers and in one. Looping modes
// never end and count as infinite; with nothing enabled both results are 0, so any waiting entry
// may start. Playback speed is not taken into account.
void Animation::RemainingTimes(int layer, float& allLayers, float& thisLayer) const
{
    allLayers = 0.0f;
    thisLayer = 0.0f;
    for (const AnimationState* state : m_States)
    {
        if (!state->GetEnabled())
            continue;
        const int mode = state->GetWrapMode();
        const float remaining = mode == AnimationState::kWrapDefault || mode == AnimationState::kWrapOnce
                                    ? state->GetLength() - state->GetTime()
                                    : std::numeric_limits<float>::infinity();
        allLayers = std::max(allLayers, remaining);
        if (state->GetLayer() == layer)
            thisLayer = std::max(thisLayer, remaining);
    }
}

// Starts each waiting entry once its fade is at least as long as what the others have left. With a
// clip of 3 seconds at 2.5, an entry with a 0.5 second fade starts now and one without a fade
// waits.
void Animation::ProcessQueue(bool& sampleNeeded)
{
    // A negative value marks the times as unknown; they are reused between entries until the layer
    // changes or an entry starts.
    float allLayers = -1.0f;
    float thisLayer = -1.0f;
    int rememberedLayer = -1;
    for (size_t i = 0; i < m_Queue.size();)
    {
        // Copied, because the entry is erased before its values are used.
        const QueuedState entry = m_Queue[i];
        const int layer = entry.state->GetLayer();
        bool start;
        if ((entry.playMode & kStopAll) != 0)
        {
            if (allLayers < 0.0f)
            {
                RemainingTimes(layer, allLayers, thisLayer);
                rememberedLayer = layer;
            }
            start = entry.fadeLength >= allLayers;
        }
        else
        {
            if (layer != rememberedLayer || thisLayer < 0.0f)
            {
                RemainingTimes(layer, allLayers, thisLayer);
                rememberedLayer = layer;
            }
            start = entry.fadeLength >= thisLayer;
        }
        if (!start)
        {
            ++i;
            continue;
        }
        m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
        CrossFadeState(*entry.state, entry.fadeLength, entry.playMode, false);
        // The state just started has time of its own left, so the times are measured again. Of two
        // entries without a fade in one layer, the second therefore waits for the first to play
        // out.
        allLayers = thisLayer = -1.0f;
        sampleNeeded = true;
    }
}

void Animation::Update(double time)
{
    if (m_Updating)
        return;                                 // an event handler made it visible again: this pass goes on
    m_Updating = true;
    PrefetchSampleData();
    // The layers are aligned before any state advances, so that all of a layer step on from
    // matching times.
    for (int layer : m_SyncLayers)
        SynchronizeLayer(layer);
    bool sampleNeeded = false;
    std::vector<AnimationState*>& stopped = m_StoppedThisFrame;
    stopped.clear();
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        if (state->GetEnabled() && state->Advance(time, *this) && !state->ShouldDestroy())
            stopped.push_back(state);
        // The index is kept, so whatever now lies there is looked at next. Comparing addresses is
        // reliable because states deleted during the update stay allocated until its end, so no
        // new state can take the address of an old one.
        if (i >= m_States.size() || m_States[i] != state)
            continue;                               // an event handler changed the list
        if (Contributes(*state))
            sampleNeeded = true;
        m_RebuildFlags |= static_cast<uint32_t>(state->TakeDirtyFlags());
        if (state->ShouldDestroy())
        {
            DeleteState(i);
            m_RebuildFlags |= kResortStates;
            continue;
        }
        ++i;
    }
    // Runs after the states have advanced, so the remaining times are current and an entry started
    // here is sampled in this same frame.
    ProcessQueue(sampleNeeded);
    // States deleted since they stopped, by a handler or by the loop, must not be posed.
    stopped.erase(std::remove_if(stopped.begin(), stopped.end(), [this](const AnimationState* state) { return !ContainsState(*state); }),
                  stopped.end());
    // States that ended in this frame are put in their end pose for one last sampling, so that the
    // object comes to rest there. That sampling covers the playing states too, hence at most one
    // per update.
    if (!stopped.empty())
    {
        for (AnimationState* state : stopped)
            state->EnterEndPose();
        SampleInternal();
        for (AnimationState* state : stopped)
            state->LeaveEndPose();
    }
    else if (sampleNeeded)
        SampleInternal();
    m_Updating = false;
    for (AnimationState* state : m_RetiredStates)
        delete state;
    m_RetiredStates.clear();
}

// Types 2 and 3 are treated as culling by renderers. The old mode's hold is undone before the new
// one is set up: the renderer events, or the place in the manager's list.
void Animation::SetCullingType(int type)
{
    if (type == 2 || type == 3)
        type = kCullBasedOnRenderers;
    if (m_CullingType == kCullBasedOnRenderers)
        DropVisibilityRenderers();
    else
        RemoveFromManager();
    m_CullingType = type;
    if (type == kCullBasedOnRenderers && HasStates())
        RebuildVisibilityRenderers();
    else if (type == kCullAlwaysAnimate && !IsInList())
        AddToManager();
}

void Animation::DropVisibilityRenderers()
{
    for (Renderer* renderer : m_VisibilityRenderers)
        renderer->RemoveEvent(&Animation::OnRendererEvent, this);
    m_VisibilityRenderers.clear();
}

// The old events are removed first, otherwise a renderer found again would report twice.
void Animation::RebuildVisibilityRenderers()
{
    DropVisibilityRenderers();
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    if (transform != nullptr)
        CollectAnimatedRenderers(*transform, m_VisibilityRenderers);
    for (Renderer* renderer : m_VisibilityRenderers)
        renderer->AddEvent(&Animation::OnRendererEvent, this);
    RecomputeVisibility();
}

void Animation::AddAndUpdateAtOnce()
{
    if (!IsWorldPlaying())
        return;
    // Read before AddToManager, which always unlists first. Only a component that was not listed
    // is updated at once, so that it shows its current pose as it comes into view; one already
    // listed gets its regular turn.
    const bool wasListed = IsInList();
    AddToManager();
    if (IsInList() && !wasListed)
        Update(CurrentTime());
}

void Animation::RecomputeVisibility()
{
    // Without renderers this is false, so a component culled by them is not animated.
    m_Visible = std::any_of(m_VisibilityRenderers.begin(), m_VisibilityRenderers.end(), [](const Renderer* renderer) { return renderer->IsVisibleInScene(); });
    AddAndUpdateAtOnce();
}

void Animation::OnRendererEvent(void* userData, void* sender, int event)
{
    Animation& animation = *static_cast<Animation*>(userData);
    switch (event)
    {
        case kRendererBecameVisible:
            // One visible renderer is enough, so the others need not be asked. When one turns
            // invisible, they must be.
            animation.m_Visible = true;
            animation.AddAndUpdateAtOnce();
            break;
        case kRendererBecameInvisible:
            animation.RecomputeVisibility();
            break;
        case kRendererDestroyed:
        {
            // The renderer is taken out before visibility is worked out again, which would
            // otherwise ask the destroyed one. The last entry fills its place, as the order of the
            // list does not matter.
            std::vector<Renderer*>& renderers = animation.m_VisibilityRenderers;
            auto found = std::find(renderers.begin(), renderers.end(), static_cast<Renderer*>(static_cast<Object*>(sender)));
            if (found != renderers.end())
            {
                *found = renderers.back();
                renderers.pop_back();
            }
            animation.RecomputeVisibility();
            break;
        }
        default:
            break;
    }
}

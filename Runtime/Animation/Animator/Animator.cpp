/*
 * Binds an animator to its avatar, its clips and the playable that drives it, and keeps that
 * binding in step with asset, graph, transform and renderer changes. Initialize clears the old
 * state, builds the avatar data set, then the controller data set, whose value arrays live in the
 * avatar's output, and last binds the root playable, which receives the evaluation inputs. Asset
 * messages just clear the state, and PrepareForUse builds it again on demand. Renderer events
 * maintain the visibility flag. Update and SetVisible both evaluate through UpdateAvatars with a
 * single entry.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/AnimatorValueConversions.h"
#include "Runtime/Animation/Animator/AnimatorWriteBack.h"
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/Avatars/AvatarRootSearch.h"
#include "Runtime/Animation/Bindings/AnimationSetBinding.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/FiringChangeStamp.h"
#include "Runtime/Animation/Controllers/AnimatorOverrideController.h"
#include "Runtime/Animation/Controllers/RuntimeAnimatorController.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/kinetra/AnimationMarkers.h"
#include "Runtime/kinetra/AvatarEvaluation.h"
#include "Runtime/kinetra/ValueArray.h"

#include <algorithm>

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Animator)

namespace
{
const int kBoundValueRendererProperty = 22;     // a renderer's material-property custom binding
const int kRendererClassID = 25;
const int kRendererEventDestroyed = 2;
const int kClearedEvent = 3;                    // listeners drop what they cached of the animator
} // namespace

// Position, rotation and scale are read in world space. The position is padded with 0 and the
// scale with 1, so a scale of (2, 2, 2) is passed on as (2, 2, 2) and 1.
kinetra::xform WorldXform(const Transform& transform)
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    const Vector3f scale = transform.GetWorldScaleLossy();
    kinetra::xform x;
    x.t = FromVector3(position, 0.0f);
    x.q = FromQuaternion(rotation);
    x.s = FromVector3(scale, 1.0f);
    return x;
}

namespace
{
// Walks depth first and appends a parent's renderer before those of its children. The component
// query yields one renderer per game object, and inactive objects are not skipped. The vector is
// not cleared here, so the caller starts with an empty one.
void CollectRenderers(Transform& transform, std::vector<Renderer*>& renderers)
{
    if (Tolva::GameObject* gameObject = transform.GetGameObjectPtr())
        if (Renderer* renderer = static_cast<Renderer*>(gameObject->QueryComponentImplementation(kRendererClassID)))
            renderers.push_back(renderer);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectRenderers(transform.GetChild(i), renderers);
}
} // namespace

Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : DirectorPlayer(label, mode)
    , m_Users(this)
{
}

Animator::~Animator()
{
    // The wait comes first because running jobs may still use members that are destroyed after
    // this body.
    SyncJobFence(m_JobFence);
    ForgetKeptSharing();
}

void Animator::InitializeClass()
{
    using Tolva::GameObject;
    // The four asset messages share one handler, which drops the bound state whichever asset
    // changed. The handlers are static and get the receiver as an untyped pointer.
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChangedMessage, kTransformChanged.parameterType);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyAnimatorController, OnAssetChangedMessage, kNoParameter);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyMotion, OnAssetChangedMessage, kNoParameter);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDeleteMotion, OnAssetChangedMessage, kDidDeleteMotion.parameterType);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyAvatar, OnAssetChangedMessage, kNoParameter);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidAddComponent, OnComponentAddedMessage, kDidAddComponent.parameterType);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformParentChanged, OnTransformParentChangedMessage, kNoParameter);
}

// Puts the settings below back to their defaults without rebinding. The avatar and controller
// references are not touched here.
void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_ApplyRootMotion = false;
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

void Animator::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ForgetKeptSharing();
    // Loading may have replaced the avatar or controller reference, so what was bound from the old
    // ones is rebuilt in full.
    Rebind();
}

void Animator::MainThreadCleanup()
{
    ForgetKeptSharing();
    // ClearBoundState is used rather than ClearObject because the latter asks whether the animator
    // is active. It runs before the own playable is destroyed, since it still releases that
    // playable's memory and behaviours.
    ClearBoundState();
    DestroyOwnControllerPlayable();
    // The renderers hold this animator as the callback's user data, so the callbacks are removed
    // before the object goes.
    StopTrackingRenderers();
    Super::MainThreadCleanup();
}

void Animator::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ForgetKeptSharing();
    // Renderers are kept as instance IDs, not pointers: one that was destroyed in the meantime no
    // longer resolves to a renderer and is skipped.
    for (int32_t id : m_AnimatedRenderers)
        if (Renderer* renderer = dynamic_cast<Renderer*>(Object::IDToPointer(id)))
            renderer->ClearCustomProperties();
    m_AnimatedRenderers.clear();
    ClearObject();
    StopTrackingRenderers();
}

bool Animator::IsActiveAndEnabled() const
{
    return GetEnabled() && IsActive();
}

Transform* Animator::GetOwnTransform() const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

// Playback restarts here for the animator's own controller playable. A root connected by a script
// is not played from here, but its tree still gets its memory with the current evaluation inputs.
void Animator::AddToManager()
{
    ForgetKeptSharing();
    if (IsActiveAndEnabled() && m_OwnControllerPlayable != nullptr)
        DirectorPlayer::Play(m_OwnControllerPlayable, nullptr);
    if (m_RootPlayable != nullptr)
        AnimationPlayable::AllocateTree(*m_RootPlayable, m_EvaluationInputs);
}

void Animator::RemoveFromManager()
{
    ForgetKeptSharing();
    // A call made while the animator is still active and enabled leaves the director player
    // running.
    if (!IsActiveAndEnabled())
        DirectorPlayer::Stop();
}

// The second pass is registered one phase after the first: 0 and 1 when animating physics, 3 and 4
// otherwise. The first number has to agree with the phase ApplyUpdatePhase gives the controller.
// The first pass also supplies a walking variant of its callback; the second has none.
void Animator::GetPhaseCallbacks(dynamic_array<DirectorPhaseCallbackPair>& callbacks) const
{
    const bool physics = m_UpdateMode == kUpdateAnimatePhysics;
    callbacks.push_back({ &Animator::FirstPassCallback, physics ? 0 : 3, &Animator::FirstPassWalkingCallback });
    callbacks.push_back({ &Animator::SecondPassCallback, physics ? 1 : 4 });
}

// An animator that animates physics runs its controller on the fixed-step clock (phase 0).
void Animator::ApplyUpdatePhase()
{
    if (PlayableController* controller = GetPlayableController())
        controller->SetUpdatePhase(m_UpdateMode == kUpdateAnimatePhysics ? 0 : 3);
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar;
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller;
}

// Falls back to the animator's own transform at each step that yields nothing: no avatar, no
// constant, an empty skeleton or no match. The result is null just when there is no game object or
// it has no transform, which SetupAvatarDataSet relies on.
Transform* Animator::GetAvatarRoot() const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    Transform* own = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    const Avatar* avatar = m_Avatar;
    const kinetra::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    const kinetra::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (own == nullptr || skeleton == nullptr || skeleton->m_Count == 0)
        return own;
    // A name table shorter than the skeleton is withheld, so the search can't index past its end:
    // 40 bones with 39 IDs pass null.
    const uint32_t* nameIDs = constant->m_SkeletonNameIDCount >= skeleton->m_Count ? constant->m_SkeletonNameIDArray.Get() : nullptr;
    Transform* found = FindAvatarRoot(*skeleton, nameIDs, *own, m_HasTransformHierarchy);
    return found != nullptr ? found : own;
}

// Both halves must be present. An avatar data set without generic bindings, as when there is
// nothing to play, counts as uninitialized, so PrepareForUse runs Initialize again on its next
// call.
bool Animator::IsInitialized() const
{
    return m_AvatarDataSet.m_Initialized && m_ControllerDataSet.m_GenericBindings != nullptr;
}

// Builds the binding on demand. Without an avatar the result is the generated constant, and after
// a failed build it is null, because ClearAvatarDataSet resets the pointer.
const kinetra::AvatarConstant* Animator::GetAvatarConstant()
{
    if (!m_AvatarDataSet.m_Initialized)
        Initialize();
    return m_AvatarDataSet.m_Constant;
}

// Tests again after Initialize because that can return early or fail without reporting it. Callers
// must stop on false, as the output and bindings may then be null.
bool Animator::PrepareForUse()
{
    if (!IsInitialized())
        Initialize();
    return IsInitialized();
}

void Animator::Initialize()
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    // An inactive game object keeps whatever state it had; nothing is cleared or built.
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ProfilerAutoSample marker(&gAnimatorInitializeMarker, GetInstanceID());
    ObjectAllocationRootScope root(*this);
    // The old buffers are released before the new ones are made, since the setup steps below
    // overwrite the pointers to them.
    ClearObject();
    const kinetra::AvatarConstant* constant = nullptr;
    if (Avatar* avatar = m_Avatar)
    {
        constant = avatar->GetAvatarConstant();
        // The avatar is handed the same user list as the controller and the clips. ClearBoundState
        // empties it, so a rebind registers afresh.
        avatar->AddUser(m_Users);
    }
    // The order matters: SetupController needs an initialized avatar data set to put its value
    // arrays in, and BindControllerPlayable hands the resulting inputs to the playable tree.
    SetupAvatarDataSet(constant);
    SetupController();
    BindControllerPlayable();
    if (const AnimatorGenericBindings* bindings = m_ControllerDataSet.m_GenericBindings)
        for (uint32_t i = 0; i < bindings->m_FloatCount; ++i)
        {
            const AnimationBoundValue& value = bindings->m_Floats[i];
            if (value.valueKind != kBoundValueRendererProperty || value.targetObject == nullptr)
                continue;
            const int32_t id = value.targetObject->GetInstanceID();
            // Neighbouring bindings of one renderer are collapsed by comparing with the last
            // entry. Starting from an empty list, IDs 7, 7, 9, 7 are stored as 7, 9, 7, so a
            // renderer can appear twice and Deactivate then clears it twice.
            if (m_AnimatedRenderers.empty() || m_AnimatedRenderers.back() != id)
                m_AnimatedRenderers.push_back(id);
        }
}

void Animator::SetupAvatarDataSet(const kinetra::AvatarConstant* constant)
{
    ProfilerAutoSample marker(&gAnimatorSetupAvatarDataSetMarker, GetInstanceID());
    AvatarDataSet& set = m_AvatarDataSet;
    // Without an avatar the generated constant inside the data set takes its place, so the steps
    // below have a constant to work from. SetupControllerDataSet compares against this address to
    // tell the two cases apart.
    set.m_Constant = constant != nullptr ? constant : &set.m_GeneratedConstant;
    set.m_InputRecord = kinetra::AvatarInput();
    set.m_Input = &set.m_InputRecord;
    set.m_Workspace = kinetra::CreateAvatarWorkspace(*set.m_Constant, m_Allocator);
    // The motion record is kept for root motion applied or for clips that carry motion.
    RuntimeAnimatorController* controller = m_Controller;
    const AnimationSetBindings* clips = controller != nullptr ? controller->GetAnimationSetBindings() : nullptr;
    // Asks the controller's clips directly because the controller data set is built after this
    // one. A graph connected by a script has no controller here, so its motion record depends on
    // m_ApplyRootMotion alone.
    const bool clipMotion = clips != nullptr && clips->m_AnimationSet != nullptr && clips->m_AnimationSet->m_HasRootMotionCurves;
    const bool outputMade = kinetra::MakeAvatarOutput(set.m_OutputRecord, *set.m_Constant, m_HasTransformHierarchy, m_ApplyRootMotion || clipMotion, m_Allocator);
    set.m_Output = outputMade ? &set.m_OutputRecord : nullptr;
    set.m_Memory = kinetra::AvatarMemory();
    Transform* root = GetAvatarRoot();
    // A partial build is undone as a whole: ClearAvatarDataSet frees the pieces that were made and
    // leaves m_Initialized false.
    if (set.m_Workspace == nullptr || set.m_Output == nullptr || root == nullptr)
    {
        ClearAvatarDataSet();
        return;
    }
    // Passes the original constant, null without an avatar, rather than the generated one.
    set.m_Bindings = m_HasTransformHierarchy ? CreateAvatarBindings(*root, constant, m_Allocator)
                                             : CreateAvatarBindingsOptimized(*root, constant, m_Allocator);
    // Takes a full snapshot of the world transform, which OnTransformChangedMessage then updates
    // part by part. The own transform can't be null here, because GetAvatarRoot would have
    // returned null above.
    set.m_Memory.m_AvatarX = WorldXform(*GetOwnTransform());
    set.m_Initialized = true;
}

// Also serves as the failure path of SetupAvatarDataSet, so it has to cope with a half-built set.
// The pointers are nulled afterwards, which keeps a second call from freeing the same memory
// again.
void Animator::ClearAvatarDataSet()
{
    AvatarDataSet& set = m_AvatarDataSet;
    DestroyAvatarBindings(set.m_Bindings, m_Allocator);
    // The value arrays are created by SetupControllerDataSet but hang on the avatar's output. They
    // are destroyed before the output record that points to them is freed.
    if (set.m_Output != nullptr)
    {
        kinetra::DestroyValueArray(set.m_Output->m_Values, m_Allocator);
        kinetra::DestroyValueArrayMask(set.m_Output->m_ValueMask, m_Allocator);
        set.m_Output->m_Values = nullptr;
        set.m_Output->m_ValueMask = nullptr;
    }
    set.m_OutputValues = nullptr;
    kinetra::FreeAvatarOutput(set.m_OutputRecord, m_Allocator);
    kinetra::DestroyAvatarWorkspace(set.m_Workspace, m_Allocator);
    set.m_Bindings = nullptr;
    // With the output null, a ClearControllerDataSet that follows skips its own release of the
    // value arrays, so they are not freed twice.
    set.m_Output = nullptr;
    set.m_Workspace = nullptr;
    set.m_Input = nullptr;
    set.m_Constant = nullptr;
    set.m_Initialized = false;
    set.m_IKFirstPass = set.m_IKPending = set.m_WritePending = false;
}

void Animator::CollectClips()
{
    // Changes to m_Clips and m_ControllerPlayables in this code are paired with a move of this
    // stamp; a new path that edits either list needs the same.
    MoveFiringChangeStamp();
    m_Clips.clear();
    // A root playable takes precedence, since its tree reports the clips it holds. On a first bind
    // there is no root yet, so the list comes from the controller asset.
    if (m_RootPlayable != nullptr)
        m_RootPlayable->CollectClips(m_Clips);
    else if (RuntimeAnimatorController* controller = m_Controller)
        for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
            m_Clips.push_back(clip);
}

// Picks where the clip bindings come from. A controller asset supplies a set that is merely
// borrowed; a graph without a controller gets one built from its collected clips, which the
// animator owns and must destroy. With neither, no set is bound and just the evaluation inputs are
// refreshed.
void Animator::SetupController()
{
    CollectClips();
    RuntimeAnimatorController* controller = m_Controller;
    const kinetra::ControllerConstant* constant = nullptr;
    AnimationSetBindings* set = nullptr;
    bool owned = false;
    if (controller != nullptr)
    {
        constant = controller->GetControllerConstant();
        set = controller->GetAnimationSetBindings();
        controller->AddUser(m_Users);
    }
    else if (m_RootPlayable != nullptr)
    {
        set = CreateAnimationSetBindingsForClips(m_Clips.data(), uint32_t(m_Clips.size()), m_Allocator);
        owned = true;
        m_RootPlayable->AddControllerUser(m_Users);
        // The user loop allows for null entries in the clip list.
        for (AnimationClip* clip : m_Clips)
            if (clip != nullptr)
                clip->AddObjectUser(m_Users);
    }
    if (set != nullptr)
    {
        // Clearing comes before the ownership flag is written, because it uses the old flag to
        // decide whether to free the old set and then resets the whole record. Written earlier,
        // the new flag would be applied to the old set and then lost.
        ClearControllerDataSet();
        m_ControllerDataSet.m_OwnsSetBindings = owned;
        SetupControllerDataSet(constant, *set);
    }
    UpdateEvaluationInputs();
}

void Animator::SetupControllerDataSet(const kinetra::ControllerConstant* constant, AnimationSetBindings& set)
{
    ProfilerAutoSample marker(&gAnimatorSetupControllerDataSetMarker, GetInstanceID());
    // Stored before the early returns so that an owned set is still found and freed by
    // ClearControllerDataSet when binding fails.
    m_ControllerDataSet.m_SetBindings = &set;
    Transform* root = GetAvatarRoot();
    if (root == nullptr || !m_AvatarDataSet.m_Initialized)
        return;
    // Turns the generated constant back into null, so the binding functions are told when there is
    // no real avatar.
    const kinetra::AvatarConstant* avatar = m_AvatarDataSet.m_Constant != &m_AvatarDataSet.m_GeneratedConstant ? m_AvatarDataSet.m_Constant : nullptr;
    // The optimized path resolves through the avatar bindings and needs them; without them the
    // result is null and the animator stays uninitialized.
    AnimatorGenericBindings* bindings =
        m_HasTransformHierarchy ? CreateGenericBindings(set, *root, avatar, constant, m_AllowConstantClipSamplingOptimization, m_Allocator)
        : m_AvatarDataSet.m_Bindings != nullptr
            ? CreateGenericBindingsOptimized(set, *root, avatar, constant, *m_AvatarDataSet.m_Bindings, m_AllowConstantClipSamplingOptimization, m_Allocator)
            : nullptr;
    if (bindings == nullptr)
        return;
    kinetra::AvatarOutput& output = *m_AvatarDataSet.m_Output;
    const kinetra::ValueArrayConstant& values = *bindings->m_ValueBinding.m_Values;
    output.m_Values = kinetra::CreateValueArray(values, m_Allocator);
    output.m_ValueMask = kinetra::CreateValueArrayMask(values, m_Allocator);
    // If one array was made and the other was not, the survivor stays in the output, where the
    // next clear frees it. The generic bindings are not stored yet, so they are destroyed here.
    if (output.m_Values == nullptr || output.m_ValueMask == nullptr)
    {
        DestroyGenericBindings(bindings, m_Allocator);
        return;
    }
    // The output starts from the default values, so a write before the first evaluation does not
    // read unset data.
    kinetra::ValueArrayCopy(*bindings->m_ValueBinding.m_DefaultValues, *output.m_Values);
    // Stored after the last step that can fail, because IsInitialized takes a non-null pointer
    // here to mean that the value arrays exist.
    m_ControllerDataSet.m_GenericBindings = bindings;
    m_ControllerDataSet.m_Traits = GetGenericBindingTraits(*bindings);
    m_AvatarDataSet.m_OutputValues = output.m_Values;
}

void Animator::ClearControllerDataSet()
{
    ControllerDataSet& set = m_ControllerDataSet;
    DestroyGenericBindings(set.m_GenericBindings, m_Allocator);
    // A set borrowed from a controller asset is left alone, as the asset still holds it.
    if (set.m_OwnsSetBindings)
        DestroyAnimationSetBindings(set.m_SetBindings, m_Allocator);
    if (kinetra::AvatarOutput* output = m_AvatarDataSet.m_Output)
    {
        kinetra::DestroyValueArray(output->m_Values, m_Allocator);
        kinetra::DestroyValueArrayMask(output->m_ValueMask, m_Allocator);
        output->m_Values = nullptr;
        output->m_ValueMask = nullptr;
    }
    // This is an alias of the array released above, so it is cleared along with it.
    m_AvatarDataSet.m_OutputValues = nullptr;
    set = ControllerDataSet();
}

// Has to run again whenever the controller data set is built or cleared, because the inputs hold
// raw pointers into it.
void Animator::UpdateEvaluationInputs()
{
    const AnimatorGenericBindings* bindings = m_ControllerDataSet.m_GenericBindings;
    const AnimationSet* set = m_ControllerDataSet.m_SetBindings != nullptr ? m_ControllerDataSet.m_SetBindings->m_AnimationSet : nullptr;
    if (bindings == nullptr)
    {
        // Empty inputs replace the old ones so that no pointer to destroyed default values
        // remains.
        m_EvaluationInputs = AnimationPlayableContext();
        return;
    }
    m_EvaluationInputs.m_AnimationSet = set;
    m_EvaluationInputs.m_DefaultValues = bindings->m_ValueBinding.m_DefaultValues;
    m_EvaluationInputs.m_UseRecordedCurveCounts = bindings->m_ConstantsMatchDefaults;
    const kinetra::AvatarConstant* constant = m_AvatarDataSet.m_Constant;
    m_IsHumanoid = constant != nullptr && kinetra::IsHumanoidAvatar(*constant);
    // Stricter than m_IsHumanoid: the output must also hold a human pose. A humanoid avatar
    // without one is passed to the playables as not humanoid.
    m_EvaluationInputs.m_IsHumanoid = m_IsHumanoid && m_AvatarDataSet.m_Output != nullptr && m_AvatarDataSet.m_Output->m_HumanPose != nullptr;
    // Root motion here concerns non-humanoid avatars. A root bone index of 0 is enough to set it;
    // with -1 it depends on whether the clips have root motion curves. For a humanoid it is false.
    m_HasRootMotion = !m_IsHumanoid && ((constant != nullptr && constant->m_RootMotionBoneIndex >= 0) || (set != nullptr && set->m_HasRootMotionCurves));
}

void Animator::BindControllerPlayable()
{
    if (RuntimeAnimatorController* controller = m_Controller)
    {
        // The own playable is created once and reused by later binds; ReleasePlayables detaches
        // its controller but keeps the object.
        if (m_OwnControllerPlayable == nullptr)
            m_OwnControllerPlayable = new AnimatorControllerPlayable();
        // The controller is attached before SetupBehaviours, since ReleasePlayables had set it to
        // null.
        m_OwnControllerPlayable->SetAnimatorController(controller);
        m_RootPlayable = m_OwnControllerPlayable;
        m_OwnControllerPlayable->SetupBehaviours(this);
        // Play is skipped when a playable controller already exists, so a rebind during playback
        // does not start it over.
        if (IsActiveAndEnabled() && GetPlayableController() == nullptr)
            DirectorPlayer::Play(m_OwnControllerPlayable, nullptr);
    }
    else if (m_RootPlayable != nullptr)
        m_RootPlayable->SetupBehaviours(this);
    UpdateEvaluationInputs();
    // Its behaviours decide whether the director may prepare its graph off the main thread.
    DirectorManager::NoteGraphChanged();
    if (m_RootPlayable == nullptr)
        return;
    AnimationPlayable::AllocateTree(*m_RootPlayable, m_EvaluationInputs);
    // Collected when the list is empty; ReleasePlayables and AdoptRootPlayable empty it so that
    // the next bind gathers the controllers of the current tree.
    if (m_ControllerPlayables.empty())
    {
        m_RootPlayable->CollectControllers(m_ControllerPlayables);
        MoveFiringChangeStamp();
    }
}

void Animator::ReleasePlayables()
{
    if (m_OwnControllerPlayable != nullptr)
    {
        m_OwnControllerPlayable->ReleaseScriptObject();
        // The null controller doubles as a mark that the binding was dropped:
        // OnGraphTopologyChanged tests for it and leaves the rebuild to Initialize.
        m_OwnControllerPlayable->SetAnimatorController(nullptr);
    }
    if (m_RootPlayable != nullptr)
        m_RootPlayable->ReleaseMemory();
    m_ControllerPlayables.clear();
    MoveFiringChangeStamp();
}

// An animator that is still active and enabled keeps playing, so a rebuild through Initialize does
// not interrupt it.
void Animator::ClearObject()
{
    ClearBoundState();
    if (!IsActiveAndEnabled())
        DirectorPlayer::Stop();
}

// What ClearObject drops, without the game object (which may be gone at cleanup).
void Animator::ClearBoundState()
{
    // Listeners are told first, while the data they cached from still exists.
    InvokeEvent(kClearedEvent);
    // Jobs may still be working on the buffers, so they must finish before the first of these is
    // freed.
    SyncJobFence(m_JobFence);
    ClearAvatarDataSet();
    m_Clips.clear();
    MoveFiringChangeStamp();
    ClearControllerDataSet();
    ReleasePlayables();
    // Behaviours are released through the root playable, so this pointer must still be valid here.
    // OnRootPlayableDestroyed therefore nulls it after this call.
    if (m_RootPlayable != nullptr)
        m_RootPlayable->ReleaseBehaviours();
    m_Users.Clear();
    // With the bindings gone this resets the inputs, which would otherwise still point at the
    // freed default values.
    UpdateEvaluationInputs();
    DirectorManager::NoteGraphChanged();
}

void Animator::DestroyOwnControllerPlayable()
{
    AnimatorControllerPlayable* own = m_OwnControllerPlayable;
    if (own == nullptr)
        return;
    DirectorPlayer::Stop();
    // Both members let go of the playable before its tree is destroyed. Should the destruction be
    // reported to OnRootPlayableDestroyed, it no longer matches the root and nothing is cleared
    // twice.
    m_OwnControllerPlayable = nullptr;
    if (m_RootPlayable == own)
        m_RootPlayable = nullptr;
    GetDirectorManager().ForgetRoot(*own);
    AnimationPlayable::ReleaseTree(*own);
    static_cast<AnimationPlayable*>(own)->DestroyTree();
}

// Drops a root that a script connected, without destroying it, and starts over from the avatar and
// controller references. Visibility is worked out again as well, since the mode or the renderers
// may differ after a load.
void Animator::Rebind()
{
    if (m_RootPlayable != m_OwnControllerPlayable)
        m_RootPlayable = nullptr;
    Initialize();
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        RefreshRendererTracking();
}

// A script connected another graph: the own controller goes, the graph's root drives the animator.
void Animator::AdoptRootPlayable(AnimationPlayable* root)
{
    if (m_RootPlayable != nullptr && m_RootPlayable == m_OwnControllerPlayable)
    {
        // The reference goes first, because a later Initialize prefers a controller over the
        // connected graph and would bring the old one back.
        m_Controller = PPtr<RuntimeAnimatorController>();
        // Runs while the root is still the own playable, so that the memory and behaviours
        // released are those of the old tree and not of the new root.
        ClearObject();
        AnimatorControllerPlayable* own = m_OwnControllerPlayable;
        AnimationPlayable::ReleaseTree(*own);
        m_OwnControllerPlayable = nullptr;
        static_cast<AnimationPlayable*>(own)->DestroyTree();
    }
    m_RootPlayable = root;
    // The list still names the old graph's controllers; emptying it lets BindControllerPlayable
    // collect those of the new root.
    m_ControllerPlayables.clear();
    MoveFiringChangeStamp();
}

// Must be called while the playable is still usable, since ClearBoundState calls into the root.
// Destruction of another playable is ignored.
void Animator::OnRootPlayableDestroyed(const Playable& root)
{
    if (&root != m_RootPlayable)
        return;
    ClearBoundState();
    m_RootPlayable = nullptr;
    if (m_OwnControllerPlayable == &root)
        m_OwnControllerPlayable = nullptr;
}

bool Animator::PreparesOffMainThread(const Playable& root) const
{
    // Its walk steps the state machines and times the clips of the controller's own tree; without
    // behaviours that runs no script.
    const AnimatorControllerPlayable* own = m_OwnControllerPlayable;
    // The root must be the own playable and still be the one driving the animator. A graph
    // connected by a script gives false, and so does a controller with even one behaviour.
    return own != nullptr && &root == own && m_RootPlayable == own && own->GetBehaviourInstances().empty();
}

// A changed graph rebuilds the controller half and keeps the avatar half; an animator that isn't
// initialized gets the full Initialize. An initialized animator with an unchanged graph just has
// its tree memory allocated.
void Animator::OnGraphTopologyChanged(FrameData&, Playable&, int)
{
    if (m_OwnControllerPlayable != nullptr && m_OwnControllerPlayable->GetAnimatorController() == nullptr)
        return;
    if (m_RootPlayable == nullptr)
        return;
    if (m_RootPlayable->IsDirty())
    {
        // Written before the old bindings go, because they are what leads to the objects.
        // Transforms that the new clips no longer move would otherwise keep their last animated
        // pose.
        WriteDefaultValues();
        m_Clips.clear();
        MoveFiringChangeStamp();
        ClearControllerDataSet();
        ReleasePlayables();
        SetupController();
        BindControllerPlayable();
    }
    else if (!IsInitialized())
    {
        WriteDefaultValues();
        Initialize();
    }
    if (m_RootPlayable != nullptr)
        AnimationPlayable::AllocateTree(*m_RootPlayable, m_EvaluationInputs);
}

// Floats and object references come from the output values, transforms from the default values.
// The humanoid default pose is written before the generic transforms, so where both cover a bone
// the generic value stands. Does nothing while the bindings or the output are absent.
void Animator::WriteDefaultValues()
{
    const AnimatorGenericBindings* bindings = m_ControllerDataSet.m_GenericBindings;
    const kinetra::AvatarOutput* output = m_AvatarDataSet.m_Output;
    if (bindings == nullptr || output == nullptr || output->m_Values == nullptr)
        return;
    WriteFloatValues(*bindings, *output->m_Values);
    WriteObjectReferenceValues(*bindings, *output->m_Values);
    const AnimatorAvatarBindings* skeleton = m_AvatarDataSet.m_Bindings;
    if (m_IsHumanoid && skeleton != nullptr && skeleton->m_DefaultPose != nullptr)
        WriteSkeletonPose(*skeleton, *skeleton->m_DefaultPose, false);
    WriteGenericTransforms(*bindings, *bindings->m_ValueBinding.m_DefaultValues, nullptr);
    if (Transform* transform = GetOwnTransform())
        NotifyTransformChanged(*transform);
}

// Setting the same avatar again costs nothing. A different one rebinds in full, which also lets go
// of a graph connected by a script.
void Animator::SetAvatar(Avatar* avatar)
{
    if (m_Avatar == PPtr<Avatar>(avatar))
        return;
    m_Avatar = avatar;
    Rebind();
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    if (m_Controller == PPtr<RuntimeAnimatorController>(controller))
        return;
    AnimatorOverrideController* override = dynamic_cast<AnimatorOverrideController*>(controller);
    // Tested before m_Controller is assigned, so a refused controller leaves the current one
    // playing.
    if (override != nullptr && override->GetController() == nullptr)
    {
        ErrorStringObject(Format("Could not set Runtime Animator Controller. The controller %s is an AnimatorOverrideController with no "
                                 "AnimatorController to override.", controller->GetName()).c_str(), GetInstanceID());
        return;
    }
    // Looks through one override to the controller beneath it; a null argument gives null, as
    // dynamic_cast of a null pointer does. Going from one override of C to another compares C with
    // C, so changed is false and the existing playable is kept.
    const auto effective = [](RuntimeAnimatorController* c) -> RuntimeAnimatorController* {
        AnimatorOverrideController* o = dynamic_cast<AnimatorOverrideController*>(c);
        return o != nullptr ? o->GetController() : c;
    };
    // Must be read before the assignment below replaces the old controller.
    const bool changed = effective(controller) != effective(m_Controller);
    m_Controller = controller;
    // The light path needs an override over the same base and an existing playable. Going from an
    // override of C back to C itself, or to null, takes the full rebind.
    if (changed || override == nullptr || m_OwnControllerPlayable == nullptr)
    {
        Rebind();
        return;
    }
    m_OwnControllerPlayable->SetControllerForAnimator(controller);
    // The clips differ, so the bindings and default values are built anew, and the tree is then
    // given the new inputs in place of pointers to the old ones.
    SetupController();
    if (m_RootPlayable != nullptr)
        AnimationPlayable::AllocateTree(*m_RootPlayable, m_EvaluationInputs);
}

// The mode decides whether renderers are tracked at all, so the tracking is redone at once. On an
// inactive game object that waits for a later Rebind.
void Animator::SetCullingMode(int mode)
{
    if (mode == m_CullingMode)
        return;
    m_CullingMode = mode;
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        RefreshRendererTracking();
}

void Animator::SetUpdateMode(int mode)
{
    if (mode == m_UpdateMode)
        return;
    m_UpdateMode = mode;
    // The phases and the clock follow the mode from the next play.
    if (GetPlayableController() != nullptr && m_OwnControllerPlayable != nullptr && m_RootPlayable == m_OwnControllerPlayable)
        DirectorPlayer::Play(m_OwnControllerPlayable, nullptr);
}

// Keeps the remembered world transform current for the parts flagged in the mask: 1 is position, 2
// rotation, 8 scale. A mask of 3 updates position and rotation and leaves the stored scale. An
// uninitialized animator can ignore the message, since SetupAvatarDataSet takes a full snapshot.
void Animator::OnTransformChangedMessage(void* receiver, int, MessageData& data)
{
    // The cast goes through Object because the untyped pointer is treated as an Object pointer; a
    // direct cast to Animator would skip the base-to-derived adjustment.
    Animator& self = *static_cast<Animator*>(static_cast<Object*>(receiver));
    const int mask = data.GetInt();
    if (!self.IsInitialized())
        return;
    const kinetra::xform world = WorldXform(*self.GetOwnTransform());
    kinetra::xform& root = self.m_AvatarDataSet.m_Memory.m_AvatarX;
    if (mask & 1)
        root.t = world.t;
    if (mask & 2)
        root.q = world.q;
    if (mask & 8)
        root.s = world.s;
}

// Clears without rebuilding. The next PrepareForUse finds the animator uninitialized and binds it
// to the changed asset.
void Animator::OnAssetChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<Animator*>(static_cast<Object*>(receiver))->ClearObject();
}

void Animator::OnComponentAddedMessage(void* receiver, int, MessageData& data)
{
    // Comes before the type test, so it runs whatever kind of component was added; the tracking
    // refresh is for renderers.
    ForgetKeptSharing();
    Animator& self = *static_cast<Animator*>(static_cast<Object*>(receiver));
    Object* added = data.GetPointer<Object>();
    const Tolva::GameObject* gameObject = self.GetGameObjectPtr();
    if (dynamic_cast<Renderer*>(added) != nullptr && gameObject != nullptr && gameObject->IsActive())
        self.RefreshRendererTracking();
}

// Appends and registers without looking for existing entries, so StopTrackingRenderers has to run
// first or a renderer would be registered twice.
void Animator::TrackRenderers()
{
    Transform* transform = GetOwnTransform();
    if (transform == nullptr)
        return;
    std::vector<Renderer*> renderers;
    CollectRenderers(*transform, renderers);
    for (Renderer* renderer : renderers)
    {
        m_TrackedRenderers.push_back(renderer->GetInstanceID());
        renderer->AddEvent(&Animator::OnRendererEvent, this);
    }
}

// Removal has to name the same callback and user data as the registration. IDs that no longer
// resolve are skipped.
void Animator::StopTrackingRenderers()
{
    for (int32_t id : m_TrackedRenderers)
        if (Object* renderer = Object::IDToPointer(id))
            renderer->RemoveEvent(&Animator::OnRendererEvent, this);
    m_TrackedRenderers.clear();
}

void Animator::RefreshRendererTracking()
{
    StopTrackingRenderers();
    if (m_CullingMode == kCullAlwaysAnimate)
    {
        // An animator that is not culled counts as visible without tracking, which spares it the
        // renderer callbacks.
        m_Visible = true;
        return;
    }
    // Seen as the renderers are seen now (none: unseen); their events keep it up to date.
    TrackRenderers();
    // Assigned directly rather than through SetVisible, so setting up the tracking does not
    // trigger an evaluation.
    m_Visible = AnyTrackedRendererVisible();
}

bool Animator::AnyTrackedRendererVisible() const
{
    for (int32_t id : m_TrackedRenderers)
        if (const Renderer* renderer = dynamic_cast<const Renderer*>(Object::IDToPointer(id)))
            if (renderer->IsVisibleInScene())
                return true;
    return false;
}

// Turns a single renderer's event into the visibility of the whole animator, which is visible as
// soon as one tracked renderer is.
void Animator::OnRendererEvent(void* userData, void* sender, int eventCode)
{
    Animator& self = *static_cast<Animator*>(userData);
    if (eventCode == kRendererEventDestroyed)
    {
        const int32_t id = static_cast<Object*>(sender)->GetInstanceID();
        std::vector<int32_t>::iterator found = std::find(self.m_TrackedRenderers.begin(), self.m_TrackedRenderers.end(), id);
        // The last entry fills the gap, as the order of the list doesn't matter: removing 4 from
        // 4, 7, 9 leaves 9, 7.
        if (found != self.m_TrackedRenderers.end())
        {
            *found = self.m_TrackedRenderers.back();
            self.m_TrackedRenderers.pop_back();
        }
        // The renderer goes: it no longer counts, whatever it showed.
        static_cast<Object*>(sender)->RemoveEvent(&Animator::OnRendererEvent, userData);
        const int32_t gone = id;
        bool visible = false;
        for (int32_t other : self.m_TrackedRenderers)
            if (const Renderer* renderer = dynamic_cast<const Renderer*>(Object::IDToPointer(other)))
                visible = visible || (other != gone && renderer->IsVisibleInScene());
        self.SetVisible(visible);
        return;
    }
    // Code 0 makes the animator visible without a scan. For the other codes that get here the
    // renderers are asked again, because one going out of view says nothing about the rest.
    self.SetVisible(eventCode == 0 ? true : self.AnyTrackedRendererVisible());
}

// Stores the flag in any case, then evaluates at once if the animator has just come into view, so
// that it does not show an outdated pose. That is skipped when the world isn't playing, the frame
// delta is zero, there is no controller to advance or the binding can't be built.
void Animator::SetVisible(bool visible)
{
    // Compared before the flag is overwritten, so a repeated true does not evaluate again.
    const bool became = visible && !m_Visible;
    m_Visible = visible;
    const TimeManager* time = GetTimeManager();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (!became || !IsWorldPlaying() || delta == 0.0f || GetPlayableController() == nullptr || !PrepareForUse())
        return;
    // Saved because the next line sets the flag regardless, and the call below needs to know
    // whether a first evaluation was already pending.
    const bool forcedBefore = m_AvatarDataSet.m_Memory.m_FirstEval;
    m_AvatarDataSet.m_Memory.m_FirstEval = true;
    m_AvatarDataSet.m_Memory.m_SkeletonPoseOutputReady = false;
    // A graph connected by a script keeps the flags set above but is not evaluated from here.
    if (m_OwnControllerPlayable == nullptr)
        return;
    GetPlayableController()->AdvanceTime(delta, 1.0f);
    UpdateEntry entry;
    entry.m_Controller = GetPlayableController();
    entry.m_Animator = this;
    entry.m_Root = m_RootPlayable;
    // The first flag is true under kCullCompletely, where evaluation had stopped while unseen, or
    // when a first evaluation was pending. Under kCullUpdateTransforms with none pending it is
    // false.
    UpdateAvatars(&entry, 1, m_CullingMode == kCullCompletely || forcedBefore, true, true);
}

// Evaluates this one animator by a given time step, outside the director's phases.
void Animator::Update(float deltaTime)
{
    if (!PrepareForUse())
        return;
    // The clock is a local controller advanced by deltaTime, so the director's own controller does
    // not move. It lives on the stack and has to outlast the UpdateAvatars call that reads it
    // through the entry.
    PlayableController controller;
    controller.AdvanceTime(deltaTime, 1.0f);
    UpdateEntry entry;
    entry.m_Controller = &controller;
    entry.m_Animator = this;
    entry.m_Root = m_RootPlayable;
    UpdateAvatars(&entry, 1, true, true, true);
}


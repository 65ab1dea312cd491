#pragma once

#include "Runtime/Animation/Animator/GenericBindingTraits.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferMetaFlags.h"
#include "Runtime/kinetra/AvatarConstant.h"
#include "Runtime/kinetra/AvatarInput.h"
#include "Runtime/kinetra/AvatarOutput.h"
#include "Runtime/kinetra/RuntimeAllocator.h"
#include "Runtime/Utilities/TolvaString.h"

#include <memory>
#include <vector>

class AnimatorControllerPlayable;
struct AnimatorRecorder;
class Avatar;
class RuntimeAnimatorController;
class Transform;
struct AnimationSetBindings;
struct AnimatorClipInfo;
struct AnimatorControllerParameterInfo;
struct AnimatorStateInfo;
struct AnimatorTransitionInfo;
struct AnimatorAvatarBindings;
struct AnimatorGenericBindings;
namespace kinetra { struct AvatarWorkspace; struct ControllerConstant; struct HumanPose; }

// What the animator keeps of its avatar: the constant (its own empty one without an avatar),
// the per-frame input, the evaluated output, the state kept between frames (root record,
// forced-evaluation and pose-written bytes), the scratch of the retarget and IK steps and the
// skeleton's transforms.
struct AvatarDataSet
{
    // Every frame's first: the flags, the pointers and the input, then the memory, whose root
    // pose starts it; what only root motion, humanoids and optimised hierarchies read follows.
    bool                            m_Initialized = false;
    bool                            m_IKFirstPass = false;
    bool                            m_IKPending = false;
    bool                            m_WritePending = false;
    kinetra::AvatarInput*           m_Input = nullptr;              // m_InputRecord once set up
    kinetra::AvatarOutput*          m_Output = nullptr;             // m_OutputRecord once set up
    kinetra::ValueArray*            m_OutputValues = nullptr;       // the output's values, which the second pass writes out
    kinetra::AvatarInput            m_InputRecord;
    kinetra::AvatarOutput           m_OutputRecord;
    kinetra::AvatarMemory           m_Memory;
    const kinetra::AvatarConstant*  m_Constant = nullptr;
    kinetra::AvatarWorkspace*       m_Workspace = nullptr;
    AnimatorAvatarBindings*         m_Bindings = nullptr;
    std::vector<kinetra::xform>     m_OptimizedPose;                // an optimised hierarchy's skeleton, built by the write job
    kinetra::AvatarConstant         m_GeneratedConstant;            // no skeleton, the root at the identity
};

// What the animator keeps of its controller or clips: the scene bindings of their values.
struct ControllerDataSet
{
    AnimatorGenericBindings*        m_GenericBindings = nullptr;
    AnimationSetBindings*           m_SetBindings = nullptr;
    bool                            m_OwnsSetBindings = false;      // built for a script graph's clips
    GenericBindingTraits            m_Traits;                       // of m_GenericBindings
};

// Frees an animator's recorder (AnimatorRecorder.cpp).
struct AnimatorRecorderDeleter
{
    void operator()(AnimatorRecorder* recorder) const;
};

// The animation player component (class ID 95): a director player that plays its controller or
// the graphs scripts give it on its avatar, and keeps the job fence skinned meshes wait on
// before they read its bones.
class Animator : public DirectorPlayer
{
    TOLVA_DECLARE_OBJECT_CLASS(Animator, DirectorPlayer, 95, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    enum CullingMode
    {
        kCullAlwaysAnimate = 0,
        kCullUpdateTransforms = 1,      // evaluated, not written, while no tracked renderer shows
        kCullCompletely = 2,            // not evaluated while no tracked renderer shows
    };
    enum UpdateMode
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,      // inside every fixed step, on the fixed-step clock
        kUpdateUnscaledTime = 2,
    };

    enum RuntimeFlags
    {
        kApplyingRootMotion = 2,
        kRunningIKPass = 4,
    };

    Animator(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();

    void        AwakeFromLoad(AwakeFromLoadMode mode) override;
    void        MainThreadCleanup() override;
    void        Deactivate(Tolva::DeactivateOperation operation) override;
    void        AddToManager() override;
    void        RemoveFromManager() override;
    void        Reset() override;
    void        GetPhaseCallbacks(dynamic_array<DirectorPhaseCallbackPair>& callbacks) const override;
    void        OnGraphTopologyChanged(FrameData&, Playable&, int) override;
    // Its own controller's graph, whose state machines run no behaviour.
    bool        PreparesOffMainThread(const Playable& root) const override;
    void        OnRootPlayableDestroyed(const Playable& root) override;
    int         GetTimeUpdateMode() const override  { return m_UpdateMode == kUpdateUnscaledTime ? 2 : 1; }
    void        ApplyUpdatePhase() override;

    // Binding and unbinding: Initialize binds the avatar and the controller (or the script's
    // graph) below the avatar root; ClearObject drops all of it; Rebind does both and refreshes
    // the renderers culling follows.
    void        Initialize();
    void        ClearObject();
    void        Rebind();
    bool        IsInitialized() const;
    // Initialises when needed; whether it is initialised.
    bool        PrepareForUse();

    void        SetAvatar(Avatar* avatar);
    void        SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    void        SetCullingMode(int mode);
    void        SetUpdateMode(int mode);
    bool        IsVisible() const               { return m_Visible; }
    void        SetVisible(bool visible);
    Avatar*     GetAvatar() const;
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    const kinetra::AvatarConstant* GetAvatarConstant();
    AnimatorControllerPlayable* GetOwnControllerPlayable() const { return m_OwnControllerPlayable; }
    AnimationPlayable* GetRootPlayable() const  { return m_RootPlayable; }

    // Offers the root motion to the game object's bodies, else moves the transform (only while
    // the root motion is being applied).
    void        ApplyBuiltinRootMotion();
    // Evaluates and writes this animator alone, both passes, by delta seconds.
    void        Update(float deltaTime);
    // Poses the hierarchy with one clip at seconds from its start through this animator's
    // bindings, outside the update (AnimatorClipSampling.cpp), a humanoid's bones by the clip's
    // human pose; false, and nothing written, for a legacy clip or an animator without a
    // controller; false for a clip without a muscle clip, after a humanoid took its own pose.
    bool        SampleClip(AnimationClip& clip, float time);

    // The evaluation (AnimatorUpdate.cpp): every animator of a director phase at once.
    struct UpdateEntry
    {
        PlayableController* m_Controller = nullptr;
        Animator*           m_Animator = nullptr;
        Playable*           m_Root = nullptr;
    };
    static void UpdateAvatars(const UpdateEntry* entries, size_t count, bool doFirstPass, bool doSecondPass, bool force);
    static void FirstPassCallback(dynamic_array<BindingRecord>& records);
    // The same with the records' prepare walks left to it (DirectorWalkingPhaseCallback).
    static void FirstPassWalkingCallback(dynamic_array<BindingRecord>& records, const DirectorWalks& walks);
    static void SecondPassCallback(dynamic_array<BindingRecord>& records);

    // What scripts read and drive (AnimatorParameters.cpp). The name hash of the script's names:
    // the CRC-32 of the code units' low bytes when all are ASCII, else of the UTF-8 form; 0 for
    // an empty name. Any thread.
    static uint32_t StringToHash(const char16_t* units, size_t count);
    // Parameters by name hash, on the controller playables of the root playable: each returns a
    // ParameterResult (a setter the OR over every controller playable, a getter the first's),
    // kParameterNoPlayable without a root or controller playable.
    enum { kParameterNoPlayable = 64 };
    // The controller playables of the root playable, gathered when not yet.
    const std::vector<AnimatorControllerPlayable*>& ControllerPlayables();
    int         SetFloat(uint32_t id, float value);
    int         SetFloatDamp(uint32_t id, float value, float dampTime, float deltaTime);
    int         GetFloat(uint32_t id, float& value);
    int         SetInteger(uint32_t id, int32_t value);
    int         GetInteger(uint32_t id, int32_t& value);
    int         SetBool(uint32_t id, bool value);
    int         GetBool(uint32_t id, bool& value);
    int         SetTrigger(uint32_t id);
    int         ResetTrigger(uint32_t id);
    int         IsParameterControlledByCurve(uint32_t id);
    std::vector<AnimatorControllerParameterInfo> GetParameters();
    // The warnings of a failed result against the first controller playable, while logWarnings is set.
    void        ReportParameterError(int result, const TolvaStr& name);
    // Layers and states of the first controller playable (neutral values without one).
    int         GetLayerCount();
    TolvaStr    GetLayerName(int layer);
    int         GetLayerIndex(const TolvaStr& name);
    float       GetLayerWeight(int layer);
    void        SetLayerWeight(int layer, float weight);
    bool        GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& info);
    bool        GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info);
    bool        GetAnimatorClipInfo(int layer, bool current, std::vector<AnimatorClipInfo>& clips);
    bool        IsInTransition(int layer);
    bool        HasState(int layer, uint32_t stateHash);
    TolvaStr    ResolveHash(uint32_t hash);
    // Play and cross-fade requests to every controller playable (only with a controller).
    void        CrossFade(int layer, uint32_t stateHash, float normalizedTime, float duration);
    void        CrossFadeInFixedTime(int layer, uint32_t stateHash, float fixedTime, float duration);
    float       GetSpeed() const                { return m_Speed; }
    void        SetSpeed(float speed);          // negative becomes 0
    bool        GetLogWarnings() const          { return m_LogWarnings; }
    void        SetLogWarnings(bool log)        { m_LogWarnings = log; }
    bool        GetFireEvents() const           { return m_FireEvents; }
    void        SetFireEvents(bool fire)        { m_FireEvents = fire; }
    void        SetApplyRootMotion(bool apply)  { m_ApplyRootMotion = apply; }
    void        SetLinearVelocityBlending(bool blend) { m_LinearVelocityBlending = blend; }
    void        SetAllowConstantClipSamplingOptimization(bool allow) { m_AllowConstantClipSamplingOptimization = allow; }
    // The avatar's answers (AnimatorAvatarQueries.cpp): false, or 0 (the scale 1), without one.
    bool        IsHuman() const;
    bool        HasRootMotion() const;
    float       GetHumanScale() const;
    float       GetLeftFeetBottomHeight() const;
    float       GetRightFeetBottomHeight() const;
    Vector3f    GetDeltaPosition() const        { return m_DeltaPosition; }
    Quaternionf GetDeltaRotation() const        { return m_DeltaRotation; }
    Vector3f    GetVelocity() const             { return m_Velocity; }
    Vector3f    GetAngularVelocity() const      { return m_AngularVelocity; }

    // The humanoid's pose and what drives it (AnimatorHumanoid.cpp). Positions and rotations are
    // in world space. Root and body: 0 or identity when not initialised (the body also for a
    // generic avatar, whose setters do nothing).
    bool        IsOptimizable() const;
    bool        IsRootPositionOrRotationControlledByCurves() const;
    Vector3f    GetRootPosition() const;
    void        SetRootPosition(const Vector3f& position);
    Quaternionf GetRootRotation() const;
    void        SetRootRotation(const Quaternionf& rotation);
    Vector3f    GetBodyPosition() const;
    void        SetBodyPosition(const Vector3f& position);
    Quaternionf GetBodyRotation() const;
    void        SetBodyRotation(const Quaternionf& rotation);
    float       GetGravityWeight() const;
    // IK goals 0-3 (left foot, right foot, left hand, right hand) and their hints, and the look-at:
    // only during the IK pass of an initialised humanoid; otherwise getters give 0 or identity and
    // setters do nothing.
    Vector3f    GetIKPosition(int goal) const;
    void        SetIKPosition(int goal, const Vector3f& position);
    Quaternionf GetIKRotation(int goal) const;
    void        SetIKRotation(int goal, const Quaternionf& rotation);
    float       GetIKPositionWeight(int goal) const;
    void        SetIKPositionWeight(int goal, float weight);
    float       GetIKRotationWeight(int goal) const;
    void        SetIKRotationWeight(int goal, float weight);
    Vector3f    GetIKHintPosition(int hint) const;
    void        SetIKHintPosition(int hint, const Vector3f& position);
    float       GetIKHintPositionWeight(int hint) const;
    void        SetIKHintPositionWeight(int hint, float weight);
    void        SetLookAtPosition(const Vector3f& position);
    void        SetLookAtClampWeight(float weight);
    void        SetLookAtBodyWeight(float weight);
    void        SetLookAtHeadWeight(float weight);
    void        SetLookAtEyesWeight(float weight);
    bool        CheckIfInIKPass() const         { return (m_RuntimeFlags & kRunningIKPass) != 0; }
    // At any time for a mapped bone of an initialised humanoid; the next evaluation replaces it.
    void        SetBoneLocalRotation(int humanBone, const Quaternionf& rotation);
    Transform*  GetBoneTransform(int humanBone);
    bool        IsBoneTransform(const Transform* transform);
    // The avatar input's settings (false or 0 when not initialised).
    bool        GetStabilizeFeet() const;
    void        SetStabilizeFeet(bool stabilize);
    float       GetFeetPivotActive() const;
    void        SetFeetPivotActive(float weight);
    bool        GetLayersAffectMassCenter() const;
    void        SetLayersAffectMassCenter(bool affects);
    float       GetPivotWeight() const;
    Vector3f    GetPivotPosition() const        { return m_PivotPosition; }
    // Matching a body part (0 root, 1 body, 2-5 the goals) to a place at a normalised time of
    // layer 0's current state, by moving the root.
    void        MatchTarget(const Vector3f& position, const Quaternionf& rotation, int bodyPart, const Vector3f& positionWeight,
                            float rotationWeight, float startTime, float targetTime);
    void        InterruptMatchTarget(bool completeMatch);
    bool        IsMatchingTarget() const        { return m_MatchStartTime >= 0.0f; }
    void        SetTarget(int bodyPart, float targetTime);
    Vector3f    GetTargetPosition() const;
    Quaternionf GetTargetRotation() const;
    // The curve counts of the clips, or "Not initialized".
    TolvaStr    GetStats();

    JobFence&   GetJobFence()                   { return m_JobFence; }
    // The transform the avatar's skeleton starts from: the best match below the animator when
    // the avatar has a skeleton, else (and when nothing matches) the animator's own; null
    // without a game object.
    Transform*  GetAvatarRoot() const;
    bool        HasTransformHierarchy() const   { return m_HasTransformHierarchy; }
    // Whether another animator is on this one's game object or on one above it (or it has no
    // game object): its writes and notifications then reach transforms another animator writes.
    bool        SharesTransformsWithAnotherAnimator() const;
    // The form the animator binds in from its next use (AnimatorOptimizedHierarchy.cpp).
    void        SetHasTransformHierarchy(bool hasHierarchy);
    // The world pose of every node of the avatar's skeleton, count set to their number
    // (AnimatorOptimizedHierarchy.cpp): the one an optimised hierarchy's write built this frame,
    // else a temporary one of the avatar's default pose at the animator's place, which goes back
    // through ReleaseGlobalSkeletonPose. Null without a skeleton. Read by skin-matrix jobs, which
    // run after the animator's fence.
    const kinetra::xform* GetGlobalSkeletonPose(uint32_t& count) const;
    void        ReleaseGlobalSkeletonPose(const kinetra::xform* pose) const;
    bool        GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    int         GetCullingMode() const          { return m_CullingMode; }
    int         GetUpdateMode() const           { return m_UpdateMode; }
    bool        GetApplyRootMotion() const      { return m_ApplyRootMotion; }
    bool        GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    const PPtr<Avatar>& GetAvatarReference() const { return m_Avatar; }
    const PPtr<RuntimeAnimatorController>& GetControllerReference() const { return m_Controller; }

    // The recorder (AnimatorRecorder.cpp): the evaluation state recorded frame by frame into a
    // ring of frames, and played back from any recorded time.
    enum RecorderMode { kRecorderOffline = 0, kRecorderPlayback = 1, kRecorderRecord = 2 };
    void        StartRecording(int frameCount);     // below 1: no limit; above 10000: 10000 (warned)
    void        StopRecording();                    // the frames stay
    void        StartPlayback();                    // ignored while recording
    void        StopPlayback();
    float       GetPlaybackTime() const;            // -1 outside playback
    void        SetPlaybackTime(float time);        // seeks, in playback only
    float       GetRecorderStartTime() const;       // -1 before anything was recorded
    float       GetRecorderStopTime() const;
    int         GetRecorderMode() const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Animator() override;

private:
    void        ClearBoundState();
    void        SetupAvatarDataSet(const kinetra::AvatarConstant* constant);
    void        ClearAvatarDataSet();
    void        SetupController();
    void        SetupControllerDataSet(const kinetra::ControllerConstant* constant, AnimationSetBindings& set);
    void        ClearControllerDataSet();
    void        BindControllerPlayable();
    void        CollectClips();
    void        ReleasePlayables();
    void        UpdateEvaluationInputs();
    void        AdoptRootPlayable(AnimationPlayable* root);
    void        DestroyOwnControllerPlayable();
    void        WriteDefaultValues();
    bool        IsActiveAndEnabled() const;
    Transform*  GetOwnTransform() const;

    // Culling follows the renderers below the animator.
    void        TrackRenderers();
    void        StopTrackingRenderers();
    void        RefreshRendererTracking();
    bool        AnyTrackedRendererVisible() const;
    static void OnRendererEvent(void* userData, void* sender, int eventCode);

    static void OnTransformChangedMessage(void* receiver, int, MessageData& data);
    static void OnAssetChangedMessage(void* receiver, int, MessageData& data);
    static void OnComponentAddedMessage(void* receiver, int, MessageData& data);

    // The steps of an evaluation (AnimatorUpdate.cpp).
    friend struct AnimatorUpdate;
    void        ProcessAnimations();
    // transformsFetched: the caller already asked the memory for the written transforms
    // (FetchWrittenTransforms), so that the write does not fetch them again ahead of itself.
    void        WriteAnimatedValues(bool transformsFetched = false);
    void        FireAnimationEvents();
    bool        FireStateMachineBehaviours(uint32_t mask);
    void        ApplyOnAnimatorMove();
    void        DirtySceneObjects(float directorDelta);
    // DirtySceneObjects off the main thread, when it writes only transforms, their notification
    // sends no message and no frame is recorded; false (nothing done) otherwise.
    bool        FinishWritesWithoutMessages(float directorDelta);
    // The first pass's steps after the evaluation, on any thread, when they fire no event
    // and apply no root motion (a local pass has no behaviour or OnAnimatorMove): false (nothing
    // done) otherwise.
    bool        FinishFirstPassWithoutMessages();
    void        WriteAnimatedRoot(Transform& transform);         // the root's own curves, unless root motion moves it
    void        TakeRootFromTransform(const Transform& transform); // the root record, for the next evaluation
    float       FrameDelta(float directorDelta, float unscaledDelta) const;
    // The first pass's steps of one animator before its evaluation (its delta, its fence, a
    // forced update's state machines) and after its root motion (the controllers' first
    // evaluation done, a culled animator's forced evaluation spent).
    void        PrepareEvaluation(float directorDelta, float unscaledDelta, bool force);
    void        FinishFirstPass();
    // Asks the memory for what a coming write goes through, in stages that each read only what
    // the stage before fetched: the animator's fields (ahead 3), its bindings, output and game
    // object (2), the list of writes and the value array's header (1), the transforms (0).
    void        FetchWrittenTransforms(int ahead) const;
    // The same for what the first pass goes through apart from its graph (ahead 3 to 0, its own
    // transform last).
    void        FetchFirstPass(int ahead) const;
    // With a walk of its graph just before its evaluation, the lines of the controller playable
    // past the first (which FetchFirstPass asks for at ahead 2) up to the end of the fields the
    // walk's steps of the state machines and the evaluation read.
    void        FetchWalkedControllerPlayable() const;
    // The same for what the first pass's checks of an animator read, without workers (ahead 1:
    // its fields, 0: its game object).
    void        FetchFirstPassChecks(int ahead) const;
    // The passes of UpdateAvatars, with the deltas every animator of them takes (PassDeltas).
    static void PassDeltas(const UpdateEntry* entries, size_t count, float& directorDelta, float& unscaledDelta);
    static void FirstPass(const UpdateEntry* entries, size_t count, bool force, float directorDelta, float unscaledDelta);
    static void SecondPass(const UpdateEntry* entries, size_t count, bool force, float directorDelta, float unscaledDelta);
    // The first pass of entries whose prepare walks are still to run: when every entry is
    // evaluated as it stands and stays local, each walk comes just before its animator's
    // evaluation, while the graph it stepped is still at hand; else every walk first, then the
    // pass. A walk that changes its graph's topology tells its animator, which may bind anew:
    // without workers the remaining walks then all come first and the remaining entries get the
    // pass afresh; with workers (each walk in its animator's evaluation job) the animators of
    // such walks are told, and get the pass afresh, in order once the jobs are over.
    static void FirstPassWithWalks(const UpdateEntry* entries, size_t count, const DirectorWalks& walks);
    // Whether an animator's steps of a pass run no script and touch nothing of another animator
    // (no behaviours, events, "OnAnimatorMove" or bodies taking its root motion; no float or
    // object values written), so that its steps may run together instead of step by step over
    // every animator. An animator on another's game object or below it is never alone in its
    // changes.
    bool        FirstPassStaysLocal();
    bool        SecondPassStaysLocal() const;
    // The walk behind SharesTransformsWithAnotherAnimator, whose answer is kept until anything
    // that could change it happens anywhere: an animator made, enabled, disabled or gone, a
    // component added beside one, a reparent at or above one.
    bool        FindsAnotherAnimatorOnItsTransforms() const;
    static void ForgetKeptSharing();
    // Whether its controller playables have no behaviours and its clips no events, found again
    // only when the firing-change stamp moved since they were last found.
    void        KeepFiringAnswers() const;
    static void OnTransformParentChangedMessage(void* receiver, int, MessageData& data);
    // The humanoid steps (AnimatorHumanoid.cpp).
    void        EvaluateRetargeter();
    void        EvaluateIK();
    void        WriteHumanSkeleton();
    void        WriteOptimizedHierarchy();
    void        ProcessHumanoidMotion();
    void        UpdateMatchTarget();
    bool        RunsIKPass(int layer) const;
    int         IKLayerCount() const;
    void        RunIKPass(int layer);
    kinetra::HumanPose* IKPose() const;         // the pose the IK solves, during the IK pass only

    AnimatorControllerPlayable* FirstControllerPlayable();
    // The recorder's steps of an evaluation: in playback (or recording backwards) the first pass
    // evaluates the restored state by the seek's remainder (true: it did, the state machines are
    // stepped); the second pass records a frame.
    bool        ReplayRecording();
    void        RecordEvaluatedFrame();
    bool        IsReplayingRecording() const;   // in playback, or recording at a negative speed
    // While replaying, the root goes where the recording has it (with root motion applied) and
    // nothing is offered to scripts or bodies; false otherwise.
    bool        ApplyRecordedRoot(Transform& transform);
    void        PrepareMemoriesForRecording();
    void        SeekRecording(float time);

    // What every frame's passes read or write comes first, together, in as few cache lines as it
    // fits; the settings and state only some frames use follow.
    AnimationPlayableContext m_EvaluationInputs;
    bool        m_HasRootMotion = false;
    bool        m_IsHumanoid = false;
    bool        m_Visible = true;
    mutable bool m_SharesTransforms = true;
    mutable uint32_t m_SharingStamp = 0;        // the sharing stamp m_SharesTransforms was found at
    uint32_t    m_RuntimeFlags = 0;
    int32_t     m_CullingMode = kCullAlwaysAnimate;
    int32_t     m_UpdateMode = kUpdateNormal;
    bool        m_ApplyRootMotion = false;
    bool        m_LinearVelocityBlending = false;
    bool        m_HasTransformHierarchy = true;
    bool        m_AllowConstantClipSamplingOptimization = true;
    bool        m_FireEvents = true;
    bool        m_LogWarnings = true;
    mutable bool m_ControllersWithoutBehaviours = false;    // kept at m_FiringStamp
    mutable bool m_ClipsWithoutEvents = false;
    float       m_Speed = 1.0f;
    float       m_Delta = 0.0f;                 // of the latest first pass
    mutable uint32_t m_FiringStamp = 0;         // the firing-change stamp the two answers above were found at
    mutable AnimatorControllerPlayable* m_SoleControllerPlayable = nullptr;    // the cache's one entry at m_FiringStamp; null for none or more
    ControllerDataSet m_ControllerDataSet;
    AnimatorControllerPlayable* m_OwnControllerPlayable = nullptr;
    AnimationPlayable* m_RootPlayable = nullptr;
    JobFence    m_JobFence = kNullJobGroupID;
    std::vector<AnimationClipSample> m_FiredEvents;
    Vector3f    m_DeltaPosition = Vector3f::zero;
    Quaternionf m_DeltaRotation = Quaternionf::identity();
    Vector3f    m_Velocity = Vector3f::zero;
    Vector3f    m_AngularVelocity = Vector3f::zero;
    // Beside the avatar's flags, which the second pass reads: its frame's record asks for it.
    std::unique_ptr<AnimatorRecorder, AnimatorRecorderDeleter> m_Recorder;  // made by the first recording
    AvatarDataSet m_AvatarDataSet;

    Vector3f    m_PivotPosition = Vector3f::zero;
    Vector3f    m_TargetPosition = Vector3f::zero;
    Quaternionf m_TargetRotation = Quaternionf::identity();
    float       m_MatchStartTime = -1.0f;       // -1: no match
    int32_t     m_MatchState = -1;
    Vector3f    m_MatchPosition = Vector3f::zero;
    Quaternionf m_MatchRotation = Quaternionf::identity();
    Vector3f    m_MatchPositionWeight = Vector3f(1.0f, 1.0f, 1.0f);
    float       m_MatchRotationWeight = 0.0f;
    bool        m_CompleteMatch = false;
    // Read again in a local pass only when the firing stamp moves.
    std::vector<AnimatorControllerPlayable*> m_ControllerPlayables;
    std::vector<AnimationClip*> m_Clips;
    kinetra::HeapRuntimeAllocator m_Allocator;
    std::vector<int32_t> m_TrackedRenderers;
    std::vector<int32_t> m_AnimatedRenderers;
    UserList    m_Users;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
};

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.SetVersion(3);
    const TransferMetaFlags kSettingFlag = TransferMetaFlags(0x800000);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kSettingFlag);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kSettingFlag);
    if (transfer.IsReadingBackwardsCompatible() && transfer.IsVersionSmallerOrEqual(2))
    {
        bool animatePhysics = false;    // the update mode's older form
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
    }
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kSettingFlag);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", kSettingFlag);
    transfer.Align();
}

#pragma once

// The playable that runs an animator controller: the controller's parameter values, layer
// weights and one state-machine memory per state machine; a layer mixer with one mixer per layer
// (input 0 the current state's tree, input 1 the next's) that the state machines fill; Play and
// CrossFade requests per layer; the parameter, layer and state queries; and the instances of the
// controller's state-machine behaviours. The playable and every node of its tree take their
// evaluation memory, and the nodes it makes their own records, from one arena, which the state
// machines' update asks the memory for before walking the tree. An animator drives its state
// machines from its update; a script's graph advances them in PrepareFrame. Main thread only.

#include "Runtime/Animation/Controllers/StateMachineBehaviourPlayer.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/kinetra/StateMachineEvaluation.h"

#include <vector>

class AnimationLayerMixerPlayable;
class AnimationMixerPlayable;
class MonoBehaviour;
class RuntimeAnimatorController;
namespace kinetra { struct ControllerConstant; struct ControllerMemory; struct ControllerWorkspace; }

// Results of the parameter operations, as bits.
enum ParameterResult
{
    kParameterMatchType = 1,
    kParameterTypeMismatch = 2,
    kParameterDoesNotExist = 4,
    kParameterNotInitialized = 8,
    kParameterControlledByCurve = 16,
};

// One layer's request of a jump, read by its state machine's next evaluation: state hash,
// normalised time and transition duration, or the fixed time and a duration in seconds.
struct GotoStateRequest
{
    kinetra::StateJumpRequest   m_Jump;
};

struct AnimatorControllerParameterInfo
{
    TolvaStr    m_Name;
    uint32_t    m_Type = 0;                 // 1 float, 3 int, 4 bool, 9 trigger
    float       m_DefaultFloat = 0.0f;
    int32_t     m_DefaultInt = 0;
    bool        m_DefaultBool = false;
};

class AnimatorControllerPlayable : public AnimationPlayable, private StateMachineBehaviourSource, private kinetra::StatePlayableFactory
{
public:
    AnimatorControllerPlayable();
    explicit AnimatorControllerPlayable(void* scriptObject);
    ~AnimatorControllerPlayable() override;

    // Nothing for the current controller; else its data rebuilt.
    void    SetAnimatorController(RuntimeAnimatorController* controller);
    // The animator's form: the graph alone, no memory (not initialised until it has one).
    void    SetControllerForAnimator(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetAnimatorController() const   { return m_Controller; }
    bool    IsInitialized() const override                      { return m_Memory != nullptr; }

    // Parameters by ID (the hash of the name); each returns a ParameterResult.
    int     GetFloat(uint32_t id, float& value) const;
    int     SetFloat(uint32_t id, float value);
    int     GetInteger(uint32_t id, int32_t& value) const;
    int     SetInteger(uint32_t id, int32_t value);
    int     GetBool(uint32_t id, bool& value) const;            // bools and triggers
    int     SetBool(uint32_t id, bool value);
    int     SetTrigger(uint32_t id)                             { return SetBool(id, true); }
    int     ResetTrigger(uint32_t id)                           { return SetBool(id, false); }
    int     IsParameterControlledByCurve(uint32_t id) const;
    std::vector<AnimatorControllerParameterInfo> GetParameters() const;
    // A warning against the controller per bit of result; name is the script's ("Hash %d" for an ID).
    void    ReportParameterError(int result, const TolvaStr& name) const;

    int     GetLayerCount() const;
    // Whether the base layer's state (or the state its transition goes to) pins the feet to their goals.
    bool    GetIKOnFeet() const;
    TolvaStr GetLayerName(int layer) const;
    int     GetLayerIndex(const TolvaStr& name) const;          // -1 for none
    float   GetLayerWeight(int layer) const;
    void    SetLayerWeight(int layer, float weight);
    bool    ValidateLayerIndex(int layer) const;                // warns "Invalid Layer Index '%d'"
    TolvaStr ResolveHash(uint32_t hash) const;

    // which: 0 current, 1 next, 2 exit; false (record zero) for no such state.
    bool    GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& info) const;
    bool    IsInTransition(int layer) const;
    // False (record zero) for an invalid layer or one not in transition.
    bool    GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const;
    bool    HasState(int layer, uint32_t hash) const;
    // The clips the layer's current (or next) state plays, each with its weight in the layer.
    void    GetAnimatorClipInfo(int layer, bool current, std::vector<AnimatorClipInfo>& clips) const;

    // Play and CrossFade (minus infinity: no time given); refused requests are logged.
    void    GotoStateNormalizedTime(int layer, uint32_t hash, float normalizedTime, float duration);
    void    GotoStateFixedTime(int layer, uint32_t hash, float fixedTime, float duration);

    // Advances every state machine by delta and sets the layer weights of the blend.
    void    UpdateStateMachine(float delta);
    // The animator's own advance outside the director: the first evaluation starts once time
    // moves (or at once for a disabled animator), then the state machines advance.
    void    AdvanceFromAnimator(float delta, bool animatorDisabled);
    // The first evaluation's messages have been delivered.
    void    FinishFirstEvaluation();
    // The behaviours' messages of the mask (kinetra::StateMessage bits, in bit order) for each
    // layer's current (or just exited) and next state; true when a behaviour took one.
    bool    FireStateBehaviours(uint32_t mask);
    void    CheckForChanges();                                  // rebuilt when the controller's constant changed

    // The memory as one relocatable block of allocator (kept there until the data is rebuilt);
    // false when it has no memory or the block cannot be had.
    bool    CopyMemoryTo(kinetra::RuntimeAllocator& allocator);
    // A recorded memory (a block of size bytes) copied over the memory, which then plays back:
    // the state machines no longer advance by themselves and every state's tree is dropped, to be
    // rebuilt by the next evaluation. A block larger than the present one is had from allocator
    // before the present one is freed; false (the memory as it was) when it cannot be had, or
    // when the recorded memory is not of this controller's shape.
    bool    EnterPlayback(const kinetra::ControllerMemory& recorded, size_t size, kinetra::RuntimeAllocator& allocator);
    // Whether the state machines stand still for a playback.
    void    SetInPlayback(bool playback);
    size_t  GetMemorySize() const                               { return m_MemorySize; }

    void    PrepareFrame(const FrameData& frame, Playable* parent) override;
    void    ReleaseScriptObject() override;
    // Its input's evaluation; then the parameters animation curves drive take the curves' values.
    void    Evaluate(const AnimationPlayableContext& context, const AnimationPlayableInput& input, kinetra::EvaluationOutput& output) override;
    void    AllocateMemory(const AnimationPlayableContext& context) override;
    void    CollectClips(std::vector<AnimationClip*>& clips) const override;
    void    ClearDirty(const AnimationPlayableContext& context, kinetra::EvaluationOutput* output) override;
    void    CollectControllers(std::vector<AnimatorControllerPlayable*>& controllers) override;
    void    SetupBehaviours(Animator* animator) override;
    void    ReleaseBehaviours() override;
    void    ReleaseMemory() override;
    void    AddControllerUser(UserList& users) override;
    Object* GetSourceAsset() const override;

    // The first behaviour instance of the managed class or a subclass (null for none), and all of them.
    MonoBehaviour*          GetBehaviour(ScriptingClassPtr klass) const;
    std::vector<int32_t>    GetBehaviours(ScriptingClassPtr klass) const;
    ::StateMachineBehaviourPlayer& GetBehaviourPlayer()           { return m_BehaviourPlayer; }
    const std::vector<int32_t>& GetBehaviourInstances() const override { return m_BehaviourInstances; }
    AnimationLayerMixerPlayable* GetLayerMixer() const;
    AnimationMixerPlayable*      GetLayerMotionMixer(int layer) const;     // the layer's mixer of current and next state
    const kinetra::ControllerMemory* GetMemory() const          { return m_Memory; }
    // The end of the fields a frame's step, walk and evaluation read, which lead the playable's.
    const void* FrameFieldsEnd() const                          { return &m_Context + 1; }

private:
    // The behaviour source.
    bool    HasBehaviours() const override                      { return !m_BehaviourInstances.empty(); }
    const StateMachineBehaviourVectorDescription* GetBehaviourMap() const override;
    // The playables the state machines make.
    kinetra::StatePlayable* CreateMixer() override;
    kinetra::StatePlayable* CreateClip(int32_t clipInstanceID) override;
    kinetra::StatePlayable* CreatePose(bool held) override;
    void                    DestroyTree(kinetra::StatePlayable* playable) override;

    void    Rebuild();
    void    BuildGraph();
    void    AttachStateMachineMixers();                         // the workspace's outputs get the layers' mixers, null for none
    void    FreeControllerData();
    void    FreeMemory();
    void    DropStateTrees();
    void    DestroyInputs();
    int     FindParameter(uint32_t id, uint32_t& type, uint32_t& index) const;   // ParameterResult of the lookup
    // The checks of a parameter operation on a value of type (bool also takes triggers); index
    // its place in the memory's values of that type.
    int     AccessParameter(uint32_t id, uint32_t type, bool setting, uint32_t& index) const;
    // The value of a float, int32_t or bool (or trigger) parameter; null with the failed result.
    template<class T> T*  ParameterSlot(uint32_t id, bool setting, int& result) const;
    template<class T> int GetParameter(uint32_t id, T& value) const;   // a failed get writes T()
    template<class T> int SetParameter(uint32_t id, T value);
    bool    ValidateGotoState(int& layer, uint32_t hash) const;
    void    LinkController();
    void    WarnAgainstController(const TolvaStr& message) const;

    // What a frame's step, walk and evaluation read comes first, in as few lines as it fits.
    RuntimeAnimatorController*          m_Controller = nullptr;
    const kinetra::ControllerConstant*  m_Constant = nullptr;
    kinetra::ControllerMemory*          m_Memory = nullptr;
    kinetra::ControllerWorkspace*       m_Workspace = nullptr;
    AnimationLayerMixerPlayable*        m_LayerMixer = nullptr;                 // input 0 while it is connected
    uint64_t                            m_ClearedStamp = 0;                     // the connection stamp of the last walk clearing the marks
    bool                                m_HasContext = false;
    // The memory's first evaluation is known to be over (its mark went to 2, which only another
    // memory changes): the frame's end need not read the memory to find it so.
    bool                                m_FirstEvaluationOver = false;
    std::vector<const kinetra::ClipMuscleConstant*> m_Clips;                    // the controller's, by clip index
    std::vector<int32_t>                m_ClipIDs;
    std::vector<GotoStateRequest>       m_LayerInput;
    ::StateMachineBehaviourPlayer       m_BehaviourPlayer;
    AnimationPlayableContext            m_Context;                               // of the bound tree, for nodes made later
    // Read when the controller, its memory or its behaviours change.
    UserListNode                        m_ControllerUser;
    size_t                              m_MemorySize = 0;       // 0: made by the playable; else a block of m_MemoryAllocator
    kinetra::RuntimeAllocator*          m_MemoryAllocator = nullptr;
    std::vector<int32_t>                m_BehaviourInstances;
    std::vector<std::vector<kinetra::StatePlayable*>> m_StateMachineMixers;    // per state machine, per motion set
};

#pragma once

#include "Runtime/kinetra/ControllerMemory.h"
#include "Runtime/kinetra/StatePlayables.h"

// One evaluation of a layer's state machine: the current (and during a transition the next)
// state's time advances, transitions are tested in the order the interruption rules allow,
// entry and exit nodes resolve to states, transitions start, are interrupted and complete, a
// jump requested by scripts is honoured, and the playables of the states are created, weighed
// and configured. Runs on the main thread inside the controller playable's evaluation; each
// layer's records belong to one animator.
namespace kinetra
{
struct BlendTreeMemory;
struct BlendTreeOutput;
struct BlendTreeWorkspace;
struct ClipMuscleConstant;

// A jump to a state, written by scripts' play and cross-fade calls and by taken transitions.
struct StateJumpRequest
{
    uint32_t    m_StateID = 0;                      // 0: none (a taken transition's own start)
    float       m_NormalizedTime = 0.0f;            // or offset
    float       m_TransitionDuration = 0.0f;
    float       m_TransitionTime = 0.0f;
    float       m_TimeOvershoot = 0.0f;             // seconds
    bool        m_FixedDuration = false;            // the transition duration is in seconds
    float       m_FixedTime = 0.0f;                 // seconds into the state, when m_FixedTimeSet
    bool        m_FixedTimeSet = false;             // the jump's state starts at m_FixedTime, not m_NormalizedTime
};

// A clip of the controller's list replaced by another (animator overrides).
struct ClipOverride
{
    int32_t     m_ReplacedInstanceID = 0;
    int32_t     m_ReplacementInstanceID = 0;
};

struct StateMachineInput
{
    StateMachineInput() = default;
    // The fields an animator controller gives each step, the others at their defaults: each field
    // is set once, none cleared first.
    StateMachineInput(float deltaTime, const ClipMuscleConstant* const* clips, const int32_t* clipInstanceIDs, uint32_t clipCount,
                      StateMachineBehaviourPlayer* behaviourPlayer, StatePlayableFactory* playables, const float* motionSetWeights)
        : m_DeltaTime(deltaTime), m_Clips(clips), m_ClipInstanceIDs(clipInstanceIDs), m_ClipCount(clipCount),
          m_BehaviourPlayer(behaviourPlayer), m_Playables(playables), m_MotionSetWeights(motionSetWeights)
    {
    }

    float                               m_DeltaTime = 0.0f;
    const ClipOverride*                 m_Overrides = nullptr;
    uint32_t                            m_OverrideCount = 0;
    const ClipMuscleConstant* const*    m_Clips = nullptr;          // the controller's clips, null for one without a muscle clip
    const int32_t*                      m_ClipInstanceIDs = nullptr;
    uint32_t                            m_ClipCount = 0;
    float                               m_AnimatorSpeed = 1.0f;
    const ValueArray*                   m_Values = nullptr;         // current parameter values
    StateJumpRequest*                   m_Jump = nullptr;
    StateMachineBehaviourPlayer*        m_BehaviourPlayer = nullptr;
    StatePlayableFactory*               m_Playables = nullptr;
    int32_t                             m_FirstEval = 0;
    const float*                        m_MotionSetWeights = nullptr;   // the layer's weight per motion set
    int32_t                             m_LayerIndex = 0;
};

struct StateMachineOutput
{
    uint8_t         m_IKOnFeet = 0;
    uint32_t        m_CurrentStateCode = kStateMessageNone;
    uint32_t        m_NextStateCode = kStateMessageNone;
    uint32_t        m_MotionSetCount = 0;
    StatePlayable** m_MotionSetMixers = nullptr;    // per motion set, attached by the controller playable
    bool            m_Interrupted = false;          // a running transition was interrupted this evaluation
};

struct StateMachineWorkspace
{
    uint32_t                    m_MotionSetCount = 0;
    BlendTreeMemory**           m_BlendTreeMemory = nullptr;        // per motion set
    BlendTreeOutput**           m_BlendTreeOutput = nullptr;
    BlendTreeWorkspace**        m_BlendTreeWorkspace = nullptr;
    const ValueArrayConstant*   m_ValueConstant = nullptr;          // the controller's parameters
    uint8_t*                    m_TriggerReset = nullptr;           // per bool value: 1 when a taken transition used the trigger
    // The leaf the current state set in its mixer, held while that mixer stays at the current
    // slot: a state of one clip in one motion set whose leaf no parameter changes.
    int32_t                     m_HeldLeavesState = -1;             // the state; -1 for none
    float                       m_HeldLeavesDuration = 0.0f;        // its clip's, seconds
    bool                        m_HeldLeavesWeighted = false;       // the leaf weighs more than 0
    bool                        m_NextClipsMarked = false;          // the next state's clips carry message codes
};

// Per state machine its workspace and output, the trigger-reset bytes of the parameters and the
// timing weights of the motion sets.
struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    StateMachineOutput**    m_StateMachineOutput = nullptr;
    uint8_t*                m_TriggerReset = nullptr;               // one byte per bool or trigger value, null for none
    uint32_t                m_StateMachineCount = 0;
    float*                  m_MotionSetTimingWeightArray = nullptr; // the largest motion-set count, zeroed
    uint32_t                m_Reserved = 0;
};

// Records; each returns null (logged, nothing left allocated) when the allocator fails.
StateMachineWorkspace*  CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t outputCapacity, RuntimeAllocator& allocator);
void                    DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, RuntimeAllocator& allocator);
StateMachineOutput*     CreateStateMachineOutput(const StateMachineConstant& constant, RuntimeAllocator& allocator);
void                    DestroyStateMachineOutput(StateMachineOutput* output, RuntimeAllocator& allocator);
ControllerWorkspace*    CreateControllerWorkspace(const ControllerConstant& constant, RuntimeAllocator& allocator);
void                    DestroyControllerWorkspace(ControllerWorkspace* workspace, RuntimeAllocator& allocator);
uint32_t                StateMachineLeafCapacity(const StateMachineConstant& constant);   // the most leaves of any state's tree
uint32_t                StateMachineNodeCapacity(const StateMachineConstant& constant);   // the most nodes of any state's tree
// The first state whose full path, path or name identifier is id; -1 for none.
int32_t                 FindState(const StateMachineConstant& constant, uint32_t id);

// A condition on the parameters: bools and triggers answer if and if-not, ints equals and
// not-equal, floats and ints greater and less; anything else (and a parameter not found) false.
bool    ConditionTest(const ConditionConstant& condition, const ValueArrayConstant* constant, const ValueArray& values);
// Whether the transition fires between the state's previous and new normalized times, and by how
// much (normalized) the state passed its exit time.
bool    TransitionTest(const TransitionConstant& transition, float previousTime, float newTime, const ValueArrayConstant* constant,
                       const ValueArray& values, float& overshoot);
// Marks for reset every trigger an if-condition of the list reads.
void    ConsumeTriggers(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions, uint32_t count, const StateMachineWorkspace& workspace);
const TransitionConstant* GetCurrentTransition(const StateMachineConstant& constant, const StateMachineMemory& memory);
inline bool IsTransitionFromAnyState(const StateMachineMemory& memory)     { return memory.m_TransitionSourceStateIndex == -1; }

void    EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                             StateMachineMemory& memory, StateMachineWorkspace& workspace);
}

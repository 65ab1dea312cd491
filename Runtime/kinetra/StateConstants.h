#pragma once

#include "Runtime/kinetra/ControllerMemory.h"

// The records of a controller's state machines as the evaluation reads them: states with their
// motions per motion set, transitions with their conditions, and the entry and exit nodes of
// nested machines. A transition's destination below kSelectorStateBase is a state index; one at
// or above it names selector state destination - kSelectorStateBase.
namespace kinetra
{
struct BlendTreeConstant;

const uint32_t kSelectorStateBase = 30000;

enum ConditionMode : uint32_t
{
    kConditionIf = 1,                               // a bool or trigger is set
    kConditionIfNot = 2,
    kConditionGreater = 3,                          // a float or int above the threshold
    kConditionLess = 4,
    kConditionEquals = 6,                           // an int equal to the threshold
    kConditionNotEqual = 7,
};

enum InterruptionSource : uint32_t
{
    kInterruptionNone = 0,
    kInterruptionSource = 1,
    kInterruptionDestination = 2,
    kInterruptionSourceThenDestination = 3,
    kInterruptionDestinationThenSource = 4,
};

struct ConditionConstant
{
    uint32_t    m_ConditionMode = kConditionIf;
    uint32_t    m_EventID = 0;                      // the parameter's identifier
    float       m_EventThreshold = 0.0f;
    float       m_ExitTime = 0.0f;
};

struct TransitionConstant
{
    uint32_t                                    m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>>     m_ConditionConstantArray;
    uint32_t                                    m_DestinationState = 0;
    uint32_t                                    m_FullPathID = 0;
    uint32_t                                    m_ID = 0;
    uint32_t                                    m_UserID = 0;
    float                                       m_TransitionDuration = 0.0f;
    float                                       m_TransitionOffset = 0.0f;
    float                                       m_ExitTime = 0.0f;     // normalized time of the source state
    bool                                        m_HasExitTime = false;
    bool                                        m_HasFixedDuration = false;
    uint32_t                                    m_InterruptionSource = kInterruptionNone;
    bool                                        m_OrderedInterruption = true;
    bool                                        m_CanTransitionToSelf = true;
};

struct SelectorTransitionConstant
{
    uint32_t                                    m_Destination = 0;
    uint32_t                                    m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>>     m_ConditionConstantArray;
};

struct SelectorStateConstant
{
    uint32_t                                        m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t                                        m_FullPathID = 0;
    bool                                            m_IsEntry = true;     // entry node, else exit node
};

struct StateConstant
{
    uint32_t                                    m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>>    m_TransitionConstantArray;
    uint32_t                                    m_BlendTreeConstantIndexCount = 0;
    OffsetPtr<int32_t>                          m_BlendTreeConstantIndexArray;  // per motion set, -1 for none
    uint32_t                                    m_BlendTreeConstantCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>>     m_BlendTreeConstantArray;
    uint32_t                                    m_NameID = 0;
    uint32_t                                    m_PathID = 0;
    uint32_t                                    m_FullPathID = 0;
    uint32_t                                    m_TagID = 0;
    uint32_t                                    m_SpeedParamID = 0;             // 0 for none
    uint32_t                                    m_MirrorParamID = 0;
    uint32_t                                    m_CycleOffsetParamID = 0;
    float                                       m_Speed = 1.0f;
    float                                       m_CycleOffset = 0.0f;
    bool                                        m_IKOnFeet = false;
    bool                                        m_WriteDefaultValues = true;
    bool                                        m_Loop = false;
    bool                                        m_Mirror = false;
};

// What a state is built from; the transitions and trees stay the caller's.
struct StateDescription
{
    TransitionConstant* const*  m_Transitions = nullptr;
    uint32_t                    m_TransitionCount = 0;
    BlendTreeConstant* const*   m_BlendTrees = nullptr;         // per motion set, null for none
    uint32_t                    m_MotionSetCount = 0;
    uint32_t                    m_NameID = 0;
    uint32_t                    m_PathID = 0;
    uint32_t                    m_FullPathID = 0;
    uint32_t                    m_TagID = 0;
    uint32_t                    m_SpeedParamID = 0;
    uint32_t                    m_MirrorParamID = 0;
    uint32_t                    m_CycleOffsetParamID = 0;
    float                       m_Speed = 1.0f;
    float                       m_CycleOffset = 0.0f;
    bool                        m_IKOnFeet = false;
    bool                        m_WriteDefaultValues = true;
    bool                        m_Loop = false;
    bool                        m_Mirror = false;
};

// Builders over the caller's records (empty arrays stay null); null (logged, nothing left
// allocated) when the allocator fails. Destroying frees what the builder allocated.
StateConstant*          CreateStateConstant(const StateDescription& description, RuntimeAllocator& allocator);
void                    DestroyStateConstant(StateConstant* state, RuntimeAllocator& allocator);
StateMachineConstant*   CreateStateMachineConstant(StateConstant* const* states, uint32_t stateCount, TransitionConstant* const* anyState,
                                                   uint32_t anyStateCount, SelectorStateConstant* const* selectors, uint32_t selectorCount,
                                                   uint32_t defaultState, uint32_t motionSetCount, RuntimeAllocator& allocator);
void                    DestroyStateMachineConstant(StateMachineConstant* constant, RuntimeAllocator& allocator);

// The state's tree of a motion set, or null.
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet);
// The first state whose full path, path or name identifier is id; -1 for none.
int32_t                 FindState(const StateMachineConstant& constant, uint32_t id);
}

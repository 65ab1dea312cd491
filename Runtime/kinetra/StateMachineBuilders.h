#pragma once

#include "Runtime/kinetra/ControllerConstant.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

// Builders of a controller's state-machine records from records the caller holds, for constants
// made in memory rather than read from a file.
namespace kinetra
{
// What a state is built from; the transitions and trees stay the caller's. Unset members give
// a default state.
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
    bool                        m_IKOnFeet = true;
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
}

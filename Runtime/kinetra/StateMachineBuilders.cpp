/*
 * Builds and frees state and state machine records in memory. A builder allocates the record, then
 * pointer arrays that refer to the caller's transitions, trees, states and selectors, and writes
 * the counts once those arrays exist. Each failure path goes through RecordOrNull with the
 * matching destroy function. Destroying frees the record and its arrays but not the records they
 * point to, which must therefore outlive it.
 */
#include "Runtime/kinetra/StateMachineBuilders.h"

#include "Runtime/kinetra/OffsetPtrArray.h"
#include "Runtime/kinetra/RecordCreation.h"

namespace kinetra
{
StateConstant* CreateStateConstant(const StateDescription& description, RuntimeAllocator& allocator)
{
    StateConstant* state = AllocateRecord<StateConstant>(allocator);
    if (state == nullptr)
        return RecordOrNull(state, false, "a state", DestroyStateConstant, allocator);
    // Only motion sets that have a tree take a place in the tree array, so the trees are counted
    // before it is allocated.
    uint32_t trees = 0;
    for (uint32_t f = 0; description.m_BlendTrees != nullptr && f < description.m_MotionSetCount; ++f)
        trees += description.m_BlendTrees[f] != nullptr ? 1 : 0;
    int32_t* indices = AllocateArray<int32_t>(allocator, description.m_MotionSetCount);
    OffsetPtr<BlendTreeConstant>* treeArray = AllocateArray<OffsetPtr<BlendTreeConstant>>(allocator, trees);
    // The index and tree arrays are not attached to the state yet, so DestroyStateConstant could
    // not reach them. They are freed here by hand before the state itself is given up.
    if (!PointAt(description.m_TransitionCount, description.m_Transitions, state->m_TransitionConstantArray, allocator) ||
        (description.m_MotionSetCount != 0 && indices == nullptr) || (trees != 0 && treeArray == nullptr))
    {
        allocator.Deallocate(indices);
        allocator.Deallocate(treeArray);
        return RecordOrNull(state, false, "a state", DestroyStateConstant, allocator);
    }
    state->m_TransitionConstantCount = description.m_TransitionCount;
    // Trees {A, null, B} over three motion sets give the indices {0, -1, 1} and the tree array {A,
    // B}. GetStateBlendTree can thus tell a motion set without a tree from one that uses tree 0.
    int32_t next = 0;
    for (uint32_t f = 0; f < description.m_MotionSetCount; ++f)
    {
        BlendTreeConstant* tree = description.m_BlendTrees != nullptr ? description.m_BlendTrees[f] : nullptr;
        indices[f] = tree != nullptr ? next : -1;
        if (tree != nullptr)
            treeArray[next++].Set(tree);
    }
    state->m_BlendTreeConstantIndexCount = description.m_MotionSetCount;
    state->m_BlendTreeConstantIndexArray.Set(indices);
    state->m_BlendTreeConstantCount = trees;
    state->m_BlendTreeConstantArray.Set(treeArray);
    state->m_NameID = description.m_NameID;
    state->m_PathID = description.m_PathID;
    state->m_FullPathID = description.m_FullPathID;
    state->m_TagID = description.m_TagID;
    state->m_SpeedParamID = description.m_SpeedParamID;
    state->m_MirrorParamID = description.m_MirrorParamID;
    state->m_CycleOffsetParamID = description.m_CycleOffsetParamID;
    state->m_Speed = description.m_Speed;
    state->m_CycleOffset = description.m_CycleOffset;
    state->m_IKOnFeet = description.m_IKOnFeet;
    state->m_WriteDefaultValues = description.m_WriteDefaultValues;
    state->m_Loop = description.m_Loop;
    state->m_Mirror = description.m_Mirror;
    return state;
}

void DestroyStateConstant(StateConstant* state, RuntimeAllocator& allocator)
{
    if (state == nullptr)
        return;
    // Only the pointer arrays go; the transitions and trees in them belong to the caller. The
    // state comes last because its members hold the array pointers.
    allocator.Deallocate(state->m_TransitionConstantArray.Get());
    allocator.Deallocate(state->m_BlendTreeConstantIndexArray.Get());
    allocator.Deallocate(state->m_BlendTreeConstantArray.Get());
    allocator.Deallocate(state);
}

StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, uint32_t stateCount, TransitionConstant* const* anyState,
                                                 uint32_t anyStateCount, SelectorStateConstant* const* selectors, uint32_t selectorCount,
                                                 uint32_t defaultState, uint32_t motionSetCount, RuntimeAllocator& allocator)
{
    StateMachineConstant* constant = AllocateRecord<StateMachineConstant>(allocator);
    // The checks run in order and stop at the first failure. Arrays already attached by then hang
    // on the record, so DestroyStateMachineConstant can free them without extra cleanup here.
    if (constant == nullptr || !PointAt(stateCount, states, constant->m_StateConstantArray, allocator) ||
        !PointAt(anyStateCount, anyState, constant->m_AnyStateTransitionConstantArray, allocator) ||
        !PointAt(selectorCount, selectors, constant->m_SelectorStateConstantArray, allocator))
        return RecordOrNull(constant, false, "a state machine", DestroyStateMachineConstant, allocator);
    // The counts are written once all three arrays are in place, so a record given up earlier was
    // never handed out with a count lacking its array.
    constant->m_StateConstantCount = stateCount;
    constant->m_AnyStateTransitionConstantCount = anyStateCount;
    constant->m_SelectorStateConstantCount = selectorCount;
    constant->m_DefaultState = defaultState;
    constant->m_MotionSetCount = motionSetCount;
    return constant;
}

void DestroyStateMachineConstant(StateMachineConstant* constant, RuntimeAllocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_StateConstantArray.Get());
    allocator.Deallocate(constant->m_AnyStateTransitionConstantArray.Get());
    allocator.Deallocate(constant->m_SelectorStateConstantArray.Get());
    allocator.Deallocate(constant);
}
}

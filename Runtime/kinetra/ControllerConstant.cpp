/*
 * Walks a controller constant and refuses it at the first pointer, index or count that does not
 * fit: state machines first, then layers, then parameters. A check that fails logs its reason
 * through Refuse and returns false, which its callers hand straight up, so a refused constant
 * gives one message. MachineCounts carries the sizes of the current state machine down to the
 * checks of its states, selectors and transitions. Apart from that, older member names are
 * registered during static initialisation, so that data written with them can still be matched to
 * the present members.
 */
#include "Runtime/kinetra/ControllerConstant.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/AllowNameConversions.h"

#include <cstdarg>
#include <cstdio>

namespace kinetra
{
namespace
{
// Older member names, registered at start-up (before any loading thread reads the table).
const bool kControllerNameConversionsRegistered = [] {
    RegisterAllowNameConversion(ControllerConstant::GetTypeString(), "m_HumanLayerArray", "m_LayerArray");
    RegisterAllowNameConversion(ControllerConstant::GetTypeString(), "m_HumanLayerCount", "m_LayerCount");
    RegisterAllowNameConversion(StateConstant::GetTypeString(), "m_ID", "m_PathID");
    return true;
}();

// Returns false in every case, so a check can log and fail in one return statement. Both buffers
// are bounded: a reason longer than 159 characters is cut, and with the 52 characters around it
// the longest one still fits into message. The arguments must match the format in number and type,
// as with printf.
bool Refuse(const char* format, ...)
{
    char what[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(what, sizeof(what), format, arguments);
    va_end(arguments);
    char message[256];
    std::snprintf(message, sizeof(message), "Controller constant refused: %s; the data is corrupted", what);
    ErrorString(message);
    return false;
}

// The sizes that destinations are checked against; machine is the index of the state machine and
// serves only the messages.
struct MachineCounts
{
    uint32_t machine;
    uint32_t states;
    uint32_t selectors;
};

// States and selectors share one range of numbers: below kSelectorStateBase a destination is a
// state, from there on a selector counted from the base. With 2 selectors, kSelectorStateBase + 1
// passes and kSelectorStateBase + 2 does not. The subtraction cannot wrap, since smaller numbers
// have already returned.
bool IsDestinationSound(uint32_t destination, const MachineCounts& counts)
{
    if (destination < kSelectorStateBase)
        return destination < counts.states;
    return destination - kSelectorStateBase < counts.selectors;
}

// A count of 0 passes even when the array is null. Otherwise the array is tested before an entry
// of it is read.
bool CheckConditions(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions, uint32_t count, const MachineCounts& counts)
{
    for (uint32_t i = 0; i < count; ++i)
        if (conditions.IsNull() || conditions[i].IsNull())
            return Refuse("state machine %u has a missing condition", counts.machine);
    return true;
}

bool CheckTransitions(const OffsetPtr<OffsetPtr<TransitionConstant>>& transitions, uint32_t count, const MachineCounts& counts)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // A missing array is treated like a missing entry, so both end in the same message and
        // neither is dereferenced.
        const TransitionConstant* transition = transitions.IsNull() ? nullptr : transitions[i].Get();
        if (transition == nullptr)
            return Refuse("state machine %u has a missing transition", counts.machine);
        if (!IsDestinationSound(transition->m_DestinationState, counts))
            return Refuse("state machine %u has a transition to %u of %u states and %u selectors", counts.machine,
                          transition->m_DestinationState, counts.states, counts.selectors);
        if (!CheckConditions(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, counts))
            return false;
    }
    return true;
}

// Selector transitions are a type of their own with a differently named destination, so the steps
// of CheckTransitions are repeated here; the conditions are shared.
bool CheckSelector(const SelectorStateConstant* selector, const MachineCounts& counts)
{
    if (selector == nullptr)
        return Refuse("state machine %u has a missing selector", counts.machine);
    for (uint32_t i = 0; i < selector->m_TransitionConstantCount; ++i)
    {
        const SelectorTransitionConstant* transition =
            selector->m_TransitionConstantArray.IsNull() ? nullptr : selector->m_TransitionConstantArray[i].Get();
        if (transition == nullptr)
            return Refuse("state machine %u has a missing selector transition", counts.machine);
        if (!IsDestinationSound(transition->m_Destination, counts))
            return Refuse("state machine %u has a selector transition to %u of %u states and %u selectors", counts.machine,
                          transition->m_Destination, counts.states, counts.selectors);
        if (!CheckConditions(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, counts))
            return false;
    }
    return true;
}

bool CheckBlendTree(const BlendTreeConstant* tree, const MachineCounts& counts)
{
    if (tree == nullptr)
        return Refuse("state machine %u has a missing blend tree", counts.machine);
    for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant* node = tree->m_NodeArray.IsNull() ? nullptr : tree->m_NodeArray[n].Get();
        if (node == nullptr)
            return Refuse("state machine %u has a missing blend-tree node", counts.machine);
        // Children are given as positions in the tree's own node array: with 3 nodes, child 2
        // passes and child 3 is refused.
        for (uint32_t k = 0; k < node->m_ChildCount; ++k)
            if (node->m_ChildIndices.IsNull() || node->m_ChildIndices[k] >= tree->m_NodeCount)
                return Refuse("state machine %u has a blend-tree child outside its %u nodes", counts.machine, tree->m_NodeCount);
    }
    return true;
}

bool CheckState(const StateConstant* state, const StateMachineConstant& machine, const MachineCounts& counts)
{
    if (state == nullptr)
        return Refuse("state machine %u has a missing state", counts.machine);
    // A state holds one blend-tree index for each motion set of its machine. Because of this, the
    // motion set that CheckLayer compares with m_MotionSetCount also fits the index array of every
    // state.
    if (state->m_BlendTreeConstantIndexCount != machine.m_MotionSetCount)
        return Refuse("state machine %u has a state of %u motions for %u motion sets", counts.machine,
                      state->m_BlendTreeConstantIndexCount, machine.m_MotionSetCount);
    for (uint32_t i = 0; i < state->m_BlendTreeConstantIndexCount; ++i)
    {
        const int32_t tree = state->m_BlendTreeConstantIndexArray[i];
        // -1 passes as a motion set without a blend tree. The sign is tested before the cast,
        // which would turn a negative index into a huge one. With 2 trees, -1, 0 and 1 pass, while
        // -2 and 2 are refused.
        if (tree < -1 || (tree >= 0 && uint32_t(tree) >= state->m_BlendTreeConstantCount))
            return Refuse("state machine %u has a state naming blend tree %d of %u", counts.machine, tree, state->m_BlendTreeConstantCount);
    }
    for (uint32_t i = 0; i < state->m_BlendTreeConstantCount; ++i)
        if (!CheckBlendTree(state->m_BlendTreeConstantArray[i].Get(), counts))
            return false;
    return CheckTransitions(state->m_TransitionConstantArray, state->m_TransitionConstantCount, counts);
}

bool CheckStateMachine(const StateMachineConstant* machine, uint32_t index)
{
    if (machine == nullptr)
        return Refuse("state machine %u is missing", index);
    const MachineCounts counts = {index, machine->m_StateConstantCount, machine->m_SelectorStateConstantCount};
    // A machine without states has nothing to start in, so its m_DefaultState is not looked at.
    if (counts.states != 0 && machine->m_DefaultState >= counts.states)
        return Refuse("state machine %u starts in state %u of %u", index, machine->m_DefaultState, counts.states);
    for (uint32_t i = 0; i < counts.states; ++i)
        if (!CheckState(machine->m_StateConstantArray[i].Get(), *machine, counts))
            return false;
    for (uint32_t i = 0; i < counts.selectors; ++i)
        if (!CheckSelector(machine->m_SelectorStateConstantArray[i].Get(), counts))
            return false;
    return CheckTransitions(machine->m_AnyStateTransitionConstantArray, machine->m_AnyStateTransitionConstantCount, counts);
}

bool CheckLayer(const LayerConstant* layer, uint32_t index, const ControllerConstant& constant)
{
    if (layer == nullptr)
        return Refuse("layer %u is missing", index);
    if (layer->m_StateMachineIndex >= constant.m_StateMachineCount)
        return Refuse("layer %u runs state machine %u of %u", index, layer->m_StateMachineIndex, constant.m_StateMachineCount);
    // The test above guards this lookup. A null machine is no failure of the layer:
    // ValidateControllerConstant runs CheckStateMachine first, which has refused it by then.
    const StateMachineConstant* machine = constant.m_StateMachineArray[layer->m_StateMachineIndex].Get();
    if (machine != nullptr && layer->m_StateMachineMotionSetIndex >= machine->m_MotionSetCount)
        return Refuse("layer %u plays motion set %u of %u", index, layer->m_StateMachineMotionSetIndex, machine->m_MotionSetCount);
    return true;
}

uint32_t CountOfKind(const ValueArray& values, uint32_t kind)
{
    switch (kind)
    {
    case kFloatType:        return values.m_FloatCount;
    case kIntType:          return values.m_IntCount;
    // Triggers are kept among the bools, so both kinds are measured against m_BoolCount.
    case kBoolType:
    case kTriggerType:      return values.m_BoolCount;
    case kPositionType:     return values.m_PositionCount;
    case kQuaternionType:   return values.m_QuaternionCount;
    case kScaleType:        return values.m_ScaleCount;
    default:                return UINT32_MAX;     // a kind no array holds: nothing to index
    }
}

bool CheckParameters(const ControllerConstant& constant)
{
    if (constant.m_Values.IsNull() || constant.m_DefaultValues.IsNull())
        return Refuse("the parameter table or its default values are missing");
    const ValueArrayConstant& table = *constant.m_Values;
    for (uint32_t i = 0; i < table.m_Count; ++i)
    {
        const ValueConstant& value = table.m_ValueArray[i];
        const uint32_t count = CountOfKind(*constant.m_DefaultValues, value.m_Type);
        // m_Index is a place within the array of the value's kind, not within the table: with two
        // default floats, a float at 1 passes and a float at 2 is refused, whatever the other
        // kinds hold.
        if (value.m_Index >= count)
            return Refuse("parameter %u of kind %u sits at %u of %u default values", i, value.m_Type, value.m_Index, count);
    }
    return true;
}
}

// The body only refers to the flag; the names are registered by its initialiser. A call from
// elsewhere makes the linker take this object file out of a static library, and the initialiser
// with it.
void ControllerConstant::RegisterControllerNameConversions()
{
    (void)kControllerNameConversionsRegistered;
}

bool ValidateControllerConstant(const ControllerConstant& constant)
{
    for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
        if (!CheckStateMachine(constant.m_StateMachineArray[i].Get(), i))
            return false;
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
        if (!CheckLayer(constant.m_LayerArray[i].Get(), i, constant))
            return false;
    // Reached even with no state machines and no layers, so an empty controller still needs a
    // parameter table and default values.
    return CheckParameters(constant);
}
}

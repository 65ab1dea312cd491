/*
 * Builds and tears down the per-instance records that evaluating a controller and its state
 * machines needs, sized from the read-only constants. Creation runs top down: the controller
 * record counts its machines and values, then makes one workspace and one output per machine, and
 * each workspace makes its blend-tree records per motion set. Capacities come from scanning the
 * blend trees first, so each buffer fits the largest tree. Creators end in RecordOrNull with a
 * success flag and the matching destroy function, so the destroy functions must cope with partly
 * built records. Every record must be destroyed with the allocator that created it.
 */
#include "Runtime/kinetra/BlendTree.h"
#include "Runtime/kinetra/RecordCreation.h"
#include "Runtime/kinetra/StateMachineEvaluation.h"

#include <algorithm>

namespace kinetra
{
namespace
{
// The largest of measure(tree) over every blend tree of every state.
template<class Measure>
uint32_t LargestTree(const StateMachineConstant& constant, Measure measure)
{
    // Stays 0 when there are no states or trees, or all are null. It is a maximum, not a sum:
    // trees measuring 3, 7 and 5 give 7, not 15.
    uint32_t largest = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantCount; ++s)
    {
        const StateConstant* state = constant.m_StateConstantArray[s].Get();
        for (uint32_t t = 0; state != nullptr && t < state->m_BlendTreeConstantCount; ++t)
            if (const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[t].Get())
                largest = std::max(largest, measure(*tree));
    }
    return largest;
}

uint32_t LeafCount(const BlendTreeConstant& tree)
{
    uint32_t leaves = 0;
    for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[n].Get();
        // Any node whose clip ID is not the inner-node marker counts as a leaf. Five entries with
        // two inner nodes and one null give 2.
        leaves += node != nullptr && node->m_ClipID != kBlendTreeInnerNode ? 1 : 0;
    }
    return leaves;
}
}

// The controller passes this as the output capacity of each motion set's blend-tree output.
uint32_t StateMachineLeafCapacity(const StateMachineConstant& constant)
{
    return LargestTree(constant, LeafCount);
}

uint32_t StateMachineNodeCapacity(const StateMachineConstant& constant)
{
    // Takes the raw node count, so inner nodes and null entries are included, unlike in the leaf
    // capacity.
    return LargestTree(constant, [](const BlendTreeConstant& tree) { return tree.m_NodeCount; });
}

// Returns the index of the first state for which any of the three IDs matches, or -1 if none does.
// Array order outranks the kind of ID: if state 0 matches by name and state 2 by full path, the
// result is 0.
int32_t FindState(const StateMachineConstant& constant, uint32_t id)
{
    for (uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
    {
        const StateConstant* state = constant.m_StateConstantArray[i].Get();
        if (state != nullptr && (state->m_FullPathID == id || state->m_PathID == id || state->m_NameID == id))
            return int32_t(i);
    }
    return -1;
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t outputCapacity, RuntimeAllocator& allocator)
{
    StateMachineWorkspace* workspace = AllocateRecord<StateMachineWorkspace>(allocator);
    if (workspace == nullptr)
        return RecordOrNull(workspace, false, "a state-machine workspace", DestroyStateMachineWorkspace, allocator);
    const uint32_t sets = constant.m_MotionSetCount;
    const uint32_t nodes = StateMachineNodeCapacity(constant);
    workspace->m_BlendTreeMemory = AllocateArray<BlendTreeMemory*>(allocator, sets);
    workspace->m_BlendTreeOutput = AllocateArray<BlendTreeOutput*>(allocator, sets);
    workspace->m_BlendTreeWorkspace = AllocateArray<BlendTreeWorkspace*>(allocator, sets);
    bool made = sets == 0 || (workspace->m_BlendTreeMemory != nullptr && workspace->m_BlendTreeOutput != nullptr &&
                              workspace->m_BlendTreeWorkspace != nullptr);
    // The count is set only once all three arrays exist, because the destroy loop indexes all
    // three up to it.
    if (made)
        workspace->m_MotionSetCount = sets;
    for (uint32_t f = 0; made && f < sets; ++f)
    {
        // These use &= rather than &&, so all three creations are attempted even if the first
        // fails; the loop condition then stops before the next set. Destruction still visits every
        // set, which relies on unfilled slots being null.
        made &= (workspace->m_BlendTreeMemory[f] = CreateBlendTreeMemory(allocator)) != nullptr;
        made &= (workspace->m_BlendTreeOutput[f] = CreateBlendTreeOutput(outputCapacity, allocator)) != nullptr;
        made &= (workspace->m_BlendTreeWorkspace[f] = CreateBlendTreeWorkspace(nodes, allocator)) != nullptr;
    }
    return RecordOrNull(workspace, made, "a state-machine workspace", DestroyStateMachineWorkspace, allocator);
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, RuntimeAllocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t f = 0; f < workspace->m_MotionSetCount; ++f)
    {
        DestroyBlendTreeMemory(workspace->m_BlendTreeMemory[f], allocator);
        DestroyBlendTreeOutput(workspace->m_BlendTreeOutput[f], allocator);
        DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspace[f], allocator);
    }
    allocator.Deallocate(workspace->m_BlendTreeMemory);
    allocator.Deallocate(workspace->m_BlendTreeOutput);
    allocator.Deallocate(workspace->m_BlendTreeWorkspace);
    allocator.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, RuntimeAllocator& allocator)
{
    StateMachineOutput* output = AllocateRecord<StateMachineOutput>(allocator);
    bool made = output != nullptr;
    if (made && constant.m_MotionSetCount != 0)
    {
        made = (output->m_MotionSetMixers = AllocateArray<StatePlayable*>(allocator, constant.m_MotionSetCount)) != nullptr;
        // Keeps the count at 0 when the allocation failed, so it never promises mixers that are
        // not there.
        output->m_MotionSetCount = made ? constant.m_MotionSetCount : 0;
    }
    return RecordOrNull(output, made, "a state-machine output", DestroyStateMachineOutput, allocator);
}

void DestroyStateMachineOutput(StateMachineOutput* output, RuntimeAllocator& allocator)
{
    if (output == nullptr)
        return;
    // Frees only the array of pointers; the playables it points to are not destroyed here.
    allocator.Deallocate(output->m_MotionSetMixers);
    allocator.Deallocate(output);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, RuntimeAllocator& allocator)
{
    ControllerWorkspace* workspace = AllocateRecord<ControllerWorkspace>(allocator);
    if (workspace == nullptr)
        return RecordOrNull(workspace, false, "a controller workspace", DestroyControllerWorkspace, allocator);
    const uint32_t machines = constant.m_StateMachineCount;
    // Bools and triggers share one reset array with a byte for each. Four values, two of them
    // bools and one a trigger, give 3.
    uint32_t bools = 0;
    const ValueArrayConstant* values = constant.m_Values.Get();
    for (uint32_t i = 0; values != nullptr && i < values->m_Count; ++i)
    {
        const uint32_t type = values->m_ValueArray[i].m_Type;
        bools += type == kBoolType || type == kTriggerType ? 1 : 0;
    }
    // The timing weights are one array for the whole controller, so it is sized for the machine
    // with the most motion sets: 2, 5 and 1 give 5.
    uint32_t largestMotionSets = 0;
    for (uint32_t m = 0; m < machines; ++m)
        if (const StateMachineConstant* machine = constant.m_StateMachineArray[m].Get())
            largestMotionSets = std::max(largestMotionSets, machine->m_MotionSetCount);
    workspace->m_StateMachineWorkspace = AllocateArray<StateMachineWorkspace*>(allocator, machines);
    workspace->m_StateMachineOutput = AllocateArray<StateMachineOutput*>(allocator, machines);
    workspace->m_TriggerReset = AllocateArray<uint8_t>(allocator, bools);
    workspace->m_MotionSetTimingWeightArray = AllocateArray<float>(allocator, largestMotionSets);
    bool made = (machines == 0 || (workspace->m_StateMachineWorkspace != nullptr && workspace->m_StateMachineOutput != nullptr)) &&
                (bools == 0 || workspace->m_TriggerReset != nullptr) && (largestMotionSets == 0 || workspace->m_MotionSetTimingWeightArray != nullptr);
    if (made)
        workspace->m_StateMachineCount = machines;
    for (uint32_t m = 0; made && m < machines; ++m)
    {
        // A null machine slot falls back to a default-constructed constant, so index m still gets
        // a workspace and an output. It lives for one iteration only, so nothing created from it
        // may keep a pointer to it.
        const StateMachineConstant none;
        const StateMachineConstant* stored = constant.m_StateMachineArray[m].Get();
        const StateMachineConstant& machine = stored != nullptr ? *stored : none;
        StateMachineWorkspace* machineWorkspace = CreateStateMachineWorkspace(machine, StateMachineLeafCapacity(machine), allocator);
        workspace->m_StateMachineWorkspace[m] = machineWorkspace;
        // The output is created only if the workspace succeeded.
        made = machineWorkspace != nullptr && (workspace->m_StateMachineOutput[m] = CreateStateMachineOutput(machine, allocator)) != nullptr;
        if (made)
        {
            // Both pointers are borrowed and shared by all machines. The values belong to the
            // controller constant, which must therefore outlive this workspace, and may be null.
            machineWorkspace->m_ValueConstant = values;
            machineWorkspace->m_TriggerReset = workspace->m_TriggerReset;
        }
    }
    return RecordOrNull(workspace, made, "a controller workspace", DestroyControllerWorkspace, allocator);
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, RuntimeAllocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Machine records go first, since their pointers are read from the arrays freed below. The
    // trigger array is freed once, here, and not by the machine workspaces that point to it.
    for (uint32_t m = 0; m < workspace->m_StateMachineCount; ++m)
    {
        DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[m], allocator);
        DestroyStateMachineOutput(workspace->m_StateMachineOutput[m], allocator);
    }
    allocator.Deallocate(workspace->m_StateMachineWorkspace);
    allocator.Deallocate(workspace->m_StateMachineOutput);
    allocator.Deallocate(workspace->m_TriggerReset);
    allocator.Deallocate(workspace->m_MotionSetTimingWeightArray);
    allocator.Deallocate(workspace);
}
}

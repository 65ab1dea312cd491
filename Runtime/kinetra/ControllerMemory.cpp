/*
 * Builds and frees a controller's constant and the memory made from it. A constant owns its record
 * and two pointer arrays but borrows what they point at, while a memory owns every piece it
 * reaches. CreateControllerMemory follows the constant's counts: state machines first, then layer
 * weights, then parameter values. New pieces are attached to their record before the next
 * allocation, so a creation that fails midway can release exactly what exists so far.
 */
#include "Runtime/kinetra/ControllerMemory.h"
#include "Runtime/kinetra/OffsetPtrArray.h"

namespace kinetra
{
ControllerConstant* CreateControllerConstant(uint32_t layerCount, LayerConstant* const* layers, uint32_t stateMachineCount,
                                             StateMachineConstant* const* stateMachines, ValueArrayConstant* values,
                                             ValueArray* defaultValues, RuntimeAllocator& allocator)
{
    ControllerConstant* constant = AllocateRecord<ControllerConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    // The || stops at the first failure, so the state machine array may still be null when the
    // cleanup below runs.
    if (!PointAt(layerCount, layers, constant->m_LayerArray, allocator) ||
        !PointAt(stateMachineCount, stateMachines, constant->m_StateMachineArray, allocator))
    {
        DestroyControllerConstant(constant, allocator);
        return nullptr;
    }
    constant->m_LayerCount = layerCount;
    constant->m_StateMachineCount = stateMachineCount;
    constant->m_Values.Set(values);
    constant->m_DefaultValues.Set(defaultValues);
    return constant;
}

// Frees the record and its two pointer arrays only. The layers, state machines, values and
// defaults they led to must be released by whoever made them.
void DestroyControllerConstant(ControllerConstant* constant, RuntimeAllocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_LayerArray.Get());
    allocator.Deallocate(constant->m_StateMachineArray.Get());
    allocator.Deallocate(constant);
}

LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, RuntimeAllocator& allocator)
{
    LayerConstant* layer = AllocateRecord<LayerConstant>(allocator);
    if (layer == nullptr)
        return nullptr;
    layer->m_StateMachineIndex = stateMachineIndex;
    layer->m_StateMachineMotionSetIndex = motionSetIndex;
    layer->m_BodyMask.m_Words[1] = layer->m_BodyMask.m_Words[2] = 0;
    layer->m_LayerBlendingMode = 0;
    layer->m_IKPass = true;
    layer->m_SyncedLayerAffectsTiming = false;
    return layer;
}

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, RuntimeAllocator& allocator)
{
    StateMachineMemory* memory = AllocateRecord<StateMachineMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    // Without motion sets the weight array stays null and the count stays 0, so no zero-length
    // allocation is made.
    if (constant.m_MotionSetCount != 0)
    {
        float* weights = AllocateArray<float>(allocator, constant.m_MotionSetCount);
        if (weights == nullptr)
        {
            // Nothing is attached to the record yet, so freeing it alone is enough.
            allocator.Deallocate(memory);
            return nullptr;
        }
        memory->m_MotionSetAutoWeightArray.Set(weights);
        memory->m_MotionSetCount = constant.m_MotionSetCount;
    }
    memory->m_CurrentStateIndex = int32_t(constant.m_DefaultState);
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, RuntimeAllocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    allocator.Deallocate(memory);
}

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, RuntimeAllocator& allocator)
{
    ControllerMemory* memory = AllocateRecord<ControllerMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    bool made = true;
    if (constant.m_StateMachineCount != 0)
    {
        OffsetPtrElement<StateMachineMemory>* machines = AllocateArray<OffsetPtrElement<StateMachineMemory>>(allocator, constant.m_StateMachineCount);
        made = machines != nullptr;
        if (made)
        {
            // The array and its full count are attached before the elements are filled. If machine
            // 1 of 3 fails, DestroyControllerMemory still walks all three and skips the null ones,
            // which relies on new elements starting null.
            memory->m_StateMachineMemory.Set(machines);
            memory->m_StateMachineCount = constant.m_StateMachineCount;
            for (uint32_t i = 0; made && i < constant.m_StateMachineCount; ++i)
            {
                const StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
                // A null entry in the constant still gets a memory, built from a default constant,
                // so indices in both arrays keep matching.
                const StateMachineConstant none;
                StateMachineMemory* state = CreateStateMachineMemory(machine != nullptr ? *machine : none, allocator);
                machines[i].Set(state);
                // A null result ends the loop and, through the flag, skips the layer and value
                // steps too.
                made = state != nullptr;
            }
        }
    }
    if (made && constant.m_LayerCount != 0)
    {
        float* weights = AllocateArray<float>(allocator, constant.m_LayerCount);
        made = weights != nullptr;
        if (made)
        {
            for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
            {
                const LayerConstant* layer = constant.m_LayerArray[i].Get();
                // A missing layer keeps its slot at weight 0, so the weights stay parallel to the
                // constant's layers.
                weights[i] = layer != nullptr ? layer->m_DefaultWeight : 0.0f;
            }
            memory->m_LayerWeights.Set(weights);
            memory->m_LayerCount = constant.m_LayerCount;
        }
    }
    if (made)
    {
        const ValueArrayConstant none;
        const ValueArrayConstant* parameters = constant.m_Values.Get();
        // Made even when the controller has no parameters, so m_Values is never null in a memory
        // that is returned.
        ValueArray* values = CreateValueArray(parameters != nullptr ? *parameters : none, allocator);
        made = values != nullptr;
        if (made)
        {
            memory->m_Values.Set(values);
            // The defaults are copied into the memory's own array, so later changes to its
            // parameters leave the controller's defaults alone.
            if (!constant.m_DefaultValues.IsNull())
                ValueArrayCopy(*constant.m_DefaultValues, *values);
        }
    }
    if (made)
        return memory;
    DestroyControllerMemory(memory, allocator);
    return nullptr;
}

// Takes finished memories and the partial ones of a failed creation. A CopyBlob copy must not come
// here: its parts lie inside one block and have no allocations of their own.
void DestroyControllerMemory(ControllerMemory* memory, RuntimeAllocator& allocator)
{
    if (memory == nullptr)
        return;
    // The machines go before the pointer array they are reached through, and the record goes last
    // because it holds the offsets read here.
    for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), allocator);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    allocator.Deallocate(memory->m_LayerWeights.Get());
    allocator.Deallocate(memory->m_StateMachineMemory.Get());
    allocator.Deallocate(memory);
}
}

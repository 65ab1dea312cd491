// Controller memories as created from a controller's layers, state machines and parameters, and
// their blob copies compared field by field with their sources.
#include "Runtime/kinetra/ControllerMemory.h"
#include "Runtime/kinetra/CopyBlob.h"
#include "Runtime/kinetra/TestFixtures/CountingAllocator.h"

#include <gtest/gtest.h>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// Two layers (default weights 1 and 0.5), two state machines (default states 3 and 0, two and no
// motion sets), parameters float 2.5 and bool true by default.
class ControllerMemoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Layers[0] = CreateLayerConstant(0, 0, m_Allocator);
        m_Layers[1] = CreateLayerConstant(1, 0, m_Allocator);
        m_Layers[0]->m_DefaultWeight = 1.0f;
        m_Layers[1]->m_DefaultWeight = 0.5f;
        m_Machines[0].m_DefaultState = 3;
        m_Machines[0].m_MotionSetCount = 2;
        // This local array ends with SetUp. The constant stays usable because it keeps the
        // pointers in an array of its own.
        StateMachineConstant* machines[] = {&m_Machines[0], &m_Machines[1]};
        m_Parameters = CreateValueArrayConstant(kFloatType, 2, m_Allocator);
        // Both parameters were created as floats. The second is retyped before the value array is
        // made, because that array is sized from these entries: one float and one bool.
        m_Parameters->m_ValueArray[1].m_Type = kBoolType;
        // The index counts within a type, so the first bool is at 0 although it is the second
        // parameter.
        m_Parameters->m_ValueArray[1].m_Index = 0;
        m_Defaults = CreateValueArray(*m_Parameters, m_Allocator);
        m_Defaults->m_FloatValues[0] = 2.5f;
        m_Defaults->m_BoolValues[0] = true;
        m_Constant = CreateControllerConstant(2, m_Layers, 2, machines, m_Parameters, m_Defaults, m_Allocator);
    }
    void TearDown() override
    {
        // The constant releases only its own record and pointer arrays, so the parts it borrowed
        // are freed one by one after it.
        DestroyControllerConstant(m_Constant, m_Allocator);
        DestroyValueArray(m_Defaults, m_Allocator);
        DestroyValueArrayConstant(m_Parameters, m_Allocator);
        for (LayerConstant* layer : m_Layers)
            m_Allocator.Deallocate(layer);
        // Checked after every test in the fixture, so a test that forgets to destroy what it made
        // from m_Allocator fails here.
        EXPECT_EQ(0u, m_Allocator.GetOutstanding());
    }

    CountingAllocator       m_Allocator;
    LayerConstant*          m_Layers[2] = {};
    // Plain members that no allocator handed out, so nothing may deallocate them. Entry 1 is left
    // at its defaults.
    StateMachineConstant    m_Machines[2];
    ValueArrayConstant*     m_Parameters = nullptr;
    ValueArray*             m_Defaults = nullptr;
    ControllerConstant*     m_Constant = nullptr;
};

TEST_F(ControllerMemoryTest, TheConstantPointsAtTheCallersParts)
{
    ASSERT_NE(nullptr, m_Constant);
    EXPECT_EQ(2u, m_Constant->m_LayerCount);
    // Comparing addresses, not contents, shows that the parts are referenced and not copied.
    EXPECT_EQ(m_Layers[1], m_Constant->m_LayerArray[1].Get());
    EXPECT_EQ(&m_Machines[0], m_Constant->m_StateMachineArray[0].Get());
    EXPECT_EQ(m_Parameters, m_Constant->m_Values.Get());
    EXPECT_EQ(m_Defaults, m_Constant->m_DefaultValues.Get());
    const LayerConstant& layer = *m_Layers[1];
    EXPECT_EQ(1u, layer.m_StateMachineIndex);
    EXPECT_EQ(0u, layer.m_StateMachineMotionSetIndex);
    EXPECT_TRUE(layer.m_IKPass);
    EXPECT_FALSE(layer.m_SyncedLayerAffectsTiming);
    EXPECT_EQ(0, layer.m_LayerBlendingMode);
    EXPECT_TRUE(layer.m_SkeletonMask.IsNull());

    // A null entry has to stay null instead of becoming an offset to somewhere, and a count of
    // zero has to leave the whole array null.
    LayerConstant* withNull[] = {m_Layers[0], nullptr};
    ControllerConstant* sparse = CreateControllerConstant(2, withNull, 0, nullptr, nullptr, nullptr, m_Allocator);
    EXPECT_TRUE(sparse->m_LayerArray[1].IsNull());
    EXPECT_TRUE(sparse->m_StateMachineArray.IsNull());
    DestroyControllerConstant(sparse, m_Allocator);
}

TEST_F(ControllerMemoryTest, AMemoryStartsAtTheDefaults)
{
    ControllerMemory* memory = CreateControllerMemory(*m_Constant, m_Allocator);
    ASSERT_NE(nullptr, memory);
    ASSERT_EQ(2u, memory->m_LayerCount);
    EXPECT_EQ(1.0f, memory->m_LayerWeights[0]);
    EXPECT_EQ(0.5f, memory->m_LayerWeights[1]);
    EXPECT_EQ(2.5f, memory->m_Values->m_FloatValues[0]);
    EXPECT_TRUE(memory->m_Values->m_BoolValues[0]);
    ASSERT_EQ(2u, memory->m_StateMachineCount);
    // Machine 0 is the one given non-default settings, so state 3 here can only have come from its
    // constant.
    const StateMachineMemory& first = *memory->m_StateMachineMemory[0];
    EXPECT_EQ(3, first.m_CurrentStateIndex);
    // In both transition indices -1 stands for no transition, since 0 is a valid index.
    EXPECT_EQ(-1, first.m_TransitionIndex);
    EXPECT_EQ(-1, first.m_TransitionSourceStateIndex);
    EXPECT_EQ(1, first.m_TransitionType);
    ASSERT_EQ(2u, first.m_MotionSetCount);
    EXPECT_EQ(0.0f, first.m_MotionSetAutoWeightArray[1]);
    EXPECT_FALSE(first.m_InTransition);
    // Machine 1 has no motion sets, so its memory exists but its weight array was never allocated.
    EXPECT_TRUE(memory->m_StateMachineMemory[1]->m_MotionSetAutoWeightArray.IsNull());
    DestroyControllerMemory(memory, m_Allocator);
}

TEST_F(ControllerMemoryTest, AControllerWithoutParametersHasAnEmptyValueArray)
{
    ControllerConstant* bare = CreateControllerConstant(0, nullptr, 0, nullptr, nullptr, nullptr, m_Allocator);
    ControllerMemory* memory = CreateControllerMemory(*bare, m_Allocator);
    ASSERT_NE(nullptr, memory);
    // The value array itself is present and can be dereferenced; only its counts are zero and its
    // per-type arrays null.
    const ValueArray& values = *memory->m_Values;
    EXPECT_EQ(0u, values.m_BoolCount + values.m_IntCount + values.m_FloatCount + values.m_PositionCount + values.m_QuaternionCount + values.m_ScaleCount);
    EXPECT_TRUE(values.m_BoolValues.IsNull() && values.m_FloatValues.IsNull() && values.m_ScaleValues.IsNull());
    EXPECT_TRUE(memory->m_LayerWeights.IsNull() && memory->m_StateMachineMemory.IsNull());
    DestroyControllerMemory(memory, m_Allocator);
    DestroyControllerConstant(bare, m_Allocator);
}

// Repeats the creation with 0, 1, 2 and more allocations granted until one succeeds, so every
// allocation in turn is the one that fails. With 3 granted, the record, the pointer array and
// machine 0 are made, then its weights fail: machine 0 is freed on the spot and the other two by
// DestroyControllerMemory.
TEST_F(ControllerMemoryTest, AFailedAllocationLeavesNothingAllocated)
{
    size_t granted = 0;
    for (;; ++granted)
    {
        // A fresh allocator per round counts only that attempt's allocations; the constant it
        // reads belongs to m_Allocator.
        CountingAllocator failing(granted);
        ControllerMemory* memory = CreateControllerMemory(*m_Constant, failing);
        if (memory != nullptr)
        {
            DestroyControllerMemory(memory, failing);
            EXPECT_EQ(0u, failing.GetOutstanding());
            break;
        }
        EXPECT_EQ(0u, failing.GetOutstanding()) << granted;
    }
    // The exact number guards the loop itself: an allocation added to or dropped from the creation
    // changes it.
    EXPECT_EQ(9u, granted);     // memory, pointers, two machines and one auto-weight array, layer weights, values and two kinds
}

TEST_F(ControllerMemoryTest, ABlobCopyEqualsItsSourceAndIsIndependent)
{
    ControllerMemory* memory = CreateControllerMemory(*m_Constant, m_Allocator);
    StateMachineMemory& machine = *memory->m_StateMachineMemory[0];
    // These fields are moved off their starting values, so a copy that merely held a newly created
    // memory's defaults would not pass.
    machine.m_NextStateIndex = 5;
    machine.m_TransitionTime = 0.75f;
    machine.m_InDynamicTransition = true;
    machine.m_FixedTransition = true;
    machine.m_MotionSetAutoWeightArray[1] = 0.25f;
    memory->m_FirstEval = 1;
    memory->m_InPlayback = true;

    BlobAllocator blob;
    size_t size = 0;
    ControllerMemory* copy = CopyBlob(*memory, blob, &size);
    ASSERT_NE(nullptr, copy);
    // CopyBlob measures first and asks the allocator once, so the record and all its parts share a
    // single block.
    EXPECT_EQ(1u, blob.GetBlockCount());
    ASSERT_EQ(2u, copy->m_StateMachineCount);
    const StateMachineMemory& copied = *copy->m_StateMachineMemory[0];
    EXPECT_EQ(3, copied.m_CurrentStateIndex);
    EXPECT_EQ(5, copied.m_NextStateIndex);
    EXPECT_EQ(-1, copied.m_TransitionIndex);
    EXPECT_EQ(1, copied.m_TransitionType);
    EXPECT_EQ(0.75f, copied.m_TransitionTime);
    // m_InTransition stays false between flags that are true, which would expose flags written or
    // read in the wrong order.
    EXPECT_TRUE(copied.m_InDynamicTransition && copied.m_FixedTransition && !copied.m_InTransition);
    EXPECT_EQ(0.25f, copied.m_MotionSetAutoWeightArray[1]);
    // The machine without motion sets has to survive the copy as well, reached through its own
    // element.
    EXPECT_EQ(0u, copy->m_StateMachineMemory[1]->m_MotionSetCount);
    EXPECT_EQ(0.5f, copy->m_LayerWeights[1]);
    EXPECT_EQ(2.5f, copy->m_Values->m_FloatValues[0]);
    EXPECT_TRUE(copy->m_Values->m_BoolValues[0]);
    EXPECT_EQ(1, copy->m_FirstEval);
    EXPECT_TRUE(copy->m_InPlayback);
    // An offset still leading to the source's memory would give correct values above, so the
    // addresses are checked against the block's range.
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(copy);
    for (const void* part : {static_cast<const void*>(&copied), static_cast<const void*>(copy->m_Values.Get()),
                             static_cast<const void*>(copy->m_LayerWeights.Get())})
        EXPECT_TRUE(part >= begin && part < begin + size) << "every part inside the one copied block";

    // Writes to three separate pieces of the copy, a machine, the layer weights and the values.
    // The source must keep 5, 1 and 2.5, which it would not if any of them were shared.
    copy->m_StateMachineMemory[0]->m_NextStateIndex = 9;
    copy->m_LayerWeights[0] = 0.0f;
    copy->m_Values->m_FloatValues[0] = -1.0f;
    EXPECT_EQ(5, machine.m_NextStateIndex);
    EXPECT_EQ(1.0f, memory->m_LayerWeights[0]);
    EXPECT_EQ(2.5f, memory->m_Values->m_FloatValues[0]);
    // Only the source is destroyed this way; the copy's single block came from the blob allocator.
    DestroyControllerMemory(memory, m_Allocator);
}
}

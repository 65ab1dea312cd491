/*
 * Builds one-state controllers with BuildSingleClipController and checks the records it returns
 * field by field. The fixture makes a parameter-only source controller in its own blob, while each
 * test gives the builder a second blob, so the result's records come from a different allocator
 * than the source's. One test follows the tree from layer to state machine to state to blend tree
 * leaf and then compares the copied parameters; the other covers a source with no parameter table
 * at all.
 */
#include "Runtime/Animation/Animator/AnimatorClipSampling.h"

#include "Runtime/Animation/TestFixtures/AnimationClipTest.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/ControllerMemory.h"
#include "Runtime/kinetra/ValueArray.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace
{
class SingleClipControllerTest : public AnimationClipTest
{
protected:
    // An animator's controller whose parameters are three floats, defaults 0.25, 0.5 and 0.75,
    // and a bool after them.
    kinetra::ControllerConstant* MakeSource()
    {
        using namespace kinetra;
        // All four entries start as floats, and the last is turned into a bool below, which leaves
        // three floats and one bool.
        ValueArrayConstant* values = CreateValueArrayConstant(kFloatType, 4, m_Allocator);
        for (uint32_t i = 0; i < 4; ++i)
            values->m_ValueArray[i].m_ID = 100 + i;
        values->m_ValueArray[3].m_Type = kBoolType;
        // The index counts within the entry's own type, so the first bool is 0 although it is the
        // fourth entry.
        values->m_ValueArray[3].m_Index = 0;
        // Comes after the type change, because the array is sized from the layout: made earlier it
        // would hold four floats and no bool to set.
        ValueArray* defaults = CreateValueArray(*values, m_Allocator);
        const float floats[] = {0.25f, 0.5f, 0.75f};
        for (uint32_t i = 0; i < defaults->m_FloatCount && i < 3; ++i)
            defaults->m_FloatValues[i] = floats[i];
        defaults->m_BoolValues[0] = true;
        // No layers or machines are passed: the builder takes only the values and defaults from
        // its source.
        return CreateControllerConstant(0, nullptr, 0, nullptr, values, defaults, m_Allocator);
    }

    // Declared before m_Allocator, which is constructed on it; members are initialised in
    // declaration order and destroyed in reverse.
    kinetra::BlobAllocator m_Blob{kMemAnimation};
    kinetra::BlobRuntimeAllocator m_Allocator{m_Blob};
};

TEST_F(SingleClipControllerTest, PlaysClipZeroInOneLoopingStateNamedAfterTheClip)
{
    AnimationClip& clip = MakeClip();
    clip.SetName("Run");
    kinetra::BlobAllocator blob(kMemAnimation);
    kinetra::BlobRuntimeAllocator allocator(blob);
    const kinetra::ControllerConstant* constant = BuildSingleClipController(clip, *MakeSource(), allocator);
    ASSERT_NE(constant, nullptr);
    EXPECT_TRUE(kinetra::ValidateControllerConstant(*constant));
    // One hash serves name, path and full path, since the builder assigns all three from the
    // clip's name.
    const uint32_t runHash = 0x683be220u;      // CRC-32 of "Run", by an independent script

    ASSERT_EQ(constant->m_LayerCount, 1u);
    const kinetra::LayerConstant& layer = *constant->m_LayerArray[0];
    EXPECT_EQ(layer.m_StateMachineIndex, 0u);
    EXPECT_EQ(layer.m_StateMachineMotionSetIndex, 0u);
    EXPECT_EQ(layer.m_BodyMask.m_Words[0], 0xFFFFFFFFu);
    EXPECT_EQ(layer.m_BodyMask.m_Words[1], 0xFFFFFFFFu);
    EXPECT_EQ(layer.m_BodyMask.m_Words[2], 0x3u);
    EXPECT_TRUE(layer.m_SkeletonMask.IsNull());
    EXPECT_EQ(layer.m_LayerBlendingMode, 0);
    EXPECT_TRUE(layer.m_IKPass);
    EXPECT_FALSE(layer.m_SyncedLayerAffectsTiming);

    ASSERT_EQ(constant->m_StateMachineCount, 1u);
    const kinetra::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    EXPECT_EQ(machine.m_StateConstantCount, 1u);
    EXPECT_EQ(machine.m_AnyStateTransitionConstantCount, 0u);
    EXPECT_EQ(machine.m_SelectorStateConstantCount, 0u);
    EXPECT_EQ(machine.m_DefaultState, 0u);
    EXPECT_EQ(machine.m_MotionSetCount, 1u);

    const kinetra::StateConstant& state = *machine.m_StateConstantArray[0];
    EXPECT_EQ(state.m_NameID, runHash);
    EXPECT_EQ(state.m_PathID, runHash);
    EXPECT_EQ(state.m_FullPathID, runHash);
    EXPECT_EQ(state.m_TagID, 0u);
    EXPECT_EQ(state.m_SpeedParamID, 0u);
    EXPECT_EQ(state.m_TransitionConstantCount, 0u);
    EXPECT_EQ(state.m_Speed, 1.0f);
    EXPECT_EQ(state.m_CycleOffset, 0.0f);
    EXPECT_TRUE(state.m_IKOnFeet);
    EXPECT_TRUE(state.m_WriteDefaultValues);
    EXPECT_TRUE(state.m_Loop);
    EXPECT_FALSE(state.m_Mirror);
    ASSERT_EQ(state.m_BlendTreeConstantIndexCount, 1u);
    EXPECT_EQ(state.m_BlendTreeConstantIndexArray[0], 0);
    const kinetra::BlendTreeConstant* tree = kinetra::GetStateBlendTree(state, 0);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->m_NodeCount, 1u);
    const kinetra::BlendTreeNodeConstant& leaf = *tree->m_NodeArray[0];
    // Clip 0 is the only index that fits, as SampleClip binds the controller to an array of one
    // clip.
    EXPECT_EQ(leaf.m_ClipID, 0u);
    EXPECT_EQ(leaf.m_Duration, 1.0f);
    EXPECT_EQ(leaf.m_ChildCount, 0u);

    // The parameters are the source's: same entries in order, its defaults.
    const kinetra::ValueArrayConstant& values = *constant->m_Values;
    ASSERT_EQ(values.m_Count, 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(values.m_ValueArray[i].m_ID, 100 + i);
    EXPECT_EQ(values.m_ValueArray[3].m_Type, uint32_t(kinetra::kBoolType));
    const kinetra::ValueArray& defaults = *constant->m_DefaultValues;
    // The count shows that the typed layout was copied too: four entries, but three floats and one
    // bool.
    ASSERT_EQ(defaults.m_FloatCount, 3u);
    EXPECT_EQ(defaults.m_FloatValues[0], 0.25f);
    EXPECT_EQ(defaults.m_FloatValues[2], 0.75f);
    ASSERT_EQ(defaults.m_BoolCount, 1u);
    EXPECT_TRUE(defaults.m_BoolValues[0]);
}

TEST_F(SingleClipControllerTest, AControllerWithoutParametersGivesAnEmptyTable)
{
    AnimationClip& clip = MakeClip();
    clip.SetName("Idle");
    // A default-constructed source has no value table, so the builder takes its other branch and
    // creates one of zero entries.
    kinetra::ControllerConstant source;
    kinetra::BlobAllocator blob(kMemAnimation);
    kinetra::BlobRuntimeAllocator allocator(blob);
    const kinetra::ControllerConstant* constant = BuildSingleClipController(clip, source, allocator);
    ASSERT_NE(constant, nullptr);
    // The table must exist even when empty, since the builder creates the defaults from it.
    ASSERT_FALSE(constant->m_Values.IsNull());
    EXPECT_EQ(constant->m_Values->m_Count, 0u);
    // The length 4 leaves out the terminating zero, so zlib hashes the same characters as the
    // builder.
    EXPECT_EQ(constant->m_StateMachineArray[0]->m_StateConstantArray[0]->m_NameID, uint32_t(crc32(0, reinterpret_cast<const Bytef*>("Idle"), 4)));
}
} // namespace

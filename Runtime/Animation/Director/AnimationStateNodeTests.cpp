#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationTreeArena.h"
#include "Runtime/kinetra/BlendTree.h"

#include <gtest/gtest.h>

using namespace kinetra;

namespace
{
// A state's mixer as a state machine finds it: a clip at input 0, an empty slot at 1, a pose at 2
// and another clip at 3, with the given weights.
class AnimationStateNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        arena = AnimationTreeArena::Create();
        arena->Hold();
        mixer = arena->NewNode<AnimationMixerPlayable>();
        first = arena->NewNode<AnimationClipPlayable>();
        pose = arena->NewNode<AnimationPosePlayable>(false);
        second = arena->NewNode<AnimationClipPlayable>();
        ASSERT_TRUE(AnimationPlayable::Connect(first, mixer, -1, -1));
        ASSERT_TRUE(AnimationPlayable::Connect(nullptr, mixer, -1, -1));
        ASSERT_TRUE(AnimationPlayable::Connect(pose, mixer, -1, -1));
        ASSERT_TRUE(AnimationPlayable::Connect(second, mixer, -1, -1));
        ASSERT_EQ(4, mixer->GetInputCount());
    }
    void TearDown() override
    {
        mixer->DestroyTree();
        arena->Release();
    }
    void Weigh(float a, float b, float c, float d)
    {
        const float weights[] = {a, b, c, d};
        for (int i = 0; i < 4; ++i)
            mixer->SetInputWeight(i, weights[i]);
    }
    StatePlayable& Node() { return mixer->GetStateNode(); }

    AnimationTreeArena* arena = nullptr;
    AnimationMixerPlayable* mixer = nullptr;
    AnimationClipPlayable* first = nullptr;
    AnimationPosePlayable* pose = nullptr;
    AnimationClipPlayable* second = nullptr;
};
} // namespace

// An input is found as the node of its playable; an empty slot and an index beyond the inputs
// find none.
TEST_F(AnimationStateNodeTest, FindsTheInputsItHolds)
{
    EXPECT_EQ(&first->GetStateNode(), Node().FindInput(0));
    EXPECT_EQ(nullptr, Node().FindInput(1));
    EXPECT_EQ(&pose->GetStateNode(), Node().FindInput(2));
    EXPECT_EQ(nullptr, Node().FindInput(4));
    EXPECT_EQ(nullptr, Node().FindInput(-1));
}

// Only the clip inputs take a message code, by whether they weigh more than 0.
TEST_F(AnimationStateNodeTest, MarksItsClipInputsByTheirWeights)
{
    Weigh(0.25f, 0.0f, 1.0f, 0.0f);
    Node().MarkClipInputs(kStateMessageUpdated, kStateMessageExited);
    EXPECT_EQ(uint32_t(kStateMessageUpdated), first->GetMessageCode());
    EXPECT_EQ(uint32_t(kStateMessageExited), second->GetMessageCode());
    EXPECT_EQ(uint32_t(kStateMessageNone), pose->GetStateNode().GetMessageCode());
}

// A state's leaves weigh their inputs, every other input weighs 0: a free leaf record and one
// beyond the inputs are passed over, a pose weighs as a clip does, a clip plays the leaf as its
// state sets it.
TEST_F(AnimationStateNodeTest, WeighsTheLeavesOfItsStateAndNothingElse)
{
    Weigh(0.5f, 0.25f, 1.0f, 0.75f);
    BlendTreeLeaf leaves[4];
    leaves[0].m_Weight = 0.6f;
    leaves[0].m_LeafNumber = 3;
    leaves[0].m_TimeScale = 2.0f;
    leaves[0].m_Mirror = true;
    leaves[0].m_CycleOffset = 0.25f;
    leaves[1].m_Weight = 0.3f;
    leaves[1].m_ClipIndex = 1;
    leaves[1].m_LeafNumber = 2;
    leaves[2].m_Weight = 0.9f;
    leaves[2].m_ClipIndex = -1;
    leaves[3].m_Weight = 0.8f;
    leaves[3].m_ClipIndex = 2;
    leaves[3].m_LeafNumber = 4;
    ClipPlayableLeaf state;
    state.m_LeafSpeed = 1.5f;
    state.m_Mirror = true;
    state.m_CycleOffset = 0.125f;
    state.m_FullPathID = 77;
    EXPECT_TRUE(Node().SetLeafInputs(leaves, 4, state));
    const float weights[] = {0.0f, 0.0f, 0.3f, 0.6f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(weights[i], mixer->GetInputWeight(i)) << i;
    const ClipPlayableLeaf& played = second->GetLeaf();
    EXPECT_EQ(3.0f, played.m_LeafSpeed);
    EXPECT_FALSE(played.m_Mirror) << "mirrored twice";
    EXPECT_EQ(0.875f, played.m_CycleOffset);                    // 0.25 + 0.125 + half a cycle
    EXPECT_EQ(77u, played.m_FullPathID);

    leaves[0].m_Weight = leaves[1].m_Weight = 0.0f;
    EXPECT_FALSE(Node().SetLeafInputs(leaves, 4, state));
    EXPECT_FALSE(Node().HasWeightedInput());
}

// Every clip input is timed by its state from then on and marked by its weight: with the code
// when it weighs more than 0, none when it does not, whatever it was marked before.
TEST_F(AnimationStateNodeTest, FramesItsClipInputsAndMarksThemByTheirWeights)
{
    struct Case
    {
        float firstWeight, secondWeight;
        uint32_t firstBefore, secondBefore;
        uint32_t firstAfter, secondAfter;
    };
    const Case cases[] = {
        {1.0f, 0.0f, kStateMessageNone, kStateMessageNone, kStateMessageEntered, kStateMessageNone},
        {0.5f, 0.5f, kStateMessageNone, kStateMessageExited, kStateMessageEntered, kStateMessageEntered},
        {0.0f, 0.2f, kStateMessageUpdated, kStateMessageNone, kStateMessageNone, kStateMessageEntered},
    };
    for (const Case& c : cases)
    {
        Weigh(c.firstWeight, 0.0f, 1.0f, c.secondWeight);
        first->SetMessageCode(c.firstBefore);
        second->SetMessageCode(c.secondBefore);
        first->SetTime(3.0);
        second->SetTime(2.0);
        ClipPlayableFrame frame;
        Node().SetClipFrames(0.5f, 0.25f, frame, kStateMessageEntered);
        EXPECT_EQ(c.firstAfter, first->GetMessageCode()) << c.firstWeight;
        EXPECT_EQ(c.secondAfter, second->GetMessageCode()) << c.secondWeight;
        // Without a clip a clip playable's length is 0: its times in seconds are 0.
        EXPECT_EQ(0.0, first->GetTime());
        EXPECT_EQ(0.0f, second->GetPreviousTime());
    }
}

#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationTreeArena.h"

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

// Clearing leaves every input at 0 and nothing weighted; a leaf's input then weighs its weight
// and plays its settings.
TEST_F(AnimationStateNodeTest, ClearsAndSetsTheWeightsOfItsInputs)
{
    Weigh(0.5f, 0.25f, 1.0f, 0.75f);
    EXPECT_TRUE(Node().HasWeightedInput());
    Node().ClearInputWeights();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0.0f, mixer->GetInputWeight(i)) << i;
    EXPECT_FALSE(Node().HasWeightedInput());

    ClipPlayableLeaf leaf;
    leaf.m_FullPathID = 77;
    Node().SetLeafInput(3, 0.6f, leaf);
    EXPECT_EQ(0.6f, mixer->GetInputWeight(3));
    EXPECT_TRUE(Node().HasWeightedInput());
    Node().SetLeafInput(2, 0.3f, leaf);
    EXPECT_EQ(0.3f, mixer->GetInputWeight(2)) << "a pose weighs as a clip does";
}

// Every clip input is timed by its state from then on; one still marked none gets the code when
// it weighs more than 0, one already marked keeps its code.
TEST_F(AnimationStateNodeTest, FramesItsClipInputsAndMarksTheUnmarkedWeightedOnes)
{
    struct Case
    {
        float firstWeight, secondWeight;
        uint32_t firstBefore, secondBefore;
        uint32_t firstAfter, secondAfter;
    };
    const Case cases[] = {
        {1.0f, 0.0f, kStateMessageNone, kStateMessageNone, kStateMessageEntered, kStateMessageNone},
        {0.5f, 0.5f, kStateMessageNone, kStateMessageExited, kStateMessageEntered, kStateMessageExited},
        {0.0f, 0.2f, kStateMessageUpdated, kStateMessageNone, kStateMessageUpdated, kStateMessageEntered},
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

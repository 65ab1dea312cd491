#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/TestFixtures/SmallControllerPlayableTest.h"

#include <gtest/gtest.h>

namespace
{
// The small controller's playable: its layer mixer and the base layer's mixer.
using ControllerPlayableTreeTest = SmallControllerPlayableTest;
} // namespace

// An input set anywhere in the tree leaves it dirty until the next clearing walk, however many
// clearings with no input set came between: an input set on the base layer's mixer, then on the
// layer mixer, then on the mixer again after two clearings of a clean tree.
TEST_F(ControllerPlayableTreeTest, AnInputSetAfterAnyClearingsMakesTheTreeDirtyUntilTheNextClearing)
{
    AnimationLayerMixerPlayable* layers = playable.GetLayerMixer();
    AnimationMixerPlayable* mixer = playable.GetLayerMotionMixer(0);
    ASSERT_TRUE(layers != nullptr && mixer != nullptr);
    const AnimationPlayableContext context;
    playable.ClearDirty(context, nullptr);
    EXPECT_FALSE(playable.IsDirty());

    AnimationPlayable* const targets[] = {mixer, layers, mixer};
    for (int step = 0; step < 3; ++step)
    {
        SCOPED_TRACE(testing::Message() << "step " << step);
        for (int clean = 0; clean < step; ++clean)
            playable.ClearDirty(context, nullptr);
        AnimationPlayable& target = *targets[step];
        const int port = target.GetInputCount();
        AnimationPlayable* input = new AnimationPlayable();
        ASSERT_TRUE(Playable::Connect(input, &target, -1, -1));
        EXPECT_TRUE(playable.IsDirty());
        playable.ClearDirty(context, nullptr);
        EXPECT_FALSE(playable.IsDirty());
        Playable::Disconnect(&target, port);
        input->DestroyTree();
    }
}

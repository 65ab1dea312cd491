#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Animation/Clips/FiringChangeStamp.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/TestFixtures/SmallControllerPlayableTest.h"
#include "Runtime/kinetra/ControllerMemory.h"
#include "Runtime/kinetra/CopyBlob.h"

#include <gtest/gtest.h>

namespace
{
// The small controller's playable: its layer mixer and the base layer's mixer.
using ControllerPlayableTreeTest = SmallControllerPlayableTest;

// The memory's first-evaluation mark: 0 before time first moves, 1 while the first evaluation's
// messages are pending, 2 after.
class FirstEvaluationMarkTest : public SmallControllerPlayableTest
{
protected:
    int32_t Mark() const { return playable.GetMemory() != nullptr ? int32_t(playable.GetMemory()->m_FirstEval) : -1; }
    // A copy of the memory with the mark set to mark, as a recording holds it.
    const kinetra::ControllerMemory* Recorded(int32_t mark, size_t& size)
    {
        kinetra::ControllerMemory* copy = kinetra::CopyBlob(*playable.GetMemory(), recording, &size);
        copy->m_FirstEval = mark;
        return copy;
    }

    kinetra::BlobAllocator recording;
    kinetra::HeapRuntimeAllocator heap;
};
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

// The mark after each step, from a memory whose first evaluation was over: the end of a frame
// finishes a pending first evaluation whatever memory the playable holds by then, a recording's
// played back in the block the playable had (its mark 1 or 0) or a new memory of a rebuild.
TEST_F(FirstEvaluationMarkTest, AFrameEndFinishesThePendingFirstEvaluationOfWhateverMemoryIsHeld)
{
    enum Step { kFinish, kAdvance, kStill, kPlayBackPending, kPlayBackUnstarted, kRebuild };
    struct Case { Step step; int32_t mark; };
    const Case cases[] = {
        {kFinish, 0},               // time has not moved: nothing to finish
        {kStill, 0},                // nor does an advance by no time start it
        {kAdvance, 1},
        {kFinish, 2},
        {kFinish, 2},
        {kPlayBackPending, 1},      // a recorded memory whose first evaluation was pending
        {kFinish, 2},
        {kPlayBackUnstarted, 0},
        {kFinish, 0},
        {kAdvance, 1},
        {kFinish, 2},
        {kRebuild, 0},              // a new memory
        {kAdvance, 1},
        {kFinish, 2},
    };
    ASSERT_TRUE(playable.CopyMemoryTo(heap));
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "step " << index++);
        size_t size = 0;
        const kinetra::ControllerMemory* recorded = nullptr;
        switch (c.step)
        {
        case kFinish: playable.FinishFirstEvaluation(); break;
        case kAdvance: playable.AdvanceFromAnimator(0.1f, false); break;
        case kStill: playable.AdvanceFromAnimator(0.0f, false); break;
        case kPlayBackPending:
        case kPlayBackUnstarted:
            recorded = Recorded(c.step == kPlayBackPending ? 1 : 0, size);
            ASSERT_TRUE(playable.EnterPlayback(*recorded, size, heap));
            break;
        case kRebuild:
            playable.SetAnimatorController(nullptr);
            playable.SetAnimatorController(controller);
            break;
        }
        EXPECT_EQ(c.mark, Mark());
    }
}

// An animator keeps whether its controller playables have behaviours until the firing-change
// stamp moves: setting the behaviours up and releasing them each move it.
TEST_F(ControllerPlayableTreeTest, SettingUpAndReleasingBehavioursMoveTheFiringChangeStamp)
{
    const uint32_t before = GetFiringChangeStamp();
    playable.SetupBehaviours(nullptr);
    const uint32_t setUp = GetFiringChangeStamp();
    EXPECT_NE(before, setUp);
    playable.ReleaseBehaviours();
    EXPECT_NE(setUp, GetFiringChangeStamp());
}

#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/kinetra/TestFixtures/SmallController.h"

#include <gtest/gtest.h>

namespace
{
// A controller playable of the small controller: its layer mixer and the base layer's mixer.
class ControllerPlayableTreeTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        if (Object::ClassIDToRTTI(AnimatorController::GetClassIDStatic()) == nullptr)
        {
            RuntimeAnimatorController::RegisterClassA();
            AnimatorController::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        controller = Produce<AnimatorController>();
        controller->SetController(*kinetra_test::MakeSmallController(blob), AnimatorController::NameTable(),
                                  AnimatorController::AnimationClipVector(), RuntimeAnimatorController::BehaviourVector(),
                                  StateMachineBehaviourVectorDescription());
        controller->AwakeFromLoad(kDefaultAwakeFromLoad);
        playable.SetAnimatorController(controller);
    }
    void TearDown() override
    {
        playable.SetAnimatorController(nullptr);
        DestroySingleObject(controller);
        ObjectTest::TearDown();
    }

    kinetra::BlobAllocator blob;
    AnimatorController* controller = nullptr;
    AnimatorControllerPlayable playable;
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

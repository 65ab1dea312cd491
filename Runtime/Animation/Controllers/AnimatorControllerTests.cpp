// What an awakened controller does with stored data it cannot trust: a constant that indexes
// past its own arrays leaves the controller inert, a behaviour range past the index list drops
// the behaviours, and a sound controller builds its bindings once.

#include "Runtime/Animation/Bindings/AnimationSetBinding.h"
#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/Animation/TestFixtures/AnimationClipTest.h"
#include "Runtime/kinetra/TestFixtures/SmallController.h"

#include <algorithm>

namespace
{
// Adds one controller to the clip fixture and destroys it after the test. MakeController fills the
// controller but does not awaken it, so each test chooses when validation runs and can look at the
// state before it.
class AnimatorControllerTest : public AnimationClipTest
{
protected:
    static void SetUpTestSuite()
    {
        AnimationClipTest::SetUpTestSuite();
        // The base class is registered before the class derived from it, and both before the
        // classes are initialized.
        RuntimeAnimatorController::RegisterClassA();
        AnimatorController::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        // The controller goes before the base fixture is torn down; a test that made none leaves
        // the pointer null.
        if (m_Controller != nullptr)
            DestroySingleObject(m_Controller);
        AnimationClipTest::TearDown();
    }
    AnimatorController& MakeController(const kinetra::ControllerConstant& constant, const StateMachineBehaviourVectorDescription& table)
    {
        // Only the latest controller is remembered for TearDown, so a test should call this once.
        m_Controller = Produce<AnimatorController>();
        m_Controller->SetController(constant, AnimatorController::NameTable(), AnimatorController::AnimationClipVector(),
                                    AnimatorController::BehaviourVector(), table);
        return *m_Controller;
    }

    AnimatorController* m_Controller = nullptr;
};
} // namespace

TEST_F(AnimatorControllerTest, AConstantIndexingPastItsStateMachinesLeavesTheControllerInert)
{
    kinetra::BlobAllocator blob;
    kinetra::ControllerConstant* constant = kinetra_test::MakeSmallController(blob);
    // Damages an otherwise usable constant in a single place: layer 0 now names state machine 3,
    // which the small controller does not have.
    constant->m_LayerArray[0]->m_StateMachineIndex = 3;
    AnimatorController& controller = MakeController(*constant, StateMachineBehaviourVectorDescription());
    // SetController copies without validating, so the damaged constant is present until the
    // controller is awakened.
    ASSERT_NE(nullptr, controller.GetControllerConstant());
    controller.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, controller.GetControllerConstant());
    EXPECT_EQ(nullptr, controller.GetAnimationSetBindings());
    // The message is searched for among all logged errors, so others beside it do not fail the
    // test.
    const std::vector<std::string> logged = Errors();
    EXPECT_NE(logged.end(), std::find(logged.begin(), logged.end(), "The controller's constant is damaged; the controller stays empty"));
}

TEST_F(AnimatorControllerTest, ABehaviourRangePastTheIndexListDropsTheBehavioursAndKeepsTheConstant)
{
    kinetra::BlobAllocator blob;
    StateMachineBehaviourVectorDescription table;
    StateKey key;
    key.m_StateID = 0x100;
    key.m_LayerIndex = 0;
    StateRange range;
    // 0xFFFFFFFF + 2 wraps to 1, which equals the size of the one-entry index list below. A check
    // on the 32-bit sum alone would therefore accept this range.
    range.m_StartIndex = 0xFFFFFFFFu;                  // start + count wraps in 32 bits
    range.m_Count = 2;
    table.m_StateMachineBehaviourRanges[key] = range;
    table.m_StateMachineBehaviourIndices = {0};
    AnimatorController& controller = MakeController(*kinetra_test::MakeSmallController(blob), table);
    controller.AwakeFromLoad(kDefaultAwakeFromLoad);
    // Both halves of the table are emptied, the ranges and the index list, while the constant
    // stays.
    EXPECT_TRUE(controller.GetStateMachineBehaviourVectorDescription().m_StateMachineBehaviourRanges.empty());
    EXPECT_TRUE(controller.GetStateMachineBehaviourVectorDescription().m_StateMachineBehaviourIndices.empty());
    ASSERT_NE(nullptr, controller.GetControllerConstant());
    // The count is exact, so an extra message logged while awakening breaks this test.
    EXPECT_EQ(2u, Errors().size());

    // Awakened again, the bindings built the first time stay.
    AnimationSetBindings* bindings = controller.GetAnimationSetBindings();
    ASSERT_NE(nullptr, bindings);
    // The bindings come from the kept constant, whose single layer shows up in the animation set.
    EXPECT_EQ(1u, bindings->m_AnimationSet->m_LayerCount);
    controller.AwakeFromLoad(kDefaultAwakeFromLoad);
    // The same pointer proves that the second awakening returned early instead of building again.
    EXPECT_EQ(bindings, controller.GetAnimationSetBindings());
}

TEST_F(AnimatorControllerTest, AnUnknownHashHasNoName)
{
    kinetra::BlobAllocator blob;
    AnimatorController& controller = MakeController(*kinetra_test::MakeSmallController(blob), StateMachineBehaviourVectorDescription());
    // The name table passed by MakeController is empty, so every hash is unknown, zero included.
    EXPECT_EQ(TolvaStr(), controller.GetNameFromHash(0));
    EXPECT_EQ(TolvaStr(), controller.GetNameFromHash(0x300));
}

/*
 * Wires a controller constant built in a blob into an AnimatorController object and that into a
 * playable; teardown undoes the links in reverse.
 */
#pragma once

// A controller playable of the animation core's small controller (its layer mixer and the base
// layer's mixer), made for each test and destroyed after it.

#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/kinetra/TestFixtures/SmallController.h"

class SmallControllerPlayableTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        // Another suite in the same run may have registered the classes already; they are then
        // left as they are.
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
        // The playable is a member and outlives this method, so it lets go of the controller
        // before the controller is destroyed.
        playable.SetAnimatorController(nullptr);
        DestroySingleObject(controller);
        ObjectTest::TearDown();
    }

    // Declared before the playable and so destroyed after it; the controller's constant is made in
    // this blob.
    kinetra::BlobAllocator blob;
    AnimatorController* controller = nullptr;
    AnimatorControllerPlayable playable;
};

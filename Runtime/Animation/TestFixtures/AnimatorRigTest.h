#pragma once

// The binding and write-back tests' fixture: the small character of AnimatorBindingRig, and the
// binding constants a test made over it, destroyed after it.

#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/TestFixtures/AnimatorBindingRig.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"

namespace AnimatorBindingTests
{
class AnimatorRigTest : public ObjectTests::ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        rig = new AnimatorBindingRig();
    }
    void TearDown() override
    {
        DestroyGenericBindings(generic, heap);
        DestroyAvatarBindings(avatar, heap);
        delete rig;
        ObjectTest::TearDown();
    }
    AnimatorGenericBindings& Bind(const AnimationSetBindings& set, const kinetra::AvatarConstant* avatarConstant = nullptr, bool trim = false)
    {
        generic = CreateGenericBindings(set, rig->Root(), avatarConstant, nullptr, trim, heap);
        EXPECT_NE(nullptr, generic);
        return *generic;
    }

    kinetra::HeapRuntimeAllocator heap;
    AnimatorBindingRig* rig = nullptr;
    AnimatorGenericBindings* generic = nullptr;
    AnimatorAvatarBindings* avatar = nullptr;
};
} // namespace AnimatorBindingTests

/*
 * Lends each test clips that the fixture keeps track of: MakeClip records what it produces, and
 * TearDown works through that record before the base fixture's own teardown.
 */
#pragma once

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Tests that make clips: the clip classes registered once per suite, every clip made destroyed
// after each test.
class AnimationClipTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        EditorExtension::RegisterClassA();
        NamedObject::RegisterClassA();
        Motion::RegisterClassA();
        AnimationClip::RegisterClassA();
        Object::InitializeAllClasses();
        AnimationClip::InitializeClass();
    }
    void TearDown() override
    {
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
        // The pointers dangle once their clips are destroyed, so none is kept.
        m_Clips.clear();
        ObjectTest::TearDown();
    }
    // The reference holds until TearDown; a test must not destroy the clip itself, or the loop
    // there would destroy it again.
    AnimationClip& MakeClip()
    {
        AnimationClip* clip = Produce<AnimationClip>();
        m_Clips.push_back(clip);
        return *clip;
    }
    std::vector<AnimationClip*> m_Clips;
};

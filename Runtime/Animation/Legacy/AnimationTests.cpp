#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Animation/TestFixtures/AnimationClipTest.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/NetworkLegacy/IAnimationStateNetworkProvider.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
class AnimationTest : public AnimationClipTest
{
protected:
    static void SetUpTestSuite()
    {
        AnimationClipTest::SetUpTestSuite();
        Animation::RegisterClassA();
        Object::InitializeAllClasses();
        Animation::InitializeClass();
    }
    static void TearDownTestSuite()
    {
        Animation::CleanupClass();
    }
    void SetUp() override
    {
        AnimationClipTest::SetUp();
        m_Rig = &CreateGameObject("Rig", "Transform", "Animation", static_cast<const char*>(nullptr));
        m_Animation = m_Rig->QueryComponent<Animation>();
    }
    void TearDown() override
    {
        DestroyGameObjectHierarchy(*m_Rig);
        AnimationClipTest::TearDown();
    }
    // A legacy clip holding the rig's local position at value from 0 to 1 s, and its scale when asked.
    AnimationClip& AddConstantClip(const char* name, const Vector3f& value, bool withScale = false)
    {
        AnimationClip& clip = MakeClip();
        clip.SetLegacy(true);
        clip.SetName(name);
        Vector3Curve position;
        position.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, value));
        position.curve.AddKey(AnimationCurveVec3::Keyframe(1.0f, value));
        clip.GetPositionCurves().push_back(position);
        if (withScale)
            clip.GetScaleCurves().push_back(position);
        m_Animation->AddClip(&clip, name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false);
        return clip;
    }
    void Enable(const char* name, float weight, int layer = 0)
    {
        AnimationState* state = m_Animation->GetState(name);
        ASSERT_NE(state, nullptr);
        state->SetEnabled(true);
        state->SetWeight(weight);
        state->SetLayer(layer);
    }
    Transform& Root() { return *m_Rig->QueryComponent<Transform>(); }

    Tolva::GameObject* m_Rig = nullptr;
    Animation* m_Animation = nullptr;
};

TEST_F(AnimationTest, PlayingAMissingStateFails)
{
    AddConstantClip("Walk", Vector3f(1, 0, 0));
    EXPECT_FALSE(m_Animation->Play("Run", Animation::kStopSameLayer));
    EXPECT_TRUE(m_Animation->Play("Walk", Animation::kStopSameLayer));
}

// The memory of a destroyed component may be freed on the deletion thread while the main thread
// goes on with the clips: the states must have left the clips' lists at the main-thread cleanup.
TEST_F(AnimationTest, TheMainThreadCleanupTakesTheStatesOffTheirClips)
{
    AnimationClip& walk = AddConstantClip("Walk", Vector3f(1, 0, 0));
    AnimationClip& run = AddConstantClip("Run", Vector3f(2, 0, 0));
    ASSERT_TRUE(m_Animation->Play("Walk", Animation::kStopSameLayer));
    ASSERT_EQ(walk.GetLegacyStates().Count(), 1u);
    ASSERT_EQ(run.GetLegacyStates().Count(), 1u);

    m_Animation->MainThreadCleanup();

    EXPECT_TRUE(walk.GetLegacyStates().IsEmpty());
    EXPECT_TRUE(run.GetLegacyStates().IsEmpty());
}

TEST_F(AnimationTest, StatesOfOneLayerShareTheCurveByWeight)
{
    AddConstantClip("A", Vector3f(2, 0, 0));
    AddConstantClip("B", Vector3f(4, 0, 0));
    Enable("A", 1.0f);
    Enable("B", 1.0f);
    m_Animation->Sample();
    EXPECT_NEAR(Root().GetLocalPosition().x, 3.0f, 1e-5f);      // 1/2 of each
}

TEST_F(AnimationTest, AHigherLayerTakesTheCurvesItAnimatesAndLeavesTheOthers)
{
    AddConstantClip("Base", Vector3f(2, 2, 2), true);           // position and scale
    AddConstantClip("Over", Vector3f(5, 0, 0));                 // position only
    Enable("Base", 1.0f, 0);
    Enable("Over", 1.0f, 1);
    m_Animation->Sample();
    EXPECT_NEAR(Root().GetLocalPosition().x, 5.0f, 1e-5f);
    EXPECT_NEAR(Root().GetLocalScale().x, 2.0f, 1e-5f);
}

// Layer 1's "Over" drives x alone, though "Zscale", a state of layer 0 that animates only the
// scale, sits between it and layer 0's "Base" in the state order (by layer, then name descending):
// states that do not animate a curve take no part in its layers' shares.
TEST_F(AnimationTest, AHigherLayerKeepsItsCurvesWhateverStatesWithoutThemSitBelowIt)
{
    AddConstantClip("Base", Vector3f(2, 0, 0));
    AddConstantClip("Over", Vector3f(5, 0, 0));
    AnimationClip& scale = MakeClip();
    scale.SetLegacy(true);
    scale.SetName("Zscale");
    Vector3Curve curve;
    curve.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(3, 3, 3)));
    curve.curve.AddKey(AnimationCurveVec3::Keyframe(1.0f, Vector3f(3, 3, 3)));
    scale.GetScaleCurves().push_back(curve);
    m_Animation->AddClip(&scale, "Zscale", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false);
    Enable("Over", 1.0f, 1);
    Enable("Zscale", 1.0f, 0);
    Enable("Base", 1.0f, 0);
    m_Animation->Sample();
    EXPECT_NEAR(Root().GetLocalPosition().x, 5.0f, 1e-5f);
    EXPECT_NEAR(Root().GetLocalScale().x, 3.0f, 1e-5f);
}

TEST_F(AnimationTest, TheBlendFollowsEveryChangeOfThePlayingStates)
{
    AddConstantClip("A", Vector3f(2, 0, 0));
    AddConstantClip("B", Vector3f(4, 4, 4), true);              // position and scale
    AddConstantClip("C", Vector3f(8, 0, 0));
    Enable("A", 1.0f);
    Enable("B", 1.0f);
    m_Animation->Sample();
    EXPECT_NEAR(Root().GetLocalPosition().x, 3.0f, 1e-5f);
    EXPECT_NEAR(Root().GetLocalScale().x, 4.0f, 1e-5f);         // B alone animates the scale

    // B stops: A alone drives x, and the scale, which no playing state animates, is not written.
    m_Animation->GetState("B")->SetEnabled(false);
    Root().SetLocalScale(Vector3f(1, 1, 1));
    m_Animation->Sample();
    EXPECT_NEAR(Root().GetLocalPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(Root().GetLocalScale().x, 1.0f, 1e-5f);

    Enable("C", 1.0f);
    m_Animation->Sample();
    EXPECT_NEAR(Root().GetLocalPosition().x, 5.0f, 1e-5f);      // (2 + 8) / 2

    // Weights alone change: A 3 and C 1 sum to 4 and are scaled by 1/4.
    m_Animation->GetState("A")->SetWeight(3.0f);
    m_Animation->Sample();
    EXPECT_NEAR(Root().GetLocalPosition().x, 0.75f * 2.0f + 0.25f * 8.0f, 1e-5f);

    // C moves to a layer above and takes the curve whole.
    m_Animation->GetState("C")->SetLayer(1);
    m_Animation->Sample();
    EXPECT_NEAR(Root().GetLocalPosition().x, 8.0f, 1e-5f);

    // B plays again on layer 0 under C: C keeps x, B alone has the scale.
    Enable("B", 1.0f);
    m_Animation->Sample();
    EXPECT_NEAR(Root().GetLocalPosition().x, 8.0f, 1e-5f);
    EXPECT_NEAR(Root().GetLocalScale().x, 4.0f, 1e-5f);
}

TEST_F(AnimationTest, ADestroyedTargetUnbindsTheCurvesAndTheNextSampleBindsAgain)
{
    const auto makeArm = [this]() -> Transform& {
        Transform& arm = *CreateGameObject("Arm", "Transform", static_cast<const char*>(nullptr)).QueryComponent<Transform>();
        arm.SetParent(&Root());
        return arm;
    };
    Transform* arm = &makeArm();
    AnimationClip& clip = MakeClip();
    clip.SetLegacy(true);
    clip.SetName("Reach");
    Vector3Curve position;
    position.path = "Arm";
    position.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(2, 0, 0)));
    position.curve.AddKey(AnimationCurveVec3::Keyframe(1.0f, Vector3f(2, 0, 0)));
    clip.GetPositionCurves().push_back(position);
    m_Animation->AddClip(&clip, "Reach", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false);
    Enable("Reach", 1.0f);
    m_Animation->Sample();
    EXPECT_NEAR(arm->GetLocalPosition().x, 2.0f, 1e-5f);

    // The next sample finds the arm gone before it writes (under the address checker a write
    // into the destroyed transform fails the test) and binds again, to a new arm of the path.
    DestroyGameObjectHierarchy(arm->GetGameObject());
    arm = &makeArm();
    m_Animation->Sample();
    EXPECT_NEAR(arm->GetLocalPosition().x, 2.0f, 1e-5f);
}

TEST_F(AnimationTest, ThirtyTwoAndThirtyThreeActiveStatesBlendAlike)
{
    // Clip i holds x = i; all at weight 1 on one layer the blend is the mean of 0 .. n-1.
    for (int count : {32, 33})
    {
        SCOPED_TRACE(count);
        for (int i = 0; i < count; ++i)
        {
            const TolvaStr name = Format("C%02d", i);
            if (m_Animation->GetClipCount() <= i)
                AddConstantClip(name.c_str(), Vector3f(float(i), 0, 0));
        }
        for (int i = 0; i < count; ++i)
            Enable(Format("C%02d", i).c_str(), 1.0f);
        m_Animation->Sample();
        EXPECT_NEAR(Root().GetLocalPosition().x, (count - 1) / 2.0f, 1e-4f);
    }
}

TEST_F(AnimationTest, TheNetworkProviderClampsTheCountAndRefusesNonFiniteValues)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    ASSERT_NE(provider, nullptr);
    AddConstantClip("A", Vector3f(0, 0, 0));
    AddConstantClip("B", Vector3f(0, 0, 0));
    EXPECT_EQ(provider->GetStateCount(*m_Animation), 2);        // built on the first request
    EXPECT_EQ(provider->GetStateCount(Root()), 0);              // no Animation, no states

    AnimationStateForNetwork records[4] = {
        {true, 0.5f, 0.25f},
        {true, std::numeric_limits<float>::quiet_NaN(), 0.5f},
        {true, 9.0f, 9.0f},
        {true, 9.0f, 9.0f},
    };
    provider->SetStates(*m_Animation, records, 4);
    const AnimationState& a = *m_Animation->GetStateAtIndex(0);
    const AnimationState& b = *m_Animation->GetStateAtIndex(1);
    EXPECT_TRUE(a.GetEnabled());
    EXPECT_EQ(a.GetWeight(), 0.5f);
    EXPECT_EQ(a.GetTime(), 0.25f);
    EXPECT_FALSE(b.GetEnabled());                                // its record was refused
    EXPECT_EQ(b.GetWeight(), 0.0f);

    AnimationStateForNetwork read[4] = {};
    read[2] = AnimationStateForNetwork{false, -1.0f, -1.0f};
    provider->GetStates(*m_Animation, read, 4);
    EXPECT_TRUE(read[0].enabled);
    EXPECT_EQ(read[0].weight, 0.5f);
    EXPECT_EQ(read[2].weight, -1.0f);                            // beyond the states: untouched
}
} // namespace

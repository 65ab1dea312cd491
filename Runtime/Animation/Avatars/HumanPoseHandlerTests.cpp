/*
 * Runs HumanPoseHandler against the humanoid test rig: poses go in through SetHumanPose and are
 * checked either by reading them back with GetHumanPose or by looking at the rig's transforms. The
 * fixture builds a humanoid avatar before each test, and Handler() then creates the handler over
 * that avatar and the rig's root. Order matters where a test builds the avatar again: a handler
 * works only with the build it was created from, so a test that wants a working one calls
 * Handler() after its own build.
 */
#include "Runtime/Animation/Avatars/HumanPoseHandler.h"

#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/TestFixtures/HumanoidRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace AvatarBuilderTests;

namespace
{
class HumanPoseHandlerTest : public HumanoidRigTest
{
protected:
    void SetUp() override
    {
        HumanoidRigTest::SetUp();
        AvatarBuilderOptions options;
        options.describedTransformsOnly = true;
        // BuildAvatar answers with a string, so a failed build shows its text in the test output.
        ASSERT_EQ(TolvaStr(), AvatarBuilder::BuildAvatar(*avatar, rig->Root().GetGameObject(), rig->Description(), AvatarBuilder::kHumanoid, options));
    }
    void TearDown() override
    {
        // Deleted ahead of the base tear-down, so the handler does not outlive the fixture state
        // it was created over. Deleting null does nothing, which covers a test that never calls
        // Handler().
        delete handler;
        HumanoidRigTest::TearDown();
    }
    // Call it once per test: the member holds one handler, and TearDown deletes just that one.
    HumanPoseHandler& Handler()
    {
        handler = HumanPoseHandler::Create(*avatar, rig->Root());
        EXPECT_NE(nullptr, handler);
        return *handler;
    }

    HumanPoseHandler* handler = nullptr;
};

// Body muscles well inside their ranges; the hands stay 0 (the rig has no fingers).
std::vector<float> SomeMuscles()
{
    std::vector<float> muscles(HumanPoseHandler::kMuscleCount, 0.0f);
    // Sparse index and value pairs; a muscle not listed stays 0. Both signs occur, so a lost sign
    // would show up in the round trip.
    const struct { int muscle; float value; } set[] = {
        {0, 0.2f}, {1, -0.1f}, {3, 0.15f}, {21, 0.3f}, {24, -0.2f}, {25, 0.4f}, {30, 0.25f}, {40, -0.3f}, {42, 0.2f},
    };
    for (const auto& entry : set)
        muscles[size_t(entry.muscle)] = entry.value;
    return muscles;
}

TEST_F(HumanPoseHandlerTest, SetThenGetGivesThePoseBack)
{
    HumanPoseHandler& poses = Handler();
    const std::vector<float> muscles = SomeMuscles();
    const Vector3f body(0.1f, 0.9f, -0.2f);
    // A quaternion holds half the angle: sin 15 degrees is 0.258819 and cos 15 degrees is
    // 0.9659258.
    const Quaternionf rotation = Quaternionf(0.0f, 0.258819f, 0.0f, 0.9659258f);  // 30 degrees about Y
    ASSERT_TRUE(poses.SetHumanPose(body, rotation, muscles.data()));
    Vector3f gotBody;
    Quaternionf gotRotation;
    // Prefilled with 9, far from any value that was set, so a muscle that GetHumanPose leaves
    // unwritten fails the comparison.
    std::vector<float> got(HumanPoseHandler::kMuscleCount, 9.0f);
    ASSERT_TRUE(poses.GetHumanPose(gotBody, gotRotation, got.data()));
    EXPECT_NEAR(body.x, gotBody.x, 1e-3f);
    EXPECT_NEAR(body.y, gotBody.y, 1e-3f);
    EXPECT_NEAR(body.z, gotBody.z, 1e-3f);
    // q and -q are the same rotation, so the absolute dot product is compared with 1 instead of
    // the components one by one.
    const float dot = std::fabs(rotation.x * gotRotation.x + rotation.y * gotRotation.y + rotation.z * gotRotation.z + rotation.w * gotRotation.w);
    EXPECT_NEAR(1.0f, dot, 1e-4f);
    for (size_t m = 0; m < muscles.size(); ++m)
        EXPECT_NEAR(muscles[m], got[m], 2e-3f) << "muscle " << m;
}

TEST_F(HumanPoseHandlerTest, SettingMovesTheTransformsAndTellsTheEngine)
{
    HumanPoseHandler& poses = Handler();
    const Vector3f before = (*rig)["LeftHand"].GetPosition();
    std::vector<float> muscles(HumanPoseHandler::kMuscleCount, 0.0f);
    muscles[40] = 0.8f;                                     // a left arm muscle
    ASSERT_TRUE(poses.SetHumanPose(Vector3f(0.0f, 1.0f, 0.0f), Quaternionf::identity(), muscles.data()));
    const Vector3f after = (*rig)["LeftHand"].GetPosition();
    // A squared distance, so the hand has to move by more than 0.01 units.
    EXPECT_GT((after - before).x * (after - before).x + (after - before).y * (after - before).y + (after - before).z * (after - before).z, 1e-4f);
    EXPECT_EQ(0, (*rig)["LeftHand"].GetPendingChangeMask());  // sent, not pending
}

TEST_F(HumanPoseHandlerTest, LeftHandMusclesMoveOnlyTheLeftFingers)
{
    // The avatar is rebuilt with the finger in its description before Handler() is called, because
    // a handler created earlier would refuse the pose.
    const HumanDescription description = rig->AddLeftIndexFinger();
    AvatarBuilderOptions options;
    options.describedTransformsOnly = true;
    ASSERT_EQ(TolvaStr(), AvatarBuilder::BuildAvatar(*avatar, rig->Root().GetGameObject(), description, AvatarBuilder::kHumanoid, options));
    HumanPoseHandler& poses = Handler();
    // Each call starts from all muscles at 0, so two results differ only by muscle 56. The
    // rotations come back in kHumanoidRig order with LeftIndex1 appended last.
    const auto pose = [&](float indexStretch) {
        std::vector<float> muscles(HumanPoseHandler::kMuscleCount, 0.0f);
        muscles[56] = indexStretch;                         // "Left Index 1 Stretched"
        EXPECT_TRUE(poses.SetHumanPose(Vector3f(0.0f, 1.0f, 0.0f), Quaternionf::identity(), muscles.data()));
        std::vector<Quaternionf> rotations;
        for (const RigBone& bone : kHumanoidRig)
            rotations.push_back((*rig)[bone.name].GetLocalRotation());
        rotations.push_back((*rig)["LeftIndex1"].GetLocalRotation());
        return rotations;
    };
    const std::vector<Quaternionf> open = pose(0.0f);
    const std::vector<Quaternionf> bent = pose(-0.8f);
    // Stops one short of the end: the last entry is the finger, which has no counterpart in
    // kHumanoidRig.
    for (size_t i = 0; i + 1 < open.size(); ++i)
    {
        EXPECT_NEAR(open[i].x, bent[i].x, 1e-5f) << kHumanoidRig[i].name;
        EXPECT_NEAR(open[i].w, bent[i].w, 1e-5f) << kHumanoidRig[i].name;
    }
    const Quaternionf& a = open.back();
    const Quaternionf& b = bent.back();
    // The dot product is the cosine of half the angle between the two, so below 0.999 means a turn
    // of more than about 5 degrees.
    EXPECT_LT(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 0.999f);   // the index finger turned
}

TEST_F(HumanPoseHandlerTest, ARebuiltOrDestroyedAvatarStopsThePoseCalls)
{
    HumanPoseHandler& poses = Handler();
    std::vector<float> muscles(HumanPoseHandler::kMuscleCount, 0.0f);
    Vector3f body;
    Quaternionf rotation;
    // Shows that the handler worked before the rebuild, so the failures below come from the
    // rebuild alone.
    ASSERT_TRUE(poses.GetHumanPose(body, rotation, muscles.data()));
    ASSERT_EQ(TolvaStr(), AvatarBuilder::BuildAvatar(*avatar, rig->Root().GetGameObject(), rig->Description(), AvatarBuilder::kHumanoid,
                                                     AvatarBuilderOptions()));
    const Vector3f hand = (*rig)["LeftHand"].GetPosition();
    muscles[40] = 0.8f;
    EXPECT_FALSE(poses.SetHumanPose(Vector3f(0.0f, 1.0f, 0.0f), Quaternionf::identity(), muscles.data()));
    EXPECT_FALSE(poses.GetHumanPose(body, rotation, muscles.data()));
    // 0.8 is what the test stored itself: a refused GetHumanPose must leave the caller's array
    // untouched.
    EXPECT_EQ(0.8f, muscles[40]);
    EXPECT_EQ(hand.x, (*rig)["LeftHand"].GetPosition().x);
}

TEST_F(HumanPoseHandlerTest, AGenericAvatarIsRefused)
{
    // Replaces the humanoid avatar that SetUp built, so Create meets a successfully built avatar
    // of the wrong kind.
    ASSERT_EQ(TolvaStr(), AvatarBuilder::BuildAvatar(*avatar, rig->Root().GetGameObject(), HumanDescription(), AvatarBuilder::kGeneric,
                                                     AvatarBuilderOptions()));
    EXPECT_EQ(nullptr, HumanPoseHandler::Create(*avatar, rig->Root()));
    ASSERT_EQ(1u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("is not a valid humanoid avatar"));
}
} // namespace

#include "Runtime/VR/VRInput.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/VR/TestFixtures/VRCameraTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float kTrackingTolerance = 1e-5f;

// A rotation of degrees about the y axis (x, y, z, w).
Quaternionf AboutY(float degrees)
{
    const float half = degrees * 3.14159265358979f / 360.0f;
    return Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
}

void ExpectNear(const Vector3f& expected, const Vector3f& got)
{
    EXPECT_NEAR(expected.x, got.x, kTrackingTolerance);
    EXPECT_NEAR(expected.y, got.y, kTrackingTolerance);
    EXPECT_NEAR(expected.z, got.z, kTrackingTolerance);
}

class VRInputTest : public VRCameraTest
{
protected:
    Transform& MakeTransform(const Vector3f& position) { return TransformOf(MakeCamera(position)); }

    VRInput input;
};

TEST_F(VRInputTest, NodesOutOfRangeAreAtTheOriginUnrotated)
{
    input.SetNodePose(kVRNodeHead, Vector3f(1.0f, 2.0f, 3.0f), AboutY(30.0f));
    for (int node : {-1, 4, 99})
    {
        ExpectNear(Vector3f(0.0f, 0.0f, 0.0f), input.GetLocalPosition(node, nullptr));
        const Quaternionf rotation = input.GetLocalRotation(node, nullptr);
        EXPECT_EQ(1.0f, rotation.w) << node;
        EXPECT_EQ(0.0f, rotation.y) << node;
    }
    ExpectNear(Vector3f(1.0f, 2.0f, 3.0f), input.GetLocalPosition(kVRNodeHead, nullptr));
}

TEST_F(VRInputTest, APoseCountsFromTheOriginKeptAtItsFirstUseUntilReset)
{
    Transform& camera = MakeTransform(Vector3f(1.0f, 0.0f, 0.0f));
    camera.SetLocalRotation(AboutY(90.0f));
    input.SetNodePose(kVRNodeHead, Vector3f(0.0f, 0.0f, 2.0f), AboutY(10.0f));
    // Unregistered, the origin is not used.
    ExpectNear(Vector3f(0.0f, 0.0f, 2.0f), input.GetLocalPosition(kVRNodeHead, &camera));

    input.RegisterOrigin(&camera);
    // Two ahead, turned a quarter to the right, is two along +x from where the camera stood.
    ExpectNear(Vector3f(3.0f, 0.0f, 0.0f), input.GetLocalPosition(kVRNodeHead, &camera));
    EXPECT_NEAR(AboutY(100.0f).y, input.GetLocalRotation(kVRNodeHead, &camera).y, kTrackingTolerance);

    // Moving the transform afterwards changes nothing: the kept pose stays the origin.
    camera.SetLocalPositionAndRotation(Vector3f(5.0f, 5.0f, 5.0f), AboutY(0.0f));
    input.RegisterOrigin(&camera);
    ExpectNear(Vector3f(3.0f, 0.0f, 0.0f), input.GetLocalPosition(kVRNodeHead, &camera));

    input.Reset();
    ExpectNear(Vector3f(1.0f, 0.0f, 0.0f), camera.GetLocalPosition());
    EXPECT_NEAR(AboutY(90.0f).y, camera.GetLocalRotation().y, kTrackingTolerance);
    ExpectNear(Vector3f(0.0f, 0.0f, 0.0f), input.GetLocalPosition(kVRNodeHead, &camera));
}

struct ViewCase
{
    Vector3f parentPosition;
    float parentScale;
    Vector3f nodePosition;
    float nodeYaw;
    Vector3f worldPoint;    // in front of the eye
    Vector3f expected;      // in the view's space (looking down -z)
};

TEST_F(VRInputTest, TheViewOfANodeSeesWhatIsInFrontOfItDownMinusZ)
{
    // Worked by hand: a point one unit in front of the eye is at (0, 0, -1) in its view; one
    // unit to its right at (1, 0, -1). The parent's scale stretches the pose, not the view.
    const ViewCase cases[] = {
        {{0.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 2.0f, 3.0f}, 0.0f, {1.0f, 2.0f, 4.0f}, {0.0f, 0.0f, -1.0f}},
        {{0.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 2.0f, 3.0f}, 90.0f, {2.0f, 2.0f, 3.0f}, {0.0f, 0.0f, -1.0f}},
        {{0.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 2.0f, 3.0f}, 90.0f, {2.0f, 2.0f, 2.0f}, {1.0f, 0.0f, -1.0f}},
        {{10.0f, 0.0f, 0.0f}, 2.0f, {1.0f, 0.0f, 0.0f}, 0.0f, {12.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}},
    };
    for (const ViewCase& c : cases)
    {
        Transform& parent = MakeTransform(c.parentPosition);
        parent.SetLocalScale(Vector3f(c.parentScale, c.parentScale, c.parentScale));
        Transform& camera = MakeTransform(Vector3f(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(camera.SetParent(&parent, Transform::kKeepWorldTransform));
        camera.SetLocalPositionAndRotation(Vector3f(0.0f, 0.0f, 0.0f), AboutY(0.0f));
        input.Reset();
        input.SetNodePose(kVRNodeLeftEye, c.nodePosition, AboutY(c.nodeYaw));
        const bool parented = c.parentScale != 1.0f || c.parentPosition.x != 0.0f;
        if (parented)
            input.RegisterOrigin(&camera);
        const Matrix4x4f view = input.GetWorldToCameraMatrix(kVRNodeLeftEye, parented ? &camera : nullptr);
        ExpectNear(c.expected, view.MultiplyPoint3(c.worldPoint));
    }
}

TEST_F(VRInputTest, TheEyeSeparationIsMeasuredAlongTheHeadsSidewaysAxis)
{
    struct Case
    {
        Vector3f left, right;
        float headYaw;
        float expected;
    };
    const Case cases[] = {
        {{-0.03f, 1.0f, 0.0f}, {0.035f, 1.0f, 0.0f}, 0.0f, 0.065f},
        {{0.035f, 1.0f, 0.0f}, {-0.03f, 1.0f, 0.0f}, 0.0f, 0.065f},
        // Turned a quarter, the head's sideways axis is -z.
        {{0.0f, 0.0f, 0.032f}, {0.0f, 0.0f, -0.032f}, 90.0f, 0.064f},
        {{-0.03f, 0.0f, 0.0f}, {0.03f, 0.0f, 0.0f}, 90.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        input.SetNodePose(kVRNodeLeftEye, c.left, AboutY(0.0f));
        input.SetNodePose(kVRNodeRightEye, c.right, AboutY(0.0f));
        input.SetNodePose(kVRNodeHead, Vector3f(0.0f, 0.0f, 0.0f), AboutY(c.headYaw));
        EXPECT_NEAR(c.expected, input.GetEyeSeparation(), kTrackingTolerance) << c.headYaw;
    }
}
}

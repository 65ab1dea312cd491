/*
 * Pins down which rays are refused, how an accepted ray is rewritten, and how the two camera masks
 * combine. The cases sit on and around the limits, so changing a threshold or a comparison shows
 * up here.
 */
#include "Runtime/Misc/CameraRays.h"

#include "Runtime/Geometry/Ray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct RayCase
{
    Vector3f direction;
    float distance;
    bool cast;
};

// The distance must reach the float epsilon (2^-23) and the direction be longer than 0.00001.
TEST(CameraRays, ShortDistancesAndDegenerateDirectionsCastNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The distance limit is inclusive and the direction limit exclusive: 1.1920929e-7 casts, while
    // a length of 0.00001 does not.
    const RayCase cases[] = {
        {Vector3f(0, 0, 1), 100.0f, true},
        {Vector3f(0, 0, 1), 1.1920929e-7f, true},
        {Vector3f(0, 0, 1), 1.0e-7f, false},
        {Vector3f(0, 0, 1), 0.0f, false},
        {Vector3f(0, 0, 1), -5.0f, false},
        {Vector3f(0, 0, 1), nan, false},
        {Vector3f(0, 0, 0), 100.0f, false},
        {Vector3f(0.00001f, 0, 0), 100.0f, false},
        {Vector3f(0.00002f, 0, 0), 100.0f, true},
        {Vector3f(nan, 0, 1), 100.0f, false},
    };
    for (const RayCase& c : cases)
    {
        Ray prepared;
        EXPECT_EQ(c.cast, PrepareCameraRay(Ray(Vector3f(1, 2, 3), c.direction), c.distance, prepared))
            << c.direction.x << " " << c.direction.y << " " << c.direction.z << " over " << c.distance;
    }
}

TEST(CameraRays, TheDirectionIsNormalizedAndTheOriginKept)
{
    Ray prepared;
    // The direction (0, 3, 4) has length 5, giving (0, 0.6, 0.8); the distance of 10 does not
    // scale it.
    ASSERT_TRUE(PrepareCameraRay(Ray(Vector3f(1, 2, 3), Vector3f(0, 3, 4)), 10.0f, prepared));
    EXPECT_EQ(1.0f, prepared.GetOrigin().x);
    EXPECT_EQ(3.0f, prepared.GetOrigin().z);
    EXPECT_FLOAT_EQ(0.0f, prepared.GetDirection().x);
    EXPECT_FLOAT_EQ(0.6f, prepared.GetDirection().y);
    EXPECT_FLOAT_EQ(0.8f, prepared.GetDirection().z);
}

TEST(CameraRays, TheMaskIsBothCameraMasksWithoutIgnoreRaycast)
{
    EXPECT_EQ(0xFFFFFFFBu, CameraRayLayerMask(0xFFFFFFFFu, 0xFFFFFFFFu));
    // Only bit 0 is set in both 0x0F and 0x11.
    EXPECT_EQ(0x00000001u, CameraRayLayerMask(0x0000000Fu, 0x00000011u));
    // Bit 2 is dropped even when both masks hold it, leaving no layers.
    EXPECT_EQ(0u, CameraRayLayerMask(0x00000004u, 0x00000004u));
    EXPECT_EQ(0x80000000u, CameraRayLayerMask(0x80000004u, 0xC0000000u));
}
}

/*
 * Checks the plane tests on a cube with known faces and then on random planes, where the scalar
 * results serve as the reference for the four-wide ones. The four-wide tests first transpose their
 * planes and pass on the padded count, not the original one. Limits are covered too: touching
 * shapes, empty and negative counts, and masks that use bit 31.
 */
#include "Runtime/Geometry/PlaneIntersection.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// The inward planes of the cube [-1, 1]^3: -x, +x, -y, +y, -z, +z faces.
std::vector<Plane> CubePlanes()
{
    // The index order matters to the tests below: bit 1 of a mask, for example, selects the +x
    // face, whose plane is -x + 1 = 0.
    return {Plane(Vector3f(1, 0, 0), 1), Plane(Vector3f(-1, 0, 0), 1), Plane(Vector3f(0, 1, 0), 1),
            Plane(Vector3f(0, -1, 0), 1), Plane(Vector3f(0, 0, 1), 1), Plane(Vector3f(0, 0, -1), 1)};
}

// A quarter is exact in binary, so the touching case at 1.25 sums to exactly 0 and does not depend
// on rounding.
const Vector3f kSmall(0.25f, 0.25f, 0.25f);

// Runs each case through the four scalar entry points, which must agree when given the same six
// planes; the mask 63 sets bits 0 to 5.
TEST(PlaneIntersection, BoxAgainstFrustumPlanes)
{
    const std::vector<Plane> planes = CubePlanes();
    struct Case
    {
        Vector3f center;
        bool expected;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), true},
        {Vector3f(1.2f, 0, 0), true},         // straddles +x
        {Vector3f(1.25f, 0, 0), true},        // touches +x from outside
        {Vector3f(1.3f, 0, 0), false},
        {Vector3f(0, 0, -1.3f), false},
        {Vector3f(1.2f, 1.2f, 0), true},      // outside near an edge: the test is conservative
    };
    for (const Case& c : cases)
    {
        const AABB box(c.center, kSmall);
        EXPECT_EQ(c.expected, IntersectAABBFrustum(box, planes.data())) << c.center.x << " " << c.center.z;
        EXPECT_EQ(c.expected, IntersectAABBPlaneBounds(box, planes.data(), 6));
        EXPECT_EQ(c.expected, IntersectAABBPlanesMasked(box, planes.data(), 63));
        EXPECT_EQ(c.expected, TestPlanesAABB(planes.data(), 6, box));
    }
    // The box at x = 5 is behind the +x plane, so true here shows that no plane was tested.
    EXPECT_TRUE(IntersectAABBPlaneBounds(AABB(Vector3f(5, 0, 0), kSmall), planes.data(), 0));
    EXPECT_TRUE(IntersectAABBPlaneBounds(AABB(Vector3f(5, 0, 0), kSmall), planes.data(), -1));
    EXPECT_TRUE(TestPlanesAABB(planes.data(), 0, AABB(Vector3f(5, 0, 0), kSmall)));
}

TEST(PlaneIntersection, MaskSelectsPlanes)
{
    const std::vector<Plane> planes = CubePlanes();
    const AABB beyondPlusX(Vector3f(2, 0, 0), kSmall);     // behind plane 1 only
    EXPECT_FALSE(IntersectAABBPlanesMasked(beyondPlusX, planes.data(), 1u << 1));
    // Leaves out the one plane that rejects the box, so the other five let it pass.
    EXPECT_TRUE(IntersectAABBPlanesMasked(beyondPlusX, planes.data(), 63u & ~(1u << 1)));
    EXPECT_TRUE(IntersectAABBPlanesMasked(beyondPlusX, planes.data(), 0));
}

TEST(PlaneIntersection, ManyPlanesNeitherHangNorReadPastThe31stInAMask)
{
    // 40 planes that every box passes, and one more that rejects the test box.
    std::vector<Plane> planes(40, Plane(Vector3f(0, 1, 0), 100));
    const AABB box(Vector3f(0, 0, 0), kSmall);
    // Index 31 is the plane that bit 31 would select. It rejects the box, as 0.25 - 10 < 0, so a
    // walk that honoured that bit would return false below.
    planes[31] = Plane(Vector3f(1, 0, 0), -10);

    // A mask with bit 31 set walks planes 0..30 only and ends.
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, planes.data(), 0xFFFFFFFFu));
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, planes.data(), 0x80000000u));

    // The script test takes every plane it is given.
    EXPECT_FALSE(TestPlanesAABB(planes.data(), 40, box));
    // A count of 31 stops at index 30, just before the rejecting plane.
    EXPECT_TRUE(TestPlanesAABB(planes.data(), 31, box));
    // Moves the rejecting plane from index 31 to the last index, 39, so the walk has to reach the
    // end of the array.
    planes[31] = planes[0];
    planes[39] = Plane(Vector3f(1, 0, 0), -10);
    EXPECT_FALSE(TestPlanesAABB(planes.data(), 40, box));
}

TEST(PlaneIntersection, TransposedLayoutPadsWithTheLastPlane)
{
    std::vector<Plane> planes;
    // The tens digit names the component and the units digit the plane, so a misplaced float is
    // recognisable by its value.
    for (int i = 0; i < 5; ++i)
        planes.push_back(Plane(Vector3f(float(i), float(10 + i), float(20 + i)), float(30 + i)));
    alignas(16) float out[32];
    ASSERT_EQ(8, TransposePlanesForSimd(planes.data(), 5, out));
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(float(lane), out[lane]);
        EXPECT_EQ(float(10 + lane), out[4 + lane]);
        EXPECT_EQ(float(20 + lane), out[8 + lane]);
        EXPECT_EQ(float(30 + lane), out[12 + lane]);
        // The second group holds only plane 4, so its four lanes are the same.
        EXPECT_EQ(4.0f, out[16 + lane]);
        EXPECT_EQ(14.0f, out[20 + lane]);
        EXPECT_EQ(24.0f, out[24 + lane]);
        EXPECT_EQ(34.0f, out[28 + lane]);
    }
    // A full group gets no padding group after it.
    EXPECT_EQ(4, TransposePlanesForSimd(planes.data(), 4, out));

    float untouched[4] = {7, 7, 7, 7};
    EXPECT_EQ(0, TransposePlanesForSimd(planes.data(), 0, untouched));
    EXPECT_EQ(0, TransposePlanesForSimd(planes.data(), -3, untouched));
    EXPECT_EQ(7.0f, untouched[0]);
}

TEST(PlaneIntersection, FourWideTestsAgreeWithThePlaneByPlaneTests)
{
    // A fixed seed repeats the same rounds on each run of a build.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
    std::uniform_real_distribution<float> size(0.0f, 1.5f);
    for (int round = 0; round < 500; ++round)
    {
        // Counts run from 1 to 9, covering full and partial groups; 9 pads to 12 planes, which
        // fills the 48 floats.
        const int count = 1 + round % 9;
        std::vector<Plane> planes;
        for (int i = 0; i < count; ++i)
            planes.push_back(Plane(Vector3f(coordinate(random), coordinate(random), coordinate(random)), coordinate(random)));
        alignas(16) float transposed[48];
        const int padded = TransposePlanesForSimd(planes.data(), count, transposed);

        const Vector3f center(coordinate(random), coordinate(random), coordinate(random));
        const AABB box(center, Vector3f(size(random), size(random), size(random)));
        EXPECT_EQ(IntersectAABBPlaneBounds(box, planes.data(), count), IntersectAABBPlaneBoundsSimd(box, transposed, padded));

        const Sphere sphere(center, size(random));
        // Rebuilds the sphere rule plane by plane. The random normals are not unit length, but
        // both sides compare the same unscaled radius, so they still have to agree.
        bool sphereInside = true;
        for (const Plane& plane : planes)
            sphereInside = sphereInside && !(plane.GetDistanceToPoint(center) < -sphere.m_Radius);
        EXPECT_EQ(sphereInside, IntersectSpherePlaneBoundsSimd(sphere, transposed, padded));
    }
}

TEST(PlaneIntersection, SphereBehindAPlaneByMoreThanItsRadius)
{
    const std::vector<Plane> planes = CubePlanes();
    alignas(16) float transposed[32];
    const int padded = TransposePlanesForSimd(planes.data(), 6, transposed);
    EXPECT_TRUE(IntersectSpherePlaneBoundsSimd(Sphere(Vector3f(0, 0, 0), 0.1f), transposed, padded));
    // The distance to the +y plane is -1.5 + 1 = -0.5, which is not below -0.5; with radius 0.4 it
    // is below -0.4 and the sphere fails.
    EXPECT_TRUE(IntersectSpherePlaneBoundsSimd(Sphere(Vector3f(0, 1.5f, 0), 0.5f), transposed, padded));   // touches
    EXPECT_FALSE(IntersectSpherePlaneBoundsSimd(Sphere(Vector3f(0, 1.5f, 0), 0.4f), transposed, padded));
    // The rejecting plane is index 4, in the second group, so stopping after the first four planes
    // would miss it.
    EXPECT_FALSE(IntersectSpherePlaneBoundsSimd(Sphere(Vector3f(0, 0, -3), 1.0f), transposed, padded));    // the padded lanes
    EXPECT_TRUE(IntersectSpherePlaneBoundsSimd(Sphere(Vector3f(0, 0, -3), 1.0f), transposed, 0));
}

TEST(PlaneIntersection, PointDistanceToFrustumIsTheSmallestDistanceBehind)
{
    const std::vector<Plane> planes = CubePlanes();
    EXPECT_EQ(0.0f, PointDistanceToFrustum(Vector3f(0.5f, -0.5f, 0), planes.data(), 6));
    EXPECT_EQ(0.0f, PointDistanceToFrustum(Vector3f(1, 0, 0), planes.data(), 6));        // on a face
    // The result is the smaller of the two plane distances, not the distance to the cube, which
    // would be sqrt(13) for this point.
    EXPECT_EQ(2.0f, PointDistanceToFrustum(Vector3f(3, 0, 4), planes.data(), 6));        // 2 behind +x, 3 behind +z
    EXPECT_EQ(0.5f, PointDistanceToFrustum(Vector3f(0, -1.5f, 0), planes.data(), 6));
    // Without planes nothing has the point behind it, so the result is 0 however far out the point
    // lies.
    EXPECT_EQ(0.0f, PointDistanceToFrustum(Vector3f(9, 9, 9), planes.data(), 0));
}
}

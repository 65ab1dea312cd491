/*
 * Checks the box, sphere, ray, plane and triangle queries against hand-computed cases, usually by
 * placing a shape just inside and just outside the limit. Each test builds its own shapes, so no
 * state passes between tests and their order does not matter. Output values are compared as well
 * as the yes-or-no result, with variables preset to marker values where an untouched output
 * matters. EXPECT_EQ on floats is used where the inputs make the arithmetic exact, EXPECT_FLOAT_EQ
 * where rounding may enter.
 */
#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Math/MathTestUtility.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The strict form runs with the boxes in both orders, so a test that treats its arguments
// differently shows up. In the last row the x extents sum to -1 + 0.5 = -0.5, which is below the
// centre distance of 0, so even the inclusive form reports false for boxes sharing a centre.
TEST(Intersection, BoxAgainstBoxStrictAndInclusive)
{
    struct Case
    {
        AABB a, b;
        bool strict, inclusive;
    };
    const Vector3f half(0.5f, 0.5f, 0.5f);
    const Case cases[] = {
        {AABB(Vector3f(0, 0, 0), half), AABB(Vector3f(1, 0, 0), half), false, true},          // touching faces
        {AABB(Vector3f(0, 0, 0), half), AABB(Vector3f(0, 0, 0), half), true, true},           // identical
        {AABB(Vector3f(0, 0, 0), half), AABB(Vector3f(0.9f, 0.9f, -0.9f), half), true, true},
        {AABB(Vector3f(0, 0, 0), half), AABB(Vector3f(0, 0, 1.1f), half), false, false},
        {AABB(Vector3f(0, 0, 0), Vector3f(-1, 1, 1)), AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 1, 1)), false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.strict, IntersectAABBAABB(c.a, c.b));
        EXPECT_EQ(c.strict, IntersectAABBAABB(c.b, c.a));
        EXPECT_EQ(c.inclusive, IntersectAABBAABBInclusive(c.a, c.b));
    }
}

TEST(Intersection, MinMaxBoxesOverlapInclusivelyAndReportTheOverlap)
{
    const MinMaxAABB a(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    // Only the plane x = 2 is shared, and that is enough for this overload, unlike the strict
    // centre-and-extent one.
    EXPECT_TRUE(IntersectAABBAABB(a, MinMaxAABB(Vector3f(2, 0, 0), Vector3f(3, 1, 1))));
    EXPECT_FALSE(IntersectAABBAABB(a, MinMaxAABB(Vector3f(0, 2.5f, 0), Vector3f(1, 3, 1))));

    MinMaxAABB overlap;
    // The overlap takes the larger minimum and the smaller maximum per axis: x from max(0, 1) to
    // min(2, 3), y from max(0, -1) to min(2, 1), z from 0.5 to 1.5.
    EXPECT_TRUE(ComputeAABBIntersection(a, MinMaxAABB(Vector3f(1, -1, 0.5f), Vector3f(3, 1, 1.5f)), overlap));
    EXPECT_EQ(Vector3f(1, 0, 0.5f), overlap.GetMin());
    EXPECT_EQ(Vector3f(2, 1, 1.5f), overlap.GetMax());

    // The nines are a marker that no overlap of these inputs could produce, so a write on the
    // failing path is noticed.
    MinMaxAABB untouched(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(ComputeAABBIntersection(a, MinMaxAABB(Vector3f(3, 3, 3), Vector3f(4, 4, 4)), untouched));
    EXPECT_EQ(Vector3f(9, 9, 9), untouched.GetMin());
}

TEST(Intersection, BoxAgainstSphereIsStrict)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere(Vector3f(0, 0, 0), 0.1f)));
    // The box ends at x = 1, leaving a gap of 1.5 to the centre, just under the radius of 1.6.
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere(Vector3f(2.5f, 0, 0), 1.6f)));
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(3, 0, 0), 2.0f)));     // touching
    // The nearest corner is (1, 1, 0), so the squared distance is 1 + 1 = 2 against 1.4 squared =
    // 1.96. Bounding the sphere by a box would wrongly report a hit here.
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(2, 2, 0), 1.4f)));     // near a corner
}

// Covers unit, uniform and non-uniform scale on one rotated box. With scale 1 the corner lies at
// 11.414, so a sphere at 12 has a gap of 0.586 and the radii 0.6 and 0.5 fall on either side. With
// scale 2 the corner moves to 12.828, 0.372 from the sphere at 13.2 and 0.872 from the one at
// 13.7.
TEST(Intersection, TransformedBoxAgainstSphere)
{
    const AABB local(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // The z and w parts are the sine and cosine of 22.5 degrees, since a quaternion stores half
    // the rotation angle.
    const Quaternionf rotation = Normalize(Quaternionf(0, 0, 0.38268343f, 0.92387953f));   // 45 degrees about z
    struct Case
    {
        Vector3f scale;
        Sphere sphere;
        bool expected;
    };
    // Box at (10, 0, 0), turned 45 degrees about z: its corner along world x lies at 10 + sqrt(2) * scale.x.
    const Case cases[] = {
        {Vector3f(1, 1, 1), Sphere(Vector3f(12, 0, 0), 0.6f), true},
        {Vector3f(1, 1, 1), Sphere(Vector3f(12, 0, 0), 0.5f), false},
        {Vector3f(2, 2, 2), Sphere(Vector3f(13.2f, 0, 0), 0.5f), true},
        {Vector3f(2, 2, 2), Sphere(Vector3f(13.2f, 0, 0) + Vector3f(0.5f, 0, 0), 0.5f), false},
        {Vector3f(1, 1, 3), Sphere(Vector3f(10, 0, 3.4f), 0.5f), true},             // z stretched to 3
        {Vector3f(1, 1, 3), Sphere(Vector3f(10, 0, 3.6f), 0.5f), false},
        {Vector3f(1, 1, 3), Sphere(Vector3f(10, 0, 0), 0.1f), true},                // centre inside
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(10, 0, 0), rotation, c.scale);
        // The type is derived from the same matrix that is passed on, because the function takes
        // the classification as an argument and the two have to agree.
        const TransformType type = ComputeTransformType(m, 1e-5f);
        EXPECT_EQ(c.expected, IntersectTransformedAABBSphere(local, m, type, c.sphere))
            << "scale " << c.scale.x << " " << c.scale.z << " sphere x " << c.sphere.m_Center.x << " z " << c.sphere.m_Center.z;
    }
}

// Local (x, y) maps to world (x + y, y), so the x and y faces are no longer perpendicular. The
// sphere at (3, 1.4, 0) is 0.4 past the y face and 0.6 / sqrt(2) = 0.42 past the x face; both are
// below its radius of 0.5, so it passes although the box itself is farther away.
TEST(Intersection, TransformedBoxWithSkewedAxesUsesFaceNormals)
{
    // Axes x and y at 45 degrees to each other: a parallelogram in the xy plane.
    Matrix4x4f m = Matrix4x4f::identity;
    m.SetAxisY(Vector3f(1, 1, 0));
    const AABB local(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Set by hand, so that the skewed matrix is sure to be tested under the non-uniform
    // classification.
    const TransformType type = kNonUniformScaleTransform;
    // The face y = 1 lies on world y = 1 for x in [0, 2].
    EXPECT_TRUE(IntersectTransformedAABBSphere(local, m, type, Sphere(Vector3f(1, 1.4f, 0), 0.5f)));
    // The centre is 0.6 above the face against a radius of 0.5; the sphere before it was only 0.4
    // above.
    EXPECT_FALSE(IntersectTransformedAABBSphere(local, m, type, Sphere(Vector3f(0, 1.6f, 0), 0.5f)));
    // The bound is per axis: beyond the corner (2, 1) it passes a sphere 1.08 away from the box.
    EXPECT_TRUE(IntersectTransformedAABBSphere(local, m, type, Sphere(Vector3f(3, 1.4f, 0), 0.5f)));
    // The face x = 1 runs along (1, 1, 0) through (1, 0, 0): (2, 0, 0) lies sqrt(1/2) from it.
    EXPECT_TRUE(IntersectTransformedAABBSphere(local, m, type, Sphere(Vector3f(2, 0, 0), 0.75f)));
    // The gap is sqrt(1/2) = 0.707, between the radii 0.65 and 0.75. Measured along the local x
    // axis instead of the face normal it would be 1, and the 0.75 sphere would miss too.
    EXPECT_FALSE(IntersectTransformedAABBSphere(local, m, type, Sphere(Vector3f(2, 0, 0), 0.65f)));
}

TEST(Intersection, RayAgainstBoxSlabs)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    float t0 = 0, t1 = 0;
    EXPECT_TRUE(IntersectRayAABB(Ray(Vector3f(-5, 0, 0), Vector3f(1, 0, 0)), box, &t0, &t1));
    EXPECT_EQ(4.0f, t0);
    EXPECT_EQ(6.0f, t1);

    // The ray runs toward negative x, so it enters through x = 1 at (1 - 0.5) / -1 = -0.5 and
    // leaves through x = -1 at 1.5. This fails if the near and far faces are not swapped for a
    // negative direction.
    EXPECT_TRUE(IntersectRayAABB(Ray(Vector3f(0.5f, 0, 0), Vector3f(-1, 0, 0)), box, &t0, &t1));   // from inside
    EXPECT_EQ(-0.5f, t0);
    EXPECT_EQ(1.5f, t1);

    // Both crossings lie behind the origin, at -6 and -4, so the overlapping slab range alone must
    // not count as a hit.
    EXPECT_FALSE(IntersectRayAABB(Ray(Vector3f(5, 0, 0), Vector3f(1, 0, 0)), box));     // box behind
    EXPECT_FALSE(IntersectRayAABB(Ray(Vector3f(-5, 1.5f, 0), Vector3f(1, 0, 0)), box)); // passes beside
    // The x and y slabs are both entered at t = 4. The direction has length sqrt(2), so t counts
    // multiples of the direction and not world units.
    EXPECT_TRUE(IntersectRayAABB(Ray(Vector3f(-5, -5, 0), Vector3f(1, 1, 0)), box, &t0));
    EXPECT_EQ(4.0f, t0);

    // Direction length scales the distances.
    EXPECT_TRUE(IntersectRayAABB(Ray(Vector3f(-5, 0, 0), Vector3f(2, 0, 0)), box, &t0, &t1));
    EXPECT_EQ(2.0f, t0);
    EXPECT_EQ(3.0f, t1);

    // Along a face: the zero direction components give NaN bounds, which leave the others alone.
    EXPECT_TRUE(IntersectRayAABB(Ray(Vector3f(-5, 1, 1), Vector3f(1, 0, 0)), box, &t0, &t1));
    // The origin sits on y = 1 and z = 1, so those bounds are 0 / 0. The x slab alone must decide
    // the result, which depends on how the comparisons order their operands when one is NaN.
    EXPECT_EQ(4.0f, t0);
    EXPECT_EQ(6.0f, t1);
}

// The sphere spans z = 4 to z = 6 on the axis, which gives the expected distances directly. The
// directions are unit length, as the sphere query requires.
TEST(Intersection, RayAgainstSphere)
{
    const Sphere sphere(Vector3f(0, 0, 5), 1.0f);
    float t0 = 0, t1 = 0;
    EXPECT_TRUE(IntersectRaySphere(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), sphere, &t0, &t1));
    EXPECT_FLOAT_EQ(4.0f, t0);
    EXPECT_FLOAT_EQ(6.0f, t1);
    EXPECT_FALSE(IntersectRaySphere(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, -1)), sphere));      // pointing away
    EXPECT_FALSE(IntersectRaySphere(Ray(Vector3f(0, 1.1f, 0), Vector3f(0, 0, 1)), sphere));    // passes beside

    // From inside, the centre behind: still a hit, entering behind the origin.
    EXPECT_TRUE(IntersectRaySphere(Ray(Vector3f(0, 0, 5.5f), Vector3f(0, 0, 1)), sphere, &t0, &t1));
    // From z = 5.5 the surface points at 4 and 6 lie at -1.5 and 0.5. Rejecting a ray merely
    // because the centre is behind it would lose this hit.
    EXPECT_FLOAT_EQ(-1.5f, t0);
    EXPECT_FLOAT_EQ(0.5f, t1);
}

TEST(Intersection, RayAndSegmentAgainstPlane)
{
    const Plane plane(Vector3f(0, 1, 0), -2.0f);    // y = 2
    float t = 99.0f;
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), plane, &t));
    EXPECT_EQ(2.0f, t);
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(0, -1, 0)), plane, &t));  // behind
    // A false result does not mean that t is unwritten: a plane behind the origin still stores its
    // negative distance.
    EXPECT_EQ(-2.0f, t);
    // The marker is set again because the call before it wrote t; otherwise the parallel case
    // could not show that t stays as it was.
    t = 99.0f;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), plane, &t));   // parallel
    EXPECT_EQ(99.0f, t);

    Vector3f hit(9, 9, 9);
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 0, 0), Vector3f(1, 4, 0), plane, &hit));
    EXPECT_EQ(Vector3f(1, 2, 0), hit);
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 0, 0), Vector3f(1, 2, 0), plane, &hit));   // end on the plane
    EXPECT_EQ(Vector3f(1, 2, 0), hit);
    // The segment stops at y = 1.9, short of the plane at 2, although the infinite line through it
    // would hit.
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(1, 0, 0), Vector3f(1, 1.9f, 0), plane, &hit));
    // Lying in the plane counts as parallel, so there is no single hit point and the answer is
    // false.
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 2, 0), Vector3f(5, 2, 0), plane, &hit));   // in the plane
}

// The triangle covers x >= 0, y >= 0, x + y <= 1 in the plane z = 0, so a vertical ray's x and y
// show directly whether it hits. The edge case uses 0.5 + 0.5, which is exactly 1 in float, and
// the outside case 0.6 + 0.6 = 1.2.
TEST(Intersection, RayAgainstTriangle)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    float t = 0;
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, 2), Vector3f(0, 0, -1)), a, b, c, &t));
    EXPECT_EQ(2.0f, t);
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, -2), Vector3f(0, 0, 1)), a, b, c));   // back face
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(1, 0, 1), Vector3f(0, 0, -1)), a, b, c, &t));      // at vertex b
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, -1)), a, b, c));    // on the long edge
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.2f, 0.2f, 0), Vector3f(0, 0, -1)), a, b, c, &t)); // starts on it
    EXPECT_EQ(0.0f, t);
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.6f, 0.6f, 1), Vector3f(0, 0, -1)), a, b, c));
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, 2), Vector3f(0, 0, 1)), a, b, c));   // behind
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(-1, 0.25f, 0), Vector3f(1, 0, 0)), a, b, c));      // in its plane
}

TEST(Intersection, SphereAgainstSphere)
{
    const Sphere unit(Vector3f(0, 0, 0), 1.0f);
    EXPECT_FALSE(IntersectSphereSphere(unit, Sphere(Vector3f(2, 0, 0), 1.0f)));
    EXPECT_TRUE(IntersectSphereSphereInclusive(unit, Sphere(Vector3f(2, 0, 0), 1.0f)));
    // The squared centre distance is 1.9 * 1.9 = 3.61, below (1 + 1) squared = 4; at distance 2
    // the two are equal, which is where the strict and inclusive forms part.
    EXPECT_TRUE(IntersectSphereSphere(unit, Sphere(Vector3f(1.9f, 0, 0), 1.0f)));
    EXPECT_FALSE(IntersectSphereSphereInclusive(unit, Sphere(Vector3f(0, 2.1f, 0), 1.0f)));
}

TEST(Intersection, SphereAgainstTriangleRegions)
{
    const Vector3f p(0, 0, 0), q(10, 0, 0), r(0, 10, 0);
    struct Case
    {
        Vector3f center;
        float radius;
        bool expected;
    };
    // Where a region has two radii, they lie on either side of the true distance, so an error in
    // that region's closest point flips a result. The first two rows sit 0.5 above the face while
    // the nearest corner is over 4 away, so the corner test cannot answer for them.
    const Case cases[] = {
        {Vector3f(3, 3, 0.5f), 0.6f, true},       // over the face, no corner inside
        {Vector3f(3, 3, 0.5f), 0.4f, false},
        {Vector3f(5, -1, 0), 1.01f, true},        // beyond edge pq
        {Vector3f(5, -1, 0), 0.99f, false},
        {Vector3f(-1, 5, 0), 1.01f, true},        // beyond edge pr
        {Vector3f(6, 6, 0), 1.5f, true},          // beyond the long edge, sqrt(2) away
        {Vector3f(6, 6, 0), 1.4f, false},
        {Vector3f(-1, -1, 0), 1.5f, true},        // beyond corner p (the corner test)
        {Vector3f(12, -1, 0), 2.2f, false},       // beyond corner q, sqrt(5) away
        {Vector3f(12, -1, 0), 2.3f, true},
        {Vector3f(-1, 12, 1), 2.5f, true},        // beyond corner r, sqrt(6) away
        {Vector3f(-1, 12, 1), 2.4f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, IntersectSphereTriangle(Sphere(c.center, c.radius), p, q, r))
            << c.center.x << " " << c.center.y << " " << c.center.z << " radius " << c.radius;
    }
}

TEST(Intersection, SphereAgainstDegenerateTriangleMeetsOnlyItsCorners)
{
    const Vector3f p(0, 0, 0), q(1, 0, 0);
    // All three corners on one line: the face region has no area and reports no hit.
    EXPECT_FALSE(IntersectSphereTriangle(Sphere(Vector3f(0.5f, 0, 0), 0.1f), p, q, Vector3f(2, 0, 0)));
    EXPECT_TRUE(IntersectSphereTriangle(Sphere(Vector3f(2.05f, 0, 0), 0.1f), p, q, Vector3f(2, 0, 0)));
}

TEST(Intersection, TriangleAgainstTriangleWrapsTheFlag)
{
    Vector3f r1(9, 9, 9), r2(9, 9, 9);
    // Starts as true so that the first call has to write false; the second call then has to set it
    // back.
    bool coplanar = true;
    EXPECT_TRUE(IntersectTriTri(Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(0, 1, 0),
                                Vector3f(0, 0, -1), Vector3f(0, 0, 1), Vector3f(0, 2, 0), &r1, &r2, &coplanar));
    EXPECT_FALSE(coplanar);
    // The planes z = 0 and x = 0 meet along the y axis, so the crossing segment has x = 0 and z =
    // 0 whichever end comes first.
    EXPECT_EQ(0.0f, r1.x);
    EXPECT_EQ(0.0f, r1.z);
    EXPECT_EQ(0.0f, r2.z);
    // Both triangles lie in z = 0 and overlap, since (0.5, 0.5) is inside the first. Only the
    // result and the flag are checked, as there is no single crossing segment.
    EXPECT_TRUE(IntersectTriTri(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0),
                                Vector3f(0.5f, 0.5f, 0), Vector3f(3, 0.5f, 0), Vector3f(0.5f, 3, 0), &r1, &r2, &coplanar));
    EXPECT_TRUE(coplanar);
}

// The second case has edges 3 and 4 at a right angle, giving 12 / 2 = 6. In the large case the
// cross product component is 1e38, which fits a float, but its square of 1e76 does not.
TEST(Intersection, TriangleArea)
{
    EXPECT_EQ(0.5f, TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)));
    EXPECT_EQ(6.0f, TriangleArea(Vector3f(1, 1, 1), Vector3f(4, 1, 1), Vector3f(1, 5, 1)));
    EXPECT_EQ(0.0f, TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
    // Squares summed in double: no overflow for large triangles.
    EXPECT_FLOAT_EQ(5e37f, TriangleArea(Vector3f(0, 0, 0), Vector3f(1e19f, 0, 0), Vector3f(0, 1e19f, 0)));
}
}

/*
 * Checks the Bullet kit's geometry queries, mesh creation, material rules and actor handling
 * against values worked out by hand, and the recording kit's call log and refusals. Each test
 * builds its own kit, so none depends on what another left behind. The material cap is one
 * template run against both kits.
 */
#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/RecordingPhysicsKit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace
{
const float kTolerance = 1e-4f;

// Sets the position only; the rotation stays at KitPose's default.
KitPose At(float x, float y, float z)
{
    KitPose pose;
    pose.p = Vector3f(x, y, z);
    return pose;
}

// A box of half extents (1, 2, 3) at (10, 0, 0): the ray from the origin along +X enters its face
// x = 9 at distance 9.
TEST(BulletPhysicsKit, RaycastHitsABoxAtTheDistanceOfItsFace)
{
    BulletPhysicsKit kit;
    KitRaycastHit hit;
    // Asserted rather than expected, because the checks below read hit, which means something only
    // after a hit. The near face lies at 10 - 1 = 9 and faces back along the ray, hence the normal
    // of -1 on x.
    ASSERT_EQ(1, kit.Raycast(Vector3f(0, 0, 0), Vector3f(1, 0, 0), FLT_MAX, KitGeometry::Box(Vector3f(1, 2, 3)), At(10, 0, 0), 0xF, 1, &hit, false));
    EXPECT_NEAR(9.0f, hit.distance, kTolerance);
    EXPECT_NEAR(9.0f, hit.position.x, kTolerance);
    EXPECT_NEAR(-1.0f, hit.normal.x, kTolerance);
    // Too short a ray, and a ray past the box, miss.
    EXPECT_EQ(0, kit.Raycast(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 8.5f, KitGeometry::Box(Vector3f(1, 2, 3)), At(10, 0, 0), 0xF, 1, &hit, false));
    // The box reaches up to y = 2, so a ray at y = 2.5 passes half a unit above it.
    EXPECT_EQ(0, kit.Raycast(Vector3f(0, 2.5f, 0), Vector3f(1, 0, 0), 100.0f, KitGeometry::Box(Vector3f(1, 2, 3)), At(10, 0, 0), 0xF, 1, &hit, false));
}

TEST(BulletPhysicsKit, RaycastFromTheSurfaceOutwardsMisses)
{
    BulletPhysicsKit kit;
    KitRaycastHit hit;
    // The start at x = 11 lies exactly on the far face (10 + 1) and the ray leaves the box, so
    // touching the surface at distance 0 must not count as a hit.
    EXPECT_EQ(0, kit.Raycast(Vector3f(11, 0, 0), Vector3f(1, 0, 0), 100.0f, KitGeometry::Box(Vector3f(1, 2, 3)), At(10, 0, 0), 0xF, 1, &hit, false));
}

// A capsule along X of radius 0.5 and half height 1, turned 90 degrees about Z so that its axis is Y:
// its bounds are (0.5, 1.5, 0.5) around its centre.
TEST(BulletPhysicsKit, WorldBoundsOfATurnedCapsule)
{
    BulletPhysicsKit kit;
    KitPose pose = At(1, 2, 3);
    // A half turn angle of 45 degrees: sine and cosine are both 0.7071, in z and w.
    pose.q = Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f);
    // Around the centre (1, 2, 3) this gives x from 0.5 to 1.5, y from 0.5 to 3.5 and z from 2.5
    // to 3.5.
    const KitBounds bounds = kit.GetWorldBounds(KitGeometry::Capsule(0.5f, 1.0f), pose, 1.0f);
    EXPECT_NEAR(0.5f, bounds.min.x, kTolerance);
    EXPECT_NEAR(0.5f, bounds.min.y, kTolerance);
    EXPECT_NEAR(2.5f, bounds.min.z, kTolerance);
    EXPECT_NEAR(1.5f, bounds.max.x, kTolerance);
    EXPECT_NEAR(3.5f, bounds.max.y, kTolerance);
    EXPECT_NEAR(3.5f, bounds.max.z, kTolerance);
}

TEST(BulletPhysicsKit, ThinBoxKeepsItsBounds)
{
    BulletPhysicsKit kit;
    const KitBounds bounds = kit.GetWorldBounds(KitGeometry::Box(Vector3f(1.1920929e-07f, 1, 1)), At(0, 0, 0), 1.0f);
    // The tolerance is tighter than kTolerance on purpose of the tiny extent: it rejects a bound
    // of 0 as well as one widened by a collision margin.
    EXPECT_NEAR(1.1920929e-07f, bounds.max.x, 1e-7f);
    EXPECT_NEAR(1.0f, bounds.max.y, kTolerance);
}

// A triangle mesh: one square of two triangles in the plane y = 0 from (0, 0) to (2, 2) in x, z,
// scaled 2 on x: the ray down at x = 3 hits the second triangle.
TEST(BulletPhysicsKit, RaycastOnAScaledTriangleMeshGivesTheFace)
{
    BulletPhysicsKit kit;
    const std::vector<Vector3f> points = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 0, 2), Vector3f(0, 0, 2)};
    // The diagonal from (0, 0) to (2, 2) splits the square: triangle 0 covers the half where x is
    // greater than z, triangle 1 the other. Both are wound to face up, towards the rays.
    const std::vector<uint32_t> indices = {0, 2, 1, 0, 3, 2};
    KitMesh* mesh = kit.CreateTriangleMesh(points.data(), 4, indices.data(), 2);
    ASSERT_NE(nullptr, mesh);
    KitRaycastHit hit;
    const KitGeometry geometry = KitGeometry::Mesh(kKitGeometryTriangleMesh, mesh, Vector3f(2, 1, 1));
    // Undoing the scale takes x = 3.5 to 1.75, which is greater than z = 0.5, so face 0 is hit.
    ASSERT_EQ(1, kit.Raycast(Vector3f(3.5f, 5, 0.5f), Vector3f(0, -1, 0), 10.0f, geometry, At(0, 0, 0), 0xF, 1, &hit, false));
    EXPECT_NEAR(5.0f, hit.distance, kTolerance);
    EXPECT_EQ(0u, hit.faceIndex);
    // Here x = 0.5 becomes 0.25, less than z = 1.5, which is the half of face 1.
    ASSERT_EQ(1, kit.Raycast(Vector3f(0.5f, 5, 1.5f), Vector3f(0, -1, 0), 10.0f, geometry, At(0, 0, 0), 0xF, 1, &hit, false));
    EXPECT_EQ(1u, hit.faceIndex);
    // The scaled square ends at x = 4, so 4.5 misses; it would also miss if the scale were
    // ignored.
    EXPECT_EQ(0, kit.Raycast(Vector3f(4.5f, 5, 0.5f), Vector3f(0, -1, 0), 10.0f, geometry, At(0, 0, 0), 0xF, 1, &hit, false));
    kit.ReleaseMesh(*mesh);
}

TEST(BulletPhysicsKit, BadMeshDataMakesNoMesh)
{
    BulletPhysicsKit kit;
    const std::vector<Vector3f> points = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    // Three points allow the indices 0 to 2, so 3 is one past the end.
    const std::vector<uint32_t> outside = {0, 1, 3};
    EXPECT_EQ(nullptr, kit.CreateTriangleMesh(points.data(), 3, outside.data(), 1));
    // The same data with a triangle count of 0: an empty mesh is refused too.
    EXPECT_EQ(nullptr, kit.CreateTriangleMesh(points.data(), 3, outside.data(), 0));
    EXPECT_EQ(nullptr, kit.CreateConvexMesh(points.data(), 3));
}

// The material list is capped at 65,535, the default material included.
template<class Kit>
void ExpectMaterialCap()
{
    Kit kit;
    std::vector<KitMaterial*> made;
    // Starts at 1 because the default material already takes one place, leaving kMaxMaterials - 1
    // to create.
    for (int i = 1; i < PhysicsKit::kMaxMaterials; ++i)
        made.push_back(kit.CreateMaterial(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(PhysicsKit::kMaxMaterials, kit.GetMaterialCount());
    EXPECT_EQ(nullptr, kit.CreateMaterial(0.1f, 0.2f, 0.3f));
    // Releasing one must make its place available again; a cap on the number ever created would
    // fail the last check.
    kit.ReleaseMaterial(*made.back());
    EXPECT_NE(nullptr, kit.CreateMaterial(0.1f, 0.2f, 0.3f));
}

TEST(BulletPhysicsKit, MaterialCountIsCapped) { ExpectMaterialCap<BulletPhysicsKit>(); }
TEST(RecordingPhysicsKit, MaterialCountIsCapped) { ExpectMaterialCap<RecordingPhysicsKit>(); }

// Different modes: the greater one of max > multiply > min > average.
TEST(BulletPhysicsKit, CombineModes)
{
    // The values are 0.2 and 0.5, so each mode gives its own result: average 0.35, minimum 0.2,
    // product 0.1, maximum 0.5. The winning mode stands first in the second case and second in the
    // third, so the order of the arguments must not matter.
    struct Case { int modeA, modeB; float expected; } cases[] = {
        {kKitCombineAverage, kKitCombineAverage, 0.35f},
        {kKitCombineMin, kKitCombineAverage, 0.2f},
        {kKitCombineAverage, kKitCombineMultiply, 0.1f},
        {kKitCombineMultiply, kKitCombineMax, 0.5f},
        {kKitCombineMin, kKitCombineMultiply, 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, CombineKitMaterialValues(0.2f, c.modeA, 0.5f, c.modeB), 1e-6f) << c.modeA << " " << c.modeB;
}

// Covers both orders of building an actor: the static one gets its shapes before it joins the
// scene, the dynamic one after.
TEST(BulletPhysicsKit, ShapesMoveBetweenActors)
{
    BulletPhysicsKit kit;
    KitActor* body = kit.CreateDynamicActor(At(0, 0, 0));
    KitActor* fixed = kit.CreateStaticActor(At(5, 0, 0));
    KitShape* onFixed = kit.CreateShape(*fixed, KitGeometry::Box(Vector3f(1, 1, 1)), *kit.GetDefaultMaterial(), 0xB);
    ASSERT_NE(nullptr, onFixed);
    // a static actor takes a second shape too (its shapes then form a compound)
    EXPECT_NE(nullptr, kit.CreateShape(*fixed, KitGeometry::Box(Vector3f(1, 1, 1)), *kit.GetDefaultMaterial(), 0xB));
    kit.AddActor(*kit.GetScene(), *fixed);
    kit.AddActor(*kit.GetScene(), *body);
    KitShape* onBody = kit.CreateShape(*body, KitGeometry::Capsule(0.5f, 1.0f), *kit.GetDefaultMaterial(), 0xB);
    ASSERT_NE(nullptr, onBody);
    EXPECT_EQ(body, kit.GetShapeActor(*onBody));
    EXPECT_TRUE(kit.IsDynamic(*body));
    EXPECT_FALSE(kit.IsDynamic(*fixed));
    kit.SetMassAndUpdateInertia(*body, 3.0f);
    // Compared exactly, since the mass must come back as it was set and not be recomputed from the
    // inertia.
    EXPECT_EQ(3.0f, kit.GetMass(*body));
    // The body gives up its shape first, so it is released without one, while the static actor is
    // released with both shapes still attached.
    kit.DetachShape(*body, *onBody, true);
    kit.ReleaseActor(*fixed);
    kit.ReleaseActor(*body);
}

TEST(RecordingPhysicsKit, LogsAndRefuses)
{
    RecordingPhysicsKit kit;
    KitActor* actor = kit.CreateStaticActor(KitPose());
    ASSERT_NE(nullptr, actor);
    // Refusals stay in force until they are changed, so the call with 0 below is needed before a
    // shape can be made.
    kit.SetRefusals(RecordingPhysicsKit::kRefuseShape);
    EXPECT_EQ(nullptr, kit.CreateShape(*actor, KitGeometry::Box(Vector3f(1, 2, 3)), *kit.GetDefaultMaterial(), 0xB));
    kit.SetRefusals(0);
    KitShape* shape = kit.CreateShape(*actor, KitGeometry::Box(Vector3f(1, 2, 3)), *kit.GetDefaultMaterial(), 0xB);
    ASSERT_NE(nullptr, shape);
    kit.ReleaseActor(*actor);
    EXPECT_TRUE(kit.Called("CreateShape actor#1 box 1 2 3 material#1 flags 0xB -> refused"));
    // Still shape#1: the refused attempt before it was logged but used up no number.
    EXPECT_TRUE(kit.Called("CreateShape actor#1 box 1 2 3 material#1 flags 0xB -> shape#1"));
    EXPECT_TRUE(kit.Called("ReleaseActor actor#1"));
    // The shape was not released by itself; releasing its actor must have taken it along.
    EXPECT_EQ(0, kit.LiveShapeCount());
}
}

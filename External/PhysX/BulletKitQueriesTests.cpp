// The Bullet kit's scene queries, forces and distance joints against scenes whose answers are
// worked by hand: unit boxes and spheres at known places, stepped at 0.02 s on one thread.

#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitJoints.h"
#include "External/PhysX/PhysicsKitQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace KitQueryTests
{
KitPose At(float x, float y, float z)
{
    KitPose pose;
    pose.p = Vector3f(x, y, z);
    return pose;
}

const uint32_t kAll = kKitQueryStatic | kKitQueryDynamic | kKitQueryPreFilter | kKitQueryPostFilter;
const KitFilterData kNoData;

// Shapes whose user data is a null-terminated name; those named in refused are not hit; hits at
// distance 0 are none.
class NamedFilter : public KitQueryFilter
{
public:
    NamedFilter(PhysicsKit& kit, KitQueryHitType type) : m_Kit(kit), m_Type(type) {}
    KitQueryHitType PreFilter(const KitFilterData&, const KitShape& shape, const KitActor&) override
    {
        const char* name = static_cast<const char*>(m_Kit.GetShapeUserData(shape));
        return std::find(refused.begin(), refused.end(), std::string(name)) == refused.end() ? m_Type : kKitQueryHitNone;
    }
    KitQueryHitType PostFilter(const KitFilterData&, const KitQueryHit& hit) override { return hit.distance > 0.0f ? m_Type : kKitQueryHitNone; }
    std::vector<std::string> refused;

private:
    PhysicsKit& m_Kit;
    KitQueryHitType m_Type;
};

// A buffer of touches over storage of its own.
struct Touches
{
    explicit Touches(int size) : storage(size_t(size)), buffer(storage.data(), size) {}
    std::vector<KitQueryHit> storage;
    struct Buffer : KitHitBuffer
    {
        Buffer(KitQueryHit* touches, int size) : KitHitBuffer(touches, size) {}
        bool ProcessTouches(const KitQueryHit* touches, int count) override
        {
            ++batches;
            hits.insert(hits.end(), touches, touches + count);
            return true;
        }
        std::vector<KitQueryHit> hits;
        int batches = 0;
    } buffer;
};

struct Scene
{
    BulletPhysicsKit kit;
    std::vector<std::string> names;

    Scene() { names.reserve(512); }

    KitShape* Static(const char* name, const KitGeometry& geometry, const KitPose& pose)
    {
        KitActor* actor = kit.CreateStaticActor(pose);
        KitShape* shape = kit.CreateShape(*actor, geometry, *kit.GetDefaultMaterial(), kKitShapeSimulation | kKitShapeSceneQuery);
        names.push_back(name);
        kit.SetShapeUserData(*shape, const_cast<char*>(names.back().c_str()));
        kit.AddActor(*kit.GetScene(), *actor);
        return shape;
    }

    KitActor* Body(const KitPose& pose, float mass)
    {
        KitActor* body = kit.CreateDynamicActor(pose);
        KitShape* shape = kit.CreateShape(*body, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *kit.GetDefaultMaterial(),
                                          kKitShapeSimulation | kKitShapeSceneQuery);
        names.push_back("Body");
        kit.SetShapeUserData(*shape, const_cast<char*>(names.back().c_str()));
        kit.SetMassAndUpdateInertia(*body, mass);
        kit.AddActor(*kit.GetScene(), *body);
        return body;
    }

    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            kit.Simulate(*kit.GetScene(), 0.02f, nullptr);
            ASSERT_TRUE(kit.FetchResults(*kit.GetScene()));
        }
    }

    const char* NameOf(const KitQueryHit& hit) const { return static_cast<const char*>(kit.GetShapeUserData(*hit.shape)); }
};

// Down from (0, 10, 0) onto a box whose top is at 0.5: 9.5 away, at (0, 0.5, 0), normal up. From
// inside the box the filter's distance test leaves the box out and the ray finds the floor below.
TEST(BulletKitQueries, RayFindsTheNearestBlockAndNeverTheShapeItStartsIn)
{
    Scene scene;
    scene.Static("Floor", KitGeometry::Box(Vector3f(10, 0.5f, 10)), At(0, 0, 0));
    scene.Static("Crate", KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), At(5, 2, 0));
    NamedFilter filter(scene.kit, kKitQueryHitBlock);
    KitHitBuffer hits(nullptr, 0);
    ASSERT_TRUE(scene.kit.SceneRaycast(*scene.kit.GetScene(), Vector3f(0, 10, 0), Vector3f(0, -1, 0), 100, hits, 15, kNoData, kAll, &filter));
    ASSERT_TRUE(hits.hasBlock);
    EXPECT_STREQ("Floor", scene.NameOf(hits.block));
    EXPECT_NEAR(9.5f, hits.block.distance, 1e-4f);
    EXPECT_NEAR(0.5f, hits.block.position.y, 1e-4f);
    EXPECT_NEAR(1.0f, hits.block.normal.y, 1e-4f);
    EXPECT_EQ(0xFFFFFFFFu, hits.block.faceIndex);
    ASSERT_TRUE(scene.kit.SceneRaycast(*scene.kit.GetScene(), Vector3f(5, 2, 0), Vector3f(0, -1, 0), 100, hits, 15, kNoData, kAll, &filter));
    EXPECT_STREQ("Floor", scene.NameOf(hits.block));
    EXPECT_NEAR(1.5f, hits.block.distance, 1e-4f);
    EXPECT_FALSE(scene.kit.SceneRaycast(*scene.kit.GetScene(), Vector3f(5, 2, 0), Vector3f(0, 1, 0), 100, hits, 15, kNoData, kAll, &filter));
    filter.refused.push_back("Floor");
    EXPECT_FALSE(scene.kit.SceneRaycast(*scene.kit.GetScene(), Vector3f(0, 10, 0), Vector3f(0, -1, 0), 100, hits, 15, kNoData, kAll, &filter));
    EXPECT_FALSE(scene.kit.SceneRaycast(*scene.kit.GetScene(), Vector3f(0, 10, 0), Vector3f(0, -1, 0), 100, hits, 15, kNoData,
                                        kAll & ~uint32_t(kKitQueryStatic), nullptr));
}

// 200 boxes along x: a touch ray with a buffer of 128 hands them over in two batches, all of them.
TEST(BulletKitQueries, TouchesBeyondTheBufferArriveInBatches)
{
    Scene scene;
    for (int i = 0; i < 200; ++i)
        scene.Static("Pane", KitGeometry::Box(Vector3f(0.25f, 0.5f, 0.5f)), At(2.0f + float(i), 0, 0));
    NamedFilter filter(scene.kit, kKitQueryHitTouch);
    Touches touches(128);
    EXPECT_TRUE(scene.kit.SceneRaycast(*scene.kit.GetScene(), Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1000, touches.buffer, 15, kNoData, kAll, &filter));
    EXPECT_FALSE(touches.buffer.hasBlock);
    EXPECT_EQ(200u, touches.buffer.hits.size());
    EXPECT_EQ(2, touches.buffer.batches);
    float nearest = 1e9f;
    for (const KitQueryHit& hit : touches.buffer.hits)
        nearest = std::min(nearest, hit.distance);
    EXPECT_NEAR(1.75f, nearest, 1e-4f);
}

// A sphere of 0.5 swept down from y 5 onto the floor's top (0.5): 4.0. A touch sweep that starts
// inside a box reports it first at distance 0, against the direction, then the floor after 0.75.
TEST(BulletKitQueries, SweepsStopAtTheGapAndReportWhatTheyStartIn)
{
    Scene scene;
    scene.Static("Floor", KitGeometry::Box(Vector3f(10, 0.5f, 10)), At(0, 0, 0));
    scene.Static("Block", KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), At(-5, 1.5f, 0));
    NamedFilter block(scene.kit, kKitQueryHitBlock);
    KitHitBuffer hits(nullptr, 0);
    ASSERT_TRUE(scene.kit.SceneSweep(*scene.kit.GetScene(), KitGeometry::Sphere(0.5f), At(0, 5, 0), Vector3f(0, -1, 0), 100, hits, 15, kNoData, kAll, &block, 0));
    EXPECT_STREQ("Floor", scene.NameOf(hits.block));
    EXPECT_NEAR(4.0f, hits.block.distance, 2e-3f);
    NamedFilter touch(scene.kit, kKitQueryHitTouch);
    Touches touches(128);
    const uint32_t flags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPreFilter;
    scene.kit.SceneSweep(*scene.kit.GetScene(), KitGeometry::Box(Vector3f(0.25f, 0.25f, 0.25f)), At(-5, 1.5f, 0), Vector3f(0, -1, 0), 5,
                         touches.buffer, 143, kNoData, flags, &touch, 0);
    ASSERT_EQ(2u, touches.buffer.hits.size());
    std::sort(touches.buffer.hits.begin(), touches.buffer.hits.end(), [](const KitQueryHit& a, const KitQueryHit& b) { return a.distance < b.distance; });
    EXPECT_STREQ("Block", scene.NameOf(touches.buffer.hits[0]));
    EXPECT_EQ(0.0f, touches.buffer.hits[0].distance);
    EXPECT_EQ(Vector3f(0, 1, 0), touches.buffer.hits[0].normal);
    EXPECT_STREQ("Floor", scene.NameOf(touches.buffer.hits[1]));
    EXPECT_NEAR(0.75f, touches.buffer.hits[1].distance, 2e-3f);
}

// A sphere of 1 at the origin overlaps the boxes whose near faces are 0.5 and 0.9 away, not the
// one 1.5 away; an any-hit check stops at the first.
TEST(BulletKitQueries, OverlapsFindEachShapeOnce)
{
    Scene scene;
    scene.Static("Near", KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), At(1.0f, 0, 0));
    scene.Static("Edge", KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), At(0, 1.4f, 0));
    scene.Static("Far", KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), At(0, 0, 2.0f));
    NamedFilter touch(scene.kit, kKitQueryHitTouch);
    Touches touches(128);
    const uint32_t flags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPreFilter;
    EXPECT_TRUE(scene.kit.SceneOverlap(*scene.kit.GetScene(), KitGeometry::Sphere(1.0f), At(0, 0, 0), touches.buffer, kNoData, flags, &touch));
    std::vector<std::string> found;
    for (const KitQueryHit& hit : touches.buffer.hits)
        found.push_back(scene.NameOf(hit));
    std::sort(found.begin(), found.end());
    EXPECT_EQ((std::vector<std::string>{"Edge", "Near"}), found);
    NamedFilter block(scene.kit, kKitQueryHitBlock);
    KitHitBuffer none(nullptr, 0);
    EXPECT_TRUE(scene.kit.SceneOverlap(*scene.kit.GetScene(), KitGeometry::Sphere(1.0f), At(0, 0, 0), none, kNoData, flags | kKitQueryAnyHit | kKitQueryNoBlock, &block));
    EXPECT_FALSE(scene.kit.SceneOverlap(*scene.kit.GetScene(), KitGeometry::Sphere(0.2f), At(0, 5, 0), none, kNoData, flags | kKitQueryAnyHit | kKitQueryNoBlock, &block));
}

// A ray onto the triangle (0,0,0) (2,0,0) (0,0,2), whose front faces -y, at (0.5, 0, 1): triangle 0,
// barycentric u 0.25 (towards the second corner), v 0.5 (towards the third).
TEST(BulletKitQueries, MeshHitsGiveTheirTriangleAndBarycentricCoordinate)
{
    Scene scene;
    const Vector3f points[3] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 0, 2)};
    const uint32_t indices[3] = {0, 1, 2};
    KitMesh* mesh = scene.kit.CreateTriangleMesh(points, 3, indices, 1);
    ASSERT_NE(nullptr, mesh);
    scene.Static("Mesh", KitGeometry::Mesh(kKitGeometryTriangleMesh, mesh, Vector3f(1, 1, 1)), At(0, 0, 0));
    KitHitBuffer hits(nullptr, 0);
    ASSERT_TRUE(scene.kit.SceneRaycast(*scene.kit.GetScene(), Vector3f(0.5f, -3, 1), Vector3f(0, 1, 0), 10, hits, 15, kNoData, kAll, nullptr));
    EXPECT_EQ(0u, hits.block.faceIndex);
    EXPECT_NEAR(3.0f, hits.block.distance, 1e-4f);
    EXPECT_NEAR(0.25f, hits.block.u, 1e-4f);
    EXPECT_NEAR(0.5f, hits.block.v, 1e-4f);
}

// On a 2 kg body: an impulse of (2, 0, 0) gives 1 m/s; a velocity change of (0, 0, 3) adds 3 m/s;
// a force of (4, 0, 0) for one step of 0.02 s adds 4 / 2 x 0.02 = 0.04 m/s; an acceleration of
// (0, 1, 0) adds 0.02 m/s whatever the mass; a torque given as an angular acceleration of
// (0, 0, 5) turns at 0.1 rad/s after the step. Kinematic bodies take nothing.
TEST(BulletKitQueries, ForcesChangeVelocitiesByTheirModes)
{
    Scene scene;
    scene.kit.SetGravity(*scene.kit.GetScene(), Vector3f(0, 0, 0));
    KitActor* body = scene.Body(At(0, 0, 0), 2.0f);
    scene.kit.SetAngularDamping(*body, 0.0f);
    scene.kit.AddForce(*body, Vector3f(2, 0, 0), kKitForceModeImpulse, true);
    scene.kit.AddForce(*body, Vector3f(0, 0, 3), kKitForceModeVelocityChange, true);
    EXPECT_NEAR(1.0f, scene.kit.GetLinearVelocity(*body).x, 1e-5f);
    EXPECT_NEAR(3.0f, scene.kit.GetLinearVelocity(*body).z, 1e-5f);
    scene.kit.AddForce(*body, Vector3f(4, 0, 0), kKitForceModeForce, true);
    scene.kit.AddForce(*body, Vector3f(0, 1, 0), kKitForceModeAcceleration, true);
    scene.kit.AddTorque(*body, Vector3f(0, 0, 5), kKitForceModeAcceleration, true);
    scene.Step(1);
    EXPECT_NEAR(1.04f, scene.kit.GetLinearVelocity(*body).x, 1e-4f);
    EXPECT_NEAR(0.02f, scene.kit.GetLinearVelocity(*body).y, 1e-4f);
    EXPECT_NEAR(0.1f, scene.kit.GetAngularVelocity(*body).z, 1e-4f);
    scene.kit.SetRigidBodyFlag(*body, kKitRigidBodyKinematic, true);
    scene.kit.AddForce(*body, Vector3f(100, 0, 0), kKitForceModeImpulse, true);
    EXPECT_NEAR(1.04f, scene.kit.GetLinearVelocity(*body).x, 1e-4f);
}

// A body hanging from a world point under gravity: a rigid distance joint of maximum 1 holds it
// within its tolerance of 1; a spring of stiffness 1000 (damping 50) lets it hang m g / k = 0.0098
// further.
TEST(BulletKitQueries, DistanceJointsHoldTheirMaximum)
{
    const struct
    {
        uint32_t flags;
        float expected;
        float tolerance;
    } kCases[] = {{kKitDistanceMaxEnabled, 1.0f, 0.005f}, {kKitDistanceMaxEnabled | kKitDistanceSpringEnabled, 1.0f + 0.0098f, 0.003f}};
    for (const auto& c : kCases)
    {
        Scene scene;
        scene.kit.SetGravity(*scene.kit.GetScene(), Vector3f(0, -9.81f, 0));
        KitActor* body = scene.Body(At(0, 4, 0), 1.0f);
        KitJoint* joint = scene.kit.CreateJoint(kKitJointDistance, body, KitPose(), nullptr, At(0, 4, 0));
        ASSERT_NE(nullptr, joint);
        scene.kit.SetDistanceJointMaxDistance(*joint, 1.0f);
        scene.kit.SetDistanceJointStiffness(*joint, 1000.0f);
        scene.kit.SetDistanceJointDamping(*joint, 50.0f);
        scene.kit.SetDistanceJointFlags(*joint, c.flags);
        scene.Step(200);
        const float hanging = 4.0f - scene.kit.GetGlobalPose(*body).p.y;
        EXPECT_NEAR(c.expected, hanging, c.tolerance) << c.flags;
        Vector3f force, torque;
        scene.kit.GetConstraintForce(*joint, force, torque);
        EXPECT_NEAR(9.81f, Magnitude(force), 0.5f) << c.flags;
    }
}
}

// The world queries against colliders on the ground body: filtering, ordering, shape-cast
// contacts, the chain rule and the particles' batch.

#include "Runtime/Geometry/Ray.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Physics2D/Box2DShapeCasts.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

namespace
{
const float kQueryInfinity = std::numeric_limits<float>::infinity();
const QueryFilter2D kEverything = {-1, -kQueryInfinity, kQueryInfinity};

class AcceptAll : public Box2DShapeCasts::FixtureFilter
{
public:
    explicit AcceptAll(Collider2D* collider) : m_Collider(collider) {}
    Collider2D* Accept(const b2Fixture&) const override { return m_Collider; }

private:
    Collider2D* m_Collider;
};
}

class Physics2DQueriesTest : public Physics2DTest
{
protected:
    BoxCollider2D& NewBox(const char* name, const Vector3f& position, const Vector2f& size)
    {
        BoxCollider2D& box = Add<BoxCollider2D>(NewGameObject(name, position));
        box.SetSize(size);
        return box;
    }
};

// Each collider once, nearest first, with the distance to its point; the single form gives the
// nearest; a capacity of 0 gives nothing.
TEST_F(Physics2DQueriesTest, RaycastAllReportsEachColliderOnceNearestFirst)
{
    NewBox("Far", Vector3f(8, 0, 0), Vector2f(1, 1));
    NewBox("Near", Vector3f(3, 0, 0), Vector2f(2, 1));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // From x -10 to the right over 20: Near's face at 2 (fraction 12 / 20), Far's at 7.5 (17.5 / 20).
    ASSERT_EQ(2, Physics2DQueries::RaycastAll(Vector2f(-10, 0), Vector2f(1, 0), 20.0f, kEverything, hits));
    EXPECT_STREQ("Near", hits[0].collider->GetGameObject().GetName());
    EXPECT_NEAR(0.6f, hits[0].fraction, 1e-6f);
    EXPECT_NEAR(12.0f, hits[0].distance, 1e-5f);
    EXPECT_NEAR(0.875f, hits[1].fraction, 1e-6f);
    EXPECT_FLOAT_EQ(-1.0f, hits[1].normal.x);
    RaycastHit2D nearest[1];
    ASSERT_EQ(1, Physics2DQueries::Raycast(Vector2f(-10, 0), Vector2f(1, 0), 20.0f, kEverything, nearest, 1));
    EXPECT_EQ(hits[0].collider, nearest[0].collider);
    EXPECT_EQ(0, Physics2DQueries::Raycast(Vector2f(-10, 0), Vector2f(1, 0), 20.0f, kEverything, nearest, 0));
}

// Depth ranges in either order, and the layer mask.
TEST_F(Physics2DQueriesTest, FilterTakesDepthsInEitherOrderAndTheMask)
{
    NewBox("Deep", Vector3f(0, 0, 3), Vector2f(1, 1));
    BoxCollider2D& layered = NewBox("Layered", Vector3f(0, 0, 0), Vector2f(1, 1));
    layered.GetGameObject().SetLayer(4);
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    EXPECT_EQ(1, Physics2DQueries::OverlapPointAll(Vector2f(0, 0), QueryFilter2D{-1, 5.0f, 1.0f}, found));
    EXPECT_STREQ("Deep", found[0]->GetGameObject().GetName());
    EXPECT_EQ(1, Physics2DQueries::OverlapPointAll(Vector2f(0, 0), QueryFilter2D{1 << 4, -kQueryInfinity, kQueryInfinity}, found));
    EXPECT_EQ(&layered, found[0]);
    EXPECT_EQ(2, Physics2DQueries::OverlapPointAll(Vector2f(0, 0), kEverything, found));
    EXPECT_EQ(&layered, found[0]) << "z 0 before z 3";
}

// A circle of radius 0.5 cast from (0, 0) to (10, 0) at a unit box at (5, 0) stops where the
// cores are Box2D's target of max(0.005, 0.51 - 0.015) = 0.495 apart: centre 4.005, fraction
// 0.4005; the point lies midway between the circle's surface (4.505) and the skin (4.49).
TEST_F(Physics2DQueriesTest, CircleCastStopsAtTheTimeOfImpactWithAContactPoint)
{
    BoxCollider2D& box = NewBox("Box", Vector3f(5, 0, 0), Vector2f(1, 1));
    RaycastHit2D hit;
    ASSERT_EQ(1, Physics2DQueries::CircleCast(Vector2f(0, 0), 0.5f, Vector2f(1, 0), 10.0f, kEverything, &hit, 1));
    EXPECT_EQ(&box, hit.collider);
    EXPECT_NEAR(4.005f, hit.centroid.x, 0.0015f);
    EXPECT_NEAR(0.4005f, hit.fraction, 0.00015f);
    EXPECT_NEAR(4.4975f, hit.point.x, 0.0015f);
    EXPECT_NEAR(-1.0f, hit.normal.x, 1e-5f);
    dynamic_array<RaycastHit2D> all(kMemTempAlloc);
    ASSERT_EQ(1, Physics2DQueries::CircleCastAll(Vector2f(0, 0), 0.5f, Vector2f(1, 0), 10.0f, kEverything, all));
    EXPECT_FLOAT_EQ(hit.fraction, all[0].fraction);
    EXPECT_EQ(0, Physics2DQueries::CircleCast(Vector2f(0, 0), 0.0001f, Vector2f(1, 0), 10.0f, kEverything, &hit, 1));
}

// A chain's children are all tried; the one met first decides (not the last in child order).
TEST_F(Physics2DQueriesTest, ChainCandidateKeepsItsNearestChild)
{
    BoxCollider2D& owner = NewBox("Owner", Vector3f(50, 50, 0), Vector2f(1, 1));
    b2ChainShape chain;
    // Vertical segments at x 3 (the first child, its solid side towards the caster) and x 6 (the
    // last), joined below the cast; the cast meets both, the one at x 3 first.
    const b2Vec2 points[4] = {b2Vec2(3, 1), b2Vec2(3, -1), b2Vec2(6, -1), b2Vec2(6, 1)};
    chain.CreateChain(points, 4, b2Vec2(3, 2), b2Vec2(6, 2));
    b2FixtureDef def;
    def.shape = &chain;
    b2Fixture* fixture = GetGroundBody()->CreateFixture(&def);
    b2CircleShape circle;
    circle.m_radius = 0.25f;
    RaycastHit2D hit;
    AcceptAll filter(&owner);
    ASSERT_TRUE(Box2DShapeCasts::CastNearest(*GetPhysics2DWorld(), circle, b2Vec2(0, 0), b2Vec2(10, 0), 0.0f, false, filter, hit));
    // Stops with the centre max(0.005, 0.25 + 0.01 - 0.015) = 0.245 short of x 3.
    EXPECT_NEAR(2.755f, hit.centroid.x, 0.0015f);
    dynamic_array<RaycastHit2D> all(kMemTempAlloc);
    Box2DShapeCasts::CastAll(*GetPhysics2DWorld(), circle, b2Vec2(0, 0), b2Vec2(10, 0), 0.0f, false, filter, all);
    ASSERT_EQ(1u, all.size());
    EXPECT_NEAR(2.755f, all[0].centroid.x, 0.0015f);
    GetGroundBody()->DestroyFixture(fixture);
}

// The batch writes one record per hit ray, in ray order, up to the last index: the point moved
// out along the normal by the skin, the segment's z, the collider and (without a rigid body) the
// collider again.
TEST_F(Physics2DQueriesTest, BatchCircleCastWritesOneRecordPerHitRay)
{
    BoxCollider2D& box = NewBox("Box", Vector3f(5, 0, 0), Vector2f(1, 1));
    const BatchedRaycast rays[3] = {
        {7, Vector3f(0, 0, 0), Vector3f(10, 0, 2), 0.5f},
        {8, Vector3f(0, 5, 0), Vector3f(10, 5, 2), 0.5f},   // passes above the box
        {9, Vector3f(10, 0, 0), Vector3f(0, 0, 3), 0.5f},
    };
    BatchedRaycastResult results[3];
    ASSERT_EQ(2, m_Manager->BatchCircleCast(rays, 3, results, -1, 2));
    EXPECT_EQ(7, results[0].rayIndex);
    EXPECT_NEAR(4.4975f - 0.01f, results[0].point.x, 0.0015f);
    EXPECT_FLOAT_EQ(2.0f, results[0].point.z);
    EXPECT_NEAR(-1.0f, results[0].normal.x, 1e-5f);
    EXPECT_EQ(box.GetInstanceID(), results[0].colliderInstanceID);
    EXPECT_EQ(box.GetInstanceID(), results[0].bodyInstanceID);
    EXPECT_EQ(9, results[1].rayIndex);
    EXPECT_NEAR(5.5025f + 0.01f, results[1].point.x, 0.0015f);
    EXPECT_EQ(1, m_Manager->BatchCircleCast(rays, 3, results, -1, 0)) << "the last index bounds the records";
}

// BoxCast of a 2 x 1 box turned 90 degrees is the cast of an upright 1 x 2 box.
TEST_F(Physics2DQueriesTest, BoxCastKeepsItsAngle)
{
    NewBox("Target", Vector3f(10, 0, 0), Vector2f(1, 1));
    RaycastHit2D turned, upright;
    ASSERT_EQ(1, Physics2DQueries::BoxCast(Vector2f(0, 0), Vector2f(2, 1), 90.0f, Vector2f(1, 0), 20.0f, kEverything, &turned, 1));
    ASSERT_EQ(1, Physics2DQueries::BoxCast(Vector2f(0, 0), Vector2f(1, 2), 0.0f, Vector2f(1, 0), 20.0f, kEverything, &upright, 1));
    EXPECT_NEAR(upright.fraction, turned.fraction, 1e-5f);
    EXPECT_NEAR(8.995f, turned.distance, 0.0015f);
}

// The camera's 2D ray test names the game object of the hit collider's rigid body, else of the
// collider; a ray in the plane of the world finds nothing.
TEST_F(Physics2DQueriesTest, CameraRayNamesTheRigidbodysGameObject)
{
    Tolva::GameObject& parent = NewGameObject("Parent", Vector3f(0, 0, 0));
    Add<Rigidbody2D>(parent);
    Tolva::GameObject& child = NewGameObject("Child", Vector3f(0, 0, 0));
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    Add<BoxCollider2D>(child);
    NewBox("Static", Vector3f(5, 0, 0), Vector2f(1, 1));
    EXPECT_EQ(&parent, m_Manager->RaycastCameraRay2D(Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)), kQueryInfinity, ~0u));
    Object* found = m_Manager->RaycastCameraRay2D(Ray(Vector3f(5, 0, -10), Vector3f(0, 0, 1)), kQueryInfinity, ~0u);
    ASSERT_NE(nullptr, found);
    EXPECT_STREQ("Static", found->GetName());
    EXPECT_EQ(nullptr, m_Manager->RaycastCameraRay2D(Ray(Vector3f(-5, 0, 0), Vector3f(1, 0, 0)), kQueryInfinity, ~0u));
}

// Batches cast from several threads at once (as particle jobs do) give each the answer it gets
// alone.
TEST_F(Physics2DQueriesTest, BatchesFromSeveralThreadsGiveTheSingleThreadedAnswer)
{
    NewBox("Box", Vector3f(5, 0, 0), Vector2f(1, 4));
    std::vector<BatchedRaycast> rays;
    for (int i = 0; i < 64; ++i)
        rays.push_back(BatchedRaycast{i, Vector3f(0, float(i) * 0.1f - 3.2f, 0), Vector3f(10, float(i) * 0.1f - 3.2f, 0), 0.25f});
    std::vector<BatchedRaycastResult> alone(rays.size());
    const int expected = m_Manager->BatchCircleCast(rays.data(), int(rays.size()), alone.data(), -1, int(rays.size()) - 1);
    ASSERT_GT(expected, 0);
    std::vector<std::vector<BatchedRaycastResult>> results(4, std::vector<BatchedRaycastResult>(rays.size()));
    std::vector<int> counts(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t]() { counts[t] = m_Manager->BatchCircleCast(rays.data(), int(rays.size()), results[t].data(), -1, int(rays.size()) - 1); });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
    {
        ASSERT_EQ(expected, counts[t]);
        for (int i = 0; i < expected; ++i)
        {
            EXPECT_EQ(alone[i].rayIndex, results[t][i].rayIndex);
            EXPECT_FLOAT_EQ(alone[i].point.x, results[t][i].point.x);
        }
    }
}

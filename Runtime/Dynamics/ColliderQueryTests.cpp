// Colliders on the kit over Bullet: ray tests, bounds and closest points from the real geometry,
// and shapes moving between static actors and bodies as the hierarchy changes.

#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"
#include "Runtime/Geometry/Ray.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const float kTolerance = 1e-4f;

// A box of size (2, 4, 6) centred 1 above a transform at (10, 0, 0): its face x = 9 is 9 away
// from the origin along +X.
TEST_F(BulletColliderTest, RaycastHitsABoxAtTheDistanceOfItsFace)
{
    BoxCollider& box = Add<BoxCollider>(NewGameObject("Box", Vector3f(10, 0, 0)));
    box.SetSize(Vector3f(2, 4, 6));
    box.SetCenter(Vector3f(0, 1, 0));
    KitRaycastHit hit;
    ASSERT_TRUE(box.Raycast(Ray(Vector3f(0, 2.5f, 0), Vector3f(1, 0, 0)), std::numeric_limits<float>::infinity(), hit));
    EXPECT_NEAR(9.0f, hit.distance, kTolerance);
    EXPECT_NEAR(-1.0f, hit.normal.x, kTolerance);
    EXPECT_EQ(box.GetShape(), hit.shape);
    EXPECT_FALSE(box.Raycast(Ray(Vector3f(0, 3.5f, 0), Vector3f(1, 0, 0)), 100.0f, hit)) << "above the box";
    EXPECT_FALSE(box.Raycast(Ray(Vector3f(0, 2.5f, 0), Vector3f(1, 0, 0)), 8.0f, hit)) << "too short";
}

TEST_F(BulletColliderTest, RaycastFromTheSurfaceIsNoHit)
{
    BoxCollider& box = Add<BoxCollider>(NewGameObject("Box", Vector3f(10, 0, 0)));
    KitRaycastHit hit;
    EXPECT_FALSE(box.Raycast(Ray(Vector3f(10.5f, 0, 0), Vector3f(1, 0, 0)), 100.0f, hit));
    EXPECT_FALSE(box.Raycast(Ray(Vector3f(10.5f, 0, 0), Vector3f(-1, 0, 0)), 100.0f, hit));
}

// A capsule of radius 0.5 and height 3 along Z at (1, 2, 3): extents (0.5, 0.5, 1.5).
TEST_F(BulletColliderTest, BoundsAndClosestPointOfACapsule)
{
    CapsuleCollider& capsule = Add<CapsuleCollider>(NewGameObject("Capsule", Vector3f(1, 2, 3)));
    capsule.SetHeight(3.0f);
    capsule.SetDirection(2);
    for (const AABB& bounds : {capsule.GetBounds(), AABB(MinMaxAABB(capsule.GetBounds()))})
    {
        EXPECT_NEAR(1.0f, bounds.GetCenter().x, kTolerance);
        EXPECT_NEAR(3.0f, bounds.GetCenter().z, kTolerance);
        EXPECT_NEAR(0.5f, bounds.GetExtent().x, kTolerance);
        EXPECT_NEAR(0.5f, bounds.GetExtent().y, kTolerance);
        EXPECT_NEAR(1.5f, bounds.GetExtent().z, kTolerance);
    }
    Vector3f closest;
    float squared = 0.0f;
    capsule.ClosestPointOnBounds(Vector3f(1, 2, 10), closest, squared);
    EXPECT_NEAR(4.5f, closest.z, kTolerance);
    EXPECT_NEAR(5.5f * 5.5f, squared, 1e-3f);
}

TEST_F(BulletColliderTest, UnbuiltColliderAnswersWithItsPosition)
{
    BoxCollider& box = Add<BoxCollider>(NewGameObject("Box", Vector3f(1, 2, 3)));
    box.SetEnabled(false);
    const AABB bounds = box.GetBounds();
    EXPECT_EQ(Vector3f(1, 2, 3), bounds.GetCenter());
    EXPECT_EQ(Vector3f(0, 0, 0), bounds.GetExtent());
    Vector3f closest;
    float squared = 0.0f;
    box.ClosestPointOnBounds(Vector3f(1, 2, 5), closest, squared);
    EXPECT_EQ(Vector3f(1, 2, 3), closest);
    EXPECT_EQ(4.0f, squared);
    KitRaycastHit hit;
    EXPECT_FALSE(box.Raycast(Ray(Vector3f(0, 2, 3), Vector3f(1, 0, 0)), 100.0f, hit));
}

// A child collider of a body sits on the body's actor at its offset; moved under an object
// without a body it gets a static actor of its own, and back.
TEST_F(BulletColliderTest, ReparentingMovesTheShapeBetweenAStaticActorAndABody)
{
    Tolva::GameObject& moving = NewGameObject("Moving", Vector3f(0, 5, 0));
    Rigidbody& body = Add<Rigidbody>(moving);
    Tolva::GameObject& fixed = NewGameObject("Fixed");
    Tolva::GameObject& child = NewGameObject("Child", Vector3f(2, 5, 0));
    child.QueryComponent<Transform>()->SetParent(moving.QueryComponent<Transform>());
    BoxCollider& box = Add<BoxCollider>(child);
    EXPECT_EQ(&body, box.GetRigidbody());
    EXPECT_NEAR(2.0f, m_Kit->GetLocalPose(*box.GetShape()).p.x, kTolerance);
    EXPECT_NEAR(2.0f, box.GetBounds().GetCenter().x, kTolerance);

    child.QueryComponent<Transform>()->SetParent(fixed.QueryComponent<Transform>());
    EXPECT_EQ(nullptr, box.GetRigidbody());
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_FALSE(m_Kit->IsDynamic(*m_Kit->GetShapeActor(*box.GetShape())));
    EXPECT_NEAR(2.0f, box.GetBounds().GetCenter().x, kTolerance);
    EXPECT_NEAR(5.0f, box.GetBounds().GetCenter().y, kTolerance);

    child.QueryComponent<Transform>()->SetParent(moving.QueryComponent<Transform>());
    EXPECT_EQ(&body, box.GetRigidbody());
}

TEST_F(BulletColliderTest, ABodyGoingAwayHandsItsShapesToStaticActors)
{
    Tolva::GameObject& moving = NewGameObject("Moving");
    Rigidbody& body = Add<Rigidbody>(moving);
    BoxCollider& box = Add<BoxCollider>(moving);
    EXPECT_EQ(&body, box.GetRigidbody());
    DestroyObjectHighLevel(&body, true);
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_EQ(nullptr, box.GetRigidbody());
}
}

// Colliders on the kit over Bullet: ray tests, bounds and closest points from the real geometry,
// and shapes moving between static actors and bodies as the hierarchy changes.

#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Misc/RaycastHit.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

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
// The triangles of a cube of half size 1 around the origin, each turned so that its front, the side
// (b - a) x (c - a) points to, faces out.
std::vector<uint32_t> OutwardCubeTriangles(const std::vector<Vector3f>& corners)
{
    std::vector<uint32_t> triangles;
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float side : {-1.0f, 1.0f})
        {
            std::vector<uint32_t> face;
            for (uint32_t i = 0; i < corners.size(); ++i)
            {
                if (corners[i][axis] == side)
                    face.push_back(i);
            }
            // corners 0 and 3 of the face are opposite: (0, 1, 3) and (0, 3, 2) cover it
            const uint32_t quad[2][3] = {{face[0], face[1], face[3]}, {face[0], face[3], face[2]}};
            for (const auto& t : quad)
            {
                const Vector3f normal = Cross(corners[t[1]] - corners[t[0]], corners[t[2]] - corners[t[0]]);
                const bool outward = normal[axis] * side > 0.0f;
                triangles.insert(triangles.end(), {t[0], outward ? t[1] : t[2], outward ? t[2] : t[1]});
            }
        }
    }
    return triangles;
}

class BulletMeshRayTest : public BulletColliderTest
{
protected:
    Mesh& NewMesh(const char* name, const std::vector<Vector3f>& points, const std::vector<uint32_t>& triangles)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        Keep(*mesh);
        mesh->SetName(name);
        mesh->SetIsReadable(true);
        mesh->SetVertices(points.data(), int(points.size()));
        mesh->SetIndices(triangles.data(), int(triangles.size()), 0, kPrimitiveTriangles);
        return *mesh;
    }
    MeshCollider& MeshAt(const char* name, const Vector3f& position, Mesh& mesh)
    {
        MeshCollider& collider = Add<MeshCollider>(NewGameObject(name, position));
        collider.SetSharedMesh(&mesh);
        return collider;
    }
};

// A closed cube mesh "Shell" from z 4 to 6 on the axis, a floor quad "Floor" at (20, 0, 0) facing
// up, and a box "Block" of size 1 at (-20, 0, 0). Rays meet the front faces of meshes only: from
// inside the shell and from below the floor they meet nothing, and the shell is hit once, at its
// near face; nor does a ray from inside the box report it.
TEST_F(BulletMeshRayTest, RaysMeetMeshesFromTheirFrontAndNothingFromInside)
{
    std::vector<Vector3f> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vector3f(i & 4 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 1 ? 1.0f : -1.0f));
    MeshCollider& shell = MeshAt("Shell", Vector3f(0, 0, 5), NewMesh("Cube", corners, OutwardCubeTriangles(corners)));
    // (-1, 0, 1) - (-1, 0, -1) crossed with (1, 0, -1) - (-1, 0, -1) is (0, 4, 0): both triangles
    // face +y
    const std::vector<Vector3f> quad = {Vector3f(-1, 0, -1), Vector3f(1, 0, -1), Vector3f(-1, 0, 1), Vector3f(1, 0, 1)};
    MeshAt("Floor", Vector3f(20, 0, 0), NewMesh("Quad", quad, {0, 2, 1, 1, 2, 3}));
    Add<BoxCollider>(NewGameObject("Block", Vector3f(-20, 0, 0)));
    struct Case
    {
        Vector3f origin, direction;
        const char* hit;            // the collider met, or none
        float distance;
    };
    // Rays off the faces' diagonals, so that each meets one triangle of a face.
    const Case cases[] = {
        {Vector3f(0.3f, 0.1f, 0), Vector3f(0, 0, 1), "Shell", 4.0f},
        {Vector3f(0.3f, 0.1f, 10), Vector3f(0, 0, -1), "Shell", 4.0f},
        {Vector3f(0.3f, 0.1f, 5), Vector3f(0, 0, 1), nullptr, 0.0f},
        {Vector3f(0.3f, 0.5f, 5.1f), Vector3f(0, -1, 0), nullptr, 0.0f},
        {Vector3f(20.3f, 1, 0.1f), Vector3f(0, -1, 0), "Floor", 1.0f},
        {Vector3f(20.3f, -1, 0.1f), Vector3f(0, 1, 0), nullptr, 0.0f},
        {Vector3f(-23, 0, 0), Vector3f(1, 0, 0), "Block", 2.5f},
        {Vector3f(-20, 0, 0), Vector3f(1, 0, 0), nullptr, 0.0f},
    };
    PhysicsQueries& queries = GetPhysicsManager().GetQueries();
    for (const Case& c : cases)
    {
        const Ray ray(c.origin, c.direction);
        SCOPED_TRACE(testing::Message() << "from (" << c.origin.x << ", " << c.origin.y << ", " << c.origin.z << ")");
        RaycastHit hit;
        ASSERT_EQ(c.hit != nullptr, queries.Raycast(ray, 100.0f, hit, ~0u, 0));
        EXPECT_EQ(c.hit != nullptr, queries.RaycastTest(ray, 100.0f, ~0u, 0));
        const std::vector<RaycastHit>& all = queries.RaycastAll(ray, 100.0f, ~0u, 0);
        ASSERT_EQ(c.hit != nullptr ? 1u : 0u, all.size());
        if (c.hit == nullptr)
            continue;
        EXPECT_EQ(std::string(c.hit), hit.collider->GetName());
        EXPECT_NEAR(c.distance, hit.distance, kTolerance);
        EXPECT_EQ(hit.collider, all[0].collider);
        EXPECT_NEAR(c.distance, all[0].distance, kTolerance);
    }
    // The collider's own ray test keeps the same sides.
    KitRaycastHit own;
    EXPECT_FALSE(shell.Raycast(Ray(Vector3f(0.3f, 0.1f, 5), Vector3f(0, 0, 1)), 100.0f, own));
    ASSERT_TRUE(shell.Raycast(Ray(Vector3f(0.3f, 0.1f, 0), Vector3f(0, 0, 1)), 100.0f, own));
    EXPECT_NEAR(4.0f, own.distance, kTolerance);
}
}

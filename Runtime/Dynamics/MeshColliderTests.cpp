// Mesh colliders on the recording kit: shared and private kit meshes, and the rules of concave
// colliders.

#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class MeshColliderTest : public RecordedColliderTest
{
protected:
    // One readable triangle.
    Mesh& NewTriangle()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        Keep(*mesh);
        mesh->SetName("Ramp");
        mesh->SetIsReadable(true);
        // Four points make two triangles that share the edge between points 0 and 2. They do not
        // lie in one plane, so the same mesh also has a volume for the convex test.
        const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)};
        mesh->SetVertices(points, 4);
        const uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles);
        return *mesh;
    }
};

// Under a scale with a negative axis the collider cooks its own mesh; when cooking is refused the
// shape keeps the shared one and still counts it as shared, so its clean-up leaves it alone.
TEST_F(MeshColliderTest, PrivateMeshesAreReleasedAndSharedOnesNever)
{
    Mesh& mesh = NewTriangle();
    Tolva::GameObject& object = NewGameObject("Object");
    MeshCollider& collider = Add<MeshCollider>(object);
    collider.SetSharedMesh(&mesh);
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_TRUE(collider.IsUsingSharedMesh());
    KitMesh* shared = ShapeOf(collider).geometry.mesh;
    EXPECT_EQ(shared, mesh.GetSharedPxMesh());

    // The negative x axis rules out the shared mesh, so ScaleChanged has to cook, and the refusal
    // makes GetPhysicsMesh return null. The warning speaks of zero axes, but any failure to get a
    // kit mesh logs it.
    m_Kit->SetRefusals(RecordingPhysicsKit::kRefuseMesh);
    object.QueryComponent<Transform>()->SetLocalScale(Vector3f(-1.0f, 2.0f, 1.0f));
    EXPECT_EQ(1u, ConsoleLinesContaining("Setting scale failed, ignoring request. Please check all scaling axes are non-zero."));
    EXPECT_EQ(shared, ShapeOf(collider).geometry.mesh);
    EXPECT_TRUE(collider.IsUsingSharedMesh());

    m_Kit->SetRefusals(0);
    // The y scale differs from the refused attempt, so this is a real change of the transform and
    // the collider tries again.
    object.QueryComponent<Transform>()->SetLocalScale(Vector3f(-1.0f, 3.0f, 1.0f));
    EXPECT_FALSE(collider.IsUsingSharedMesh());
    KitMesh* own = ShapeOf(collider).geometry.mesh;
    EXPECT_NE(shared, own);
    EXPECT_EQ(Vector3f(1, 1, 1), ShapeOf(collider).geometry.meshScale) << "the scale is baked into the mesh";

    // Private replaces private here: the new mesh goes into the shape first, then the old one is
    // released. The recording kit still answers for a released mesh, which is what lets the test
    // look at it.
    object.QueryComponent<Transform>()->SetLocalScale(Vector3f(-1.0f, 4.0f, 1.0f));
    EXPECT_TRUE(RecordingPhysicsKit::Of(*own).released) << "a replaced private mesh goes";
    KitMesh* second = ShapeOf(collider).geometry.mesh;
    collider.Cleanup();
    EXPECT_TRUE(RecordingPhysicsKit::Of(*second).released);
    EXPECT_FALSE(RecordingPhysicsKit::Of(*shared).released);
}

TEST_F(MeshColliderTest, UniformScaleSharesTheMeshWithItsScale)
{
    Mesh& mesh = NewTriangle();
    Tolva::GameObject& object = NewGameObject("Object");
    // Scaled before the collider exists, so the scale reaches the shape through Create and not
    // through ScaleChanged.
    object.QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    MeshCollider& collider = Add<MeshCollider>(object);
    // No mesh is set yet, so this only stores the flag; the shape is first built by SetSharedMesh,
    // already convex.
    collider.SetConvex(true);
    collider.SetSharedMesh(&mesh);
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_EQ(kKitGeometryConvexMesh, ShapeOf(collider).geometry.type);
    EXPECT_EQ(Vector3f(2, 2, 2), ShapeOf(collider).geometry.meshScale);
    EXPECT_EQ(mesh.GetSharedPxConvexMesh(), ShapeOf(collider).geometry.mesh);
}

TEST_F(MeshColliderTest, ConcaveCollidersAreNoTriggers)
{
    Mesh& mesh = NewTriangle();
    MeshCollider& collider = Add<MeshCollider>(NewGameObject("Object"));
    collider.SetSharedMesh(&mesh);
    collider.SetIsTrigger(true);
    EXPECT_FALSE(collider.GetIsTrigger());
    collider.SetConvex(true);
    collider.SetIsTrigger(true);
    EXPECT_TRUE(collider.GetIsTrigger());
    // Refused because the collider is now a trigger, so it stays convex.
    collider.SetConvex(false);
    EXPECT_TRUE(collider.GetConvex());
    // One line comes from the trigger call on the concave collider and one from the concave call
    // on the trigger; the two allowed calls between them log nothing.
    EXPECT_EQ((std::vector<std::string>{"Triggers on concave MeshColliders are not supported",
                                        "Triggers on concave MeshColliders are not supported"}),
              Errors());
}

TEST_F(MeshColliderTest, AMeshWithoutVerticesGivesNoShapeAndNoMessage)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    Keep(*mesh);
    MeshCollider& collider = Add<MeshCollider>(NewGameObject("Object"));
    collider.SetSharedMesh(mesh);
    // GetPhysicsMesh gives null for a vertex count of 0, and Create returns before CreateWithMesh,
    // the only place that queues a message.
    EXPECT_EQ(nullptr, collider.GetShape());
    EXPECT_FALSE(GetPhysicsManager().HasPendingMeshColliderMessages());
}
}

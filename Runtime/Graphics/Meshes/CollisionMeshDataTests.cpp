// A mesh's shared physics shapes through a physics module that counts what it is asked.

#include "Runtime/Graphics/Meshes/CollisionMeshData.h"

#include "Runtime/Graphics/Meshes/PhysicsMeshes.h"
#include "Runtime/Graphics/TestFixtures/MeshTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Hands out distinct handles (or none while failing) and records every call.
class CountingPhysics : public IPhysicsMeshes
{
public:
    void* CreateNxMesh(Mesh&, int convex, const Matrix4x4f& transform, int scaled) override
    {
        // Recorded before the failure check, so failed cooks count too.
        created.push_back(convex);
        // Once a cook arrives with another transform this stays false, so one check at the end
        // covers all calls.
        identity = identity && std::memcmp(&transform, &Matrix4x4f::identity, sizeof(Matrix4x4f)) == 0;
        scaledAsked = scaledAsked || scaled != 0;
        // The index is the number of cooks so far modulo 8: the first cook gets handle 1 and the
        // eighth handle 0. Handles repeat only after eight cooks.
        return failing ? nullptr : &handles[created.size() % 8];
    }
    void ReleaseNxMesh(void* mesh) override { releasedTriangles.push_back(mesh); }
    void ReleaseNxConvexMesh(void* mesh) override { releasedConvex.push_back(mesh); }

    std::vector<int> created;           // the convex flag of each cook
    std::vector<void*> releasedTriangles, releasedConvex;
    bool identity = true, scaledAsked = false, failing = false;
    char handles[8] = {};
};

class CollisionMeshDataTest : public MeshTest
{
protected:
    void SetUp() override
    {
        MeshTest::SetUp();
        SetIPhysicsMeshes(&physics);
    }
    void TearDown() override
    {
        // The base fixture is torn down first, while the module is still installed, so meshes
        // destroyed there can still release their shapes through it.
        MeshTest::TearDown();
        SetIPhysicsMeshes(nullptr);
    }
    CountingPhysics physics;
};

TEST_F(CollisionMeshDataTest, EachShapeIsCookedOnceAtIdentityAndSharedAfterwards)
{
    Mesh& mesh = NewQuad();
    void* triangles = mesh.GetSharedPxMesh();
    EXPECT_EQ(triangles, mesh.GetSharedPxMesh());
    void* convex = mesh.GetSharedPxConvexMesh();
    EXPECT_EQ(convex, mesh.GetSharedPxConvexMesh());
    EXPECT_NE(triangles, convex);
    // Four requests lead to two cooks: 0 for the triangle shape, then 1 for the convex one.
    EXPECT_EQ((std::vector<int>{0, 1}), physics.created);
    EXPECT_TRUE(physics.identity);
    EXPECT_FALSE(physics.scaledAsked);
}

TEST_F(CollisionMeshDataTest, AFailedCookIsTriedAgainOnTheNextRequest)
{
    Mesh& mesh = NewQuad();
    physics.failing = true;
    EXPECT_EQ(nullptr, mesh.GetSharedPxMesh());
    physics.failing = false;
    EXPECT_NE(nullptr, mesh.GetSharedPxMesh());
    // The failed attempt and the successful one both reached the module.
    EXPECT_EQ(2u, physics.created.size());
}

TEST_F(CollisionMeshDataTest, ChangedGeometryMarksTheSharedShapesOnlyWhenOneExists)
{
    Mesh& mesh = NewQuad();
    const Vector3f moved[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    // Neither shape has been made yet, so this change has nothing to mark stale.
    mesh.SetVertices(moved, 4);
    EXPECT_FALSE(mesh.IsSharedPhysicsMeshDirty()) << "no shape yet";
    mesh.GetSharedPxMesh();
    const Vector4f tangents[4] = {};
    mesh.SetTangents(tangents, 4);
    EXPECT_FALSE(mesh.IsSharedPhysicsMeshDirty()) << "tangents are not what a shape is made of";
    mesh.SetVertices(moved, 4);
    EXPECT_TRUE(mesh.IsSharedPhysicsMeshDirty());
    EXPECT_NE(nullptr, mesh.GetSharedPxMesh()) << "the stale shape is still handed out";
    // Still the single cook from the first request; a stale shape is not cooked again.
    EXPECT_EQ(1u, physics.created.size());

    Mesh& other = NewQuad();
    // The convex shape alone is enough for a later change to mark the mesh.
    other.GetSharedPxConvexMesh();
    const uint16_t indices[3] = {0, 1, 2};
    other.SetIndices(indices, 3, 0, kPrimitiveTriangles);
    EXPECT_TRUE(other.IsSharedPhysicsMeshDirty()) << "new indices";
}

TEST_F(CollisionMeshDataTest, TheThreadedAwakeCooksWhatTheUsageFlagsAskFor)
{
    const struct
    {
        int usage;
        std::vector<int> created;
    } cases[] = {{0x6, {0, 1}}, {0x4, {0}}, {0x2, {1}}, {0x0, {}}, {0x1, {}}};
    for (const auto& c : cases)
    {
        physics.created.clear();
        // A holder separate from the one inside the mesh; the mesh supplies only the flags and the
        // geometry. It releases its shapes at the end of each pass.
        CollisionMeshData data;
        Mesh& mesh = NewQuad();
        mesh.SetMeshUsageFlags(c.usage);
        data.AwakeFromLoadThreaded(mesh);
        // The second awake finds the shapes present, so the list of cooks must not grow.
        data.AwakeFromLoadThreaded(mesh);
        EXPECT_EQ(c.created, physics.created) << "usage " << c.usage;
    }
}

TEST_F(CollisionMeshDataTest, CleanupReleasesOnlyTheShapesThatExist)
{
    Mesh& mesh = NewQuad();
    {
        CollisionMeshData data;
        void* convex = data.GetSharedNxConvexMesh(mesh);
        data.Cleanup();
        EXPECT_TRUE(physics.releasedTriangles.empty());
        EXPECT_EQ((std::vector<void*>{convex}), physics.releasedConvex);
        // The pointers are null by now, so neither this call nor the destructor releases the shape
        // again.
        data.Cleanup();
        EXPECT_EQ(1u, physics.releasedConvex.size()) << "released once";
    }
    physics.releasedConvex.clear();
    void* triangles = mesh.GetSharedPxMesh();
    void* convex = mesh.GetSharedPxConvexMesh();
    // Takes the mesh off the fixture's list before it is destroyed here, so the fixture does not
    // handle it a second time.
    m_Meshes.clear();
    DestroySingleObject(&mesh);
    EXPECT_EQ((std::vector<void*>{triangles}), physics.releasedTriangles);
    EXPECT_EQ((std::vector<void*>{convex}), physics.releasedConvex);
}

TEST_F(CollisionMeshDataTest, WithoutAPhysicsModuleNothingIsCooked)
{
    // Undoes the installation made in SetUp, so the cook stops before reaching any module and the
    // request returns null.
    SetIPhysicsMeshes(nullptr);
    Mesh& mesh = NewQuad();
    EXPECT_EQ(nullptr, mesh.GetSharedPxMesh());
    EXPECT_TRUE(physics.created.empty());
}
}

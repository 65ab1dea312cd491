// The mesh filter keeping its game object's mesh renderer on its mesh.

#include "Runtime/Graphics/Meshes/MeshFilter.h"

#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/TestFixtures/MeshFilterTestFixture.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

namespace
{
TEST_F(MeshFilterTest, ARendererAddedLaterGetsTheFiltersMeshAtOnce)
{
    Mesh& mesh = NewQuad();
    MeshFilter& filter = Add<MeshFilter>();
    // No renderer exists yet, so this call can't deliver the mesh. It arrives through the
    // component-added message when the renderer is added below.
    filter.SetSharedMesh(&mesh);
    MeshRenderer& renderer = Add<MeshRenderer>();
    EXPECT_EQ(&mesh, renderer.GetCachedMesh());
    EXPECT_TRUE(mesh.HasObjectUser(&renderer));
}

TEST_F(MeshFilterTest, ANullInstantiatedMeshClearsTheFilterAndTheRenderer)
{
    Mesh& mesh = NewQuad();
    MeshFilter& filter = Add<MeshFilter>();
    MeshRenderer& renderer = Add<MeshRenderer>();
    filter.SetSharedMesh(&mesh);
    EXPECT_EQ(&mesh, renderer.GetCachedMesh());
    // Null goes through the same path as a real mesh: the filter and the renderer both end with
    // instance ID 0, and the renderer leaves the old mesh's list of users.
    filter.SetInstantiatedMesh(nullptr);
    EXPECT_EQ(0, filter.GetSharedMesh().GetInstanceID());
    EXPECT_EQ(0, renderer.GetSharedMesh().GetInstanceID());
    EXPECT_EQ(nullptr, renderer.GetCachedMesh());
    EXPECT_FALSE(mesh.HasObjectUser(&renderer));
}

TEST_F(MeshFilterTest, TheInstantiatedMeshIsTheFiltersOwnCopyAndReachesTheRenderer)
{
    Mesh& shared = NewQuad();
    MeshFilter& filter = Add<MeshFilter>();
    MeshRenderer& renderer = Add<MeshRenderer>();
    filter.SetSharedMesh(&shared);
    Mesh* copy = filter.GetInstantiatedMesh();
    ASSERT_NE(nullptr, copy);
    // The copy was not made by NewQuad, so the test adds it to the fixture's mesh list itself.
    m_Meshes.push_back(copy);
    EXPECT_NE(&shared, copy);
    EXPECT_STREQ("Quad Instance", copy->GetName());
    EXPECT_EQ(copy->GetInstanceID(), filter.GetSharedMesh().GetInstanceID());
    EXPECT_EQ(copy, renderer.GetCachedMesh());
    // The filter now holds its own copy, so asking again returns that one.
    EXPECT_EQ(copy, filter.GetInstantiatedMesh()) << "made once";
}

}

/*
 * Checks that a mesh renderer follows its mesh: the box it reports, the user list it joins, the
 * static batch it takes or drops, and the nodes it puts in a queue. The fixture makes one renderer
 * per test once the base fixture is up and destroys it before the base goes down. Tests hand it
 * meshes through SetSharedMesh, then read the outcome through LocalBox or AddAsRenderNode.
 */
#include "Runtime/Graphics/Meshes/MeshRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/TestFixtures/MeshRendererTestSupport.h"
#include "Runtime/Graphics/TestFixtures/MeshTestFixture.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

namespace
{
// A mesh renderer of its own per test, listening to the meshes it is given as the player's do.
class MeshRendererTest : public MeshTest
{
protected:
    MeshRenderer* renderer = nullptr;

    static void SetUpTestSuite()
    {
        MeshTest::SetUpTestSuite();
        RegisterMeshRendererClasses();
    }
    void SetUp() override
    {
        MeshTest::SetUp();
        renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }
    void TearDown() override
    {
        DestroySingleObject(renderer);
        MeshTest::TearDown();
    }
    // Two sub-meshes, at x in [0, 1] and [4, 6]; the whole mesh [0, 10].
    Mesh& NewTwoPartMesh()
    {
        Mesh& mesh = NewMesh();
        mesh.SetSubMeshCount(2, false);
        mesh.SetBounds(0, AABB(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 1, 1)));
        mesh.SetBounds(1, AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)));
        // The mesh's own box reaches x = 10 while the sub-meshes end at 6, so a test can tell
        // which of them a renderer's bounds came from.
        mesh.SetBounds(AABB(Vector3f(5, 0, 0), Vector3f(5, 1, 1)));
        return mesh;
    }
    AABB LocalBox()
    {
        AABB box;
        renderer->GetLocalAABB(box);
        return box;
    }
};

TEST_F(MeshRendererTest, ASharedMeshIsCachedListenedToAndGivesTheBounds)
{
    EXPECT_EQ(Vector3f::zero, LocalBox().GetExtent());
    Mesh& mesh = NewTwoPartMesh();
    renderer->SetSharedMesh(&mesh);
    EXPECT_EQ(&mesh, renderer->GetCachedMesh());
    EXPECT_TRUE(mesh.HasObjectUser(renderer));
    EXPECT_EQ(Vector3f(5, 0, 0), LocalBox().GetCenter());
    EXPECT_EQ(Vector3f(5, 1, 1), LocalBox().GetExtent());
    // A change of the mesh's bounds reaches the renderer through its user list.
    mesh.SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)));
    // The flag has to be checked before the next LocalBox call, which brings the box up to date
    // and clears it.
    EXPECT_TRUE(renderer->IsBoundsDirty());
    EXPECT_EQ(Vector3f(1, 2, 3), LocalBox().GetCenter());
}

TEST_F(MeshRendererTest, TheSameMeshAgainChangesNothingAndANewOneDropsTheStaticBatch)
{
    Mesh& first = NewTwoPartMesh();
    Mesh& second = NewMesh();
    renderer->SetSharedMesh(&first);
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(0, 1);
    // Settles the bounds, so a dirty flag seen after the repeated SetSharedMesh could only have
    // come from that call.
    LocalBox();
    renderer->SetSharedMesh(&first);
    EXPECT_FALSE(renderer->IsBoundsDirty());
    EXPECT_TRUE(renderer->HasSubsetIndices());
    renderer->SetSharedMesh(&second);
    EXPECT_FALSE(renderer->HasSubsetIndices());
    EXPECT_FALSE(first.HasObjectUser(renderer));
    EXPECT_TRUE(second.HasObjectUser(renderer));
}

TEST_F(MeshRendererTest, AStaticBatchBoundsTheSubMeshesItsMaterialsUse)
{
    Mesh& mesh = NewTwoPartMesh();
    renderer->SetSharedMesh(&mesh);
    renderer->SetMaterialCount(1);
    renderer->SetSubsetIndex(0, 1);
    // Sub-mesh 1 spans x from 4 to 6, centre 5. The whole mesh has the same centre, so only the
    // extent of 1 instead of 5 shows that the sub-mesh's box was used.
    EXPECT_EQ(Vector3f(5, 0, 0), LocalBox().GetCenter());
    EXPECT_EQ(Vector3f(1, 1, 1), LocalBox().GetExtent());
    // Two materials on sub-meshes 1 and 0: exactly both, x in [0, 6].
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(1, 0);
    EXPECT_EQ(Vector3f(3, 0, 0), LocalBox().GetCenter());
    EXPECT_EQ(Vector3f(3, 1, 1), LocalBox().GetExtent());
    EXPECT_EQ(mesh.GetInstanceID(), renderer->GetStaticBatchIndex());
}

TEST_F(MeshRendererTest, NodesNeedAMeshAndCarryItsIDs)
{
    RenderNodeQueue queue;
    // Without a mesh the call returns the unsigned form of -1 and the queue must stay empty.
    EXPECT_EQ(static_cast<uint32_t>(-1), renderer->AddAsRenderNode(queue, -1, -1, 0));
    EXPECT_EQ(0u, queue.GetNodeCount());
    Mesh& mesh = NewTwoPartMesh();
    renderer->SetSharedMesh(&mesh);
    renderer->SetMaterialCount(1);
    const RenderNode& plain = queue.GetNode(renderer->AddAsRenderNode(queue, 1, 7, 0));
    EXPECT_EQ(kRendererMesh, plain.rendererType);
    EXPECT_EQ(mesh.GetInternalMeshID(), plain.meshIDSmall);
    // No subset index has been set yet, so the node carries batch index 0; SetSubsetIndex below
    // turns that into the mesh's instance ID.
    EXPECT_EQ(0, plain.staticBatchIndex);
    EXPECT_EQ(uint32_t(kRenderNodeAllowsBatching | kRenderNodeReceiveShadows), plain.flags);
    renderer->SetSubsetIndex(0, 1);
    const RenderNode& batched = queue.GetNode(renderer->AddAsRenderNode(queue, 1, 7, 0));
    EXPECT_EQ(mesh.GetInstanceID(), batched.staticBatchIndex);
}

TEST_F(MeshRendererTest, ADeletedMeshLeavesARendererThatDrawsNothing)
{
    Mesh& mesh = NewTwoPartMesh();
    renderer->SetSharedMesh(&mesh);
    // The test destroys the mesh itself, so the fixture's list must let go of it first.
    m_Meshes.clear();
    DestroySingleObject(&mesh);
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    RenderNodeQueue queue;
    EXPECT_EQ(static_cast<uint32_t>(-1), renderer->AddAsRenderNode(queue, -1, -1, 0));
}
}

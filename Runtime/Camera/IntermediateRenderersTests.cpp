// One-frame renderers: what they store, what a camera's culling sees of them and when a camera's
// list is emptied.

#include "Runtime/Camera/IntermediateRenderers.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshBatching.h"
#include "Runtime/Graphics/RenderNode.h"

#include <gtest/gtest.h>

using namespace RenderLoopTests;

namespace
{
const char* const kUnlit = "Shader \"Tests/Unlit\" { SubShader { Pass { PROGRAMS } } }";

class IntermediateRenderersTest : public RenderLoopTest
{
protected:
    void TearDown() override
    {
        // The scene's list is shared by the whole process, so it's emptied here for the next
        // test's counts to start from zero. This runs before the base tear-down, while the fixture
        // is still whole.
        GetSceneIntermediateRenderers().ClearAll();
        RenderLoopTest::TearDown();
    }
    // Two sub-meshes; the mesh's box is a unit cube at the origin.
    Mesh& TwoPartMesh()
    {
        Mesh& mesh = *RendererTests::ProduceObject<Mesh>();
        m_Assets.push_back(&mesh);
        // Valid sub-mesh indices are 0 and 1, which makes 2 the first one out of range.
        mesh.SetSubMeshCount(2, false);
        mesh.SetBounds(AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f)));
        return mesh;
    }
    // A pure translation: a world box made with it keeps its size and only its centre moves.
    static Matrix4x4f At(const Vector3f& position)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(position);
        return matrix;
    }
    // Culls for the camera and returns the visible renderers in the order of the result's nodes.
    // The pointers stay usable after the local results are gone, because the intermediate lists
    // own the renderers.
    static std::vector<BaseRenderer*> Visible(Camera& camera)
    {
        CullResults results;
        camera.Cull(results);
        std::vector<BaseRenderer*> visible;
        for (const VisibleNode& node : results.visibleNodes)
            visible.push_back(node.renderer);
        return visible;
    }
};

TEST_F(IntermediateRenderersTest, LayersAndSubMeshesOutsideTheirRangesBecomeZero)
{
    Mesh& mesh = TwoPartMesh();
    Tolva::Material& material = MaterialOf(ShaderOf(kUnlit));
    struct Case { int layer, subMesh, storedLayer, storedSubMesh; };
    // Both limits are tried from each side: layer 31 is the last one kept and 32 the first
    // replaced; sub-mesh 1 is kept and 2 replaced; -1 is replaced for both.
    const Case cases[] = {{5, 1, 5, 1}, {31, 0, 31, 0}, {32, 2, 0, 0}, {-1, -1, 0, 0}};
    for (const Case& c : cases)
    {
        IntermediateRenderer* renderer = AddMeshIntermediateRenderer(At(Vector3f(1, 2, 3)), &mesh, &material, c.layer,
                                                                     kShadowCastingOn, true, c.subMesh, nullptr);
        EXPECT_EQ(c.storedLayer, renderer->GetLayer()) << c.layer;
        EXPECT_EQ(c.storedSubMesh, renderer->GetSubsetIndex(0)) << c.subMesh;
        EXPECT_EQ(1, renderer->GetMaterialCount());
        // The index is ignored, so even 7 gives the single material.
        EXPECT_EQ(&material, static_cast<Tolva::Material*>(renderer->GetMaterial(7)));
        EXPECT_TRUE(renderer->AllowsBatching());
        AABB world;
        renderer->GetWorldAABB(world);
        // The mesh's box is centred on the origin, so the world centre equals the translation and
        // the half-size stays 0.5.
        EXPECT_EQ(Vector3f(1, 2, 3), world.GetCenter());
        EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), world.GetExtent());
    }
    // A null camera sends each of the four cases to the scene's list.
    EXPECT_EQ(4u, GetSceneIntermediateRenderers().GetCount());
}

TEST_F(IntermediateRenderersTest, WithoutAMeshTheRendererHasAZeroBoxMakesNoNodeAndDoesNotBatch)
{
    Tolva::Material& material = MaterialOf(ShaderOf(kUnlit));
    IntermediateRenderer* renderer =
        AddMeshIntermediateRenderer(At(Vector3f(0, 0, 5)), nullptr, &material, 0, kShadowCastingOn, true, 0, nullptr);
    AABB world;
    renderer->GetWorldAABB(world);
    // The zero box is still moved by the matrix, so it ends as a point at the renderer's position
    // rather than at the origin.
    EXPECT_EQ(Vector3f(0, 0, 5), world.GetCenter());
    EXPECT_EQ(Vector3f::zero, world.GetExtent());
    EXPECT_FALSE(renderer->AllowsBatching());
    RenderNodeQueue queue;
    // The largest unsigned value, from casting -1, is the "no node" answer; callers must test for
    // it before using the result as an index.
    EXPECT_EQ(static_cast<uint32_t>(-1), renderer->AddAsRenderNode(queue, -1, 0, -1));
}

TEST_F(IntermediateRenderersTest, MeshRenderersNodesDrawTheirRunsAsMeshBatches)
{
    Mesh& mesh = TwoPartMesh();
    Tolva::Material& material = MaterialOf(ShaderOf(kUnlit));
    IntermediateRenderer* renderer = AddMeshIntermediateRenderer(At(Vector3f::zero), &mesh, &material, 0, kShadowCastingOn, true, 1, nullptr);
    EXPECT_EQ(&mesh, renderer->GetBatchMesh());
    EXPECT_EQ(nullptr, renderer->GetBatchAdditionalStreams());
    RenderNodeQueue queue;
    const uint32_t index = renderer->AddAsRenderNode(queue, -1, 0, -1);
    ASSERT_NE(static_cast<uint32_t>(-1), index);
    // AddAsRenderNode sets this callback itself; it is the one for drawing several mesh nodes
    // together.
    EXPECT_EQ(&RenderMultipleMeshNodes, queue.GetNode(index).renderMultipleCallback);
    EXPECT_EQ(0, queue.GetNode(index).staticBatchIndex) << "never a static-batch member";
    // Adding the node constructed drawing data in the queue's memory and gave the node a cleanup
    // callback, so the queue is cleaned up before it goes out of scope.
    queue.Cleanup();
}

TEST_F(IntermediateRenderersTest, CamerasSeeTheSceneListAndTheirOwnWithinTheirFrustumAndCullingMask)
{
    Camera& eye = MakeCamera();
    Camera& other = MakeCamera();
    // Clears bit 4 alone, so this camera skips layer 4 and still sees the rest.
    eye.SetCullingMask(~(1u << 4));
    Mesh& mesh = TwoPartMesh();
    Tolva::Material& material = MaterialOf(ShaderOf(kUnlit));
    IntermediateRenderer* ahead = AddMeshIntermediateRenderer(At(Vector3f(0, 0, 5)), &mesh, &material, 0, kShadowCastingOn, true, 0, nullptr);
    // Lies behind the cameras, so neither result below may contain it, though it still counts as
    // one of the scene's renderers.
    AddMeshIntermediateRenderer(At(Vector3f(0, 0, -5)), &mesh, &material, 0, kShadowCastingOn, true, 0, nullptr);
    IntermediateRenderer* masked = AddMeshIntermediateRenderer(At(Vector3f(0, 0, 6)), &mesh, &material, 4, kShadowCastingOn, true, 0, nullptr);
    // Given to one camera, so the other must not see it although it lies in view. The offset in y
    // only sets it apart from the one ahead.
    IntermediateRenderer* own = AddMeshIntermediateRenderer(At(Vector3f(0, 1, 5)), &mesh, &material, 0, kShadowCastingOn, true, 0, &eye);

    // The order matters in this comparison: the scene's renderers come before the camera's own.
    EXPECT_EQ((std::vector<BaseRenderer*>{ahead, own}), Visible(eye));
    EXPECT_EQ((std::vector<BaseRenderer*>{ahead, masked}), Visible(other));
    EXPECT_EQ(1u, eye.GetIntermediateRenderers().GetCount());
    // Culling takes nothing out of the lists: the one behind and the masked one are still among
    // the three.
    EXPECT_EQ(3u, GetSceneIntermediateRenderers().GetCount());
}

TEST_F(IntermediateRenderersTest, ACameraEmptiesItsListWhenItsRenderEndsUnlessTheRenderKeepsIt)
{
    Camera& eye = MakeCamera();
    Mesh& mesh = TwoPartMesh();
    Tolva::Material& material = MaterialOf(ShaderOf(kUnlit));
    AddMeshIntermediateRenderer(At(Vector3f(0, 0, 5)), &mesh, &material, 0, kShadowCastingOn, true, 0, &eye);
    // The same draw in the scene's list is the control: neither of the camera's renders may remove
    // it.
    AddMeshIntermediateRenderer(At(Vector3f(0, 0, 5)), &mesh, &material, 0, kShadowCastingOn, true, 0, nullptr);
    // With the keep flag the list survives this render, so the next render, without the flag, is
    // what empties it.
    eye.Render(Camera::kRenderFlagSetTarget | Camera::kRenderFlagKeepIntermediateRenderers);
    EXPECT_EQ(1u, eye.GetIntermediateRenderers().GetCount());
    eye.Render(Camera::kRenderFlagSetTarget);
    EXPECT_EQ(0u, eye.GetIntermediateRenderers().GetCount());
    // The scene's list outlives a camera's render; the end of the frame empties it.
    EXPECT_EQ(1u, GetSceneIntermediateRenderers().GetCount());
}

TEST_F(IntermediateRenderersTest, ClearingDestroysTheRenderersFromTheGivenIndexOn)
{
    Mesh& mesh = TwoPartMesh();
    Tolva::Material& material = MaterialOf(ShaderOf(kUnlit));
    IntermediateRenderers list;
    std::vector<IntermediateRenderer*> made;
    for (int i = 0; i < 3; ++i)
    {
        // Allocated with the same macro family and memory label that the list's Clear uses to
        // delete, since the list takes ownership in Add.
        MeshIntermediateRenderer* renderer = TOLVA_NEW(MeshIntermediateRenderer, kMemRenderer)();
        renderer->Initialize(At(Vector3f(float(i), 0, 0)), &mesh, mesh.GetLocalAABB(), &material, i, kShadowCastingOn, true, 0);
        list.Add(renderer);
        made.push_back(renderer);
    }
    // Destroys the renderers at 1 and 2. Their pointers in the vector now dangle, so only the
    // first is compared below.
    list.Clear(1);
    ASSERT_EQ(1u, list.GetCount());
    EXPECT_EQ(made[0], list.GetRenderer(0));
    // An index past the end must change nothing. Without the size check in Clear, resizing to 5
    // would grow the list from 1 to 5 with uninitialized entries.
    list.Clear(5);
    EXPECT_EQ(1u, list.GetCount());
}
}

namespace
{
// Checks that a camera's own renderer comes last among the visible nodes and that its light range
// is found there, both when it is the only node and when a scene renderer comes first.
TEST_F(IntermediateRenderersTest, VisibleOnesGetTheirLightsAfterTheScenesRenderers)
{
    MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f(0, 0, 0));
    Camera& eye = MakeCamera();
    Mesh& mesh = TwoPartMesh();
    Tolva::Material& material = MaterialOf(ShaderOf(kUnlit));
    // Without scene renderers, and then after one.
    for (int sceneRenderers = 0; sceneRenderers < 2; ++sceneRenderers)
    {
        if (sceneRenderers == 1)
            Drawn(Vector3f(0, 0, 4), {&material});
        IntermediateRenderer* renderer =
            AddMeshIntermediateRenderer(At(Vector3f(0, 0, 5)), &mesh, &material, 0, kShadowCastingOn, true, 0, &eye);
        CullResults results;
        eye.Cull(results);
        // Keeps the second round from seeing the first round's renderer as well. The renderer is
        // destroyed here, so the checks below compare its address without reading through it.
        eye.GetIntermediateRenderers().ClearAll();
        ASSERT_EQ(size_t(sceneRenderers + 1), results.visibleNodes.size());
        EXPECT_EQ(renderer, results.visibleNodes.back().renderer);
        // The offsets have one entry more than the nodes, so that the last node's range also has
        // an end.
        ASSERT_EQ(results.visibleNodes.size() + 1, results.perObjectLightOffsets.size()) << sceneRenderers;
        const int last = static_cast<int>(results.visibleNodes.size()) - 1;
        // A node's light count is the next offset minus its own. With two nodes, last is 1 and
        // offsets 2 and 1 must differ by 1, for the one directional light.
        EXPECT_EQ(1, results.perObjectLightOffsets[last + 1] - results.perObjectLightOffsets[last]) << sceneRenderers;
    }
}
}

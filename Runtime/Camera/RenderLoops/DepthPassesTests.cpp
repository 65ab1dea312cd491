// The depth and replacement passes over a camera's visible renderers: which objects and
// materials each draws, and in which order.

#include "Runtime/Camera/RenderLoops/DepthPasses.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <gtest/gtest.h>

using namespace RenderLoopTests;
using RendererTests::BoxRenderer;

namespace
{
// Holds a plain pass and a shadow-caster pass, so a depth pass that drew more than the caster
// would show up as extra draws.
const char* const kDepthCaster =
    "Shader \"Tests/Caster\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { PROGRAMS }"
    " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } PROGRAMS } } }";
// Has the caster shader's render type but no caster pass: the depth pass leaves it out, while the
// replacement pass still matches it.
const char* const kNoCaster = "Shader \"Tests/NoCaster\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { PROGRAMS } } }";
// Has a caster pass, so only its queue can keep it out of the depth pass; its render type keeps it
// from matching the opaque replacement sub-shader.
const char* const kTransparentCaster =
    "Shader \"Tests/GlassCaster\" { SubShader { Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\" }"
    " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } PROGRAMS } } }";
// Two passes for opaque objects, none for others.
const char* const kOpaqueReplacement =
    "Shader \"Tests/Normals\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { PROGRAMS } Pass { PROGRAMS } } }";

// Culls for a camera, runs one of the node passes over the results and reads back what the device
// drew. The helpers' cull results are locals that die on return, so a job that the device runs
// later cannot lean on them.
class DepthPassTest : public RenderLoopTest
{
protected:
    void Depth(Camera& camera)
    {
        CullResults results;
        camera.Cull(results);
        RenderDepthPassForNodes(results, nullptr, -1, camera.GetWorldToCameraMatrix(), GetDefaultPassContext());
    }
    void Replacement(Camera& camera, Shader& shader, const char* tag)
    {
        CullResults results;
        camera.Cull(results);
        RenderReplacementPassForNodes(results, shader, tag, camera.GetWorldToCameraMatrix(), GetDefaultPassContext());
    }
    // The sub-set index tells apart draws of one renderer, which DrawOrder() lists as the same
    // pointer; the pairs stay in drawing order.
    std::vector<std::pair<BoxRenderer*, int>> DrawnSubsets() const
    {
        std::vector<std::pair<BoxRenderer*, int>> drawn;
        for (const Draw& draw : Draws())
            drawn.emplace_back(draw.renderer, draw.subset);
        return drawn;
    }
};

TEST_F(DepthPassTest, OnlyOpaqueCastersThatAreNotShadowsOnlyReachTheDepthTextureFrontToBack)
{
    Camera& camera = MakeCamera();
    Tolva::Material& caster = MaterialOf(ShaderOf(kDepthCaster));
    // One past the limit of 2500, with the same shader as the drawn boxes, so the queue alone
    // decides.
    Tolva::Material& queue2501 = MaterialOf(ShaderOf(kDepthCaster), 2501);
    Tolva::Material& glass = MaterialOf(ShaderOf(kTransparentCaster));
    Tolva::Material& noCaster = MaterialOf(ShaderOf(kNoCaster));
    // The far box is made before the near one, so drawing in creation order would fail the test.
    BoxRenderer& far = Drawn(Vector3f(0, 0, 9), {&caster});
    BoxRenderer& near = Drawn(Vector3f(0, 0, 3), {&caster});
    Drawn(Vector3f(0, 0, 4), {&queue2501});
    Drawn(Vector3f(0, 0, 5), {&glass});
    Drawn(Vector3f(0, 0, 6), {&noCaster});
    BoxRenderer& shadowsOnly = Drawn(Vector3f(0, 0, 7), {&caster});
    // Apart from this mode the box is like near and far, so nothing else can leave it out.
    shadowsOnly.SetShadowCastingMode(static_cast<ShadowCastingMode>(3));
    Depth(camera);
    EXPECT_EQ((std::vector<BoxRenderer*>{&near, &far}), DrawOrder());
}

TEST_F(DepthPassTest, ARendererWithThreeMaterialsDrawsEachOfItsSubsets)
{
    Camera& camera = MakeCamera();
    Tolva::Material& caster = MaterialOf(ShaderOf(kDepthCaster));
    Tolva::Material& other = MaterialOf(ShaderOf(kDepthCaster));
    BoxRenderer& renderer = Drawn(Vector3f(0, 0, 5), {&caster, &other, &caster});
    Depth(camera);
    std::vector<std::pair<BoxRenderer*, int>> drawn = DrawnSubsets();
    // Only the set of draws matters here: sub-sets 0 and 2 share a material and 1 has another, so
    // sorting by material may draw them out of index order.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ((std::vector<std::pair<BoxRenderer*, int>>{{&renderer, 0}, {&renderer, 1}, {&renderer, 2}}), drawn);
}

TEST_F(DepthPassTest, TheReplacementPassDrawsEveryPassOfTheMatchingSubShaderWhateverTheQueue)
{
    Camera& camera = MakeCamera();
    Shader& normals = ShaderOf(kOpaqueReplacement);
    // Queue 2501 and the lack of a caster pass would each bar this material from the depth pass;
    // the replacement pass goes by the render type.
    Tolva::Material& opaque = MaterialOf(ShaderOf(kNoCaster), 2501);
    Tolva::Material& glass = MaterialOf(ShaderOf(kTransparentCaster));
    BoxRenderer& drawn = Drawn(Vector3f(0, 0, 5), {&opaque});
    Drawn(Vector3f(0, 0, 6), {&glass});
    BoxRenderer& shadowsOnly = Drawn(Vector3f(0, 0, 7), {&opaque});
    shadowsOnly.SetShadowCastingMode(static_cast<ShadowCastingMode>(3));
    Replacement(camera, normals, "RenderType");
    std::vector<BoxRenderer*> order = DrawOrder();
    std::sort(order.begin(), order.end());
    // Two opaque renderers times two passes give four draws, the shadows-only box included; the
    // transparent box finds no matching sub-shader.
    std::vector<BoxRenderer*> expected = {&drawn, &drawn, &shadowsOnly, &shadowsOnly};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, order);
}
}

namespace
{
TEST_F(DepthPassTest, DepthIsDrawnWithoutAShadowBias)
{
    Camera& camera = MakeCamera();
    Drawn(Vector3f(0, 0, 5), {&MaterialOf(ShaderOf(kDepthCaster))});
    int bias = -1;
    ASSERT_TRUE(IsBuiltinVectorParam("tolva_LightShadowBias", &bias));
    // Leaves a non-zero bias behind, as an earlier shadow pass could, so the zero checked below
    // has to come from the depth pass.
    device.GetBuiltinParamValues().SetVectorParam(bias, Vector4f(0.5f, 1, 0, 0));
    Depth(camera);
    ASSERT_EQ(1u, Draws().size());
    EXPECT_EQ(Vector4f(0, 0, 0, 0), device.GetBuiltinParamValues().GetVectorParam(bias));
}
}

namespace
{
// A device that runs asynchronous work later, as a render thread would: the passes' jobs must own
// what they draw from.
class DeferredDepthPassTest : public DepthPassTest
{
protected:
    void SetUp() override
    {
        DepthPassTest::SetUp();
        device.deferAsyncWork = true;
    }
    void TearDown() override
    {
        // Runs work that a test left queued, for example after a failed assertion, before the base
        // class tears down.
        device.RunDeferredWork();
        GetSceneIntermediateRenderers().ClearAll();
        DepthPassTest::TearDown();
    }
    int ViewMatricesSet() const { return int(device.CallsNamed("SetViewMatrix").size()); }
};

TEST_F(DeferredDepthPassTest, TheDeviceRunsTheDrawingAfterTheCallerHasMovedOn)
{
    Camera& camera = MakeCamera();
    Tolva::Material& caster = MaterialOf(ShaderOf(kDepthCaster));
    BoxRenderer& far = Drawn(Vector3f(0, 0, 9), {&caster});
    BoxRenderer& near = Drawn(Vector3f(0, 0, 3), {&caster});
    Depth(camera);      // its cull results are gone when it returns
    Replacement(camera, ShaderOf(kOpaqueReplacement), "RenderType");
    EXPECT_TRUE(Draws().empty()) << "nothing drawn before the device runs the jobs";
    // Overwrites the view matrix and empties the call log, so the matrix calls counted below come
    // from the jobs alone.
    device.SetViewMatrix(Matrix4x4f::identity);
    device.calls.clear();

    EXPECT_EQ(2u, device.RunDeferredWork());
    EXPECT_EQ(2, ViewMatricesSet()) << "each job sets its own camera matrix";
    // the depth job front to back, then the replacement job's two passes for each
    std::vector<BoxRenderer*> order = DrawOrder();
    // The depth job draws two boxes once and the replacement job draws each twice: 2 + 2 × 2 = 6.
    ASSERT_EQ(6u, order.size());
    EXPECT_EQ((std::vector<BoxRenderer*>{&near, &far}), std::vector<BoxRenderer*>(order.begin(), order.begin() + 2));
    std::vector<BoxRenderer*> replaced(order.begin() + 2, order.end());
    std::sort(replaced.begin(), replaced.end());
    std::vector<BoxRenderer*> expectedReplaced = {&near, &near, &far, &far};
    std::sort(expectedReplaced.begin(), expectedReplaced.end());
    EXPECT_EQ(expectedReplaced, replaced);
}

TEST_F(DeferredDepthPassTest, OneFrameRenderersClearedBeforeTheJobRunsAreStillDrawnFromTheJobsOwnNodes)
{
    Camera& camera = MakeCamera();
    Tolva::Material& caster = MaterialOf(ShaderOf(kDepthCaster));
    Mesh& mesh = *RendererTests::ProduceObject<Mesh>();
    m_Assets.push_back(&mesh);
    mesh.SetBounds(AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f)));
    Matrix4x4f at;
    at.SetTranslate(Vector3f(0, 0, 5));
    AddMeshIntermediateRenderer(at, &mesh, &caster, 0, kShadowCastingOn, true, 0, &camera);
    Depth(camera);
    camera.GetIntermediateRenderers().Clear(0);     // as the camera's render does at its end
    // Makes sure the renderer is gone before the job runs; otherwise the test would prove nothing.
    ASSERT_EQ(0u, camera.GetIntermediateRenderers().GetCount());
    device.calls.clear();

    EXPECT_EQ(1u, device.RunDeferredWork());
    EXPECT_EQ(1, ViewMatricesSet());
    // Counts shader bindings because the records of Draws() name a BoxRenderer, which this
    // renderer is not.
    EXPECT_EQ(1u, device.CallsNamed("SetShaders").size()) << "the cleared renderer's caster pass was applied from the job's node";
}

TEST_F(DeferredDepthPassTest, TheListFormDrawsFromItsOwnNodesAfterTheLoopHasMovedOn)
{
    Camera& camera = MakeCamera();
    Tolva::Material& caster = MaterialOf(ShaderOf(kDepthCaster));
    Tolva::Material& glass = MaterialOf(ShaderOf(kTransparentCaster));
    Tolva::Material& noCaster = MaterialOf(ShaderOf(kNoCaster));
    BoxRenderer& far = Drawn(Vector3f(0, 0, 9), {&caster});
    BoxRenderer& near = Drawn(Vector3f(0, 0, 3), {&caster, &noCaster, &caster});
    Drawn(Vector3f(0, 0, 5), {&glass});
    RenderLoop loop(camera);
    {
        // The cull results die with this block, before the list pass starts, so the pass has to
        // work from what the loop holds.
        CullResults results;
        camera.Cull(results);
        loop.Prepare();
        BuildRenderObjectLists(loop, results, nullptr, -1);
    }
    // Joining opaque and transparent entries in one list shows that the list pass filters by queue
    // itself.
    RenderObjectList list = loop.opaque;
    for (const RenderObjectEntry& entry : loop.transparent)
        list.push_back(entry);
    // One entry for far, three for near and one for the transparent box.
    ASSERT_EQ(5u, list.size());
    RenderDepthPassForList(loop, list, GetDefaultPassContext());
    EXPECT_TRUE(Draws().empty()) << "nothing drawn before the device runs the job";
    loop.nodes.Cleanup();       // the loop goes on to its next camera
    device.SetViewMatrix(Matrix4x4f::identity);
    device.calls.clear();

    EXPECT_EQ(1u, device.RunDeferredWork());
    EXPECT_EQ(1, ViewMatricesSet());
    // After the identity set above this element would be 0 if the job had set no matrix of its
    // own.
    EXPECT_FLOAT_EQ(camera.GetWorldToCameraMatrix().Get(2, 3), device.GetViewMatrix().Get(2, 3)) << "the camera's matrix, kept by the job";
    // the nearer renderer's two caster sub-sets first, the transparent one and the one without a
    // caster pass left out
    EXPECT_EQ((std::vector<std::pair<BoxRenderer*, int>>{{&near, 0}, {&near, 2}, {&far, 0}}), DrawnSubsets());
}
}

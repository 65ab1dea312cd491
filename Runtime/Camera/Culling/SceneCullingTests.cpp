/*
 * Culls small scenes of box renderers through CullCamera and compares the outcome with sets worked
 * out by hand. The scene tests share a fixture that builds the renderers and removes a leftover
 * job system, and they read back visible nodes, callback counts and the scene's node list. Several
 * of them disable or destroy renderers from inside the culling callbacks to pin down when a
 * removal takes effect. The last tests need no scene and check the camera arithmetic alone: layer
 * distances, frustum planes and shadow distance.
 */
#include "Runtime/Camera/Culling/SceneCulling.h"

#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/CullingFilters.h"
#include "Runtime/Camera/TestFixtures/RendererTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace RendererTests;

namespace
{
// A camera at the origin looking down -z whose world-to-clip matrix maps the cube [-h, h]³ onto
// the clip volume (an orthographic box), so that the expected visible set is plain arithmetic.
CameraCullingValues BoxCamera(float half)
{
    CameraCullingValues camera;
    camera.worldToClipMatrix = Matrix4x4f::identity;
    // Scales each axis by 1 / half: with half = 10, a renderer at x = 40 lands at clip x = 4,
    // outside the limit of 1, while x = 1 lands at 0.1.
    camera.worldToClipMatrix.Get(0, 0) = camera.worldToClipMatrix.Get(1, 1) = camera.worldToClipMatrix.Get(2, 2) = 1.0f / half;
    // Keeps the frustum planes of the matrix itself, so the box reaches to both sides of the
    // origin in z. Planes rebuilt from near and far would keep only z <= 0 here and lose the
    // renderer that a test below places at z = 3.
    camera.implicitWorldToCameraMatrix = false;
    camera.farClip = half;
    camera.nearClip = 0.0f;
    return camera;
}

class SceneCulling : public RendererSceneTest
{
protected:
    void TearDown() override
    {
        // Covers tests that create a queue and leave it running; those without one, or that
        // destroyed it themselves, skip this. The jobs go before the base class takes the scene
        // down.
        if (HasJobQueue())
            DestroyJobSystem();
        RendererSceneTest::TearDown();
    }

    // count unit-extent renderers along x at x = i - count / 2, layer i % 4.
    std::vector<BoxRenderer*> MakeRow(int count)
    {
        std::vector<BoxRenderer*> row;
        for (int i = 0; i < count; ++i)
            row.push_back(&MakeRenderer(Vector3f(static_cast<float>(i - count / 2), 0, 0), i % 4));
        return row;
    }
    // Keeps the order of visibleNodes, so comparing the result with an expected vector checks the
    // order as well as the set.
    static std::vector<BoxRenderer*> Visible(const CullResults& results)
    {
        std::vector<BoxRenderer*> visible;
        for (const VisibleNode& node : results.visibleNodes)
            visible.push_back(static_cast<BoxRenderer*>(static_cast<Renderer*>(node.renderer)));
        return visible;
    }
};

TEST_F(SceneCulling, TheSameRenderersAreVisibleWithAndWithoutWorkers)
{
    const int count = 3000;  // several ranges of 256
    std::vector<BoxRenderer*> row = MakeRow(count);
    CameraCullingValues camera = BoxCamera(500.0f);
    // Clears bit 3 only, which drops each renderer whose index i has i % 4 == 3.
    camera.cullingMask = ~(1u << 3);
    // Visible: |x| - 0.5 <= 500 and layer 3 left out, in scene-handle order.
    Renderer::UpdateAllRenderersInternal(true);
    std::vector<BoxRenderer*> expected;
    // Walks the handles rather than the row because visible nodes come out in scene order, which
    // need not be creation order. The position in the row gives back i and so the layer and x; a
    // renderer not in the row would get i = 3000, thus x = 1500, and be left out.
    for (int handle = 0; handle < scene->GetNodeCount(); ++handle)
    {
        BoxRenderer* renderer = static_cast<BoxRenderer*>(static_cast<Renderer*>(scene->GetNode(handle).renderer));
        const int i = static_cast<int>(std::find(row.begin(), row.end(), renderer) - row.begin());
        if (std::abs(i - count / 2) <= 500 && i % 4 != 3)
            expected.push_back(renderer);
    }
    // Guards the expectation itself: i runs from 1000 to 2000, and 1003, 1007 ... 1999 are the 250
    // on layer 3, so 1001 - 250 = 751.
    ASSERT_EQ(751u, expected.size());  // x in [-500, 500]: 1001 renderers, 250 of them on layer 3

    // Zero workers means no queue, so the steps run on the calling thread. With at least 256 items
    // per job, 3000 nodes give at most 12 jobs: one worker gets min(4, 12, 16) = 4 and six get
    // min(14, 12, 16) = 12. The slices are cut differently each time, yet the compacted list must
    // be the same.
    for (unsigned workers : {0u, 1u, 6u})
    {
        if (workers > 0)
            CreateJobQueue("Tolva Job System", "Worker Thread", workers);
        CullResults results;
        ASSERT_TRUE(CullCamera(camera, kCullFlagNeedsLighting, nullptr, results));
        EXPECT_TRUE(results.isValid);
        EXPECT_EQ(expected, Visible(results)) << workers << " workers";
        // The index list behind the nodes must have been compacted to the same length, with no
        // gaps between job slices counted.
        EXPECT_EQ(static_cast<int32_t>(expected.size()), results.cullingOutput.visible[kDynamicRenderers].size);
        if (workers > 0)
            DestroyJobSystem();
    }
}

TEST_F(SceneCulling, VisibleNodesCarryFreshTransformsAndRaiseBecameVisibleOnce)
{
    BoxRenderer& seen = MakeRenderer(Vector3f(1, 2, 3));
    BoxRenderer& hidden = MakeRenderer(Vector3f(40, 0, 0));
    CameraCullingValues camera = BoxCamera(10.0f);
    CullResults first;
    ASSERT_TRUE(CullCamera(camera, 0, nullptr, first));
    ASSERT_EQ(1u, first.visibleNodes.size());
    EXPECT_EQ(Vector3f(1, 2, 3), first.visibleNodes[0].transformInfo.worldMatrix.GetPosition());
    EXPECT_EQ(Vector3f(1, 2, 3), first.visibleNodes[0].transformInfo.worldAABB.GetCenter());
    EXPECT_EQ(1, seen.becameVisible);
    // At x = 40 its bounds start at 39.5, well outside the box of 10.
    EXPECT_EQ(0, hidden.becameVisible);
    // A second camera in the same frame sees it again: no second notification.
    CullResults second;
    ASSERT_TRUE(CullCamera(camera, 0, nullptr, second));
    EXPECT_EQ(1, seen.becameVisible);
}

TEST_F(SceneCulling, AnInactiveCameraCullsOnlyWhenForced)
{
    MakeRenderer(Vector3f::zero);
    CameraCullingValues camera = BoxCamera(10.0f);
    camera.active = false;
    CullResults skipped;
    EXPECT_FALSE(CullCamera(camera, kCullFlagNeedsLighting, nullptr, skipped));
    // A refused cull must leave the results marked invalid and empty, not half filled.
    EXPECT_FALSE(skipped.isValid);
    EXPECT_TRUE(skipped.visibleNodes.empty());
    CullResults forced;
    EXPECT_TRUE(CullCamera(camera, kCullFlagForceEvenIfCameraIsNotActive | kCullFlagNeedsLighting, nullptr, forced));
    EXPECT_TRUE(forced.isValid);
    EXPECT_EQ(1u, forced.visibleNodes.size());
}

// Custom cull callback that rejects its whole range by setting the list size to zero; the combine
// step then has nothing to take from that slice.
void DropEverything(const SceneNode*, const AABB*, IndexList& list, void*)
{
    list.size = 0;
}

TEST_F(SceneCulling, ACustomCallbackThatEmptiesItsRangesLeavesNothingVisible)
{
    MakeRow(600);
    CullResults results;
    // The row spans x = -300 to 299, inside the box of 1000, so only the callback can be the
    // reason that nothing is visible.
    CameraCullingValues camera = BoxCamera(1000.0f);
    // Set before the cull: CullCamera works on the parameters held in the results, so the callback
    // has to be there when it starts.
    results.sceneCullParameters.customCullCallback = DropEverything;
    ASSERT_TRUE(CullCamera(camera, 0, nullptr, results));
    EXPECT_TRUE(results.visibleNodes.empty());
}

TEST_F(SceneCulling, AnEmptySceneGivesNoVisibleNodes)
{
    // Runs with workers on purpose, so that the job path meets a count of zero. TearDown destroys
    // the queue.
    CreateJobQueue("Tolva Job System", "Worker Thread", 2);
    CullResults results;
    ASSERT_TRUE(CullCamera(BoxCamera(10.0f), 0, nullptr, results));
    EXPECT_TRUE(results.visibleNodes.empty());
    for (const dynamic_array<BaseRenderer*>& list : results.visibleRenderersByType)
        EXPECT_TRUE(list.empty());
}

TEST_F(SceneCulling, ARendererRemovedDuringCullingLeavesOnceCullingLetsGo)
{
    BoxRenderer& a = MakeRenderer(Vector3f(0, 0, 0));
    BoxRenderer& b = MakeRenderer(Vector3f(1, 0, 0));
    BoxRenderer& c = MakeRenderer(Vector3f(2, 0, 0));
    // The renderer leaves the scene from within its own became-visible notification, while culling
    // still holds the node arrays.
    a.onBecameVisible = DisableOnSight;
    CullResults results;
    ASSERT_TRUE(CullCamera(BoxCamera(10.0f), 0, nullptr, results));
    // Removed after culling, not left pending for a later render-manager step.
    EXPECT_FALSE(a.IsInScene());
    EXPECT_EQ(0u, scene->GetPendingRemovalCount());
    EXPECT_EQ(2, scene->GetNodeCount());
    // Removal may move nodes to other indices, so each remaining renderer's handle must still lead
    // back to its own node.
    for (BoxRenderer* kept : {&b, &c})
        EXPECT_EQ(kept, static_cast<Renderer*>(scene->GetNode(kept->GetSceneHandle()).renderer));
}

TEST_F(SceneCulling, VisibleRenderersThatAskGetOnWillRenderObjectEveryCull)
{
    BoxRenderer& asking = MakeRenderer(Vector3f(0, 0, 0), 0, true, true);
    BoxRenderer& quiet = MakeRenderer(Vector3f(1, 0, 0));
    BoxRenderer& away = MakeRenderer(Vector3f(50, 0, 0), 0, true, true);
    for (int cull = 1; cull <= 2; ++cull)
    {
        CullResults results;
        ASSERT_TRUE(CullCamera(BoxCamera(10.0f), 0, nullptr, results));
        ASSERT_EQ(1u, results.rendererCullCallbacks.size());
        EXPECT_EQ(static_cast<BaseRenderer*>(&asking), results.rendererCullCallbacks[0]);
        // Counts up with each cull, 1 and then 2, unlike the became-visible notification, which a
        // second cull in the same frame does not repeat.
        EXPECT_EQ(cull, asking.willRenderObject);
    }
    EXPECT_EQ(0, quiet.willRenderObject);
    EXPECT_EQ(0, away.willRenderObject);
}

TEST_F(SceneCulling, ARendererRemovedDuringOnWillRenderObjectWaitsDisabledUntilCullingEnds)
{
    BoxRenderer& a = MakeRenderer(Vector3f(0, 0, 0), 0, true, true);
    BoxRenderer& b = MakeRenderer(Vector3f(1, 0, 0));
    // Static so that the lambda can reach them without a capture. They outlive the test body,
    // hence the explicit assignments below.
    static RendererScene* seen;
    static bool wasDisabledAndKept;
    seen = scene;
    wasDisabledAndKept = false;
    a.onWillRenderObject = [](BoxRenderer& self) {
        // The handle is read before disabling, as the node must be looked up by the index it had
        // while in the scene.
        const int handle = self.GetSceneHandle();
        self.SetEnabled(false);
        // While culling runs, the node has to stay in place, flagged as disabled: removing it at
        // once would shift indices that the visible lists refer to.
        wasDisabledAndKept = seen->GetNodeCount() == 2 && seen->GetNode(handle).disable;
    };
    CullResults results;
    ASSERT_TRUE(CullCamera(BoxCamera(10.0f), 0, nullptr, results));
    EXPECT_TRUE(wasDisabledAndKept);
    // Not drawn: only b is left visible.
    ASSERT_EQ(1u, results.visibleNodes.size());
    EXPECT_EQ(static_cast<BaseRenderer*>(&b), results.visibleNodes[0].renderer);
    EXPECT_FALSE(a.IsInScene());
    EXPECT_EQ(1, scene->GetNodeCount());
    EXPECT_EQ(0u, scene->GetPendingRemovalCount());
    // With a gone, b is the only node left and its handle must have followed it to index 0.
    EXPECT_EQ(0, b.GetSceneHandle());
}

// Destroys the other of two renderers outright, as DestroyImmediate in a script would.
BoxRenderer* gVictims[2];
// Whichever renderer is told first destroys the other one. Both entries are cleared before the
// destruction, so a later call finds null and returns, and no pointer to the destroyed renderer
// stays behind.
void DestroyTheOther(BoxRenderer& self)
{
    BoxRenderer* other = gVictims[0] == &self ? gVictims[1] : gVictims[0];
    if (other == nullptr)
        return;
    gVictims[0] = gVictims[1] = nullptr;
    Tolva::GameObject::RemoveComponentFromGameObjectInternal(*other);
    DestroySingleObject(other);
}

TEST_F(SceneCulling, ARendererDestroyedByAnotherOnesOnWillRenderObjectIsNeitherToldNorDrawn)
{
    BoxRenderer& a = MakeRenderer(Vector3f(0, 0, 0), 0, true, true);
    BoxRenderer& b = MakeRenderer(Vector3f(1, 0, 0), 0, true, true);
    gVictims[0] = &a;
    gVictims[1] = &b;
    a.onWillRenderObject = DestroyTheOther;
    b.onWillRenderObject = DestroyTheOther;
    CullResults results;
    ASSERT_TRUE(CullCamera(BoxCamera(10.0f), 0, nullptr, results));
    ASSERT_EQ(1, scene->GetNodeCount());
    // The survivor is taken from the scene, since the test does not assume which of the two is
    // told first; a or b may by now refer to a destroyed object.
    BoxRenderer& survivor = *static_cast<BoxRenderer*>(static_cast<Renderer*>(scene->GetNode(0).renderer));
    EXPECT_EQ(1, survivor.willRenderObject);
    ASSERT_EQ(1u, results.visibleNodes.size());
    EXPECT_EQ(static_cast<BaseRenderer*>(&survivor), results.visibleNodes[0].renderer);
}

TEST(CameraCulling, FarCullDistancesUseTheFarClipForZeroAndAddTheBase)
{
    CameraCullingValues camera;
    camera.farClip = 1000;
    camera.layerCullDistances[1] = 50;
    float out[32];
    // Layer 1 has its own distance, 50 + 10 = 60; the layers left at zero take the far clip, 1000
    // + 10 = 1010.
    CalculateFarCullDistances(camera, 10, out);
    EXPECT_EQ(1010.0f, out[0]);
    EXPECT_EQ(60.0f, out[1]);
    EXPECT_EQ(1010.0f, out[2]);
    EXPECT_EQ(1010.0f, out[31]);
}

TEST(CameraCulling, SphericalLayerCullingPassesTheRawDistances)
{
    CameraCullingValues camera;
    camera.layerCullDistances[1] = 50;
    camera.layerCullSpherical = true;
    CullingParameters parameters;
    CalculateCullingParameters(camera, parameters);
    EXPECT_EQ(kLayerCullSpherical, parameters.layerCull);
    // Zero stays zero here: the far clip is not put in and no base is added, unlike in the planar
    // distances above.
    EXPECT_EQ(0.0f, parameters.layerFarCullDistances[0]);
    EXPECT_EQ(50.0f, parameters.layerFarCullDistances[1]);
    camera.layerCullSpherical = false;
    CalculateCullingParameters(camera, parameters);
    EXPECT_EQ(kLayerCullPlanar, parameters.layerCull);
}

TEST(CameraCulling, AnImplicitViewRebuildsNearAndFarAlongTheViewDirection)
{
    // At (0, 0, 5) looking down -z: near keeps z <= 4.7, far keeps z >= -995.
    CameraCullingValues camera = BoxCamera(10.0f);
    camera.implicitWorldToCameraMatrix = true;
    camera.position = Vector3f(0, 0, 5);
    camera.cameraToWorldMatrix.SetTranslate(camera.position);
    camera.nearClip = 0.3f;
    camera.farClip = 1000;
    Plane planes[6];
    // The base is the camera position along the view direction: (0, 0, 5) · (0, 0, -1) = -5. A
    // point is inside a plane when normal · p + distance >= 0, so near gets 5 - 0.3 = 4.7 and far
    // gets -5 + 1000 = 995. Index 4 is the near plane and index 5 the far one.
    const float base = CalculateFrustumPlanes(camera, camera.worldToClipMatrix, camera.farClip, false, planes);
    EXPECT_FLOAT_EQ(-5.0f, base);
    EXPECT_EQ(Vector3f(0, 0, -1), planes[4].m_Normal);
    EXPECT_FLOAT_EQ(4.7f, planes[4].m_Distance);
    EXPECT_EQ(Vector3f(0, 0, 1), planes[5].m_Normal);
    EXPECT_FLOAT_EQ(995.0f, planes[5].m_Distance);
    // An explicit view keeps the matrix's own planes.
    camera.implicitWorldToCameraMatrix = false;
    Plane kept[6];
    CalculateFrustumPlanes(camera, camera.worldToClipMatrix, camera.farClip, false, kept);
    EXPECT_EQ(Vector3f(0, 0, 1), kept[4].m_Normal);
    // From the matrix, clip z >= -1 means z / 10 >= -1, or z + 10 >= 0, so the normal points the
    // opposite way to the rebuilt near plane.
    EXPECT_FLOAT_EQ(10.0f, kept[4].m_Distance);
    EXPECT_EQ(Vector3f(0, 0, -1), kept[5].m_Normal);
}

TEST(CameraCulling, ShadowDistanceIsCappedByTheFarClip)
{
    CameraCullingValues camera;
    camera.farClip = 100;
    // The smaller value wins: min(150, 100) = 100, while 80 is already below the far clip and
    // passes unchanged.
    EXPECT_EQ(100.0f, CalculateShadowDistance(camera, 150));
    EXPECT_EQ(80.0f, CalculateShadowDistance(camera, 80));
}
}

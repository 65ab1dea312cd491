/*
 * Checks which renderers a sun's shadow culling keeps, with and without the occlusion module, and
 * how long that culling holds the renderer scene still. A test places boxes around one receiver,
 * culls the camera first and then the light from the camera's results, and compares the set of
 * renderers that survive. The occlusion module is handed to SceneSettings only by the test that
 * needs it, and taken away again in teardown.
 */
#include "Runtime/Camera/Shadows/ShadowCulling.h"

#include "External/Umbra/UmbraModuleInterface.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Camera/Culling/SceneSettings.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace RenderLoopTests;

namespace
{
// A camera at the origin looking along +z at a receiver box ten ahead, under a sun shining
// straight down.
class ShadowCasterCullingTest : public RenderLoopTest
{
protected:
    static void SetUpTestSuite()
    {
        RenderLoopTest::SetUpTestSuite();
        QualitySettings::RegisterClassA();
        Object::InitializeAllClasses();
    }
    // The quality settings have to be in the manager context before a test culls, because the
    // shadow distance and the shadow projection are read from there.
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        quality = RendererTests::ProduceObject<QualitySettings>();
        quality->Reset();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        umbra = CreateUmbraModuleInterface();
    }
    // Undoes the setup in reverse: SceneSettings lets go of the module before it is destroyed, and
    // the context lets go of the quality settings before the object goes, so neither is left with
    // a dangling pointer.
    void TearDown() override
    {
        SceneSettings::SetUmbra(nullptr);
        DestroyUmbraModuleInterface(umbra);
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        DestroySingleObject(quality);
        RenderLoopTest::TearDown();
    }
    // the renderers whose nodes the light's culling kept
    std::set<const BaseRenderer*> Casters(const ShadowCasterCulling& culling) const
    {
        std::set<const BaseRenderer*> kept;
        // The kept indices count into the node array of the same list number, so the two are
        // walked together. The list sizes are final only after the culling has been synced.
        for (int a = 0; a < kRendererArrayCount; ++a)
            for (int i = 0; i < culling.lists[a].size; ++i)
                kept.insert(culling.renderers[a].nodes[culling.lists[a].indices[i]].renderer);
        return kept;
    }
    // Runs the whole sequence for one light: camera cull, shadow cull data, start, sync, read,
    // release. The results stay on the stack until after the sync because the jobs read them
    // through data.
    std::set<const BaseRenderer*> CullFor(Camera& camera, Light& sun, bool throughOcclusion)
    {
        CullResults results;
        camera.CustomCull(0, results);
        // Set after the camera's own cull so that it alone decides which path the light's culling
        // takes. The module must be set in SceneSettings as well, or the planes are used
        // regardless.
        results.cullingOutput.useUmbraOcclusionCulling = throughOcclusion;
        ActiveLight light;
        light.sharedData = &sun.GetSharedLightData();
        light.type = kLightDirectional;
        light.shadowType = kShadowsHard;
        ShadowCameraCullData data;
        SetupShadowCullData(camera, camera.GetPosition(), results, data);
        ShadowCasterCulling* culling = StartShadowCasterCulling(light, data);
        EXPECT_NE(nullptr, culling);
        // EXPECT_NE records the failure but carries on, so the null case has to leave here before
        // the pointer is used.
        if (culling == nullptr)
            return {};
        SyncShadowCasterCulling(*culling);
        std::set<const BaseRenderer*> kept = Casters(*culling);
        ReleaseShadowCasterCulling(culling);
        return kept;
    }

    QualitySettings* quality = nullptr;
    IUmbra* umbra = nullptr;
};

TEST_F(ShadowCasterCullingTest, ThroughOcclusionACasterAboveTheViewIsKeptOnlyWhenItsShadowFallsOnWhatTheCameraSees)
{
    Camera& camera = MakeCamera();
    // A quarter turn about x, which takes the forward axis from +z to -y. The assertion below
    // confirms it, since the expectations rest on a vertical light.
    Light& sun = MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero,
                           Quaternionf(0.70710678f, 0.0f, 0.0f, 0.70710678f));
    ASSERT_NEAR(-1.0f, sun.GetForward().y, 1e-5f);
    BaseRenderer& receiver = Drawn(Vector3f(0, 0, 10), {});
    // out of view above the top of the view (half height 5.8 at ten ahead)
    BaseRenderer& overReceiver = Drawn(Vector3f(0, 9, 10), {});
    // Four to the side of the receiver, so a shadow falling straight down misses it, while the box
    // still lies above the visible volume.
    BaseRenderer& overNothing = Drawn(Vector3f(4, 9, 10), {});
    BaseRenderer& behind = Drawn(Vector3f(0, 0, -10), {});
    SceneSettings::SetUmbra(umbra);

    const std::set<const BaseRenderer*> planes = CullFor(camera, sun, false);
    EXPECT_EQ(1u, planes.count(&receiver));
    EXPECT_EQ(1u, planes.count(&overReceiver));
    EXPECT_EQ(1u, planes.count(&overNothing)) << "the planes keep what lies above the view";
    EXPECT_EQ(0u, planes.count(&behind)) << "behind the camera the sun's shadow falls outside the view";

    const std::set<const BaseRenderer*> occluded = CullFor(camera, sun, true);
    EXPECT_EQ(1u, occluded.count(&receiver));
    EXPECT_EQ(1u, occluded.count(&overReceiver));
    EXPECT_EQ(0u, occluded.count(&overNothing)) << "its shadow reaches nothing the camera sees";
    EXPECT_EQ(0u, occluded.count(&behind));
}

TEST_F(ShadowCasterCullingTest, ACasterThatCastsNoShadowsIsNeverKept)
{
    Camera& camera = MakeCamera();
    Light& sun = MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero,
                           Quaternionf(0.70710678f, 0.0f, 0.0f, 0.70710678f));
    BaseRenderer& receiver = Drawn(Vector3f(0, 0, 10), {});
    // Three up at ten ahead is within the view's half height of 5.8, so position cannot be what
    // removes this box, only its casting mode.
    RendererTests::BoxRenderer& quiet = Drawn(Vector3f(0, 3, 10), {});
    quiet.SetShadowCastingMode(kShadowCastingOff);
    const std::set<const BaseRenderer*> kept = CullFor(camera, sun, false);
    EXPECT_EQ(1u, kept.count(&receiver));
    EXPECT_EQ(0u, kept.count(&quiet));
}

TEST_F(ShadowCasterCullingTest, WhileALightsCullingLivesTheRendererSceneDefersItsChanges)
{
    Camera& camera = MakeCamera();
    Light& sun = MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero,
                           Quaternionf(0.70710678f, 0.0f, 0.0f, 0.70710678f));
    Drawn(Vector3f(0, 0, 10), {});
    CullResults results;
    camera.CustomCull(0, results);
    ActiveLight light;
    light.sharedData = &sun.GetSharedLightData();
    light.type = kLightDirectional;
    light.shadowType = kShadowsHard;
    ShadowCameraCullData data;
    SetupShadowCullData(camera, camera.GetPosition(), results, data);
    ASSERT_FALSE(GetRendererScene().IsPreventingAddRemove());
    ShadowCasterCulling* culling = StartShadowCasterCulling(light, data);
    ASSERT_NE(nullptr, culling);
    EXPECT_TRUE(GetRendererScene().IsPreventingAddRemove()) << "the lists index the arrays the jobs read";
    // Two references are now held, one from the start and this one. The first release must leave
    // the scene blocked and the second must free it.
    RetainShadowCasterCulling(*culling);
    ReleaseShadowCasterCulling(culling);
    EXPECT_TRUE(GetRendererScene().IsPreventingAddRemove()) << "a reference is still held";
    ReleaseShadowCasterCulling(culling);
    EXPECT_FALSE(GetRendererScene().IsPreventingAddRemove());
}
}

// Per-object lights as a camera's cull makes them: which lights reach a renderer and in which
// order of importance.

#include "Runtime/Camera/Culling/PerObjectLightCulling.h"

#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/TestFixtures/LightProbeTestSupport.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace RenderLoopTests;
using RendererTests::BoxRenderer;

namespace
{
// Reads a node's lights as a slice of one shared index array: node k owns the entries from
// perObjectLightOffsets[k] up to, but not including, perObjectLightOffsets[k + 1]. Each entry
// holds an importance and an index into activeLights.lights, which LightOf turns back into the
// Light that a test made.
class PerObjectLights : public RenderLoopTest
{
protected:
    // The lights of visible node k, most important first.
    std::vector<const Light*> LightsOf(const CullResults& results, int k)
    {
        std::vector<const Light*> lights;
        // The offsets need one entry more than there are nodes, so that k + 1 exists for the last
        // node too. Equal neighbouring offsets give an empty list.
        for (int i = results.perObjectLightOffsets[k]; i < results.perObjectLightOffsets[k + 1]; ++i)
            lights.push_back(LightOf(results.activeLights.lights[results.perObjectLightIndices[i].lightIndex]));
        return lights;
    }
    // Searches node k's slice for the light and returns its stored importance. A light that does
    // not reach the node gives -1e9, which cannot be mistaken for the values expected below.
    float ImportanceOf(const CullResults& results, int k, const Light& light)
    {
        for (int i = results.perObjectLightOffsets[k]; i < results.perObjectLightOffsets[k + 1]; ++i)
            if (LightOf(results.activeLights.lights[results.perObjectLightIndices[i].lightIndex]) == &light)
                return results.perObjectLightIndices[i].importance;
        return -1e9f;
    }
    const ColorRGBAf kWhite = ColorRGBAf(1, 1, 1, 1);
};

// By brightness and distance alone the order would be reversed: the unimportant light is 0.5 away
// and scores 8 / (1 + 25 × 0.25 / 100), about 7.5, against 0.5 for the automatic one and 0.02 for
// the important one.
TEST_F(PerObjectLights, RenderModeOutranksDistanceAndBrightness)
{
    Drawn(Vector3f(0, 0, 5), {});
    Light& important = MakeLight(kLightPoint, kWhite, 0.1f, Vector3f(0, 0, 9));        // dim and far
    Light& automatic = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f(0, 0, 7));
    Light& unimportant = MakeLight(kLightPoint, kWhite, 8.0f, Vector3f(0, 0, 5.5f));   // bright and near
    important.SetRenderMode(kLightRenderImportant);
    unimportant.SetRenderMode(kLightRenderNotImportant);
    CullResults results;
    MakeCamera().Cull(results);
    // Cull can return while the per-object light job is still filling the lists, so they are read
    // only after this wait.
    results.SyncJobs();
    ASSERT_EQ(1u, results.visibleNodes.size());
    ASSERT_EQ(2u, results.perObjectLightOffsets.size());
    EXPECT_EQ((std::vector<const Light*>{&important, &automatic, &unimportant}), LightsOf(results, 0));
    // Brightness over 1 + 25 d² / r²: 1 / (1 + 25 × 4 / 100) for the automatic light 2 away in range 10.
    EXPECT_FLOAT_EQ(0.5f, ImportanceOf(results, 0, automatic));
    // The important mode adds 1000 to the usual score: 4 away in range 10 that score is 0.1 / 5 =
    // 0.02, so 1000.02 is expected.
    EXPECT_FLOAT_EQ(1000.0f + 0.1f / (1.0f + 25.0f * 16.0f / 100.0f), ImportanceOf(results, 0, important));
}

// The red light scores 0.3 × 0.5 = 0.15 without the factor and would lose to the white light's 1.
// Times 16 it reaches 2.4 and comes first.
TEST_F(PerObjectLights, ADirectionalLightWithShadowsCountsSixteenTimesItsBrightness)
{
    Drawn(Vector3f(0, 0, 5), {});
    Light& bright = MakeLight(kLightDirectional, kWhite, 1.0f, Vector3f::zero);
    Light& shadowed = MakeLight(kLightDirectional, ColorRGBAf(1, 0, 0, 1), 0.5f, Vector3f::zero);
    shadowed.SetShadows(kShadowsSoft);
    CullResults results;
    MakeCamera().Cull(results);
    results.SyncJobs();
    EXPECT_EQ((std::vector<const Light*>{&shadowed, &bright}), LightsOf(results, 0));
    EXPECT_FLOAT_EQ(0.3f * 0.5f * 16.0f, ImportanceOf(results, 0, shadowed));
    // The shadowed light is also the camera's main light.
    ASSERT_TRUE(results.activeLights.hasMainLight);
    // The main light is expected at index 0 of the active lights, although the shadowed light was
    // made second.
    EXPECT_EQ(&shadowed, LightOf(results.activeLights.lights[0]));
    EXPECT_TRUE(results.activeLights.hasDirectionalShadows);
}

TEST_F(PerObjectLights, LightsReachOnlyTheRenderersTheyTouch)
{
    BoxRenderer& inCone = Drawn(Vector3f(0, 0, 5), {});
    BoxRenderer& besideCone = Drawn(Vector3f(3, 0, 5), {});       // inside the spot's bounds, outside its cone
    BoxRenderer& otherLayer = Drawn(Vector3f(0, 1.5f, 5), {}, 3);
    BoxRenderer& lightmapped = Drawn(Vector3f(-1.5f, 0, 6), {});
    // The baked light is only 2 away from this renderer, so distance does not keep it out; the
    // lightmap index together with the light's lightmapped flag does.
    lightmapped.SetLightmapIndexInt(0, kStaticLightmap);
    Light& spot = MakeLight(kLightSpot, kWhite, 1.0f, Vector3f::zero);   // shines along +z, 30 degrees
    // Clears bit 3 alone, which excludes otherLayer, drawn on layer 3, and leaves every other
    // layer lit.
    spot.SetCullingMask(~(1u << 3));
    Light& baked = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f(-1.5f, 0, 4));
    baked.SetActuallyLightmapped(true);
    // Baked only where lightmapped: still lights the others.
    Light& bakedOnly = baked;
    CullResults results;
    MakeCamera().Cull(results);
    results.SyncJobs();
    // The loop reads four nodes and their offsets, so a box missing from the view must stop the
    // test here.
    ASSERT_EQ(4u, results.visibleNodes.size());
    for (int k = 0; k < 4; ++k)
    {
        // Nodes are recognised by their renderer pointer, so the test does not depend on the order
        // in which culling lists them.
        const Renderer* renderer = static_cast<Renderer*>(results.visibleNodes[k].renderer);
        const std::vector<const Light*> lights = LightsOf(results, k);
        const bool hasSpot = std::find(lights.begin(), lights.end(), &spot) != lights.end();
        const bool hasBaked = std::find(lights.begin(), lights.end(), &bakedOnly) != lights.end();
        if (renderer == &inCone)
        {
            EXPECT_TRUE(hasSpot);
        }
        if (renderer == &besideCone || renderer == &otherLayer)
        {
            EXPECT_FALSE(hasSpot) << (renderer == &otherLayer ? "culling mask" : "cone");
        }
        if (renderer == &lightmapped)
        {
            EXPECT_FALSE(hasBaked) << "baked into its lightmap";
        }
    }
}

// Culls the same two boxes twice, before and after probes exist. They differ in position and in
// their use of light probes, and only the one that uses probes should lose the baked light.
TEST_F(PerObjectLights, ABakedLightSkipsProbeLitRenderersOnceTheSceneHasProbes)
{
    LightmapSettings::RegisterClassA();
    LightProbes::RegisterClassA();
    Object::InitializeAllClasses();
    BoxRenderer& probeLit = Drawn(Vector3f(0, 0, 5), {});
    BoxRenderer& withoutProbes = Drawn(Vector3f(1.5f, 0, 5), {});
    withoutProbes.SetUseLightProbes(false);
    MakeLight(kLightSpot, kWhite, 1.0f, Vector3f::zero);
    // Baked into the lightmaps and probes, and lighting the rest in real time.
    Light& baked = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f(0.5f, 0, 4));
    baked.SetLightmapping(1);
    baked.SetActuallyLightmapped(true);
    // Captures the baked light by reference and compares addresses, so the spot light in the same
    // list does not count.
    auto reachedByBaked = [&](const CullResults& results, int k) {
        const std::vector<const Light*> lights = LightsOf(results, k);
        return std::find(lights.begin(), lights.end(), &baked) != lights.end();
    };

    // Without light probes the baked light still lights the probe-lit renderer in real time.
    CullResults before;
    MakeCamera().Cull(before);
    before.SyncJobs();
    ASSERT_EQ(2u, before.visibleNodes.size());
    ASSERT_EQ(3u, before.perObjectLightOffsets.size());
    for (int k = 0; k < 2; ++k)
        EXPECT_TRUE(reachedByBaked(before, k)) << k;

    LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::GetClassIDStatic(), 0, kMemBaseObject,
                                                                                kObjectCreateDefault));
    settings->Reset();
    LightProbes* probes = LightProbeTests::MakeTetrahedronProbes(*settings, Vector3f(-10, -10, -10), 40.0f);
    // A second CullResults keeps this cull's lists apart from those of the cull without probes.
    CullResults after;
    MakeCamera().Cull(after);
    after.SyncJobs();
    ASSERT_EQ(2u, after.visibleNodes.size());
    ASSERT_EQ(3u, after.perObjectLightOffsets.size());
    for (int k = 0; k < 2; ++k)
    {
        const bool lit = after.visibleNodes[k].renderer == static_cast<BaseRenderer*>(&probeLit);
        // The expectation flips per node: the probe-lit box must not be reached, the other one
        // must be.
        EXPECT_EQ(!lit, reachedByBaked(after, k)) << (lit ? "probe lit" : "no probes");
    }
    // The context lets go of the settings before they are destroyed, so no later lookup finds a
    // dead object.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
    DestroySingleObject(probes);
    DestroySingleObject(settings);
}

// A light of brightness 0 never enters the active list, so no per-object job is scheduled and no
// SyncJobs is needed before reading.
TEST_F(PerObjectLights, WithoutActiveLightsTheResultsStayEmpty)
{
    Drawn(Vector3f(0, 0, 5), {});
    MakeLight(kLightPoint, kWhite, 0.0f, Vector3f(0, 0, 5));     // too dim to be active
    CullResults results;
    MakeCamera().Cull(results);
    EXPECT_TRUE(results.perObjectLightCullingJob.IsNull());
    EXPECT_TRUE(results.activeLights.lights.empty());
    EXPECT_TRUE(results.perObjectLightIndices.empty());
    // The offsets are empty here even though a box was drawn, so code that indexes them by node
    // must first check that there are any.
    EXPECT_TRUE(results.perObjectLightOffsets.empty());
}
}

/*
 * Checks how the debug view picks a renderer by index, by system and by clock, and where its
 * texture is placed on the screen. The fixture puts a fresh settings object and a fresh view in
 * place for each of its tests, and Map fills the scene mapping of those settings with renderers
 * for the view to step through. Time is a variable that the tests move by hand, so nothing waits
 * for real seconds. The rectangle test works on plain numbers and needs none of this.
 */
#include "Runtime/GI/Enlighten/GIDebugVisualisation.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"

#include <gtest/gtest.h>

namespace
{
// Global because the view's clock is a plain function pointer, which cannot carry state of its
// own. SetUp puts it back to 0 so that no test inherits another's time.
double gNow = 0.0;
double SteppedClock()
{
    return gNow;
}

// Five GI renderers (instance IDs 101 to 105) of the systems given by letter.
class GIDebugVisualisationTest : public RenderLoopTests::RenderLoopTest
{
protected:
    // A static function hides the one in the base class, so the base set-up has to be called by
    // name. The settings class is registered before the classes are initialised.
    static void SetUpTestSuite()
    {
        RenderLoopTests::RenderLoopTest::SetUpTestSuite();
        LightmapSettings::RegisterClassA();
        Object::InitializeAllClasses();
    }
    // The stepped clock is installed straight after the view is made, before a test can start
    // cycling on real time.
    void SetUp() override
    {
        RenderLoopTests::RenderLoopTest::SetUp();
        settings = RendererTests::ProduceObject<LightmapSettings>();
        settings->Reset();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
        GIDebugVisualisation::Create();
        GIDebugVisualisation::Get().SetClock(&SteppedClock);
        gNow = 0.0;
    }
    // Clears the runtime manager again in case a test ended before doing so itself. The settings
    // pointer leaves the manager context before the object is destroyed, so the context never
    // refers to a dead object.
    void TearDown() override
    {
        SetEnlightenRuntimeManager(nullptr);
        GIDebugVisualisation::Destroy();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        DestroySingleObject(settings);
        RenderLoopTests::RenderLoopTest::TearDown();
    }
    // Makes one renderer per letter, in order: "AABBC" gives IDs 101 and 102 system 0, 103 and 104
    // system 1, and 105 system 2. Only A to C may be used, since three systems are made whatever
    // the string holds.
    void Map(const char* systemsOfRenderers)
    {
        dynamic_array<EnlightenRendererInformation> renderers(kMemTempAlloc);
        dynamic_array<EnlightenSystemInformation> systems(kMemTempAlloc);
        systems.resize_initialized(3);
        // The first hash byte is the system's letter, which lets a test compare the selected
        // system with a character such as 'C'.
        for (int s = 0; s < 3; ++s)
            systems[size_t(s)].inputSystemHash.bytes[0] = uint8_t('A' + s);
        for (int i = 0; systemsOfRenderers[i] != 0; ++i)
        {
            EnlightenRendererInformation record;
            record.renderer = PPtr<Object>(101 + i);
            record.systemId = systemsOfRenderers[i] - 'A';
            renderers.push_back(record);
        }
        settings->GetEnlightenSceneMapping().SetRecords(renderers, systems, dynamic_array<EnlightenSystemAtlasInformation>(kMemTempAlloc),
                                                        dynamic_array<EnlightenTerrainChunksInformation>(kMemTempAlloc));
    }
    static GIDebugVisualisation& View() { return GIDebugVisualisation::Get(); }

    LightmapSettings* settings = nullptr;
};
}

TEST_F(GIDebugVisualisationTest, SkippingInstancesWrapsAroundTheRenderers)
{
    Map("AABBC");
    View().CycleSkipInstances(-1);
    EXPECT_EQ(4, View().GetCycleIndex());
    EXPECT_EQ(105, View().GetSelectedRenderer());
    EXPECT_EQ('C', View().GetSelectedSystem().bytes[0]);
    View().CycleSkipInstances(7);
    EXPECT_EQ(1, View().GetCycleIndex()) << "7 mod 5 = 2 from 4, wrapped once";
    EXPECT_EQ(102, View().GetSelectedRenderer());
}

TEST_F(GIDebugVisualisationTest, SkippingSystemsMovesToRenderersOfOtherSystems)
{
    Map("AABBC");
    View().CycleSkipInstances(0);
    View().CycleSkipSystems(1);
    EXPECT_EQ(2, View().GetCycleIndex()) << "the first renderer of B";
    View().CycleSkipSystems(1);
    EXPECT_EQ(4, View().GetCycleIndex());
    // Going back from index 4 (C), the nearest other system is B at index 3, and from there A at
    // index 1. A backward skip thus lands on the last renderer of a run, a forward one on the
    // first.
    View().CycleSkipSystems(-2);
    EXPECT_EQ(1, View().GetCycleIndex()) << "back to B, then to A (the nearest renderer of another system)";

    // The view keeps index 1 across the new mapping, so the skip of one instance below brings it
    // to 2.
    Map("AAA");
    View().CycleSkipInstances(1);
    View().CycleSkipSystems(1);
    EXPECT_EQ(2, View().GetCycleIndex()) << "one system only: the selection stays (index 1 + 1)";
    EXPECT_EQ(103, View().GetSelectedRenderer());
}

// Cycling steps one renderer each period of the clock, not while paused, and starts over when
// cycling stops and starts.
TEST_F(GIDebugVisualisationTest, CyclingStepsOnTheClock)
{
    Map("ABC");
    EnlightenRuntimeManager manager(4);
    SetEnlightenRuntimeManager(&manager);
    // Cycling starts at 10 with a period of 2 seconds, so the first step is due at 12: the render
    // at 11.5 is too early and the one at 12.5 steps.
    gNow = 10.0;
    View().SetCycleMode(true);
    EXPECT_EQ(101, View().GetSelectedRenderer());
    gNow = 11.5;
    View().Render();
    EXPECT_EQ(0, View().GetCycleIndex());
    gNow = 12.5;
    View().Render();
    EXPECT_EQ(1, View().GetCycleIndex());
    View().SetPaused(true);
    gNow = 20.0;
    View().Render();
    EXPECT_EQ(1, View().GetCycleIndex()) << "paused";
    View().SetPaused(false);
    // The clock has run 7.5 seconds since the last step, yet the index rises by only one: missed
    // periods are not caught up.
    View().Render();
    EXPECT_EQ(2, View().GetCycleIndex());
    View().SetCycleMode(false);
    EXPECT_EQ(0, View().GetCycleIndex());
    EXPECT_EQ(0, View().GetSelectedRenderer());
    EXPECT_EQ(Hash128(), View().GetSelectedSystem());
    // The manager is a local of this test, so the global pointer must be cleared before it goes
    // out of scope.
    SetEnlightenRuntimeManager(nullptr);
    gNow = 30.0;
    View().SetCycleMode(true);
    View().Render();
    EXPECT_EQ(0, View().GetCycleIndex()) << "without a runtime manager nothing is drawn nor cycled";
}

TEST(GIDebugTextureRects, FittedToTheScreenOrAtItsOwnSize)
{
    struct Row { int w, h, screenW, screenH; float scale; RectInt inner, outer; };
    // First row: height gives trunc(490.5) = 490, and the 2:1 shape makes the width 980, which
    // fits. Third row: the width is the tighter limit, trunc(390.5 x 0.5) = 195. The outer
    // rectangle reaches one pixel further on each side, so 980 becomes 982.
    const Row rows[] = {
        {256, 128, 1000, 500, 1.0f, RectInt(5, 5, 980, 490), RectInt(4, 4, 982, 492)},
        {256, 128, 1000, 500, 0.0f, RectInt(5, 5, 256, 128), RectInt(4, 4, 258, 130)},
        {64, 64, 400, 1000, 0.5f, RectInt(5, 5, 195, 195), RectInt(4, 4, 197, 197)},
    };
    for (const Row& row : rows)
    {
        RectInt inner, outer;
        ComputeDebugTextureRects(row.w, row.h, row.screenW, row.screenH, row.scale, inner, outer);
        EXPECT_EQ(row.inner.x, inner.x);
        EXPECT_EQ(row.inner.width, inner.width) << row.w << " on " << row.screenW << " at " << row.scale;
        EXPECT_EQ(row.inner.height, inner.height);
        EXPECT_EQ(row.outer.y, outer.y);
        EXPECT_EQ(row.outer.width, outer.width);
        EXPECT_EQ(row.outer.height, outer.height);
    }
}

/*
 * Drives a client device through target changes, clears and draws, then checks the load states on
 * its surface records and the warnings that reached the log. The first test runs one sequence over
 * a table of cases that differ in what happens just before the second draw; the second follows
 * surfaces that were bound but not cleared. Both read the state straight from the client's
 * records, and the first compares just the warnings added since its case began.
 */
#include "Runtime/GfxDevice/threaded/TiledGPUWarnings.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/TestFixtures/ClientDeviceTestSupport.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Adds to the client device fixture a filter that picks the warnings out of the captured log
// callbacks.
class TiledGPUTest : public ClientDeviceFixture
{
protected:
    static void SetUpTestSuite() { ExecuteInitializations(); }   // the log's once-only record
    static std::vector<std::string> Warnings()
    {
        // Held while the messages are copied, so the list cannot change under the loop; the caller
        // gets strings of its own.
        std::lock_guard<std::mutex> lock(s_Mutex);
        std::vector<std::string> warnings;
        for (const Callback& callback : s_Callbacks)
            if (callback.type == LogType_Warning)
                warnings.push_back(callback.message.c_str());
        return warnings;
    }
};

// The client and the surfaces of one case, with shorthands for the calls the sequences repeat.
struct Targets
{
    GfxClientDevice* client = nullptr;
    RenderSurfaceHandle a, b, depthA, untaggedDepth;

    // Binds one colour surface at index 0, so changing the colour surface always replaces the old
    // one at its index.
    void Set(RenderSurfaceHandle color, RenderSurfaceHandle depth)
    {
        GfxRenderTargetSetup setup;
        setup.colorCount = 1;
        setup.color[0] = color;
        setup.depth = depth;
        client->SetRenderTargets(setup);
    }
    void Clear(uint32_t flags)
    {
        const float color[4] = {};
        client->Clear(flags, color, 1.0f, 0);
    }
    // The handle's object is the client's own record, so the state can be read without waiting for
    // the render thread.
    int State(RenderSurfaceHandle surface) const { return static_cast<ClientRenderSurface*>(surface.object)->loadState; }
};

// One row of the table: the device's setup, the step that varies and the expected outcome.
struct Case
{
    const char* name;
    bool tiled;
    bool recordStats;
    // Runs after "set A, clear, draw, set B, set A", before the second draw.
    std::function<void(Targets&)> beforeSecondDraw;
    std::vector<std::string> warnings;   // after the sequence ran twice
    int stateOfA;                       // after the sequence
};
} // namespace

// Set A (with a tagged depth surface), clear it, draw, set B, set A again and draw: A's old
// contents would load back. The warning names A once however often it happens, and only on a
// tiled GPU while statistics are recorded; a discard or an expected restore takes A out.
TEST_F(TiledGPUTest, ASurfaceUnboundAfterDrawingAndDrawnAgainIsWarnedAboutOnce)
{
    // The two spaces before the size are intended: the format puts a space after "color surface ",
    // which already ends in one. The placeholder at the end stands for a draw with no profiler
    // samples to name.
    const std::string colorWarning = "Tiled GPU perf. warning: RenderTexture color surface  (64x32) was not cleared/discarded, doing "
                                     "<run with profiler for info>";
    const std::string bothWarning = "Tiled GPU perf. warning: RenderTexture  (64x32) was not cleared/discarded, doing "
                                    "<run with profiler for info>";
    const std::string depthWarning = "Tiled GPU perf. warning: RenderTexture depth surface (64x32) was not cleared/discarded, doing "
                                     "<run with profiler for info>";
    // Before the varying step both A and its depth surface need a restore. Clearing only depth
    // therefore leaves A as the culprit, clearing only colour leaves the depth surface, and doing
    // nothing leaves both. Each warning text is expected by one case alone, because a text logged
    // once is not logged again; a new case that expects a warning needs a text of its own, for
    // instance through another surface size.
    const Case cases[] = {
        {"colour culprit", true, true, [](Targets& t) { t.Clear(kGfxClearDepth); }, {colorWarning}, kTiledLoadDrawn},
        {"colour and depth culprits", true, true, [](Targets&) {}, {bothWarning}, kTiledLoadDrawn},
        {"depth culprit", true, true, [](Targets& t) { t.Clear(kGfxClearColor); }, {depthWarning}, kTiledLoadDrawn},
        {"discarded", true, true, [](Targets& t) { t.client->DiscardContents(t.a); t.client->DiscardContents(t.depthA); }, {},
         kTiledLoadDrawn},
        {"restore expected", true, true, [](Targets& t) { t.client->MarkActiveRenderTargetsRestoreExpected(); }, {}, kTiledLoadDrawn},
        {"one surface restore expected", true, true,
         [](Targets& t) { EXPECT_EQ(t.a.object, t.client->MarkRenderSurfaceRestoreExpected(t.a.object)); t.Clear(kGfxClearDepth); }, {},
         kTiledLoadDrawn},
        {"untagged depth surface", true, true, [](Targets& t) { t.Clear(kGfxClearColor); t.Set(t.a, t.untaggedDepth); }, {},
         kTiledLoadDrawn},
        {"not a tiled GPU", false, true, [](Targets&) {}, {}, kTiledLoadDrawn},
        {"statistics not recorded", true, false, [](Targets&) {}, {}, kTiledLoadUntracked},
    };
    for (const Case& c : cases)
    {
        RecordingGfxDevice* device = NewRecordingDevice();
        device->SetTiledGPU(c.tiled);
        GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
        Targets t;
        t.client = client;
        t.a = client->CreateRenderColorSurface(1, 64, 32, 1, 1, kTexDim2D, 0, 0);
        t.b = client->CreateRenderColorSurface(2, 16, 16, 1, 1, kTexDim2D, 0, 0);
        t.depthA = client->CreateRenderDepthSurface(3, 64, 32, 1, kTexDim2D, kDepthFormat24, 0);
        t.untaggedDepth = client->CreateRenderDepthSurface(4, 64, 32, 1, kTexDim2D, kDepthFormat24, 0);
        // Any nonzero tag would do: it makes this depth surface one that the check reports, while
        // the other keeps its tag and stays out of the warnings.
        static_cast<ClientRenderSurface*>(t.depthA.object)->surfaceTag = 7;
        // The captured list also holds the warnings of earlier cases, so this case's own start at
        // this position.
        const size_t before = Warnings().size();
        // The second run repeats the same draws, which shows that the warning is not repeated.
        for (int run = 0; run < 2; run++)
        {
            if (c.recordStats)
                client->BeginFrameStats();
            // With statistics recorded, A becomes cleared by the clear, drawn by the first draw
            // and in need of a restore when B replaces it. Binding A again does not change that;
            // only the varying step or the second draw does.
            t.Set(t.a, t.depthA);
            t.Clear(kGfxClearAll);
            client->BeforeDrawCall();
            t.Set(t.b, t.untaggedDepth);
            t.Set(t.a, t.depthA);
            c.beforeSecondDraw(t);
            client->BeforeDrawCall();
            EXPECT_EQ(c.stateOfA, t.State(t.a)) << c.name;
            if (c.recordStats)
                client->EndClientFrameStats();
        }
        const std::vector<std::string> all = Warnings();
        EXPECT_EQ(c.warnings, std::vector<std::string>(all.begin() + before, all.end())) << c.name;
        // Pointers are listed so that the call receives the handles themselves and not copies.
        for (RenderSurfaceHandle* surface : {&t.a, &t.b, &t.depthA, &t.untaggedDepth})
            client->DestroyRenderSurface(*surface);
        TOLVA_DELETE(client, kMemGfxDevice);
    }
}

// A surface never cleared or drawn is not marked for a restore when it is unbound.
TEST_F(TiledGPUTest, AnUntrackedSurfaceStaysUntrackedWhenUnbound)
{
    RecordingGfxDevice* device = NewRecordingDevice();
    device->SetTiledGPU(true);
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, 0);
    Targets t;
    t.client = client;
    t.a = client->CreateRenderColorSurface(1, 64, 32, 1, 1, kTexDim2D, 0, 0);
    t.b = client->CreateRenderColorSurface(2, 16, 16, 1, 1, kTexDim2D, 0, 0);
    client->BeginFrameStats();
    // A default handle leaves the depth target empty, so only the colour surfaces are followed
    // here.
    t.Set(t.a, RenderSurfaceHandle());
    t.Set(t.b, RenderSurfaceHandle());
    EXPECT_EQ(kTiledLoadUntracked, t.State(t.a));
    // The draw marks B as drawn although it was never cleared, so unbinding it next makes it need
    // a restore. This shows that tracking was on while A stayed untracked.
    client->BeforeDrawCall();
    t.Set(t.a, RenderSurfaceHandle());
    EXPECT_EQ(kTiledLoadNeedsRestore, t.State(t.b));
    client->EndClientFrameStats();
    client->DestroyRenderSurface(t.a);
    client->DestroyRenderSurface(t.b);
    TOLVA_DELETE(client, kMemGfxDevice);
}

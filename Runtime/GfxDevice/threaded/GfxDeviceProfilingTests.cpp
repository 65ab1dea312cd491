/*
 * Drives a threaded client device on top of a recording device and checks which profiler samples
 * appear. One test records a marker callback that reads the innermost open sample on the render
 * thread and passes it back through file-level variables; the other counts wait samples in the
 * fixture's recorder. The fixture brings up the texture id map around each test and tears it down
 * in reverse order.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/threaded/TestFixtures/ClientDeviceTestSupport.h"
#include "Runtime/Profiler/PerThreadProfiler.h"
#include "Runtime/Profiler/TestFixtures/ProfilerFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class RenderThreadProfilingTest : public ProfilerFixture
{
protected:
    void SetUp() override
    {
        ProfilerFixture::SetUp();
        TextureIdMap::Initialize();
    }
    void TearDown() override
    {
        TextureIdMap::Uninitialize();
        // The mode is not part of the fixture object, so it is put back here and the next test
        // does not start with the one left behind.
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        ProfilerFixture::TearDown();
    }
};

std::string gInnermost;
TestFlag* gSeen = nullptr;

// Runs on the render thread, between two commands.
void RecordInnermostSample(int)
{
    const PerThreadProfiler* profiler = GetPerThreadProfiler();
    const ProfilerSample* sample = profiler != nullptr ? profiler->GetSampleFromTop(0) : nullptr;
    gInnermost = sample == nullptr ? "<none>" : sample->information == nullptr ? "<root>" : sample->information->name;
    gSeen->Raise();
}
} // namespace

// Inside a profiler frame of the render thread, its commands run inside "Gfx.ProcessCommands".
TEST_F(RenderThreadProfilingTest, CommandsRunInsideTheProcessCommandsSample)
{
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(NewRecordingDevice(), kGfxCreateThreaded);
    TestFlag seen;
    // Set before the callback is recorded, because the callback dereferences it. The flag is a
    // local, and waiting on it below keeps it alive until the callback has raised it.
    gSeen = &seen;
    client->ProfileControl(kGfxProfilerBeginFrame, kProfilerGame);
    client->ProfileControl(kGfxProfilerSetActive, 1);
    client->InsertCustomMarkerCallback(&RecordInnermostSample, 0);
    client->FinishRendering();
    ASSERT_TRUE(seen.Wait());
    EXPECT_EQ("Gfx.ProcessCommands", gInnermost);
    client->ProfileControl(kGfxProfilerEndFrame, 0);
    client->FinishRendering();
    TOLVA_DELETE(client, kMemGfxDevice);
    // Checked after the client is deleted, so that samples closed while the render thread shuts
    // down are covered too.
    EXPECT_EQ(0, CountLog("BeginSample and EndSample count must match"));
}

// The main thread's wait for the render thread's present is measured as "Gfx.WaitForPresent",
// once per recorded present: a frame begun with no present pending does not wait.
TEST_F(RenderThreadProfilingTest, TheWaitForThePreviousPresentIsMeasured)
{
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(NewRecordingDevice(), kGfxCreateThreaded);
    BeginFrame();
    auto waits = [this] {
        int count = 0;
        for (int i = 0; i < m_Recorder->GetUsedSampleCount(); i++)
            if (Sample(i).information != nullptr && std::string(Sample(i).information->name) == "Gfx.WaitForPresent")
                count++;
        return count;
    };
    client->BeginFrame();
    client->EndFrame();
    EXPECT_EQ(0, waits());
    client->PresentFrame();
    client->PresentFrame();
    client->BeginFrame();
    // Two presents and one new frame give a count of 1, and a further frame with no present
    // between leaves it at 1.
    EXPECT_EQ(1, waits());
    client->EndFrame();
    client->BeginFrame();
    client->EndFrame();
    EXPECT_EQ(1, waits());
    client->FinishRendering();
    TOLVA_DELETE(client, kMemGfxDevice);
}

/*
 * Checks the statistics record alone first, then through a recording device that counts batches
 * into it, and last together with the memory profiler. The plain record tests set counters
 * directly, since the fields are public. The device tests go through the device's Add calls, which
 * is where the recording flag decides what counts.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/Profiler/MemoryProfiler.h"

#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"

#include <gtest/gtest.h>

namespace
{
TEST(GfxDeviceStats, ANewRecordDescribesASmallScreenAndRecordsNothing)
{
    const GfxDeviceStats stats;
    EXPECT_EQ(64, stats.screenWidth);
    EXPECT_EQ(64, stats.screenHeight);
    EXPECT_EQ(4, stats.colorBytesPerSample);
    EXPECT_EQ(4, stats.resolvedColorBytes);
    EXPECT_EQ(4, stats.depthBytesPerSample);
    EXPECT_EQ(0, stats.antiAliasing);
    // 64 * 64 pixels at 12 bytes each.
    EXPECT_EQ(49152, stats.screenBytes);
    EXPECT_FALSE(stats.recording);
    EXPECT_EQ(0, stats.drawCalls);
}

TEST(GfxDeviceStats, ScreenMemoryCountsEverySampleAndTheResolvedColour)
{
    // The expected bytes come first by hand: 1920 * 1080 = 2073600 pixels, times (4 + 4) * 4 + 4 =
    // 36 at four samples, or times 12 when the sample count is 0 or 1.
    struct Case { int width, height, color, resolved, depth, samples; int32_t bytes; int keptColor; };
    const Case cases[] = {
        {1920, 1080, 4, 4, 4, 4, 74649600, 4},
        {1920, 1080, 4, 4, 4, 0, 24883200, 4},
        {1920, 1080, 4, 4, 4, 1, 24883200, 4},
        {100, 10, 8, 2, 3, 2, 100 * 10 * ((8 + 3) * 2 + 2), 8},
    };
    for (const Case& c : cases)
    {
        GfxDeviceStats stats;
        stats.CalculateScreenMemory(c.width, c.height, c.color, c.resolved, c.depth, c.samples);
        EXPECT_EQ(c.bytes, stats.screenBytes) << c.width << " " << c.samples;
        EXPECT_EQ(c.keptColor, stats.colorBytesPerSample);
    }

    // negative byte counts keep the ones before; the size always changes
    GfxDeviceStats stats;
    stats.CalculateScreenMemory(10, 10, 8, 2, 3, 2);
    // With all four negative the earlier 8, 2, 3 and 2 samples stay, so each pixel still takes 24
    // bytes and only the area changes.
    stats.CalculateScreenMemory(20, 30, -1, -1, -1, -1);
    EXPECT_EQ(20, stats.screenWidth);
    EXPECT_EQ(30, stats.screenHeight);
    EXPECT_EQ(8, stats.colorBytesPerSample);
    EXPECT_EQ(2, stats.resolvedColorBytes);
    EXPECT_EQ(3, stats.depthBytesPerSample);
    EXPECT_EQ(2, stats.antiAliasing);
    EXPECT_EQ(20 * 30 * 24, stats.screenBytes);
}

TEST(GfxDeviceStats, UsedTexturesCountOncePerFrameAndOnlyWhileRecording)
{
    GfxDeviceStats stats;
    // Not recording yet, so this texture is dropped at once rather than held for the next frame.
    stats.AddUsedTexture(3);
    stats.AccumulateUsedTextures();
    EXPECT_EQ(0, stats.usedTextureCount);
    stats.BeginFrameStats();
    stats.AddUsedTexture(3);
    stats.AddUsedTexture(7);
    // A repeat of texture 3, which the set absorbs: three calls, two textures.
    stats.AddUsedTexture(3);
    stats.AccumulateUsedTextures();
    EXPECT_EQ(2, stats.usedTextureCount);
    EXPECT_TRUE(stats.usedTextures.empty());
    stats.EndClientFrameStats();
    EXPECT_FALSE(stats.recording);
    // Only a lower bound, as the clock may not have advanced between the two calls.
    EXPECT_GE(stats.clientFrameTime, 0.0f);
}

TEST(GfxDeviceStats, ResetKeepsTheScreenAndTheRecordingFlag)
{
    GfxDeviceStats stats;
    stats.CalculateScreenMemory(320, 200, 4, 4, 4, 0);
    // Recording has to be on before AddUsedTexture, or the set would be empty before Reset and the
    // check on it would prove nothing.
    stats.BeginFrameStats();
    stats.drawCalls = 5;
    stats.shadowCasters = 2;
    stats.clearTime = 7;
    stats.extra[3] = 9;
    stats.AddUsedTexture(1);
    stats.Reset();
    EXPECT_EQ(0, stats.drawCalls);
    EXPECT_EQ(0, stats.shadowCasters);
    EXPECT_EQ(0, stats.clearTime);
    EXPECT_EQ(0u, stats.extra[3]);
    EXPECT_TRUE(stats.usedTextures.empty());
    EXPECT_EQ(320, stats.screenWidth);
    EXPECT_TRUE(stats.recording);
}

TEST(GfxDeviceStats, TheDevicePartIsTakenOverAndTheClientPartKept)
{
    GfxDeviceStats rendered;
    rendered.drawCalls = 12;
    // The client values of the source differ from the target's, so a copy that let them through
    // would show up below.
    rendered.shadowCasters = 99;
    rendered.clearTime = 88;
    rendered.renderFrameTime = 0.5f;
    GfxDeviceStats client;
    client.shadowCasters = 4;
    client.clearTime = 3;
    client.clientFrameTime = 0.25f;
    client.CopyDevicePart(rendered);
    EXPECT_EQ(12, client.drawCalls);
    EXPECT_EQ(0.5f, client.renderFrameTime);
    EXPECT_EQ(4, client.shadowCasters);
    EXPECT_EQ(3, client.clearTime);
    EXPECT_EQ(0.25f, client.clientFrameTime);
}

TEST(GfxDeviceStatsOfADevice, SetPassCallsAlwaysCountAndBatchesOnlyWhileRecording)
{
    RecordingGfxDevice device;
    device.AddSetPassCall();
    // The arguments are primitives, vertices and draw calls, in that order, as the totals further
    // down show.
    device.AddStaticBatchStats(10, 20, 3);
    device.AddDynamicBatchStats(1, 2, 3);
    EXPECT_EQ(1, device.GetFrameStats().setPassCalls);
    EXPECT_EQ(0, device.GetFrameStats().staticBatches);
    EXPECT_EQ(0, device.GetFrameStats().dynamicBatches);

    device.BeginFrameStats();
    device.AddStaticBatchStats(10, 20, 3);
    device.AddDynamicBatchStats(4, 5, 6);
    // Each call is one batch and adds to the sums: twice (4, 5, 6) gives 2 batches, 8 primitives,
    // 10 vertices and 12 draw calls.
    device.AddDynamicBatchStats(4, 5, 6);
    const GfxDeviceStats& stats = device.GetFrameStats();
    EXPECT_EQ(1, stats.staticBatches);
    EXPECT_EQ(3, stats.staticBatchedDrawCalls);
    EXPECT_EQ(10, stats.staticBatchedPrimitives);
    EXPECT_EQ(20, stats.staticBatchedVertices);
    EXPECT_EQ(2, stats.dynamicBatches);
    EXPECT_EQ(12, stats.dynamicBatchedDrawCalls);
    EXPECT_EQ(8, stats.dynamicBatchedPrimitives);
    EXPECT_EQ(10, stats.dynamicBatchedVertices);
}

TEST(GfxDeviceStatsOfADevice, RestoreBringsBackWhatSaveTook)
{
    RecordingGfxDevice device;
    device.BeginFrameStats();
    device.GetFrameStats().AddUsedTexture(11);
    device.GetFrameStats().drawCalls = 7;
    device.SaveStats();
    // Changes made after the save must vanish: the restored set holds 11 alone, so it is replaced
    // and not merged with the current one.
    device.GetFrameStats().AddUsedTexture(12);
    device.GetFrameStats().drawCalls = 30;
    device.RestoreStats();
    EXPECT_EQ(7, device.GetFrameStats().drawCalls);
    EXPECT_EQ(std::set<TextureID>{11}, device.GetFrameStats().usedTextures);
}
}

TEST(GfxDeviceStats, UsedTexturesAddTheDriverMemoryRecordedForThem)
{
    // The profiler is global and may already exist; the test destroys it at the end only if it
    // made it here.
    const bool made = GetMemoryProfiler() == nullptr;
    if (made)
        CreateMemoryProfiler();
    // The sizes are registered under the same owner key that AccumulateUsedTextures looks up,
    // which is how a texture identifier leads to its bytes.
    register_external_allocation(TextureMemoryOwner(3), 4096, nullptr, __FILE__, __LINE__);
    register_external_allocation(TextureMemoryOwner(7), 256, nullptr, __FILE__, __LINE__);
    GfxDeviceStats stats;
    stats.BeginFrameStats();
    stats.AddUsedTexture(3);
    stats.AddUsedTexture(7);
    stats.AddUsedTexture(9);   // nothing recorded: counts, adds no bytes
    stats.AccumulateUsedTextures();
    EXPECT_EQ(3, stats.usedTextureCount);
    EXPECT_EQ(4096 + 256, stats.usedTextureBytes);
    // Texture 7 was forgotten by the previous accumulation, so it counts a second time: 3 + 1
    // textures and another 256 bytes.
    stats.AddUsedTexture(7);
    stats.AccumulateUsedTextures();
    EXPECT_EQ(4, stats.usedTextureCount);
    EXPECT_EQ(4096 + 256 + 256, stats.usedTextureBytes);
    // The made-up allocations are taken out while the profiler still exists, so an existing
    // profiler is left without them.
    unregister_external_allocation(TextureMemoryOwner(3));
    unregister_external_allocation(TextureMemoryOwner(7));
    if (made)
        DestroyMemoryProfiler();
}

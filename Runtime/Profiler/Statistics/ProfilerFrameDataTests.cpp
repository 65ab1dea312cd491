/*
 * Tests the profiler's frame data from two sides. The serialization tests fill a frame by hand,
 * turn it into words and read them back through ProfilerFrameReader. The statistics tests collect
 * from fake modules or a null graphics device and look results up at fixed word positions, so a
 * counter that moves within its section shows up as a wrong value. Modules, device, graphics caps
 * and the render texture and skinned mesh counts are process-wide, so the tests that set them put
 * them back before checking the results.
 */
#include "Runtime/Profiler/ProfilerFrameData.h"

#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Profiler/TestFixtures/ProfilerFrameReader.h"
#include "Runtime/Profiler/Statistics/ProfilerStatisticsCollection.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The last argument marks a sample that warns. It comes back as bit 0 of the serialized marker
// word, below the group in the upper 16 bits.
const ProfilerInformation kWarned("Animation.AddClip [Triggers RebuildInternalState]", kProfilerAnimation, true);

std::vector<uint32_t> Serialized(const ProfilerFrameData& frame)
{
    dynamic_array<uint32_t> words(kMemProfiler);
    frame.Serialize(words);
    return std::vector<uint32_t>(words.begin(), words.end());
}

TEST(ProfilerFrameData, SerializedFrameHoldsThreadsSamplesAndMarkers)
{
    ProfilerFrameData frame(1, 2);
    frame.durationUS = 1234;
    // A negative time has to come back negative, although the frame travels as unsigned words.
    frame.gpuTimeUS = -1;
    ThreadFrameData& thread = frame.threads[0];
    thread.threadName = "Main";  // a multiple of 4 bytes takes a whole word of zeros behind it
    thread.threadGroupName = "Tolva Job System";
    thread.samples.push_back({100, 5000, nullptr, 1});
    // This start time needs more than 32 bits; a word keeps 2 of 0x100000002.
    thread.samples.push_back({0x100000002ull, 7, &kWarned, 0});
    thread.warnings.push_back(1);
    thread.allocations.push_back({1, 64});
    thread.gpuSamples.push_back({1, nullptr, 250, 3});

    const std::vector<uint32_t> words = Serialized(frame);
    // Looked up in the raw words, so the checks of both ends and the version don't depend on the
    // reader.
    EXPECT_EQ(words.front(), 1u);
    EXPECT_EQ(words[1], ProfilerFrameData::kFormatVersion);
    EXPECT_EQ(words.back(), ProfilerFrameData::kEndMark);
    const ReadFrame read = ProfilerFrameReader(words).Read();
    ASSERT_TRUE(read.valid);
    EXPECT_EQ(read.durationUS, 1234u);
    EXPECT_EQ(read.gpuTimeUS, -1);
    ASSERT_EQ(read.threads.size(), 1u);
    EXPECT_EQ(read.threads[0].threadName, "Main");
    EXPECT_EQ(read.threads[0].groupName, "Tolva Job System");
    ASSERT_EQ(read.threads[0].samples.size(), 2u);
    EXPECT_EQ(read.threads[0].samples[0].marker, "");
    EXPECT_EQ(read.threads[0].samples[1].startUS, 2u);  // the low 32 bits
    EXPECT_EQ(read.threads[0].samples[1].marker, kWarned.name);
    EXPECT_EQ(read.threads[0].samples[1].markerWord, kProfilerAnimation * 65536u + 1u);
    EXPECT_EQ(read.threads[0].gpuElapsedUS, std::vector<int32_t>{250});
    EXPECT_EQ(read.threads[0].warnings, std::vector<uint32_t>{1});
}

TEST(ProfilerFrameData, ClassCountsAreSparseAndEndWithTheMark)
{
    ProfilerFrameData frame(0, 2);
    EXPECT_TRUE(ProfilerFrameReader(Serialized(frame)).Read().classCounts.empty());
    // Only indices 1 and 4 are nonzero, so the frame stores index and count in turn: 1, 5, then 4,
    // 2.
    const uint32_t counts[] = {0, 5, 0, 0, 2};
    frame.statistics.classObjectCounts.assign(counts, counts + 5);
    const ReadFrame read = ProfilerFrameReader(Serialized(frame)).Read();
    ASSERT_TRUE(read.valid);
    EXPECT_EQ(read.classCounts, (std::vector<uint32_t>{1, 5, 4, 2}));
}

TEST(ProfilerFrameData, RecycledFrameGrowsForLaterThreadsAndForgetsItsLastUse)
{
    ProfilerFrameData frame(1, 2);
    frame.threads[0].threadName = "Main Thread";
    frame.threads[0].samples.push_back({1, 1, nullptr, 0});
    frame.audioNames.push_back(1);
    // Growing from one thread to three must leave the first thread's name and samples as they
    // were.
    ASSERT_TRUE(frame.EnsureThreadCount(3));
    EXPECT_EQ(frame.threadCount, 3);
    EXPECT_EQ(frame.threads[0].threadName, "Main Thread");
    EXPECT_EQ(frame.threads[0].samples.size(), 1u);
    // Reset empties samples and audio names and takes the new index, but the thread array keeps
    // its grown size, so three threads are still serialized below.
    frame.Reset(5);
    EXPECT_EQ(frame.frameIndex, 5);
    EXPECT_TRUE(frame.threads[0].samples.empty());
    EXPECT_TRUE(frame.audioNames.empty());
    EXPECT_EQ(ProfilerFrameReader(Serialized(frame)).Read().threads.size(), 3u);
}

// Modules that fill recognisable words.
class FakePhysics : public IPhysics
{
public:
    void GetPhysicsStats(PhysicsStats& stats) override { stats = {0x300, 0x301, 0x302, 0x303, 0x304}; }
};

class FakeNetwork : public INetwork
{
public:
    // Writes just the last word, so finding it at network[18] also pins the section's length at 19
    // words.
    void GetProfilerStatistics(uint32_t words[kStatisticsWords]) override { words[kStatisticsWords - 1] = 0x900; }
    void GetOperationStatistics(uint32_t words[kOperationWords]) override { words[0] = 0x901; }
};

class FakeAudio : public IAudio
{
public:
    void GetProfilerStatistics(uint32_t words[kStatisticsWords]) override { words[42] = 0x600; }
    void GetProfilerData(dynamic_array<AudioProfilerRecord>& records, dynamic_array<uint8_t>& names) override
    {
        records.push_back(AudioProfilerRecord());
        // Two zero-terminated names, the first of them empty. sizeof counts the literal's own
        // terminator too, which gives 1 + 7 + 1 = 9 bytes.
        const char table[] = "\0UNKNOWN";
        names.assign(reinterpret_cast<const uint8_t*>(table), reinterpret_cast<const uint8_t*>(table) + sizeof(table));
    }
};

TEST(ProfilerStatistics, ModulesFillTheirSectionsAndMissingOnesStayZero)
{
    ProfilerStatistics statistics;
    // No module is set yet, so the sections below have to be zero without anyone filling them.
    CollectProfilerStatistics(statistics, 0);
    for (uint32_t word : statistics.physics)
        EXPECT_EQ(word, 0u);
    for (uint32_t word : statistics.audio)
        EXPECT_EQ(word, 0u);

    FakePhysics physics;
    FakeNetwork network;
    FakeAudio audio;
    SetIPhysics(&physics);
    SetINetwork(&network);
    SetIAudio(&audio);
    // The 77 is passed straight through to the profiler's own section, where word 1 holds it.
    CollectProfilerStatistics(statistics, 77);
    SetIPhysics(nullptr);
    SetINetwork(nullptr);
    SetIAudio(nullptr);
    EXPECT_EQ(statistics.physics[4], 0x304u);
    // No 2D physics module was set, so its section stays zero even while the 3D one is filled.
    EXPECT_EQ(statistics.physics2D[0], 0u);
    EXPECT_EQ(statistics.network[18], 0x900u);
    EXPECT_EQ(statistics.networkOperations[0], 0x901u);
    EXPECT_EQ(statistics.audio[42], 0x600u);
    EXPECT_EQ(statistics.profiler[0], 0u);
    EXPECT_EQ(statistics.profiler[1], 77u);
    EXPECT_GT(statistics.memoryKB[12], 0u);  // the process private bytes, in whole mebibytes
    EXPECT_EQ(statistics.memoryKB[12] % 1024, 0u);
}

TEST(ProfilerStatistics, RenderingPlacesRenderTexturesAfterSixteenDeviceCounters)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    GfxDeviceStats& stats = device.GetFrameStats();
    // the device's counters in the order the profiler lists them, 100 onwards
    int32_t* const counters[] = {
        &stats.setPassCalls, &stats.batches, &stats.drawCalls, &stats.primitives, &stats.vertices,
        &stats.dynamicBatchedDrawCalls, &stats.dynamicBatches, &stats.dynamicBatchedPrimitives, &stats.dynamicBatchedVertices,
        &stats.staticBatchedDrawCalls, &stats.staticBatches, &stats.staticBatchedPrimitives, &stats.staticBatchedVertices,
        &stats.shadowCasters, &stats.usedTextureCount, &stats.usedTextureBytes,
        &stats.renderTargetChanges, &stats.screenWidth, &stats.screenHeight, &stats.antiAliasing, &stats.screenBytes,
    };
    // Each counter gets its own value, 100 plus its place in the list, so swapped counters can't
    // pass unnoticed.
    for (size_t i = 0; i < sizeof(counters) / sizeof(counters[0]); i++)
        *counters[i] = static_cast<int32_t>(100 + i);
    stats.indexUploadBytes = 126;
    stats.extra[15] = 0xE0F;
    AddCreatedRenderTexture(4096);
    SetVisibleSkinnedMeshRendererCount(3);
    GetGraphicsCaps().videoMemoryMB = 511.6f;

    ProfilerStatistics statistics;
    CollectProfilerStatistics(statistics, 0);
    // The counts and caps outlive the test, and the device is a local that must not stay set once
    // it is destroyed.
    RemoveCreatedRenderTexture(4096);
    SetVisibleSkinnedMeshRendererCount(0);
    GetGraphicsCaps().videoMemoryMB = 0.0f;
    SetGfxDevice(nullptr);

    EXPECT_EQ(statistics.rendering[0], 100u);
    EXPECT_EQ(statistics.rendering[13], 113u);
    EXPECT_EQ(statistics.rendering[15], 115u);
    // The render texture count and bytes take words 16 and 17. Counters from the list's index 16
    // on therefore sit two words later: index 16, with value 116, is found at word 18.
    EXPECT_EQ(statistics.rendering[16], 1u);
    EXPECT_EQ(statistics.rendering[17], 4096u);
    EXPECT_EQ(statistics.rendering[18], 116u);
    EXPECT_EQ(statistics.rendering[22], 120u);
    EXPECT_EQ(statistics.rendering[23], 0u);        // the device's buffer count
    EXPECT_EQ(statistics.rendering[28], 126u);
    EXPECT_EQ(statistics.rendering[29], 3u);
    // Video memory is rounded to the nearest whole number: 511.6 becomes 512, where cutting off
    // would give 511.
    EXPECT_EQ(statistics.rendering[30], 512u);
    // The extra words follow the video memory, from word 31 on, so extra[15] lands at 31 + 15 =
    // 46.
    EXPECT_EQ(statistics.rendering[46], 0xE0Fu);
}

TEST(ProfilerStatistics, CollectingAddsTheFramesUsedTexturesOnce)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.BeginFrameStats();
    stats.AddUsedTexture(5);
    stats.AddUsedTexture(9);
    // Texture 5 is used twice but counts once, which makes two textures and not three.
    stats.AddUsedTexture(5);
    ProfilerStatistics first, second;
    CollectProfilerStatistics(first, 0);
    // Adding the same two textures again would raise the count to 4.
    CollectProfilerStatistics(second, 0);
    SetGfxDevice(nullptr);
    EXPECT_EQ(first.rendering[14], 2u);
    EXPECT_EQ(second.rendering[14], 2u);    // the set was emptied by the first collection
}
}

/*
 * Fills a frame's statistics block one section at a time. CollectProfilerStatistics clears the
 * block and then lets the memory, object and rendering collectors and the registered modules write
 * their own sections, so a section whose source is absent stays zero. Most sections are written by
 * position: the order of the writes is the layout. CollectProfilerFrameStatistics runs this for a
 * frame and adds the audio records and names.
 */
#include "Runtime/Profiler/Statistics/ProfilerStatisticsCollection.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/ProcessMemory.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/Statistics/MemoryProfilerStats.h"
#include "Runtime/Profiler/Statistics/ObjectGraph.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cstring>

namespace
{
// The words each device-dependent part of the rendering section takes, used to step over that part
// without a device. The assertion below checks these constants, not the arrays, so a counter added
// to an array needs its constant raised too.
const int kDeviceCountersBeforeRenderTextures = 16;
const int kDeviceCountersAfterRenderTextures = 11;

// Rounds down: 2047 bytes give 1. The 32-bit result holds sizes below 4 TB.
uint32_t Kilobytes(size_t bytes)
{
    return static_cast<uint32_t>(bytes / 1024);
}

void CollectMemory(ProfilerStatistics& statistics)
{
    MemoryManager& manager = GetMemoryManager();
    const size_t audio = manager.GetAllocatedMemory(kMemFMODExtraDSP) + manager.GetAllocatedMemory(kMemFMODSample) +
                         manager.GetAllocatedMemory(kMemFMODStream) + manager.GetAllocatedMemory(kMemFMOD);
    // The profiler's own allocator may be absent; its used and reserved sizes are then zero.
    const BaseAllocator* profilerAllocator = manager.GetAllocator(kMemProfiler);
    const size_t profilerUsed = profilerAllocator != nullptr ? profilerAllocator->GetAllocatedMemorySize() : 0;
    const size_t profilerReserved = profilerAllocator != nullptr ? profilerAllocator->GetReservedMemorySize() : 0;
    const size_t graphics = GetExternalAllocationTotal();
    const size_t total = manager.GetTotalAllocatedMemory();
    const size_t reserved = manager.GetTotalReservedMemory();
    // The managed heap is not reported here until the scripting runtime provides it.
    const size_t managedUsed = 0;
    const size_t managedSize = 0;
    // The engine's share is what remains after audio and profiler memory. The comparison keeps the
    // unsigned subtraction from wrapping: a total of 100 with audio 30 and profiler 80 gives 0,
    // not a huge number.
    const size_t engineUsed = total > audio + profilerUsed ? total - audio - profilerUsed : 0;
    const size_t engineReserved = reserved > audio + profilerReserved ? reserved - audio - profilerReserved : 0;
    // Six used figures, the same six as reserved figures, the process memory and two zero words.
    // Graphics and audio have a single figure each, so it appears in both groups.
    const uint32_t words[ProfilerStatistics::kMemoryByteCounts] = {
        Kilobytes(managedUsed + graphics + profilerUsed + engineUsed),
        Kilobytes(engineUsed),
        Kilobytes(managedUsed),
        Kilobytes(graphics),
        Kilobytes(audio),
        Kilobytes(profilerUsed),
        Kilobytes(managedSize + graphics + profilerReserved + engineReserved),
        Kilobytes(engineReserved),
        Kilobytes(managedSize),
        Kilobytes(graphics),
        Kilobytes(audio),
        Kilobytes(profilerReserved),
        Kilobytes(static_cast<size_t>(GetProcessPrivateMemoryMB()) * 1048576),
        0,
        0,
    };
    std::memcpy(statistics.memoryKB, words, sizeof(words));
}

// The tracked classes' count/size pairs, the asset, scene object and scene game object counts,
// the live objects, and the objects per class; zero without the object statistics.
void CollectObjectCounts(ProfilerStatistics& statistics)
{
    // Without the object statistics the method returns early and the section keeps the zeros from
    // Clear.
    const MemoryProfilerStats* stats = MemoryProfilerStats::Get();
    if (stats == nullptr)
        return;
    MemoryProfilerStats::TrackedTotal totals[MemoryProfilerStats::kTrackedClassCount];
    stats->GetTrackedTotals(totals);
    // Walks through the section in layout order: a count and a size for each tracked class, then
    // four single counters. The first assertion below ties this number of words to the section's
    // size.
    uint32_t* out = statistics.memoryCounts;
    for (const MemoryProfilerStats::TrackedTotal& total : totals)
    {
        *out++ = total.count;
        *out++ = ReportSizeWord(static_cast<int64_t>(total.bytes));
    }
    *out++ = stats->GetAssetCount();
    *out++ = stats->GetSceneObjectCount();
    *out++ = stats->GetSceneGameObjectCount();
    *out++ = static_cast<uint32_t>(Object::GetLoadedObjectCount());
    stats->CopyClassCounts(statistics.classObjectCounts);
}

void CollectRendering(ProfilerStatistics& statistics)
{
    // A cursor through the rendering section. Both outcomes of each device test must advance it
    // equally, or the words after it would shift: without a device it skips 16 words, so the
    // render-texture count still lands at index 16.
    uint32_t* out = statistics.rendering;
    GfxDevice* device = GetGfxDevicePointer();
    if (device != nullptr)
    {
        GfxDeviceStats& stats = device->GetFrameStats();
        // These 14 values and the two used-texture words after them make up the 16 words before
        // the render textures.
        const int32_t beforeTextures[] = {
            stats.setPassCalls, stats.batches, stats.drawCalls, stats.primitives, stats.vertices,
            stats.dynamicBatchedDrawCalls, stats.dynamicBatches, stats.dynamicBatchedPrimitives, stats.dynamicBatchedVertices,
            stats.staticBatchedDrawCalls, stats.staticBatches, stats.staticBatchedPrimitives, stats.staticBatchedVertices,
            stats.shadowCasters,
        };
        for (int32_t value : beforeTextures)
            *out++ = static_cast<uint32_t>(value);
        // Has to run before the used-texture count and bytes are read from the same stats.
        stats.AccumulateUsedTextures();
        *out++ = static_cast<uint32_t>(stats.usedTextureCount);
        *out++ = static_cast<uint32_t>(stats.usedTextureBytes);
    }
    else
        out += kDeviceCountersBeforeRenderTextures;
    *out++ = static_cast<uint32_t>(GetCreatedRenderTextureCount());
    *out++ = static_cast<uint32_t>(GetCreatedRenderTextureBytes());
    if (device != nullptr)
    {
        const GfxDeviceStats& stats = device->GetFrameStats();
        // Eleven values, as many as the branch without a device skips.
        const int32_t afterTextures[] = {
            stats.renderTargetChanges, stats.screenWidth, stats.screenHeight, stats.antiAliasing, stats.screenBytes,
            device->GetBufferCount(), device->GetBufferMemory(),
            stats.vertexUploads, stats.vertexUploadBytes, stats.indexUploads, stats.indexUploadBytes,
        };
        for (int32_t value : afterTextures)
            *out++ = static_cast<uint32_t>(value);
    }
    else
        out += kDeviceCountersAfterRenderTextures;
    *out++ = static_cast<uint32_t>(GetVisibleSkinnedMeshRendererCount());
    *out++ = static_cast<uint32_t>(GetGraphicsCaps().videoMemoryMB + 0.5f);
    // The extra block ends the section, so the cursor is not moved past it; without a device it
    // stays zero.
    if (device != nullptr)
        std::memcpy(out, device->GetFrameStats().extra, sizeof(GfxDeviceStats::extra));
}
}

static_assert(2 * MemoryProfilerStats::kTrackedClassCount + 4 == ProfilerStatistics::kMemoryCounts,
              "the object counts are five count/size pairs, three object counters and the live objects");

static_assert(kDeviceCountersBeforeRenderTextures + 2 + kDeviceCountersAfterRenderTextures + 2 + GfxDeviceStats::kExtraWordCount ==
                  ProfilerStatistics::kRenderingWords,
              "the rendering section is the device counters around two render-texture words, two more words and the extra block");

void CollectProfilerStatistics(ProfilerStatistics& statistics, uint32_t profilerNameBytes)
{
    // Needed first, because the collectors skip the words they have no source for and would
    // otherwise leave an earlier frame's values there.
    statistics.Clear();
    CollectMemory(statistics);
    CollectObjectCounts(statistics);
    CollectRendering(statistics);
    if (IPhysics* physics = GetIPhysics())
    {
        // The physics counts lead the physics words.
        PhysicsStats stats = {};
        physics->GetPhysicsStats(stats);
        const int32_t counts[] = {stats.activeBodies, stats.sleepingBodies, stats.shapePairs, stats.staticBodies, stats.dynamicBodies};
        for (size_t i = 0; i < sizeof(counts) / sizeof(counts[0]); ++i)
            statistics.physics[i] = uint32_t(counts[i]);
    }
    if (IPhysics2D* physics2D = GetIPhysics2D())
        physics2D->GetProfilerStatistics(statistics.physics2D);
    if (INetwork* network = GetINetwork())
    {
        network->GetProfilerStatistics(statistics.network);
        network->GetOperationStatistics(statistics.networkOperations);
    }
    // The only word of the profiler section that is set here.
    statistics.profiler[1] = profilerNameBytes;
    if (IAudio* audio = GetIAudio())
        audio->GetProfilerStatistics(statistics.audio);
}

void CollectProfilerFrameStatistics(ProfilerFrameData& frame)
{
    // Zero is passed for the name bytes, so this call leaves that word of the frame at zero.
    CollectProfilerStatistics(frame.statistics, 0);
    if (IAudio* audio = GetIAudio())
    {
        audio->GetProfilerData(frame.audioRecords, frame.audioNames);
        // Pads the names with zeros to whole 32-bit words: 5 bytes grow to 8, while 8 or 0 bytes
        // stay as they are.
        while (frame.audioNames.size() % 4 != 0)
            frame.audioNames.push_back(0);
    }
}

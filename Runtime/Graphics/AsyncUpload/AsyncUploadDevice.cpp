/*
 * Calls the manager's ScheduleAsyncCommands directly, or through a marker callback when the device
 * is threaded. A callback receives one int, so a frame's pass packs its slice and size into it,
 * while a fence wait sends the size there and the fence through gWaitedFence. Both ways of waiting
 * end in PumpUntilReached, which loops until the manager reports the fence as different.
 */
#include "Runtime/Graphics/AsyncUpload/AsyncUploadDevice.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUpload/AsyncUploadManager.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
const int kFenceWaitSliceMs = 2;

std::atomic<int>      gBufferSizeMB{4};
std::atomic<uint64_t> gWaitedFence{0};

// A pass's settings in a marker's event number: the slice in the low 16 bits, the size above.
int PackSettings(int timeSliceMs, int bufferSizeMB)
{
    // The size stops at 0x7FFF so that the shift leaves the sign bit clear and RunPass gets it
    // back with >> 16: 2 ms and 4 MB give 2 | 4 << 16 = 262146.
    return std::clamp(timeSliceMs, 0, 0xFFFF) | std::clamp(bufferSizeMB, 1, 0x7FFF) << 16;
}

void RunPass(int packed)
{
    if (AsyncUploadManager* manager = GetAsyncUploadManager())
        manager->ScheduleAsyncCommands(GetRealGfxDevice(), packed & 0xFFFF, packed >> 16);
}

void PumpUntilReached(AsyncUploadManager& manager, GfxDevice& device, AsyncFence fence, int bufferSizeMB)
{
    // A different fence is a reached one: the instruction's completion counter has moved on from
    // the value taken at queueing.
    while (!manager.IsFenceDifferent(fence))
    {
        manager.ScheduleAsyncCommands(device, kFenceWaitSliceMs, bufferSizeMB);
        if (!manager.IsFenceDifferent(fence))
            std::this_thread::yield();   // the file read is still on its way
    }
}

// Render thread: the fence the main thread waits for.
void PumpUntilWaitedFence(int bufferSizeMB)
{
    if (AsyncUploadManager* manager = GetAsyncUploadManager())
        PumpUntilReached(*manager, GetRealGfxDevice(), AsyncFence{gWaitedFence.load(std::memory_order_acquire)}, bufferSizeMB);
}
}

void ExecuteAsyncUploads(GfxDevice& device, int timeSliceMs, int bufferSizeMB)
{
    gBufferSizeMB.store(std::max(bufferSizeMB, 1), std::memory_order_relaxed);
    AsyncUploadManager* manager = GetAsyncUploadManager();
    if (manager == nullptr)
        return;
    if (device.IsThreaded())
        device.InsertCustomMarkerCallback(RunPass, PackSettings(timeSliceMs, bufferSizeMB));
    else
        manager->ScheduleAsyncCommands(device, timeSliceMs, bufferSizeMB);
}

void WaitOnAsyncFence(GfxDevice& device, AsyncFence fence, int bufferSizeMB)
{
    AsyncUploadManager* manager = GetAsyncUploadManager();
    if (manager == nullptr || manager->IsFenceDifferent(fence))
        return;
    if (!device.IsThreaded())
    {
        PumpUntilReached(*manager, device, fence, bufferSizeMB);
        return;
    }
    // Stored before the marker goes in, because PumpUntilWaitedFence loads it on the render
    // thread.
    gWaitedFence.store(fence.packed, std::memory_order_release);
    while (!manager->IsFenceDifferent(fence))
    {
        device.InsertCustomMarkerCallback(PumpUntilWaitedFence, std::clamp(bufferSizeMB, 1, 0x7FFF));
        device.FinishRendering();
    }
}

int GetAsyncUploadBufferSize()
{
    return gBufferSizeMB.load(std::memory_order_relaxed);
}

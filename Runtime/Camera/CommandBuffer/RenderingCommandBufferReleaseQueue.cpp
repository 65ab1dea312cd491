/*
 * Drops a command buffer's reference at once on the main thread and parks it in a mutex-guarded
 * list on any other, until ReleaseQueuedCommandBuffers takes the list over.
 */
#include "Runtime/Camera/CommandBuffer/RenderingCommandBufferReleaseQueue.h"

#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
Mutex& QueueMutex()
{
    static Mutex mutex;
    return mutex;
}

dynamic_array<RenderingCommandBuffer*>& QueuedReleases()
{
    static dynamic_array<RenderingCommandBuffer*> queued(kMemRenderer);
    return queued;
}
}

void ReleaseCommandBufferOnMainThread(RenderingCommandBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
    {
        buffer->Release();
        return;
    }
    Mutex::AutoLock lock(QueueMutex());
    QueuedReleases().push_back(buffer);
}

void ReleaseQueuedCommandBuffers()
{
    dynamic_array<RenderingCommandBuffer*> queued(kMemRenderer);
    {
        // The swap empties the shared list under the lock, and the releases run after it is freed.
        // Destroying a buffer thus never blocks a queuing thread, and entries added meanwhile wait
        // for the next call.
        Mutex::AutoLock lock(QueueMutex());
        queued.swap(QueuedReleases());
    }
    for (RenderingCommandBuffer* buffer : queued)
        buffer->Release();
}

int GetQueuedCommandBufferReleaseCount()
{
    Mutex::AutoLock lock(QueueMutex());
    return int(QueuedReleases().size());
}

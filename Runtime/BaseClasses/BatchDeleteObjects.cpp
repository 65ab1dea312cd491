#include "Runtime/BaseClasses/BatchDeleteObjects.h"

#include "Runtime/Allocator/DualThreadAllocator.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/Prefetch.h"

// A record in the stream: a 4-byte slot count (0 stops the thread), then that many object
// pointers as one item. A null slot is skipped.

namespace
{
const ProfilerInformation gBatchDeleteMarker("BatchDeleteObjects", kProfilerOther);

// Main thread only: the thread reaches the stream through its user data.
Thread* gDeletionThread = nullptr;
ThreadedStreamBuffer* gDeletionStream = nullptr;
// A record is reserved in the stream and not yet published. Another record written meanwhile
// would publish this one half prepared, so a batch opened then deletes on the main thread.
bool gRecordOpen = false;

// A record kept by the main thread: its objects are deleted here and its slots freed. Out of
// line, so that a commit to the thread saves no registers for it.
__attribute__((noinline)) void DeleteOnMainThread(const BatchDelete& batch)
{
    for (uint32_t i = 0; i < batch.size; ++i)
    {
        if (batch.objects[i] != nullptr)
            DeleteObjectMemory(batch.objects[i]);
    }
    TOLVA_FREE(kMemTempAlloc, batch.objects);
}

// The thread's wait for a record once it has deleted every record published: it looks at the
// writer's published position only every kPausesBetweenLooks pauses (about a microsecond and a
// half), kLooksBeforeSleeping times, and then sleeps as before. Looking again at once would have
// it re-read that position as each record comes, and the main thread would then fetch the line
// back for every record it publishes; between looks records gather and are deleted in a run.
const uint32_t kPausesBetweenLooks = 64;
const uint32_t kLooksBeforeSleeping = 32;

bool PauseBetweenLooks()
{
    for (uint32_t i = 0; i < kPausesBetweenLooks; ++i)
        AtomicPause();
    return false;
}

void* BatchDeleteThreadLoop(void* userData)
{
    ThreadedStreamBuffer& stream = *static_cast<ThreadedStreamBuffer*>(userData);
    // The objects were made on the main thread: their blocks are the main heap's.
    DualThreadAllocator::SetCallerFreesMainThreadBlocks(true);
    for (;;)
    {
        const uint32_t count = stream.ReadValueType<uint32_t>();
        if (count == 0)
            return nullptr;
        Object* const* slots = static_cast<Object* const*>(stream.GetReadDataPointer(count * sizeof(Object*), alignof(Object*)));
        if (slots == nullptr)
            return nullptr;
        // The objects were last touched by the main thread: ask for all of them before the first
        // destructor runs, so that their misses overlap.
        for (uint32_t i = 0; i < count; ++i)
            PrefetchLine(slots[i]);
        for (uint32_t i = 0; i < count; ++i)
        {
            if (slots[i] != nullptr)
                DeleteObjectMemory(slots[i]);
        }
        stream.PublishReadPosition();
    }
}
}

void InitializeBatchDelete()
{
    if (gDeletionThread != nullptr)
        return;
    ThreadedStreamBuffer* stream = TOLVA_NEW(ThreadedStreamBuffer, kMemGarbageCollector)(ThreadedStreamBuffer::kModeThreaded, kBatchDeleteStreamBytes);
    Thread* thread = TOLVA_NEW(Thread, kMemGarbageCollector)();
    thread->SetName("BatchDeleteObjects");
    thread->SetPriority(kBelowNormalPriority);
    stream->SetSpinCount(kLooksBeforeSleeping);
    stream->SetReaderSpinCallback(PauseBetweenLooks);
    if (stream->GetBuffer() == nullptr || !thread->Run(BatchDeleteThreadLoop, stream))
    {
        // Logged by the stream or the thread; objects are then deleted on the main thread.
        TOLVA_DELETE(thread, kMemGarbageCollector);
        TOLVA_DELETE(stream, kMemGarbageCollector);
        return;
    }
    gDeletionThread = thread;
    gDeletionStream = stream;
}

void CleanupBatchDelete()
{
    if (gDeletionThread == nullptr)
        return;
    gDeletionStream->WriteValueType<uint32_t>(0);
    gDeletionStream->PublishWritePosition();
    gDeletionThread->WaitForExit(false);
    TOLVA_DELETE(gDeletionStream, kMemGarbageCollector);
    TOLVA_DELETE(gDeletionThread, kMemGarbageCollector);
    gDeletionStream = nullptr;
    gDeletionThread = nullptr;
    gRecordOpen = false;
}

bool IsBatchDeleteRunning()
{
    return gDeletionThread != nullptr;
}

void CreateBatchDelete(BatchDelete& batch, uint32_t count)
{
    // A record of 0 slots would be the stop record.
    batch.capacity = count == 0 ? 1 : (count < BatchDelete::kMaxObjectsPerBatch ? count : uint32_t(BatchDelete::kMaxObjectsPerBatch));
    batch.size = 0;
    batch.objects = nullptr;
    batch.deleteOnMainThread = gDeletionStream == nullptr || gRecordOpen;
#if !defined(NDEBUG)
    if (gRecordOpen)
        AssertString("A batch deletion was started while another batch was being filled or committed; it deletes on the main thread");
#endif
    if (!batch.deleteOnMainThread)
    {
        gDeletionStream->WriteValueType<uint32_t>(batch.capacity);
        batch.objects = static_cast<Object**>(gDeletionStream->GetWriteDataPointer(batch.capacity * sizeof(Object*), alignof(Object*)));
        gRecordOpen = batch.objects != nullptr;
    }
    if (batch.objects == nullptr)
    {
        batch.deleteOnMainThread = true;
        batch.objects = static_cast<Object**>(TOLVA_MALLOC(kMemTempAlloc, batch.capacity * sizeof(Object*)));
    }
}

void CommitAndReopenBatchDelete(BatchDelete& batch)
{
    CommitBatchDelete(batch);
    CreateBatchDelete(batch, BatchDelete::kMaxObjectsPerBatch);
}

void CommitBatchDelete(BatchDelete& batch)
{
    AcquireObjectCreationLock();
    PrepareObjectsForDeletion(batch.objects, batch.size);
    for (uint32_t i = batch.size; i < batch.capacity; ++i)
        batch.objects[i] = nullptr;
    ReleaseObjectCreationLock();

    if (batch.deleteOnMainThread)
        DeleteOnMainThread(batch);
    else
    {
        gRecordOpen = false;
        gDeletionStream->PublishWritePosition();
    }
    batch.objects = nullptr;
    batch.size = 0;
    batch.capacity = 0;
}

void DeleteObjectsInOneBatch(Object* const* objects, uint32_t count)
{
    Object** slots = nullptr;
    if (gDeletionStream != nullptr && !gRecordOpen)
    {
        gDeletionStream->WriteValueType<uint32_t>(count);
        slots = static_cast<Object**>(gDeletionStream->GetWriteDataPointer(count * sizeof(Object*), alignof(Object*)));
    }
    if (slots == nullptr)
    {
        // No stream, a record being committed, or no room ever: the handle's way, which deletes on
        // the main thread.
        BatchDelete batch;
        CreateBatchDelete(batch, count);
        for (uint32_t i = 0; i < count; ++i)
            AddToBatchDelete(batch, objects[i]);
        CommitBatchDelete(batch);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        slots[i] = objects[i];
    // The preparation's cleanups may start another deletion meanwhile: it deletes on the main thread.
    gRecordOpen = true;
    AcquireObjectCreationLock();
    PrepareObjectsForDeletion(slots, count);
    ReleaseObjectCreationLock();
    gRecordOpen = false;
    gDeletionStream->PublishWritePosition();
}

void BatchDeleteObjects(const int* instanceIDs, uint32_t count)
{
    if (count == 0)
        return;
    ProfilerAutoSample sample(&gBatchDeleteMarker);
    for (uint32_t done = 0; done < count;)
    {
        BatchDelete batch;
        CreateBatchDelete(batch, count - done);
        for (uint32_t i = 0; i < batch.capacity; ++i)
            batch.objects[i] = Object::IDToPointer(instanceIDs[done + i]);
        batch.size = batch.capacity;
        done += batch.capacity;
        CommitBatchDelete(batch);
    }
}

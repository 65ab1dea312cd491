#pragma once

#include <cstdint>

// Batch deletion: the main thread takes many objects out of the world at once (out of the
// instance-ID map, MainThreadCleanup, managed wrapper detached, under one hold of the
// object-creation lock per batch) and the thread "BatchDeleteObjects" then runs their destructors
// and frees their memory. Batches travel to the thread through a single-writer stream; the main
// thread is the only writer.

class Object;

// The main thread's handle on the batch record being filled; its slots live in the stream.
struct BatchDelete
{
    enum { kMaxObjectsPerBatch = 256 };

    uint32_t capacity;      // the record's slot count
    uint32_t size;          // slots filled so far
    Object** objects;       // the record's slots (pointer-sized)
    bool deleteOnMainThread; // a batch opened while another is being committed frees its objects itself
};

// The ring the records travel in. A game object with its transform destroyed on its own is a
// record of 24 bytes; the ring holds about 87,000 of them, so a burst of that many destroys does
// not wait for the thread, which runs behind the main thread whenever the objects come from
// memory rather than the caches.
const uint32_t kBatchDeleteStreamBytes = 0x200000;

// Starts the thread at engine start-up; stops it at engine clean-up, after it has deleted every
// batch committed before.
void InitializeBatchDelete();
void CleanupBatchDelete();
bool IsBatchDeleteRunning();

// Opens a record of min(count, 256) slots (count at least 1), waiting for stream space when the
// thread lags. Nothing reaches the thread before the commit.
void CreateBatchDelete(BatchDelete& batch, uint32_t count);
// Commits a full batch and opens a new one of 256 slots in its place.
void CommitAndReopenBatchDelete(BatchDelete& batch);
// Adds one object; a full batch is committed and a new one of 256 slots opened first.
inline void AddToBatchDelete(BatchDelete& batch, Object* object)
{
    if (batch.size == batch.capacity)
        CommitAndReopenBatchDelete(batch);
    batch.objects[batch.size++] = object;
}
// Prepares every added object for deletion in slot order under the object-creation lock, empties
// the unused slots and hands the record to the thread.
void CommitBatchDelete(BatchDelete& batch);

// CreateBatchDelete for count objects (1 to 256), AddToBatchDelete of each in order and
// CommitBatchDelete, in one step: the record is written and handed on without a handle.
void DeleteObjectsInOneBatch(Object* const* objects, uint32_t count);

// Destroys the objects of the instance IDs (IDs without an object are skipped), in batches of at
// most 256.
void BatchDeleteObjects(const int* instanceIDs, uint32_t count);

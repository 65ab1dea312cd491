/*
 * Moves objects from a threaded read to main-thread publication. Perform reads the list on the
 * preload thread, and its progress callback queues heavy assets and objects with a texture upload
 * in flight as they arrive; the other objects are queued once the read ends. PublishQueued drains
 * the ready queue before the upload queue and parks an entry it cannot publish yet in a held slot,
 * which the next step takes first. An asset still unpublished when the read ends is queued a
 * second time, so publication has to cope with an ID that has already left the activation queue.
 */
#include "Runtime/Preload/LoadObjectsOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Preload/LoadingProceduralWork.h"
#include "Runtime/Preload/PreloadClock.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Preload/ResourceManager.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

#include <atomic>
#include <cstring>

namespace
{
enum : int
{
    kTextureClassID = 27,
    kMeshClassID = 43,
    kAnimationClipClassID = 74,
};

const uint32_t kReadyBlockSize = 4096;      // 1,024 entries
const uint32_t kUploadBlockSize = 0x3000;   // rounded up to 16 KiB
const float    kLoadedProgress = 0.9f;

// The release store pairs with the acquire loads, so a thread that sees the pointer also sees the
// function pointers behind it. The struct is not copied and has to outlive its installation.
std::atomic<const TextureUploadFences*> gUploadFences{nullptr};
}

void SetTextureUploadFences(const TextureUploadFences* fences)
{
    gUploadFences.store(fences, std::memory_order_release);
}

LoadObjectsOperation::LoadObjectsOperation(const TolvaStr& debugName)
    : m_ObjectsToLoad(kMemDynamicArray), m_ReadyQueue(-1, kReadyBlockSize, kMemSerialization),
      m_UploadQueue(-1, kUploadBlockSize, kMemSerialization), m_DebugName(debugName)
{
}

// The record keeps raw pointers into this operation, so it must not outlive it. With ten objects,
// each one read adds 0.9 / 10 = 0.09.
void LoadObjectsOperation::InitializeProgress(LoadProgress& progress, float total)
{
    m_ThreadProgress = 0.0f;
    progress.progress = &m_ThreadProgress;
    progress.scale = kLoadedProgress;
    progress.total = total;
    progress.processed = 0.0f;
    progress.callbacks.push_back(LoadProgress::Callback{AnnounceObject, this});
}

// Preload thread, for each object the persistent manager read.
void LoadObjectsOperation::AnnounceObject(Object& object, void* data)
{
    LoadObjectsOperation& operation = *static_cast<LoadObjectsOperation*>(data);
    operation.SetProgress(operation.m_ThreadProgress);
    const int instanceID = object.GetInstanceID();
    if (const TextureUploadFences* fences = gUploadFences.load(std::memory_order_acquire))
    {
        const uint64_t fence = fences->getFence(object);
        // Only the upper half decides: a fence of (1 << 32) | 7 goes to the upload queue, while a
        // plain 7 counts as no upload.
        if ((fence >> 32) != 0)
        {
            // Copied field by field, since UploadEntry itself may carry padding after its 12 bytes
            // of data.
            uint8_t entry[kUploadEntrySize];
            std::memcpy(entry, &fence, sizeof(fence));
            std::memcpy(entry + sizeof(fence), &instanceID, sizeof(instanceID));
            operation.m_UploadQueue.Push(entry, kUploadEntrySize);
            return;   // published from the upload queue once its fence has passed
        }
    }
    // Heavy assets are published while the rest of the list is still loading.
    const int classID = object.GetClassID();
    if (Object::IsDerivedFromClassID(classID, kAnimationClipClassID) || Object::IsDerivedFromClassID(classID, kTextureClassID) ||
        Object::IsDerivedFromClassID(classID, kMeshClassID))
        operation.AnnounceReady(instanceID);
}

void LoadObjectsOperation::HandOverPendingObjects()
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return;
    dynamic_array<int> pending(kMemTempAlloc);
    persistent->WriteActivationQueueInstanceIDs(pending);
    for (int instanceID : pending)
        AnnounceReady(instanceID);
}

void LoadObjectsOperation::Perform()
{
    CountProceduralLoadingOperation();
    if (PersistentManager* persistent = GetPersistentManagerPtr())
    {
        LoadProgress progress;
        InitializeProgress(progress, float(m_ObjectsToLoad.size()));
        persistent->Lock();
        persistent->LoadObjectsThreaded(m_ObjectsToLoad.data(), int(m_ObjectsToLoad.size()), progress);
        // Has to follow the read: objects that are neither heavy nor uploading are announced
        // nowhere else in Perform.
        HandOverPendingObjects();
        persistent->Unlock();
    }
    dynamic_array<int>(kMemDynamicArray).swap(m_ObjectsToLoad);
    SetProgress(1.0f);
}

bool LoadObjectsOperation::TakeReady(int& instanceID)
{
    // Zero marks the slot as empty, so an instance ID of 0 cannot be held.
    if (m_HeldReady != 0)
    {
        instanceID = m_HeldReady;
        m_HeldReady = 0;
        return true;
    }
    return m_ReadyQueue.Pop(&instanceID, sizeof(instanceID));
}

bool LoadObjectsOperation::TakeUpload(UploadEntry& entry)
{
    if (m_HasHeldUpload)
    {
        entry = m_HeldUpload;
        m_HasHeldUpload = false;
        return true;
    }
    uint8_t bytes[kUploadEntrySize];
    if (!m_UploadQueue.Pop(bytes, kUploadEntrySize))
        return false;
    std::memcpy(&entry.fence, bytes, sizeof(entry.fence));
    std::memcpy(&entry.instanceID, bytes + sizeof(entry.fence), sizeof(entry.instanceID));
    return true;
}

bool LoadObjectsOperation::QueuesEmpty() const
{
    // A held entry has left its ring but is not published; without the two slot checks the load
    // could finish and lose it.
    return m_HeldReady == 0 && !m_HasHeldUpload && m_ReadyQueue.GetUsedSize() == 0 && m_UploadQueue.GetUsedSize() == 0;
}

bool LoadObjectsOperation::PublishQueued(int milliseconds)
{
    if (QueuesEmpty())
        return true;
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return false;
    const uint64_t start = GetPreloadClockNanoseconds();
    // The limit is checked before each entry, so a slow awake can overrun the slice, and a slice
    // of zero or less publishes nothing.
    const auto timeLeft = [&] { return milliseconds > 0 && PreloadMillisecondsSince(start) < uint64_t(milliseconds); };
    while (timeLeft())
    {
        int instanceID;
        if (!TakeReady(instanceID))
            break;
        // The main thread never waits for a loader: a busy lock leaves the entry for the next step.
        if (!persistent->TryLockActivationQueue())
        {
            m_HeldReady = instanceID;
            return false;
        }
        persistent->LoadFromActivationQueue(instanceID);
    }
    while (timeLeft())
    {
        UploadEntry entry;
        if (!TakeUpload(entry))
            break;
        const TextureUploadFences* fences = gUploadFences.load(std::memory_order_acquire);
        // The queue is first in, first out, so an unfinished upload at its head also holds back
        // those behind it. Removed fences count as passed.
        const bool passed = fences == nullptr || fences->isFencePassed(entry.fence);
        // The fence test comes first so that the lock is not taken for an entry that stays held.
        if (!passed || !persistent->TryLockActivationQueue())
        {
            m_HeldUpload = entry;
            m_HasHeldUpload = true;
            return false;
        }
        persistent->LoadFromActivationQueue(entry.instanceID);
    }
    // Asked again because the loops also end when time runs out, and the loading thread may have
    // added entries meanwhile.
    return QueuesEmpty();
}

bool LoadObjectsOperation::IntegrateQueues(int milliseconds)
{
    // The materials just published queue their generations; the loading step steps the system.
    return PublishQueued(milliseconds) && !IsLoadingProceduralWorkBusy();
}

bool LoadObjectsOperation::IntegrateTimeSliced(int milliseconds)
{
    return IntegrateQueues(milliseconds);
}

void LoadObjectsOperation::FreeQueues()
{
    m_ReadyQueue.FreeBlocks();
    m_UploadQueue.FreeBlocks();
    m_HeldReady = 0;
    m_HasHeldUpload = false;
}

void LoadObjectsOperation::IntegrateMainThread()
{
    FreeQueues();
}

LoadObjectsOperation* LoadResourceAsync(const TolvaStr& path)
{
    LoadObjectsOperation* operation = TOLVA_NEW(LoadObjectsOperation, kMemDefault)("Loading resource asset: " + path);
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
    {
        operation->CompleteImmediately();
        return operation;
    }
    const ResourceManager::Range range = path.empty() ? manager->GetAll() : manager->GetPathRange(path);
    if (range.first == range.second)
    {
        operation->CompleteImmediately();
        return operation;
    }
    for (ResourceManager::Container::const_iterator it = range.first; it != range.second; ++it)
        manager->CollectDependencies(it->second.GetInstanceID(), operation->GetObjectsToLoad());
    // Queued last, because the loading thread may start at any moment and the list must be
    // complete by then.
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

/*
 * Runs the collection of unused assets as a queued operation: Perform has unused streams closed,
 * and IntegrateMainThread then runs the collector and only afterwards reports full progress.
 * QueueGarbageCollectAssetsOperation creates the operation and adds it to the preload manager's
 * queue.
 */
#include "Runtime/Preload/GarbageCollectAssetsOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Preload/GarbageCollectSharedAssets.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

void GarbageCollectAssetsOperation::Perform()
{
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->UnloadUnusedStreams();
}

void GarbageCollectAssetsOperation::IntegrateMainThread()
{
    GarbageCollectSharedAssets(m_IncludeScripts);
    SetProgress(1.0f);
}

GarbageCollectAssetsOperation* QueueGarbageCollectAssetsOperation(bool includeScripts)
{
    GarbageCollectAssetsOperation* operation = TOLVA_NEW(GarbageCollectAssetsOperation, kMemDefault)(includeScripts);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

#pragma once

// The operation queued behind a single-scene load (and Resources.UnloadUnusedAssets): on the
// preload thread the persistent manager closes the serialized files no loaded object needs; on
// the main thread the unused-asset collector destroys what nothing reaches. The thread waits
// until the main thread has integrated it, so no load overlaps the collection.

#include "Runtime/Preload/PreloadManagerOperation.h"

class GarbageCollectAssetsOperation : public PreloadManagerOperation
{
public:
    explicit GarbageCollectAssetsOperation(bool includeScripts) : m_IncludeScripts(includeScripts) {}

    void     Perform() override;
    void     IntegrateMainThread() override;
    bool     CanPerformNextWhileIntegrating() override  { return false; }
    TolvaStr GetDebugName() override                    { return "Garbage Collect Assets"; }
    bool     GetIncludeScripts() const                  { return m_IncludeScripts; }

private:
    bool m_IncludeScripts;
};

// Makes and queues the operation; the creation reference is the caller's.
GarbageCollectAssetsOperation* QueueGarbageCollectAssetsOperation(bool includeScripts);

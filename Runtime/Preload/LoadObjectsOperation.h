#pragma once

// The preload operation that loads a list of objects in the background and brings them into the
// game without a long stall. On the preload thread it reads the objects through the persistent
// manager and announces each one to the main thread through two single-producer, single-consumer
// ring queues; the main thread publishes and awakens the announced objects within the time
// slice, frame by frame, while the thread is still reading.

#include "Runtime/Containers/RingBuffer.h"
#include "Runtime/Preload/PreloadManagerOperation.h"
#include "Runtime/Serialize/Persistence/LoadProgress.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;

// The texture-upload side of an object load: an object with an asynchronous upload in flight may
// be published only once its fence has passed. Installed by the texture upload manager; without
// it no object has an upload in flight.
struct TextureUploadFences
{
    uint64_t (*getFence)(Object& object);       // 0 unless a texture upload is in flight
    bool     (*isFencePassed)(uint64_t fence);  // the upload behind the fence has finished
};
void SetTextureUploadFences(const TextureUploadFences* fences);   // null removes them

class LoadObjectsOperation : public PreloadManagerOperation
{
public:
    explicit LoadObjectsOperation(const TolvaStr& debugName);

    // Filled before the operation is queued; consumed and freed by Perform.
    dynamic_array<int>& GetObjectsToLoad()              { return m_ObjectsToLoad; }

    void     Perform() override;
    bool     IntegrateTimeSliced(int milliseconds) override;
    void     IntegrateMainThread() override;
    TolvaStr GetDebugName() override                    { return m_DebugName; }

protected:
    // A progress record aimed at this operation (scale 0.9) that announces every object read.
    void     InitializeProgress(LoadProgress& progress, float total);
    // Preload thread: every object still loaded but not yet published goes to the ready queue.
    void     HandOverPendingObjects();
    void     AnnounceReady(int instanceID)              { m_ReadyQueue.Push(&instanceID, sizeof(instanceID)); }
    // Main thread: publishes from both queues within the milliseconds; true when both are drained
    // and the procedural-texture system is idle, so that loaded materials come with their textures.
    bool     IntegrateQueues(int milliseconds);
    void     FreeQueues();
    void     SetDebugName(const TolvaStr& name)         { m_DebugName = name; }

private:
    struct UploadEntry
    {
        uint64_t fence;
        int32_t  instanceID;
    };
    static const uint32_t kUploadEntrySize = 12;        // the fence, then the instance ID

    static void AnnounceObject(Object& object, void* operation);
    bool     PublishQueued(int milliseconds);           // true when both queues are drained
    bool     QueuesEmpty() const;
    bool     TakeReady(int& instanceID);
    bool     TakeUpload(UploadEntry& entry);

    dynamic_array<int> m_ObjectsToLoad;
    RingBuffer         m_ReadyQueue;                    // 4-byte instance IDs
    RingBuffer         m_UploadQueue;                   // UploadEntry, packed in 12 bytes
    int                m_HeldReady = 0;                 // main thread: taken, not yet published
    UploadEntry        m_HeldUpload = {0, 0};           // main thread: taken, not yet published
    bool               m_HasHeldUpload = false;
    float              m_ThreadProgress = 0.0f;         // preload thread: what the progress record writes
    TolvaStr           m_DebugName;
};

// The native side of Resources.LoadAsync: the operation loading every asset under the path (the
// whole container for an empty path) with its dependencies, queued; completed at once, never
// queued, when nothing is there. The creation reference is the caller's.
LoadObjectsOperation* LoadResourceAsync(const TolvaStr& path);

#pragma once

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/AsyncUpload/AsyncUploadInstruction.h"
#include "Runtime/Graphics/AsyncUpload/AsyncUploadRingBuffer.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class GfxDevice;

// How the upload manager reads files and tells time: the asynchronous file reader and the steady
// clock, unless a test puts in a scripted reader and a clock of its own.
struct AsyncUploadServices
{
    void   (*requestRead)(AsyncReadCommand& command);
    void   (*waitForRead)(AsyncReadCommand& command);
    double (*clockSeconds)();
};

// Brings textures whose pixels sit in a resource file to the device without the pixels passing
// through the main thread. The loading thread queues one instruction per texture; each pass,
// run by the thread that owns the real device, hands finished file reads on, uploads the ready
// textures within a time slice, sizes the ring buffer the pixels are read into and starts new
// reads through the asynchronous file reader. Crunched pixels are decoded by a job on the job
// queue's workers (or at once without workers) before they upload. Uploads happen in queue
// order; a failed read or
// upload still completes its instruction, so no fence waits forever. Each time the work runs
// out, the console gets "Async texture upload: <n> textures uploaded, <m> failed".
class AsyncUploadManager
{
public:
    enum
    {
        kReadSlotCount = 32,            // file reads in flight at most
        kPreallocatedInstructions = 32,
        kMaxInstructions = 32768,       // queued at once at most; beyond, textures load synchronously
    };

    AsyncUploadManager();
    // Waits for the reads in flight; instructions not completed yet are dropped unuploaded.
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    // Any thread. A cleared instruction to fill, or null when kMaxInstructions are in use.
    FileTextureUploadInstruction* GetFreeInstruction();
    // Any thread. Hands a filled instruction over; its fence is reached once it is completed.
    AsyncFence QueueUploadInstruction(FileTextureUploadInstruction& instruction);
    // Any thread. Whether the instruction behind the fence has completed since the fence was taken.
    bool       IsFenceDifferent(AsyncFence fence) const;

    // One pass of work on the thread owning the real device; timeSliceMs bounds the uploads that
    // start (0 or less: none), bufferSizeMB is the ring buffer's size while work is in flight.
    void       ScheduleAsyncCommands(GfxDevice& device, int timeSliceMs, int bufferSizeMB);

    // Counts since the manager was last idle (the uploading thread's view), and for the life of
    // the manager.
    uint32_t   GetQueuedCount() const               { return m_Queued.load(std::memory_order_acquire); }
    uint32_t   GetIssuedCount() const               { return m_Issued; }
    uint32_t   GetCompletedCount() const            { return m_Completed; }
    uint64_t   GetUploadedTotal() const             { return m_UploadedTotal.load(std::memory_order_relaxed); }
    uint64_t   GetFailedTotal() const               { return m_FailedTotal.load(std::memory_order_relaxed); }
    size_t     GetBufferCapacity() const            { return m_Buffer.GetCapacity(); }
    size_t     GetRequestedBufferSize() const       { return m_RequestedSize; }

    // The uploading thread, with nothing in flight: the reader and clock from now on.
    void       SetServices(const AsyncUploadServices& services) { m_Services = services; }
    static const AsyncUploadServices kDefaultServices;

private:
    struct ReadSlot
    {
        AsyncReadCommand command;
        FileTextureUploadInstruction* instruction = nullptr;   // null: free
    };
    struct InstructionList
    {
        FileTextureUploadInstruction* head = nullptr;
        FileTextureUploadInstruction* tail = nullptr;
        void Push(FileTextureUploadInstruction* instruction);
        FileTextureUploadInstruction* Pop();
    };

    FileTextureUploadInstruction* AllocateInstruction();        // caller holds m_Lock
    void       ProcessFinishedReads();
    // Whether the read instruction may go on to its upload: a crunched one once its decoding job,
    // started here on first ask, has finished.
    bool       IsPrepared(FileTextureUploadInstruction& instruction);
    static void DecrunchJob(void* instruction);
    static void ScaleAndPadJob(void* instruction);
    void       UploadReady(GfxDevice& device, double sliceSeconds, double startSeconds);
    void       Upload(GfxDevice& device, FileTextureUploadInstruction& instruction);
    void       ResizeBuffer(int bufferSizeMB);
    void       IssueReads();
    // Counts it completed, tells the texture, reaches its fence and frees it.
    void       Complete(FileTextureUploadInstruction& instruction, bool uploaded);
    void       Recycle(FileTextureUploadInstruction& instruction);

    // Shared with the loading threads.
    mutable Mutex    m_Lock;
    InstructionList  m_Free;
    InstructionList  m_Incoming;
    uint32_t         m_InstructionCount;
    std::atomic<FileTextureUploadInstruction*> m_Table[kMaxInstructions];
    std::atomic<uint32_t> m_Queued;
    std::atomic<uint64_t> m_UploadedTotal;
    std::atomic<uint64_t> m_FailedTotal;

    // The uploading thread's own.
    AsyncUploadServices m_Services;
    ReadSlot         m_Slots[kReadSlotCount];
    int              m_IssueIndex;
    int              m_ProcessIndex;
    InstructionList  m_Ready;                   // read, in issue order; failed reads among them
    FileTextureUploadInstruction* m_Kept;       // taken from the queue, waiting for buffer room
    AsyncUploadRingBuffer m_Buffer;
    size_t           m_RequestedSize;
    uint32_t         m_Issued;
    uint32_t         m_Completed;
    uint32_t         m_PeriodFailed;            // of those completed since the manager was idle
};

// The process's manager, made and destroyed by the start-up registry; null outside that span.
AsyncUploadManager* GetAsyncUploadManager();
void CreateAsyncUploadManager();     // nothing when it exists
void DestroyAsyncUploadManager();

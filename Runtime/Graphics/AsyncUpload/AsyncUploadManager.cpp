/*
 * Moves texture pixels from files to the device in passes, tracking each upload with a reusable
 * instruction that travels through linked lists. Loading threads take an instruction, fill it and
 * queue it under m_Lock, and get a fence back. Each pass on the uploading thread then collects
 * finished reads, uploads within a time slice, resizes the ring buffer if nothing is in flight,
 * and issues new reads into it. Completing an instruction returns its ring range and moves its
 * completion count, which is what fences compare against. Read slots, the ready list and the ring
 * are used in queue order, so the oldest unfinished read holds back those after it.
 */
#include "Runtime/Graphics/AsyncUpload/AsyncUploadManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Compression/CrunchDecompression.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureUpload.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/LoadObjectsOperation.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <chrono>

namespace
{
AsyncUploadManager* gAsyncUploadManager = nullptr;

// The steady clock does not jump when the system time is changed. Its zero point is arbitrary, so
// only differences between two readings mean anything.
double UploadClockSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

size_t RoundUploadSizeTo4(uint64_t size)
{
    // Adding 3 and clearing the two low bits rounds up: 5 becomes 8, while 8 gives 11 and falls
    // back to 8.
    return size_t((size + 3) & ~uint64_t(3));
}

uint64_t ReadSize(const FileTextureUploadInstruction& instruction)
{
    // Widened before the multiplication: 65536 units of 65536 bytes give 4294967296, which a
    // 32-bit product would wrap to 0.
    return uint64_t(instruction.unitSize) * instruction.unitCount;
}

// Bytes of the file data with its format's padding (read past by the blitters), rounded to 4.
uint64_t PaddedFileDataSize(const FileTextureUploadInstruction& instruction)
{
    return RoundUploadSizeTo4(ReadSize(instruction) + uint64_t(GetTextureFormatPadding(instruction.format)));
}

uint64_t PaddedSetSize(const TexturePixelSet& set)
{
    // An empty set takes no room at all, not even its padding, so the set after it starts at the
    // same offset.
    return set.imageCount == 0 ? 0 : RoundUploadSizeTo4(set.GetSize() + uint64_t(GetTextureFormatPadding(set.format)));
}

// The ring range of an instruction: the file data, then with copies the scaled and padded sets.
uint64_t RangeSize(const FileTextureUploadInstruction& instruction)
{
    // Without copies nothing is laid out behind the file data, so the format's padding is not
    // reserved. With copies, the order of the sum has to match the pointers set up in IssueReads,
    // or a set would run past its range.
    if (!instruction.scaleAndPad)
        return RoundUploadSizeTo4(ReadSize(instruction));
    return PaddedFileDataSize(instruction) + PaddedSetSize(instruction.scaled) + PaddedSetSize(instruction.padded);
}

// The loader holds a texture back from its awakening until its upload's fence is reached.
uint64_t GetTextureUploadFence(Object& object)
{
    return object.IsDerivedFrom(Texture2D::GetClassIDStatic()) ? static_cast<Texture2D&>(object).GetAsyncFence().packed : 0;
}

bool IsTextureUploadFencePassed(uint64_t fence)
{
    const AsyncUploadManager* manager = GetAsyncUploadManager();
    // Without a manager every fence counts as passed, so the loader does not hold a texture back
    // for an upload that nobody would perform.
    return manager == nullptr || manager->IsFenceDifferent(AsyncFence{fence});
}

const TextureUploadFences kTextureUploadFences = {GetTextureUploadFence, IsTextureUploadFencePassed};

InitCleanupRegistration gAsyncUploadRegistration([](void*) { CreateAsyncUploadManager(); }, [](void*) { DestroyAsyncUploadManager(); });
}

// The link is stored in the instruction itself, so an instruction can sit in only one list at a
// time. Appending at the tail and popping at the head gives first in, first out, which the upload
// order rests on. The list does no locking: callers hold m_Lock for m_Free and m_Incoming, while
// m_Ready belongs to the uploading thread.
void AsyncUploadManager::InstructionList::Push(FileTextureUploadInstruction* instruction)
{
    instruction->next = nullptr;
    if (tail != nullptr)
        tail->next = instruction;
    else
        head = instruction;
    tail = instruction;
}

FileTextureUploadInstruction* AsyncUploadManager::InstructionList::Pop()
{
    FileTextureUploadInstruction* instruction = head;
    if (instruction == nullptr)
        return nullptr;
    head = instruction->next;
    // The tail must be cleared with the last element, otherwise the next Push would link onto an
    // instruction that has left the list and head would stay null.
    if (head == nullptr)
        tail = nullptr;
    instruction->next = nullptr;
    return instruction;
}

const AsyncUploadServices AsyncUploadManager::kDefaultServices = {AsyncReadRequest, AsyncReadWait, UploadClockSeconds};

AsyncUploadManager::AsyncUploadManager()
    : m_InstructionCount(0)
    , m_Queued(0)
    , m_UploadedTotal(0)
    , m_FailedTotal(0)
    , m_Services(kDefaultServices)
    , m_IssueIndex(0)
    , m_ProcessIndex(0)
    , m_Kept(nullptr)
    , m_Buffer(kMemGfxDevice)
    , m_RequestedSize(0)
    , m_Issued(0)
    , m_Completed(0)
    , m_PeriodFailed(0)
{
    // A null entry marks an index without an instruction, which IsFenceDifferent reports as
    // reached.
    for (std::atomic<FileTextureUploadInstruction*>& entry : m_Table)
        entry.store(nullptr, std::memory_order_relaxed);
    Mutex::AutoLock lock(m_Lock);
    for (int i = 0; i < kPreallocatedInstructions; ++i)
        m_Free.Push(AllocateInstruction());
}

AsyncUploadManager::~AsyncUploadManager()
{
    // The reader writes into the ring buffer until its commands are done.
    for (ReadSlot& slot : m_Slots)
        if (slot.instruction != nullptr)
            m_Services.waitForRead(slot.command);
    // The table holds every instruction made, whichever list or slot it is in, so walking it frees
    // them all. The job fence is waited on first because a job may still be using the ring buffer
    // or setting the decrunched pointer.
    for (uint32_t i = 0; i < m_InstructionCount; ++i)
    {
        FileTextureUploadInstruction* instruction = m_Table[i].load(std::memory_order_relaxed);
        SyncJobFence(instruction->jobFence);
        if (instruction->decrunched != nullptr)
            TOLVA_FREE(kMemTempJobAlloc, instruction->decrunched);
        instruction->completion.fetch_add(1, std::memory_order_release);
        TOLVA_DELETE(instruction, kMemGfxDevice);
    }
}

FileTextureUploadInstruction* AsyncUploadManager::AllocateInstruction()
{
    if (m_InstructionCount >= uint32_t(kMaxInstructions))
        return nullptr;
    FileTextureUploadInstruction* instruction = TOLVA_NEW(FileTextureUploadInstruction, kMemGfxDevice)();
    instruction->index = m_InstructionCount;
    // The index is written before this release store, which pairs with the acquire load in
    // IsFenceDifferent, so a thread that finds the pointer without the lock also sees a
    // constructed instruction. Instructions are deleted only in the destructor, so the entry stays
    // valid while the manager lives.
    m_Table[m_InstructionCount].store(instruction, std::memory_order_release);
    ++m_InstructionCount;
    return instruction;
}

FileTextureUploadInstruction* AsyncUploadManager::GetFreeInstruction()
{
    Mutex::AutoLock lock(m_Lock);
    FileTextureUploadInstruction* instruction = m_Free.Pop();
    if (instruction == nullptr)
        instruction = AllocateInstruction();
    if (instruction == nullptr)
        return nullptr;
    // Only the description part is reset by this assignment. The index and the completion count
    // must survive reuse, because fences from earlier uploads are still compared with them.
    static_cast<FileTextureUploadDescription&>(*instruction) = FileTextureUploadDescription();
    instruction->fileData = nullptr;
    instruction->reservedSize = 0;
    instruction->readFailed = false;
    instruction->jobStarted = false;
    instruction->decrunched = nullptr;
    instruction->decrunchedSize = 0;
    instruction->decrunchedFormat = kTexFormatNone;
    return instruction;
}

// The fence is made under the same lock that guards the queue, so the uploading thread cannot pop
// and complete the instruction before its count has been captured. Raising m_Queued inside the
// lock also keeps the issued count from overtaking it. Once this returns, the uploading thread may
// recycle the instruction at any moment, so the caller must use only the fence.
AsyncFence AsyncUploadManager::QueueUploadInstruction(FileTextureUploadInstruction& instruction)
{
    Mutex::AutoLock lock(m_Lock);
    const AsyncFence fence = AsyncFence::Make(instruction.index, instruction.completion.load(std::memory_order_relaxed));
    m_Incoming.Push(&instruction);
    m_Queued.fetch_add(1, std::memory_order_acq_rel);
    return fence;
}

// A fence pairs a table index with the completion count at queueing time. If instruction 5 was
// queued at count 7, the answer is false while the count is 7 and true once it is 8, and it stays
// true when the instruction is reused, since the count moves on.
bool AsyncUploadManager::IsFenceDifferent(AsyncFence fence) const
{
    if (fence.IsEmpty() || fence.GetIndex() >= uint32_t(kMaxInstructions))
        return true;
    const FileTextureUploadInstruction* instruction = m_Table[fence.GetIndex()].load(std::memory_order_acquire);
    return instruction == nullptr || instruction->completion.load(std::memory_order_acquire) != fence.GetValue();
}

void AsyncUploadManager::ScheduleAsyncCommands(GfxDevice& device, int timeSliceMs, int bufferSizeMB)
{
    // Taken before the finished reads are handled, so a job run inline there counts against the
    // upload slice.
    const double start = m_Services.clockSeconds();
    ProcessFinishedReads();
    // Uploading comes before resizing and issuing, because completed uploads give back the ring
    // space that new reads need and may leave the ring idle so that it can be resized.
    UploadReady(device, double(timeSliceMs) / 1000.0, start);
    ResizeBuffer(bufferSizeMB);
    IssueReads();
}

void AsyncUploadManager::ProcessFinishedReads()
{
    // Walks the slots in the order they were issued and stops at the first that is free, pending
    // or not prepared. The bound limits a pass to one trip round the slots.
    for (int i = 0; i < kReadSlotCount; ++i)
    {
        ReadSlot& slot = m_Slots[m_ProcessIndex];
        if (slot.instruction == nullptr)
            break;
        const int status = slot.command.status.load(std::memory_order_acquire);
        if (status == kAsyncReadPending)
            break;
        FileTextureUploadInstruction& instruction = *slot.instruction;
        // Later reads wait for this one's job, so uploads keep their queue order.
        if (status == kAsyncReadDone && !IsPrepared(instruction))
            break;
        if (status != kAsyncReadDone)
        {
            // Completed in turn with the reads before it, so ring ranges go back in order.
            instruction.readFailed = true;
            ErrorString(Format("async texture load: failed to load %s from %s", instruction.name.c_str(), instruction.filePath.c_str()).c_str());
        }
        m_Ready.Push(&instruction);
        // The slot is free for another read from here on, but the pixels stay in the ring: their
        // range is released only when the instruction completes.
        slot.instruction = nullptr;
        m_ProcessIndex = (m_ProcessIndex + 1) % kReadSlotCount;
    }
}

bool AsyncUploadManager::IsPrepared(FileTextureUploadInstruction& instruction)
{
    if (!instruction.scaleAndPad && !IsCompressedCrunchTextureFormat(instruction.format))
        return true;
    // A later pass asks again while the job runs, and the flag keeps it from being started twice.
    // As ProcessFinishedReads stops at an unprepared instruction, the next job starts only after
    // this one is done.
    if (!instruction.jobStarted)
    {
        instruction.jobStarted = true;
        void (*job)(void*) = instruction.scaleAndPad ? ScaleAndPadJob : DecrunchJob;
        if (GetJobWorkerThreadCount() == 0)
            job(&instruction);
        else
            ScheduleJobWithFence(instruction.jobFence, job, &instruction);
    }
    return IsJobFenceDone(instruction.jobFence);
}

void AsyncUploadManager::ScaleAndPadJob(void* userData)
{
    FileTextureUploadInstruction& instruction = *static_cast<FileTextureUploadInstruction*>(userData);
    TexturePixelSet source = MakeTexturePixelSet(instruction.width, instruction.height, instruction.format, int(instruction.unitCount),
                                                 instruction.sourceMipCount);
    // The image size comes from the instruction, so images are stepped through as they lie in the
    // file. The job reads the front of the ring range and writes the sets behind it.
    source.imageSize = instruction.unitSize;
    source.data = instruction.fileData;
    ScaleAndPadPixels(source, instruction.padOnly ? nullptr : &instruction.scaled, instruction.padded);
}

void AsyncUploadManager::DecrunchJob(void* userData)
{
    FileTextureUploadInstruction& instruction = *static_cast<FileTextureUploadInstruction*>(userData);
    // Size and format describe the crunched bytes going in; after the call they are stored as
    // those of the decoded pixels. On failure decrunched stays null, which Upload turns into a
    // failed completion.
    size_t size = size_t(ReadSize(instruction));
    TextureFormat format = instruction.format;
    const int faces = instruction.dimension == kTexDimCube ? 6 : 1;
    instruction.decrunched = CrunchDecompress(instruction.fileData, size, format, instruction.mipCount, instruction.width, instruction.height,
                                              faces, kMemTempJobAlloc);
    if (instruction.decrunched == nullptr)
    {
        ErrorString("DoDeCruncherJob failed.");
        return;
    }
    instruction.decrunchedSize = size;
    instruction.decrunchedFormat = format;
}

void AsyncUploadManager::UploadReady(GfxDevice& device, double sliceSeconds, double startSeconds)
{
    // Starting from zero rather than from the time already spent lets one upload through in each
    // pass with a positive slice. With a 2 ms slice and 1.5 ms uploads, the second starts at 1.5
    // and the third is held back at 3.0. Failed reads are completed whatever the time, since they
    // send nothing to the device.
    double elapsed = 0.0;
    while (m_Ready.head != nullptr && (m_Ready.head->readFailed || elapsed < sliceSeconds))
    {
        FileTextureUploadInstruction& instruction = *m_Ready.Pop();
        if (instruction.readFailed)
            Complete(instruction, false);
        else
            Upload(device, instruction);
        elapsed = m_Services.clockSeconds() - startSeconds;
    }
}

namespace
{
// One device texture of an upload: the pixels, then the texture's parameters.
bool SendTexture2D(GfxDevice& device, const FileTextureUploadInstruction& instruction, TextureID id, const TexturePixelSet& set)
{
    if (!UploadTexture2DData(device, id, set.data, uint32_t(set.GetSize()), set.width, set.height, set.mipCount, set.format,
                             instruction.uploadFlags, instruction.colorSpace, instruction.masterTextureLimit))
        return false;
    device.SetTextureParams(id, instruction.dimension, instruction.filterMode, instruction.wrapMode, instruction.anisoLevel, instruction.mipBias,
                            instruction.hasMips, instruction.colorSpace, kShadowSamplingNone);
    return true;
}

// The device textures of a 2D upload: without copies the pixels to the main texture (and the
// unscaled one); with copies the padded set to the main texture when only padded, else the scaled
// set to it and the padded set to the unscaled texture.
bool SendTexture2DSets(GfxDevice& device, const FileTextureUploadInstruction& instruction, const TexturePixelSet& pixels)
{
    // The main texture goes first, and a failure there skips the unscaled one. Either failing
    // makes the whole upload count as failed.
    if (!instruction.scaleAndPad)
        return SendTexture2D(device, instruction, instruction.textureID, pixels)
               && (!instruction.uploadUnscaled || SendTexture2D(device, instruction, instruction.unscaledTextureID, pixels));
    if (instruction.padOnly)
        return SendTexture2D(device, instruction, instruction.textureID, instruction.padded);
    return SendTexture2D(device, instruction, instruction.textureID, instruction.scaled)
           && (!instruction.uploadUnscaled || SendTexture2D(device, instruction, instruction.unscaledTextureID, instruction.padded));
}
}

// Picks the pixel source, sends it by dimension, frees the decoded copy and completes the
// instruction on success and failure alike. Crunched textures use the decoded buffer with its own
// size and format; others use the ring memory directly.
void AsyncUploadManager::Upload(GfxDevice& device, FileTextureUploadInstruction& instruction)
{
    SyncJobFence(instruction.jobFence);
    const bool crunched = IsCompressedCrunchTextureFormat(instruction.format);
    uint8_t* pixels = crunched ? instruction.decrunched : instruction.fileData;
    const uint32_t size = crunched ? uint32_t(instruction.decrunchedSize) : uint32_t(ReadSize(instruction));
    const TextureFormat format = crunched ? instruction.decrunchedFormat : instruction.format;
    bool uploaded = false;
    if (pixels == nullptr)
        uploaded = false;
    else if (instruction.dimension == kTexDimCube)
    {
        // Decoded cube data is split evenly over six faces, so 6000 bytes give 1000 per face.
        // Uncrunched data uses the face size given by the instruction.
        uploaded = UploadTextureCubeData(device, instruction.textureID, pixels, size, crunched ? size / 6 : instruction.faceSize,
                                         instruction.width, instruction.mipCount, format, instruction.uploadFlags, instruction.colorSpace);
        if (uploaded)
            device.SetTextureParams(instruction.textureID, instruction.dimension, instruction.filterMode, instruction.wrapMode,
                                    instruction.anisoLevel, instruction.mipBias, instruction.hasMips, instruction.colorSpace, kShadowSamplingNone);
    }
    else
    {
        TexturePixelSet set = MakeTexturePixelSet(instruction.width, instruction.height, format, 1, instruction.mipCount);
        set.data = pixels;
        set.imageSize = size;
        uploaded = SendTexture2DSets(device, instruction, set);
    }
    if (instruction.decrunched != nullptr)
        TOLVA_FREE(kMemTempJobAlloc, instruction.decrunched);
    instruction.decrunched = nullptr;
    if (uploaded)
    {
        if (!instruction.name.empty())
            device.SetTextureName(instruction.textureID, instruction.name.c_str());
    }
    else
        ErrorString("AsyncResourceUpload failed.");
    // Must come last, because completing recycles the instruction and another thread may then take
    // and refill it.
    Complete(instruction, uploaded);
}

void AsyncUploadManager::Complete(FileTextureUploadInstruction& instruction, bool uploaded)
{
    ++m_Completed;
    (uploaded ? m_UploadedTotal : m_FailedTotal).fetch_add(1, std::memory_order_relaxed);
    if (!uploaded)
        ++m_PeriodFailed;
    // The texture learns the outcome before Recycle moves the completion count, so a thread that
    // sees the fence reached finds the outcome already set.
    if (instruction.texture != nullptr)
        instruction.texture->SetAsyncUploadOutcome(uploaded);
    // Zero means no ring range was ever reserved, as for an empty read or a request that got no
    // memory.
    if (instruction.reservedSize != 0)
        m_Buffer.Release(instruction.reservedSize);
    Recycle(instruction);
}

// Moving the count and returning the instruction to the free list happen under one lock, so it
// cannot be handed out again with the count its old fence still matches.
void AsyncUploadManager::Recycle(FileTextureUploadInstruction& instruction)
{
    instruction.fileData = nullptr;
    instruction.reservedSize = 0;
    instruction.texture = nullptr;
    Mutex::AutoLock lock(m_Lock);
    // Reached once the count moves; a count that wraps to 0 moves once more, as 0 is never taken.
    if (instruction.completion.fetch_add(1, std::memory_order_acq_rel) + 1 == 0)
        instruction.completion.fetch_add(1, std::memory_order_acq_rel);
    m_Free.Push(&instruction);
}

void AsyncUploadManager::ResizeBuffer(int bufferSizeMB)
{
    // Reads in flight and textures awaiting upload point into the buffer, so it may be freed or
    // replaced only when everything issued has completed.
    if (m_Issued != m_Completed)
        return;
    // A copy is needed because a failed exchange overwrites the expected value. The exchange
    // resets the counters only if no thread has queued more: with 5 issued and 5 queued the
    // manager goes idle, but a sixth queued meanwhile makes it fail and work continues.
    uint32_t issued = m_Issued;
    if (m_Queued.compare_exchange_strong(issued, 0, std::memory_order_acq_rel))
    {
        if (m_Completed != 0)
            printf_console("Async texture upload: %u textures uploaded, %u failed\n", m_Completed - m_PeriodFailed, m_PeriodFailed);
        m_PeriodFailed = 0;
        m_Buffer.Free();
        m_RequestedSize = 0;
        m_Issued = m_Completed = 0;
        return;
    }
    // The larger of the setting and the recorded need wins, and anything below 1 MB is raised to
    // it. A setting of 4 asks for 4194304 bytes. The request falls back to zero only on going idle
    // or when memory runs out.
    m_RequestedSize = std::max(size_t(std::max(bufferSizeMB, 1)) << 20, m_RequestedSize);
    if (m_Buffer.GetCapacity() >= m_RequestedSize)
        return;
    if (m_Buffer.Allocate(m_RequestedSize))
        return;
    // No room for the largest request: it fails rather than waiting for memory forever.
    m_RequestedSize = size_t(std::max(bufferSizeMB, 1)) << 20;
    if (m_Kept != nullptr)
    {
        FileTextureUploadInstruction& kept = *m_Kept;
        m_Kept = nullptr;
        // The kept instruction was queued but never issued, so it is counted here to keep the
        // issued and completed counts equal after Complete.
        ++m_Issued;
        ErrorString(Format("async texture load: failed to load %s from %s (no memory for %llu bytes)", kept.name.c_str(), kept.filePath.c_str(),
                           (unsigned long long)ReadSize(kept)).c_str());
        Complete(kept, false);
    }
    m_Buffer.Allocate(m_RequestedSize);
}

void AsyncUploadManager::IssueReads()
{
    if (!m_Buffer.IsAllocated())
        return;
    // The instruction left over from the last pass goes before the queue, which preserves the
    // order.
    FileTextureUploadInstruction* instruction = m_Kept;
    m_Kept = nullptr;
    if (instruction == nullptr)
    {
        Mutex::AutoLock lock(m_Lock);
        instruction = m_Incoming.Pop();
    }
    while (instruction != nullptr && m_Slots[m_IssueIndex].instruction == nullptr)
    {
        const size_t size = size_t(RangeSize(*instruction));
        // An empty read takes no slot or ring space and fails at once, even ahead of earlier reads
        // still in flight. Complete takes m_Lock itself through Recycle, so the lock for the next
        // Pop is taken only afterwards.
        if (ReadSize(*instruction) == 0)
        {
            ++m_Issued;
            Complete(*instruction, false);
            Mutex::AutoLock lock(m_Lock);
            instruction = m_Incoming.Pop();
            continue;
        }
        // Records the need of a texture the current buffer is too small for. With a 16 MB buffer
        // and a 20 MB range the request becomes 20 MB; if no room is found the instruction is
        // kept, and ResizeBuffer grows the buffer once the work in flight has drained.
        if (size >= m_Buffer.GetCapacity())
            m_RequestedSize = std::max(m_RequestedSize, size);
        size_t reserved = 0;
        uint8_t* data = m_Buffer.Reserve(size, reserved);
        if (data == nullptr)
            break;
        instruction->fileData = data;
        instruction->reservedSize = reserved;
        if (instruction->scaleAndPad)
        {
            // With 16 bytes of padded file data and a scaled set of 8, the scaled pixels start at
            // offset 16 and the padded ones at 24.
            instruction->scaled.data = data + PaddedFileDataSize(*instruction);
            instruction->padded.data = instruction->scaled.data + PaddedSetSize(instruction->scaled);
        }
        // The command lives in the slot, so its address stays fixed while the reader works on it.
        // The slot must not be reused before ProcessFinishedReads has cleared it.
        ReadSlot& slot = m_Slots[m_IssueIndex];
        slot.instruction = instruction;
        slot.command.fileName = instruction->filePath;
        slot.command.buffer = data;
        slot.command.size = ReadSize(*instruction);
        slot.command.offset = instruction->fileOffset;
        slot.command.type = kAsyncReadFile;
        m_Services.requestRead(slot.command);
        ++m_Issued;
        m_IssueIndex = (m_IssueIndex + 1) % kReadSlotCount;
        Mutex::AutoLock lock(m_Lock);
        instruction = m_Incoming.Pop();
    }
    // Holds whatever was popped but found no slot or ring space, or null when the queue ran dry.
    // Pushing it back would place it behind later requests.
    m_Kept = instruction;
}

AsyncUploadManager* GetAsyncUploadManager()
{
    return gAsyncUploadManager;
}

void CreateAsyncUploadManager()
{
    if (gAsyncUploadManager != nullptr)
        return;
    gAsyncUploadManager = TOLVA_NEW(AsyncUploadManager, kMemDefault)();
    // The loader gets its fence callbacks only once the manager exists, and they are withdrawn
    // before it is deleted.
    SetTextureUploadFences(&kTextureUploadFences);
}

void DestroyAsyncUploadManager()
{
    if (gAsyncUploadManager == nullptr)
        return;
    SetTextureUploadFences(nullptr);
    TOLVA_DELETE(gAsyncUploadManager, kMemDefault);
    gAsyncUploadManager = nullptr;
}

#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/FileReadService.h"

// A file read as a block source through asynchronous reads into two alternating block buffers:
// locking block i also queues block i + 1 into the other buffer, so parsing one block overlaps
// reading the next; a buffer is never reused while its read is pending. Direct range reads go
// straight into the caller's memory, on the calling thread when the service can (ReadNow).
// Serialized files use 7168-byte blocks and the asynchronous read manager
// (GetAsyncFileReadService).
//
// A range announced for sequential reading is served from two more buffers of up to kRunBlocks
// blocks each: one read brings a whole run of blocks, and locking a block of one run queues the
// next run into the other buffer. Each read costs a round trip to the read thread, so a bulk load
// of a file's objects makes one per run instead of one per block.
class FileCacherRead : public CacheReaderBase
{
public:
    enum { kSerializedFileBlockSize = 7168, kRunBlocks = 32 };

    // path is made absolute through the virtual file system; blockSize is a multiple of 4.
    FileCacherRead(const TolvaStr& path, size_t blockSize, FileReadService& reads);
    ~FileCacherRead() override;     // waits for pending reads, frees the buffers, closes the file
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    // Reads [position, position + count); the part past the end of the file is logged and zeroed.
    void        ReadRange(void* destination, size_t position, size_t count) override;
    // A block at or past the end of the file is empty and requests no read.
    void        LockBlock(size_t index, const uint8_t** start, const uint8_t** end) override;
    void        UnlockBlock(size_t index) override;
    size_t      GetBlockSize() const override       { return m_BlockSize; }
    TolvaStr    GetPathName() const override        { return m_Path; }
    size_t      GetSourceLength() const override    { return m_FileSize; }
    // Allocates the run buffers and queues the first two runs; a range of fewer than two blocks
    // is read block by block.
    void        BeginSequentialRead(size_t position, size_t count) override;
    // Waits for the runs in flight and frees their buffers (and the kept bytes); no block of a run
    // may be locked.
    void        EndSequentialRead() override;
    // Takes the bytes when they hold at least one whole block (or the file's short last one): the
    // blocks they hold are served from them, and a sequential read starts after them.
    void        KeepReadBytes(size_t position, dynamic_array<uint8_t>& bytes) override;

private:
    static const size_t kNoBlock = size_t(-1);
    // A buffer of blockCount consecutive blocks from firstBlock: one block for the two cache
    // slots, up to kRunBlocks for a run.
    struct Slot
    {
        uint8_t* buffer = nullptr;
        size_t   firstBlock = kNoBlock;     // kNoBlock when empty
        size_t   blockCount = 0;
        size_t   validBytes = 0;
        int      lockCount = 0;
        bool     queued = false;    // requested and not yet seen finished: only then is the service asked
        std::unique_ptr<FileReadService::Command> command;

        bool Holds(size_t index) const { return firstBlock != kNoBlock && index - firstBlock < blockCount; }
    };

    Slot&   FindSlotToLock(size_t index);   // the slot to serve block index from
    Slot&   FindBlock(size_t index);        // the slot holding block index, its read queued if needed
    Slot*   FindRun(size_t index);          // the same from the runs; null outside the announced range
    void    RequestBlocks(Slot& slot, size_t first, size_t count);
    void    RequestRun(Slot& run, size_t first);
    bool    IsPending(Slot& slot);
    bool    Wait(Slot& slot);
    void    DropKeptBytes();                // unless one of their blocks is locked
    void    EndRuns();                      // waits for the runs in flight and frees their buffers
    static Slot& Other(Slot (&pair)[2], const Slot& slot) { return &slot == &pair[0] ? pair[1] : pair[0]; }

    FileReadService& m_Reads;
    size_t   m_BlockSize;
    size_t   m_FileSize;
    TolvaStr m_Path;
    Slot     m_Slots[2];
    Slot     m_Runs[2];             // buffers only between BeginSequentialRead and EndSequentialRead
    Slot     m_Kept;                // the whole blocks of m_KeptBytes; never requested
    dynamic_array<uint8_t> m_KeptBytes { kMemFile };
    size_t   m_RunsFirst = 0;       // the announced blocks [m_RunsFirst, m_RunsEnd)
    size_t   m_RunsEnd = 0;
    std::unique_ptr<FileReadService::Command> m_Direct;
    Slot*    m_LastLocked = nullptr;    // the slot and block locked last
    size_t   m_LastLockedIndex = 0;
};

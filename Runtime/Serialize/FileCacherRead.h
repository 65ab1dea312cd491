#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/FileReadService.h"

// A file read as a block source through asynchronous reads into two alternating block buffers:
// locking block i also queues block i + 1 into the other buffer, so parsing one block overlaps
// reading the next; a buffer is never reused while its read is pending. Direct range reads go
// straight into the caller's memory. Serialized files use 7168-byte blocks and the asynchronous
// read manager (GetAsyncFileReadService).
class FileCacherRead : public CacheReaderBase
{
public:
    enum { kSerializedFileBlockSize = 7168 };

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

private:
    struct Slot
    {
        uint8_t* buffer;
        size_t   blockIndex;    // kNoBlock when empty
        size_t   validBytes;
        int      lockCount;
        bool     queued;        // requested and not yet seen finished: only then is the service asked
        std::unique_ptr<FileReadService::Command> command;
    };
    static const size_t kNoBlock = size_t(-1);

    Slot&   FindBlock(size_t index);        // the slot holding block index, its read queued if needed
    void    RequestBlock(Slot& slot, size_t index);
    bool    IsPending(Slot& slot);
    bool    Wait(Slot& slot);
    Slot&   Other(const Slot& slot)         { return &slot == &m_Slots[0] ? m_Slots[1] : m_Slots[0]; }

    FileReadService& m_Reads;
    size_t   m_BlockSize;
    size_t   m_FileSize;
    TolvaStr m_Path;
    Slot     m_Slots[2];
    std::unique_ptr<FileReadService::Command> m_Direct;
};

#pragma once

// Turns an archive of any layout that arrives in pieces (a download, a file read in chunks) into
// a file the player reads in place. When every block is already in an acceptable form the bytes
// are copied unchanged as they arrive; otherwise the data stream is decoded through a reader and
// written anew, in the current layout, through a creator. The work runs on a worker thread of
// its own (threaded) or inside each Feed.
//
// The input never sits in memory whole: a ring of 64 KiB blocks keeps only what was not consumed
// yet, and once the header is known a threaded Feed waits while more than seven blocks are held.
// Feed, BeginOutput (from the listener), End and the destructor belong to the owner; passes run
// on the worker while it lives and on the owner's thread otherwise. The listener's calls come
// from the thread of the pass.

#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageFormat.h"

#include <atomic>

class ArchiveStorageConverter;
class ArchiveStorageCreator;
class ArchiveStorageReader;
class FileAccessor;
class MemoryFile;
class RingBufferMemoryFileData;

class ArchiveStorageConverterListener
{
public:
    virtual ~ArchiveStorageConverterListener() {}
    // Once, in the pass that read the incoming header; the listener chooses the output here
    // (BeginOutput). False fails the pass.
    virtual bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
    // Once, in the first pass that knows the incoming directory. False fails the pass.
    virtual bool OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
};

// Results of a pass.
enum ArchiveConversionResult
{
    kArchiveConversionDone = 0,        // the output is complete
    kArchiveConversionNeedsInput = 1,
    kArchiveConversionFailed = -1,
};

class ArchiveStorageConverter
{
public:
    // The worker is not started until the first Feed.
    ArchiveStorageConverter(ArchiveStorageConverterListener* listener, bool threaded);
    // Stops the worker and frees everything; an unfinished output file is deleted.
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    // Hands over the next bytes: 0 accepted, -1 failure; without a worker, the pass's result.
    int      Feed(const void* bytes, uint32_t count);
    // Chooses the output: a straight copy when the blocks already suit compressionType (0 none,
    // 2 LZ4 also accepting LZ4HC and stored blocks), else re-encoding into blocks of blockSize.
    // False when an output exists, the header is not known yet, or the file cannot be begun.
    bool     BeginOutput(const TolvaStr& path, uint32_t compressionType, uint32_t blockSize);
    // Completes the output after the last Feed; crc (may be null) gets the CRC-32 of the written
    // data stream, 0 for a straight copy. False when input was missing or the conversion failed.
    bool     End(uint32_t* crc);

    float    GetProgress() const;                    // 0 before the header is known
    void     SetPriority(ThreadPriority priority);   // the worker's priority
    // The incoming directory once known, else null.
    const ArchiveNodeList* GetNodes() const;
    // Data stream + header + blocks info and directory of the incoming archive; 0 before the
    // header is known.
    uint64_t GetEstimatedSize() const;
    // The incoming header's size field (the whole archive file); 0 before the header is known.
    uint64_t GetSourceArchiveSize() const;
    bool     IsReencoding() const                    { return m_Creator != nullptr; }

private:
    static void* WorkerEntry(void* converter);
    void WorkerLoop();
    void StopWorker();
    int  RunPass();
    int  ReadHeaderFromStream();
    int  CopyPass();
    int  ReencodePass();
    // The first input byte a re-encoding pass may still need.
    uint64_t ReencodeConsumePosition() const;
    void Consume(uint64_t position);
    void ReleaseReader();
    void DiscardOutput();

    ArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_InputBuffer;
    MemoryFile* m_InputFile;
    std::atomic<uint64_t> m_BytesFed;
    std::atomic<ArchiveStorageReader*> m_Reader;
    std::atomic<bool> m_HeaderDone;
    bool m_DirectoryNotified;
    std::atomic<uint64_t> m_Processed;
    std::atomic<uint64_t> m_Total;
    uint64_t m_Consumed;
    dynamic_array<uint64_t> m_BlockFileStarts;      // file position of each incoming block's data
    TolvaStr m_OutputPath;
    FileAccessor* m_OutputFile;
    ArchiveStorageCreator* m_Creator;
    dynamic_array<uint8_t> m_CopyBuffer;
    uint32_t m_BlockSize;

    Thread m_Worker;
    Semaphore m_Wakeup;
    std::atomic<bool> m_WorkerStarted;
    std::atomic<bool> m_StopRequested;
    std::atomic<bool> m_Failed;
    bool m_Threaded;
    bool m_OutputComplete;
};

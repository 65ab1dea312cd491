#pragma once

// Reads one archive file of any of the four layouts: the header, blocks info and directory on
// Initialize, then positional reads from the uncompressed data stream. Compressed blocks are
// decoded on demand into a small cache shared by every reading thread; streamed blocks are
// decoded forward in 128 KiB windows, so an archive of any size is read with bounded memory. A
// read that wants a whole block that nobody has decoded gets it decoded straight into its buffer.
// Where the file system can map the file, whole LZ4 blocks are decoded straight from the mapping (no
// copy of the stored bytes); a block the file lost meanwhile (cut short) reads no bytes, as it
// does when read from the file.
//
// Reads may run on several threads at once. Until the directory is known (a legacy LZMA archive
// keeps it inside its stream), read from one thread at a time. MakeStorageUnused must not run
// while reads are in progress. Reference counted: it starts with one reference.
//
// Reads are served while the storage has a user. When the last user goes, the file stays open and
// the decoded blocks stay cached as long as the file at the archive's path is the one opened (same
// device, inode, size and modification time): the next user finds them again, and an archive
// replaced or rewritten meanwhile is opened afresh with an empty cache. The file kept open holds no
// read lock, so writers are not kept out while nobody reads. A file system that cannot tell files
// apart so gets its file closed and the cache emptied at once. Where the file system can watch the
// file and its path for changes, the next user compares the path's file only when the watch has
// seen something (or cannot vouch for it), so taking back an unchanged archive costs the read lock
// and one look at the watch.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageFormat.h"
#include "Runtime/VirtualFileSystem/FileChangeWatch.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

class FileAccessor;

// Results of Initialize.
enum ArchiveInitializeResult
{
    kArchiveInitializeOk = 0,
    kArchiveInitializeInvalid = -1,    // not an archive, or a damaged one
    kArchiveInitializeIncomplete = 1,  // cut short, or a table could not be decoded
};

class ArchiveStorageReader
{
public:
    typedef ArchiveStorageNode Node;

    ArchiveStorageReader();
    ArchiveStorageReader(const ArchiveStorageReader&) = delete;
    ArchiveStorageReader& operator=(const ArchiveStorageReader&) = delete;

    void Retain();                                   // one more reference
    void Release();                                  // one less; the last destroys the reader

    // Opens and reads the tables (ArchiveInitializeResult); the file stays open with one user
    // on success, and is closed on failure (its cache emptied).
    int  Initialize(const char* path);
    int  Initialize(const FileSystemEntry& entry);
    // Before Initialize: the file is still arriving (a converter's input), so blocks may end
    // beyond its current end; their reads come up short until the bytes are there.
    void SetIncrementalInput(bool incremental)      { m_IncrementalInput = incremental; }

    // Copies stream bytes from position; fewer at the stream's end. False when not initialised,
    // at or beyond the end, or when a block cannot be read or decoded.
    bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);

    // One more user; the first opens the file, or takes back the one kept open while unchanged.
    bool MakeStorageUsed();
    void MakeStorageUnused();                        // one less user

    bool     HasStreamedCompressedBlocks() const;    // some block is one compressed stream
    uint64_t GetUncompressedSize() const;            // length of the data stream; 0 before Initialize

    const ArchiveStorageHeader& GetHeader() const    { return m_Header; }
    const BlocksInfo&           GetBlocksInfo() const { return m_BlocksInfo; }
    const ArchiveNodeList&      GetNodes() const      { return m_Nodes; }
    bool                        IsDirectoryRead() const { return m_DirectoryRead.load(std::memory_order_acquire); }
    const TolvaStr&             GetMountPrefix() const { return m_MountPrefix; }
    void                        SetMountPrefix(const TolvaStr& prefix) { m_MountPrefix = prefix; }
    const char*                 GetPath() const       { return m_Entry.Path(); }
    uint64_t                    GetDataOffset() const { return m_DataOffset; }
    // Whole blocks decoded plus streamed blocks (re)started since construction.
    int                         GetBlockDecodeCount() const { return m_BlockDecodeCount.load(std::memory_order_relaxed); }
    bool                        IsStorageOpen() const;  // some user holds it: reads are served

private:
    struct CacheEntry;
    template<class T> friend void DeleteWithLabel(T* object, MemLabelId label);

    virtual ~ArchiveStorageReader();                 // only through Release

    int  ReadHeader();
    int  ReadCurrentLayout(ArchiveByteReader& reader);
    int  ReadLegacyLayout(ArchiveByteReader& reader, bool web);
    int  ReadArchiveLayout(ArchiveByteReader& reader);
    int  ReadBlocksInfoArea(uint64_t position);
    int  FinishTables();
    bool ReadFileBytes(uint64_t position, uint64_t count, dynamic_array<uint8_t>& bytes);

    bool ReadFromBlock(uint32_t block, uint64_t offset, uint64_t count, uint8_t* destination, uint64_t* copied);
    CacheEntry* FindCacheEntry(std::unique_lock<std::mutex>& lock, uint32_t block, uint64_t offset, bool streamed);
    int  AcquireCacheEntry(uint32_t block, uint64_t offset, CacheEntry** acquired);
    void AssignCacheEntry(CacheEntry& entry, uint32_t block);
    int  LoadWholeBlock(CacheEntry& entry, uint32_t block);
    // Decodes from the block's stored bytes in the mapping (MapStoredBlock), else from the file.
    int  DecodeBlock(uint32_t block, const uint8_t* mapped, uint8_t* destination, dynamic_array<uint8_t>& compressed);
    bool HasStoredBytes(uint32_t block);             // the block's stored bytes lie in the file as it is now
    // The block's stored bytes in the open file's mapping (made at the first call after an open);
    // null where the file cannot be mapped or does not hold them now.
    const uint8_t* MapStoredBlock(uint32_t block);
    bool HoldsStoredBytesNow(uint32_t block);        // the file's size now takes in the block's stored bytes
    bool IsBlockCached(uint32_t block);
    int  LoadNextChunk(CacheEntry& entry, uint32_t block);
    void FreeCache();
    void DropUser(bool mayKeepFile);
    bool IsKeptFileCurrent();                        // under m_FileMutex: the path still names the open file
    void CloseFile();                                // under m_FileMutex
    bool ReadStored(uint64_t position, uint64_t count, void* destination, uint64_t* bytesRead);
    // Under m_FileMutex: reads the open file at a file position.
    bool ReadAccessor(uint64_t position, uint64_t count, void* destination, uint64_t* actual);
    const Decompressor* GetDecompressor(int type);

    void GatherDirectory(uint64_t position, const uint8_t* bytes, uint64_t count);
    bool TakeGatheredDirectory(const uint8_t* bytes, size_t count);

    std::atomic<int> m_RefCount;
    ArchiveStorageHeader m_Header;
    BlocksInfo m_BlocksInfo;
    ArchiveNodeList m_Nodes;
    TolvaStr m_MountPrefix;
    std::atomic<bool> m_DirectoryRead;
    bool m_DirectoryGatheringFailed;
    dynamic_array<uint64_t> m_BlockUncompressedOffsets;
    dynamic_array<uint64_t> m_BlockCompressedOffsets;   // relative to m_DataOffset
    dynamic_array<uint8_t> m_GatheredDirectory;

    FileSystemEntry m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_AccessorPosition;                        // the open file's position when known, else all ones
    uint64_t m_FileSize;
    uint64_t m_DataOffset;
    uint64_t m_BlocksInfoEnd;                           // past the last byte the blocks-info area was read from
    std::atomic<int> m_UseCount;                        // changed under m_FileMutex; read by Read without it
    FileIdentity m_FileIdentity;                        // of the open file, when m_FileIdentified
    bool m_FileIdentified;
    FileChangeWatch m_FileWatch;                        // on the open file and its path, when its file system can
    // Of the open file's first m_MappingSize bytes, or null. Set under m_FileMutex (the size first);
    // a read that finds it set uses it without the lock, as no read runs while the file closes.
    std::atomic<const uint8_t*> m_Mapping;
    uint64_t m_MappingSize;
    bool m_MappingTried;                                // since the file was opened
    mutable Mutex m_FileMutex;                          // use count, the file and every accessor call
    bool m_SkipLegacyLengthField;
    bool m_IncrementalInput = false;

    std::mutex m_CacheMutex;                            // entry list, entry choice, stamps, busy, references
    std::condition_variable m_CacheFilled;              // a whole block finished filling
    std::vector<CacheEntry*> m_CacheEntries;
    uint32_t m_UseStampCounter;
    std::atomic<int> m_BlockDecodeCount;

    std::mutex m_DecompressorMutex;                     // making a decompressor; each is read without it once made
    std::atomic<Decompressor*> m_Decompressors[kCompressionLz4HC + 1];
};

// Reads a zero-ended string at the accessor's position 0 and tells whether it is one of the
// four signatures; the rest of the header is not checked.
bool IsArchiveFile(FileAccessor& accessor);

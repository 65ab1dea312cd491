#pragma once

// Writes an archive of the current layout ("TolvaFS", version 6; "TolvaWeb" with the web flag).
// Call Initialize, then BeginBlock or BeginStreamedBlock, then any mix of AddFile, AddData,
// AddNode and further BeginBlock calls, then Finalize. The data is cut into storage blocks of
// at most the block size and each is compressed on its own; a chunk that does not shrink is
// stored as it is (type 0). Finalize writes the blocks info with the directory and the header,
// and yields the CRC-32 of all data.
//
// Nothing half-written survives: when a step fails, or the creator is destroyed before
// Finalize succeeded, the archive file and its temporary file are deleted.
// One thread at a time; no locks.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageFormat.h"

#include <map>

class FileAccessor;

class ArchiveStorageCreator
{
public:
    typedef ArchiveStorageNode Node;
    // Makes the compressor of a type under a label, null when there is none.
    typedef Compressor* (*CompressorFactory)(CompressionType type, MemLabelId label);

    ArchiveStorageCreator();
    ~ArchiveStorageCreator();
    ArchiveStorageCreator(const ArchiveStorageCreator&) = delete;
    ArchiveStorageCreator& operator=(const ArchiveStorageCreator&) = delete;

    // Data tools may bring codecs the player lacks; the default is the compression front end.
    void SetCompressorFactory(CompressorFactory factory) { m_CompressorFactory = factory; }

    // Opens the archive (or, with the blocks info at the start, its ".tmp" data file).
    bool Initialize(const TolvaStr& path, bool blocksInfoAtStart, bool webSignature);
    // Closes the open block and begins one of at most blockSize uncompressed bytes per chunk.
    bool BeginBlock(uint32_t compressionType, uint32_t level, uint32_t blockSize);
    // Closes the open block and begins one compression stream (of at most 4 GiB - 1 per block).
    bool BeginStreamedBlock(uint32_t compressionType, uint32_t level);
    // Appends bytes to the data stream without making a node.
    bool AddData(const void* bytes, uint32_t count);
    // Records a directory entry; refuses duplicate paths, overlapping ranges and paths that
    // would leave the archive.
    bool AddNode(const TolvaStr& path, uint32_t flags, uint64_t offset, uint64_t size);
    // Appends a file (or, for a directory, an empty node with kNodeDirectory) as a new node.
    bool AddFile(const TolvaStr& sourcePath, const TolvaStr& nodePath, uint32_t flags);
    // Completes and closes the archive; crc (may be null) gets the CRC-32 of the data stream.
    bool Finalize(uint32_t* crc = nullptr);

    const ArchiveStorageHeader& GetHeader() const { return m_Header; }
    const ArchiveNodeList&      GetNodes() const  { return m_Nodes; }

private:
    bool SetupBlock(uint32_t compressionType, uint32_t level, uint32_t blockSize, bool streamed);
    bool Flush(bool final);
    bool FlushChunk(const uint8_t* bytes, size_t count);
    bool StreamCompress(const uint8_t* bytes, size_t count, bool final);
    bool StreamCompressPiece(const uint8_t* bytes, size_t count, bool final);
    bool WriteOut(const void* bytes, size_t count);
    bool WriteBlocksInfo();
    bool CopyTemporaryData();
    bool Fail(const TolvaStr& message);
    void ReleaseCompressor();
    void CloseAndDelete();
    bool IsStreamed() const { return (m_CurrentBlock.flags & kBlockStreamed) != 0; }
    uint64_t StreamPosition() const { return m_UncompressedTotal + m_Pending.size(); }

    TolvaStr m_Path;
    TolvaStr m_WritePath;                      // the temporary data file, or the archive itself
    bool m_BlocksInfoAtStart;
    FileAccessor* m_Accessor;
    uint64_t m_WritePosition;
    std::map<TolvaStr, size_t> m_NodeNames;
    ArchiveStorageHeader m_Header;
    BlocksInfo m_BlocksInfo;
    ArchiveNodeList m_Nodes;
    uint64_t m_UncompressedTotal;
    uint64_t m_CompressedTotal;
    uint32_t m_Crc;
    uint32_t m_CompressionLevel;
    uint32_t m_BlockSize;
    CompressorFactory m_CompressorFactory;
    Compressor* m_Compressor;
    void* m_StreamState;
    dynamic_array<uint8_t> m_Pending;
    dynamic_array<uint8_t> m_CompressedBuffer;
    StorageBlock m_CurrentBlock;
    bool m_BlockOpen;
    bool m_Finalized;
};

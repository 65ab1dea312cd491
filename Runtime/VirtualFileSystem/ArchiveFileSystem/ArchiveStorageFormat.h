#pragma once

// The archive storage layout: a header, the blocks info (one StorageBlock per stored block) and
// the directory (one node per packed file), then the block data. Every integer is big-endian,
// strings end with one zero byte, nothing is padded.
//
// Stored sizes and counts come from outside input, so every parse here is bounded: strings have
// a maximum length, counts must fit the bytes that follow, node ranges must lie inside the data
// stream and node paths must stay inside the archive.

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The four signatures. Only the first is written (the second with the web flag).
extern const char kArchiveSignature[];        // "TolvaFS": the current layout
extern const char kArchiveSignatureWeb[];     // "TolvaWeb": legacy LZMA layout, or current with flag 0x100
extern const char kArchiveSignatureRaw[];     // "TolvaRaw": legacy uncompressed layout
extern const char kArchiveSignatureArchive[]; // "TolvaArchive": older layout with block tables

enum ArchiveHeaderFlags : uint32_t
{
    kHeaderCompressionMask = 0x3F,     // compression type of the blocks-info area
    kHeaderDirectoryWithBlocks = 0x40, // the directory follows the blocks info
    kHeaderBlocksInfoAtEnd = 0x80,     // the blocks-info area is the last thing in the file
    kHeaderWebSignature = 0x100,       // current layout under the "TolvaWeb" signature
    kHeaderFirstUndefinedFlag = 0x200, // this bit and every one above make a header invalid
};

enum StorageBlockFlags : uint16_t
{
    kBlockCompressionMask = 0x3F,
    kBlockStreamed = 0x40, // one continuous compression stream, decoded piece by piece
};

enum ArchiveNodeFlags : uint32_t
{
    kNodeDirectory = 0x1,      // stands for a directory, has no data
    kNodeSerializedFile = 0x4, // holds a serialized file
};

const uint32_t kArchiveVersion = 6;                   // written; read: 0 to 6
const uint32_t kArchiveLegacyArchiveVersion = 5;      // the only "TolvaArchive" version
const uint32_t kArchiveStreamChunkSize = 0x20000;     // window and read size of streamed blocks
const uint32_t kArchiveMaxStreamedBlockSize = 0xFFFFFFFFu;
// Bounds on stored values (none of them limits an archive this engine writes):
const size_t   kArchiveMaxHeaderStringLength = 255;        // engine version and revision texts
const size_t   kArchiveMaxNodePathLength = 1039;           // a node path must fit a file-system entry
const uint32_t kArchiveMaxBlocksInfoSize = 64u << 20;      // decoded blocks-info area (millions of entries)
const uint32_t kArchiveMaxWholeBlockSize = 256u << 20;     // a compressed block decoded at once

struct ArchiveStorageHeader
{
    TolvaStr signature = kArchiveSignature;
    uint32_t version = kArchiveVersion;
    TolvaStr engineVersion = "5.x.x";
    TolvaStr engineRevision = "5.3.2p1";
    uint64_t size = 0;                        // whole file
    uint32_t compressedBlocksInfoSize = 0;    // stored bytes of the blocks-info area
    uint32_t uncompressedBlocksInfoSize = 0;  // its bytes after decoding
    uint32_t flags = 0;                       // ArchiveHeaderFlags
};

struct StorageBlock
{
    uint32_t uncompressedSize; // bytes it adds to the data stream
    uint32_t compressedSize;   // bytes it takes in the file
    uint16_t flags;            // compression type and kBlockStreamed
};

struct BlocksInfo
{
    uint8_t uncompressedDataHash[16] = {}; // written as zeros, never read
    dynamic_array<StorageBlock> storageBlocks;
};

struct ArchiveStorageNode
{
    uint64_t offset; // first byte in the data stream
    uint64_t size;
    uint32_t flags;  // ArchiveNodeFlags and whatever else the writer was given
    TolvaStr path;   // unique within the archive
};
typedef std::vector<ArchiveStorageNode, stl_allocator<ArchiveStorageNode, MemLabelIdentifier_File>> ArchiveNodeList;

// Outcome of a bounded parse: the bytes ran out (the file may be incomplete) or they are wrong.
enum ArchiveParseResult
{
    kArchiveParseOk = 0,
    kArchiveParseInvalid = -1,
    kArchiveParseIncomplete = 1,
};

// Reads big-endian values from a byte range without ever passing its end. A read beyond the end
// marks the reader truncated; a string longer than allowed marks it invalid. Either way every
// later read fails.
class ArchiveByteReader
{
public:
    ArchiveByteReader(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size) {}

    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadU64(uint64_t& value);
    bool ReadBytes(void* destination, size_t count);
    bool Skip(size_t count);
    // A zero-ended string of at most maxLength characters.
    bool ReadString(TolvaStr& text, size_t maxLength);

    size_t Position() const  { return m_Position; }
    size_t Remaining() const { return m_Size - m_Position; }
    bool   Failed() const    { return m_Result != kArchiveParseOk; }
    ArchiveParseResult Result() const { return m_Result; }
    void   MarkInvalid()     { m_Result = kArchiveParseInvalid; }

private:
    bool Take(size_t count, const uint8_t** bytes);

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    ArchiveParseResult m_Result = kArchiveParseOk;
};

// Appends big-endian values to a byte array.
void AppendU16(dynamic_array<uint8_t>& out, uint16_t value);
void AppendU32(dynamic_array<uint8_t>& out, uint32_t value);
void AppendU64(dynamic_array<uint8_t>& out, uint64_t value);
void AppendBytes(dynamic_array<uint8_t>& out, const void* bytes, size_t count);
void AppendString(dynamic_array<uint8_t>& out, const TolvaStr& text); // with its terminator

// Whether text is one of the four signatures.
bool IsArchiveSignature(const TolvaStr& text);
// Bytes before the blocks info or the data: the two texts, 26, and the signature with its
// terminator (10 under the web flag, one byte more than written).
uint64_t GetArchiveHeaderLength(const ArchiveStorageHeader& header);
// Where the blocks-info area starts; false when it cannot be known (at the end with size 0) or
// the stored sizes contradict each other.
bool GetArchiveBlocksInfoPosition(const ArchiveStorageHeader& header, uint64_t& position);
// The current-layout header as stored.
void SerializeArchiveHeader(const ArchiveStorageHeader& header, dynamic_array<uint8_t>& out);
// Bytes of the blocks info and directory: 10 × (blocks + 2) + 4 + Σ (21 + path length).
uint64_t GetArchiveBlocksInfoSize(size_t blockCount, const ArchiveNodeList& nodes);
// The blocks info followed by the directory, as stored.
void SerializeArchiveBlocksInfo(const BlocksInfo& blocksInfo, const ArchiveNodeList& nodes, dynamic_array<uint8_t>& out);

// The rest of a current-layout header after its signature.
ArchiveParseResult ParseArchiveHeaderFields(ArchiveByteReader& reader, ArchiveStorageHeader& header);
// The blocks info: hash, count and the blocks (the count must fit the bytes that follow).
ArchiveParseResult ParseArchiveBlocksInfo(ArchiveByteReader& reader, BlocksInfo& blocksInfo);
// The current directory form: count, then offset, size, flags and path per node.
ArchiveParseResult ParseArchiveDirectory(ArchiveByteReader& reader, ArchiveNodeList& nodes);
// The legacy directory form: count, then path, 32-bit offset and size per node; the
// serialized-file flag follows from each path's extension.
ArchiveParseResult ParseLegacyArchiveDirectory(ArchiveByteReader& reader, ArchiveNodeList& nodes);

// A path a node may carry: non-empty, at most kArchiveMaxNodePathLength characters, relative,
// and no component (split at "/" or "\") equal to "..". NUL cannot occur: paths are zero-ended.
bool IsSafeArchiveNodePath(const TolvaStr& path);
// Legacy nodes: a serialized file has no extension, or exactly "assets" or "sharedAssets".
bool IsLegacySerializedFilePath(const TolvaStr& path);
// Whether every node lies inside a data stream of that length and has a safe path.
bool AreArchiveNodesInside(const ArchiveNodeList& nodes, uint64_t streamLength);

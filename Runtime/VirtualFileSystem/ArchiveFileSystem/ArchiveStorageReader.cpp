/*
 * Serves ranges of an archive's decoded data stream out of a file of consecutive stored blocks.
 * Initialize opens the file and parses one of several header layouts into block and node tables;
 * FinishTables turns the block sizes into running offsets, which Read searches. Read splits a
 * request by block and copies plain bytes from the file, decodes a whole block into the caller's
 * buffer, or goes through shared cache entries. m_FileMutex guards the open file and m_CacheMutex
 * the cache entries, while the block tables have no lock, so Initialize must end before reads
 * begin. Reads also need a user counted by MakeStorageUsed.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/CachedBytesCopy.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/MappedBytesGuard.h"

#include <algorithm>
#include <cstring>

namespace
{
// Enough for every fixed header field and two texts of the longest allowed length.
const uint64_t kHeaderPrefixBytes = 4096;
// Longest signature text accepted. IsArchiveFile reads 16 bytes, one more than this.
const size_t kMaxSignatureLength = 15;
// A legacy web archive keeps an 8-byte field behind its 5 LZMA property bytes.
const uint64_t kLegacyLengthFieldPosition = 5;
const uint64_t kLegacyLengthFieldSize = 8;
// These bytes are skipped in both older layouts; nothing here compares them with the data.
const uint64_t kLegacyHashBytes = 16;
// Equals no position a read can ask for, so the next read after it names its position explicitly
// instead of going on from the last one.
const uint64_t kUnknownPosition = ~uint64_t(0);

// Sizes a byte buffer for count bytes; false when the memory cannot be had.
bool SizeBuffer(dynamic_array<uint8_t>& bytes, uint64_t count)
{
    // Checked before the cast, which would cut a larger count short where size_t has 32 bits.
    if (count > 0xFFFFFFFFu)
        return false;
    // The bytes hold garbage until the caller fills them, so a failed or short read must not be
    // taken for data.
    bytes.resize_uninitialized(static_cast<size_t>(count));
    // An empty buffer may have a null pointer and still counts as success.
    return count == 0 || bytes.data() != nullptr;
}
}

// One reusable slot of the decoded-block cache. For a block decoded at once the window is the
// whole block, shared by any number of readers; for a streamed block it is a piece that moves
// forward and belongs to one reader at a time. The slot is claimed and given back under
// m_CacheMutex, but its data is filled without that lock, while busy keeps other readers away.
struct ArchiveStorageReader::CacheEntry
{
    // -1 matches no block; a failed load sets it so that waiting readers notice.
    int blockIndex = -1;
    uint32_t windowStart = 0;          // stream position inside the block of data[0]
    dynamic_array<uint8_t> data{kMemFile}; // the window; its size is the window length
    // Readers using the entry or waiting for it to be filled. Above zero, the entry is not handed
    // to another block.
    int refCount = 0;
    bool busy = false;                 // being filled, or a streamed window owned by one reader
    // Grows with each use; the idle entry with the smallest stamp is reused first.
    uint32_t useStamp = 0;
    void* streamState = nullptr;
    int streamType = 0;                // compression type that owns streamState
    dynamic_array<uint8_t> compressed{kMemFile};
    // Bytes of the compressed buffer already decoded, counted from the start of that buffer.
    uint32_t compressedConsumed = 0;
    // Stored bytes of the block fetched so far over all chunks, so it is also where the next chunk
    // starts.
    uint32_t compressedRead = 0;
};

// The count starts at 1 for the creator, whose Release then deletes the object if nobody else
// retained it. No file is opened here.
ArchiveStorageReader::ArchiveStorageReader()
    : m_RefCount(1)
    , m_DirectoryRead(false)
    , m_DirectoryGatheringFailed(false)
    , m_BlockUncompressedOffsets(kMemFile)
    , m_BlockCompressedOffsets(kMemFile)
    , m_GatheredDirectory(kMemFile)
    , m_Accessor(nullptr)
    , m_AccessorPosition(kUnknownPosition)
    , m_FileSize(0)
    , m_DataOffset(0)
    , m_BlocksInfoEnd(0)
    , m_UseCount(0)
    , m_FileIdentified(false)
    , m_Mapping(nullptr)
    , m_MappingSize(0)
    , m_MappingTried(false)
    , m_SkipLegacyLengthField(false)
    , m_UseStampCounter(0)
    , m_BlockDecodeCount(0)
    , m_Decompressors()
{
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    {
        Mutex::AutoLock lock(m_FileMutex);
        CloseFile();
        m_UseCount.store(0, std::memory_order_relaxed);
    }
    // Must come before the decompressors are deleted, because open stream states are ended through
    // them.
    FreeCache();
    for (std::atomic<Decompressor*>& made : m_Decompressors)
    {
        if (Decompressor* decompressor = made.load(std::memory_order_relaxed))
            TOLVA_DELETE(decompressor, kMemFile);
    }
}

void ArchiveStorageReader::Retain()
{
    // Relaxed is enough: the caller already holds a reference, so the object cannot go away during
    // the call.
    m_RefCount.fetch_add(1, std::memory_order_relaxed);
}

void ArchiveStorageReader::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire and release ordering makes what other threads wrote before their own Release
    // visible to the deletion.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVA_DELETE(this, kMemFile);
}

int ArchiveStorageReader::Initialize(const char* path)
{
    return Initialize(FileSystemEntry(path));
}

// On success the reader keeps the one user counted here, so Read works at once and
// MakeStorageUnused balances it. On any failure that user is dropped again. An incomplete archive
// gets no message here, unlike an invalid one.
int ArchiveStorageReader::Initialize(const FileSystemEntry& entry)
{
    m_Entry = entry;
    if (!MakeStorageUsed())
    {
        ErrorString(Format("Unable to open archive file: %s", m_Entry.Path()).c_str());
        return kArchiveInitializeInvalid;
    }
    {
        Mutex::AutoLock lock(m_FileMutex);
        // The size is taken once, and the header and table checks all measure against this value.
        m_FileSize = m_Accessor->Size();
    }
    const int result = ReadHeader();
    if (result == kArchiveInitializeInvalid)
        ErrorString(Format("Unable to read header from archive file: %s", m_Entry.Path()).c_str());
    if (result != kArchiveInitializeOk)
    {
        // With empty offset tables GetUncompressedSize is 0, so Read refuses every position.
        m_BlockUncompressedOffsets.clear();
        m_BlockCompressedOffsets.clear();
        m_Nodes.clear();
        m_DirectoryRead.store(false, std::memory_order_release);
        // The file is not kept open for a later user, since the reader has no tables to serve it
        // with.
        DropUser(false);
    }
    return result;
}

// All or nothing: fewer bytes than asked for count as a failure, and the buffer's content is then
// meaningless. It takes m_FileMutex itself, so the caller must not hold it.
bool ArchiveStorageReader::ReadFileBytes(uint64_t position, uint64_t count, dynamic_array<uint8_t>& bytes)
{
    if (!SizeBuffer(bytes, count))
        return false;
    uint64_t actual = 0;
    Mutex::AutoLock lock(m_FileMutex);
    return m_Accessor != nullptr && ReadAccessor(position, count, bytes.data(), &actual) && actual == count;
}

// The caller holds m_FileMutex and has checked that m_Accessor is set, because the file position
// is shared by all readers.
bool ArchiveStorageReader::ReadAccessor(uint64_t position, uint64_t count, void* destination, uint64_t* actual)
{
    // Blocks are mostly read in their order, each where the last ended: such a read needs no seek.
    const bool read = position == m_AccessorPosition ? m_Accessor->Read(count, destination, actual)
                                                     : m_Accessor->Read(position, count, destination, actual);
    // Advances by what was really read: 1000 bytes read at 4096 leave 5096, and a read at 5096
    // then goes on without a seek. After a failure the position is unknown, so the next read names
    // its own.
    m_AccessorPosition = read ? position + *actual : kUnknownPosition;
    return read;
}

// Chooses the layout by the signature at the start of the file. The prefix read here is enough for
// the fixed fields; tables beyond it are fetched by the layout methods.
int ArchiveStorageReader::ReadHeader()
{
    dynamic_array<uint8_t> prefix(kMemTempAlloc);
    if (!ReadFileBytes(0, std::min(m_FileSize, kHeaderPrefixBytes), prefix))
        return kArchiveInitializeIncomplete;
    ArchiveByteReader reader(prefix.data(), prefix.size());
    TolvaStr signature;
    if (!reader.ReadString(signature, kMaxSignatureLength))
        return reader.Result();
    if (!IsArchiveSignature(signature))
        return kArchiveInitializeInvalid;
    m_Header.signature = signature;

    if (signature == kArchiveSignatureArchive)
        return ReadArchiveLayout(reader);
    if (signature == kArchiveSignatureRaw)
        return ReadLegacyLayout(reader, false);
    if (signature == kArchiveSignatureWeb)
    {
        // A copy, so looking at the version does not move the reader: both layouts that may follow
        // read the version themselves from the same place.
        ArchiveByteReader peek = reader;
        uint32_t version = 0;
        if (!peek.ReadU32(version))
            return peek.Result();
        if (version != kArchiveVersion)
            return ReadLegacyLayout(reader, true);
        // This signature also occurs with the current layout. Replacing it keeps GatherDirectory,
        // which works on the web and raw signatures, from treating the archive as a legacy one.
        m_Header.signature = kArchiveSignature;
    }
    return ReadCurrentLayout(reader);
}

int ArchiveStorageReader::ReadCurrentLayout(ArchiveByteReader& reader)
{
    const ArchiveParseResult parsed = ParseArchiveHeaderFields(reader, m_Header);
    if (parsed != kArchiveParseOk)
        return parsed;
    // Checked before ReadBlocksInfoArea allocates buffers by these sizes, so a bad header cannot
    // ask for more than kArchiveMaxBlocksInfoSize.
    if (m_Header.version > kArchiveVersion || m_Header.compressedBlocksInfoSize > m_Header.uncompressedBlocksInfoSize ||
        m_Header.flags >= kHeaderFirstUndefinedFlag || m_Header.uncompressedBlocksInfoSize > kArchiveMaxBlocksInfoSize)
        return kArchiveInitializeInvalid;

    uint64_t blocksInfoPosition = 0;
    if (!GetArchiveBlocksInfoPosition(m_Header, blocksInfoPosition))
        return m_Header.size == 0 ? kArchiveInitializeIncomplete : kArchiveInitializeInvalid;
    const int result = ReadBlocksInfoArea(blocksInfoPosition);
    if (result != kArchiveInitializeOk)
        return result;

    // Data follows the header, and the tables too unless they are at the end. With a header of 64
    // bytes and 200 bytes of stored tables, data starts at 264, or at 64 when the tables are at
    // the end.
    m_DataOffset = GetArchiveHeaderLength(m_Header);
    if ((m_Header.flags & kHeaderBlocksInfoAtEnd) == 0)
        m_DataOffset += m_Header.compressedBlocksInfoSize;
    return FinishTables();
}

// Reads the tables, decodes them if needed, and parses the blocks and, where the flag says so, the
// directory behind them. Data that is too short or does not decode gives incomplete rather than
// invalid.
int ArchiveStorageReader::ReadBlocksInfoArea(uint64_t position)
{
    const uint32_t storedSize = m_Header.compressedBlocksInfoSize;
    const uint32_t decodedSize = m_Header.uncompressedBlocksInfoSize;
    const int type = m_Header.flags & kHeaderCompressionMask;
    // Must come first: the size checks below subtract position from m_FileSize, which would wrap
    // for a position past the end.
    if (position > m_FileSize)
        return kArchiveInitializeIncomplete;

    // An uncompressed area is read at its decoded size, whatever the stored size says.
    m_BlocksInfoEnd = position + (type == kCompressionNone ? decodedSize : storedSize);
    dynamic_array<uint8_t> area(kMemTempAlloc);
    if (type == kCompressionNone)
    {
        if (decodedSize > m_FileSize - position || !ReadFileBytes(position, decodedSize, area))
            return kArchiveInitializeIncomplete;
    }
    else
    {
        const Decompressor* decompressor = GetDecompressor(type);
        if (decompressor == nullptr)
            return kArchiveInitializeInvalid;
        dynamic_array<uint8_t> stored(kMemTempAlloc);
        if (storedSize > m_FileSize - position || !ReadFileBytes(position, storedSize, stored) || !SizeBuffer(area, decodedSize))
            return kArchiveInitializeIncomplete;
        // Both counts go in as the room available and come back as the amount used. Output shorter
        // than declared is refused, as the tables would be cut off.
        uint32_t consumed = storedSize;
        uint32_t produced = decodedSize;
        if (!decompressor->Decompress(stored.data(), &consumed, area.data(), &produced) || produced != decodedSize)
            return kArchiveInitializeIncomplete;
    }

    ArchiveByteReader reader(area.data(), area.size());
    if (ParseArchiveBlocksInfo(reader, m_BlocksInfo) != kArchiveParseOk)
        return kArchiveInitializeIncomplete;
    if (m_Header.flags & kHeaderDirectoryWithBlocks)
    {
        // Goes on with the same reader, which stands right behind the block table.
        const ArchiveParseResult parsed = ParseArchiveDirectory(reader, m_Nodes);
        if (parsed == kArchiveParseInvalid)
            return kArchiveInitializeInvalid;
        if (parsed != kArchiveParseOk)
            return kArchiveInitializeIncomplete;
        // Set only after m_Nodes is filled and with release ordering, so a thread that loads the
        // flag with acquire ordering also sees the nodes.
        m_DirectoryRead.store(true, std::memory_order_release);
    }
    return kArchiveInitializeOk;
}

// Treats all the data as one streamed block. Without compression the directory can be parsed from
// the file here; in a web archive it lies inside the LZMA data, so m_Nodes stays empty until
// GatherDirectory has seen enough decoded bytes.
int ArchiveStorageReader::ReadLegacyLayout(ArchiveByteReader& reader, bool web)
{
    uint32_t version = 0, headerLength = 0, requiredPairs = 0, pairCount = 0;
    TolvaStr versionText, revisionText;
    // The reads and skips of this run are not checked one by one; Failed answers for all of them
    // before any value is used.
    reader.ReadU32(version);
    reader.ReadString(versionText, kArchiveMaxHeaderStringLength);
    reader.ReadString(revisionText, kArchiveMaxHeaderStringLength);
    // From version 4 on, 16 + 4 = 20 more bytes stand before the fields that follow.
    if (version >= 4)
        reader.Skip(kLegacyHashBytes + 4);
    reader.Skip(4);
    reader.ReadU32(headerLength);
    reader.ReadU32(requiredPairs);
    reader.ReadU32(pairCount);
    if (reader.Failed())
        return reader.Result();
    if (requiredPairs > pairCount)
        return kArchiveInitializeIncomplete;
    if (pairCount == 0)
        return kArchiveInitializeInvalid;
    m_Header.version = version;
    m_Header.engineVersion = versionText;
    m_Header.engineRevision = revisionText;

    // Only the last size pair counts; it may lie beyond the prefix read so far.
    const uint64_t lastPair = reader.Position() + uint64_t(pairCount - 1) * 8;
    dynamic_array<uint8_t> pair(kMemTempAlloc);
    // Pairs take 8 bytes each: with the reader at 60 and 3 pairs, the last is at 60 + 2 * 8 = 76.
    // The first test keeps the subtraction in the second from wrapping.
    if (lastPair > m_FileSize || m_FileSize - lastPair < 8 || !ReadFileBytes(lastPair, 8, pair))
        return kArchiveInitializeIncomplete;
    ArchiveByteReader pairReader(pair.data(), pair.size());
    StorageBlock block;
    pairReader.ReadU32(block.compressedSize);
    pairReader.ReadU32(block.uncompressedSize);
    // Marked as streamed, so the block is decoded in chunks and FinishTables does not hold it to
    // the limit for blocks decoded at once.
    block.flags = static_cast<uint16_t>((web ? kCompressionLzma : kCompressionNone) | kBlockStreamed);
    if (web && block.compressedSize > kLegacyLengthFieldSize)
    {
        // The stored size counts the 8-byte field, which is not LZMA data: 1000 stored bytes leave
        // 992 for the decoder. ReadStored jumps over the field whenever the flag below is set.
        block.compressedSize -= kLegacyLengthFieldSize;
        m_SkipLegacyLengthField = true;
    }
    m_BlocksInfo.storageBlocks.clear();
    m_BlocksInfo.storageBlocks.push_back(block);
    m_DataOffset = headerLength;

    if (!web)
    {
        // Uncompressed: the directory lies at the start of the data, straight in the file.
        if (m_DataOffset > m_FileSize)
            return kArchiveInitializeIncomplete;
        // The directory's length is not known beforehand, so as much is read as the file, the
        // block and the table limit allow, and the parser stops where it ends.
        const uint64_t available = std::min<uint64_t>({m_FileSize - m_DataOffset, block.uncompressedSize, kArchiveMaxBlocksInfoSize});
        dynamic_array<uint8_t> directory(kMemTempAlloc);
        if (!ReadFileBytes(m_DataOffset, available, directory))
            return kArchiveInitializeIncomplete;
        ArchiveByteReader directoryReader(directory.data(), directory.size());
        const ArchiveParseResult parsed = ParseLegacyArchiveDirectory(directoryReader, m_Nodes);
        if (parsed != kArchiveParseOk)
            return parsed;
        m_DirectoryRead.store(true, std::memory_order_release);
    }
    return FinishTables();
}

// The start of the file holds only the position of the real header. That header gives the distance
// to the tables, which hold the data offset, the directory and then the block positions, in this
// order.
int ArchiveStorageReader::ReadArchiveLayout(ArchiveByteReader& reader)
{
    uint64_t headerPosition = 0;
    if (!reader.ReadU64(headerPosition))
        return reader.Result();
    if (headerPosition >= m_FileSize)
        return kArchiveInitializeIncomplete;
    dynamic_array<uint8_t> header(kMemTempAlloc);
    if (!ReadFileBytes(headerPosition, std::min(m_FileSize - headerPosition, kHeaderPrefixBytes), header))
        return kArchiveInitializeIncomplete;
    ArchiveByteReader headerReader(header.data(), header.size());
    uint32_t version = 0, distance = 0;
    if (!headerReader.ReadU32(version))
        return headerReader.Result();
    if (version != kArchiveLegacyArchiveVersion)
        return kArchiveInitializeInvalid;
    headerReader.ReadString(m_Header.engineVersion, kArchiveMaxHeaderStringLength);
    headerReader.ReadString(m_Header.engineRevision, kArchiveMaxHeaderStringLength);
    headerReader.Skip(kLegacyHashBytes + 8);
    headerReader.ReadU32(distance);
    if (headerReader.Failed())
        return headerReader.Result();
    m_Header.version = version;
    m_Header.flags = kHeaderDirectoryWithBlocks;

    const uint64_t tablesPosition = headerPosition + distance;
    if (tablesPosition >= m_FileSize)
        return kArchiveInitializeIncomplete;
    dynamic_array<uint8_t> tables(kMemTempAlloc);
    if (!ReadFileBytes(tablesPosition, std::min<uint64_t>(m_FileSize - tablesPosition, kArchiveMaxBlocksInfoSize), tables))
        return kArchiveInitializeIncomplete;
    ArchiveByteReader tableReader(tables.data(), tables.size());
    uint32_t dataOffset = 0, blockCount = 0;
    if (!tableReader.ReadU32(dataOffset))
        return tableReader.Result();
    const ArchiveParseResult parsed = ParseArchiveDirectory(tableReader, m_Nodes);
    if (parsed != kArchiveParseOk)
        return parsed;
    if (!tableReader.ReadU32(blockCount))
        return tableReader.Result();
    // B + 1 running stream positions (8 bytes) and B + 1 compressed entries (16 bytes).
    if (blockCount >= tableReader.Remaining() / 24)
        return kArchiveInitializeIncomplete;
    dynamic_array<uint64_t> streamPositions(blockCount + 1, kMemTempAlloc);
    for (uint64_t& position : streamPositions)
        tableReader.ReadU64(position);
    // FinishTables rebuilds the positions from the sizes alone, starting at 0, so a table with
    // another start could not be represented.
    if (streamPositions[0] != 0)
        return kArchiveInitializeInvalid;
    m_BlocksInfo.storageBlocks.resize_uninitialized(blockCount);
    uint64_t previousFilePosition = 0;
    // Sizes are differences of neighbouring positions, hence one round more than there are blocks.
    // Stream positions 0, 100, 250 give blocks of 100 and 150 bytes; file positions 0, 60, 130
    // give stored sizes 60 and 70. The last entry only closes the last block, and its type is
    // ignored.
    for (uint32_t i = 0; i <= blockCount; ++i)
    {
        uint64_t filePosition = 0;
        uint32_t type = 0, word = 0;
        tableReader.ReadU64(filePosition);
        tableReader.ReadU32(type);
        tableReader.ReadU32(word);
        if (i < blockCount)
        {
            StorageBlock& block = m_BlocksInfo.storageBlocks[i];
            const uint64_t uncompressed = streamPositions[i + 1] - streamPositions[i];
            // The difference above wraps if the positions go backwards; this test refuses it
            // before the value is used.
            if (streamPositions[i + 1] < streamPositions[i] || uncompressed > 0xFFFFFFFFu)
                return kArchiveInitializeInvalid;
            block.uncompressedSize = static_cast<uint32_t>(uncompressed);
            block.flags = static_cast<uint16_t>((type & kBlockCompressionMask) | ((word & 1) ? kBlockStreamed : 0));
        }
        // A block's stored size is known only once the next entry has been read, so each round
        // completes the block before it.
        if (i > 0)
        {
            const uint64_t stored = filePosition - previousFilePosition;
            if (filePosition < previousFilePosition || stored > 0xFFFFFFFFu)
                return kArchiveInitializeInvalid;
            m_BlocksInfo.storageBlocks[i - 1].compressedSize = static_cast<uint32_t>(stored);
        }
        previousFilePosition = filePosition;
    }
    if (tableReader.Failed())
        return tableReader.Result();
    m_DataOffset = dataOffset;
    m_DirectoryRead.store(true, std::memory_order_release);
    return FinishTables();
}

// Common end of all the layouts: builds the running offsets and then checks the tables against the
// file, the declared size and the nodes. Each offset table has one entry more than there are
// blocks, the last being the total: sizes 100 and 50 give 0, 100, 150.
int ArchiveStorageReader::FinishTables()
{
    const dynamic_array<StorageBlock>& blocks = m_BlocksInfo.storageBlocks;
    m_BlockUncompressedOffsets.resize_uninitialized(blocks.size() + 1);
    m_BlockCompressedOffsets.resize_uninitialized(blocks.size() + 1);
    m_BlockUncompressedOffsets[0] = 0;
    m_BlockCompressedOffsets[0] = 0;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const StorageBlock& block = blocks[i];
        // A block that is not streamed and has equal sizes is stored as it is. ReadFromBlock then
        // reads it from the file without a buffer for the whole block, so the limit does not apply
        // to it.
        const bool decodedWhole = (block.flags & kBlockStreamed) == 0 && (block.flags & kBlockCompressionMask) != 0 &&
                                  block.compressedSize != block.uncompressedSize;
        if (decodedWhole && block.uncompressedSize > kArchiveMaxWholeBlockSize)
        {
            ErrorString(Format("Archive file %s: block %zu holds %u bytes, more than %u that can be decoded at once",
                               m_Entry.Path(), i, block.uncompressedSize, kArchiveMaxWholeBlockSize).c_str());
            return kArchiveInitializeInvalid;
        }
        m_BlockUncompressedOffsets[i + 1] = m_BlockUncompressedOffsets[i] + block.uncompressedSize;
        m_BlockCompressedOffsets[i + 1] = m_BlockCompressedOffsets[i] + block.compressedSize;
    }

    // Every stored byte must lie in the file before anything is read from it, unless the file is
    // still arriving.
    const uint64_t storedEnd = m_BlockCompressedOffsets[blocks.size()] + (m_SkipLegacyLengthField ? kLegacyLengthFieldSize : 0);
    if (!m_IncrementalInput && (m_DataOffset > m_FileSize || storedEnd > m_FileSize - m_DataOffset))
        return kArchiveInitializeIncomplete;
    // The size an archive declares is what a copy of it keeps: it must hold the header, the
    // tables and every block (checked while the file is still arriving too).
    if (m_Header.size != 0)
    {
        // With a 64-byte header, 200 bytes of tables and 1000 stored bytes the result is 1264
        // either way: 264 + 1000 with the tables in front, 64 + 1000 + 200 with them at the end.
        const uint64_t needed = std::max(m_BlocksInfoEnd, m_DataOffset + storedEnd +
                                         ((m_Header.flags & kHeaderBlocksInfoAtEnd) ? m_Header.compressedBlocksInfoSize : 0));
        if (needed > m_Header.size)
        {
            ErrorString(Format("Archive file %s declares a size of %llu bytes, but its header, tables and blocks take %llu",
                               m_Entry.Path(), static_cast<unsigned long long>(m_Header.size),
                               static_cast<unsigned long long>(needed)).c_str());
            return kArchiveInitializeInvalid;
        }
    }
    // A web archive in the legacy layout has no nodes yet at this point; TakeGatheredDirectory
    // makes the same check once they are read.
    if (!AreArchiveNodesInside(m_Nodes, GetUncompressedSize()))
    {
        ErrorString(Format("Archive file %s has a node outside its data or with a path that leaves the archive",
                           m_Entry.Path()).c_str());
        return kArchiveInitializeInvalid;
    }
    return kArchiveInitializeOk;
}

bool ArchiveStorageReader::HasStreamedCompressedBlocks() const
{
    for (const StorageBlock& block : m_BlocksInfo.storageBlocks)
    {
        // Plain blocks do not count even when marked as streamed, because ReadFromBlock takes them
        // straight from the file.
        if ((block.flags & kBlockCompressionMask) != 0 && (block.flags & kBlockStreamed) != 0)
            return true;
    }
    return false;
}

uint64_t ArchiveStorageReader::GetUncompressedSize() const
{
    return m_BlockUncompressedOffsets.empty() ? 0 : m_BlockUncompressedOffsets.back();
}

bool ArchiveStorageReader::IsStorageOpen() const
{
    return m_UseCount.load(std::memory_order_acquire) > 0;
}

// Counts one more user. The first one opens the file, or goes on with the file kept from earlier
// if it has not changed. On failure the count stays as it was, so only a successful call is to be
// balanced by MakeStorageUnused.
bool ArchiveStorageReader::MakeStorageUsed()
{
    Mutex::AutoLock lock(m_FileMutex);
    const int users = m_UseCount.load(std::memory_order_relaxed);
    if (users == 0)
    {
        if (m_Accessor != nullptr && !IsKeptFileCurrent())
        {
            // Without a user no read runs, so the cache is emptied before anyone reads again.
            CloseFile();
            // m_CacheMutex is taken here while m_FileMutex is held. Code holding m_CacheMutex must
            // therefore never take m_FileMutex, or two threads could block each other;
            // AcquireCacheEntry loads its block outside the cache lock for this reason too.
            FreeCache();
        }
        if (m_Accessor == nullptr)
        {
            FileAccessor* accessor = TOLVA_NEW(FileAccessor, kMemFile)();
            if (!accessor->Open(m_Entry, kReadPermission))
            {
                TOLVA_DELETE(accessor, kMemFile);
                return false;
            }
            m_Accessor = accessor;
            m_AccessorPosition = kUnknownPosition;
            // IsKeptFileCurrent compares this identity later. A file that cannot be identified is
            // never kept open without users.
            m_FileIdentified = accessor->GetEntry().Identify(m_FileIdentity);
            // Compared against the path once before the watch vouches for it, so a change between
            // the open and the watch's start is seen too.
            if (m_FileIdentified)
                accessor->GetEntry().WatchForChanges(m_FileWatch);
        }
    }
    // Published last, so that a thread seeing the count above zero in Read or IsStorageOpen also
    // sees the opened accessor.
    m_UseCount.store(users + 1, std::memory_order_release);
    return true;
}

void ArchiveStorageReader::MakeStorageUnused()
{
    DropUser(true);
}

// When the last user leaves, the file stays open only if mayKeepFile is set, the file was
// identified and its read lock could be changed. The decoded cache then stays as well; otherwise
// both are given up.
void ArchiveStorageReader::DropUser(bool mayKeepFile)
{
    {
        Mutex::AutoLock lock(m_FileMutex);
        const int users = m_UseCount.load(std::memory_order_relaxed);
        // A call without a counted user changes nothing, so the count cannot fall below zero.
        if (users == 0)
            return;
        m_UseCount.store(users - 1, std::memory_order_release);
        // The file kept open lets writers in meanwhile; the next user finds out whether one came.
        if (users > 1 || (mayKeepFile && m_FileIdentified && m_Accessor->GetEntry().HoldReadLock(false)))
            return;
        CloseFile();
    }
    FreeCache();
}

// Called under m_FileMutex while there are no users. False makes MakeStorageUsed close the file
// and drop the cache, whose blocks may come from the old content.
bool ArchiveStorageReader::IsKeptFileCurrent()
{
    // The read lock is taken back before the checks, so that their answer still holds when reading
    // starts.
    if (!m_FileIdentified || !m_Accessor->GetEntry().HoldReadLock(true))
        return false;
    if (!m_FileWatch.HasChanged())
        return true;
    // The watch only says that something may have changed. The path is identified anew, which also
    // notices another file put in its place.
    FileIdentity current;
    if (!m_Entry.Identify(current) || current != m_FileIdentity)
        return false;
    m_FileWatch.AcceptCurrent();
    return true;
}

// The caller holds m_FileMutex, and no reader may still be using the mapping, since its pages go
// away here. Does nothing when no file is open.
void ArchiveStorageReader::CloseFile()
{
    if (m_Accessor == nullptr)
        return;
    // Unmapping goes through the accessor's entry, so it has to happen before the accessor is
    // closed and deleted.
    if (const uint8_t* mapping = m_Mapping.load(std::memory_order_relaxed))
        m_Accessor->GetEntry().GetFileSystem()->UnmapForReading(mapping, m_MappingSize);
    m_Mapping.store(nullptr, std::memory_order_relaxed);
    m_MappingSize = 0;
    // Lets the next file opened have its own try at being mapped.
    m_MappingTried = false;
    m_Accessor->Close();
    TOLVA_DELETE(m_Accessor, kMemFile);
    m_Accessor = nullptr;
    m_FileIdentified = false;
    m_FileWatch.Stop();
}

// Deletes entries whatever their refCount says, so it may run only when no read is in progress.
void ArchiveStorageReader::FreeCache()
{
    std::lock_guard<std::mutex> lock(m_CacheMutex);
    for (CacheEntry* entry : m_CacheEntries)
    {
        // The state belongs to the decompressor that made it and would leak if the entry were
        // simply deleted.
        if (entry->streamState != nullptr)
            GetDecompressor(entry->streamType)->EndStreaming(entry->streamState);
        TOLVA_DELETE(entry, kMemFile);
    }
    m_CacheEntries.clear();
}

// Makes each decompressor on first use and keeps it until the reader is destroyed, so callers may
// hold the pointer without a lock. Null means the type is none or unknown.
const Decompressor* ArchiveStorageReader::GetDecompressor(int type)
{
    // The range check also protects the index into m_Decompressors.
    if (type <= kCompressionNone || type > kCompressionLz4HC)
        return nullptr;
    if (const Decompressor* made = m_Decompressors[type].load(std::memory_order_acquire))
        return made;
    std::lock_guard<std::mutex> lock(m_DecompressorMutex);
    // Looked up again under the lock: another thread may have made it since the first look, and a
    // second one would overwrite and leak it.
    Decompressor* made = m_Decompressors[type].load(std::memory_order_relaxed);
    if (made == nullptr)
    {
        made = CreateDecompressor(static_cast<CompressionType>(type), kMemFile);
        m_Decompressors[type].store(made, std::memory_order_release);
    }
    return made;
}

// Returns true with fewer bytes than asked for when the stream ends or stored bytes are not there
// yet. A position at or past the end is a failure, as is a reader without users; bytesRead is 0
// then.
bool ArchiveStorageReader::Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (m_BlockUncompressedOffsets.empty() || position >= GetUncompressedSize() || m_UseCount.load(std::memory_order_acquire) == 0)
        return false;

    const uint32_t blockCount = static_cast<uint32_t>(m_BlocksInfo.storageBlocks.size());
    const uint64_t* starts = m_BlockUncompressedOffsets.data();
    // Finds the last block starting at or before position. With starts 0, 100, 250, position 120
    // has 250 as the first greater start, which gives block 1 and offset 20. Position 100 gives
    // block 1 and offset 0. Empty blocks sharing a start with a later one are passed over.
    uint32_t block = static_cast<uint32_t>(std::upper_bound(starts, starts + blockCount, position) - starts - 1);
    uint64_t offset = position - starts[block];
    uint8_t* destination = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < size && block < blockCount)
    {
        const uint64_t left = m_BlocksInfo.storageBlocks[block].uncompressedSize - offset;
        const uint64_t wanted = std::min(size - done, left);
        uint64_t copied = 0;
        // bytesRead stays 0 even if earlier blocks were already copied, so the buffer may have
        // changed on failure.
        if (!ReadFromBlock(block, offset, wanted, destination + done, &copied))
            return false;
        done += copied;
        // Bytes of the next block must not follow a short one, as the caller would get a gap
        // without knowing.
        if (copied < wanted)
            break;
        ++block;
        offset = 0;
    }
    // While the directory is still unread, every successful read offers its bytes, since the
    // directory of a legacy archive lies at the start of the decoded stream.
    if (!IsDirectoryRead() && done > 0)
        GatherDirectory(position, destination, done);
    *bytesRead = done;
    return true;
}

// The request must lie inside the block; Read sees to that. False means an error, while true with
// fewer bytes copied means the stored bytes end early.
bool ArchiveStorageReader::ReadFromBlock(uint32_t block, uint64_t offset, uint64_t count, uint8_t* destination, uint64_t* copied)
{
    *copied = 0;
    const StorageBlock& info = m_BlocksInfo.storageBlocks[block];
    const int type = info.flags & kBlockCompressionMask;
    const bool streamed = (info.flags & kBlockStreamed) != 0;
    // For such a block an offset in the decoded data is also the offset in the stored data, so no
    // decoding or caching is needed.
    if (type == kCompressionNone || (!streamed && info.compressedSize == info.uncompressedSize))
        return ReadStored(m_BlockCompressedOffsets[block] + offset, count, destination, copied);

    // A whole block wanted at once is decoded straight into the caller's buffer, unless some
    // reader has it decoded already.
    if (!streamed && offset == 0 && count == info.uncompressedSize && !IsBlockCached(block))
    {
        dynamic_array<uint8_t> compressed(kMemTempAlloc);
        const int decoded = DecodeBlock(block, MapStoredBlock(block), destination, compressed);
        *copied = decoded == 0 ? count : 0;
        // DecodeBlock's result 1, stored bytes not there, is no error: the caller gets true and no
        // bytes.
        return decoded >= 0;
    }

    CacheEntry* entry = nullptr;
    int result = AcquireCacheEntry(block, offset, &entry);
    // No entry with result 1 means the bytes are not there, which counts as success with nothing
    // copied; a negative result is an error.
    if (entry == nullptr)
        return result >= 0;

    uint64_t done = 0;
    // Copies what the window holds and then moves it on. For 300 bytes at 1400 and a window of
    // 1000 to 1500, the first round copies 100; the next chunk starts at 1500 and, if long enough,
    // supplies the other 200.
    while (done < count)
    {
        const uint64_t at = offset + done;
        const uint64_t windowEnd = uint64_t(entry->windowStart) + entry->data.size();
        if (at >= entry->windowStart && at < windowEnd)
        {
            const uint64_t piece = std::min(count - done, windowEnd - at);
            CopyCachedBytes(destination + done, entry->data.data() + (at - entry->windowStart), static_cast<size_t>(piece));
            done += piece;
        }
        else
        {
            // Only a streamed window can move. A block decoded whole has nothing behind its
            // window, so there the loop ends.
            result = streamed ? LoadNextChunk(*entry, block) : 1;
            if (result != 0)
                break;
        }
    }

    {
        // Gives the entry back. Nobody is notified about a streamed window, because FindCacheEntry
        // passes busy ones by instead of waiting for them.
        std::lock_guard<std::mutex> lock(m_CacheMutex);
        entry->useStamp = ++m_UseStampCounter;
        --entry->refCount;
        if (streamed)
            entry->busy = false;
    }
    *copied = done;
    return result >= 0;
}

// Called with m_CacheMutex held through lock. An entry returned is already counted for the caller,
// who must give it back; null means the caller has to claim one itself.
ArchiveStorageReader::CacheEntry* ArchiveStorageReader::FindCacheEntry(std::unique_lock<std::mutex>& lock, uint32_t block,
                                                                       uint64_t offset, bool streamed)
{
    for (CacheEntry* entry : m_CacheEntries)
    {
        if (entry->blockIndex != static_cast<int>(block))
            continue;
        if (!streamed)
        {
            // Counted before waiting: the wait lets the mutex go, and the count keeps the entry
            // from being given to another block meanwhile. Both ways out after the wait return at
            // once, because m_CacheEntries may have changed under the loop.
            ++entry->refCount;
            m_CacheFilled.wait(lock, [entry] { return !entry->busy; });
            if (entry->blockIndex != static_cast<int>(block))
            {
                // Its filling failed; the caller tries with an entry of its own.
                --entry->refCount;
                return nullptr;
            }
            entry->useStamp = ++m_UseStampCounter;
            return entry;
        }
        // A busy window belongs to another reader, who may be moving it right now.
        if (entry->busy)
            continue;
        const uint64_t windowEnd = uint64_t(entry->windowStart) + entry->data.size();
        // A stream can only go forward, so the offset must not lie before the window. The window's
        // very end is accepted, as the next chunk starts there: a window from 500 to 800 serves
        // offsets 500 to 800, but not 499 or 801, which take another entry.
        if (offset >= entry->windowStart && offset <= windowEnd)
        {
            entry->busy = true;
            ++entry->refCount;
            entry->useStamp = ++m_UseStampCounter;
            return entry;
        }
    }
    return nullptr;
}

// Result 0 comes with a filled entry and a negative one with none. Result 1 means stored bytes are
// missing: a whole block then gets no entry, while a streamed one still hands over what was
// decoded so far.
int ArchiveStorageReader::AcquireCacheEntry(uint32_t block, uint64_t offset, CacheEntry** acquired)
{
    *acquired = nullptr;
    const bool streamed = (m_BlocksInfo.storageBlocks[block].flags & kBlockStreamed) != 0;
    CacheEntry* entry = nullptr;
    {
        // Looking for a holder and claiming a new entry under one lock: two readers of a block
        // never both decode it.
        std::unique_lock<std::mutex> lock(m_CacheMutex);
        if ((*acquired = FindCacheEntry(lock, block, offset, streamed)) != nullptr)
            return 0;
        // Picks the idle entry unused for longest. A new one is made only when none is idle, so
        // the cache grows with the number of entries in use at once rather than with the number of
        // blocks.
        for (CacheEntry* candidate : m_CacheEntries)
        {
            if (!candidate->busy && candidate->refCount == 0 && (entry == nullptr || candidate->useStamp < entry->useStamp))
                entry = candidate;
        }
        if (entry == nullptr)
        {
            entry = TOLVA_NEW(CacheEntry, kMemFile)();
            m_CacheEntries.push_back(entry);
        }
        AssignCacheEntry(*entry, block);
        // Set before the lock is let go, so another reader of the same whole block finds the entry
        // and waits instead of decoding it too.
        entry->busy = true;
        entry->refCount = 1;
    }

    // Runs without m_CacheMutex, so that slow reading and decoding does not hold up readers of
    // other blocks; busy protects the entry meanwhile.
    const int result = streamed ? LoadNextChunk(*entry, block) : LoadWholeBlock(*entry, block);

    std::lock_guard<std::mutex> lock(m_CacheMutex);
    if (result < 0 || (result == 1 && !streamed))
    {
        // Done before the waiters wake: they see that the index no longer matches, drop their own
        // counts and try with another entry.
        entry->blockIndex = -1;
        entry->data.clear();
        --entry->refCount;
        entry->busy = false;
        m_CacheFilled.notify_all();
        return result;
    }
    if (!streamed)
    {
        entry->busy = false;
        m_CacheFilled.notify_all();
    }
    *acquired = entry;
    return result;
}

// The caller holds m_CacheMutex and the entry is idle. Everything left from the previous block is
// reset except buffers and a stream state of the same compression type, which is passed to
// BeginStreaming again.
void ArchiveStorageReader::AssignCacheEntry(CacheEntry& entry, uint32_t block)
{
    const StorageBlock& info = m_BlocksInfo.storageBlocks[block];
    const int type = info.flags & kBlockCompressionMask;
    const bool streamed = (info.flags & kBlockStreamed) != 0;
    if (entry.streamState != nullptr && (!streamed || type != entry.streamType))
    {
        GetDecompressor(entry.streamType)->EndStreaming(entry.streamState);
        entry.streamState = nullptr;
    }
    entry.blockIndex = static_cast<int>(block);
    entry.windowStart = 0;
    entry.data.clear();
    if (streamed)
    {
        // A stream that cannot be started is not reported here; LoadNextChunk fails when there is
        // no decompressor or stream state.
        const Decompressor* decompressor = GetDecompressor(type);
        if (decompressor != nullptr && decompressor->BeginStreaming(&entry.streamState))
            entry.streamType = type;
        m_BlockDecodeCount.fetch_add(1, std::memory_order_relaxed);
    }
    entry.compressed.clear();
    entry.compressedConsumed = 0;
    entry.compressedRead = 0;
    entry.useStamp = ++m_UseStampCounter;
}

// Fills the entry with the whole decoded block and returns DecodeBlock's results. Availability is
// checked first, so no large buffer is made for a block that has not arrived.
int ArchiveStorageReader::LoadWholeBlock(CacheEntry& entry, uint32_t block)
{
    // Stored bytes the mapping holds are in the file: only a block read from the file is asked for.
    const uint8_t* mapped = MapStoredBlock(block);
    if (mapped == nullptr && !HasStoredBytes(block))
        return 1;
    if (!SizeBuffer(entry.data, m_BlocksInfo.storageBlocks[block].uncompressedSize))
        return -1;
    // The stored bytes are used up; their buffer is kept for the entry's next block.
    const int result = DecodeBlock(block, mapped, entry.data.data(), entry.compressed);
    entry.compressed.resize_uninitialized(0);
    return result;
}

// Decodes a whole block into destination, which must have room for its uncompressed size. Returns
// 0 when done, 1 when the stored bytes are not there, -1 when memory or decoding fails and -2 when
// reading fails. Unless it returns 0, destination may hold partial output. The compressed buffer
// is used only when mapped is null.
int ArchiveStorageReader::DecodeBlock(uint32_t block, const uint8_t* mapped, uint8_t* destination, dynamic_array<uint8_t>& compressed)
{
    const StorageBlock& info = m_BlocksInfo.storageBlocks[block];
    // Carries everything the decoding needs through the single context pointer that
    // ReadMappedBytes passes on.
    struct Decoding
    {
        const Decompressor* decompressor;
        const uint8_t* source;
        uint8_t* destination;
        uint32_t consumed;
        uint32_t produced;
        bool decoded;
    } decoding = {GetDecompressor(info.flags & kBlockCompressionMask), mapped, destination, info.compressedSize,
                  info.uncompressedSize, false};
    if (decoding.decompressor == nullptr)
        return -1;
    // May be cut off in the middle by a fault in the mapping, so it must not own anything that
    // needs cleaning up.
    const auto decode = [](void* context) {
        Decoding& work = *static_cast<Decoding*>(context);
        work.decoded = work.decompressor->Decompress(work.source, &work.consumed, work.destination, &work.produced);
    };
    if (decoding.source != nullptr)
    {
        // A file cut short under its mapping answers as a short read of the block does: no bytes.
        // A page cut in the middle reads as zeros past the end and fails the decode instead.
        if (!ReadMappedBytes(decoding.source, info.compressedSize, decode, &decoding) ||
            (!decoding.decoded && !HoldsStoredBytesNow(block)))
            return 1;
    }
    else
    {
        // Nothing is allocated for stored bytes that are not there (yet).
        if (!HasStoredBytes(block))
            return 1;
        if (!SizeBuffer(compressed, info.compressedSize))
            return -1;
        uint64_t actual = 0;
        if (!ReadStored(m_BlockCompressedOffsets[block], info.compressedSize, compressed.data(), &actual))
            return -2;
        if (actual < info.compressedSize)
            return 1;
        decoding.source = compressed.data();
        decode(&decoding);
    }
    // A decoder that succeeds with too little output is treated as a damaged block, since the rest
    // of destination would be undefined.
    if (!decoding.decoded || decoding.produced != info.uncompressedSize)
        return -1;
    m_BlockDecodeCount.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// Returns the block's stored bytes inside a mapping of the whole file, or null, on which the
// caller reads them from the file instead. The mapping is made at the first block that needs it
// and lasts until CloseFile.
const uint8_t* ArchiveStorageReader::MapStoredBlock(uint32_t block)
{
    // A file still arriving grows under its mapping; a legacy length field sits inside the stored
    // bytes. Only the LZ4 decoder is a plain loop that a fault may end at any read (an LZMA decoder
    // owns state it would leak).
    const int type = m_BlocksInfo.storageBlocks[block].flags & kBlockCompressionMask;
    if (m_IncrementalInput || m_SkipLegacyLengthField || (type != kCompressionLz4 && type != kCompressionLz4HC))
        return nullptr;
    const uint64_t end = m_DataOffset + m_BlockCompressedOffsets[block + 1];
    const uint8_t* mapping = m_Mapping.load(std::memory_order_acquire);
    if (mapping == nullptr)
    {
        Mutex::AutoLock lock(m_FileMutex);
        if (m_Accessor == nullptr)
            return nullptr;
        if (!m_MappingTried)
        {
            // Set whether or not mapping works, so a file that cannot be mapped is not tried again
            // for each block.
            m_MappingTried = true;
            FileSystemHandler* fileSystem = m_Accessor->GetEntry().GetFileSystem();
            const uint64_t size = fileSystem != nullptr ? m_Accessor->Size() : 0;
            const void* made = size > 0 ? fileSystem->MapForReading(m_Accessor->GetEntry(), size) : nullptr;
            // Written before m_Mapping is stored with release ordering: a reader that loads the
            // pointer without the lock also sees the matching size.
            m_MappingSize = made != nullptr ? size : 0;
            m_Mapping.store(static_cast<const uint8_t*>(made), std::memory_order_release);
        }
        mapping = m_Mapping.load(std::memory_order_relaxed);
    }
    // The mapping has the file's size at the time it was made. A block reaching past it is left to
    // the ordinary read, which answers with a short count.
    return mapping != nullptr && end <= m_MappingSize ? mapping + m_DataOffset + m_BlockCompressedOffsets[block] : nullptr;
}

// Tells whether the block can be read, before memory is spent on it.
bool ArchiveStorageReader::HasStoredBytes(uint32_t block)
{
    // Initialize found every stored byte in the file unless it is still arriving: asking the file
    // for its size again would cost a look-up of its path per block.
    if (!m_IncrementalInput)
    {
        Mutex::AutoLock lock(m_FileMutex);
        return m_Accessor != nullptr;
    }
    // Data at 100 and a block whose stored bytes end at 500 need a file of 600 bytes, or 608 when
    // the skipped length field lies among them.
    const uint64_t end = m_DataOffset + m_BlockCompressedOffsets[block + 1] + (m_SkipLegacyLengthField ? kLegacyLengthFieldSize : 0);
    Mutex::AutoLock lock(m_FileMutex);
    return m_Accessor != nullptr && end <= m_Accessor->Size();
}

// Always asks for the present size, unlike HasStoredBytes. It is used after a failed decode from
// the mapping, to tell a file cut short from a damaged block. The legacy length field plays no
// part, as such archives are not mapped.
bool ArchiveStorageReader::HoldsStoredBytesNow(uint32_t block)
{
    const uint64_t end = m_DataOffset + m_BlockCompressedOffsets[block + 1];
    Mutex::AutoLock lock(m_FileMutex);
    return m_Accessor != nullptr && end <= m_Accessor->Size();
}

// An entry still being filled counts too, and the reader then waits for it. The answer may be out
// of date once the lock is gone, which at worst costs a second decode.
bool ArchiveStorageReader::IsBlockCached(uint32_t block)
{
    std::lock_guard<std::mutex> lock(m_CacheMutex);
    for (const CacheEntry* entry : m_CacheEntries)
    {
        if (entry->blockIndex == static_cast<int>(block))
            return true;
    }
    return false;
}

// Replaces the window by the next piece of a streamed block; the caller owns the entry through
// busy. Returns 0 when the window is full, 1 when input runs out first, -1 when memory or decoding
// fails and -2 when reading fails.
int ArchiveStorageReader::LoadNextChunk(CacheEntry& entry, uint32_t block)
{
    const StorageBlock& info = m_BlocksInfo.storageBlocks[block];
    const int type = info.flags & kBlockCompressionMask;
    const Decompressor* decompressor = GetDecompressor(type);
    if (type != kCompressionNone && (decompressor == nullptr || entry.streamState == nullptr))
        return -1;

    // Moves on by what the last window really held, which is 0 for a fresh entry. If chunks had
    // 100 bytes, a block of 250 would give windows at 0, 100 and 200, the last of 50 bytes.
    entry.windowStart += static_cast<uint32_t>(entry.data.size());
    const uint32_t window = std::min(info.uncompressedSize - entry.windowStart, kArchiveStreamChunkSize);
    if (!SizeBuffer(entry.data, window))
        return -1;
    uint32_t produced = 0;
    int result = 0;
    while (produced < window)
    {
        // New input is fetched only when the old is used up, because the decoder may leave part of
        // it for the next window.
        if (entry.compressedConsumed == entry.compressed.size())
        {
            const uint32_t toRead = std::min(info.compressedSize - entry.compressedRead, kArchiveStreamChunkSize);
            if (!SizeBuffer(entry.compressed, toRead))
            {
                result = -1;
                break;
            }
            entry.compressedConsumed = 0;
            uint64_t actual = 0;
            if (toRead > 0 &&
                !ReadStored(m_BlockCompressedOffsets[block] + entry.compressedRead, toRead, entry.compressed.data(), &actual))
            {
                // Removes bytes that were never filled in, so they are not taken for input.
                // compressedRead has not moved, so a later call asks for the same range again.
                entry.compressed.clear();
                result = -2;
                break;
            }
            // A short read keeps only the bytes that came; the next round asks for the rest.
            entry.compressed.resize_uninitialized(static_cast<size_t>(actual));
            entry.compressedRead += static_cast<uint32_t>(actual);
        }
        // Tells the decoder that no input follows and that this window ends the block.
        const bool final = entry.compressedRead == info.compressedSize && entry.windowStart + window == info.uncompressedSize;
        const uint32_t inputLeft = static_cast<uint32_t>(entry.compressed.size()) - entry.compressedConsumed;
        // Without input the decoder is still called at the very end, where it may have output left
        // to give. Anywhere else missing input means the stored bytes have not arrived.
        if (inputLeft == 0 && !(decompressor != nullptr && final))
        {
            result = 1;
            break;
        }
        uint32_t consumed = inputLeft;
        uint32_t output = window - produced;
        if (decompressor != nullptr)
        {
            const uint8_t* input = inputLeft > 0 ? entry.compressed.data() + entry.compressedConsumed : nullptr;
            if (!decompressor->DecompressStream(entry.streamState, input, &consumed, entry.data.data() + produced, &output, final))
            {
                result = -1;
                break;
            }
            // No input taken and no output made: another round would do the same forever.
            if (consumed == 0 && output == 0)
            {
                result = 1;
                break;
            }
        }
        else
        {
            consumed = output = std::min(inputLeft, output);
            std::memcpy(entry.data.data() + produced, entry.compressed.data() + entry.compressedConsumed, output);
        }
        entry.compressedConsumed += consumed;
        produced += output;
    }
    // Cut to the bytes really decoded, also on failure, so readers never copy unfilled bytes and
    // the next call starts in the right place.
    entry.data.resize_uninitialized(produced);
    return result;
}

// Reads stored bytes by their position in the data, as if the legacy length field were not there.
// True with a smaller count means the file ended; false means the read failed or no file is open.
// It takes m_FileMutex, so the caller must not hold it.
bool ArchiveStorageReader::ReadStored(uint64_t position, uint64_t count, void* destination, uint64_t* bytesRead)
{
    *bytesRead = 0;
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    Mutex::AutoLock lock(m_FileMutex);
    if (m_Accessor == nullptr)
        return false;
    if (m_SkipLegacyLengthField && position < kLegacyLengthFieldPosition && count > 0)
    {
        // The part in front of the field is read by itself. For 20 bytes at position 0 that is 5
        // bytes at the data offset, and then 15 bytes at data offset + 5 + 8.
        const uint64_t head = std::min(kLegacyLengthFieldPosition - position, count);
        uint64_t actual = 0;
        if (!ReadAccessor(m_DataOffset + position, head, bytes, &actual))
            return false;
        *bytesRead = actual;
        // Stops at a short first part, because bytes from behind the field would otherwise follow
        // a gap.
        if (actual < head)
            return true;
        position += head;
        count -= head;
        bytes += head;
    }
    if (count == 0)
        return true;
    const uint64_t filePosition = m_DataOffset + position + (m_SkipLegacyLengthField ? kLegacyLengthFieldSize : 0);
    uint64_t actual = 0;
    if (!ReadAccessor(filePosition, count, bytes, &actual))
        return false;
    *bytesRead += actual;
    return true;
}

// Tries to parse the directory from the start of the decoded stream. False has two meanings, told
// apart by m_DirectoryGatheringFailed: more bytes are needed, or the directory is damaged and no
// further try is made.
bool ArchiveStorageReader::TakeGatheredDirectory(const uint8_t* bytes, size_t count)
{
    ArchiveByteReader reader(bytes, count);
    ArchiveNodeList nodes;
    const ArchiveParseResult parsed = ParseLegacyArchiveDirectory(reader, nodes);
    if (parsed == kArchiveParseIncomplete)
        return false;
    if (parsed != kArchiveParseOk || !AreArchiveNodesInside(nodes, GetUncompressedSize()))
    {
        ErrorString(Format("Archive file %s has a damaged directory or a path that leaves the archive", m_Entry.Path()).c_str());
        m_DirectoryGatheringFailed = true;
        return false;
    }
    // Nodes are parsed into a local list and moved in only after the checks, so a refused
    // directory leaves m_Nodes alone.
    m_Nodes.swap(nodes);
    m_DirectoryRead.store(true, std::memory_order_release);
    return true;
}

// Collects decoded bytes from ordinary reads until the directory of a legacy archive can be
// parsed. Other layouts have theirs from the header and return at once.
void ArchiveStorageReader::GatherDirectory(uint64_t position, const uint8_t* bytes, uint64_t count)
{
    if (m_DirectoryGatheringFailed || (m_Header.signature != kArchiveSignatureWeb && m_Header.signature != kArchiveSignatureRaw))
        return;
    // A first read from the start is parsed in place, which saves the copy when it already covers
    // the directory.
    if (m_GatheredDirectory.empty() && position == 0 && TakeGatheredDirectory(bytes, static_cast<size_t>(count)))
        return;
    // Reads starting before the end of what is gathered add nothing: with 1000 bytes gathered, a
    // read at 900 is ignored and one at 1000 is appended.
    if (m_DirectoryGatheringFailed || position < m_GatheredDirectory.size())
        return;
    if (position + count > kArchiveMaxBlocksInfoSize)
    {
        ErrorString(Format("Archive file %s: no directory in the first %u bytes of its data", m_Entry.Path(),
                           kArchiveMaxBlocksInfoSize).c_str());
        m_DirectoryGatheringFailed = true;
        // Swapping with an empty array gives the memory back, which merely clearing might not do.
        dynamic_array<uint8_t>(kMemFile).swap(m_GatheredDirectory);
        return;
    }
    m_GatheredDirectory.resize_initialized(static_cast<size_t>(position + count), 0);
    std::memcpy(m_GatheredDirectory.data() + position, bytes, static_cast<size_t>(count));
    if (TakeGatheredDirectory(m_GatheredDirectory.data(), m_GatheredDirectory.size()))
        dynamic_array<uint8_t>(kMemFile).swap(m_GatheredDirectory);
}

// Looks at the signature alone, so a file accepted here may still be refused by Initialize. The
// parser is given only the bytes really read, which covers files shorter than the buffer.
bool IsArchiveFile(FileAccessor& accessor)
{
    char text[kMaxSignatureLength + 1] = {};
    uint64_t actual = 0;
    if (!accessor.Read(0, sizeof(text), text, &actual))
        return false;
    ArchiveByteReader reader(text, static_cast<size_t>(actual));
    TolvaStr signature;
    return reader.ReadString(signature, kMaxSignatureLength) && IsArchiveSignature(signature);
}

/*
 * Turns a stream of bytes into storage blocks and puts header, blocks info and data in their
 * places in the file. Bytes pass through m_Pending, or straight from the caller's memory, to
 * FlushChunk for blocks cut at a fixed size and to StreamCompress for streamed ones; both update
 * the running CRC and the totals, write through WriteOut and record a StorageBlock. When the
 * blocks info comes first, its size is known only at the end, so the data waits in a temporary
 * file until Finalize copies it. A failed write ends in Fail, which deletes the files and leaves
 * the object refusing further data.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include <algorithm>

namespace
{
// Bounds the memory CopyTemporaryData needs, whatever the size of the archive.
const uint32_t kCopyPieceSize = 32768;
}

// A null m_Compressor means that data is stored raw. The running CRC starts from CRC32Finish(0),
// the seed Initialize sets again, and Finalize applies CRC32Finish once to the result.
ArchiveStorageCreator::ArchiveStorageCreator()
    : m_BlocksInfoAtStart(false)
    , m_Accessor(nullptr)
    , m_WritePosition(0)
    , m_UncompressedTotal(0)
    , m_CompressedTotal(0)
    , m_Crc(CRC32Finish(0))
    , m_CompressionLevel(5)
    , m_BlockSize(0)
    , m_CompressorFactory(CreateCompressor)
    , m_Compressor(nullptr)
    , m_StreamState(nullptr)
    , m_Pending(kMemFile)
    , m_CompressedBuffer(kMemFile)
    , m_CurrentBlock{0, 0, 0}
    , m_BlockOpen(false)
    , m_Finalized(false)
{
}

// An object that was never opened is not finalized either; CloseAndDelete then finds an empty
// m_Path and deletes nothing.
ArchiveStorageCreator::~ArchiveStorageCreator()
{
    ReleaseCompressor();
    if (!m_Finalized)
        CloseAndDelete();
}

// Does nothing without a compressor, so it can be called repeatedly. It writes no output: a stream
// whose data counts must have been ended with Flush(true) before.
void ArchiveStorageCreator::ReleaseCompressor()
{
    if (m_Compressor == nullptr)
        return;
    // The stream state belongs to the compressor that made it, so it has to be ended before the
    // delete.
    if (m_StreamState != nullptr)
        m_Compressor->EndStreaming(m_StreamState);
    m_StreamState = nullptr;
    TOLVA_DELETE(m_Compressor, kMemFile);
    m_Compressor = nullptr;
}

// Clearing m_BlockOpen and m_Accessor makes later BeginBlock, AddData, AddFile and Finalize calls
// return false.
void ArchiveStorageCreator::CloseAndDelete()
{
    m_BlockOpen = false;
    // The file is closed first, since some platforms refuse to delete an open file.
    if (m_Accessor != nullptr)
    {
        m_Accessor->Close();
        TOLVA_DELETE(m_Accessor, kMemFile);
        m_Accessor = nullptr;
    }
    // m_Path is empty before Initialize and after an Open that failed; no file belongs to this
    // object then.
    if (m_Path.empty())
        return;
    FileSystemEntry(m_WritePath.c_str()).Delete(false);
    if (m_WritePath != m_Path)
        FileSystemEntry(m_Path.c_str()).Delete(false);
}

// For failures that leave the file unusable. Bad arguments, such as a wrong block size or a
// duplicate node, are only logged where they are found and leave the archive open.
bool ArchiveStorageCreator::Fail(const TolvaStr& message)
{
    ErrorString(message.c_str());
    CloseAndDelete();
    return false;
}

// One object writes one archive: the call is refused while a file is open and after a successful
// Finalize.
bool ArchiveStorageCreator::Initialize(const TolvaStr& path, bool blocksInfoAtStart, bool webSignature)
{
    if (m_Accessor != nullptr || m_Finalized)
        return false;
    m_Path = path;
    m_BlocksInfoAtStart = blocksInfoAtStart;
    m_NodeNames.clear();
    m_BlocksInfo = BlocksInfo();
    m_Nodes.clear();
    m_UncompressedTotal = 0;
    m_CompressedTotal = 0;
    m_Crc = CRC32Finish(0);
    m_Header.flags = blocksInfoAtStart ? 0u : uint32_t(kHeaderBlocksInfoAtEnd);
    // The signature affects the header's length, so it is set before GetArchiveHeaderLength is
    // used below. With the blocks info at the end, data begins at byte 46 under the plain
    // signature and at byte 48 under the web one.
    if (webSignature)
    {
        m_Header.signature = kArchiveSignatureWeb;
        m_Header.flags |= kHeaderWebSignature;
    }

    m_WritePath = blocksInfoAtStart ? path + ".tmp" : path;
    m_Accessor = TOLVA_NEW(FileAccessor, kMemFile)();
    if (!m_Accessor->Open(FileSystemEntry(m_WritePath.c_str()), kWritePermission))
    {
        TOLVA_DELETE(m_Accessor, kMemFile);
        m_Accessor = nullptr;
        ErrorString(Format("Unable to open archive file for writing: '%s'", m_WritePath.c_str()).c_str());
        // Without a path, CloseAndDelete leaves alone whatever stands at the name that could not
        // be opened.
        m_Path.clear();
        return false;
    }
    // With the blocks info at the end the data follows the header directly; the header itself
    // is written last, over the room left for it.
    m_WritePosition = blocksInfoAtStart ? 0 : GetArchiveHeaderLength(m_Header);
    return true;
}

bool ArchiveStorageCreator::BeginBlock(uint32_t compressionType, uint32_t level, uint32_t blockSize)
{
    return SetupBlock(compressionType, level, blockSize, false);
}

bool ArchiveStorageCreator::BeginStreamedBlock(uint32_t compressionType, uint32_t level)
{
    return SetupBlock(compressionType, level, kArchiveMaxStreamedBlockSize, true);
}

bool ArchiveStorageCreator::SetupBlock(uint32_t compressionType, uint32_t level, uint32_t blockSize, bool streamed)
{
    if (m_Accessor == nullptr)
        return false;
    // What the previous block still holds must be written with its own compressor and flags before
    // those are replaced below. Its last chunk may be shorter than its block size.
    if (m_BlockOpen && !Flush(true))
        return false;
    const uint32_t type = compressionType & kBlockCompressionMask;
    // Raw chunks may have any size from 1 to 0xFFFFFFFF; only compressed ones are held to
    // kArchiveMaxWholeBlockSize.
    if (!streamed && (blockSize == 0 || (type != kCompressionNone && blockSize > kArchiveMaxWholeBlockSize)))
    {
        ErrorString(Format("Storage block size %u is not between 1 and %u bytes for the archive '%s'!", blockSize,
                           type != kCompressionNone ? kArchiveMaxWholeBlockSize : 0xFFFFFFFFu, m_Path.c_str()).c_str());
        return false;
    }

    // A compressor is kept when the next block has the same type and no stream is open. Going from
    // LZ4 to kCompressionNone releases it, which is what makes FlushChunk store the following
    // chunks raw.
    if (m_Compressor != nullptr && (m_Compressor->GetCompressionType() != static_cast<int>(type) || m_StreamState != nullptr))
        ReleaseCompressor();
    m_CompressionLevel = level;
    m_BlockSize = blockSize;
    if (type != kCompressionNone && m_Compressor == nullptr)
    {
        m_Compressor = m_CompressorFactory(static_cast<CompressionType>(type), kMemFile);
        if (m_Compressor == nullptr)
        {
            ErrorString(Format("No compressor for compression type %u in the archive '%s'!", type, m_Path.c_str()).c_str());
            return false;
        }
    }
    if (streamed && m_Compressor != nullptr && !m_Compressor->BeginStreaming(&m_StreamState))
    {
        ErrorString(Format("Compression type %u cannot stream in the archive '%s'!", type, m_Path.c_str()).c_str());
        ReleaseCompressor();
        return false;
    }
    // FlushChunk copies this record as a template for each chunk, while a stream counts its sizes
    // in it directly.
    m_CurrentBlock.uncompressedSize = 0;
    m_CurrentBlock.compressedSize = 0;
    m_CurrentBlock.flags = static_cast<uint16_t>((streamed ? kBlockStreamed : 0) | type);
    m_BlockOpen = true;
    return true;
}

// Blocks cut at a fixed size collect bytes until m_BlockSize is reached. With a block size of 4,
// adding 8 bytes writes two chunks at once, and 3 more stay pending until later data, a new block
// or Finalize.
bool ArchiveStorageCreator::AddData(const void* bytes, uint32_t count)
{
    if (!m_BlockOpen)
    {
        ErrorString(Format("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str()).c_str());
        return false;
    }
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    if (IsStreamed())
    {
        // Streamed data goes to the codec at once, so bytes left pending would land behind data
        // that was added after them.
        if (!m_Pending.empty())
        {
            ErrorString("Compression buffer must not be used for the streamed block!");
            return false;
        }
        return StreamCompress(data, count, false);
    }
    while (count > 0)
    {
        // m_Pending is shorter than m_BlockSize here, because a full buffer is flushed at once.
        // Each piece is therefore at least one byte and the loop advances.
        const uint32_t piece = std::min<uint32_t>(count, m_BlockSize - static_cast<uint32_t>(m_Pending.size()));
        if (m_Pending.empty() && piece == m_BlockSize)
        {
            // A whole block is compressed straight from the caller's memory.
            if (!FlushChunk(data, piece))
                return false;
        }
        else
        {
            AppendBytes(m_Pending, data, piece);
            if (m_Pending.size() == m_BlockSize && !Flush(false))
                return false;
        }
        data += piece;
        count -= piece;
    }
    return true;
}

// Changes the directory only and moves no data. Offsets count uncompressed bytes from the start of
// the stream, not positions in the file.
bool ArchiveStorageCreator::AddNode(const TolvaStr& path, uint32_t flags, uint64_t offset, uint64_t size)
{
    if (!IsSafeArchiveNodePath(path))
    {
        ErrorString(Format("Node path '%s' cannot be stored in the archive '%s'", path.c_str(), m_Path.c_str()).c_str());
        return false;
    }
    // Unsigned addition wraps, so a sum below offset means that the end passes 64 bits. The
    // overlap test below relies on ends that have not wrapped.
    if (offset + size < offset)
    {
        ErrorString(Format("Node '%s' ends beyond the largest stream position in the archive", path.c_str()).c_str());
        return false;
    }
    // emplace looks up and records the name in one step, so a name refused below for overlapping
    // remains recorded.
    if (!m_NodeNames.emplace(path, m_Nodes.size()).second)
    {
        ErrorString(Format("Node '%s' already exists in the archive", path.c_str()).c_str());
        return false;
    }
    for (const Node& node : m_Nodes)
    {
        // Ranges are half open. Against a node at 0 of size 10, a node at 10 passes because 0 + 10
        // > 10 is false, while an empty node at 5 is refused because 0 < 5 and 10 > 5.
        if (node.offset < offset + size && node.offset + node.size > offset)
        {
            ErrorString(Format("Node '%s' overlaps with existing node '%s' in the archive", path.c_str(), node.path.c_str()).c_str());
            return false;
        }
    }
    m_Nodes.push_back(Node{offset, size, flags, path});
    return true;
}

// The size is read once and goes into the node before any data is read, so the loop has to deliver
// exactly that many bytes and treats a short read as a failure.
bool ArchiveStorageCreator::AddFile(const TolvaStr& sourcePath, const TolvaStr& nodePath, uint32_t flags)
{
    if (!m_BlockOpen)
    {
        ErrorString(Format("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str()).c_str());
        return false;
    }
    FileSystemEntry source(sourcePath.c_str());
    const bool isDirectory = source.IsDir();
    const uint64_t size = isDirectory ? 0 : source.Size();
    if (isDirectory)
        flags |= kNodeDirectory;
    // A node begins where the stream stands, so it names its own bytes even after AddData.
    if (!AddNode(nodePath, flags, StreamPosition(), size))
        return false;
    if (isDirectory)
        return true;

    FileAccessor input;
    if (!input.Open(source, kReadPermission))
        return false;
    // Streams are fed in pieces of kArchiveStreamChunkSize, other blocks up to the next chunk
    // boundary. With a block size of 4 and 3 bytes pending, a file of 10 bytes is read as 1, 4, 4
    // and 1; the last byte stays pending and shares its chunk with whatever follows.
    const uint64_t chunk = IsStreamed() ? kArchiveStreamChunkSize : m_BlockSize;
    uint64_t position = 0;
    while (position < size)
    {
        const size_t pending = m_Pending.size();
        const uint64_t piece = std::min(size - position, chunk - pending);
        m_Pending.resize_uninitialized(pending + static_cast<size_t>(piece));
        uint64_t actual = 0;
        if (!input.Read(position, piece, m_Pending.data() + pending, &actual) || actual != piece)
        {
            // Takes back this piece only; bytes that were pending before it stay.
            m_Pending.resize_uninitialized(pending);
            ErrorString(Format("Failed to read data from file '%s' when adding to the archive '%s'!", sourcePath.c_str(),
                               m_Path.c_str()).c_str());
            return false;
        }
        position += piece;
        // A stream is flushed after every piece, which leaves m_Pending empty as AddData requires.
        if ((IsStreamed() || m_Pending.size() == m_BlockSize) && !Flush(false))
            return false;
    }
    return true;
}

// final matters to streams alone, where it ends the block. For other blocks any flush completes a
// chunk, if need be a short one.
bool ArchiveStorageCreator::Flush(bool final)
{
    if (!m_BlockOpen)
    {
        ErrorString(Format("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str()).c_str());
        return false;
    }
    if (!IsStreamed())
    {
        const bool flushed = FlushChunk(m_Pending.data(), m_Pending.size());
        m_Pending.clear();
        return flushed;
    }
    const bool compressed = StreamCompress(m_Pending.data(), m_Pending.size(), final);
    m_Pending.clear();
    return compressed;
}

// Writes one chunk as one storage block; an empty chunk leaves no block. The CRC covers the
// uncompressed bytes, so it does not depend on compression or block size.
bool ArchiveStorageCreator::FlushChunk(const uint8_t* bytes, size_t count)
{
    if (count == 0)
        return true;
    m_Crc = CRC32Update(m_Crc, bytes, count);
    const uint8_t* output = bytes;
    uint32_t outputSize = static_cast<uint32_t>(count);
    uint16_t typeUsed = kCompressionNone;
    if (m_Compressor != nullptr)
    {
        m_CompressedBuffer.resize_uninitialized(count);
        // Goes in as the room in the output buffer and comes back as the bytes used. Room for
        // count bytes is enough, because a result that is not smaller is dropped in favour of the
        // original bytes.
        uint32_t compressedSize = static_cast<uint32_t>(count);
        if (m_Compressor->Compress(bytes, static_cast<uint32_t>(count), m_CompressedBuffer.data(), &compressedSize) &&
            compressedSize > 0 && compressedSize < count)
        {
            output = m_CompressedBuffer.data();
            outputSize = compressedSize;
            typeUsed = static_cast<uint16_t>(m_Compressor->GetCompressionType());
        }
    }
    if (!WriteOut(output, outputSize))
        return Fail(Format("Failed to write compressed chunk to the archive '%s'!", m_Path.c_str()));

    m_UncompressedTotal += count;
    m_CompressedTotal += outputSize;
    // The type really used replaces the requested one, so the record tells for each chunk whether
    // it has to be decompressed.
    StorageBlock block = m_CurrentBlock;
    block.uncompressedSize = static_cast<uint32_t>(count);
    block.compressedSize = outputSize;
    block.flags = static_cast<uint16_t>((block.flags & ~kBlockCompressionMask) | typeUsed);
    m_BlocksInfo.storageBlocks.push_back(block);
    return true;
}

// With room for 10 bytes and 25 to add, 10 finish the block and 15 go into the next, whose size
// StreamCompressPiece has reset to 0. With no room left, an empty final piece closes the block
// first.
bool ArchiveStorageCreator::StreamCompress(const uint8_t* bytes, size_t count, bool final)
{
    // A block's size field holds at most 4 GiB - 1: a stream that would pass it is closed and
    // continued in a new block with the same flags.
    for (;;)
    {
        const uint64_t room = kArchiveMaxStreamedBlockSize - uint64_t(m_CurrentBlock.uncompressedSize);
        if (count <= room)
            return StreamCompressPiece(bytes, count, final);
        if (!StreamCompressPiece(bytes, static_cast<size_t>(room), true))
            return false;
        bytes += room;
        count -= static_cast<size_t>(room);
    }
}

// Offers the codec one piece per pass and advances by what it consumed. Without final the loop
// stops once all input is taken, though the codec may still hold output back; with final it goes
// on until a pass neither consumes nor produces anything, so that this rest is written too.
bool ArchiveStorageCreator::StreamCompressPiece(const uint8_t* bytes, size_t count, bool final)
{
    // A stream that received nothing writes nothing: its codec's empty output would be bytes
    // that no block accounts for.
    if (count == 0 && m_CurrentBlock.uncompressedSize == 0)
        return true;
    size_t taken = 0;
    for (;;)
    {
        const size_t left = count - taken;
        size_t consumed = 0;
        size_t produced = 0;
        const uint8_t* output = bytes + taken;
        if (m_Compressor != nullptr)
        {
            m_CompressedBuffer.resize_uninitialized(kArchiveStreamChunkSize);
            // Both sizes change in the call: offered input becomes consumed input, and room
            // becomes produced output. last is set only when this pass offers all that is left,
            // since no input may follow the end of the stream.
            uint32_t sourceSize = static_cast<uint32_t>(std::min<size_t>(left, kArchiveStreamChunkSize));
            uint32_t destinationSize = kArchiveStreamChunkSize;
            const bool last = final && sourceSize == left;
            if (!m_Compressor->CompressStream(m_StreamState, bytes + taken, &sourceSize, m_CompressedBuffer.data(),
                                              &destinationSize, last))
                return Fail(Format("Failed to compress stream when creating archive '%s'!", m_Path.c_str()));
            consumed = sourceSize;
            produced = destinationSize;
            output = m_CompressedBuffer.data();
        }
        else
        {
            consumed = produced = std::min<size_t>(left, kArchiveStreamChunkSize);
        }
        // Consumed and produced bytes are counted apart, because a codec may take input in one
        // pass and emit its output in a later one.
        m_Crc = CRC32Update(m_Crc, bytes + taken, consumed);
        if (produced > 0 && !WriteOut(output, produced))
            return Fail(Format("Failed to write compressed stream to the archive '%s'!", m_Path.c_str()));
        m_UncompressedTotal += consumed;
        m_CurrentBlock.uncompressedSize += static_cast<uint32_t>(consumed);
        m_CompressedTotal += produced;
        m_CurrentBlock.compressedSize += static_cast<uint32_t>(produced);
        taken += consumed;
        if (consumed == 0 && produced == 0)
            break;
        if (taken == count && !final)
            break;
    }
    // The block is recorded only now that its sizes are final. A new stream is begun at once
    // because StreamCompress may continue in a following block; SetupBlock and Finalize discard it
    // when it is not needed.
    if (final && m_CurrentBlock.uncompressedSize > 0)
    {
        m_BlocksInfo.storageBlocks.push_back(m_CurrentBlock);
        m_CurrentBlock.uncompressedSize = 0;
        m_CurrentBlock.compressedSize = 0;
        if (m_Compressor != nullptr && !m_Compressor->BeginStreaming(&m_StreamState))
            return Fail(Format("Failed to compress stream when creating archive '%s'!", m_Path.c_str()));
    }
    return true;
}

// A short write counts as a failure, and the position moves only after a full one. Because the
// position is passed explicitly, Finalize can go back to 0 for the header.
bool ArchiveStorageCreator::WriteOut(const void* bytes, size_t count)
{
    uint64_t actual = 0;
    if (m_Accessor == nullptr || !m_Accessor->Write(m_WritePosition, count, bytes, &actual) || actual != count)
        return false;
    m_WritePosition += count;
    return true;
}

// Must follow the last Flush, when the block list and m_CompressedTotal are complete. The info is
// stored uncompressed if there is no LZ4HC compressor or its result is not smaller.
bool ArchiveStorageCreator::WriteBlocksInfo()
{
    dynamic_array<uint8_t> area(kMemTempAlloc);
    area.reserve(static_cast<size_t>(GetArchiveBlocksInfoSize(m_BlocksInfo.storageBlocks.size(), m_Nodes)));
    SerializeArchiveBlocksInfo(m_BlocksInfo, m_Nodes, area);

    const uint8_t* output = area.data();
    uint32_t outputSize = static_cast<uint32_t>(area.size());
    uint32_t type = kCompressionNone;
    dynamic_array<uint8_t> compressed(kMemTempAlloc);
    if (Compressor* compressor = m_CompressorFactory(kCompressionLz4HC, kMemTempAlloc))
    {
        compressed.resize_uninitialized(area.size());
        uint32_t compressedSize = outputSize;
        if (compressor->Compress(area.data(), outputSize, compressed.data(), &compressedSize) && compressedSize > 0 &&
            compressedSize < outputSize)
        {
            output = compressed.data();
            outputSize = compressedSize;
            type = kCompressionLz4HC;
        }
        TOLVA_DELETE(compressor, kMemTempAlloc);
    }
    if (!WriteOut(output, outputSize))
        return false;
    // Only the compression bits are replaced; the placement and web flags from Initialize stay.
    m_Header.flags = type | (m_Header.flags & ~uint32_t(kHeaderCompressionMask)) | kHeaderDirectoryWithBlocks;
    m_Header.compressedBlocksInfoSize = outputSize;
    m_Header.uncompressedBlocksInfoSize = static_cast<uint32_t>(area.size());
    // An archive without data, with a 46-byte header and 24 bytes of uncompressed info, gets 46 +
    // 24 + 0 = 70.
    m_Header.size = GetArchiveHeaderLength(m_Header) + outputSize + m_CompressedTotal;
    return true;
}

bool ArchiveStorageCreator::CopyTemporaryData()
{
    FileAccessor temporary;
    if (!temporary.Open(FileSystemEntry(m_WritePath.c_str()), kReadPermission))
        return Fail(Format("Unable to open temporary archive file for reading: '%s'", m_WritePath.c_str()));
    dynamic_array<uint8_t> piece(kCopyPieceSize, kMemTempAlloc);
    uint64_t copied = 0;
    // The end of the file, a failed read and a failed write all leave the loop the same way; the
    // comparison with m_CompressedTotal tells them apart. 70000 bytes are copied as 32768, 32768
    // and 4464, then an empty read ends the loop.
    for (;;)
    {
        uint64_t actual = 0;
        if (!temporary.Read(copied, kCopyPieceSize, piece.data(), &actual) || actual == 0)
            break;
        if (!WriteOut(piece.data(), static_cast<size_t>(actual)))
            break;
        copied += actual;
    }
    temporary.Close();
    if (copied != m_CompressedTotal)
        return Fail(Format("Copying data failed when creating archive file: '%s'", m_Path.c_str()));
    FileSystemEntry(m_WritePath.c_str()).Delete(true);
    return true;
}

// The header is written last because WriteBlocksInfo sets its sizes and flags.
bool ArchiveStorageCreator::Finalize(uint32_t* crc)
{
    if (m_Accessor == nullptr)
        return false;
    if (m_BlockOpen && !Flush(true))
        return Fail(Format("Unable to process final block of to archive file: '%s'", m_Path.c_str()));
    m_BlockOpen = false;
    ReleaseCompressor();

    // The temporary file is closed before CopyTemporaryData reads it, so that no written bytes are
    // still buffered. The pointer is cleared before Fail can run, or the accessor would be closed
    // and deleted twice.
    if (m_BlocksInfoAtStart)
    {
        const bool closed = m_Accessor->Close();
        TOLVA_DELETE(m_Accessor, kMemFile);
        m_Accessor = nullptr;
        if (!closed)
            return Fail(Format("Failed to close temporary archive file: '%s'", m_WritePath.c_str()));
        m_Accessor = TOLVA_NEW(FileAccessor, kMemFile)();
        if (!m_Accessor->Open(FileSystemEntry(m_Path.c_str()), kWritePermission))
            return Fail(Format("Unable to open final archive file for writing: %s", m_Path.c_str()));
        m_WritePosition = GetArchiveHeaderLength(m_Header);
    }

    const uint32_t finalCrc = CRC32Finish(m_Crc);
    if (!WriteBlocksInfo())
        return Fail(Format("Unable to write directory to archive file: '%s'", m_Path.c_str()));
    if (m_BlocksInfoAtStart && !CopyTemporaryData())
        return false;

    dynamic_array<uint8_t> header(kMemTempAlloc);
    SerializeArchiveHeader(m_Header, header);
    m_WritePosition = 0;
    if (!WriteOut(header.data(), header.size()))
        return Fail(Format("Unable to write header to archive file: '%s'", m_Path.c_str()));

    // Compares the whole file, so a missing or surplus byte is noticed before the archive counts
    // as complete.
    const uint64_t expected = GetArchiveHeaderLength(m_Header) + m_Header.compressedBlocksInfoSize + m_CompressedTotal;
    const uint64_t actual = m_Accessor->Size();
    if (actual != expected)
        return Fail(Format("Mismatching archive size: '%s'. Expected %llu, got %llu", m_Path.c_str(),
                           static_cast<unsigned long long>(expected), static_cast<unsigned long long>(actual)));
    const bool closed = m_Accessor->Close();
    TOLVA_DELETE(m_Accessor, kMemFile);
    m_Accessor = nullptr;
    if (!closed)
        return Fail(Format("Failed to close archive file: '%s'", m_Path.c_str()));
    // Set only after a successful close; from here on the destructor keeps the file. crc is
    // likewise written on success only.
    m_Finalized = true;
    if (crc != nullptr)
        *crc = finalCrc;
    return true;
}

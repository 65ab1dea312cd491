/*
 * Converts an archive while its bytes are still arriving, either copying it unchanged or encoding
 * its data again. Feed appends input to a ring buffer and RunPass takes it as far as it goes, on
 * the caller's thread or on a worker. A pass first reads the header, then tells the listener, then
 * continues the output that BeginOutput chose. Progress is kept in m_Processed, so a pass that
 * runs dry is simply resumed by the next one. End stops the worker, runs the last pass itself and
 * completes the output, or discards it if anything is lacking.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/FileEntryAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"

#include <algorithm>

namespace
{
// Serves both as the size given to the ring buffer and as the largest piece a threaded Feed writes
// at once.
const uint32_t kInputBlockSize = 65536;
const uint32_t kCopyChunkSize = 32768;
const uint64_t kMinimumHeaderBytes = 13;
// A threaded Feed hands its bytes over in pieces of one ring block, waking the worker after each.
// When a pass leaves more than this unconsumed (it waits for a piece larger than the ring lets a
// writer hold, such as a big compressed block, or the output is complete before the input ends),
// the writer stops waiting, so neither side waits for the other forever.
const uint64_t kHeldBytesBeforeUnblocking = 5 * uint64_t(kInputBlockSize);

// True for blocks that must be present in full before they can be decoded. Streamed blocks are not
// among them, nor are blocks whose two sizes are equal, which count as stored whatever their
// compression flag says.
bool IsWholeCompressedBlock(const StorageBlock& block)
{
    return (block.flags & kBlockStreamed) == 0 && (block.flags & kBlockCompressionMask) != kCompressionNone &&
           block.compressedSize != block.uncompressedSize;
}
}

ArchiveStorageConverter::ArchiveStorageConverter(ArchiveStorageConverterListener* listener, bool threaded)
    : m_Listener(listener), m_InputBuffer(TOLVA_NEW(RingBufferMemoryFileData, kMemFile)(kMemFile, kInputBlockSize)),
      m_InputFile(nullptr), m_BytesFed(0), m_Reader(nullptr), m_HeaderDone(false), m_DirectoryNotified(false), m_Processed(0),
      m_Total(0), m_Consumed(0), m_BlockFileStarts(kMemFile), m_OutputFile(nullptr), m_Creator(nullptr), m_CopyBuffer(kMemFile),
      m_BlockSize(0), m_WorkerStarted(false), m_StopRequested(false), m_Failed(false), m_Threaded(threaded),
      m_OutputComplete(false)
{
    m_InputFile = TOLVA_NEW(MemoryFile, kMemFile)(kMemFile, m_InputBuffer, kReadPermission);
    m_Worker.SetName("ArchiveConvert");
}

// The worker has to stop first, since it uses everything released below. The reader goes before
// the input file it reads through, and the file before the buffer under it. Output that End did
// not complete is deleted.
ArchiveStorageConverter::~ArchiveStorageConverter()
{
    StopWorker();
    if (!m_OutputComplete)
        DiscardOutput();
    ReleaseReader();
    TOLVA_DELETE(m_InputFile, kMemFile);
    m_InputBuffer->Release();
}

// Without a worker the result is that of the pass just run, so it can ask for more input. With
// one, success only means that the bytes were handed over; a failure of the worker shows in this
// call or a later one.
int ArchiveStorageConverter::Feed(const void* bytes, uint32_t count)
{
    const uint8_t* input = static_cast<const uint8_t*>(bytes);
    if (!m_Threaded)
    {
        // A failed pass is not tried again (nor its errors logged again).
        if (m_Failed.load())
            return kArchiveConversionFailed;
        // m_BytesFed is the position in the whole input, not in the ring. A count of 0 writes
        // nothing but still runs a pass.
        if (count > 0 && m_InputBuffer->Write(m_BytesFed, count, input) < count)
            return kArchiveConversionFailed;
        m_BytesFed += count;
        const int result = RunPass();
        if (result == kArchiveConversionFailed)
            m_Failed.store(true);
        return result;
    }
    if (m_Failed.load())
        return kArchiveConversionFailed;
    // The worker starts with the first Feed. The flag is taken back if the thread cannot run, so
    // that StopWorker does not wait for it.
    if (!m_WorkerStarted.load())
    {
        m_WorkerStarted.store(true);
        if (!m_Worker.Run(WorkerEntry, this))
        {
            m_WorkerStarted.store(false);
            m_Failed.store(true);
            return kArchiveConversionFailed;
        }
    }
    uint32_t done = 0;
    while (done < count)
    {
        // 150000 bytes go over as 65536, 65536 and 18928, with a signal after each so the worker
        // can make room for the next.
        const uint32_t piece = std::min(count - done, kInputBlockSize);
        if (m_InputBuffer->Write(m_BytesFed, piece, input + done) < piece)
            return kArchiveConversionFailed;
        m_BytesFed += piece;
        done += piece;
        m_Wakeup.Signal();
    }
    return m_Failed.load() ? kArchiveConversionFailed : kArchiveConversionDone;
}

void* ArchiveStorageConverter::WorkerEntry(void* converter)
{
    static_cast<ArchiveStorageConverter*>(converter)->WorkerLoop();
    return nullptr;
}

// Runs one pass per signal. A pass takes all the input it can use, so a later signal may find
// little left to do. Needing more input is no error here and just leads back to waiting; only a
// failure or a stop request ends the loop.
void ArchiveStorageConverter::WorkerLoop()
{
    for (;;)
    {
        m_Wakeup.WaitForSignal();
        if (m_StopRequested.load())
            return;
        const int result = RunPass();
        if (result == kArchiveConversionFailed)
        {
            // A Feed waiting for room must never wait again.
            m_Failed.store(true);
            m_InputBuffer->SetBlockingWrite(false);
            // Gives up all input received so far, which frees the ring for a writer that is in the
            // middle of a Feed.
            Consume(m_InputBuffer->Size());
            return;
        }
        // The limit is five ring blocks, 327680 bytes.
        if (m_InputBuffer->Size() - m_Consumed > kHeldBytesBeforeUnblocking)
            m_InputBuffer->SetBlockingWrite(false);
    }
}

// Can be called again, as End and the destructor both do; the second call finds no worker to wait
// for.
void ArchiveStorageConverter::StopWorker()
{
    // The request is set before the signal, so the worker sees it on waking and leaves without
    // another pass. Waiting writes are turned off even when no worker runs.
    m_StopRequested.store(true);
    m_InputBuffer->SetBlockingWrite(false);
    if (!m_WorkerStarted.load())
        return;
    m_Wakeup.Signal();
    m_Worker.WaitForExit(true);
    m_WorkerStarted.store(false);
}

// Advances through header, directory and output as far as the input allows. Both modes use it, and
// with a worker the listener is called on the worker's thread. Running it again after it was done
// is harmless, because the output loops then have nothing left to process.
int ArchiveStorageConverter::RunPass()
{
    if (!m_HeaderDone.load())
    {
        const int result = ReadHeaderFromStream();
        if (result != kArchiveConversionDone)
            return result;
        // Reached once, as m_HeaderDone is set by now. The listener can call BeginOutput from
        // here, since the reader is already stored; returning false ends the conversion.
        if (m_Listener != nullptr && !m_Listener->OnHeaderRead(*this, *m_Reader.load()))
            return kArchiveConversionFailed;
    }
    ArchiveStorageReader& reader = *m_Reader.load();
    // The directory may become readable only in a later pass than the header, so this is checked
    // each time until it has been reported.
    if (!m_DirectoryNotified && reader.IsDirectoryRead())
    {
        m_DirectoryNotified = true;
        if (m_Listener != nullptr && !m_Listener->OnDirectoryRead(*this, reader))
            return kArchiveConversionFailed;
    }
    if (m_OutputFile != nullptr)
        return CopyPass();
    if (m_Creator != nullptr)
        return ReencodePass();
    // The listener has had its calls and no output was begun, so there is nowhere to write to.
    return kArchiveConversionFailed;
}

int ArchiveStorageConverter::ReadHeaderFromStream()
{
    // The reader reads what has arrived: a header or table cut short reads as incomplete, while
    // blocks may still be on their way. Nothing is consumed until the header is known, so every
    // attempt starts from byte 0.
    if (m_InputBuffer->Size() < kMinimumHeaderBytes || !m_InputFile->Seek(0, kFileOriginBegin))
        return m_InputBuffer->Size() < kMinimumHeaderBytes ? kArchiveConversionNeedsInput : kArchiveConversionFailed;
    FileSystemEntry entry;
    BindFileToEntry(entry, kMemFile, m_InputFile, false);
    // Each attempt gets a new reader, so nothing from a header that was cut short is carried into
    // the next one.
    ArchiveStorageReader* reader = TOLVA_NEW(ArchiveStorageReader, kMemFile)();
    reader->SetIncrementalInput(true);
    const int result = reader->Initialize(entry);
    if (result != kArchiveInitializeOk)
    {
        reader->Release();
        return result == kArchiveInitializeIncomplete ? kArchiveConversionNeedsInput : kArchiveConversionFailed;
    }
    m_BlockFileStarts.clear();
    // Blocks lie back to back behind the data offset. With an offset of 100 and compressed sizes
    // of 400 and 300 they start at 100 and 500. ReencodeConsumePosition needs these positions.
    uint64_t filePosition = reader->GetDataOffset();
    for (const StorageBlock& block : reader->GetBlocksInfo().storageBlocks)
    {
        m_BlockFileStarts.push_back(filePosition);
        filePosition += block.compressedSize;
    }
    m_Processed.store(0);
    m_Total.store(reader->GetUncompressedSize());
    // The reader and the total are stored before the flag, so a thread that sees m_HeaderDone set
    // finds both in place.
    m_Reader.store(reader);
    m_HeaderDone.store(true);
    // Without a worker nobody else would ever make room for a waiting Feed.
    if (m_Threaded)
        m_InputBuffer->SetBlockingWrite(true);
    return kArchiveConversionDone;
}

// Chooses between copying and encoding again, and opens the output for it. It needs the header to
// have been read and works for one output only; a second call while one is open is refused.
bool ArchiveStorageConverter::BeginOutput(const TolvaStr& path, uint32_t compressionType, uint32_t blockSize)
{
    ArchiveStorageReader* reader = m_Reader.load();
    if (m_OutputFile != nullptr || m_Creator != nullptr || reader == nullptr)
        return false;
    // A copy needs the archive's length, which the legacy headers do not give.
    bool reencode = reader->HasStreamedCompressedBlocks() || reader->GetHeader().size == 0;
    // A single block of the wrong type forces encoding again. A request for LZ4 accepts stored,
    // LZ4 and LZ4HC blocks as they are, while another type has to match exactly: a request for no
    // compression with one LZ4 block cannot be a copy.
    for (const StorageBlock& block : reader->GetBlocksInfo().storageBlocks)
    {
        const uint32_t type = block.flags & kBlockCompressionMask;
        if (compressionType == kCompressionLz4 ? (type != kCompressionNone && type != kCompressionLz4 && type != kCompressionLz4HC)
                                               : type != compressionType)
            reencode = true;
    }
    if (reencode)
    {
        // The block size matters only when encoding again; a copy keeps the source's blocks and
        // ignores it.
        if (blockSize == 0)
            return false;
        m_BlockSize = blockSize;
        m_Creator = TOLVA_NEW(ArchiveStorageCreator, kMemFile)();
        const bool begun = m_Creator->Initialize(path, false, false) &&
                           (compressionType != kCompressionNone ? m_Creator->BeginBlock(compressionType, 1, blockSize)
                                                                : m_Creator->BeginStreamedBlock(kCompressionNone, 1));
        if (!begun)
        {
            TOLVA_DELETE(m_Creator, kMemFile);
            m_Creator = nullptr;
        }
        return begun;
    }
    m_OutputFile = TOLVA_NEW(FileAccessor, kMemFile)();
    if (!m_OutputFile->Open(path.c_str(), kWritePermission, kNormalBehavior))
    {
        ErrorString(Format("Unable to open archive file for writing: '%s'", path.c_str()).c_str());
        TOLVA_DELETE(m_OutputFile, kMemFile);
        m_OutputFile = nullptr;
        return false;
    }
    m_OutputPath = path;
    // A copy counts bytes of the archive file, header included, so the uncompressed size set with
    // the header is replaced.
    m_Total.store(reader->GetHeader().size);
    return true;
}

// Copies the archive from byte 0, header included, which works because nothing was consumed while
// the header was being read.
int ArchiveStorageConverter::CopyPass()
{
    m_CopyBuffer.resize_uninitialized(kCopyChunkSize);
    uint64_t processed = m_Processed.load();
    const uint64_t total = m_Total.load();
    while (processed < total)
    {
        const uint64_t wanted = std::min<uint64_t>(total - processed, kCopyChunkSize);
        uint64_t actual = 0;
        if (!m_InputFile->Read(processed, wanted, m_CopyBuffer.data(), &actual))
            return kArchiveConversionFailed;
        // A successful read of 0 bytes means that the input has not arrived yet. The next pass
        // goes on from m_Processed.
        if (actual == 0)
            return kArchiveConversionNeedsInput;
        uint64_t written = 0;
        if (!m_OutputFile->Write(actual, m_CopyBuffer.data(), &written) || written != actual)
            return kArchiveConversionFailed;
        processed += actual;
        m_Processed.store(processed);
        // Only bytes already written out are given up, which makes room for a waiting Feed.
        Consume(processed);
    }
    return kArchiveConversionDone;
}

// Here positions count uncompressed bytes. The reader decodes them and the creator packs them
// anew, in chunks of at most one output block; a shorter chunk is passed on as it is.
int ArchiveStorageConverter::ReencodePass()
{
    ArchiveStorageReader& reader = *m_Reader.load();
    m_CopyBuffer.resize_uninitialized(m_BlockSize);
    uint64_t processed = m_Processed.load();
    const uint64_t total = m_Total.load();
    while (processed < total)
    {
        const uint64_t wanted = std::min<uint64_t>(total - processed, m_BlockSize);
        uint64_t actual = 0;
        if (!reader.Read(processed, wanted, m_CopyBuffer.data(), &actual))
            return kArchiveConversionFailed;
        if (actual == 0)
            return kArchiveConversionNeedsInput;
        if (!m_Creator->AddData(m_CopyBuffer.data(), static_cast<uint32_t>(actual)))
            return kArchiveConversionFailed;
        processed += actual;
        m_Processed.store(processed);
        // m_Processed has to be updated first, as the consume position is derived from it.
        Consume(ReencodeConsumePosition());
    }
    return kArchiveConversionDone;
}

// Finds the input position before which nothing is needed any more, from the block that holds the
// next byte to process.
uint64_t ArchiveStorageConverter::ReencodeConsumePosition() const
{
    // Streamed and stored blocks are read forward and keep nothing behind the file position; a
    // whole compressed block is read from its start again until all of it has arrived.
    const uint64_t position = m_InputFile->Position();
    const ArchiveStorageReader& reader = *m_Reader.load();
    const dynamic_array<StorageBlock>& blocks = reader.GetBlocksInfo().storageBlocks;
    const uint64_t processed = m_Processed.load();
    uint64_t streamStart = 0;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const uint64_t streamEnd = streamStart + blocks[i].uncompressedSize;
        // Take two compressed blocks of 1000 uncompressed bytes each, starting at 100 and 500 in
        // the file. With 1000 bytes processed the second block is current, so no more than 500 is
        // given up however far the file position has moved.
        if (processed < streamEnd)
            return IsWholeCompressedBlock(blocks[i]) ? std::min(position, m_BlockFileStarts[i]) : position;
        streamStart = streamEnd;
    }
    return position;
}

// Takes a position in the whole input, not a count. The mark only moves forward, so a smaller
// position than before is ignored.
void ArchiveStorageConverter::Consume(uint64_t position)
{
    if (position <= m_Consumed)
        return;
    m_Consumed = position;
    m_InputBuffer->ConsumeReadBytes(position);
}

// Completes the output after the last Feed. crc is set to 0 at the start and gets a value only
// from the creator, so it remains 0 after a plain copy.
bool ArchiveStorageConverter::End(uint32_t* crc)
{
    StopWorker();
    if (crc != nullptr)
        *crc = 0;
    // With the worker gone, this pass handles what it left behind. Needing more input now counts
    // as failure, since none will come. A conversion that has already failed is not run again.
    if (m_Failed.load() || RunPass() != kArchiveConversionDone)
    {
        DiscardOutput();
        return false;
    }
    if (m_OutputFile != nullptr)
    {
        const bool closed = m_OutputFile->Close();
        TOLVA_DELETE(m_OutputFile, kMemFile);
        m_OutputFile = nullptr;
        if (!closed)
        {
            ErrorString("Failed to close archive file after conversion");
            // The accessor is already deleted here, so DiscardOutput would no longer find the
            // file, and it is removed directly.
            DeleteFileIfExists(m_OutputPath.c_str(), false);
            return false;
        }
        m_OutputComplete = true;
        return true;
    }
    // The last pass was done without an output file, so a creator exists and the reader is set.
    ArchiveStorageReader& reader = *m_Reader.load();
    if (!reader.IsDirectoryRead())
    {
        DiscardOutput();
        return false;
    }
    // Node offsets and sizes refer to the uncompressed stream, which encoding again does not
    // change, so they are taken over as they are.
    for (const ArchiveStorageNode& node : reader.GetNodes())
    {
        if (!m_Creator->AddNode(node.path, node.flags, node.offset, node.size))
        {
            DiscardOutput();
            return false;
        }
    }
    const bool finalized = m_Creator->Finalize(crc);
    TOLVA_DELETE(m_Creator, kMemFile);
    m_Creator = nullptr;
    m_OutputComplete = finalized;
    return finalized;
}

// Drops an unfinished output of either kind and does nothing when none is open, so the destructor
// can call it after End has done so.
void ArchiveStorageConverter::DiscardOutput()
{
    if (m_OutputFile != nullptr)
    {
        m_OutputFile->Close();
        TOLVA_DELETE(m_OutputFile, kMemFile);
        m_OutputFile = nullptr;
        DeleteFileIfExists(m_OutputPath.c_str(), false);
    }
    if (m_Creator != nullptr)
    {
        // The creator deletes what it wrote when it goes without finalising.
        TOLVA_DELETE(m_Creator, kMemFile);
        m_Creator = nullptr;
    }
}

void ArchiveStorageConverter::ReleaseReader()
{
    ArchiveStorageReader* reader = m_Reader.exchange(nullptr);
    if (reader == nullptr)
        return;
    // The storage use ends before the reference is given up, as the reader may be gone after
    // Release.
    reader->MakeStorageUnused();
    reader->Release();
}

// The share processed, in archive bytes for a copy and uncompressed bytes otherwise: 32768 of
// 65536 gives 0.5. It is 0 until the header is known, and also for a total of 0, which avoids the
// division.
float ArchiveStorageConverter::GetProgress() const
{
    const uint64_t total = m_Total.load();
    if (!m_HeaderDone.load() || total == 0)
        return 0.0f;
    return float(double(m_Processed.load()) / double(total));
}

void ArchiveStorageConverter::SetPriority(ThreadPriority priority)
{
    m_Worker.SetPriority(priority);
}

// Null until the directory has been read. The list belongs to the reader, so the pointer must not
// be used once the converter is gone.
const ArchiveNodeList* ArchiveStorageConverter::GetNodes() const
{
    const ArchiveStorageReader* reader = m_Reader.load();
    return reader != nullptr && reader->IsDirectoryRead() ? &reader->GetNodes() : nullptr;
}

uint64_t ArchiveStorageConverter::GetEstimatedSize() const
{
    const ArchiveStorageReader* reader = m_Reader.load();
    if (reader == nullptr)
        return 0;
    // Stands in until the directory is known. The estimate then leaves out the nodes and can
    // change once they have been read.
    const ArchiveNodeList none;
    const ArchiveNodeList& nodes = reader->IsDirectoryRead() ? reader->GetNodes() : none;
    return reader->GetUncompressedSize() + GetArchiveHeaderLength(reader->GetHeader()) +
           GetArchiveBlocksInfoSize(reader->GetBlocksInfo().storageBlocks.size(), nodes);
}

// 0 means either that no header has been read yet or that the header gives no length.
uint64_t ArchiveStorageConverter::GetSourceArchiveSize() const
{
    const ArchiveStorageReader* reader = m_Reader.load();
    return reader != nullptr ? reader->GetHeader().size : 0;
}

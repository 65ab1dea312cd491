/*
 * Builds the blob as a stack of pieces over one growing byte array. Push opens a piece at the
 * aligned end, AlignCursor and Store fill the innermost one, and the header's templates pop it
 * when its data is done. Places are kept as offsets, since growing the output can move its bytes.
 * When only measuring, the same steps run but just m_End and the cursors move.
 */
#include "Runtime/Serialize/BlobWrite.h"

#include <cstring>

BlobWrite::BlobWrite(container_type& output, TransferInstructionFlags flags, BuildTargetPlatform target)
    : m_Output(output), m_Target(target), m_PushNext(true), m_ReduceCopy(false),
      m_Use64BitOffsetPtr(TargetUses64BitOffsetPtr(target)), m_Swap((flags & kConvertEndianess) != 0),
      m_MeasureOnly(false), m_End(output.size())
{
    m_Pieces.reserve(8);
    m_Flags = flags;
}

// Zeroes the gap before the piece in either case; with zeroFill false the caller must write all of
// the piece. With m_End 24, size 16 and alignment 16, the piece starts at 32, bytes 24 to 31
// become zeros and m_End becomes 48.
void BlobWrite::Push(size_t size, const void* source, size_t alignment, bool zeroFill)
{
    const size_t start = AlignAddress(m_End, alignment);
    m_Pieces.push_back({start, 0, source, size});
    m_PushNext = false;
    if (m_MeasureOnly)
    {
        m_End = start + size;
        return;
    }
    m_Output.resize_uninitialized(start + size);
    // m_End is still the old end here, so the fill has to come before its update.
    std::memset(m_Output.data() + m_End, 0, (zeroFill ? start + size : start) - m_End);
    m_End = m_Output.size();
}

void BlobWrite::AlignCursor(size_t alignment)
{
    Piece& top = m_Pieces.back();
    // Aligns the offset in the blob, not in the piece: start 28, cursor 1 and alignment 4 give 32,
    // so cursor 4.
    top.cursor = AlignAddress(top.start + top.cursor, alignment) - top.start;
}

void BlobWrite::Store(const void* bytes, size_t count)
{
    const size_t offset = GetActiveOffset();
    m_Pieces.back().cursor += count;
    if (m_MeasureOnly)
    {
        m_End = offset + count > m_End ? offset + count : m_End;
        return;
    }
    // A structure whose Transfer writes more than it measured still stays inside the output.
    if (offset + count > m_Output.size())
    {
        m_Output.resize_initialized(offset + count, 0);
        m_End = m_Output.size();
    }
    std::memcpy(m_Output.data() + offset, bytes, count);
}

void BlobWrite::WritePtrValueAtLocation(size_t location, int64_t value)
{
    const size_t size = m_Use64BitOffsetPtr ? 8 : 4;
    if (m_MeasureOnly)
        return;
    if (location + size > m_Output.size())
    {
        m_Output.resize_initialized(location + size, 0);
        m_End = m_Output.size();
    }
    if (m_Use64BitOffsetPtr)
    {
        if (m_Swap)
            SwapEndianBytes(value);
        std::memcpy(m_Output.data() + location, &value, 8);
    }
    else
    {
        int32_t low = int32_t(value);
        if (m_Swap)
            SwapEndianBytes(low);
        std::memcpy(m_Output.data() + location, &low, 4);
    }
}

// Looks for the bytes just written, nested pieces included, earlier in the blob. Candidates step
// by the alignment, so a shared pointee stays aligned, and end by blobSizeBefore, so the data
// cannot match itself. On a match the pointer is redirected and the copy is cut off together with
// its padding.
void BlobWrite::ReduceCopyImpl(const ReduceCopyData& data, size_t alignment)
{
    if (!m_ReduceCopy || m_MeasureOnly)
        return;
    const size_t count = m_Output.size() - data.dataStart;
    for (size_t candidate = 0; candidate + count <= data.blobSizeBefore; candidate += alignment)
        if (std::memcmp(m_Output.data() + candidate, m_Output.data() + data.dataStart, count) == 0)
        {
            WritePtrValueAtLocation(data.location, int64_t(candidate) - int64_t(data.location));
            m_Output.resize_uninitialized(data.blobSizeBefore);
            m_End = m_Output.size();
            return;
        }
}

/*
 * Stores vertices as up to eight channels interleaved into up to four streams of one aligned,
 * zero-filled buffer. LayOutStreams turns a channel mask, stream masks and formats into strides,
 * offsets and a size; UpdateStreams writes that result into the fields without touching the bytes.
 * Resize, the copying constructor and AdoptStoredLayout therefore pair a layout change with a new,
 * regrown or freed buffer, and CopyChannels carries values between two layouts. m_OwnsData
 * separates buffers allocated here from caller memory, which is used but not freed. The free
 * functions at the end reorder vertices and compute single-stream packings.
 */
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexFormatConversion.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Indexed by ShaderChannel, so the entries must keep that enum's order. With every channel present
// a vertex takes 12 + 12 + 4 + 4 × 8 + 16 = 76 bytes.
const ChannelFormatDimension kDefaultChannelFormats[kShaderChannelCount] = {
    {kChannelFormatFloat, 3}, {kChannelFormatFloat, 3}, {kChannelFormatColor, 4}, {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 4},
};

// The masks left out of the initialiser are zero, which leaves streams 1 to 3 empty.
const VertexStreamsLayout kDefaultStreamsLayout = {{kShaderChannelsAll, 0, 0, 0}};

namespace
{
const ProfilerInformation gCopyChannelsMarker("CopyChannels", kProfilerRender);

// Bytes per component, indexed by VertexChannelFormat; the order must match that enum.
const uint8_t kFormatSizes[kChannelFormatCount] = {4, 2, 1, 1, 4};

// Rounds up by adding 15 and clearing the low four bits, which works because the alignment is a
// power of two: 72 becomes 80, and 80 stays 80.
inline uint32_t AlignStreamOffset(uint64_t offset)
{
    return uint32_t((offset + kVertexStreamAlignment - 1) & ~uint64_t(kVertexStreamAlignment - 1));
}

// Lays out streams and channels as UpdateStreams does; returns the buffer size, which may not
// fit 32 bits for a stored vertex count (the caller refuses that).
uint64_t LayOutStreams(ChannelInfo (&channels)[kShaderChannelCount], StreamInfo (&streams)[kMaxVertexStreams], uint32_t& vertexSize,
                       uint32_t vertexCount, uint32_t resultChannels, uint32_t addChannels,
                       const VertexStreamsLayout& layout, const ChannelFormatDimension* formats)
{
    uint64_t bufferSize = 0;
    vertexSize = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = streams[s];
        // Resetting first leaves an unused stream with stride 0 and mask 0, which other code takes
        // as empty.
        stream = StreamInfo();
        // A requested channel that none of the stream masks names gets no place and so drops out
        // of the layout.
        stream.channelMask = resultChannels & layout.channelMasks[s];
        if (stream.channelMask == 0)
            continue;
        uint32_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((stream.channelMask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = channels[c];
            // Only added channels take their format from the argument. A kept channel retains the
            // format and dimension already in its record; just its stream and offset are
            // rewritten.
            if (addChannels & (1u << c))
            {
                channel.format = formats[c].format;
                channel.dimension = formats[c].dimension;
            }
            channel.stream = uint8_t(s);
            // Offsets follow channel order within the stream. Eight channels of at most 4 × 4
            // bytes make a 128-byte stride, so dimensions up to 4 fit the 8-bit fields.
            channel.offset = uint8_t(stride);
            stride += uint32_t(GetVertexChannelFormatSize(channel.format)) * channel.dimension;
        }
        stream.stride = uint8_t(stride);
        // Each stream holds its vertices contiguously and starts at the next 16-byte boundary. For
        // 3 vertices with position and normal in stream 0 and a float×2 texture coordinate in
        // stream 1, stream 0 takes 3 × 24 = 72 bytes, stream 1 starts at 80 and the size is 80 + 3
        // × 8 = 104. The vertex size is 24 + 8 = 32, without the alignment gap.
        stream.offset = AlignStreamOffset(bufferSize);
        bufferSize = stream.offset + uint64_t(stride) * vertexCount;
        vertexSize += stride;
    }
    return bufferSize;
}

// A stored record is usable when its format and dimension describe 1 to 4 known components in
// one of the four streams.
bool IsValidStoredChannel(const ChannelInfo& channel)
{
    return channel.stream < kMaxVertexStreams && channel.format < kChannelFormatCount && channel.dimension >= 1 && channel.dimension <= 4;
}
}

// The range test precedes the table access, so a format number taken from stored data can be
// passed in.
int GetVertexChannelFormatSize(int format)
{
    return format >= 0 && format < kChannelFormatCount ? kFormatSizes[format] : 0;
}

VertexData::VertexData()
{
    Clear();
}

// The copy gets a buffer of its own even when the source describes caller memory. If the source
// has no buffer, the copy still takes over the layout, vertex count and data size, so a data size
// above 0 doesn't prove that bytes exist.
VertexData::VertexData(const VertexData& source, uint32_t copyChannels)
{
    Clear();
    ChannelFormatDimension formats[kShaderChannelCount];
    source.GetChannelFormats(formats);
    const uint32_t channels = copyChannels & source.m_CurrentChannels;
    // The fields were just cleared, so every wanted channel is passed as added and takes the
    // source's format.
    UpdateStreams(source.m_VertexCount, channels, 0, source.GetStreamsLayout(), formats);
    // a source without a buffer (none yet, or freed after upload) gives a copy without one
    if ((m_DataSize == 0 && m_VertexCount == 0) || source.m_Data == nullptr)
        return;
    AllocateData(m_DataSize);
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyChannels(m_VertexCount, channels, source, *this);
}

VertexData::~VertexData()
{
    FreeData();
}

// Drops m_Data without freeing it, since the constructors call this on uninitialised fields. On an
// object already in use, FreeData must run first or an owned buffer leaks.
void VertexData::Clear()
{
    std::memset(m_Channels, 0, sizeof(m_Channels));
    for (StreamInfo& stream : m_Streams)
        stream = StreamInfo();
    m_VertexSize = 0;
    m_Data = nullptr;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
    m_OwnsData = false;
}

// Replaces the buffer with a zeroed one, spare bytes included. It doesn't set m_DataSize; the
// caller's layout step has done that.
void VertexData::AllocateData(uint32_t size)
{
    FreeData();
    m_Data = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemVertexData, size_t(size) + kVertexDataPadding, kVertexDataAlignment));
    std::memset(m_Data, 0, size_t(size) + kVertexDataPadding);
    m_OwnsData = true;
}

// Caller memory is merely forgotten. The layout, count and size fields keep their values.
void VertexData::FreeData()
{
    if (m_OwnsData && m_Data != nullptr)
        TOLVA_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
    m_OwnsData = false;
}

// Leaves m_Data alone, so until the caller replaces the buffer its bytes still follow the former
// layout.
uint32_t VertexData::UpdateStreams(uint32_t vertexCount, uint32_t addChannels, uint32_t dropChannels,
                                   const VertexStreamsLayout& streams, const ChannelFormatDimension* formats)
{
    // Adding wins over dropping: a channel in both masks stays and takes the new format.
    const uint32_t resultChannels = (addChannels | (m_CurrentChannels & ~dropChannels)) & kShaderChannelsAll;
    m_DataSize = uint32_t(LayOutStreams(m_Channels, m_Streams, m_VertexSize, vertexCount, resultChannels, addChannels, streams, formats));
    // Rebuilt from the streams rather than from the request, so the mask names just the channels
    // that received a place.
    m_CurrentChannels = 0;
    for (const StreamInfo& stream : m_Streams)
        m_CurrentChannels |= stream.channelMask;
    // Resetting absent channels keeps stale records out of GetChannelFormats and out of the layout
    // comparison in Resize.
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    }
    m_VertexCount = vertexCount;
    return m_DataSize;
}

// Either regrows the buffer in place, when no byte has to move, or allocates a new one and copies
// the shared channels across. Caller memory is never reallocated: the result then lives in an
// owned buffer.
void VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t dropChannels,
                        const VertexStreamsLayout& streams, const ChannelFormatDimension* formats)
{
    // Remembers the former layout, which UpdateStreams is about to overwrite. It holds no buffer
    // yet, so its destructor frees nothing on the early returns.
    VertexData old;
    std::memcpy(old.m_Channels, m_Channels, sizeof(m_Channels));
    std::memcpy(old.m_Streams, m_Streams, sizeof(m_Streams));
    old.m_VertexSize = m_VertexSize;
    old.m_CurrentChannels = m_CurrentChannels;
    old.m_VertexCount = m_VertexCount;
    old.m_DataSize = m_DataSize;
    UpdateStreams(vertexCount, addChannels, dropChannels, streams, formats);

    if (vertexCount == 0)
    {
        FreeData();
        return;
    }
    // Stream offsets count as layout too. With a 12-byte stream 0, going from 4 to 5 vertices
    // moves stream 1 from offset 48 to 64, so its data must be copied; a single stream stays at
    // offset 0 and can grow in place.
    const bool sameLayout = std::memcmp(old.m_Channels, m_Channels, sizeof(m_Channels)) == 0 &&
                            std::memcmp(old.m_Streams, m_Streams, sizeof(m_Streams)) == 0;
    if (m_Data != nullptr && m_OwnsData && sameLayout)
    {
        m_Data = static_cast<uint8_t*>(TOLVA_REALLOC_ALIGNED(kMemVertexData, m_Data, size_t(m_DataSize) + kVertexDataPadding, kVertexDataAlignment));
        // Reallocation keeps the old bytes but leaves the added ones undefined, and new vertices
        // must read as zero.
        if (m_DataSize > old.m_DataSize)
            std::memset(m_Data + old.m_DataSize, 0, m_DataSize - old.m_DataSize);
        // After shrinking, the spare bytes are where removed vertices used to be, so they are
        // cleared again.
        std::memset(m_Data + m_DataSize, 0, kVertexDataPadding);
        return;
    }
    // The old buffer and its ownership move to the local object, whose destructor frees it once
    // the copy is done.
    old.m_Data = m_Data;
    old.m_OwnsData = m_OwnsData;
    // Without this reset, AllocateData would free the buffer that is about to be copied from.
    m_Data = nullptr;
    m_OwnsData = false;
    AllocateData(m_DataSize);
    if (old.m_Data != nullptr)
        CopyChannels(std::min(old.m_VertexCount, m_VertexCount), old.m_CurrentChannels & m_CurrentChannels, old, *this);
}

// Exchanges pointers, not vertex bytes. Ownership travels with the pointer, so each buffer still
// has one object to free it.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_OwnsData, other.m_OwnsData);
}

void VertexData::SwapEndianness()
{
    if (m_Data == nullptr)
        return;
    for (const StreamInfo& stream : m_Streams)
    {
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const ChannelInfo& channel = m_Channels[c];
            if ((stream.channelMask & (1u << c)) == 0)
                continue;
            const int size = GetVertexChannelFormatSize(channel.format);
            // Single-byte components have no byte order.
            if (size < 2)
                continue;
            uint8_t* vertex = m_Data + stream.offset + channel.offset;
            for (uint32_t v = 0; v < m_VertexCount; ++v, vertex += stream.stride)
            {
                for (int component = 0; component < channel.dimension; ++component)
                    std::reverse(vertex + component * size, vertex + (component + 1) * size);
            }
        }
    }
}

void VertexData::InitChannelsToDefault(uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask)
{
    if (m_Data == nullptr || firstVertex >= m_VertexCount)
        return;
    // The test above guarantees firstVertex is below the count, so the subtraction can't wrap.
    // With 10 vertices, first 8 and count 5, two vertices are set.
    vertexCount = std::min(vertexCount, m_VertexCount - firstVertex);
    channelMask &= m_CurrentChannels;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& channel = m_Channels[c];
        const uint32_t stride = m_Streams[channel.stream].stride;
        const size_t bytes = size_t(GetVertexChannelFormatSize(channel.format)) * channel.dimension;
        // Byte colours become 255 in each component, which is 1.0 after normalising; zero bytes
        // are 0 in the float, half and integer formats.
        const int value = c == kShaderChannelColor ? 0xFF : 0;
        uint8_t* vertex = GetChannelDataPtr(c) + size_t(firstVertex) * stride;
        for (uint32_t v = 0; v < vertexCount; ++v, vertex += stride)
            std::memset(vertex, value, bytes);
    }
}

// The memory must stay valid for as long as this object refers to it, and writes through the
// object change it. Its alignment and any spare bytes behind the data are up to the caller, as
// AllocateData isn't involved.
void VertexData::InitExternalSingleChannel(void* data, uint32_t vertexCount, ShaderChannel channel, ChannelFormatDimension format)
{
    // Must come before Clear, which would lose the pointer to an owned buffer.
    FreeData();
    Clear();
    const uint32_t stride = uint32_t(GetVertexChannelFormatSize(format.format)) * format.dimension;
    m_Channels[channel] = {0, 0, format.format, format.dimension};
    m_Streams[0].channelMask = 1u << channel;
    m_Streams[0].stride = uint8_t(stride);
    m_CurrentChannels = 1u << channel;
    m_VertexCount = vertexCount;
    m_VertexSize = stride;
    m_DataSize = vertexCount * stride;
    m_Data = static_cast<uint8_t*>(data);
}

VertexChannelsLayout VertexData::GetChannelsLayout() const
{
    VertexChannelsLayout layout;
    std::memcpy(layout.channels, m_Channels, sizeof(m_Channels));
    return layout;
}

// The masks name only channels that are present. Passing them back to UpdateStreams keeps the
// arrangement, but a further channel needs its bit set in one of them first.
VertexStreamsLayout VertexData::GetStreamsLayout() const
{
    VertexStreamsLayout layout;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        layout.channelMasks[s] = m_Streams[s].channelMask;
    return layout;
}

void VertexData::GetChannelFormats(ChannelFormatDimension (&formats)[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        formats[c] = {m_Channels[c].format, m_Channels[c].dimension};
}

// Rebuilds the layout from the stored description in local variables and checks it there. The
// fields stay cleared until every check has passed, so a refusal leaves an empty object.
uint8_t* VertexData::AdoptStoredLayout(const ChannelInfo* records, size_t count, uint32_t dataSize)
{
    FreeData();
    // Transfer has just put the stored mask and count into these fields; they must be read before
    // Clear zeroes them.
    const uint32_t storedMask = m_CurrentChannels;
    const uint32_t storedCount = m_VertexCount;
    Clear();
    ChannelInfo channels[kShaderChannelCount] = {};
    // Without records the stored mask alone decides. Its bits 0 to 4 keep their meaning and bit 5
    // moves to the tangent's bit 7, so 0x21 becomes 0x81, position and tangent.
    uint32_t presentChannels = storedMask;
    if (count == kShaderChannelCount)
        std::copy(records, records + count, channels);
    else if (count == 6)
    {
        // In a six-record layout the first five match channels 0 to 4 and the sixth is the
        // tangent. Texture coordinates 2 and 3 stay absent.
        std::copy(records, records + 5, channels);
        channels[kShaderChannelTangent] = records[5];
        // A byte colour in this layout counts as four components whatever dimension was stored: a
        // dimension of 1 becomes 4, giving 4 bytes per vertex.
        if (channels[kShaderChannelColor].format == kChannelFormatColor)
            channels[kShaderChannelColor].dimension = 4;
    }
    else if (count == 0)
        presentChannels = (storedMask & 0x1F) | ((storedMask & 0x20) << 2);
    else
    {
        ErrorString("Unknown shader channel count");
        return nullptr;
    }

    // Streams and formats come from the records when any is present, else the defaults hold.
    VertexStreamsLayout streams = VertexStreamsLayout();
    ChannelFormatDimension formats[kShaderChannelCount];
    uint32_t recordChannels = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = channels[c];
        formats[c] = kDefaultChannelFormats[c];
        // Dimension 0 marks an absent channel; its other fields are not checked.
        if (channel.dimension == 0)
            continue;
        // Must precede the mask update below, which uses the stored stream number as an array
        // index.
        if (!IsValidStoredChannel(channel))
        {
            ErrorString(Format("Corrupt vertex data: channel %d has stream %d, format %d and dimension %d", c,
                               channel.stream, channel.format, channel.dimension).c_str());
            return nullptr;
        }
        recordChannels |= 1u << c;
        streams.channelMasks[channel.stream] |= 1u << c;
        formats[c] = {channel.format, channel.dimension};
    }
    // Records take precedence over the stored mask, which counts only when no record describes a
    // channel.
    if (recordChannels != 0)
        presentChannels = recordChannels;
    else
        streams = kDefaultStreamsLayout;
    presentChannels &= kShaderChannelsAll;

    // A trial layout. Every present channel is passed as added, because these records are empty
    // and hold no format to keep.
    ChannelInfo laidOut[kShaderChannelCount] = {};
    StreamInfo laidOutStreams[kMaxVertexStreams];
    uint32_t vertexSize = 0;
    const uint64_t expectedSize = presentChannels == 0 ? 0 :
        LayOutStreams(laidOut, laidOutStreams, vertexSize, storedCount, presentChannels, presentChannels, streams, formats);
    for (int c = 0; c < kShaderChannelCount && recordChannels != 0; ++c)
    {
        const ChannelInfo& channel = channels[c];
        const uint32_t bytes = uint32_t(GetVertexChannelFormatSize(channel.format)) * channel.dimension;
        // In a 24-byte vertex a float×3 channel at offset 12 ends at 24 and is accepted; at offset
        // 16 it would end at 28 and is refused.
        if ((presentChannels & (1u << c)) != 0 && uint32_t(channel.offset) + bytes > laidOutStreams[channel.stream].stride)
        {
            ErrorString(Format("Corrupt vertex data: channel %d at offset %d lies outside its stream's %d-byte vertex", c,
                               channel.offset, laidOutStreams[channel.stream].stride).c_str());
            return nullptr;
        }
    }
    // The size must match exactly: 3 vertices of position and normal need 72 bytes, neither more
    // nor fewer.
    if (expectedSize != dataSize)
    {
        ErrorString(Format("Corrupt vertex data: %u bytes stored where %u vertices of this layout take %llu", dataSize, storedCount,
                           static_cast<unsigned long long>(expectedSize)).c_str());
        return nullptr;
    }
    // With no channels there is nothing to lay out, so only the vertex count is restored.
    if (presentChannels != 0)
        UpdateStreams(storedCount, presentChannels, 0, streams, formats);
    else
        m_VertexCount = storedCount;
    // A size of 0 still allocates the spare bytes.
    AllocateData(dataSize);
    return m_Data;
}

// Matches channels by number, so the two sides may differ in streams, strides and formats.
// Channels found only in the destination keep their bytes. Both sides need a buffer when there is
// something to copy; the copying constructor and Resize test the source's before calling.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination)
{
    profiler_begin(&gCopyChannelsMarker);
    // Count and mask are cut down to what both sides have, so a larger request doesn't run past
    // either one.
    vertexCount = std::min(vertexCount, std::min(source.GetVertexCount(), destination.GetVertexCount()));
    channelMask &= source.GetChannelMask() & destination.GetChannelMask();
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& from = source.GetChannel(c);
        const ChannelInfo& to = destination.GetChannel(c);
        CopyVertexChannel(c, source.GetChannelDataPtr(c), source.GetChannelStride(c), ChannelFormatDimension{from.format, from.dimension},
                          destination.GetChannelDataPtr(c), destination.GetChannelStride(c), ChannelFormatDimension{to.format, to.dimension},
                          vertexCount);
    }
    profiler_end();
}

namespace
{
// Whether both hold every channel at the same place of streams of the same strides.
bool SameVertexPlaces(const VertexData& a, const VertexData& b)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& x = a.GetChannel(c);
        const ChannelInfo& y = b.GetChannel(c);
        if (x.stream != y.stream || x.offset != y.offset || x.format != y.format || x.dimension != y.dimension)
            return false;
    }
    // Stream offsets are left out because they vary with the vertex count; the caller adds each
    // side's own offset.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (a.GetStream(s).stride != b.GetStream(s).stride)
            return false;
    return true;
}
}

// Indices may repeat or leave vertices out, and the count may grow or shrink: {2, 0, 2} yields old
// vertices 2, 0 and 2. The result is built in a separate object because an old vertex may be
// needed again after its place has been refilled. With indexCount 0 the data ends up without
// vertices or buffer.
void RemapVertexDataChannels(const uint32_t* indices, uint32_t indexCount, VertexData& data)
{
    ChannelFormatDimension formats[kShaderChannelCount];
    data.GetChannelFormats(formats);
    VertexData remapped;
    // Resizing an empty object adds every channel in its present format and zeroes the buffer.
    remapped.Resize(indexCount, data.GetChannelMask(), 0, data.GetStreamsLayout(), formats);
    // An index beyond the old vertices is skipped in the copy loops, leaving that new vertex zero.
    // The flag gives one error per call instead of one per index.
    bool outOfRange = false;
    for (uint32_t i = 0; i < indexCount; ++i)
        outOfRange = outOfRange || indices[i] >= data.GetVertexCount();
    if (SameVertexPlaces(data, remapped) && indexCount > 0)
    {
        // whole vertices of each stream at once
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const uint32_t stride = data.GetStream(s).stride;
            if (stride == 0)
                continue;
            const uint8_t* from = data.GetDataPtr() + data.GetStream(s).offset;
            uint8_t* to = remapped.GetDataPtr() + remapped.GetStream(s).offset;
            for (uint32_t i = 0; i < indexCount; ++i)
                if (indices[i] < data.GetVertexCount())
                    std::memcpy(to + size_t(i) * stride, from + size_t(indices[i]) * stride, stride);
        }
    }
    else
    {
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if (!data.HasChannel(c) || indexCount == 0)
                continue;
            // Formats are the same on both sides, so the raw bytes can be copied without
            // conversion.
            const size_t bytes = size_t(GetVertexChannelFormatSize(formats[c].format)) * formats[c].dimension;
            const uint8_t* from = data.GetChannelDataPtr(c);
            const uint32_t fromStride = data.GetChannelStride(c);
            uint8_t* to = remapped.GetChannelDataPtr(c);
            const uint32_t toStride = remapped.GetChannelStride(c);
            for (uint32_t i = 0; i < indexCount; ++i)
                if (indices[i] < data.GetVertexCount())
                    std::memcpy(to + size_t(i) * toStride, from + size_t(indices[i]) * fromStride, bytes);
        }
    }
    if (outOfRange)
        ErrorString("Index out of range in RemapVertexDataChannels()");
    // The former buffer passes to the local object and is freed with it if it was owned.
    data.Swap(remapped);
}

// A channel in both masks takes its format from the first. With a float×3 position in the first
// mask and a float×3 normal and float×4 tangent in the second, the offsets are 0, 12 and 24 and
// the stride is 40.
uint32_t BuildSingleStreamChannelsLayout(uint32_t firstMask, const ChannelFormatDimension* firstFormats, uint32_t secondMask,
                                         const ChannelFormatDimension* secondFormats, VertexChannelsLayout& layout)
{
    layout = VertexChannelsLayout();
    uint32_t stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const uint32_t bit = 1u << c;
        if (((firstMask | secondMask) & bit) == 0)
            continue;
        const ChannelFormatDimension& format = (firstMask & bit) ? firstFormats[c] : secondFormats[c];
        layout.channels[c] = {0, uint8_t(stride), format.format, format.dimension};
        stride += uint32_t(GetVertexChannelFormatSize(format.format)) * format.dimension;
    }
    return stride;
}

uint32_t BuildSingleStreamChannelsLayout(uint32_t channelMask, const ChannelFormatDimension* formats, VertexChannelsLayout& layout)
{
    // The second mask is 0, so its formats are never read.
    return BuildSingleStreamChannelsLayout(channelMask, formats, 0, formats, layout);
}

// The offsets array needs room for kShaderChannelCount entries, as absent channels are written
// too. Position, colour and texture coordinate 0 in the default formats give offsets 0, 12 and 16
// and a stride of 24.
uint32_t GetSingleStreamVertexSize(uint32_t channelMask, const ChannelFormatDimension* formats, uint32_t* offsets)
{
    VertexChannelsLayout layout;
    const uint32_t stride = BuildSingleStreamChannelsLayout(channelMask, formats, layout);
    if (offsets != nullptr)
    {
        for (int c = 0; c < kShaderChannelCount; ++c)
            offsets[c] = layout.channels[c].offset;
    }
    return stride;
}

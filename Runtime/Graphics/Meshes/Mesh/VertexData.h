#pragma once

// The CPU-side vertex storage of meshes and of every other producer of vertex buffers: up to
// eight channels interleaved into up to four streams of one buffer. The buffer is 32-byte
// aligned, every stream starts on a 16-byte boundary and 16 spare bytes follow the data, so
// vector code may load 16 bytes at any vertex of any stream.

#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

#include <cstdint>

enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTexCoord2,
    kShaderChannelTexCoord3,
    kShaderChannelTangent,
    kShaderChannelCount
};

enum
{
    kShaderChannelsAll = 0xFF,
    kShaderChannelsTexCoords = 0x78,    // texture coordinates 0 to 3
    kMaxVertexStreams = 4,
    kVertexDataPadding = 16,            // spare bytes behind the data
    kVertexDataAlignment = 32,
    kVertexStreamAlignment = 16,
};

enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,            // unsigned byte, normalised by 255
    kChannelFormatByte = 3,             // signed byte, normalised by 127
    kChannelFormatInt32 = 4,
    kChannelFormatCount
};

// bytes of one component of the format; 0 for a value outside the five formats
int GetVertexChannelFormatSize(int format);

struct ChannelFormatDimension
{
    uint8_t format;
    uint8_t dimension;
};

// float×3, float×3, colour×4, float×2 for each texture coordinate, float×4 for the tangent
extern const ChannelFormatDimension kDefaultChannelFormats[kShaderChannelCount];

struct StreamInfo
{
    uint32_t channelMask;
    uint32_t offset;                    // of the stream's first vertex in the buffer
    uint8_t  stride;                    // 0 for a stream without channels
};

// Which stream each channel goes into: one channel mask per stream.
struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

extern const VertexStreamsLayout kDefaultStreamsLayout;     // every channel in stream 0

class VertexData
{
public:
    VertexData();
    // A copy of the source's channels of copyChannels, in the source's streams and formats.
    VertexData(const VertexData& source, uint32_t copyChannels);
    VertexData(const VertexData& source) : VertexData(source, source.m_CurrentChannels) {}
    VertexData& operator=(const VertexData&) = delete;
    ~VertexData();

    // Lays the channels out anew (data untouched): the current channels minus dropChannels plus
    // addChannels, added ones in the formats given; returns the data size.
    uint32_t UpdateStreams(uint32_t vertexCount, uint32_t addChannels, uint32_t dropChannels,
                           const VertexStreamsLayout& streams, const ChannelFormatDimension* formats);
    // The layout change plus the data: kept channels keep their values for the vertices that
    // remain, new bytes are zero; 0 vertices free the buffer.
    void Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t dropChannels,
                const VertexStreamsLayout& streams, const ChannelFormatDimension* formats);
    void Swap(VertexData& other);                  // exchanges every field
    // Frees the buffer; the layout and the vertex count stay.
    void Deallocate()                              { FreeData(); }
    // Byte-reverses every 2- and 4-byte component (float, half and int32 channels).
    void SwapEndianness();
    // Colour bytes to 0xFF, every other channel to 0, for the vertices [first, first + count).
    void InitChannelsToDefault(uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask);
    // Describes caller-owned memory holding one channel in stream 0 at offset 0; owns nothing.
    void InitExternalSingleChannel(void* data, uint32_t vertexCount, ShaderChannel channel, ChannelFormatDimension format);

    const ChannelInfo& GetChannel(int channel) const   { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const             { return m_Channels; }
    const StreamInfo&  GetStream(int stream) const     { return m_Streams[stream]; }
    uint32_t GetChannelMask() const                    { return m_CurrentChannels; }
    bool     HasChannel(int channel) const             { return (m_CurrentChannels & (1u << channel)) != 0; }
    uint32_t GetVertexCount() const                    { return m_VertexCount; }
    uint32_t GetVertexSize() const                     { return m_VertexSize; }
    uint32_t GetDataSize() const                       { return m_DataSize; }
    uint8_t* GetDataPtr()                              { return m_Data; }
    const uint8_t* GetDataPtr() const                  { return m_Data; }
    // the layout's channels as the device's layout record
    VertexChannelsLayout GetChannelsLayout() const;
    // each stream's channel mask
    VertexStreamsLayout  GetStreamsLayout() const;
    // each channel's format and dimension
    void GetChannelFormats(ChannelFormatDimension (&formats)[kShaderChannelCount]) const;
    // the channel's first byte in the buffer and the stride of its stream
    uint8_t* GetChannelDataPtr(int channel) { return m_Data + m_Streams[m_Channels[channel].stream].offset + m_Channels[channel].offset; }
    const uint8_t* GetChannelDataPtr(int channel) const { return m_Data + m_Streams[m_Channels[channel].stream].offset + m_Channels[channel].offset; }
    uint32_t GetChannelStride(int channel) const      { return m_Streams[m_Channels[channel].stream].stride; }

    static const char* GetTypeString()                 { return "VertexData"; }
    static bool MightContainPPtr()                     { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Takes a stored layout: count records (0, 6 or 8) with the stored m_CurrentChannels and
    // m_VertexCount, and the stored data size. A consistent layout gets a zeroed buffer of that
    // size, which is returned for the bytes; anything else is refused with an error, leaving the
    // data empty, and null is returned (the bytes are then skipped).
    uint8_t* AdoptStoredLayout(const ChannelInfo* records, size_t count, uint32_t dataSize);
    void     Clear();
    void     AllocateData(uint32_t size);
    void     FreeData();

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo  m_Streams[kMaxVertexStreams];
    uint32_t    m_VertexSize;
    uint8_t*    m_Data;
    uint32_t    m_CurrentChannels;
    uint32_t    m_VertexCount;
    uint32_t    m_DataSize;
    bool        m_OwnsData;
};

template<>
struct SerializeTraits<ChannelInfo>
{
    static const char* GetTypeString()          { return "ChannelInfo"; }
    static bool        AllowTransferOptimization() { return true; }
    static bool        MightContainPPtr()       { return false; }
    static size_t      GetMinStoredSize()       { return sizeof(ChannelInfo); }
    template<class TransferFunction>
    static void Transfer(ChannelInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.stream, "stream");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.format, "format");
        transfer.Transfer(data.dimension, "dimension");
    }
};

template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    uint32_t channelMask = m_CurrentChannels;
    uint32_t vertexCount = m_VertexCount;
    transfer.Transfer(channelMask, "m_CurrentChannels", kTransferHideInEditor);
    transfer.Transfer(vertexCount, "m_VertexCount", kTransferHideInEditor);
    dynamic_array<ChannelInfo> channels;
    if (!transfer.IsReading())
        channels.assign(m_Channels, m_Channels + kShaderChannelCount);
    transfer.Transfer(channels, "m_Channels", kTransferHideInEditor);
    // a buffer freed after upload is stored as no bytes
    uint32_t dataSize = m_Data != nullptr ? m_DataSize : 0;
    transfer.TransferTypeless(&dataSize, "m_DataSize", kTransferHideInEditor);
    if (transfer.IsReading())
    {
        m_CurrentChannels = channelMask;
        m_VertexCount = vertexCount;
        uint8_t* buffer = AdoptStoredLayout(channels.data(), channels.size(), dataSize);
        transfer.TransferTypelessData(dataSize, buffer);
    }
    else
        transfer.TransferTypelessData(dataSize, m_Data);
}

// Copies the channels of channelMask for vertexCount vertices from source's layout into
// destination's, converting formats where they differ.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination);
// Rebuilds the data with indexCount vertices, vertex i being the old vertex indices[i].
void RemapVertexDataChannels(const uint32_t* indices, uint32_t indexCount, VertexData& data);
// Packs the mask's channels in channel order into stream 0; returns the stride.
uint32_t BuildSingleStreamChannelsLayout(uint32_t channelMask, const ChannelFormatDimension* formats, VertexChannelsLayout& layout);
// The same, channels only in secondMask taking secondFormats.
uint32_t BuildSingleStreamChannelsLayout(uint32_t firstMask, const ChannelFormatDimension* firstFormats, uint32_t secondMask,
                                         const ChannelFormatDimension* secondFormats, VertexChannelsLayout& layout);
// The stride of that packing and, when offsets is given, each channel's offset (0 when absent).
uint32_t GetSingleStreamVertexSize(uint32_t channelMask, const ChannelFormatDimension* formats, uint32_t* offsets = nullptr);

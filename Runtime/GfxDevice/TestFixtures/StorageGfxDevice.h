#pragma once

// A null device whose buffers hold their bytes (UpdateBuffer sizes them, BeginBufferWrite hands
// out their memory) and which keeps every draw it is asked for, so tests can read back what the
// code above the device wrote and drew.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/GfxPropertyValues.h"

#include <cstring>
#include <map>
#include <vector>

class StorageGfxDevice : public NullGfxDevice
{
public:
    struct Draw
    {
        GfxBuffer* indexBuffer;
        std::vector<VertexStreamSource> streams;
        std::vector<DrawBuffersRange> ranges;
        VertexDeclaration* declaration;
        uint32_t sourceChannels;
        std::vector<uint8_t> vertexBytes;   // the first stream's buffer when drawn
        std::vector<uint8_t> indexBytes;    // the index buffer's when drawn
        std::vector<int32_t> textures;      // the per-renderer values' TextureIDs in effect
    };

    ~StorageGfxDevice() override { ReleaseSharedResources(); }

    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t) override
    {
        std::vector<uint8_t>& bytes = m_Storage[buffer];
        bytes.assign(static_cast<size_t>(size), 0);
        if (data != nullptr)
            std::memcpy(bytes.data(), data, static_cast<size_t>(size));
        buffer->mode = mode;
        buffer->usage = usage;
        buffer->size = size;
        ++updates;
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        std::vector<uint8_t>& bytes = m_Storage[buffer];
        if (refuseWrites || offset + size > bytes.size())
            return nullptr;
        return bytes.data() + offset;
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        m_Storage.erase(buffer);
        NullGfxDevice::DeleteBuffer(buffer);
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        draws.push_back({indexBuffer, std::vector<VertexStreamSource>(streams, streams + streamCount),
                         std::vector<DrawBuffersRange>(ranges, ranges + rangeCount), declaration, channels.GetSourceMap(),
                         streamCount > 0 ? Bytes(streams[0].buffer) : std::vector<uint8_t>(),
                         indexBuffer != nullptr ? Bytes(indexBuffer) : std::vector<uint8_t>(), m_PropertyTextures});
    }
    void SetMaterialPropertyValues(const GfxPropertyValues& values) override
    {
        m_PropertyTextures.clear();
        for (int i = values.kindBegin[GfxPropertyValues::kTexture]; i < values.kindBegin[GfxPropertyValues::kTexture + 1]; ++i)
        {
            int32_t texture = 0;
            std::memcpy(&texture, values.values + values.offsets[i], sizeof(texture));
            m_PropertyTextures.push_back(texture);
        }
    }

    // The bytes of a buffer; empty for one never sized.
    const std::vector<uint8_t>& Bytes(GfxBuffer* buffer) { return m_Storage[buffer]; }
    template<typename T>
    std::vector<T> Read(GfxBuffer* buffer, size_t byteOffset, size_t count)
    {
        std::vector<T> values(count);
        const std::vector<uint8_t>& bytes = Bytes(buffer);
        if (byteOffset + count * sizeof(T) <= bytes.size())
            std::memcpy(values.data(), bytes.data() + byteOffset, count * sizeof(T));
        return values;
    }

    std::vector<Draw> draws;
    int updates = 0;
    bool refuseWrites = false;          // BeginBufferWrite maps nothing

private:
    std::map<GfxBuffer*, std::vector<uint8_t>> m_Storage;
    std::vector<int32_t> m_PropertyTextures;
};

#include "Runtime/GfxDevice/opengl/VertexInputsGLES.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/BufferGLES.h"
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Logging/LogConsole.h"

namespace
{
// The vertex format of 32-bit integers: read as integers, not converted to floats.
const int kVertexFormatUInt32 = 4;
// The vertex format of bytes: always read as four components.
const int kVertexFormatUNorm8 = 2;
// The default stream is made of 8-byte vertices.
const int kDefaultVertexStride = 8;

struct InputSlot
{
    int  location;          // -1: none
    bool normalized;
};

InputSlot GetInputSlot(int slot)
{
    if (slot == 0 || slot == 2)
        return { slot, false };
    if (slot == 1)
        return { 1, true };
    if (slot >= 4 && slot <= 11)
        return { slot - 1, false };
    if (slot >= 12 && slot <= 27)
        return { slot - 12, true };
    return { -1, false };
}
}

VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return TOLVA_NEW(VertexDeclarationGLES, kMemGfxDevice)(layout);
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    TOLVA_DELETE(static_cast<VertexDeclarationGLES*>(declaration), kMemGfxDevice);
}

void SetupVertexInputsGLES(ApiGLES& api, GfxDevice& device, const ChannelAssigns& assigns, const VertexChannelsLayout& layout,
                           const VertexInputStreamGLES* streams, int firstVertex, int streamCount, int vertexCount)
{
    const int maxAttributes = GetGraphicsCapsGLES().maxVertexAttribs;
    uint32_t setLocations = 0;
    const uint32_t targets = assigns.GetTargetMap();
    for (int slot = 0; slot < ChannelAssigns::kInputSlotCount && (targets >> slot) != 0; ++slot)
    {
        if ((targets & (1u << slot)) == 0)
            continue;
        const int channel = assigns.GetSourceForTarget(slot);
        if (channel >= VertexChannelsLayout::kChannelCount)
            continue;
        const ChannelInfo& info = layout.channels[channel];
        if (info.dimension == 0 || info.stream > streamCount)
            continue;
        const InputSlot input = GetInputSlot(slot);
        if (input.location < 0)
        {
            printf_console("Warning: unspecified texcoord bound\n");
            continue;
        }
        GfxBuffer* buffer = nullptr;
        int stride = 0;
        if (info.stream == streamCount)
        {
            if (vertexCount == 0)
                continue;
            // White colours for the colour channel; the normal (0, 0, 1) and tangent (1, 0, 0) for those.
            buffer = device.GetDefaultVertexBuffer(channel == 1 || channel == 7 ? 1 : 0, vertexCount);
            stride = kDefaultVertexStride;
        }
        else
        {
            buffer = streams[info.stream].buffer;
            stride = streams[info.stream].stride;
        }
        if (buffer == nullptr)
            continue;
        if (input.location >= maxAttributes)
        {
            printf_console("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        DataBufferGLES* data = GetBufferGLES(*buffer).GetDataBuffer();
        const GLuint name = data != nullptr ? data->GetBuffer() : 0;
        const int kind = info.format == kVertexFormatUInt32 ? kGLAttributeInteger : input.normalized ? kGLAttributeNormalized : kGLAttributeFloat;
        const int components = info.format == kVertexFormatUNorm8 ? 4 : info.dimension;
        api.SetVertexAttribute(input.location, name, kind, components, info.format, stride, info.offset + firstVertex * stride);
        setLocations |= 1u << input.location;
    }
    for (int location = 1; location < maxAttributes; ++location)
    {
        if ((setLocations & (1u << location)) == 0)
            api.DisableVertexAttrib(location);
    }
}

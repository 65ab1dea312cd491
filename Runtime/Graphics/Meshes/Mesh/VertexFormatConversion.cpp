/*
 * Copies one vertex channel between two strided layouts. CopyVertexChannel moves raw bytes when
 * the formats agree; otherwise it first checks that the pair is supported and then takes each
 * component through a float, with LoadComponent reading it and StoreComponent writing it. Both
 * routes end a vertex with FillMissingComponents, so extra destination components get the same
 * defaults whichever route was taken.
 */
#include "Runtime/Graphics/Meshes/Mesh/VertexFormatConversion.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
float LoadFloat(const uint8_t* p)
{
    float value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

void StoreFloat(uint8_t* p, float value)
{
    std::memcpy(p, &value, sizeof(value));
}

// One component from the float source, in the destination format.
void StoreComponent(uint8_t* p, int format, float value)
{
    switch (format)
    {
    case kChannelFormatFloat:
        StoreFloat(p, value);
        break;
    // Halves and int32 are never the target of a conversion here, so these two cases only receive
    // the fill values 0 and 1.
    case kChannelFormatFloat16:
    {
        const uint16_t half = FloatToHalfConverter::Convert(value);
        std::memcpy(p, &half, sizeof(half));
        break;
    }
    case kChannelFormatColor:
        *p = uint8_t(NormalizedToByte(value));
        break;
    // Scales by 127 and rounds to nearest, halves upward: 0.5 gives floor(64.0) = 64 and -0.5
    // gives floor(-63.0) = -63. The clamp keeps the result within -127 to 127.
    case kChannelFormatByte:
    {
        // NaN gives 0, without converting it to an integer
        const float clamped = value >= -1.0f ? std::min(value, 1.0f) : (value < -1.0f ? -1.0f : 0.0f);
        *p = uint8_t(int8_t(std::floor(clamped * 127.0f + 0.5f)));
        break;
    }
    case kChannelFormatInt32:
    {
        const int32_t integer = int32_t(value);
        std::memcpy(p, &integer, sizeof(integer));
        break;
    }
    default:
        break;
    }
}

// One component of the source as a float, for the pairs converted to float.
float LoadComponent(const uint8_t* p, int format)
{
    switch (format)
    {
    case kChannelFormatFloat16:
    {
        uint16_t half;
        std::memcpy(&half, p, sizeof(half));
        float value;
        HalfToFloat(half, value);
        return value;
    }
    case kChannelFormatColor:
        return float(*p) / 255.0f;
    // The cast to int8_t has to come first: 0x81 means -127 here, and would be 129 as an unsigned
    // byte.
    case kChannelFormatByte:
        return float(int8_t(*p)) * (1.0f / 127.0f);
    default:
        return LoadFloat(p);
    }
}

bool IsSupportedConversion(int from, int to)
{
    // One side of a supported pair is always float, so colour to signed byte, for example, is
    // refused. Equal formats never get here.
    if (from == kChannelFormatFloat)
        return to == kChannelFormatColor || to == kChannelFormatByte;
    return to == kChannelFormatFloat && (from == kChannelFormatColor || from == kChannelFormatByte || from == kChannelFormatFloat16);
}

// Components [first, to.dimension) of one destination vertex: 0, and the default of component 3.
void FillMissingComponents(int channel, uint8_t* vertex, int first, ChannelFormatDimension to)
{
    const int size = GetVertexChannelFormatSize(to.format);
    for (int component = first; component < to.dimension; ++component)
    {
        // A w of 1 makes the position a point that translation moves. The value passes through
        // StoreComponent, so a signed byte w is stored as 127.
        const float value = component == 3 && channel == kShaderChannelVertex ? 1.0f : 0.0f;
        StoreComponent(vertex + component * size, to.format, value);
    }
}
}

void CopyVertexChannel(int channel, const uint8_t* source, uint32_t sourceStride, ChannelFormatDimension from,
                       uint8_t* destination, uint32_t destinationStride, ChannelFormatDimension to, uint32_t vertexCount)
{
    // Going from 4 components to 3 drops the last; going from 3 to 4 copies three and leaves
    // component 3 to the fill.
    const int common = std::min(from.dimension, to.dimension);
    if (from.format == to.format)
    {
        const size_t bytes = size_t(GetVertexChannelFormatSize(from.format)) * common;
        // tightly packed on both sides with nothing to fill: one copy
        if (from.dimension == to.dimension && sourceStride == bytes && destinationStride == bytes)
        {
            std::memcpy(destination, source, bytes * vertexCount);
            return;
        }
        // Only the channel's own bytes are written in each vertex, so interleaved neighbours in
        // the destination keep their values.
        for (uint32_t v = 0; v < vertexCount; ++v, source += sourceStride, destination += destinationStride)
        {
            std::memcpy(destination, source, bytes);
            FillMissingComponents(channel, destination, common, to);
        }
        return;
    }
    // Checked before the loop, so a call logs once however many vertices it has, and nothing is
    // half written.
    if (!IsSupportedConversion(from.format, to.format))
    {
        ErrorString("Unsupported conversion of vertex formats");
        return;
    }
    const int fromSize = GetVertexChannelFormatSize(from.format);
    const int toSize = GetVertexChannelFormatSize(to.format);
    for (uint32_t v = 0; v < vertexCount; ++v, source += sourceStride, destination += destinationStride)
    {
        for (int component = 0; component < common; ++component)
            StoreComponent(destination + component * toSize, to.format, LoadComponent(source + component * fromSize, from.format));
        FillMissingComponents(channel, destination, common, to);
    }
}

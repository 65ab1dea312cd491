#pragma once

// One channel of a mesh's vertex data read as floats whatever its format (float, half, normalised
// bytes, integers); a missing channel reads as zeros, a missing colour as opaque white. Cheap to
// make; reads only.

#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <cstring>

struct MeshChannelReader
{
    const uint8_t* data = nullptr;      // null: the constant
    uint32_t stride = 0;
    uint8_t format = kChannelFormatFloat;
    uint8_t dimension = 0;
    float constant[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    MeshChannelReader(const VertexData& vertices, int channel)
    {
        const ChannelInfo& info = vertices.GetChannel(channel);
        if (vertices.GetDataPtr() == nullptr || info.dimension == 0)
            return;
        data = vertices.GetChannelDataPtr(channel);
        stride = vertices.GetChannelStride(channel);
        format = info.format;
        dimension = info.dimension;
    }

    // components [0, count) of vertex j; those the channel lacks are 0
    void Read(uint32_t j, float* out, int count) const
    {
        if (data == nullptr)
        {
            std::memcpy(out, constant, sizeof(float) * size_t(count));
            return;
        }
        const uint8_t* at = data + size_t(j) * stride;
        for (int c = 0; c < count; ++c)
        {
            if (c >= dimension)
            {
                out[c] = 0.0f;
                continue;
            }
            switch (format)
            {
                case kChannelFormatFloat: std::memcpy(&out[c], at + 4 * c, 4); break;
                case kChannelFormatFloat16:
                {
                    uint16_t half;
                    std::memcpy(&half, at + 2 * c, 2);
                    HalfToFloat(half, out[c]);
                    break;
                }
                case kChannelFormatColor: out[c] = float(at[c]) / 255.0f; break;
                case kChannelFormatByte: out[c] = float(int8_t(at[c])) / 127.0f; break;
                default:
                {
                    int32_t value;
                    std::memcpy(&value, at + 4 * c, 4);
                    out[c] = float(value);
                    break;
                }
            }
        }
    }
    // the colour of vertex j as bytes; opaque white without a colour channel
    ColorRGBA32 ReadColor(uint32_t j) const
    {
        if (data == nullptr)
            return ColorRGBA32(255, 255, 255, 255);
        if (format == kChannelFormatColor && dimension == 4)
        {
            const uint8_t* at = data + size_t(j) * stride;
            return ColorRGBA32(at[0], at[1], at[2], at[3]);
        }
        float c[4];
        Read(j, c, 4);
        if (dimension < 4)
            c[3] = 1.0f;
        return ColorRGBA32(uint8_t(NormalizedToByte(c[0])), uint8_t(NormalizedToByte(c[1])), uint8_t(NormalizedToByte(c[2])),
                           uint8_t(NormalizedToByte(c[3])));
    }
};

inline Vector3f ReadChannelVector3(const MeshChannelReader& reader, uint32_t j)
{
    float v[3];
    reader.Read(j, v, 3);
    return Vector3f(v[0], v[1], v[2]);
}

/*
 * Turns sprite data into the bytes of a dynamic vertex and index buffer. SpriteVertexColor
 * prepares the tint once, and AppendTransformedSpriteGeometry then writes it to each vertex beside
 * the transformed position. GetSpriteVertexStride and the writer take their layout from the same
 * GetSingleStreamVertexSize call, so a buffer sized with one fits the other when the channel mask
 * is the same.
 */
#include "Runtime/Graphics/Sprites/SpriteGeometry.h"

#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cstring>

namespace
{
uint8_t ToByte(float value)
{
    // Clamping comes first, since a value outside 0 to 1 would not fit a byte. 0.5 becomes 127.5 +
    // 0.5 = 128.
    return uint8_t(std::min(std::max(value, 0.0f), 1.0f) * 255.0f + 0.5f);
}
}

ColorRGBA32 SpriteVertexColor(const ColorRGBAf& color, bool linear, bool swizzled)
{
    ColorRGBAf c = color;
    if (linear)
        c = ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
    const uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a);
    return swizzled ? ColorRGBA32(b, g, r, a) : ColorRGBA32(r, g, b, a);
}

uint32_t GetSpriteVertexStride(uint32_t channelMask)
{
    return GetSingleStreamVertexSize(channelMask, kDefaultChannelFormats);
}

void AppendTransformedSpriteGeometry(uint8_t* vertexCursor, uint16_t* indexCursor, uint32_t channelMask, const Matrix4x4f& matrix,
                                     const SpriteVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                                     ColorRGBA32 color, int vertexBase)
{
    uint32_t offsets[kShaderChannelCount];
    const uint32_t stride = GetSingleStreamVertexSize(channelMask, kDefaultChannelFormats, offsets);
    const Vector3f normal(0, 0, -1);
    const float tangent[4] = {1, 0, 0, -1};
    for (int v = 0; v < vertexCount; ++v)
    {
        uint8_t* out = vertexCursor + size_t(v) * stride;
        const Vector3f position = matrix.MultiplyPoint3(vertices[v].pos);
        // The position is written without a look at the mask, so the mask must contain the vertex
        // channel.
        std::memcpy(out + offsets[kShaderChannelVertex], &position, sizeof(position));
        if (channelMask & (1u << kShaderChannelNormal))
            std::memcpy(out + offsets[kShaderChannelNormal], &normal, sizeof(normal));
        if (channelMask & (1u << kShaderChannelColor))
            std::memcpy(out + offsets[kShaderChannelColor], &color, sizeof(color));
        if (channelMask & (1u << kShaderChannelTexCoord0))
            std::memcpy(out + offsets[kShaderChannelTexCoord0], &vertices[v].uv, sizeof(Vector2f));
        if (channelMask & (1u << kShaderChannelTangent))
            std::memcpy(out + offsets[kShaderChannelTangent], tangent, sizeof(tangent));
    }
    // With vertexBase 4, indices 0, 1, 2 become 4, 5, 6. The sum must stay within 65535, or the
    // cast wraps it.
    for (int i = 0; i < indexCount; ++i)
        indexCursor[i] = uint16_t(indices[i] + vertexBase);
}

#pragma once

// Writing sprite vertices into dynamic geometry: the tint as a 32-bit vertex colour, and a
// sprite's vertices transformed into one interleaved stream of the default channel formats.

#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

// The tint as vertex colour bytes: gamma to linear first for r, g, b when linear, then clamped,
// times 255 plus 0.5 truncated; stored b, g, r, a when swizzled, else r, g, b, a.
ColorRGBA32 SpriteVertexColor(const ColorRGBAf& color, bool linear, bool swizzled);

// Bytes per vertex of the channel mask in the default formats (one stream, channels in order).
uint32_t GetSpriteVertexStride(uint32_t channelMask);

// Writes vertexCount vertices of the channel mask to vertexCursor (position transformed by matrix,
// colour, UV 0, and the constant normal (0, 0, -1) and tangent (1, 0, 0, -1) when the mask has
// them), and indexCount indices plus vertexBase to indexCursor.
void AppendTransformedSpriteGeometry(uint8_t* vertexCursor, uint16_t* indexCursor, uint32_t channelMask, const Matrix4x4f& matrix,
                                     const SpriteVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                                     ColorRGBA32 color, int vertexBase);

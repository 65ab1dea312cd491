#pragma once

// What a device draw takes: the primitive kinds, vertex streams (a buffer and the bytes per
// vertex) and draw ranges of indexed or non-indexed primitives.

#include <cstdint>

class GfxBuffer;

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

struct VertexStreamSource
{
    GfxBuffer* buffer = nullptr;
    uint32_t   stride = 0;
};

// Every field 0 draws triangles from the start of the buffers.
struct DrawBuffersRange
{
    int32_t  topology = kPrimitiveTriangles;
    uint32_t firstByte = 0;             // of the first index in the index buffer
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;            // added to every index
    uint32_t firstVertex = 0;           // first vertex of a non-indexed range
    uint32_t vertexCount = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(DrawBuffersRange) == 28, "a draw range is seven words");

// Primitives a range of count indices (or vertices, unindexed) of the type makes, as the frame
// statistics count them: a quad is two triangles; an unknown type makes none.
inline int CountDrawPrimitives(int type, int count)
{
    switch (type)
    {
        case kPrimitiveTriangles: return count / 3;
        case kPrimitiveTriangleStrip: return count - 2;
        case kPrimitiveQuads: return count / 4 * 2;
        case kPrimitiveLines: return count / 2;
        case kPrimitiveLineStrip: return count - 1;
        case kPrimitivePoints: return count;
        default: return 0;
    }
}

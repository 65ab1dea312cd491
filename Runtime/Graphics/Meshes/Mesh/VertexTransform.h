#pragma once

// The CPU vertex transforms that batching writes its vertices with. One reads interleaved
// vertices at a stride (dynamic batching) and writes them packed under one matrix: position,
// normal, constant colour and texture coordinate on request, the source's other channel bytes
// unchanged, tangent. The other reads separate arrays (sprite batching). Also the strided copy
// and the guarded reciprocal square root they share with their callers.

#include <cstddef>
#include <cstdint>

class Matrix4x4f;

// What the strided transform writes beyond the source's own channels, and how it turns normals.
enum VertexTransformFlags
{
    kVertexTransformDefaultNormal = 1,          // (0, 0, 1) when the source has no normals
    kVertexTransformWhiteColor = 2,             // a colour of four bytes 255
    kVertexTransformZeroTexCoord = 4,           // two zero floats
    kVertexTransformDefaultTangent = 8,         // (1, 0, 0, 1) when the source has no tangents
    kVertexTransformNormalsInverseTranspose = 0x10,
};

// Interleaved source vertices: a position of three floats at each vertex's start, a normal of
// three and a tangent of four floats at their offsets (-1: none), and an optional run of bytes
// per vertex (the colour and texture coordinates) copied unchanged.
struct StridedVertexSource
{
    const uint8_t* vertices = nullptr;
    size_t         stride = 0;
    int            normalOffset = -1;
    int            tangentOffset = -1;
    const uint8_t* extra = nullptr;
    size_t         extraStride = 0;
    size_t         extraBytes = 0;
};

// The bytes one vertex takes in the packed output.
size_t GetStridedTransformVertexSize(const StridedVertexSource& source, uint32_t flags);

// Writes count vertices of source at dst, packed in this order: M (p, 1); the normal by the 3x3
// part of M (its inverse transpose with kVertexTransformNormalsInverseTranspose), or the default
// normal; the white colour; the zero texture coordinate; the extra bytes; the tangent's xyz by
// the 3x3 part with its w kept, or the default tangent. Returns the cursor past the last vertex.
uint8_t* TransformStridedVertices(uint8_t* dst, const Matrix4x4f& matrix, int count, const StridedVertexSource& source, uint32_t flags);

// Separate source arrays, each with its own stride in bytes (0 repeats the first element for
// every vertex); every array but the positions may be null.
struct VertexSourceArrays
{
    const float*   positions = nullptr;     // 3 floats
    size_t         positionStride = 12;
    const float*   normals = nullptr;       // 3 floats
    size_t         normalStride = 12;
    const uint32_t* colors = nullptr;       // 4 bytes
    size_t         colorStride = 4;
    const float*   texCoords0 = nullptr;    // 2 floats
    size_t         texCoord0Stride = 8;
    const float*   texCoords1 = nullptr;    // 2 floats
    size_t         texCoord1Stride = 8;
    const float*   tangents = nullptr;      // 4 floats
    size_t         tangentStride = 16;
};

// Writes count vertices at dst, packed: M (p, 1), then what the arrays hold of the normal, colour,
// texture coordinates 0 and 1 and tangent. Normals and tangents' xyz go by the 3x3 part of M
// divided by the length of its first column (undivided when that length is 1e-6 or less); colours
// and texture coordinates are copied. Returns the cursor past the last vertex.
uint8_t* TransformVertexArrays(uint8_t* dst, const Matrix4x4f& matrix, int count, const VertexSourceArrays& arrays);

// Copies count elements of elementSize bytes from src to dst, each side at its own stride.
void StridedCopy(const void* src, size_t srcStride, size_t count, void* dst, size_t dstStride, size_t elementSize);

// 1 / sqrt(x); x itself when it is 0 (either sign), so no infinity comes out.
float GuardedRsqrt(float x);

/*
 * Writes tightly packed, interleaved vertices from strided input, transforming positions, normals
 * and tangents by a matrix. Both entry points first work out the output stride, then make one pass
 * over all vertices per channel, moving the out pointer forward by the size of each channel
 * written. The sizes added to the stride and the passes that follow must therefore agree exactly,
 * or channels overlap. Each entry point returns the address just past the last vertex, so calls
 * can be chained to fill one buffer.
 */
#include "Runtime/Graphics/Meshes/Mesh/VertexTransform.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cmath>
#include <cstring>

namespace
{
const float kDefaultNormal[3] = {0.0f, 0.0f, 1.0f};
const float kDefaultTangent[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kZeroTexCoord[2] = {0.0f, 0.0f};
// All four bytes are equal, so neither byte order nor the order of the colour components matters.
const uint32_t kWhite = 0xFFFFFFFFu;
// Below this length the matrix axis is not divided by, which avoids a huge or infinite factor for
// a collapsed matrix.
const float kMinimumScale = 1e-6f;

float Load(const uint8_t* p)
{
    float value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

void Store(uint8_t* p, float value)
{
    std::memcpy(p, &value, sizeof(value));
}

// A 3x4 affine transform held as twelve values, so the loops keep it in registers.
struct Affine
{
    float m[3][4];   // row, column

    // Takes the upper three rows only; the bottom row of the matrix is ignored, so there is no
    // perspective divide.
    explicit Affine(const Matrix4x4f& matrix)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m[r][c] = matrix.Get(r, c);
    }

    // For directions: the scale is folded into the nine linear values and the translation column
    // is 0.
    Affine(const Matrix3x3f& linear, float scale)
    {
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                m[r][c] = linear.Get(r, c) * scale;
            m[r][3] = 0.0f;
        }
    }

    // Each float is read and written on its own: a whole-vector copy through memory would stall
    // on reading back values stored in pieces.
    void Point(const uint8_t* in, uint8_t* out) const
    {
        // All three inputs are loaded before the first store, so the result stays right even if in
        // and out are the same address.
        const float x = Load(in), y = Load(in + 4), z = Load(in + 8);
        Store(out, m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3]);
        Store(out + 4, m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3]);
        Store(out + 8, m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]);
    }

    // Leaves column 3 out, so a matrix with a translation can be used for directions: moving an
    // object does not change its tangents.
    void Vector(const uint8_t* in, uint8_t* out) const
    {
        const float x = Load(in), y = Load(in + 4), z = Load(in + 8);
        Store(out, m[0][0] * x + m[0][1] * y + m[0][2] * z);
        Store(out + 4, m[1][0] * x + m[1][1] * y + m[1][2] * z);
        Store(out + 8, m[2][0] * x + m[2][1] * y + m[2][2] * z);
    }

    // xyz as a vector, w copied
    void Tangent(const uint8_t* in, uint8_t* out) const
    {
        // Vector fills bytes 0 to 11 and the copy below adds the last four, so 16 bytes must be
        // readable at in.
        Vector(in, out);
        std::memcpy(out + 12, in + 12, 4);
    }
};

// The passes below each write one channel of every vertex: the output is packed at outStride.
// Each works on its own copy of the matrix, which the byte stores cannot alias, so the values
// stay in registers.
void TransformPoints(uint8_t* out, size_t outStride, const Affine& m, int count, const uint8_t* in, size_t inStride)
{
    const Affine local = m;
    for (int v = 0; v < count; ++v, in += inStride, out += outStride)
        local.Point(in, out);
}

void TransformVectors(uint8_t* out, size_t outStride, const Affine& m, int count, const uint8_t* in, size_t inStride)
{
    const Affine local = m;
    for (int v = 0; v < count; ++v, in += inStride, out += outStride)
        local.Vector(in, out);
}

void TransformTangents(uint8_t* out, size_t outStride, const Affine& m, int count, const uint8_t* in, size_t inStride)
{
    const Affine local = m;
    for (int v = 0; v < count; ++v, in += inStride, out += outStride)
        local.Tangent(in, out);
}

void FillConstant(uint8_t* out, size_t outStride, int count, const void* value, size_t size)
{
    // A source stride of 0 reads the same value again for every vertex.
    StridedCopy(value, 0, size_t(count), out, outStride, size);
}

// With the size known at compile time, memcpy can become a few plain moves instead of a library
// call per element.
template<size_t kSize>
void CopyElements(const uint8_t* in, size_t inStride, size_t count, uint8_t* out, size_t outStride)
{
    for (size_t i = 0; i < count; ++i, in += inStride, out += outStride)
        std::memcpy(out, in, kSize);
}

const uint8_t* Bytes(const void* p)
{
    return static_cast<const uint8_t*>(p);
}
}

// Gives the bytes per output vertex, and has to mirror the conditions in TransformStridedVertices.
// Offsets count as present from 0 upward, and negative means absent. A source normal or tangent
// wins over its default flag and is counted once: position, default normal, white colour and zero
// texture coordinate make 12 + 12 + 4 + 8 = 36.
size_t GetStridedTransformVertexSize(const StridedVertexSource& source, uint32_t flags)
{
    size_t size = 12;
    if (source.normalOffset >= 0 || (flags & kVertexTransformDefaultNormal) != 0)
        size += 12;
    if ((flags & kVertexTransformWhiteColor) != 0)
        size += 4;
    if ((flags & kVertexTransformZeroTexCoord) != 0)
        size += 8;
    if (source.extra != nullptr)
        size += source.extraBytes;
    if (source.tangentOffset >= 0 || (flags & kVertexTransformDefaultTangent) != 0)
        size += 16;
    return size;
}

// Writes position, normal, colour, texture coordinate, extra bytes and tangent, in that order. The
// caller must provide room for count times the vertex size. With no vertices or no source, nothing
// is written and dst comes back unchanged.
uint8_t* TransformStridedVertices(uint8_t* dst, const Matrix4x4f& matrix, int count, const StridedVertexSource& source, uint32_t flags)
{
    if (count <= 0 || source.vertices == nullptr)
        return dst;
    const size_t stride = GetStridedTransformVertexSize(source, flags);
    const Affine points(matrix);
    uint8_t* out = dst;
    TransformPoints(out, stride, points, count, source.vertices, source.stride);
    out += 12;
    if (source.normalOffset >= 0)
    {
        // Scale is not removed here: under a uniform scale of 2 the normal (0, 0, 1) becomes (0,
        // 0, 2), or (0, 0, 0.5) with the inverse transpose. The inverse transpose keeps normals
        // perpendicular to surfaces under uneven scaling.
        Matrix3x3f normalMatrix(matrix);
        if ((flags & kVertexTransformNormalsInverseTranspose) != 0)
            normalMatrix.InvertTranspose();
        TransformVectors(out, stride, Affine(normalMatrix, 1.0f), count, source.vertices + source.normalOffset, source.stride);
        out += 12;
    }
    else if ((flags & kVertexTransformDefaultNormal) != 0)
    {
        // Defaults are written as they stand and do not pass through the matrix.
        FillConstant(out, stride, count, kDefaultNormal, 12);
        out += 12;
    }
    if ((flags & kVertexTransformWhiteColor) != 0)
    {
        FillConstant(out, stride, count, &kWhite, 4);
        out += 4;
    }
    if ((flags & kVertexTransformZeroTexCoord) != 0)
    {
        FillConstant(out, stride, count, kZeroTexCoord, 8);
        out += 8;
    }
    if (source.extra != nullptr && source.extraBytes != 0)
    {
        StridedCopy(source.extra, source.extraStride, size_t(count), out, stride, source.extraBytes);
        out += source.extraBytes;
    }
    // The tangent uses the plain matrix even when normals use the inverse transpose, since
    // tangents lie along the surface. It is the last channel, so out need not move on.
    if (source.tangentOffset >= 0)
        TransformTangents(out, stride, points, count, source.vertices + source.tangentOffset, source.stride);
    else if ((flags & kVertexTransformDefaultTangent) != 0)
        FillConstant(out, stride, count, kDefaultTangent, 16);
    return dst + stride * size_t(count);
}

// Takes every channel from its own array with its own stride; a null array leaves its channel out
// of the output rather than filling in a default. Unlike TransformStridedVertices, it divides the
// scale out of normals and tangents.
uint8_t* TransformVertexArrays(uint8_t* dst, const Matrix4x4f& matrix, int count, const VertexSourceArrays& arrays)
{
    if (count <= 0 || arrays.positions == nullptr)
        return dst;
    // With all the arrays present this is 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes; the passes below
    // must follow the same conditions.
    const size_t stride = 12 + (arrays.normals != nullptr ? 12 : 0) + (arrays.colors != nullptr ? 4 : 0) + (arrays.texCoords0 != nullptr ? 8 : 0) +
                          (arrays.texCoords1 != nullptr ? 8 : 0) + (arrays.tangents != nullptr ? 16 : 0);
    // The length of the matrix's first column, the image of the x axis: a column of (0, 3, 4)
    // gives 5, and directions are then multiplied by 1/5. Only this axis is measured, so unit
    // normals stay unit length when the scale is the same on all axes.
    const float scale = std::sqrt(matrix.Get(0, 0) * matrix.Get(0, 0) + matrix.Get(1, 0) * matrix.Get(1, 0) + matrix.Get(2, 0) * matrix.Get(2, 0));
    const Affine vectors(Matrix3x3f(matrix), scale > kMinimumScale ? 1.0f / scale : 1.0f);
    uint8_t* out = dst;
    TransformPoints(out, stride, Affine(matrix), count, Bytes(arrays.positions), arrays.positionStride);
    out += 12;
    if (arrays.normals != nullptr)
    {
        TransformVectors(out, stride, vectors, count, Bytes(arrays.normals), arrays.normalStride);
        out += 12;
    }
    if (arrays.colors != nullptr)
    {
        StridedCopy(arrays.colors, arrays.colorStride, size_t(count), out, stride, 4);
        out += 4;
    }
    if (arrays.texCoords0 != nullptr)
    {
        StridedCopy(arrays.texCoords0, arrays.texCoord0Stride, size_t(count), out, stride, 8);
        out += 8;
    }
    if (arrays.texCoords1 != nullptr)
    {
        StridedCopy(arrays.texCoords1, arrays.texCoord1Stride, size_t(count), out, stride, 8);
        out += 8;
    }
    if (arrays.tangents != nullptr)
        TransformTangents(out, stride, vectors, count, Bytes(arrays.tangents), arrays.tangentStride);
    // Computed from dst, because out has stopped at the start of the last channels and not at the
    // end of the buffer.
    return dst + stride * size_t(count);
}

// Copies count elements between two strides; the bytes between elements in the destination are
// left alone. A srcStride of 0 repeats one element, which FillConstant relies on. Source and
// destination elements must not overlap, as memcpy requires.
void StridedCopy(const void* src, size_t srcStride, size_t count, void* dst, size_t dstStride, size_t elementSize)
{
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint8_t* out = static_cast<uint8_t*>(dst);
    // the common sizes copy as whole words
    switch (elementSize)
    {
        case 4:  CopyElements<4>(in, srcStride, count, out, dstStride); return;
        case 8:  CopyElements<8>(in, srcStride, count, out, dstStride); return;
        case 12: CopyElements<12>(in, srcStride, count, out, dstStride); return;
        // Any other size, such as the 16 bytes of a default tangent or the caller's extra bytes,
        // is copied with a size known only at run time.
        default:
            for (size_t i = 0; i < count; ++i, in += srcStride, out += dstStride)
                std::memcpy(out, in, elementSize);
    }
}

float GuardedRsqrt(float x)
{
    // Zero returns itself instead of infinity, so scaling a zero-length vector by the result gives
    // zeros and not NaN. For example, 4 gives 0.5; a negative x gives NaN.
    return x == 0.0f ? x : 1.0f / std::sqrt(x);
}

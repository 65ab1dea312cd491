/*
 * Transforms vertices by a matrix and writes them tightly interleaved into a byte buffer.
 * TransformStridedVertices reads one interleaved source and can add constant channels, while
 * TransformVertexArrays reads a separate array for each channel. Both build Affine transforms
 * once, run a loop over the vertices and return the address just past the last byte written, so a
 * caller can append the next batch there. The output has no padding, so the layout depends on
 * which channels are present; GetStridedTransformVertexSize gives the vertex size for the strided
 * form and must stay in step with its loop.
 */
#include "Runtime/Graphics/Mesh/VertexTransform.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cmath>
#include <cstring>

namespace
{
const float kDefaultNormal[3] = {0.0f, 0.0f, 1.0f};
const float kDefaultTangent[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kZeroTexCoord[2] = {0.0f, 0.0f};
const uint32_t kWhite = 0xFFFFFFFFu;
const float kMinimumScale = 1e-6f;

// A 3x4 affine transform held as twelve values, so the loops keep it in registers.
struct Affine
{
    float m[3][4];   // row, column

    explicit Affine(const Matrix4x4f& matrix)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m[r][c] = matrix.Get(r, c);
    }

    // Holds a 3x3 matrix times a factor, with a zero translation column, for directions such as
    // normals.
    Affine(const Matrix3x3f& linear, float scale)
    {
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                m[r][c] = linear.Get(r, c) * scale;
            m[r][3] = 0.0f;
        }
    }

    // Treats the input as having w = 1, so column 3 adds the translation. The bytes go through
    // local arrays because neither buffer has to be float-aligned, and all inputs are read before
    // anything is written.
    void Point(const uint8_t* in, uint8_t* out) const
    {
        float p[3];
        std::memcpy(p, in, sizeof(p));
        const float o[3] = {m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2] + m[0][3],
                            m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2] + m[1][3],
                            m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2] + m[2][3]};
        std::memcpy(out, o, sizeof(o));
    }

    // Leaves out the translation, since a direction has no position. The result is not normalised,
    // so a scale in the matrix changes its length.
    void Vector(const uint8_t* in, uint8_t* out) const
    {
        float v[3];
        std::memcpy(v, in, sizeof(v));
        const float o[3] = {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
                            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
                            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
        std::memcpy(out, o, sizeof(o));
    }

    // xyz as a vector, w copied
    void Tangent(const uint8_t* in, uint8_t* out) const
    {
        Vector(in, out);
        std::memcpy(out + 12, in + 12, 4);
    }
};

// One of the eight loops: normals present or not, tangents present or not, constant channels
// asked for or not.
template<bool kHasNormal, bool kHasTangent, bool kConstants>
uint8_t* TransformStrided(uint8_t* out, const Affine& points, const Affine& normals, int count, const StridedVertexSource& source,
                          uint32_t flags)
{
    // With kConstants false these four are constant false, so the compiler can drop their branches
    // from the loop. A default normal or tangent is written only when the source has none.
    const bool defaultNormal = kConstants && !kHasNormal && (flags & kVertexTransformDefaultNormal) != 0;
    const bool white = kConstants && (flags & kVertexTransformWhiteColor) != 0;
    const bool zeroTexCoord = kConstants && (flags & kVertexTransformZeroTexCoord) != 0;
    const bool defaultTangent = kConstants && !kHasTangent && (flags & kVertexTransformDefaultTangent) != 0;
    const uint8_t* in = source.vertices;
    const uint8_t* extra = source.extra;
    // A null extra pointer counts as zero bytes, so it is neither read nor advanced below.
    const size_t extraBytes = extra != nullptr ? source.extraBytes : 0;
    for (int v = 0; v < count; ++v, in += source.stride)
    {
        points.Point(in, out);
        out += 12;
        if (kHasNormal)
        {
            normals.Vector(in + source.normalOffset, out);
            out += 12;
        }
        else if (defaultNormal)
        {
            std::memcpy(out, kDefaultNormal, 12);
            out += 12;
        }
        if (white)
        {
            std::memcpy(out, &kWhite, 4);
            out += 4;
        }
        if (zeroTexCoord)
        {
            std::memcpy(out, kZeroTexCoord, 8);
            out += 8;
        }
        if (extraBytes != 0)
        {
            std::memcpy(out, extra, extraBytes);
            // The source advances by its own stride but the output only by the bytes copied, so
            // gaps between extra elements are not carried over.
            extra += source.extraStride;
            out += extraBytes;
        }
        if (kHasTangent)
        {
            // Tangents use the position matrix even when normals use the inverse transpose: a
            // tangent lies along the surface and follows the same linear map as the positions.
            points.Tangent(in + source.tangentOffset, out);
            out += 16;
        }
        else if (defaultTangent)
        {
            std::memcpy(out, kDefaultTangent, 16);
            out += 16;
        }
    }
    return out;
}

template<bool kHasNormal, bool kHasTangent>
uint8_t* TransformStridedWithConstants(uint8_t* out, const Affine& points, const Affine& normals, int count, const StridedVertexSource& source,
                                       uint32_t flags)
{
    // The flags are tested once per batch, so a batch without constant channels runs a loop that
    // has no checks for them.
    const uint32_t constants = kVertexTransformDefaultNormal | kVertexTransformWhiteColor | kVertexTransformZeroTexCoord | kVertexTransformDefaultTangent;
    return (flags & constants) != 0 ? TransformStrided<kHasNormal, kHasTangent, true>(out, points, normals, count, source, flags)
                                    : TransformStrided<kHasNormal, kHasTangent, false>(out, points, normals, count, source, flags);
}

// A size fixed at compile time lets memcpy become a few plain moves instead of a call. Source and
// destination elements must not overlap.
template<size_t kSize>
void CopyElements(const uint8_t* in, size_t inStride, size_t count, uint8_t* out, size_t outStride)
{
    for (size_t i = 0; i < count; ++i, in += inStride, out += outStride)
        std::memcpy(out, in, kSize);
}

// The element at index i of an array with the stride (0: always the first).
const uint8_t* At(const void* base, size_t stride, int i)
{
    return static_cast<const uint8_t*>(base) + stride * static_cast<size_t>(i);
}
}

size_t GetStridedTransformVertexSize(const StridedVertexSource& source, uint32_t flags)
{
    // A source normal and a default normal fill the same 12 bytes, so they count once; tangents
    // work alike with 16. Example: position, normal, white colour, zero texture coordinate and
    // tangent take 12 + 12 + 4 + 8 + 16 = 52 bytes.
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

uint8_t* TransformStridedVertices(uint8_t* dst, const Matrix4x4f& matrix, int count, const StridedVertexSource& source, uint32_t flags)
{
    // With nothing to read, dst comes back unchanged, so a caller that appends batches carries on
    // at the same place.
    if (count <= 0 || source.vertices == nullptr)
        return dst;
    const Affine points(matrix);
    Matrix3x3f normalMatrix(matrix);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: with a
    // scale of (2, 1, 1) the x of a normal is halved while the x of a position doubles.
    if ((flags & kVertexTransformNormalsInverseTranspose) != 0)
        normalMatrix.InvertTranspose();
    const Affine normals(normalMatrix, 1.0f);
    const bool hasNormal = source.normalOffset >= 0;
    const bool hasTangent = source.tangentOffset >= 0;
    // A negative offset means that the channel is absent. The choice is made here once and becomes
    // template arguments, so the loop does not test it for each vertex.
    if (hasNormal && hasTangent)
        return TransformStridedWithConstants<true, true>(dst, points, normals, count, source, flags);
    if (hasNormal)
        return TransformStridedWithConstants<true, false>(dst, points, normals, count, source, flags);
    if (hasTangent)
        return TransformStridedWithConstants<false, true>(dst, points, normals, count, source, flags);
    return TransformStridedWithConstants<false, false>(dst, points, normals, count, source, flags);
}

uint8_t* TransformVertexArrays(uint8_t* dst, const Matrix4x4f& matrix, int count, const VertexSourceArrays& arrays)
{
    if (count <= 0 || arrays.positions == nullptr)
        return dst;
    const Affine points(matrix);
    // The length of the first column is the scale along x, and it stands for all three axes. A
    // uniform scale of 2 gives 2, so vectors are multiplied by 0.5 and keep their length.
    const float scale = std::sqrt(matrix.Get(0, 0) * matrix.Get(0, 0) + matrix.Get(1, 0) * matrix.Get(1, 0) + matrix.Get(2, 0) * matrix.Get(2, 0));
    // At or below the minimum scale the factor is 1, which avoids dividing by a value at or near
    // zero.
    const Affine vectors(Matrix3x3f(matrix), scale > kMinimumScale ? 1.0f / scale : 1.0f);
    uint8_t* out = dst;
    for (int v = 0; v < count; ++v)
    {
        points.Point(At(arrays.positions, arrays.positionStride, v), out);
        out += 12;
        // A null array leaves its channel out and the later ones move up. With every array present
        // a vertex takes 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes.
        if (arrays.normals != nullptr)
        {
            vectors.Vector(At(arrays.normals, arrays.normalStride, v), out);
            out += 12;
        }
        if (arrays.colors != nullptr)
        {
            std::memcpy(out, At(arrays.colors, arrays.colorStride, v), 4);
            out += 4;
        }
        if (arrays.texCoords0 != nullptr)
        {
            std::memcpy(out, At(arrays.texCoords0, arrays.texCoord0Stride, v), 8);
            out += 8;
        }
        if (arrays.texCoords1 != nullptr)
        {
            std::memcpy(out, At(arrays.texCoords1, arrays.texCoord1Stride, v), 8);
            out += 8;
        }
        if (arrays.tangents != nullptr)
        {
            // Unlike the strided loop, this uses the scale-compensated matrix for tangents as well
            // as normals.
            vectors.Tangent(At(arrays.tangents, arrays.tangentStride, v), out);
            out += 16;
        }
    }
    return out;
}

// Each side advances by its own stride, so this can gather a channel from interleaved data or
// scatter it into a vertex layout.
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
        default:
            for (size_t i = 0; i < count; ++i, in += srcStride, out += dstStride)
                std::memcpy(out, in, elementSize);
    }
}

// Returns zero for zero where the plain formula would give infinity; 4 gives 0.5. A negative input
// still gives NaN.
float GuardedRsqrt(float x)
{
    return x == 0.0f ? x : 1.0f / std::sqrt(x);
}

/*
 * Checks the vertex transforms, the strided copy and the guarded reciprocal square root against
 * values worked out one vertex at a time in double precision. A Reference holds the matrix and
 * gives both the Matrix4x4f handed to the tested function and the expected numbers. The reference
 * functions append those numbers to an Expected in the order of the packed output, and
 * ExpectOutput walks both in steps of four bytes, copied words exactly and computed floats within
 * a tolerance. A change to the packed order or to the flag values has to be made in the reference
 * functions as well.
 */
#include "Runtime/Graphics/Meshes/Mesh/VertexTransform.h"

#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A row-major 3x4 affine transform in double precision: the reference side of every test.
struct Reference
{
    // Columns 0 to 2 are the linear part and column 3 is the translation; the bottom row (0, 0, 0,
    // 1) is implied.
    double m[3][4];

    // Only the upper three rows are set, so the bottom row stays that of the identity, and each
    // element is narrowed to float.
    Matrix4x4f ToMatrix() const
    {
        Matrix4x4f out = Matrix4x4f::identity;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                out.Get(r, c) = float(m[r][c]);
        return out;
    }

    void Point(const float* p, std::vector<double>& out) const
    {
        for (int r = 0; r < 3; ++r)
            out.push_back(m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3]);
    }

    // Leaves out the translation, since directions do not move. It reads the first three floats
    // only, so a tangent of four can be passed and its w is added by the caller.
    void Vector(const double (&a)[3][3], const float* v, std::vector<double>& out) const
    {
        for (int r = 0; r < 3; ++r)
            out.push_back(a[r][0] * v[0] + a[r][1] * v[1] + a[r][2] * v[2]);
    }

    void Linear(double (&a)[3][3], double scale) const
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                a[r][c] = m[r][c] * scale;
    }

    // the transpose of the inverse: the cofactor matrix over the determinant
    void InverseTranspose(double (&a)[3][3]) const
    {
        // Expanded along the first row; kSkewed gives 0.5 * (2 * 3) = 3. The division below needs
        // a determinant other than 0, so a matrix used here must be invertible.
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                // Taking the next two rows and columns in cyclic order builds the cofactor's sign
                // in. For kSkewed with r = 0 and c = 1 the difference is 0 * 0 - 2 * 3 = -6, and
                // over 3 it gives -2, the reciprocal of -0.5.
                const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
                a[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
            }
    }
};

// turned, moved and scaled unevenly (2, 0.5, 3)
const Reference kSkewed = {{{0.0, -0.5, 0.0, 4.0}, {2.0, 0.0, 0.0, -1.0}, {0.0, 0.0, 3.0, 0.5}}};
// a uniform scale of 2 about z-turned axes, moved
const Reference kUniform = {{{0.0, -2.0, 0.0, 1.0}, {2.0, 0.0, 0.0, 2.0}, {0.0, 0.0, 2.0, 3.0}}};

// One interleaved source vertex of the tests: position, normal, colour, uv, tangent (48 bytes).
struct SourceVertex
{
    float    position[3];
    float    normal[3];
    // The colour and the uv lie side by side, 4 and 8 bytes, which lets a test hand them over as
    // one run of 12 extra bytes.
    uint32_t color;
    float    uv[2];
    float    tangent[4];
};

// The values vary with the index, so a wrong stride or a swapped vertex shows. Vertex 2 gets
// position (2, -0.5, 0.5), normal (0.6, 0, 0.6), uv (1, -1) and tangent (0, 1, 0.2, 1). Not all
// normals have unit length, so a transform that normalised them would fail, and the tangent's w
// alternates in sign.
std::vector<SourceVertex> MakeVertices(int count)
{
    std::vector<SourceVertex> vertices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        SourceVertex& v = vertices[size_t(i)];
        const float f = float(i);
        v = SourceVertex{{f, 1.5f - f, 0.25f * f}, {0.6f, 0.0f, 0.8f - 0.1f * f}, 0x11223344u + uint32_t(i), {f * 0.5f, 1.0f - f},
                         {0.0f, 1.0f, 0.1f * f, i % 2 == 0 ? 1.0f : -1.0f}};
    }
    return vertices;
}

// What the packed output holds, as doubles and raw words, for a comparison with tolerance.
struct Expected
{
    // A double holds any 32-bit word exactly, so copied words survive being stored here.
    std::vector<double> values;     // each float of the output in order; words as their bit pattern
    // Runs parallel to values, one flag per entry; Add and AddWords both keep the two at the same
    // length.
    std::vector<bool>   exact;      // true for bytes copied, which must match exactly
    void Add(const std::vector<double>& v, bool isExact = false)
    {
        values.insert(values.end(), v.begin(), v.end());
        exact.insert(exact.end(), v.size(), isExact);
    }
    void AddWords(const void* bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            uint32_t word;
            std::memcpy(&word, static_cast<const uint8_t*>(bytes) + 4 * i, 4);
            values.push_back(double(word));
            exact.push_back(true);
        }
    }
};

void ExpectOutput(const Expected& expected, const std::vector<uint8_t>& out, const std::string& what)
{
    // The size is asserted first because the loop reads four bytes of out for each expected value.
    ASSERT_EQ(expected.values.size() * 4, out.size()) << what;
    for (size_t i = 0; i < expected.values.size(); ++i)
    {
        if (expected.exact[i])
        {
            // Compared as bits, so a copied float has to come through unchanged, down to the sign
            // of a zero.
            uint32_t word;
            std::memcpy(&word, out.data() + 4 * i, 4);
            EXPECT_EQ(uint32_t(expected.values[i]), word) << what << ", word " << i;
        }
        else
        {
            float value;
            std::memcpy(&value, out.data() + 4 * i, 4);
            // The tolerance grows with the value: 5e-5 for an expected 4, 1e-5 near 0.
            EXPECT_NEAR(expected.values[i], value, 1e-5 * (1.0 + std::fabs(expected.values[i]))) << what << ", float " << i;
        }
    }
}

// The strided transform as the packed layout reads, one vertex after another.
Expected ReferenceStrided(const Reference& ref, const std::vector<SourceVertex>& vertices, bool normals, bool tangents, bool extra,
                          uint32_t flags)
{
    // The steps of the loop below follow the packed order. The tangent uses the plain linear part
    // even when the normal goes by the inverse transpose.
    double normalMatrix[3][3], linear[3][3];
    ref.Linear(linear, 1.0);
    // The flags are written as numbers in this function: 1 normal, 2 colour, 4 texture coordinate,
    // 8 tangent, 0x10 inverse transpose.
    if ((flags & 0x10) != 0)
        ref.InverseTranspose(normalMatrix);
    else
        ref.Linear(normalMatrix, 1.0);
    Expected e;
    for (const SourceVertex& v : vertices)
    {
        std::vector<double> p;
        ref.Point(v.position, p);
        e.Add(p);
        if (normals)
        {
            std::vector<double> n;
            ref.Vector(normalMatrix, v.normal, n);
            e.Add(n);
        }
        else if ((flags & 1) != 0)
            e.Add({0.0, 0.0, 1.0});
        // Unlike the normal and tangent defaults, which give way to a channel the source has, the
        // constant colour and the zero texture coordinate are written even when the extra bytes
        // bring their own.
        if ((flags & 2) != 0)
            e.Add({double(0xFFFFFFFFu)}, true);
        if ((flags & 4) != 0)
            e.Add({0.0, 0.0});
        if (extra)
            e.AddWords(&v.color, 3);    // the colour and the uv, copied
        if (tangents)
        {
            std::vector<double> t;
            ref.Vector(linear, v.tangent, t);
            t.push_back(v.tangent[3]);
            e.Add(t);
        }
        else if ((flags & 8) != 0)
            e.Add({1.0, 0.0, 0.0, 1.0});
    }
    return e;
}

TEST(VertexTransform, StridedVerticesMatchTheScalarReference)
{
    struct Case
    {
        const char* what;
        bool normals, tangents, extra;
        uint32_t flags;
        const Reference* matrix;
    };
    const Case cases[] = {
        {"positions only", false, false, false, 0, &kSkewed},
        {"normals and tangents", true, true, false, 0, &kSkewed},
        {"normals by the inverse transpose", true, false, false, 0x10, &kSkewed},
        {"every default in place of what is missing", false, false, false, 1 | 2 | 4 | 8, &kUniform},
        {"defaults beside present channels", true, true, true, 1 | 2 | 4 | 8, &kSkewed},
        {"colour and uv copied, tangent only", false, true, true, 0, &kUniform},
        {"constant colour and uv with a normal", true, false, true, 2 | 4, &kSkewed},
    };
    const std::vector<SourceVertex> vertices = MakeVertices(7);
    for (const Case& c : cases)
    {
        StridedVertexSource source;
        source.vertices = reinterpret_cast<const uint8_t*>(vertices.data());
        source.stride = sizeof(SourceVertex);
        source.normalOffset = c.normals ? int(offsetof(SourceVertex, normal)) : -1;
        source.tangentOffset = c.tangents ? int(offsetof(SourceVertex, tangent)) : -1;
        if (c.extra)
        {
            source.extra = reinterpret_cast<const uint8_t*>(&vertices[0].color);
            source.extraStride = sizeof(SourceVertex);
            source.extraBytes = 12;
        }
        const Expected expected = ReferenceStrided(*c.matrix, vertices, c.normals, c.tangents, c.extra, c.flags);
        // The size function has to agree with the reference before anything is written. With each
        // channel present and each default asked for, a vertex takes 12 + 12 + 4 + 8 + 12 + 16 =
        // 64 bytes.
        ASSERT_EQ(expected.values.size() * 4, GetStridedTransformVertexSize(source, c.flags) * vertices.size()) << c.what;
        // Sixteen bytes of 0xCD behind the expected end reveal a write that runs over.
        std::vector<uint8_t> out(expected.values.size() * 4 + 16, 0xCD);
        uint8_t* end = TransformStridedVertices(out.data(), c.matrix->ToMatrix(), int(vertices.size()), source, c.flags);
        ASSERT_EQ(out.data() + expected.values.size() * 4, end) << c.what;
        for (size_t i = expected.values.size() * 4; i < out.size(); ++i)
            ASSERT_EQ(0xCD, out[i]) << c.what << ": wrote past the vertices";
        out.resize(expected.values.size() * 4);
        ExpectOutput(expected, out, c.what);
    }
}

// Bare positions plus the two defaults make 3 + 3 + 4 = 10 floats a vertex. The identity matrix
// and small whole numbers keep the results exact, so no tolerance is needed.
TEST(VertexTransform, DefaultNormalAndTangentGoToEveryVertexOfASourceWithoutThem)
{
    const float positions[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    StridedVertexSource source;
    source.vertices = reinterpret_cast<const uint8_t*>(positions);
    source.stride = 12;
    float out[3][10];
    TransformStridedVertices(reinterpret_cast<uint8_t*>(out), Matrix4x4f::identity, 3, source, 1 | 8);
    for (int v = 0; v < 3; ++v)
    {
        const float expected[10] = {positions[v][0], positions[v][1], positions[v][2], 0, 0, 1, 1, 0, 0, 1};
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(expected[i], out[v][i]) << "vertex " << v << ", float " << i;
    }
}

// A count of 0 or below must return dst unmoved, even though a default normal is asked for.
TEST(VertexTransform, NothingIsWrittenForNoVertices)
{
    const float position[3] = {1, 2, 3};
    StridedVertexSource source;
    source.vertices = reinterpret_cast<const uint8_t*>(position);
    source.stride = 12;
    uint8_t out[4] = {7, 7, 7, 7};
    EXPECT_EQ(out, TransformStridedVertices(out, Matrix4x4f::identity, 0, source, 1));
    EXPECT_EQ(out, TransformStridedVertices(out, Matrix4x4f::identity, -3, source, 1));
    EXPECT_EQ(7, out[0]);
}

// The separate-array transform of sprite batching, vertex by vertex.
Expected ReferenceArrays(const Reference& ref, int count, const float (*positions)[3], const float (*normals)[3], const uint32_t* colors,
                         const float (*uv)[2], const float (*tangents)[4], bool repeatColor)
{
    // The first column of both kSkewed and kUniform is (0, 2, 0), so the length is 2 and the
    // factor 0.5. For the uneven kSkewed that leaves -0.25 and 1.5 in the other columns, so its
    // turned vectors do not keep their length.
    const double length = std::sqrt(ref.m[0][0] * ref.m[0][0] + ref.m[1][0] * ref.m[1][0] + ref.m[2][0] * ref.m[2][0]);
    double scaled[3][3];
    ref.Linear(scaled, length > 1e-6 ? 1.0 / length : 1.0);
    Expected e;
    for (int v = 0; v < count; ++v)
    {
        std::vector<double> p;
        ref.Point(positions[v], p);
        e.Add(p);
        if (normals != nullptr)
        {
            std::vector<double> n;
            ref.Vector(scaled, normals[v], n);
            e.Add(n);
        }
        // Reading element 0 for each vertex is what a colour stride of 0 amounts to.
        if (colors != nullptr)
            e.AddWords(&colors[repeatColor ? 0 : v], 1);
        if (uv != nullptr)
            e.AddWords(uv[v], 2);
        if (tangents != nullptr)
        {
            std::vector<double> t;
            ref.Vector(scaled, tangents[v], t);
            t.push_back(tangents[v][3]);
            e.Add(t);
        }
    }
    return e;
}

TEST(VertexTransform, SeparateArraysMatchTheScalarReference)
{
    const float positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}};
    const float normals[4][3] = {{0, 0, -1}, {0, 0.6f, -0.8f}, {1, 0, 0}, {0, 1, 0}};
    const uint32_t colors[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80808080u};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float tangents[4][4] = {{1, 0, 0, 1}, {0, 1, 0, -1}, {0, 0, 1, 1}, {0.6f, 0.8f, 0, -1}};
    // a scale far below the guard: vectors are turned, not divided
    const Reference tiny = {{{0.0, -1e-7, 0.0, 1.0}, {1e-7, 0.0, 0.0, 2.0}, {0.0, 0.0, 1e-7, 3.0}}};
    struct Case
    {
        const char* what;
        const Reference* matrix;
        bool normals, colors, uv, tangents, repeatColor;
    };
    const Case cases[] = {
        {"every array, uneven scale", &kSkewed, true, true, true, true, false},
        {"every array, uniform scale divided out", &kUniform, true, true, true, true, false},
        {"positions and one colour for all", &kUniform, false, true, false, false, true},
        {"a scale too small to divide", &tiny, true, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        VertexSourceArrays arrays;
        arrays.positions = &positions[0][0];
        arrays.normals = c.normals ? &normals[0][0] : nullptr;
        arrays.colors = c.colors ? colors : nullptr;
        arrays.colorStride = c.repeatColor ? 0 : 4;
        arrays.texCoords0 = c.uv ? &uv[0][0] : nullptr;
        arrays.tangents = c.tangents ? &tangents[0][0] : nullptr;
        const Expected expected = ReferenceArrays(*c.matrix, 4, positions, c.normals ? normals : nullptr, c.colors ? colors : nullptr,
                                                  c.uv ? uv : nullptr, c.tangents ? tangents : nullptr, c.repeatColor);
        std::vector<uint8_t> out(expected.values.size() * 4);
        // The returned cursor must land exactly on the end of the buffer, which has no bytes to
        // spare here.
        EXPECT_EQ(out.data() + out.size(), TransformVertexArrays(out.data(), c.matrix->ToMatrix(), 4, arrays)) << c.what;
        ExpectOutput(expected, out, c.what);
    }
}

// Strides of 0 repeat the position and the first coordinates, while the second set advances by its
// default 8 bytes, so only the last two floats differ between the vertices.
TEST(VertexTransform, SecondTexCoordsFollowTheFirst)
{
    const float position[3] = {0, 0, 0};
    const float first[2] = {0.25f, 0.5f};
    const float second[2][2] = {{0.75f, 1.0f}, {2.0f, 3.0f}};
    VertexSourceArrays arrays;
    arrays.positions = position;
    arrays.positionStride = 0;
    arrays.texCoords0 = first;
    arrays.texCoord0Stride = 0;
    arrays.texCoords1 = &second[0][0];
    float out[2][7];
    TransformVertexArrays(reinterpret_cast<uint8_t*>(out), Matrix4x4f::identity, 2, arrays);
    const float expected[2][7] = {{0, 0, 0, 0.25f, 0.5f, 0.75f, 1.0f}, {0, 0, 0, 0.25f, 0.5f, 2.0f, 3.0f}};
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(expected[v][i], out[v][i]) << "vertex " << v << ", float " << i;
}

TEST(VertexTransform, StridedCopyMovesEachElementAndNothingElse)
{
    for (size_t size : {size_t(4), size_t(8), size_t(12), size_t(3), size_t(16)})
    {
        const size_t count = 5, srcStride = size + 4, dstStride = size + 2;
        std::vector<uint8_t> src(count * srcStride);
        // The factor 7 gives each byte its own value even in the largest source, 5 * 20 = 100
        // bytes, so a copy from the wrong place cannot match by chance.
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = uint8_t(i * 7 + 1);
        std::vector<uint8_t> dst(count * dstStride, 0xEE);
        StridedCopy(src.data(), srcStride, count, dst.data(), dstStride, size);
        for (size_t e = 0; e < count; ++e)
            for (size_t b = 0; b < dstStride; ++b)
            {
                const uint8_t expected = b < size ? src[e * srcStride + b] : uint8_t(0xEE);
                ASSERT_EQ(expected, dst[e * dstStride + b]) << "size " << size << ", element " << e << ", byte " << b;
            }
    }
}

TEST(VertexTransform, GuardedRsqrtGivesZeroBackForZero)
{
    EXPECT_FLOAT_EQ(0.5f, GuardedRsqrt(4.0f));
    EXPECT_FLOAT_EQ(0.1f, GuardedRsqrt(100.0f));
    EXPECT_EQ(0.0f, GuardedRsqrt(0.0f));
    // A comparison takes -0 and 0 as equal, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(GuardedRsqrt(-0.0f)));
    EXPECT_TRUE(std::isfinite(GuardedRsqrt(0.0f)));
}
}

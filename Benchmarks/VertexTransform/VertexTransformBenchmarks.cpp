// The batching vertex transforms against the loop a user writes with the math library's
// matrix calls: 4,096 interleaved vertices (position, normal, colour and uv, tangent; 48 bytes)
// written packed under a turned, moved and unevenly scaled matrix, and 4,096 sprite vertices
// from separate arrays (position, colour, uv). The ratios of the rates (items per second) are
// what to compare.

#include "Runtime/Graphics/Meshes/Mesh/VertexTransform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const int kVertexCount = 4096;

// Every field is built of four-byte values, so the members sit without gaps: normal at byte 12,
// color at 24, uv at 28, tangent at 36. color and uv must stay next to each other, since SourceOf
// hands them over as one 12-byte run.
struct Vertex
{
    float    position[3];
    float    normal[3];
    uint32_t color;
    float    uv[2];
    float    tangent[4];
};

struct Data
{
    // out has 64 bytes per vertex, more than either layout needs: the strided output takes 12 + 12
    // + 12 + 16 = 52 and the arrays output 24.
    Data() : vertices(kVertexCount), positions(kVertexCount * 3), colors(kVertexCount), uvs(kVertexCount * 2), out(kVertexCount * 64)
    {
        for (int i = 0; i < kVertexCount; ++i)
        {
            const float f = float(i) * 0.01f;
            // The normal has unit length (0.36 + 0.64 = 1), and the tangent's w of 1 is carried
            // through the transform unchanged.
            vertices[i] = Vertex{{f, std::sin(f), std::cos(f)}, {0.0f, 0.6f, 0.8f}, 0xFF808080u, {f, 1.0f - f}, {1.0f, 0.0f, 0.0f, 1.0f}};
            // The separate arrays repeat the interleaved values, so both pairs of benchmarks work
            // on the same positions.
            std::memcpy(&positions[size_t(i) * 3], vertices[i].position, 12);
            colors[i] = vertices[i].color;
            std::memcpy(&uvs[size_t(i) * 2], vertices[i].uv, 8);
        }
        matrix = Matrix4x4f::identity;
        // Three rows of four, translation last: x' = -0.5y + 4, y' = 2x - 1, z' = 3z + 0.5, so (1,
        // 2, 3) goes to (3, 1, 9.5). The bottom row keeps the identity's values, so the matrix
        // stays affine. The uneven scale is what makes normals need the inverse transpose.
        const float m[3][4] = {{0.0f, -0.5f, 0.0f, 4.0f}, {2.0f, 0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 3.0f, 0.5f}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                matrix.Get(r, c) = m[r][c];
    }
    std::vector<Vertex> vertices;
    std::vector<float> positions;
    std::vector<uint32_t> colors;
    std::vector<float> uvs;
    std::vector<uint8_t> out;
    Matrix4x4f matrix;
};

Data& GetData()
{
    // Built on the first call and shared by all four benchmarks. Each fetches it before its timed
    // loop, so filling the vectors is not measured; each pass overwrites out from the start.
    static Data data;
    return data;
}

// The result only points into d.vertices, so d must outlive it and the vector must not be resized
// meanwhile.
StridedVertexSource SourceOf(const Data& d)
{
    StridedVertexSource source;
    source.vertices = reinterpret_cast<const uint8_t*>(d.vertices.data());
    source.stride = sizeof(Vertex);
    // Offsets count from the start of a vertex; the plain loop takes a negative one to mean that
    // the channel is absent.
    source.normalOffset = int(offsetof(Vertex, normal));
    source.tangentOffset = int(offsetof(Vertex, tangent));
    source.extra = reinterpret_cast<const uint8_t*>(&d.vertices[0].color);
    source.extraStride = sizeof(Vertex);
    // Four bytes of color and eight of uv, copied as they are.
    source.extraBytes = 12;
    return source;
}

void BM_StridedKernel(benchmark::State& state)
{
    Data& d = GetData();
    const StridedVertexSource source = SourceOf(d);
    for (auto _ : state)
    {
        // DoNotOptimize keeps the result alive and ClobberMemory makes the writes to out count as
        // seen; without them the compiler could drop work whose output nobody reads.
        benchmark::DoNotOptimize(TransformStridedVertices(d.out.data(), d.matrix, kVertexCount, source, kVertexTransformNormalsInverseTranspose));
        benchmark::ClobberMemory();
    }
    // Counting vertices rather than passes makes the reported rate vertices per second, comparable
    // with the plain loop.
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_StridedKernel);

// The same output, written the way one would with the matrix calls and a test per channel.
void BM_StridedPlainLoop(benchmark::State& state)
{
    Data& d = GetData();
    const StridedVertexSource source = SourceOf(d);
    const uint32_t flags = kVertexTransformNormalsInverseTranspose;
    for (auto _ : state)
    {
        // Derived inside the timed loop because the kernel, too, is given just the matrix and the
        // flag on each call.
        Matrix3x3f normalMatrix(d.matrix);
        if ((flags & kVertexTransformNormalsInverseTranspose) != 0)
            normalMatrix.InvertTranspose();
        const Matrix3x3f linear(d.matrix);
        uint8_t* out = d.out.data();
        for (int v = 0; v < kVertexCount; ++v)
        {
            const uint8_t* in = source.vertices + size_t(v) * source.stride;
            Vector3f p;
            // The 12-byte copies rely on Vector3f being three packed floats.
            std::memcpy(&p, in, 12);
            // Positions take the translation; normals and tangents are directions and go through
            // 3x3 matrices, which have none.
            const Vector3f moved = d.matrix.MultiplyPoint3(p);
            std::memcpy(out, &moved, 12);
            out += 12;
            if (source.normalOffset >= 0)
            {
                Vector3f n;
                std::memcpy(&n, in + source.normalOffset, 12);
                const Vector3f turned = normalMatrix.MultiplyVector3(n);
                std::memcpy(out, &turned, 12);
                out += 12;
            }
            // The extra bytes go between normal and tangent, so a written vertex has its channels
            // at 0, 12, 24 and 36.
            if (source.extra != nullptr)
            {
                std::memcpy(out, source.extra + size_t(v) * source.extraStride, source.extraBytes);
                out += source.extraBytes;
            }
            if (source.tangentOffset >= 0)
            {
                Vector4f t;
                std::memcpy(&t, in + source.tangentOffset, 16);
                // A tangent lies along the surface, so it takes the plain linear part and not the
                // normal matrix. Nothing is normalised afterwards, and w is copied through.
                const Vector3f turned = linear.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                const Vector4f written(turned.x, turned.y, turned.z, t.w);
                std::memcpy(out, &written, 16);
                out += 16;
            }
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_StridedPlainLoop);

void BM_ArraysKernel(benchmark::State& state)
{
    Data& d = GetData();
    VertexSourceArrays arrays;
    arrays.positions = d.positions.data();
    arrays.colors = d.colors.data();
    arrays.texCoords0 = d.uvs.data();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(TransformVertexArrays(d.out.data(), d.matrix, kVertexCount, arrays));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_ArraysKernel);

void BM_ArraysPlainLoop(benchmark::State& state)
{
    Data& d = GetData();
    for (auto _ : state)
    {
        uint8_t* out = d.out.data();
        for (int v = 0; v < kVertexCount; ++v)
        {
            // Three floats per vertex: vertex 2 reads elements 6, 7 and 8.
            const Vector3f p(d.positions[size_t(v) * 3], d.positions[size_t(v) * 3 + 1], d.positions[size_t(v) * 3 + 2]);
            const Vector3f moved = d.matrix.MultiplyPoint3(p);
            std::memcpy(out, &moved, 12);
            std::memcpy(out + 12, &d.colors[size_t(v)], 4);
            std::memcpy(out + 16, &d.uvs[size_t(v) * 2], 8);
            // 12 bytes of position, 4 of colour and 8 of uv.
            out += 24;
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_ArraysPlainLoop);
}

// Reordering a mesh's vertices by first use (dropping the unused ones): OptimizeReorderVertexBuffer
// on a 16,384-vertex mesh (positions, normals, one texture coordinate set; 32 bytes a vertex)
// whose 32,258 triangles visit the vertices in shuffled order, against meshoptimizer's
// meshopt_optimizeVertexFetch on the same interleaved vertices and indices. Restoring the input
// before each run is not timed. The ratio of the rates (vertices per second) is what to compare.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshCombiner.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace
{
const uint32_t kSide = 128;
const uint32_t kVertexCount = kSide * kSide;

struct Vertex
{
    Vector3f position;
    Vector3f normal;
    Vector2f uv;
};

// The grid's triangles with the vertices renumbered at random, so first use is scattered.
struct ShuffledGrid
{
    ShuffledGrid() : vertices(kVertexCount)
    {
        ExecuteInitializations();
        Mesh::RegisterClassA();
        Object::InitializeAllClasses();
        std::vector<uint32_t> order(kVertexCount);
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), std::mt19937(11));
        for (uint32_t v = 0; v < kVertexCount; ++v)
        {
            const uint32_t x = v % kSide, y = v / kSide;
            vertices[order[v]] = Vertex{Vector3f(float(x), float(y), 0), Vector3f(0, 0, 1), Vector2f(x / 127.0f, y / 127.0f)};
        }
        for (uint32_t y = 0; y + 1 < kSide; ++y)
        {
            for (uint32_t x = 0; x + 1 < kSide; ++x)
            {
                const uint32_t a = order[y * kSide + x], b = order[y * kSide + x + 1];
                const uint32_t c = order[(y + 1) * kSide + x], d = order[(y + 1) * kSide + x + 1];
                for (uint32_t index : {a, b, d, a, d, c})
                    indices.push_back(index);
            }
        }
        for (const Vertex& vertex : vertices)
        {
            positions.push_back(vertex.position);
            normals.push_back(vertex.normal);
            uvs.push_back(vertex.uv);
        }
    }
    void Fill(Mesh& mesh) const
    {
        mesh.SetVertices(positions.data(), kVertexCount);
        mesh.SetNormals(normals.data(), kVertexCount);
        mesh.SetUv(0, uvs.data(), kVertexCount);
        mesh.SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles);
    }

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
};

const ShuffledGrid& GetGrid()
{
    static ShuffledGrid grid;
    return grid;
}

void BM_OptimizeReorderVertexBuffer(benchmark::State& state)
{
    const ShuffledGrid& grid = GetGrid();
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    for (auto _ : state)
    {
        state.PauseTiming();
        grid.Fill(*mesh);
        state.ResumeTiming();
        OptimizeReorderVertexBuffer(*mesh);
        benchmark::DoNotOptimize(mesh->GetVertexData().GetDataPtr());
    }
    DestroySingleObject(mesh);
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertexCount);
}
BENCHMARK(BM_OptimizeReorderVertexBuffer)->Unit(benchmark::kMicrosecond);

void BM_MeshoptOptimizeVertexFetch(benchmark::State& state)
{
    const ShuffledGrid& grid = GetGrid();
    std::vector<uint32_t> indices;
    std::vector<Vertex> reordered(kVertexCount);
    for (auto _ : state)
    {
        state.PauseTiming();
        indices = grid.indices;
        state.ResumeTiming();
        const size_t kept = meshopt_optimizeVertexFetch(reordered.data(), indices.data(), indices.size(), grid.vertices.data(),
                                                        kVertexCount, sizeof(Vertex));
        benchmark::DoNotOptimize(kept);
        benchmark::DoNotOptimize(reordered.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertexCount);
}
BENCHMARK(BM_MeshoptOptimizeVertexFetch)->Unit(benchmark::kMicrosecond);
}

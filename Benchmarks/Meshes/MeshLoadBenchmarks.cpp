// Loading a 65,535-vertex mesh (positions, normals, one texture coordinate set, 21,845
// triangles) from its stored bytes against copying the same bytes with memcpy. The ratio of the
// rates (bytes per second) is what to compare.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
// Divides by three into exactly 21,845 triangles, and the highest index, 65534, still fits in 16
// bits.
const uint32_t kVertexCount = 65535;

// The caller owns the mesh and ends it with DestroySingleObject.
Mesh* NewMesh()
{
    return static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
}

struct StoredMesh
{
    // The class registration has to run before NewMesh, which produces the object through its
    // class id. The mesh is needed only until its bytes are written.
    StoredMesh()
    {
        ExecuteInitializations();
        Mesh::RegisterClassA();
        Object::InitializeAllClasses();
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> positions(kVertexCount), normals(kVertexCount, Vector3f(0, 0, 1));
        std::vector<Vector2f> uvs(kVertexCount);
        for (uint32_t v = 0; v < kVertexCount; ++v)
        {
            // Lays the vertices out in rows of 256: vertex 1000 sits at (232, 3, 0). Dividing by
            // 255 keeps the texture coordinates between 0 and 1.
            positions[v] = Vector3f(float(v % 256), float(v / 256), 0);
            uvs[v] = Vector2f(float(v % 256) / 255, float(v / 256) / 255);
        }
        mesh->SetVertices(positions.data(), kVertexCount);
        mesh->SetNormals(normals.data(), kVertexCount);
        mesh->SetUv(0, uvs.data(), kVertexCount);
        std::vector<uint32_t> triangles(kVertexCount);
        // Each vertex is used once, in order, so triangles share none.
        for (uint32_t i = 0; i < kVertexCount; ++i)
            triangles[i] = i;
        mesh->SetIndices(triangles.data(), triangles.size(), 0, kPrimitiveTriangles);
        bytes = WriteStreamed<0>(*mesh);
        DestroySingleObject(mesh);
    }
    dynamic_array<uint8_t> bytes;
};

const StoredMesh& GetStoredMesh()
{
    static StoredMesh stored;
    return stored;
}

void BM_LoadMesh(benchmark::State& state)
{
    const StoredMesh& stored = GetStoredMesh();
    // One mesh takes all the loads, so creating the object is not timed and each load after the
    // first replaces the data of the one before.
    Mesh* mesh = NewMesh();
    for (auto _ : state)
    {
        ReadStreamed<0>(stored.bytes, *mesh);
        benchmark::DoNotOptimize(mesh->GetVertexData().GetDataPtr());
    }
    DestroySingleObject(mesh);
    // Both benchmarks count the stored size, which makes their rates directly comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.bytes.size()));
}
BENCHMARK(BM_LoadMesh);

void BM_MemcpyMeshBytes(benchmark::State& state)
{
    const StoredMesh& stored = GetStoredMesh();
    // Allocated before the loop, so that only the copying is timed.
    std::vector<uint8_t> copy(stored.bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), stored.bytes.data(), stored.bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.bytes.size()));
}
BENCHMARK(BM_MemcpyMeshBytes);
}

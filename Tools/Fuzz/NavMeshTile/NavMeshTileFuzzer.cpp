// Fuzz target of tile blocks: the bytes, copied to aligned memory, go through both byte-order
// swaps and into a tile store, which then answers a box query, snaps an off-mesh connection onto
// what it accepted and removes the tiles again.

#include "Runtime/AI/Internal/NavMesh.h"

#include <cstring>
#include <vector>

namespace
{
struct CountingCollector : NavMeshPolyCollector
{
    void Process(const NavMeshTile*, const NavMeshPolyRef*, const NavMeshPoly* const* polys, int count) override
    {
        for (int i = 0; i < count; ++i)
            total += polys[i]->vertCount;
    }
    int total = 0;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    std::vector<uint32_t> words((size + 3) / 4 + 1);
    unsigned char* block = reinterpret_cast<unsigned char*>(words.data());
    if (size != 0)
        std::memcpy(block, data, size);

    std::vector<uint32_t> swapped = words;
    unsigned char* other = reinterpret_cast<unsigned char*>(swapped.data());
    if (dtNavMeshHeaderSwapEndian(other, size))
        dtNavMeshDataSwapEndian(other, size);

    NavMesh mesh;
    if (NavMeshStatusFailed(mesh.Init(NavMeshParams{10.0f, 2.0f, 0.5f, 0.4f, 0.25f})))
        return 0;
    NavMeshTileRef added[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
    {
        NavMeshTileRef ref = 0;
        if (NavMeshStatusFailed(mesh.AddTile(k == 0 ? block : other, int(size), 0, 0, &ref)))
            continue;
        added[k] = ref;
        const NavMeshTileHeader* header = mesh.GetTileByRef(ref)->header;
        CountingCollector collector;
        const Vector3f centre(header->bmin[0], header->bmin[1], header->bmin[2]);
        mesh.QueryPolygons(centre, Vector3f(50.0f, 50.0f, 50.0f), collector);
        Vector3f verts[kNavMeshVertsPerPoly];
        NavMeshPolyRef neighbours[kNavMeshVertsPerPoly * 2];
        for (int i = 0; i < header->polyCount; ++i)
            mesh.GetPolyGeometry(ref | NavMeshPolyRef(i), verts, neighbours, 2);
        OffMeshConnectionParams connection = {};
        connection.start = centre;
        connection.end = Vector3f(header->bmax[0], header->bmax[1], header->bmax[2]);
        connection.direction = 1;
        mesh.AddOffMeshConnection(connection);
    }
    // The tiles go again with connection ends on them; the second block may have linked to the first.
    for (NavMeshTileRef ref : added)
        if (ref != 0)
            mesh.RemoveTile(ref, nullptr, nullptr);
    return 0;
}

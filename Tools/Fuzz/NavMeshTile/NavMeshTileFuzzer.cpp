// Fuzz target of tile blocks: the bytes, copied to aligned memory, go through both byte-order
// swaps and into a tile store, which then answers a box query, walks rays and a path with its
// straight path across what it accepted, snaps an off-mesh connection onto it and removes the
// tiles again.

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"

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

// A ray from the first polygon's first vertex to the far corner of the tile's box, and the path
// with its corners from the first polygon to the last.
void WalkAcross(const NavMesh& mesh, NavMeshTileRef ref)
{
    NavMeshQuery query;
    if (NavMeshStatusFailed(query.Init(&mesh, 64)))
        return;
    const NavMeshTileHeader* header = mesh.GetTileByRef(ref)->header;
    if (header->polyCount < 1)
        return;
    const NavMeshQueryFilter filter;
    const NavMeshPolyRef first = ref | NavMeshPolyRef(0), last = ref | NavMeshPolyRef(header->polyCount - 1);
    Vector3f verts[kNavMeshVertsPerPoly];
    if (mesh.GetPolyGeometry(first, verts, nullptr, 0) == 0)
        return;
    const Vector3f start = verts[0];
    const Vector3f end(header->bmax[0], header->bmax[1], header->bmax[2]);
    NavMeshRaycastHit hit;
    NavMeshPolyRef visited[32];
    int visitedCount = 0;
    query.Raycast(first, start, end, &filter, &hit, visited, &visitedCount, 32);
    if (NavMeshStatusFailed(query.InitSlicedFindPath(first, last, start, end, &filter)))
        return;
    int done = 0;
    query.UpdateSlicedFindPath(1000, &done);
    NavMeshPolyRef path[64];
    int pathCount = 0;
    if (NavMeshStatusFailed(query.FinalizeSlicedFindPath(&pathCount)) || NavMeshStatusFailed(query.GetPath(path, &pathCount, 64)))
        return;
    Vector3f corners[16];
    uint8_t flags[16];
    NavMeshPolyRef refs[16];
    int cornerCount = 0;
    query.FindStraightPath(start, end, path, pathCount, corners, flags, refs, &cornerCount, 16);
}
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
        WalkAcross(mesh, ref);
    }
    // The tiles go again with connection ends on them; the second block may have linked to the first.
    for (NavMeshTileRef ref : added)
        if (ref != 0)
            mesh.RemoveTile(ref, nullptr, nullptr);
    return 0;
}

#pragma once

// The geometry a mesh shares with the jobs that draw and skin it: vertex data, 16-bit indices
// split into sub-meshes, bind poses and skin, in one reference-counted record. Writers copy the
// record first when anybody else holds it.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDrawTypes.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexWeld.h"
#include "Runtime/Math/Matrix4x4.h"

#include <atomic>
#include <vector>

struct SubMesh
{
    int32_t  topology = kPrimitiveTriangles;
    uint32_t firstByte = 0;             // of the first index in the index buffer
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;           // lowest vertex used
    uint32_t vertexCount = 0;           // highest used minus lowest plus 1
    uint32_t reserved = 0;
    uint32_t triangleListFirstByte = 0; // the triangle-list copy of a strip or quads sub-mesh
    uint32_t triangleListIndexCount = 0;
    AABB     localAABB = AABB::zero;

    static const char* GetTypeString()      { return "SubMesh"; }
    static bool        MightContainPPtr()   { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(topology, "topology");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
        // the first layout had no topology, only a strip flag
        if (transfer.IsOldVersion(1))
        {
            uint32_t isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            topology = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
        }
    }
};

// A skin reduced to two bones per vertex: the first two weights scaled to sum to 1.
struct BoneInfluence2
{
    float   weight[2];
    int32_t boneIndex[2];
};

struct SharedMeshData
{
    SharedMeshData() : refCount(1) {}
    // a deep copy with one reference
    SharedMeshData(const SharedMeshData& other);
    SharedMeshData& operator=(const SharedMeshData&) = delete;

    void AddRef()                           { refCount.fetch_add(1, std::memory_order_relaxed); }
    // drops one reference; the last one destroys the record
    void Release();

    std::atomic<int>             refCount;
    VertexData                   vertexData;
    dynamic_array<uint8_t>       indexBuffer;        // 16-bit indices, little-endian
    std::vector<SubMesh>         subMeshes;
    dynamic_array<Matrix4x4f, 16> bindposes;
    dynamic_array<BoneInfluence> skin;
    // the skin reduced to two bones and to one (its first bone), made on first request
    dynamic_array<BoneInfluence2> skin2;
    dynamic_array<int32_t>       skin1;
};

/*
 * Gives a shared geometry record its two ends of life: copying into an independently counted
 * record, and deletion with the last reference.
 */
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshData.h"

#include "Runtime/Allocator/MemoryMacros.h"

SharedMeshData::SharedMeshData(const SharedMeshData& other)
    : refCount(1), vertexData(other.vertexData), indexBuffer(other.indexBuffer), subMeshes(other.subMeshes),
      bindposes(other.bindposes), skin(other.skin), skin2(other.skin2), skin1(other.skin1)
{
}

void SharedMeshData::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVA_DELETE(this, kMemVertexData);
}

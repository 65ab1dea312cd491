#pragma once

// What dynamic batches wrote, kept while their members stay the same: a batch whose meshes,
// sub-meshes, world matrices and transform flags, vertex layout and topology equal those of a
// batch drawn in this or the last frame takes the vertices and indices written then instead of
// transforming its meshes again. A member's mesh is known by its shared geometry record, of
// which the cache holds a reference: every change of a mesh's geometry makes the mesh a new
// record while another holds the old one, so a changed mesh never matches. Main thread only.

#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct SharedMeshData;

// One mesh of a batch as the cache compares it.
struct DynamicBatchMember
{
    const void* geometry;           // the mesh's shared geometry record, null for a skipped entry
    int         subMeshIndex;
    uint32_t    transformFlags;
    Matrix4x4f  matrix;
};

// The batch's vertex layout and topology.
struct DynamicBatchShape
{
    VertexChannelsLayout layout;
    int stride;
    int topology;
};

// A batch's written geometry.
struct DynamicBatchGeometry
{
    dynamic_array<uint8_t>  vertices{kMemDynamicGeometry};
    dynamic_array<uint16_t> indices{kMemDynamicGeometry};
    int vertexCount = 0;
    int indexCount = 0;
    int meshCount = 0;
};

// What a batch is built from and into before the cache keeps it, kept between batches.
struct DynamicBatchScratch
{
    dynamic_array<DynamicBatchMember> members{kMemDynamicGeometry};
    dynamic_array<SharedMeshData*> meshes{kMemDynamicGeometry};
    DynamicBatchGeometry geometry;
};

class DynamicBatchCache
{
public:
    enum
    {
        kMaxBatches = 64,
        kMaxBytes = 32 * 1024 * 1024,       // vertex and index bytes of every kept batch
    };

    DynamicBatchCache() = default;
    DynamicBatchCache(const DynamicBatchCache&) = delete;
    DynamicBatchCache& operator=(const DynamicBatchCache&) = delete;
    ~DynamicBatchCache() { Clear(); }

    // The geometry of a batch of these members and shape drawn in frame or the frame before,
    // now marked as drawn in frame; null when there is none. Batches not drawn in either frame
    // are dropped first.
    const DynamicBatchGeometry* Find(const DynamicBatchShape& shape, const DynamicBatchMember* members, int count, uint32_t frame);
    // Keeps geometry (emptied, its storage taken) as the batch of these members drawn in frame;
    // meshes holds a reference to the shared record of each member with a mesh, which the cache
    // takes over (and releases at once when it does not keep the batch). The least recently
    // drawn batches make room; geometry over the byte limit is not kept.
    void Keep(const DynamicBatchShape& shape, const DynamicBatchMember* members, int count, SharedMeshData* const* meshes,
              int meshCount, DynamicBatchGeometry& geometry, uint32_t frame);
    // Drops every batch and its references.
    void Clear();

    int GetBatchCount() const { return static_cast<int>(m_Batches.size()); }
    DynamicBatchScratch& GetScratch() { return m_Scratch; }

private:
    struct Batch
    {
        DynamicBatchShape shape;
        dynamic_array<DynamicBatchMember> members{kMemDynamicGeometry};
        dynamic_array<SharedMeshData*> meshes{kMemDynamicGeometry};
        DynamicBatchGeometry geometry;
        uint32_t lastFrame = 0;
        size_t Bytes() const { return geometry.vertices.size() + geometry.indices.size() * sizeof(uint16_t); }
    };

    void DropUnused(uint32_t frame);
    void Drop(size_t index);

    dynamic_array<Batch*> m_Batches{kMemDynamicGeometry};
    DynamicBatchScratch m_Scratch;
    size_t m_Bytes = 0;
};

// The cache the batching code of the main thread uses; dropped at shutdown.
DynamicBatchCache& GetDynamicBatchCache();

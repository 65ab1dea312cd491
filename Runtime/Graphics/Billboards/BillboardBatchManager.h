#pragma once

// Draws many billboards that share a shape in one draw call: the entries of a batch are grouped by
// their shared data, each group's vertices and indices are written by geometry jobs of 512
// billboards into one chunk of the device's dynamic vertex buffer, and drawn with the identity
// world matrix (the per-billboard values travel in the vertices). A group never holds more
// billboards than its 16-bit indices can address.

#include "Runtime/Graphics/Billboards/BillboardData.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ChannelAssigns;
class ShaderPropertySheet;
class VertexDeclaration;

// One billboard vertex: 36 bytes.
struct BillboardVertex
{
    Vector3f position;                  // the billboard's position
    Vector2f uv;                        // the shape vertex
    Vector4f params;                    // scale x, scale y, angle about y, the further value
};
static_assert(sizeof(BillboardVertex) == 36, "billboard vertices are 36 bytes");

struct BillboardEntry
{
    SharedBillboardData* data;          // not referenced: the callers' assets outlive the flush
    Vector3f position;
    float scaleX, scaleY, angle, extra;
};

enum
{
    kBillboardsPerJob = 512,
    kMaxBillboardGroup = 65535,
};

// The most billboards of a shape one group may hold: 65535, and no more than 65536 / vertex count
// so that every index fits 16 bits.
int GetBillboardGroupCapacity(size_t shapeVertexCount);
// Writes the entries first..end-1: their vertices from vertices on, their indices from indices on,
// entry k's shape indices offset by k × the shape vertex count (k counted in the group).
void WriteBillboardGeometry(BillboardVertex* vertices, uint16_t* indices, const SharedBillboardData& data, const BillboardEntry* entries,
                            int first, int end);

class BillboardBatchManager
{
public:
    BillboardBatchManager();
    ~BillboardBatchManager();

    void BeginBatch(int count);         // a new batch with room for count entries
    // false (nothing added) for a zero or negative scale or no data
    bool AddBillboard(SharedBillboardData* data, const Vector3f& position, float scaleX, float scaleY, float angle, float extra);
    // Draws the batch group by group and releases it; returns the number of draw calls. Each group
    // draws with a sheet of its asset's values laid over the renderers' own (custom, may be null).
    int  FlushBatch(const ChannelAssigns& channels, const ShaderPropertySheet* custom = nullptr);
    // One billboard at the origin of the current world matrix, with its asset's values over
    // custom as in FlushBatch; false when nothing was drawn.
    bool DrawBillboard(const ChannelAssigns& channels, const SharedBillboardData& data, float scaleX, float scaleY, float angle,
                       float extra, int instanceID, const ShaderPropertySheet* custom = nullptr);

    // the device declaration of the billboard layout for the channels
    VertexDeclaration* GetVertexDeclaration(const ChannelAssigns& channels) const;

    // What one flush's jobs share: the entries, alive until the last job is done.
    struct Batch
    {
        std::vector<BillboardEntry> entries;
        std::atomic<int> refCount{1};
        void Release();
    };

private:
    Batch* m_Batch;
};

BillboardBatchManager& GetBillboardBatchManager();

/*
 * Stores the culling planes in plain and four-wide form, and manages the memory of the visible
 * index lists, one per renderer array. Each list filled by the create call has to go back through
 * the destroy call.
 */
#include "Runtime/Camera/Culling/CullingTypes.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/PlaneIntersection.h"

void CullingParameters::SetCullingPlanes(const Plane* planes, int count)
{
    // The count is clamped to 0 to 10: of 12 planes the first 10 are kept.
    if (count < 0)
        count = 0;
    if (count > kMaxCullingPlanes)
        count = kMaxCullingPlanes;
    for (int i = 0; i < count; ++i)
        cullingPlanes[i] = planes[i];
    cullingPlaneCount = count;
    optimizedPlaneCount = TransposePlanesForSimd(cullingPlanes, count, optimizedPlanes);
}

// Overwrites the old pointer without freeing it, so a list in use must be deallocated first.
void AllocateIndexList(IndexList& list, int capacity)
{
    list.indices = capacity > 0 ? static_cast<int32_t*>(TOLVA_MALLOC_ALIGNED(kMemCulling, sizeof(int32_t) * static_cast<size_t>(capacity), 16))
                                : nullptr;
    list.size = 0;
    list.reservedSize = capacity > 0 ? capacity : 0;
}

void DeallocateIndexList(IndexList& list)
{
    if (list.indices != nullptr)
        TOLVA_FREE(kMemCulling, list.indices);
    // The reset lets a second call free nothing.
    list.indices = nullptr;
    list.size = 0;
    list.reservedSize = 0;
}

void CreateCullingOutput(const RendererCullData* arrays, CullingOutput& output)
{
    for (int i = 0; i < kRendererArrayCount; ++i)
        AllocateIndexList(output.visible[i], arrays[i].rendererCount);
}

void DestroyCullingOutput(CullingOutput& output)
{
    for (IndexList& list : output.visible)
        DeallocateIndexList(list);
}

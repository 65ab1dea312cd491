#include "Runtime/GI/HashFile/ProbeSetPositions.h"

#include "External/Enlighten/GeoMemory.h"
#include "Runtime/GI/HashFile/FileAccessorGeoStream.h"

#include <new>

ProbeSetPositions* ProbeSetPositions::New()
{
    void* memory = Geo::AlignedMalloc(sizeof(ProbeSetPositions), alignof(ProbeSetPositions), "ProbeSetPositions");
    return memory != nullptr ? new (memory) ProbeSetPositions() : nullptr;
}

void ProbeSetPositions::Delete(ProbeSetPositions* set)
{
    if (set == nullptr)
        return;
    set->~ProbeSetPositions();
    Geo::AlignedFree(set, "ProbeSetPositions ptr");
}

bool ProbeSetPositions::Load(FileAccessorGeoStream& stream)
{
    uint32_t count = 0;
    if (stream.Read(&count, 4, 1) != 1 || !stream.CanRead(uint64_t(count) * sizeof(ProbeSetPosition)))
        return false;
    positions.resize_uninitialized(count);
    return count == 0 || stream.Read(positions.data(), sizeof(ProbeSetPosition), count) == count;
}

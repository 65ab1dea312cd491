#include "Runtime/Graphics/VoxelPlaneCache.h"

#include "Runtime/Utilities/HashFunctions.h"

#include <cfloat>
#include <cmath>

namespace
{
const uint64_t kCellSeed = 0xDEADBEEF186726FEull;

// floor(v) as a signed 32-bit int; values outside the range (and NaN) give INT32_MIN, as the
// processor's own conversion does, instead of undefined behaviour.
int32_t FloorToInt(float v)
{
    const float f = std::floor(v);
    if (!(f >= -2147483648.0f && f < 2147483648.0f))
        return INT32_MIN;
    return int32_t(f);
}
}

int VoxelPlaneCache::DirectionCode(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

uint64_t VoxelPlaneCache::CellKey(const Vector3f& p, const Vector3f& direction, float voxelSize)
{
    const int32_t cell[3] = { FloorToInt(p.x / voxelSize), FloorToInt(p.y / (4.0f * voxelSize)), FloorToInt(p.z / voxelSize) };
    uint8_t bytes[12];
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = uint8_t(uint32_t(cell[i]) >> (8 * b));
    return MurmurHash64A(bytes, sizeof(bytes), kCellSeed) ^ uint64_t(DirectionCode(direction));
}

// The deleted key of the table would be the key of cell (0, 0, 0) moving along +x. The cache never
// erases an entry, so it sets no deleted key and that cell stays insertable.
VoxelPlaneCache::VoxelPlaneCache()
    : m_Map(kMemSTL)
{
    const Vector3f largest(FLT_MAX, FLT_MAX, FLT_MAX);
    m_Map.set_empty_key(CellKey(largest, largest, 1.0f));
}

bool VoxelPlaneCache::Insert(const Vector3f& position, const Vector3f& direction, const Vector4f& plane, int first, int second, float voxelSize)
{
    const Entry entry = { plane, first, second };
    const std::pair<decltype(m_Map)::iterator, bool> result = m_Map.insert(std::make_pair(CellKey(position, direction, voxelSize), entry));
    if (result.second)
        return true;
    if (result.first == m_Map.end())
        return false;
    result.first->second = entry;
    return true;
}

bool VoxelPlaneCache::Lookup(const Vector3f& position, const Vector3f& direction, float voxelSize, Vector4f& plane, int& first, int& second) const
{
    const decltype(m_Map)::iterator it = m_Map.find(CellKey(position, direction, voxelSize));
    if (it == m_Map.end())
        return false;
    plane = it->second.plane;
    first = it->second.first;
    second = it->second.second;
    return true;
}

#pragma once

#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

// Collision planes of particle collision cached per cell of space and coarse direction of travel:
// cells are voxelSize wide and deep and four voxel sizes tall; the direction is reduced to the
// sign of its dominant axis. Particles in one cell moving the same way share one plane. One
// collision update owns a cache at a time; nothing is locked.
class VoxelPlaneCache
{
public:
    struct Entry
    {
        Vector4f plane;     // normal in x, y, z and distance in w, as the caller gave it
        int      first;     // two integers of the caller, returned unchanged
        int      second;
    };

    VoxelPlaneCache();   // empty, 32 buckets, table under the STL label of the current root

    // stores the plane for the cell and direction (overwriting an earlier one); true unless the key
    // could be neither inserted nor found
    bool Insert(const Vector3f& position, const Vector3f& direction, const Vector4f& plane, int first, int second, float voxelSize);
    // true and the stored values when the cell and direction hold a plane; outputs untouched otherwise
    bool Lookup(const Vector3f& position, const Vector3f& direction, float voxelSize, Vector4f& plane, int& first, int& second) const;
    // drops every entry and returns to 32 buckets
    void Clear()                    { m_Map.clear(); }
    // number of stored planes
    uint32_t Size() const           { return m_Map.size(); }
    uint32_t BucketCount() const    { return m_Map.bucket_count(); }

    // the key of a cell and direction: MurmurHash64A of the cell coordinates with the direction
    // code 0..5 (+x, -x, +y, -y, +z, -z; ties to the earlier axis, zero counts as negative) XORed in
    static uint64_t CellKey(const Vector3f& position, const Vector3f& direction, float voxelSize);
    // the direction code of a vector
    static int DirectionCode(const Vector3f& direction);

private:
    struct KeyHash
    {
        uint32_t operator()(uint64_t key) const { return uint32_t(key >> 32); }   // keys of one cell share a bucket
    };
    DenseHashMap<uint64_t, Entry, KeyHash> m_Map;
};

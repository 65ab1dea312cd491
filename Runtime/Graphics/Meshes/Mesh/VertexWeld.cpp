/*
 * Merges equal vertices in one pass over the positions, using a hash table of chains threaded
 * through an array of kept indices. Each vertex either maps to an earlier kept one or is moved
 * down to the next free slot. Indices are rewritten only at the end, once remap is complete.
 */
#include "Runtime/Graphics/Meshes/Mesh/VertexWeld.h"

#include "Runtime/Logging/LogAssert.h"

#include <cmath>
#include <cstring>

namespace
{
inline uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

inline uint32_t PositionHash(const Vector3f& p)
{
    uint32_t h = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
    h = h ^ ((h ^ (h >> 10)) >> 12);
    return h;
}

bool SameInfluence(const BoneInfluence& a, const BoneInfluence& b)
{
    for (int i = 0; i < 4; ++i)
    {
        // Written as a negated <= so that a NaN weight counts as different.
        if (!(std::fabs(a.weight[i] - b.weight[i]) <= 0.000001f) || a.boneIndex[i] != b.boneIndex[i])
            return false;
    }
    return true;
}
}

bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>* influences,
                     dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    const uint32_t count = uint32_t(positions.size());
    if (count > 0x10000)
    {
        ErrorString("Too many vertices to weld: 16-bit indices reach 65536 vertices");
        return false;
    }
    remap.resize_uninitialized(count);
    // Influences that do not cover each vertex are ignored and left untouched.
    if (influences != nullptr && influences->size() < count)
        influences = nullptr;
    uint32_t tableSize = 1;
    // A power of two lets the hash be masked with tableSize - 1; 5 vertices get 8 buckets.
    while (tableSize < count)
        tableSize <<= 1;
    dynamic_array<int32_t> buckets(tableSize, kMemTempAlloc);
    for (int32_t& bucket : buckets)
        bucket = -1;
    dynamic_array<int32_t> next(count, kMemTempAlloc);

    uint32_t kept = 0;
    for (uint32_t j = 0; j < count; ++j)
    {
        const Vector3f p = positions[j];
        const uint32_t bucket = PositionHash(p) & (tableSize - 1);
        int32_t match = -1;
        for (int32_t u = buckets[bucket]; u != -1; u = next[u])
        {
            const Vector3f& q = positions[u];
            if (q.x == p.x && q.y == p.y && q.z == p.z && (influences == nullptr || SameInfluence((*influences)[u], (*influences)[j])))
            {
                match = u;
                break;
            }
        }
        if (match != -1)
        {
            remap[j] = uint16_t(match);
            continue;
        }
        remap[j] = uint16_t(kept);
        // kept never exceeds j, so moving down overwrites no vertex still to be read.
        positions[kept] = p;
        if (influences != nullptr)
            (*influences)[kept] = (*influences)[j];
        next[kept] = buckets[bucket];
        buckets[bucket] = int32_t(kept);
        ++kept;
    }
    if (kept == count)
        return false;
    positions.resize_uninitialized(kept);
    if (influences != nullptr)
        influences->resize_uninitialized(kept);
    for (uint16_t& index : indices)
    {
        if (index < count)
            index = remap[index];
    }
    return true;
}

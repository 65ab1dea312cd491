#pragma once

// Merging duplicate vertices of a triangle mesh, as collision meshes extracted from render
// meshes need.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct BoneInfluence
{
    float   weight[4];
    int32_t boneIndex[4];

    static const char* GetTypeString()          { return "BoneInfluence"; }
    static bool        MightContainPPtr()       { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(weight[0], "weight[0]");
        transfer.Transfer(weight[1], "weight[1]");
        transfer.Transfer(weight[2], "weight[2]");
        transfer.Transfer(weight[3], "weight[3]");
        transfer.Transfer(boneIndex[0], "boneIndex[0]");
        transfer.Transfer(boneIndex[1], "boneIndex[1]");
        transfer.Transfer(boneIndex[2], "boneIndex[2]");
        transfer.Transfer(boneIndex[3], "boneIndex[3]");
    }
};

// Keeps the first of each set of vertices with exactly equal positions (and, when influences are
// given, weights within 0.000001 and equal bone indices), compacts positions and influences in
// place, writes remap (old vertex to kept vertex) and rewrites indices through it. Returns true
// when a vertex was merged; otherwise the arrays keep their size and the remap is the identity.
// An index not below the vertex count is left as it is; more than 65536 vertices (beyond 16-bit
// indices) log an error and return false, changing nothing.
bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>* influences,
                     dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);
inline bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    return WeldVertexArray(positions, nullptr, indices, remap);
}

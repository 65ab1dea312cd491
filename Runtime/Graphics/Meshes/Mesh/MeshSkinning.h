#pragma once

// CPU skinning of one tightly packed vertex array: every vertex transformed by the weighted sum
// of its bones' matrices (weights not normalised), positions as points, normals and tangents as
// directions (not renormalised), the tangent's w copied.

#include "Runtime/Graphics/Meshes/Mesh/SkinningKernels.h"

#include <cstdint>

struct SkinMeshInfo
{
    const void*       inVertices;
    void*             outVertices;
    const Matrix4x4f* bones;            // 16-byte aligned
    int32_t           boneCount;
    const void*       influences;       // one record per vertex, as the kernels take them
    int32_t           vertexCount;
    int32_t           bonesPerVertex;   // 1, 2 or 4
    SkinningContent   content;
};

// Skins through the vector kernel the processor features allow, else the plain path; both give
// the same results. False, with an error and nothing written, for a bone count per vertex other
// than 1, 2 or 4 or a bone index outside the bone array.
bool SkinVertices(const SkinMeshInfo& info, uint32_t processorFeatures);

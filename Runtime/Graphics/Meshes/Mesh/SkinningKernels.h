#pragma once

// The vector kernels of CPU skinning: one per bone count per vertex (1, 2 or 4) and vertex
// content (position; position and normal; position, normal and tangent). Vertices are tightly
// packed float×3 positions, float×3 normals and float×4 tangents (strides 12, 24 and 40); bone
// matrices are 16-byte aligned; influence records are a bone index (1 bone), or the weights then
// the bone indices (2 or 4 bones: 16 or 32 bytes).
//
// A kernel loads 16 bytes at each position and normal, which reaches 4 bytes past the last
// vertex of the first two layouts: run it through RunSkinningKernel, which passes the last
// vertex through a local buffer.

#include <cstdint>

class Matrix4x4f;

typedef void (*SkinningKernel)(const void* input, void* output, const Matrix4x4f* bones, const void* influences, int32_t vertexCount);

enum SkinningContent
{
    kSkinPosition = 0,
    kSkinPositionNormal = 1,
    kSkinPositionNormalTangent = 2,
};

// the vertex stride of the content: 12, 24 or 40
int GetSkinningVertexStride(SkinningContent content);
// the influence record size of the bone count: 4, 16 or 32; 0 for other counts
int GetSkinningInfluenceSize(int bonesPerVertex);
// The kernel for the case, or null (the generic path) when the processor features lack SSE2 or
// the bone count is not 1, 2 or 4.
SkinningKernel SelectSkinningKernel(uint32_t processorFeatures, int bonesPerVertex, SkinningContent content);
// Runs the kernel over vertexCount (at least 1) vertices: all but the last directly, the last
// through a zeroed 48-byte local input and output.
void RunSkinningKernel(SkinningKernel kernel, const void* input, void* output, const Matrix4x4f* bones, const void* influences,
                       int32_t vertexCount, int bonesPerVertex, SkinningContent content);

/*
 * Skins a packed vertex array on the CPU. SkinVertices checks the bone count per vertex and then
 * the bone indices before it writes, so a refused call leaves the output untouched. It then runs
 * the kernel selected for the processor features, bone count and content, or SkinVerticesPlain
 * when the selection gives none. The index check and the plain path read the influence records by
 * the same layout and have to change together.
 */
#include "Runtime/Graphics/Meshes/Mesh/MeshSkinning.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"

#include <cstring>

namespace
{
const ProfilerInformation gSkinMarker("MeshSkinning.Skin", kProfilerRender);

bool BoneIndicesInRange(const SkinMeshInfo& info)
{
    const int recordSize = GetSkinningInfluenceSize(info.bonesPerVertex);
    // A record holds its weights first and then its indices, so with 4 bones the indices start at
    // byte 16. A one-bone record is the index alone.
    const size_t indexOffset = info.bonesPerVertex == 1 ? 0 : size_t(info.bonesPerVertex) * sizeof(float);
    const uint8_t* record = static_cast<const uint8_t*>(info.influences);
    for (int32_t v = 0; v < info.vertexCount; ++v, record += recordSize)
    {
        int32_t indices[4];
        std::memcpy(indices, record + indexOffset, size_t(info.bonesPerVertex) * sizeof(int32_t));
        for (int b = 0; b < info.bonesPerVertex; ++b)
        {
            if (indices[b] < 0 || indices[b] >= info.boneCount)
                return false;
        }
    }
    return true;
}

// The plain path, in the kernels' order of operations.
void SkinVerticesPlain(const SkinMeshInfo& info)
{
    const int stride = GetSkinningVertexStride(info.content);
    const int recordSize = GetSkinningInfluenceSize(info.bonesPerVertex);
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    uint8_t* out = static_cast<uint8_t*>(info.outVertices);
    const uint8_t* record = static_cast<const uint8_t*>(info.influences);
    for (int32_t v = 0; v < info.vertexCount; ++v, in += stride, out += stride, record += recordSize)
    {
        float weights[4] = {1, 0, 0, 0};
        int32_t indices[4];
        if (info.bonesPerVertex == 1)
            std::memcpy(indices, record, sizeof(int32_t));
        else
        {
            std::memcpy(weights, record, size_t(info.bonesPerVertex) * sizeof(float));
            std::memcpy(indices, record + size_t(info.bonesPerVertex) * sizeof(float), size_t(info.bonesPerVertex) * sizeof(int32_t));
        }
        float m[16];
        if (info.bonesPerVertex == 1)
            std::memcpy(m, info.bones[indices[0]].m_Data, sizeof(m));
        else
        {
            // The first bone assigns and the later ones add in record order. Float sums depend on
            // that order, and the tests compare results byte for byte.
            for (int i = 0; i < 16; ++i)
                m[i] = info.bones[indices[0]].m_Data[i] * weights[0];
            for (int b = 1; b < info.bonesPerVertex; ++b)
                for (int i = 0; i < 16; ++i)
                    m[i] = m[i] + info.bones[indices[b]].m_Data[i] * weights[b];
        }
        float vertex[10];
        std::memcpy(vertex, in, size_t(stride));
        float result[10];
        // A stride of 40 bytes is 10 floats, where group 3 would still pass the first test (9 <
        // 10); the second test keeps the tangent's w out of the loop.
        for (int group = 0; group * 3 < stride / 4 && group < 3; ++group)
        {
            const float* source = vertex + 3 * group;
            for (int r = 0; r < 3; ++r)
            {
                // The matrix is stored by columns: m[r], m[4 + r] and m[8 + r] form row r, and
                // m[12 + r] is its translation.
                float value = (m[r] * source[0] + m[4 + r] * source[1]) + m[8 + r] * source[2];
                if (group == 0)
                    value = value + m[12 + r];
                result[3 * group + r] = value;
            }
        }
        if (info.content == kSkinPositionNormalTangent)
            result[9] = vertex[9];
        std::memcpy(out, result, size_t(stride));
    }
}
}

bool SkinVertices(const SkinMeshInfo& info, uint32_t processorFeatures)
{
    if (GetSkinningInfluenceSize(info.bonesPerVertex) == 0)
    {
        ErrorString("Skinning supports 1, 2 or 4 bones per vertex");
        return false;
    }
    // An empty array succeeds without its pointers being read, but a bad bone count is still
    // reported because that test comes first.
    if (info.vertexCount < 1)
        return true;
    if (!BoneIndicesInRange(info))
    {
        ErrorString("Skinned mesh has a bone index outside its bones");
        return false;
    }
    profiler_begin(&gSkinMarker);
    SkinningKernel kernel = SelectSkinningKernel(processorFeatures, info.bonesPerVertex, info.content);
    if (kernel != nullptr)
        RunSkinningKernel(kernel, info.inVertices, info.outVertices, info.bones, info.influences, info.vertexCount, info.bonesPerVertex, info.content);
    else
        SkinVerticesPlain(info);
    profiler_end();
    return true;
}

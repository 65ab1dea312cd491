/*
 * Keeps data derived from a mesh's skin: the highest bone index, a box per bone, and skins reduced
 * to two or one bones per vertex. These are worked out on first demand and kept until
 * ClearSkinCache drops them, so code that changes what they were built from has to call it. The
 * bone boxes rely on VerifyBoneIndices having passed, as they index by bone without a further
 * check. The reduced skins live in the shared record, the rest in the mesh.
 */
#include "Runtime/Graphics/Meshes/Mesh.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

void Mesh::ClearSkinCache()
{
    m_CachedBonesAABB.clear();
    m_MaxBoneIndex = -1;
    // Returning here avoids copying a shared record that has no reduced skins to drop.
    if (m_SharedData->skin2.empty() && m_SharedData->skin1.empty())
        return;
    // jobs may be reading the reduced skins of a record they hold
    UnshareMeshData();
    m_SharedData->skin2.clear();
    m_SharedData->skin1.clear();
}

bool Mesh::VerifyBoneIndices(int boneCount)
{
    if (m_MaxBoneIndex == -1)
    {
        // -1 means not yet scanned and -2 means a negative index was found. Setting -2 first lets
        // the early return below leave the failure recorded, so later calls refuse without another
        // scan.
        m_MaxBoneIndex = -2;
        int32_t largest = 0;
        for (const BoneInfluence& influence : GetSkin())
            for (int32_t index : influence.boneIndex)
            {
                if (index < 0)
                    return false;
                largest = std::max(largest, index);
            }
        m_MaxBoneIndex = largest;
    }
    return m_MaxBoneIndex != -2 && m_MaxBoneIndex < boneCount;
}

const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    const dynamic_array<Matrix4x4f, 16>& bindposes = GetBindposes();
    const size_t boneCount = bindposes.size();
    if (m_CachedBonesAABB.size() == boneCount)
        return m_CachedBonesAABB;
    if (!VerifyBoneIndices(int(boneCount)))
    {
        ErrorStringObject("Bone influences index is not within the number of bones.", GetInstanceID());
        m_CachedBonesAABB.clear();
        return m_CachedBonesAABB;
    }
    m_CachedBonesAABB.clear();
    m_CachedBonesAABB.resize_initialized(boneCount, MinMaxAABB());
    const dynamic_array<BoneInfluence>& skin = GetSkin();
    const uint32_t vertexCount = GetVertexCount();
    // Without one influence per vertex the boxes keep their default value, yet their count matches
    // the bones, so the next call returns them at once.
    if (skin.size() != vertexCount || vertexCount == 0 || !HasVertexData())
        return m_CachedBonesAABB;

    // each vertex's extremes over the blend shapes that move it
    dynamic_array<Vector3f> lowest(kMemTempAlloc), highest(kMemTempAlloc);
    lowest.resize_uninitialized(vertexCount);
    ExtractVertexArray(lowest.data());
    highest = lowest;
    for (const BlendShapeVertex& moved : m_Shapes.vertices)
    {
        // An index past the vertices would write outside both arrays.
        if (moved.index >= vertexCount)
            continue;
        const Vector3f p = lowest[moved.index] + moved.vertex;
        Vector3f& low = lowest[moved.index];
        Vector3f& high = highest[moved.index];
        low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    const bool withShapes = !m_Shapes.vertices.empty();
    for (uint32_t v = 0; v < vertexCount; ++v)
        for (int k = 0; k < 4; ++k)
        {
            if (skin[v].weight[k] <= 0)
                continue;
            const int bone = skin[v].boneIndex[k];
            MinMaxAABB& box = m_CachedBonesAABB[bone];
            box.Encapsulate(bindposes[bone].MultiplyPoint3(lowest[v]));
            // Without blend shapes lowest and highest are equal, so the second point would add
            // nothing.
            if (withShapes)
                box.Encapsulate(bindposes[bone].MultiplyPoint3(highest[v]));
        }
    return m_CachedBonesAABB;
}

const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    const dynamic_array<BoneInfluence>& skin = GetSkin();
    if (skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return skin.data();
    SharedMeshData& shared = *m_SharedData;
    if (bonesPerVertex == 2)
    {
        // Only the size is compared: an edit that keeps the vertex count goes unnoticed unless
        // ClearSkinCache has run.
        if (shared.skin2.size() != skin.size())
        {
            shared.skin2.resize_uninitialized(skin.size());
            for (size_t v = 0; v < skin.size(); ++v)
            {
                // First two weights of 0.5 and 0.3 sum to 0.8 and become 0.625 and 0.375, so the
                // pair adds up to 1 again.
                const float sum = skin[v].weight[0] + skin[v].weight[1];
                // an influence with neither of its first two weights goes wholly to its first bone
                shared.skin2[v].weight[0] = sum > 0 ? skin[v].weight[0] / sum : 1.0f;
                shared.skin2[v].weight[1] = sum > 0 ? skin[v].weight[1] / sum : 0.0f;
                shared.skin2[v].boneIndex[0] = skin[v].boneIndex[0];
                shared.skin2[v].boneIndex[1] = skin[v].boneIndex[1];
            }
        }
        return shared.skin2.data();
    }
    if (bonesPerVertex == 1)
    {
        if (shared.skin1.size() != skin.size())
        {
            shared.skin1.resize_uninitialized(skin.size());
            for (size_t v = 0; v < skin.size(); ++v)
                shared.skin1[v] = skin[v].boneIndex[0];
        }
        return shared.skin1.data();
    }
    return nullptr;
}

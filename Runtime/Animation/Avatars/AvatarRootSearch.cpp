#include "Runtime/Animation/Avatars/AvatarRootSearch.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/Skeleton.h"

#include <cstring>

namespace
{
const uint32_t kInitialRegister = 0xFFFFFFFFu;
}

uint32_t AppendPathHash(uint32_t crcRegister, const char* name)
{
    if (crcRegister != kInitialRegister)
        crcRegister = CRC32Update(crcRegister, "/", 1);
    return CRC32Update(crcRegister, name, std::strlen(name));
}

Transform* FindChildByPathHash(Transform& transform, uint32_t parentRegister, uint32_t pathHash, int start, uint32_t& childRegister)
{
    const int count = transform.GetChildrenCount();
    for (int j = 0; j < count; ++j)
    {
        Transform& child = transform.GetChild((start + j) % count);
        const uint32_t candidate = AppendPathHash(parentRegister, child.GetName());
        if (CRC32Finish(candidate) == pathHash)
        {
            childRegister = candidate;
            return &child;
        }
    }
    return nullptr;
}

int CountMatchingSkeletonNodes(Transform& transform, const kinetra::Skeleton& skeleton, int32_t parent, uint32_t crcRegister)
{
    int total = 0;
    int matched = 0;
    for (uint32_t k = uint32_t(parent); k < skeleton.m_Count; ++k)
    {
        if (skeleton.m_Node[k].m_ParentId != parent)
            continue;
        uint32_t childRegister = 0;
        if (Transform* child = FindChildByPathHash(transform, crcRegister, skeleton.m_ID[k], matched, childRegister))
        {
            total += 1 + CountMatchingSkeletonNodes(*child, skeleton, int32_t(k), childRegister);
            ++matched;
        }
    }
    return total;
}

int CountMatchingChildNames(Transform& transform, uint32_t nodeCount, const uint32_t* nameIDs)
{
    int count = 0;
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
    {
        const uint32_t hash = ComputeStringCRC32(transform.GetChild(c).GetName());
        for (uint32_t n = 0; n < nodeCount; ++n)
            count += nameIDs[n] == hash ? 1 : 0;
    }
    return count;
}

void CollectTransformHierarchy(Transform& transform, dynamic_array<Transform*>& out)
{
    out.push_back(&transform);
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
        CollectTransformHierarchy(transform.GetChild(c), out);
}

Transform* FindAvatarRoot(const kinetra::Skeleton& skeleton, const uint32_t* nameIDs, Transform& start, bool hasTransformHierarchy)
{
    dynamic_array<Transform*> candidates(kMemTempAlloc);
    candidates.reserve(size_t(skeleton.m_Count) * 2);
    CollectTransformHierarchy(start, candidates);
    int best = 0;
    Transform* result = nullptr;
    const int count = int(candidates.size());
    for (int i = 0; i < count; ++i)
    {
        Transform& candidate = *candidates[size_t(i)];
        const int score = hasTransformHierarchy ? CountMatchingSkeletonNodes(candidate, skeleton, 0, kInitialRegister)
                                                : (nameIDs != nullptr ? CountMatchingChildNames(candidate, skeleton.m_Count, nameIDs) : 0);
        if (score > best)
        {
            best = score;
            result = &candidate;
        }
        if (best >= count - i - 1)
            break;                      // no later candidate can match more
    }
    return result;
}

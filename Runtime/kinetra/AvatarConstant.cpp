#include "Runtime/kinetra/AvatarConstant.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include <cstdio>

namespace kinetra
{
namespace
{
// Old data names the rig's skeleton and pose without "Avatar"; registered at start-up.
const bool kNameConversionsRegistered = [] {
    RegisterAllowNameConversion(AvatarConstant::GetTypeString(), "m_Skeleton", "m_AvatarSkeleton");
    RegisterAllowNameConversion(AvatarConstant::GetTypeString(), "m_SkeletonPose", "m_AvatarSkeletonPose");
    return true;
}();

uint32_t NodeCount(const Skeleton* skeleton)        { return skeleton != nullptr ? skeleton->m_Count : 0; }

const Skeleton* HumanSkeleton(const AvatarConstant& constant)
{
    return constant.m_Human.IsNull() ? nullptr : constant.m_Human->m_Skeleton.Get();
}

int32_t* AllocateIndices(BlobAllocator* allocator, uint32_t count)
{
    if (count == 0)
        return nullptr;
    int32_t* indices = allocator != nullptr ? allocator->ConstructArray<int32_t>(count) : nullptr;
    if (indices == nullptr)
        ErrorString("Out of animation memory for an avatar's index map");
    return indices;
}

// map = for each node of from, the node of to with the same identifier.
void BuildIndexMap(OffsetPtr<int32_t>& map, uint32_t& count, const Skeleton* from, const Skeleton* to, BlobAllocator* allocator)
{
    count = NodeCount(from);
    int32_t* indices = AllocateIndices(allocator, count);
    map.Set(indices);
    if (indices == nullptr)
    {
        count = 0;
        return;
    }
    if (to != nullptr)
        SkeletonBuildIndexArray(indices, *from, *to);
    else
        for (uint32_t i = 0; i < count; ++i)
            indices[i] = -1;
}

void BuildReverseMap(AvatarConstant& constant, BlobAllocator* allocator)
{
    const uint32_t count = NodeCount(constant.m_AvatarSkeleton.Get());
    int32_t* reverse = AllocateIndices(allocator, count);
    constant.m_HumanSkeletonReverseIndexArray.Set(reverse);
    constant.m_HumanSkeletonReverseIndexCount = reverse != nullptr ? count : 0;
    if (reverse != nullptr)
        BuildReverseIndexArray(reverse, constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexCount, count);
}

// Whether a stored map has the expected count and every entry is -1 or a node of the target.
bool IsMapSound(const OffsetPtr<int32_t>& map, uint32_t count, uint32_t expectedCount, uint32_t targetCount)
{
    if (count != expectedCount || (count != 0 && map.IsNull()))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (map[i] < -1 || (map[i] >= 0 && uint32_t(map[i]) >= targetCount))
            return false;
    return true;
}

void ReportRebuiltMap(const char* what, uint32_t count, uint32_t expectedCount)
{
    char message[192];
    std::snprintf(message, sizeof(message), "Avatar %s of %u entries does not fit its %u nodes: the data is corrupted and the map is rebuilt by identifier",
                  what, count, expectedCount);
    ErrorString(message);
}

// An empty map is accepted where allowEmpty says so (a generic rig without a root-motion bone).
void CheckIndexMap(OffsetPtr<int32_t>& map, uint32_t& count, const Skeleton* from, const Skeleton* to, BlobAllocator* allocator,
                   const char* what, bool allowEmpty)
{
    if ((allowEmpty && count == 0) || IsMapSound(map, count, NodeCount(from), NodeCount(to)))
        return;
    ReportRebuiltMap(what, count, NodeCount(from));
    BuildIndexMap(map, count, from, to, allocator);
}

// A stored pose with fewer transforms than the rig has nodes leaves the rig empty.
void CheckRigPoses(AvatarConstant& constant)
{
    Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const uint32_t nodes = NodeCount(skeleton);
    for (const SkeletonPose* pose : {constant.m_AvatarSkeletonPose.Get(), constant.m_DefaultPose.Get()})
    {
        if (nodes == 0 || (pose != nullptr && pose->m_Count >= nodes))
            continue;
        char message[160];
        std::snprintf(message, sizeof(message), "Avatar pose of %u transforms for a skeleton of %u nodes: the data is corrupted and the skeleton is left empty",
                      pose != nullptr ? pose->m_Count : 0u, nodes);
        ErrorString(message);
        EmptySkeletonNodes(*skeleton);
        return;
    }
}

// The root-motion skeleton of old data: a copy of the rig's skeleton and pose, mapped one to one.
void BuildRootMotionCopy(AvatarConstant& constant, BlobAllocator* allocator)
{
    const Skeleton* rig = constant.m_AvatarSkeleton.Get();
    if (rig == nullptr || allocator == nullptr)
    {
        ErrorString("An old avatar's root-motion skeleton cannot be built without its skeleton and a blob allocator");
        return;
    }
    Skeleton* copy = CreateSkeleton(*allocator, rig->m_Count, rig->m_AxesCount);
    if (copy == nullptr)
        return;
    SkeletonCopy(*rig, *copy);
    SkeletonPose* pose = CreateSkeletonPose(*copy, *allocator);
    if (pose != nullptr && !constant.m_AvatarSkeletonPose.IsNull())
        SkeletonPoseCopy(*constant.m_AvatarSkeletonPose, *pose);
    int32_t* identity = AllocateIndices(allocator, rig->m_Count);
    for (uint32_t i = 0; identity != nullptr && i < rig->m_Count; ++i)
        identity[i] = int32_t(i);
    constant.m_RootMotionSkeleton.Set(copy);
    constant.m_RootMotionSkeletonPose.Set(pose);
    constant.m_RootMotionSkeletonIndexArray.Set(identity);
    constant.m_RootMotionSkeletonIndexCount = identity != nullptr ? rig->m_Count : 0;
}
}

AvatarConstant* CreateAvatarConstant(Skeleton* avatarSkeleton, SkeletonPose* avatarSkeletonPose, SkeletonPose* defaultPose, Human* human,
                                     Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const xform& rootMotionBoneX,
                                     BlobAllocator& allocator)
{
    AvatarConstant* constant = allocator.Construct<AvatarConstant>();
    if (constant == nullptr)
    {
        ErrorString("Out of animation memory for an avatar constant");
        return nullptr;
    }
    constant->m_AvatarSkeleton.Set(avatarSkeleton);
    constant->m_AvatarSkeletonPose.Set(avatarSkeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    if (human != nullptr)
    {
        BuildIndexMap(constant->m_HumanSkeletonIndexArray, constant->m_HumanSkeletonIndexCount, human->m_Skeleton.Get(), avatarSkeleton, &allocator);
        BuildReverseMap(*constant, &allocator);
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr)
        BuildIndexMap(constant->m_RootMotionSkeletonIndexArray, constant->m_RootMotionSkeletonIndexCount, rootMotionSkeleton, avatarSkeleton, &allocator);
    return constant;
}

AvatarMemory* CreateAvatarMemory(BlobAllocator& allocator)
{
    AvatarMemory* memory = allocator.Construct<AvatarMemory>();
    if (memory == nullptr)
        ErrorString("Out of animation memory for an avatar memory");
    return memory;
}

void UpgradeStoredAvatarConstant(AvatarConstant& constant, int storedVersion, BlobAllocator* allocator)
{
    (void)kNameConversionsRegistered;
    CheckRigPoses(constant);
    const Skeleton* rig = constant.m_AvatarSkeleton.Get();
    const Skeleton* human = HumanSkeleton(constant);
    if (constant.m_RootMotionBoneIndex < -1 || (constant.m_RootMotionBoneIndex >= 0 && uint32_t(constant.m_RootMotionBoneIndex) >= NodeCount(rig)))
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Avatar root-motion bone %d of %u nodes: the data is corrupted and the bone is dropped",
                      constant.m_RootMotionBoneIndex, NodeCount(rig));
        ErrorString(message);
        constant.m_RootMotionBoneIndex = -1;
    }
    CheckIndexMap(constant.m_HumanSkeletonIndexArray, constant.m_HumanSkeletonIndexCount, human, rig, allocator, "human skeleton map", false);
    if (storedVersion <= 1 && constant.m_RootMotionBoneIndex != -1)
        BuildRootMotionCopy(constant, allocator);
    else
        CheckIndexMap(constant.m_RootMotionSkeletonIndexArray, constant.m_RootMotionSkeletonIndexCount, constant.m_RootMotionSkeleton.Get(), rig,
                      allocator, "root-motion skeleton map", true);
    if (NodeCount(human) == 0)
        return;
    if (storedVersion <= 2)
        BuildReverseMap(constant, allocator);
    else if (!IsMapSound(constant.m_HumanSkeletonReverseIndexArray, constant.m_HumanSkeletonReverseIndexCount, NodeCount(rig), NodeCount(human)))
    {
        ReportRebuiltMap("reverse human skeleton map", constant.m_HumanSkeletonReverseIndexCount, NodeCount(rig));
        BuildReverseMap(constant, allocator);
    }
}
}

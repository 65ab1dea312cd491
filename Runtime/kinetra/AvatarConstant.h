#pragma once

#include "Runtime/kinetra/Human.h"

// The run-time description of a character rig: every transform with its pose and default pose,
// the node identifiers, an optional human with the maps between its skeleton and the rig's, and
// the root-motion bone of a generic rig with its own small skeleton. The root of the avatar's
// blob; stored at type version 3 (versions 1 and 2 are upgraded on reading).
namespace kinetra
{
struct AvatarConstant
{
    OffsetPtr<Skeleton>     m_AvatarSkeleton;               // every transform, in hierarchy order
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;           // local pose as built
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t                m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t>     m_SkeletonNameIDArray;          // CRC-32 of each node's path
    OffsetPtr<Human>        m_Human;                        // null (or an empty skeleton) for a generic rig
    uint32_t                m_HumanSkeletonIndexCount = 0;  // the human skeleton's node count
    OffsetPtr<int32_t>      m_HumanSkeletonIndexArray;      // per human node: the rig node of the same identifier, or -1
    uint32_t                m_HumanSkeletonReverseIndexCount = 0; // the rig skeleton's node count
    OffsetPtr<int32_t>      m_HumanSkeletonReverseIndexArray; // per rig node: the human node mapped to it, or -1
    int32_t                 m_RootMotionBoneIndex = -1;     // rig node of a generic rig's root motion; -1 for none
    xform                   m_RootMotionBoneX;
    OffsetPtr<Skeleton>     m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t                m_RootMotionSkeletonIndexCount = 0; // the root-motion skeleton's node count
    OffsetPtr<int32_t>      m_RootMotionSkeletonIndexArray; // per root-motion node: the rig node of the same identifier, or -1

    static const char* GetTypeString()                      { return "AvatarConstant"; }
    static bool MightContainPPtr()                          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// What an animator keeps of its avatar between evaluations; copied as a blob, never stored.
// What every frame reads or writes (the root and the two bytes) comes first, in one or two lines.
struct AvatarMemory
{
    xform   m_AvatarX;
    float   m_PivotWeight = 0.5f;                           // left foot 0, right foot 1
    bool    m_FirstEval = true;
    bool    m_SkeletonPoseOutputReady = false;
    xform   m_LeftFootX;
    xform   m_RightFootX;
    float4  m_Pivot;                                        // of the body between the feet

    static const char* GetTypeString()                      { return "AvatarMemory"; }
    static bool MightContainPPtr()                          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A constant over the given parts (allocated by the caller from allocator), its index maps built
// by identifier. Null (logged) when the allocator fails; a map it cannot allocate stays null.
AvatarConstant* CreateAvatarConstant(Skeleton* avatarSkeleton, SkeletonPose* avatarSkeletonPose, SkeletonPose* defaultPose, Human* human,
                                     Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const xform& rootMotionBoneX,
                                     BlobAllocator& allocator);
AvatarMemory*   CreateAvatarMemory(BlobAllocator& allocator);       // the defaults; null (logged) when the allocator fails

// After a constant was read from stored data: a map whose count disagrees with its skeleton or
// that names a node outside its target is rebuilt by identifier (logged), a root-motion bone
// outside the rig becomes -1 (logged); then data older than version 2 gains its root-motion
// skeleton, older than version 3 its reverse human map.
void            UpgradeStoredAvatarConstant(AvatarConstant& constant, int storedVersion, BlobAllocator* allocator);

template<class TransferFunction>
void AvatarConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    int storedVersion = 3;
    if constexpr (!kIsBlobTransfer<TransferFunction>)
        storedVersion = transfer.IsVersionSmallerOrEqual(1) ? 1 : transfer.IsVersionSmallerOrEqual(2) ? 2 : 3;
    TransferBlobPointer(transfer, m_AvatarSkeleton, "m_AvatarSkeleton");
    TransferBlobPointer(transfer, m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
    TransferBlobPointer(transfer, m_DefaultPose, "m_DefaultPose");
    TransferBlobCount(transfer, m_SkeletonNameIDCount, "m_SkeletonNameIDCount");
    TransferBlobArray(transfer, m_SkeletonNameIDArray, m_SkeletonNameIDCount, "m_SkeletonNameIDArray");
    TransferBlobPointer(transfer, m_Human, "m_Human");
    TransferBlobCount(transfer, m_HumanSkeletonIndexCount, "m_HumanSkeletonIndexCount");
    TransferBlobArray(transfer, m_HumanSkeletonIndexArray, m_HumanSkeletonIndexCount, "m_HumanSkeletonIndexArray");
    TransferBlobCount(transfer, m_HumanSkeletonReverseIndexCount, "m_HumanSkeletonReverseIndexCount");
    TransferBlobArray(transfer, m_HumanSkeletonReverseIndexArray, m_HumanSkeletonReverseIndexCount, "m_HumanSkeletonReverseIndexArray");
    transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
    TransferBlobPointer(transfer, m_RootMotionSkeleton, "m_RootMotionSkeleton");
    TransferBlobPointer(transfer, m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
    TransferBlobCount(transfer, m_RootMotionSkeletonIndexCount, "m_RootMotionSkeletonIndexCount");
    TransferBlobArray(transfer, m_RootMotionSkeletonIndexArray, m_RootMotionSkeletonIndexCount, "m_RootMotionSkeletonIndexArray");
    transfer.Align();
    if constexpr (!kIsBlobTransfer<TransferFunction>)
        if (transfer.IsReading())
            UpgradeStoredAvatarConstant(*this, storedVersion, GetTransferBlobAllocator(transfer));
}

template<class TransferFunction>
void AvatarMemory::Transfer(TransferFunction& transfer)
{
    static_assert(kIsBlobTransfer<TransferFunction>, "an avatar memory is only copied as a blob");
    transfer.Transfer(m_AvatarX, "m_AvatarX");
    transfer.Transfer(m_PivotWeight, "m_PivotWeight");
    transfer.Transfer(m_FirstEval, "m_FirstEval");
    transfer.Transfer(m_SkeletonPoseOutputReady, "m_SkeletonPoseOutputReady");
    transfer.Transfer(m_LeftFootX, "m_LeftFootX");
    transfer.Transfer(m_RightFootX, "m_RightFootX");
    transfer.Transfer(m_Pivot, "m_Pivot");
}
}

#pragma once

#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/Human.h"

#include <string>

// Rigs generated in code for tests and benchmarks: a generic skeleton of fan-out 3 and its pose,
// and a humanoid of 24 body bones and 30 finger bones, with identifiers that are the CRC-32 of
// generated node paths.
namespace kinetra_test
{
// Node i's parent: a tree of fan-out 3 in index order (every parent precedes its children).
inline int32_t GenericParent(uint32_t i) { return i == 0 ? -1 : int32_t((i - 1) / 3); }

inline kinetra::Skeleton* MakeGenericSkeleton(kinetra::BlobAllocator& allocator, uint32_t count, uint32_t axesCount = 0)
{
    kinetra::Skeleton* skeleton = allocator.Construct<kinetra::Skeleton>();
    skeleton->m_Count = count;
    kinetra::Node* nodes = allocator.ConstructArray<kinetra::Node>(count);
    uint32_t* ids = allocator.ConstructArray<uint32_t>(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        nodes[i].m_ParentId = GenericParent(i);
        nodes[i].m_AxesId = i < axesCount ? int32_t(i) : -1;
        ids[i] = ComputeStringCRC32(("Root/Node" + std::to_string(i)).c_str());
    }
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    skeleton->m_AxesCount = axesCount;
    kinetra::Axes* axes = allocator.ConstructArray<kinetra::Axes>(axesCount);
    for (uint32_t i = 0; i < axesCount; ++i)
    {
        axes[i].m_Length = 0.1f * float(i + 1);
        axes[i].m_Type = i % 4;
        axes[i].m_Limit.m_Min = kinetra::float4(-1.0f - float(i), -1.0f, -2.0f, 0.0f);
        axes[i].m_Limit.m_Max = kinetra::float4(float(i), 1.0f, 2.0f, 0.0f);
        axes[i].m_PreQ = kinetra::float4(0.0f, 0.0f, 0.6f, 0.8f);
    }
    skeleton->m_AxesArray.Set(axes);
    return skeleton;
}

inline kinetra::SkeletonPose* MakeGenericPose(kinetra::BlobAllocator& allocator, uint32_t count)
{
    kinetra::SkeletonPose* pose = allocator.Construct<kinetra::SkeletonPose>();
    pose->m_Count = count;
    kinetra::xform* x = allocator.ConstructArray<kinetra::xform>(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        x[i].t = kinetra::float4(float(i), 0.5f * float(i), -1.0f, 0.0f);
        x[i].q = kinetra::float4(0.0f, 0.6f, 0.0f, 0.8f);
        x[i].s = kinetra::float4(1.0f, 1.0f + 0.01f * float(i), 1.0f, 1.0f);
    }
    pose->m_X.Set(x);
    return pose;
}

// The humanoid's parent of each body bone (Hips the root; toes under the feet; eyes and jaw
// under the head).
const int32_t kHumanParent[kinetra::kHumanBoneCount] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 8, 8, 11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10};
const uint32_t kHumanoidNodeCount = kinetra::kHumanBoneCount + 2 * kinetra::kHandBoneCount;

// Nodes 0-23 are the body bones (each with the axes record of its index), 24-38 the left
// fingers and 39-53 the right ones (phalanges chained under the hand); two handles, three
// colliders.
inline kinetra::Human* MakeHumanoid(kinetra::BlobAllocator& allocator)
{
    using namespace kinetra;
    Human* human = allocator.Construct<Human>();
    human->m_RootX = xform(float4(0.0f, 1.0f, 0.0f, 0.0f), float4(0.0f, 0.0f, 0.0f, 1.0f), float4(1.0f));
    Skeleton* skeleton = MakeGenericSkeleton(allocator, kHumanoidNodeCount, kHumanBoneCount);
    Node* nodes = skeleton->m_Node.Get();
    for (uint32_t i = 0; i < kHumanoidNodeCount; ++i)
    {
        if (i < uint32_t(kHumanBoneCount))
        {
            nodes[i].m_ParentId = kHumanParent[i];
            continue;
        }
        const uint32_t finger = (i - kHumanBoneCount) % kHandBoneCount;
        const int32_t hand = i < uint32_t(kHumanBoneCount + kHandBoneCount) ? 17 : 18;
        nodes[i].m_ParentId = finger % 3 == 0 ? hand : int32_t(i) - 1;
    }
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(MakeGenericPose(allocator, kHumanoidNodeCount));
    Hand* left = allocator.Construct<Hand>();
    Hand* right = allocator.Construct<Hand>();
    for (int f = 0; f < kHandBoneCount; ++f)
    {
        left->m_HandBoneIndex[f] = kHumanBoneCount + f;
        right->m_HandBoneIndex[f] = kHumanBoneCount + kHandBoneCount + f;
    }
    human->m_LeftHand.Set(left);
    human->m_RightHand.Set(right);
    human->m_HandlesCount = 2;
    Handle* handles = allocator.ConstructArray<Handle>(2);
    handles[0].m_ParentHumanIndex = 17;
    handles[0].m_ID = 1001;
    handles[1].m_ParentHumanIndex = 10;
    handles[1].m_X.t = float4(0.0f, 0.1f, 0.05f, 0.0f);
    human->m_Handles.Set(handles);
    human->m_ColliderCount = 3;
    Collider* colliders = allocator.ConstructArray<Collider>(3);
    for (uint32_t c = 0; c < 3; ++c)
    {
        colliders[c].m_Type = c;
        colliders[c].m_XMotionType = c + 1;
        colliders[c].m_MaxLimitY = 10.0f * float(c);
        colliders[c].m_X.s = float4(0.1f, 0.2f, 0.3f, 1.0f);
    }
    human->m_ColliderArray.Set(colliders);
    for (int b = 0; b < kHumanBoneCount; ++b)
        human->m_HumanBoneIndex[b] = b;
    human->m_ColliderIndex[0] = 0;
    human->m_ColliderIndex[10] = 1;
    human->m_ColliderIndex[8] = 2;
    human->m_Scale = 1.25f;
    human->m_FeetSpacing = 0.1f;
    human->m_HasLeftHand = true;
    human->m_HasRightHand = true;
    return human;
}
}

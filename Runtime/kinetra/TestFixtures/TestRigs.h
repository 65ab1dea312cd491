#pragma once

#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/Skeleton.h"

#include <string>

// Rigs generated in code for tests and benchmarks: a chain-and-branch generic skeleton and its
// pose, with identifiers that are the CRC-32 of generated node paths.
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
}

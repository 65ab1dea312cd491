#pragma once

#include "Runtime/Serialize/OffsetPtr.h"
#include "Runtime/kinetra/Float4.h"

// Operations on the poses of a skeleton: local and global conversions (whole poses, or the chain
// from a node up to a stop node, which is included; -1 stops at the root), copies between
// poses and skeletons, identifier look-ups, matrices for skinning and the blob constructors.
// Poses hold at least the skeleton's node count; node indices are valid. Nothing allocates
// except the constructors.
namespace kinetra
{
struct Skeleton;
struct SkeletonPose;
class BlobAllocator;

// An affine transform: three axis columns and the translation column (w 0 in all four).
struct alignas(16) float4x4
{
    float4 m_Col[4];
};

// One affine matrix per node.
struct MatrixPose
{
    uint32_t            m_Count = 0;
    OffsetPtr<float4x4> m_X;
};

void    SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void    SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop);
void    SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local);
void    SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop);
void    SkeletonPoseComputeGlobalQ(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop); // rotations only
void    SkeletonPoseComputeLocalQ(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local);                              // rotations only
void    SkeletonPoseComputeLocalQ(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop);

void    SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination);      // the first min(counts) transforms
void    SkeletonPoseCopyIndexed(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* indices); // destination[indices[k]] = source[k]; -1 skipped
// Every source node's transform onto the destination node of the same identifier (first match).
void    SkeletonPoseCopyById(const Skeleton& sourceSkeleton, const SkeletonPose& source, const Skeleton& destinationSkeleton, SkeletonPose& destination);

int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id);                   // first node with the identifier, or -1
void    SkeletonBuildIndexArray(int32_t* indices, const Skeleton& source, const Skeleton& skeleton); // per source node: its namesake in skeleton, or -1
void    BuildReverseIndexArray(int32_t* reverse, const int32_t* forward, uint32_t forwardCount, uint32_t targetCount); // reverse[forward[k]] = k, others -1
bool    SkeletonCopy(const Skeleton& source, Skeleton& destination);              // nodes, identifiers and axes; false (logged) when the capacities differ

void    SkeletonPoseToMatrices(const SkeletonPose& pose, MatrixPose& matrices);   // the first min(counts): rotation columns scaled by s, t
void    SkeletonPoseToMatricesIndexed(const SkeletonPose& pose, MatrixPose& matrices, uint32_t count, const int32_t* indices);
void    MatrixPoseComputeGlobal(const Skeleton& skeleton, const MatrixPose& local, MatrixPose& global);
void    MatrixPoseComputeGlobal(const Skeleton& skeleton, const MatrixPose& local, MatrixPose& global, int32_t node, int32_t stop);
// local = inverse(global[parent]) . global for the chain; a parent with |determinant| < 1e-6 is
// taken as the identity.
void    MatrixPoseComputeLocal(const Skeleton& skeleton, const MatrixPose& global, MatrixPose& local, int32_t node, int32_t stop);

// nodeCount nodes without parent or axes, identifiers 0, axesCount default axes; empty arrays
// stay null. Null (logged) when the allocator fails.
Skeleton*       CreateSkeleton(BlobAllocator& allocator, uint32_t nodeCount, uint32_t axesCount);
SkeletonPose*   CreateSkeletonPose(const Skeleton& skeleton, BlobAllocator& allocator); // identity transforms
MatrixPose*     CreateMatrixPose(const Skeleton& skeleton, BlobAllocator& allocator);   // identity matrices (translation 0)
}

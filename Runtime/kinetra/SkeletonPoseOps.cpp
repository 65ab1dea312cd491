/*
 * Converts poses between local form, where a transform is relative to its parent node, and global
 * form, and also copies, maps and creates poses and skeletons. Going to global needs the parent's
 * result first, so the shared helpers walk in ascending index order or down a chain; going to
 * local reads only global transforms and walks the other way. The compose helpers are templates,
 * so transforms and matrices share one traversal and differ in the multiply passed in. Callers
 * supply the output poses; the constructors at the end take memory from a BlobAllocator and return
 * null on failure.
 */
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
// Negative for a root, so the result must be tested before it is used as an index.
int32_t Parent(const Skeleton& skeleton, int32_t node)     { return skeleton.m_Node[node].m_ParentId; }

// The number of nodes from node up to the stop node (included) or the root.
int ChainLength(const Skeleton& skeleton, int32_t node, int32_t stop)
{
    // Starts at 1 because node itself counts. For a chain 9 -> 2 -> 0, stop 2 gives 2 and stop -1
    // gives 3; a stop node that is not on the chain also gives 3, since the parent test ends the
    // loop.
    int length = 1;
    for (int32_t n = node; n != stop && Parent(skeleton, n) >= 0; n = Parent(skeleton, n))
        ++length;
    return length;
}

// steps must stay below the chain length up to the root, otherwise Parent would be indexed with
// -1.
int32_t Ancestor(const Skeleton& skeleton, int32_t node, int steps)
{
    for (; steps > 0; --steps)
        node = Parent(skeleton, node);
    return node;
}

// Visits the chain from its top (the stop node or the root) down to node, parents first.
// Walks up anew for each level: chains are short and nothing is allocated.
template<class Visit>
void VisitChainDown(const Skeleton& skeleton, int32_t node, int32_t stop, Visit visit)
{
    // For 9 -> 2 -> 0 without a stop, k runs 2, 1, 0 and visits 0, 2, 9.
    for (int k = ChainLength(skeleton, node, stop) - 1; k >= 0; --k)
        visit(Ancestor(skeleton, node, k));
}

// Visits node and its ancestors up to the stop node (included) or the root.
template<class Visit>
void VisitChainUp(const Skeleton& skeleton, int32_t node, int32_t stop, Visit visit)
{
    for (int32_t n = node; n >= 0; n = Parent(skeleton, n))
    {
        // The visit comes before the stop test, so the stop node is included.
        visit(n);
        if (n == stop)
            return;
    }
}

// global = local composed onto the parent's global (a root keeps its local), over a whole pose in
// index order or over a chain, parents first.
template<class Pose, class Compose>
void ComposeGlobal(const Skeleton& skeleton, const Pose& local, Pose& global, int32_t n, Compose compose)
{
    const int32_t parent = Parent(skeleton, n);
    // The parent's global must already be final here, which is why both callers go parents first.
    // The local value is read before the global one is written, so a whole pose can be converted
    // in place.
    global.m_X[n] = parent >= 0 ? compose(global.m_X[parent], local.m_X[n]) : local.m_X[n];
}

// Index order is enough only because a parent has a lower index than its child; otherwise the
// child would be composed with a stale parent. SkeletonTests.cpp expects the reader to refuse
// skeletons that break this.
template<class Pose, class Compose>
void ComposeGlobalPose(const Skeleton& skeleton, const Pose& local, Pose& global, Compose compose)
{
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        ComposeGlobal(skeleton, local, global, int32_t(i), compose);
}

// If the stop node has a parent, that parent's global is read but not recomputed, so it must be up
// to date before the call.
template<class Pose, class Compose>
void ComposeGlobalChain(const Skeleton& skeleton, const Pose& local, Pose& global, int32_t node, int32_t stop, Compose compose)
{
    VisitChainDown(skeleton, node, stop, [&](int32_t n) { ComposeGlobal(skeleton, local, global, n, compose); });
}

// The product a . b, which applies b first. The bottom row (0, 0, 0, 1) is not stored, as the
// columns keep w 0, so it is built into the formula.
float4x4 Multiply(const float4x4& a, const float4x4& b)
{
    float4x4 r;
    for (int c = 0; c < 3; ++c)
        r.m_Col[c] = a.m_Col[0] * b.m_Col[c].x + a.m_Col[1] * b.m_Col[c].y + a.m_Col[2] * b.m_Col[c].z;
    // b's translation is a point: it goes through a's axes and then a's own translation is added
    // once. The three axis columns are directions and must not get it.
    const float4& t = b.m_Col[3];
    r.m_Col[3] = a.m_Col[0] * t.x + a.m_Col[1] * t.y + a.m_Col[2] * t.z + a.m_Col[3];
    return r;
}

// The inverse of a's 3x3 part by cofactors; the identity when |determinant| < 1e-6.
void Inverse3(const float4x4& a, float4 rows[3])
{
    const float4& x = a.m_Col[0];
    const float4& y = a.m_Col[1];
    const float4& z = a.m_Col[2];
    // These are the rows of the inverse before the division: Cross(y, z) gives 0 with y and z, and
    // the determinant with x.
    const float4 r0 = Cross(y, z), r1 = Cross(z, x), r2 = Cross(x, y);
    const float det = Dot3(x, r0);
    // The limit is absolute, so small scales fall under it too: a uniform scale of 0.005 has
    // determinant 1.25e-7 and gets the identity, while 0.1 gives 0.001 and is inverted.
    if (std::fabs(det) < 1e-6f)
    {
        rows[0] = float4(1, 0, 0, 0);
        rows[1] = float4(0, 1, 0, 0);
        rows[2] = float4(0, 0, 1, 0);
        return;
    }
    const float k = 1.0f / det;
    rows[0] = r0 * k;
    rows[1] = r1 * k;
    rows[2] = r2 * k;
}

float4 RowsTimes(const float4 rows[3], const float4& v)    { return float4(Dot3(rows[0], v), Dot3(rows[1], v), Dot3(rows[2], v), 0.0f); }

float4x4 ToMatrix(const xform& x)
{
    float4x4 m;
    // Scaling the rotated unit axes makes the scale act before the rotation. With 90 degrees about
    // Z and s.y = 3, the y axis turns to (-1, 0, 0) and the column becomes (-3, 0, 0).
    m.m_Col[0] = QuatRotate(x.q, float4(1, 0, 0, 0)) * x.s.x;
    m.m_Col[1] = QuatRotate(x.q, float4(0, 1, 0, 0)) * x.s.y;
    m.m_Col[2] = QuatRotate(x.q, float4(0, 0, 1, 0)) * x.s.z;
    m.m_Col[3] = float4(x.t.x, x.t.y, x.t.z, 0.0f);
    return m;
}

template<class T>
T* AllocateArray(BlobAllocator& allocator, uint32_t count, const char* what)
{
    // An empty array is null without being an error, so callers must look at the count before they
    // take null for a failure.
    if (count == 0)
        return nullptr;
    T* elements = allocator.ConstructArray<T>(count);
    if (elements == nullptr)
        ErrorString(what);
    return elements;
}
}

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    ComposeGlobalPose(skeleton, local, global, XformMul);
}

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop)
{
    ComposeGlobalChain(skeleton, local, global, node, stop, XformMul);
}

void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local)
{
    // Runs from the last node to the first so that global and local may be the same pose: a child
    // is made local while its parent's entry still holds the global transform. The test i-- > 0
    // lets the unsigned counter handle 0 and then stop.
    for (uint32_t i = skeleton.m_Count; i-- > 0;)
    {
        const int32_t parent = Parent(skeleton, int32_t(i));
        local.m_X[i] = parent >= 0 ? XformInvMul(global.m_X[parent], global.m_X[i]) : global.m_X[i];
    }
}

void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop)
{
    VisitChainUp(skeleton, node, stop, [&](int32_t n) {
        const int32_t parent = Parent(skeleton, n);
        local.m_X[n] = parent >= 0 ? XformInvMul(global.m_X[parent], global.m_X[n]) : global.m_X[n];
    });
}

// Writes only q; t and s in global keep their old values. Normalizing at each level keeps rounding
// errors from building up down the chain, while a root's rotation is copied as given.
void SkeletonPoseComputeGlobalQ(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop)
{
    VisitChainDown(skeleton, node, stop, [&](int32_t n) {
        const int32_t parent = Parent(skeleton, n);
        global.m_X[n].q = parent >= 0 ? Normalize4(QuatMul(global.m_X[parent].q, local.m_X[n].q)) : local.m_X[n].q;
    });
}

void SkeletonPoseComputeLocalQ(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local)
{
    for (uint32_t i = skeleton.m_Count; i-- > 0;)
    {
        const int32_t parent = Parent(skeleton, int32_t(i));
        // The conjugate equals the inverse only for unit quaternions, so the global rotations must
        // be normalized.
        local.m_X[i].q = parent >= 0 ? Normalize4(QuatMul(QuatConj(global.m_X[parent].q), global.m_X[i].q)) : global.m_X[i].q;
    }
}

void SkeletonPoseComputeLocalQ(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop)
{
    VisitChainUp(skeleton, node, stop, [&](int32_t n) {
        const int32_t parent = Parent(skeleton, n);
        local.m_X[n].q = parent >= 0 ? Normalize4(QuatMul(QuatConj(global.m_X[parent].q), global.m_X[n].q)) : global.m_X[n].q;
    });
}

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination)
{
    // The smaller count bounds both arrays. Destination entries past it keep their values, and its
    // m_Count does not change.
    const uint32_t count = std::min(source.m_Count, destination.m_Count);
    std::copy(source.m_X.Get(), source.m_X.Get() + count, destination.m_X.Get());
}

void SkeletonPoseCopyIndexed(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* indices)
{
    // k is the source node and indices[k] the destination slot. Only negative entries are
    // filtered, so the others must lie below the destination's count; of two equal entries the
    // later k wins.
    for (uint32_t k = 0; k < count; ++k)
        if (indices[k] >= 0)
            destination.m_X[indices[k]] = source.m_X[k];
}

void SkeletonPoseCopyById(const Skeleton& sourceSkeleton, const SkeletonPose& source, const Skeleton& destinationSkeleton, SkeletonPose& destination)
{
    for (uint32_t i = 0; i < sourceSkeleton.m_Count; ++i)
    {
        // A linear search for each source node, so the cost is the product of the two node counts.
        // Destination nodes without a match keep their transforms.
        const int32_t target = SkeletonFindNode(destinationSkeleton, sourceSkeleton.m_ID[i]);
        if (target >= 0)
            destination.m_X[target] = source.m_X[i];
    }
}

int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (skeleton.m_ID[i] == id)
            return int32_t(i);
    return -1;
}

// indices needs room for source.m_Count entries. The result is in the form SkeletonPoseCopyIndexed
// takes to carry a pose of source over to skeleton.
void SkeletonBuildIndexArray(int32_t* indices, const Skeleton& source, const Skeleton& skeleton)
{
    for (uint32_t k = 0; k < source.m_Count; ++k)
        indices[k] = SkeletonFindNode(skeleton, source.m_ID[k]);
}

void BuildReverseIndexArray(int32_t* reverse, const int32_t* forward, uint32_t forwardCount, uint32_t targetCount)
{
    // Filled first, so targets that no forward entry names stay -1. Forward {0, 8, 2, -1} with ten
    // targets gives reverse[0] = 0, reverse[8] = 1 and reverse[2] = 2; of duplicates the highest k
    // remains.
    std::fill(reverse, reverse + targetCount, -1);
    for (uint32_t k = 0; k < forwardCount; ++k)
        if (forward[k] >= 0 && uint32_t(forward[k]) < targetCount)
            reverse[forward[k]] = int32_t(k);
}

bool SkeletonCopy(const Skeleton& source, Skeleton& destination)
{
    // The elements are written into the arrays destination already has, which are not resized, so
    // both counts must match before anything is copied.
    if (source.m_Count != destination.m_Count || source.m_AxesCount != destination.m_AxesCount)
    {
        ErrorString("Skeleton copy between skeletons of different sizes is refused");
        return false;
    }
    std::copy(source.m_Node.Get(), source.m_Node.Get() + source.m_Count, destination.m_Node.Get());
    std::copy(source.m_ID.Get(), source.m_ID.Get() + source.m_Count, destination.m_ID.Get());
    std::copy(source.m_AxesArray.Get(), source.m_AxesArray.Get() + source.m_AxesCount, destination.m_AxesArray.Get());
    return true;
}

void SkeletonPoseToMatrices(const SkeletonPose& pose, MatrixPose& matrices)
{
    const uint32_t count = std::min(pose.m_Count, matrices.m_Count);
    for (uint32_t i = 0; i < count; ++i)
        matrices.m_X[i] = ToMatrix(pose.m_X[i]);
}

void SkeletonPoseToMatricesIndexed(const SkeletonPose& pose, MatrixPose& matrices, uint32_t count, const int32_t* indices)
{
    for (uint32_t k = 0; k < count; ++k)
        if (indices[k] >= 0)
            matrices.m_X[indices[k]] = ToMatrix(pose.m_X[k]);
}

void MatrixPoseComputeGlobal(const Skeleton& skeleton, const MatrixPose& local, MatrixPose& global)
{
    ComposeGlobalPose(skeleton, local, global, Multiply);
}

void MatrixPoseComputeGlobal(const Skeleton& skeleton, const MatrixPose& local, MatrixPose& global, int32_t node, int32_t stop)
{
    ComposeGlobalChain(skeleton, local, global, node, stop, Multiply);
}

void MatrixPoseComputeLocal(const Skeleton& skeleton, const MatrixPose& global, MatrixPose& local, int32_t node, int32_t stop)
{
    VisitChainUp(skeleton, node, stop, [&](int32_t n) {
        const int32_t parent = Parent(skeleton, n);
        if (parent < 0)
        {
            local.m_X[n] = global.m_X[n];
            return;
        }
        const float4x4& a = global.m_X[parent];
        const float4x4& b = global.m_X[n];
        float4 rows[3];
        // The axes go through the parent's inverse; the translation first has the parent's
        // subtracted. That subtraction also happens when Inverse3 falls back to the identity: (4,
        // 5, 6) under a parent at (1, 1, 1) gives (3, 4, 5).
        Inverse3(a, rows);
        float4x4 r;
        for (int c = 0; c < 3; ++c)
            r.m_Col[c] = RowsTimes(rows, b.m_Col[c]);
        r.m_Col[3] = RowsTimes(rows, b.m_Col[3] - a.m_Col[3]);
        local.m_X[n] = r;
    });
}

Skeleton* CreateSkeleton(BlobAllocator& allocator, uint32_t nodeCount, uint32_t axesCount)
{
    Skeleton* skeleton = allocator.Construct<Skeleton>();
    if (skeleton == nullptr)
    {
        ErrorString("Out of animation memory for a skeleton");
        return nullptr;
    }
    Node* nodes = AllocateArray<Node>(allocator, nodeCount, "Out of animation memory for a skeleton's nodes");
    uint32_t* ids = AllocateArray<uint32_t>(allocator, nodeCount, "Out of animation memory for a skeleton's identifiers");
    Axes* axes = AllocateArray<Axes>(allocator, axesCount, "Out of animation memory for a skeleton's axes");
    // A null array is a failure only if its count is not 0. Counts and pointers are set after this
    // test, so a skeleton is handed out only when complete.
    if ((nodeCount != 0 && (nodes == nullptr || ids == nullptr)) || (axesCount != 0 && axes == nullptr))
        return nullptr;
    skeleton->m_Count = nodeCount;
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    skeleton->m_AxesCount = axesCount;
    skeleton->m_AxesArray.Set(axes);
    return skeleton;
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, BlobAllocator& allocator)
{
    SkeletonPose* pose = allocator.Construct<SkeletonPose>();
    xform* x = AllocateArray<xform>(allocator, skeleton.m_Count, "Out of animation memory for a skeleton pose");
    if (pose == nullptr || (skeleton.m_Count != 0 && x == nullptr))
    {
        ErrorString("Out of animation memory for a skeleton pose");
        return nullptr;
    }
    pose->m_Count = skeleton.m_Count;
    pose->m_X.Set(x);
    return pose;
}

MatrixPose* CreateMatrixPose(const Skeleton& skeleton, BlobAllocator& allocator)
{
    MatrixPose* pose = allocator.Construct<MatrixPose>();
    float4x4* x = AllocateArray<float4x4>(allocator, skeleton.m_Count, "Out of animation memory for a matrix pose");
    if (pose == nullptr || (skeleton.m_Count != 0 && x == nullptr))
    {
        ErrorString("Out of animation memory for a matrix pose");
        return nullptr;
    }
    // float4x4 declares no initial values, so the identity is written here from a default xform.
    // With no nodes the loop does not run and x may be null.
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        x[i] = ToMatrix(xform());
    pose->m_Count = skeleton.m_Count;
    pose->m_X.Set(x);
    return pose;
}
}

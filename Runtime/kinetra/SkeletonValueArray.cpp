/*
 * Copies transforms between a pose and a value array's separate position, quaternion and scale
 * arrays, the binding choosing each component's slot. Writing goes through one helper, shared by
 * the flat loop and the chain form; reading exists as a chain only. Both chain forms hand a lambda
 * to the same walker, so they cover the same nodes in the same order.
 */
#include "Runtime/kinetra/SkeletonValueArray.h"

#include "Runtime/kinetra/Skeleton.h"
#include "Runtime/kinetra/ValueArray.h"

namespace kinetra
{
namespace
{
void TransformToValues(const xform& x, const SkeletonBinding& binding, ValueArray& values)
{
    if (binding.m_Position != -1)
        values.m_PositionValues[binding.m_Position] = x.t;
    if (binding.m_Quaternion != -1)
        values.m_QuaternionValues[binding.m_Quaternion] = x.q;
    if (binding.m_Scale != -1)
        values.m_ScaleValues[binding.m_Scale] = x.s;
}

// Calls visit for each node of the chain below stopNode down to node, ancestors first, without
// recursion: the chain is counted, then each depth's node found by walking up again.
template<class Visit>
void VisitChainFromTop(const Skeleton& skeleton, int node, int stopNode, Visit visit)
{
    int length = 0;
    // A stop node off the chain is not met, so the count runs to the root.
    for (int n = node; n != -1 && n != stopNode; n = skeleton.m_Node[n].m_ParentId)
        ++length;
    for (int depth = length - 1; depth >= 0; --depth)
    {
        // With parents 2 -> 1 -> 0 and no stop, length is 3: depth 2 climbs from node 2 to 0,
        // depth 1 to 1, depth 0 stays. Total climbing grows with the square of the chain length.
        int n = node;
        for (int up = 0; up < depth; ++up)
            n = skeleton.m_Node[n].m_ParentId;
        visit(n);
    }
}
}

void SkeletonPoseToValueArray(uint32_t count, const SkeletonPose& pose, const SkeletonBinding* bindings, ValueArray& values)
{
    for (uint32_t i = 0; i < count; ++i)
        TransformToValues(pose.m_X[i], bindings[i], values);
}

void SkeletonPoseChainToValueArray(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonBinding* bindings,
                                   const int32_t* nodeToBinding, ValueArray& values, int node, int stopNode)
{
    // If two chain nodes share a slot, the deeper one is written last and wins.
    VisitChainFromTop(skeleton, node, stopNode, [&](int n) { TransformToValues(pose.m_X[n], bindings[nodeToBinding[n]], values); });
}

void ValueArrayChainToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                                   const SkeletonBinding* bindings, const int32_t* nodeToBinding, SkeletonPose& pose, int node,
                                   int stopNode)
{
    VisitChainFromTop(skeleton, node, stopNode, [&](int n) {
        const int32_t index = nodeToBinding[n];
        const SkeletonBinding& binding = bindings[index];
        const xform& fallback = defaultPose.m_X[index];
        xform& x = pose.m_X[n];
        // All three components are assigned, so a visited node keeps nothing of its earlier
        // transform.
        x.t = binding.m_Position != -1 ? values.m_PositionValues[binding.m_Position] : fallback.t;
        x.q = binding.m_Quaternion != -1 ? values.m_QuaternionValues[binding.m_Quaternion] : fallback.q;
        x.s = binding.m_Scale != -1 ? values.m_ScaleValues[binding.m_Scale] : fallback.s;
    });
}
}

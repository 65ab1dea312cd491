#pragma once

#include "Runtime/kinetra/Float4.h"

#include <cstdint>

// Moving a skeleton pose's transforms into the position, quaternion and scale slots of a value
// array and back, through bindings: one triple of slot indices per bound node, a component
// bound to -1 being left out. The chain forms walk from the ancestor just below a stop node (-1:
// the root) down to a node, ancestors first, finding each node's triple through a node-to-binding
// map. Node indices and slots are valid for the skeleton, poses and array given.
namespace kinetra
{
struct Skeleton;
struct SkeletonPose;
template<class B, class I, class F, class V> struct ValueArrayTpl;
using ValueArray = ValueArrayTpl<bool, int32_t, float, float4>;

struct SkeletonBinding
{
    int32_t m_Position = -1;
    int32_t m_Quaternion = -1;
    int32_t m_Scale = -1;
};

// Node i's transform into the slots of bindings[i], for the first count nodes.
void    SkeletonPoseToValueArray(uint32_t count, const SkeletonPose& pose, const SkeletonBinding* bindings, ValueArray& values);
// The chain's transforms into the slots of bindings[nodeToBinding[n]]; nothing when node is -1
// or the stop node.
void    SkeletonPoseChainToValueArray(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonBinding* bindings,
                                      const int32_t* nodeToBinding, ValueArray& values, int node, int stopNode);
// The chain's transforms from the slots of bindings[nodeToBinding[n]]; a component bound to -1
// comes from defaultPose's transform at nodeToBinding[n].
void    ValueArrayChainToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                                      const SkeletonBinding* bindings, const int32_t* nodeToBinding, SkeletonPose& pose, int node,
                                      int stopNode);
}

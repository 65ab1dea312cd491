#pragma once

#include "Runtime/kinetra/Float4.h"

// Retargeting between a human pose and the local pose of a human's skeleton: setting places the
// bones from the muscles and the body by its centre of mass and orientation; measuring reads the
// muscles back, moving limb twist onto the bones that carry a twist muscle, and places the root
// and the four goals. All poses belong to the caller and hold the skeleton's node count; the
// human is only read. Nothing allocates.
namespace kinetra
{
struct Human;
struct Skeleton;
struct SkeletonPose;
struct HumanPose;

// q (a global rotation of node) turned so that the node's axes X points where it pointed for
// reference; nodes without axes are returned unchanged.
float4  AlignBoneAxis(const Skeleton& skeleton, const float4& reference, const float4& q, int32_t node);

// Sets local from pose (its goals and, when second is given, its muscles from second; the hips
// placement stays pose's), the root placed at avatarX. work receives the pose with the root and
// goals in the avatar's frame (goals relative to the pose's root, as measured) and may be pose
// itself; global is a work pose.
void    HumanPoseToSkeletonPose(const Human& human, const HumanPose& pose, const HumanPose* second, const xform& avatarX, HumanPose& work,
                                SkeletonPose& local, SkeletonPose& global);

// Measures local as a human pose into pose. global receives local's global pose; globalWork,
// localWork and scratch are work poses. referenceTDoF (seven values, or null for zeros) is
// subtracted from the measured translation offsets; with m_HasTDoF false pose's offsets are kept.
void    SkeletonPoseToHumanPose(const Human& human, const SkeletonPose& local, HumanPose& pose, SkeletonPose& global, SkeletonPose& globalWork,
                                SkeletonPose& localWork, SkeletonPose& scratch, const float4* referenceTDoF);

// After a pose was set from muscles: each limb bone keeps its twist factor of its twist, its
// child's global rotation unchanged.
void    HumanTwistDistribution(const Human& human, SkeletonPose& local, SkeletonPose& globalWork);

// Moves the twist of an end bone (hand, foot) onto its lower bone (forearm, lower leg) on local,
// keeping the end's global rotation; scratch is a work pose. Tolerance in degrees.
void    TransferEndTwist(const Human& human, int lowerBone, int endBone, float tolerance, int iterations, SkeletonPose& local, SkeletonPose& scratch);
}

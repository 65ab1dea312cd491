#pragma once

#include "Runtime/kinetra/Float4.h"

// Muscle values applied to and measured from the bones of a skeleton pose: one bone through its
// axes, the human bones from and into a human pose's muscles, and the finger bones from and into
// a hand pose. The poses are local; nodes and bones are valid indices of the skeleton and human.
namespace kinetra
{
struct Skeleton;
struct Axes;
struct SkeletonPose;
struct Human;
struct Hand;
struct HumanPose;
struct HandPose;

const Axes* GetNodeAxes(const Skeleton& skeleton, int32_t node);    // null for a node without axes
float4      GetNodePostQ(const Skeleton& skeleton, int32_t node);   // its axes' m_PostQ, identity without axes

// pose.q[node] from the muscles (x, y, z) through the node's axes; without axes the muscles are
// half-angle tangents: normalise(m.x, m.y, m.z, 1).
void    BoneSetMuscles(const Skeleton& skeleton, SkeletonPose& pose, const float4& m, int32_t node);
// The node's muscles (w 0); without axes q.xyz / q.w, with q.w = 0 taken as 1e-6.
float4  BoneGetMuscles(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);

void    HumanSetBoneMuscles(const Human& human, const HumanPose& humanPose, SkeletonPose& pose, int bone);  // a missing bone is skipped
void    HumanGetBoneMuscles(const Human& human, const SkeletonPose& pose, HumanPose& humanPose, int bone);  // axes without a muscle are dropped
void    HumanSetAllBoneMuscles(const Human& human, const HumanPose& humanPose, SkeletonPose& pose);          // bones 1-23, then the present hands
void    HumanGetAllBoneMuscles(const Human& human, const SkeletonPose& pose, HumanPose& humanPose);

void    HandPoseToFingerBones(const Hand& hand, const Skeleton& skeleton, const HandPose& handPose, SkeletonPose& pose);
void    FingerBonesToHandPose(const Hand& hand, const Skeleton& skeleton, const SkeletonPose& pose, HandPose& handPose);
}

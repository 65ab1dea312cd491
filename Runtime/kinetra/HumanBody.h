#pragma once

#include "Runtime/kinetra/Float4.h"

// Measures of a human body in a global pose of its skeleton: the centre of mass, the body
// orientation from the hips and shoulders, and the hint positions of the knees and elbows.
namespace kinetra
{
struct Human;
struct SkeletonPose;

// v's (x, y, z) scaled to unit length, w 0; a zero vector stays zero.
float4  Direction3(const float4& v);
float   Length3(const float4& v);                       // |(x, y, z)|

// The centre of the segment of a present human bone (the spine's and chest's fall back when
// Chest, Neck or the shoulders are missing). The left forearm's centre lies between the upper
// arm and the hand, the right one's between the lower arm and the hand.
float4  BoneSegmentCenter(const Human& human, const SkeletonPose& globalPose, int bone);
float4  HumanCenterOfMass(const Human& human, const SkeletonPose& globalPose);   // mass-weighted segment centres of the present bones
// up from the hips to the shoulders, right from left to right, forward = right x up; relative
// to the human's m_RootX, so that its reference pose has the identity orientation.
float4  HumanBodyOrientation(const Human& human, const SkeletonPose& globalPose);
// A hand goal's elbow position; a foot goal's knee position moved back by 0.25 m_Scale along
// the Y axis of the foot's axes frame.
float4  HumanGoalHint(const Human& human, const SkeletonPose& globalPose, int goal);
}

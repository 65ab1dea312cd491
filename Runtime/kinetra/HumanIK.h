#pragma once

#include "Runtime/kinetra/Float4.h"

// Inverse kinematics of a humanoid on its skeleton pose: the body, head and eyes turn towards a
// look-at position, hands and feet reach for their goals (limbs stretching a little when they
// cannot), elbows and knees bend towards their hints, and hands and feet take their goal
// rotations. Goals, hints and the look-at position are in the avatar's frame. The local and
// global poses must agree on entry; the chains the solve changes agree again on return. Weights
// are clamped to [0, 1]; a part whose weight is 0 is left alone.
namespace kinetra
{
struct Human;
struct HumanPose;
struct SkeletonPose;

// Look-at, then goal positions and hints, then goal rotations; scratch is a work pose.
void    HumanSolveIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch);

// The rotation, scaled by weight, that turns a bone at bonePos so that the point looked at from
// lookOrigin along -lookAxis of the frame lookFrameQ (at the target's distance) moves onto target.
float4  LookAtRotation(const float4& bonePos, const float4& lookOrigin, const float4& lookFrameQ, const float4& lookAxis, const float4& target,
                       float weight);

// The target moved to within (1 - clamp) pi of the current look direction (-Y of lookFrameQ)
// from origin; clamp 1 keeps only (w x, w y, w z, 1) of the turn towards it, not renormalised.
float4  ClampLookAtTarget(const float4& origin, const float4& lookFrameQ, const float4& target, float clamp);

// The limb top - middle - end (human bones). LimbStretch lengthens the middle and end bones by up
// to 1 + stretch when target lies beyond about 1 - stretch of the limb's length.
void    LimbStretch(const Human& human, int top, int middle, int end, const float4& target, float stretch, SkeletonPose& local, SkeletonPose& global);
// Bends the middle bone so that the limb spans the distance to goal and turns the top bone
// towards it; the middle follows weight, the top 1 - (1 - weight)^4.
void    TwoBoneIK(const Human& human, int top, int middle, int end, const float4& goal, float weight, SkeletonPose& local, SkeletonPose& global);
// Turns the limb about its top-to-end line so that the middle bends towards hint; a limb bent by
// at most fade of its length is left alone.
void    LimbHint(const Human& human, int top, int middle, int end, const float4& hint, float weight, SkeletonPose& local, SkeletonPose& global,
                 float fade = 0.05f);
}

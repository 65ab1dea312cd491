#pragma once

#include "Runtime/kinetra/Float4.h"

// The transforms a muscle clip carries (motion, root and the four limb goals, seven curves each:
// T.x, T.y, T.z, Q.x, Q.y, Q.z, Q.w) read at a clip time or at the clip's start and stop, and the
// human pose of its sampled values. A value without a curve reads 0, except Q.w which reads 1;
// rotations are normalised.
namespace kinetra
{
struct ClipMemory;
struct ClipMuscleConstant;
struct ClipTimeInput;
struct HumanPose;
struct MotionOutput;

xform   GetClipMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
xform   GetClipRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
xform   GetClipGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int goal);   // goal 0-3
xform   GetClipMotionStartX(const ClipMuscleConstant& constant);
xform   GetClipMotionStopX(const ClipMuscleConstant& constant);
xform   GetClipRootStartX(const ClipMuscleConstant& constant);
xform   GetClipRootStopX(const ClipMuscleConstant& constant);

// The clip time of the input's previous normalised time, and the clip's motion, root and foot
// goals there into the output's previous motion, previous root and previous foot transforms.
void    SampleClipPreviousTransforms(MotionOutput& output, const ClipMuscleConstant& constant, const ClipTimeInput& input,
                                     ClipMemory& memory);

// The pose's root, goal transforms, muscles, finger muscles and translation offsets from one
// value per clip curve (a clip output, or the reference pose values); from the clip's start
// values. Motion values, look-at, grab transforms and goal weights and hints are left as they are.
void    HumanPoseFromClipValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose);
void    HumanPoseFromStartValues(const ClipMuscleConstant& constant, HumanPose& pose);
}

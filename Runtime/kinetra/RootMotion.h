#pragma once

#include "Runtime/kinetra/MotionOutput.h"

// Root motion of muscle clips and the blending of motion outputs. A generic clip moves the
// character by its motion curves, or else by its root curves reduced to a yaw and to the loop's
// settings; a humanoid clip also produces its human pose, the feet relative to the motion and
// the matching target. Motion over a loop boundary is the path to the loop's stop plus the path
// from its start (and whole cycles between for several boundaries).
namespace kinetra
{
struct ClipMemory;
struct ClipMuscleConstant;
struct ClipTimeInput;
struct HumanPose;
struct HumanPoseMask;

// The clip's motion over the input's previous to current normalised time into output (its
// velocities, delta time, current motion, start and stop transforms). A clip with neither
// motion nor root curves leaves the delta time and gives zero velocities.
void    EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipTimeInput& input, MotionOutput& output,
                                  ClipMemory& memory);
// The same for a humanoid clip whose values (one per curve) were sampled at the current time,
// after SampleClipPreviousTransforms; pose receives the clip's human pose relative to its motion.
void    EvaluateHumanoidClip(const ClipMuscleConstant& constant, const ClipTimeInput& input, const float* values,
                             MotionOutput& output, HumanPose& pose, ClipMemory& memory);

// The parts a flag or mask bit selects: root motion the velocities (with the delta time they
// cover), gravity weight and the current, start and stop transforms; humanoid with the root bit
// the velocities (and delta time), gravity weight,
// previous root and target, with a foot-goal bit that foot, and always the pivot and foot speeds.
void    CopyMotionOutput(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool humanoid, const HumanPoseMask& mask);
// Weighted sum: sum += weight x input (rotations on the sum's hemisphere, foot speeds by maximum);
// FinishSum fills a weight sum below 1 towards identity rotations and divides the averaged weights.
void    MotionOutputAccumulate(MotionOutput& sum, const MotionOutput& input, float weight, bool rootMotion, bool humanoid,
                               const HumanPoseMask& mask);
void    MotionOutputFinishSum(MotionOutput& sum, bool rootMotion, bool humanoid, const HumanPoseMask& mask, float weightSum);
// a := the blend from a (weight 0) to b (weight 1) of the selected parts.
void    MotionOutputBlend(MotionOutput& a, const MotionOutput& b, float weight, bool rootMotion, bool humanoid, const HumanPoseMask& mask);
}

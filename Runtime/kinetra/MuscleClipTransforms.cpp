/*
 * Builds transforms and human poses out of the separate float curves of a muscle clip. The
 * constant's index array turns a fixed value index into a curve number, and ReadTransform and
 * FillHumanPose take a callable that turns the curve number into a float. The same assembly code
 * therefore serves values sampled at a time, stored start or stop values and a caller's array.
 * Sampling goes through the caller's ClipMemory, while the start and stop reads need only the
 * constant.
 */
#include "Runtime/kinetra/MuscleClipTransforms.h"

#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/ClipSampling.h"
#include "Runtime/kinetra/ClipTime.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/MotionOutput.h"
#include "Runtime/kinetra/PoseMath.h"

namespace kinetra
{
namespace
{
// The transform of the seven values from first, value(curve, missing) giving each one.
template<class Value>
xform ReadTransform(const ClipMuscleConstant& constant, int first, Value value)
{
    float v[7];
    for (int k = 0; k < 7; ++k)
    {
        // A negative entry means that the value has no curve. Only then does Q.w fall back to 1,
        // so a rotation with no curves at all becomes the identity and not a zero quaternion.
        const int32_t curve = constant.m_IndexArray[size_t(first + k)];
        v[k] = curve >= 0 ? value(uint32_t(curve)) : (k == 6 ? 1.0f : 0.0f);
    }
    // The seven values hold no scale, so it is 1. Separately interpolated components are not of
    // unit length, hence the normalisation.
    return xform(float4(v[0], v[1], v[2], 0.0f), Normalize4(float4(v[3], v[4], v[5], v[6])), float4(1.0f));
}

xform SampleTransform(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int first)
{
    const Clip* clip = constant.m_Clip.Get();
    // Without a clip the count is 0, so the test in the callable fails for every curve and the
    // null pointer is not read.
    const uint64_t curves = clip != nullptr ? GetClipCurveCount(*clip) : 0;
    return ReadTransform(constant, first, [&](uint32_t curve) {
        return curve < curves ? EvaluateClipCurve(*clip, time, memory, curve) : 0.0f;
    });
}

xform DeltaTransform(const ClipMuscleConstant& constant, int first, bool stop)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    return ReadTransform(constant, first, [&](uint32_t curve) {
        // A curve number at or past the delta count reads 0, for Q.w too, as the fallback of 1
        // belongs to negative entries.
        return curve < constant.m_ValueArrayDeltaCount ? (stop ? deltas[curve].m_Stop : deltas[curve].m_Start) : 0.0f;
    });
}

// The pose from value(curve) of each animator value's curve, 0 where it has none.
template<class Value>
void FillHumanPose(const ClipMuscleConstant& constant, HumanPose& pose, Value value)
{
    auto read = [&](int index) {
        const int32_t curve = constant.m_IndexArray[size_t(index)];
        return curve >= 0 ? value(uint32_t(curve)) : 0.0f;
    };
    pose.m_RootX = ReadTransform(constant, kRootTIndex, value);
    // Each goal takes seven consecutive values, so goal 2 starts 14 past kGoalValueIndex.
    for (int g = 0; g < kGoalCount; ++g)
        pose.m_GoalArray[g].m_X = ReadTransform(constant, kGoalValueIndex + 7 * g, value);
    for (int i = 0; i < kMuscleCount; ++i)
        pose.m_DoFArray[i] = read(kMuscleValueIndex + i);
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = read(kLeftFingerValueIndex + i);
        pose.m_RightHandPose.m_DoFArray[i] = read(kRightFingerValueIndex + i);
    }
    for (int k = 0; k < kTDoFBoneCount; ++k)
    {
        const int first = kTDoFValueIndex + 3 * k;
        pose.m_TDoFArray[k] = float4(read(first), read(first + 1), read(first + 2), 0.0f);
    }
}
}

xform GetClipMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float time) { return SampleTransform(constant, memory, time, kMotionTIndex); }
xform GetClipRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float time)   { return SampleTransform(constant, memory, time, kRootTIndex); }
xform GetClipGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int goal)
{
    return SampleTransform(constant, memory, time, kGoalValueIndex + 7 * goal);
}
xform GetClipMotionStartX(const ClipMuscleConstant& constant)   { return DeltaTransform(constant, kMotionTIndex, false); }
xform GetClipMotionStopX(const ClipMuscleConstant& constant)    { return DeltaTransform(constant, kMotionTIndex, true); }
xform GetClipRootStartX(const ClipMuscleConstant& constant)     { return DeltaTransform(constant, kRootTIndex, false); }
xform GetClipRootStopX(const ClipMuscleConstant& constant)      { return DeltaTransform(constant, kRootTIndex, true); }

void SampleClipPreviousTransforms(MotionOutput& output, const ClipMuscleConstant& constant, const ClipTimeInput& input, ClipMemory& memory)
{
    float normalised, loops;
    // The clip's own cycle offset and the input's are added. The last flag comes from the sign of
    // the current time, although it is the previous time that is converted.
    const float time = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, constant.m_CycleOffset + input.m_CycleOffset,
                                       constant.m_LoopTime, input.m_Speed, input.m_CurrentTime < 0.0f, normalised, loops);
    output.m_PrevMotionX = GetClipMotionX(constant, memory, time);
    output.m_PrevRootX = GetClipRootX(constant, memory, time);
    output.m_PrevLeftFootX = GetClipGoalX(constant, memory, time, 0);
    output.m_PrevRightFootX = GetClipGoalX(constant, memory, time, 1);
}

void HumanPoseFromClipValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose)
{
    // The curve number indexes values directly, so the array must reach the highest curve number
    // that the index array holds for the pose.
    FillHumanPose(constant, pose, [&](uint32_t curve) { return values[curve]; });
}

void HumanPoseFromStartValues(const ClipMuscleConstant& constant, HumanPose& pose)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    // The count is tested before the deltas are touched, so a constant with a count of 0 gives
    // zeros and identity rotations.
    FillHumanPose(constant, pose, [&](uint32_t curve) { return curve < constant.m_ValueArrayDeltaCount ? deltas[curve].m_Start : 0.0f; });
}
}

/*
 * Turns a clip's sampled transforms into a motion delta, velocities and, for humanoids, a pose
 * relative to the moving reference. Both evaluators wrap the previous and current times, pick
 * motion curves or else the yaw of the root as reference, take the delta between the two samples
 * across loop boundaries, and hand it to MotionOutputSetVelocities. The humanoid path also reads
 * the previous root and feet from the output it is given, so these must be filled in before the
 * call. The remaining functions copy, sum, finish and blend outputs through one shared visitor,
 * and a weighted sum is complete only after MotionOutputFinishSum.
 */
#include "Runtime/kinetra/RootMotion.h"

#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/ClipTime.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/MuscleClipTransforms.h"
#include "Runtime/kinetra/PoseMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kinetra
{
namespace
{
const float kRootMotionDegreesToRadians = 0.017453292f;
// Clamping to this range also keeps the float to int64_t conversions below within what the integer
// can hold.
const float kLoopCountLimit = 1e9f;                 // loop differences beyond are not meaningful

// The previous and current sample of one evaluation. The normalised times weight the loop
// correction, and the difference of the loop counts tells how many boundaries lie between the
// samples.
struct ClipTimes
{
    float previous, current;                        // clip times
    float previousNormalised, currentNormalised;
    float previousLoops, currentLoops;
};

// Both samples use the same cycle offset and the same negative-time rule, taken from the current
// time. Choosing the rule per sample could wrap the two differently and turn up as a false loop
// crossing in MotionDelta.
ClipTimes ComputeClipTimes(const ClipMuscleConstant& constant, const ClipTimeInput& input)
{
    ClipTimes times;
    const float offset = constant.m_CycleOffset + input.m_CycleOffset;
    const bool wrapNegative = input.m_CurrentTime < 0.0f;
    times.previous = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, offset, constant.m_LoopTime,
                                     input.m_Speed, wrapNegative, times.previousNormalised, times.previousLoops);
    times.current = ComputeClipTime(input.m_CurrentTime, constant.m_StartTime, constant.m_StopTime, offset, constant.m_LoopTime,
                                    input.m_Speed, wrapNegative, times.currentNormalised, times.currentLoops);
    return times;
}

// True when at least one of the seven consecutive entries starting at first is bound; -1 marks an
// entry without a curve. One animated component is therefore enough to choose a whole transform as
// the motion source.
bool HasCurves(const ClipMuscleConstant& constant, int first)
{
    for (int i = first; i < first + 7; ++i)
    {
        if (constant.m_IndexArray[size_t(i)] != -1)
            return true;
    }
    return false;
}

// The loop's start and the other transforms of a clip moved by its root (stop, previous,
// current, and a target): the level and orientation offsets, the kept original orientation and
// position (measured on the start before its offset), then the loop blends onto the start's.
void ApplyRootOffsets(const ClipMuscleConstant& constant, xform& start, xform* others[], int otherCount)
{
    // The offsets are measured on start before move shifts it. With level 0.5 and a start height
    // of 1.2, the keep flag gives an offset of -0.7, so start lands at 0.5 and the other
    // transforms shift by the same amount.
    float4 offset(0.0f, constant.m_Level, 0.0f, 0.0f);
    if (constant.m_KeepOriginalPositionY)
        offset.y = constant.m_Level - start.t.y;
    if (constant.m_KeepOriginalPositionXZ)
    {
        offset.x = -start.t.x;
        offset.z = -start.t.z;
    }
    // An offset of 90 degrees gives a half-angle tangent of 1, which becomes a quarter turn about
    // Y.
    float4 rotation = QuatFromTanHalfVector(float4(0.0f, HalfAngleTan(constant.m_OrientationOffsetY * kRootMotionDegreesToRadians), 0.0f, 0.0f));
    // Multiplying by the inverse of start's rotation cancels it, so start ends with just the
    // orientation offset and the others keep their turn relative to start.
    if (constant.m_KeepOriginalOrientation)
        rotation = Normalize4(QuatMul(rotation, QuatConj(start.q)));
    // The rotation is applied to the orientation alone; the translation is shifted but not turned.
    auto move = [&](xform& x) {
        x.t = x.t + offset;
        x.q = Normalize4(QuatMul(rotation, x.q));
    };
    move(start);
    for (int i = 0; i < otherCount; ++i)
        move(*others[i]);
    // This needs a second pass because start must already carry its offsets. A component copied
    // from start is equal in previous and current, so it drops out of their relative motion.
    for (int i = 0; i < otherCount; ++i)
    {
        xform& x = *others[i];
        if (constant.m_LoopBlendOrientation)
            x.q = start.q;
        if (constant.m_LoopBlendPositionY)
            x.t.y = start.t.y;
        if (constant.m_LoopBlendPositionXZ)
        {
            x.t.x = start.t.x;
            x.t.z = start.t.z;
        }
    }
}

// Reduces the root to its turn about Y while keeping translation and scale. The tilt left out here
// stays in the humanoid pose when the root is later expressed relative to this reference.
inline xform TwistY(const xform& x)                 { return xform(x.t, QuatTwistY(x.q), x.s); }

// The motion delta from previous to current: across the loop boundaries crossed when looping.
xform MotionDelta(const ClipMuscleConstant& constant, const ClipTimeInput& input, const ClipTimes& times, const xform& previous,
                  const xform& current, xform start, xform stop)
{
    // Start and stop are by-value copies, so the swap stays local. Going from loop 3 to loop 2 at
    // speed 1 gives -1: the signs disagree, the ends are swapped and one crossing is passed, which
    // yields previous^-1 o start o stop^-1 o current. With no crossing the ends play no part, so a
    // swap then has no effect.
    if (constant.m_LoopTime)
    {
        const float loops = std::clamp(times.currentLoops - times.previousLoops, -kLoopCountLimit, kLoopCountLimit);
        if ((input.m_Speed < 0.0f) != (loops < 0.0f))
            std::swap(start, stop);
        return XformLoopDelta(current, previous, start, stop, int64_t(std::fabs(loops)));
    }
    // The raw input times are compared, not the wrapped clip times. Equal times give the identity
    // whatever the two transforms hold.
    if (input.m_PreviousTime != input.m_CurrentTime)
        return XformInvMulNoScale(previous, current);
    return xform();
}

// The delta's rotation as a tangent half vector, reduced for a root-driven clip to its yaw and
// the loop blends (which also drop the blended translation parts).
void RestrictDelta(const ClipMuscleConstant& constant, bool restrict, xform& delta)
{
    // A half turn has w equal to 0 and an infinite half-angle tangent. The small substitute keeps
    // the division finite, and the large vector still converts back to very nearly a half turn.
    const float w = delta.q.w != 0.0f ? delta.q.w : 1e-6f;
    float4 v(delta.q.x / w, delta.q.y / w, delta.q.z / w, 0.0f);
    // The ratio y / w is the half-angle tangent of the twist about Y, so keeping that one
    // component extracts the yaw without a separate decomposition.
    if (restrict)
    {
        v = float4(0.0f, v.y, 0.0f, 0.0f);
        if (constant.m_LoopBlendPositionY)
            delta.t.y = 0.0f;
        if (constant.m_LoopBlendPositionXZ)
            delta.t.x = delta.t.z = 0.0f;
        if (constant.m_LoopBlendOrientation)
            v = float4(0.0f);
    }
    delta.q = QuatFromTanHalfVector(v);
}

// Seconds covered by the step, with input times counted in clip lengths. Going from 0.25 to 0.5 in
// a 2 second clip at speed 2 gives 0.25 * 2 / 2 = 0.25 seconds. Speed enters by magnitude, so the
// sign follows the order of the times, and speed 0 returns 0 instead of dividing by it.
float DeltaTime(const ClipMuscleConstant& constant, const ClipTimeInput& input)
{
    if (input.m_Speed == 0.0f)
        return 0.0f;
    return float((double(input.m_CurrentTime) - double(input.m_PreviousTime)) * (double(constant.m_StopTime) - double(constant.m_StartTime)) /
                 std::fabs(double(input.m_Speed)));
}

inline float4 LaneWeight(float weight)              { return float4(weight); }

// sum += weight x input on the sum's hemisphere.
inline float4 AddRotation(const float4& sum, const float4& input, float weight)
{
    // q and -q are the same rotation, and without the flip 0.5 q + 0.5 (-q) would cancel to zero.
    // A sum that is still zero has a dot product of 0 and takes the input unflipped.
    return sum + (Dot(sum, input) < 0.0f ? -input : input) * weight;
}

// The rotation is left unnormalised so that its length keeps the accumulated weight;
// FinishRotation normalises it. The scale of the sum is not touched.
void AccumulateX(xform& sum, const xform& input, float weight)
{
    sum.t = sum.t + input.t * weight;
    sum.q = AddRotation(sum.q, input.q, weight);
}

// Fills the missing weight with identity before normalising. Inputs totalling 0.6 are joined by
// 0.4 of identity, so a partly weighted rotation fades towards no turn, just as the translation is
// already smaller.
inline void FinishRotation(xform& x, float rest)    { x.q = Normalize4(x.q + float4(0.0f, 0.0f, 0.0f, rest)); }

inline float Lerp(float a, float b, float weight)   { return a + (b - a) * weight; }

// Translation, rotation and scale all move towards b by the weight.
void LerpKeepScale(xform& a, const xform& b, float weight)
{
    a.t = a.t + (b.t - a.t) * weight;
    a.q = QuatLerp(a.q, b.q, LaneWeight(weight));
    a.s = a.s + (b.s - a.s) * weight;
}

bool RootBit(const HumanPoseMask& mask)             { return mask.Test(kMaskRootIndex); }
bool FootBit(const HumanPoseMask& mask, int goal)   { return mask.Test(kMaskGoalStartIndex + goal); }

// The parts of a motion output that the flags and mask select, each handed to visit with the
// same part of b: root motion or the humanoid root bit the velocities and gravity weight, root
// motion the current, start and stop transforms; humanoid parts the previous root and target
// (root bit), each foot (its goal bit), and always the pivot factor and foot speeds.
template<class Visitor>
void VisitSelectedParts(MotionOutput& a, const MotionOutput& b, bool rootMotion, bool humanoid, const HumanPoseMask& mask, const Visitor& visit)
{
    // Copying, summing, finishing and blending all pass through here, so a field added or left out
    // changes all four alike. The combined condition visits these fields once even if both reasons
    // hold; a second visit would add them twice in a sum.
    if (rootMotion || (humanoid && RootBit(mask)))
    {
        visit.Weight(a.m_DeltaTime, b.m_DeltaTime);     // the seconds the velocities cover go with them
        visit.Vector(a.m_Velocity, b.m_Velocity);
        visit.Vector(a.m_AngularVelocity, b.m_AngularVelocity);
        visit.Weight(a.m_GravityWeight, b.m_GravityWeight);
    }
    if (rootMotion)
    {
        visit.MotionTransform(a.m_MotionX, b.m_MotionX);
        visit.MotionTransform(a.m_MotionStartX, b.m_MotionStartX);
        visit.MotionTransform(a.m_MotionStopX, b.m_MotionStopX);
    }
    if (!humanoid)
        return;
    if (RootBit(mask))
    {
        visit.HumanTransform(a.m_PrevRootX, b.m_PrevRootX);
        visit.HumanTransform(a.m_TargetX, b.m_TargetX);
    }
    if (FootBit(mask, 0))
        visit.HumanTransform(a.m_PrevLeftFootX, b.m_PrevLeftFootX);
    if (FootBit(mask, 1))
        visit.HumanTransform(a.m_PrevRightFootX, b.m_PrevRightFootX);
    visit.Pivot(a.m_PivotFactor, b.m_PivotFactor);
    visit.FootSpeed(a.m_LeftFootSpeedT, b.m_LeftFootSpeedT);
    visit.FootSpeed(a.m_LeftFootSpeedQ, b.m_LeftFootSpeedQ);
    visit.FootSpeed(a.m_RightFootSpeedT, b.m_RightFootSpeedT);
    visit.FootSpeed(a.m_RightFootSpeedQ, b.m_RightFootSpeedQ);
}
}

void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipTimeInput& input, MotionOutput& output, ClipMemory& memory)
{
    const bool hasMotion = HasCurves(constant, kMotionTIndex);
    const bool hasRoot = HasCurves(constant, kRootTIndex);
    // Cleared before the early return, so a clip with neither motion nor root curves reports no
    // movement.
    output.m_Velocity = float4(0.0f);
    output.m_AngularVelocity = float4(0.0f);
    output.m_MotionX = xform();
    if (!hasMotion && !hasRoot)
        return;
    const ClipTimes times = ComputeClipTimes(constant, input);
    xform start, stop, previous, current;
    // Motion curves take precedence over root curves and are used as sampled, without the yaw
    // reduction or the root offsets.
    if (hasMotion)
    {
        start = GetClipMotionStartX(constant);
        stop = GetClipMotionStopX(constant);
        previous = GetClipMotionX(constant, memory, times.previous);
        current = GetClipMotionX(constant, memory, times.current);
    }
    else
    {
        start = TwistY(GetClipRootStartX(constant));
        stop = TwistY(GetClipRootStopX(constant));
        previous = TwistY(GetClipRootX(constant, memory, times.previous));
        current = TwistY(GetClipRootX(constant, memory, times.current));
        // All four transforms must get the same offsets, or the delta would mix reference frames.
        xform* others[] = {&stop, &previous, &current};
        ApplyRootOffsets(constant, start, others, 3);
    }
    output.m_MotionX = current;
    output.m_MotionStartX = start;
    output.m_MotionStopX = stop;
    xform delta = MotionDelta(constant, input, times, previous, current, start, stop);
    RestrictDelta(constant, hasRoot, delta);
    // Stored before MotionOutputSetVelocities, which is passed the delta but no separate duration.
    output.m_DeltaTime = DeltaTime(constant, input);
    MotionOutputSetVelocities(output, delta);
}

// On entry the previous feet in output are relative to the previous root; on return they are
// relative to the previous motion reference. A further call needs them filled in again, or the
// root would be applied twice.
void EvaluateHumanoidClip(const ClipMuscleConstant& constant, const ClipTimeInput& input, const float* values,
                          MotionOutput& output, HumanPose& pose, ClipMemory& memory)
{
    const ClipTimes times = ComputeClipTimes(constant, input);
    // The clip's flag and the input's flag cancel when both are set.
    const bool mirror = constant.m_Mirror != input.m_Mirror;
    const bool hasMotion = HasCurves(constant, kMotionTIndex);
    const HumanPose& deltaPose = constant.m_DeltaPose;
    // XformMulInv(a, b) is b o a^-1, so this is the start root with the delta undone. The delta
    // pose thus leads from the loop's end back to its start, which is why adding all of it at the
    // end closes the loop.
    const xform loopEnd = XformMulInv(deltaPose.m_RootX, constant.m_StartX);
    xform previousRoot = output.m_PrevRootX;
    xform leftFoot = output.m_PrevLeftFootX;
    xform rightFoot = output.m_PrevRightFootX;
    HumanPoseFromClipValues(constant, values, pose);
    xform currentRoot = pose.m_RootX;

    xform start, stop, previous, current, leftEnd, rightEnd;
    if (hasMotion)
    {
        start = GetClipMotionStartX(constant);
        stop = GetClipMotionStopX(constant);
        previous = output.m_PrevMotionX;
        current = GetClipMotionX(constant, memory, times.current);
    }
    else
    {
        start = TwistY(constant.m_StartX);
        stop = TwistY(loopEnd);
        previous = TwistY(previousRoot);
        current = TwistY(currentRoot);
        // The feet at the loop's end are found the same way: the start foot with its delta undone,
        // relative to the root, then placed by loopEnd.
        if (constant.m_HeightFromFeet)
        {
            leftEnd = XformMul(loopEnd, XformMulInv(deltaPose.m_GoalArray[0].m_X, constant.m_LeftFootStartX));
            rightEnd = XformMul(loopEnd, XformMulInv(deltaPose.m_GoalArray[1].m_X, constant.m_RightFootStartX));
        }
    }

    // The matching target: the loop's end unless a target time is asked.
    xform targetRoot = loopEnd, leftTarget = leftEnd, rightTarget = rightEnd, target = stop, goal;
    // Without a requested target time the loop count equals the current one, so the cycle
    // correction further down is zero.
    float targetNormalised = 1.0f, targetLoops = times.currentLoops;
    float targetTime = constant.m_StopTime;
    if (input.m_TargetTime != 1.0f)
    {
        targetTime = ComputeClipTime(input.m_TargetTime, constant.m_StartTime, constant.m_StopTime, constant.m_CycleOffset + input.m_CycleOffset,
                                     constant.m_LoopTime, input.m_Speed, input.m_CurrentTime < 0.0f, targetNormalised, targetLoops);
        targetRoot = GetClipRootX(constant, memory, targetTime);
        leftTarget = XformMul(targetRoot, GetClipGoalX(constant, memory, targetTime, 0));
        rightTarget = XformMul(targetRoot, GetClipGoalX(constant, memory, targetTime, 1));
        target = hasMotion ? GetClipMotionX(constant, memory, targetTime) : TwistY(targetRoot);
    }
    // Target index 0 is the motion reference, 1 the root, and 2 upwards a goal, so index 3 reads
    // goal 1.
    int goalIndex = input.m_TargetIndex - 2;
    if (goalIndex >= 0)
    {
        // The goal is sampled before mirroring, so the opposite side is read: 0 and 1 trade
        // places, as do 2 and 3.
        if (mirror)
            goalIndex ^= 1;
        goal = GetClipGoalX(constant, memory, targetTime, goalIndex);
    }

    if (!hasMotion)
    {
        if (constant.m_HeightFromFeet)
        {
            // The height of the reference becomes the lowest of the root and both feet. A root at
            // 1.0 with feet at 0.1 and 0.3 gives 0.1. This has to precede ApplyRootOffsets, which
            // measures the height of start.
            auto lowest = [](float y, const xform& a, const xform& b) { return std::min(y, std::min(a.t.y, b.t.y)); };
            start.t.y = lowest(start.t.y, XformMul(constant.m_StartX, constant.m_LeftFootStartX), XformMul(constant.m_StartX, constant.m_RightFootStartX));
            stop.t.y = lowest(stop.t.y, leftEnd, rightEnd);
            previous.t.y = lowest(previous.t.y, XformMul(previousRoot, leftFoot), XformMul(previousRoot, rightFoot));
            current.t.y = lowest(current.t.y, XformMul(currentRoot, pose.m_GoalArray[0].m_X), XformMul(currentRoot, pose.m_GoalArray[1].m_X));
            target.t.y = std::min(target.t.y, std::max(leftTarget.t.y, rightTarget.t.y));
        }
        xform* others[] = {&stop, &previous, &current, &target};
        ApplyRootOffsets(constant, start, others, 4);
        output.m_PivotFactor = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    // Expresses each root relative to its motion reference. Whatever the reference leaves out,
    // such as tilt or loop-blended components, therefore remains in the pose instead of being
    // lost.
    previousRoot = XformInvMulNoScale(previous, previousRoot);
    currentRoot = XformInvMulNoScale(current, currentRoot);
    targetRoot = XformInvMulNoScale(target, targetRoot);

    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        // The share of the loop correction grows with normalised time: none at 0, half at 0.5, and
        // the full delta at 1, where the pose meets the start pose.
        HumanPose share;
        HumanPoseWeight(share, deltaPose, times.currentNormalised);
        HumanPoseAdd(pose, pose, share);
        // The stored feet belong to the previous sample, so they take its normalised time and not
        // the current one.
        leftFoot = XformMul(leftFoot, XformScaleBy(deltaPose.m_GoalArray[0].m_X, LaneWeight(times.previousNormalised)));
        rightFoot = XformMul(rightFoot, XformScaleBy(deltaPose.m_GoalArray[1].m_X, LaneWeight(times.previousNormalised)));
        // The change from the root's place in the motion reference at the loop's end to its place
        // at the start. Applied in full at the end, it makes the two coincide.
        const xform drift = XformInvMulNoScale(XformInvMulNoScale(stop, loopEnd), XformInvMulNoScale(start, constant.m_StartX));
        previousRoot = XformMul(previousRoot, XformScaleBy(drift, LaneWeight(times.previousNormalised)));
        targetRoot = XformMul(targetRoot, XformScaleBy(drift, LaneWeight(times.previousNormalised)));
        currentRoot = XformMul(currentRoot, XformScaleBy(drift, LaneWeight(times.currentNormalised)));
        // A target in another loop is moved by whole cycles of travel: target loop 4 with current
        // loop 2 applies start^-1 o stop twice. A negative count applies the inverse.
        const float cycles = std::clamp(targetLoops - times.currentLoops, -kLoopCountLimit, kLoopCountLimit);
        target = XformMul(target, XformPow(XformInvMulNoScale(start, stop), int64_t(cycles)));
        if (goalIndex >= 0)
            goal = XformMul(goal, XformScaleBy(deltaPose.m_GoalArray[goalIndex].m_X, LaneWeight(targetNormalised)));
    }

    // The goals are still relative to the root here, as the loop correction requires. They are
    // moved into the motion reference only now, together with the corrected root.
    pose.m_RootX = currentRoot;
    for (HumanGoal& g : pose.m_GoalArray)
        g.m_X = XformMul(currentRoot, g.m_X);
    output.m_PrevLeftFootX = XformMul(previousRoot, leftFoot);
    output.m_PrevRightFootX = XformMul(previousRoot, rightFoot);

    xform delta = MotionDelta(constant, input, times, previous, current, start, stop);
    RestrictDelta(constant, !hasMotion, delta);
    output.m_TargetX = XformInvMulNoScale(current, target);

    // Everything above works in the clip's own handedness, so the pose, delta, previous feet and
    // target parts must all be mirrored together before any are combined below.
    if (mirror)
    {
        const float4 footTurn(0.0f, 1.0f, 0.0f, 0.0f), handTurn(0.0f, 0.0f, 1.0f, 0.0f);
        HumanPoseMirror(pose, pose);
        delta = XformMirror(delta);
        std::swap(output.m_PrevLeftFootX, output.m_PrevRightFootX);
        for (xform* foot : {&output.m_PrevLeftFootX, &output.m_PrevRightFootX})
        {
            *foot = XformMirror(*foot);
            // Multiplying on the right applies the half turn about Y in the foot's own frame,
            // after the mirror has changed its axes.
            foot->q = Normalize4(QuatMul(foot->q, footTurn));
        }
        output.m_TargetX = XformMirror(output.m_TargetX);
        if (input.m_TargetIndex >= 1)
            targetRoot = XformMirror(targetRoot);
        if (input.m_TargetIndex >= 2)
        {
            goal = XformMirror(goal);
            goal.q = Normalize4(QuatMul(goal.q, input.m_TargetIndex <= 3 ? footTurn : handTurn));
        }
    }
    // Chains the target from the current motion reference to the root and then the goal, stopping
    // at the level the index asks for. Each factor was mirrored on its own, so the products must
    // come after that step.
    if (input.m_TargetIndex >= 1)
        output.m_TargetX = XformMul(output.m_TargetX, targetRoot);
    if (input.m_TargetIndex >= 2)
        output.m_TargetX = XformMul(output.m_TargetX, goal);

    output.m_MotionX = current;
    output.m_DeltaTime = DeltaTime(constant, input);
    MotionOutputSetVelocities(output, delta);
    // No time has passed, so the speeds are zeroed before the divisions below.
    if (output.m_DeltaTime == 0.0f)
    {
        output.m_LeftFootSpeedT = output.m_LeftFootSpeedQ = output.m_RightFootSpeedT = output.m_RightFootSpeedQ = 0.0f;
        return;
    }
    // The delta carries the current goal into the previous motion reference, where the old foot is
    // stored. A planted foot gives the identity and speed 0. A movement of 0.1 in 0.05 seconds
    // gives a speed of 2.
    auto footSpeeds = [&](const xform& foot, const xform& poseGoal, float& speed, float& angularSpeed) {
        const xform moved = XformInvMul(foot, XformMul(delta, poseGoal));
        const float w = moved.q.w != 0.0f ? moved.q.w : 1e-6f;
        // A quarter turn about Y has a ratio of 1, which becomes 1.5708 radians; over 0.5 seconds
        // that is about 3.14 radians per second.
        const float4 angles = TwiceAtan(float4(moved.q.x / w, moved.q.y / w, moved.q.z / w, 0.0f));
        speed = Length(float4(moved.t.x, moved.t.y, moved.t.z, 0.0f)) / output.m_DeltaTime;
        angularSpeed = Length(angles) / output.m_DeltaTime;
    };
    footSpeeds(output.m_PrevLeftFootX, pose.m_GoalArray[0].m_X, output.m_LeftFootSpeedT, output.m_LeftFootSpeedQ);
    footSpeeds(output.m_PrevRightFootX, pose.m_GoalArray[1].m_X, output.m_RightFootSpeedT, output.m_RightFootSpeedQ);
}

void CopyMotionOutput(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    struct Copy
    {
        void Vector(float4& a, const float4& b) const           { a = b; }
        void Weight(float& a, float b) const                    { a = b; }
        void MotionTransform(xform& a, const xform& b) const    { a = b; }
        void HumanTransform(xform& a, const xform& b) const     { a = b; }
        void Pivot(float& a, float b) const                     { a = b; }
        void FootSpeed(float& a, float b) const                 { a = b; }
    };
    VisitSelectedParts(destination, source, rootMotion, humanoid, mask, Copy());
}

// Adds onto what sum already holds, so a sum has to start from zero, rotations included, or its
// starting value counts as an extra input.
void MotionOutputAccumulate(MotionOutput& sum, const MotionOutput& input, float weight, bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    struct Accumulate
    {
        float w;
        void Vector(float4& a, const float4& b) const           { a = a + b * w; }
        void Weight(float& a, float b) const                    { a += w * b; }
        void MotionTransform(xform& a, const xform& b) const    { AccumulateX(a, b, w); }
        void HumanTransform(xform& a, const xform& b) const     { AccumulateX(a, b, w); }
        void Pivot(float& a, float b) const                     { a += w * b; }
        // Foot speeds ignore the weight and keep the largest: 0.2 and 1.5 give 1.5, even if the
        // faster input barely contributes.
        void FootSpeed(float& a, float b) const                 { a = std::max(a, b); }
    };
    VisitSelectedParts(sum, input, rootMotion, humanoid, mask, Accumulate{weight});
}

void MotionOutputFinishSum(MotionOutput& sum, bool rootMotion, bool humanoid, const HumanPoseMask& mask, float weightSum)
{
    struct Finish
    {
        float total, rest;
        void Vector(float4&, const float4&) const               {}
        // Averages over the weight present instead of fading: 0.02 added twice at weight 0.25 sums
        // to 0.01, and dividing by 0.5 restores 0.02. A zero total leaves the value alone.
        // Velocities are not divided and so shrink with missing weight.
        void Weight(float& a, float) const                      { if (total > 0.0f) a /= total; }
        void MotionTransform(xform& a, const xform&) const      { FinishRotation(a, rest); }
        void HumanTransform(xform& a, const xform&) const       { FinishRotation(a, rest); }
        void Pivot(float& a, float) const                       { if (total > 0.0f) a /= total; }
        void FootSpeed(float&, float) const                     {}
    };
    // Fills the visitor's second argument; none of the Finish methods read it.
    const MotionOutput unused;
    // A weight sum above 1 leaves no rest, so no identity is mixed into the rotations.
    VisitSelectedParts(sum, unused, rootMotion, humanoid, mask, Finish{weightSum, std::clamp(1.0f - weightSum, 0.0f, 1.0f)});
}

void MotionOutputBlend(MotionOutput& a, const MotionOutput& b, float weight, bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    // At full weight the selected parts are replaced outright, foot speeds included; below it the
    // larger foot speed is kept. This also prevents extrapolation past b.
    if (weight >= 1.0f)
    {
        CopyMotionOutput(a, b, rootMotion, humanoid, mask);
        return;
    }
    struct Blend
    {
        float w;
        void Vector(float4& x, const float4& y) const           { x = x + (y - x) * w; }
        void Weight(float& x, float y) const                    { x = Lerp(x, y, w); }
        void MotionTransform(xform& x, const xform& y) const    { LerpKeepScale(x, y, w); }
        void HumanTransform(xform& x, const xform& y) const     { x = XformLerp(x, y, LaneWeight(w)); }
        void Pivot(float& x, float y) const                     { x = Lerp(x, y, w); }
        void FootSpeed(float& x, float y) const                 { x = std::max(x, y); }
    };
    VisitSelectedParts(a, b, rootMotion, humanoid, mask, Blend{weight});
}
}

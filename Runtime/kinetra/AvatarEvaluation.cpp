#include "Runtime/kinetra/AvatarEvaluation.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/EulerRotation.h"
#include "Runtime/kinetra/HumanBody.h"
#include "Runtime/kinetra/HumanIK.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/HumanRetarget.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/RootMotion.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
const float kDegreesToRadians = 0.017453292f;

// A pose record (SkeletonPose or MatrixPose) of count elements; null when the allocator fails.
template<class Pose, class Element>
Pose* CreateNodes(uint32_t count, RuntimeAllocator& allocator)
{
    Pose* pose = AllocateRecord<Pose>(allocator);
    Element* x = AllocateArray<Element>(allocator, count);
    if (pose == nullptr || x == nullptr)
    {
        allocator.Deallocate(x);
        allocator.Deallocate(pose);
        return nullptr;
    }
    pose->m_Count = count;
    pose->m_X.Set(x);
    return pose;
}

template<class Pose>
void DestroyNodes(Pose* pose, RuntimeAllocator& allocator)
{
    if (pose == nullptr)
        return;
    allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

SkeletonPose* CreatePose(uint32_t count, RuntimeAllocator& allocator)   { return CreateNodes<SkeletonPose, xform>(count, allocator); }

// The motion output and human poses of an avatar or evaluation output; false when one of those
// asked for cannot be had.
template<class Output>
bool CreateMotionParts(Output& output, bool motion, int humanPoses, RuntimeAllocator& allocator)
{
    bool made = true;
    if (motion)
        made &= (output.m_MotionOutput = AllocateRecord<MotionOutput>(allocator)) != nullptr;
    if (humanPoses > 0)
        made &= (output.m_HumanPose = AllocateRecord<HumanPose>(allocator)) != nullptr;
    if (humanPoses > 1)
        made &= (output.m_SecondHumanPose = AllocateRecord<HumanPose>(allocator)) != nullptr;
    return made;
}

template<class Output>
void DestroyMotionParts(Output& output, RuntimeAllocator& allocator)
{
    allocator.Deallocate(output.m_MotionOutput);
    allocator.Deallocate(output.m_HumanPose);
    allocator.Deallocate(output.m_SecondHumanPose);
}

float4 Point(float x, float y, float z)        { return float4(x, y, z, 0.0f); }
const float* Curves(const float* values, int32_t index) { return values + index; }

// The length of a rotation's vector (2 atan of its axis part over w, w = 0 taken as 1e-6).
float RotationAngle(const float4& q)
{
    const float w = q.w == 0.0f ? 1e-6f : q.w;
    return Length3(TwiceAtan(float4(q.x / w, q.y / w, q.z / w, 0.0f)));
}

// The avatar node the human skeleton's root maps to, global through its parents, rootX at node 0.
xform HumanRootInAvatar(const AvatarConstant& constant, const xform& rootX)
{
    const Skeleton& skeleton = *constant.m_AvatarSkeleton;
    const SkeletonPose& rest = *constant.m_AvatarSkeletonPose;
    const int32_t root = constant.m_HumanSkeletonIndexCount != 0 ? constant.m_HumanSkeletonIndexArray[0] : -1;
    if (root < 0)
        return rootX;
    xform global = root == 0 ? rootX : rest.m_X[root];
    for (int32_t node = skeleton.m_Node[root].m_ParentId; node >= 0; node = skeleton.m_Node[node].m_ParentId)
        global = XformMul(node == 0 ? rootX : rest.m_X[node], global);
    return global;
}

// The human skeleton's nodes after its root: node 0 stands for the avatar's own chain down to the
// human root, which the avatar pose keeps.
void ViewHumanBones(const SkeletonPose& human, SkeletonPose& bones)
{
    bones.m_Count = human.m_Count - 1;
    bones.m_X.Set(human.m_X.Get() + 1);
}

bool CanWriteHumanSkeleton(const AvatarConstant& constant, const AvatarWorkspace& workspace)
{
    return IsHumanoidAvatar(constant) && workspace.m_BodySkeletonPoseWs != nullptr && !constant.m_AvatarSkeleton.IsNull() &&
           !constant.m_AvatarSkeletonPose.IsNull() && constant.m_HumanSkeletonIndexCount == constant.m_Human->m_Skeleton->m_Count;
}
}

bool IsHumanoidAvatar(const AvatarConstant& constant)
{
    return !constant.m_Human.IsNull() && !constant.m_Human->m_Skeleton.IsNull() && constant.m_Human->m_Skeleton->m_Count != 0;
}

AvatarInput* CreateAvatarInput(RuntimeAllocator& allocator)
{
    AvatarInput* input = AllocateRecord<AvatarInput>(allocator);
    if (input == nullptr)
        ErrorString("Out of animation memory for an avatar input");
    return input;
}

void DestroyAvatarInput(AvatarInput* input, RuntimeAllocator& allocator)
{
    allocator.Deallocate(input);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, RuntimeAllocator& allocator)
{
    AvatarWorkspace* workspace = AllocateRecord<AvatarWorkspace>(allocator);
    if (workspace == nullptr)
    {
        ErrorString("Out of animation memory for an avatar workspace");
        return nullptr;
    }
    if (IsHumanoidAvatar(constant) && !constant.m_AvatarSkeleton.IsNull())
    {
        const uint32_t count = constant.m_Human->m_Skeleton->m_Count;
        workspace->m_BodySkeletonPoseWs = CreatePose(count, allocator);
        workspace->m_BodySkeletonPoseWsA = CreatePose(count, allocator);
        workspace->m_BodySkeletonPoseWsB = CreatePose(count, allocator);
        if (workspace->m_BodySkeletonPoseWs == nullptr || workspace->m_BodySkeletonPoseWsA == nullptr || workspace->m_BodySkeletonPoseWsB == nullptr)
        {
            ErrorString("Out of animation memory for an avatar workspace");
            DestroyAvatarWorkspace(workspace, allocator);
            return nullptr;
        }
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, RuntimeAllocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroyNodes(workspace->m_BodySkeletonPoseWs, allocator);
    DestroyNodes(workspace->m_BodySkeletonPoseWsA, allocator);
    DestroyNodes(workspace->m_BodySkeletonPoseWsB, allocator);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool transformForm, bool keepMotionOutput, RuntimeAllocator& allocator)
{
    AvatarOutput* output = AllocateRecord<AvatarOutput>(allocator);
    if (output == nullptr)
    {
        ErrorString("Out of animation memory for an avatar output");
        return nullptr;
    }
    const uint32_t nodes = constant.m_AvatarSkeleton.IsNull() ? 0 : constant.m_AvatarSkeleton->m_Count;
    const bool human = !constant.m_Human.IsNull();
    bool failed = false;
    if (nodes != 0 && transformForm && human)
        failed |= (output->m_SkeletonPose = CreatePose(nodes, allocator)) == nullptr;
    else if (nodes != 0 && !transformForm)
        failed |= (output->m_SkeletonMatrixPose = CreateNodes<MatrixPose, float4x4>(nodes, allocator)) == nullptr;
    if (human || constant.m_RootMotionBoneIndex != -1 || keepMotionOutput)
        failed |= !CreateMotionParts(*output, true, human ? 2 : 0, allocator);
    if (failed)
    {
        ErrorString("Out of animation memory for an avatar output");
        DestroyAvatarOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, RuntimeAllocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyNodes(output->m_SkeletonPose, allocator);
    DestroyNodes(output->m_SkeletonMatrixPose, allocator);
    DestroyMotionParts(*output, allocator);
    allocator.Deallocate(output);
}

EvaluationOutput* CreateEvaluationOutput(const ValueArrayConstant& constant, bool withMotion, bool withHuman, bool withoutSecondHumanPose,
                                         RuntimeAllocator& allocator)
{
    EvaluationOutput* output = AllocateRecord<EvaluationOutput>(allocator);
    if (output == nullptr)
    {
        ErrorString("Out of animation memory for an evaluation output");
        return nullptr;
    }
    bool failed = (output->m_Values = CreateValueArray(constant, allocator)) == nullptr;
    failed |= (output->m_ValueMask = CreateValueArrayMask(constant, allocator)) == nullptr;
    failed |= !CreateMotionParts(*output, withMotion, withHuman ? (withoutSecondHumanPose ? 1 : 2) : 0, allocator);
    if (failed)
    {
        ErrorString("Out of animation memory for an evaluation output");
        DestroyEvaluationOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyEvaluationOutput(EvaluationOutput* output, RuntimeAllocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_Values, allocator);
    DestroyValueArrayMask(output->m_ValueMask, allocator);
    DestroyMotionParts(*output, allocator);
    allocator.Deallocate(output);
}

void CopyEvaluationOutput(const EvaluationOutput& source, EvaluationOutput& destination, bool withMotion, bool withHuman,
                          const HumanPoseMask& mask)
{
    if (source.m_Values != nullptr && destination.m_Values != nullptr)
        ValueArrayCopy(*source.m_Values, *destination.m_Values);
    if (source.m_ValueMask != nullptr && destination.m_ValueMask != nullptr)
        ValueArrayMaskCopy(*destination.m_ValueMask, *source.m_ValueMask);
    if (withMotion && source.m_MotionOutput != nullptr && destination.m_MotionOutput != nullptr)
        CopyMotionOutput(*destination.m_MotionOutput, *source.m_MotionOutput, true, withHuman, mask);
    if (!withHuman)
        return;
    if (source.m_HumanPose != nullptr && destination.m_HumanPose != nullptr)
        HumanPoseCopyMasked(*destination.m_HumanPose, *source.m_HumanPose, mask);
    if (source.m_SecondHumanPose != nullptr && destination.m_SecondHumanPose != nullptr)
        HumanPoseCopyMasked(*destination.m_SecondHumanPose, *source.m_SecondHumanPose, mask);
}

void ResetMotionOutput(MotionOutput& output)
{
    output.m_DeltaTime = 0.0f;
    output.m_Velocity = float4();
    output.m_AngularVelocity = float4();
    for (xform* x : {&output.m_MotionX, &output.m_MotionStartX, &output.m_MotionStopX, &output.m_PrevRootX, &output.m_PrevLeftFootX,
                     &output.m_PrevRightFootX, &output.m_TargetX})
        *x = xform();
    output.m_GravityWeight = 0.0f;
    output.m_PivotFactor = 0.0f;
}

void ClearMotionOutputForAccumulation(MotionOutput& output)
{
    output.m_Velocity = float4();
    output.m_AngularVelocity = float4();
    for (xform* x : {&output.m_MotionX, &output.m_MotionStartX, &output.m_MotionStopX, &output.m_PrevRootX, &output.m_PrevLeftFootX,
                     &output.m_PrevRightFootX, &output.m_TargetX})
        *x = xform(float4(), float4(), float4(1.0f));
    output.m_GravityWeight = 0.0f;
    output.m_PivotFactor = 0.0f;
    output.m_LeftFootSpeedT = output.m_LeftFootSpeedQ = 0.0f;
    output.m_RightFootSpeedT = output.m_RightFootSpeedQ = 0.0f;
}

bool ClipHasMotionCurves(const ClipMuscleConstant& constant)
{
    for (int i = kMotionTIndex; i < kMotionTIndex + 7; ++i)
        if (constant.m_IndexArray[i] != -1)
            return true;
    return false;
}

uint64_t ClipCurveCount(const ClipMuscleConstant& constant)
{
    return constant.m_Clip.IsNull() ? 0 : GetClipCurveCount(*constant.m_Clip);
}

void ClipValuesToValueArray(const float* clipValues, ValueArray& values, const ClipBindings& bindings, const IntegerLookup& lookup,
                            const ValueArray& source, ValueArrayMask& marks, bool defaultMark)
{
    // Slots a source or mark array lacks keep their value and mark.
    const auto mark = [](const OffsetPtr<bool>& m, uint32_t count, uint32_t i, bool on) { if (i < count) m[i] = on; };
    for (uint32_t i = 0; i < values.m_PositionCount && bindings.m_Positions != nullptr; ++i)
    {
        const int32_t c = bindings.m_Positions[i].m_ClipIndex;
        if (c == -1 && i < source.m_PositionCount)
            values.m_PositionValues[i] = source.m_PositionValues[i];
        else if (c != -1)
        {
            const float* v = Curves(clipValues, c);
            values.m_PositionValues[i] = Point(v[0], v[1], v[2]);
        }
        mark(marks.m_PositionValues, marks.m_PositionCount, i, c != -1 || defaultMark);
    }
    for (uint32_t i = 0; i < values.m_QuaternionCount && bindings.m_Quaternions != nullptr; ++i)
    {
        const ClipValueBinding& b = bindings.m_Quaternions[i];
        const bool bound = b.m_ClipIndex != -1 || b.m_EulerClipIndex != -1;
        if (b.m_ClipIndex != -1)
        {
            const float* v = Curves(clipValues, b.m_ClipIndex);
            values.m_QuaternionValues[i] = float4(v[0], v[1], v[2], v[3]);
        }
        else if (b.m_EulerClipIndex != -1)
        {
            const float* v = Curves(clipValues, b.m_EulerClipIndex);
            values.m_QuaternionValues[i] = EulerToQuat(b.m_RotationOrder, Point(v[0], v[1], v[2]) * kDegreesToRadians);
        }
        else if (i < source.m_QuaternionCount)
            values.m_QuaternionValues[i] = source.m_QuaternionValues[i];
        mark(marks.m_QuaternionValues, marks.m_QuaternionCount, i, bound || defaultMark);
    }
    for (uint32_t i = 0; i < values.m_ScaleCount && bindings.m_Scales != nullptr; ++i)
    {
        const int32_t c = bindings.m_Scales[i].m_ClipIndex;
        if (c == -1 && i < source.m_ScaleCount)
            values.m_ScaleValues[i] = source.m_ScaleValues[i];
        else if (c != -1)
        {
            const float* v = Curves(clipValues, c);
            values.m_ScaleValues[i] = float4(v[0], v[1], v[2], 1.0f);
        }
        mark(marks.m_ScaleValues, marks.m_ScaleCount, i, c != -1 || defaultMark);
    }
    for (uint32_t i = 0; i < values.m_FloatCount && bindings.m_Floats != nullptr; ++i)
    {
        const int32_t c = bindings.m_Floats[i].m_ClipIndex;
        if (c == -1 && i < source.m_FloatCount)
            values.m_FloatValues[i] = source.m_FloatValues[i];
        else if (c != -1)
            values.m_FloatValues[i] = clipValues[c];
        mark(marks.m_FloatValues, marks.m_FloatCount, i, c != -1 || defaultMark);
    }
    for (uint32_t i = 0; i < values.m_IntCount && bindings.m_Ints != nullptr; ++i)
    {
        int32_t c = bindings.m_Ints[i].m_ClipIndex;
        if (c != -1)
        {
            // A curve value is an entry number; one outside the table (or not a number) reads as unbound.
            const float entry = std::trunc(clipValues[c]) * float(lookup.m_Stride);
            if (entry >= 0.0f && entry < float(lookup.m_Count))
                values.m_IntValues[i] = lookup.m_Values[uint32_t(entry)];
            else
                c = -1;
        }
        if (c == -1 && i < source.m_IntCount)
            values.m_IntValues[i] = source.m_IntValues[i];
        mark(marks.m_IntValues, marks.m_IntCount, i, c != -1 || defaultMark);
    }
}

void FillDeltaValueArrays(const ClipMuscleConstant& constant, const ClipBindings& bindings, const ValueArrayMask& mask, ValueArray& start,
                          ValueArray& stop, ValueArray& reference)
{
    const ValueDelta* delta = constant.m_ValueArrayDelta.Get();
    const uint32_t curves = constant.m_ValueArrayDeltaCount;
    const uint32_t references = constant.m_ValueArrayReferencePoseCount;
    const auto startOf = [&](int32_t c) { return delta[c].m_Start; };
    const auto stopOf = [&](int32_t c) { return delta[c].m_Stop; };
    const auto referenceOf = [&](int32_t c) { return uint32_t(c) < references ? constant.m_ValueArrayReferencePose[c] : delta[c].m_Start; };
    // Bound slots whose curves the constant covers, selected by the mask.
    const auto usable = [&](const OffsetPtr<bool>& selected, uint32_t selectedCount, uint32_t i, int32_t c, uint32_t width) {
        return i < selectedCount && selected[i] && c >= 0 && uint64_t(c) + width <= curves;
    };
    const auto fill3 = [&](const ClipValueBinding* b, uint32_t count, const OffsetPtr<bool>& selected, uint32_t selectedCount, float w,
                           OffsetPtr<float4> ValueArray::*slots) {
        for (uint32_t i = 0; i < count && b != nullptr; ++i)
        {
            const int32_t c = b[i].m_ClipIndex;
            if (!usable(selected, selectedCount, i, c, 3))
                continue;
            (start.*slots)[i] = float4(startOf(c), startOf(c + 1), startOf(c + 2), w);
            (stop.*slots)[i] = float4(stopOf(c), stopOf(c + 1), stopOf(c + 2), w);
            (reference.*slots)[i] = float4(referenceOf(c), referenceOf(c + 1), referenceOf(c + 2), w);
        }
    };
    const uint32_t positions = std::min({start.m_PositionCount, stop.m_PositionCount, reference.m_PositionCount});
    const uint32_t scales = std::min({start.m_ScaleCount, stop.m_ScaleCount, reference.m_ScaleCount});
    fill3(bindings.m_Positions, positions, mask.m_PositionValues, mask.m_PositionCount, 0.0f, &ValueArray::m_PositionValues);
    fill3(bindings.m_Scales, scales, mask.m_ScaleValues, mask.m_ScaleCount, 1.0f, &ValueArray::m_ScaleValues);
    const uint32_t quaternions = std::min({start.m_QuaternionCount, stop.m_QuaternionCount, reference.m_QuaternionCount});
    for (uint32_t i = 0; i < quaternions && bindings.m_Quaternions != nullptr; ++i)
    {
        const ClipValueBinding& b = bindings.m_Quaternions[i];
        const auto quaternion = [&](auto read) {
            if (b.m_ClipIndex != -1)
                return float4(read(b.m_ClipIndex), read(b.m_ClipIndex + 1), read(b.m_ClipIndex + 2), read(b.m_ClipIndex + 3));
            const int32_t e = b.m_EulerClipIndex;
            return EulerToQuat(b.m_RotationOrder, Point(read(e), read(e + 1), read(e + 2)) * kDegreesToRadians);
        };
        const bool fromQuaternion = b.m_ClipIndex != -1;
        if (!usable(mask.m_QuaternionValues, mask.m_QuaternionCount, i, fromQuaternion ? b.m_ClipIndex : b.m_EulerClipIndex, fromQuaternion ? 4 : 3))
            continue;
        start.m_QuaternionValues[i] = quaternion(startOf);
        stop.m_QuaternionValues[i] = quaternion(stopOf);
        reference.m_QuaternionValues[i] = quaternion(referenceOf);
    }
    const uint32_t floats = std::min({start.m_FloatCount, stop.m_FloatCount, reference.m_FloatCount});
    for (uint32_t i = 0; i < floats && bindings.m_Floats != nullptr; ++i)
    {
        const int32_t c = bindings.m_Floats[i].m_ClipIndex;
        if (!usable(mask.m_FloatValues, mask.m_FloatCount, i, c, 1))
            continue;
        start.m_FloatValues[i] = startOf(c);
        stop.m_FloatValues[i] = stopOf(c);
        reference.m_FloatValues[i] = referenceOf(c);
    }
}

void UpdateAvatarX(const AvatarConstant& constant, const MotionOutput& motion, AvatarMemory& memory)
{
    xform delta = MotionOutputDeltaX(motion);
    if (IsHumanoidAvatar(constant))
        delta.t = delta.t * constant.m_Human->m_Scale;
    memory.m_AvatarX = XformMul(memory.m_AvatarX, delta);
}

void UpdateFeetPivot(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, AvatarOutput& output,
                     AvatarWorkspace& workspace)
{
    if (!IsHumanoidAvatar(constant) || output.m_MotionOutput == nullptr || output.m_HumanPose == nullptr)
        return;
    MotionOutput& motion = *output.m_MotionOutput;
    const HumanPose& pose = *output.m_HumanPose;
    xform delta = MotionOutputDeltaX(motion);
    const xform left = XformInvMul(motion.m_PrevLeftFootX, XformMul(delta, pose.m_GoalArray[0].m_X));
    const xform right = XformInvMul(motion.m_PrevRightFootX, XformMul(delta, pose.m_GoalArray[1].m_X));
    const float leftSpeed = motion.m_DeltaTime > 0.0f ? Length3(left.t) / motion.m_DeltaTime : 0.0f;
    const float rightSpeed = motion.m_DeltaTime > 0.0f ? Length3(right.t) / motion.m_DeltaTime : 0.0f;
    if (!memory.m_FirstEval)
    {
        const float4 between = motion.m_PrevLeftFootX.t + (motion.m_PrevRightFootX.t - motion.m_PrevLeftFootX.t) * memory.m_PivotWeight;
        const float k = motion.m_PivotFactor * input.m_FeetPivotActive;
        const float4 d = memory.m_Pivot - between;
        delta.t = QuatRotate(delta.q, Point(d.x * k, 0.0f, d.z * k) * delta.s) + delta.t;
        MotionOutputSetVelocity(motion, delta.t);
    }
    const float sum = leftSpeed + rightSpeed;
    const float w = sum > 0.0f ? std::clamp(leftSpeed / sum, 0.0f, 1.0f) : 0.5f;
    memory.m_PivotWeight = (w - 0.5f) * motion.m_PivotFactor + 0.5f;
    const float4& leftGoal = pose.m_GoalArray[0].m_X.t;
    memory.m_Pivot = leftGoal + (pose.m_GoalArray[1].m_X.t - leftGoal) * memory.m_PivotWeight;
    delta.t = delta.t * constant.m_Human->m_Scale;
    workspace.m_AvatarX = XformMul(memory.m_AvatarX, delta);
}

void EvaluateRetargetAndFootGoals(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                                  AvatarWorkspace& workspace)
{
    if (!IsHumanoidAvatar(constant) || output.m_HumanPose == nullptr || output.m_SecondHumanPose == nullptr ||
        workspace.m_BodySkeletonPoseWs == nullptr)
        return;
    HumanPose& retargeted = *output.m_SecondHumanPose;
    HumanPoseToSkeletonPose(*constant.m_Human, *output.m_HumanPose, nullptr, memory.m_AvatarX, retargeted, *workspace.m_BodySkeletonPoseWs,
                            *workspace.m_BodySkeletonPoseWsA);
    for (HumanGoal& goal : retargeted.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    retargeted.m_LookAtWeight = float4();
    if (input.m_FootGoals)
    {
        ComputeFootGoal(0, constant, input, output, memory, workspace, retargeted);
        ComputeFootGoal(1, constant, input, output, memory, workspace, retargeted);
    }
}

void ComputeFootGoal(int goal, const AvatarConstant& constant, const AvatarInput& input, const AvatarOutput& output, AvatarMemory& memory,
                     const AvatarWorkspace& workspace, HumanPose& pose)
{
    const Human& human = *constant.m_Human;
    HumanGoal& footGoal = pose.m_GoalArray[goal];
    const bool left = goal == 0;
    footGoal.m_WeightT = 1.0f;
    footGoal.m_WeightR = 1.0f;
    xform& kept = left ? memory.m_LeftFootX : memory.m_RightFootX;
    const float dt = input.m_DeltaTime;
    // Without time passing nothing may move: the speeds are 0, which keeps the stored foot.
    if (input.m_StabilizeFeet && !memory.m_FirstEval && output.m_MotionOutput != nullptr)
    {
        const MotionOutput& motion = *output.m_MotionOutput;
        const xform body = XformInvMulNoScale(memory.m_AvatarX, workspace.m_AvatarX);
        const float bodySpeed = dt > 0.0f ? Length3(body.t) / dt : 0.0f;
        const float bodyTurn = dt > 0.0f ? RotationAngle(body.q) / dt : 0.0f;
        float linear = (left ? motion.m_LeftFootSpeedT : motion.m_RightFootSpeedT) + bodySpeed;
        float angular = (left ? motion.m_LeftFootSpeedQ : motion.m_RightFootSpeedQ) + bodyTurn;
        linear = linear <= 0.1f ? 0.0f : linear > 1.0f ? 2.0f * linear : linear;
        angular = angular <= 0.17453292f ? 0.0f : angular > 1.7453292f ? 2.0f * angular : angular;
        const float maxMove = dt > 0.0f ? linear * dt : 0.0f;
        const float maxTurn = dt > 0.0f ? angular * dt : 0.0f;
        float4 move = footGoal.m_X.t - kept.t;
        const float distance = Length3(move);
        if (distance > maxMove)
            move = move * (maxMove / distance);
        float4 turn = Normalize4(QuatMul(footGoal.m_X.q, QuatConj(kept.q)));
        if (turn.w < 0.0f)
            turn = -turn;
        const float4 vector = QuatToRotationVector(turn);
        const float angle = Length3(vector);
        if (angle > maxTurn)
            turn = QuatFromRotationVector(vector * (maxTurn / angle));
        footGoal.m_X.t = kept.t + move;
        footGoal.m_X.q = Normalize4(QuatMul(turn, kept.q));
    }
    kept = footGoal.m_X;
    const float spacing = (left ? -1.0f : 1.0f) * human.m_Scale * human.m_FeetSpacing;
    const float4 side = QuatRotate(footGoal.m_X.q, Point(0.0f, 0.0f, spacing));
    footGoal.m_X.t = footGoal.m_X.t + Point(side.x, 0.0f, side.z) * memory.m_AvatarX.s;
}

void EvaluateIKAndGoals(const AvatarConstant& constant, HumanPose& pose, AvatarOutput& output, AvatarWorkspace& workspace, bool setHints)
{
    if (!IsHumanoidAvatar(constant) || workspace.m_BodySkeletonPoseWs == nullptr)
        return;
    const Human& human = *constant.m_Human;
    SkeletonPose& local = *workspace.m_BodySkeletonPoseWs;
    SkeletonPose& global = *workspace.m_BodySkeletonPoseWsA;
    local.m_X[0] = pose.m_RootX;
    bool weighted = pose.m_LookAtWeight.y > 0.0f || pose.m_LookAtWeight.z > 0.0f || pose.m_LookAtWeight.w > 0.0f;
    for (const HumanGoal& goal : pose.m_GoalArray)
        weighted |= goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;
    if (setHints || weighted)
    {
        SkeletonPoseComputeGlobal(*human.m_Skeleton, local, global);
        if (setHints)
            for (int g = 0; g < kGoalCount; ++g)
                pose.m_GoalArray[g].m_HintT = HumanGoalHint(human, global, g);
        if (weighted)
            HumanSolveIK(human, pose, local, global, *workspace.m_BodySkeletonPoseWsB);
    }
    if (output.m_MotionOutput != nullptr)
    {
        output.m_MotionOutput->m_PrevLeftFootX = pose.m_GoalArray[0].m_X;
        output.m_MotionOutput->m_PrevRightFootX = pose.m_GoalArray[1].m_X;
    }
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = float4();
}

void HumanSkeletonToAvatarPose(const AvatarConstant& constant, SkeletonPose& avatarPose, const xform& rootX, AvatarWorkspace& workspace)
{
    if (!CanWriteHumanSkeleton(constant, workspace) || avatarPose.m_Count == 0)
        return;
    SkeletonPoseCopy(*constant.m_AvatarSkeletonPose, avatarPose);
    avatarPose.m_X[0] = rootX;
    SkeletonPose& human = *workspace.m_BodySkeletonPoseWs;
    human.m_X[0] = HumanRootInAvatar(constant, rootX);
    SkeletonPose bones;
    ViewHumanBones(human, bones);
    SkeletonPoseCopyIndexed(bones, avatarPose, bones.m_Count, constant.m_HumanSkeletonIndexArray.Get() + 1);
}

void HumanSkeletonToAvatarMatrixPose(const AvatarConstant& constant, MatrixPose& avatarPose, const xform& rootX, AvatarWorkspace& workspace)
{
    if (!CanWriteHumanSkeleton(constant, workspace) || avatarPose.m_Count == 0)
        return;
    SkeletonPoseToMatrices(*constant.m_AvatarSkeletonPose, avatarPose);
    SkeletonPose root;
    root.m_Count = 1;
    root.m_X.Set(&rootX);
    const int32_t first = 0;
    SkeletonPoseToMatricesIndexed(root, avatarPose, 1, &first);
    SkeletonPose& human = *workspace.m_BodySkeletonPoseWs;
    human.m_X[0] = HumanRootInAvatar(constant, rootX);
    SkeletonPose bones;
    ViewHumanBones(human, bones);
    SkeletonPoseToMatricesIndexed(bones, avatarPose, bones.m_Count, constant.m_HumanSkeletonIndexArray.Get() + 1);
}
}

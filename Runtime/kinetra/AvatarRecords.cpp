#include "Runtime/kinetra/AvatarEvaluation.h"

#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/RecordCreation.h"
#include "Runtime/kinetra/RootMotion.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"

namespace kinetra
{
namespace
{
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
}

bool IsHumanoidAvatar(const AvatarConstant& constant)
{
    return !constant.m_Human.IsNull() && !constant.m_Human->m_Skeleton.IsNull() && constant.m_Human->m_Skeleton->m_Count != 0;
}

AvatarInput* CreateAvatarInput(RuntimeAllocator& allocator)
{
    return RecordOrNull(AllocateRecord<AvatarInput>(allocator), true, "an avatar input", DestroyAvatarInput, allocator);
}

void DestroyAvatarInput(AvatarInput* input, RuntimeAllocator& allocator)
{
    allocator.Deallocate(input);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, RuntimeAllocator& allocator)
{
    AvatarWorkspace* workspace = AllocateRecord<AvatarWorkspace>(allocator);
    bool made = true;
    if (workspace != nullptr && IsHumanoidAvatar(constant) && !constant.m_AvatarSkeleton.IsNull())
    {
        const uint32_t count = constant.m_Human->m_Skeleton->m_Count;
        made &= (workspace->m_BodySkeletonPoseWs = CreatePose(count, allocator)) != nullptr;
        made &= (workspace->m_BodySkeletonPoseWsA = CreatePose(count, allocator)) != nullptr;
        made &= (workspace->m_BodySkeletonPoseWsB = CreatePose(count, allocator)) != nullptr;
    }
    return RecordOrNull(workspace, made, "an avatar workspace", DestroyAvatarWorkspace, allocator);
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

namespace
{
bool MakeAvatarOutputParts(AvatarOutput& output, const AvatarConstant& constant, bool transformForm, bool keepMotionOutput,
                           RuntimeAllocator& allocator)
{
    const uint32_t nodes = constant.m_AvatarSkeleton.IsNull() ? 0 : constant.m_AvatarSkeleton->m_Count;
    const bool human = !constant.m_Human.IsNull();
    bool made = true;
    if (nodes != 0 && transformForm && human)
        made &= (output.m_SkeletonPose = CreatePose(nodes, allocator)) != nullptr;
    else if (nodes != 0 && !transformForm)
        made &= (output.m_SkeletonMatrixPose = CreateNodes<MatrixPose, float4x4>(nodes, allocator)) != nullptr;
    if (made && (human || constant.m_RootMotionBoneIndex != -1 || keepMotionOutput))
        made &= CreateMotionParts(output, true, human ? 2 : 0, allocator);
    return made;
}
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool transformForm, bool keepMotionOutput, RuntimeAllocator& allocator)
{
    AvatarOutput* output = AllocateRecord<AvatarOutput>(allocator);
    const bool made = output != nullptr && MakeAvatarOutputParts(*output, constant, transformForm, keepMotionOutput, allocator);
    return RecordOrNull(output, made, "an avatar output", DestroyAvatarOutput, allocator);
}

void DestroyAvatarOutput(AvatarOutput* output, RuntimeAllocator& allocator)
{
    if (output == nullptr)
        return;
    FreeAvatarOutput(*output, allocator);
    allocator.Deallocate(output);
}

bool MakeAvatarOutput(AvatarOutput& output, const AvatarConstant& constant, bool transformForm, bool keepMotionOutput,
                      RuntimeAllocator& allocator)
{
    output = AvatarOutput();
    const bool made = MakeAvatarOutputParts(output, constant, transformForm, keepMotionOutput, allocator);
    const auto free = [](AvatarOutput* record, RuntimeAllocator& from) { FreeAvatarOutput(*record, from); };
    return RecordOrNull(&output, made, "an avatar output", free, allocator) != nullptr;
}

void FreeAvatarOutput(AvatarOutput& output, RuntimeAllocator& allocator)
{
    DestroyNodes(output.m_SkeletonPose, allocator);
    DestroyNodes(output.m_SkeletonMatrixPose, allocator);
    DestroyMotionParts(output, allocator);
    output = AvatarOutput();
}

EvaluationOutput* CreateEvaluationOutput(const ValueArrayConstant& constant, bool withMotion, bool withHuman, bool withoutSecondHumanPose,
                                         RuntimeAllocator& allocator)
{
    EvaluationOutput* output = AllocateRecord<EvaluationOutput>(allocator);
    bool made = output != nullptr;
    if (made)
    {
        made &= (output->m_Values = CreateValueArray(constant, allocator)) != nullptr;
        made &= (output->m_ValueMask = CreateValueArrayMask(constant, allocator)) != nullptr;
        made &= CreateMotionParts(*output, withMotion, withHuman ? (withoutSecondHumanPose ? 1 : 2) : 0, allocator);
    }
    return RecordOrNull(output, made, "an evaluation output", DestroyEvaluationOutput, allocator);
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
}

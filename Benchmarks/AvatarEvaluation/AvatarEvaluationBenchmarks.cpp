// One humanoid avatar's evaluation through the avatar steps (the avatar transform by root motion,
// the feet pivot, retargeting with stabilised foot goals, IK and the avatar pose) against the
// pose operations a caller would string together by hand for the same frame: root motion,
// retargeting, IK on the same three goals (the feet where the retarget put them) and the pose
// copy, without the feet pivot and the stabilising of the feet.

#include "Runtime/kinetra/AvatarEvaluation.h"
#include "Runtime/kinetra/HumanIK.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/HumanRetarget.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"
#include "Runtime/kinetra/TestFixtures/StandingHumanoid.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using namespace kinetra;

// The standing humanoid as an avatar walking forward at 1.5 units a second, 60 frames a second,
// its pose bending every joint and reaching for its left hand goal.
struct AvatarFrame : kinetra_test::StandingHumanoid
{
    HeapRuntimeAllocator    heap;
    AvatarConstant*         constant;
    AvatarMemory*           memory;
    AvatarInput             input;
    AvatarOutput*           output;
    AvatarWorkspace*        workspace;
    HumanPose               pose;
    SkeletonPose*           avatarPose;

    AvatarFrame()
    {
        constant = CreateAvatarConstant(human->m_Skeleton.Get(), human->m_SkeletonPose.Get(), human->m_SkeletonPose.Get(), human, nullptr, -1,
                                        xform(), allocator);
        memory = CreateAvatarMemory(allocator);
        output = CreateAvatarOutput(*constant, true, false, heap);
        workspace = CreateAvatarWorkspace(*constant, heap);
        avatarPose = CreateSkeletonPose(*human->m_Skeleton, allocator);
        input.m_DeltaTime = 1.0f / 60.0f;
        input.m_FootGoals = true;
        input.m_StabilizeFeet = true;
        for (int m = 0; m < kMuscleCount; ++m)
            pose.m_DoFArray[m] = 0.4f * std::sin(1.7f * float(m));
        pose.m_RootX.t = float4(0.0f, 1.0f, 0.0f, 0.0f);
        pose.m_GoalArray[2].m_X.t = float4(-0.4f, 1.2f, 0.3f, 0.0f);
        pose.m_GoalArray[2].m_WeightT = 1.0f;
        MotionOutput& motion = *output->m_MotionOutput;
        motion.m_DeltaTime = input.m_DeltaTime;
        motion.m_Velocity = float4(0.0f, 0.0f, 1.5f, 0.0f);
        motion.m_PivotFactor = 1.0f;
        memory->m_FirstEval = false;
    }
    ~AvatarFrame()
    {
        DestroyAvatarOutput(output, heap);
        DestroyAvatarWorkspace(workspace, heap);
    }
};

AvatarFrame& Frame()
{
    static AvatarFrame frame;
    return frame;
}

void BM_AvatarEvaluationSteps(benchmark::State& state)
{
    AvatarFrame& f = Frame();
    for (auto _ : state)
    {
        *f.output->m_HumanPose = f.pose;
        UpdateAvatarX(*f.constant, *f.output->m_MotionOutput, *f.memory);
        UpdateFeetPivot(*f.constant, f.input, *f.memory, *f.output, *f.workspace);
        EvaluateRetargetAndFootGoals(*f.constant, f.input, *f.output, *f.memory, *f.workspace, true);
        f.output->m_SecondHumanPose->m_GoalArray[2].m_WeightT = 1.0f;
        EvaluateIKAndGoals(*f.constant, *f.output->m_SecondHumanPose, *f.output, *f.workspace, false);
        HumanSkeletonToAvatarPose(*f.constant, *f.output->m_SkeletonPose, xform(), *f.workspace);
        benchmark::DoNotOptimize(f.output->m_SkeletonPose->m_X[5].t);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AvatarEvaluationSteps)->Unit(benchmark::kMicrosecond);

void BM_AvatarPoseOperationsByHand(benchmark::State& state)
{
    AvatarFrame& f = Frame();
    HumanPose placed;
    for (auto _ : state)
    {
        f.memory->m_AvatarX = XformMul(f.memory->m_AvatarX, MotionOutputDeltaX(*f.output->m_MotionOutput));
        HumanPoseToSkeletonPose(*f.human, f.pose, nullptr, f.memory->m_AvatarX, placed, *f.workspace->m_BodySkeletonPoseWs,
                                *f.workspace->m_BodySkeletonPoseWsA);
        placed.m_GoalArray[0].m_WeightT = placed.m_GoalArray[0].m_WeightR = 1.0f;
        placed.m_GoalArray[1].m_WeightT = placed.m_GoalArray[1].m_WeightR = 1.0f;
        SkeletonPoseComputeGlobal(*f.human->m_Skeleton, *f.workspace->m_BodySkeletonPoseWs, *f.workspace->m_BodySkeletonPoseWsA);
        HumanSolveIK(*f.human, placed, *f.workspace->m_BodySkeletonPoseWs, *f.workspace->m_BodySkeletonPoseWsA, *f.workspace->m_BodySkeletonPoseWsB);
        SkeletonPoseCopy(*f.workspace->m_BodySkeletonPoseWs, *f.avatarPose);
        f.avatarPose->m_X[0] = xform();
        benchmark::DoNotOptimize(f.avatarPose->m_X[5].t);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AvatarPoseOperationsByHand)->Unit(benchmark::kMicrosecond);
}

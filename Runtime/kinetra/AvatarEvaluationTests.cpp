/*
 * These tests build avatars, generic ones and humanoids, and check the record creation and the
 * evaluation steps declared in AvatarEvaluation.h. Creation tests take the records from a counting
 * allocator, so a block not given back shows as an outstanding count. Step tests share one fixture
 * holding constant, memory, input, output and workspace; each test sets the fields a step reads,
 * runs the step and compares what it wrote. Expected values are either worked out by hand or taken
 * from the lower-level pose functions. The later tests chain the steps in evaluation order:
 * retarget with foot goals, then IK, then the write into the avatar skeleton.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/kinetra/AvatarEvaluation.h"
#include "Runtime/kinetra/HumanBody.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/HumanRetarget.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"
#include "Runtime/kinetra/TestFixtures/CountingAllocator.h"
#include "Runtime/kinetra/TestFixtures/StandingHumanoid.h"
#include "Runtime/kinetra/TestFixtures/TestRigs.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// An absolute tolerance for values that pass through some arithmetic. Tests give 0.0f instead
// where a value has to be copied or reset exactly, and 1e-4f or more where longer chains of
// rotations add up rounding.
const float kTolerance = 2e-5f;

// The w component is compared as well, so a translation must keep w at 0 to match Point. Failures
// are not fatal, which lets one run report each component that is off.
void ExpectNear(const float4& expected, const float4& actual, float tolerance = kTolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// Rotations are compared component by component, so q and -q count as different although they turn
// the same way. An expected rotation therefore has to have the sign that the step produces.
void ExpectNear(const xform& expected, const xform& actual, float tolerance = kTolerance)
{
    ExpectNear(expected.t, actual.t, tolerance);
    ExpectNear(expected.q, actual.q, tolerance);
    ExpectNear(expected.s, actual.s, tolerance);
}

float4 Point(float x, float y, float z)     { return float4(x, y, z, 0.0f); }
// The factor is pi / 360, which turns degrees straight into the half angle in radians that a
// quaternion needs. For 90 degrees h is 0.7854 and the result is (0, 0.7071, 0, 0.7071).
float4 TurnY(float degrees)                 { const float h = degrees * 0.0087266463f; return float4(0, std::sin(h), 0, std::cos(h)); }

// The standing humanoid as an avatar whose rig is the human's own skeleton.
struct StandingAvatar : StandingHumanoid
{
    // Constant and memory come from the inherited allocator and not from the counting allocators
    // of the tests, so they do not appear in the outstanding counts.
    AvatarConstant* constant = nullptr;
    AvatarMemory*   memory = nullptr;

    StandingAvatar()
    {
        Skeleton* skeleton = human->m_Skeleton.Get();
        // The human's skeleton serves as the rig and its standing pose is passed for both poses,
        // so human node i is also avatar node i. Tests rely on that when they compare the two by
        // the same index. The null skeleton and the -1 stand for no root-motion bone.
        constant = CreateAvatarConstant(skeleton, human->m_SkeletonPose.Get(), human->m_SkeletonPose.Get(), human, nullptr, -1, xform(), allocator);
        memory = CreateAvatarMemory(allocator);
    }
};

// A generic rig of nine nodes, with or without a root-motion bone.
struct NineNodeAvatar
{
    BlobAllocator   allocator;
    AvatarConstant* constant = nullptr;

    // With bone -1 no root-motion skeleton is passed either; another index, such as 4, comes with
    // a three-node one. The two arguments change together, so a case needs to name the bone alone.
    explicit NineNodeAvatar(int32_t bone)
    {
        Skeleton* rig = MakeGenericSkeleton(allocator, 9);
        constant = CreateAvatarConstant(rig, MakeGenericPose(allocator, 9), MakeGenericPose(allocator, 9), nullptr,
                                        bone == -1 ? nullptr : MakeGenericSkeleton(allocator, 3), bone, xform(), allocator);
    }
};

TEST(AvatarRecordsTests, OutputPartsFollowTheAvatarAndTheRequest)
{
    struct Case
    {
        int32_t rootMotionBone;
        bool    transformForm, keepMotion;
        bool    matrices, motion;
    };
    const Case cases[] = {
        {-1, false, false, true, false},        // a generic rig without root motion gets no motion output
        {-1, false, true, true, true},
        {-1, true, false, false, false},        // the transform form is for humans only
        {4, false, false, true, true},
    };
    for (const Case& c : cases)
    {
        // The sum labels a failure with its case: the four rows give -10, -9, -8 and 40, so no two
        // share a label.
        SCOPED_TRACE(c.rootMotionBone * 10 + c.transformForm * 2 + c.keepMotion);
        NineNodeAvatar avatar(c.rootMotionBone);
        CountingAllocator allocator;
        AvatarOutput* output = CreateAvatarOutput(*avatar.constant, c.transformForm, c.keepMotion, allocator);
        ASSERT_NE(nullptr, output);
        EXPECT_EQ(nullptr, output->m_SkeletonPose);
        EXPECT_EQ(c.matrices, output->m_SkeletonMatrixPose != nullptr);
        if (c.matrices)
        {
            // The matrix pose has one entry for each node of the rig. The count may be read only
            // when the pose exists, hence the condition around it.
            EXPECT_EQ(9u, output->m_SkeletonMatrixPose->m_Count);
        }
        EXPECT_EQ(c.motion, output->m_MotionOutput != nullptr);
        EXPECT_EQ(nullptr, output->m_HumanPose);
        EXPECT_EQ(nullptr, output->m_SecondHumanPose);
        DestroyAvatarOutput(output, allocator);
        EXPECT_EQ(0u, allocator.GetOutstanding());

        // A generic avatar still gets a workspace, because the avatar transform and the flags live
        // there, but its human pose pointers stay null.
        AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar.constant, allocator);
        ASSERT_NE(nullptr, workspace);
        EXPECT_EQ(nullptr, workspace->m_BodySkeletonPoseWs);
        DestroyAvatarWorkspace(workspace, allocator);
        EXPECT_EQ(0u, allocator.GetOutstanding());
    }
}

// An output made into a record the caller keeps has the parts the created one has: the nine-node
// cases above and a human (transform-form pose, motion, two human poses); freed, it is empty.
TEST(AvatarRecordsTests, AnOutputMadeInPlaceHasTheCreatedOnesPartsAndIsEmptiedWhenFreed)
{
    struct Case
    {
        int32_t rootMotionBone;                 // -2: the standing human
        bool    transformForm, keepMotion;
        bool    pose, matrices, motion, human;
    };
    const Case cases[] = {
        {-1, false, false, false, true, false, false},
        {-1, false, true, false, true, true, false},
        {-1, true, false, false, false, false, false},
        {4, false, false, false, true, true, false},
        {-2, true, false, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rootMotionBone * 10 + c.transformForm * 2 + c.keepMotion);
        // The -2 is a marker of this table and not a bone index, so it is turned into -1 before it
        // reaches the generic avatar. Both avatars are built in each pass and the next lines pick
        // one of them.
        NineNodeAvatar nine(c.rootMotionBone == -2 ? -1 : c.rootMotionBone);
        StandingAvatar standing;
        const AvatarConstant& constant = c.rootMotionBone == -2 ? *standing.constant : *nine.constant;
        CountingAllocator allocator;
        AvatarOutput output;
        ASSERT_TRUE(MakeAvatarOutput(output, constant, c.transformForm, c.keepMotion, allocator));
        EXPECT_EQ(c.pose, output.m_SkeletonPose != nullptr);
        EXPECT_EQ(c.matrices, output.m_SkeletonMatrixPose != nullptr);
        EXPECT_EQ(c.motion, output.m_MotionOutput != nullptr);
        EXPECT_EQ(c.human, output.m_HumanPose != nullptr);
        EXPECT_EQ(c.human, output.m_SecondHumanPose != nullptr);
        // A pose of either form takes two blocks, its record and its nodes; the motion output
        // takes one and the human poses one each. The human case gives 2 + 1 + 2 = 5, the case
        // with bone 4 gives 2 + 1 = 3, and the third case gives 0. The output record itself is a
        // local variable and is not counted.
        EXPECT_EQ(size_t(c.pose) * 2 + size_t(c.matrices) * 2 + size_t(c.motion) + size_t(c.human) * 2, allocator.GetOutstanding());
        FreeAvatarOutput(output, allocator);
        EXPECT_EQ(0u, allocator.GetOutstanding());
        EXPECT_TRUE(output.m_SkeletonPose == nullptr && output.m_SkeletonMatrixPose == nullptr && output.m_MotionOutput == nullptr &&
                    output.m_HumanPose == nullptr && output.m_SecondHumanPose == nullptr);
    }
}

// A TEST_F suite is named after its fixture class, and googletest does not let TEST and TEST_F
// share a suite name. The empty class gives the log tests a name of their own on top of the log
// capture.
class AvatarRecordsLog : public LogCapture
{
};

// The human's output takes five blocks (pose record and nodes, motion, two human poses): a
// failure at any of them leaves nothing made.
TEST_F(AvatarRecordsLog, AnOutputThatCannotBeMadeInPlaceIsLoggedAndLeftEmpty)
{
    StandingAvatar avatar;
    // The bound has to follow the number of blocks a human's output takes. If that number grows,
    // failures at the added blocks go untested; if it shrinks, the last pass succeeds and
    // EXPECT_FALSE reports it.
    for (size_t failAfter = 0; failAfter < 5; ++failAfter)
    {
        SCOPED_TRACE(failAfter);
        CountingAllocator allocator(failAfter);
        AvatarOutput output;
        // The captured log keeps the lines of earlier passes, so each pass counts the message
        // before and after the call and expects exactly one more.
        const size_t before = ConsoleLinesContaining("Out of animation memory for an avatar output");
        EXPECT_FALSE(MakeAvatarOutput(output, *avatar.constant, true, false, allocator));
        EXPECT_EQ(before + 1, ConsoleLinesContaining("Out of animation memory for an avatar output"));
        EXPECT_EQ(0u, allocator.GetOutstanding());
        EXPECT_TRUE(output.m_SkeletonPose == nullptr && output.m_MotionOutput == nullptr && output.m_HumanPose == nullptr &&
                    output.m_SecondHumanPose == nullptr);
    }
}

TEST(AvatarRecordsTests, HumanoidRecordsHoldHumanPosesAndWorkPoses)
{
    StandingAvatar avatar;
    CountingAllocator allocator;
    AvatarOutput* output = CreateAvatarOutput(*avatar.constant, true, false, allocator);
    ASSERT_NE(nullptr, output);
    ASSERT_NE(nullptr, output->m_SkeletonPose);
    EXPECT_EQ(kStandingNodeCount, output->m_SkeletonPose->m_Count);
    EXPECT_EQ(nullptr, output->m_SkeletonMatrixPose);
    EXPECT_NE(nullptr, output->m_MotionOutput);
    EXPECT_NE(nullptr, output->m_HumanPose);
    EXPECT_NE(nullptr, output->m_SecondHumanPose);
    // A misaligned record could still hold the right values, so the alignment is checked on the
    // addresses themselves.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(output->m_MotionOutput) % 16);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(output->m_HumanPose) % 16);

    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar.constant, allocator);
    ASSERT_NE(nullptr, workspace);
    for (SkeletonPose* pose : {workspace->m_BodySkeletonPoseWs, workspace->m_BodySkeletonPoseWsA, workspace->m_BodySkeletonPoseWsB})
    {
        ASSERT_NE(nullptr, pose);
        EXPECT_EQ(kStandingNodeCount, pose->m_Count);
    }
    // The transform and the flags get their values from the record's constructor, so this also
    // shows that the workspace was constructed in its block and not left as raw memory.
    ExpectNear(xform(), workspace->m_AvatarX, 0.0f);
    EXPECT_FALSE(workspace->m_Flags[0] || workspace->m_Flags[1] || workspace->m_Flags[2]);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarOutput(output, allocator);
    EXPECT_EQ(0u, allocator.GetOutstanding());

    AvatarInput* input = CreateAvatarInput(allocator);
    ASSERT_NE(nullptr, input);
    EXPECT_EQ(-1, input->m_TargetIndex);
    EXPECT_EQ(1.0f, input->m_TargetTime);
    EXPECT_EQ(1.0f, input->m_FeetPivotActive);
    EXPECT_FALSE(input->m_StabilizeFeet || input->m_FootGoals);
    DestroyAvatarInput(input, allocator);
}

TEST(AvatarRecordsTests, AFailedAllocationLeavesNothingBehind)
{
    StandingAvatar avatar;
    CountingAllocator heap;
    // The value layout comes from a separate allocator that is not told to fail, so its own blocks
    // do not use up part of failAfter and the count moves through the three records alone.
    ValueArrayConstant* values = CreateValueArrayConstant(kFloatType, 3, heap);
    for (size_t failAfter = 0; failAfter < 16; ++failAfter)
    {
        SCOPED_TRACE(failAfter);
        CountingAllocator allocator(failAfter);
        AvatarOutput* output = CreateAvatarOutput(*avatar.constant, true, false, allocator);
        AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar.constant, allocator);
        EvaluationOutput* evaluation = CreateEvaluationOutput(*values, true, true, false, allocator);
        // The results are passed on without a null check, so the three destroy functions have to
        // accept null. With failAfter 0, for example, the output is already null here.
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyEvaluationOutput(evaluation, allocator);
        EXPECT_EQ(0u, allocator.GetOutstanding());
    }
    DestroyValueArrayConstant(values, heap);
}

TEST(AvatarRecordsTests, EvaluationOutputsCopyTheirValuesAndTheSelectedPoseParts)
{
    CountingAllocator allocator;
    ValueArrayConstant* values = CreateValueArrayConstant(kFloatType, 2, allocator);
    // The last flag leaves the second human pose out of a while b has one. The copy may touch only
    // human poses that both outputs have, so it must cope with the pose missing on one side.
    EvaluationOutput* a = CreateEvaluationOutput(*values, true, true, true, allocator);
    EvaluationOutput* b = CreateEvaluationOutput(*values, true, true, false, allocator);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(nullptr, a->m_SecondHumanPose);
    EXPECT_NE(nullptr, b->m_SecondHumanPose);
    a->m_Values->m_FloatValues[1] = 3.5f;
    a->m_ValueMask->m_FloatValues[1] = true;
    a->m_MotionOutput->m_Velocity = Point(1, 2, 3);
    a->m_MotionOutput->m_MotionX.t = Point(4, 5, 6);
    a->m_HumanPose->m_RootX.t = Point(0, 1, 0);
    a->m_HumanPose->m_DoFArray[3] = 0.25f;
    // The mask selects the root and nothing else. That bit carries the velocity, the motion
    // transform and the human root across, while the muscle set to 0.25 above has to arrive as 0.
    HumanPoseMask rootOnly;
    rootOnly.Set(kMaskRootIndex, true);
    CopyEvaluationOutput(*a, *b, true, true, rootOnly);
    EXPECT_EQ(3.5f, b->m_Values->m_FloatValues[1]);
    EXPECT_TRUE(b->m_ValueMask->m_FloatValues[1]);
    ExpectNear(Point(1, 2, 3), b->m_MotionOutput->m_Velocity, 0.0f);
    ExpectNear(Point(4, 5, 6), b->m_MotionOutput->m_MotionX.t, 0.0f);
    ExpectNear(Point(0, 1, 0), b->m_HumanPose->m_RootX.t, 0.0f);
    EXPECT_EQ(0.0f, b->m_HumanPose->m_DoFArray[3]);                // not selected
    DestroyEvaluationOutput(a, allocator);
    DestroyEvaluationOutput(b, allocator);
    DestroyValueArrayConstant(values, allocator);
    EXPECT_EQ(0u, allocator.GetOutstanding());
}

TEST(MotionOutputResetTests, ResetAndAccumulationStartSetTheirFields)
{
    MotionOutput motion;
    // Translation, rotation and scale all differ from the identity, so a transform that was left
    // alone can be told from one that was reset.
    const xform odd(Point(1, 2, 3), Normalize4(float4(0.1f, 0.2f, 0.3f, 0.9f)), float4(2, 2, 2, 1));
    // Each field that either function may touch gets a value it would not have after the call. The
    // fill runs again before the second function, because the first has already cleared most of
    // the fields.
    const auto fill = [&]() {
        motion.m_DeltaTime = 0.5f;
        motion.m_Velocity = motion.m_AngularVelocity = Point(1, 1, 1);
        for (xform* x : {&motion.m_PrevMotionX, &motion.m_MotionX, &motion.m_MotionStartX, &motion.m_MotionStopX, &motion.m_PrevRootX,
                         &motion.m_PrevLeftFootX, &motion.m_PrevRightFootX, &motion.m_TargetX})
            *x = odd;
        motion.m_GravityWeight = motion.m_PivotFactor = 0.7f;
        motion.m_LeftFootSpeedT = motion.m_LeftFootSpeedQ = motion.m_RightFootSpeedT = motion.m_RightFootSpeedQ = 3.0f;
    };
    fill();
    ResetMotionOutput(motion);
    EXPECT_EQ(0.0f, motion.m_DeltaTime);
    ExpectNear(float4(), motion.m_Velocity, 0.0f);
    ExpectNear(float4(), motion.m_AngularVelocity, 0.0f);
    ExpectNear(odd, motion.m_PrevMotionX, 0.0f);
    for (const xform* x : {&motion.m_MotionX, &motion.m_MotionStartX, &motion.m_MotionStopX, &motion.m_PrevRootX, &motion.m_PrevLeftFootX,
                           &motion.m_PrevRightFootX, &motion.m_TargetX})
        ExpectNear(xform(), *x, 0.0f);
    EXPECT_EQ(0.0f, motion.m_GravityWeight + motion.m_PivotFactor);
    // Four speeds of 3 add up to 12, so a reset that cleared one of them would give 9.
    EXPECT_EQ(12.0f, motion.m_LeftFootSpeedT + motion.m_LeftFootSpeedQ + motion.m_RightFootSpeedT + motion.m_RightFootSpeedQ);

    fill();
    ClearMotionOutputForAccumulation(motion);
    // Here the two functions differ: the reset sets the delta time to 0, while the start of a sum
    // leaves the 0.5 in place.
    EXPECT_EQ(0.5f, motion.m_DeltaTime);
    ExpectNear(float4(), motion.m_Velocity, 0.0f);
    ExpectNear(odd, motion.m_PrevMotionX, 0.0f);
    // A sum of weighted rotations has to start from four zeros. Starting from the identity would
    // add an unweighted (0, 0, 0, 1) and pull the result towards no turn. This value is therefore
    // no valid rotation until something has been added to it.
    const xform zero(float4(), float4(), float4(1.0f));
    for (const xform* x : {&motion.m_MotionX, &motion.m_MotionStartX, &motion.m_MotionStopX, &motion.m_PrevRootX, &motion.m_PrevLeftFootX,
                           &motion.m_PrevRightFootX, &motion.m_TargetX})
        ExpectNear(zero, *x, 0.0f);
    EXPECT_EQ(0.0f, motion.m_GravityWeight + motion.m_PivotFactor);
    EXPECT_EQ(0.0f, motion.m_LeftFootSpeedT + motion.m_LeftFootSpeedQ + motion.m_RightFootSpeedT + motion.m_RightFootSpeedQ);
}

// A motion output covering dt seconds of the delta (translation, rotation).
void SetDelta(MotionOutput& motion, float dt, const float4& translation, const float4& rotation)
{
    // The delta time has to be set first, because the next call gets only the motion and the delta
    // and needs the time to turn one into velocities. A translation of 1 over 0.5 s becomes a
    // velocity of 2.
    motion.m_DeltaTime = dt;
    MotionOutputSetVelocities(motion, xform(translation, rotation, float4(1.0f)));
}

TEST(AvatarStepTests, AvatarTransformFollowsTheMotionDelta)
{
    // Avatar at (0, 0, 1) turned 90 degrees about Y; the delta moves 1 along X (0.5 s at 2/s) and
    // turns 90 degrees more. A rotation of 90 degrees about Y takes X to -Z.
    MotionOutput motion;
    SetDelta(motion, 0.5f, Point(1, 0, 0), TurnY(90));
    struct Case
    {
        bool    humanoid;
        float4  expected;
    };
    // The avatar's turn takes the delta (1, 0, 0) to (0, 0, -1). Added to (0, 0, 1), that gives
    // (0, 0, 0) for the generic avatar. The human's scale of 2 makes it (0, 0, -2) and the result
    // (0, 0, -1). The scale affects the translation alone, so both cases end at the same 180
    // degrees.
    for (const Case& c : {Case{false, Point(0, 0, 0)}, Case{true, Point(0, 0, -1)}})
    {
        SCOPED_TRACE(c.humanoid);
        StandingAvatar humanoid;
        NineNodeAvatar generic(-1);
        humanoid.human->m_Scale = 2.0f;
        AvatarMemory memory;
        memory.m_AvatarX = xform(Point(0, 0, 1), TurnY(90), float4(1.0f));
        UpdateAvatarX(c.humanoid ? *humanoid.constant : *generic.constant, motion, memory);
        ExpectNear(c.expected, memory.m_AvatarX.t, 1e-4f);
        ExpectNear(TurnY(180), memory.m_AvatarX.q, 1e-4f);
    }
}

// The humanoid avatar with its evaluation records.
struct AvatarEvaluation : StandingAvatar
{
    // Separate from the inherited allocator and used for the output and the workspace. The
    // destructor body runs before members are destroyed, so both records go back while this
    // allocator still exists.
    CountingAllocator   heap;
    AvatarInput         input;
    AvatarOutput*       output = nullptr;
    AvatarWorkspace*    workspace = nullptr;

    AvatarEvaluation()
    {
        output = CreateAvatarOutput(*constant, true, false, heap);
        workspace = CreateAvatarWorkspace(*constant, heap);
    }
    ~AvatarEvaluation()
    {
        DestroyAvatarOutput(output, heap);
        DestroyAvatarWorkspace(workspace, heap);
    }
    // Dereferences without a check. This holds because the avatar is a human, and a human's output
    // has a motion output and both human poses.
    MotionOutput&   Motion()                    { return *output->m_MotionOutput; }
    HumanPose&      Pose()                      { return *output->m_HumanPose; }
};

TEST(AvatarStepTests, FeetPivotWeighsTheFasterFoot)
{
    // Feet at (-0.1, 0, 0) and (0.1, 0, 0) in the motion output; the left goal lies 0.3 ahead of
    // its foot and the right goal on its foot, so over 1 s the left speed is 0.3, the right 0:
    // w = 1, pivot weight = (1 - 0.5) f + 0.5 for the pivot factor f. Without time passing both
    // speeds are 0 and the weight is 0.5 whatever the factor.
    struct Case
    {
        float dt, pivotFactor, weight;
    };
    for (const Case& c : {Case{1.0f, 1.0f, 1.0f}, Case{1.0f, 0.5f, 0.75f}, Case{1.0f, 0.0f, 0.5f}, Case{0.0f, 1.0f, 0.5f}})
    {
        SCOPED_TRACE(c.dt * 10 + c.pivotFactor);
        AvatarEvaluation e;
        // With no body motion in the delta, the foot speeds come only from the distance between
        // each goal and the previous foot transform.
        SetDelta(e.Motion(), c.dt, float4(), QuatIdentity());
        e.Motion().m_PivotFactor = c.pivotFactor;
        e.Motion().m_PrevLeftFootX.t = Point(-0.1f, 0, 0);
        e.Motion().m_PrevRightFootX.t = Point(0.1f, 0, 0);
        e.Pose().m_GoalArray[0].m_X.t = Point(-0.1f, 0, 0.3f);
        e.Pose().m_GoalArray[1].m_X.t = Point(0.1f, 0, 0);
        UpdateFeetPivot(*e.constant, e.input, *e.memory, *e.output, *e.workspace);
        EXPECT_FLOAT_EQ(c.weight, e.memory->m_PivotWeight);
        // Weight 0 puts the pivot on the left goal and weight 1 on the right one. The left foot
        // moves here, so weight 1 lands on the resting right foot at (0.1, 0, 0). Weight 0.75
        // gives (0.05, 0, 0.075) and weight 0.5 the midpoint (0, 0, 0.15).
        ExpectNear(Point(-0.1f, 0, 0.3f) + Point(0.2f, 0, -0.3f) * c.weight, e.memory->m_Pivot);
        ExpectNear(xform(), e.workspace->m_AvatarX);              // first evaluation: no correction
    }
}

TEST(AvatarStepTests, FeetPivotCorrectsTheDeltaTowardsTheStoredPivot)
{
    // Stored pivot (0.05, 0.2, 0.4) at weight 0.25 between the feet (-0.1, 0, 0) and (0.1, 0, 0):
    // the point there is (-0.05, 0, 0), d = (0.1, 0.2, 0.4); with pivot factor 1 and feet pivot
    // 0.5, d becomes (0.05, 0, 0.2), the delta's translation (identity delta over 1 s) and velocity.
    // Human scale 2 doubles it in the workspace's transform.
    AvatarEvaluation e;
    e.human->m_Scale = 2.0f;
    SetDelta(e.Motion(), 1.0f, float4(), QuatIdentity());
    e.Motion().m_PivotFactor = 1.0f;
    e.Motion().m_PrevLeftFootX.t = Point(-0.1f, 0, 0);
    e.Motion().m_PrevRightFootX.t = Point(0.1f, 0, 0);
    e.Pose().m_GoalArray[0].m_X.t = Point(-0.1f, 0, 0.3f);
    e.Pose().m_GoalArray[1].m_X.t = Point(0.1f, 0, 0);
    // Without this the stored pivot would not be used: a first evaluation has no earlier pivot to
    // hold on to and makes no correction, as the test above shows.
    e.memory->m_FirstEval = false;
    e.memory->m_Pivot = Point(0.05f, 0.2f, 0.4f);
    e.memory->m_PivotWeight = 0.25f;
    e.memory->m_AvatarX.t = Point(1, 0, 0);
    e.input.m_FeetPivotActive = 0.5f;
    UpdateFeetPivot(*e.constant, e.input, *e.memory, *e.output, *e.workspace);
    // The velocity keeps the unscaled correction, and the human scale enters only when the avatar
    // transform is moved: (1, 0, 0) + 2 * (0.05, 0, 0.2) = (1.1, 0, 0.4). The height of d is
    // dropped, so the 0.2 in y appears in neither.
    ExpectNear(Point(0.05f, 0, 0.2f), e.Motion().m_Velocity);
    ExpectNear(Point(1.1f, 0, 0.4f), e.workspace->m_AvatarX.t);
    // The correction has to read the stored pivot and weight before they are replaced. The new
    // ones come from the current goals: the left foot alone moves and the factor is 1, so the
    // weight is 1 and the pivot sits on the right goal.
    EXPECT_FLOAT_EQ(1.0f, e.memory->m_PivotWeight);
    ExpectNear(Point(0.1f, 0, 0), e.memory->m_Pivot);
}

TEST(AvatarStepTests, StabilizedFeetMoveNoFasterThanTheirSpeedsAllow)
{
    // The stored foot at the origin, the goal 0.2 along X and turned 30 degrees, 0.1 s with the
    // body at rest. Allowed speed L from the foot's speed: 0.05 -> 0 (at most 0.1 counts as
    // still), 0.5 -> 0.5 (0.05 in 0.1 s), 2 -> doubled to 4 (0.4: the goal is reached). The
    // foot's turn speed 0 allows no turn; 3 rad/s is above 100 degrees a second, doubled to 6,
    // 0.6 rad in 0.1 s, more than the 30 degrees (0.5236 rad) asked.
    struct Case
    {
        float   speedT, speedQ;
        float   expectedX;
        float   expectedTurn;
    };
    const Case cases[] = {{0.05f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.05f, 0.0f}, {2.0f, 3.0f, 0.2f, 30.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speedT);
        AvatarEvaluation e;
        e.input.m_DeltaTime = 0.1f;
        e.input.m_StabilizeFeet = true;
        e.memory->m_FirstEval = false;
        e.Motion().m_LeftFootSpeedT = c.speedT;
        e.Motion().m_LeftFootSpeedQ = c.speedQ;
        // The goal is read from and written to the pose passed in, while the foot's speeds come
        // from the motion output. A separate pose keeps those two sources apart.
        HumanPose pose;
        pose.m_GoalArray[0].m_X = xform(Point(0.2f, 0, 0), TurnY(30), float4(1.0f));
        ComputeFootGoal(0, *e.constant, e.input, *e.output, *e.memory, *e.workspace, pose);
        ExpectNear(Point(c.expectedX, 0, 0), pose.m_GoalArray[0].m_X.t);
        ExpectNear(TurnY(c.expectedTurn), pose.m_GoalArray[0].m_X.q, 1e-4f);
        // The limited goal is stored, not the one asked for, so the next evaluation goes on from
        // where the foot was allowed to get. The stored transform is taken before the spacing
        // offset, so the two agree here only while the fixture's human has no feet spacing.
        ExpectNear(pose.m_GoalArray[0].m_X, e.memory->m_LeftFootX);
        EXPECT_EQ(1.0f, pose.m_GoalArray[0].m_WeightT);
        EXPECT_EQ(1.0f, pose.m_GoalArray[0].m_WeightR);
    }
}

TEST(AvatarStepTests, StabilizedFeetHoldStillWithoutTimePassing)
{
    AvatarEvaluation e;
    e.input.m_StabilizeFeet = true;
    e.memory->m_FirstEval = false;
    e.memory->m_RightFootX.t = Point(0.1f, 0, 0);
    // Even a fast foot gets no distance without time: the allowed speed is multiplied by a delta
    // time of 0, so the goal at 0.3 falls back to the stored 0.1. Goal 1 has to use the right
    // foot's speed and stored transform.
    e.Motion().m_RightFootSpeedT = 5.0f;
    HumanPose pose;
    pose.m_GoalArray[1].m_X.t = Point(0.3f, 0, 0);
    ComputeFootGoal(1, *e.constant, e.input, *e.output, *e.memory, *e.workspace, pose);
    ExpectNear(Point(0.1f, 0, 0), pose.m_GoalArray[1].m_X.t, 0.0f);
}

TEST(AvatarStepTests, FootGoalsStandApartByTheFeetSpacing)
{
    // Spacing 0.1 at human scale 1: the left goal moves by (0, 0, -0.1) turned by its rotation, the
    // right by (0, 0, 0.1); turned 90 degrees about Y, +Z becomes +X; the avatar's scale (2, 1, 2)
    // multiplies the offset. Without stabilizing the goal is stored unchanged before the offset.
    AvatarEvaluation e;
    e.human->m_FeetSpacing = 0.1f;
    e.human->m_Scale = 1.0f;
    e.memory->m_AvatarX.s = float4(2, 1, 2, 1);
    HumanPose pose;
    pose.m_GoalArray[0].m_X.t = Point(-0.1f, 0, 0);
    pose.m_GoalArray[1].m_X = xform(Point(0.1f, 0, 0), TurnY(90), float4(1.0f));
    ComputeFootGoal(0, *e.constant, e.input, *e.output, *e.memory, *e.workspace, pose);
    ComputeFootGoal(1, *e.constant, e.input, *e.output, *e.memory, *e.workspace, pose);
    // Left: (0, 0, -0.1) times the avatar's scale is (0, 0, -0.2), added to (-0.1, 0, 0). Right:
    // (0, 0, 0.1) turned is (0.1, 0, 0), scaled (0.2, 0, 0), which takes x from 0.1 to 0.3.
    ExpectNear(Point(-0.1f, 0, -0.2f), pose.m_GoalArray[0].m_X.t);
    ExpectNear(Point(0.3f, 0, 0), pose.m_GoalArray[1].m_X.t);
    // If the offset were stored too, it would be added again at each evaluation and the feet would
    // drift apart.
    ExpectNear(Point(-0.1f, 0, 0), e.memory->m_LeftFootX.t);
    ExpectNear(Point(0.1f, 0, 0), e.memory->m_RightFootX.t);
}

// The workspace's local pose in the rig's standing pose, its global pose marked.
void StandWorkspace(AvatarEvaluation& e)
{
    SkeletonPoseCopy(*e.human->m_SkeletonPose, *e.workspace->m_BodySkeletonPoseWs);
    // The mark lies far outside the standing pose, so a test can tell whether a step computed
    // global transforms by looking at one node.
    for (uint32_t i = 0; i < kStandingNodeCount; ++i)
        e.workspace->m_BodySkeletonPoseWsA->m_X[i].t = Point(99, 99, 99);
}

TEST(AvatarStepTests, IKWithoutWeightsOrHintsIsSkippedAndStillHandsTheFeetBack)
{
    AvatarEvaluation e;
    StandWorkspace(e);
    HumanPose pose;
    pose.m_RootX.t = Point(0, 0.5f, 0);
    pose.m_LookAtWeight = float4(0.5f, 0, 0, 0);                   // a clamp alone turns nothing
    pose.m_GoalArray[0].m_X.t = Point(-0.2f, 0, 0.1f);
    pose.m_GoalArray[1].m_X.t = Point(0.2f, 0, 0.1f);
    EvaluateIKAndGoals(*e.constant, pose, *e.output, *e.workspace, false);
    ExpectNear(Point(99, 99, 99), e.workspace->m_BodySkeletonPoseWsA->m_X[5].t, 0.0f);   // no global pose made
    // The root is written even when the solve is skipped, since the later steps take the body's
    // place from node 0 of the local pose.
    ExpectNear(Point(0, 0.5f, 0), e.workspace->m_BodySkeletonPoseWs->m_X[0].t, 0.0f);
    ExpectNear(Point(-0.2f, 0, 0.1f), e.Motion().m_PrevLeftFootX.t, 0.0f);
    ExpectNear(Point(0.2f, 0, 0.1f), e.Motion().m_PrevRightFootX.t, 0.0f);
    ExpectNear(float4(), pose.m_LookAtWeight, 0.0f);
}

TEST(AvatarStepTests, IKReachesAWeightedGoalAndClearsTheWeights)
{
    AvatarEvaluation e;
    StandWorkspace(e);
    HumanPose pose;
    pose.m_LookAtWeight = float4();
    SkeletonPose& global = *e.workspace->m_BodySkeletonPoseWsA;
    // Replaces the marks with real global transforms, so the target can be set relative to where
    // the foot stands. The target is held by value, as this same pose is computed again after the
    // solve.
    SkeletonPoseComputeGlobal(*e.human->m_Skeleton, *e.human->m_SkeletonPose, global);
    const int32_t foot = e.BoneNode(kLeftFoot);
    const float4 target = global.m_X[foot].t + Point(0.05f, 0.15f, 0.1f);
    pose.m_GoalArray[0].m_X = xform(target, global.m_X[foot].q, float4(1.0f));
    pose.m_GoalArray[0].m_WeightT = 1.0f;
    EvaluateIKAndGoals(*e.constant, pose, *e.output, *e.workspace, true);
    // The solve changes local transforms, so the global pose is rebuilt from them before the foot
    // is measured. The check then does not depend on what the solver left in the global pose.
    SkeletonPoseComputeGlobal(*e.human->m_Skeleton, *e.workspace->m_BodySkeletonPoseWs, global);
    ExpectNear(target, global.m_X[foot].t, 2e-3f);
    for (int g = 0; g < kGoalCount; ++g)
    {
        EXPECT_EQ(0.0f, pose.m_GoalArray[g].m_WeightT + pose.m_GoalArray[g].m_WeightR + pose.m_GoalArray[g].m_HintWeightT) << g;
        EXPECT_GT(Length3(pose.m_GoalArray[g].m_HintT), 0.0f) << g;    // hints taken from the skeleton
    }
}

TEST(AvatarStepTests, HumanoidEvaluatesFromItsPoseToTheAvatarSkeleton)
{
    // Retarget a bent pose, take the feet goals, solve IK on them and write the avatar pose: the
    // avatar's global transforms of the human nodes are the workspace's, placed under the root.
    AvatarEvaluation e;
    e.input.m_FootGoals = true;
    e.input.m_DeltaTime = 0.1f;
    HumanPose& pose = e.Pose();
    // The sine gives neighbouring muscles different values within plus or minus 0.3, so a muscle
    // applied to the wrong bone would show.
    for (int m = 0; m < kMuscleCount; ++m)
        pose.m_DoFArray[m] = 0.3f * std::sin(1.3f * float(m));
    pose.m_RootX = xform(Point(0.1f, 1.0f, 0.2f), TurnY(20), float4(1.0f));
    pose.m_GoalArray[2].m_WeightT = 1.0f;                          // cleared by the retarget
    e.memory->m_AvatarX = xform(Point(0, 0, 3), TurnY(-45), float4(1.0f));
    EvaluateRetargetAndFootGoals(*e.constant, e.input, *e.output, *e.memory, *e.workspace, true);

    HumanPose expected;
    SkeletonPose* local = CreateSkeletonPose(*e.human->m_Skeleton, e.allocator);
    SkeletonPose* global = CreateSkeletonPose(*e.human->m_Skeleton, e.allocator);
    // The reference is the same conversion called directly, which is why the comparisons below
    // allow no difference. It reads the first human pose after the step has run, so it also
    // depends on the step leaving that pose's root, muscles and goal transforms alone.
    HumanPoseToSkeletonPose(*e.human, pose, nullptr, e.memory->m_AvatarX, expected, *local, *global);
    HumanPose& retargeted = *e.output->m_SecondHumanPose;
    ExpectNear(expected.m_RootX, retargeted.m_RootX, 0.0f);
    for (int g = 0; g < kGoalCount; ++g)
    {
        // The feet are goals 0 and 1 and get full weight because foot goals were asked for; the
        // others end at 0, goal 2 included. Transforms are compared from goal 2 on, because the
        // foot goal step may move the first two.
        EXPECT_EQ(g < 2 ? 1.0f : 0.0f, retargeted.m_GoalArray[g].m_WeightT) << g;
        if (g >= 2)
            ExpectNear(expected.m_GoalArray[g].m_X, retargeted.m_GoalArray[g].m_X, 0.0f);
    }
    for (uint32_t i = 0; i < kStandingNodeCount; ++i)
        ExpectNear(local->m_X[i], e.workspace->m_BodySkeletonPoseWs->m_X[i], 0.0f);

    EvaluateIKAndGoals(*e.constant, retargeted, *e.output, *e.workspace, false);
    ExpectNear(retargeted.m_GoalArray[0].m_X, e.Motion().m_PrevLeftFootX, 0.0f);
    ExpectNear(retargeted.m_GoalArray[1].m_X, e.Motion().m_PrevRightFootX, 0.0f);

    // The avatar pose: rig root at rootX; the human nodes land where the workspace's local pose
    // (its node 0 the body, in the frame rootX is in) puts them, whatever rootX is.
    const xform rootX(Point(1, 0, -2), TurnY(60), float4(1.0f));
    // Here local stops being the reference and becomes a snapshot of the workspace after IK. It
    // has to be taken before the next call, because it later shows that the call left the
    // workspace's local pose as it was.
    SkeletonPoseCopy(*e.workspace->m_BodySkeletonPoseWs, *local);
    HumanSkeletonToAvatarPose(*e.constant, *e.output->m_SkeletonPose, rootX, *e.workspace);
    ExpectNear(rootX, e.output->m_SkeletonPose->m_X[0], 0.0f);
    SkeletonPose* avatarGlobal = CreateSkeletonPose(*e.human->m_Skeleton, e.allocator);
    SkeletonPoseComputeGlobal(*e.human->m_Skeleton, *local, *global);
    SkeletonPoseComputeGlobal(*e.human->m_Skeleton, *e.output->m_SkeletonPose, *avatarGlobal);
    // Node 0 is left out on purpose: it holds rootX in the avatar pose and the body in the
    // workspace's pose, and the two differ.
    for (uint32_t i = 1; i < kStandingNodeCount; ++i)
    {
        ExpectNear(global->m_X[i], avatarGlobal->m_X[i], 1e-4f);
        // Direct children of the root need new local transforms that make up for the difference
        // between rootX and the body. Deeper nodes hang from parents that are already in place, so
        // their local transforms have to be exact copies.
        if (e.human->m_Skeleton->m_Node[i].m_ParentId != 0)
            ExpectNear(local->m_X[i], e.output->m_SkeletonPose->m_X[i], 0.0f);
    }
    for (uint32_t i = 0; i < kStandingNodeCount; ++i)
        ExpectNear(local->m_X[i], e.workspace->m_BodySkeletonPoseWs->m_X[i], 0.0f);     // the workspace stays for the next IK pass

    // The matrix form of the same pose.
    MatrixPose* matrices = CreateMatrixPose(*e.human->m_Skeleton, e.allocator);
    MatrixPose* reference = CreateMatrixPose(*e.human->m_Skeleton, e.allocator);
    HumanSkeletonToAvatarMatrixPose(*e.constant, *matrices, rootX, *e.workspace);
    // The reference is converted from the transform-form pose just checked, so both forms have to
    // agree without any tolerance.
    SkeletonPoseToMatrices(*e.output->m_SkeletonPose, *reference);
    for (uint32_t i = 0; i < kStandingNodeCount; ++i)
        for (int col = 0; col < 4; ++col)
            ExpectNear(reference->m_X[i].m_Col[col], matrices->m_X[i].m_Col[col], 0.0f);
}

TEST(AvatarStepTests, ALayeredPoseIsPlacedByItsOwnMassCentreOrByItsBaseLayers)
{
    // The layered pose bends the body (every muscle); the second pose, its base layer, stands with
    // the same root. With its own mass centre the layered pose places the hips alone; without it
    // the hips go where the base layer's mass centre puts them, while the other bones, the root
    // and the goals still follow the layered pose.
    struct Case
    {
        bool ownMassCenter;
        bool hipsFromBase;
    };
    for (const Case c : {Case{true, false}, Case{false, true}})
    {
        AvatarEvaluation e;
        HumanPose& layered = e.Pose();
        // The 0.3 keeps muscle 0 away from zero: it gets 0.4 * sin(0.3), about 0.118, instead of
        // standing still.
        for (int m = 0; m < kMuscleCount; ++m)
            layered.m_DoFArray[m] = 0.4f * std::sin(0.7f * float(m) + 0.3f);
        layered.m_RootX = xform(Point(0, 1.0f, 0), TurnY(10), float4(1.0f));
        layered.m_GoalArray[0].m_X.t = Point(-0.1f, -0.9f, 0.2f);
        // The base layer has to be in the second pose before the call, since the step reads the
        // mass centre from it when ownMassCenter is false and then overwrites it with the
        // retargeted pose.
        HumanPose base;
        base.m_RootX = layered.m_RootX;
        *e.output->m_SecondHumanPose = base;
        e.memory->m_AvatarX = xform(Point(0, 0, 1), TurnY(30), float4(1.0f));
        EvaluateRetargetAndFootGoals(*e.constant, e.input, *e.output, *e.memory, *e.workspace, c.ownMassCenter);

        SkeletonPose* alone = CreateSkeletonPose(*e.human->m_Skeleton, e.allocator);
        SkeletonPose* baseAlone = CreateSkeletonPose(*e.human->m_Skeleton, e.allocator);
        SkeletonPose* global = CreateSkeletonPose(*e.human->m_Skeleton, e.allocator);
        HumanPose work;
        HumanPoseToSkeletonPose(*e.human, base, nullptr, e.memory->m_AvatarX, work, *baseAlone, *global);
        // The order of these two calls matters: both write work and global, and the comparisons of
        // root and goal at the end need work to hold the layered pose's result. Only the local
        // poses are kept apart.
        HumanPoseToSkeletonPose(*e.human, layered, nullptr, e.memory->m_AvatarX, work, *alone, *global);
        const SkeletonPose& got = *e.workspace->m_BodySkeletonPoseWs;
        const int32_t hips = e.BoneNode(kHips);
        ASSERT_GT(Length3(baseAlone->m_X[hips].t - alone->m_X[hips].t), 0.01f);     // the choice shows
        ExpectNear((c.hipsFromBase ? baseAlone : alone)->m_X[hips], got.m_X[hips], 1e-5f);
        for (uint32_t i = 0; i < kStandingNodeCount; ++i)
            if (int32_t(i) != hips)
                ExpectNear(alone->m_X[i], got.m_X[i], 1e-5f);
        ExpectNear(work.m_RootX, e.output->m_SecondHumanPose->m_RootX, 0.0f);
        ExpectNear(work.m_GoalArray[0].m_X, e.output->m_SecondHumanPose->m_GoalArray[0].m_X, 0.0f);
    }
}

TEST(AvatarStepTests, AHumanBelowTheRigRootKeepsTheRigChainAboveIt)
{
    // The rig adds a root above the human's skeleton: human node k is rig node k + 1. The rig's
    // own transform of the human root stays; every human node lands where its global transform
    // is the workspace's under that chain.
    StandingAvatar standing;
    const Skeleton& humanSkeleton = *standing.human->m_Skeleton;
    const uint32_t count = humanSkeleton.m_Count + 1;
    Skeleton* rig = CreateSkeleton(standing.allocator, count, 0);
    rig->m_ID[0] = 7;
    for (uint32_t k = 0; k < humanSkeleton.m_Count; ++k)
    {
        // Parent indices move up by one with the nodes, so a root parent of -1 becomes 0, the
        // added rig root. The copied ids let a rig node be matched with its human node.
        rig->m_Node[k + 1].m_ParentId = humanSkeleton.m_Node[k].m_ParentId + 1;
        rig->m_ID[k + 1] = humanSkeleton.m_ID[k];
    }
    SkeletonPose* rest = CreateSkeletonPose(*rig, standing.allocator);
    // This root differs from the rootX used below, so an avatar pose that kept the rest pose's
    // first node would fail.
    rest->m_X[0] = xform(Point(5, 0, 0), TurnY(90), float4(1.0f));
    for (uint32_t k = 0; k < humanSkeleton.m_Count; ++k)
        rest->m_X[k + 1] = standing.human->m_SkeletonPose->m_X[k];
    rest->m_X[1].t = Point(0, 0.5f, 0);
    AvatarConstant* constant = CreateAvatarConstant(rig, rest, rest, standing.human, nullptr, -1, xform(), standing.allocator);
    // The checks below use the k to k + 1 mapping, so the test stops here if the human root was
    // not found at rig node 1.
    ASSERT_EQ(1, constant->m_HumanSkeletonIndexArray[0]);
    CountingAllocator heap;
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*constant, heap);
    AvatarOutput* output = CreateAvatarOutput(*constant, true, false, heap);
    SkeletonPose& human = *workspace->m_BodySkeletonPoseWs;
    SkeletonPoseCopy(*standing.human->m_SkeletonPose, human);
    human.m_X[3].q = TurnY(40);                                     // a bent pose

    const xform rootX(Point(0, 0, 2), TurnY(-30), float4(1.0f));
    // The body is given in the same frame as rootX, as the conversion expects: an offset of (0.1,
    // 0.9, 0.2) and a turn of 15 degrees, both relative to the avatar root.
    human.m_X[0] = XformMul(rootX, xform(Point(0.1f, 0.9f, 0.2f), TurnY(15), float4(1.0f)));   // the body
    HumanSkeletonToAvatarPose(*constant, *output->m_SkeletonPose, rootX, *workspace);
    SkeletonPose& avatar = *output->m_SkeletonPose;
    ExpectNear(rootX, avatar.m_X[0], 0.0f);
    ExpectNear(rest->m_X[1], avatar.m_X[1], 0.0f);
    SkeletonPose* avatarGlobal = CreateSkeletonPose(*rig, standing.allocator);
    SkeletonPose* humanGlobal = CreateSkeletonPose(humanSkeleton, standing.allocator);
    SkeletonPoseComputeGlobal(*rig, avatar, *avatarGlobal);
    SkeletonPoseComputeGlobal(humanSkeleton, human, *humanGlobal);
    // The human root is skipped because rig node 1 keeps its rest transform and not the body's.
    // The root's children take up the difference, so from k = 1 on the global transforms have to
    // match.
    for (uint32_t k = 1; k < humanSkeleton.m_Count; ++k)
        ExpectNear(humanGlobal->m_X[k], avatarGlobal->m_X[k + 1], 1e-4f);
    DestroyAvatarOutput(output, heap);
    DestroyAvatarWorkspace(workspace, heap);
}
}

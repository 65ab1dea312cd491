// Root motion against motions worked by hand: clips of dense curves sampled ten times a second
// over one second, whose frames hold exact translations and yaw rotations, so that the motion
// over a stretch of normalised time is the difference of its ends (plus the stop-to-start jump at
// a loop boundary) and the velocities are that motion over the clip seconds covered.
#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/ClipSampling.h"
#include "Runtime/kinetra/ClipTime.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/MuscleClipTransforms.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/RootMotion.h"
#include "Runtime/kinetra/TestFixtures/CountingAllocator.h"
#include "Runtime/kinetra/TestFixtures/DenseClipFixture.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
const int kRootFrames = 11;
const float kDegrees = 0.017453292f;
// Rotation vectors go through the fixed arcsine approximation of the pose math, up to about 1%
// low for small angles.
const float kRotationVectorError = 0.015f;

// A clip of dense curves, one per animator value given, frames at t = f / 10 for f = 0..10;
// start and stop values are the first and last frames.
struct DenseRootClip
{
    std::vector<std::function<float(float)>>   curves;
    std::vector<int>                            values;
    std::vector<float>                          samples;
    std::vector<ValueDelta>                     deltas;
    Clip                                        clip;
    ClipMuscleConstant                          constant;

    void Add(int animatorValue, std::function<float(float)> curve)
    {
        values.push_back(animatorValue);
        curves.push_back(std::move(curve));
    }
    void Build()
    {
        const uint32_t count = uint32_t(curves.size());
        for (int f = 0; f < kRootFrames; ++f)
            for (const auto& curve : curves)
                samples.push_back(curve(float(f) / 10.0f));
        deltas.resize(count);
        for (uint32_t c = 0; c < count; ++c)
        {
            deltas[c].m_Start = curves[c](0.0f);
            deltas[c].m_Stop = curves[c](1.0f);
            constant.m_IndexArray[size_t(values[c])] = int32_t(c);
        }
        SetDenseSamples(clip, samples, count, 10.0f);
        constant.m_Clip.Set(&clip);
        constant.m_ValueArrayDeltaCount = count;
        constant.m_ValueArrayDelta.Set(deltas.data());
        constant.m_StartTime = 0.0f;
        constant.m_StopTime = 1.0f;
    }
    ~DenseRootClip() { constant.m_Clip.Set(nullptr); }
};

// Yaw of 90 degrees a second after a constant pitch of 30 degrees: its twist about Y is the yaw.
float4 YawAfterPitch(float t)
{
    return QuatMul(AboutY(90.0f * kDegrees * t), AboutX(30.0f * kDegrees));
}

ClipTimeInput Input(float previous, float current, float speed = 1.0f)
{
    ClipTimeInput input;
    input.m_PreviousTime = previous;
    input.m_CurrentTime = current;
    input.m_Speed = speed;
    return input;
}

class RootMotionTest : public testing::Test
{
protected:
    void TearDown() override
    {
        DestroyClipMemory(m_Memory, m_Allocator);
        EXPECT_EQ(0u, m_Allocator.GetOutstanding());
    }
    ClipMemory* Memory(const DenseRootClip& clip)
    {
        m_Memory = CreateClipMemory(clip.clip, clip.curves.size(), m_Allocator);
        return m_Memory;
    }
    CountingAllocator   m_Allocator;
    ClipMemory*         m_Memory = nullptr;
};

TEST_F(RootMotionTest, ALoopingRootClipMovesAcrossItsLoopBoundary)
{
    // Root T.x = 10 t: from 0.9 to the stop 1 unit, from the start to 0.1 another: 2 units in
    // 0.2 clip seconds. Without the loop, 0.2 to 0.5 is 3 units in 0.3 seconds.
    DenseRootClip root;
    root.Add(kRootTIndex, [](float t) { return 10.0f * t; });
    root.Build();
    root.constant.m_LoopTime = true;
    ClipMemory& memory = *Memory(root);
    MotionOutput output;
    EvaluateGenericRootMotion(root.constant, Input(0.9f, 1.1f), output, memory);
    EXPECT_NEAR(0.2f, output.m_DeltaTime, 1e-6f);
    ExpectNear3(float4(10.0f, 0.0f, 0.0f, 0.0f), output.m_Velocity, 1e-4f);
    ExpectNear3(float4(0.0f), output.m_AngularVelocity);
    EXPECT_NEAR(1.0f, output.m_MotionX.t.x, 1e-5f);
    EXPECT_NEAR(0.0f, output.m_MotionStartX.t.x, 1e-6f);
    EXPECT_NEAR(10.0f, output.m_MotionStopX.t.x, 1e-6f);

    // Two boundaries: 0.9 to 2.1 is 1 + 10 + 1 units.
    EvaluateGenericRootMotion(root.constant, Input(0.9f, 2.1f), output, memory);
    EXPECT_NEAR(12.0f / 1.2f, output.m_Velocity.x, 1e-3f);

    root.constant.m_LoopTime = false;
    EvaluateGenericRootMotion(root.constant, Input(0.2f, 0.5f), output, memory);
    EXPECT_NEAR(0.3f, output.m_DeltaTime, 1e-6f);
    ExpectNear3(float4(10.0f, 0.0f, 0.0f, 0.0f), output.m_Velocity, 1e-4f);
}

TEST_F(RootMotionTest, ARootRotationIsReducedToItsYaw)
{
    // 9 degrees of yaw from 0.9 to the stop and 9 from the start to 0.1: 18 degrees in 0.2 s.
    DenseRootClip root;
    for (int c = 0; c < 4; ++c)
        root.Add(kRootQIndex + c, [c](float t) { const float4 q = YawAfterPitch(t); return (&q.x)[c]; });
    root.Build();
    root.constant.m_LoopTime = true;
    ClipMemory& memory = *Memory(root);
    MotionOutput output;
    EvaluateGenericRootMotion(root.constant, Input(0.9f, 1.1f), output, memory);
    ExpectNear3(float4(0.0f, 18.0f * kDegrees / 0.2f, 0.0f, 0.0f), output.m_AngularVelocity, kRotationVectorError * 18.0f * kDegrees / 0.2f);
    EXPECT_LT(output.m_AngularVelocity.y, 18.0f * kDegrees / 0.2f);
    ExpectNear3(float4(0.0f), output.m_Velocity);
    ExpectNear4(AboutY(9.0f * kDegrees), output.m_MotionX.q);

    // With the loop's orientation blended, the root turns not at all.
    root.constant.m_LoopBlendOrientation = true;
    EvaluateGenericRootMotion(root.constant, Input(0.9f, 1.1f), output, memory);
    ExpectNear3(float4(0.0f), output.m_AngularVelocity);
}

TEST_F(RootMotionTest, MotionCurvesAreFollowedAsTheyAre)
{
    DenseRootClip motion;
    motion.Add(kMotionTIndex + 2, [](float t) { return -4.0f * t; });
    motion.Add(kMotionTIndex + 1, [](float t) { return 2.0f * t; });
    motion.Build();
    ClipMemory& memory = *Memory(motion);
    MotionOutput output;
    EvaluateGenericRootMotion(motion.constant, Input(0.25f, 0.75f, 2.0f), output, memory);
    EXPECT_NEAR(0.25f, output.m_DeltaTime, 1e-6f);    // half the clip at twice the speed
    ExpectNear3(float4(0.0f, 1.0f / 0.25f, -2.0f / 0.25f, 0.0f), output.m_Velocity, 1e-4f);
}

TEST_F(RootMotionTest, NoCurvesOrNoSpeedGiveNoMotion)
{
    DenseRootClip none;
    none.Add(kMuscleValueIndex, [](float t) { return t; });
    none.Build();
    ClipMemory& memory = *Memory(none);
    MotionOutput output;
    output.m_DeltaTime = 0.7f;
    output.m_Velocity = float4(1.0f);
    output.m_MotionX.t = float4(3.0f);
    EvaluateGenericRootMotion(none.constant, Input(0.1f, 0.5f), output, memory);
    EXPECT_EQ(0.7f, output.m_DeltaTime);
    ExpectNear4(float4(0.0f), output.m_Velocity, 0.0f);
    ExpectXformNear(xform(), output.m_MotionX, 0.0f);

    DenseRootClip root;
    root.Add(kRootTIndex, [](float t) { return 10.0f * t; });
    root.Build();
    ClipMemory* rootMemory = CreateClipMemory(root.clip, 1, m_Allocator);
    EvaluateGenericRootMotion(root.constant, Input(0.1f, 0.5f, 0.0f), output, *rootMemory);
    EXPECT_EQ(0.0f, output.m_DeltaTime);
    ExpectNear4(float4(0.0f), output.m_Velocity, 0.0f);
    ExpectNear4(float4(0.0f), output.m_AngularVelocity, 0.0f);
    DestroyClipMemory(rootMemory, m_Allocator);
}

// A walking humanoid: its root moves 2 units forward over the clip at height 1, the left foot
// goal stays at (-0.1, -0.95, 0.3) and the right at (0.2, -0.95, 0.3) from the root.
struct WalkClip : DenseRootClip
{
    WalkClip()
    {
        Add(kRootTIndex + 1, [](float) { return 1.0f; });
        Add(kRootTIndex + 2, [](float t) { return 2.0f * t; });
        const float feet[2][3] = {{-0.1f, -0.95f, 0.3f}, {0.2f, -0.95f, 0.3f}};
        for (int g = 0; g < 2; ++g)
            for (int c = 0; c < 3; ++c)
                Add(kGoalValueIndex + 7 * g + c, [v = feet[g][c]](float) { return v; });
        Build();
        constant.m_StartX.t = float4(0.0f, 1.0f, 0.0f, 0.0f);
        constant.m_DeltaPose.m_RootX.t = float4(0.0f, 0.0f, -2.0f, 0.0f);     // start relative to stop
    }
};

// The walk with its memory and sampled values; Walk evaluates it from previous to current
// normalised time (clip time = normalised, looped) with the input changed by adjust.
class HumanoidWalkTest : public RootMotionTest
{
protected:
    void SetUp() override
    {
        m_Memory = CreateClipMemory(m_Walk.clip, m_Walk.curves.size(), m_Allocator);
        m_Values = CreateClipOutput(m_Walk.clip, m_Allocator);
    }
    void TearDown() override
    {
        DestroyClipOutput(m_Values, m_Allocator);
        RootMotionTest::TearDown();
    }
    template<class Adjust>
    void Walk(Adjust adjust, float previous = 0.25f, float current = 0.75f)     { Walk(m_Output, adjust, previous, current); }
    template<class Adjust>
    void Walk(MotionOutput& output, Adjust adjust, float previous = 0.25f, float current = 0.75f)
    {
        ClipTimeInput input = Input(previous, current);
        adjust(input);
        SampleClipPreviousTransforms(output, m_Walk.constant, input, *m_Memory);
        EvaluateClip(m_Walk.clip, current - std::floor(current), *m_Memory, *m_Values);
        EvaluateHumanoidClip(m_Walk.constant, input, m_Values->m_Values, output, m_Pose, *m_Memory);
    }
    static void Plain(ClipTimeInput&)               {}

    WalkClip        m_Walk;
    ClipOutput*     m_Values = nullptr;
    MotionOutput    m_Output;
    HumanPose       m_Pose;
};

TEST_F(HumanoidWalkTest, AHumanoidClipMovesItsRootAndReportsItsFeetRelativeToTheMotion)
{
    Walk(Plain);
    EXPECT_NEAR(0.5f, m_Output.m_DeltaTime, 1e-6f);
    ExpectNear3(float4(0.0f, 0.0f, 2.0f, 0.0f), m_Output.m_Velocity, 1e-4f);
    ExpectNear3(float4(0.0f, 0.0f, 1.5f, 0.0f), m_Output.m_MotionX.t);    // the root at height 0 (original y kept at level 0)
    ExpectNear3(float4(0.0f, 1.0f, 0.0f, 0.0f), m_Pose.m_RootX.t);
    ExpectNear3(float4(-0.1f, 0.05f, 0.3f, 0.0f), m_Pose.m_GoalArray[0].m_X.t);
    ExpectNear3(float4(-0.1f, 0.05f, 0.3f, 0.0f), m_Output.m_PrevLeftFootX.t);
    ExpectNear3(float4(0.2f, 0.05f, 0.3f, 0.0f), m_Output.m_PrevRightFootX.t);
    EXPECT_EQ(1.0f, m_Output.m_PivotFactor);
    // A foot planted on the root moves with the motion: 1 unit in 0.5 s.
    EXPECT_NEAR(2.0f, m_Output.m_LeftFootSpeedT, 1e-4f);
    EXPECT_NEAR(0.0f, m_Output.m_LeftFootSpeedQ, 1e-4f);
    // The target at the loop's end: 0.5 units ahead of the current motion.
    ExpectNear3(float4(0.0f, 0.0f, 0.5f, 0.0f), m_Output.m_TargetX.t);

    // Over the loop boundary the motion goes on at the same speed.
    m_Walk.constant.m_LoopTime = true;
    Walk(Plain, 0.9f, 1.1f);
    ExpectNear3(float4(0.0f, 0.0f, 2.0f, 0.0f), m_Output.m_Velocity, 1e-3f);
}

TEST_F(HumanoidWalkTest, AMirroredHumanoidClipExchangesItsFeet)
{
    Walk([](ClipTimeInput& input) { input.m_Mirror = true; });
    // Each foot the other's, reflected through x = 0 and turned half way about Y.
    ExpectNear3(float4(-0.2f, 0.05f, 0.3f, 0.0f), m_Output.m_PrevLeftFootX.t);
    ExpectNear3(float4(0.1f, 0.05f, 0.3f, 0.0f), m_Output.m_PrevRightFootX.t);
    ExpectNear4(float4(0.0f, 1.0f, 0.0f, 0.0f), m_Output.m_PrevLeftFootX.q);
    ExpectNear3(float4(0.0f, 0.0f, 2.0f, 0.0f), m_Output.m_Velocity, 1e-4f);
}

TEST_F(HumanoidWalkTest, AHumanoidMotionTakesItsHeightFromTheFeetAndDropsBlendedParts)
{
    m_Walk.constant.m_LeftFootStartX.t = float4(-0.1f, -0.95f, 0.3f, 0.0f);
    m_Walk.constant.m_RightFootStartX.t = float4(0.2f, -0.95f, 0.3f, 0.0f);
    // Without the original height kept, the motion runs at the feet (0.05) and the root 0.95
    // above it; without height from the feet the motion runs at the root.
    m_Walk.constant.m_KeepOriginalPositionY = false;
    m_Walk.constant.m_HeightFromFeet = true;
    Walk(Plain);
    EXPECT_NEAR(0.95f, m_Pose.m_RootX.t.y, 1e-5f);
    EXPECT_NEAR(0.05f, m_Output.m_MotionX.t.y, 1e-5f);
    m_Walk.constant.m_HeightFromFeet = false;
    Walk(Plain);
    EXPECT_NEAR(0.0f, m_Pose.m_RootX.t.y, 1e-5f);
    EXPECT_NEAR(1.0f, m_Output.m_MotionX.t.y, 1e-5f);

    // A loop whose horizontal position is blended bakes it into the pose: no pivot, no velocity.
    m_Walk.constant.m_HeightFromFeet = false;
    m_Walk.constant.m_LoopBlendPositionXZ = true;
    Walk(Plain);
    EXPECT_EQ(0.0f, m_Output.m_PivotFactor);
    ExpectNear3(float4(0.0f), m_Output.m_Velocity);
    EXPECT_NEAR(1.5f, m_Pose.m_RootX.t.z, 1e-5f);
}

TEST_F(HumanoidWalkTest, ABlendedLoopAddsItsShareOfTheStartToStopDifference)
{
    // The delta pose's muscle 0 (0.4) at normalised 0.75, and its left foot goal (0, 0, 0.2) at
    // the previous 0.25 onto the previous foot: 0.3 and 0.05 further.
    m_Walk.constant.m_LoopTime = true;
    m_Walk.constant.m_LoopBlend = true;
    m_Walk.constant.m_DeltaPose.m_DoFArray[0] = 0.4f;
    m_Walk.constant.m_DeltaPose.m_GoalArray[0].m_X.t = float4(0.0f, 0.0f, 0.2f, 0.0f);
    Walk(Plain);
    EXPECT_NEAR(0.3f, m_Pose.m_DoFArray[0], 1e-6f);
    ExpectNear3(float4(-0.1f, 0.05f, 0.35f, 0.0f), m_Output.m_PrevLeftFootX.t);
    ExpectNear3(float4(0.0f, 0.0f, 2.0f, 0.0f), m_Output.m_Velocity, 1e-4f);
}

TEST_F(HumanoidWalkTest, AFootTargetIsMatchedAtItsTimeAndMirroredToTheOtherFoot)
{
    // Target at normalised 0.5: the motion there is 0.5 behind the current one, the root 1 above
    // it and the left foot goal (-0.1, -0.95, 0.3) from the root: (-0.1, 0.05, -0.2).
    Walk([](ClipTimeInput& input) {
        input.m_TargetIndex = 2;
        input.m_TargetTime = 0.5f;
    });
    ExpectNear3(float4(-0.1f, 0.05f, -0.2f, 0.0f), m_Output.m_TargetX.t);
    ExpectNear4(QuatIdentity(), m_Output.m_TargetX.q);
    // Mirrored, the left foot's target is the right foot's goal reflected and turned about Y.
    Walk([](ClipTimeInput& input) {
        input.m_TargetIndex = 2;
        input.m_TargetTime = 0.5f;
        input.m_Mirror = true;
    });
    ExpectNear3(float4(-0.2f, 0.05f, -0.2f, 0.0f), m_Output.m_TargetX.t);
    ExpectNear4(float4(0.0f, 1.0f, 0.0f, 0.0f), m_Output.m_TargetX.q);
}

TEST_F(RootMotionTest, MotionsOverALoopBoundarySumAndBlend)
{
    // Two looping root clips moving 10 and 30 units a second, both from 0.9 to 1.1: half of each
    // moves 20 a second; a quarter of the way from the first to the second 15.
    DenseRootClip slow, fast;
    slow.Add(kRootTIndex, [](float t) { return 10.0f * t; });
    fast.Add(kRootTIndex, [](float t) { return 30.0f * t; });
    slow.Build();
    fast.Build();
    slow.constant.m_LoopTime = fast.constant.m_LoopTime = true;
    ClipMemory* slowMemory = CreateClipMemory(slow.clip, 1, m_Allocator);
    ClipMemory* fastMemory = CreateClipMemory(fast.clip, 1, m_Allocator);
    MotionOutput a, b;
    EvaluateGenericRootMotion(slow.constant, Input(0.9f, 1.1f), a, *slowMemory);
    EvaluateGenericRootMotion(fast.constant, Input(0.9f, 1.1f), b, *fastMemory);
    MotionOutput sum;
    sum.m_MotionX.q = sum.m_MotionStartX.q = sum.m_MotionStopX.q = float4(0.0f);
    const HumanPoseMask none;
    MotionOutputAccumulate(sum, a, 0.5f, true, false, none);
    MotionOutputAccumulate(sum, b, 0.5f, true, false, none);
    MotionOutputFinishSum(sum, true, false, none, 1.0f);
    ExpectNear3(float4(20.0f, 0.0f, 0.0f, 0.0f), sum.m_Velocity, 1e-3f);
    EXPECT_NEAR(2.0f, sum.m_MotionX.t.x, 1e-5f);            // halfway between 1 and 3 at 0.1
    ExpectNear4(QuatIdentity(), sum.m_MotionX.q);
    MotionOutputBlend(a, b, 0.25f, true, false, none);
    ExpectNear3(float4(15.0f, 0.0f, 0.0f, 0.0f), a.m_Velocity, 1e-3f);
    DestroyClipMemory(slowMemory, m_Allocator);
    DestroyClipMemory(fastMemory, m_Allocator);
}

TEST_F(HumanoidWalkTest, HumanoidMotionsOverALoopBoundarySum)
{
    // A walk and its mirror over the boundary: the same forward speed, the left foot
    // halfway between the walk's and the mirrored one's.
    m_Walk.constant.m_LoopTime = true;
    MotionOutput straight, mirrored;
    Walk(straight, Plain, 0.9f, 1.1f);
    Walk(mirrored, [](ClipTimeInput& input) { input.m_Mirror = true; }, 0.9f, 1.1f);
    HumanPoseMask feet;
    feet.Set(kMaskRootIndex, true);
    feet.Set(kMaskGoalStartIndex, true);
    MotionOutput both;
    both.m_PrevRootX.q = both.m_TargetX.q = both.m_PrevLeftFootX.q = float4(0.0f);
    MotionOutputAccumulate(both, straight, 0.5f, false, true, feet);
    MotionOutputAccumulate(both, mirrored, 0.5f, false, true, feet);
    MotionOutputFinishSum(both, false, true, feet, 1.0f);
    ExpectNear3(float4(0.0f, 0.0f, 2.0f, 0.0f), both.m_Velocity, 1e-3f);
    EXPECT_NEAR(0.5f * (straight.m_PrevLeftFootX.t.x + mirrored.m_PrevLeftFootX.t.x), both.m_PrevLeftFootX.t.x, 1e-6f);
    EXPECT_NEAR(-0.15f, both.m_PrevLeftFootX.t.x, 1e-5f);  // (-0.1 + -0.2) / 2
}

TEST(MotionOutputBlending, TwoQuarterWeightsFinishWithHalfAnIdentityRotation)
{
    // Rotations Y90 and Y-90 at 0.25 each sum to (0, 0, 0, 0.3536); finishing with W = 0.5 adds
    // (0, 0, 0, 0.5) and normalises to the identity. Velocities sum to 0.25 (2 + 6) = 2.
    MotionOutput a, b, sum;
    a.m_MotionX.q = AboutY(90.0f * kDegrees);
    b.m_MotionX.q = AboutY(-90.0f * kDegrees);
    a.m_MotionStartX.q = b.m_MotionStartX.q = AboutY(90.0f * kDegrees);
    a.m_Velocity = float4(2.0f, 0.0f, 0.0f, 0.0f);
    b.m_Velocity = float4(6.0f, 0.0f, 0.0f, 0.0f);
    a.m_GravityWeight = 1.0f;
    b.m_GravityWeight = 0.0f;
    sum.m_MotionX.q = sum.m_MotionStartX.q = sum.m_MotionStopX.q = float4(0.0f);
    HumanPoseMask mask;
    MotionOutputAccumulate(sum, a, 0.25f, true, false, mask);
    MotionOutputAccumulate(sum, b, 0.25f, true, false, mask);
    ExpectNear4(float4(0.0f, 0.0f, 0.0f, 0.35355339f), sum.m_MotionX.q);
    MotionOutputFinishSum(sum, true, false, mask, 0.5f);
    ExpectNear4(QuatIdentity(), sum.m_MotionX.q);
    // (0, 0.3536, 0, 0.3536) + (0, 0, 0, 0.5), normalised (python3: n([0, 0.35355, 0, 0.85355])).
    ExpectNear4(float4(0.0f, 0.38268343f, 0.0f, 0.92387953f), sum.m_MotionStartX.q);
    ExpectNear3(float4(2.0f, 0.0f, 0.0f, 0.0f), sum.m_Velocity);
    EXPECT_NEAR(0.5f, sum.m_GravityWeight, 1e-6f);      // 0.25 / 0.5
}

TEST(MotionOutputBlending, BlendsLerpAndCopyTheSelectedParts)
{
    MotionOutput a, b;
    a.m_Velocity = float4(0.0f, 0.0f, 2.0f, 0.0f);
    b.m_Velocity = float4(0.0f, 0.0f, 6.0f, 0.0f);
    b.m_MotionX.q = AboutY(90.0f * kDegrees);
    b.m_PrevLeftFootX.t = float4(1.0f, 0.0f, 0.0f, 0.0f);
    a.m_LeftFootSpeedT = 3.0f;
    b.m_LeftFootSpeedT = 1.0f;
    HumanPoseMask mask;
    mask.Set(kMaskRootIndex, true);
    mask.Set(kMaskGoalStartIndex, true);
    MotionOutput blended = a;
    MotionOutputBlend(blended, b, 0.25f, true, true, mask);
    EXPECT_NEAR(3.0f, blended.m_Velocity.z, 1e-6f);
    ExpectNear4(Normalize4(float4(0.0f, 0.25f * 0.70710678f, 0.0f, 0.75f + 0.25f * 0.70710678f)), blended.m_MotionX.q);
    EXPECT_NEAR(0.25f, blended.m_PrevLeftFootX.t.x, 1e-6f);
    EXPECT_EQ(3.0f, blended.m_LeftFootSpeedT);

    MotionOutput untouched = a;
    MotionOutputBlend(untouched, b, 0.5f, false, false, mask);
    EXPECT_EQ(2.0f, untouched.m_Velocity.z);
    MotionOutput copied = a;
    MotionOutputBlend(copied, b, 1.0f, false, true, HumanPoseMask());
    EXPECT_EQ(2.0f, copied.m_Velocity.z);               // no root bit: the velocities stay
    EXPECT_EQ(1.0f, copied.m_LeftFootSpeedT);
    EXPECT_EQ(0.0f, copied.m_PrevLeftFootX.t.x);
}

// The seconds the velocities cover go with them: a copy takes them, a sum averages them by weight,
// a blend moves them by the weight; without the root they stay.
TEST(MotionOutputBlending, TheDeltaTimeGoesWithTheVelocities)
{
    MotionOutput a, b;
    a.m_DeltaTime = 0.1f;
    b.m_DeltaTime = 0.3f;
    const HumanPoseMask none;
    MotionOutput copied;
    CopyMotionOutput(copied, b, true, false, none);
    EXPECT_EQ(0.3f, copied.m_DeltaTime);
    MotionOutput sum;
    sum.m_MotionX.q = sum.m_MotionStartX.q = sum.m_MotionStopX.q = float4(0.0f);
    MotionOutputAccumulate(sum, a, 0.25f, true, false, none);
    MotionOutputAccumulate(sum, b, 0.25f, true, false, none);
    MotionOutputFinishSum(sum, true, false, none, 0.5f);
    EXPECT_NEAR(0.2f, sum.m_DeltaTime, 1e-6f);           // (0.025 + 0.075) / 0.5
    MotionOutput blended = a;
    MotionOutputBlend(blended, b, 0.25f, true, false, none);
    EXPECT_NEAR(0.15f, blended.m_DeltaTime, 1e-6f);      // 0.1 + 0.25 (0.3 - 0.1)
    MotionOutput untouched = a;
    MotionOutputBlend(untouched, b, 0.5f, false, false, none);
    EXPECT_EQ(0.1f, untouched.m_DeltaTime);
}

TEST(MotionOutputVelocities, DeltasAndVelocitiesConvertBothWays)
{
    MotionOutput output;
    output.m_DeltaTime = 0.5f;
    MotionOutputSetVelocities(output, xform(float4(1.0f, 2.0f, 0.0f, 0.0f), AboutY(0.25f), float4(1.0f)));
    ExpectNear3(float4(2.0f, 4.0f, 0.0f, 0.0f), output.m_Velocity);
    ExpectNear3(float4(0.0f, 0.5f, 0.0f, 0.0f), output.m_AngularVelocity, kRotationVectorError * 0.5f);
    const xform delta = MotionOutputDeltaX(output);
    ExpectNear3(float4(1.0f, 2.0f, 0.0f, 0.0f), delta.t);
    ExpectNear4(AboutY(0.25f), delta.q, kRotationVectorError * 0.25f);
    output.m_DeltaTime = 0.0f;
    MotionOutputSetVelocity(output, float4(5.0f));
    ExpectNear4(float4(0.0f), output.m_Velocity, 0.0f);
}
}

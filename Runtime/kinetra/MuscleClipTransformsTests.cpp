// The transforms and the human pose of a small clip whose values are worked by hand: dense curves
// interpolated between two frames one second apart, constants as stored, a rotation without its
// w curve normalised from w = 1 (python3: (0, 0.6, 0, 1) / math.sqrt(1.36)).
#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/ClipSampling.h"
#include "Runtime/kinetra/ClipTime.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/MotionOutput.h"
#include "Runtime/kinetra/MuscleClipTransforms.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/TestFixtures/CountingAllocator.h"
#include "Runtime/kinetra/TestFixtures/DenseClipFixture.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// Dense curves: motion T.x 0 -> 2, left-foot goal T.y 1 -> 3, muscle 0 from 0.5 -> -0.5 over
// [0, 1]; constants: root T.x 1, root T.y 2, root Q.y 0.6. Each curve starts at 10 c and stops at
// 10 c + 1 for its start and stop values.
class MuscleClipTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Samples are stored frame by frame: the first three are the curves at 0 s, the last three
        // the same curves at 1 s.
        m_Samples = {0.0f, 1.0f, 0.5f, 2.0f, 3.0f, -0.5f};
        m_Constants = {1.0f, 2.0f, 0.6f};
        SetDenseSamples(m_Clip, m_Samples, 3, 1.0f);
        m_Clip.m_ConstantClip.m_CurveCount = 3;
        // The clip points into the vector's storage, so m_Constants must not be resized or
        // reassigned while the clip is in use.
        m_Clip.m_ConstantClip.m_Data.Set(m_Constants.data());
        m_Constant.m_Clip.Set(&m_Clip);
        m_Constant.m_StartTime = 0.0f;
        m_Constant.m_StopTime = 1.0f;
        // The position in this list is the curve number: 0 to 2 are the dense curves, and 3 to 5
        // the constants, which are numbered after them. Values not listed here count as having no
        // curve in the tests below.
        const int values[] = {kMotionTIndex, kGoalValueIndex + 1, kMuscleValueIndex, kRootTIndex, kRootTIndex + 1, kRootQIndex + 1};
        for (int curve = 0; curve < 6; ++curve)
        {
            m_Constant.m_IndexArray[size_t(values[curve])] = curve;
            m_Deltas[curve].m_Start = 10.0f * float(curve);
            m_Deltas[curve].m_Stop = 10.0f * float(curve) + 1.0f;
        }
        m_Constant.m_ValueArrayDeltaCount = 6;
        m_Constant.m_ValueArrayDelta.Set(m_Deltas);
        // Made once the clip is filled in; 6 covers the three dense and the three constant curves.
        m_Memory = CreateClipMemory(m_Clip, 6, m_Allocator);
    }
    void TearDown() override
    {
        // The memory goes back to the allocator it came from. The clip is a member of the fixture,
        // so the constant just drops its pointer.
        DestroyClipMemory(m_Memory, m_Allocator);
        m_Constant.m_Clip.Set(nullptr);
    }

    CountingAllocator   m_Allocator;
    // Declared ahead of the clip and the constant that point at this data, so it is destroyed
    // after them.
    std::vector<float>  m_Samples, m_Constants;
    ValueDelta          m_Deltas[6];
    Clip                m_Clip;
    ClipMuscleConstant  m_Constant;
    ClipMemory*         m_Memory = nullptr;
};

const float4 kRootRotation(0.0f, 0.51449576f, 0.0f, 0.85749293f);

TEST_F(MuscleClipTest, TransformsAreSampledWithMissingCurvesAsZeroAndWAsOne)
{
    // Halfway between the frames motion T.x is 0 + 0.5 * 2 = 1, and with no rotation curves the
    // rotation is the identity.
    ExpectXformNear(xform(float4(1.0f, 0.0f, 0.0f, 0.0f), QuatIdentity(), float4(1.0f)), GetClipMotionX(m_Constant, *m_Memory, 0.5f));
    ExpectXformNear(xform(float4(1.0f, 2.0f, 0.0f, 0.0f), kRootRotation, float4(1.0f)), GetClipRootX(m_Constant, *m_Memory, 0.5f));
    // At a quarter of the way T.y is 1 + 0.25 * 2 = 1.5. Goal 1 has no curves, so the next check
    // expects a default transform.
    ExpectXformNear(xform(float4(0.0f, 1.5f, 0.0f, 0.0f), QuatIdentity(), float4(1.0f)), GetClipGoalX(m_Constant, *m_Memory, 0.25f, 0));
    ExpectXformNear(xform(), GetClipGoalX(m_Constant, *m_Memory, 0.25f, 1));
    EXPECT_EQ(0.0f, GetClipRootX(m_Constant, *m_Memory, 0.5f).t.w);
}

TEST_F(MuscleClipTest, StartAndStopTransformsComeFromTheStartAndStopValues)
{
    // Root T from curves 3 and 4, root Q.y from curve 5: start (30, 40), Q.y 50; stop (31, 41), Q.y 51.
    ExpectXformNear(xform(float4(0.0f), QuatIdentity(), float4(1.0f)), GetClipMotionStartX(m_Constant));
    ExpectXformNear(xform(float4(1.0f, 0.0f, 0.0f, 0.0f), QuatIdentity(), float4(1.0f)), GetClipMotionStopX(m_Constant));
    const xform rootStart = GetClipRootStartX(m_Constant);
    ExpectNear3(float4(30.0f, 40.0f, 0.0f, 0.0f), rootStart.t);
    // Q.y starts at 50 and the missing w counts as 1, so the length is sqrt(50 * 50 + 1) =
    // sqrt(2501).
    ExpectNear4(float4(0.0f, 50.0f / std::sqrt(2501.0f), 0.0f, 1.0f / std::sqrt(2501.0f)), rootStart.q);
    ExpectNear3(float4(31.0f, 41.0f, 0.0f, 0.0f), GetClipRootStopX(m_Constant).t);
}

TEST_F(MuscleClipTest, APoseIsFilledFromSampledOrStartValues)
{
    ClipOutput* output = CreateClipOutput(m_Clip, m_Allocator);
    EvaluateClip(m_Clip, 0.5f, *m_Memory, *output);
    HumanPose pose;
    // The two weights must survive the fill, as no clip value is written to them. Muscle 1 has no
    // curve but is part of the fill, so its 9 must be replaced by 0.
    pose.m_GoalArray[0].m_WeightT = 0.75f;
    pose.m_LookAtWeight = float4(0.5f);
    pose.m_DoFArray[1] = 9.0f;
    HumanPoseFromClipValues(m_Constant, output->m_Values, pose);
    ExpectXformNear(xform(float4(1.0f, 2.0f, 0.0f, 0.0f), kRootRotation, float4(1.0f)), pose.m_RootX);
    ExpectNear3(float4(0.0f, 2.0f, 0.0f, 0.0f), pose.m_GoalArray[0].m_X.t);
    // Muscle 0 runs from 0.5 to -0.5 and crosses 0 at the middle.
    EXPECT_FLOAT_EQ(0.0f, pose.m_DoFArray[0]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[1]);
    EXPECT_EQ(0.75f, pose.m_GoalArray[0].m_WeightT);
    EXPECT_EQ(0.5f, pose.m_LookAtWeight.x);
    ExpectNear4(float4(0.0f), pose.m_TDoFArray[6], 0.0f);

    // Refills the same pose. The start value is ten times the curve number: goal T.y is curve 1,
    // muscle 0 curve 2 and root T.x curve 3.
    HumanPoseFromStartValues(m_Constant, pose);
    EXPECT_EQ(10.0f, pose.m_GoalArray[0].m_X.t.y);
    EXPECT_EQ(20.0f, pose.m_DoFArray[0]);
    EXPECT_EQ(30.0f, pose.m_RootX.t.x);
    DestroyClipOutput(output, m_Allocator);
}

TEST_F(MuscleClipTest, PreviousTransformsAreTakenAtThePreviousClipTime)
{
    // Stop 2, loop: previous normalised 1.25 is clip time 0.5.
    m_Constant.m_StopTime = 2.0f;
    m_Constant.m_LoopTime = true;
    ClipTimeInput input;
    input.m_PreviousTime = 1.25f;
    // Differs from the previous time so that a mix-up shows: 1.3 would be clip time 0.6 and a
    // motion T.x of 1.2 instead of 1.
    input.m_CurrentTime = 1.3f;
    MotionOutput output;
    SampleClipPreviousTransforms(output, m_Constant, input, *m_Memory);
    ExpectNear3(float4(1.0f, 0.0f, 0.0f, 0.0f), output.m_PrevMotionX.t);
    ExpectNear3(float4(1.0f, 2.0f, 0.0f, 0.0f), output.m_PrevRootX.t);
    ExpectNear3(float4(0.0f, 2.0f, 0.0f, 0.0f), output.m_PrevLeftFootX.t);
    ExpectXformNear(xform(), output.m_PrevRightFootX);
}
}

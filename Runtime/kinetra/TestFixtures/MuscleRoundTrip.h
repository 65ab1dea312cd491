#pragma once

#include "Runtime/kinetra/BoneMuscles.h"
#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/HumanPose.h"

#include <gtest/gtest.h>

// Sets every body muscle and finger value of a human pose onto the human's skeleton pose and
// measures them back, for muscles at -1, 0, 0.5 and 1 (every other muscle at minus half that).
namespace kinetra_test
{
inline void ExpectMusclesRoundTrip(const kinetra::Human& human, kinetra::SkeletonPose& local, float tolerance)
{
    using namespace kinetra;
    for (float value : {-1.0f, 0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(value);
        HumanPose pose;
        for (int m = 0; m < kMuscleCount; ++m)
            pose.m_DoFArray[m] = m % 2 == 0 ? value : -0.5f * value;
        for (int f = 0; f < kHandDoFCount; ++f)
        {
            pose.m_LeftHandPose.m_DoFArray[f] = value;
            pose.m_RightHandPose.m_DoFArray[f] = -0.5f * value;
        }
        HumanSetAllBoneMuscles(human, pose, local);
        HumanPose measured;
        HumanGetAllBoneMuscles(human, local, measured);
        for (int m = 0; m < kMuscleCount; ++m)
            EXPECT_NEAR(pose.m_DoFArray[m], measured.m_DoFArray[m], tolerance) << GetMuscleName(m);
        for (int f = 0; f < kHandDoFCount; ++f)
        {
            EXPECT_NEAR(pose.m_LeftHandPose.m_DoFArray[f], measured.m_LeftHandPose.m_DoFArray[f], tolerance) << "left " << f;
            EXPECT_NEAR(pose.m_RightHandPose.m_DoFArray[f], measured.m_RightHandPose.m_DoFArray[f], tolerance) << "right " << f;
        }
    }
}
}

/*
 * Compares two animation records member by member and reports differences through gtest, with
 * exact equality and no tolerance. ExpectHumansEqual is the widest check: it goes through the
 * skeleton, pose and transform comparisons, which end in ExpectFloat4Equal for their vectors.
 * Array lengths and null states are asserted before the arrays or pointers behind them are read. A
 * failed ASSERT leaves just the helper it stands in, so a caller carries on with its next
 * comparison.
 */
#pragma once

#include "Runtime/kinetra/Human.h"

#include <gtest/gtest.h>

// Field-by-field equality of the animation core's records, for tests.
namespace kinetra_test
{
using kinetra::float4;
using kinetra::Skeleton;
using kinetra::SkeletonPose;
using kinetra::Axes;

// Exact float comparison: 0 and -0 count as equal, while a NaN lane fails even against the same
// NaN.
inline void ExpectFloat4Equal(const float4& a, const float4& b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.w, b.w);
}

inline void ExpectSkeletonsEqual(const Skeleton& a, const Skeleton& b)
{
    // The loop below indexes both node arrays by a's count, so a mismatch has to return here;
    // otherwise the shorter array would be read past its end.
    ASSERT_EQ(a.m_Count, b.m_Count);
    for (uint32_t i = 0; i < a.m_Count; ++i)
    {
        EXPECT_EQ(a.m_Node[i].m_ParentId, b.m_Node[i].m_ParentId) << i;
        EXPECT_EQ(a.m_Node[i].m_AxesId, b.m_Node[i].m_AxesId) << i;
        EXPECT_EQ(a.m_ID[i], b.m_ID[i]) << i;
    }
    ASSERT_EQ(a.m_AxesCount, b.m_AxesCount);
    for (uint32_t i = 0; i < a.m_AxesCount; ++i)
    {
        const Axes& x = a.m_AxesArray[i];
        const Axes& y = b.m_AxesArray[i];
        ExpectFloat4Equal(x.m_PreQ, y.m_PreQ);
        ExpectFloat4Equal(x.m_PostQ, y.m_PostQ);
        ExpectFloat4Equal(x.m_Sgn, y.m_Sgn);
        ExpectFloat4Equal(x.m_Limit.m_Min, y.m_Limit.m_Min);
        ExpectFloat4Equal(x.m_Limit.m_Max, y.m_Limit.m_Max);
        EXPECT_EQ(x.m_Length, y.m_Length);
        EXPECT_EQ(x.m_Type, y.m_Type);
    }
}

inline void ExpectPosesEqual(const SkeletonPose& a, const SkeletonPose& b)
{
    ASSERT_EQ(a.m_Count, b.m_Count);
    for (uint32_t i = 0; i < a.m_Count; ++i)
    {
        ExpectFloat4Equal(a.m_X[i].t, b.m_X[i].t);
        ExpectFloat4Equal(a.m_X[i].q, b.m_X[i].q);
        ExpectFloat4Equal(a.m_X[i].s, b.m_X[i].s);
    }
}

inline void ExpectXformEqual(const kinetra::xform& a, const kinetra::xform& b)
{
    ExpectFloat4Equal(a.t, b.t);
    ExpectFloat4Equal(a.q, b.q);
    ExpectFloat4Equal(a.s, b.s);
}

inline void ExpectHumansEqual(const kinetra::Human& a, const kinetra::Human& b)
{
    ExpectXformEqual(a.m_RootX, b.m_RootX);
    // First both sides must agree on being null. After that, testing a alone is enough to
    // dereference both.
    ASSERT_EQ(a.m_Skeleton.IsNull(), b.m_Skeleton.IsNull());
    if (!a.m_Skeleton.IsNull())
        ExpectSkeletonsEqual(*a.m_Skeleton, *b.m_Skeleton);
    ASSERT_EQ(a.m_SkeletonPose.IsNull(), b.m_SkeletonPose.IsNull());
    if (!a.m_SkeletonPose.IsNull())
        ExpectPosesEqual(*a.m_SkeletonPose, *b.m_SkeletonPose);
    // Both hand records are read whatever m_HasLeftHand and m_HasRightHand say, so each human
    // passed in needs both hand pointers set.
    for (int f = 0; f < kinetra::kHandBoneCount; ++f)
    {
        EXPECT_EQ(a.m_LeftHand->m_HandBoneIndex[f], b.m_LeftHand->m_HandBoneIndex[f]);
        EXPECT_EQ(a.m_RightHand->m_HandBoneIndex[f], b.m_RightHand->m_HandBoneIndex[f]);
    }
    ASSERT_EQ(a.m_HandlesCount, b.m_HandlesCount);
    for (uint32_t i = 0; i < a.m_HandlesCount; ++i)
    {
        ExpectXformEqual(a.m_Handles[i].m_X, b.m_Handles[i].m_X);
        EXPECT_EQ(a.m_Handles[i].m_ParentHumanIndex, b.m_Handles[i].m_ParentHumanIndex);
        EXPECT_EQ(a.m_Handles[i].m_ID, b.m_Handles[i].m_ID);
    }
    ASSERT_EQ(a.m_ColliderCount, b.m_ColliderCount);
    for (uint32_t i = 0; i < a.m_ColliderCount; ++i)
    {
        const kinetra::Collider& x = a.m_ColliderArray[i];
        const kinetra::Collider& y = b.m_ColliderArray[i];
        ExpectXformEqual(x.m_X, y.m_X);
        EXPECT_EQ(x.m_Type, y.m_Type);
        EXPECT_EQ(x.m_XMotionType, y.m_XMotionType);
        EXPECT_EQ(x.m_YMotionType, y.m_YMotionType);
        EXPECT_EQ(x.m_ZMotionType, y.m_ZMotionType);
        EXPECT_EQ(x.m_MinLimitX, y.m_MinLimitX);
        EXPECT_EQ(x.m_MaxLimitX, y.m_MaxLimitX);
        EXPECT_EQ(x.m_MaxLimitY, y.m_MaxLimitY);
        EXPECT_EQ(x.m_MaxLimitZ, y.m_MaxLimitZ);
    }
    for (int i = 0; i < kinetra::kHumanBoneCount; ++i)
    {
        EXPECT_EQ(a.m_HumanBoneIndex[i], b.m_HumanBoneIndex[i]);
        EXPECT_EQ(a.m_HumanBoneMass[i], b.m_HumanBoneMass[i]);
        EXPECT_EQ(a.m_ColliderIndex[i], b.m_ColliderIndex[i]);
    }
    // The scalars are paired by position, so both lists must keep the same order and the loop
    // bound must match their length. The index printed on failure is the place in the list: 0 is
    // m_Scale, 5 is m_ArmStretch.
    const float af[] = {a.m_Scale, a.m_ArmTwist, a.m_ForeArmTwist, a.m_UpperLegTwist, a.m_LegTwist, a.m_ArmStretch, a.m_LegStretch, a.m_FeetSpacing};
    const float bf[] = {b.m_Scale, b.m_ArmTwist, b.m_ForeArmTwist, b.m_UpperLegTwist, b.m_LegTwist, b.m_ArmStretch, b.m_LegStretch, b.m_FeetSpacing};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(af[i], bf[i]) << i;
    EXPECT_EQ(a.m_HasLeftHand, b.m_HasLeftHand);
    EXPECT_EQ(a.m_HasRightHand, b.m_HasRightHand);
    EXPECT_EQ(a.m_HasTDoF, b.m_HasTDoF);
}
}

#include "Runtime/Animation/Director/AnimationResetValues.h"

#include "Runtime/kinetra/RuntimeAllocator.h"

#include <gtest/gtest.h>

using namespace kinetra;

namespace
{
// Two positions and a rotation, or one float: two shapes.
class AnimationResetValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Pose = CreateValueArrayConstant(kPositionType, 3, m_Heap);
        m_Pose->m_ValueArray[2].m_Type = kQuaternionType;
        m_Pose->m_ValueArray[2].m_Index = 0;
        m_Float = CreateValueArrayConstant(kFloatType, 1, m_Heap);
    }
    void TearDown() override
    {
        DestroyValueArrayConstant(m_Pose, m_Heap);
        DestroyValueArrayConstant(m_Float, m_Heap);
    }

    HeapRuntimeAllocator    m_Heap;
    ValueArrayConstant*     m_Pose = nullptr;
    ValueArrayConstant*     m_Float = nullptr;
};
} // namespace

// The copy holds each kind's reset value, as many as the shape has.
TEST_F(AnimationResetValuesTest, TheValuesAreEachKindsResetValue)
{
    const ValueArray* values = HoldResetValues(*m_Pose);
    ASSERT_NE(nullptr, values);
    ASSERT_EQ(2u, values->m_PositionCount);
    ASSERT_EQ(1u, values->m_QuaternionCount);
    EXPECT_EQ(0u, values->m_FloatCount);
    for (uint32_t i = 0; i < 2; ++i)
    {
        const float4& p = values->m_PositionValues[i];
        EXPECT_TRUE(p.x == 0.0f && p.y == 0.0f && p.z == 0.0f && p.w == 0.0f) << i;
    }
    const float4& q = values->m_QuaternionValues[0];
    EXPECT_TRUE(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f);
    ReleaseResetValues(values);
}

// Trees of one shape share one copy while any holds it, another shape has its own; a copy let go
// by its last holder is made anew at the next hold.
TEST_F(AnimationResetValuesTest, HoldersOfOneShapeShareOneCopy)
{
    ValueArrayConstant* samePose = CreateValueArrayConstant(kPositionType, 3, m_Heap);
    samePose->m_ValueArray[2].m_Type = kQuaternionType;
    samePose->m_ValueArray[2].m_Index = 0;
    const ValueArray* first = HoldResetValues(*m_Pose);
    const ValueArray* second = HoldResetValues(*samePose);
    const ValueArray* other = HoldResetValues(*m_Float);
    EXPECT_EQ(first, second);
    ASSERT_NE(nullptr, other);
    EXPECT_NE(first, other);
    EXPECT_EQ(1u, other->m_FloatCount);
    ReleaseResetValues(first);
    EXPECT_EQ(2u, second->m_PositionCount) << "still held once";
    ReleaseResetValues(second);
    ReleaseResetValues(other);
    ReleaseResetValues(nullptr);

    const ValueArray* again = HoldResetValues(*m_Pose);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(1u, again->m_QuaternionCount);
    ReleaseResetValues(again);
    DestroyValueArrayConstant(samePose, m_Heap);
}

// Value arrays against hand-worked values: the weighted blend is sum(w_i x_i) + (1 - sum w_i)
// default, quaternions normalised after (python3: q / math.sqrt(sum(c * c for c in q))); layer
// blends are lerps and additions; quaternion products are Hamilton products worked out by hand.
#include "Runtime/kinetra/CopyBlob.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/ValueArray.h"
#include "Runtime/kinetra/TestFixtures/CountingAllocator.h"
#include "Runtime/kinetra/TestFixtures/PoseExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
const float kValueHalfSqrt2 = 0.70710678f;
const float4 kValueY90(0.0f, kValueHalfSqrt2, 0.0f, kValueHalfSqrt2);
const float4 kValueY45(0.0f, 0.38268343f, 0.0f, 0.92387953f);

// A constant with one entry per kind given, identifiers 100, 101, ... in order.
ValueArrayConstant* MakeValueConstant(RuntimeAllocator& allocator, const std::vector<uint32_t>& kinds)
{
    ValueArrayConstant* constant = CreateValueArrayConstant(0, uint32_t(kinds.size()), allocator);
    uint32_t next[10] = {};
    for (uint32_t i = 0; i < kinds.size(); ++i)
    {
        ValueConstant& entry = constant->m_ValueArray[i];
        entry.m_ID = 100 + i;
        entry.m_Type = kinds[i];
        const uint32_t slot = kinds[i] == kTriggerType ? uint32_t(kBoolType) : kinds[i];
        entry.m_Index = slot < 10 ? next[slot]++ : 0;
    }
    return constant;
}

// A mask's count and marks of each kind it has (every kind but bools), in kind order.
typedef std::pair<uint32_t ValueArrayMask::*, OffsetPtr<bool> ValueArrayMask::*> MaskKind;
const MaskKind kMaskKinds[] = {{&ValueArrayMask::m_IntCount, &ValueArrayMask::m_IntValues},
                               {&ValueArrayMask::m_FloatCount, &ValueArrayMask::m_FloatValues},
                               {&ValueArrayMask::m_PositionCount, &ValueArrayMask::m_PositionValues},
                               {&ValueArrayMask::m_QuaternionCount, &ValueArrayMask::m_QuaternionValues},
                               {&ValueArrayMask::m_ScaleCount, &ValueArrayMask::m_ScaleValues}};

// One value of every kind: float, int, position, quaternion, scale.
class ValueArrayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Constant = MakeValueConstant(m_Allocator, {kFloatType, kIntType, kPositionType, kQuaternionType, kScaleType});
        for (ValueArray** values : {&m_Defaults, &m_A, &m_B, &m_Sum})
            *values = CreateValueArray(*m_Constant, m_Allocator);
        m_Mask = CreateValueArrayMask(*m_Constant, m_Allocator);
        m_Ready = CreateValueArrayMask(*m_Constant, m_Allocator);
        m_Weights = CreateValueArrayWeight(*m_Constant, m_Allocator);
        ValueArrayMaskFill(*m_Mask, true);
        Fill(*m_Defaults, 4.0f, 1, float4(10.0f, 0.0f, 0.0f, 0.0f), QuatIdentity(), float4(1.0f));
    }
    void TearDown() override
    {
        for (ValueArray* values : {m_Defaults, m_A, m_B, m_Sum})
            DestroyValueArray(values, m_Allocator);
        DestroyValueArrayMask(m_Mask, m_Allocator);
        DestroyValueArrayMask(m_Ready, m_Allocator);
        DestroyValueArrayMask(m_Weights, m_Allocator);
        DestroyValueArrayConstant(m_Constant, m_Allocator);
        EXPECT_EQ(0u, m_Allocator.GetOutstanding());
    }
    static void Fill(ValueArray& values, float f, int32_t i, const float4& p, const float4& q, const float4& s)
    {
        values.m_FloatValues[0] = f;
        values.m_IntValues[0] = i;
        values.m_PositionValues[0] = p;
        values.m_QuaternionValues[0] = q;
        values.m_ScaleValues[0] = s;
    }

    CountingAllocator   m_Allocator;
    ValueArrayConstant* m_Constant = nullptr;
    ValueArray*         m_Defaults = nullptr;
    ValueArray*         m_A = nullptr;
    ValueArray*         m_B = nullptr;
    ValueArray*         m_Sum = nullptr;
    ValueArrayMask*     m_Mask = nullptr;
    ValueArrayMask*     m_Ready = nullptr;
    ValueArrayWeight*   m_Weights = nullptr;
};

TEST_F(ValueArrayTest, CreatedArraysHoldTheDefaultsOfEachKind)
{
    ValueArrayConstant* constant = MakeValueConstant(m_Allocator, {kBoolType, kTriggerType, kFloatType, kPositionType, kPositionType,
                                                              kQuaternionType, kScaleType, kIntType, 2u, 77u});
    ValueArray* values = CreateValueArray(*constant, m_Allocator);
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(2u, values->m_BoolCount);
    EXPECT_EQ(1u, values->m_IntCount);
    EXPECT_EQ(1u, values->m_FloatCount);
    EXPECT_EQ(2u, values->m_PositionCount);
    EXPECT_EQ(1u, values->m_QuaternionCount);
    EXPECT_EQ(1u, values->m_ScaleCount);
    EXPECT_FALSE(values->m_BoolValues[1]);
    EXPECT_EQ(0, values->m_IntValues[0]);
    EXPECT_EQ(0.0f, values->m_FloatValues[0]);
    ExpectNear4(float4(0.0f), values->m_PositionValues[1], 0.0f);
    ExpectNear4(QuatIdentity(), values->m_QuaternionValues[0], 0.0f);
    ExpectNear4(float4(1.0f), values->m_ScaleValues[0], 0.0f);

    ValueArrayMask* mask = CreateValueArrayMask(*constant, m_Allocator);
    EXPECT_EQ(0u, mask->m_BoolCount);
    EXPECT_TRUE(mask->m_BoolValues.IsNull());
    EXPECT_EQ(2u, mask->m_PositionCount);
    EXPECT_FALSE(mask->m_PositionValues[1]);
    DestroyValueArrayMask(mask, m_Allocator);
    DestroyValueArray(values, m_Allocator);
    DestroyValueArrayConstant(constant, m_Allocator);
}

TEST_F(ValueArrayTest, AConstantWithoutValuesGivesSixEmptyKinds)
{
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, 0, m_Allocator);
    ValueArray* values = CreateValueArray(*constant, m_Allocator);
    ASSERT_NE(nullptr, values);
    const uint32_t counts[] = {values->m_BoolCount, values->m_IntCount, values->m_FloatCount, values->m_PositionCount,
                               values->m_QuaternionCount, values->m_ScaleCount};
    for (uint32_t count : counts)
        EXPECT_EQ(0u, count);
    EXPECT_TRUE(values->m_BoolValues.IsNull() && values->m_IntValues.IsNull() && values->m_FloatValues.IsNull() &&
                values->m_PositionValues.IsNull() && values->m_QuaternionValues.IsNull() && values->m_ScaleValues.IsNull());
    DestroyValueArray(values, m_Allocator);
    DestroyValueArrayConstant(constant, m_Allocator);
}

// Same kinds in another order: the same shape; one kind more or fewer: another.
TEST_F(ValueArrayTest, AnArrayHasTheShapeOfEveryConstantWithItsCountOfEachKind)
{
    ValueArray* values = CreateValueArray(*m_Constant, m_Allocator);
    const struct
    {
        std::vector<uint32_t>   kinds;
        bool                    same;
    } cases[] = {
        {{kScaleType, kQuaternionType, kPositionType, kIntType, kFloatType}, true},
        {{kFloatType, kIntType, kPositionType, kQuaternionType, kScaleType, kPositionType}, false},
        {{kFloatType, kIntType, kPositionType, kQuaternionType}, false},
        {{kFloatType, kIntType, kPositionType, kQuaternionType, kScaleType, kBoolType}, false},
        {{kFloatType, kFloatType, kPositionType, kQuaternionType, kScaleType}, false},
    };
    for (const auto& c : cases)
    {
        ValueArrayConstant* constant = MakeValueConstant(m_Allocator, c.kinds);
        EXPECT_EQ(c.same, ValueArrayHasShape(*values, *constant)) << c.kinds.size();
        DestroyValueArrayConstant(constant, m_Allocator);
    }
    DestroyValueArray(values, m_Allocator);
}

TEST_F(ValueArrayTest, AFailedAllocationLeavesNothingAllocated)
{
    ValueArrayConstant* constant = MakeValueConstant(m_Allocator, {kBoolType, kIntType, kFloatType, kPositionType, kQuaternionType, kScaleType});
    for (size_t granted = 0; granted < 7; ++granted)
    {
        CountingAllocator failing(granted);
        EXPECT_EQ(nullptr, CreateValueArray(*constant, failing)) << granted;
        EXPECT_EQ(0u, failing.GetOutstanding()) << granted;
    }
    CountingAllocator enough(7);
    ValueArray* values = CreateValueArray(*constant, enough);
    EXPECT_NE(nullptr, values);
    DestroyValueArray(values, enough);
    EXPECT_EQ(0u, enough.GetOutstanding());
    DestroyValueArrayConstant(constant, m_Allocator);
}

TEST_F(ValueArrayTest, OneInputAtThreeTenthsIsCompletedWithSevenTenthsOfTheDefaults)
{
    Fill(*m_A, 2.0f, 5, float4(1.0f, 2.0f, 3.0f, 0.0f), float4(0.0f, 0.6f, 0.0f, 0.8f), float4(2.0f, 2.0f, 2.0f, 1.0f));
    ValueArrayMaskClear(*m_Ready);
    ValueArrayAccumulate(*m_Sum, *m_Weights, *m_Ready, *m_A, *m_Mask, 0.3f);
    ValueArrayBlendDefault(*m_Sum, *m_Ready, *m_Weights, m_Defaults);

    EXPECT_NEAR(0.3f * 2.0f + 0.7f * 4.0f, m_Sum->m_FloatValues[0], 1e-6f);
    EXPECT_EQ(5, m_Sum->m_IntValues[0]);
    ExpectNear3(float4(7.3f, 0.6f, 0.9f, 0.0f), m_Sum->m_PositionValues[0]);
    ExpectNear3(float4(1.3f, 1.3f, 1.3f, 0.0f), m_Sum->m_ScaleValues[0]);
    // (0, 0.18, 0, 0.94) normalised.
    ExpectNear4(float4(0.0f, 0.18807227f, 0.0f, 0.98215519f), m_Sum->m_QuaternionValues[0]);
    EXPECT_NEAR(0.3f, m_Weights->m_FloatValues[0], 1e-7f);
}

TEST_F(ValueArrayTest, QuaternionsAreSummedOnOneHemisphere)
{
    m_A->m_QuaternionValues[0] = float4(0.0f, 0.6f, 0.0f, 0.8f);
    m_B->m_QuaternionValues[0] = float4(0.0f, -0.8f, 0.0f, -0.6f);   // the rotation (0, 0.8, 0, 0.6)
    ValueArrayAccumulate(*m_Sum, *m_Weights, *m_Ready, *m_A, *m_Mask, 0.5f);
    ValueArrayAccumulate(*m_Sum, *m_Weights, *m_Ready, *m_B, *m_Mask, 0.5f);
    ValueArrayBlendDefault(*m_Sum, *m_Ready, *m_Weights, nullptr);
    ExpectNear4(float4(0.0f, kValueHalfSqrt2, 0.0f, kValueHalfSqrt2), m_Sum->m_QuaternionValues[0]);
}

TEST_F(ValueArrayTest, TheIntOfTheHeaviestInputWinsAndTiesKeepTheFirst)
{
    struct Case { float first, second; int32_t expected; };
    const Case cases[] = {{0.4f, 0.6f, 2}, {0.5f, 0.5f, 1}, {0.6f, 0.4f, 1}, {0.0f, 0.0f, 1}};
    m_A->m_IntValues[0] = 1;
    m_B->m_IntValues[0] = 2;
    for (const Case& c : cases)
    {
        ValueArrayMaskClear(*m_Ready);
        ValueArrayAccumulate(*m_Sum, *m_Weights, *m_Ready, *m_A, *m_Mask, c.first);
        ValueArrayAccumulate(*m_Sum, *m_Weights, *m_Ready, *m_B, *m_Mask, c.second);
        EXPECT_EQ(c.expected, m_Sum->m_IntValues[0]) << c.first << " " << c.second;
    }
}

TEST_F(ValueArrayTest, UnselectedInputsTakeNoPart)
{
    m_A->m_FloatValues[0] = 3.0f;
    m_Sum->m_FloatValues[0] = -1.0f;
    m_Mask->m_FloatValues[0] = false;
    ValueArrayAccumulate(*m_Sum, *m_Weights, *m_Ready, *m_A, *m_Mask, 1.0f);
    EXPECT_FALSE(m_Ready->m_FloatValues[0]);
    EXPECT_EQ(-1.0f, m_Sum->m_FloatValues[0]);
}

TEST_F(ValueArrayTest, LayersBlendOverrideAndAdditiveAsTabled)
{
    struct Case { bool additive; float x; bool pending; float position; float value; int32_t integer; float4 rotation; };
    // Defaults 1, output 2, layer 4 (floats, ints and position x); rotations: defaults identity,
    // output (0, 0, 0.6, 0.8), layer Y90; override rotations are normalised lerps (python3:
    // n([(1 - x) * b + x * l for b, l in zip(base, layer)])).
    const Case cases[] = {
        {false, 0.5f, false, 3.0f, 3.0f, 2, float4(0.0f, 0.39959289f, 0.33906581f, 0.85168063f)},
        {false, 0.51f, false, 3.02f, 3.02f, 4, float4(0.0f, 0.40756214f, 0.33226606f, 0.85058355f)},
        {false, 1.0f, true, 4.0f, 4.0f, 4, kValueY90},
        {false, 0.25f, true, 1.75f, 1.75f, 1, float4(0.0f, 0.18736555f, 0.0f, 0.98229026f)},
        {false, 0.5f, true, 2.5f, 2.5f, 1, kValueY45},
        {true, 0.0f, false, 2.0f, 2.0f, 2, float4(0.0f, 0.0f, 0.6f, 0.8f)},
        {true, 0.5f, false, 4.0f, 4.0f, 2, float4(-0.26832816f, 0.35777088f, 0.53665631f, 0.71554175f)},
        {true, 1.0f, true, 5.0f, 5.0f, 4, kValueY90},
    };
    Fill(*m_Defaults, 1.0f, 1, float4(1.0f, 0.0f, 0.0f, 0.0f), QuatIdentity(), float4(1.0f));
    Fill(*m_B, 4.0f, 4, float4(4.0f, 0.0f, 0.0f, 0.0f), kValueY90, float4(1.0f));
    for (const Case& c : cases)
    {
        Fill(*m_Sum, 2.0f, 2, float4(2.0f, 0.0f, 0.0f, 0.0f), float4(0.0f, 0.0f, 0.6f, 0.8f), float4(1.0f));
        ValueArrayMaskFill(*m_Ready, c.pending);
        ValueArrayLayerBlend(*m_Defaults, *m_B, *m_Mask, c.x, c.additive, *m_Sum, *m_Ready);
        SCOPED_TRACE(testing::Message() << "additive " << c.additive << " x " << c.x << " pending " << c.pending);
        EXPECT_NEAR(c.position, m_Sum->m_PositionValues[0].x, 1e-6f);
        EXPECT_NEAR(c.value, m_Sum->m_FloatValues[0], 1e-6f);
        EXPECT_EQ(c.integer, m_Sum->m_IntValues[0]);
        ExpectNear4(c.rotation, m_Sum->m_QuaternionValues[0]);
        EXPECT_FALSE(m_Ready->m_FloatValues[0] || m_Ready->m_IntValues[0] || m_Ready->m_PositionValues[0] || m_Ready->m_QuaternionValues[0]);
    }
}

TEST_F(ValueArrayTest, ReferenceSubtractionAndLoopDifferenceTouchOnlySelectedValues)
{
    Fill(*m_A, 3.0f, 7, float4(5.0f, 1.0f, 0.0f, 0.0f), kValueY90, float4(2.0f, 2.0f, 2.0f, 1.0f));
    Fill(*m_B, 1.0f, 1, float4(1.0f, 1.0f, 1.0f, 0.0f), kValueY45, float4(1.0f));
    ValueArraySubtractReference(*m_B, *m_A, *m_Mask);
    EXPECT_EQ(2.0f, m_A->m_FloatValues[0]);
    EXPECT_EQ(7, m_A->m_IntValues[0]);
    ExpectNear4(float4(4.0f, 0.0f, -1.0f, 0.0f), m_A->m_PositionValues[0]);
    ExpectNear3(float4(1.0f, 1.0f, 1.0f, 0.0f), m_A->m_ScaleValues[0]);
    ExpectNear4(kValueY45, m_A->m_QuaternionValues[0]);

    // output + (a - b) / 4; the rotation Y90 scaled by one half: (0, 0.3536, 0, 0.7071) normalised.
    Fill(*m_A, 5.0f, 7, float4(3.0f, 0.0f, 0.0f, 0.0f), kValueY90, float4(3.0f, 3.0f, 3.0f, 1.0f));
    Fill(*m_B, 1.0f, 1, float4(1.0f, 0.0f, 0.0f, 0.0f), QuatIdentity(), float4(1.0f));
    Fill(*m_Sum, 0.0f, 3, float4(10.0f, 0.0f, 0.0f, 0.0f), QuatIdentity(), float4(1.0f));
    ValueArrayAddDifference(*m_A, *m_B, *m_Sum, 0.25f, *m_Mask);
    EXPECT_EQ(1.0f, m_Sum->m_FloatValues[0]);
    EXPECT_EQ(3, m_Sum->m_IntValues[0]);
    ExpectNear3(float4(10.5f, 0.0f, 0.0f, 0.0f), m_Sum->m_PositionValues[0]);
    ExpectNear3(float4(1.5f, 1.5f, 1.5f, 0.0f), m_Sum->m_ScaleValues[0]);
    Fill(*m_Sum, 0.0f, 3, float4(0.0f), QuatIdentity(), float4(1.0f));
    ValueArrayAddDifference(*m_A, *m_B, *m_Sum, 0.5f, *m_Mask);
    ExpectNear4(float4(0.0f, 0.4472136f, 0.0f, 0.89442719f), m_Sum->m_QuaternionValues[0]);

    ValueArrayMaskClear(*m_Mask);
    ValueArrayAddDifference(*m_A, *m_B, *m_Sum, 1.0f, *m_Mask);
    ValueArraySubtractReference(*m_B, *m_Sum, *m_Mask);
    EXPECT_EQ(2.0f, m_Sum->m_FloatValues[0]);
}

TEST_F(ValueArrayTest, MaskOperationsWorkEntryByEntry)
{
    ValueArrayMask* other = CreateValueArrayMask(*m_Constant, m_Allocator);
    other->m_FloatValues[0] = true;
    other->m_PositionValues[0] = true;
    ValueArrayMaskAnd(*m_Mask, *other);
    EXPECT_TRUE(m_Mask->m_FloatValues[0] && m_Mask->m_PositionValues[0]);
    EXPECT_FALSE(m_Mask->m_IntValues[0] || m_Mask->m_QuaternionValues[0] || m_Mask->m_ScaleValues[0]);
    ValueArrayMaskInvert(*m_Mask);
    EXPECT_FALSE(m_Mask->m_FloatValues[0] || m_Mask->m_PositionValues[0]);
    EXPECT_TRUE(m_Mask->m_IntValues[0] && m_Mask->m_QuaternionValues[0] && m_Mask->m_ScaleValues[0]);
    ValueArrayMaskCopy(*other, *m_Mask);
    EXPECT_TRUE(other->m_IntValues[0] && !other->m_FloatValues[0]);
    ValueArrayWeightFill(*m_Weights, 0.25f);
    EXPECT_EQ(0.25f, m_Weights->m_ScaleValues[0]);
    DestroyValueArrayMask(other, m_Allocator);
}

TEST_F(ValueArrayTest, CopiesTakeTheSmallerCountsTheSelectedValuesOrTheMappedEntries)
{
    ValueArrayConstant* wide = MakeValueConstant(m_Allocator, {kFloatType, kFloatType, kFloatType, kBoolType, kPositionType});
    ValueArrayConstant* narrow = MakeValueConstant(m_Allocator, {kFloatType, kPositionType, kIntType, kBoolType});
    ValueArray* source = CreateValueArray(*wide, m_Allocator);
    ValueArray* destination = CreateValueArray(*narrow, m_Allocator);
    for (int i = 0; i < 3; ++i)
        source->m_FloatValues[i] = float(i + 1);
    source->m_BoolValues[0] = true;
    source->m_PositionValues[0] = float4(7.0f, 8.0f, 9.0f, 0.0f);
    ValueArrayCopy(*source, *destination);
    EXPECT_EQ(1.0f, destination->m_FloatValues[0]);
    EXPECT_TRUE(destination->m_BoolValues[0]);
    EXPECT_EQ(7.0f, destination->m_PositionValues[0].x);

    // A mask made from a constant has no bools: it copies none.
    ValueArray* copy = CreateValueArray(*wide, m_Allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*wide, m_Allocator);
    mask->m_FloatValues[1] = true;
    ValueArrayCopyMasked(*source, *copy, *mask);
    EXPECT_EQ(0.0f, copy->m_FloatValues[0]);
    EXPECT_EQ(2.0f, copy->m_FloatValues[1]);
    EXPECT_FALSE(copy->m_BoolValues[0]);

    // Destination entry i from source entry map[i]: float 0 <- float entry 2 (index 2), position
    // <- position, int <- a float (kinds differ: skipped), bool <- none.
    ValueArray* mapped = CreateValueArray(*narrow, m_Allocator);
    const int32_t map[] = {2, 4, 0, -1};
    ValueArrayCopyByConstant(*wide, *source, *narrow, *mapped, map);
    EXPECT_EQ(3.0f, mapped->m_FloatValues[0]);
    EXPECT_EQ(9.0f, mapped->m_PositionValues[0].z);
    EXPECT_EQ(0, mapped->m_IntValues[0]);
    EXPECT_FALSE(mapped->m_BoolValues[0]);

    // Source entry i to destination entry map[i]: float 1 -> float 0, bool -> bool.
    ValueArray* pushed = CreateValueArray(*narrow, m_Allocator);
    const int32_t toDestination[] = {-1, 0, -1, 3, -1};
    ValueArrayCopyByConstantFromSource(*wide, *source, *narrow, *pushed, toDestination);
    EXPECT_EQ(2.0f, pushed->m_FloatValues[0]);
    EXPECT_TRUE(pushed->m_BoolValues[0]);
    EXPECT_EQ(0.0f, pushed->m_PositionValues[0].x);

    for (ValueArray* values : {source, destination, copy, mapped, pushed})
        DestroyValueArray(values, m_Allocator);
    DestroyValueArrayMask(mask, m_Allocator);
    DestroyValueArrayConstant(wide, m_Allocator);
    DestroyValueArrayConstant(narrow, m_Allocator);
}

TEST_F(ValueArrayTest, FindValueIndexScansForTheFirstMatch)
{
    EXPECT_EQ(-1, FindValueIndex(nullptr, 100));
    EXPECT_EQ(0, FindValueIndex(m_Constant, 100));
    EXPECT_EQ(4, FindValueIndex(m_Constant, 104));
    EXPECT_EQ(-1, FindValueIndex(m_Constant, 105));
    m_Constant->m_ValueArray[3].m_ID = 101;
    EXPECT_EQ(1, FindValueIndex(m_Constant, 101));
}

TEST_F(ValueArrayTest, ACopiedConstantKeepsItsFirstEntries)
{
    ValueArrayConstant* copy = CopyValueArrayConstant(*m_Constant, 3, m_Allocator);
    ASSERT_EQ(3u, copy->m_Count);
    EXPECT_EQ(102u, copy->m_ValueArray[2].m_ID);
    EXPECT_EQ(uint32_t(kPositionType), copy->m_ValueArray[2].m_Type);
    DestroyValueArrayConstant(copy, m_Allocator);
}

TEST_F(ValueArrayTest, ABlobCopyIsEqualAndIndependent)
{
    ValueArrayConstant* constant = MakeValueConstant(m_Allocator, {kBoolType, kFloatType, kFloatType, kQuaternionType, kIntType});
    ValueArray* values = CreateValueArray(*constant, m_Allocator);
    values->m_BoolValues[0] = true;
    values->m_FloatValues[1] = 2.5f;
    values->m_QuaternionValues[0] = kValueY90;
    values->m_IntValues[0] = -3;
    BlobAllocator blob;
    size_t size = 0;
    ValueArray* copy = CopyBlob(*values, blob, &size);
    ASSERT_NE(nullptr, copy);
    EXPECT_GT(size, sizeof(ValueArray));
    EXPECT_EQ(1u, copy->m_BoolCount);
    EXPECT_TRUE(copy->m_BoolValues[0]);
    EXPECT_EQ(2.5f, copy->m_FloatValues[1]);
    ExpectNear4(kValueY90, copy->m_QuaternionValues[0], 0.0f);
    EXPECT_EQ(-3, copy->m_IntValues[0]);
    EXPECT_EQ(0u, copy->m_ScaleCount);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(copy->m_QuaternionValues.Get()) % 16);
    copy->m_FloatValues[1] = 9.0f;
    EXPECT_EQ(2.5f, values->m_FloatValues[1]);
    DestroyValueArray(values, m_Allocator);
    DestroyValueArrayConstant(constant, m_Allocator);
}

// A mask's fill sets each kind's run of marks to its last one and leaves the bytes either side as
// they were, for runs shorter than, as long as and longer than eight-byte words, for every kind.
TEST(ValueArrayMaskFillTests, EachRunIsSetToItsEndAndNoFurther)
{
    const uint8_t kGuard = 0x5A;
    const uint32_t kBefore = 8;
    const MaskKind* kinds = kMaskKinds;
    for (uint32_t count : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 20u, 24u, 25u, 31u, 32u, 33u, 40u})
        for (size_t k = 0; k < 5; ++k)
            for (bool value : {true, false})
            {
                SCOPED_TRACE(testing::Message() << count << " marks of kind " << k << " set to " << value);
                uint8_t bytes[64];
                std::fill(bytes, bytes + 64, kGuard);
                ValueArrayMask mask;
                mask.*kinds[k].first = count;
                (mask.*kinds[k].second).Set(reinterpret_cast<bool*>(bytes + kBefore));
                ValueArrayMaskFill(mask, value);
                for (uint32_t i = 0; i < 64; ++i)
                    EXPECT_EQ(i >= kBefore && i < kBefore + count ? uint8_t(value) : kGuard, bytes[i]) << "byte " << i;
            }
}

// The scratch mask against the mask CreateValueArrayMask makes for the same constant: the same
// count of each kind, each kind's marks apart from the others'.
TEST(ScratchValueArrayMaskTests, AShapeThatFitsGetsMarksOfItsOwnCountedAsTheMadeMasks)
{
    CountingAllocator allocator;
    // Kind of each entry: floats 2, ints 1, positions 3, quaternions 1, scales 2, a bool and a
    // trigger; and a shape of exactly as many marks as the scratch holds.
    const std::vector<uint32_t> mixed = {kFloatType, kPositionType, kIntType, kPositionType, kQuaternionType, kBoolType,
                                         kScaleType, kFloatType, kPositionType, kTriggerType, kScaleType};
    const std::vector<uint32_t> full(ScratchValueArrayMask::kMarks, kPositionType);
    for (const std::vector<uint32_t>* kinds : {&mixed, &full})
    {
        ValueArrayConstant* constant = MakeValueConstant(allocator, *kinds);
        ValueArray* values = CreateValueArray(*constant, allocator);
        ValueArrayMask* made = CreateValueArrayMask(*constant, allocator);
        ValueArrayMaskFill(*made, true);
        {
            const ScratchValueArrayMask scratch(*values, made);
            ValueArrayMask* mask = scratch.Get();
            ASSERT_NE(nullptr, mask);
            ASSERT_NE(made, mask);
            EXPECT_EQ(0u, mask->m_BoolCount);
            const bool isMixed = kinds == &mixed;
            EXPECT_EQ(isMixed ? 1u : 0u, mask->m_IntCount);
            EXPECT_EQ(isMixed ? 2u : 0u, mask->m_FloatCount);
            EXPECT_EQ(isMixed ? 3u : ScratchValueArrayMask::kMarks, mask->m_PositionCount);
            EXPECT_EQ(isMixed ? 1u : 0u, mask->m_QuaternionCount);
            EXPECT_EQ(isMixed ? 2u : 0u, mask->m_ScaleCount);
            // Each kind cleared in turn while the others stay set: no two kinds share a mark.
            const MaskKind* each = kMaskKinds;
            for (size_t cleared = 0; cleared < 5; ++cleared)
            {
                ValueArrayMaskFill(*mask, true);
                std::fill(((*mask).*each[cleared].second).Get(), ((*mask).*each[cleared].second).Get() + (*mask).*each[cleared].first, false);
                for (size_t k = 0; k < 5; ++k)
                    for (uint32_t i = 0; i < (*mask).*each[k].first; ++i)
                        EXPECT_EQ(k != cleared, ((*mask).*each[k].second)[i]) << "kind " << k << " mark " << i << " with kind " << cleared << " cleared";
            }
        }
        // The made mask is not the one marked.
        for (uint32_t i = 0; i < made->m_PositionCount; ++i)
            EXPECT_TRUE(made->m_PositionValues[i]);
        DestroyValueArrayMask(made, allocator);
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(constant, allocator);
    }
    EXPECT_EQ(0u, allocator.GetOutstanding());
}

TEST(ScratchValueArrayMaskTests, ALargerShapeOrNoFallbackStandsForTheFallback)
{
    CountingAllocator allocator;
    ValueArrayConstant* constant = MakeValueConstant(allocator, std::vector<uint32_t>(ScratchValueArrayMask::kMarks + 1, kFloatType));
    ValueArray* values = CreateValueArray(*constant, allocator);
    ValueArrayMask* made = CreateValueArrayMask(*constant, allocator);
    EXPECT_EQ(made, ScratchValueArrayMask(*values, made).Get());
    EXPECT_EQ(nullptr, ScratchValueArrayMask(*values, nullptr).Get());
    ValueArrayConstant* small = MakeValueConstant(allocator, {kPositionType});
    ValueArray* smallValues = CreateValueArray(*small, allocator);
    EXPECT_EQ(nullptr, ScratchValueArrayMask(*smallValues, nullptr).Get());
    DestroyValueArray(smallValues, allocator);
    DestroyValueArrayConstant(small, allocator);
    DestroyValueArrayMask(made, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
    EXPECT_EQ(0u, allocator.GetOutstanding());
}

// A thread's marks serve one scratch mask at a time: one made while another holds them, as a
// nested evaluation's, stands for its fallback; once the holder is gone the next one has them,
// laid out for its own shape; another thread's mask has marks of that thread's.
TEST(ScratchValueArrayMaskTests, OneMaskAtATimeHasTheThreadsMarks)
{
    CountingAllocator allocator;
    ValueArrayConstant* positions = MakeValueConstant(allocator, {kPositionType, kPositionType, kPositionType});
    ValueArrayConstant* mixed = MakeValueConstant(allocator, {kFloatType, kPositionType, kScaleType, kScaleType});
    ValueArray* threePositions = CreateValueArray(*positions, allocator);
    ValueArray* mixedValues = CreateValueArray(*mixed, allocator);
    ValueArrayMask* positionsFallback = CreateValueArrayMask(*positions, allocator);
    ValueArrayMask* mixedFallback = CreateValueArrayMask(*mixed, allocator);
    ValueArrayMask* threads = nullptr;
    {
        const ScratchValueArrayMask outer(*threePositions, positionsFallback);
        threads = outer.Get();
        ASSERT_NE(nullptr, threads);
        ASSERT_NE(positionsFallback, threads);
        EXPECT_EQ(3u, threads->m_PositionCount);
        const ScratchValueArrayMask nested(*mixedValues, mixedFallback);
        EXPECT_EQ(mixedFallback, nested.Get());
        EXPECT_EQ(3u, threads->m_PositionCount);
        EXPECT_EQ(0u, threads->m_ScaleCount);
    }
    {
        const ScratchValueArrayMask next(*mixedValues, mixedFallback);
        EXPECT_EQ(threads, next.Get());
        const uint32_t counts[5] = {threads->m_IntCount, threads->m_FloatCount, threads->m_PositionCount, threads->m_QuaternionCount,
                                    threads->m_ScaleCount};
        const uint32_t expected[5] = {0, 1, 1, 0, 2};
        EXPECT_TRUE(std::equal(counts, counts + 5, expected));
        ValueArrayMask* others = nullptr;
        std::thread([&] {
            const ScratchValueArrayMask there(*mixedValues, mixedFallback);
            others = there.Get();
        }).join();
        EXPECT_NE(mixedFallback, others);
        EXPECT_NE(threads, others);
    }
    DestroyValueArrayMask(mixedFallback, allocator);
    DestroyValueArrayMask(positionsFallback, allocator);
    DestroyValueArray(mixedValues, allocator);
    DestroyValueArray(threePositions, allocator);
    DestroyValueArrayConstant(mixed, allocator);
    DestroyValueArrayConstant(positions, allocator);
    EXPECT_EQ(0u, allocator.GetOutstanding());
}
}

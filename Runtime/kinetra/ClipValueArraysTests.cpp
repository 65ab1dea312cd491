/*
 * Tests how clip values reach a value array and how the start, stop and reference arrays are
 * filled, using small bindings whose results can be worked by hand. GenericValues builds the
 * arrays the tests share: the values to fill, a source with values of its own and the marks. A
 * test binds some slots, leaves others unbound, makes one call and then checks both the values and
 * the marks, so that it shows where each value came from. Several tests repeat the call with
 * defaultMark or the reference pose switched, building new arrays each time.
 */
#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/ClipSampling.h"
#include "Runtime/kinetra/ClipValueArrays.h"
#include "Runtime/kinetra/PoseMath.h"
#include "Runtime/kinetra/TestFixtures/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// The sine and cosine of 45 degrees, half of the 90 degree turn that the Euler curves make.
const float kHalfSqrt2Value = 0.70710678f;

// With a tolerance of 0 the lanes must be equal, and a NaN lane fails at any tolerance, because
// its difference compares false. The test of the spare float depends on that.
void ExpectLanes(const float4& expected, const float4& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

float4 Lanes3(float x, float y, float z)    { return float4(x, y, z, 0.0f); }
// A quaternion holds the sine and cosine of half the angle, so the factor is pi / 360: 10 degrees
// gives about (0, 0.0872, 0, 0.9962).
float4 YawQuat(float degrees)               { const float h = degrees * 0.0087266463f; return float4(0, std::sin(h), 0, std::cos(h)); }

TEST(ClipValueTests, MotionCurvesAndCurveCounts)
{
    BlobAllocator blob;
    ClipMuscleConstant constant;
    // A default constant has -1 in its motion entries and no clip, which makes the curve count 0
    // instead of a null dereference.
    EXPECT_FALSE(ClipHasMotionCurves(constant));
    EXPECT_EQ(0u, ClipCurveCount(constant));
    constant.m_IndexArray[kRootTIndex] = 0;                         // a root curve is no motion curve
    EXPECT_FALSE(ClipHasMotionCurves(constant));
    constant.m_IndexArray[kMotionQIndex + 3] = 5;                   // the last of the seven
    EXPECT_TRUE(ClipHasMotionCurves(constant));
    Clip* clip = blob.Construct<Clip>();
    // The three parts have different counts, so leaving one out or taking one twice changes the
    // sum: 4 + 2 + 7 = 13.
    clip->m_StreamedClip.m_CurveCount = 4;
    clip->m_DenseClip.m_CurveCount = 2;
    clip->m_ConstantClip.m_CurveCount = 7;
    constant.m_Clip.Set(clip);
    EXPECT_EQ(13u, ClipCurveCount(constant));
}

// A generic rig's value array: two positions, two rotations, a scale, two floats and an int.
struct GenericValues
{
    CountingAllocator   allocator;
    ValueArrayConstant* constant = nullptr;
    ValueArray*         values = nullptr;
    ValueArray*         source = nullptr;
    ValueArrayMask*     marks = nullptr;

    GenericValues()
    {
        constant = AllocateRecord<ValueArrayConstant>(allocator);
        ValueConstant* entries = AllocateArray<ValueConstant>(allocator, 8);
        const uint32_t kinds[8] = {kPositionType, kPositionType, kQuaternionType, kQuaternionType, kScaleType, kFloatType, kFloatType, kIntType};
        // m_Index counts within a kind, not through the table: entry 3 is quaternion slot 1 and
        // entry 5 is float slot 0.
        const uint32_t index[8] = {0, 1, 0, 1, 0, 0, 1, 0};
        for (int i = 0; i < 8; ++i)
        {
            entries[i].m_ID = 100 + i;
            entries[i].m_Type = kinds[i];
            entries[i].m_Index = index[i];
        }
        constant->m_Count = 8;
        constant->m_ValueArray.Set(entries);
        values = CreateValueArray(*constant, allocator);
        source = CreateValueArray(*constant, allocator);
        marks = CreateValueArrayMask(*constant, allocator);
        // Values that the clip curves in these tests do not produce, so a slot that ends up with
        // one of them was copied from the source.
        source->m_PositionValues[1] = Lanes3(7, 8, 9);
        source->m_QuaternionValues[0] = YawQuat(10);
        source->m_FloatValues[1] = -4.0f;
        source->m_IntValues[0] = 77;
    }
};

TEST(ClipValueTests, ClipValuesFillBoundSlotsAndTakeTheRestFromTheSource)
{
    // Curves: position (1, 2, 3); Euler (0, 90, 0) degrees; quaternion (0.1, 0.2, 0.3, 0.9); scale
    // (2, 3, 4); float 5; int 2.7 (entry 2, stride 2: table word 4).
    const float clip[] = {1, 2, 3, 0, 90, 0, 0.1f, 0.2f, 0.3f, 0.9f, 2, 3, 4, 5, 2.7f};
    // A binding left as declared holds -1 for both indices, which makes positions[1] and floats[1]
    // unbound here.
    ClipValueBinding positions[2], quaternions[2], scales[1], floats[2], ints[1];
    positions[0].m_ClipIndex = 0;
    quaternions[0].m_EulerClipIndex = 3;
    quaternions[1].m_ClipIndex = 6;
    quaternions[1].m_EulerClipIndex = 3;                        // quaternion curves win
    scales[0].m_ClipIndex = 10;
    floats[0].m_ClipIndex = 13;
    ints[0].m_ClipIndex = 14;
    const ClipBindings bindings{positions, quaternions, scales, floats, ints};
    const int32_t table[6] = {10, 11, 12, 13, 14, 15};
    // Bound slots must be marked with either default, while the unbound ones must follow it.
    for (bool defaultMark : {false, true})
    {
        SCOPED_TRACE(defaultMark);
        GenericValues v;
        ClipValuesToValueArray(clip, *v.values, bindings, IntegerLookup{table, 6, 2}, *v.source, *v.marks, defaultMark);
        ExpectLanes(Lanes3(1, 2, 3), v.values->m_PositionValues[0], 0.0f);
        ExpectLanes(Lanes3(7, 8, 9), v.values->m_PositionValues[1], 0.0f);
        // The only value here that passes through sine and cosine, hence the tolerance; the others
        // are copied and must match exactly.
        ExpectLanes(float4(0, kHalfSqrt2Value, 0, kHalfSqrt2Value), v.values->m_QuaternionValues[0], 1e-4f);
        ExpectLanes(float4(0.1f, 0.2f, 0.3f, 0.9f), v.values->m_QuaternionValues[1], 0.0f);
        ExpectLanes(float4(2, 3, 4, 1), v.values->m_ScaleValues[0], 0.0f);
        EXPECT_EQ(5.0f, v.values->m_FloatValues[0]);
        EXPECT_EQ(-4.0f, v.values->m_FloatValues[1]);
        // Rounding 2.7 instead of truncating it would give entry 3 * 2 = 6, outside the table, and
        // the slot would hold the source's 77.
        EXPECT_EQ(14, v.values->m_IntValues[0]);
        EXPECT_TRUE(v.marks->m_PositionValues[0] && v.marks->m_QuaternionValues[0] && v.marks->m_QuaternionValues[1]);
        EXPECT_TRUE(v.marks->m_ScaleValues[0] && v.marks->m_FloatValues[0] && v.marks->m_IntValues[0]);
        EXPECT_EQ(defaultMark, v.marks->m_PositionValues[1]);
        EXPECT_EQ(defaultMark, v.marks->m_FloatValues[1]);
    }
}

TEST(ClipValueTests, SlotsTheSourceOrTheMarksLackKeepTheirValueAndMark)
{
    // Curves: position (1, 2, 3), float 5. The second position and float are unbound; the source
    // has one position and the marks one float, so those slots keep what they held.
    const float clip[] = {1, 2, 3, 5};
    // none is an array of unbound entries, not a null pointer: its slots are still visited, take
    // the source's values and get the default mark.
    ClipValueBinding positions[2], none[2], floats[2];
    positions[0].m_ClipIndex = 0;
    floats[0].m_ClipIndex = 3;
    const ClipBindings bindings{positions, none, none, floats, none};
    for (bool defaultMark : {false, true})
    {
        SCOPED_TRACE(defaultMark);
        GenericValues v;
        v.values->m_PositionValues[1] = Lanes3(4, 5, 6);
        v.values->m_FloatValues[1] = 8.0f;
        // The marks start as the opposite of defaultMark, so a mark left alone can be told from
        // one set to the default.
        v.marks->m_PositionValues[1] = !defaultMark;
        v.marks->m_FloatValues[1] = !defaultMark;
        // Only the counts shrink, the storage keeps two slots. A short source sends the positions
        // through the loop with bound tests, and short marks do the same for the floats.
        v.source->m_PositionCount = 1;
        v.marks->m_FloatCount = 1;
        ClipValuesToValueArray(clip, *v.values, bindings, IntegerLookup{}, *v.source, *v.marks, defaultMark);
        // The counts describe the storage again before the checks look at slot 1.
        v.source->m_PositionCount = 2;
        v.marks->m_FloatCount = 2;
        ExpectLanes(Lanes3(1, 2, 3), v.values->m_PositionValues[0], 0.0f);
        ExpectLanes(Lanes3(4, 5, 6), v.values->m_PositionValues[1], 0.0f);     // not in the source
        EXPECT_EQ(defaultMark, v.marks->m_PositionValues[1]);                   // marked as any unbound slot
        EXPECT_EQ(5.0f, v.values->m_FloatValues[0]);
        EXPECT_EQ(-4.0f, v.values->m_FloatValues[1]);                           // from the source
        EXPECT_TRUE(v.marks->m_PositionValues[0] && v.marks->m_FloatValues[0]);
        EXPECT_EQ(!defaultMark, v.marks->m_FloatValues[1]);                     // not in the marks
    }
}

// A position and a scale on a clip output's last three curves: each reads as far as the float
// past the curves the output has, whatever that float holds, and keeps its own fourth lane.
TEST(ClipValueTests, ValuesOnAClipOutputsLastCurvesReadNoFurtherThanItsSpareFloat)
{
    BlobAllocator blob;
    Clip* clip = blob.Construct<Clip>();
    clip->m_ConstantClip.m_CurveCount = 6;
    GenericValues v;
    ClipOutput* output = CreateClipOutput(*clip, v.allocator);
    ASSERT_NE(nullptr, output);
    const float curves[7] = {1, 2, 3, 4, 5, 6, NAN};
    // Seven floats go into an output of six curves, so the copy relies on CreateClipOutput making
    // room for the spare one. It holds a NaN, which would fail the comparison if it reached a
    // fourth lane.
    std::copy(curves, curves + 7, output->m_Values);
    ClipValueBinding positions[2], scales[1], none[2];
    // Curves 3 to 5 are the last three, so a load of four floats from here ends exactly on the
    // spare float.
    positions[1].m_ClipIndex = 3;
    scales[0].m_ClipIndex = 3;
    ClipValuesToValueArray(output->m_Values, *v.values, ClipBindings{positions, none, scales, none, none}, IntegerLookup{}, *v.source,
                           *v.marks, false);
    ExpectLanes(Lanes3(4, 5, 6), v.values->m_PositionValues[1], 0.0f);
    ExpectLanes(float4(4, 5, 6, 1), v.values->m_ScaleValues[0], 0.0f);
    EXPECT_TRUE(v.marks->m_PositionValues[1] && v.marks->m_ScaleValues[0]);
    // The output goes back to the allocator it came from, while v is still alive.
    DestroyClipOutput(output, v.allocator);
}

TEST(ClipValueTests, AnIntCurveOutsideItsTableReadsAsUnbound)
{
    GenericValues v;
    ClipValueBinding none[2], ints[1];
    ints[0].m_ClipIndex = 0;
    const ClipBindings bindings{none, none, none, none, ints};
    const int32_t table[3] = {1, 2, 3};
    // One value for each way out of a table of three: 3 lies just past the end, -1 is below the
    // start, a NaN fails both comparisons, and 1e30 is too large to be cast to uint32_t.
    for (float entry : {3.0f, -1.0f, NAN, 1e30f})
    {
        SCOPED_TRACE(entry);
        // 0 is neither in the table nor in the source, so finding 77 afterwards proves that the
        // source was copied in this round.
        v.values->m_IntValues[0] = 0;
        // A single float can stand for the whole clip because an int slot reads one curve and the
        // other kinds are unbound.
        ClipValuesToValueArray(&entry, *v.values, bindings, IntegerLookup{table, 3, 1}, *v.source, *v.marks, false);
        EXPECT_EQ(77, v.values->m_IntValues[0]);
        EXPECT_FALSE(v.marks->m_IntValues[0]);
    }
}

TEST(ClipValueTests, DeltaArraysTakeStartStopAndReferenceValuesOfMaskedSlots)
{
    BlobAllocator blob;
    ClipMuscleConstant constant;
    // Curve c starts at c and stops at 10 + c; the reference pose, when there is one, is 100 + c.
    const uint32_t curves = 9;
    ValueDelta* delta = blob.ConstructArray<ValueDelta>(curves);
    float* reference = blob.ConstructArray<float>(curves);
    for (uint32_t c = 0; c < curves; ++c)
    {
        delta[c] = ValueDelta{float(c), 10.0f + float(c)};
        reference[c] = 100.0f + float(c);
    }
    constant.m_ValueArrayDeltaCount = curves;
    constant.m_ValueArrayDelta.Set(delta);
    ClipValueBinding positions[2], quaternions[2], scales[1], floats[2];
    positions[0].m_ClipIndex = 0;
    positions[1].m_ClipIndex = 3;                               // not masked below
    quaternions[1].m_ClipIndex = 3;
    scales[0].m_ClipIndex = 6;
    floats[1].m_ClipIndex = 8;
    // FillDeltaValueArrays does not look at the int bindings, so they can be null.
    const ClipBindings bindings{positions, quaternions, scales, floats, nullptr};
    for (bool withReference : {false, true})
    {
        SCOPED_TRACE(withReference);
        constant.m_ValueArrayReferencePoseCount = withReference ? curves : 0;
        constant.m_ValueArrayReferencePose.Set(withReference ? reference : nullptr);
        GenericValues start, stop, ref;
        ValueArrayMask* mask = start.marks;
        // The mask starts full and loses only position 1. That slot has a usable binding, so the
        // mask alone can be what keeps it from being filled.
        ValueArrayMaskFill(*mask, true);
        mask->m_PositionValues[1] = false;
        FillDeltaValueArrays(constant, bindings, *mask, *start.values, *stop.values, *ref.values);
        // Without a reference pose the reference takes the start value c, with one it takes 100 +
        // c; r is the difference between the two.
        const float r = withReference ? 100.0f : 0.0f;
        ExpectLanes(Lanes3(0, 1, 2), start.values->m_PositionValues[0], 0.0f);
        ExpectLanes(Lanes3(10, 11, 12), stop.values->m_PositionValues[0], 0.0f);
        ExpectLanes(Lanes3(r + 0, r + 1, r + 2), ref.values->m_PositionValues[0], 0.0f);
        // Compared with a default float4, so this also leans on what CreateValueArray puts into a
        // new position slot.
        ExpectLanes(float4(), start.values->m_PositionValues[1], 0.0f);
        // Quaternion curves are copied as they are: (3, 4, 5, 6) is not of unit length and must
        // not be normalised.
        ExpectLanes(float4(3, 4, 5, 6), start.values->m_QuaternionValues[1], 0.0f);
        ExpectLanes(float4(13, 14, 15, 16), stop.values->m_QuaternionValues[1], 0.0f);
        ExpectLanes(float4(6, 7, 8, 1), start.values->m_ScaleValues[0], 0.0f);
        ExpectLanes(float4(16, 17, 18, 1), stop.values->m_ScaleValues[0], 0.0f);
        EXPECT_EQ(8.0f, start.values->m_FloatValues[1]);
        EXPECT_EQ(18.0f, stop.values->m_FloatValues[1]);
        // Curve 8 is the last of the 9, the highest index that fits a value of width 1.
        EXPECT_EQ(r == 0.0f ? 8.0f : 108.0f, ref.values->m_FloatValues[1]);
        EXPECT_EQ(0.0f, start.values->m_FloatValues[0]);          // unbound
    }
}
}

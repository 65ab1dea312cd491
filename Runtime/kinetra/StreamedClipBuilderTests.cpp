/*
 * Checks the packed stream word for word against Hermite coefficients worked out beforehand, the
 * number of keys each curve shape produces, and the refusal of a curve index outside the builder's
 * count. The helpers make small curves with explicit slopes and copy the built words into a
 * vector, so the comparison is of exact bits, with no float tolerance.
 */
#include "Runtime/kinetra/StreamedClipBuilder.h"
#include "Runtime/kinetra/TestFixtures/BlobTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
KeyframeTpl<float> Key(float time, float value, float inSlope, float outSlope)
{
    KeyframeTpl<float> key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

AnimationCurveTpl<float> Curve(std::initializer_list<KeyframeTpl<float>> keys)
{
    AnimationCurveTpl<float> curve;
    for (const KeyframeTpl<float>& key : keys)
        curve.AddKey(key);
    return curve;
}

std::vector<uint32_t> StreamWords(const StreamedClip& stream)
{
    return std::vector<uint32_t>(stream.m_Data.Get(), stream.m_Data.Get() + stream.m_DataSize);
}

TEST(StreamedClipBuilder, CurvesBecomeFramesOrderedByTimeThenCurve)
{
    // Curve 0: keys (0, 1, out slope 2) and (2, 5, in slope 4). Hermite over dx = 2 (python3:
    // m0 = 2*2, m1 = 4*2, dy = 4; c0 = (m0+m1-2*dy)/8 = 0.5, c1 = (3*dy-2*m0-m1)/4 = -1, c2 = 2,
    // c3 = 1; at s = 2: 0.5*8 - 4 + 4 + 1 = 5). Curve 1: one key (0, 3).
    const AnimationCurveTpl<float> ramp = Curve({Key(0, 1, 0, 2), Key(2, 5, 4, 0)});
    const AnimationCurveTpl<float> single = Curve({Key(0, 3, 0, 0)});
    // Curve 0 gives 3 keys and curve 1 gives 2, so 5 is the exact total.
    StreamedClipBuilder* builder = CreateStreamedClipBuilder(2, 5);
    // Curve 1 goes in first, so curve 0 can lead a shared frame only through the sort.
    AddCurve(*builder, single, 1);
    AddCurve(*builder, ramp, 0);
    EXPECT_EQ(5u, builder->m_Keys.size());
    BlobAllocator allocator;
    StreamedClip stream;
    ASSERT_TRUE(BuildStreamedClip(*builder, stream, allocator));
    DestroyStreamedClipBuilder(builder);
    // Four frames in 33 words. At time 0 the ramp's segment shares a frame with curve 1's trailing
    // constant; at time 2 only the ramp has a key. A plain 0 also serves as a zero coefficient, so
    // a negative zero would not match.
    const std::vector<uint32_t> expected = {
        FloatBits(-FLT_MAX), 2, 0, 0, 0, 0, FloatBits(1), 1, 0, 0, 0, FloatBits(3),
        FloatBits(0), 2, 0, FloatBits(0.5f), FloatBits(-1), FloatBits(2), FloatBits(1), 1, 0, 0, 0, FloatBits(3),
        FloatBits(2), 1, 0, 0, 0, 0, FloatBits(5),
        FloatBits(INFINITY), 0};
    EXPECT_EQ(expected, StreamWords(stream));
    EXPECT_EQ(2u, stream.m_CurveCount);
    Clip clip;
    clip.m_StreamedClip.m_DataSize = stream.m_DataSize;
    clip.m_StreamedClip.m_Data.Set(stream.m_Data.Get());
    clip.m_StreamedClip.m_CurveCount = 2;
    EXPECT_TRUE(ValidateStoredClip(clip));
}

TEST(StreamedClipBuilder, KeyCountsPerCurveShape)
{
    AnimationCurveTpl<Vector3f> vector;
    KeyframeTpl<Vector3f> a(0.0f, Vector3f(1, 2, 3)), b(1.0f, Vector3f(4, 5, 6));
    a.inSlope = a.outSlope = b.inSlope = b.outSlope = Vector3f(0, 0, 0);
    vector.AddKey(a);
    vector.AddKey(b);
    // A three-component curve is the table's last row.
    const struct { const char* name; AnimationCurveTpl<float> curve; size_t keys; } cases[] = {
        {"one keyframe: leading and trailing", Curve({Key(1, 7, 0, 0)}), 2},
        {"first keyframe at -FLT_MAX: no leading key", Curve({Key(-FLT_MAX, 7, 0, 0), Key(1, 8, 0, 0)}), 2},
        {"no keyframes", Curve({}), 0},
        {"three components, two keyframes", Curve({}), 9},
    };
    for (size_t i = 0; i < 4; ++i)
    {
        // Reserving for 0 keys shows that the expected count only sizes the reservation and does
        // not limit the keys.
        StreamedClipBuilder builder(3, 0);
        // The last row's empty curve is unused; its count belongs to vector, with 3 keys for each
        // of 3 components.
        if (i == 3)
            AddVector3Curve(builder, vector, 0);
        else
            AddCurve(builder, cases[i].curve, 0);
        EXPECT_EQ(cases[i].keys, builder.m_Keys.size()) << cases[i].name;
    }
    // The vector curve's keys, per component: leading (0, 0, 0, value), the flat segment
    // (python3: dx = 1, m0 = m1 = 0, dy = 3: c0 = -6, c1 = 9, c2 = 0, c3 = value) and trailing.
    StreamedClipBuilder builder(3, 9);
    AddVector3Curve(builder, vector, 0);
    BlobAllocator allocator;
    StreamedClip stream;
    ASSERT_TRUE(BuildStreamedClip(builder, stream, allocator));
    // Each component has a key at -FLT_MAX, 0 and 1, so every frame but the closing one holds
    // three keys: 4 * 2 + 9 * 5 = 53 words.
    const std::vector<uint32_t> expected = {
        FloatBits(-FLT_MAX), 3, 0, 0, 0, 0, FloatBits(1), 1, 0, 0, 0, FloatBits(2), 2, 0, 0, 0, FloatBits(3),
        FloatBits(0), 3, 0, FloatBits(-6), FloatBits(9), 0, FloatBits(1), 1, FloatBits(-6), FloatBits(9), 0, FloatBits(2), 2, FloatBits(-6), FloatBits(9), 0, FloatBits(3),
        FloatBits(1), 3, 0, 0, 0, 0, FloatBits(4), 1, 0, 0, 0, FloatBits(5), 2, 0, 0, 0, FloatBits(6),
        FloatBits(INFINITY), 0};
    EXPECT_EQ(expected, StreamWords(stream));
}

TEST_F(BlobLogTest, StreamedClipBuilderRefusesKeysOutsideItsCurves)
{
    StreamedClipBuilder builder(1, 2);
    // With one curve only index 0 is in range; AddCurve takes index 1 and the build refuses it.
    AddCurve(builder, Curve({Key(0, 1, 0, 0)}), 1);
    BlobAllocator allocator;
    StreamedClip stream;
    EXPECT_FALSE(BuildStreamedClip(builder, stream, allocator));
    EXPECT_EQ(0u, stream.m_DataSize);
    EXPECT_TRUE(stream.m_Data.IsNull());
    // Both of the curve's keys are out of range, but the build returns at the first, so one line
    // is logged.
    EXPECT_EQ(1u, ConsoleLinesContaining("outside the clip"));
}
}

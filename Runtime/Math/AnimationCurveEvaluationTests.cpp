/*
 * Checks curve evaluation against an independently written cubic, hand-computed wrapped times and
 * exact constants. Several tests change a key without invalidating and then look for the old
 * value, which shows whether a result came from a cache. Others pick ping-pong or default wrapping
 * and a time outside the keys to force the uncached path, so both implementations of a segment are
 * covered. Tolerances are used where rounding can differ, and exact comparison where a stored
 * value or a repeated computation is expected.
 */
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/TestFixtures/CurveTestUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

typedef KeyframeTpl<float> Key;

// The segment's cubic Hermite written out in powers of s, independently of the curve's code.
float ReferenceSegment(const Key& l, const Key& r, float t)
{
    // Slopes are per unit of time, so dx scales them to the 0 to 1 range of s. Usable only for
    // distinct key times and finite slopes.
    const double dx = r.time - l.time, s = (t - l.time) / dx;
    const double m0 = l.outSlope * dx, m1 = r.inSlope * dx, dy = r.value - l.value;
    const double a = m0 + m1 - 2 * dy, b = 3 * dy - 2 * m0 - m1;
    return float(((a * s + b) * s + m0) * s + l.value);
}

TEST(CurveEvaluation, OneKeyGivesItsValueAtEveryTimeInEveryMode)
{
    // Mode 4 is none of the four enumerators, so an unknown stored mode is covered too.
    for (int mode = 0; mode < 5; ++mode)
    {
        AnimationCurve curve = MakeCurve({Key(2, 7)}, mode, mode);
        for (float t : {-100.0f, 1.0f, 2.0f, 3.0f, 100.0f})
        {
            EXPECT_EQ(7, curve.Evaluate(t)) << mode << " " << t;
            EXPECT_EQ(7, curve.EvaluateClamp(t)) << mode << " " << t;
        }
    }
}

TEST(CurveEvaluation, EmptyCurvesGiveZero)
{
    AnimationCurve f;
    AnimationCurveVec3 v;
    AnimationCurveQuat q;
    EXPECT_EQ(0, f.Evaluate(1));
    EXPECT_EQ(0, f.EvaluateClamp(1));
    EXPECT_EQ(Vector3f(0, 0, 0), v.Evaluate(1));
    EXPECT_EQ(Vector3f(0, 0, 0), v.EvaluateClamp(1));
    // The empty result is all zeros, not the identity rotation.
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), q.Evaluate(1));
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), q.EvaluateClamp(1));
}

TEST(CurveEvaluation, SegmentsFollowTheHermiteCubicInAnyCallOrder)
{
    AnimationCurve curve = MakeCurve({MakeKey(0, 0, 0, 2), MakeKey(0.5f, 1, -1, 3), MakeKey(2, -1, 0.5f, 0.5f),
                                      MakeKey(2.25f, 4, 0, -2), MakeKey(3, 0, 1, 1), MakeKey(5, 2, 0, 0)});
    auto expected = [&](float t) {
        int i = 0;
        // An inner key time selects the segment that starts there, as the cache intervals do; the
        // second condition stops at the last segment.
        while (curve.GetKey(i + 1).time <= t && i + 2 < curve.GetKeyCount())
            ++i;
        return ReferenceSegment(curve.GetKey(i), curve.GetKey(i + 1), t);
    };
    // Forwards (mostly cache hits), backwards (short scans) and jumping (binary searches).
    for (float t = 0; t < 5; t += 0.01f)
        EXPECT_NEAR(expected(t), curve.Evaluate(t), 2e-4f) << t;
    for (float t = 4.99f; t >= 0; t -= 0.01f)
        EXPECT_NEAR(expected(t), curve.EvaluateClamp(t), 2e-4f) << t;
    for (int i = 0; i < 200; ++i)
    {
        // Steps of 1.618034 folded into the 5 units of the curve land in changing segments, and
        // both evaluators are asked at each time.
        const float t = std::fmod(i * 1.618034f, 5.0f);
        EXPECT_NEAR(expected(t), curve.Evaluate(t), 2e-4f) << t;
        EXPECT_NEAR(expected(t), curve.EvaluateClamp(t), 2e-4f) << t;
    }
    // Time 5 lies outside the half-open last segment, yet both calls must return the last key's
    // value exactly.
    EXPECT_EQ(2, curve.Evaluate(5));
    EXPECT_EQ(2, curve.EvaluateClamp(5));
}

TEST(CurveEvaluation, TimesOutsideTheKeysFollowTheModes)
{
    // The expected column is a time inside the keys, not a value. The keys have zero slopes, so
    // 0.25 stands for the curve value 0.15625.
    const struct { int mode; float time; float expected; } cases[] = {
        {kInfinityClamp, -3, 0}, {kInfinityClamp, 7, 1}, {kInfinityClamp, 1, 1},
        {kInfinityRepeat, 1.25f, 0.25f}, {kInfinityRepeat, 1, 0}, {kInfinityRepeat, -0.75f, 0.25f}, {kInfinityRepeat, 3.5f, 0.5f},
        {kInfinityPingPong, 1.25f, 0.75f}, {kInfinityPingPong, 2, 0}, {kInfinityPingPong, -0.25f, 0.25f}, {kInfinityPingPong, 3.5f, 0.5f},
        {kInfinityDefault, 1.25f, 0.25f}, {kInfinityDefault, -0.75f, 0.25f},
        {7, 1.25f, 0.25f},   // an unknown stored mode repeats, uncached
    };
    for (const auto& c : cases)
    {
        AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1)}, c.mode, c.mode);
        AnimationCurve reference = MakeCurve({Key(0, 0), Key(1, 1)});
        const float inside = reference.Evaluate(c.expected);
        EXPECT_NEAR(inside, curve.Evaluate(c.time), 1e-5f) << c.mode << " " << c.time;
        // EvaluateClamp must give the end values whatever the mode; for the clamp rows the
        // reference value already is that end value.
        EXPECT_NEAR(c.mode == kInfinityClamp ? inside : (c.time < 0 ? 0.0f : 1.0f), curve.EvaluateClamp(c.time), 1e-5f)
            << c.mode << " " << c.time;
    }
    AnimationCurve ramp = MakeCurve({Key(0, 0), Key(1, 1)});
    EXPECT_EQ(0.5f, ramp.Evaluate(0.5f));
}

TEST(CurveEvaluation, SteppedSegmentsHoldTheLeftValueUpToTheRightKey)
{
    for (int mode : {kInfinityClamp, kInfinityPingPong})
    {
        AnimationCurve curve = MakeCurve({MakeKey(0, 1, 0, kInf), Key(1, 5), Key(2, 3)}, mode, mode);
        for (float t : {0.0f, 0.3f, 0.999f})
            EXPECT_EQ(1, curve.Evaluate(t)) << t;
        // The step ends at the right key, whose own value starts the next segment.
        EXPECT_EQ(5, curve.Evaluate(1));
        EXPECT_EQ(1, curve.EvaluateClamp(0.5f));
        if (mode == kInfinityPingPong)
        {
            EXPECT_EQ(1, curve.Evaluate(3.5f));   // reflected to 0.5 by the uncached path
        }
    }
    // An infinite incoming slope on the right key steps the segment just as an infinite outgoing
    // slope on the left one does.
    AnimationCurve rightStep = MakeCurve({Key(0, 2), MakeKey(1, 6, kInf, 0)});
    EXPECT_EQ(2, rightStep.Evaluate(0.75f));
}

TEST(CurveEvaluation, VectorSegmentsStepPerComponentAndQuaternionsAsAWhole)
{
    KeyframeTpl<Vector3f> v0(0, Vector3f(0, 0, 0)), v1(1, Vector3f(1, 1, 1));
    // Only y is stepped; x and z still follow the cubic and reach 0.5 halfway.
    v0.outSlope.y = kInf;
    AnimationCurveVec3 vectors;
    vectors.AddKey(v0);
    vectors.AddKey(v1);
    const Vector3f v = vectors.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(0.5f, v.x);
    EXPECT_EQ(0, v.y);
    EXPECT_FLOAT_EQ(0.5f, v.z);
    // Wrap code 4 is ping-pong, so 1.5 reflects to 0.5 and must agree with the cached results
    // above.
    vectors.SetPostInfinity(4);
    EXPECT_EQ(0, vectors.Evaluate(1.5f).y);          // uncached path
    EXPECT_FLOAT_EQ(0.5f, vectors.Evaluate(1.5f).x);

    KeyframeTpl<Quaternionf> q0(0, Quaternionf(0, 0, 0, 1)), q1(1, Quaternionf(0, 0, 1, 0));
    AnimationCurveQuat quats;
    quats.AddKey(q0);
    quats.AddKey(q1);
    // The components are blended one by one: halfway between these two rotations z and w are both
    // 0.5, a length of about 0.71.
    const Quaternionf half = quats.Evaluate(0.5f);   // not normalised
    EXPECT_FLOAT_EQ(0.5f, half.z);
    EXPECT_FLOAT_EQ(0.5f, half.w);
    // One infinite component is enough to hold all four at the left key.
    quats.GetKey(1).inSlope.x = kInf;
    quats.InvalidateCache();
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), quats.Evaluate(0.5f));
    quats.SetPostInfinity(4);
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), quats.Evaluate(1.5f));
}

TEST(CurveEvaluation, TheCacheWidensVeryShortSegmentsButTheUncachedPathDoesNot)
{
    // The segment is half the cache's minimum length. Ping-pong after the last key sends the
    // second evaluation down the uncached path, where the same inner time is the true middle.
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(0.00005f, 1)}, kInfinityClamp, kInfinityPingPong);
    // In u = t / 0.0001: -2u^3 + 3u^2 at u = 0.25.
    EXPECT_NEAR(0.15625f, curve.Evaluate(0.000025f), 1e-3f);
    EXPECT_NEAR(0.5f, curve.Evaluate(0.000075f), 1e-3f);   // reflected to the segment's middle
}

TEST(CurveEvaluation, ClampIntervalsAreCachedAsConstants)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1)});
    // Caches the constant from -1005 to 0, so -1004 below still hits and -2000 rebuilds from the
    // changed key.
    EXPECT_EQ(0, curve.Evaluate(-5));
    curve.GetKey(0).value = 7;          // no InvalidateCache: cached results stay
    EXPECT_EQ(0, curve.Evaluate(-100));
    EXPECT_EQ(0, curve.Evaluate(-1004));
    EXPECT_EQ(7, curve.Evaluate(-2000));   // beyond the 1000 the interval reaches back

    EXPECT_EQ(1, curve.Evaluate(1));
    curve.GetKey(1).value = 9;
    // The interval after the last key has no upper end, so even this distant time hits.
    EXPECT_EQ(1, curve.Evaluate(1e9f));
    curve.InvalidateCache();
    EXPECT_EQ(9, curve.Evaluate(1));
    EXPECT_EQ(9, curve.EvaluateClamp(1));
}

TEST(CurveEvaluation, EvaluateAndEvaluateClampKeepTheirOwnCaches)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 0)});
    // The two calls cache different segments that share key 1, so changing that key makes both
    // stale at once.
    const float a = curve.Evaluate(0.5f);
    const float b = curve.EvaluateClamp(1.5f);
    curve.GetKey(1).value = 50;         // stale until InvalidateCache: both caches still hit
    EXPECT_EQ(a, curve.Evaluate(0.5f));
    EXPECT_EQ(b, curve.EvaluateClamp(1.5f));
    EXPECT_EQ(a, curve.Evaluate(0.5f));
    curve.InvalidateCache();
    // With the middle key at 50, both midpoints become 25.
    EXPECT_GT(curve.Evaluate(0.5f), 10);
    EXPECT_GT(curve.EvaluateClamp(1.5f), 10);
}

TEST(CurveEvaluation, RepeatedTimesInTheSamePeriodHitTheShiftedCache)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 0)}, kInfinityClamp, kInfinityRepeat);
    // Wraps to 0.25 with a shift of 10, so the cached interval is 10 to 11 and 12.25 falls outside
    // it.
    const float first = curve.Evaluate(10.25f);
    curve.GetKey(0).value = 40;
    EXPECT_EQ(first, curve.Evaluate(10.25f));
    EXPECT_NE(first, curve.Evaluate(12.25f));   // the next period rebuilds from the changed key
}

TEST(CurveEvaluation, BulkBuiltKeysNeedInvalidateCache)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1)});
    EXPECT_EQ(0.5f, curve.Evaluate(0.5f));
    // Same key count as before: neither this call nor the writes through GetKey touch the caches.
    curve.ResizeUninitialized(2);
    curve.GetKey(0) = Key(0, 10);
    curve.GetKey(1) = Key(1, 10);
    EXPECT_EQ(0.5f, curve.Evaluate(0.5f));
    curve.InvalidateCache();
    EXPECT_EQ(10, curve.Evaluate(0.5f));
}

TEST(CurveEvaluation, ASearchHintBeyondShrunkKeysIsIgnored)
{
    AnimationCurve curve;
    for (int i = 0; i < 10; ++i)
        curve.AddKeyBackFast(Key(float(i), float(i)));
    curve.InvalidateCache();
    EXPECT_FLOAT_EQ(8.5f, curve.Evaluate(8.5f));
    curve.ResizeUninitialized(3);       // the cache still names segment 8
    // The time is outside the cached interval 8 to 9, so a search runs; index 8 is not below the
    // count of 3, and the binary search takes over.
    EXPECT_FLOAT_EQ(1.5f, curve.Evaluate(1.5f));
}

TEST(CurveEvaluation, CalculateCacheDataGivesTheSegmentPolynomial)
{
    AnimationCurve curve = MakeCurve({MakeKey(1, 2, 0, 3), MakeKey(3, 4, -1, 0)});
    AnimationCurve::Cache cache;
    // Here dx = 2, m0 = 6, m1 = -2 and dy = 2, giving coefficients 0, -1, 3, 2. The offset moves
    // the interval only, and u = 2 reaches the right key's value: -4 + 6 + 2 = 4.
    curve.CalculateCacheData(cache, 0, 1, 10);
    EXPECT_EQ(0, cache.index);
    EXPECT_EQ(11, cache.time);
    EXPECT_EQ(13, cache.timeEnd);
    EXPECT_EQ(3, cache.coeff[2]);
    EXPECT_EQ(2, cache.coeff[3]);
    const float u = 2;
    EXPECT_NEAR(4, ((cache.coeff[0] * u + cache.coeff[1]) * u + cache.coeff[2]) * u + cache.coeff[3], 1e-5f);
}

TEST(CurveEvaluation, RepeatAndPingPongTimes)
{
    // All cases use the range 1 to 3. Times -1 and 5 both repeat to 1, but reflection takes -1 to
    // the far end at 3, while 5 completes a round trip of 4 and is back at 1.
    const struct { float t, repeat, pingPong; } cases[] = {
        {1.5f, 1.5f, 1.5f}, {3.5f, 1.5f, 2.5f}, {4, 2, 2}, {0.5f, 2.5f, 1.5f}, {-1, 1, 3}, {5, 1, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(c.repeat, RepeatTime(c.t, 1, 3)) << c.t;
        EXPECT_FLOAT_EQ(c.pingPong, PingPongTime(c.t, 1, 3)) << c.t;
    }
}
}

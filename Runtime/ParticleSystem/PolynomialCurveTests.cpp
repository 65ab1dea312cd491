// Expected values come from TestFixtures/CurveGoldens.py (the Hermite span formulas and the
// integrals worked in double precision), unless a comment gives them.

#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/ParticleSystem/TestFixtures/CurveTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// An absolute tolerance, wide enough for float rounding in values of about 1 to 3. Results that
// must come out exactly use EXPECT_EQ instead.
const float kPolynomialTolerance = 1e-5f;

// Each slope is 0, so a span eases from one key to the next and is worth the mean of its two keys
// at its middle: 0.5 at time 0.15 and 0.75 at time 0.65.
AnimationCurve SplitCurve()
{
    return MakeCurve({{0, 0, 0, 0}, {0.3f, 1, 0, 0}, {1, 0.5f, 0, 0}});
}

TEST(TwoSegmentPolynomialCurveTest, ThreeKeysSplitAtTheMiddleKeyAndItsTimeBelongsToTheFirstSegment)
{
    TwoSegmentPolynomialCurve poly;
    ASSERT_TRUE(poly.BuildFromCurve(SplitCurve(), 2.0f));
    EXPECT_FLOAT_EQ(poly.splitTime, 0.3f);
    struct Case { float t, expected; };
    // The scale of 2 doubles the curve: 0.5 becomes 1 at 0.15, the middle key's 1 becomes 2 at
    // 0.3, 0.75 becomes 1.5 at 0.65 and the last key's 0.5 becomes 1.
    const Case cases[] = {{0.15f, 1.0f}, {0.3f, 2.0f}, {0.65f, 1.5f}, {1.0f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(poly.Evaluate(c.t), c.expected, kPolynomialTolerance) << "t " << c.t;
}

TEST(TwoSegmentPolynomialCurveTest, TwoKeysCopyTheFirstSegmentAndSplitAtOne)
{
    TwoSegmentPolynomialCurve poly;
    ASSERT_TRUE(poly.BuildFromCurve(MakeCurve({{0, 0, 0, 4}, {1, 0, -4, 0}}), 1.0f));
    EXPECT_EQ(poly.splitTime, 1.0f);
    // The hump 4t - 4t^2: coefficients (0, -4, 4, 0).
    const float expected[4] = {0.0f, -4.0f, 4.0f, 0.0f};
    // Indexing on from a reads the whole segment, so the four coefficients must lie side by side
    // as floats, cubic term first and constant last.
    const float* segments[2] = {&poly.segments[0].a, &poly.segments[1].a};
    for (const float* s : segments)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(s[i], expected[i], kPolynomialTolerance) << "coefficient " << i;
    EXPECT_NEAR(poly.Evaluate(0.5f), 1.0f, kPolynomialTolerance);
}

TEST(TwoSegmentPolynomialCurveTest, OnlyCurvesOfAtMostThreeKeysEndingWithinTheToleranceQualify)
{
    struct Case { const char* what; AnimationCurve curve; bool qualifies; };
    // The end keys are tried on both sides of the tolerance: 0.00005 off passes, 0.0002 off fails
    // at either end. A lone key at 0.5 qualifies, so the end times do not matter there. The four
    // keys start at 0 and end at 1, so only their number can rule them out.
    const Case cases[] = {
        {"no key", MakeCurve({}), true},
        {"one key", MakeCurve({{0.5f, 3, 0, 0}}), true},
        {"first at 0.00005", MakeCurve({{0.00005f, 1, 0, 0}, {1, 1, 0, 0}}), true},
        {"first at 0.0002", MakeCurve({{0.0002f, 1, 0, 0}, {1, 1, 0, 0}}), false},
        {"last at 0.9998", MakeCurve({{0, 1, 0, 0}, {0.9998f, 1, 0, 0}}), false},
        {"four keys in [0, 1]", MakeCurve({{0, 1, 0, 0}, {0.3f, 1, 0, 0}, {0.6f, 1, 0, 0}, {1, 1, 0, 0}}), false},
    };
    for (const Case& c : cases)
    {
        TwoSegmentPolynomialCurve poly;
        EXPECT_EQ(poly.BuildFromCurve(c.curve, 1.0f), c.qualifies) << c.what;
    }
}

TEST(TwoSegmentPolynomialCurveTest, IntegralsFollowTheSegmentsAcrossTheSplit)
{
    TwoSegmentPolynomialCurve integrated, doubled;
    ASSERT_TRUE(integrated.BuildFromCurve(SplitCurve(), 2.0f));
    // Copied before either integration runs, so that both start from the same plain segments.
    doubled = integrated;
    integrated.Integrate();
    doubled.DoubleIntegrate();
    EXPECT_NEAR(integrated.EvaluateIntegrated(0.3f), 0.3f, kPolynomialTolerance);
    // The first span adds 2 * 0.5 * 0.3 = 0.3 and the second 2 * 0.75 * 0.7 = 1.05.
    EXPECT_NEAR(integrated.EvaluateIntegrated(1.0f), 1.35f, kPolynomialTolerance);
    // The first span gives 0.027. The second starts from the integral 0.3 already reached, which
    // adds 0.3 * 0.7 = 0.21, and its own double integral adds 0.4165.
    EXPECT_NEAR(doubled.EvaluateDoubleIntegrated(1.0f), 0.6535f, kPolynomialTolerance);
    // The curve is never negative, so its integral only rises: the least value is at 0 and the
    // greatest at 1.
    const MinMaxRange range = integrated.FindMinMaxIntegrated();
    EXPECT_NEAR(range.minValue, 0.0f, kPolynomialTolerance);
    EXPECT_NEAR(range.maxValue, 1.35f, kPolynomialTolerance);
}

TEST(PolynomialCurveTest, KeysInsideTheUnitSpanGetALeadInAndATailEndingPastOne)
{
    const AnimationCurve curve = MakeCurve({{0.2f, 1, 0, 0}, {0.7f, 3, 0, 0}});
    ASSERT_TRUE(PolynomialCurve::IsValidCurve(curve));
    PolynomialCurve poly;
    poly.BuildFromCurve(curve, 1.0f);
    ASSERT_EQ(poly.segmentCount, 3);
    EXPECT_FLOAT_EQ(poly.segmentEndTimes[0], 0.2f);
    EXPECT_FLOAT_EQ(poly.segmentEndTimes[1], 0.7f);
    EXPECT_FLOAT_EQ(poly.segmentEndTimes[2], 1.01f);
    EXPECT_EQ(poly.segments[0].d, 1.0f);
    EXPECT_EQ(poly.segments[2].d, 3.0f);
    poly.Integrate();
    struct Case { float t, expected; };
    // The lead-in holds 1 up to 0.2 and the tail holds 3 from 0.7. At 1 the sum is 0.2 + 0.5 * 2 +
    // 0.3 * 3 = 2.1; at 0.45 it is 0.2 + 0.34375.
    const Case cases[] = {{0.1f, 0.1f}, {0.45f, 0.54375f}, {1.0f, 2.1f}, {1.02f, 1.0f}};   // 1.02: beyond every segment
    for (const Case& c : cases)
        EXPECT_NEAR(poly.EvaluateIntegrated(c.t), c.expected, kPolynomialTolerance) << "t " << c.t;
}

TEST(PolynomialCurveTest, NineKeysOverTheUnitSpanQualifyTenDoNot)
{
    AnimationCurve nine, ten;
    for (int i = 0; i < 9; ++i)
        nine.AddKeyBackFast(AnimationCurve::Keyframe(i / 8.0f, float(i)));
    for (int i = 0; i < 10; ++i)
        ten.AddKeyBackFast(AnimationCurve::Keyframe(i / 9.0f, float(i)));
    EXPECT_TRUE(PolynomialCurve::IsValidCurve(nine));
    EXPECT_FALSE(PolynomialCurve::IsValidCurve(ten));
    PolynomialCurve poly;
    poly.BuildFromCurve(nine, 1.0f);
    // Nine keys whose ends sit on 0 and 1 leave just the eight spans between them, with no lead-in
    // or tail.
    EXPECT_EQ(poly.segmentCount, 8);
}

TEST(PolynomialCurveTest, DoubleIntegralOfALineIsItsCubeOverThree)
{
    // 2 t: the integral t^2, the double integral t^3 / 3.
    PolynomialCurve integrated, doubled;
    integrated.BuildFromCurve(MakeCurve({{0, 0, 1, 1}, {1, 1, 1, 1}}), 2.0f);
    doubled = integrated;
    integrated.Integrate();
    doubled.DoubleIntegrate();
    EXPECT_NEAR(integrated.EvaluateIntegrated(0.5f), 0.25f, kPolynomialTolerance);
    EXPECT_NEAR(doubled.EvaluateDoubleIntegrated(0.5f), 0.041666667f, kPolynomialTolerance);
    EXPECT_NEAR(doubled.EvaluateDoubleIntegrated(1.0f), 0.33333333f, kPolynomialTolerance);
    const MinMaxRange range = doubled.FindMinMaxDoubleIntegrated();
    EXPECT_NEAR(range.maxValue, 0.33333333f, kPolynomialTolerance);
}

TEST(CubicRootsTest, RootsOfKnownPolynomials)
{
    struct Case { double a, b, c, d; int count; float roots[3]; };
    // (x - 1)(x - 2)(x - 3) = x^3 - 6x^2 + 11x - 6; x^3 - 8 (one real root 2); 2x^2 - 8 (a below
    // 0.0001: the quadratic); 3x + 6 (linear).
    const Case cases[] = {
        {1, -6, 11, -6, 3, {1, 2, 3}},
        {1, 0, 0, -8, 1, {2}},
        {0.00005, 2, 0, -8, 2, {-2, 2}},
        {0, 0, 3, 6, 1, {-2}},
    };
    for (const Case& c : cases)
    {
        float roots[3];
        const int count = SolveCubicRoots(c.a, c.b, c.c, c.d, roots);
        // Checked first, and fatal on a mismatch, because the entries of roots past count are not
        // initialized.
        ASSERT_EQ(count, c.count) << c.a << " " << c.b << " " << c.c << " " << c.d;
        std::vector<float> sorted(roots, roots + count);
        // The rows list their roots in ascending order, so the solver may return them in any
        // order.
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(sorted[size_t(i)], c.roots[i], 1e-4f);
    }
}

TEST(CurveMinMaxTest, FindsTheExtremeBetweenKeys)
{
    // Starts inside out, least above greatest, so neither starting number can pass for a bound of
    // the curve. Both keys are 0; the greatest value, 1, lies between them at 0.5.
    MinMaxRange range{1e30f, -1e30f};
    FindCurveMinMax(range, MakeCurve({{0, 0, 0, 4}, {1, 0, -4, 0}}));
    EXPECT_NEAR(range.minValue, 0.0f, kPolynomialTolerance);
    EXPECT_NEAR(range.maxValue, 1.0f, kPolynomialTolerance);
}
}

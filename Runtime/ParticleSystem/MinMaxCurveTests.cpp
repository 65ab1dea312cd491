// Expected values come from TestFixtures/CurveGoldens.py or from the worked sums in comments.

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/TestFixtures/CurveTestSupport.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Absolute bound for values that pass through polynomial coefficients; results that must match
// exactly use EXPECT_EQ.
const float kMinMaxTolerance = 1e-5f;

MinMaxCurve CurveOf(int mode, float scalar, const AnimationCurve& maxCurve, const AnimationCurve& minCurve)
{
    MinMaxCurve curve;
    curve.minMaxState = int16_t(mode);
    curve.scalar = scalar;
    curve.maxCurve = maxCurve;
    curve.minCurve = minCurve;
    // Must come last: the fast forms are built from the mode and the curves as they stand at this
    // call, so a field set later would leave them stale.
    curve.BuildPolynomialForms();
    return curve;
}

TEST(MinMaxCurveTest, ANewCurveIsConstantOneWithoutItsFastForm)
{
    const MinMaxCurve curve;
    EXPECT_EQ(curve.scalar, 1.0f);
    EXPECT_EQ(curve.minMaxState, kCurveStateConstant);
    // Constant mode alone does not set the flag: a new curve has no built forms, while the
    // "constant" case below, which goes through BuildPolynomialForms, expects true.
    EXPECT_FALSE(curve.usesPolynomialForm);
    EXPECT_EQ(curve.maxCurve.GetKeyCount(), 2);
    EXPECT_EQ(curve.minCurve.GetKey(1).value, 0.0f);
    EXPECT_EQ(EvaluateMinMaxCurveAt(curve, 0.7f, 0.3f), 1.0f);
}

TEST(MinMaxCurveTest, RandomConstantsStoreTheLargerAsScalar)
{
    MinMaxCurve curve;
    // The larger constant becomes the scalar and both curves hold fractions of it: 2 / 5 = 0.4 for
    // the min and 5 / 5 = 1 for the max.
    curve.SetRandomConstants(2.0f, 5.0f);
    EXPECT_EQ(curve.scalar, 5.0f);
    EXPECT_FLOAT_EQ(curve.minCurve.GetKey(0).value, 0.4f);
    EXPECT_FLOAT_EQ(curve.maxCurve.GetKey(0).value, 1.0f);
    // 0.5 * 5 * 0.4 + 0.5 * 5 * 1 = 3.5
    EXPECT_FLOAT_EQ(EvaluateMinMaxCurveAt(curve, 0.9f, 0.5f), 3.5f);
    // With both constants 0 the scalar stays a small non-zero number, and the keys of 0 make the
    // product 0 all the same.
    curve.SetRandomConstants(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(curve.scalar, 0.001f);
    EXPECT_EQ(curve.minCurve.GetKey(0).value, 0.0f);
    EXPECT_EQ(curve.maxCurve.GetKey(0).value, 0.0f);
}

TEST(MinMaxCurveTest, EveryModeEvaluatesAsItsFormula)
{
    // The tangents are flat, so halfway between two keys the value is their mean: 0.65 lies midway
    // between 0.3 and 1, which gives (1 + 0.5) / 2 = 0.75.
    const AnimationCurve split = MakeCurve({{0, 0, 0, 0}, {0.3f, 1, 0, 0}, {1, 0.5f, 0, 0}});
    // The extra key at 0.6 is what pushes this curve out of the fast form; its values at 0.3 and
    // 0.6 are both 1, so a scalar of 2 gives 2.
    const AnimationCurve four = MakeCurve({{0, 0, 0, 0}, {0.3f, 1, 0, 0}, {0.6f, 1, 0, 0}, {1, 0.5f, 0, 0}});
    const AnimationCurve flatOne = MakeCurve({{0, 1, 0, 0}, {1, 1, 0, 0}});
    struct Case { const char* what; MinMaxCurve curve; float t, r, expected; bool fast; };
    const Case cases[] = {
        {"constant", CurveOf(0, 7.0f, split, flatOne), 0.3f, 0.5f, 7.0f, true},
        {"curve at the split", CurveOf(1, 2.0f, split, flatOne), 0.3f, 0.9f, 2.0f, true},
        {"curve after the split", CurveOf(1, 2.0f, split, flatOne), 0.65f, 0.1f, 1.5f, true},
        // 0.25 * (2 * 1) + 0.75 * (2 * 0.75): the split curve is 0.75 at 0.65
        {"random curves", CurveOf(2, 2.0f, split, flatOne), 0.65f, 0.75f, 1.625f, true},
        // four keys: through the curve itself, same value at its keys
        {"slow path", CurveOf(1, 2.0f, four, flatOne), 0.3f, 0.0f, 2.0f, false},
        {"slow random curves", CurveOf(2, 2.0f, four, flatOne), 0.6f, 0.5f, 2.0f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.curve.usesPolynomialForm, c.fast) << c.what;
        EXPECT_NEAR(EvaluateMinMaxCurveAt(c.curve, c.t, c.r), c.expected, kMinMaxTolerance) << c.what;
        // The slow path is expected to multiply the max curve by the scalar even in constant mode,
        // so mode 0 gets its own expected value. Here split is 1 at 0.3 and 1 * 7 happens to equal
        // the constant.
        EXPECT_NEAR(EvaluateMinMaxCurveSlow(c.curve, c.t, c.r), c.curve.minMaxState == 0 ? c.curve.maxCurve.Evaluate(c.t) * c.curve.scalar : c.expected,
                    kMinMaxTolerance) << c.what;
    }
}

TEST(MinMaxCurveTest, RangesOfConstantAndKeylessCurves)
{
    const MinMaxCurve negative = CurveOf(0, -3.0f, MakeCurve({{0, 1, 0, 0}, {1, 1, 0, 0}}), MakeCurve({{0, 1, 0, 0}, {1, 1, 0, 0}}));
    // A constant v: its integral runs from 0 to v, its double integral ends at v / 2.
    const MinMaxRange integrated = FindMinMaxIntegrated(negative);
    // For v = -3 the integral falls from 0 to -3, so its end is the minimum and its start the
    // maximum; a positive constant would have them the other way round.
    EXPECT_NEAR(integrated.minValue, -3.0f, kMinMaxTolerance);
    EXPECT_NEAR(integrated.maxValue, 0.0f, kMinMaxTolerance);
    const MinMaxRange doubled = FindMinMaxDoubleIntegrated(negative);
    EXPECT_NEAR(doubled.minValue, -1.5f, kMinMaxTolerance);
    // Keyless in mode 1: the empty range times the scalar.
    const MinMaxCurve empty = CurveOf(1, 2.0f, MakeCurve({}), MakeCurve({}));
    const MinMaxRange range = FindMinMax(empty);
    // The empty range is inverted, with its minimum above its maximum, and a positive scalar such
    // as 2 leaves both infinities as they are.
    EXPECT_EQ(range.minValue, std::numeric_limits<float>::infinity());
    EXPECT_EQ(range.maxValue, -std::numeric_limits<float>::infinity());
}

TEST(MinMaxCurveTest, CurvesBeyondTheFastFormIntegrateThroughTheEightSegmentForm)
{
    const AnimationCurve four = MakeCurve({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {0.75f, 0.75f, -4, -4}, {1, 0, -4, 0}});
    const MinMaxCurve curve = CurveOf(1, 1.0f, four, four);
    // Stops the test if the curve took the fast form, since the comparison below would then say
    // nothing about the eight-segment one.
    ASSERT_FALSE(curve.usesPolynomialForm);
    ASSERT_TRUE(IsPolynomialCurveCompatible(curve));
    PolynomialCurve pair[2];
    // Both curves are the same and the scalar is 1, so pair[0] can be compared with the range
    // without further scaling.
    BuildPolynomialCurves(curve, pair);
    pair[0].Integrate();
    const MinMaxRange range = FindMinMaxIntegrated(curve);
    // This curve never goes below 0, so its integral grows all the way: largest at time 1 and
    // exactly 0 at time 0.
    EXPECT_NEAR(range.maxValue, pair[0].EvaluateIntegrated(1.0f), kMinMaxTolerance);
    EXPECT_EQ(range.minValue, 0.0f);
}

TEST(MinMaxCurveTest, AReadRebuildsTheFastFormsAndAStaleModeKeepsThem)
{
    MinMaxCurve written = CurveOf(1, 2.0f, MakeCurve({{0, 0, 0, 0}, {0.3f, 1, 0, 0}, {1, 0.5f, 0, 0}}), MakeCurve({{0, 1, 0, 0}, {1, 1, 0, 0}}));
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(written);
    MinMaxCurve read;
    ReadStreamed<0>(bytes, read);
    // A new curve starts with this flag false, so the read itself must have built the forms.
    EXPECT_TRUE(read.usesPolynomialForm);
    EXPECT_EQ(read.scalar, 2.0f);
    EXPECT_NEAR(EvaluateMinMaxCurveAt(read, 0.3f, 0.0f), 2.0f, kMinMaxTolerance);
    EXPECT_EQ(bytes.size() % 4, 0u);
    // Mode 2 without a rebuild still blends the max curve's form twice; the rebuild brings in the min curve.
    read.minMaxState = kCurveStateRandomCurves;
    // A random value of 0 puts all the weight on the min side. The stale form there is still the
    // max curve's, 2 * 0.75 = 1.5; after the rebuild it is the flat min curve's, 2 * 1 = 2.
    EXPECT_NEAR(EvaluateMinMaxCurveAt(read, 0.65f, 0.0f), 1.5f, kMinMaxTolerance);
    read.BuildPolynomialForms();
    EXPECT_NEAR(EvaluateMinMaxCurveAt(read, 0.65f, 0.0f), 2.0f, kMinMaxTolerance);
}
}

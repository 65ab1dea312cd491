/*
 * Turns animation curve spans into cubics and replaces their coefficients in place with those of
 * the first or second integral, so that integrals are evaluated in closed form. Both curve forms
 * follow one order: build, then integrate once by one of the two ways, then call the evaluation
 * and range search of that same kind. Nothing records which state the coefficients are in, so a
 * second integration or a mismatched evaluation gives wrong numbers silently. The cubic and
 * quadratic solvers below find where an integral turns, which the range searches need.
 */
#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kEndKeyTolerance = 0.0001f;
// Reaches past 1 so that a time slightly above 1 through rounding still finds the last segment,
// not the fallback value of the evaluators.
const float kLastSegmentEnd = 1.01f;

// The cubic runs on time local to the left key, so callers subtract that key's time before
// evaluating.
CubicSegment SpanCoefficients(const AnimationCurve& curve, int left)
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, left, left + 1, 0.0f);
    return CubicSegment{cache.coeff[0], cache.coeff[1], cache.coeff[2], cache.coeff[3]};
}

void Scale(CubicSegment& s, float m)
{
    s.a *= m;
    s.b *= m;
    s.c *= m;
    s.d *= m;
}

// With these divisors the integral from the segment's start is x times Evaluate(x), which lets the
// evaluators reuse Evaluate. The constant d needs no divisor because the factor x outside already
// integrates it.
void ToFirstIntegral(CubicSegment& s)
{
    s.a /= 4.0f;
    s.b /= 3.0f;
    s.c /= 2.0f;
}

// Takes raw coefficients, not those of ToFirstIntegral. The double integral is then x * x *
// Evaluate(x): a constant 2 becomes d = 1, giving x squared.
void ToSecondIntegral(CubicSegment& s)
{
    s.a /= 20.0f;
    s.b /= 12.0f;
    s.c /= 6.0f;
    s.d /= 2.0f;
}

// The integral of the unintegrated segment from its start over length x.
float SegmentIntegral(const CubicSegment& s, float x)
{
    return x * ((((s.a / 4.0f) * x + s.b / 3.0f) * x + s.c / 2.0f) * x + s.d);
}

// Roots of a x^2 + b x + c with the thresholds of the cubic solver; appended at roots.
int SolveQuadratic(double a, double b, double c, float* roots)
{
    if (std::fabs(a) < 0.00001)
    {
        if (std::fabs(b) > 0.00001)
        {
            roots[0] = float(-c / b);
            return 1;
        }
        return 0;
    }
    const double disc = b * b - 4.0 * a * c;
    // A discriminant of exactly zero goes on and returns the same root twice, which is harmless to
    // the range searches.
    if (disc < 0.0)
        return 0;
    const double root = std::sqrt(disc);
    roots[0] = float((root - b) / (2.0 * a));
    roots[1] = float((-root - b) / (2.0 * a));
    return 2;
}

// Expands by evaluate(x + start) for each root of the integrated segment's derivative inside
// [start, end), then by evaluate(end).
template<class Evaluate>
void SearchIntegratedSegment(MinMaxRange& range, const CubicSegment& s, float start, float end, Evaluate evaluate)
{
    float roots[3];
    // The factors 4, 3 and 2 undo ToFirstIntegral and recover the original curve, which is the
    // derivative of its integral. The start is not evaluated: it is either time 0, where the
    // integral is 0 and already in the range, or the end of the preceding segment.
    const int count = SolveCubicRoots(4.0 * s.a, 3.0 * s.b, 2.0 * s.c, s.d, roots);
    for (int i = 0; i < count; ++i)
    {
        const float t = roots[i] + start;
        if (start <= t && t < end)
            ExpandMinMax(range, evaluate(t));
    }
    ExpandMinMax(range, evaluate(end));
}

template<class Evaluate>
MinMaxRange SampleDoubleIntegrated(Evaluate evaluate)
{
    MinMaxRange range{0.0f, 0.0f};
    float t = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        t += 0.05f;
        ExpandMinMax(range, evaluate(t));
    }
    return range;
}
}

TwoSegmentPolynomialCurve::TwoSegmentPolynomialCurve()
    : segments{{0, 0, 0, 0}, {0, 0, 0, 0}}, splitTime(1.0f), integralAtSplit(0.0f)
{
}

// A refused curve returns before any member is written, so the previous contents stay.
bool TwoSegmentPolynomialCurve::BuildFromCurve(const AnimationCurve& curve, float multiplier)
{
    const int keys = curve.GetKeyCount();
    if (keys > 3)
        return false;
    if (keys >= 2 && (std::fabs(curve.GetKey(0).time) > kEndKeyTolerance || std::fabs(curve.GetKey(keys - 1).time - 1.0f) > kEndKeyTolerance))
        return false;
    splitTime = 1.0f;
    segments[0] = segments[1] = CubicSegment{0, 0, 0, 0};
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        // Both segments get the constant, so the value holds on either side of the split.
        segments[0].d = segments[1].d = curve.GetKey(0).value * multiplier;
        return true;
    }
    segments[0] = SpanCoefficients(curve, 0);
    if (keys == 3)
    {
        segments[1] = SpanCoefficients(curve, 1);
        splitTime = curve.GetKey(1).time;
    }
    else
    {
        // With the split at 1 the second segment contributes nothing to integrals up to t = 1; the
        // copy keeps it defined.
        segments[1] = segments[0];
    }
    Scale(segments[0], multiplier);
    Scale(segments[1], multiplier);
    return true;
}

void TwoSegmentPolynomialCurve::Integrate()
{
    ToFirstIntegral(segments[0]);
    ToFirstIntegral(segments[1]);
}

void TwoSegmentPolynomialCurve::DoubleIntegrate()
{
    // Must precede the conversions below, since SegmentIntegral expects raw coefficients.
    integralAtSplit = SegmentIntegral(segments[0], splitTime);
    ToSecondIntegral(segments[0]);
    ToSecondIntegral(segments[1]);
}

// Clamping the two local times replaces a branch: before the split s1 is 0 and its term vanishes,
// after it s0 stays at the split and yields the whole first integral.
float TwoSegmentPolynomialCurve::EvaluateIntegrated(float t) const
{
    const float s0 = std::min(t, splitTime);
    const float s1 = std::max(t - splitTime, 0.0f);
    return s1 * segments[1].Evaluate(s1) + s0 * segments[0].Evaluate(s0);
}

float TwoSegmentPolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const float s0 = std::min(t, splitTime);
    const float s1 = std::max(t - splitTime, 0.0f);
    // The last term carries the first integral reached at the split on over the remaining time.
    // For a constant 2 split at 0.5, t = 1 gives 0.25 + 0.25 + 0.5 x 1 = 1.
    return s1 * s1 * segments[1].Evaluate(s1) + s0 * s0 * segments[0].Evaluate(s0) + s1 * integralAtSplit;
}

MinMaxRange TwoSegmentPolynomialCurve::FindMinMaxIntegrated() const
{
    MinMaxRange range{0.0f, 0.0f};
    const auto evaluate = [this](float t) { return EvaluateIntegrated(t); };
    SearchIntegratedSegment(range, segments[0], 0.0f, splitTime, evaluate);
    SearchIntegratedSegment(range, segments[1], splitTime, 1.0f, evaluate);
    return range;
}

MinMaxRange TwoSegmentPolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegrated([this](float t) { return EvaluateDoubleIntegrated(t); });
}

PolynomialCurve::PolynomialCurve()
    : segments(), integrationCache(), doubleIntegrationCache(), segmentEndTimes(), segmentCount(1)
{
    segmentEndTimes[0] = kLastSegmentEnd;
}

bool PolynomialCurve::IsValidCurve(const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    // The exact comparisons match those in BuildFromCurve, so the count agrees with the segments
    // made there. A first key at 0.00005 already costs a lead-in segment.
    const int needed = (keys - 1) + (curve.GetKey(0).time != 0.0f ? 1 : 0) + (curve.GetKey(keys - 1).time != 1.0f ? 1 : 0);
    return needed <= kMaxSegments;
}

void PolynomialCurve::BuildFromCurve(const AnimationCurve& curve, float multiplier)
{
    *this = PolynomialCurve();
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    if (keys == 1)
    {
        segments[0].d = curve.GetKey(0).value * multiplier;
        return;
    }
    int count = 0;
    // Before the first key its value is held. Keys at 0.2 and 0.6 give three segments ending at
    // 0.2, 0.6 and 1.01.
    if (curve.GetKey(0).time != 0.0f)
    {
        segments[count] = CubicSegment{0, 0, 0, curve.GetKey(0).value};
        segmentEndTimes[count++] = curve.GetKey(0).time;
    }
    // The bound on count keeps writes inside the arrays; spans beyond the eighth segment are
    // dropped.
    for (int i = 0; i + 1 < keys && count < kMaxSegments; ++i)
    {
        segments[count] = SpanCoefficients(curve, i);
        segmentEndTimes[count++] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(keys - 1).time != 1.0f && count < kMaxSegments)
        segments[count++] = CubicSegment{0, 0, 0, curve.GetKey(keys - 1).value};
    segmentCount = count;
    // A tail segment gets its end time only here; without a tail, the last span's end is moved out
    // from its key's time.
    segmentEndTimes[count - 1] = kLastSegmentEnd;
    for (int i = 0; i < count; ++i)
        Scale(segments[i], multiplier);
}

// Needs raw coefficients, so both integration methods call it before converting the segments.
void PolynomialCurve::CalculateIntegrationCache()
{
    integrationCache[0] = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        const float length = segmentEndTimes[i - 1] - SegmentStart(i - 1);
        integrationCache[i] = integrationCache[i - 1] + SegmentIntegral(segments[i - 1], length);
    }
}

void PolynomialCurve::Integrate()
{
    CalculateIntegrationCache();
    for (int i = 0; i < segmentCount; ++i)
        ToFirstIntegral(segments[i]);
}

void PolynomialCurve::DoubleIntegrate()
{
    CalculateIntegrationCache();
    for (int i = 0; i < segmentCount; ++i)
        ToSecondIntegral(segments[i]);
    float sum = 0.0f;
    float previousEnd = 0.0f;
    for (int j = 0; j < segmentCount; ++j)
    {
        // Stored before this segment is added, so each entry covers only what lies before its
        // segment. The first integral at the segment's start grows linearly over its length, hence
        // the integrationCache term.
        doubleIntegrationCache[j] = sum;
        const float length = std::max(segmentEndTimes[j] - previousEnd, 0.0f);
        sum += length * length * segments[j].Evaluate(length) + integrationCache[j] * length;
        previousEnd = segmentEndTimes[j];
    }
}

// A time exactly on a boundary belongs to the earlier segment, and a time below 0 falls into
// segment 0.
int PolynomialCurve::FindSegment(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
        if (segmentEndTimes[i] >= t)
            return i;
    return -1;
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    const float x = t - SegmentStart(i);
    return integrationCache[i] + x * segments[i].Evaluate(x);
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    const float x = t - SegmentStart(i);
    return doubleIntegrationCache[i] + integrationCache[i] * x + x * x * segments[i].Evaluate(x);
}

MinMaxRange PolynomialCurve::FindMinMaxIntegrated() const
{
    MinMaxRange range{0.0f, 0.0f};
    const auto evaluate = [this](float t) { return EvaluateIntegrated(t); };
    for (int i = 0; i < segmentCount; ++i)
        SearchIntegratedSegment(range, segments[i], SegmentStart(i), segmentEndTimes[i], evaluate);
    return range;
}

MinMaxRange PolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegrated([this](float t) { return EvaluateDoubleIntegrated(t); });
}

double SolveCubicOneRoot(double b, double c, double d)
{
    // x = y - b/3 gives y^3 + p y + q = 0.
    const double shift = b / 3.0;
    const double p = c - b * shift;
    // Worked example: b = -6, c = 11, d = -6 gives shift = -2, p = -1, q = 0. The discriminant is
    // negative, m is about 1.155, y is 1, and the root returned is 3.
    const double q = 2.0 * shift * shift * shift - c * shift + d;
    const double disc = q * q / 4.0 + p * p * p / 27.0;
    double y;
    if (disc > 0.0)
    {
        const double root = std::sqrt(disc);
        y = std::cbrt(-q / 2.0 + root) + std::cbrt(-q / 2.0 - root);
    }
    else if (p == 0.0)
    {
        y = 0.0;
    }
    else
    {
        const double m = 2.0 * std::sqrt(-p / 3.0);
        // In this branch p is negative, so the square root is real. Rounding can push the quotient
        // just outside [-1, 1], where acos would return NaN.
        const double cosine = std::clamp(3.0 * q / (p * m), -1.0, 1.0);
        y = m * std::cos(std::acos(cosine) / 3.0);
    }
    return y - shift;
}

int SolveCubicRoots(double a, double b, double c, double d, float roots[3])
{
    if (std::fabs(a) < 0.0001)
        return SolveQuadratic(b, c, d, roots);
    const double r = SolveCubicOneRoot(b / a, c / a, d / a);
    roots[0] = float(r);
    // Divides the cubic by (x - r) and solves the quadratic that remains. For the roots 1, 2 and
    // 3, r = 3 leaves x^2 - 3x + 2, so the results are 3, 2, 1; callers must not expect ascending
    // order.
    return 1 + SolveQuadratic(a, a * r + b, b * r + c + a * r * r, roots + 1);
}

// With the range as first argument, std::min and std::max keep the old bound when value is NaN.
void ExpandMinMax(MinMaxRange& range, float value)
{
    range.minValue = std::min(range.minValue, value);
    range.maxValue = std::max(range.maxValue, value);
}

// The range is widened, not reset, so several curves can share one; an empty curve leaves it as it
// was.
void FindCurveMinMax(MinMaxRange& range, const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    ExpandMinMax(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < keys; ++i)
    {
        const CubicSegment s = SpanCoefficients(curve, i);
        const float start = curve.GetKey(i).time;
        const float end = curve.GetKey(i + 1).time;
        const float length = end - start;
        // Coefficients of the derivative. For -4x^2 + 4x over [0, 1], a is 0 and b is -8, so the
        // linear case finds 0.5 and the maximum 1.
        const float a = 3.0f * s.a, b = 2.0f * s.b;
        float roots[2];
        int count = 0;
        if (std::fabs(a) < 0.00001f)
        {
            if (std::fabs(b) > 0.00001f)
                roots[count++] = -s.c / b;
        }
        else
        {
            const float disc = b * b - 4.0f * a * s.c;
            if (disc >= 0.0f)
            {
                roots[count++] = (std::sqrt(disc) - b) / (2.0f * a);
                roots[count++] = (-std::sqrt(disc) - b) / (2.0f * a);
            }
        }
        for (int r = 0; r < count; ++r)
            if (roots[r] >= 0.0f && start + roots[r] < end)
                ExpandMinMax(range, s.Evaluate(roots[r]));
        ExpandMinMax(range, s.Evaluate(length));
    }
}

void SetFlatCurve(AnimationCurve& curve, TwoSegmentPolynomialCurve& polynomial, float value)
{
    const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, value), AnimationCurve::Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
    curve.InvalidateCache();
    // Two keys at exactly 0 and 1 are always accepted, so the result needs no check.
    polynomial.BuildFromCurve(curve, 1.0f);
}

/*
 * Evaluates a particle setting and finds the ranges of its value and its integrals.
 * BuildPolynomialForms prepares the fast two-segment forms with the scalar multiplied in, and
 * usesPolynomialForm then decides whether evaluation and integration take those or fall back to
 * the curves. Code that changes scalar, mode or curves has to rebuild the forms, or they keep the
 * old values.
 */
#include "Runtime/ParticleSystem/MinMaxCurve.h"

#include <algorithm>
#include <limits>

namespace
{
bool UsesMinCurve(int mode)
{
    return mode == kCurveStateRandomCurves || mode == kCurveStateRandomConstants;
}

// A random constant is stored as one key; a curve without keys counts as 0.
float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

// A blend with r in 0..1 lies between the two curves, so the outer limits of both ranges contain
// it.
template<class Pair>
MinMaxRange Union(const Pair& pair)
{
    return MinMaxRange{std::min(pair[0].minValue, pair[1].minValue), std::max(pair[0].maxValue, pair[1].maxValue)};
}

// The integrated (or double integrated) ranges of both curves, through the fast forms when they
// exist, else through the eight-segment forms.
template<bool kDouble>
MinMaxRange FindIntegratedRange(const MinMaxCurve& curve)
{
    MinMaxRange ranges[2];
    if (curve.usesPolynomialForm)
    {
        // Integrating changes a form in place, so this works on copies; the curve's own forms must
        // stay plain for evaluation.
        TwoSegmentPolynomialCurve pair[2] = {curve.polyMax, curve.polyMin};
        if (kDouble)
            DoubleIntegratePair(pair);
        else
            IntegratePair(pair);
        for (int i = 0; i < 2; ++i)
            ranges[i] = kDouble ? pair[i].FindMinMaxDoubleIntegrated() : pair[i].FindMinMaxIntegrated();
    }
    else
    {
        PolynomialCurve pair[2];
        BuildPolynomialCurves(curve, pair);
        for (int i = 0; i < 2; ++i)
        {
            if (kDouble)
                pair[i].DoubleIntegrate();
            else
                pair[i].Integrate();
            ranges[i] = kDouble ? pair[i].FindMinMaxDoubleIntegrated() : pair[i].FindMinMaxIntegrated();
        }
    }
    return Union(ranges);
}
}

MinMaxCurve::MinMaxCurve()
    : scalar(1.0f), minMaxState(kCurveStateConstant), usesPolynomialForm(false)
{
    SetFlatCurve(maxCurve, polyMax, 1.0f);
    SetFlatCurve(minCurve, polyMin, 0.0f);
}

bool MinMaxCurve::BuildPolynomialForms()
{
    // If polyMax cannot be built, polyMin is skipped and may be out of date, but the false flag
    // keeps both from being read.
    usesPolynomialForm = polyMax.BuildFromCurve(maxCurve, scalar) &&
                         polyMin.BuildFromCurve(UsesMinCurve(minMaxState) ? minCurve : maxCurve, scalar);
    return usesPolynomialForm;
}

void MinMaxCurve::SetRandomConstants(float minValue, float maxValue)
{
    minMaxState = kCurveStateRandomConstants;
    // The floor avoids division by zero. For 2 and 8 the scalar is 8 and the keys are 0.25 and 1;
    // for -5 and -2 it is 0.001 and the keys are -5000 and -2000.
    scalar = std::max(std::max(minValue, maxValue), 0.001f);
    const AnimationCurve::Keyframe minKey(0.0f, minValue / scalar);
    const AnimationCurve::Keyframe maxKey(0.0f, maxValue / scalar);
    minCurve.Assign(&minKey, &minKey + 1);
    maxCurve.Assign(&maxKey, &maxKey + 1);
    BuildPolynomialForms();
}

void MinMaxCurve::SetConstant(float value)
{
    minMaxState = kCurveStateConstant;
    scalar = value;
    BuildPolynomialForms();
}

float EvaluateMinMaxCurveSlow(const MinMaxCurve& curve, float t, float r)
{
    const float maxValue = curve.maxCurve.Evaluate(t) * curve.scalar;
    if (curve.minMaxState == kCurveStateRandomCurves)
        return (1.0f - r) * (curve.minCurve.Evaluate(t) * curve.scalar) + r * maxValue;
    return maxValue;
}

float EvaluateMinMaxCurveAt(const MinMaxCurve& curve, float t, float r)
{
    if (curve.minMaxState == kCurveStateConstant)
        return curve.scalar;
    // With constants 2 and 8 and r = 0.5 this gives 0.5 * 2 + 0.5 * 8 = 5; t plays no part.
    if (curve.minMaxState == kCurveStateRandomConstants)
        return (1.0f - r) * (curve.scalar * FirstKeyValue(curve.minCurve)) + r * (curve.scalar * FirstKeyValue(curve.maxCurve));
    if (!curve.usesPolynomialForm)
        return EvaluateMinMaxCurveSlow(curve, t, r);
    // No scalar here, as the forms contain it. In mode 1 both come from maxCurve, so r has no
    // effect.
    return (1.0f - r) * curve.polyMin.Evaluate(t) + r * curve.polyMax.Evaluate(t);
}

MinMaxRange FindMinMax(const MinMaxCurve& curve)
{
    // Starts inverted so that the first value found replaces both ends.
    MinMaxRange range{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    FindCurveMinMax(range, curve.maxCurve);
    if (UsesMinCurve(curve.minMaxState))
        FindCurveMinMax(range, curve.minCurve);
    return MinMaxRange{range.minValue * curve.scalar, range.maxValue * curve.scalar};
}

MinMaxRange FindMinMaxIntegrated(const MinMaxCurve& curve)
{
    return FindIntegratedRange<false>(curve);
}

MinMaxRange FindMinMaxDoubleIntegrated(const MinMaxCurve& curve)
{
    return FindIntegratedRange<true>(curve);
}

bool IsPolynomialCurveCompatible(const MinMaxCurve& curve)
{
    return PolynomialCurve::IsValidCurve(curve.maxCurve) &&
           (!UsesMinCurve(curve.minMaxState) || PolynomialCurve::IsValidCurve(curve.minCurve));
}

void BuildPolynomialCurves(const MinMaxCurve& curve, PolynomialCurve pair[2])
{
    // Index 0 is the max curve and index 1 the min, the same order as in the fast pair.
    pair[0].BuildFromCurve(curve.maxCurve, curve.scalar);
    pair[1].BuildFromCurve(UsesMinCurve(curve.minMaxState) ? curve.minCurve : curve.maxCurve, curve.scalar);
}

void IntegratePair(TwoSegmentPolynomialCurve pair[2])
{
    pair[0].Integrate();
    pair[1].Integrate();
}

void DoubleIntegratePair(TwoSegmentPolynomialCurve pair[2])
{
    pair[0].DoubleIntegrate();
    pair[1].DoubleIntegrate();
}

#pragma once

// The cubic-segment forms of a particle curve, for per-particle evaluation without the curve's
// segment search and for the closed-form integrals that positions and bounds need. A segment's
// value at local time x is ((a x + b) x + c) x + d; the association is kept as written so that
// results compare bit for bit.

#include "Runtime/Math/AnimationCurve.h"

// The smallest and largest value a search found; starts empty or at a given point.
struct MinMaxRange
{
    float minValue;
    float maxValue;
};

struct CubicSegment
{
    float a, b, c, d;
    float Evaluate(float x) const { return ((a * x + b) * x + c) * x + d; }
};

// Up to three keys over [0, 1] as two cubics split at the middle key's time (1 with two keys).
struct TwoSegmentPolynomialCurve
{
    CubicSegment segments[2];
    float splitTime;
    float integralAtSplit;              // filled by DoubleIntegrate only

    TwoSegmentPolynomialCurve();        // zero everywhere, split at 1

    // false (the form unusable) for more than three keys or end keys further than 0.0001 from 0 and 1
    bool BuildFromCurve(const AnimationCurve& curve, float multiplier);

    // segment 0 up to and including splitTime, else segment 1
    float Evaluate(float t) const       { return t > splitTime ? segments[1].Evaluate(t - splitTime) : segments[0].Evaluate(t); }
    void  Integrate();                  // coefficients become the first integral's (a/4, b/3, c/2, d)
    void  DoubleIntegrate();            // fills integralAtSplit, coefficients become (a/20, b/12, c/6, d/2)
    float EvaluateIntegrated(float t) const;           // after Integrate
    float EvaluateDoubleIntegrated(float t) const;     // after DoubleIntegrate
    MinMaxRange FindMinMaxIntegrated() const;          // after Integrate; roots of the derivative
    MinMaxRange FindMinMaxDoubleIntegrated() const;    // after DoubleIntegrate; twenty samples
};

// Up to eight cubic segments with integration caches; the last segment ends at 1.01.
struct PolynomialCurve
{
    static constexpr int kMaxSegments = 8;

    CubicSegment segments[kMaxSegments];
    float integrationCache[kMaxSegments];          // integral from 0 to each segment's start
    float doubleIntegrationCache[kMaxSegments];    // double integral from 0 to each segment's start
    float segmentEndTimes[kMaxSegments];
    int   segmentCount;

    PolynomialCurve();                              // one zero segment

    // whether the curve needs at most eight segments (lead-in and tail segments counted)
    static bool IsValidCurve(const AnimationCurve& curve);
    // callers test IsValidCurve first
    void  BuildFromCurve(const AnimationCurve& curve, float multiplier);
    void  CalculateIntegrationCache();
    void  Integrate();
    void  DoubleIntegrate();
    float EvaluateIntegrated(float t) const;        // after Integrate; 1 beyond the last end time
    float EvaluateDoubleIntegrated(float t) const;  // after DoubleIntegrate; 1 beyond the last end time
    MinMaxRange FindMinMaxIntegrated() const;
    MinMaxRange FindMinMaxDoubleIntegrated() const;

private:
    int FindSegment(float t) const;                 // first segment ending at or after t; -1 beyond
    float SegmentStart(int i) const { return i == 0 ? 0.0f : segmentEndTimes[i - 1]; }
};

// Real roots of a x^3 + b x^2 + c x + d = 0 (near-zero leading terms fall back to lower degrees);
// returns their count (0 to 3).
int  SolveCubicRoots(double a, double b, double c, double d, float roots[3]);
// One real root of x^3 + b x^2 + c x + d = 0 (Cardano; the trigonometric form for three roots).
double SolveCubicOneRoot(double b, double c, double d);
void ExpandMinMax(MinMaxRange& range, float value);
// Expands by the curve's values over its key span (key values and the extremes between keys).
void FindCurveMinMax(MinMaxRange& range, const AnimationCurve& curve);
// The curve becomes two flat keys (0, value) and (1, value); the fast form is built from it.
void SetFlatCurve(AnimationCurve& curve, TwoSegmentPolynomialCurve& polynomial, float value);

#pragma once

// A particle setting that is a constant, a curve over normalised time, or a random blend of two
// curves or two constants. Next to its curves it keeps their two-segment fast forms, already
// multiplied by the scalar; every writer of the scalar, the mode or a curve rebuilds them.
// Written on the main thread only (after the particle jobs were synchronised), read by the jobs.

#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

#include <cstdint>

enum MinMaxCurveState
{
    kCurveStateConstant = 0,            // scalar
    kCurveStateCurve = 1,               // maxCurve(t) * scalar
    kCurveStateRandomCurves = 2,        // blend of minCurve(t) and maxCurve(t), times scalar
    kCurveStateRandomConstants = 3,     // blend of the first keys of both curves, times scalar
};

struct MinMaxCurve
{
    TwoSegmentPolynomialCurve polyMax;  // fast form of maxCurve
    TwoSegmentPolynomialCurve polyMin;  // of minCurve in modes 2 and 3, else of maxCurve
    float   scalar;
    int16_t minMaxState;
    bool    usesPolynomialForm;         // both fast forms built
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    MinMaxCurve();                      // constant 1; maxCurve flat 1, minCurve flat 0

    // rebuilds both fast forms from the curves, scalar and mode; stores and returns the result
    bool BuildPolynomialForms();
    // the mode-3 form of two constants: scalar the larger (at least 0.001), keys divided by it
    void SetRandomConstants(float minValue, float maxValue);
    // the mode-0 form of one constant
    void SetConstant(float value);

    static const char* GetTypeString() { return "MinMaxCurve"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);   // "scalar", "maxCurve", "minCurve", "minMaxState"
};

// The value at normalised time t (0..1) with random blend factor r (0..1).
float EvaluateMinMaxCurveAt(const MinMaxCurve& curve, float t, float r);
// The same through the curves' own evaluation (mode 2 blends, every other mode the max curve).
float EvaluateMinMaxCurveSlow(const MinMaxCurve& curve, float t, float r);
// Range of the plain value over the key span, times scalar (reversed for a negative scalar).
MinMaxRange FindMinMax(const MinMaxCurve& curve);
// Range of the integral from 0 to t and of the double integral, over t in [0, 1].
MinMaxRange FindMinMaxIntegrated(const MinMaxCurve& curve);
MinMaxRange FindMinMaxDoubleIntegrated(const MinMaxCurve& curve);
// Whether both curves the mode uses fit the eight-segment form.
bool IsPolynomialCurveCompatible(const MinMaxCurve& curve);
// The eight-segment forms of the max and the min (mode 2 and 3, else max) curve, times scalar.
void BuildPolynomialCurves(const MinMaxCurve& curve, PolynomialCurve pair[2]);
// Integrate or DoubleIntegrate both fast forms of a copy.
void IntegratePair(TwoSegmentPolynomialCurve pair[2]);
void DoubleIntegratePair(TwoSegmentPolynomialCurve pair[2]);

template<class TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar, "scalar");
    transfer.Transfer(maxCurve, "maxCurve", kTransferHideInEditor);
    transfer.Transfer(minCurve, "minCurve", kTransferHideInEditor);
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
    if (transfer.IsReading())
        BuildPolynomialForms();
}

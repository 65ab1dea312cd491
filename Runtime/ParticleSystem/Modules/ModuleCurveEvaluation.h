#pragma once

// How the modules evaluate a min/max curve for many particles: the evaluation path is picked
// once per loop by the curve's mode (its scalar, its fast forms or the general evaluation), so
// the loop body carries no mode test. Every path gives EvaluateMinMaxCurveAt's value.

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

#include <cmath>
#include <cstddef>

// Each evaluator says whether it reads the random factor (kUsesRandom), so that loops build the
// factor only for the paths that blend.
struct ConstantCurveEvaluator
{
    static constexpr bool kUsesRandom = false;
    float value;
    float operator()(float, float) const        { return value; }
};

struct RandomConstantsCurveEvaluator
{
    static constexpr bool kUsesRandom = true;
    float minValue, maxValue;
    float operator()(float, float r) const      { return (1.0f - r) * minValue + r * maxValue; }
};

struct OneCurveEvaluator
{
    static constexpr bool kUsesRandom = false;
    const TwoSegmentPolynomialCurve* maxCurve;
    float operator()(float t, float) const      { return maxCurve->Evaluate(t); }
};

struct TwoCurvesEvaluator
{
    static constexpr bool kUsesRandom = true;
    const TwoSegmentPolynomialCurve* minCurve;
    const TwoSegmentPolynomialCurve* maxCurve;
    float operator()(float t, float r) const    { return (1.0f - r) * minCurve->Evaluate(t) + r * maxCurve->Evaluate(t); }
};

struct GeneralCurveEvaluator
{
    static constexpr bool kUsesRandom = true;
    const MinMaxCurve* curve;
    float operator()(float t, float r) const    { return EvaluateMinMaxCurveAt(*curve, t, r); }
};

// Calls body with the evaluator of the curve's fastest path.
template<class Body>
void WithCurveEvaluator(const MinMaxCurve& curve, Body&& body)
{
    if (curve.minMaxState == kCurveStateConstant)
        body(ConstantCurveEvaluator{curve.scalar});
    else if (curve.minMaxState == kCurveStateRandomConstants)
        body(RandomConstantsCurveEvaluator{EvaluateMinMaxCurveAt(curve, 0.0f, 0.0f), EvaluateMinMaxCurveAt(curve, 0.0f, 1.0f)});
    else if (!curve.usesPolynomialForm)
        body(GeneralCurveEvaluator{&curve});
    else if (curve.minMaxState == kCurveStateCurve)
        body(OneCurveEvaluator{&curve.polyMax});
    else
        body(TwoCurvesEvaluator{&curve.polyMin, &curve.polyMax});
}

// The evaluator's value at t, with the factor randomOf() gives only when the evaluator reads one.
template<class Evaluator, class RandomOf>
inline float EvaluateWithRandom(const Evaluator& evaluate, float t, RandomOf randomOf)
{
    return evaluate(t, Evaluator::kUsesRandom ? randomOf() : 0.0f);
}

// One axis of a three-axis module whose curves all have their fast forms: the axis's own path,
// chosen inside the loop.
struct PolynomialAxisEvaluator
{
    static constexpr bool kUsesRandom = true;
    const MinMaxCurve* curve;
    float minValue, maxValue;           // random constants

    explicit PolynomialAxisEvaluator(const MinMaxCurve& c)
        : curve(&c), minValue(EvaluateMinMaxCurveAt(c, 0.0f, 0.0f)), maxValue(EvaluateMinMaxCurveAt(c, 0.0f, 1.0f)) {}

    float operator()(float t, float r) const
    {
        switch (curve->minMaxState)
        {
            case kCurveStateConstant: return curve->scalar;
            case kCurveStateCurve: return curve->polyMax.Evaluate(t);
            case kCurveStateRandomConstants: return (1.0f - r) * minValue + r * maxValue;
            default: return (1.0f - r) * curve->polyMin.Evaluate(t) + r * curve->polyMax.Evaluate(t);
        }
    }
};

// The narrowest speed range the by-speed modules divide by: a range whose ends are equal (scripts
// may store one) maps through this width instead of dividing by zero.
constexpr float kMinSpeedRangeWidth = 0.001f;

// (scale, offset) so that speed * scale + offset maps range.x to 0 and range.y to 1.
inline Vector2f CalculateSpeedRemap(const Vector2f& range)
{
    float width = range.y - range.x;
    if (std::fabs(width) < kMinSpeedRangeWidth)
        width = width < 0.0f ? -kMinSpeedRangeWidth : kMinSpeedRangeWidth;
    const float scale = 1.0f / width;
    return Vector2f(scale, -range.x * scale);
}

// The curve time of a speed under a remap, clamped to [0, 1].
inline float SpeedToCurveTime(float speed, const Vector2f& remap)
{
    const float t = speed * remap.x + remap.y;
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// The curve time of particle i: its normalised age.
struct AgeCurveTime
{
    const ParticleArrays& particles;
    float operator()(size_t i) const    { return particles.lifetimePercent[i] * 0.01f; }
};

// The curve time of particle i: its total speed mapped through a by-speed module's range.
struct SpeedCurveTime
{
    const ParticleArrays& particles;
    Vector2f remap;

    SpeedCurveTime(const ParticleArrays& p, const Vector2f& range) : particles(p), remap(CalculateSpeedRemap(range)) {}
    float operator()(size_t i) const
    {
        return SpeedToCurveTime(Magnitude(particles.velocity[i] + particles.animatedVelocity[i]), remap);
    }
};

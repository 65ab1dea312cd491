#pragma once

// Three min/max curves, one per axis, evaluated for a range of particles at their normalised age
// (the velocity and force modules). The loop is chosen once per call: all three constant (one
// vector for every particle), all three with fast forms (each axis by its own mode), or the
// general evaluation.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ModuleCurveEvaluation.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

#include <cstddef>

class MinMaxAABB;

struct ThreeAxisCurves
{
    MinMaxCurve x, y, z;

    bool AllConstant() const
    {
        return x.minMaxState == kCurveStateConstant && y.minMaxState == kCurveStateConstant && z.minMaxState == kCurveStateConstant;
    }
    bool AllPolynomial() const          { return x.usesPolynomialForm && y.usesPolynomialForm && z.usesPolynomialForm; }
    bool AllOneCurve() const
    {
        return AllPolynomial() && x.minMaxState == kCurveStateCurve && y.minMaxState == kCurveStateCurve && z.minMaxState == kCurveStateCurve;
    }
    // Whether some axis blends two curves or two constants by the particle's random factor.
    bool UsesRandom() const             { return UsesRandom(x) || UsesRandom(y) || UsesRandom(z); }

    // visit(i, value) for each particle i of [from, to), the value turned by space when it is not
    // null; randomOf(i) gives the particle's three random factors.
    template<class RandomOf, class Visit>
    void ForEachValue(const ParticleArrays& particles, size_t from, size_t to, const Matrix4x4f* space, RandomOf randomOf,
                      Visit visit) const
    {
        if (AllConstant())
        {
            const Vector3f raw(x.scalar, y.scalar, z.scalar);
            const Vector3f value = space != nullptr ? space->MultiplyVector3(raw) : raw;
            for (size_t i = from; i < to; ++i)
                visit(i, value);
        }
        else if (AllOneCurve())
            ForEachEvaluated(particles, from, to, space, randomOf, visit, OneCurveEvaluator{&x.polyMax}, OneCurveEvaluator{&y.polyMax},
                             OneCurveEvaluator{&z.polyMax});
        else if (AllPolynomial())
            ForEachEvaluated(particles, from, to, space, randomOf, visit, PolynomialAxisEvaluator(x), PolynomialAxisEvaluator(y),
                             PolynomialAxisEvaluator(z));
        else
            ForEachEvaluated(particles, from, to, space, randomOf, visit, GeneralCurveEvaluator{&x}, GeneralCurveEvaluator{&y},
                             GeneralCurveEvaluator{&z});
    }

    // The box of the integrals (or double integrals) over normalised time 0..1 times scale; with
    // turn, enclosed again after turning by the matrix's rotation and scale.
    void CalculateIntegratedBounds(MinMaxAABB& bounds, bool doubleIntegrated, float scale, bool turn, const Matrix4x4f& matrix) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }

private:
    template<class RandomOf, class Visit, class Evaluator>
    void ForEachEvaluated(const ParticleArrays& particles, size_t from, size_t to, const Matrix4x4f* space, RandomOf& randomOf,
                          Visit& visit, const Evaluator& ex, const Evaluator& ey, const Evaluator& ez) const
    {
        // Curves that take no random factor are evaluated without building one.
        if (UsesRandom())
            EvaluateEach<true>(particles, from, to, space, randomOf, visit, ex, ey, ez);
        else
            EvaluateEach<false>(particles, from, to, space, randomOf, visit, ex, ey, ez);
    }

    static bool UsesRandom(const MinMaxCurve& c)
    {
        return c.minMaxState == kCurveStateRandomCurves || c.minMaxState == kCurveStateRandomConstants;
    }

    template<bool kRandom, class RandomOf, class Visit, class Evaluator>
    static void EvaluateEach(const ParticleArrays& particles, size_t from, size_t to, const Matrix4x4f* space, RandomOf& randomOf,
                                 Visit& visit, const Evaluator& ex, const Evaluator& ey, const Evaluator& ez)
    {
        const Vector3f ax = space != nullptr ? space->GetAxisX() : Vector3f(1.0f, 0.0f, 0.0f);
        const Vector3f ay = space != nullptr ? space->GetAxisY() : Vector3f(0.0f, 1.0f, 0.0f);
        const Vector3f az = space != nullptr ? space->GetAxisZ() : Vector3f(0.0f, 0.0f, 1.0f);
        for (size_t i = from; i < to; ++i)
        {
            const float t = particles.lifetimePercent[i] * 0.01f;
            const Vector3f r = kRandom ? randomOf(i) : Vector3f(0.0f, 0.0f, 0.0f);
            const Vector3f raw(ex(t, r.x), ey(t, r.y), ez(t, r.z));
            visit(i, space != nullptr ? ax * raw.x + ay * raw.y + az * raw.z : raw);
        }
    }
};

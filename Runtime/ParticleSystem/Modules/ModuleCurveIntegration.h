#pragma once

// The integrals over normalised time of one min/max curve, from 0 to a particle's age, blended by
// the particle's random factor the way the curve's evaluation blends its two curves. Used by the
// closed-form (procedural) simulation of the velocity, force and rotation modules.

#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"

class CurveIntegrals
{
public:
    // Builds the first integral, and with withDouble the double integral, of the curve.
    void Prepare(const MinMaxCurve& curve, bool withDouble);

    // The integral from 0 to u: (1 - r) of the minimum curve's plus r of the maximum curve's.
    float Integral(float u, float r) const;
    float DoubleIntegral(float u, float r) const;

private:
    enum Form { kConstants, kTwoSegments, kEightSegments };

    Form  m_Form = kConstants;
    float m_Min = 0.0f, m_Max = 0.0f;               // kConstants: the two values (equal for one)
    TwoSegmentPolynomialCurve m_Fast[2];            // maximum, minimum
    TwoSegmentPolynomialCurve m_FastDouble[2];
    PolynomialCurve m_Full[2];
    PolynomialCurve m_FullDouble[2];
};

// The integrals of three curves, one per axis, each blended by its own factor.
struct ThreeAxisIntegrals
{
    CurveIntegrals x, y, z;

    void Prepare(const MinMaxCurve& cx, const MinMaxCurve& cy, const MinMaxCurve& cz, bool withDouble)
    {
        x.Prepare(cx, withDouble);
        y.Prepare(cy, withDouble);
        z.Prepare(cz, withDouble);
    }
    Vector3f Integral(float u, const Vector3f& r) const { return Vector3f(x.Integral(u, r.x), y.Integral(u, r.y), z.Integral(u, r.z)); }
    Vector3f DoubleIntegral(float u, const Vector3f& r) const
    {
        return Vector3f(x.DoubleIntegral(u, r.x), y.DoubleIntegral(u, r.y), z.DoubleIntegral(u, r.z));
    }
};

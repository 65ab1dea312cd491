/*
 * Prepare picks one of three forms for a curve and integrates it once; the two query methods then
 * evaluate that form per particle. Integrating the minimum and maximum separately and blending
 * afterwards is valid because a particle's factor stays constant over the integral.
 */
#include "Runtime/ParticleSystem/Modules/ModuleCurveIntegration.h"

void CurveIntegrals::Prepare(const MinMaxCurve& curve, bool withDouble)
{
    if (curve.minMaxState == kCurveStateConstant || curve.minMaxState == kCurveStateRandomConstants)
    {
        m_Form = kConstants;
        // Factors 0 and 1 yield the two ends of the range.
        m_Min = EvaluateMinMaxCurveAt(curve, 0.0f, 0.0f);
        m_Max = EvaluateMinMaxCurveAt(curve, 0.0f, 1.0f);
        return;
    }
    if (curve.usesPolynomialForm)
    {
        m_Form = kTwoSegments;
        // Integration changes a curve in place, so the single and double integrals each need their
        // own copy.
        m_Fast[0] = m_FastDouble[0] = curve.polyMax;
        m_Fast[1] = m_FastDouble[1] = curve.polyMin;
        IntegratePair(m_Fast);
        if (withDouble)
            DoubleIntegratePair(m_FastDouble);
        return;
    }
    m_Form = kEightSegments;
    BuildPolynomialCurves(curve, m_Full);
    for (int i = 0; i < 2; ++i)
    {
        // The copy must be taken before Integrate alters the source. Without withDouble it stays
        // unintegrated, so DoubleIntegral may be called only after preparing with it.
        m_FullDouble[i] = m_Full[i];
        m_Full[i].Integrate();
        if (withDouble)
            m_FullDouble[i].DoubleIntegrate();
    }
}

float CurveIntegrals::Integral(float u, float r) const
{
    switch (m_Form)
    {
        case kConstants: return ((1.0f - r) * m_Min + r * m_Max) * u;
        case kTwoSegments: return (1.0f - r) * m_Fast[1].EvaluateIntegrated(u) + r * m_Fast[0].EvaluateIntegrated(u);
        default: return (1.0f - r) * m_Full[1].EvaluateIntegrated(u) + r * m_Full[0].EvaluateIntegrated(u);
    }
}

float CurveIntegrals::DoubleIntegral(float u, float r) const
{
    switch (m_Form)
    {
        // Minimum 2, maximum 4 and r 0.25 blend to 2.5; at u 0.5 this gives 0.3125, where Integral
        // gives 1.25.
        case kConstants: return ((1.0f - r) * m_Min + r * m_Max) * u * u * 0.5f;
        case kTwoSegments: return (1.0f - r) * m_FastDouble[1].EvaluateDoubleIntegrated(u) + r * m_FastDouble[0].EvaluateDoubleIntegrated(u);
        default: return (1.0f - r) * m_FullDouble[1].EvaluateDoubleIntegrated(u) + r * m_FullDouble[0].EvaluateDoubleIntegrated(u);
    }
}

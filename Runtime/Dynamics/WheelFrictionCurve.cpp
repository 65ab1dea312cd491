/*
 * Turns a tire's slips into forces by reading one curve for each direction, limiting the pair to a
 * shared ellipse and scaling by stiffness and load.
 */
#include "Runtime/Dynamics/WheelFrictionCurve.h"

#include <cmath>

float EvaluateWheelFrictionCurve(const WheelFrictionCurve& curve, float slip)
{
    const float x = std::fabs(slip);
    // The strict comparison keeps an extremum slip of 0 out of this branch, so there is no
    // division by zero.
    if (x < curve.m_ExtremumSlip)
    {
        const float t = x / curve.m_ExtremumSlip;
        return curve.m_ExtremumValue * (t + t * t - t * t * t);
    }
    if (x < curve.m_AsymptoteSlip)
    {
        // Entered only when the asymptote slip is above the extremum slip, so the divisor is
        // positive.
        const float t = (x - curve.m_ExtremumSlip) / (curve.m_AsymptoteSlip - curve.m_ExtremumSlip);
        return curve.m_ExtremumValue + (curve.m_AsymptoteValue - curve.m_ExtremumValue) * (3.0f * t * t - 2.0f * t * t * t);
    }
    return curve.m_AsymptoteValue;
}

KitTireForces WheelTireForces(const void* shaderData, float longitudinalSlip, float lateralSlip, float wheelRadius, float tireLoad)
{
    const WheelFrictionCurve& forward = static_cast<const WheelFrictionCurve*>(shaderData)[0];
    const WheelFrictionCurve& sideways = static_cast<const WheelFrictionCurve*>(shaderData)[1];
    float longitudinal = EvaluateWheelFrictionCurve(forward, longitudinalSlip) * (longitudinalSlip >= 0.0f ? 1.0f : -1.0f);
    float lateral = -EvaluateWheelFrictionCurve(sideways, lateralSlip) * (lateralSlip >= 0.0f ? 1.0f : -1.0f);
    const float r = forward.m_ExtremumValue > 0.0f ? longitudinal / forward.m_ExtremumValue : 0.0f;
    const float u = sideways.m_ExtremumValue > 0.0f ? lateral / sideways.m_ExtremumValue : 0.0f;
    const float v = r * r + u * u;
    // Forces within the ellipse stay as they are; beyond it both shrink by the same factor, which
    // keeps their ratio. Shares of 1 and 1 give 2 and a factor of 0.707.
    if (v > 1.0f)
    {
        const float scale = 1.0f / std::sqrt(v);
        if (forward.m_ExtremumValue > 0.0f)
            longitudinal *= scale;
        if (sideways.m_ExtremumValue > 0.0f)
            lateral *= scale;
    }
    KitTireForces forces;
    forces.longitudinalForce = forward.m_Stiffness * longitudinal * tireLoad;
    forces.lateralForce = sideways.m_Stiffness * lateral * tireLoad;
    forces.wheelTorque = -forces.longitudinalForce * wheelRadius;
    return forces;
}

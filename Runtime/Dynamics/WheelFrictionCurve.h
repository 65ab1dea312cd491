#pragma once

// A wheel's friction curve and the tire model built on two of them (forward, then sideways, side
// by side in memory): the force a slip gives rises smoothly from zero to the extremum value at
// the extremum slip, eases to the asymptote value at the asymptote slip and stays there; the two
// forces share a friction ellipse of the extremum values and scale with the stiffness and the
// tire load. A curve whose extremum value is not above 0 leaves the ellipse: its force alone
// (and a zero extremum slip gives the extremum value at once) instead of a division by zero.

#include "External/PhysX/PhysicsKitVehicle.h"

struct WheelFrictionCurve
{
    float m_ExtremumSlip = 0.4f;
    float m_ExtremumValue = 1.0f;
    float m_AsymptoteSlip = 0.8f;
    float m_AsymptoteValue = 0.5f;
    float m_Stiffness = 1.0f;

    static const char* GetTypeString()  { return "WheelFrictionCurve"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ExtremumSlip, "m_ExtremumSlip");
        transfer.Transfer(m_ExtremumValue, "m_ExtremumValue");
        transfer.Transfer(m_AsymptoteSlip, "m_AsymptoteSlip");
        transfer.Transfer(m_AsymptoteValue, "m_AsymptoteValue");
        transfer.Transfer(m_Stiffness, "m_Stiffness");
    }
};

// The curve's value at the slip's magnitude.
float EvaluateWheelFrictionCurve(const WheelFrictionCurve& curve, float slip);
// The kit's tire-force function over a pair of curves (shaderData: WheelFrictionCurve[2]).
KitTireForces WheelTireForces(const void* shaderData, float longitudinalSlip, float lateralSlip, float wheelRadius, float tireLoad);

#pragma once

// Turns its (trigger) colliders into a fluid whose surface is a horizontal line: every dynamic
// body touching it gets, per touching shape, a buoyancy force in proportion to the shape's area
// below the surface, a flow force and linear and angular drag, all at the centroid of the
// submerged part. Gravity and the sleep tolerances are the 2D settings'.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Physics2D/Effector2D.h"

#include <box2d/b2_math.h>

struct b2MassData;

class BuoyancyEffector2D : public Effector2D
{
    TOLVA_DECLARE_OBJECT_CLASS(BuoyancyEffector2D, Effector2D, 253, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    BuoyancyEffector2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;               // the setters' ranges

    void FixedUpdate(float fixedStep) override;
    bool TracksContacts() const override                { return true; }
    bool GetDesignedForTrigger() const override         { return true; }
    bool GetDesignedForNonTrigger() const override      { return false; }

    float GetSurfaceLevel() const                   { return m_SurfaceLevel; }
    void  SetSurfaceLevel(float level);             // into [-1000000, 1000000]
    float GetDensity() const                        { return m_Density; }
    void  SetDensity(float density);                // into [0, 1000000]; the bodies in the fluid wake
    float GetLinearDrag() const                     { return m_LinearDrag; }
    void  SetLinearDrag(float drag);                // into [0, 1000000]
    float GetAngularDrag() const                    { return m_AngularDrag; }
    void  SetAngularDrag(float drag);               // into [0, 1000000]
    float GetFlowAngle() const                      { return m_FlowAngle; }
    void  SetFlowAngle(float degrees);              // into [-359.9999, 359.9999]
    float GetFlowMagnitude() const                  { return m_FlowMagnitude; }
    void  SetFlowMagnitude(float magnitude);        // into [-1000000, 1000000]
    float GetFlowVariation() const                  { return m_FlowVariation; }
    void  SetFlowVariation(float variation);        // into [-1000000, 1000000]

    // The area of the shape below the world height surface and its centroid in world space (not
    // written when nothing is submerged). unitMass: the shape's area and centroid at unit density.
    static float ComputeCircleSubmergedArea(const b2Transform& body, const b2Fixture& fixture, float surface, b2Vec2& centroid);
    static float ComputePolygonSubmergedArea(const b2Transform& body, const b2Fixture& fixture, const b2MassData& unitMass, float surface, b2Vec2& centroid);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_SurfaceLevel, "m_SurfaceLevel");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_LinearDrag, "m_LinearDrag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_FlowAngle, "m_FlowAngle");
        transfer.Transfer(m_FlowMagnitude, "m_FlowMagnitude");
        transfer.Transfer(m_FlowVariation, "m_FlowVariation");
    }

protected:
    ~BuoyancyEffector2D() override {}

private:
    Rand  m_Random;
    float m_SurfaceLevel;
    float m_Density;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_FlowAngle;
    float m_FlowMagnitude;
    float m_FlowVariation;
};

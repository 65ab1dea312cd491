#pragma once

// Turns the surfaces of its (non-trigger) colliders into conveyor belts: each body in contact is
// driven along the surface tangent toward a set speed, and the contacts can be made frictionless
// or bounceless.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Physics2D/Effector2D.h"

class SurfaceEffector2D : public Effector2D
{
    TOLVA_DECLARE_OBJECT_CLASS(SurfaceEffector2D, Effector2D, 252, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    SurfaceEffector2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;               // the setters' ranges

    void OnContactBegin(EffectorContact& contact) override;    // friction and bounce off as asked
    void FixedUpdate(float fixedStep) override;
    bool TracksContacts() const override                { return true; }
    bool GetDesignedForTrigger() const override         { return false; }
    bool GetDesignedForNonTrigger() const override      { return true; }

    float GetSpeed() const                          { return m_Speed; }
    void  SetSpeed(float speed);                    // into [-1000000, 1000000]
    float GetSpeedVariation() const                 { return m_SpeedVariation; }
    void  SetSpeedVariation(float variation);       // into [-1000000, 1000000]
    float GetForceScale() const                     { return m_ForceScale; }
    void  SetForceScale(float scale);               // into [0, 1]
    bool  GetUseContactForce() const                { return m_UseContactForce; }
    void  SetUseContactForce(bool use)              { m_UseContactForce = use; }
    // Stored, then every recorded contact takes its friction and bounce again.
    bool  GetUseFriction() const                    { return m_UseFriction; }
    void  SetUseFriction(bool use);
    bool  GetUseBounce() const                      { return m_UseBounce; }
    void  SetUseBounce(bool use);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_SpeedVariation, "m_SpeedVariation");
        transfer.Transfer(m_ForceScale, "m_ForceScale");
        transfer.Transfer(m_UseContactForce, "m_UseContactForce");
        transfer.Transfer(m_UseFriction, "m_UseFriction");
        transfer.Transfer(m_UseBounce, "m_UseBounce");
        transfer.Align();
    }

protected:
    ~SurfaceEffector2D() override {}

private:
    void ApplyFrictionAndBounce();

    Rand  m_Random;
    float m_Speed;
    float m_SpeedVariation;
    float m_ForceScale;
    bool  m_UseContactForce;
    bool  m_UseFriction;
    bool  m_UseBounce;
};

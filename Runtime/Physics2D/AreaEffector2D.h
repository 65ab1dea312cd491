#pragma once

// Pushes every body touching its (trigger) colliders with one force of a set angle and
// magnitude, optionally varied at random per step, and damps the bodies' linear and angular
// velocities. The angle turns with the effector's transform unless it is global.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Physics2D/Effector2D.h"

class AreaEffector2D : public Effector2D
{
    TOLVA_DECLARE_OBJECT_CLASS(AreaEffector2D, Effector2D, 249, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum ForceTarget { kTargetBody = 0, kTargetCollider = 1 };

    AreaEffector2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();                  // "m_ForceDirection" is read as "m_ForceAngle"
    void Reset() override;
    void CheckConsistency() override;               // the setters' ranges; a target above 1 becomes 0

    void FixedUpdate(float fixedStep) override;
    bool TracksContacts() const override                { return true; }
    bool GetDesignedForTrigger() const override         { return true; }
    bool GetDesignedForNonTrigger() const override      { return false; }

    float GetForceAngle() const                     { return m_ForceAngle; }
    void  SetForceAngle(float degrees);             // into [-359.9999, 359.9999]
    bool  GetUseGlobalAngle() const                 { return m_UseGlobalAngle; }
    void  SetUseGlobalAngle(bool global)            { m_UseGlobalAngle = global; }
    float GetForceMagnitude() const                 { return m_ForceMagnitude; }
    void  SetForceMagnitude(float magnitude);       // into [-1000000, 1000000]
    float GetForceVariation() const                 { return m_ForceVariation; }
    void  SetForceVariation(float variation);       // into [-1000000, 1000000]
    float GetDrag() const                           { return m_Drag; }
    void  SetDrag(float drag);                      // into [0, 1000000]
    float GetAngularDrag() const                    { return m_AngularDrag; }
    void  SetAngularDrag(float drag);               // into [0, 1000000]
    int   GetForceTarget() const                    { return m_ForceTarget; }
    void  SetForceTarget(int target)                { m_ForceTarget = uint8_t(target); }    // the low 8 bits

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_UseGlobalAngle, "m_UseGlobalAngle");
        transfer.Align();
        transfer.Transfer(m_ForceAngle, "m_ForceAngle");
        transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
        transfer.Transfer(m_ForceVariation, "m_ForceVariation");
        transfer.Transfer(m_Drag, "m_Drag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_ForceTarget, "m_ForceTarget");
        transfer.Align();
        // Before version 2 every angle was global.
        if (transfer.IsReading() && transfer.IsOldVersion(1))
            m_UseGlobalAngle = true;
    }

protected:
    ~AreaEffector2D() override {}

private:
    Rand    m_Random;
    float   m_ForceAngle;
    float   m_ForceMagnitude;
    float   m_ForceVariation;
    float   m_Drag;
    float   m_AngularDrag;
    uint8_t m_ForceTarget;
    bool    m_UseGlobalAngle;
};

#pragma once

// Attracts (negative magnitude) or repels every body touching its (trigger) colliders along the
// line from a source point on its side to a target point on the body, with a force that may fall
// off with the scaled distance, and damps the bodies' velocities.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Physics2D/Effector2D.h"

class PointEffector2D : public Effector2D
{
    TOLVA_DECLARE_OBJECT_CLASS(PointEffector2D, Effector2D, 250, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum Selection { kSelectBody = 0, kSelectCollider = 1 };
    enum ForceMode { kConstant = 0, kInverseLinear = 1, kInverseSquared = 2 };

    PointEffector2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;               // the setters' ranges; source and target above 1 become 0, a mode above 2 becomes 2

    void FixedUpdate(float fixedStep) override;
    bool TracksContacts() const override                { return true; }
    bool GetDesignedForTrigger() const override         { return true; }
    bool GetDesignedForNonTrigger() const override      { return false; }

    float GetForceMagnitude() const                 { return m_ForceMagnitude; }
    void  SetForceMagnitude(float magnitude);       // into [-1000000, 1000000]
    float GetForceVariation() const                 { return m_ForceVariation; }
    void  SetForceVariation(float variation);       // into [-1000000, 1000000]
    float GetDistanceScale() const                  { return m_DistanceScale; }
    void  SetDistanceScale(float scale);            // into [0.0001, 1000000]
    float GetDrag() const                           { return m_Drag; }
    void  SetDrag(float drag);                      // into [0, 1000000]
    float GetAngularDrag() const                    { return m_AngularDrag; }
    void  SetAngularDrag(float drag);               // into [0, 1000000]
    // The low 8 bits, unchecked until the next CheckConsistency.
    int   GetForceSource() const                    { return m_ForceSource; }
    void  SetForceSource(int source)                { m_ForceSource = uint8_t(source); }
    int   GetForceTarget() const                    { return m_ForceTarget; }
    void  SetForceTarget(int target)                { m_ForceTarget = uint8_t(target); }
    int   GetForceMode() const                      { return m_ForceMode; }
    void  SetForceMode(int mode)                    { m_ForceMode = uint8_t(mode); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
        transfer.Transfer(m_ForceVariation, "m_ForceVariation");
        transfer.Transfer(m_DistanceScale, "m_DistanceScale");
        transfer.Transfer(m_Drag, "m_Drag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_ForceSource, "m_ForceSource");
        transfer.Transfer(m_ForceTarget, "m_ForceTarget");
        transfer.Transfer(m_ForceMode, "m_ForceMode");
        transfer.Align();
    }

protected:
    ~PointEffector2D() override {}

private:
    Rand    m_Random;
    float   m_ForceMagnitude;
    float   m_ForceVariation;
    float   m_DistanceScale;
    float   m_Drag;
    float   m_AngularDrag;
    uint8_t m_ForceSource;
    uint8_t m_ForceTarget;
    uint8_t m_ForceMode;
};

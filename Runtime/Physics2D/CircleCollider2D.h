#pragma once

// A circle of m_Radius around m_Offset, its radius scaled by the larger of the transform's x and
// y world scales.

#include "Runtime/Physics2D/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    TOLVA_DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D, 58, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    CircleCollider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // radius 0.5
    void SmartReset() override;                     // the larger extent of the graphics around their centre
    void CheckConsistency() override;               // radius into [0.0001, 1000000]

    float GetRadius() const                         { return m_Radius; }
    // A change above 0.000001 is clamped and stored; the shape is rebuilt only when it has one.
    void  SetRadius(float radius);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Radius, "m_Radius");
    }

protected:
    ~CircleCollider2D() override;
    void CreateShapes(const Rigidbody2D* ignore) override;

private:
    float m_Radius;
};

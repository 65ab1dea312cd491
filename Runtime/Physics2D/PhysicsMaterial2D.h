#pragma once

// The friction and bounciness 2D colliders copy into their fixtures when they build them.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

class PhysicsMaterial2D : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(PhysicsMaterial2D, NamedObject, 62, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    PhysicsMaterial2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // friction 0.4, bounciness 0
    void CheckConsistency() override;               // both into [0, 100000]

    float GetFriction() const                       { return m_Friction; }
    float GetBounciness() const                     { return m_Bounciness; }
    // Clamped into [0, 100000]; fixtures already built keep their values.
    void  SetFriction(float friction);
    void  SetBounciness(float bounciness);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Friction, "friction", TransferMetaFlags(0x800));
        transfer.Transfer(m_Bounciness, "bounciness", TransferMetaFlags(0x800));
    }

protected:
    ~PhysicsMaterial2D() override {}

private:
    float m_Friction;
    float m_Bounciness;
};

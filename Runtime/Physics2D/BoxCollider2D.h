#pragma once

// A box of m_Size around m_Offset in the game object's space, mapped into body space with the
// transform's rotation and scale.

#include "Runtime/Physics2D/Collider2D.h"

class BoxCollider2D : public Collider2D
{
    TOLVA_DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D, 61, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    BoxCollider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // size (1, 1)
    void SmartReset() override;                     // twice the graphics' extents around their centre
    void CheckConsistency() override;               // components at least 0.0001; non-finite: (1, 1)

    const Vector2f& GetSize() const                 { return m_Size; }
    void SetSize(const Vector2f& size);             // rebuilds on a change

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Size, "m_Size");
    }

protected:
    ~BoxCollider2D() override;
    void CreateShapes(const Rigidbody2D* ignore) override;

private:
    Vector2f m_Size;
};

#pragma once

// A box collider: a kit box of the full edge lengths m_Size around m_Center, in the transform's
// space and scaled by its lossy world scale.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector3.h"

class BoxCollider : public Collider
{
    TOLVA_DECLARE_OBJECT_CLASS(BoxCollider, Collider, 65, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    BoxCollider(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // centre 0, size 1
    void SmartReset() override;                     // fits the game object's local bounds
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const Vector3f& GetCenter() const               { return m_Center; }
    const Vector3f& GetSize() const                 { return m_Size; }
    void SetCenter(const Vector3f& center);         // re-poses the shape
    void SetSize(const Vector3f& size);             // refits the shape
    // |scale_i × lossy scale_i × size_i / 2| per axis, at least 2^-23.
    Vector3f GetGlobalExtents(const Vector3f& scale) const;

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void CalculateShapeMatrix(const Transform& transform, Matrix4x4f& out) const override;
    void TransformChanged(int changeMask) override;
    void UpdateStaticPose() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~BoxCollider() override;

private:
    void ApplyGeometry() override;                  // the shape's half extents from the current values

    Vector3f m_Center;
    Vector3f m_Size;
};

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Version 1 stored half sizes as "m_Extents".
    transfer.SetVersion(2);
    transfer.Align();
    if (transfer.IsOldVersion(1))
    {
        Vector3f extents(m_Size * 0.5f);
        transfer.Transfer(extents, "m_Extents");
        m_Size = extents * 2.0f;
    }
    else
    {
        transfer.Transfer(m_Size, "m_Size", TransferMetaFlags(0x800));
    }
    transfer.Transfer(m_Center, "m_Center");
}

#pragma once

// A sphere collider: a kit sphere of m_Radius around m_Center in the transform's space; its kit
// radius is the radius times the largest axis of the transform's lossy world scale (never below
// 1e-5), so that it stays a sphere under any scale.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector3.h"

class SphereCollider : public Collider
{
    TOLVA_DECLARE_OBJECT_CLASS(SphereCollider, Collider, 135, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    SphereCollider(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // radius 0.5, centre 0
    void SmartReset() override;                     // fits the game object's local bounds
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    float GetRadius() const                         { return m_Radius; }
    void  SetRadius(float radius);                  // refits the shape and the body's mass
    const Vector3f& GetCenter() const               { return m_Center; }
    void  SetCenter(const Vector3f& center);        // re-poses the shape
    float GetScaledRadius() const;
    Vector3f GetGlobalCenter() const;

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    AABB GetBounds() const override;
    void CalculateShapeMatrix(const Transform& transform, Matrix4x4f& out) const override;
    void TransformChanged(int changeMask) override;
    void UpdateStaticPose() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~SphereCollider() override;

private:
    void ApplyGeometry() override;                  // the shape's radius from the current values

    float    m_Radius;
    Vector3f m_Center;
};

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", TransferMetaFlags(0x800));
    transfer.Transfer(m_Center, "m_Center");
}

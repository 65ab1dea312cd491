#pragma once

// A capsule collider: radius, total height (caps included) and axis (0 X, 1 Y, 2 Z) around
// m_Center, scaled by the transform's lossy world scale. The kit capsule lies along its own X
// axis, so the shape is turned onto the chosen axis.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector3.h"

class CapsuleCollider : public Collider
{
    TOLVA_DECLARE_OBJECT_CLASS(CapsuleCollider, Collider, 136, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    CapsuleCollider(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // radius 0.5, height 1, axis Y, centre 0
    void SmartReset() override;                     // fits the game object's local bounds
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;               // the axis into 0..2

    const Vector3f& GetCenter() const               { return m_Center; }
    float GetRadius() const                         { return m_Radius; }
    float GetHeight() const                         { return m_Height; }
    int   GetDirection() const                      { return m_Direction; }
    void  SetCenter(const Vector3f& center);        // re-poses the shape
    void  SetRadius(float radius);                  // refits the whole geometry
    void  SetHeight(float height);                  // refits the whole geometry
    void  SetDirection(int direction);              // clamped to 0..2; re-poses and refits

    struct Extents
    {
        float radius;                               // scaled radius, at least 0.00001
        float height;                               // scaled cylinder length without caps, at least 0.00001
    };
    Extents GetGlobalExtents(const Vector3f& scale) const;
    Quaternionf GetDirectionRotation() const;       // the kit's X axis onto the capsule's
    Matrix4x4f  CalculateWorldMatrix() const;       // centre and turned rotation, no scale

    AABB GetBounds() const override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void CalculateShapeMatrix(const Transform& transform, Matrix4x4f& out) const override;
    void TransformChanged(int changeMask) override;
    void UpdateStaticPose() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Align();
        transfer.Transfer(m_Radius, "m_Radius", TransferMetaFlags(0x800));
        transfer.Transfer(m_Height, "m_Height", TransferMetaFlags(0x800));
        transfer.Transfer(m_Direction, "m_Direction");
        transfer.Transfer(m_Center, "m_Center");
    }

protected:
    ~CapsuleCollider() override;

private:
    void ApplyGeometry() override;                  // the shape's radius and half height from the current values

    float m_Radius;
    float m_Height;
    int   m_Direction;
    Vector3f m_Center;
};

#pragma once

// The joints with an anchor on each body: m_Anchor in the own game object's local space and
// m_ConnectedAnchor in the connected rigid body's (in the world without one), both unscaled;
// the connected anchor is taken from the own anchor at the first creation when configured so.

#include "Runtime/Physics2D/Joint2D.h"

struct b2Vec2;

class AnchoredJoint2D : public Joint2D
{
    TOLVA_DECLARE_OBJECT_CLASS(AnchoredJoint2D, Joint2D, 229, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AnchoredJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // anchors zero, automatic connected anchor
    void CheckConsistency() override;               // a non-finite anchor becomes (0, 0)

    const Vector2f& GetAnchor() const               { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const      { return m_ConnectedAnchor; }
    bool  GetAutoConfigureConnectedAnchor() const   { return m_AutoConfigureConnectedAnchor; }
    // Each stores the value and makes an existing joint again, keeping its state.
    void  SetAnchor(const Vector2f& anchor);
    void  SetConnectedAnchor(const Vector2f& anchor);
    void  SetAutoConfigureConnectedAnchor(bool automatic);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
        transfer.Align();
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
        if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3))
            m_AutoConfigureConnectedAnchor = false;
    }

protected:
    ~AnchoredJoint2D() override {}

    // The two body-local anchors (scaled by the bodies' lossy world scales); the automatic
    // connected anchor is computed here at the first creation.
    void  CalculateAnchors(b2Vec2& own, b2Vec2& connected);
    // The world distance between the two local anchors on their bodies as they are now.
    float CalculateAnchorDistance(const b2Vec2& own, const b2Vec2& connected);

    bool  m_AutoConfigureConnectedAnchor;

private:
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};

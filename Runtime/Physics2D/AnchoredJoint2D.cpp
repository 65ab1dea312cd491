/*
 * Stores a joint's two anchors unscaled and converts them to body-local Box2D points on request.
 * The setters and the consistency check keep the stored values finite, and a setter called on a
 * live joint makes it again, since the joint holds points computed earlier. CalculateAnchors does
 * the conversion and may also write m_ConnectedAnchor back, so it changes the component as well as
 * its output arguments. CalculateAnchorDistance takes the points it produced and measures them in
 * world space.
 */
#include "Runtime/Physics2D/AnchoredJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/FiniteValues.h"
#include "Runtime/Physics2D/Joint2DValues.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>

#include <cmath>

namespace
{
void AddAnchoredJoint2DRegistration(void*)
{
    AddCoreClassRegistration(&AnchoredJoint2D::RegisterClassCallbacks);
}

InitCleanupRegistration gAnchoredJoint2DRegistration(AddAnchoredJoint2DRegistration, nullptr);

Vector2f PlaneScale(const Transform& transform)
{
    const Vector3f scale = transform.GetWorldScaleLossy();
    return Vector2f(scale.x, scale.y);
}

// Undoes a scale for storing. A zero scale cannot be divided out, so the value passes unchanged.
float Unscale(float value, float scale)
{
    return scale != 0.0f ? value / scale : value;
}
}

AnchoredJoint2D::AnchoredJoint2D(MemLabelId label, ObjectCreationMode mode)
    : Joint2D(label, mode)
    , m_AutoConfigureConnectedAnchor(true)
    , m_Anchor(0.0f, 0.0f)
    , m_ConnectedAnchor(0.0f, 0.0f)
{
}

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
    m_AutoConfigureConnectedAnchor = true;
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Transfer writes the fields directly, past the setters. A setter refuses a non-finite anchor
    // and keeps the old one; here there is no old one to keep, so it becomes zero.
    m_Anchor = FiniteOrZero2D(m_Anchor);
    m_ConnectedAnchor = FiniteOrZero2D(m_ConnectedAnchor);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    if (!AcceptFiniteValue(anchor, "AnchoredJoint2D.anchor", GetInstanceID()))
        return;
    m_Anchor = anchor;
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    if (!AcceptFiniteValue(anchor, "AnchoredJoint2D.connectedAnchor", GetInstanceID()))
        return;
    m_ConnectedAnchor = anchor;
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::SetAutoConfigureConnectedAnchor(bool automatic)
{
    m_AutoConfigureConnectedAnchor = automatic;
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::CalculateAnchors(b2Vec2& own, b2Vec2& connected)
{
    // Box2D bodies carry position and rotation but no scale, so the scale has to go into the point
    // itself.
    const Vector2f ownScale = PlaneScale(*GetGameObject().QueryComponent<Transform>());
    own = b2Vec2(m_Anchor.x * ownScale.x, m_Anchor.y * ownScale.y);
    Rigidbody2D* connectedRigidbody = GetConnectedRigidbody();
    const Vector2f connectedScale =
        connectedRigidbody != nullptr ? PlaneScale(*connectedRigidbody->GetGameObject().QueryComponent<Transform>()) : Vector2f(1.0f, 1.0f);
    b2Body* ownBody = GetOwnBody();
    // The stored anchor is used when set by hand, when an earlier creation already settled it, or
    // when there is no body to measure from.
    if (!m_AutoConfigureConnectedAnchor || WasCreatedWhilePlaying() || ownBody == nullptr)
    {
        connected = b2Vec2(m_ConnectedAnchor.x * connectedScale.x, m_ConnectedAnchor.y * connectedScale.y);
        return;
    }
    const b2Vec2 world = ownBody->GetWorldPoint(own);
    b2Body* connectedBody = connectedRigidbody != nullptr ? GetConnectedBodyOrGround() : nullptr;
    if (connectedBody == nullptr)
    {
        // Without a connected rigid body the anchor is a world point, which is why its scale above
        // is 1.
        connected = world;
        m_ConnectedAnchor = Vector2f(world.x, world.y);
        return;
    }
    connected = connectedBody->GetLocalPoint(world);
    // Stored unscaled so that the branch above gives the same point back: local x 3 at scale 2 is
    // stored as 1.5, and 1.5 * 2 is 3 again.
    m_ConnectedAnchor = Vector2f(Unscale(connected.x, connectedScale.x), Unscale(connected.y, connectedScale.y));
}

float AnchoredJoint2D::CalculateAnchorDistance(const b2Vec2& own, const b2Vec2& connected)
{
    b2Body* ownBody = GetOwnBody();
    b2Body* connectedBody = GetConnectedBodyOrGround();
    if (ownBody == nullptr || connectedBody == nullptr)
        return 0.0f;
    return (ownBody->GetWorldPoint(own) - connectedBody->GetWorldPoint(connected)).Length();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)

#pragma once

// The base of the 2D colliders: the Box2D fixtures that give a game object its 2D shape, hung on
// the Rigidbody2D of the game object or of its nearest ancestor, else on the world's ground
// (one of its ground bodies: GroundBodies.h), and rebuilt when anything that shapes them changes.
// The kinds supply the geometry.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

#include <box2d/b2_shape.h>

#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;
class Effector2D;
class b2Shape;
class Rigidbody2D;
struct b2FixtureDef;

// The bit of a game object's supported messages that its scripts set when they handle a 2D
// collision message (enter, stay or exit).
const uint32_t kSupportsCollision2DMessages = 0x100;

class Collider2D : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(Collider2D, Tolva::Behaviour, 53, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Collider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // density 1, offset zero, flags off
    void CheckConsistency() override;               // density into [0, 1000000], a non-finite offset cleared
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Tolva::DeactivateOperation operation) override;
    void AddToManager() override;                   // builds the fixtures when there are none
    void RemoveFromManager() override;              // destroys them
    void SupportedMessagesDidChange(int mask) override;    // the collision listener looked at again

    static void InitializeClass();                  // the transform- and layer-change handlers

    bool  GetIsTrigger() const                      { return m_IsTrigger; }
    void  SetIsTrigger(bool trigger);               // rebuilds on a change
    const Vector2f& GetOffset() const               { return m_Offset; }
    void  SetOffset(const Vector2f& offset);        // rebuilds on a change above 1e-5
    float GetDensity() const                        { return m_Density; }
    // Only on fixtures of a non-static body whose rigid body uses automatic mass: clamped into
    // [0, 1000000], given to every fixture, the mass reset and the body woken; else refused
    // with a warning and nothing stored.
    void  SetDensity(float density);
    bool  GetUsedByEffector() const                 { return m_UsedByEffector; }
    void  SetUsedByEffector(bool used);             // nothing rebuilt
    // The first effector of the game object: found when the collider awakes and whenever a
    // component joins or leaves the game object; null once that effector is gone.
    Effector2D* GetEffector() const;
    bool  HasEffector() const                       { return m_EffectorID != 0; }   // one found, perhaps gone since
    void  RefreshEffector();
    // The area and centroid of a shape of this collider at unit density; null for another fixture.
    const b2MassData* GetShapeMassData(const b2Fixture* fixture) const;
    PPtr<PhysicsMaterial2D> GetMaterial() const     { return m_Material; }
    // Copies the new material's friction and bounciness into the fixtures; no rebuild.
    void  SetMaterial(PPtr<PhysicsMaterial2D> material);
    int   GetErrorState() const                     { return m_ErrorState; }
    int   GetShapeCount() const                     { return int(m_Shapes.size()); }
    b2Body* GetBody() const;                        // of the first fixture; null without one
    // The rigid body whose non-static body holds the fixtures; with search, else the game
    // object's or the nearest ancestor's.
    Rigidbody2D* GetAttachedRigidbody(bool search) const;

    // The body the fixtures go on (never null while the world exists) and the collider-to-body
    // matrix, skipping ignore.
    b2Body* CalculateColliderTransform(const Rigidbody2D* ignore, Matrix4x4f& matrix) const;
    AABB  GetBounds() const;                        // of every shape; a point at the transform without
    bool  OverlapPoint(const Vector2f& point) const;    // false without shapes or inactive
    bool  IsTouching(const Collider2D* other) const;    // false for none or itself
    bool  IsTouchingLayers(uint32_t layerMask) const;
    void  RecalculateContacts();                    // every shape re-filters; the body wakes
    // Wakes the bodies in contact with the shapes' body (without a rigid body: with any ground
    // body), but not through contacts disabled until they end.
    void  WakeTouchingBodies() const;
    // Whether a script on the game object, or on that of the rigid body holding the fixtures,
    // handles a 2D collision message: the contact records of pairs with neither side listening
    // are not kept. Looked at when the fixtures are made and when either game object's supported
    // messages change; a collider that starts listening gets records of what it touches.
    bool  HasCollisionListener() const              { return m_HasCollisionListener; }
    void  RefreshCollisionListener();

    void    DestroyShapes(bool recreating);
    void    RecreateShapes(bool recreating, const Rigidbody2D* ignore);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Density, "m_Density", TransferMetaFlags(1));
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
        transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
        transfer.Align();
        transfer.Transfer(m_Offset, "m_Offset");
    }

protected:
    ~Collider2D() override;

    // The kind's geometry and fixtures; not on ignore.
    virtual void CreateShapes(const Rigidbody2D* ignore) = 0;
    // The common tail of every kind: one fixture per shape on target (the ground: a ground body
    // with room), one mass reset, the creation state kept.
    void CreateFixtures(const Matrix4x4f& matrix, b2Body& target, const b2Shape* const* shapes, int count);
    void SetErrorState(int state)                   { m_ErrorState = state; }

private:
    static void OnTransformChanged(void* receiver, int, MessageData& data);
    static void OnLayerChanged(void* receiver, int, MessageData& data);
    static void OnComponentsChanged(void* receiver, int, MessageData& data);
    void TransformChanged(int mask);
    // Whether the fixtures were made since the world last stepped: they touch nothing yet.
    bool HasFreshShapes() const;
    // A rebuild of fresh fixtures that keeps them when the kind would make the same ones on the
    // same body, still at the head of its fixture list (nothing Box2D holds would differ but the
    // broadphase's own tree); otherwise they are destroyed and made anew.
    void RebuildFreshShapes();
    bool HoldsOnlyOwnFixtures(const b2Body& body) const;     // the body holds these fixtures and no other
    void DropShapes();                              // destroyed, the kind's error state kept
    bool FixturesMatch(const b2Body& target, const b2FixtureDef& def, const b2Shape* const* shapes, int count) const;
    // The tail of every fixture build on body: one mass reset, the creation state kept.
    void FinishFixtures(const Matrix4x4f& matrix, b2Body& body, Rigidbody2D* rigidbody);
    bool ComputeCollisionListener() const;
    // The marks of every fixture: the pre-solve mark (Box2DAdapter::kPreSolveMark: used by an
    // effector or listened to) and the filter's layer (Box2DAdapter::SetFilterLayer: enabled, no
    // effector, the game object's layer); set wherever any of these changes.
    void MarkFixtures();

    // Friction and bounciness from the material, else the defaults 0.4 and 0.
    void GetFrictionAndBounciness(float& friction, float& bounciness) const;

    PPtr<PhysicsMaterial2D> m_Material;
    Vector2f m_Offset;
    float    m_Density;
    bool     m_IsTrigger;
    bool     m_UsedByEffector;
    bool     m_HasCollisionListener;
    int      m_ErrorState;
    std::vector<b2Fixture*> m_Shapes;
    std::vector<b2MassData> m_ShapeMass;            // beside m_Shapes
    int      m_EffectorID;                          // by instance ID, which outlives the effector
    uint32_t m_CreationStep;                        // the manager's step count when the fixtures were made
    bool     m_KeepMatchingShapes;                  // set for the build RebuildFreshShapes asks for
    Matrix4x4f m_CreationTransform;
    Vector3f   m_CreationBodyScale;
};

// The Rigidbody2D of the game object when it is not ignore and its game object is active, else
// the first such of the ancestors; null without one.
Rigidbody2D* FindAttachedRigidbody(Tolva::GameObject& gameObject, const Rigidbody2D* ignore);

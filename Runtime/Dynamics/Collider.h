#pragma once

// The base of every 3D collider. A collider owns one kit shape and decides which actor holds it:
// the actor of the nearest active Rigidbody on its game object or an ancestor, else a static
// actor of its own. It keeps the shape's material, trigger flag, contact offset, layer,
// notification request and ignore list in step with the component, follows the transform, and
// answers ray, bounds and closest-point queries on itself. Subclasses give the geometry.
//
// Filter records (simulation and query, four words each):
//   word0  bits 0-7 the layer, bits 8-23 the contact notifications (0x21C, 0x214 or 0)
//   word1  the collider's instance ID (a 32-bit handle: pointers do not fit the word here)
//   word2  simulation only: 1 static actor, 2 body, | 4 continuous, | 12 continuous dynamic,
//          | 16 collisions disabled
//   word3  0
// Main thread only.

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

class Matrix4x4f;
class PhysicMaterial;
class Rigidbody;
class Transform;
struct Ray;
struct RaycastHit;

class Collider : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(Collider, Tolva::Component, 56, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    // The collider's own change bit in transform-change masks: its centre or direction changed.
    static constexpr int kColliderGeometryChanged = int(0x80000000u);
    static constexpr int kPositionChanged = 1, kRotationChanged = 2, kScaleChanged = 8, kParentChanged = 0x20;

    Collider(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;              // subclasses release their shapes, then call this
    void Deactivate(Tolva::DeactivateOperation operation) override;
    void SupportedMessagesDidChange(int mask) override;

    // --- State ---
    bool  GetEnabled() const                        { return m_Enabled; }
    virtual void SetEnabled(bool enabled);          // rebuilds or removes the shape
    virtual bool SupportsMaterial() const           { return true; }
    virtual bool SupportsIsTrigger() const          { return true; }
    virtual void SetIsTrigger(bool trigger);        // re-flags the shape
    bool  GetIsTrigger() const                      { return m_IsTrigger; }
    Rigidbody* GetRigidbody() const;                // the body whose actor holds the shape; null on a static actor or unbuilt
    KitShape*  GetShape() const                     { return m_Shape; }
    virtual bool IsBuilt() const                    { return m_Shape != nullptr; }   // a wheel has no shape of its own

    PPtr<PhysicMaterial> GetMaterial() const        { return m_Material; }
    void  SetMaterial(PPtr<PhysicMaterial> material); // applies to the shape: its kit material or the default
    KitMaterial* GetKitMaterial() const;            // of m_Material; null when none resolves
    float GetContactOffset() const                  { return m_ContactOffset; }
    // Above 0: stored and given to the shape (now, or when it is built); else logged and refused.
    void  SetContactOffset(float offset);
    void  SetCollisionsDisabled(bool disabled);     // bit 16 of the simulation word2

    void  IgnoreCollisionWith(Collider& other, bool ignore);     // not with itself
    // Takes this collider out of the others' ignore lists and empties its own: when it is
    // deactivated, and when it goes (an inactive collider may have been given ignores since).
    void  ForgetIgnoredColliders();
    bool  IsIgnoringCollisionWith(const Collider& other) const;  // binary search by address

    // --- Building ---
    virtual void Create(const Rigidbody* ignore) = 0;   // rebuilds the shape from the geometry
    virtual void ScaleChanged() = 0;                // refits the geometry to the transform's scale
    virtual void Cleanup();                         // removes the shape (and its static actor)
    void  ReCreate();                               // rebuilds when built
    void  CreateIfNeeded();                         // builds when unbuilt, enabled and active
    void  ForceRecreate();                          // builds when enabled and active
    void  RecreateIgnoringRigidbody(const Rigidbody* ignore);  // builds on the next body up, or static
    Rigidbody* FindNewAttachedRigidbody(const Rigidbody* ignore) const;
    // The shape's pose relative to the body's (or a root's) transform, without its scale; false
    // (logged) when not finite.
    bool  GetRelativeToParentPositionAndRotation(const Transform& bodyTransform, Matrix4x4f& out) const;

    // --- Transform following ---
    virtual void CalculateShapeMatrix(const Transform& transform, Matrix4x4f& out) const; // world pose, no scale
    virtual void TransformChanged(int changeMask);
    virtual void UpdateStaticPose();                // the static actor to the transform's pose, woken

    // --- Queries ---
    virtual AABB GetBounds() const;                 // the shape's world box; unbuilt: the position, zero extents
    // The closest point of the bounds and its squared distance.
    void  ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& squaredDistance) const;
    // The first hit of the ray within maxDistance (+infinity: the whole ray); a hit at distance 0
    // is none.
    bool  Raycast(const Ray& ray, float maxDistance, KitRaycastHit& hit) const;
    // The texture coordinate of a hit at point, barycentric in triangle, of texture-coordinate set
    // channel (0 or 1); (0, 0) for shapes without texture coordinates.
    virtual Vector2f GetHitTextureCoordinate(const Vector2f& barycentric, const Vector3f& point, int triangle, int channel) const;

    static void InitializeClass();                  // the message handlers

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Collider() override;

    // Builds the shape on the body's actor or a new static actor; false when nothing was built.
    bool  CreateWithGeometry(const KitGeometry& geometry, const Rigidbody* ignore);
    void  CalculateShapeMatrixWithOffset(const Transform& transform, const Vector3f& localPoint, Matrix4x4f& out) const;
    void  SetShapeLocalPose(const Matrix4x4f& matrix);  // wakes a simulated body
    void  UpdateStaticPoseWithOffset(const Vector3f& localPoint);
    void  SetStaticPose(const Matrix4x4f& matrix);  // the static actor's global pose, woken
    void  UpdateRigidbodyMassDistribution();
    // Shows a geometry change of a shape on a static actor in the profiler (nothing otherwise).
    void  MarkStaticModify() const;
    // Refits the built shape's geometry to the current values (the subclass's own fit).
    virtual void ApplyGeometry() {}
    // A stored size changed on a built shape: the static marker, the refit, the body's mass.
    void  GeometryChanged();
    // Stores a new centre in field and re-poses a built shape; nothing when it is the same.
    void  SetCenterValue(Vector3f& field, const Vector3f& center);
    // Steps 3 to 6 of following a transform, for colliders whose static pose is their own.
    void  FollowTransform(int changeMask);
    KitBounds GetShapeWorldBounds(float inflation) const;
    AABB  GetShapeWorldAABB() const;
    KitActor* GetActor() const;                     // the actor holding the shape; null unbuilt
    void  ApplyLayer();                             // the layer and instance ID into both filter records
    void  SetIsTriggerValue(bool trigger)           { m_IsTrigger = trigger; }   // the field alone
    bool& EnabledField()                            { return m_Enabled; }       // for subclasses' own layouts

    KitShape* m_Shape;

private:
    bool  FinalizeCreate(const KitGeometry& geometry, KitActor& actor, int collisionDetectionMode, bool collisionsDisabled);
    uint32_t ShapeFlagsFor(uint32_t flags, KitGeometryType type, const KitActor& actor) const;
    static void OnLayerChanged(void* receiver, int, MessageData& data);
    static void OnForceRecreate(void* receiver, int, MessageData& data);
    static void OnTransformChanged(void* receiver, int, MessageData& data);


    PPtr<PhysicMaterial> m_Material;
    bool  m_IsTrigger;
    bool  m_Enabled;
    std::vector<Collider*> m_IgnoredColliders;      // sorted by address
    float m_ContactOffset;
};

// The contact notifications (bits 8-23 of word0) a supported-messages mask asks for.
uint32_t ColliderNotificationsForMask(uint32_t mask);
// A matrix's rotation and translation as a kit pose.
KitPose KitPoseFromMatrix(const Matrix4x4f& matrix);

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", TransferMetaFlags(0x800));
    if (SupportsIsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", TransferMetaFlags(0x800));
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(0x101));
    transfer.Align();
}

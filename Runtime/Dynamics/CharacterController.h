#pragma once

// A collider that moves its game object as an upright capsule of the kit's character controllers:
// Move slides along what it hits, climbs steps up to the step offset and refuses slopes steeper
// than the slope limit, without being pushed by the simulation; SimpleMove adds gravity to a
// horizontal speed; root motion arrives through MoveWithRootMotion. Each surface or controller hit
// during a move is sent to the game object's scripts as "OnControllerColliderHit". The controller
// manager is one per kit, made on the first controller. Main thread only.

#include "External/PhysX/PhysicsKitQueries.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct AnimatorMoveRecord;

struct KitController;
struct KitCapsuleControllerDesc;

// One surface or controller met by a move, as scripts receive it.
struct ControllerHitRecord
{
    Collider* collider = nullptr;                   // the hit collider, or the other controller
    Vector3f point, normal, moveDirection;
    float moveLength = 0.0f;
};

class CharacterController : public Collider
{
    TOLVA_DECLARE_OBJECT_CLASS(CharacterController, Collider, 143, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    static void InitializeClass();                  // the animator's root-motion handler

    static constexpr float kMinSize = 0.00001f;

    CharacterController(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // the serialized defaults
    void SmartReset() override;                     // fits the game object's local bounds
    void MainThreadCleanup() override;
    bool SupportsIsTrigger() const override         { return true; }
    void SetIsTrigger(bool trigger) override;       // refused: a controller is never a trigger

    struct ScaledSize
    {
        float radius;
        float height;                               // the cylinder part, without the caps
    };
    ScaledSize GetScaledSize() const;

    float GetRadius() const                         { return m_Radius; }
    float GetHeight() const                         { return m_Height; }
    float GetSlopeLimit() const                     { return m_SlopeLimit; }
    float GetStepOffset() const                     { return m_StepOffset; }
    float GetSkinWidth() const                      { return m_SkinWidth; }
    float GetMinMoveDistance() const                { return m_MinMoveDistance; }
    const Vector3f& GetCenter() const               { return m_Center; }
    void  SetRadius(float radius);
    void  SetHeight(float height);
    void  SetSlopeLimit(float degrees);             // rebuilds a built controller
    void  SetCenter(const Vector3f& center);        // rebuilds a built controller
    void  SetStepOffset(float offset);              // clamped to 0 .. m_Height, logged
    void  SetSkinWidth(float width);                // a negative one logged and 0
    void  SetMinMoveDistance(float distance)        { m_MinMoveDistance = distance; }
    void  SetDetectCollisions(bool detect);
    bool  GetDetectCollisions() const               { return m_DetectCollisions; }

    // --- Moving ---
    uint32_t Move(const Vector3f& motion);          // the collision flags (1 sides, 2 above, 4 below)
    bool  SimpleMove(const Vector3f& speed);        // grounded after the move
    // An animator's built-in root motion: gravity weighted into the vertical part, then a move and
    // the record's rotation; marks it handled. Nothing while disabled or once another took it.
    void  MoveWithRootMotion(AnimatorMoveRecord& motion);
    bool  IsGrounded() const                        { return (m_CollisionFlags & 4) != 0; }
    uint32_t GetCollisionFlags() const              { return m_CollisionFlags; }
    const Vector3f& GetVelocity() const             { return m_Velocity; }
    float GetVerticalSpeed() const                  { return m_VerticalSpeed; }
    KitController* GetKitController() const         { return m_Controller; }

    // The first failing check among the settings, logged; true when none fails.
    bool  CheckParameters() const;
    // The description the kit receives for the current values.
    void  FillDescription(KitCapsuleControllerDesc& desc) const;

    // --- Collider ---
    AABB  GetBounds() const override;
    void  Create(const Rigidbody* ignore) override;
    void  ScaleChanged() override;
    void  Cleanup() override;
    void  TransformChanged(int changeMask) override;

    // The process-wide controller manager of the kit in use: made on first need, released, or
    // made anew (only when one exists).
    static void CreateControllerManager();
    static void ReleaseControllerManager();
    static void RecreateControllerManager();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~CharacterController() override;

private:
    // The engine's pre-filter of the shapes a move considers.
    class QueryFilter : public KitQueryFilter
    {
    public:
        explicit QueryFilter(CharacterController& owner) : m_Owner(owner) {}
        KitQueryHitType PreFilter(const KitFilterData& data, const KitShape& shape, const KitActor& actor) override;
        KitQueryHitType PostFilter(const KitFilterData&, const KitQueryHit&) override { return kKitQueryHitBlock; }
        const KitShape* shape = nullptr;

    private:
        CharacterController& m_Owner;
    };

    void  ApplySize();

    KitController* m_Controller;
    QueryFilter m_QueryFilter;
    float m_MinMoveDistance;
    float m_SkinWidth;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_Height;
    float m_Radius;
    Vector3f m_Center;
    bool  m_DetectCollisions;
    bool  m_Moving;                                 // our own move is setting the transform
    float m_VerticalSpeed;
    Vector3f m_Velocity;
    float m_HorizontalSpeed[2];
    uint32_t m_CollisionFlags;
    double m_LastMoveTime;
};

template<class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", TransferMetaFlags(0x800));
    transfer.Transfer(m_Radius, "m_Radius", TransferMetaFlags(0x800));
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", TransferMetaFlags(0x800));
    transfer.Transfer(m_StepOffset, "m_StepOffset", TransferMetaFlags(0x800));
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", TransferMetaFlags(0x800));
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
    if (transfer.IsVersionSmallerOrEqual(1))
        m_SlopeLimit = m_SlopeLimit < 45.0f ? m_SlopeLimit : 45.0f;
}

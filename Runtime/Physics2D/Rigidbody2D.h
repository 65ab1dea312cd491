#pragma once

// The rigid body of a 2D game object: one dynamic or kinematic Box2D body at the transform's
// position and rotation about z, on which the colliders of the game object and of children
// without a rigid body of their own hang. It keeps the body's settings, pushes them into the body
// when they change, applies the engine's mass rule wherever Box2D resets a body's mass, freezes
// positions with two hidden wheel joints, and carries the movement state through which the world
// writes poses back, interpolates them per frame and ends one-step moves. Angles cross this
// interface in degrees, angular velocities in degrees per second. Main thread only.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2Joint;
struct AnimatorMoveRecord;
class Collider2D;
class Transform;

class Rigidbody2D : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(Rigidbody2D, Tolva::Component, 50, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum Constraints { kFreezePositionX = 1, kFreezePositionY = 2, kFreezeRotation = 4 };
    enum Interpolation { kNoInterpolation = 0, kInterpolate = 1, kExtrapolate = 2 };
    enum SleepMode { kNeverSleep = 0, kStartAwake = 1, kStartAsleep = 2 };
    enum ForceMode { kForce = 0 };                  // any other value is an impulse

    struct Pose
    {
        Vector3f    position = Vector3f(0.0f, 0.0f, 0.0f);
        Quaternionf rotation = Quaternionf::identity();
    };

    // The traffic between the body and its transform (the manager's interpolation list links it).
    struct MovementState
    {
        explicit MovementState(Rigidbody2D* owner) : link(owner) {}
        void ResetPoses(bool copy);                 // invalid; with copy both step poses := transform pose
        void StartInterpolationStep();              // step start := step end; valid

        ListNode<Rigidbody2D> link;
        Pose     stepStart;                         // at the start of the last fixed step
        Pose     transformPose;                     // last written to or read from the transform
        Pose     stepEnd;                           // after the last fixed step
        Vector2f savedVelocity = Vector2f(0.0f, 0.0f);
        float    savedAngularVelocity = 0.0f;       // radians per second
        bool     writingTransform = false;          // the manager is writing this transform
        bool     posesValid = false;
        bool     positionMovePending = false;
        bool     rotationMovePending = false;
    };

    Rigidbody2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                          // the stored defaults; run-time state kept
    void CheckConsistency() override;               // ranges of the setters, bad modes replaced
    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // makes the body and pushes the settings
    void Deactivate(Tolva::DeactivateOperation operation) override; // colliders move off, the body goes
    void SupportedMessagesDidChange(int mask) override;    // the colliders on the body look at their listener again

    static void InitializeClass();                  // the transform-, layer-change, root-motion and component-list handlers

    // Body and mass.
    b2Body* GetBody() const                         { return m_Body; }
    void  CreateBody();                             // nothing when it exists or without a world
    // The mass rule on the body, after every library mass reset and every mass setting change.
    void  UpdateMass();
    void  UpdateConstraints(bool destroying);       // fixed rotation and the freeze joints

    // Stored settings; every numeric setter clamps silently.
    float GetMass() const                           { return m_Mass; }
    void  SetMass(float mass);                      // refused with a warning under auto mass
    bool  GetUseAutoMass() const                    { return m_UseAutoMass; }
    void  SetUseAutoMass(bool automatic);           // colliders rebuild with their own densities or 1
    float GetDrag() const                           { return m_LinearDrag; }
    void  SetDrag(float drag);
    float GetAngularDrag() const                    { return m_AngularDrag; }
    void  SetAngularDrag(float drag);
    float GetGravityScale() const                   { return m_GravityScale; }
    void  SetGravityScale(float scale);             // held back while a position move is pending
    bool  GetIsKinematic() const                    { return m_IsKinematic; }
    void  SetIsKinematic(bool kinematic);           // turning kinematic stops the body
    int   GetConstraints() const                    { return m_Constraints; }
    void  SetConstraints(int constraints);
    bool  GetFreezeRotation() const                 { return (m_Constraints & kFreezeRotation) != 0; }
    void  SetFreezeRotation(bool freeze);
    int   GetInterpolation() const                  { return m_Interpolate; }
    void  SetInterpolation(int mode);               // invalidates the interpolation poses
    int   GetSleepMode() const                      { return m_SleepingMode; }
    void  SetSleepMode(int mode);                   // 0 forbids sleeping and wakes the body
    int   GetCollisionDetectionMode() const         { return m_CollisionDetection; }
    void  SetCollisionDetectionMode(int mode);      // 1 is continuous (a bullet)

    Vector2f GetCenterOfMass() const;               // local; zero without a body
    void  SetCenterOfMass(const Vector2f& center);  // lost without a body
    Vector2f GetWorldCenterOfMass() const;          // zero without a body
    float GetInertia() const;                       // about the centre; 0 without a body
    void  SetInertia(float inertia);                // lost without a body
    bool  IsSimulated() const;                      // the body exists and is enabled
    void  SetSimulated(bool simulated);             // nothing stored
    bool  IsSleeping() const;                       // the body exists and is not awake
    // Asleep: velocities and accumulated force cleared; awake: woken. Nothing without a body.
    void  SetSleeping(bool asleep);
    void  WakeUp();                                 // awake flag set, sleep time 0

    // Pose and motion, world space.
    Vector2f GetPosition() const;                   // the transform's without a body
    void  SetPosition(const Vector2f& position);    // teleports; ends a pending position move
    float GetRotation() const;                      // degrees; the transform's without a body
    void  SetRotation(float degrees);               // teleports; ends a pending rotation move
    Vector2f GetVelocity() const;                   // the saved one while a position move is pending
    void  SetVelocity(const Vector2f& velocity);
    float GetAngularVelocity() const;               // degrees per second
    void  SetAngularVelocity(float degreesPerSecond);
    // Kinematic moves over the next fixed step; the velocities and drags come back afterwards.
    void  MovePosition(const Vector2f& target);
    void  MoveRotation(float degrees);
    // An animator's built-in root motion, unless another receiver has taken it: a kinematic body
    // goes to its position plus the delta, another takes the motion as its velocity.
    void  OnAnimatorMove(AnimatorMoveRecord& motion);

    // Forces act only on dynamic bodies; mode 0 is a force, any other an impulse.
    void  AddForce(const Vector2f& force, int mode);
    void  AddRelativeForce(const Vector2f& force, int mode);    // in the body's frame
    void  AddForceAtPosition(const Vector2f& force, const Vector2f& position, int mode);
    void  AddTorque(float torque, int mode);

    // Conversions between world and body space; zero without a body.
    Vector2f GetPoint(const Vector2f& world) const;
    Vector2f GetRelativePoint(const Vector2f& local) const;
    Vector2f GetVector(const Vector2f& world) const;
    Vector2f GetRelativeVector(const Vector2f& local) const;
    Vector2f GetPointVelocity(const Vector2f& world) const;
    Vector2f GetRelativePointVelocity(const Vector2f& local) const;

    // Colliders and contacts.
    // Appends the distinct colliders on the body in address order; returns how many.
    int   GetAttachedColliders(std::vector<Collider2D*>& colliders) const;
    void  RecalculateContacts();                    // the usable colliders re-filter; the body wakes
    bool  IsTouching(const Collider2D* other) const;
    bool  IsTouchingLayers(uint32_t layerMask) const;
    void  RecreateColliders();                      // the colliders below attach to this body
    // Every joint component on the body is made again, for its anchors to follow the transforms;
    // outside play their saved state is forgotten.
    void  RecreateAttachedJoints();

    // The manager's side of the movement traffic.
    MovementState& GetMovementState()               { return m_Movement; }
    ListNode<Rigidbody2D>& GetDepthLink()           { return m_DepthLink; }
    // The game object's transform, kept while the body exists so that the manager writes poses
    // without searching the component list: taken again whenever a component joins or leaves
    // the game object (a RectTransform replaces the transform that way) and at every awake.
    // Null without a body.
    Transform* GetBodyTransform() const             { return m_BodyTransform; }
    void  FinishMovePosition();
    void  FinishMoveRotation();
    void  ResetInvalidPose();                       // to the origin, motion stopped
    // An interpolating body whose transform still shows the pose last written has not moved.
    bool  TransformMovedFromPose(const Transform& transform) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Rigidbody2D() override;

private:
    static void OnTransformChanged(void* receiver, int, MessageData& data);
    static void OnLayerChanged(void* receiver, int, MessageData& data);
    static void OnAnimatorMoveBuiltin(void* receiver, int, MessageData& data);
    static void OnComponentsChanged(void* receiver, int, MessageData& data);
    void KeepBodyTransform();                       // the game object's transform while the body exists
    void TransformChanged(int mask);
    void PushSettings();
    void DestroyBody(Tolva::DeactivateOperation operation);
    void BeginMovePosition(const Vector2f& target);
    void BeginMoveRotation(float radians);
    b2Joint* CreateConstraintJoint(const Vector2f& axis);
    Transform& GetTransform() const;

    // Stored, in declaration order.
    float   m_Mass;
    float   m_LinearDrag;
    float   m_AngularDrag;
    float   m_GravityScale;
    bool    m_IsKinematic;
    bool    m_UseAutoMass;
    int     m_Constraints;
    uint8_t m_Interpolate;
    uint8_t m_SleepingMode;
    uint8_t m_CollisionDetection;

    // Run-time.
    bool     m_CustomCenterOfMass;
    bool     m_CustomInertia;
    Vector2f m_CenterOfMass;
    float    m_Inertia;
    b2Body*  m_Body;
    Transform* m_BodyTransform;
    b2Joint* m_FreezeXJoint;
    b2Joint* m_FreezeYJoint;
    ListNode<Rigidbody2D> m_DepthLink;
    MovementState m_Movement;
};

template<class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass", TransferMetaFlags(1));
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass", TransferMetaFlags(1));
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", TransferMetaFlags(0x400001));
    // The first layout froze rotation with a flag of its own.
    if (transfer.IsOldVersion(1))
    {
        // Absent, it leaves the bit as read.
        bool fixedAngle = (m_Constraints & kFreezeRotation) != 0;
        transfer.Transfer(fixedAngle, "m_FixedAngle");
        m_Constraints = fixedAngle ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
    }
}

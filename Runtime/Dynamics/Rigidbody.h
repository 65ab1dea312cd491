#pragma once

// The rigid body: the component that moves its game object and the colliders below it under the
// simulation. It owns one dynamic kit actor (user data: the body) from its first AwakeFromLoad to
// its clean-up; the actor is in the scene while the body is active, and is swapped for a fresh one
// (keeping velocity, mass frame and explicit tensor) when the body changes between active and
// inactive. It keeps the actor in step with its settings (mass, drag, gravity, kinematic mode,
// frozen axes, collision detection, interpolation) and sits in the physics manager's depth list
// so that its pose is written back to the transform after each step, parents first.
// Main thread only.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Dynamics/PhysicsContacts.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/RaycastHit.h"

#include <vector>

struct AnimatorMoveRecord;

struct KitActor;
struct KitWheelQueryResult;
class KitVehicleNoDrive;

class Rigidbody : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(Rigidbody, Tolva::Component, 54, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    enum CollisionDetectionMode { kDiscrete = 0, kContinuous = 1, kContinuousDynamic = 2 };
    enum Interpolation { kNoInterpolation = 0, kInterpolate = 1, kExtrapolate = 2 };
    enum Constraints
    {
        kFreezePositionX = 2, kFreezePositionY = 4, kFreezePositionZ = 8,
        kFreezeRotationX = 16, kFreezeRotationY = 32, kFreezeRotationZ = 64,
        kFreezePosition = 14, kFreezeRotation = 112,
    };
    static constexpr float kMinMass = 1e-7f, kMaxMass = 1e9f;

    Rigidbody(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;               // a mass not above 1e-7 (or NaN) becomes 1e-7
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Tolva::DeactivateOperation operation) override;
    void MainThreadCleanup() override;              // releases the actor; colliders are not re-homed
    void SupportedMessagesDidChange(int mask) override;
    static void InitializeClass();                  // the transform-change and root-motion handlers

    // --- The actor ---
    KitActor* GetActor() const                      { return m_Actor; }
    // Makes or swaps the actor so that its presence in the scene equals active; false when the
    // kit refuses one.
    bool  Create(bool active);
    bool  CreateActor(bool active)                  { return Create(active); }
    void  UpdateMassDistribution();                 // mass frame and inertia from the colliders unless set by script
    void  ApplyConstraints();                       // frozen axes back to their transform values
    void  WakeUp();
    // The kinematic target and (unless setPose is false) the body's pose from the transform.
    void  SyncPoseFromTransform(bool setPose = true);
    bool  IsTransformDriven() const                 { return (m_PoseFlags & 1) != 0; }
    // The actor's position and rotation (the transform's without an actor).
    void  GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    bool  HasShapeOnLayer(int layerA, int layerB) const;

    // --- Settings ---
    float GetMass() const                           { return m_Mass; }
    float GetActorMass() const;                     // the actor's
    void  SetMass(float mass);                      // clamped to 1e-7..1e9
    float GetDrag() const                           { return m_Drag; }
    void  SetDrag(float drag);
    float GetAngularDrag() const                    { return m_AngularDrag; }
    void  SetAngularDrag(float drag);
    bool  GetUseGravity() const                     { return m_UseGravity; }
    void  SetUseGravity(bool use);
    bool  GetIsKinematic() const                    { return m_IsKinematic; }
    void  SetIsKinematic(bool kinematic);
    int   GetConstraints() const                    { return m_Constraints; }
    void  SetConstraints(int constraints);
    bool  GetFreezeRotation() const                 { return (m_Constraints & kFreezeRotation) == kFreezeRotation; }
    void  SetFreezeRotation(bool freeze);
    int   GetCollisionDetectionMode() const         { return m_CollisionDetection; }
    void  SetCollisionDetectionMode(int mode);      // rebuilds the shapes when it changes
    bool  GetDetectCollisions() const               { return m_DetectCollisions; }
    void  SetDetectCollisions(bool detect);         // rebuilds the shapes when it changes
    int   GetInterpolation() const                  { return m_Interpolate; }
    void  SetInterpolation(int interpolation);
    bool  GetAutomaticInertia() const               { return m_ImplicitTensor; }
    Vector3f GetCenterOfMass() const;
    void  SetCenterOfMass(const Vector3f& centre);
    Vector3f GetInertiaTensor() const;
    void  SetInertiaTensor(const Vector3f& tensor); // every component above 1.1920929e-7, else logged
    Vector3f GetVelocity() const;
    void  SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void  SetAngularVelocity(const Vector3f& velocity);
    bool  IsSleeping() const;
    Quaternionf GetInertiaTensorRotation() const;   // of the mass frame; identity without an actor
    void  SetInertiaTensorRotation(const Quaternionf& rotation);   // stops the tensor's computation
    void  ResetCenterOfMass();                      // computed from the colliders again
    void  ResetInertiaTensor();
    // The actor's settings (0 without an actor).
    float GetMaxAngularVelocity() const;
    void  SetMaxAngularVelocity(float speed);
    float GetMaxDepenetrationVelocity() const;
    void  SetMaxDepenetrationVelocity(float speed);
    int   GetSolverIterationCount() const;          // the position iterations
    void  SetSolverIterationCount(int count);
    float GetSleepThreshold() const;
    void  SetSleepThreshold(float threshold);

    // --- Motion (RigidbodyMotion.cpp); forces do nothing out of the scene, for a zero vector or
    // on a kinematic body. Force modes: 0 force, 1 impulse, 2 velocity change, 5 acceleration
    // (any other: force); velocity change and acceleration scale by the stored mass.
    enum ForceMode { kForce = 0, kImpulse = 1, kVelocityChange = 2, kAcceleration = 5 };
    void  AddForce(const Vector3f& force, int mode);
    void  AddRelativeForce(const Vector3f& force, int mode);                // body axes, through the centre of mass
    void  AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void  AddTorque(const Vector3f& torque, int mode);
    void  AddRelativeTorque(const Vector3f& torque, int mode);
    void  AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode);
    // The closest point of the colliders' bounds (the centre of mass without colliders).
    Vector3f ClosestPointOnBounds(const Vector3f& position, float* squaredDistance = nullptr) const;
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& offset) const;     // the offset in world axes
    Vector3f GetWorldCenterOfMass() const;
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void  SetPosition(const Vector3f& position);    // a teleport
    void  SetRotation(const Quaternionf& rotation); // a teleport; unit rotations only (logged)
    void  MovePosition(const Vector3f& position);   // kinematic: the target of the next step
    void  MoveRotation(const Quaternionf& rotation);
    void  OnAnimatorMove(AnimatorMoveRecord& motion);   // an animator's built-in root motion, unless handled
    void  Sleep();
    void  SetDensity(float density);                // the actor's mass from its shapes; m_Mass stays
    bool  SweepTest(const Vector3f& direction, float maxDistance, RaycastHit& hit, int triggerInteraction);
    const std::vector<RaycastHit>& SweepTestAll(const Vector3f& direction, float maxDistance, int triggerInteraction);

    // --- The vehicle of its wheel colliders (WheelCollider.h) ---
    KitVehicleNoDrive* GetVehicle() const           { return m_Vehicle; }
    int   GetVehicleIndex() const                   { return m_VehicleIndex; }
    void  SetVehicleIndex(int index)                { m_VehicleIndex = index; }
    std::vector<KitWheelQueryResult>& GetWheelQueryResults() { return m_WheelQueryResults; }
    // Takes the vehicle (null: none) with its registry index and one result per wheel slot.
    void  SetVehicle(KitVehicleNoDrive* vehicle, int index, std::vector<KitWheelQueryResult>&& results);
    // After a shape was attached: the vehicle's shapes are tagged again at the next step.
    void  MarkVehicleDirty();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Rigidbody() override;

private:
    void  ReleaseActor(bool rehome);
    void  ApplyMassDistribution();
    void  RefreshVehicleMasses();                   // the wheels' sprung masses from m_Mass
    void  UpdateInterpolationInfo();
    void  TransformChanged(int changeMask);
    void  RecreateShapes();
    bool  TakesForces() const;
    void  SetKinematicTarget(const Vector3f* position, const Quaternionf* rotation);
    void  Teleport(const Vector3f* position, const Quaternionf* rotation);
    void  MoveTo(const Vector3f* position, const Quaternionf* rotation);
    bool  CheckUnitRotation(const Quaternionf& rotation) const;     // logs a rotation that is not
    uint32_t SweepLayerMask() const;
    template<class Visit>
    void  ForEachCollider(Visit visit) const;
    static void OnTransformChanged(void* receiver, int, MessageData& data);
    static void OnAnimatorMoveBuiltin(void* receiver, int, MessageData& data);

    ListNode<Rigidbody> m_BodyNode;                 // in the manager's depth list while active
    KitActor* m_Actor;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool  m_ActorInScene;
    bool  m_ImplicitTensor;
    bool  m_ImplicitCom;
    bool  m_UseGravity;
    bool  m_IsKinematic;
    int   m_Constraints;
    int   m_CollisionDetection;
    int   m_AppliedCollisionDetection;
    bool  m_DetectCollisions;
    bool  m_AppliedDetectCollisions;
    uint8_t m_Interpolate;
    int   m_PoseFlags;
    RigidbodyInterpolation m_InterpolationInfo;
    ListNode<RigidbodyInterpolation> m_InterpolationNode;  // linked while interpolating in the scene
    KitVehicleNoDrive* m_Vehicle;                   // while a wheel collider is attached
    std::vector<KitWheelQueryResult> m_WheelQueryResults;  // one per wheel slot of m_Vehicle
    int   m_VehicleIndex;                           // in the vehicle registry; -1 none
};

template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", TransferMetaFlags(0x800));
    transfer.Transfer(m_Drag, "m_Drag", TransferMetaFlags(0x800));
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", TransferMetaFlags(0x800));
    transfer.Transfer(m_UseGravity, "m_UseGravity", TransferMetaFlags(0x800));
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    if (transfer.IsOldVersion(1))
    {
        bool freezeRotation = false;
        transfer.Transfer(freezeRotation, "m_FreezeRotation");
        m_Constraints = freezeRotation ? int(kFreezeRotation) : 0;
    }
    else
    {
        transfer.Transfer(m_Constraints, "m_Constraints", TransferMetaFlags(0x400001));
    }
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

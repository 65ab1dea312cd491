/*
 * Ties a game object's body component to an actor of the physics kit. Settings such as mass and
 * drag are kept in members and passed on to the actor when there is one; velocity, centre of mass
 * and inertia live in the actor. Create swaps the actor when the active state changes, and
 * ReleaseActor detaches wheels and colliders before the actor goes. Changes to mass or constraints
 * lead to UpdateMassDistribution, which also refreshes the vehicle's wheels. The transform's pose
 * reaches the actor through SyncPoseFromTransform and TransformChanged, and GetPositionAndRotation
 * reads the simulated one.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include "External/PhysX/PhysicsKit.h"
#include "External/PhysX/PhysicsKitVehicle.h"
#include "Runtime/BaseClasses/AnimatorMoveRecord.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/VehicleRegistry.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FiniteValues.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>
#include <vector>

namespace
{
void AddRigidbodyRegistration(void*)
{
    AddCoreClassRegistration(&Rigidbody::RegisterClassCallbacks);
}

InitCleanupRegistration gRigidbodyRegistration(AddRigidbodyRegistration, nullptr);

const float kMinInertia = 1.1920929e-7f;
const int kShapeBatch = 8;

// The actor's shapes, in batches.
template<class Visit>
void ForEachShape(const KitActor& actor, Visit visit)
{
    const PhysicsKit& kit = GetDynamicsSDK();
    KitShape* shapes[kShapeBatch];
    // A batch that comes back short marks the end: 11 shapes arrive as 8 and 3, and exactly 8 take
    // a second call that returns 0. The visitor must not add or detach shapes, since that would
    // shift the start index of the next batch.
    for (int start = 0;; start += kShapeBatch)
    {
        const int count = kit.GetShapes(actor, shapes, kShapeBatch, start);
        for (int i = 0; i < count; ++i)
            visit(*shapes[i]);
        if (count < kShapeBatch)
            return;
    }
}

// The y and z bits must follow xBit directly, as they are found by shifting it by 1 and 2. That
// lets one function serve both the position and the rotation constraints.
Vector3f ZeroAxes(Vector3f v, int constraints, int xBit)
{
    if ((constraints & xBit) != 0)
        v.x = 0.0f;
    if ((constraints & (xBit << 1)) != 0)
        v.y = 0.0f;
    if ((constraints & (xBit << 2)) != 0)
        v.z = 0.0f;
    return v;
}
}

Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode)
    , m_BodyNode(this)
    , m_Actor(nullptr)
    , m_Mass(1.0f)
    , m_Drag(0.0f)
    , m_AngularDrag(0.05f)
    , m_ActorInScene(false)
    , m_ImplicitTensor(true)
    , m_ImplicitCom(true)
    , m_UseGravity(true)
    , m_IsKinematic(false)
    , m_Constraints(0)
    , m_CollisionDetection(kDiscrete)
    , m_AppliedCollisionDetection(kDiscrete)
    , m_DetectCollisions(true)
    , m_AppliedDetectCollisions(true)
    , m_Interpolate(kNoInterpolation)
    , m_PoseFlags(0)
    , m_InterpolationNode(&m_InterpolationInfo)
    , m_Vehicle(nullptr)
    , m_VehicleIndex(-1)
{
    m_InterpolationInfo.body = this;
}

Rigidbody::~Rigidbody()
{
    ReleaseActor(false);
}

void Rigidbody::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kAnimatorMoveBuiltin, OnAnimatorMoveBuiltin, kAnimatorMoveParameter);
}

void Rigidbody::OnAnimatorMoveBuiltin(void* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(static_cast<Tolva::Component*>(receiver))->OnAnimatorMove(*data.GetPointer<AnimatorMoveRecord>());
}

// A kinematic body is carried to its position plus the motion's delta; any other body takes the
// motion's velocity in its own frame, its vertical part blended with the body's own by the
// gravity weight, and as much less gravity as the weight gives the animation.
void Rigidbody::OnAnimatorMove(AnimatorMoveRecord& motion)
{
    // A motion already carried out by another receiver is left alone. Without an actor the motion
    // stays unhandled, so another receiver can still take it.
    if (m_Actor == nullptr || motion.m_Handled)
        return;
    if (GetIsKinematic())
    {
        SetPosition(GetPosition() + motion.m_DeltaPosition);
        SetRotation(motion.m_Rotation);
    }
    else
    {
        const Quaternionf rotation = GetRotation();
        const Quaternionf inverse = Conjugate(rotation);
        const Vector3f own = RotateVectorByQuat(inverse, GetVelocity());
        const TimeManager* time = GetTimeManager();
        // The delta covers one frame, so the inverse frame time turns it into a velocity; without
        // a time manager the animation contributes no velocity.
        Vector3f animated = RotateVectorByQuat(inverse, motion.m_DeltaPosition * (time != nullptr ? time->GetInvDeltaTime() : 0.0f));
        const float g = motion.m_GravityWeight;
        // With g = 0.25, an animated vertical speed of 4 and an own speed of -2, the result is
        // 0.75 * 4 + 0.25 * -2 = 2.5.
        animated.y = (1.0f - g) * animated.y + g * own.y;
        if (GetUseGravity())
            AddForce(GetPhysicsManager().GetGravity() * -(1.0f - g), 0);
        SetVelocity(RotateVectorByQuat(rotation, animated));
        MoveRotation(motion.m_Rotation);
    }
    motion.m_Handled = true;
}

void Rigidbody::OnTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(static_cast<Tolva::Component*>(receiver))->TransformChanged(data.GetInt());
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_AngularDrag = 0.05f;
    m_Drag = 0.0f;
    m_Interpolate = kNoInterpolation;
    // Without an actor there is nothing to pass on, so the members take their defaults directly.
    // The applied copies are set along with them, because the setters compare against those.
    if (m_Actor == nullptr)
    {
        m_Constraints = 0;
        m_CollisionDetection = m_AppliedCollisionDetection = kDiscrete;
        m_UseGravity = true;
        m_IsKinematic = false;
        m_DetectCollisions = m_AppliedDetectCollisions = true;
        return;
    }
    PhysicsKit& kit = GetDynamicsSDK();
    if (m_ImplicitTensor)
    {
        UpdateMassDistribution();
    }
    else
    {
        kit.SetMass(*m_Actor, 1.0f);
        RefreshVehicleMasses();
    }
    kit.SetAngularDamping(*m_Actor, m_AngularDrag);
    kit.SetLinearDamping(*m_Actor, m_Drag);
    if (m_Constraints != 0)
    {
        WakeUp();
        // The constraints must be cleared before the update, or ApplyConstraints would take the
        // inertia of the frozen axes away again.
        m_Constraints = 0;
        UpdateMassDistribution();
    }
    SetIsKinematic(false);
    WakeUp();
    kit.SetActorFlag(*m_Actor, kKitActorDisableGravity, false);
    m_UseGravity = true;
    SetCollisionDetectionMode(kDiscrete);
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated comparison also catches NaN, which a plain less-than test would let through.
    if (!(m_Mass > kMinMass))
        m_Mass = kMinMass;
}

void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const bool active = GetGameObjectPtr() != nullptr && IsActive();
    // A body read from a file and made here stands at its transform's pose already, and nothing
    // below moves it: only a kinematic body's target is taken from the transform.
    const bool placed = m_Actor == nullptr && (mode & 2) != 0;
    // The setters further down work on the actor, so it has to exist and match the active state
    // first.
    Create(active);
    if (m_Actor == nullptr)
        return;
    // Here the members may have changed under an actor that stayed, so they are passed on again.
    // Setters whose value the actor already has return early and rebuild no shapes.
    if ((mode & 2) == 0)                             // not just read from a file
    {
        PhysicsKit& kit = GetDynamicsSDK();
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        kit.SetLinearDamping(*m_Actor, m_Drag);
        kit.SetAngularDamping(*m_Actor, m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
    }
    UpdateInterpolationInfo();
    if (active)
        SyncPoseFromTransform(!placed);
    if (!m_IsKinematic)
        m_PoseFlags &= ~1;
    if ((mode & kActivateAwakeFromLoad) != 0)
    {
        // The broadcast has the colliders below this object rebuilt, so that they can attach to
        // the body that has just become active.
        MessageData data;
        GetGameObject().QueryComponent<Transform>()->BroadcastMessageAny(kForceRecreateCollider, data);
    }
    // Only bodies in the scene are filed by depth, so UpdateBodies does not visit inactive ones.
    // Taking the node out first also refiles a body whose depth has changed.
    m_BodyNode.RemoveFromList();
    if (m_ActorInScene)
        GetPhysicsManager().SetRigidbodyDepth(GetTransformDepth(*GetGameObject().QueryComponent<Transform>()), m_BodyNode);
}

void Rigidbody::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    GetPhysicsManager().RemoveTriggerPairsOfRigidbody(*this);
    // The body stays usable while inactive: it gets an actor outside the scene that takes over its
    // velocity. When the game object is about to be destroyed, that swap would be wasted work.
    if (operation != Tolva::kWillDestroyGameObjectDeactivate)
        Create(false);
    m_BodyNode.RemoveFromList();
}

void Rigidbody::MainThreadCleanup()
{
    // The destructor releases again; by then there is no actor, and that call merely unlinks the
    // node.
    ReleaseActor(false);
    Super::MainThreadCleanup();
}

// Makes the actor fit the active state. An existing actor is not moved into or out of the scene
// but replaced by a new one. Returns true when the actor already fits, and false when the kit
// makes none, in which case the old actor stays as it was.
bool Rigidbody::Create(bool active)
{
    if (m_Actor != nullptr && m_ActorInScene == active)
        return true;
    PhysicsKit& kit = GetDynamicsSDK();
    const PhysicsManager& manager = GetPhysicsManager();
    KitActor* actor = kit.CreateDynamicActor(KitPose());
    if (actor == nullptr)
        return false;
    kit.SetSolverIterationCounts(*actor, manager.GetSolverIterationCount(), 1);
    kit.SetSleepThreshold(*actor, manager.GetSleepThreshold());
    kit.SetActorUserData(*actor, this);
    // Wheels on the old actor attach to the new one once it is set up.
    const std::vector<WheelCollider*> wheels = WheelCollider::GetAttachedWheels(*this);
    if (KitActor* old = m_Actor)
    {
        // These are read now because ReleaseActor destroys the old actor. The solver iterations
        // and the sleep threshold have no member of their own, so the actor is the only place to
        // get them from.
        const KitPose frame = kit.GetCMassLocalPose(*old);
        const Vector3f tensor = kit.GetMassSpaceInertiaTensor(*old);
        const Vector3f velocity = kit.GetLinearVelocity(*old);
        const Vector3f angular = kit.GetAngularVelocity(*old);
        const int iterations = kit.GetSolverPositionIterations(*old);
        const float threshold = kit.GetSleepThreshold(*old);
        // This has to run while m_Actor still names the old actor. It also clears m_Actor and
        // m_ActorInScene, which is why both are assigned after it.
        ReleaseActor(true);
        m_ActorInScene = active;
        m_Actor = actor;
        if (!m_ImplicitTensor)
        {
            KitPose rotated = kit.GetCMassLocalPose(*m_Actor);
            rotated.q = frame.q;
            kit.SetCMassLocalPose(*m_Actor, rotated);
            SetInertiaTensor(tensor);
        }
        if (!m_ImplicitCom)
            SetCenterOfMass(frame.p);
        // The old velocity may have parts along axes that have been frozen since, so these are
        // zeroed on the way over.
        kit.SetLinearVelocity(*m_Actor, ZeroAxes(velocity, m_Constraints, kFreezePositionX), true);
        kit.SetAngularVelocity(*m_Actor, ZeroAxes(angular, m_Constraints, kFreezeRotationX), true);
        kit.SetSolverIterationCounts(*m_Actor, iterations, 1);
        kit.SetSleepThreshold(*m_Actor, threshold);
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        kit.SetLinearDamping(*m_Actor, m_Drag);
        kit.SetAngularDamping(*m_Actor, m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
    }
    else
    {
        m_ActorInScene = active;
        m_Actor = actor;
        // The new actor has no shapes yet, so it starts with the unit inertia that
        // ApplyMassDistribution also gives a body without simulated shapes.
        kit.SetMassSpaceInertiaTensor(*m_Actor, Vector3f(1.0f, 1.0f, 1.0f));
        kit.SetMass(*m_Actor, m_Mass);
        kit.SetLinearDamping(*m_Actor, m_Drag);
        kit.SetAngularDamping(*m_Actor, m_AngularDrag);
        kit.SetActorFlag(*m_Actor, kKitActorDisableGravity, !m_UseGravity);
        kit.SetRigidBodyFlag(*m_Actor, kKitRigidBodyKinematic, m_IsKinematic);
    }
    if (GetGameObjectPtr() != nullptr)
    {
        KitPose pose;
        GetGameObject().QueryComponent<Transform>()->GetPositionAndRotation(pose.p, pose.q);
        // The pose is set before AddActor, so the body enters the scene at its transform and not
        // at the pose it was created with.
        kit.SetGlobalPose(*m_Actor, pose, false);
    }
    if (active)
    {
        kit.AddActor(GetDynamicsScene(), *m_Actor);
        SupportedMessagesDidChange(int(GetGameObject().GetSupportedMessages()));
    }
    UpdateInterpolationInfo();
    for (WheelCollider* wheel : wheels)
        wheel->ForceRecreate();
    return true;
}

template<class Visit>
void Rigidbody::ForEachCollider(Visit visit) const
{
    if (m_Actor == nullptr)
        return;
    // The colliders are collected before the visits, because a visitor may detach shapes and upset
    // the batches. A collider with several shapes is listed once for each of them.
    std::vector<Collider*> colliders;
    ForEachShape(*m_Actor, [&](KitShape& shape) {
        if (Collider* collider = static_cast<Collider*>(GetDynamicsSDK().GetShapeUserData(shape)))
            colliders.push_back(collider);
    });
    for (Collider* collider : colliders)
        visit(*collider);
}

// Takes the actor apart in a fixed order: wheels and colliders let go while it still exists, then
// it is released, then the colliders are rebuilt if rehome is set. Calling it without an actor is
// allowed and only clears the scene mark and unlinks the node.
void Rigidbody::ReleaseActor(bool rehome)
{
    if (m_Actor != nullptr)
    {
        for (WheelCollider* wheel : WheelCollider::GetAttachedWheels(*this))
            wheel->Cleanup();
        std::vector<Collider*> colliders;
        ForEachCollider([&](Collider& collider) { colliders.push_back(&collider); });
        for (Collider* collider : colliders)
            collider->Cleanup();
        PhysicsKit& kit = GetDynamicsSDK();
        kit.ReleaseActor(*m_Actor);
        m_Actor = nullptr;
        // Rebuilding waits until m_Actor is null and is told to ignore this body, so that a
        // collider does not attach to the actor that has just gone.
        if (rehome)
        {
            for (Collider* collider : colliders)
                collider->RecreateIgnoringRigidbody(this);
        }
        m_InterpolationNode.RemoveFromList();
        // With the applied copies brought up to date, the setters that Create calls next find
        // nothing to change and do not rebuild the shapes a second time.
        m_AppliedCollisionDetection = m_CollisionDetection;
        m_AppliedDetectCollisions = m_DetectCollisions;
    }
    m_ActorInScene = false;
    m_BodyNode.RemoveFromList();
}

// Keeps the node in the manager's list exactly while interpolation is on and the actor is in the
// scene. Call it after a change to one of these conditions; repeated calls do no harm.
void Rigidbody::UpdateInterpolationInfo()
{
    if (m_Interpolate != kNoInterpolation && m_Actor != nullptr && m_ActorInScene)
    {
        // The record is cleared only on joining the list, so a body already in it keeps the start
        // pose of the current step. Clearing wipes the back pointer too, hence the assignment
        // after it.
        if (!m_InterpolationNode.IsInList())
        {
            m_InterpolationInfo = RigidbodyInterpolation();
            m_InterpolationInfo.body = this;
            GetPhysicsManager().AddInterpolation(m_InterpolationNode);
        }
        return;
    }
    m_InterpolationNode.RemoveFromList();
}

// The wheels' sprung masses depend on the body's mass, so callers use this and not
// ApplyMassDistribution alone, which would leave a vehicle with old values.
void Rigidbody::UpdateMassDistribution()
{
    ApplyMassDistribution();
    RefreshVehicleMasses();
}

void Rigidbody::RefreshVehicleMasses()
{
    if (m_Vehicle != nullptr)
        WheelCollider::UpdateSprungMasses(*m_Vehicle, m_Mass);
}

void Rigidbody::SetVehicle(KitVehicleNoDrive* vehicle, int index, std::vector<KitWheelQueryResult>&& results)
{
    m_Vehicle = vehicle;
    // An index of -1 stands for no vehicle; MarkVehicleDirty tests for it.
    m_VehicleIndex = index;
    m_WheelQueryResults = std::move(results);
}

void Rigidbody::MarkVehicleDirty()
{
    if (m_VehicleIndex != -1)
        GetVehicleRegistry().MarkVehicleIndexDirty(m_VehicleIndex);
}

// Handles three cases. A kinematic body gets just its mass. A body with at least one shape that is
// not a trigger has its inertia, and its centre unless one was set, computed by the kit from the
// shapes. A body without such a shape gets unit inertia about its own origin.
void Rigidbody::ApplyMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    if (m_IsKinematic)
    {
        kit.SetMass(*m_Actor, m_Mass);
        return;
    }
    bool simulated = false;
    ForEachShape(*m_Actor, [&](KitShape& shape) { simulated = simulated || (kit.GetShapeFlags(shape) & kKitShapeTrigger) == 0; });
    if (simulated)
    {
        // SetMassAndUpdateInertia overwrites both the mass frame and the tensor, so the present
        // ones are saved first for the case that they were set by hand.
        const KitPose frame = kit.GetCMassLocalPose(*m_Actor);
        const Vector3f tensor = kit.GetMassSpaceInertiaTensor(*m_Actor);
        kit.SetMassAndUpdateInertia(*m_Actor, m_Mass, m_ImplicitCom ? nullptr : &frame.p);
        if (!m_ImplicitTensor)
        {
            KitPose kept = kit.GetCMassLocalPose(*m_Actor);
            // The tensor's parts belong to the axes of this rotation, so the two are put back
            // together, while the position stays as the kit has just left it.
            kept.q = frame.q;
            kit.SetCMassLocalPose(*m_Actor, kept);
            kit.SetMassSpaceInertiaTensor(*m_Actor, tensor);
        }
        // A newly computed tensor has inertia on the frozen axes again, so the constraints must be
        // applied after it.
        if (m_Constraints != 0)
            ApplyConstraints();
        return;
    }
    kit.SetMass(*m_Actor, m_Mass);
    KitPose frame = kit.GetCMassLocalPose(*m_Actor);
    frame.p = Vector3f(0.0f, 0.0f, 0.0f);
    kit.SetCMassLocalPose(*m_Actor, frame);
    kit.SetMassSpaceInertiaTensor(*m_Actor, Vector3f(1.0f, 1.0f, 1.0f));
    if (m_Constraints != 0)
        ApplyConstraints();
}

void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr || m_Constraints == 0 || GetGameObjectPtr() == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    const KitPose frame = kit.GetCMassLocalPose(*m_Actor);
    const Transform& transform = *GetGameObject().QueryComponent<Transform>();
    const Quaternionf R = transform.GetRotation();
    const Vector3f P = transform.GetPosition();
    const KitPose actorPose = kit.GetGlobalPose(*m_Actor);
    // Ct is the world centre of mass as the transform has it, Ca as the simulation has it.
    const Vector3f Ct = P + RotateVectorByQuat(R, frame.p);
    Vector3f Ca = actorPose.p + RotateVectorByQuat(actorPose.q, frame.p);
    const Quaternionf Q = R * frame.q;
    Vector3f v = kit.GetLinearVelocity(*m_Actor);
    const int axes[3] = {kFreezePositionX, kFreezePositionY, kFreezePositionZ};
    for (int i = 0; i < 3; ++i)
    {
        if ((m_Constraints & axes[i]) != 0)
        {
            // A frozen axis takes the transform's value and loses its speed. With y frozen, a
            // transform at height 1 and an actor that sank to 0.98, Ca.y goes back to 1 while x
            // and z keep their simulated values.
            Ca[i] = Ct[i];
            v[i] = 0.0f;
        }
    }
    if (!m_IsKinematic)
        kit.SetLinearVelocity(*m_Actor, v, false);
    if ((m_Constraints & kFreezeRotation) != 0)
    {
        // The angular velocity is turned into the mass frame because the tensor's parts refer to
        // those axes; the rotation bits therefore act on them and not on the world axes.
        Vector3f local = RotateVectorByQuat(Conjugate(Q), kit.GetAngularVelocity(*m_Actor));
        Vector3f inertia = kit.GetMassSpaceInertiaTensor(*m_Actor);
        bool changed = false;
        const int rotations[3] = {kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ};
        for (int i = 0; i < 3; ++i)
        {
            // PhysX takes zero inertia as infinite, so the axis can no longer be turned. The test
            // for a positive value makes repeated calls cheap: an axis that is already locked
            // causes no further writes.
            if ((m_Constraints & rotations[i]) != 0 && inertia[i] > 0.0f)
            {
                inertia[i] = 0.0f;
                local[i] = 0.0f;
                changed = true;
            }
        }
        if (changed)
        {
            kit.SetMassSpaceInertiaTensor(*m_Actor, inertia);
            if (!m_IsKinematic)
                kit.SetAngularVelocity(*m_Actor, RotateVectorByQuat(Q, local), true);
        }
    }
    KitPose pose;
    pose.q = R;
    pose.p = Ca - RotateVectorByQuat(R, frame.p);
    kit.SetGlobalPose(*m_Actor, pose, false);
}

void Rigidbody::WakeUp()
{
    if (m_Actor == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    // PhysX accepts a wake-up only for a dynamic, non-kinematic actor in a scene. Others are
    // passed over silently, so callers need not check.
    if (kit.IsDynamic(*m_Actor) && (kit.GetRigidBodyFlags(*m_Actor) & kKitRigidBodyKinematic) == 0 && kit.IsInScene(*m_Actor))
        kit.WakeUp(*m_Actor);
}

void Rigidbody::SyncPoseFromTransform(bool setPose)
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    KitPose pose;
    GetGameObject().QueryComponent<Transform>()->GetPositionAndRotation(pose.p, pose.q);
    // The target is set even when setPose is false. PhysX takes one only for a kinematic actor
    // that is in a scene.
    if (m_IsKinematic && m_ActorInScene)
    {
        kit.SetKinematicTarget(*m_Actor, pose);
        m_PoseFlags |= 1;
    }
    if (setPose)
        kit.SetGlobalPose(*m_Actor, pose, true);
}

void Rigidbody::TransformChanged(int changeMask)
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    PhysicsManager& manager = GetPhysicsManager();
    PhysicsKit& kit = GetDynamicsSDK();
    if (!manager.GetRigidbodyTransformMessagesEnabled())
        return;
    // While UpdateBodies writes poses, an awake dynamic body ignores the change, since it gets its
    // pose from its own actor. A kinematic or sleeping body still follows, for instance a child
    // carried along by its moved parent.
    if (!manager.GetTransformMessagesEnabled() && !m_IsKinematic && !kit.IsSleeping(*m_Actor))
        return;
    const Transform& transform = *GetGameObject().QueryComponent<Transform>();
    KitPose pose = kit.GetGlobalPose(*m_Actor);
    const bool position = (changeMask & Collider::kPositionChanged) != 0;
    const bool rotation = (changeMask & Collider::kRotationChanged) != 0;
    // Only the changed part is taken from the transform; the other stays the actor's, because the
    // transform may be showing an interpolated value. A scale change takes the full pose.
    if ((position && rotation) || (changeMask & Collider::kScaleChanged) != 0)
        transform.GetPositionAndRotation(pose.p, pose.q);
    else if (rotation)
        pose.q = transform.GetRotation();
    else if (position)
        pose.p = transform.GetPosition();
    else
        return;
    if (m_IsKinematic)
    {
        // Without bit 0x10 the body is put there at once, and the equal target leaves it no way to
        // travel. With the bit only the target is set, and the kit carries the body there in the
        // next step.
        if ((changeMask & 0x10) == 0)
            kit.SetGlobalPose(*m_Actor, pose, true);
        if (m_ActorInScene)
            kit.SetKinematicTarget(*m_Actor, pose);
        m_PoseFlags |= 1;
        return;
    }
    kit.SetGlobalPose(*m_Actor, pose, true);
    if (m_InterpolationNode.IsInList())
        m_InterpolationInfo.reset = 1;
}

void Rigidbody::SupportedMessagesDidChange(int mask)
{
    Super::SupportedMessagesDidChange(mask);
    if (m_Actor == nullptr)
        return;
    const uint32_t flags = ColliderNotificationsForMask(uint32_t(mask));
    if ((mask & 512) != 0)
        GetPhysicsManager().AddTriggerStaysOfRigidbody(*this);
    PhysicsKit& kit = GetDynamicsSDK();
    ForEachShape(*m_Actor, [&](KitShape& shape) {
        KitFilterData data = kit.GetSimulationFilterData(shape);
        // The low byte holds the layer and must survive; the notification flags sit above it.
        // Layer 5 with flags 0x3 gives 0x5 | 0x300 = 0x305.
        data.word0 = (data.word0 & 0xFFu) | (flags << 8);
        kit.SetSimulationFilterData(shape, data);
    });
}

void Rigidbody::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    // The actor is asked first because the transform may hold a smoothed pose; the transform
    // answers only when there is no actor.
    if (m_Actor != nullptr)
    {
        const KitPose pose = GetDynamicsSDK().GetGlobalPose(*m_Actor);
        position = pose.p;
        rotation = pose.q;
        return;
    }
    GetGameObject().QueryComponent<Transform>()->GetPositionAndRotation(position, rotation);
}

bool Rigidbody::HasShapeOnLayer(int layerA, int layerB) const
{
    if (m_Actor == nullptr)
        return false;
    bool found = false;
    const PhysicsKit& kit = GetDynamicsSDK();
    ForEachShape(*m_Actor, [&](KitShape& shape) {
        // This is the low byte that SupportedMessagesDidChange leaves in place. A body without
        // shapes is on no layer, so the answer is false.
        const int layer = int(kit.GetSimulationFilterData(shape).word0 & 0xFFu);
        found = found || layer == layerA || layer == layerB;
    });
    return found;
}

// ---- Settings -------------------------------------------------------------------------------

float Rigidbody::GetActorMass() const
{
    return m_Actor != nullptr ? GetDynamicsSDK().GetMass(*m_Actor) : m_Mass;
}

void Rigidbody::SetMass(float mass)
{
    // The negated comparison sends NaN to kMinMass along with values that are too small.
    m_Mass = !(mass >= kMinMass) ? kMinMass : (mass > kMaxMass ? kMaxMass : mass);
    if (m_Actor == nullptr)
        return;
    // Computed inertia grows with the mass, so it has to be worked out again. A tensor set by hand
    // stays as it is, and only the mass changes.
    if (m_ImplicitTensor)
    {
        UpdateMassDistribution();
        return;
    }
    GetDynamicsSDK().SetMass(*m_Actor, m_Mass);
    RefreshVehicleMasses();
}

void Rigidbody::SetDrag(float drag)
{
    // A rejected value leaves both the member and the actor as they were.
    if (!AcceptFiniteValue(drag, "Rigidbody.drag", GetInstanceID()))
        return;
    m_Drag = drag;
    if (m_Actor != nullptr)
        GetDynamicsSDK().SetLinearDamping(*m_Actor, drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    if (!AcceptFiniteValue(drag, "Rigidbody.angularDrag", GetInstanceID()))
        return;
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        GetDynamicsSDK().SetAngularDamping(*m_Actor, drag);
}

void Rigidbody::SetUseGravity(bool use)
{
    // A sleeping body would otherwise stay hanging in place until something else woke it.
    if (use)
        WakeUp();
    if (m_Actor != nullptr)
        GetDynamicsSDK().SetActorFlag(*m_Actor, kKitActorDisableGravity, !use);
    m_UseGravity = use;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    // The comparison uses the actor's flag and not the member, because Create and AwakeFromLoad
    // pass the member itself, which would always look unchanged.
    const bool current = (kit.GetRigidBodyFlags(*m_Actor) & kKitRigidBodyKinematic) != 0;
    if (kinematic == current)
        return;
    MessageData data;
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    // In both directions the colliders are rebuilt while the actor is flagged kinematic. PhysX
    // does not simulate triangle mesh shapes on other dynamic actors, so such shapes must go
    // before the flag is cleared and can come only after it is set.
    if (!kinematic && m_ActorInScene && transform != nullptr)
        transform->BroadcastMessageAny(kForceRecreateCollider, data);
    kit.SetRigidBodyFlag(*m_Actor, kKitRigidBodyKinematic, kinematic);
    if (kinematic && m_ActorInScene && transform != nullptr)
        transform->BroadcastMessageAny(kForceRecreateCollider, data);
    UpdateInterpolationInfo();
    UpdateMassDistribution();
    m_PoseFlags &= ~1;
    // The member follows what the kit accepted, in case the flag was refused.
    m_IsKinematic = (kit.GetRigidBodyFlags(*m_Actor) & kKitRigidBodyKinematic) != 0;
    if (!m_IsKinematic)
        WakeUp();
}

void Rigidbody::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    // Only lifting a constraint wakes the body. Going from bits 6 to 4 leaves 6 & ~4 = 2, so it
    // wakes; going from 4 to 6 leaves 0 and lets it sleep on.
    if ((m_Constraints & ~constraints) != 0)
        WakeUp();
    m_Constraints = constraints;
    UpdateMassDistribution();
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    SetConstraints(freeze ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~int(kFreezeRotation)));
}

void Rigidbody::RecreateShapes()
{
    std::vector<Collider*> colliders;
    ForEachCollider([&](Collider& collider) { colliders.push_back(&collider); });
    for (Collider* collider : colliders)
        collider->ReCreate();
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // The applied value is compared, since AwakeFromLoad passes m_CollisionDetection itself.
    // SetDetectCollisions works the same way with its own pair.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    RecreateShapes();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = m_AppliedDetectCollisions = detect;
    RecreateShapes();
}

void Rigidbody::SetInterpolation(int interpolation)
{
    m_Interpolate = uint8_t(interpolation);
    UpdateInterpolationInfo();
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? GetDynamicsSDK().GetCMassLocalPose(*m_Actor).p : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetCenterOfMass(const Vector3f& centre)
{
    if (m_Actor == nullptr || !AcceptFiniteValue(centre, "Rigidbody.centerOfMass", GetInstanceID()))
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    KitPose frame = kit.GetCMassLocalPose(*m_Actor);
    frame.p = centre;
    kit.SetCMassLocalPose(*m_Actor, frame);
    // The flag must be cleared before the update. ApplyMassDistribution then reads the point back
    // from the actor and hands it to the kit; otherwise the kit would compute a centre of its own.
    m_ImplicitCom = false;
    UpdateMassDistribution();
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? GetDynamicsSDK().GetMassSpaceInertiaTensor(*m_Actor) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_ImplicitTensor = false;
    // Written in the negative so that NaN is refused too. A zero part would lock its axis in the
    // way ApplyConstraints does.
    if (!(tensor.x > kMinInertia && tensor.y > kMinInertia && tensor.z > kMinInertia))
    {
        ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    if (m_Actor != nullptr && AcceptFiniteValue(tensor, "Rigidbody.inertiaTensor", GetInstanceID()))
        GetDynamicsSDK().SetMassSpaceInertiaTensor(*m_Actor, tensor);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? GetDynamicsSDK().GetLinearVelocity(*m_Actor) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr && AcceptFiniteValue(velocity, "Rigidbody.velocity", GetInstanceID()))
        GetDynamicsSDK().SetLinearVelocity(*m_Actor, ZeroAxes(velocity, m_Constraints, kFreezePositionX), true);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? GetDynamicsSDK().GetAngularVelocity(*m_Actor) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr && AcceptFiniteValue(velocity, "Rigidbody.angularVelocity", GetInstanceID()))
        GetDynamicsSDK().SetAngularVelocity(*m_Actor, ZeroAxes(velocity, m_Constraints, kFreezeRotationX), true);
}

bool Rigidbody::IsSleeping() const
{
    // A body without an actor counts as asleep.
    return m_Actor == nullptr || GetDynamicsSDK().IsSleeping(*m_Actor);
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor != nullptr ? GetDynamicsSDK().GetCMassLocalPose(*m_Actor).q : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    // This flag covers the tensor and its rotation together: once it is cleared, the recomputation
    // from shapes puts both back as they were.
    m_ImplicitTensor = false;
    if (m_Actor == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    KitPose frame = kit.GetCMassLocalPose(*m_Actor);
    frame.q = rotation;
    kit.SetCMassLocalPose(*m_Actor, frame);
    RefreshVehicleMasses();
}

void Rigidbody::ResetCenterOfMass()
{
    // With the flag set, the update passes no centre, and the kit finds one from the shapes.
    // ResetInertiaTensor relies on its own flag in the same way.
    m_ImplicitCom = true;
    UpdateMassDistribution();
}

void Rigidbody::ResetInertiaTensor()
{
    m_ImplicitTensor = true;
    UpdateMassDistribution();
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return m_Actor != nullptr ? GetDynamicsSDK().GetMaxAngularVelocity(*m_Actor) : 0.0f;
}

void Rigidbody::SetMaxAngularVelocity(float speed)
{
    // This limit is held by the actor alone, so a call without an actor has no effect, and the
    // getter then returns 0.
    if (m_Actor != nullptr && AcceptFiniteValue(speed, "Rigidbody.maxAngularVelocity", GetInstanceID()))
        GetDynamicsSDK().SetMaxAngularVelocity(*m_Actor, speed);
}

float Rigidbody::GetMaxDepenetrationVelocity() const
{
    return m_Actor != nullptr ? GetDynamicsSDK().GetMaxDepenetrationVelocity(*m_Actor) : 0.0f;
}

void Rigidbody::SetMaxDepenetrationVelocity(float speed)
{
    if (m_Actor != nullptr && AcceptFiniteValue(speed, "Rigidbody.maxDepenetrationVelocity", GetInstanceID()))
        GetDynamicsSDK().SetMaxDepenetrationVelocity(*m_Actor, speed);
}

int Rigidbody::GetSolverIterationCount() const
{
    return m_Actor != nullptr ? GetDynamicsSDK().GetSolverPositionIterations(*m_Actor) : 0;
}

void Rigidbody::SetSolverIterationCount(int count)
{
    if (m_Actor != nullptr)
        GetDynamicsSDK().SetSolverIterationCounts(*m_Actor, count, 1);
}

float Rigidbody::GetSleepThreshold() const
{
    return m_Actor != nullptr ? GetDynamicsSDK().GetSleepThreshold(*m_Actor) : 0.0f;
}

void Rigidbody::SetSleepThreshold(float threshold)
{
    if (m_Actor != nullptr && AcceptFiniteValue(threshold, "Rigidbody.sleepThreshold", GetInstanceID()))
        GetDynamicsSDK().SetSleepThreshold(*m_Actor, threshold);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

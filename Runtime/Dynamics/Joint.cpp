/*
 * Owns the kit joint behind a joint component. AwakeFromLoad has it made while the component is
 * active; deactivation, cleanup and destruction release it. Derived classes call MakeKitJoint with
 * their type and then FinalizeCreate, which hands over the break thresholds and flags, binds the
 * actors and works out the frames where needed. Anchors and axes are first taken to world space,
 * and ComputeFrames then turns them into the space of each body. Setters store an accepted value
 * even without a kit joint, and the next creation applies it.
 */
#include "Runtime/Dynamics/Joint.h"

#include "External/PhysX/PhysicsKitJoints.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RendererBounds.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FiniteValues.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/VectorRotation.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>

namespace
{
void AddJointRegistration(void*)
{
    AddCoreClassRegistration(&Joint::RegisterClassCallbacks);
}

InitCleanupRegistration gJointRegistration(AddJointRegistration, nullptr);

// The kit takes the largest float for a threshold of +infinity.
float KitThreshold(float value)
{
    return value == INFINITY ? FLT_MAX : value;
}
}

// Expects x and y as perpendicular unit vectors, as OrthoNormalize leaves them; their cross
// product completes the basis. The final Normalize takes out rounding error.
Quaternionf JointFrameRotation(const Vector3f& x, const Vector3f& y)
{
    Matrix3x3f basis;
    basis.SetBasis(x, y, Cross(x, y));
    Quaternionf q;
    MatrixToQuaternion(basis, q);
    return Normalize(q);
}

Joint::Joint(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode)
    , m_Joint(nullptr)
    , m_AutoConfigureConnectedAnchor(true)
    , m_Anchor(0.0f, 0.0f, 0.0f)
    , m_ConnectedAnchor(0.0f, 0.0f, 0.0f)
    , m_Axis(1.0f, 0.0f, 0.0f)
    , m_NeedsSetupAxes(true)
    , m_BreakForce(INFINITY)
    , m_BreakTorque(INFINITY)
    , m_EnableCollision(false)
    , m_EnablePreprocessing(true)
{
}

Joint::~Joint()
{
    ReleaseKitJoint();
}

void Joint::Reset()
{
    Super::Reset();
    AABB local;
    const bool fitted = GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), &local);
    // The anchor goes to the top of the object's local bounds: a centre at y 0.5 with an extent of
    // 1 gives 1.5. Without bounds it is the origin.
    m_Anchor = fitted ? Vector3f(0.0f, local.GetCenter().y + local.GetExtent().y, 0.0f) : Vector3f(0.0f, 0.0f, 0.0f);
    m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    // SetConnectedBody refuses the own body; this applies the same rule to a value that got into
    // the field another way, such as by loading.
    if (!m_ConnectedBody.IsNull() && GetGameObjectPtr() != nullptr && static_cast<Rigidbody*>(m_ConnectedBody) == GetOwnRigidbody())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (GetGameObjectPtr() != nullptr && IsActive())
        Create();
    else
        ReleaseKitJoint();
}

void Joint::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ReleaseKitJoint();
}

void Joint::MainThreadCleanup()
{
    ReleaseKitJoint();
    Super::MainThreadCleanup();
}

Rigidbody* Joint::GetOwnRigidbody() const
{
    return GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Rigidbody>() : nullptr;
}

Rigidbody* Joint::GetBoundConnectedBody() const
{
    Rigidbody* body = m_ConnectedBody;
    // A connected body that is inactive or has no game object counts as none, so the joint holds
    // to the world instead. m_ConnectedBody itself is left alone, and a later Create can bind it.
    return body != nullptr && body->GetGameObjectPtr() != nullptr && body->IsActive() ? body : nullptr;
}

void Joint::WakeBodies() const
{
    if (Rigidbody* connected = m_ConnectedBody)
        connected->WakeUp();
    if (Rigidbody* own = GetOwnRigidbody())
        own->WakeUp();
}

bool Joint::MakeKitJoint(KitJointType type)
{
    // A re-make keeps the frames' need of a set-up as it was.
    if (m_Joint != nullptr)
    {
        // ReleaseKitJoint would not do here: it sets m_NeedsSetupAxes, and FinalizeCreate would
        // then overwrite the frames that HingeJoint::Remake has put back.
        GetDynamicsSDK().ReleaseJoint(*m_Joint);
        m_Joint = nullptr;
    }
    Rigidbody* own = GetOwnRigidbody();
    if (own == nullptr)
    {
        ErrorStringObject(Format("%s requires a Rigidbody component, but none is present.", GetClassNameA()).c_str(), GetInstanceID());
        return false;
    }
    // Actors have to exist before the kit can join them. By this point the old joint is gone, so
    // after a failure m_Joint is null and the caller must not go on to use it.
    own->CreateActor(true);
    Rigidbody* connected = GetBoundConnectedBody();
    if (connected != nullptr)
        connected->CreateActor(true);
    if (own->GetActor() == nullptr)
        return false;
    m_Joint = GetDynamicsSDK().CreateJoint(type, own->GetActor(), KitPose(), connected != nullptr ? connected->GetActor() : nullptr, KitPose());
    if (m_Joint == nullptr)
        ErrorStringObject("The physics kit refused to create the joint.", GetInstanceID());
    return m_Joint != nullptr;
}

void Joint::ReleaseKitJoint()
{
    if (m_Joint == nullptr)
        return;
    GetDynamicsSDK().ReleaseJoint(*m_Joint);
    m_Joint = nullptr;
    // The next kit joint starts from default poses, so its frames have to be computed afresh.
    m_NeedsSetupAxes = true;
    // A body may have fallen asleep while the joint held it, and would stay hanging there if
    // nothing woke it.
    WakeBodies();
}

void Joint::FinalizeCreate(bool swapBodies)
{
    if (m_Joint == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    kit.SetBreakForce(*m_Joint, KitThreshold(m_BreakForce), KitThreshold(m_BreakTorque));
    kit.SetJointUserData(*m_Joint, this);
    kit.SetConstraintFlag(*m_Joint, kKitConstraintDisablePreprocessing, !m_EnablePreprocessing);
    // SetEnablePreprocessing sends the same flag and threshold to a live joint, so a change to
    // these values belongs in both places.
    kit.SetMinResponseThreshold(*m_Joint, m_EnablePreprocessing ? 0.0f : 1e-8f);
    kit.SetConstraintFlag(*m_Joint, kKitConstraintCollisionEnabled, m_EnableCollision);
    kit.SetConstraintFlag(*m_Joint, kKitConstraintVisualization, false);
    const KitJointValues& values = kit.GetJointValues(*m_Joint);
    // Starts from the actors the kit joint holds now, so that SetJointActors is called only when
    // one of them is really different, for example after SetConnectedBody.
    KitActor* pair[2] = {values.actors[0], values.actors[1]};
    bool changed = false;
    // The own body takes slot 0, or slot 1 when swapped. ComputeFrames asks GetSwapBodies for the
    // same choice, so the argument has to agree with it or the frames land on the wrong bodies.
    const int own = swapBodies ? 1 : 0;
    if (Rigidbody* body = GetOwnRigidbody())
    {
        body->CreateActor(true);
        // ComputeFrames works from the transforms and not from the actors' poses, so the actors
        // are brought in line with them first.
        body->SyncPoseFromTransform();
        changed = changed || pair[own] != body->GetActor();
        pair[own] = body->GetActor();
    }
    Rigidbody* connected = GetBoundConnectedBody();
    if (connected != nullptr)
    {
        connected->CreateActor(true);
        connected->SyncPoseFromTransform();
    }
    KitActor* other = connected != nullptr ? connected->GetActor() : nullptr;
    changed = changed || pair[1 - own] != other;
    pair[1 - own] = other;
    if (changed)
    {
        kit.SetJointActors(*m_Joint, pair[0], pair[1]);
        ComputeFrames(kSetupBoth);
    }
    // False for a joint re-made by MakeKitJoint alone, which therefore keeps the frames it was
    // given.
    if (m_NeedsSetupAxes)
    {
        ComputeFrames(kSetupBoth);
        m_NeedsSetupAxes = false;
    }
}

// ---- Frames ---------------------------------------------------------------------------------

void Joint::CalculateGlobalFrames(Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const
{
    // An axis shorter than about 0.003 has no usable direction, so x stands in for it; m_Axis
    // keeps its value.
    Vector3f x = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    // The secondary axis is perpendicular to the axis and to the line from the anchor to the
    // object's origin. An anchor of (0, 1, 0) with the axis (1, 0, 0) gives (0, 0, 1).
    Vector3f y = Cross(-m_Anchor, x);
    OrthoNormalize(&x, &y);
    const Transform& transform = *GetGameObject().QueryComponent<Transform>();
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(x);
    secondary = transform.TransformDirection(y);
}

// More than a getter: with autoConfigure it also rewrites m_ConnectedAnchor, in the connected
// body's space or, without one, in world space. For an own anchor at world (0, 3, 0) and an
// unrotated, unscaled connected body at (1, 0, 0), it stores (-1, 3, 0).
Vector3f Joint::GetGlobalConnectedAnchor(bool autoConfigure)
{
    Rigidbody* connected = GetBoundConnectedBody();
    const Transform* connectedTransform = connected != nullptr ? connected->GetGameObject().QueryComponent<Transform>() : nullptr;
    if (autoConfigure)
    {
        const Vector3f world = GetGameObject().QueryComponent<Transform>()->TransformPoint(m_Anchor);
        if (connectedTransform == nullptr)
        {
            m_ConnectedAnchor = world;
            return world;
        }
        m_ConnectedAnchor = connectedTransform->InverseTransformPoint(world);
    }
    return connectedTransform != nullptr ? connectedTransform->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

void Joint::SetupAxes(int options)
{
    // While there is no kit joint or the component is inactive, the new setting just stays in its
    // field.
    if (m_Joint != nullptr && GetGameObjectPtr() != nullptr && IsActive())
        ComputeFrames(options);
}

void Joint::ComputeFrames(int options)
{
    PhysicsKit& kit = GetDynamicsSDK();
    Vector3f anchor, axis, secondary;
    CalculateGlobalFrames(anchor, axis, secondary);
    const Vector3f connectedAnchor = GetGlobalConnectedAnchor(m_AutoConfigureConnectedAnchor);
    // The own body's frame goes to its own slot, swapped or not.
    const int own = GetSwapBodies() ? 1 : 0;
    const KitJointValues& values = kit.GetJointValues(*m_Joint);
    // Starting from the present frames keeps whatever the options leave out: SetAnchor moves the
    // positions without touching the rotations, and SetAxis does the reverse.
    KitPose frames[2] = {values.frames[0], values.frames[1]};
    const Transform& transform = *GetGameObject().QueryComponent<Transform>();
    const Quaternionf inverse = Conjugate(transform.GetRotation());
    // The offset is only rotated back, not put through InverseTransformPoint, which would divide
    // out the scale that kit poses don't have. On an object scaled by 2, the anchor (0, 1, 0) lies
    // 2 units up, and the frame has to say (0, 2, 0).
    if ((options & kSetupPositions) != 0)
        frames[own].p = RotateVectorByQuat(inverse, anchor - transform.GetPosition());
    if ((options & kSetupRotations) != 0)
        frames[own].q = JointFrameRotation(RotateVectorByQuat(inverse, axis), RotateVectorByQuat(inverse, secondary));
    Rigidbody* connected = GetBoundConnectedBody();
    if (connected != nullptr)
    {
        const Transform& other = *connected->GetGameObject().QueryComponent<Transform>();
        const Quaternionf otherInverse = Conjugate(other.GetRotation());
        if ((options & kSetupPositions) != 0)
            frames[1 - own].p = RotateVectorByQuat(otherInverse, connectedAnchor - other.GetPosition());
        // Both frames are made from the same world axes, so their rotations coincide in the
        // present pose and the joint starts without any twist.
        if ((options & kSetupRotations) != 0)
            frames[1 - own].q = JointFrameRotation(RotateVectorByQuat(otherInverse, axis), RotateVectorByQuat(otherInverse, secondary));
    }
    else
    {
        // Without a connected body the other side is the world, so world values are used as they
        // are.
        if ((options & kSetupPositions) != 0)
            frames[1 - own].p = connectedAnchor;
        if ((options & kSetupRotations) != 0)
            frames[1 - own].q = JointFrameRotation(axis, secondary);
    }
    kit.SetJointLocalPose(*m_Joint, 0, frames[0]);
    kit.SetJointLocalPose(*m_Joint, 1, frames[1]);
}

// ---- Settings -------------------------------------------------------------------------------

void Joint::SetAxis(const Vector3f& axis)
{
    if (!AcceptFiniteValue(axis, "Joint.axis", GetInstanceID()))
        return;
    m_Axis = axis;
    SetupAxes(kSetupRotations);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    if (!AcceptFiniteValue(anchor, "Joint.anchor", GetInstanceID()))
        return;
    m_Anchor = anchor;
    SetupAxes(kSetupPositions);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    if (!AcceptFiniteValue(anchor, "Joint.connectedAnchor", GetInstanceID()))
        return;
    m_ConnectedAnchor = anchor;
    // While auto-configuration is on, the set-up of a live joint computes m_ConnectedAnchor again
    // and replaces the value just stored.
    SetupAxes(kSetupPositions);
}

void Joint::SetAutoConfigureConnectedAnchor(bool autoConfigure)
{
    m_AutoConfigureConnectedAnchor = autoConfigure;
    SetupAxes(kSetupBoth);
}

void Joint::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
    if (m_Joint != nullptr)
        GetDynamicsSDK().SetConstraintFlag(*m_Joint, kKitConstraintCollisionEnabled, enable);
}

void Joint::SetEnablePreprocessing(bool enable)
{
    m_EnablePreprocessing = enable;
    if (m_Joint == nullptr)
        return;
    GetDynamicsSDK().SetConstraintFlag(*m_Joint, kKitConstraintDisablePreprocessing, !enable);
    GetDynamicsSDK().SetMinResponseThreshold(*m_Joint, enable ? 0.0f : 1e-8f);
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    // The kit takes both thresholds in one call, so the torque is sent along unchanged.
    if (m_Joint != nullptr)
        GetDynamicsSDK().SetBreakForce(*m_Joint, KitThreshold(m_BreakForce), KitThreshold(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_Joint != nullptr)
        GetDynamicsSDK().SetBreakForce(*m_Joint, KitThreshold(m_BreakForce), KitThreshold(m_BreakTorque));
}

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    // A refused body leaves the previous connection in the field, and the Create below then runs
    // with that one.
    if (!body.IsNull() && static_cast<Rigidbody*>(body) != nullptr && static_cast<Rigidbody*>(body) == GetOwnRigidbody())
        ErrorString("It is illegal for a joint to connect a rigid body to itself.");
    else
        m_ConnectedBody = body;
    if (GetGameObjectPtr() != nullptr && IsActive())
        Create();
}

void Joint::GetAppliedForces(Vector3f& force, Vector3f& torque) const
{
    // Cleared first, so that a joint without a kit joint reports zero and not what the caller's
    // variables held.
    force = torque = Vector3f(0.0f, 0.0f, 0.0f);
    if (m_Joint != nullptr)
        GetDynamicsSDK().GetConstraintForce(*m_Joint, force, torque);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Joint)

/*
 * Ties a wheel's stored settings to one slot of the vehicle that its rigid body owns. Create finds
 * the body and AttachToBody takes a disabled slot or has AddWheelSlot build a vehicle one slot
 * larger; SetupWheel then fills the slot from the fields. From there the setters store a value,
 * push it into the slot if the wheel is attached and wake the body, while the getters read back
 * the vehicle or the body's array of wheel query results, which is indexed by slot. Body and slot
 * index together are the link that everything checks through IsAttached. Cleanup undoes the link
 * and has to run before the object dies, since the slot holds raw pointers into it.
 */
#include "Runtime/Dynamics/WheelCollider.h"

#include "External/PhysX/PhysicsKitVehicle.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/VehicleRegistry.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
void AddWheelColliderRegistration(void*)
{
    AddCoreClassRegistration(&WheelCollider::RegisterClassCallbacks);
}

InitCleanupRegistration gWheelColliderRegistration(AddWheelColliderRegistration, nullptr);

const ProfilerInformation gCreateMarker("Dynamic WheelCollider.Create", kProfilerPhysics);

constexpr float kMinLength = 1e-5f;
constexpr float kMinMass = 1e-5f;
constexpr float kMinDampingRate = 0.001f;
constexpr float kWheelPi = 3.14159265f;
const Vector3f kTravelDirection(0.0f, -1.0f, 0.0f);

// The result of a slot that has not been updated yet or has just been freed. With isInAir set,
// IsGrounded answers false until an update writes a real result.
KitWheelQueryResult RestingResult()
{
    KitWheelQueryResult result;
    result.isInAir = true;
    result.tireSurfaceType = -1;
    return result;
}

// Layer, instance ID and vehicle tag for the wheel's ray. The tag is index + 1, so vehicle 0 still
// gets a tag that differs from 0: index 0 gives 0x10000, index 2 gives 0x30000. The body's vehicle
// index must be set before this is called.
KitFilterData RayFilter(const WheelCollider& wheel, int vehicleIndex)
{
    KitFilterData data;
    data.word0 = uint32_t(wheel.GetGameObject().GetLayer());
    data.word1 = uint32_t(wheel.GetInstanceID());
    data.word2 = uint32_t(vehicleIndex + 1) << 16;
    return data;
}

// The constructor, Reset and SmartReset share these two curves and DefaultSuspension; the other
// defaults are written out in each of the three, so a changed default has to be changed in all of
// them.
const WheelFrictionCurve kForwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
const WheelFrictionCurve kSidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

JointSpring DefaultSuspension()
{
    JointSpring spring;
    spring.spring = 35000.0f;
    spring.damper = 4500.0f;
    spring.targetPosition = 0.5f;
    return spring;
}
}

// Starts unattached: index -1 and no body. Nothing here touches a vehicle; that waits for Create.
WheelCollider::WheelCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Center(0.0f, 0.0f, 0.0f)
    , m_Radius(0.5f)
    , m_SuspensionSpring(DefaultSuspension())
    , m_SuspensionDistance(0.3f)
    , m_ForceAppPointDistance(0.0f)
    , m_Mass(20.0f)
    , m_WheelDampingRate(0.25f)
    , m_AttachedBody(nullptr)
    , m_WheelIndex(-1)
{
    m_Friction[0] = kForwardFriction;
    m_Friction[1] = kSidewaysFriction;
}

// Frees nothing itself. The slot is given back by Cleanup, which MainThreadCleanup calls.
WheelCollider::~WheelCollider()
{
}

void WheelCollider::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kLayerChanged, OnLayerChanged, kNoParameter);
}

// The void pointer is cast to Component first and only then down to WheelCollider; a direct cast
// from void* would skip any pointer adjustment between the two classes.
void WheelCollider::OnLayerChanged(void* receiver, int, MessageData&)
{
    static_cast<WheelCollider*>(static_cast<Tolva::Component*>(receiver))->UpdateQueryFilterLayer();
}

void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Radius = 0.5f;
    m_SuspensionSpring = DefaultSuspension();
    m_SuspensionDistance = 0.3f;
    m_ForceAppPointDistance = 0.0f;
    m_Mass = 20.0f;
    m_WheelDampingRate = 0.25f;
    m_Friction[0] = kForwardFriction;
    m_Friction[1] = kSidewaysFriction;
}

void WheelCollider::SmartReset()
{
    Super::SmartReset();
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
    SetRadius(0.5f);
    SetSuspensionSpring(DefaultSuspension());
    SetSuspensionDistance(0.3f);
    SetForceAppPointDistance(0.0f);
    SetMass(20.0f);
    SetWheelDampingRate(0.25f);
    SetForwardFriction(kForwardFriction);
    SetSidewaysFriction(kSidewaysFriction);
}

// With targetPosition in 0..1, both shares of the travel, compression and droop, stay at or above
// zero.
void WheelCollider::CheckConsistency()
{
    Super::CheckConsistency();
    m_SuspensionSpring.targetPosition = std::min(std::max(m_SuspensionSpring.targetPosition, 0.0f), 1.0f);
}

// Loading writes the fields directly, so an attached wheel's slot still has the old values;
// running each field through its own setter brings the slot up to date. An unattached wheel needs
// none of this, as SetupWheel reads the fields when it attaches.
void WheelCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (IsAttached())
    {
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionSpring(m_SuspensionSpring);
        SetSuspensionDistance(m_SuspensionDistance);
        SetForceAppPointDistance(m_ForceAppPointDistance);
        SetMass(m_Mass);
        SetWheelDampingRate(m_WheelDampingRate);
        SetForwardFriction(m_Friction[0]);
        SetSidewaysFriction(m_Friction[1]);
    }
    Super::AwakeFromLoad(mode);
}

// Cleanup comes before the base class's part, while the body and its vehicle can still be reached
// through this wheel.
void WheelCollider::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

// Stricter than IsBuilt, which looks at the index alone: the index can still be set after the body
// has lost its actor or vehicle. Code that reaches into the slot from outside the attach path has
// to pass this test first.
bool WheelCollider::IsAttached() const
{
    return m_WheelIndex != -1 && m_AttachedBody != nullptr && m_AttachedBody->GetActor() != nullptr && m_AttachedBody->GetVehicle() != nullptr;
}

KitVehicleNoDrive* WheelCollider::GetVehicle() const
{
    return IsAttached() ? m_AttachedBody->GetVehicle() : nullptr;
}

// The absolute value lets a mirrored transform work: radius 0.5 at a y scale of -2 gives 1.0. The
// floor keeps a zero radius or a zero scale from giving the wheel no size and no moment of
// inertia.
float WheelCollider::GetScaledRadius() const
{
    const float sy = GetGameObject().QueryComponent<Transform>()->GetWorldScaleLossy().y;
    return std::max(std::fabs(m_Radius * sy), kMinLength);
}

float WheelCollider::GetScaledTravel() const
{
    const float sy = GetGameObject().QueryComponent<Transform>()->GetWorldScaleLossy().y;
    return std::max(std::fabs(m_SuspensionDistance * sy), kMinLength);
}

// Not floored like the radius and the travel, because 0 is an ordinary value here, and the sign of
// the stored distance is kept.
float WheelCollider::GetScaledForcePoint() const
{
    return m_ForceAppPointDistance * std::fabs(GetGameObject().QueryComponent<Transform>()->GetWorldScaleLossy().y);
}

// Called after a change so that a sleeping chassis takes it up. Does nothing while unattached, so
// the friction setters can call it without a test of their own.
void WheelCollider::WakeBody() const
{
    if (IsAttached())
        m_AttachedBody->WakeUp();
}

// ---- Settings ---------------------------------------------------------------------------------

void WheelCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (!IsAttached())
        return;
    // Reuses the path of a moved transform: placement and sprung masses are worked out again. The
    // parent bit is left out, so no new body is searched for.
    TransformChanged(kPositionChanged | kRotationChanged);
    WakeBody();
}

void WheelCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (!IsAttached())
        return;
    // The force points hang one radius below the wheel centre, so they move with the radius, as
    // the slot's radius and moment of inertia do.
    UpdateForcePoints();
    ApplyWheelData();
    WakeBody();
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    if (!IsAttached())
        return;
    // The rest centre depends on targetPosition, so the placement has to follow the spring as well
    // as the slot's suspension data.
    UpdateWheelPlacement();
    ApplySuspensionTravel();
    WakeBody();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    m_SuspensionDistance = distance;
    if (!IsAttached())
        return;
    UpdateWheelPlacement();
    ApplySuspensionTravel();
    WakeBody();
}

void WheelCollider::SetForceAppPointDistance(float distance)
{
    m_ForceAppPointDistance = distance;
    if (!IsAttached())
        return;
    UpdateForcePoints();
    WakeBody();
}

void WheelCollider::SetMass(float mass)
{
    m_Mass = mass < kMinMass ? kMinMass : mass;
    if (!IsAttached())
        return;
    ApplyWheelData();
    WakeBody();
}

void WheelCollider::SetWheelDampingRate(float rate)
{
    m_WheelDampingRate = rate < kMinDampingRate ? kMinDampingRate : rate;
    if (!IsAttached())
        return;
    KitVehicleWheelsSimData& wheels = GetVehicle()->GetWheelsSimData();
    // Read, change one field, write back: the slot's radius, mass and moment of inertia stay as
    // they were.
    KitWheelData data = wheels.GetWheelData(m_WheelIndex);
    data.dampingRate = m_WheelDampingRate;
    wheels.SetWheelData(m_WheelIndex, data);
    WakeBody();
}

// Storing is enough. SetupWheel gave the slot a pointer to m_Friction, so the tire forces read the
// new curve without a push. The same holds for the sideways curve.
void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    m_Friction[0] = curve;
    WakeBody();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    m_Friction[1] = curve;
    WakeBody();
}

// Needs an attached wheel, since GetVehicle answers null otherwise; the callers test first. The
// moment of inertia is that of a solid disc, ½·m·r²: mass 20 and scaled radius 0.5 give 2.5.
void WheelCollider::ApplyWheelData()
{
    KitVehicleWheelsSimData& wheels = GetVehicle()->GetWheelsSimData();
    KitWheelData data = wheels.GetWheelData(m_WheelIndex);
    data.radius = GetScaledRadius();
    data.mass = m_Mass;
    data.moi = 0.5f * m_Mass * data.radius * data.radius;
    wheels.SetWheelData(m_WheelIndex, data);
}

// Needs an attached wheel. The travel is split at the rest point: with a travel of 0.4 and
// targetPosition 0.25, the wheel can rise 0.3 and drop 0.1 from rest. The two always add up to the
// travel. The sprung mass in the data read back is left alone.
void WheelCollider::ApplySuspensionTravel()
{
    KitVehicleWheelsSimData& wheels = GetVehicle()->GetWheelsSimData();
    KitWheelSuspensionData data = wheels.GetSuspensionData(m_WheelIndex);
    const float travel = GetScaledTravel();
    data.springStrength = m_SuspensionSpring.spring;
    data.springDamperRate = m_SuspensionSpring.damper;
    data.maxCompression = (1.0f - m_SuspensionSpring.targetPosition) * travel;
    data.maxDroop = m_SuspensionSpring.targetPosition * travel;
    wheels.SetSuspensionData(m_WheelIndex, data);
}

// ---- Driving and reading ----------------------------------------------------------------------

void WheelCollider::SetMotorTorque(float torque)
{
    if (KitVehicleNoDrive* vehicle = GetVehicle())
    {
        vehicle->SetDriveTorque(m_WheelIndex, torque);
        WakeBody();
    }
}

float WheelCollider::GetMotorTorque() const
{
    const KitVehicleNoDrive* vehicle = GetVehicle();
    return vehicle != nullptr ? vehicle->GetDriveTorque(m_WheelIndex) : 0.0f;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (KitVehicleNoDrive* vehicle = GetVehicle())
    {
        vehicle->SetBrakeTorque(m_WheelIndex, torque);
        WakeBody();
    }
}

float WheelCollider::GetBrakeTorque() const
{
    const KitVehicleNoDrive* vehicle = GetVehicle();
    return vehicle != nullptr ? vehicle->GetBrakeTorque(m_WheelIndex) : 0.0f;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    KitVehicleNoDrive* vehicle = GetVehicle();
    if (vehicle == nullptr)
        return;
    float angle = std::min(std::max(degrees, -360.0f), 360.0f);
    // Tests the argument, not the clamped angle: an infinity has already become ±360 by now, and a
    // NaN passes through both the clamp and the comparison.
    if (!std::isfinite(degrees) || std::fabs(angle) < 1e-5f)
        angle = 0.0f;
    // The vehicle takes radians: 90 degrees become about 1.571, and GetSteerAngle turns that back
    // into 90.
    vehicle->SetSteerAngle(m_WheelIndex, angle / 360.0f * 2.0f * kWheelPi);
    WakeBody();
}

float WheelCollider::GetSteerAngle() const
{
    const KitVehicleNoDrive* vehicle = GetVehicle();
    return vehicle != nullptr ? vehicle->GetSteerAngle(m_WheelIndex) * 0.5f / kWheelPi * 360.0f : 0.0f;
}

// Radians per second to turns per minute: a spin of 10 gives about 95.5.
float WheelCollider::GetRpm() const
{
    const KitVehicleNoDrive* vehicle = GetVehicle();
    return vehicle != nullptr ? vehicle->GetWheelsDynData().GetWheelRotationSpeed(m_WheelIndex) / (2.0f * kWheelPi) * 60.0f : 0.0f;
}

float WheelCollider::GetSprungMass() const
{
    const KitVehicleNoDrive* vehicle = GetVehicle();
    return vehicle != nullptr ? vehicle->GetWheelsSimData().GetSuspensionData(m_WheelIndex).sprungMass : 0.0f;
}

// Answers from the last vehicle update, not from a fresh ray. The slot index is also the index
// into the body's results.
bool WheelCollider::IsGrounded() const
{
    return IsAttached() && !m_AttachedBody->GetWheelQueryResults()[size_t(m_WheelIndex)].isInAir;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    if (!IsAttached())
        return false;
    const KitWheelQueryResult& result = m_AttachedBody->GetWheelQueryResults()[size_t(m_WheelIndex)];
    // The contact shape decides, not isInAir. On false, hit is left as the caller passed it.
    if (result.tireContactShape == nullptr)
        return false;
    hit.point = result.tireContactPoint;
    hit.normal = result.tireContactNormal;
    hit.forwardDir = result.tireLongitudinalDir;
    hit.sidewaysDir = result.tireLateralDir;
    hit.force = result.suspSpringForce;
    hit.forwardSlip = result.longitudinalSlip;
    hit.sidewaysSlip = result.lateralSlip;
    // The shape's user data is its Collider, which is how a kit shape is turned back into a
    // component.
    hit.collider = static_cast<Collider*>(GetDynamicsSDK().GetShapeUserData(*result.tireContactShape));
    return true;
}

void WheelCollider::GetWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    if (!IsAttached())
    {
        const Transform& transform = *GetGameObject().QueryComponent<Transform>();
        position = transform.TransformPoint(m_Center);
        rotation = transform.GetRotation();
        return;
    }
    const KitVehicleNoDrive& vehicle = *m_AttachedBody->GetVehicle();
    const KitVehicleWheelsSimData& wheels = vehicle.GetWheelsSimData();
    const KitWheelQueryResult& result = m_AttachedBody->GetWheelQueryResults()[size_t(m_WheelIndex)];
    // Everything here is in the body's unscaled space. The stored offset is the rest centre
    // measured from the centre of mass, so the centre of mass is added back; jounce is subtracted
    // along the downward travel direction, which raises the wheel. A rest centre 0.15 below
    // m_Center with a jounce of 0.05 ends up 0.10 below it.
    const Vector3f local = wheels.GetWheelCentreOffset(m_WheelIndex) - wheels.GetSuspTravelDirection(m_WheelIndex) * result.suspJounce +
                           m_AttachedBody->GetCenterOfMass();
    const Transform& body = *m_AttachedBody->GetGameObject().QueryComponent<Transform>();
    position = body.GetLocalToWorldMatrixNoScale().MultiplyPoint3(local);
    // The result's rotation: steered about the body's Y, then spun about its X.
    rotation = body.GetRotation() * result.localPose.q;
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove)
{
    KitVehicleNoDrive* vehicle = GetVehicle();
    if (vehicle == nullptr)
        return;
    // Written as a negated comparison so that a NaN threshold is refused too.
    if (!(speedThreshold > 0.0f) || stepsBelow <= 0 || stepsAbove <= 0)
    {
        ErrorStringObject("Invalid configuration of vehicle substeps.", GetInstanceID());
        return;
    }
    // The counts belong to the whole vehicle, not to this wheel's slot, and SetupWheel writes its
    // own values whenever a wheel takes a slot.
    vehicle->GetWheelsSimData().SetSubStepCount(speedThreshold, stepsBelow, stepsAbove);
}

// ---- Attaching --------------------------------------------------------------------------------

void WheelCollider::Create(const Rigidbody* ignore)
{
    if (IsBuilt())
        Cleanup();
    // The nearest body up the hierarchy, active or not.
    Rigidbody* body = nullptr;
    for (Transform* at = GetGameObject().QueryComponent<Transform>(); at != nullptr && body == nullptr; at = at->GetParent())
    {
        Rigidbody* found = static_cast<Rigidbody*>(at->GetGameObject().QueryComponentExactTypeImplementation(Rigidbody::GetClassIDStatic()));
        if (found != ignore)
            body = found;
    }
    if (body == nullptr)
    {
        ErrorStringObject("WheelCollider requires an attached Rigidbody to function.", GetInstanceID());
        return;
    }
    AttachToBody(*body);
}

void WheelCollider::AttachToBody(Rigidbody& body)
{
    ProfilerAutoSample sample(&gCreateMarker, GetInstanceID());
    // The vehicle is set up on the body's actor, so the actor has to exist before any slot is
    // taken.
    body.Create(true);
    m_AttachedBody = &body;
    if (body.GetActor() == nullptr)
    {
        ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
        // Back to null, so that the wheel is plainly unattached after a failure; the index is
        // still -1.
        m_AttachedBody = nullptr;
        return;
    }
    // A disabled slot is used before the vehicle grows. This keeps the vehicle and its index, and
    // it lets a body that already has 20 slots take a wheel again once one has been removed.
    if (KitVehicleNoDrive* vehicle = body.GetVehicle())
    {
        const KitVehicleWheelsSimData& wheels = vehicle->GetWheelsSimData();
        for (int slot = 0; slot < wheels.GetNbWheels(); ++slot)
        {
            if (!wheels.GetIsWheelDisabled(slot))
                continue;
            SetupWheel(body, slot);
            body.MarkVehicleDirty();
            return;
        }
    }
    AddWheelSlot(body);
}

// A vehicle's wheel count is fixed when it is allocated, so one more wheel means a new vehicle of
// n + 1 slots that takes over the old one's wheels in the same order. The other wheels keep their
// slot indices and therefore need no notice. The old vehicle is read from until its state has been
// copied, so it is released last.
void WheelCollider::AddWheelSlot(Rigidbody& body)
{
    KitVehicleNoDrive* old = body.GetVehicle();
    const int n = old != nullptr ? old->GetNbWheels() : 0;
    if (n == kMaxWheels)
    {
        ErrorStringObject("Could not create wheel collider.  Maximum number of wheels per actor is 20.", GetInstanceID());
        m_AttachedBody = nullptr;
        return;
    }
    // Read before SetVehicle below, which puts -1 in its place; the old vehicle is taken out of
    // the registry by this index at the end.
    const int oldIndex = body.GetVehicleIndex();
    KitVehicleNoDrive* vehicle = KitVehicleNoDrive::Allocate(n + 1);
    std::vector<KitWheelQueryResult> results(size_t(n + 1), RestingResult());
    std::copy(body.GetWheelQueryResults().begin(), body.GetWheelQueryResults().begin() + n, results.begin());
    // Taken before the vector is moved from. Moving a vector hands over its buffer, so the pointer
    // stands as long as the body keeps that buffer; the registry's update writes the wheels'
    // results through it.
    KitWheelQueryResult* resultData = results.data();
    body.SetVehicle(vehicle, -1, std::move(results));
    const int index = GetVehicleRegistry().AddVehicle(*vehicle, n + 1, resultData);
    // Has to come before SetupWheel, which builds the ray's tag from the body's vehicle index.
    body.SetVehicleIndex(index);
    m_WheelIndex = n;

    KitVehicleWheelsSimData data(n + 1);
    data.SetMinLongSlipDenominator(4.0f);
    if (old != nullptr)
    {
        const KitVehicleWheelsSimData& oldWheels = old->GetWheelsSimData();
        data.SetTireLoadFilterData(oldWheels.GetTireLoadFilterData());
        for (int i = 0; i < n; ++i)
        {
            data.Copy(oldWheels, i, i);
            KitFilterData filter = oldWheels.GetSceneQueryFilterData(i);
            // Only the upper half, the vehicle tag, is replaced: with index 4, 0x00030010 becomes
            // 0x00050010, so the low bits survive the move.
            filter.word2 = (filter.word2 & 0xFFFFu) | (uint32_t(index + 1) << 16);
            data.SetSceneQueryFilterData(i, filter);
        }
    }
    vehicle->Setup(GetDynamicsSDK(), *body.GetActor(), data);
    // The rest state comes first and the old wheels' spin is written over it. In the other order
    // the reset would wipe the copied speeds, and adding a wheel would stop those already turning.
    vehicle->SetToRestState();
    KitVehicleWheelsDynData& state = vehicle->GetWheelsDynData();
    if (old != nullptr)
    {
        const KitVehicleWheelsDynData& oldState = old->GetWheelsDynData();
        for (int i = 0; i < n; ++i)
        {
            state.SetUserData(i, oldState.GetUserData(i));
            state.SetWheelRotationSpeed(i, oldState.GetWheelRotationSpeed(i));
            state.SetWheelRotationAngle(i, oldState.GetWheelRotationAngle(i));
            state.SetTireForceShaderData(i, oldState.GetTireForceShaderData(i));
        }
    }
    // Runs after the user data has been copied, because it ends up in UpdateSprungMasses, which
    // finds the other wheels through that data and places them again in the new vehicle.
    SetupWheel(body, n);
    if (old != nullptr)
    {
        // Out of the registry before the release, so that the registry holds no pointer to a freed
        // vehicle. The new vehicle was added last, so it moves into the old index and its body is
        // told.
        GetVehicleRegistry().RemoveVehicle(*old, oldIndex);
        old->Release();
    }
}

// Serves a new slot and a reused one alike, so it writes everything the slot needs. The body must
// already have its vehicle and vehicle index.
void WheelCollider::SetupWheel(Rigidbody& body, int slot)
{
    KitVehicleNoDrive& vehicle = *body.GetVehicle();
    KitVehicleWheelsSimData& wheels = vehicle.GetWheelsSimData();
    // Enabled first: UpdateSprungMasses below passes over disabled slots and would leave this
    // wheel out of the share.
    wheels.EnableWheel(slot);
    wheels.SetSubStepCount(5.0f, 5, 1);
    // Both halves of the link are set here because the placement helpers reach the slot through
    // them.
    m_AttachedBody = &body;
    m_WheelIndex = slot;

    const float travel = GetScaledTravel();
    KitWheelSuspensionData suspension;
    suspension.springStrength = m_SuspensionSpring.spring;
    suspension.springDamperRate = m_SuspensionSpring.damper;
    suspension.maxCompression = (1.0f - m_SuspensionSpring.targetPosition) * travel;
    suspension.maxDroop = m_SuspensionSpring.targetPosition * travel;
    // A starting value only; UpdateSprungMasses below replaces it with this wheel's share.
    suspension.sprungMass = body.GetMass();
    wheels.SetSuspensionData(slot, suspension);

    KitWheelData wheel;
    wheel.radius = GetScaledRadius();
    wheel.width = 0.1f;
    // Floored again because a mass that was loaded into the field has not necessarily been through
    // SetMass.
    wheel.mass = std::max(m_Mass, kMinMass);
    wheel.moi = 0.5f * wheel.mass * wheel.radius * wheel.radius;
    wheel.dampingRate = m_WheelDampingRate;
    wheels.SetWheelData(slot, wheel);
    wheels.SetTireData(slot, KitTireData());

    // Must precede UpdateWheelPlacement, which reads the direction back from the slot.
    wheels.SetSuspTravelDirection(slot, kTravelDirection);
    UpdateWheelPlacement();
    KitVehicleWheelsDynData& state = vehicle.GetWheelsDynData();
    // The way back from a slot to its component, used by UpdateSprungMasses and GetAttachedWheels.
    // Cleanup has to clear it.
    state.SetUserData(slot, this);
    wheels.SetWheelShapeMapping(slot, -1);
    wheels.SetSceneQueryFilterData(slot, RayFilter(*this, body.GetVehicleIndex()));
    UpdateSprungMasses(vehicle, body.GetMass());
    // A pointer to this object's own curves, not a copy, so the component must stay in memory for
    // as long as the slot is enabled.
    state.SetTireForceShaderData(slot, m_Friction);
    state.SetTireForceShaderFunction(&WheelTireForces);
}

// Puts the wheel's rest centre into the slot, measured from the centre of mass in the body's
// unscaled axes. It starts at m_Center in the world and goes down by the compression share of the
// travel: with travel 0.3 and targetPosition 0.5, the centre rests 0.15 below m_Center. Needs the
// body, the slot index and the slot's travel direction to be set.
void WheelCollider::UpdateWheelPlacement()
{
    KitVehicleWheelsSimData& wheels = m_AttachedBody->GetVehicle()->GetWheelsSimData();
    const Transform& body = *m_AttachedBody->GetGameObject().QueryComponent<Transform>();
    const Vector3f centreOfMass = body.GetLocalToWorldMatrixNoScale().MultiplyPoint3(m_AttachedBody->GetCenterOfMass());
    const Vector3f top = GetGameObject().QueryComponent<Transform>()->TransformPoint(m_Center);
    const Vector3f offset = body.GetWorldToLocalMatrixNoScale().MultiplyVector3(top - centreOfMass) +
                            wheels.GetSuspTravelDirection(m_WheelIndex) * ((1.0f - m_SuspensionSpring.targetPosition) * GetScaledTravel());
    wheels.SetWheelCentreOffset(m_WheelIndex, offset);
    UpdateForcePoints();
}

// Tire and suspension forces act at one common point below the rest centre. At distance 0 it lies
// a full radius down, at the bottom of the wheel; radius 0.5 and distance 0.2 give 0.3 down, and a
// larger distance lifts it further. Reads the centre offset from the slot, so that must be
// current.
void WheelCollider::UpdateForcePoints()
{
    KitVehicleWheelsSimData& wheels = m_AttachedBody->GetVehicle()->GetWheelsSimData();
    const Vector3f point = wheels.GetWheelCentreOffset(m_WheelIndex) +
                           wheels.GetSuspTravelDirection(m_WheelIndex) * (GetScaledRadius() - GetScaledForcePoint());
    wheels.SetTireForceAppPointOffset(m_WheelIndex, point);
    wheels.SetSuspForceAppPointOffset(m_WheelIndex, point);
}

void WheelCollider::UpdateSprungMasses(KitVehicleNoDrive& vehicle, float mass)
{
    KitVehicleWheelsSimData& wheels = vehicle.GetWheelsSimData();
    std::vector<int> slots;
    std::vector<Vector3f> offsets;
    for (int slot = 0; slot < wheels.GetNbWheels(); ++slot)
    {
        if (wheels.GetIsWheelDisabled(slot))
            continue;
        // Every wheel is placed again before its offset is read, since a moved centre of mass
        // shifts all the offsets and not just one.
        if (WheelCollider* wheel = static_cast<WheelCollider*>(vehicle.GetWheelsDynData().GetUserData(slot)))
            wheel->UpdateWheelPlacement();
        slots.push_back(slot);
        offsets.push_back(wheels.GetWheelCentreOffset(slot));
    }
    if (slots.empty())
        return;
    std::vector<float> masses(slots.size());
    // The centre of mass is passed as the origin because the offsets are already measured from it.
    KitVehicleComputeSprungMasses(int(slots.size()), offsets.data(), Vector3f(0.0f, 0.0f, 0.0f), mass, 1, masses.data());
    // A negative share can come out when the centre of mass lies outside the wheels' footprint.
    // All the wheels then get equal shares instead: a mass of 1200 on four wheels gives 300 each.
    if (std::any_of(masses.begin(), masses.end(), [](float m) { return m < 0.0f; }))
        std::fill(masses.begin(), masses.end(), mass / float(slots.size()));
    for (size_t i = 0; i < slots.size(); ++i)
    {
        KitWheelSuspensionData data = wheels.GetSuspensionData(slots[i]);
        // Floored so that no enabled wheel is left with a sprung mass of zero.
        data.sprungMass = std::max(masses[i], kMinMass);
        wheels.SetSuspensionData(slots[i], data);
    }
}

// Freed slots have null user data and are skipped, so an entry's position in the list is not
// necessarily its slot index.
std::vector<WheelCollider*> WheelCollider::GetAttachedWheels(const Rigidbody& body)
{
    std::vector<WheelCollider*> wheels;
    if (const KitVehicleNoDrive* vehicle = body.GetVehicle())
    {
        for (int slot = 0; slot < vehicle->GetNbWheels(); ++slot)
        {
            if (WheelCollider* wheel = static_cast<WheelCollider*>(vehicle->GetWheelsDynData().GetUserData(slot)))
                wheels.push_back(wheel);
        }
    }
    return wheels;
}

// Harmless on an unattached wheel. The slot stays in the vehicle, disabled, while another wheel is
// enabled, so the others' indices hold.
void WheelCollider::Cleanup()
{
    Rigidbody* body = m_AttachedBody;
    if (m_WheelIndex != -1 && body != nullptr && body->GetVehicle() != nullptr)
    {
        KitVehicleNoDrive& vehicle = *body->GetVehicle();
        KitVehicleWheelsSimData& wheels = vehicle.GetWheelsSimData();
        // Cleared first, so that neither the sprung mass pass below nor GetAttachedWheels can
        // reach this component again.
        vehicle.GetWheelsDynData().SetUserData(m_WheelIndex, nullptr);
        wheels.DisableWheel(m_WheelIndex);
        wheels.SetSceneQueryFilterData(m_WheelIndex, KitFilterData());
        body->GetWheelQueryResults()[size_t(m_WheelIndex)] = RestingResult();
        bool enabled = false;
        for (int slot = 0; slot < wheels.GetNbWheels(); ++slot)
            enabled = enabled || !wheels.GetIsWheelDisabled(slot);
        if (!enabled)
        {
            // The index is read from the body, so the registry is told before SetVehicle resets
            // it; the body then drops its pointer to the released vehicle.
            GetVehicleRegistry().RemoveVehicle(vehicle, body->GetVehicleIndex());
            vehicle.Release();
            body->SetVehicle(nullptr, -1, std::vector<KitWheelQueryResult>());
        }
    }
    m_WheelIndex = -1;
    m_AttachedBody = nullptr;
    // The wheels left carry the whole body again.
    if (body != nullptr && body->GetVehicle() != nullptr)
        UpdateSprungMasses(*body->GetVehicle(), body->GetMass());
}

void WheelCollider::TransformChanged(int changeMask)
{
    if ((changeMask & kParentChanged) != 0)
    {
        // The same search as in Create, with no body ignored. If it ends at the body the wheel
        // already hangs on, the slot is kept; otherwise an active and enabled wheel goes through
        // Create, which frees the old slot and attaches anew.
        Rigidbody* found = nullptr;
        for (Transform* at = GetGameObject().QueryComponent<Transform>(); at != nullptr && found == nullptr; at = at->GetParent())
            found = static_cast<Rigidbody*>(at->GetGameObject().QueryComponentExactTypeImplementation(Rigidbody::GetClassIDStatic()));
        if (IsAttached() && found == m_AttachedBody)
            return;
        if (IsActive() && GetEnabled())
            Create(nullptr);
        return;
    }
    if (!IsAttached())
        return;
    UpdateWheelPlacement();
    // Moving one wheel changes how the body's mass is spread, so all the wheels get new shares.
    UpdateSprungMasses(*m_AttachedBody->GetVehicle(), m_AttachedBody->GetMass());
    // Radius and travel depend on the transform only through its scale, so a plain move or turn
    // leaves them alone.
    if ((changeMask & kScaleChanged) != 0)
    {
        ApplyWheelData();
        ApplySuspensionTravel();
    }
    WakeBody();
}

// Only the layer word changes; the instance ID and the vehicle tag in the other words are kept, so
// the ray goes on passing over its own car.
void WheelCollider::UpdateQueryFilterLayer()
{
    if (!IsAttached())
        return;
    KitVehicleWheelsSimData& wheels = GetVehicle()->GetWheelsSimData();
    KitFilterData data = wheels.GetSceneQueryFilterData(m_WheelIndex);
    data.word0 = uint32_t(GetGameObject().GetLayer());
    wheels.SetSceneQueryFilterData(m_WheelIndex, data);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

// What moves a rigid body besides the simulation: forces and torques in their modes, explosion
// forces, point velocities, teleports and kinematic moves, sleeping, density and the sweeps of
// its shapes.

#include "Runtime/Dynamics/Rigidbody.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FiniteValues.h"
#include "Runtime/Profiler/Profiler.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The markers live at namespace scope because each ProfilerAutoSample is given their address, so
// they have to outlast every sample.
const ProfilerInformation gSweepTestMarker("Rigidbody.SweepTest", kProfilerPhysics);
const ProfilerInformation gSweepTestAllMarker("Rigidbody.SweepTestAll", kProfilerPhysics);

KitForceMode KitModeOf(int mode)
{
    switch (mode)
    {
        case Rigidbody::kImpulse:        return kKitForceModeImpulse;
        case Rigidbody::kVelocityChange: return kKitForceModeVelocityChange;
        case Rigidbody::kAcceleration:   return kKitForceModeAcceleration;
        // Covers plain force and also any number outside the enum, since scripts pass the mode as
        // a bare int.
        default:                         return kKitForceModeForce;
    }
}

// The mass-independent modes become the force or impulse of the stored mass.
KitForceMode ScaledByMass(int mode, Vector3f& vector, float mass)
{
    // Changes the vector in place and returns the mode that now fits it, so callers must pass a
    // copy and use both results together. For a mass of 2, a velocity change of (0, 3, 0) becomes
    // an impulse of (0, 6, 0), which the mass turns back into a change of 3.
    const KitForceMode kitMode = KitModeOf(mode);
    if (kitMode == kKitForceModeVelocityChange)
    {
        vector = vector * mass;
        return kKitForceModeImpulse;
    }
    if (kitMode == kKitForceModeAcceleration)
    {
        vector = vector * mass;
        return kKitForceModeForce;
    }
    return kitMode;
}

bool IsZero(const Vector3f& v)
{
    // An exact comparison with no tolerance: a very small force still counts as a force, and
    // negative zero counts as zero.
    return std::fabs(v.x) == 0.0f && std::fabs(v.y) == 0.0f && std::fabs(v.z) == 0.0f;
}

// The actor's pose with the given parts replaced.
KitPose PoseWith(const KitActor& actor, const Vector3f* position, const Quaternionf* rotation)
{
    // Starts from the current pose, so a null part keeps its present value.
    KitPose pose = GetDynamicsSDK().GetGlobalPose(actor);
    if (position != nullptr)
        pose.p = *position;
    if (rotation != nullptr)
        pose.q = *rotation;
    return pose;
}

bool IsUnitRotation(const Quaternionf& q)
{
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return false;
    // The tolerance leaves room for rounding in script arithmetic: a length of 0.995 passes, 0.98
    // fails.
    return std::fabs(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) - 1.0f) < 0.01f;
}
}

bool Rigidbody::TakesForces() const
{
    // The null test must come first, because the flags are read through the actor.
    return m_Actor != nullptr && m_ActorInScene && GetDynamicsSDK().GetRigidBodyFlags(*m_Actor) != kKitRigidBodyKinematic;
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // The finite check runs first, so a bad value is noticed even on a body that takes no forces.
    // A zero force ends here, before the kit is called.
    if (!AcceptFiniteValue(force, "Rigidbody.AddForce", GetInstanceID()) || !TakesForces() || IsZero(force))
        return;
    Vector3f scaled = force;
    const KitForceMode kitMode = ScaledByMass(mode, scaled, m_Mass);
    GetDynamicsSDK().AddForce(*m_Actor, scaled, kitMode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (!AcceptFiniteValues(force, position, "Rigidbody.AddForceAtPosition", GetInstanceID()) || !TakesForces() || IsZero(force))
        return;
    Vector3f scaled = force;
    const KitForceMode kitMode = ScaledByMass(mode, scaled, m_Mass);
    PhysicsKit& kit = GetDynamicsSDK();
    kit.AddForce(*m_Actor, scaled, kitMode, true);
    // A force off the centre equals the same force at the centre plus the torque of its lever arm.
    // With the position 2 along x from the centre of mass and a force of (0, 0, 10), the torque is
    // (0, -20, 0). It is built from the scaled vector, so force and torque share one mode.
    kit.AddTorque(*m_Actor, Cross(position - GetWorldCenterOfMass(), scaled), kitMode, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (!AcceptFiniteValue(force, "Rigidbody.AddRelativeForce", GetInstanceID()) || !TakesForces() || IsZero(force))
        return;
    Vector3f scaled = force;
    const KitForceMode kitMode = ScaledByMass(mode, scaled, m_Mass);
    PhysicsKit& kit = GetDynamicsSDK();
    // A body-space force through the centre of mass.
    kit.AddForce(*m_Actor, RotateVectorByQuat(kit.GetGlobalPose(*m_Actor).q, scaled), kitMode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (!AcceptFiniteValue(torque, "Rigidbody.AddTorque", GetInstanceID()) || !TakesForces() || IsZero(torque))
        return;
    // Torques keep their mode and are not multiplied by the mass: angular response depends on the
    // inertia tensor, so the mass alone could not convert them.
    GetDynamicsSDK().AddTorque(*m_Actor, torque, KitModeOf(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (!AcceptFiniteValue(torque, "Rigidbody.AddRelativeTorque", GetInstanceID()) || !TakesForces() || IsZero(torque))
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    // The kit call takes a world-space torque, so the body-space one is turned by the actor's
    // rotation first.
    kit.AddTorque(*m_Actor, RotateVectorByQuat(kit.GetGlobalPose(*m_Actor).q, torque), KitModeOf(mode), true);
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    if (m_Actor == nullptr)
        return GetGameObject().QueryComponent<Transform>()->GetPosition();
    const PhysicsKit& kit = GetDynamicsSDK();
    // The centre of mass is stored relative to the actor, and composing the two poses brings it
    // into world space.
    return ComposeKitPoses(kit.GetGlobalPose(*m_Actor), kit.GetCMassLocalPose(*m_Actor)).p;
}

Vector3f Rigidbody::ClosestPointOnBounds(const Vector3f& position, float* squaredDistance) const
{
    // Infinity lets the first shape with a finite distance win.
    float best = std::numeric_limits<float>::infinity();
    Vector3f closest = GetWorldCenterOfMass();
    const PhysicsKit& kit = GetDynamicsSDK();
    const int count = m_Actor != nullptr ? kit.GetShapeCount(*m_Actor) : 0;
    if (count == 0)
    {
        // With no shapes the centre of mass stands in for the bounds, so callers still get a
        // usable point and distance.
        best = SqrMagnitude(closest - position);
    }
    else
    {
        std::vector<KitShape*> shapes(static_cast<size_t>(count));
        kit.GetShapes(*m_Actor, shapes.data(), count, 0);
        const KitPose actorPose = kit.GetGlobalPose(*m_Actor);
        for (KitShape* shape : shapes)
        {
            const KitBounds bounds = kit.GetWorldBounds(kit.GetGeometry(*shape), ComposeKitPoses(actorPose, kit.GetLocalPose(*shape)), 1.0f);
            Vector3f point;
            float distance = 0.0f;
            // AABB takes a centre and half sizes: bounds from (0, 0, 0) to (2, 4, 6) become centre
            // (1, 2, 3) and extent (1, 2, 3). The box is axis-aligned, so the point may lie off
            // the real surface of a turned shape.
            CalculateClosestPoint(position, AABB((bounds.min + bounds.max) * 0.5f, (bounds.max - bounds.min) * 0.5f), point, distance);
            if (distance < best)
            {
                best = distance;
                closest = point;
            }
        }
    }
    if (squaredDistance != nullptr)
        *squaredDistance = best;
    return closest;
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode)
{
    if (m_Actor == nullptr || !m_ActorInScene)
        return;
    if (!IsFiniteValue(force) || !IsFiniteValue(position) || !IsFiniteValue(radius) || !IsFiniteValue(upwardsModifier))
    {
        WarnNonFiniteValue("Rigidbody.AddExplosionForce", GetInstanceID());
        return;
    }
    // Lowering the centre makes the push point more upwards: a modifier of 2 moves a blast at the
    // origin to (0, -2, 0).
    const Vector3f lifted = position - Vector3f(0.0f, upwardsModifier, 0.0f);
    float squaredDistance = 0.0f;
    // Falloff uses the distance from the real centre. Only the point of application and the
    // direction use the lowered one, so the modifier does not weaken the blast.
    Vector3f closest = ClosestPointOnBounds(position, &squaredDistance);
    if (upwardsModifier != 0.0f)
        closest = ClosestPointOnBounds(lifted);
    float falloff = 1.0f;
    // Linear falloff: at distance 4 with radius 10 the factor is 0.6, and from 10 onwards it is 0.
    // A radius near zero skips the division and applies the full force at any distance.
    if (radius > 1e-5f)
        falloff = 1.0f - std::min(std::max(std::sqrt(squaredDistance) / radius, 0.0f), 1.0f);
    Vector3f direction = closest - lifted;
    const float length = Magnitude(direction);
    if (length > 1e-5f)
    {
        direction = direction / length;
    }
    else
    {
        // The lowered centre lies inside the bounds, so the closest point coincides with it and
        // gives no direction. The centre of mass is tried next, then straight up.
        direction = GetWorldCenterOfMass() - lifted;
        if (!(Magnitude(direction) > 1e-5f))
            direction = Vector3f(0.0f, 1.0f, 0.0f);
    }
    // Kinematic bodies are turned away in this call by TakesForces, as is a force that the falloff
    // reduced to zero.
    AddForceAtPosition(direction * (force * falloff), closest, mode);
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    if (m_Actor == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const PhysicsKit& kit = GetDynamicsSDK();
    // Linear velocity plus the part due to spin: an angular velocity of (0, 2, 0) at a point 3
    // along x from the centre of mass adds (0, 0, -6).
    return kit.GetLinearVelocity(*m_Actor) + Cross(kit.GetAngularVelocity(*m_Actor), worldPoint - GetWorldCenterOfMass());
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& offset) const
{
    return GetPointVelocity(GetPosition() + offset);
}

Vector3f Rigidbody::GetPosition() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    return position;
}

Quaternionf Rigidbody::GetRotation() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    return rotation;
}

void Rigidbody::SetKinematicTarget(const Vector3f* position, const Quaternionf* rotation)
{
    if (m_Actor == nullptr || !m_ActorInScene)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    KitPose target;
    // A target that is already pending is the starting point, so MovePosition followed by
    // MoveRotation before the same step keeps both. Starting from the current pose would lose the
    // first.
    if (!kit.GetKinematicTarget(*m_Actor, target))
        target = kit.GetGlobalPose(*m_Actor);
    if (position != nullptr)
        target.p = *position;
    if (rotation != nullptr)
        target.q = *rotation;
    kit.SetKinematicTarget(*m_Actor, target);
}

// A teleport: the actor's pose at once; a kinematic body's target too (it no longer follows its
// transform), another body's interpolation starts again.
void Rigidbody::Teleport(const Vector3f* position, const Quaternionf* rotation)
{
    if (m_Actor == nullptr)
        return;
    // The full pose is worked out before the branches, and the kinematic one also goes through
    // SetGlobalPose below.
    const KitPose pose = PoseWith(*m_Actor, position, rotation);
    if (m_IsKinematic)
    {
        SetKinematicTarget(position, rotation);
        m_PoseFlags &= ~1;
    }
    else
    {
        m_InterpolationInfo.reset = 1;
    }
    GetDynamicsSDK().SetGlobalPose(*m_Actor, pose, true);
}

// A move: a kinematic body's target for the next step; another body is placed there at once,
// its interpolation untouched.
void Rigidbody::MoveTo(const Vector3f* position, const Quaternionf* rotation)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        SetKinematicTarget(position, rotation);
        m_PoseFlags &= ~1;
        // Returning here keeps the kinematic body where it is; falling through would turn the move
        // into a teleport.
        return;
    }
    GetDynamicsSDK().SetGlobalPose(*m_Actor, PoseWith(*m_Actor, position, rotation), true);
}

bool Rigidbody::CheckUnitRotation(const Quaternionf& rotation) const
{
    // Also rejects NaN and infinity, so the rotation setters need no separate finite check.
    if (IsUnitRotation(rotation))
        return true;
    ErrorStringObject("Rotation quaternions must be unit length.", GetInstanceID());
    return false;
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (AcceptFiniteValue(position, "Rigidbody.position", GetInstanceID()))
        Teleport(&position, nullptr);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (CheckUnitRotation(rotation))
        Teleport(nullptr, &rotation);
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (AcceptFiniteValue(position, "Rigidbody.MovePosition", GetInstanceID()))
        MoveTo(&position, nullptr);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (CheckUnitRotation(rotation))
        MoveTo(nullptr, &rotation);
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        GetDynamicsSDK().PutToSleep(*m_Actor);
}

void Rigidbody::SetDensity(float density)
{
    if (m_Actor != nullptr && AcceptFiniteValue(density, "Rigidbody.SetDensity", GetInstanceID()))
        GetDynamicsSDK().UpdateMassAndInertia(*m_Actor, density);
}

// The collision-matrix row of the body's layer; every layer but 2 for a layer out of the matrix.
uint32_t Rigidbody::SweepLayerMask() const
{
    const int layer = GetGameObject().GetLayer();
    // The range test guards the lookup, so the matrix is never asked for a layer outside it.
    return layer >= 0 && layer < PhysicsManager::kLayerCount ? GetPhysicsManager().GetLayerCollisionMask(layer) : 0xFFFFFFFBu;
}

bool Rigidbody::SweepTest(const Vector3f& direction, float maxDistance, RaycastHit& hit, int triggerInteraction)
{
    ProfilerAutoSample sample(&gSweepTestMarker);
    if (m_Actor == nullptr)
        return false;
    return GetPhysicsManager().GetQueries().SweepTest(*m_Actor, direction, maxDistance, hit, SweepLayerMask(), triggerInteraction);
}

const std::vector<RaycastHit>& Rigidbody::SweepTestAll(const Vector3f& direction, float maxDistance, int triggerInteraction)
{
    ProfilerAutoSample sample(&gSweepTestAllMarker);
    // Static because the function returns a reference; a local vector would be gone by the time
    // the caller read it.
    static const std::vector<RaycastHit> kNone;
    if (m_Actor == nullptr)
        return kNone;
    return GetPhysicsManager().GetQueries().SweepTestAll(*m_Actor, direction, maxDistance, SweepLayerMask(), triggerInteraction);
}

// The Bullet kit's joints. A fixed joint is a btFixedConstraint; a revolute joint a
// btHingeConstraint, whose axis (its frames' z axis) is the kit's x axis, whose limit has no
// restitution or bounce threshold, whose motor takes an impulse (the force limit times the step)
// and whose free spin is ours: the motor is off for a step in which the joint already turns past
// the drive velocity. A D6 joint is a btGeneric6DofSpring2Constraint: per-axis lower and upper
// limits (free axes have lower above upper, locked ones equal limits), the swing cone as the two
// per-axis limits of y and z, the linear limit as the same distance on each limited axis, drives
// as springs towards the drive position (angles as XYZ Euler angles) plus motors towards the drive
// velocity, the slerp drive as springs on all three angular axes (used while it has a stiffness
// or damping). Drives have no force limit. Limits keep their restitution as Bullet's bounce; their
// stiffness, damping and contact distance, the projection tolerances, the preprocessing flag and
// the minimum response threshold are only stored. Breaking is ours: after each step the force and
// torque of the joint's feedback (Bullet's impulses divided by the step) are tested against the
// thresholds; a broken joint leaves the world and is reported once.
//
// A distance joint is a constraint of ours on the distance of its two anchors: past the maximum
// (or short of the minimum) it adds one row along the line between them that brings the distance
// back to the limit, pulling only (or pushing only); the tolerance is only stored. With its spring
// enabled the limits pull as a damped spring instead, a force applied before each step (its
// stiffness and damping bounded by what the step can integrate for the two bodies' reduced mass),
// reported as the joint's force.

#include "External/PhysX/BulletKitState.h"

#include <algorithm>
#include <cmath>

namespace
{
// The hinge's frame from the kit's: its z axis along the kit's x axis.
const btTransform kHingeFrame(btQuaternion(btVector3(0.0f, 1.0f, 0.0f), SIMD_HALF_PI));

// The body a joint slot binds, and the slot's frame in that body's space: the world and static
// actors are Bullet's fixed body, whose space is the world's.
btRigidBody& SlotBody(KitActor* handle, const KitPose& frame, btTransform& out)
{
    if (handle == nullptr)
    {
        out = ToBullet(frame);
        return btTypedConstraint::getFixedBody();
    }
    const BulletActor& actor = Of(*handle);
    if (!actor.dynamic)
    {
        out = ToBullet(ComposeKitPoses(ActorPose(actor), frame));
        return btTypedConstraint::getFixedBody();
    }
    out = ToBullet(ComposeKitPoses(InverseMassFrame(actor), frame));
    return *actor.body;
}

void Unlist(BulletJoint& joint, KitActor* handle)
{
    if (handle == nullptr)
        return;
    std::vector<BulletJoint*>& joints = Of(*handle).joints;
    joints.erase(std::remove(joints.begin(), joints.end(), &joint), joints.end());
}

bool IsWorldSide(KitActor* handle)
{
    return handle == nullptr || !Of(*handle).dynamic;
}

// The distance between two anchors kept within limits by one row of the solver.
class DistanceConstraint : public btTypedConstraint
{
public:
    DistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB)
        : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, a, b), m_PivotA(pivotA), m_PivotB(pivotB)
    {
    }

    void SetPivots(const btVector3& pivotA, const btVector3& pivotB)
    {
        m_PivotA = pivotA;
        m_PivotB = pivotB;
    }
    void SetValues(const KitJointValues& values)    { m_Values = values; }

    // The anchors' world positions and the limit the distance is past (false: within the limits).
    bool Limit(btVector3& anchorA, btVector3& anchorB, btScalar& bound) const
    {
        anchorA = m_rbA.getCenterOfMassTransform() * m_PivotA;
        anchorB = m_rbB.getCenterOfMassTransform() * m_PivotB;
        const btScalar distance = (anchorB - anchorA).length();
        const KitJointValues& v = m_Values;
        if ((v.distanceFlags & kKitDistanceMaxEnabled) != 0 && distance > v.maxDistance)
            bound = v.maxDistance;
        else if ((v.distanceFlags & kKitDistanceMinEnabled) != 0 && distance < v.minDistance)
            bound = v.minDistance;
        else
            return false;
        return distance > 1e-6f;
    }

    bool Springy() const                            { return (m_Values.distanceFlags & kKitDistanceSpringEnabled) != 0; }

    void getInfo1(btConstraintInfo1* info) override
    {
        btVector3 a, b;
        btScalar bound;
        const bool active = !Springy() && Limit(a, b, bound);
        info->m_numConstraintRows = active ? 1 : 0;
        info->nub = active ? 5 : 6;
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        btVector3 anchorA, anchorB;
        btScalar bound = 0.0f;
        if (!Limit(anchorA, anchorB, bound))
            return;
        const btVector3 line = anchorB - anchorA;
        const btScalar distance = line.length();
        const btVector3 n = line / distance;
        const btVector3 rA = anchorA - m_rbA.getCenterOfMassPosition();
        const btVector3 rB = anchorB - m_rbB.getCenterOfMassPosition();
        const btVector3 angularA = rA.cross(n), angularB = rB.cross(n);
        for (int i = 0; i < 3; ++i)
        {
            info->m_J1linearAxis[i] = n[i];
            info->m_J1angularAxis[i] = angularA[i];
            info->m_J2linearAxis[i] = -n[i];
            info->m_J2angularAxis[i] = -angularB[i];
        }
        // A positive impulse pulls the two together: only that past the maximum, only the
        // opposite short of the minimum.
        info->m_constraintError[0] = info->fps * info->erp * (distance - bound);
        info->m_lowerLimit[0] = distance > bound ? 0.0f : -SIMD_INFINITY;
        info->m_upperLimit[0] = distance > bound ? SIMD_INFINITY : 0.0f;
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override      { return 0.0f; }

private:
    btVector3 m_PivotA, m_PivotB;
    KitJointValues m_Values;
};

// The per-axis limits of a D6 joint's motion: lower above upper frees the axis.
void SetAxisLimit(btGeneric6DofSpring2Constraint& d6, int axis, uint8_t motion, btScalar lower, btScalar upper)
{
    if (motion == kKitD6Locked)
        d6.setLimit(axis, 0.0f, 0.0f);
    else if (motion == kKitD6Limited)
        d6.setLimit(axis, lower, upper);
    else
        d6.setLimit(axis, 1.0f, -1.0f);
}

// The drive of one axis: a spring towards target, a motor towards velocity.
void SetAxisDrive(btGeneric6DofSpring2Constraint& d6, int axis, const KitJointDrive& drive, btScalar target, btScalar velocity)
{
    const bool spring = drive.stiffness > 0.0f || drive.damping > 0.0f;
    d6.enableSpring(axis, spring);
    if (spring)
    {
        d6.setStiffness(axis, drive.stiffness);
        d6.setDamping(axis, drive.damping);
        d6.setEquilibriumPoint(axis, target);
    }
    const bool motor = drive.damping > 0.0f && velocity != 0.0f;
    d6.enableMotor(axis, motor);
    if (motor)
    {
        d6.setTargetVelocity(axis, velocity);
        d6.setMaxMotorForce(axis, drive.forceLimit);
    }
}

void ApplyD6(btGeneric6DofSpring2Constraint& d6, const KitJointValues& v)
{
    const btScalar linear = v.linearLimit.value;
    for (int axis = 0; axis < 3; ++axis)
    {
        SetAxisLimit(d6, axis, v.motion[axis], -linear, linear);
        d6.setBounce(axis, v.linearLimit.restitution);
    }
    // Bullet reads its angles from the transposed relative basis: a turn of actor 1 by +a about an
    // axis is -a to it, so angle limits, targets and speeds change sign on their way.
    SetAxisLimit(d6, 3, v.motion[kKitD6Twist], -v.twistLimit.upper, -v.twistLimit.lower);
    SetAxisLimit(d6, 4, v.motion[kKitD6Swing1], -v.swingLimit.yAngle, v.swingLimit.yAngle);
    SetAxisLimit(d6, 5, v.motion[kKitD6Swing2], -v.swingLimit.zAngle, v.swingLimit.zAngle);
    d6.setBounce(3, v.twistLimit.restitution);
    d6.setBounce(4, v.swingLimit.restitution);
    d6.setBounce(5, v.swingLimit.restitution);
    for (int axis = 0; axis < 3; ++axis)
        SetAxisDrive(d6, axis, v.drives[axis], v.drivePosition.p[axis], v.driveLinearVelocity[axis]);
    // The target rotation as the constraint's own XYZ angles, read as it reads its own.
    const btMatrix3x3 basis(btQuaternion(v.drivePosition.q.x, v.drivePosition.q.y, v.drivePosition.q.z, v.drivePosition.q.w));
    const btScalar angles[3] = {std::atan2(-basis[2][1], basis[2][2]), std::asin(btClamped(basis[2][0], btScalar(-1.0f), btScalar(1.0f))),
                                std::atan2(-basis[1][0], basis[0][0])};
    const KitJointDrive& slerp = v.drives[kKitD6DriveSlerp];
    const bool useSlerp = slerp.stiffness > 0.0f || slerp.damping > 0.0f;
    const KitJointDrive& twist = useSlerp ? slerp : v.drives[kKitD6DriveTwist];
    const KitJointDrive& swing = useSlerp ? slerp : v.drives[kKitD6DriveSwing];
    SetAxisDrive(d6, 3, twist, angles[0], -v.driveAngularVelocity.x);
    SetAxisDrive(d6, 4, swing, angles[1], -v.driveAngularVelocity.y);
    SetAxisDrive(d6, 5, swing, angles[2], -v.driveAngularVelocity.z);
}
}

// ---- The state's joint work -----------------------------------------------------------------

void BulletPhysicsKit::State::BuildJoint(BulletJoint& joint)
{
    if (joint.constraint != nullptr)
    {
        if (joint.inWorld)
            world.removeConstraint(joint.constraint.get());
        joint.inWorld = false;
        joint.constraint.reset();
    }
    const KitJointValues& v = joint.values;
    if (joint.released || (v.constraintFlags & kKitConstraintBroken) != 0)
        return;
    btTransform frameA, frameB;
    btRigidBody& a = SlotBody(v.actors[0], v.frames[0], frameA);
    btRigidBody& b = SlotBody(v.actors[1], v.frames[1], frameB);
    if (&a == &b)
        return;                                      // nothing to bind
    switch (v.type)
    {
        case kKitJointFixed:
            joint.constraint.reset(new btFixedConstraint(a, b, frameA, frameB));
            break;
        case kKitJointRevolute:
            joint.constraint.reset(new btHingeConstraint(a, b, frameA * kHingeFrame, frameB * kHingeFrame));
            break;
        case kKitJointD6:
            joint.constraint.reset(new btGeneric6DofSpring2Constraint(a, b, frameA, frameB, RO_XYZ));
            break;
        case kKitJointDistance:
            joint.constraint.reset(new DistanceConstraint(a, b, frameA.getOrigin(), frameB.getOrigin()));
            break;
        default:
            return;
    }
    joint.constraint->setJointFeedback(&joint.feedback);
    joint.constraint->enableFeedback(true);
    ApplyJoint(joint);
    PlaceJoint(joint);
}

void BulletPhysicsKit::State::ApplyJoint(BulletJoint& joint)
{
    if (joint.constraint == nullptr)
        return;
    const KitJointValues& v = joint.values;
    if (v.type == kKitJointRevolute)
    {
        // Bullet's hinge angle is the kit's negated.
        btHingeConstraint& hinge = static_cast<btHingeConstraint&>(*joint.constraint);
        if ((v.revoluteFlags & kKitRevoluteLimitEnabled) != 0)
            hinge.setLimit(-v.limit.upper, -v.limit.lower);
        else
            hinge.setLimit(1.0f, -1.0f);
        hinge.enableMotor((v.revoluteFlags & kKitRevoluteDriveEnabled) != 0);
        hinge.setMotorTargetVelocity(-v.driveVelocity);
    }
    else if (v.type == kKitJointD6)
    {
        ApplyD6(static_cast<btGeneric6DofSpring2Constraint&>(*joint.constraint), v);
    }
    else if (v.type == kKitJointDistance)
    {
        static_cast<DistanceConstraint&>(*joint.constraint).SetValues(v);
    }
}

void BulletPhysicsKit::State::ApplyJointFrames(BulletJoint& joint)
{
    if (joint.constraint == nullptr)
        return;
    const KitJointValues& v = joint.values;
    btTransform frameA, frameB;
    SlotBody(v.actors[0], v.frames[0], frameA);
    SlotBody(v.actors[1], v.frames[1], frameB);
    if (v.type == kKitJointRevolute)
        static_cast<btHingeConstraint&>(*joint.constraint).setFrames(frameA * kHingeFrame, frameB * kHingeFrame);
    else if (v.type == kKitJointDistance)
        static_cast<DistanceConstraint&>(*joint.constraint).SetPivots(frameA.getOrigin(), frameB.getOrigin());
    else
        static_cast<btGeneric6DofSpring2Constraint&>(*joint.constraint).setFrames(frameA, frameB);
}

void BulletPhysicsKit::State::PlaceJoint(BulletJoint& joint)
{
    bool wanted = joint.constraint != nullptr;
    for (KitActor* actor : joint.values.actors)
        wanted = wanted && (actor == nullptr || Of(*actor).inScene);
    const bool collide = (joint.values.constraintFlags & kKitConstraintCollisionEnabled) != 0;
    // Bullet fixes the collision between the two bodies when the constraint is added. A joint
    // with a world side binds Bullet's fixed body, which is in no world and meets nothing: its
    // collision stays as it is, so that the fixed body does not collect the constraints of
    // every such joint, searched on each add and removal.
    if (joint.inWorld && (!wanted || collide != joint.addedWithCollision))
    {
        world.removeConstraint(joint.constraint.get());
        joint.inWorld = false;
    }
    if (wanted && !joint.inWorld)
    {
        const bool worldSide = IsWorldSide(joint.values.actors[0]) || IsWorldSide(joint.values.actors[1]);
        world.addConstraint(joint.constraint.get(), !collide && !worldSide);
        joint.inWorld = true;
        joint.addedWithCollision = collide;
    }
}

void BulletPhysicsKit::State::PlaceJointsOf(BulletActor& actor)
{
    for (BulletJoint* joint : actor.joints)
        PlaceJoint(*joint);
}

void BulletPhysicsKit::State::UnbindJointsOf(BulletActor& actor)
{
    std::vector<BulletJoint*> bound;
    bound.swap(actor.joints);
    KitActor* handle = HandleOf(actor);
    for (BulletJoint* joint : bound)
    {
        for (int slot = 0; slot < 2; ++slot)
        {
            if (joint->values.actors[slot] == handle)
                joint->values.actors[slot] = nullptr;
            else
                Unlist(*joint, joint->values.actors[slot]);
        }
        // Unbound until its actors are set again: it binds neither the other actor nor the world.
        joint->values.actors[0] = joint->values.actors[1] = nullptr;
        BuildJoint(*joint);
    }
}

void BulletPhysicsKit::State::DriveJoints()
{
    const btScalar dt = simulateTask.dt;
    for (BulletJoint& joint : joints)
    {
        const KitJointValues& v = joint.values;
        if (joint.inWorld && v.type == kKitJointDistance)
            DriveDistanceJoint(joint);
        if (!joint.inWorld || v.type != kKitJointRevolute || (v.revoluteFlags & kKitRevoluteDriveEnabled) == 0)
            continue;
        btHingeConstraint& hinge = static_cast<btHingeConstraint&>(*joint.constraint);
        bool on = true;
        if ((v.revoluteFlags & kKitRevoluteDriveFreeSpin) != 0)
        {
            // Actor 1's turn against actor 0 about the axis: already past the drive, it coasts.
            const btVector3 axis = hinge.getRigidBodyA().getWorldTransform().getBasis() * hinge.getAFrame().getBasis().getColumn(2);
            const btScalar speed = (hinge.getRigidBodyB().getAngularVelocity() - hinge.getRigidBodyA().getAngularVelocity()).dot(axis);
            on = v.driveVelocity >= 0.0f ? speed < v.driveVelocity : speed > v.driveVelocity;
        }
        hinge.enableMotor(on);
        hinge.setMaxMotorImpulse(v.driveForceLimit * dt);
    }
}

void BulletPhysicsKit::State::DriveDistanceJoint(BulletJoint& joint)
{
    joint.springForce = Vector3f(0.0f, 0.0f, 0.0f);
    DistanceConstraint& constraint = static_cast<DistanceConstraint&>(*joint.constraint);
    btVector3 anchorA, anchorB;
    btScalar bound = 0.0f;
    const btScalar dt = simulateTask.dt;
    if (!constraint.Springy() || !constraint.Limit(anchorA, anchorB, bound) || !(dt > 0.0f))
        return;
    btRigidBody& a = constraint.getRigidBodyA();
    btRigidBody& b = constraint.getRigidBodyB();
    const btScalar inverseMass = a.getInvMass() + b.getInvMass();
    if (!(inverseMass > 0.0f))
        return;
    const btScalar mass = 1.0f / inverseMass;
    const btVector3 line = anchorB - anchorA;
    const btScalar distance = line.length();
    const btVector3 n = line / distance;
    const btVector3 rA = anchorA - a.getCenterOfMassPosition();
    const btVector3 rB = anchorB - b.getCenterOfMassPosition();
    const btScalar speed = (b.getVelocityInLocalPoint(rB) - a.getVelocityInLocalPoint(rA)).dot(n);
    const btScalar stiffness = std::min(joint.values.distanceStiffness, mass / (dt * dt));
    const btScalar damping = std::min(joint.values.distanceDamping, mass / dt);
    // Actor 0 is pulled towards actor 1 when stretched, pushed away when compressed.
    const btVector3 force = n * (stiffness * (distance - bound) + damping * speed);
    a.activate(true);
    b.activate(true);
    a.applyForce(force, rA);
    b.applyForce(-force, rB);
    joint.springForce = FromBullet(force);
}

void BulletPhysicsKit::State::BreakJoints(float dt)
{
    if (!(dt > 0.0f))
        return;
    for (BulletJoint& joint : joints)
    {
        KitJointValues& v = joint.values;
        if (!joint.inWorld || (v.breakForce >= FLT_MAX && v.breakTorque >= FLT_MAX))
            continue;
        Vector3f force, torque;
        ReadJointFeedback(joint, force, torque);
        if (!(Magnitude(force) > v.breakForce) && !(Magnitude(torque) > v.breakTorque))
            continue;
        v.constraintFlags |= kKitConstraintBroken;
        world.removeConstraint(joint.constraint.get());
        joint.inWorld = false;
        breakReports.push_back(reinterpret_cast<KitJoint*>(&joint));
    }
}

void ReadJointFeedback(const BulletJoint& joint, Vector3f& force, Vector3f& torque)
{
    // Bullet divides the solver's impulses by the step; actor 0's side unless it is the world.
    const bool second = IsWorldSide(joint.values.actors[0]) && !IsWorldSide(joint.values.actors[1]);
    force = FromBullet(second ? joint.feedback.m_appliedForceBodyB : joint.feedback.m_appliedForceBodyA);
    force += second ? -joint.springForce : joint.springForce;
    torque = FromBullet(second ? joint.feedback.m_appliedTorqueBodyB : joint.feedback.m_appliedTorqueBodyA);
}

// ---- The kit's joint calls ------------------------------------------------------------------

KitJoint* BulletPhysicsKit::CreateJoint(KitJointType type, KitActor* actor0, const KitPose& frame0, KitActor* actor1, const KitPose& frame1)
{
    State& state = *m_State;
    BulletJoint* joint;
    if (state.freeJoints.empty())
    {
        state.joints.emplace_back();
        joint = &state.joints.back();
    }
    else
    {
        joint = state.freeJoints.back();
        state.freeJoints.pop_back();
    }
    joint->values.type = type;
    joint->values.frames[0] = frame0;
    joint->values.frames[1] = frame1;
    KitJoint* handle = reinterpret_cast<KitJoint*>(joint);
    SetJointActors(*handle, actor0, actor1);
    return handle;
}

void BulletPhysicsKit::ReleaseJoint(KitJoint& handle)
{
    BulletJoint& joint = Of(handle);
    Unlist(joint, joint.values.actors[0]);
    Unlist(joint, joint.values.actors[1]);
    joint.released = true;
    m_State->BuildJoint(joint);
    joint.~BulletJoint();
    new (&joint) BulletJoint();
    m_State->freeJoints.push_back(&joint);
}

const KitJointValues& BulletPhysicsKit::GetJointValues(const KitJoint& joint) const
{
    return Of(joint).values;
}

void BulletPhysicsKit::SetJointActors(KitJoint& handle, KitActor* actor0, KitActor* actor1)
{
    BulletJoint& joint = Of(handle);
    Unlist(joint, joint.values.actors[0]);
    Unlist(joint, joint.values.actors[1]);
    joint.values.actors[0] = actor0;
    joint.values.actors[1] = actor1;
    for (KitActor* actor : {actor0, actor1})
    {
        if (actor != nullptr)
            Of(*actor).joints.push_back(&joint);
    }
    m_State->BuildJoint(joint);
}

void BulletPhysicsKit::SetJointLocalPose(KitJoint& handle, int actor, const KitPose& frame)
{
    Of(handle).values.frames[actor != 0 ? 1 : 0] = frame;
    m_State->ApplyJointFrames(Of(handle));
}

void BulletPhysicsKit::SetBreakForce(KitJoint& handle, float force, float torque)
{
    Of(handle).values.breakForce = force;
    Of(handle).values.breakTorque = torque;
}

void BulletPhysicsKit::SetConstraintFlag(KitJoint& handle, KitConstraintFlag flag, bool on)
{
    BulletJoint& joint = Of(handle);
    uint32_t& flags = joint.values.constraintFlags;
    flags = on ? (flags | uint32_t(flag)) : (flags & ~uint32_t(flag));
    if (flag == kKitConstraintCollisionEnabled)
        m_State->PlaceJoint(joint);
}

void BulletPhysicsKit::SetMinResponseThreshold(KitJoint& joint, float threshold) { Of(joint).values.minResponseThreshold = threshold; }
void BulletPhysicsKit::SetJointUserData(KitJoint& joint, void* data)             { Of(joint).values.userData = data; }

void BulletPhysicsKit::GetConstraintForce(const KitJoint& joint, Vector3f& force, Vector3f& torque) const
{
    ReadJointFeedback(Of(joint), force, torque);
}

// Each setter stores its value and hands the joint's values to its constraint again.
#define BULLET_JOINT_SETTER(Name, Argument, Store)                                   \
    void BulletPhysicsKit::Name(KitJoint& handle, Argument)                          \
    {                                                                                \
        KitJointValues& values = Of(handle).values;                                  \
        Store;                                                                       \
        m_State->ApplyJoint(Of(handle));                                             \
    }

BULLET_JOINT_SETTER(SetRevoluteLimit, const KitJointLimitPair& limit, values.limit = limit)
BULLET_JOINT_SETTER(SetRevoluteDriveVelocity, float velocity, values.driveVelocity = velocity)
BULLET_JOINT_SETTER(SetRevoluteDriveForceLimit, float limit, values.driveForceLimit = limit)
BULLET_JOINT_SETTER(SetTwistLimit, const KitJointLimitPair& limit, values.twistLimit = limit)
BULLET_JOINT_SETTER(SetSwingLimit, const KitJointLimitCone& limit, values.swingLimit = limit)
BULLET_JOINT_SETTER(SetLinearLimit, const KitJointLinearLimit& limit, values.linearLimit = limit)
BULLET_JOINT_SETTER(SetDrivePosition, const KitPose& pose, values.drivePosition = pose)
BULLET_JOINT_SETTER(SetProjectionLinearTolerance, float tolerance, values.projectionLinearTolerance = tolerance)
BULLET_JOINT_SETTER(SetProjectionAngularTolerance, float tolerance, values.projectionAngularTolerance = tolerance)
BULLET_JOINT_SETTER(SetDistanceJointStiffness, float stiffness, values.distanceStiffness = stiffness)
BULLET_JOINT_SETTER(SetDistanceJointDamping, float damping, values.distanceDamping = damping)
BULLET_JOINT_SETTER(SetDistanceJointTolerance, float tolerance, values.distanceTolerance = tolerance)
BULLET_JOINT_SETTER(SetDistanceJointMinDistance, float distance, values.minDistance = distance)
BULLET_JOINT_SETTER(SetDistanceJointMaxDistance, float distance, values.maxDistance = distance)
BULLET_JOINT_SETTER(SetDistanceJointFlags, uint32_t flags, values.distanceFlags = flags)
#undef BULLET_JOINT_SETTER

void BulletPhysicsKit::SetRevoluteFlag(KitJoint& handle, KitRevoluteFlag flag, bool on)
{
    uint32_t& flags = Of(handle).values.revoluteFlags;
    flags = on ? (flags | uint32_t(flag)) : (flags & ~uint32_t(flag));
    m_State->ApplyJoint(Of(handle));
}

void BulletPhysicsKit::SetD6Motion(KitJoint& handle, KitD6Axis axis, KitD6Motion motion)
{
    Of(handle).values.motion[axis] = uint8_t(motion);
    m_State->ApplyJoint(Of(handle));
}

void BulletPhysicsKit::SetD6Drive(KitJoint& handle, KitD6Drive drive, const KitJointDrive& value)
{
    Of(handle).values.drives[drive] = value;
    m_State->ApplyJoint(Of(handle));
}

void BulletPhysicsKit::SetD6DriveVelocity(KitJoint& handle, const Vector3f& linear, const Vector3f& angular)
{
    Of(handle).values.driveLinearVelocity = linear;
    Of(handle).values.driveAngularVelocity = angular;
    m_State->ApplyJoint(Of(handle));
}

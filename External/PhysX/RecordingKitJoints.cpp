// The recording kit's joints: plain records of their values, every change logged.

#include "External/PhysX/RecordingKitText.h"
#include "External/PhysX/RecordingPhysicsKit.h"

#include <algorithm>

using namespace RecordingKitText;

namespace
{
// There is no default case, so a compiler can warn when a new enumerator is left out. Other values
// fall through to "joint".
const char* TypeText(KitJointType type)
{
    switch (type)
    {
        case kKitJointFixed: return "fixed";
        case kKitJointRevolute: return "revolute";
        case kKitJointD6: return "d6";
        case kKitJointDistance: return "distance";
    }
    return "joint";
}

// A null actor is legal in a joint: that side is then fixed to the world, and the log says so.
std::string ActorText(KitActor* actor)
{
    return actor != nullptr ? Format("actor#%d", RecordingPhysicsKit::Of(*actor).id) : std::string("world");
}

// The handle is the address of the kit's own Joint record, so it must come from CreateJoint.
std::string JointText(const KitJoint& joint)
{
    return Format("joint#%d", reinterpret_cast<const RecordingPhysicsKit::Joint&>(joint).id);
}
}

// The part that every kind of limit shares. The revolute, twist, swing and linear setters append
// it to their own values, which is why their formats end in a space.
std::string DescribeKitJointLimit(const KitJointLimitParameters& limit)
{
    return Format("restitution %.9g bounce %.9g stiffness %.9g damping %.9g contact %.9g", limit.restitution, limit.bounceThreshold,
                  limit.stiffness, limit.damping, limit.contactDistance);
}

// A broken joint still counts as live, since FetchResults only sets a flag on it; ReleaseJoint is
// what takes it out of the count.
int RecordingPhysicsKit::LiveJointCount() const
{
    return int(std::count_if(m_Joints.begin(), m_Joints.end(), [](const Joint& joint) { return !joint.released; }));
}

KitJoint* RecordingPhysicsKit::CreateJoint(KitJointType type, KitActor* actor0, const KitPose& frame0, KitActor* actor1, const KitPose& frame1)
{
    // The text is made before the refusal test so that both outcomes begin alike, and a refused
    // joint still shows which actors and frames were asked for.
    const std::string call = Format("CreateJoint %s %s %s %s %s", TypeText(type), ActorText(actor0).c_str(), DescribePose(frame0).c_str(),
                                    ActorText(actor1).c_str(), DescribePose(frame1).c_str());
    if ((m_Refusals & kRefuseJoint) != 0)
    {
        Log(call + " -> refused");
        return nullptr;
    }
    m_Joints.emplace_back();
    // The address of this record becomes the handle, so records must stay where they are for as
    // long as handles are in use.
    Joint& joint = m_Joints.back();
    // Counted after the insertion, so the first joint is joint#1. A refused call adds no record
    // and uses up no number.
    joint.id = int(m_Joints.size());
    joint.values.type = type;
    joint.values.actors[0] = actor0;
    joint.values.actors[1] = actor1;
    joint.values.frames[0] = frame0;
    joint.values.frames[1] = frame1;
    Log(call + Format(" -> joint#%d", joint.id));
    return reinterpret_cast<KitJoint*>(&joint);
}

// The record is marked and kept, so its values can still be read through the handle after the
// release.
void RecordingPhysicsKit::ReleaseJoint(KitJoint& joint)
{
    Of(joint).released = true;
    Log("ReleaseJoint " + JointText(joint));
}

// Returns a reference into the record, so a caller that holds on to it sees the changes of later
// setters.
const KitJointValues& RecordingPhysicsKit::GetJointValues(const KitJoint& joint) const
{
    return Of(joint).values;
}

// Replaces both actors together, null meaning the world, and leaves the two local frames as they
// were.
void RecordingPhysicsKit::SetJointActors(KitJoint& joint, KitActor* actor0, KitActor* actor1)
{
    Of(joint).values.actors[0] = actor0;
    Of(joint).values.actors[1] = actor1;
    Log("SetJointActors " + JointText(joint) + " " + ActorText(actor0) + " " + ActorText(actor1));
}

void RecordingPhysicsKit::SetJointLocalPose(KitJoint& joint, int actor, const KitPose& frame)
{
    // Any nonzero number selects the second frame, but the log shows the number as passed: 2
    // writes frames[1] and is logged as 2.
    Of(joint).values.frames[actor != 0 ? 1 : 0] = frame;
    Log(Format("SetJointLocalPose %s %d %s", JointText(joint).c_str(), actor, DescribePose(frame).c_str()));
}

// Stores the two thresholds without comparing them with anything. A joint breaks only when it is
// listed in reportedBreaks for FetchResults.
void RecordingPhysicsKit::SetBreakForce(KitJoint& joint, float force, float torque)
{
    Of(joint).values.breakForce = force;
    Of(joint).values.breakTorque = torque;
    Log(Format("SetBreakForce %s %.9g %.9g", JointText(joint).c_str(), force, torque));
}

void RecordingPhysicsKit::SetConstraintFlag(KitJoint& joint, KitConstraintFlag flag, bool on)
{
    uint32_t& flags = Of(joint).values.constraintFlags;
    // Sets or clears the flag's bits and keeps the others: clearing 0x4 in 0x5 leaves 0x1.
    // FetchResults records a break in this same word, so the other bits must survive.
    flags = on ? (flags | uint32_t(flag)) : (flags & ~uint32_t(flag));
    Log(Format("SetConstraintFlag %s 0x%x %d", JointText(joint).c_str(), unsigned(flag), int(on)));
}

void RecordingPhysicsKit::SetMinResponseThreshold(KitJoint& joint, float threshold)
{
    Of(joint).values.minResponseThreshold = threshold;
    Log(Format("SetMinResponseThreshold %s %.9g", JointText(joint).c_str(), threshold));
}

// Unlike the setters around it, this one leaves no log entry.
void RecordingPhysicsKit::SetJointUserData(KitJoint& joint, void* data)
{
    Of(joint).values.userData = data;
}

// Hands out the force and torque held in the record; neither is worked out from the joint's limits
// or drives.
void RecordingPhysicsKit::GetConstraintForce(const KitJoint& joint, Vector3f& force, Vector3f& torque) const
{
    force = Of(joint).force;
    torque = Of(joint).torque;
}

// The limit is stored as given: upper and lower are neither ordered nor clamped.
void RecordingPhysicsKit::SetRevoluteLimit(KitJoint& joint, const KitJointLimitPair& limit)
{
    Of(joint).values.limit = limit;
    Log(Format("SetRevoluteLimit %s upper %.9g lower %.9g ", JointText(joint).c_str(), limit.upper, limit.lower) + DescribeKitJointLimit(limit));
}

void RecordingPhysicsKit::SetRevoluteFlag(KitJoint& joint, KitRevoluteFlag flag, bool on)
{
    // The same set-or-clear step as for constraint flags, on a word of its own. The flag is logged
    // in decimal here and in hexadecimal there.
    uint32_t& flags = Of(joint).values.revoluteFlags;
    flags = on ? (flags | uint32_t(flag)) : (flags & ~uint32_t(flag));
    Log(Format("SetRevoluteFlag %s %d %d", JointText(joint).c_str(), int(flag), int(on)));
}

void RecordingPhysicsKit::SetRevoluteDriveVelocity(KitJoint& joint, float velocity)
{
    Of(joint).values.driveVelocity = velocity;
    Log(Format("SetRevoluteDriveVelocity %s %.9g", JointText(joint).c_str(), velocity));
}

void RecordingPhysicsKit::SetRevoluteDriveForceLimit(KitJoint& joint, float limit)
{
    Of(joint).values.driveForceLimit = limit;
    Log(Format("SetRevoluteDriveForceLimit %s %.9g", JointText(joint).c_str(), limit));
}

void RecordingPhysicsKit::SetD6Motion(KitJoint& joint, KitD6Axis axis, KitD6Motion motion)
{
    // The axis is used directly as the index, with no range check, so it must be a real axis. The
    // motion is stored in a single byte, while the log prints the value as passed.
    Of(joint).values.motion[axis] = uint8_t(motion);
    Log(Format("SetD6Motion %s %d %d", JointText(joint).c_str(), int(axis), int(motion)));
}

void RecordingPhysicsKit::SetTwistLimit(KitJoint& joint, const KitJointLimitPair& limit)
{
    Of(joint).values.twistLimit = limit;
    Log(Format("SetTwistLimit %s upper %.9g lower %.9g ", JointText(joint).c_str(), limit.upper, limit.lower) + DescribeKitJointLimit(limit));
}

// A cone has one angle for each swing axis, so the log names y and z where the pair limits have
// upper and lower.
void RecordingPhysicsKit::SetSwingLimit(KitJoint& joint, const KitJointLimitCone& limit)
{
    Of(joint).values.swingLimit = limit;
    Log(Format("SetSwingLimit %s y %.9g z %.9g ", JointText(joint).c_str(), limit.yAngle, limit.zAngle) + DescribeKitJointLimit(limit));
}

void RecordingPhysicsKit::SetLinearLimit(KitJoint& joint, const KitJointLinearLimit& limit)
{
    Of(joint).values.linearLimit = limit;
    Log(Format("SetLinearLimit %s value %.9g ", JointText(joint).c_str(), limit.value) + DescribeKitJointLimit(limit));
}

void RecordingPhysicsKit::SetD6Drive(KitJoint& joint, KitD6Drive drive, const KitJointDrive& value)
{
    // Overwrites the whole drive in that slot, so a caller who wants to change one number must
    // pass the others too. The enumerator is the array index and must lie within it.
    Of(joint).values.drives[drive] = value;
    Log(Format("SetD6Drive %s %d stiffness %.9g damping %.9g force %.9g flags %u", JointText(joint).c_str(), int(drive), value.stiffness,
               value.damping, value.forceLimit, value.flags));
}

void RecordingPhysicsKit::SetDrivePosition(KitJoint& joint, const KitPose& pose)
{
    Of(joint).values.drivePosition = pose;
    // DescribePose prints six significant digits, so the stored pose can be finer than the logged
    // one.
    Log("SetDrivePosition " + JointText(joint) + " " + DescribePose(pose));
}

// Both velocities are replaced at once; there is no way here to keep one of them.
void RecordingPhysicsKit::SetD6DriveVelocity(KitJoint& joint, const Vector3f& linear, const Vector3f& angular)
{
    Of(joint).values.driveLinearVelocity = linear;
    Of(joint).values.driveAngularVelocity = angular;
    Log(Format("SetD6DriveVelocity %s (%.9g %.9g %.9g) (%.9g %.9g %.9g)", JointText(joint).c_str(), linear.x, linear.y, linear.z, angular.x,
               angular.y, angular.z));
}

void RecordingPhysicsKit::SetProjectionLinearTolerance(KitJoint& joint, float tolerance)
{
    Of(joint).values.projectionLinearTolerance = tolerance;
    Log(Format("SetProjectionLinearTolerance %s %.9g", JointText(joint).c_str(), tolerance));
}

void RecordingPhysicsKit::SetProjectionAngularTolerance(KitJoint& joint, float tolerance)
{
    Of(joint).values.projectionAngularTolerance = tolerance;
    Log(Format("SetProjectionAngularTolerance %s %.9g", JointText(joint).c_str(), tolerance));
}

// #Name puts the method's own name into the log, so the two can't drift apart. The neighbouring
// literals join into one format: stiffness 50 on the first joint logs "SetDistanceJointStiffness
// joint#1 50". FormatText has to suit Type, because the value passes through a variadic call.
#define RECORDING_DISTANCE_SETTER(Name, Field, Type, FormatText)                        \
    void RecordingPhysicsKit::Name(KitJoint& joint, Type value)                        \
    {                                                                                  \
        Of(joint).values.Field = value;                                                \
        Log(Format(#Name " %s " FormatText, JointText(joint).c_str(), value));         \
    }

// The flags setter in this group replaces the whole word instead of switching one bit. It prints
// upper-case hexadecimal, so 10 appears as 0xA, where SetConstraintFlag would write 0xa.
RECORDING_DISTANCE_SETTER(SetDistanceJointStiffness, distanceStiffness, float, "%.9g")
RECORDING_DISTANCE_SETTER(SetDistanceJointDamping, distanceDamping, float, "%.9g")
RECORDING_DISTANCE_SETTER(SetDistanceJointTolerance, distanceTolerance, float, "%.9g")
RECORDING_DISTANCE_SETTER(SetDistanceJointMinDistance, minDistance, float, "%.9g")
RECORDING_DISTANCE_SETTER(SetDistanceJointMaxDistance, maxDistance, float, "%.9g")
RECORDING_DISTANCE_SETTER(SetDistanceJointFlags, distanceFlags, uint32_t, "0x%X")
#undef RECORDING_DISTANCE_SETTER

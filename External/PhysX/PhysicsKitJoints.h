#pragma once

// The values of a kit joint: what binds two actors (or an actor and the world) at two local
// frames. Every joint has the same record; a kind reads the part it uses. Angles are radians, a
// joint's axis is its frames' x axis (the twist axis of a D6 joint; y and z are the two swing
// axes), and every value starts as the kit's own default.

#include "External/PhysX/PhysicsKit.h"

#include <cfloat>
#include <cstdint>

struct KitJoint;

enum KitJointType : int
{
    kKitJointRevolute = 0x101,
    kKitJointFixed = 0x103,
    kKitJointDistance = 0x104,
    kKitJointD6 = 0x105,
};

enum KitConstraintFlag : int
{
    kKitConstraintBroken = 0x1,
    kKitConstraintProjection = 0x6,                 // towards either actor
    kKitConstraintCollisionEnabled = 0x8,           // the two actors collide with each other
    kKitConstraintVisualization = 0x20,
    kKitConstraintDisablePreprocessing = 0x200,
};

enum KitRevoluteFlag : int
{
    kKitRevoluteLimitEnabled = 1,
    kKitRevoluteDriveEnabled = 2,
    kKitRevoluteDriveFreeSpin = 4,                  // the drive accelerates only, never brakes
};

enum KitDistanceJointFlag : int
{
    kKitDistanceMaxEnabled = 2,
    kKitDistanceMinEnabled = 4,
    kKitDistanceSpringEnabled = 8,                  // the limits pull as a spring, not rigidly
};

enum KitD6Axis : int { kKitD6X = 0, kKitD6Y, kKitD6Z, kKitD6Twist, kKitD6Swing1, kKitD6Swing2, kKitD6AxisCount };
enum KitD6Motion : int { kKitD6Locked = 0, kKitD6Limited = 1, kKitD6Free = 2 };
enum KitD6Drive : int { kKitD6DriveX = 0, kKitD6DriveY, kKitD6DriveZ, kKitD6DriveSwing, kKitD6DriveTwist, kKitD6DriveSlerp, kKitD6DriveCount };

// What every limit has: its bounce, its softness and the distance at which it starts acting.
struct KitJointLimitParameters
{
    float restitution = 0.0f;
    float bounceThreshold = 0.0f;                   // speed below which it does not bounce
    float stiffness = 0.0f;                         // 0: a hard limit
    float damping = 0.0f;
    float contactDistance = 0.0f;
};

// An angle range about one axis (revolute limit, D6 twist limit).
struct KitJointLimitPair : KitJointLimitParameters
{
    float upper = 1.5707964f;
    float lower = -1.5707964f;
};

// The swing cone: the largest angles about y and about z.
struct KitJointLimitCone : KitJointLimitParameters
{
    float yAngle = 1.5707964f;
    float zAngle = 1.5707964f;
};

// The largest distance of the limited linear axes from the frame's origin.
struct KitJointLinearLimit : KitJointLimitParameters
{
    float value = FLT_MAX;
};

struct KitJointDrive
{
    float stiffness = 0.0f;                         // towards the drive position
    float damping = 0.0f;                           // towards the drive velocity
    float forceLimit = FLT_MAX;
    uint32_t flags = 0;
};

struct KitJointValues
{
    KitJointType type = kKitJointFixed;
    KitActor* actors[2] = {nullptr, nullptr};       // null: the world
    KitPose   frames[2];                            // in each actor's space (the world's for null)
    float     breakForce = FLT_MAX;
    float     breakTorque = FLT_MAX;
    uint32_t  constraintFlags = 0;                  // KitConstraintFlag bits
    float     minResponseThreshold = 0.0f;
    void*     userData = nullptr;

    // Revolute joints.
    KitJointLimitPair limit;
    uint32_t  revoluteFlags = 0;                    // KitRevoluteFlag bits
    float     driveVelocity = 0.0f;                 // radians a second of actor 1 against actor 0
    float     driveForceLimit = FLT_MAX;

    // D6 joints.
    uint8_t   motion[kKitD6AxisCount] = {kKitD6Locked, kKitD6Locked, kKitD6Locked, kKitD6Locked, kKitD6Locked, kKitD6Locked};
    KitJointLimitPair twistLimit;
    KitJointLimitCone swingLimit;
    KitJointLinearLimit linearLimit;
    KitJointDrive drives[kKitD6DriveCount];
    KitPose   drivePosition;                        // actor 1's frame in actor 0's frame
    Vector3f  driveLinearVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f  driveAngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    float     projectionLinearTolerance = 1e10f;
    float     projectionAngularTolerance = 3.1415927f;

    // Distance joints: the distance of the two frames' origins kept between the two distances.
    float     distanceStiffness = 0.0f;
    float     distanceDamping = 0.0f;
    float     distanceTolerance = 0.025f;           // how far past a limit before it acts (stored by the Bullet kit)
    float     minDistance = 0.0f;
    float     maxDistance = 0.0f;
    uint32_t  distanceFlags = kKitDistanceMaxEnabled;   // KitDistanceJointFlag bits
};

#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitJoints.h"
#include "External/PhysX/PhysicsKitSimulation.h"
#include "External/PhysX/RecordingPhysicsKit.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace KitJointTests
{
const float kDegrees = 3.1415927f / 180.0f;

KitPose At(float x, float y, float z)
{
    KitPose pose;
    pose.p = Vector3f(x, y, z);
    return pose;
}

// A frame whose x axis is the world's z axis: a quarter turn about y, negative.
KitPose AboutZ(float x, float y, float z)
{
    KitPose pose = At(x, y, z);
    const float half = -0.25f * 3.1415927f;
    pose.q = Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
    return pose;
}

class Reports : public KitSimulationEvents
{
public:
    void OnContact(const KitContactPair*, int count) override { contacts += count; }
    void OnTrigger(const KitTriggerPair*, int) override {}
    void OnConstraintBreak(KitJoint* const* joints, int count) override { broken.insert(broken.end(), joints, joints + count); }
    int contacts = 0;
    std::vector<KitJoint*> broken;
};

class ContactsReported : public KitFilter
{
public:
    KitFilterResult Filter(uint32_t, const KitFilterData&, uint32_t, const KitFilterData&, uint32_t& pairFlags) override
    {
        pairFlags = kKitPairSolveContact | kKitPairDetectDiscrete | kKitPairNotifyTouchFound | kKitPairNotifyTouchPersists;
        return kKitFilterKeep;
    }
};

struct Scene
{
    BulletPhysicsKit kit;
    Reports reports;
    ContactsReported filter;
    Scene()
    {
        kit.SetSimulationEvents(*kit.GetScene(), &reports);
        kit.SetFilter(*kit.GetScene(), &filter);
        kit.SetGravity(*kit.GetScene(), Vector3f(0.0f, -9.81f, 0.0f));
    }
    // A 1 kg unit box at pose.
    KitActor* Box(const KitPose& pose)
    {
        KitActor* box = kit.CreateDynamicActor(pose);
        kit.CreateShape(*box, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *kit.GetDefaultMaterial(), kKitShapeSimulation | kKitShapeSceneQuery);
        kit.SetMassAndUpdateInertia(*box, 1.0f);
        kit.AddActor(*kit.GetScene(), *box);
        return box;
    }
    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            kit.Simulate(*kit.GetScene(), 0.02f, nullptr);
            ASSERT_TRUE(kit.FetchResults(*kit.GetScene()));
        }
    }
    // The box's turn about the world's z axis, degrees.
    float AngleAboutZ(KitActor* box) const
    {
        const Quaternionf q = kit.GetGlobalPose(*box).q;
        return 2.0f * std::atan2(q.z, q.w) / kDegrees;
    }
};

// A fixed joint to the world holds a 1 kg box against gravity with a force of m g = 9.81 upward.
TEST(BulletKitJoints, FixedJointToTheWorldHoldsTheBoxWithItsWeight)
{
    Scene scene;
    KitActor* box = scene.Box(At(0, 2, 0));
    KitJoint* joint = scene.kit.CreateJoint(kKitJointFixed, box, KitPose(), nullptr, At(0, 2, 0));
    ASSERT_NE(nullptr, joint);
    scene.Step(50);
    EXPECT_NEAR(2.0f, scene.kit.GetGlobalPose(*box).p.y, 0.01f);
    Vector3f force, torque;
    scene.kit.GetConstraintForce(*joint, force, torque);
    EXPECT_NEAR(9.81f, force.y, 0.2f);
    EXPECT_NEAR(0.0f, Magnitude(torque), 0.2f);
}

// Two boxes 2 m apart, fixed together, one pushed sideways and spun: their offset stays 2 m
// along x in the first box's frame.
TEST(BulletKitJoints, FixedJointKeepsTheRelativePoseOfTwoBodies)
{
    Scene scene;
    scene.kit.SetGravity(*scene.kit.GetScene(), Vector3f(0.0f, 0.0f, 0.0f));
    KitActor* a = scene.Box(At(0, 0, 0));
    KitActor* b = scene.Box(At(2, 0, 0));
    scene.kit.CreateJoint(kKitJointFixed, a, At(1, 0, 0), b, At(-1, 0, 0));
    scene.kit.SetLinearVelocity(*a, Vector3f(0, 0, 3), true);
    scene.kit.SetAngularVelocity(*a, Vector3f(0, 1, 0), true);
    scene.Step(100);
    const KitPose pa = scene.kit.GetGlobalPose(*a), pb = scene.kit.GetGlobalPose(*b);
    const Vector3f local = RotateVectorByQuat(Conjugate(pa.q), pb.p - pa.p);
    EXPECT_NEAR(2.0f, local.x, 0.02f);
    EXPECT_NEAR(0.0f, local.y, 0.02f);
    EXPECT_NEAR(0.0f, local.z, 0.02f);
}

// The joint holding 1 kg applies 9.81: a threshold of 5 breaks it at the first step (reported
// once, the box then falls), one of 20 holds.
TEST(BulletKitJoints, JointBreaksOnceWhenItsForcePassesTheThreshold)
{
    for (float threshold : {5.0f, 20.0f})
    {
        Scene scene;
        KitActor* box = scene.Box(At(0, 2, 0));
        KitJoint* joint = scene.kit.CreateJoint(kKitJointFixed, box, KitPose(), nullptr, At(0, 2, 0));
        scene.kit.SetBreakForce(*joint, threshold, FLT_MAX);
        scene.Step(1);
        const bool breaks = threshold < 9.81f;
        ASSERT_EQ(breaks ? 1u : 0u, scene.reports.broken.size()) << threshold;
        Vector3f force, torque;
        scene.kit.GetConstraintForce(*joint, force, torque);
        EXPECT_NEAR(9.81f, Magnitude(force), 0.2f);
        scene.Step(50);
        EXPECT_EQ(breaks ? 1u : 0u, scene.reports.broken.size());
        EXPECT_EQ(breaks, (scene.kit.GetJointValues(*joint).constraintFlags & kKitConstraintBroken) != 0);
        EXPECT_EQ(breaks, scene.kit.GetGlobalPose(*box).p.y < 1.0f) << threshold;
    }
}

// A box 1 m beside a hinge about z falls and turns negatively about z: the world turns
// positively against it, which is the kit's angle. Limits of lower -30, upper 10 degrees stop it
// at about -10 degrees; lower -10, upper 30 at about -30.
TEST(BulletKitJoints, HingeLimitStopsThePendulumAtTheKitsUpperAngle)
{
    for (float upper : {10.0f, 30.0f})
    {
        Scene scene;
        KitActor* box = scene.Box(At(1, 0, 0));
        KitJoint* joint = scene.kit.CreateJoint(kKitJointRevolute, box, AboutZ(-1, 0, 0), nullptr, AboutZ(0, 0, 0));
        KitJointLimitPair limit;
        limit.lower = -(40.0f - upper) * kDegrees;
        limit.upper = upper * kDegrees;
        scene.kit.SetRevoluteLimit(*joint, limit);
        scene.kit.SetRevoluteFlag(*joint, kKitRevoluteLimitEnabled, true);
        float lowest = 0.0f;
        for (int i = 0; i < 150; ++i)
        {
            scene.Step(1);
            lowest = std::min(lowest, scene.AngleAboutZ(box));
        }
        EXPECT_NEAR(-upper, lowest, 3.0f);       // the soft stop overshoots a little
        EXPECT_NEAR(-upper, scene.AngleAboutZ(box), 2.0f);
        const Vector3f p = scene.kit.GetGlobalPose(*box).p;
        EXPECT_NEAR(1.0f, std::sqrt(p.x * p.x + p.y * p.y), 0.02f);
    }
}

// A drive of +1 rad/s turns the world against the box: without gravity the box turns at -1 rad/s
// about z. With free spin a box already turning faster keeps its speed.
TEST(BulletKitJoints, HingeDriveTurnsTheBodyAndFreeSpinOnlyAccelerates)
{
    for (bool freeSpin : {false, true})
    {
        Scene scene;
        scene.kit.SetGravity(*scene.kit.GetScene(), Vector3f(0.0f, 0.0f, 0.0f));
        KitActor* box = scene.Box(At(0, 0, 0));
        KitJoint* joint = scene.kit.CreateJoint(kKitJointRevolute, box, AboutZ(0, 0, 0), nullptr, AboutZ(0, 0, 0));
        scene.kit.SetRevoluteDriveVelocity(*joint, 1.0f);
        scene.kit.SetRevoluteDriveForceLimit(*joint, 100.0f);
        scene.kit.SetRevoluteFlag(*joint, kKitRevoluteDriveEnabled, true);
        scene.kit.SetRevoluteFlag(*joint, kKitRevoluteDriveFreeSpin, freeSpin);
        scene.kit.SetAngularVelocity(*box, Vector3f(0, 0, -3), true);
        scene.Step(25);
        EXPECT_NEAR(freeSpin ? -3.0f : -1.0f, scene.kit.GetAngularVelocity(*box).z, 0.1f) << freeSpin;
    }
}

// Two overlapping boxes bound by a joint do not touch until the joint lets them collide.
TEST(BulletKitJoints, EnablingCollisionReAddsTheJointSoTheBodiesTouch)
{
    Scene scene;
    scene.kit.SetGravity(*scene.kit.GetScene(), Vector3f(0.0f, 0.0f, 0.0f));
    KitActor* a = scene.Box(At(0, 0, 0));
    KitActor* b = scene.Box(At(0.5f, 0, 0));
    KitJoint* joint = scene.kit.CreateJoint(kKitJointFixed, a, At(0.25f, 0, 0), b, At(-0.25f, 0, 0));
    scene.Step(5);
    EXPECT_EQ(0, scene.reports.contacts);
    scene.kit.SetConstraintFlag(*joint, kKitConstraintCollisionEnabled, true);
    scene.Step(5);
    EXPECT_GT(scene.reports.contacts, 0);
}

// Released, an actor leaves its joints without actors and acting on nothing; set again, they act.
TEST(BulletKitJoints, ReleasingAnActorUnbindsItsJoints)
{
    Scene scene;
    KitActor* box = scene.Box(At(0, 2, 0));
    KitActor* other = scene.Box(At(0, 4, 0));
    KitJoint* joint = scene.kit.CreateJoint(kKitJointFixed, box, At(0, 1, 0), other, At(0, -1, 0));
    scene.kit.ReleaseActor(*other);
    EXPECT_EQ(nullptr, scene.kit.GetJointValues(*joint).actors[0]);
    EXPECT_EQ(nullptr, scene.kit.GetJointValues(*joint).actors[1]);
    scene.Step(25);
    EXPECT_LT(scene.kit.GetGlobalPose(*box).p.y, 1.5f);
    scene.kit.SetJointActors(*joint, box, nullptr);
    scene.kit.SetJointLocalPose(*joint, 1, scene.kit.GetGlobalPose(*box));
    scene.kit.SetJointLocalPose(*joint, 0, KitPose());
    scene.kit.SetLinearVelocity(*box, Vector3f(0, 0, 0), true);
    const float held = scene.kit.GetGlobalPose(*box).p.y;
    scene.Step(25);
    EXPECT_NEAR(held, scene.kit.GetGlobalPose(*box).p.y, 0.02f);
    scene.kit.ReleaseJoint(*joint);
}

// A D6 joint of free axes leaves the box falling freely (1 s: 4.905 m); with the linear axes
// locked and the angular ones free it is a ball joint: the box swings 1 m from the anchor.
TEST(BulletKitJoints, D6JointFreesOrLocksItsAxes)
{
    for (bool ball : {false, true})
    {
        Scene scene;
        KitActor* box = scene.Box(At(1, 0, 0));
        KitJoint* joint = scene.kit.CreateJoint(kKitJointD6, box, At(-1, 0, 0), nullptr, At(0, 0, 0));
        for (int axis = 0; axis < kKitD6AxisCount; ++axis)
            scene.kit.SetD6Motion(*joint, KitD6Axis(axis), ball && axis < 3 ? kKitD6Locked : kKitD6Free);
        scene.Step(50);
        const Vector3f p = scene.kit.GetGlobalPose(*box).p;
        if (ball)
            EXPECT_NEAR(1.0f, Magnitude(p), 0.02f);
        else
            EXPECT_NEAR(-4.905f, p.y, 0.1f);
    }
}

// The recording kit keeps and logs each value, and refuses joints when told.
TEST(RecordingKitJoints, LogsEveryChangeAndRefusesWhenTold)
{
    RecordingPhysicsKit kit;
    KitActor* actor = kit.CreateDynamicActor(KitPose());
    KitJoint* joint = kit.CreateJoint(kKitJointRevolute, actor, KitPose(), nullptr, At(1, 2, 3));
    ASSERT_NE(nullptr, joint);
    EXPECT_TRUE(kit.Called("CreateJoint revolute actor#1 (0 0 0 1) (0 0 0) world (0 0 0 1) (1 2 3) -> joint#1"));
    KitJointLimitPair limit;
    limit.upper = 0.5f;
    limit.lower = -0.25f;
    limit.contactDistance = 0.2f;
    kit.SetRevoluteLimit(*joint, limit);
    EXPECT_TRUE(kit.Called("SetRevoluteLimit joint#1 upper 0.5 lower -0.25 restitution 0 bounce 0 stiffness 0 damping 0 contact 0.200000003"));
    EXPECT_FLOAT_EQ(0.5f, kit.GetJointValues(*joint).limit.upper);
    kit.SetConstraintFlag(*joint, kKitConstraintDisablePreprocessing, true);
    EXPECT_EQ(uint32_t(kKitConstraintDisablePreprocessing), kit.GetJointValues(*joint).constraintFlags);
    kit.SetRefusals(RecordingPhysicsKit::kRefuseJoint);
    EXPECT_EQ(nullptr, kit.CreateJoint(kKitJointFixed, actor, KitPose(), nullptr, KitPose()));
    EXPECT_EQ(1, kit.LiveJointCount());
    kit.ReleaseJoint(*joint);
    EXPECT_EQ(0, kit.LiveJointCount());
}
}

namespace KitJointTests
{
// A D6 joint whose only free axis is the twist, driven by a spring towards a drive position of
// +45 degrees about x: without gravity actor 1 (the box, actor 0 the world) settles turned 45
// degrees about x; a twist limit of 10..30 degrees then holds it at 30 against the drive.
TEST(BulletKitJoints, D6TwistDriveTurnsActorOneToTheDrivePosition)
{
    Scene scene;
    scene.kit.SetGravity(*scene.kit.GetScene(), Vector3f(0.0f, 0.0f, 0.0f));
    KitActor* box = scene.Box(At(0, 0, 0));
    KitJoint* joint = scene.kit.CreateJoint(kKitJointD6, nullptr, At(0, 0, 0), box, KitPose());
    scene.kit.SetD6Motion(*joint, kKitD6Twist, kKitD6Free);
    KitJointDrive drive;
    drive.stiffness = 50.0f;
    drive.damping = 10.0f;
    scene.kit.SetD6Drive(*joint, kKitD6DriveTwist, drive);
    KitPose target;
    const float half = 22.5f * kDegrees;
    target.q = Quaternionf(std::sin(half), 0.0f, 0.0f, std::cos(half));
    scene.kit.SetDrivePosition(*joint, target);
    scene.Step(200);
    const Quaternionf q = scene.kit.GetGlobalPose(*box).q;
    EXPECT_NEAR(45.0f, 2.0f * std::atan2(q.x, q.w) / kDegrees, 2.0f);
    EXPECT_NEAR(0.0f, Magnitude(scene.kit.GetGlobalPose(*box).p), 0.01f);
    KitJointLimitPair limit;
    limit.lower = 10.0f * kDegrees;
    limit.upper = 30.0f * kDegrees;
    scene.kit.SetTwistLimit(*joint, limit);
    scene.kit.SetD6Motion(*joint, kKitD6Twist, kKitD6Limited);
    scene.kit.WakeUp(*box);                          // settled, it slept
    scene.Step(100);
    const Quaternionf limited = scene.kit.GetGlobalPose(*box).q;
    EXPECT_NEAR(30.0f, 2.0f * std::atan2(limited.x, limited.w) / kDegrees, 2.0f);
}

// Six boxes held by fixed joints to the world, made in order; joints and boxes released (first,
// middle, last, one an earlier release moved, one made again), then ten steps. The world solves
// the joints in the order Bullet's swap removal leaves (the last takes the removed one's place),
// worked by hand; the held boxes stay, the freed ones fall.
struct JointRelease
{
    const char* what;
    std::vector<int> joints;                         // joints released; -(n + 1) makes box n's again
    std::vector<int> boxes;                          // boxes released after
    std::vector<int> solved;                         // the boxes of the joints in the world, in order
    std::vector<int> moving;                         // the world's moving bodies, in order
};

TEST(BulletKitJoints, JointsAndBodiesLeaveTheWorldInBulletsOrderAndTheRestHold)
{
    const JointRelease cases[] = {
        {"first joint", {0}, {}, {5, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}},
        {"middle joint", {2}, {}, {0, 1, 5, 3, 4}, {0, 1, 2, 3, 4, 5}},
        {"last joint", {5}, {}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}},
        {"the joint an earlier release moved", {1, 5}, {}, {0, 4, 2, 3}, {0, 1, 2, 3, 4, 5}},
        {"a joint made again", {3, -4, 0}, {}, {3, 1, 2, 5, 4}, {0, 1, 2, 3, 4, 5}},
        {"a box in the middle", {}, {2}, {0, 1, 5, 3, 4}, {0, 1, 5, 3, 4}},
        {"boxes first and last, a joint between", {5}, {0, 4}, {3, 1, 2}, {5, 1, 2, 3}},
    };
    for (const JointRelease& c : cases)
    {
        Scene scene;
        std::vector<KitActor*> boxes;
        std::vector<KitJoint*> joints;
        for (int i = 0; i < 6; ++i)
        {
            boxes.push_back(scene.Box(At(3.0f * float(i), 2, 0)));
            joints.push_back(scene.kit.CreateJoint(kKitJointFixed, boxes.back(), KitPose(), nullptr, At(3.0f * float(i), 2, 0)));
        }
        std::vector<bool> held(6, true), present(6, true);
        for (const int joint : c.joints)
        {
            const size_t box = size_t(joint < 0 ? -joint - 1 : joint);
            if (joint < 0)
                joints[box] = scene.kit.CreateJoint(kKitJointFixed, boxes[box], KitPose(), nullptr, At(3.0f * float(box), 2, 0));
            else
                scene.kit.ReleaseJoint(*joints[box]);
            held[box] = joint < 0;
        }
        for (const int box : c.boxes)
        {
            scene.kit.ReleaseActor(*boxes[size_t(box)]);
            present[size_t(box)] = held[size_t(box)] = false;
        }
        const auto boxOf = [&](const btCollisionObject* body) {
            return int(std::find(boxes.begin(), boxes.end(), reinterpret_cast<const KitActor*>(body)) - boxes.begin());
        };
        btDiscreteDynamicsWorld& world = scene.kit.GetWorld();
        std::vector<int> solved, moving;
        for (int i = 0; i < world.getNumConstraints(); ++i)
            solved.push_back(boxOf(&world.getConstraint(i)->getRigidBodyA()));
        for (int i = 0; i < world.getNonStaticRigidBodies().size(); ++i)
            moving.push_back(boxOf(world.getNonStaticRigidBodies()[i]));
        EXPECT_EQ(c.solved, solved) << c.what;
        EXPECT_EQ(c.moving, moving) << c.what;
        scene.Step(10);
        // Ten steps of 0.02 s from rest at 9.81: 9.81 x 0.02^2 x 10 x 11 / 2 = 0.216 m down.
        for (size_t i = 0; i < 6; ++i)
        {
            if (present[i])
            {
                EXPECT_NEAR(held[i] ? 2.0f : 2.0f - 0.216f, scene.kit.GetGlobalPose(*boxes[i]).p.y, 0.01f) << c.what << " box " << i;
            }
        }
    }
}
}

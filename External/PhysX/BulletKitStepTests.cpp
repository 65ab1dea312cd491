#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitSimulation.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include <vector>

namespace
{
KitPose StepAt(float x, float y, float z)
{
    KitPose pose;
    pose.p = Vector3f(x, y, z);
    return pose;
}

// Every pair reports found, persists, lost and its points.
class ReportingFilter : public KitFilter
{
public:
    KitFilterResult Filter(uint32_t attributes0, const KitFilterData& data0, uint32_t attributes1, const KitFilterData& data1,
                           uint32_t& pairFlags) override
    {
        if (data0.word0 == 7 && data1.word0 == 7)
            return kKitFilterSuppress;               // the test's separated layer
        const bool trigger = ((attributes0 | attributes1) & kKitFilterAttributeTrigger) != 0;
        pairFlags = trigger ? uint32_t(kKitPairTrigger) : uint32_t(kKitPairSolveContact | kKitPairDetectDiscrete | 0x21C);
        return kKitFilterKeep;
    }
};

struct Event
{
    bool floorSecond;
    uint32_t events;
    int points;
    float pointY;
    float normalY;
};

class Recorder : public KitSimulationEvents
{
public:
    void OnContact(const KitContactPair* pairs, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            float y = 0.0f, normal = 0.0f;
            for (int p = 0; p < pairs[i].pointCount; ++p)
            {
                y += pairs[i].points[p].position.y / float(pairs[i].pointCount);
                normal = pairs[i].points[p].normal.y;
            }
            contacts.push_back({pairs[i].actors[1] == floor, pairs[i].events, pairs[i].pointCount, y, normal});
        }
    }
    void OnTrigger(const KitTriggerPair* pairs, int count) override
    {
        for (int i = 0; i < count; ++i)
            triggers.push_back(pairs[i].status);
    }
    std::vector<Event> contacts;
    std::vector<uint32_t> triggers;
    KitActor* floor = nullptr;
};

struct Scene
{
    BulletPhysicsKit kit;
    ReportingFilter filter;
    Recorder recorder;
    Scene()
    {
        kit.SetFilter(*kit.GetScene(), &filter);
        kit.SetSimulationEvents(*kit.GetScene(), &recorder);
        kit.SetGravity(*kit.GetScene(), Vector3f(0.0f, -9.81f, 0.0f));
    }
    // A static box of half extents (5, 0.5, 5) at the origin: its top is y = 0.5.
    KitActor* Floor(uint32_t layer = 0)
    {
        KitActor* floor = kit.CreateStaticActor(StepAt(0, 0, 0));
        KitShape* shape = kit.CreateShape(*floor, KitGeometry::Box(Vector3f(5, 0.5f, 5)), *kit.GetDefaultMaterial(),
                                          kKitShapeSimulation | kKitShapeSceneQuery);
        KitFilterData data;
        data.word0 = layer;
        kit.SetSimulationFilterData(*shape, data);
        kit.AddActor(*kit.GetScene(), *floor);
        recorder.floor = floor;
        return floor;
    }
    KitActor* Box(float y, uint32_t layer = 0)
    {
        KitActor* box = kit.CreateDynamicActor(StepAt(0, y, 0));
        KitShape* shape = kit.CreateShape(*box, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *kit.GetDefaultMaterial(),
                                          kKitShapeSimulation | kKitShapeSceneQuery);
        KitFilterData data;
        data.word0 = layer;
        kit.SetSimulationFilterData(*shape, data);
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
};

// A unit box dropped from a height of 3 above the floor's top falls for sqrt(2 * 2.5 / 9.81) =
// 0.71 s and rests with its centre 0.5 above the top (y = 1); the touch is found once, then
// persists, with points on the top face and the normal up (from the floor to the box).
TEST(BulletKitStep, DroppedBoxComesToRestOnTheFloorAndReportsItsTouch)
{
    Scene scene;
    scene.Floor();
    KitActor* box = scene.Box(3.5f);
    scene.Step(150);
    EXPECT_NEAR(1.0f, scene.kit.GetGlobalPose(*box).p.y, 0.01f);
    ASSERT_FALSE(scene.recorder.contacts.empty());
    EXPECT_EQ(uint32_t(kKitTouchFound), scene.recorder.contacts.front().events);
    // The static floor is the second shape: the points lie on its top, its normal up.
    const Event& found = scene.recorder.contacts.front();
    EXPECT_TRUE(found.floorSecond);
    EXPECT_EQ(4, found.points);
    EXPECT_NEAR(0.5f, found.pointY, 1e-3f);
    EXPECT_NEAR(1.0f, found.normalY, 1e-4f);
    for (size_t i = 1; i < scene.recorder.contacts.size(); ++i)
        EXPECT_EQ(uint32_t(kKitTouchPersists), scene.recorder.contacts[i].events) << i;
    // One static and one dynamic actor, touching as one pair.
    const KitStatistics statistics = scene.kit.GetStatistics(*scene.kit.GetScene());
    EXPECT_EQ(1, statistics.statics);
    EXPECT_EQ(1, statistics.dynamic);
    EXPECT_EQ(1, statistics.pairs);
    EXPECT_EQ(0, statistics.activeKinematic);
}

TEST(BulletKitStep, SuppressedPairsPassThrough)
{
    Scene scene;
    scene.Floor(7);
    KitActor* box = scene.Box(3.5f, 7);
    scene.Step(50);
    EXPECT_LT(scene.kit.GetGlobalPose(*box).p.y, 0.0f);
    EXPECT_TRUE(scene.recorder.contacts.empty());
}

// A box falling through a static trigger box reports found once, then lost once.
TEST(BulletKitStep, TriggerReportsFoundThenLost)
{
    Scene scene;
    KitActor* trigger = scene.kit.CreateStaticActor(StepAt(0, 0, 0));
    scene.kit.CreateShape(*trigger, KitGeometry::Box(Vector3f(1, 1, 1)), *scene.kit.GetDefaultMaterial(), kKitShapeTrigger);
    scene.kit.AddActor(*scene.kit.GetScene(), *trigger);
    scene.Box(3.0f);
    scene.Step(100);
    EXPECT_EQ((std::vector<uint32_t>{kKitTouchFound, kKitTouchLost}), scene.recorder.triggers);
}

// A trigger shape on a moving body is a ghost that follows it through a static box.
TEST(BulletKitStep, TriggerOnABodyFollowsIt)
{
    Scene scene;
    KitActor* wall = scene.kit.CreateStaticActor(StepAt(0, 0, 0));
    scene.kit.CreateShape(*wall, KitGeometry::Box(Vector3f(1, 1, 1)), *scene.kit.GetDefaultMaterial(), kKitShapeSimulation);
    scene.kit.AddActor(*scene.kit.GetScene(), *wall);
    KitActor* body = scene.kit.CreateDynamicActor(StepAt(0, 3, 0));
    KitShape* sensor = scene.kit.CreateShape(*body, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *scene.kit.GetDefaultMaterial(), kKitShapeTrigger);
    ASSERT_NE(nullptr, sensor);
    scene.kit.AddActor(*scene.kit.GetScene(), *body);
    scene.Step(100);
    EXPECT_LT(scene.kit.GetGlobalPose(*body).p.y, -2.0f);
    EXPECT_EQ((std::vector<uint32_t>{kKitTouchFound, kKitTouchLost}), scene.recorder.triggers);
}

// Two unit boxes at x = 0 and x = 2 on one body: the mass frame's centre is x = 1 and each box
// adds m/2 (1/6 + d^2) about the y axis with d = 1: I_y = 2 * 0.5 * (1/6 + 1) = 7/6 for mass 1;
// the actor's pose stays where it was put.
TEST(BulletKitStep, CompoundMassFrameSitsAtTheCentreOfItsShapes)
{
    BulletPhysicsKit kit;
    KitActor* body = kit.CreateDynamicActor(StepAt(10, 0, 0));
    kit.CreateShape(*body, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *kit.GetDefaultMaterial(), kKitShapeSimulation);
    KitShape* second = kit.CreateShape(*body, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *kit.GetDefaultMaterial(), kKitShapeSimulation);
    kit.SetLocalPose(*second, StepAt(2, 0, 0));
    kit.SetMassAndUpdateInertia(*body, 1.0f);
    EXPECT_NEAR(1.0f, kit.GetCMassLocalPose(*body).p.x, 1e-4f);
    EXPECT_NEAR(7.0f / 6.0f, kit.GetMassSpaceInertiaTensor(*body).y, 1e-3f);
    EXPECT_NEAR(10.0f, kit.GetGlobalPose(*body).p.x, 1e-4f);
    const Vector3f centre(0.0f, 0.0f, 0.0f);
    kit.SetMassAndUpdateInertia(*body, 2.0f, &centre);
    EXPECT_NEAR(0.0f, kit.GetCMassLocalPose(*body).p.x, 1e-4f);
    EXPECT_NEAR(10.0f, kit.GetGlobalPose(*body).p.x, 1e-4f);
}

// A resting body's shapes changed in the scene rest it where its new shapes say: a box of half
// height 1 on the floor's top (0.5) at 1.5; a second box 3 above the first keeps that; the
// first taken away, the second comes down to rest with its centre at 1, the actor at 1 - 3 = -2.
TEST(BulletKitStep, ABodyWhoseShapesChangeInTheSceneRestsOnItsNewShapes)
{
    Scene scene;
    scene.Floor();
    KitActor* box = scene.Box(1.0f);
    scene.Step(50);
    ASSERT_NEAR(1.0f, scene.kit.GetGlobalPose(*box).p.y, 0.01f);
    KitShape* first = nullptr;
    ASSERT_EQ(1, scene.kit.GetShapes(*box, &first, 1, 0));
    scene.kit.SetGlobalPose(*box, StepAt(0, 2.0f, 0), true);
    scene.kit.SetGeometry(*first, KitGeometry::Box(Vector3f(1.0f, 1.0f, 1.0f)));
    scene.Step(100);
    EXPECT_NEAR(1.5f, scene.kit.GetGlobalPose(*box).p.y, 0.01f);

    KitShape* second = scene.kit.CreateShape(*box, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *scene.kit.GetDefaultMaterial(),
                                             kKitShapeSimulation | kKitShapeSceneQuery);
    scene.kit.SetLocalPose(*second, StepAt(0, 3.0f, 0));
    scene.Step(50);
    EXPECT_NEAR(1.5f, scene.kit.GetGlobalPose(*box).p.y, 0.01f);

    scene.kit.DetachShape(*box, *first, true);
    scene.Step(150);
    EXPECT_NEAR(-2.0f, scene.kit.GetGlobalPose(*box).p.y, 0.01f);
    EXPECT_EQ(1, scene.kit.GetStatistics(*scene.kit.GetScene()).pairs);
}

// A kinematic body reaches its target in one step and moves with the velocity that took:
// 1 m in 0.02 s is 50 m/s.
TEST(BulletKitStep, KinematicBodyMovesToItsTarget)
{
    Scene scene;
    KitActor* body = scene.Box(0.0f);
    scene.kit.SetRigidBodyFlag(*body, kKitRigidBodyKinematic, true);
    scene.kit.SetKinematicTarget(*body, StepAt(1, 0, 0));
    scene.Step(1);
    EXPECT_NEAR(1.0f, scene.kit.GetGlobalPose(*body).p.x, 1e-4f);
    EXPECT_NEAR(50.0f, scene.kit.GetLinearVelocity(*body).x, 1e-2f);
    KitPose target;
    EXPECT_FALSE(scene.kit.GetKinematicTarget(*body, target));
}

// Without gravity a body keeps still; the step runs through the dispatcher's task, then the
// completion task.
class InlineDispatcher : public KitDispatcher
{
public:
    void SubmitTask(KitTask& task) override
    {
        names.push_back(task.GetName());
        task.Run();
        task.Release();
    }
    int GetWorkerCount() const override { return 0; }
    std::vector<std::string> names;
};

class Completion : public KitTask
{
public:
    const char* GetName() const override { return "Completion Task"; }
    void Run() override { ran = true; }
    bool ran = false;
};

TEST(BulletKitStep, StepRunsAsTheDispatchersTaskAndGravityCanBeOff)
{
    Scene scene;
    InlineDispatcher dispatcher;
    scene.kit.SetDispatcher(*scene.kit.GetScene(), &dispatcher);
    KitActor* body = scene.Box(5.0f);
    scene.kit.SetActorFlag(*body, kKitActorDisableGravity, true);
    Completion completion;
    scene.kit.Simulate(*scene.kit.GetScene(), 0.02f, &completion);
    EXPECT_TRUE(completion.ran);
    EXPECT_EQ(std::vector<std::string>{"Simulate"}, dispatcher.names);
    EXPECT_TRUE(scene.kit.FetchResults(*scene.kit.GetScene()));
    EXPECT_FALSE(scene.kit.FetchResults(*scene.kit.GetScene()));
    EXPECT_NEAR(5.0f, scene.kit.GetGlobalPose(*body).p.y, 1e-6f);
}
}

namespace
{
// A scene with an actor in it is kept; emptied, it is made anew with the default gravity and no
// filter or events, under the same handle, and steps bodies added after.
TEST(BulletKitStep, RecreateSceneOnlyWhenEmpty)
{
    Scene scene;
    KitActor* box = scene.Box(3.0f);
    KitScene* handle = scene.kit.GetScene();
    scene.kit.SetGravity(*handle, Vector3f(0, -5, 0));
    EXPECT_FALSE(scene.kit.RecreateScene(*handle));
    EXPECT_EQ(Vector3f(0, -5, 0), scene.kit.GetGravity(*handle));
    scene.kit.ReleaseActor(*box);
    EXPECT_TRUE(scene.kit.RecreateScene(*handle));
    EXPECT_EQ(handle, scene.kit.GetScene());
    EXPECT_EQ(Vector3f(0, -9.81f, 0), scene.kit.GetGravity(*handle));
    KitActor* dropped = scene.Box(3.0f);
    scene.Step(50);
    // 50 steps of 0.02 s at 9.81: 9.81 x 0.02^2 x 50 x 51 / 2 = 5.0 m down.
    EXPECT_NEAR(-2.0f, scene.kit.GetGlobalPose(*dropped).p.y, 0.05f);
    EXPECT_TRUE(scene.recorder.contacts.empty());
}
}

namespace
{
// The step (counted from 1) of the first touch found, contact or trigger, and the velocities the
// contact's report carries.
class FirstTouch : public KitSimulationEvents
{
public:
    void OnContact(const KitContactPair* pairs, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            if (step == 0 && (pairs[i].events & kKitTouchFound) != 0)
            {
                step = steps;
                velocities[0] = pairs[i].stepStartVelocities[0];
                velocities[1] = pairs[i].stepStartVelocities[1];
            }
        }
    }
    void OnTrigger(const KitTriggerPair* pairs, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            if (step == 0 && pairs[i].status == kKitTouchFound)
                step = steps;
        }
    }
    int steps = 0;
    int step = 0;
    Vector3f velocities[2];
};

struct FallCase
{
    const char* name;
    KitGeometry falling;
    bool fallingTrigger;
    float height;
    KitGeometry fixed;
    bool fixedTrigger;
};

// Bullet by itself, with the same shapes, mass, gravity and steps: the first step after which its
// manifolds hold a point, and the body's velocity as that step began.
int BareBulletFirstTouch(const FallCase& c, Vector3f& velocityBefore)
{
    auto shapeOf = [](const KitGeometry& g) -> std::unique_ptr<btCollisionShape> {
        if (g.type == kKitGeometrySphere)
            return std::unique_ptr<btCollisionShape>(new btSphereShape(g.radius));
        return std::unique_ptr<btCollisionShape>(new btBoxShape(btVector3(g.halfExtents.x, g.halfExtents.y, g.halfExtents.z)));
    };
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    std::unique_ptr<btCollisionShape> fixedShape = shapeOf(c.fixed);
    btCollisionObject fixed;
    fixed.setCollisionShape(fixedShape.get());
    if (c.fixedTrigger)
        fixed.setCollisionFlags(fixed.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(&fixed);
    std::unique_ptr<btCollisionShape> fallingShape = shapeOf(c.falling);
    btVector3 inertia;
    fallingShape->calculateLocalInertia(1.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, fallingShape.get(), inertia);
    info.m_startWorldTransform.setOrigin(btVector3(0.0f, c.height, 0.0f));
    btRigidBody body(info);
    if (c.fallingTrigger)
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addRigidBody(&body);
    for (int step = 1; step <= 200; ++step)
    {
        const btVector3 before = body.getLinearVelocity();
        world.stepSimulation(0.02f, 0, 0.02f);
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        {
            if (dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0)
            {
                velocityBefore = Vector3f(before.x(), before.y(), before.z());
                world.removeRigidBody(&body);
                world.removeCollisionObject(&fixed);
                return step;
            }
        }
    }
    world.removeRigidBody(&body);
    world.removeCollisionObject(&fixed);
    return 0;
}
}

// The kit reports a pair in the step in which Bullet by itself first holds a point for it, and a
// new contact carries the velocities the step began with: the falling body's before the solver
// stopped it, zero for the static one.
TEST(BulletKitStep, FirstTouchComesInBulletsOwnStepWithTheVelocitiesItBeganWith)
{
    const FallCase cases[] = {
        {"box onto a floor", KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), false, 3.5f, KitGeometry::Box(Vector3f(5, 0.5f, 5)), false},
        {"ball into a static trigger", KitGeometry::Sphere(0.25f), false, 20.0f, KitGeometry::Box(Vector3f(1, 0.1f, 1)), true},
        {"trigger ball onto a box", KitGeometry::Sphere(0.25f), true, 20.0f, KitGeometry::Box(Vector3f(1, 0.1f, 1)), false},
    };
    for (const FallCase& c : cases)
    {
        Vector3f bareVelocity;
        const int bareStep = BareBulletFirstTouch(c, bareVelocity);
        ASSERT_GT(bareStep, 0) << c.name;

        BulletPhysicsKit kit;
        ReportingFilter filter;
        FirstTouch touch;
        kit.SetFilter(*kit.GetScene(), &filter);
        kit.SetSimulationEvents(*kit.GetScene(), &touch);
        kit.SetGravity(*kit.GetScene(), Vector3f(0.0f, -9.81f, 0.0f));
        KitActor* fixed = kit.CreateStaticActor(StepAt(0, 0, 0));
        kit.CreateShape(*fixed, c.fixed, *kit.GetDefaultMaterial(), c.fixedTrigger ? uint32_t(kKitShapeTrigger) : uint32_t(kKitShapeSimulation));
        kit.AddActor(*kit.GetScene(), *fixed);
        KitActor* falling = kit.CreateDynamicActor(StepAt(0, c.height, 0));
        kit.CreateShape(*falling, c.falling, *kit.GetDefaultMaterial(), c.fallingTrigger ? uint32_t(kKitShapeTrigger) : uint32_t(kKitShapeSimulation));
        kit.SetMassAndUpdateInertia(*falling, 1.0f);
        kit.AddActor(*kit.GetScene(), *falling);
        for (touch.steps = 1; touch.steps <= bareStep + 2 && touch.step == 0; ++touch.steps)
        {
            kit.Simulate(*kit.GetScene(), 0.02f, nullptr);
            ASSERT_TRUE(kit.FetchResults(*kit.GetScene()));
        }
        EXPECT_EQ(bareStep, touch.step) << c.name;
        if (!c.fixedTrigger && !c.fallingTrigger)
        {
            EXPECT_NEAR(bareVelocity.y, touch.velocities[0].y, 1e-4f) << c.name;
            EXPECT_NEAR(-9.81f * 0.02f * float(bareStep - 1), touch.velocities[0].y, 1e-3f) << c.name;
            EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), touch.velocities[1]) << c.name;
        }
    }
}

namespace
{
// The touches reported lost, each as its two actors' names in order of name and the names of
// those removed.
class LostTouches : public KitSimulationEvents
{
public:
    void OnContact(const KitContactPair* pairs, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            if ((pairs[i].events & kKitTouchLost) == 0)
                continue;
            std::string a = NameOf(pairs[i].actors[0]), b = NameOf(pairs[i].actors[1]);
            std::string removed;
            if ((pairs[i].flags & kKitRemovedShape0) != 0)
                removed += " " + a;
            if ((pairs[i].flags & kKitRemovedShape1) != 0)
                removed += " " + b;
            lost.insert((a < b ? a + "+" + b : b + "+" + a) + " removed" + removed);
        }
    }
    void OnTrigger(const KitTriggerPair*, int) override {}
    std::string NameOf(const KitActor* actor) const
    {
        for (const auto& named : names)
        {
            if (named.first == actor)
                return named.second;
        }
        return "?";
    }
    std::vector<std::pair<const KitActor*, std::string>> names;
    std::set<std::string> lost;
};

struct TouchRelease
{
    const char* what;
    std::vector<const char*> released;               // one step after each
    std::vector<std::set<std::string>> lost;         // what each release reports lost
};
}

// Boxes resting on a floor, A, B and C, and D resting on C; released one at a time: each reports
// lost the touches it was in, flagged as removed, and nothing else, whichever went before it (D,
// left in the air when C goes, touches nothing a step later).
TEST(BulletKitStep, ReleasedBodiesReportTheTouchesTheyWereIn)
{
    const TouchRelease cases[] = {
        {"the top of the stack, then the one below",
         {"D", "C"},
         {{"C+D removed D"}, {"C+floor removed C"}}},
        {"the bottom of the stack first",
         {"C", "D"},
         {{"C+D removed C", "C+floor removed C"}, {}}},
        {"single touches, first, last, middle",
         {"A", "D", "B", "C"},
         {{"A+floor removed A"}, {"C+D removed D"}, {"B+floor removed B"}, {"C+floor removed C"}}},
    };
    for (const TouchRelease& c : cases)
    {
        Scene scene;
        LostTouches touches;
        scene.kit.SetSimulationEvents(*scene.kit.GetScene(), &touches);
        touches.names.push_back({scene.Floor(), "floor"});
        const float places[][2] = {{-3.0f, 1.0f}, {0.0f, 1.0f}, {3.0f, 1.0f}, {3.0f, 2.0f}};
        for (int i = 0; i < 4; ++i)
        {
            KitActor* box = scene.Box(places[i][1]);
            scene.kit.SetGlobalPose(*box, StepAt(places[i][0], places[i][1], 0.0f), true);
            touches.names.push_back({box, std::string(1, char('A' + i))});
        }
        scene.Step(60);
        ASSERT_TRUE(touches.lost.empty()) << c.what;
        for (size_t i = 0; i < c.released.size(); ++i)
        {
            for (const auto& named : touches.names)
            {
                if (named.second == c.released[i])
                    scene.kit.ReleaseActor(*const_cast<KitActor*>(named.first));
            }
            scene.Step(1);
            EXPECT_EQ(c.lost[i], touches.lost) << c.what << ", release " << i;
            touches.lost.clear();
        }
    }
}

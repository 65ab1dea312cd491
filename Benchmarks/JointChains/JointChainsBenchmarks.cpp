// 500 chains of ten boxes (half extents 0.25, mass 1, never sleeping) hanging from the world,
// each link hinged about z to the one above it 1 m higher, the chains 2 m apart on a 25 x 20
// grid and set swinging, stepped at 0.02 s: through the physics kit (revolute joints with their
// limits off, a filter of the engine's kind, a report receiver and a dispatcher that runs the
// step's task at once), and as btHingeConstraints between btBoxShape bodies added to a
// btDiscreteDynamicsWorld stepped directly with stepSimulation(dt, 0).

#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitJoints.h"
#include "External/PhysX/PhysicsKitSimulation.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Builds the same field of hinged boxes through the kit in KitChains and straight on Bullet in
// RawChains, and times Step on each. Both constructors take positions from LinkPosition and use
// the same mass, gravity, hinge points and starting push, so a change to one side has to be made
// on the other for the timings to stay comparable. Each benchmark function builds its own scene
// and runs kSettleSteps untimed steps before the timed ones.
const int kChains = 500;
const int kLinks = 10;
const int kRow = 25;
const float kStep = 0.02f;
const int kSettleSteps = 30;

// Chains fill a row along x and then move on in z, while links go down in y. Chain 26, link 3
// gives 26 % 25 = 1 and 26 / 25 = 1, so (2, -3, 2).
Vector3f LinkPosition(int chain, int link)
{
    return Vector3f(float(chain % kRow) * 2.0f, -float(link), float(chain / kRow) * 2.0f);
}

class SolidPairs : public KitFilter
{
public:
    KitFilterResult Filter(uint32_t, const KitFilterData&, uint32_t, const KitFilterData&, uint32_t& pairFlags) override
    {
        pairFlags = kKitPairSolveContact | kKitPairDetectDiscrete;
        return kKitFilterKeep;
    }
};

class Reports : public KitSimulationEvents
{
public:
    void OnContact(const KitContactPair*, int count) override { contacts += count; }
    void OnTrigger(const KitTriggerPair*, int) override {}
    void OnConstraintBreak(KitJoint* const*, int count) override { breaks += count; }
    long contacts = 0, breaks = 0;
};

class InlineDispatcher : public KitDispatcher
{
public:
    // Runs the task to its end on the calling thread, so the work is done when this returns.
    // Release comes last because the task must not be touched after it is given up.
    void SubmitTask(KitTask& task) override
    {
        task.Run();
        task.Release();
    }
    int GetWorkerCount() const override { return 0; }
};

// A frame whose x axis (the kit's hinge axis) is the world's z axis.
KitPose HingeFrame(float y)
{
    KitPose pose;
    pose.p = Vector3f(0.0f, y, 0.0f);
    // A turn of -90 degrees about y, which takes (1, 0, 0) to (0, 0, 1).
    pose.q = Quaternionf(0.0f, -0.70710677f, 0.0f, 0.70710677f);
    return pose;
}

struct KitChains
{
    BulletPhysicsKit kit;
    SolidPairs filter;
    Reports reports;
    InlineDispatcher dispatcher;

    KitChains()
    {
        KitScene& scene = *kit.GetScene();
        kit.SetFilter(scene, &filter);
        kit.SetSimulationEvents(scene, &reports);
        kit.SetDispatcher(scene, &dispatcher);
        kit.SetGravity(scene, Vector3f(0.0f, -9.81f, 0.0f));
        for (int chain = 0; chain < kChains; ++chain)
        {
            KitActor* above = nullptr;
            for (int link = 0; link < kLinks; ++link)
            {
                KitPose pose;
                pose.p = LinkPosition(chain, link);
                KitActor* body = kit.CreateDynamicActor(pose);
                kit.CreateShape(*body, KitGeometry::Box(Vector3f(0.25f, 0.25f, 0.25f)), *kit.GetDefaultMaterial(), 0xB);
                kit.SetMassAndUpdateInertia(*body, 1.0f);
                kit.SetSleepThreshold(*body, 0.0f);
                kit.AddActor(scene, *body);
                KitPose top = HingeFrame(0.5f);
                if (above == nullptr)
                    top.p = LinkPosition(chain, link) + Vector3f(0.0f, 0.5f, 0.0f);
                // Each frame is local to its body, or in world space for the first link, which has
                // nothing above it. A parent at y = -3 puts the hinge at -3.5, and so does its
                // child at -4 with +0.5, so the joints start out satisfied.
                kit.CreateJoint(kKitJointRevolute, above, above != nullptr ? HingeFrame(-0.5f) : top, body, HingeFrame(0.5f));
                above = body;
            }
            // After the inner loop, above is the lowest box. The push is along x, across the hinge
            // axis, because the chain can only swing in that plane.
            kit.SetLinearVelocity(*above, Vector3f(3.0f, 0.0f, 0.0f), true);
        }
    }
    void Step()
    {
        kit.Simulate(*kit.GetScene(), kStep, nullptr);
        kit.FetchResults(*kit.GetScene());
    }
};

// Member order matters: the world is built from pointers to the four objects before it, and the
// hinges, declared last, are destroyed before the bodies they refer to.
struct RawChains
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape boxShape{btVector3(0.25f, 0.25f, 0.25f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btHingeConstraint>> hinges;

    RawChains()
    {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        btVector3 inertia;
        boxShape.calculateLocalInertia(1.0f, inertia);
        const btVector3 axis(0.0f, 0.0f, 1.0f);
        for (int chain = 0; chain < kChains; ++chain)
        {
            btRigidBody* above = nullptr;
            for (int link = 0; link < kLinks; ++link)
            {
                const Vector3f p = LinkPosition(chain, link);
                btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
                info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
                info.m_friction = 0.6f;
                // Bullet multiplies angular velocity by (1 - damping)^dt, so this value makes it
                // decay as e^(-0.05 t), a factor of about 0.999 for one step.
                info.m_angularDamping = 1.0f - std::exp(-0.05f);
                info.m_linearSleepingThreshold = 0.0f;
                info.m_angularSleepingThreshold = 0.0f;
                bodies.emplace_back(new btRigidBody(info));
                btRigidBody* body = bodies.back().get();
                world.addRigidBody(body);
                // The one-body constructor hinges the box to a fixed world point worked out from
                // the body's transform at this moment, so the start position must already be set.
                if (above == nullptr)
                    hinges.emplace_back(new btHingeConstraint(*body, btVector3(0.0f, 0.5f, 0.0f), axis));
                else
                    hinges.emplace_back(new btHingeConstraint(*above, *body, btVector3(0.0f, -0.5f, 0.0f), btVector3(0.0f, 0.5f, 0.0f), axis, axis));
                // True turns off collision between the two linked bodies.
                world.addConstraint(hinges.back().get(), true);
                above = body;
            }
            above->setLinearVelocity(btVector3(3.0f, 0.0f, 0.0f));
        }
    }
    // The world keeps raw pointers, so everything is taken out while it is still alive. Hinges go
    // first, since each body keeps a list of the constraints attached to it.
    ~RawChains()
    {
        for (auto& hinge : hinges)
            world.removeConstraint(hinge.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    // With zero sub-steps Bullet advances by exactly kStep in a single step instead of saving up
    // time for fixed ones.
    void Step() { world.stepSimulation(kStep, 0, kStep); }
};

void BM_StepHingeChains_Kit(benchmark::State& state)
{
    KitChains scene;
    for (int i = 0; i < kSettleSteps; ++i)
        scene.Step();
    for (auto _ : state)
        scene.Step();
    benchmark::DoNotOptimize(scene.reports.breaks);
    state.SetItemsProcessed(state.iterations() * kChains * kLinks);
}

void BM_StepHingeChains_Bullet(benchmark::State& state)
{
    RawChains scene;
    for (int i = 0; i < kSettleSteps; ++i)
        scene.Step();
    for (auto _ : state)
        scene.Step();
    state.SetItemsProcessed(state.iterations() * kChains * kLinks);
}
}

BENCHMARK(BM_StepHingeChains_Kit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepHingeChains_Bullet)->Unit(benchmark::kMicrosecond);

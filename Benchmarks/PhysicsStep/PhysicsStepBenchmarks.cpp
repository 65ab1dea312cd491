// 1,000 unit boxes of mass 1 resting on a static ground (a 32 x 32 grid, 1.5 m apart, never
// sleeping), stepped at 0.02 s: through the physics kit (Simulate and FetchResults with a filter
// of the engine's kind, a report receiver and a dispatcher that runs the step's task at once) and
// in a btDiscreteDynamicsWorld of btBoxShape bodies stepped directly with stepSimulation(dt, 0).

#include "Benchmarks/Common/Against.h"
#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitSimulation.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Two scenes with the same layout, gravity and step are advanced side by side: KitWorld through
// the kit's interface, RawScene by calling Bullet itself. Each benchmark builds its scene and runs
// the settling steps untimed, so the loop measures boxes already in resting contact. Both count
// one item per body per step, which makes their rates comparable.
const int kBodyCount = 1000;
const int kRow = 32;
const float kStep = 0.02f;
// At 0.02 s a step this is 1.2 s of simulated time before measuring starts.
const int kSettleSteps = 60;

// A height of 0.5 sets the bottom of each unit box exactly on the ground's top at y = 0, so
// nothing has to fall first. The 1,000 boxes fill 31 rows of 32 and 8 places of the last row.
Vector3f PositionOf(int i)
{
    return Vector3f(float(i % kRow) * 1.5f, 0.5f, float(i / kRow) * 1.5f);
}

// The engine's decision for plain solid pairs on layer 0: solve, discrete, no reports.
class LayerFilter : public KitFilter
{
public:
    KitFilterResult Filter(uint32_t attributes0, const KitFilterData& data0, uint32_t attributes1, const KitFilterData& data1,
                           uint32_t& pairFlags) override
    {
        // The low 5 bits of word0 pick a row for one shape and a bit for the other. Every bit of
        // the matrix is set, so no pair is dropped here, but the lookup is still paid for.
        if ((m_Matrix[data0.word0 & 31u] & (1u << (data1.word0 & 31u))) == 0)
            return kKitFilterSuppress;
        // The bits from 8 up carry pair flags, and a request by either shape is enough. A word0 of
        // 0x105 means row 5 and flag 1.
        pairFlags = (data0.word0 | data1.word0) >> 8;
        // One trigger in the pair is enough to make it a trigger pair, which then gets no solve
        // flag.
        pairFlags |= ((attributes0 | attributes1) & kKitFilterAttributeTrigger) != 0 ? uint32_t(kKitPairTrigger)
                                                                                      : uint32_t(kKitPairSolveContact | kKitPairDetectDiscrete);
        return kKitFilterKeep;
    }
private:
    uint32_t m_Matrix[32] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                             0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                             0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                             0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

class Reports : public KitSimulationEvents
{
public:
    void OnContact(const KitContactPair*, int count) override { contacts += count; }
    void OnTrigger(const KitTriggerPair*, int count) override { triggers += count; }
    long contacts = 0, triggers = 0;
};

// Runs each task on the calling thread before SubmitTask returns, so the kit's step is as
// single-threaded as the plain Bullet one. Release comes last, because the task must not be used
// after it.
class InlineDispatcher : public KitDispatcher
{
public:
    void SubmitTask(KitTask& task) override
    {
        task.Run();
        task.Release();
    }
    int GetWorkerCount() const override { return 0; }
};

struct KitWorld
{
    BulletPhysicsKit kit;
    LayerFilter filter;
    Reports reports;
    InlineDispatcher dispatcher;

    KitWorld()
    {
        KitScene& scene = *kit.GetScene();
        kit.SetFilter(scene, &filter);
        kit.SetSimulationEvents(scene, &reports);
        kit.SetDispatcher(scene, &dispatcher);
        kit.SetGravity(scene, Vector3f(0.0f, -9.81f, 0.0f));
        KitActor* ground = kit.CreateStaticActor(KitPose());
        kit.CreateShape(*ground, KitGeometry::Box(Vector3f(100.0f, 0.5f, 100.0f)), *kit.GetDefaultMaterial(), 0xB);
        KitPose below;
        // The ground's half height is 0.5, so a centre at -0.5 brings its top to y = 0, where
        // PositionOf expects it.
        below.p = Vector3f(0.0f, -0.5f, 0.0f);
        kit.SetGlobalPose(*ground, below, false);
        kit.AddActor(scene, *ground);
        for (int i = 0; i < kBodyCount; ++i)
        {
            KitPose pose;
            pose.p = PositionOf(i);
            KitActor* body = kit.CreateDynamicActor(pose);
            kit.CreateShape(*body, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *kit.GetDefaultMaterial(), 0xB);
            // Follows CreateShape, since the inertia depends on the shape the body carries.
            kit.SetMassAndUpdateInertia(*body, 1.0f);
            // A threshold of zero keeps resting boxes awake; sleeping ones would drop out of the
            // step and make it look cheaper.
            kit.SetSleepThreshold(*body, 0.0f);
            kit.AddActor(scene, *body);
        }
    }
    void Step()
    {
        kit.Simulate(*kit.GetScene(), kStep, nullptr);
        kit.FetchResults(*kit.GetScene());
    }
};

// The member order matters: the world keeps pointers to the dispatcher, broadphase, solver and
// configuration, so they are declared before it and destroyed after it.
struct RawScene
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(100.0f, 0.5f, 100.0f)};
    // One shape serves all the bodies; Bullet does not take ownership of it.
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    RawScene()
    {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
        ground.setFriction(0.6f);
        world.addCollisionObject(&ground);
        btVector3 inertia;
        // Computed once, as all bodies share shape and mass: a unit cube of mass 1 gets 1/6 about
        // each axis.
        boxShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kBodyCount; ++i)
        {
            const Vector3f p = PositionOf(i);
            // With no motion state, the body takes its start pose from m_startWorldTransform.
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            info.m_friction = 0.6f;
            info.m_restitution = 0.0f;
            // Bullet scales velocity by (1 - damping) to the power of the time step, so this value
            // gives exp(-0.05 * dt), about 0.999 for a step of 0.02 s.
            info.m_angularDamping = 1.0f - std::exp(-0.05f);
            // Bullet lets a body sleep only when its speed is below the threshold, which cannot
            // happen at zero.
            info.m_linearSleepingThreshold = 0.0f;
            info.m_angularSleepingThreshold = 0.0f;
            bodies.emplace_back(new btRigidBody(info));
            world.addRigidBody(bodies.back().get());
        }
    }
    // The bodies are declared after the world and so destroyed before it; they must leave it
    // first, or it would hold dangling pointers.
    ~RawScene()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        world.removeCollisionObject(&ground);
    }
    // With 0 as the maximum of substeps Bullet advances by exactly the time passed in, in one
    // step, without collecting remainders or interpolating.
    void Step() { world.stepSimulation(kStep, 0, kStep); }
};

void BM_StepBodies_Kit(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_StepBodies_Bullet");
    KitWorld scene;
    for (int i = 0; i < kSettleSteps; ++i)
        scene.Step();
    for (auto _ : state)
        scene.Step();
    benchmark::DoNotOptimize(scene.reports.contacts);
    state.SetItemsProcessed(state.iterations() * kBodyCount);
}

void BM_StepBodies_Bullet(benchmark::State& state)
{
    RawScene scene;
    for (int i = 0; i < kSettleSteps; ++i)
        scene.Step();
    for (auto _ : state)
        scene.Step();
    state.SetItemsProcessed(state.iterations() * kBodyCount);
}
}

BENCHMARK(BM_StepBodies_Kit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBodies_Bullet)->Unit(benchmark::kMicrosecond);

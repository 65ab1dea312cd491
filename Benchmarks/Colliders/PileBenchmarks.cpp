// A pile of 1,000 or 10,000 unit boxes of 1 kg on a grid of spacing 1, side by side and stacked
// on one floor, each touching the boxes beside, above and below it after one step, then released
// one after another: through the physics kit (the actor, its shape, its touches reported lost)
// against a world made as a user of Bullet makes one, the bodies taken out with removeRigidBody.

#include "Benchmarks/Common/Against.h"
#include "External/PhysX/BulletPhysicsKit.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace
{
// Measures how long it takes to remove touching boxes one by one, when each removal also has
// contacts to clear up. Pile gives both benchmarks the same positions for a given count. Per
// iteration, each benchmark builds a new world with timing paused, steps it once so that contacts
// exist, and then times only the loop that takes the boxes out. The floor goes last, again with
// timing paused.
const float kStep = 0.02f;

// 10 × 10 columns of 10 boxes for 1,000; 25 × 25 columns of 16 for 10,000.
struct Pile
{
    size_t side;
    size_t height;
    // side must stay declared before height, whose initializer reads it. The division is exact for
    // the counts used: 1,000 / 100 = 10 and 10,000 / 625 = 16.
    explicit Pile(size_t count) : side(count >= 10000 ? 25 : 10), height(count / (side * side)) {}
    Vector3f PlaceOf(size_t i) const
    {
        // Columns are filled from bottom to top. With height 10, box 37 is in column 3 at level 7,
        // so it stands at (3, 8, 0). The lowest centre is at y = 1, which puts its underside on
        // the floor's top at 0.5.
        const size_t column = i / height;
        return Vector3f(float(column % side), 1.0f + float(i % height), float(column / side));
    }
};

void BM_ReleasePile_Kit(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_RemovePile_Bullet");
    const size_t count = size_t(state.range(0));
    const Pile pile(count);
    for (auto _ : state)
    {
        state.PauseTiming();
        BulletPhysicsKit kit;
        KitActor* floor = kit.CreateStaticActor(KitPose());
        kit.CreateShape(*floor, KitGeometry::Box(Vector3f(100.0f, 0.5f, 100.0f)), *kit.GetDefaultMaterial(), kKitShapeSimulation);
        kit.AddActor(*kit.GetScene(), *floor);
        std::vector<KitActor*> boxes;
        for (size_t i = 0; i < count; ++i)
        {
            KitPose pose;
            pose.p = pile.PlaceOf(i);
            KitActor* box = kit.CreateDynamicActor(pose);
            kit.CreateShape(*box, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *kit.GetDefaultMaterial(), kKitShapeSimulation);
            kit.SetMassAndUpdateInertia(*box, 1.0f);
            kit.AddActor(*kit.GetScene(), *box);
            boxes.push_back(box);
        }
        kit.Simulate(*kit.GetScene(), kStep, nullptr);
        kit.FetchResults(*kit.GetScene());
        // Each box rests on the floor or on another box, so vertical contacts alone make count
        // pairs. Fewer would mean the release is timed without the contacts it is meant to clear.
        if (kit.GetStatistics(*kit.GetScene()).pairs < int(count))
            state.SkipWithError("the pile's boxes do not touch");
        state.ResumeTiming();
        for (KitActor* box : boxes)
            kit.ReleaseActor(*box);
        state.PauseTiming();
        kit.ReleaseActor(*floor);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RemovePile_Bullet(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    const Pile pile(count);
    // The shapes are shared by the bodies of every iteration, so they are made once and outlive
    // each world.
    btBoxShape floorShape(btVector3(100.0f, 0.5f, 100.0f));
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    // For a 1 kg unit cube this gives 1/12 * (1 + 1), about 0.167, about each axis.
    boxShape.calculateLocalInertia(1.0f, inertia);
    for (auto _ : state)
    {
        state.PauseTiming();
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        btCollisionObject floor;
        floor.setCollisionShape(&floorShape);
        world.addCollisionObject(&floor);
        std::vector<std::unique_ptr<btRigidBody>> boxes;
        for (size_t i = 0; i < count; ++i)
        {
            boxes.emplace_back(new btRigidBody(1.0f, nullptr, &boxShape, inertia));
            const Vector3f p = pile.PlaceOf(i);
            // There is no motion state to supply a pose, so it is set here, before addRigidBody
            // computes the broadphase bounds.
            boxes.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addRigidBody(boxes.back().get());
        }
        // With 0 as the maximum of substeps, Bullet takes one step of exactly 0.02 s instead of
        // splitting time into its fixed 1/60 s steps.
        world.stepSimulation(kStep, 0);
        state.ResumeTiming();
        for (auto& box : boxes)
            world.removeRigidBody(box.get());
        state.PauseTiming();
        // The floor is a local declared after the world and is destroyed before it, so it has to
        // be removed first.
        world.removeCollisionObject(&floor);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}

BENCHMARK(BM_ReleasePile_Kit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemovePile_Bullet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

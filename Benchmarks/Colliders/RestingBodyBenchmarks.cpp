// Unit boxes of 1 kg resting on one floor, released one after another once they touch: through the
// physics kit (the actor, its shape, its touches reported lost) against the bodies taken out of a
// world directly with removeRigidBody.
// - Resting boxes: 1,000 or 10,000 standing 3 units apart, each touching the floor alone after two
//   steps; the bodies are taken out of the kit's own world.
// - A pile: 1,000 or 10,000 on a grid of spacing 1, side by side and stacked (10 × 10 columns of
//   10, or 25 × 25 columns of 16), each touching the boxes beside, above and below it after one
//   step; the bodies are taken out of a world made as a user of Bullet makes one.

#include "Benchmarks/Common/Against.h"
#include "External/PhysX/BulletPhysicsKit.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace
{
const float kStep = 0.02f;

struct Layout
{
    float floorHalfExtent;
    int steps;
    Vector3f (*place)(size_t i, size_t count);
};

Vector3f RestingPlace(size_t i, size_t)
{
    return Vector3f(float(i % 100) * 3.0f, 1.0f, float(i / 100) * 3.0f);
}

Vector3f PilePlace(size_t i, size_t count)
{
    const size_t side = count >= 10000 ? 25 : 10;
    const size_t height = count / (side * side);
    const size_t column = i / height;
    return Vector3f(float(column % side), 1.0f + float(i % height), float(column / side));
}

const Layout kResting = {400.0f, 2, RestingPlace};
const Layout kPile = {100.0f, 1, PilePlace};

void ReleaseThroughKit(benchmark::State& state, const Layout& layout)
{
    const size_t count = size_t(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        BulletPhysicsKit kit;
        KitActor* floor = kit.CreateStaticActor(KitPose());
        const float half = layout.floorHalfExtent;
        kit.CreateShape(*floor, KitGeometry::Box(Vector3f(half, 0.5f, half)), *kit.GetDefaultMaterial(), kKitShapeSimulation);
        kit.AddActor(*kit.GetScene(), *floor);
        std::vector<KitActor*> boxes;
        for (size_t i = 0; i < count; ++i)
        {
            KitPose pose;
            pose.p = layout.place(i, count);
            KitActor* box = kit.CreateDynamicActor(pose);
            kit.CreateShape(*box, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *kit.GetDefaultMaterial(), kKitShapeSimulation);
            kit.SetMassAndUpdateInertia(*box, 1.0f);
            kit.AddActor(*kit.GetScene(), *box);
            boxes.push_back(box);
        }
        for (int step = 0; step < layout.steps; ++step)
        {
            kit.Simulate(*kit.GetScene(), kStep, nullptr);
            kit.FetchResults(*kit.GetScene());
        }
        if (kit.GetStatistics(*kit.GetScene()).pairs < int(count))
            state.SkipWithError("the boxes do not touch");
        state.ResumeTiming();
        for (KitActor* box : boxes)
            kit.ReleaseActor(*box);
        state.PauseTiming();
        kit.ReleaseActor(*floor);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The world a user of Bullet makes: the default configuration, the dynamic tree broadphase with
// its own pair cache, the sequential impulse solver.
struct UserWorld
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

void RemoveFromWorld(benchmark::State& state, const Layout& layout, bool userWorld)
{
    const size_t count = size_t(state.range(0));
    const float half = layout.floorHalfExtent;
    btBoxShape floorShape(btVector3(half, 0.5f, half));
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    boxShape.calculateLocalInertia(1.0f, inertia);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<BulletPhysicsKit> kit;
        std::unique_ptr<UserWorld> own;
        if (userWorld)
            own.reset(new UserWorld());
        else
            kit.reset(new BulletPhysicsKit());
        btDiscreteDynamicsWorld& world = userWorld ? own->world : kit->GetWorld();
        btCollisionObject floor;
        floor.setCollisionShape(&floorShape);
        world.addCollisionObject(&floor);
        std::vector<std::unique_ptr<btRigidBody>> boxes;
        for (size_t i = 0; i < count; ++i)
        {
            boxes.emplace_back(new btRigidBody(1.0f, nullptr, &boxShape, inertia));
            const Vector3f p = layout.place(i, count);
            boxes.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addRigidBody(boxes.back().get());
        }
        for (int step = 0; step < layout.steps; ++step)
            world.stepSimulation(kStep, 0);
        state.ResumeTiming();
        for (auto& box : boxes)
            world.removeRigidBody(box.get());
        state.PauseTiming();
        world.removeCollisionObject(&floor);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReleaseRestingBoxes_Kit(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_RemoveRestingBoxes_Bullet");
    ReleaseThroughKit(state, kResting);
}

void BM_RemoveRestingBoxes_Bullet(benchmark::State& state) { RemoveFromWorld(state, kResting, false); }

void BM_ReleasePile_Kit(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_RemovePile_Bullet");
    ReleaseThroughKit(state, kPile);
}

void BM_RemovePile_Bullet(benchmark::State& state) { RemoveFromWorld(state, kPile, true); }
}

BENCHMARK(BM_ReleaseRestingBoxes_Kit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveRestingBoxes_Bullet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleasePile_Kit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemovePile_Bullet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

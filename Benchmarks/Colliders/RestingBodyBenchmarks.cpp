// 1,000 or 10,000 unit boxes of 1 kg resting on one floor, each touching it after two steps, then
// released one after another: through the physics kit (the actor, its shape, its touch reported
// lost) against the bodies taken out of the same kind of world directly with removeRigidBody.
// Both run on the kit's own world; the boxes stand 3 units apart.

#include "Benchmarks/Common/Against.h"
#include "External/PhysX/BulletPhysicsKit.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace
{
const float kStep = 0.02f;

Vector3f PlaceOf(size_t i)
{
    return Vector3f(float(i % 100) * 3.0f, 1.0f, float(i / 100) * 3.0f);
}

void BM_ReleaseRestingBoxes_Kit(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_RemoveRestingBoxes_Bullet");
    const size_t count = size_t(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        BulletPhysicsKit kit;
        KitActor* floor = kit.CreateStaticActor(KitPose());
        kit.CreateShape(*floor, KitGeometry::Box(Vector3f(400.0f, 0.5f, 400.0f)), *kit.GetDefaultMaterial(), kKitShapeSimulation);
        kit.AddActor(*kit.GetScene(), *floor);
        std::vector<KitActor*> boxes;
        for (size_t i = 0; i < count; ++i)
        {
            KitPose pose;
            pose.p = PlaceOf(i);
            KitActor* box = kit.CreateDynamicActor(pose);
            kit.CreateShape(*box, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *kit.GetDefaultMaterial(), kKitShapeSimulation);
            kit.SetMassAndUpdateInertia(*box, 1.0f);
            kit.AddActor(*kit.GetScene(), *box);
            boxes.push_back(box);
        }
        for (int step = 0; step < 2; ++step)
        {
            kit.Simulate(*kit.GetScene(), kStep, nullptr);
            kit.FetchResults(*kit.GetScene());
        }
        state.ResumeTiming();
        for (KitActor* box : boxes)
            kit.ReleaseActor(*box);
        state.PauseTiming();
        kit.ReleaseActor(*floor);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RemoveRestingBoxes_Bullet(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    btBoxShape floorShape(btVector3(400.0f, 0.5f, 400.0f));
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    boxShape.calculateLocalInertia(1.0f, inertia);
    for (auto _ : state)
    {
        state.PauseTiming();
        BulletPhysicsKit kit;
        btDiscreteDynamicsWorld& world = kit.GetWorld();
        btCollisionObject floor;
        floor.setCollisionShape(&floorShape);
        world.addCollisionObject(&floor);
        std::vector<std::unique_ptr<btRigidBody>> boxes;
        for (size_t i = 0; i < count; ++i)
        {
            boxes.emplace_back(new btRigidBody(1.0f, nullptr, &boxShape, inertia));
            const Vector3f p = PlaceOf(i);
            boxes.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addRigidBody(boxes.back().get());
        }
        for (int step = 0; step < 2; ++step)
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
}

BENCHMARK(BM_ReleaseRestingBoxes_Kit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveRestingBoxes_Bullet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

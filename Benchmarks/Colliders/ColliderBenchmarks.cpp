// 10,000 static boxes made, then 1,000 of them moved each frame: through the physics kit (a
// static actor, its shape, its pose and its place in the scene) and on Bullet's collision objects
// directly (setWorldTransform from the same position and rotation, and the broadphase bounds
// update that a moved object needs for queries to see it). Both run on the kit's own world.

#include "External/PhysX/BulletPhysicsKit.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Measures what the kit's layer adds to Bullet for creating and moving static boxes. PoseOf
// supplies the same poses to both sides, and MakeThroughKit and MakeRaw fill a world with them.
// The creation benchmarks build a new kit per iteration, while the movement benchmarks build one
// before the loop and move a block of boxes per iteration. Boxes are taken out of the world before
// the kit is destroyed.
const int kBoxCount = 10000;
const int kMovedPerFrame = 1000;

// Each box on a grid, turned about the vertical by an angle of its own.
KitPose PoseOf(int i, float shift)
{
    KitPose pose;
    const float half = 0.005f * float(i) + shift;
    // A quaternion takes half the turning angle, so box 1 with no shift has half = 0.005 and is
    // turned by 0.01 radians. Sine and cosine of one angle keep it at unit length.
    pose.q = Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
    // A grid of 100 by 100 with 3 units between centres: box 250 stands at x = 150, z = 6. A
    // turned unit box reaches about 0.71 from its centre, so neighbours stay apart even when one
    // is shifted by 1.
    pose.p = Vector3f(float(i % 100) * 3.0f + shift, 0.0f, float(i / 100) * 3.0f);
    return pose;
}

btTransform ToBullet(const KitPose& pose)
{
    return btTransform(btQuaternion(pose.q.x, pose.q.y, pose.q.z, pose.q.w), btVector3(pose.p.x, pose.p.y, pose.p.z));
}

void MakeThroughKit(BulletPhysicsKit& kit, std::vector<KitActor*>& actors)
{
    actors.reserve(kBoxCount);
    for (int i = 0; i < kBoxCount; ++i)
    {
        KitActor* actor = kit.CreateStaticActor(KitPose());
        kit.CreateShape(*actor, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *kit.GetDefaultMaterial(), 0xB);
        kit.SetGlobalPose(*actor, PoseOf(i, 0.0f), true);
        kit.AddActor(*kit.GetScene(), *actor);
        actors.push_back(actor);
    }
}

struct RawBoxes
{
    // One shape serves all the objects, which keep a plain pointer to it. It is declared before
    // them so that it is destroyed after them.
    btBoxShape shape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

void MakeRaw(btCollisionWorld& world, RawBoxes& boxes)
{
    boxes.objects.reserve(kBoxCount);
    for (int i = 0; i < kBoxCount; ++i)
    {
        std::unique_ptr<btCollisionObject> object(new btCollisionObject());
        object->setCollisionShape(&boxes.shape);
        // Set before the object is added, because adding computes its broadphase bounds from the
        // current transform.
        object->setWorldTransform(ToBullet(PoseOf(i, 0.0f)));
        world.addCollisionObject(object.get());
        // The world keeps the raw pointer and does not own the object. Moving the unique_ptr
        // leaves the object at the same address, so that pointer stays valid.
        boxes.objects.push_back(std::move(object));
    }
}

void BM_MakeStaticBoxes_Kit(benchmark::State& state)
{
    for (auto _ : state)
    {
        BulletPhysicsKit kit;
        std::vector<KitActor*> actors;
        MakeThroughKit(kit, actors);
        benchmark::DoNotOptimize(actors.data());
        // Removal is kept out of the measured time; the kit's construction is inside it, here and
        // in the Bullet version.
        state.PauseTiming();
        for (KitActor* actor : actors)
            kit.ReleaseActor(*actor);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}

void BM_MakeStaticBoxes_Bullet(benchmark::State& state)
{
    for (auto _ : state)
    {
        BulletPhysicsKit kit;
        RawBoxes boxes;
        MakeRaw(kit.GetWorld(), boxes);
        benchmark::DoNotOptimize(boxes.objects.data());
        state.PauseTiming();
        // boxes is destroyed before kit, so the objects must leave the world first or it would be
        // left with dangling pointers.
        for (auto& object : boxes.objects)
            kit.GetWorld().removeCollisionObject(object.get());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}

void BM_MoveStaticBoxes_Kit(benchmark::State& state)
{
    BulletPhysicsKit kit;
    std::vector<KitActor*> actors;
    MakeThroughKit(kit, actors);
    int frame = 0;
    for (auto _ : state)
    {
        const float shift = float(frame++ % 2);
        for (int i = 0; i < kMovedPerFrame; ++i)
        {
            // frame has already been incremented, so the first iteration covers boxes 1,000 to
            // 1,999. The tenth wraps to 0 to 999, and ten iterations visit all 10,000.
            const int index = (frame * kMovedPerFrame + i) % kBoxCount;
            kit.SetGlobalPose(*actors[size_t(index)], PoseOf(index, shift), true);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMovedPerFrame);
    for (KitActor* actor : actors)
        kit.ReleaseActor(*actor);
}

void BM_MoveStaticBoxes_Bullet(benchmark::State& state)
{
    BulletPhysicsKit kit;
    btCollisionWorld& world = kit.GetWorld();
    RawBoxes boxes;
    MakeRaw(world, boxes);
    int frame = 0;
    for (auto _ : state)
    {
        const float shift = float(frame++ % 2);
        for (int i = 0; i < kMovedPerFrame; ++i)
        {
            const int index = (frame * kMovedPerFrame + i) % kBoxCount;
            // The position in the vector is also the box's number in PoseOf, so both sides move
            // the same boxes to the same poses.
            btCollisionObject& object = *boxes.objects[size_t(index)];
            object.setWorldTransform(ToBullet(PoseOf(index, shift)));
            world.updateSingleAabb(&object);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMovedPerFrame);
    for (auto& object : boxes.objects)
        world.removeCollisionObject(object.get());
}
}

BENCHMARK(BM_MakeStaticBoxes_Kit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeStaticBoxes_Bullet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveStaticBoxes_Kit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveStaticBoxes_Bullet)->Unit(benchmark::kMicrosecond);

// 1,000 capsule controllers (radius 0.3, cylinder 1.4, step 0.3) on a static ground in a 32 x 32
// grid 2 m apart, with a 0.2 m box in front of every other one, each moved by (0.02, -0.05, 0) per
// step of 1/60 s: through the physics kit (MoveController with a pre-filter of the engine's kind)
// and as btKinematicCharacterController actions of a btDiscreteDynamicsWorld (ghost objects with
// a pair cache, walk directions set, one stepSimulation per step). Both lap back every 100 steps.

#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitController.h"
#include "External/PhysX/PhysicsKitQueries.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace
{
const int kCount = 1000;
// 1,000 controllers fill 31 rows of 32 and 8 places of one more.
const int kRow = 32;
const float kStep = 1.0f / 60.0f;
// kCylinder leaves out the round caps, so a capsule is 1.4 + 2 * 0.3 = 2 m tall.
const float kRadius = 0.3f, kCylinder = 1.4f, kStepOffset = 0.3f, kSkin = 0.08f;
const Vector3f kMove(0.02f, -0.05f, 0.0f);

// The capsule's centre at the start: 0.08 + 0.3 + 0.7 + 0.001 = 1.081 m up, which leaves its
// lowest point just over the skin width above the ground at height 0. Controller 33 stands at x =
// 2, z = 2.
Vector3f StartOf(int i)
{
    return Vector3f(float(i % kRow) * 2.0f, kSkin + kRadius + kCylinder * 0.5f + 0.001f, float(i / kRow) * 2.0f);
}

Vector3f ObstacleOf(int i)
{
    // Taking off the start's own height leaves 0.1, half the box's height, so the box rests on the
    // ground. Its top at 0.2 is below the step offset of 0.3, so a controller can climb it.
    return StartOf(i) + Vector3f(0.8f, -StartOf(i).y + 0.1f, 0.0f);
}

// Passes every shape but the moving controller's own.
class SkipOwn : public KitQueryFilter
{
public:
    KitQueryHitType PreFilter(const KitFilterData&, const KitShape& shape, const KitActor&) override
    {
        // Compared by address. Without this a controller's own capsule would be reported as
        // blocking its move.
        return &shape == own ? kKitQueryHitNone : kKitQueryHitBlock;
    }
    KitQueryHitType PostFilter(const KitFilterData&, const KitQueryHit&) override { return kKitQueryHitBlock; }
    // One filter serves all controllers, so this is set again before each move; while it is null
    // no shape is skipped.
    const KitShape* own = nullptr;
};

void AddStaticBox(BulletPhysicsKit& kit, const Vector3f& halfExtents, const Vector3f& centre)
{
    KitPose pose;
    pose.p = centre;
    KitActor* actor = kit.CreateStaticActor(pose);
    kit.CreateShape(*actor, KitGeometry::Box(halfExtents), *kit.GetDefaultMaterial(), kKitShapeSimulation | kKitShapeSceneQuery);
    kit.AddActor(*kit.GetScene(), *actor);
}

// Controllers are moved one after another by direct calls. The loop runs no simulation step, so
// the moves and the lap resets are all that is timed.
void BM_KitControllers(benchmark::State& state)
{
    BulletPhysicsKit kit;
    // Half sizes: the top is at -0.5 + 0.5 = 0, and x and z run from -10 to 70, which covers the
    // grid's 0 to 62 and the 2 m walked in a lap.
    AddStaticBox(kit, Vector3f(40.0f, 0.5f, 40.0f), Vector3f(30.0f, -0.5f, 30.0f));
    for (int i = 0; i < kCount; i += 2)
        AddStaticBox(kit, Vector3f(0.1f, 0.1f, 0.5f), ObstacleOf(i));
    KitControllerManager* manager = kit.CreateControllerManager(*kit.GetScene());
    std::vector<KitController*> controllers;
    for (int i = 0; i < kCount; ++i)
    {
        KitCapsuleControllerDesc desc;
        desc.radius = kRadius;
        desc.height = kCylinder;
        desc.stepOffset = kStepOffset;
        desc.contactOffset = kSkin;
        desc.material = kit.GetDefaultMaterial();
        const Vector3f start = StartOf(i);
        desc.position.x = start.x;
        desc.position.y = start.y;
        desc.position.z = start.z;
        controllers.push_back(kit.CreateController(*manager, desc));
    }
    SkipOwn filter;
    KitFilterData data;
    KitControllerFilters filters;
    // Only pointers are stored, so data and filter have to outlive the loop below.
    filters.filterData = &data;
    filters.filterCallback = &filter;
    filters.filterFlags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPreFilter;
    int steps = 0;
    for (auto _ : state)
    {
        for (KitController* controller : controllers)
        {
            filter.own = kit.GetControllerShape(*controller);
            benchmark::DoNotOptimize(kit.MoveController(*controller, kMove, 0.001f, kStep, filters, nullptr));
        }
        // 100 steps of 0.02 m make 2 m, one grid spacing, so after a lap the controllers go back
        // and meet their boxes again. The reset is inside the timed loop in both benchmarks.
        if (++steps % 100 == 0)
            for (int i = 0; i < kCount; ++i)
            {
                const Vector3f start = StartOf(i);
                KitExtendedVec3 at;
                at.x = start.x;
                at.y = start.y;
                at.z = start.z;
                kit.SetControllerPosition(*controllers[size_t(i)], at);
            }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_KitControllers)->Unit(benchmark::kMillisecond);

// The world advances all controllers as actions within one step. Bullet keeps plain pointers to
// what it is given, so the shapes, objects and controllers are owned here and must stay alive
// while the world uses them.
void BM_BulletKinematicControllers(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    // Without this callback the ghost objects are not told of their overlapping pairs and the
    // controllers would find nothing to collide with; it is in place before any object is added.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    // World gravity acts on rigid bodies, of which there are none here; the controllers fall by a
    // gravity of their own.
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    auto addBox = [&](const Vector3f& halfExtents, const Vector3f& centre) {
        shapes.emplace_back(new btBoxShape(btVector3(halfExtents.x, halfExtents.y, halfExtents.z)));
        statics.emplace_back(new btCollisionObject());
        statics.back()->setCollisionShape(shapes.back().get());
        statics.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)));
        // Static boxes are masked against one another, so the ground does not form pairs with the
        // 500 boxes standing on it.
        world.addCollisionObject(statics.back().get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    };
    addBox(Vector3f(40.0f, 0.5f, 40.0f), Vector3f(30.0f, -0.5f, 30.0f));
    for (int i = 0; i < kCount; i += 2)
        addBox(Vector3f(0.1f, 0.1f, 0.5f), ObstacleOf(i));
    // One shape serves all the ghosts, which have the same size.
    btCapsuleShape capsule(kRadius, kCylinder);
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
    std::vector<std::unique_ptr<btKinematicCharacterController>> controllers;
    for (int i = 0; i < kCount; ++i)
    {
        ghosts.emplace_back(new btPairCachingGhostObject());
        const Vector3f start = StartOf(i);
        ghosts.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y, start.z)));
        ghosts.back()->setCollisionShape(&capsule);
        ghosts.back()->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        controllers.emplace_back(new btKinematicCharacterController(ghosts.back().get(), &capsule, kStepOffset, btVector3(0.0f, 1.0f, 0.0f)));
        controllers.back()->setMaxSlope(btRadians(45.0f));
        // The mask leaves out the character group, so the controllers do not collide with each
        // other.
        world.addCollisionObject(ghosts.back().get(), btBroadphaseProxy::CharacterFilter,
                                 btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
        world.addAction(controllers.back().get());
        // Bullet takes this as the distance per step, not a speed. The downward part of kMove is
        // dropped because the controller does its own falling.
        controllers.back()->setWalkDirection(btVector3(kMove.x, 0.0f, kMove.z));
    }
    int steps = 0;
    for (auto _ : state)
    {
        // Zero substeps makes Bullet advance by exactly the time given, one step per call, instead
        // of gathering time into fixed steps.
        world.stepSimulation(kStep, 0);
        if (++steps % 100 == 0)
            for (int i = 0; i < kCount; ++i)
            {
                const Vector3f start = StartOf(i);
                controllers[size_t(i)]->warp(btVector3(start.x, start.y, start.z));
            }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    // The world still holds pointers to these objects, and they are destroyed before it because
    // they were declared after it. So they are taken out by hand, the controllers ahead of the
    // ghosts they refer to.
    for (auto& controller : controllers)
        world.removeAction(controller.get());
    for (auto& ghost : ghosts)
        world.removeCollisionObject(ghost.get());
    for (auto& object : statics)
        world.removeCollisionObject(object.get());
}
BENCHMARK(BM_BulletKinematicControllers)->Unit(benchmark::kMillisecond);
}

// 100,000 rays a run cast down onto a field of 1,024 box colliders (a 32 x 32 grid of game objects
// on layer 0, 1.5 m apart, heights varying) resting on a ground collider: through the physics
// manager's Raycast (the engine's filter by layer, trigger and body, the conversion of the hit
// into a RaycastHit with its collider) and through Bullet's rayTest with a
// ClosestRayResultCallback on the same kit's world, the same rays in the same order. Both find
// the same nearest distances (the run checks their sum).

#include "External/PhysX/BulletPhysicsKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// A single Field, built on first use, holds the kit, the boxes and the rays for both benchmarks,
// so they query one and the same Bullet world. One goes through the manager's queries, the other
// takes the world out of the kit and calls it directly. Each adds up its hit distances and reports
// the sum per iteration as a counter, which should agree between the two.
const int kRow = 32;
const int kRays = 100000;

struct Field
{
    BulletPhysicsKit kit;
    std::vector<Tolva::GameObject*> objects;
    std::vector<Ray> rays;

    Field()
    {
        // Class registration is global to the process, so it is done once however many Fields are
        // built.
        static bool registered = false;
        if (!registered)
        {
            ExecuteInitializations();
            Tolva::GameObject::RegisterClassA();
            Transform::RegisterClassA();
            PhysicMaterial::RegisterClassA();
            PhysicsManager::RegisterClassA();
            Rigidbody::RegisterClassA();
            BoxCollider::RegisterClassA();
            // Runs after all the RegisterClassA calls, so that it covers every class listed above;
            // the message handlers come last, once their identifiers exist.
            Object::InitializeAllClasses();
            if (!Tolva::GameObject::HasMessageHandler())
                Tolva::GameObject::InitializeMessageIdentifiers();
            Collider::InitializeClass();
            Rigidbody::InitializeClass();
            PhysicsManager::InitializeClass();
            Tolva::GameObject::InitializeMessageHandlers();
            registered = true;
        }
        // The manager gets the kit before any box is made, so the colliders end up in the world
        // that BM_BulletRayTest reads.
        GetPhysicsManager().SetDynamicsSDK(&kit);
        // A height of 1 centred at -0.5 puts the top of the ground at y = 0.
        Box("Ground", Vector3f(0, -0.5f, 0), Vector3f(200, 1, 200));
        // Crate 33 has column 1, row 1 and height step 3, so its centre is (1.5, 1.25, 1.5). Crate
        // tops range from y = 1 to y = 2, and gaps of 0.5 between crates let some rays through to
        // the ground.
        for (int i = 0; i < kRow * kRow; ++i)
            Box("Crate", Vector3f(float(i % kRow) * 1.5f, 0.5f + 0.25f * float(i % 5), float(i / kRow) * 1.5f), Vector3f(1, 1, 1));
        rays.reserve(kRays);
        for (int i = 0; i < kRays; ++i)
        {
            // Spreads the starts over -1 to 48.99 in steps of 0.01, a little past the crates on
            // each side. Ray 200 gives 7400 % 5000 = 2400, so x = 23. Neither 37 nor 91 shares a
            // factor with 5000, so the pattern repeats after 5,000 rays.
            const float x = float((i * 37) % 5000) * 0.01f - 1.0f;
            const float z = float((i * 91) % 5000) * 0.01f - 1.0f;
            rays.push_back(Ray(Vector3f(x, 20.0f, z), Vector3f(0, -1, 0)));
        }
    }

    // The objects go while the kit is still attached, and the manager lets go of the kit before
    // the member itself is destroyed.
    ~Field()
    {
        for (Tolva::GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
        GetPhysicsManager().SetDynamicsSDK(nullptr);
    }

    void Box(const char* name, const Vector3f& position, const Vector3f& size)
    {
        Tolva::GameObject& object = CreateGameObject(name, "Transform", nullptr);
        object.QueryComponent<Transform>()->SetPosition(position);
        TolvaStr error;
        BoxCollider* box = static_cast<BoxCollider*>(AddComponent(object, BoxCollider::GetClassIDStatic(), nullptr, &error));
        box->SetSize(size);
        objects.push_back(&object);
    }
};

// The field is never deleted, so ~Field does not run at exit, when engine statics may already be
// gone.
Field& GetField()
{
    static Field* field = new Field();
    return *field;
}

void BM_EngineRaycast(benchmark::State& state)
{
    Field& field = GetField();
    PhysicsQueries& queries = GetPhysicsManager().GetQueries();
    double sum = 0.0;
    for (auto _ : state)
    {
        for (const Ray& ray : field.rays)
        {
            RaycastHit hit;
            // The mask has every bit set but bit 2, so layer 0 passes. A length of 100 is ample:
            // from y = 20 the ground is 20 away and the crate tops 18 to 19.
            if (queries.Raycast(ray, 100.0f, hit, 0xFFFFFFFBu, 0))
                sum += hit.distance;
        }
    }
    state.counters["distance sum"] = sum / double(state.iterations());
}
BENCHMARK(BM_EngineRaycast)->Unit(benchmark::kMillisecond);

void BM_BulletRayTest(benchmark::State& state)
{
    Field& field = GetField();
    btCollisionWorld& world = field.kit.GetWorld();
    double sum = 0.0;
    for (auto _ : state)
    {
        for (const Ray& ray : field.rays)
        {
            const btVector3 from(ray.m_Origin.x, ray.m_Origin.y, ray.m_Origin.z);
            // rayTest takes two end points. With a unit direction the segment is 100 long, so a
            // fraction of 0.19 means a distance of 19, the top of a crate at y = 1.
            const btVector3 to = from + btVector3(ray.m_Direction.x, ray.m_Direction.y, ray.m_Direction.z) * 100.0f;
            // The closest fraction starts at 1 and only shrinks, so a callback cannot be reused
            // for the next ray.
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            world.rayTest(from, to, callback);
            if (callback.hasHit())
                sum += callback.m_closestHitFraction * 100.0f;
        }
    }
    state.counters["distance sum"] = sum / double(state.iterations());
}
BENCHMARK(BM_BulletRayTest)->Unit(benchmark::kMillisecond);
}

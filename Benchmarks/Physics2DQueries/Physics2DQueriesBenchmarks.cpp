// 10,000 rays of length 20 from the same pseudo-random starts in pseudo-random directions, cast
// per iteration through a 40 x 25 field of unit boxes (1,000 static colliders, 2 units apart):
// the module's Raycast (nearest hit, the filter of layers and depths, hits for scripts) against
// b2World::RayCast with a closest-hit callback over the same boxes made with Box2D directly.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DClasses.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Both benchmarks lay out the same grid with BoxPosition and cast the same rays from MakeRays, so
// their timings differ by the query path and not by the scene. Each builds its world before the
// timed loop and takes it down after it. Hits add up over every iteration and are divided by the
// iteration count, so the two "hits per pass" counters can be compared directly.
const int   kColumns = 40;
const int   kRows = 25;
const int   kRays = 10000;
const float kRayLength = 20.0f;

struct TestRay
{
    b2Vec2 start;
    b2Vec2 direction;
};

// Fills the grid row by row; the integer division picks the row. Box 41 has column 1 and row 1, so
// it lies at (2, 2, 0).
Vector3f BoxPosition(int i)
{
    return Vector3f(float(i % kColumns) * 2.0f, float(i / kColumns) * 2.0f, 0.0f);
}

std::vector<TestRay> MakeRays()
{
    std::vector<TestRay> rays;
    // The fixed seed and the wrapping unsigned arithmetic make every call return the same
    // sequence.
    uint32_t seed = 12345u;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies in
        // [0, 1) and cannot round up to 1.
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < kRays; ++i)
    {
        const b2Vec2 start(next() * 80.0f - 1.0f, next() * 50.0f - 1.0f);
        const float angle = next() * 6.2831853f;
        // The direction has length 1, so multiplying it by kRayLength gives the true end of the
        // ray.
        rays.push_back(TestRay{start, b2Vec2(std::cos(angle), std::sin(angle))});
    }
    return rays;
}

void InitializeEngineOnce()
{
    // The benchmark library may call a benchmark function several times in one run, so the flag
    // keeps the class setup to the first call.
    static bool done = false;
    if (!done)
        InitializePhysics2DClasses();
    done = true;
}

void RaycastsOfTheModule(benchmark::State& state)
{
    InitializeEngineOnce();
    CreatePhysics2DWorld(Vector2f(0.0f, -9.81f));
    std::unique_ptr<Physics2DManager> manager(new Physics2DManager());
    std::vector<Tolva::GameObject*> objects;
    for (int i = 0; i < kColumns * kRows; ++i)
    {
        Tolva::GameObject& box = CreateGameObject("Box", "Transform", nullptr);
        box.QueryComponent<Transform>()->SetPosition(BoxPosition(i));
        // No size is set here: the field relies on the collider's default size matching the half
        // extents of 0.5 in RaycastsOfBox2D.
        AddComponent(box, BoxCollider2D::GetClassIDStatic(), nullptr, nullptr);
        objects.push_back(&box);
    }
    const std::vector<TestRay> rays = MakeRays();
    const float infinity = std::numeric_limits<float>::infinity();
    const QueryFilter2D filter = {-1, -infinity, infinity};
    int hits = 0;
    for (auto _ : state)
    {
        for (const TestRay& ray : rays)
        {
            RaycastHit2D hit;
            hits += Physics2DQueries::Raycast(Vector2f(ray.start.x, ray.start.y), Vector2f(ray.direction.x, ray.direction.y), kRayLength,
                                              filter, &hit, 1);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits per pass"] = double(hits) / double(state.iterations());
    // Teardown runs in reverse of the setup: the boxes, then the manager, then the world they were
    // created in.
    for (Tolva::GameObject* object : objects)
        DestroyObjectHighLevel(object, true);
    manager.reset();
    DestroyPhysics2DWorld();
}

class ClosestHit : public b2RayCastCallback
{
public:
    // Returning the fraction makes Box2D clip the ray there, so later reports can only be nearer
    // and the last one stored is the closest. After a hit at 0.5, fixtures beyond the middle of
    // the ray are no longer reported.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        m_Fixture = fixture;
        m_Point = point;
        m_Normal = normal;
        m_Fraction = fraction;
        return fraction;
    }
    // Stays null when nothing was hit, which is how the caller tells a miss; the point and normal
    // mean something only after a hit.
    b2Fixture* m_Fixture = nullptr;
    b2Vec2 m_Point;
    b2Vec2 m_Normal;
    float m_Fraction = 1.0f;
};

void RaycastsOfBox2D(benchmark::State& state)
{
    b2World world(b2Vec2(0.0f, -9.81f));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    for (int i = 0; i < kColumns * kRows; ++i)
    {
        const Vector3f position = BoxPosition(i);
        b2PolygonShape box;
        // All boxes hang on one body at the origin, so the grid position goes in as the shape's
        // local centre.
        box.SetAsBox(0.5f, 0.5f, b2Vec2(position.x, position.y), 0.0f);
        box.m_radius = 0.01f;
        b2FixtureDef def;
        def.shape = &box;
        // CreateFixture clones the shape, so the local box may go out of scope on each turn.
        ground->CreateFixture(&def);
    }
    const std::vector<TestRay> rays = MakeRays();
    int hits = 0;
    for (auto _ : state)
    {
        for (const TestRay& ray : rays)
        {
            // A new callback for each ray, or a hit from an earlier ray would be counted again for
            // a miss.
            ClosestHit callback;
            world.RayCast(&callback, ray.start, ray.start + kRayLength * ray.direction);
            hits += callback.m_Fixture != nullptr ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits per pass"] = double(hits) / double(state.iterations());
}
}

BENCHMARK(RaycastsOfTheModule)->Unit(benchmark::kMillisecond);
BENCHMARK(RaycastsOfBox2D)->Unit(benchmark::kMillisecond);

// N unit-box colliders without a rigid body on a grid 2 units apart (N = 1,000 and 10,000).
//
// Destroying them: each iteration adds a BoxCollider2D to each of N game objects and steps the
// world once (untimed: a level that has run a frame; Box2D walks the proxies moved since the last
// step for each it destroys), then destroys the colliders oldest first, as a scene unload does; against a user of Box2D who makes
// the same N box fixtures on one static body and destroys them newest first, the order in which
// Box2D finds each at the head of its body's list. items_per_second counts colliders.
//
// Idle: one fixed step (0.02 s) of a world holding the N colliders and nothing else, against
// b2World::Step of one static body with the N fixtures.
//
// Adding them: each iteration destroys the last iteration's colliders and steps (untimed), then a
// script's frame adds a BoxCollider2D to each of the N game objects; against a user of Box2D who
// makes the same N box fixtures on one static body. items_per_second counts colliders.
//
// One long edge: an EdgeCollider2D of N segments (N = 1,000 and 10,000) along the x axis, made and
// stepped once (untimed), then destroyed; against a user of Box2D who makes the same N edge
// fixtures on one static body and destroys them newest first. items_per_second counts segments.
//
// A pile of N touching bodies (N = 1,000 and 10,000): unit trigger boxes on dynamic rigid bodies,
// 100 to a row 0.9 units apart without gravity, so that each overlaps up to eight neighbours and
// every overlap keeps a contact record. Each iteration makes the pile and steps once (untimed),
// then destroys the game objects one by one, or deactivates them one by one, in the order made;
// against a user of Box2D who destroys, or disables, the same N sensor bodies in the same order.
//
// One large collider on a dynamic body: a game object with a dynamic rigid body (gravity scale 0,
// nothing near it) gets an EdgeCollider2D of N segments half a unit long (N = 1,000 and 10,000),
// or a PolygonCollider2D of N paths, each a unit box 2 units from the next, its paths given while
// the collider is disabled and then enabled; the world steps once (untimed), then the collider is
// destroyed. Against a user of Box2D who makes one dynamic body with the same N fixtures of
// density 1, resets its mass once, steps and destroys the body. items_per_second counts fixtures.

#include "Benchmarks/Common/Against.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DClasses.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

namespace
{
const float kStep = 0.02f;

Vector3f GridPosition(int i)
{
    return Vector3f(float(i % 100) * 2.0f, float(i / 100) * 2.0f, 0.0f);
}

void InitializeEngineOnce()
{
    static bool done = false;
    if (!done)
    {
        InitializePhysics2DClasses();
        EdgeCollider2D::RegisterClassA();
        PolygonCollider2D::RegisterClassA();
        Object::InitializeAllClasses();
    }
    done = true;
}

// N game objects on the grid in the module's world, colliders added on demand.
struct StaticLevel
{
    explicit StaticLevel(int count)
    {
        InitializeEngineOnce();
        CreatePhysics2DWorld(Vector2f(0.0f, -9.81f));
        manager.reset(new Physics2DManager());
        for (int i = 0; i < count; ++i)
        {
            Tolva::GameObject& tile = CreateGameObject("Tile", "Transform", nullptr);
            tile.QueryComponent<Transform>()->SetPosition(GridPosition(i));
            objects.push_back(&tile);
        }
    }
    ~StaticLevel()
    {
        for (Tolva::GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
        manager.reset();
        DestroyPhysics2DWorld();
    }
    void AddColliders()
    {
        colliders.clear();
        for (Tolva::GameObject* object : objects)
            colliders.push_back(static_cast<BoxCollider2D*>(AddComponent(*object, BoxCollider2D::GetClassIDStatic(), nullptr, nullptr)));
    }
    void DestroyColliders()
    {
        for (BoxCollider2D* collider : colliders)
            DestroyObjectHighLevel(collider, true);
        colliders.clear();
    }
    std::unique_ptr<Physics2DManager> manager;
    std::vector<Tolva::GameObject*> objects;
    std::vector<BoxCollider2D*> colliders;
};

// The same boxes as fixtures of one static body (the module's default friction 0.4).
struct Box2DLevel
{
    Box2DLevel() : world(b2Vec2(0.0f, -9.81f))
    {
        b2BodyDef def;
        body = world.CreateBody(&def);
    }
    void AddFixtures(int count)
    {
        fixtures.clear();
        for (int i = 0; i < count; ++i)
        {
            const Vector3f p = GridPosition(i);
            b2PolygonShape shape;
            shape.SetAsBox(0.5f, 0.5f, b2Vec2(p.x, p.y), 0.0f);
            b2FixtureDef fixture;
            fixture.shape = &shape;
            fixture.friction = 0.4f;
            fixtures.push_back(body->CreateFixture(&fixture));
        }
    }
    void DestroyFixturesNewestFirst()
    {
        for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it)
            body->DestroyFixture(*it);
        fixtures.clear();
    }
    b2World world;
    b2Body* body;
    std::vector<b2Fixture*> fixtures;
};

const float kPileSpacing = 0.9f;

Vector3f PilePosition(int i)
{
    return Vector3f(float(i % 100) * kPileSpacing, float(i / 100) * kPileSpacing, 0.0f);
}

// N game objects, each with a dynamic rigid body and a unit trigger box, in a world without gravity.
struct TouchingPile
{
    explicit TouchingPile(int count)
    {
        InitializeEngineOnce();
        CreatePhysics2DWorld(Vector2f(0.0f, 0.0f));
        manager.reset(new Physics2DManager());
        for (int i = 0; i < count; ++i)
        {
            Tolva::GameObject& box = CreateGameObject("Box", "Transform", nullptr);
            box.QueryComponent<Transform>()->SetPosition(PilePosition(i));
            AddComponent(box, Rigidbody2D::GetClassIDStatic(), nullptr, nullptr);
            static_cast<BoxCollider2D*>(AddComponent(box, BoxCollider2D::GetClassIDStatic(), nullptr, nullptr))->SetIsTrigger(true);
            objects.push_back(&box);
        }
        manager->FixedUpdate(kStep);
    }
    ~TouchingPile()
    {
        DestroyAll();
        manager.reset();
        DestroyPhysics2DWorld();
    }
    void DestroyAll()
    {
        for (Tolva::GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
        objects.clear();
    }
    void DeactivateAll()
    {
        for (Tolva::GameObject* object : objects)
            object->SetSelfActive(false);
    }
    std::unique_ptr<Physics2DManager> manager;
    std::vector<Tolva::GameObject*> objects;
};

// The same pile as Box2D bodies, each with one sensor box fixture.
struct Box2DPile
{
    explicit Box2DPile(int count) : world(b2Vec2(0.0f, 0.0f))
    {
        for (int i = 0; i < count; ++i)
        {
            const Vector3f p = PilePosition(i);
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(p.x, p.y);
            b2Body* body = world.CreateBody(&def);
            b2PolygonShape shape;
            shape.SetAsBox(0.5f, 0.5f);
            b2FixtureDef fixture;
            fixture.shape = &shape;
            fixture.isSensor = true;
            fixture.density = 1.0f;
            body->CreateFixture(&fixture);
            bodies.push_back(body);
        }
        world.Step(kStep, 8, 3);
    }
    b2World world;
    std::vector<b2Body*> bodies;
};

// Each iteration makes the pile (untimed) and times the release.
void ReleaseTouchingPile(benchmark::State& state, void (TouchingPile::*release)())
{
    const int count = int(state.range(0));
    std::unique_ptr<TouchingPile> pile;
    for (auto _ : state)
    {
        state.PauseTiming();
        pile.reset();
        pile.reset(new TouchingPile(count));
        state.ResumeTiming();
        (pile.get()->*release)();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void ReleaseBox2DPile(benchmark::State& state, void (*release)(b2World& world, b2Body* body))
{
    const int count = int(state.range(0));
    std::unique_ptr<Box2DPile> pile;
    for (auto _ : state)
    {
        state.PauseTiming();
        pile.reset(new Box2DPile(count));
        state.ResumeTiming();
        for (b2Body* body : pile->bodies)
            release(pile->world, body);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void DestroyTouchingBodies(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "DestroyTouchingBodiesOfBox2D");
    ReleaseTouchingPile(state, &TouchingPile::DestroyAll);
}

void DestroyTouchingBodiesOfBox2D(benchmark::State& state)
{
    ReleaseBox2DPile(state, [](b2World& world, b2Body* body) { world.DestroyBody(body); });
}

void DeactivateTouchingBodies(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "DisableTouchingBodiesOfBox2D");
    ReleaseTouchingPile(state, &TouchingPile::DeactivateAll);
}

void DisableTouchingBodiesOfBox2D(benchmark::State& state)
{
    ReleaseBox2DPile(state, [](b2World&, b2Body* body) { body->SetEnabled(false); });
}

void DestroyStaticColliders(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "DestroyStaticFixturesOfBox2D");
    const int count = int(state.range(0));
    StaticLevel level(count);
    for (auto _ : state)
    {
        state.PauseTiming();
        level.AddColliders();
        level.manager->FixedUpdate(kStep);
        state.ResumeTiming();
        level.DestroyColliders();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void DestroyStaticFixturesOfBox2D(benchmark::State& state)
{
    const int count = int(state.range(0));
    Box2DLevel level;
    for (auto _ : state)
    {
        state.PauseTiming();
        level.AddFixtures(count);
        level.world.Step(kStep, 8, 3);
        state.ResumeTiming();
        level.DestroyFixturesNewestFirst();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void AddStaticColliders(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "AddStaticFixturesOfBox2D");
    const int count = int(state.range(0));
    StaticLevel level(count);
    for (auto _ : state)
    {
        state.PauseTiming();
        level.DestroyColliders();
        level.manager->FixedUpdate(kStep);
        state.ResumeTiming();
        level.AddColliders();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void AddStaticFixturesOfBox2D(benchmark::State& state)
{
    const int count = int(state.range(0));
    Box2DLevel level;
    for (auto _ : state)
    {
        state.PauseTiming();
        level.DestroyFixturesNewestFirst();
        level.world.Step(kStep, 8, 3);
        state.ResumeTiming();
        level.AddFixtures(count);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

// The points of an edge of count segments half a unit long along the x axis.
std::vector<Vector2f> EdgePoints(int count)
{
    std::vector<Vector2f> points;
    for (int i = 0; i <= count; ++i)
        points.push_back(Vector2f(float(i) * 0.5f, 0.0f));
    return points;
}

void DestroyLongEdgeCollider(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "DestroyEdgeFixturesOfBox2D");
    const int count = int(state.range(0));
    const std::vector<Vector2f> points = EdgePoints(count);
    StaticLevel level(1);
    for (auto _ : state)
    {
        state.PauseTiming();
        EdgeCollider2D* edge = static_cast<EdgeCollider2D*>(AddComponent(*level.objects.front(), EdgeCollider2D::GetClassIDStatic(), nullptr, nullptr));
        edge->SetPoints(points.data(), points.size());
        level.manager->FixedUpdate(kStep);
        state.ResumeTiming();
        DestroyObjectHighLevel(edge, true);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void DestroyEdgeFixturesOfBox2D(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<Vector2f> points = EdgePoints(count);
    Box2DLevel level;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < count; ++i)
        {
            b2EdgeShape shape;
            shape.SetTwoSided(b2Vec2(points[size_t(i)].x, points[size_t(i)].y), b2Vec2(points[size_t(i) + 1].x, points[size_t(i) + 1].y));
            b2FixtureDef fixture;
            fixture.shape = &shape;
            fixture.friction = 0.4f;
            level.fixtures.push_back(level.body->CreateFixture(&fixture));
        }
        level.world.Step(kStep, 8, 3);
        state.ResumeTiming();
        level.DestroyFixturesNewestFirst();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

// One game object with a dynamic rigid body that stays put, in the module's world.
struct DynamicLevel
{
    DynamicLevel()
    {
        InitializeEngineOnce();
        CreatePhysics2DWorld(Vector2f(0.0f, -9.81f));
        manager.reset(new Physics2DManager());
        object = &CreateGameObject("Body", "Transform", nullptr);
        static_cast<Rigidbody2D*>(AddComponent(*object, Rigidbody2D::GetClassIDStatic(), nullptr, nullptr))->SetGravityScale(0.0f);
    }
    ~DynamicLevel()
    {
        DestroyObjectHighLevel(object, true);
        manager.reset();
        DestroyPhysics2DWorld();
    }
    std::unique_ptr<Physics2DManager> manager;
    Tolva::GameObject* object;
};

// Each iteration makes the collider (make returns it), steps once untimed and destroys it.
template<class Make>
void MakeAndDestroyOnDynamicBody(benchmark::State& state, Make make)
{
    DynamicLevel level;
    for (auto _ : state)
    {
        Collider2D* collider = make(*level.object);
        state.PauseTiming();
        level.manager->FixedUpdate(kStep);
        state.ResumeTiming();
        DestroyObjectHighLevel(collider, true);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// The same fixtures on one dynamic body of Box2D's, made with one mass reset (each made at
// density 0, then given density 1); stepped once untimed, then the body destroyed.
void MakeAndDestroyBox2DDynamicBody(benchmark::State& state, const std::vector<const b2Shape*>& shapes)
{
    b2World world(b2Vec2(0.0f, -9.81f));
    for (auto _ : state)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.gravityScale = 0.0f;
        b2Body* body = world.CreateBody(&def);
        for (const b2Shape* shape : shapes)
        {
            b2FixtureDef fixture;
            fixture.shape = shape;
            fixture.friction = 0.4f;
            fixture.density = 0.0f;
            body->CreateFixture(&fixture)->SetDensity(1.0f);
        }
        body->ResetMassData();
        state.PauseTiming();
        world.Step(kStep, 8, 3);
        state.ResumeTiming();
        world.DestroyBody(body);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void MakeAndDestroyEdgeColliderOnDynamicBody(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "MakeAndDestroyEdgeFixturesOnBox2DBody");
    const std::vector<Vector2f> points = EdgePoints(int(state.range(0)));
    MakeAndDestroyOnDynamicBody(state, [&points](Tolva::GameObject& object) {
        EdgeCollider2D* edge = static_cast<EdgeCollider2D*>(AddComponent(object, EdgeCollider2D::GetClassIDStatic(), nullptr, nullptr));
        edge->SetPoints(points.data(), points.size());
        return edge;
    });
}

void MakeAndDestroyEdgeFixturesOnBox2DBody(benchmark::State& state)
{
    const std::vector<Vector2f> points = EdgePoints(int(state.range(0)));
    std::vector<b2EdgeShape> edges(points.size() - 1);
    std::vector<const b2Shape*> shapes;
    for (size_t i = 0; i < edges.size(); ++i)
    {
        edges[i].SetTwoSided(b2Vec2(points[i].x, points[i].y), b2Vec2(points[i + 1].x, points[i + 1].y));
        shapes.push_back(&edges[i]);
    }
    MakeAndDestroyBox2DDynamicBody(state, shapes);
}

// The corners of unit box i of the polygon rows, clockwise.
Polygon2D::TPath BoxPath(int i)
{
    const Vector3f c = GridPosition(i);
    Polygon2D::TPath path;
    path.push_back(Vector2f(c.x - 0.5f, c.y - 0.5f));
    path.push_back(Vector2f(c.x - 0.5f, c.y + 0.5f));
    path.push_back(Vector2f(c.x + 0.5f, c.y + 0.5f));
    path.push_back(Vector2f(c.x + 0.5f, c.y - 0.5f));
    return path;
}

void MakeAndDestroyPolygonColliderOnDynamicBody(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "MakeAndDestroyPolygonFixturesOnBox2DBody");
    const int count = int(state.range(0));
    std::vector<Polygon2D::TPath> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(BoxPath(i));
    MakeAndDestroyOnDynamicBody(state, [&paths](Tolva::GameObject& object) {
        PolygonCollider2D* polygon = static_cast<PolygonCollider2D*>(AddComponent(object, PolygonCollider2D::GetClassIDStatic(), nullptr, nullptr));
        polygon->SetEnabled(false);
        polygon->SetPathCount(int(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i)
            polygon->SetPath(int(i), paths[i]);
        polygon->SetEnabled(true);
        return polygon;
    });
}

void MakeAndDestroyPolygonFixturesOnBox2DBody(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<b2PolygonShape> boxes(static_cast<size_t>(count));
    std::vector<const b2Shape*> shapes;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f c = GridPosition(i);
        boxes[size_t(i)].SetAsBox(0.5f, 0.5f, b2Vec2(c.x, c.y), 0.0f);
        shapes.push_back(&boxes[size_t(i)]);
    }
    MakeAndDestroyBox2DDynamicBody(state, shapes);
}

void StepWithStaticColliders(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "StepOfBox2DWithStaticFixtures");
    StaticLevel level(int(state.range(0)));
    level.AddColliders();
    level.manager->FixedUpdate(kStep);
    for (auto _ : state)
        level.manager->FixedUpdate(kStep);
    level.DestroyColliders();
}

void StepOfBox2DWithStaticFixtures(benchmark::State& state)
{
    Box2DLevel level;
    level.AddFixtures(int(state.range(0)));
    level.world.Step(kStep, 8, 3);
    for (auto _ : state)
        level.world.Step(kStep, 8, 3);
}
}

BENCHMARK(DestroyStaticColliders)->Arg(1000)->Arg(10000)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(DestroyStaticFixturesOfBox2D)->Arg(1000)->Arg(10000)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(AddStaticColliders)->Arg(1000)->Arg(10000)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(AddStaticFixturesOfBox2D)->Arg(1000)->Arg(10000)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(DestroyLongEdgeCollider)->Arg(1000)->Arg(10000)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(DestroyEdgeFixturesOfBox2D)->Arg(1000)->Arg(10000)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepWithStaticColliders)->Arg(1000)->Arg(10000)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepOfBox2DWithStaticFixtures)->Arg(1000)->Arg(10000)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DestroyTouchingBodies)->Arg(1000)->Arg(10000)->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(DestroyTouchingBodiesOfBox2D)->Arg(1000)->Arg(10000)->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeactivateTouchingBodies)->Arg(1000)->Arg(10000)->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(DisableTouchingBodiesOfBox2D)->Arg(1000)->Arg(10000)->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(MakeAndDestroyEdgeColliderOnDynamicBody)->Arg(1000)->Arg(10000)->Iterations(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(MakeAndDestroyEdgeFixturesOnBox2DBody)->Arg(1000)->Arg(10000)->Iterations(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(MakeAndDestroyPolygonColliderOnDynamicBody)->Arg(1000)->Arg(10000)->Iterations(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(MakeAndDestroyPolygonFixturesOnBox2DBody)->Arg(1000)->Arg(10000)->Iterations(10)->Unit(benchmark::kMicrosecond);

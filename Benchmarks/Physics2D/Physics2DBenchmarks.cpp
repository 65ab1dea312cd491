// 1,000 unit boxes in a 25 x 40 grid above a 100 x 1 ground box, one fixed step (0.02 s, 8 and 3
// iterations) per iteration: the 2D module's fixed update over game objects with Rigidbody2D and
// BoxCollider2D, against b2World::Step of the same bodies and shapes made with Box2D directly.
// Both worlds run the same number of steps of the same scene (they part in detail, not in the
// number of contacts: about 3,500 each at the end). A third benchmark steps both worlds in turn and
// reports Box2D's time over the module's, over all steps ("ratio") and as the median step, with
// each world's touching pairs and awake bodies at the end (the module's dearer steps are not more
// contacts or fewer sleepers) and the module's contact records (none: no script listens).
//
// 1,000 interpolating bodies drawn between two steps, one frame per iteration: the module's
// per-frame update, against a plain loop that blends the same two poses of each body and writes
// them into the transforms of game objects without rigid bodies.

#include "Benchmarks/Common/Against.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DClasses.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
const int   kColumns = 25;
const int   kRows = 40;
const float kStep = 0.02f;

Vector3f BoxPosition(int i)
{
    return Vector3f(float(i % kColumns) * 1.2f - 15.0f, 1.0f + float(i / kColumns) * 1.2f, 0.0f);
}

void InitializeEngineOnce()
{
    static bool done = false;
    if (!done)
        InitializePhysics2DClasses();
    done = true;
}

template<class T>
T& Add(Tolva::GameObject& gameObject)
{
    return *static_cast<T*>(AddComponent(gameObject, T::GetClassIDStatic(), nullptr, nullptr));
}

int TouchingContacts(const b2World& world)
{
    int count = 0;
    for (const b2Contact* contact = world.GetContactList(); contact != nullptr; contact = contact->GetNext())
        count += contact->IsTouching() ? 1 : 0;
    return count;
}

int AwakeBodies(const b2World& world)
{
    int count = 0;
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
        count += body->GetType() == b2_dynamicBody && body->IsAwake() ? 1 : 0;
    return count;
}

// The ground and the boxes as game objects with Rigidbody2D and BoxCollider2D in the module's world.
struct ModuleWorld
{
    ModuleWorld()
    {
        InitializeEngineOnce();
        CreatePhysics2DWorld(Vector2f(0.0f, -9.81f));
        manager.reset(new Physics2DManager());
        Tolva::GameObject& ground = CreateGameObject("Ground", "Transform", nullptr);
        Add<BoxCollider2D>(ground).SetSize(Vector2f(100.0f, 1.0f));
        objects.push_back(&ground);
        for (int i = 0; i < kColumns * kRows; ++i)
        {
            Tolva::GameObject& box = CreateGameObject("Box", "Transform", nullptr);
            box.QueryComponent<Transform>()->SetPosition(BoxPosition(i));
            Add<Rigidbody2D>(box);
            Add<BoxCollider2D>(box);
            objects.push_back(&box);
        }
    }
    ~ModuleWorld()
    {
        for (Tolva::GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
        manager.reset();
        DestroyPhysics2DWorld();
    }
    std::unique_ptr<Physics2DManager> manager;
    std::vector<Tolva::GameObject*> objects;
};

// The same ground and boxes made with Box2D directly (the defaults of Rigidbody2D and of the
// module's default material: angular damping 0.05, friction 0.4).
struct Box2DWorld
{
    Box2DWorld() : world(b2Vec2(0.0f, -9.81f))
    {
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        b2PolygonShape groundShape;
        groundShape.SetAsBox(50.0f, 0.5f);
        b2FixtureDef groundFixture;
        groundFixture.shape = &groundShape;
        groundFixture.friction = 0.4f;
        ground->CreateFixture(&groundFixture);
        b2PolygonShape boxShape;
        boxShape.SetAsBox(0.5f, 0.5f);
        b2FixtureDef boxFixture;
        boxFixture.shape = &boxShape;
        boxFixture.density = 1.0f;
        boxFixture.friction = 0.4f;
        for (int i = 0; i < kColumns * kRows; ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            const Vector3f p = BoxPosition(i);
            def.position = b2Vec2(p.x, p.y);
            def.angularDamping = 0.05f;
            world.CreateBody(&def)->CreateFixture(&boxFixture);
        }
    }
    void Step() { world.Step(kStep, 8, 3); }
    b2World world;
};

void FixedUpdateOfTheModule(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "StepOfBox2D");
    ModuleWorld module;
    for (auto _ : state)
        module.manager->FixedUpdate(kStep);
}

void StepOfBox2D(benchmark::State& state)
{
    Box2DWorld box2d;
    for (auto _ : state)
        box2d.Step();
}

// Both worlds side by side, one step of each per iteration, each step timed on its own: on a
// machine whose load changes from second to second the two times of one iteration see the same
// load, so their ratio holds where the two benchmarks above, run one after the other, drift.
void FixedUpdateBesideBox2D(benchmark::State& state)
{
    ModuleWorld module;
    Box2DWorld box2d;
    std::vector<double> ratios;
    double moduleSeconds = 0.0;
    double box2dSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        module.manager->FixedUpdate(kStep);
        const auto middle = std::chrono::steady_clock::now();
        box2d.Step();
        const auto end = std::chrono::steady_clock::now();
        const double m = std::chrono::duration<double>(middle - start).count();
        const double b = std::chrono::duration<double>(end - middle).count();
        moduleSeconds += m;
        box2dSeconds += b;
        ratios.push_back(b / m);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["module_us"] = benchmark::Counter(moduleSeconds * 1e6 / double(state.iterations()));
    state.counters["box2d_us"] = benchmark::Counter(box2dSeconds * 1e6 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(box2dSeconds / moduleSeconds);          // Box2D over module
    state.counters["step_ratio_median"] = benchmark::Counter(ratios[ratios.size() / 2]);
    // No script listens to these boxes: their touching pairs keep no contact record.
    state.counters["touching"] = benchmark::Counter(double(TouchingContacts(*GetPhysics2DWorld())));
    state.counters["box2d_touching"] = benchmark::Counter(double(TouchingContacts(box2d.world)));
    state.counters["awake"] = benchmark::Counter(double(AwakeBodies(*GetPhysics2DWorld())));
    state.counters["box2d_awake"] = benchmark::Counter(double(AwakeBodies(box2d.world)));
    state.counters["records"] = benchmark::Counter(double(GetContactListener2D()->GetRecordCount()));
}

// Bodies moving at (2, 1) and turning, without gravity, after two steps: both poses are known.
struct InterpolatedBodies
{
    InterpolatedBodies()
    {
        InitializeEngineOnce();
        CreatePhysics2DWorld(Vector2f(0.0f, 0.0f));
        manager.reset(new Physics2DManager());
        for (int i = 0; i < kColumns * kRows; ++i)
        {
            Tolva::GameObject& object = CreateGameObject("Body", "Transform", nullptr);
            object.QueryComponent<Transform>()->SetPosition(BoxPosition(i));
            Rigidbody2D& body = Add<Rigidbody2D>(object);
            body.SetInterpolation(Rigidbody2D::kInterpolate);
            body.SetVelocity(Vector2f(2.0f, 1.0f));
            body.SetAngularVelocity(90.0f);
            bodies.push_back(&body);
        }
        manager->FixedUpdate(kStep);
        manager->FixedUpdate(kStep);
    }
    ~InterpolatedBodies()
    {
        for (Rigidbody2D* body : bodies)
            DestroyObjectHighLevel(&body->GetGameObject(), true);
        for (Tolva::GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
        manager.reset();
        DestroyPhysics2DWorld();
    }
    std::unique_ptr<Physics2DManager> manager;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Tolva::GameObject*> objects;            // game objects left without their bodies
};

void InterpolationOfTheModule(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "InterpolationByHand");
    InterpolatedBodies world;
    float t = 0.0f;
    for (auto _ : state)
    {
        world.manager->DynamicUpdate(1.0f + t * kStep, 1.0f, kStep);
        t = t < 0.75f ? t + 0.25f : 0.0f;
    }
}

void InterpolationByHand(benchmark::State& state)
{
    InterpolatedBodies world;
    struct Poses { Transform* transform; Rigidbody2D::Pose start, end; };
    std::vector<Poses> poses;
    for (Rigidbody2D*& body : world.bodies)
    {
        const Rigidbody2D::MovementState& movement = body->GetMovementState();
        poses.push_back({body->GetGameObject().QueryComponent<Transform>(), movement.stepStart, movement.stepEnd});
    }
    // Plain transforms: the same poses, no rigid body to tell.
    for (Poses& p : poses)
        DestroyObjectHighLevel(p.transform->GetGameObject().QueryComponent<Rigidbody2D>(), true);
    world.bodies.clear();
    for (Poses& p : poses)
        world.objects.push_back(&p.transform->GetGameObject());
    float t = 0.0f;
    for (auto _ : state)
    {
        for (const Poses& p : poses)
        {
            const Vector3f position = p.start.position * (1.0f - t) + p.end.position * t;
            p.transform->SetPositionAndRotationSafe(position, Slerp(p.start.rotation, p.end.rotation, t));
        }
        t = t < 0.75f ? t + 0.25f : 0.0f;
    }
}
}

BENCHMARK(InterpolationOfTheModule)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(InterpolationByHand)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FixedUpdateOfTheModule)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepOfBox2D)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(FixedUpdateBesideBox2D)->Iterations(500)->Unit(benchmark::kMicrosecond);

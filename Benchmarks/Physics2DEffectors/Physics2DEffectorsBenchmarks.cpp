// 1,000 circles of radius 0.5 in a row, 2.5 apart, centred on the surface (y 0) of a fluid of
// density 2 with linear and angular drag 5; one fixed step (0.02 s, 8 and 3 iterations) per
// iteration. The module: a BuoyancyEffector2D on a trigger box, its pass over its recorded
// contacts, then the world step. By hand: the same bodies and sensor box made with Box2D
// directly, a loop over the bodies that works out each circle's submerged part and applies the
// same buoyancy, drag and damping torque, then b2World::Step.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DClasses.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Times two versions of the same buoyancy scene, which share these constants so that their results
// can be compared. Each builds its world and steps it once before the timed loop, then in each
// iteration applies the fluid's forces and steps. The forces come before the step because Box2D
// uses them up in it, so they are worked out anew each time.
const int   kBodies = 1000;
const float kStep = 0.02f;
const float kRadius = 0.5f;
const float kDensity = 2.0f;
const float kDrag = 5.0f;
const b2Vec2 kGravity(0.0f, -9.81f);
const float kLinearTolerance = 0.01f;
// Two degrees in radians, about 0.0349.
const float kAngularTolerance = 2.0f * 0.0174532924f;

// With i = kBodies this gives the row's length, 2500, from which the fluid box is sized.
float BodyX(int i) { return float(i) * 2.5f; }

// The cast is unchecked and relies on the class id passed being T's own.
template<class T>
T& Add(Tolva::GameObject& gameObject)
{
    return *static_cast<T*>(AddComponent(gameObject, T::GetClassIDStatic(), nullptr, nullptr));
}

void EffectorPassOfTheModule(benchmark::State& state)
{
    static bool initialized = false;
    if (!initialized)
        InitializePhysics2DClasses();
    // Class registration is per process, while the world below is made and destroyed in each call.
    initialized = true;
    CreatePhysics2DWorld(Vector2f(kGravity.x, kGravity.y));
    std::unique_ptr<Physics2DManager> manager(new Physics2DManager());
    std::vector<Tolva::GameObject*> objects;
    Tolva::GameObject& fluid = CreateGameObject("Fluid", "Transform", nullptr);
    fluid.QueryComponent<Transform>()->SetPosition(Vector3f(BodyX(kBodies) * 0.5f, -10.0f, 0.0f));
    BoxCollider2D& volume = Add<BoxCollider2D>(fluid);
    // Centred at (1250, -10), the box spans x -5 to 2505 and y -20 to 0, so it reaches past both
    // end circles.
    volume.SetSize(Vector2f(BodyX(kBodies) + 10.0f, 20.0f));
    volume.SetIsTrigger(true);
    volume.SetUsedByEffector(true);
    BuoyancyEffector2D& effector = Add<BuoyancyEffector2D>(fluid);
    // Measured from the object at y -10, so the surface lies at world y 0. Density and drag keep
    // the effector's defaults, which kDensity and kDrag have to match.
    effector.SetSurfaceLevel(10.0f);
    objects.push_back(&fluid);
    for (int i = 0; i < kBodies; ++i)
    {
        Tolva::GameObject& ball = CreateGameObject("Ball", "Transform", nullptr);
        ball.QueryComponent<Transform>()->SetPosition(Vector3f(BodyX(i), 0.0f, 0.0f));
        Add<Rigidbody2D>(ball).SetAngularDrag(0.0f);
        Add<CircleCollider2D>(ball).SetRadius(kRadius);
        objects.push_back(&ball);
    }
    b2World& world = *GetPhysics2DWorld();
    world.Step(kStep, 8, 3);            // the contacts begin
    for (auto _ : state)
    {
        manager->UpdateEffectors(kStep);
        world.Step(kStep, 8, 3);
    }
    // Read before the loop below destroys the effector along with its game object.
    state.counters["contacts"] = double(effector.GetContacts().size());
    for (Tolva::GameObject* object : objects)
        DestroyObjectHighLevel(object, true);
    manager.reset();
    DestroyPhysics2DWorld();
}

// Velocity of a point fixed to the body: with spin 2 and the point 0.2 below the centre, the spin
// adds (0.4, 0).
b2Vec2 VelocityAt(const b2Body& body, const b2Vec2& point)
{
    const b2Vec2 d = point - body.GetWorldCenter();
    const float w = body.GetAngularVelocity();
    return body.GetLinearVelocity() + b2Vec2(-w * d.y, w * d.x);
}

void ForcesByHandBeforeTheStep(benchmark::State& state)
{
    b2World world(kGravity);
    b2BodyDef fluidDef;
    b2Body* fluid = world.CreateBody(&fluidDef);
    b2PolygonShape volume;
    // SetAsBox takes half extents, hence 1255 by 10 for the same box.
    volume.SetAsBox((BodyX(kBodies) + 10.0f) * 0.5f, 10.0f, b2Vec2(BodyX(kBodies) * 0.5f, -10.0f), 0.0f);
    b2FixtureDef volumeDef;
    volumeDef.shape = &volume;
    volumeDef.isSensor = true;
    fluid->CreateFixture(&volumeDef);
    b2CircleShape circle;
    circle.m_radius = kRadius;
    b2FixtureDef circleDef;
    circleDef.shape = &circle;
    circleDef.density = 1.0f;
    circleDef.friction = 0.4f;
    std::vector<b2Body*> bodies;
    for (int i = 0; i < kBodies; ++i)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = b2Vec2(BodyX(i), 0.0f);
        b2Body* body = world.CreateBody(&def);
        // CreateFixture copies the shape, so one circle and one definition serve all the bodies.
        body->CreateFixture(&circleDef);
        bodies.push_back(body);
    }
    world.Step(kStep, 8, 3);
    const float surface = 0.0f;
    for (auto _ : state)
    {
        for (b2Body* body : bodies)
        {
            const b2Vec2 p = body->GetPosition();
            // Depth of the centre below the surface: negative above it, beyond kRadius when fully
            // submerged.
            const float l = surface - p.y;
            if (l < -kRadius)
                continue;
            const float r2 = kRadius * kRadius;
            float area;
            b2Vec2 centroid = p;
            if (l > kRadius)
                area = 3.1415927f * r2;
            else
            {
                // Area of the disc below the surface. At l = 0 it is 0.25 * 1.5708 = 0.393, half
                // the disc, and fluid of density 2 then just carries a circle of density 1.
                area = r2 * (std::asin(l / kRadius) + 1.5707964f) + l * std::sqrt(r2 - l * l);
                // The submerged part's centroid lies below the centre, by 0.212 at l = 0.
                centroid.y += -0.6666667f * std::pow(r2 - l * l, 1.5f) / area;
            }
            const b2Vec2 buoyancy = -kDensity * area * kGravity;
            // The cap keeps one step's drag from taking away more than the body's momentum, which
            // would reverse its motion.
            const float linearDrag = std::min(kDrag * area, body->GetMass() / kStep);
            const b2Vec2 force = buoyancy - linearDrag * VelocityAt(*body, centroid);
            // Comparing squares avoids a square root; a force under the tolerance doesn't wake a
            // sleeping body.
            if (b2Dot(force, force) > kLinearTolerance * kLinearTolerance)
                body->ApplyForce(force, centroid, true);
            const float torque = -body->GetAngularVelocity() * std::min(kDrag * area, body->GetInertia() / kStep);
            if (torque * torque > kAngularTolerance * kAngularTolerance)
                body->ApplyTorque(torque, true);
        }
        world.Step(kStep, 8, 3);
    }
}
}

BENCHMARK(EffectorPassOfTheModule)->Iterations(1000)->Unit(benchmark::kMicrosecond);
// The bodies move on from iteration to iteration, so equal counts make both versions simulate the
// same 20 seconds.
BENCHMARK(ForcesByHandBeforeTheStep)->Iterations(1000)->Unit(benchmark::kMicrosecond);

#include "Runtime/Physics2D/Physics2DManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Collision2DScripting.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Profiler/Profiler.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

namespace
{
struct Physics2DWorld
{
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    ContactListener2D contactListener;
    ContactFilter2D contactFilter;
};

Physics2DWorld* gWorld = nullptr;

const ProfilerInformation gFixedUpdateMarker("Physics2D.FixedUpdate", kProfilerPhysics);
const ProfilerInformation gSimulateMarker("Physics2D.Simulate", kProfilerPhysics);
const ProfilerInformation gUpdateTransformsMarker("Physics2D.UpdateTransforms", kProfilerPhysics);
const ProfilerInformation gCallbacksMarker("Physics2D.Callbacks", kProfilerPhysics);
}

float Get2DAngle(const Quaternionf& q)
{
    const float z = q.w < 0.0f ? -q.z : q.z;
    const float w = q.w < 0.0f ? -q.w : q.w;
    return 2.0f * std::atan2(z, w);
}

Quaternionf Get2DRotation(const Quaternionf& q)
{
    const float a = Get2DAngle(q);
    return Quaternionf(0.0f, 0.0f, std::sin(a * 0.5f), std::cos(a * 0.5f));
}

Quaternionf ComposeBodyRotation(const Quaternionf& q, float angle)
{
    const Quaternionf p = q.w < 0.0f ? Quaternionf(-q.x, -q.y, -q.z, -q.w) : q;
    const Quaternionf turn(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
    return turn * Conjugate(Get2DRotation(p)) * p;
}

void CreatePhysics2DWorld(const Vector2f& gravity)
{
    if (gWorld != nullptr)
        return;
    gWorld = new Physics2DWorld();
    gWorld->manager = static_cast<Physics2DManager*>(GetIPhysics2D());
    gWorld->world = new b2World(b2Vec2(gravity.x, gravity.y));
    gWorld->world->SetContactListener(&gWorld->contactListener);
    gWorld->world->SetContactFilter(&gWorld->contactFilter);
    b2BodyDef ground;
    gWorld->groundBody = gWorld->world->CreateBody(&ground);
}

void DestroyPhysics2DWorld()
{
    if (gWorld == nullptr)
        return;
    gWorld->world->DestroyBody(gWorld->groundBody);
    delete gWorld->world;
    delete gWorld;
    gWorld = nullptr;
}

Physics2DManager*  GetPhysics2DManagerPtr() { return gWorld != nullptr ? gWorld->manager : nullptr; }
b2World*           GetPhysics2DWorld()      { return gWorld != nullptr ? gWorld->world : nullptr; }
b2Body*            GetGroundBody()          { return gWorld != nullptr ? gWorld->groundBody : nullptr; }
ContactListener2D* GetContactListener2D()   { return gWorld != nullptr ? &gWorld->contactListener : nullptr; }

Physics2DManager::Physics2DManager()
{
    if (gWorld != nullptr)
    {
        gWorld->manager = this;
        gWorld->contactFilter.SetIgnoredPairs(&m_IgnoredPairs);
    }
}

Physics2DManager::~Physics2DManager()
{
    if (gWorld != nullptr && gWorld->manager == this)
    {
        gWorld->manager = nullptr;
        gWorld->contactFilter.SetIgnoredPairs(nullptr);
    }
}

void Physics2DManager::AddRigidbody(Rigidbody2D& body)
{
    if (std::find(m_Bodies.begin(), m_Bodies.end(), &body) == m_Bodies.end())
        m_Bodies.push_back(&body);
    m_BodiesChanged = true;
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D& body)
{
    m_Bodies.erase(std::remove(m_Bodies.begin(), m_Bodies.end(), &body), m_Bodies.end());
    m_BodiesChanged = true;
}

void Physics2DManager::FixedUpdate(float stepLength)
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    ProfilerAutoSample sample(&gFixedUpdateMarker);
    {
        ProfilerAutoSample simulate(&gSimulateMarker);
        const Physics2DSettings* settings = GetPhysics2DSettings();
        world->Step(stepLength, settings != nullptr ? settings->GetVelocityIterations() : kVelocityIterations,
                    settings != nullptr ? settings->GetPositionIterations() : kPositionIterations);
    }
    UpdateTransforms();
    m_JointBreaks.BreakOverloadedJoints(stepLength);
    ProfilerAutoSample callbacks(&gCallbacksMarker);
    const bool disabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    gWorld->contactListener.ReportContacts();
    SetDisableImmediateDestruction(disabled);
}

void Physics2DManager::UpdateTransforms()
{
    ProfilerAutoSample sample(&gUpdateTransformsMarker);
    SetTransformMessageEnabled(false);
    if (m_BodiesChanged)
    {
        // Parents are written before their children.
        std::stable_sort(m_Bodies.begin(), m_Bodies.end(), [](const Rigidbody2D* a, const Rigidbody2D* b) {
            return GetTransformDepth(*a->GetGameObject().QueryComponent<Transform>()) <
                   GetTransformDepth(*b->GetGameObject().QueryComponent<Transform>());
        });
        m_BodiesChanged = false;
    }
    for (Rigidbody2D* rigidbody : m_Bodies)
    {
        b2Body* body = rigidbody->GetBody();
        if (body == nullptr || !body->IsEnabled() || !body->IsAwake())
            continue;
        b2Vec2 position = body->GetPosition();
        float angle = body->GetAngle();
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(angle))
        {
            body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
            body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            body->SetAngularVelocity(0.0f);
            position = body->GetPosition();
            angle = 0.0f;
        }
        Transform& transform = *rigidbody->GetGameObject().QueryComponent<Transform>();
        const Vector3f current = transform.GetPosition();
        rigidbody->SetWriting(true);
        transform.SetPositionAndRotationSafe(Vector3f(position.x, position.y, current.z),
                                             ComposeBodyRotation(transform.GetRotation(), angle));
        rigidbody->SetWriting(false);
    }
    SetTransformMessageEnabled(true);
}

void Physics2DManager::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    const IgnoredColliderPairs::Key key = IgnoredColliderPairs::MakeKey(*a, *b);
    if (ignore)
        m_IgnoredPairs.Insert(key);
    else if (!m_IgnoredPairs.Erase(key))
        return;
    for (Collider2D* collider : {a, b})
    {
        if (b2Body* body = collider->GetBody())
        {
            for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
                if (Box2DAdapter::GetCollider(*fixture) == collider)
                    fixture->Refilter();
            body->SetAwake(true);
        }
    }
}

void Physics2DManager::IgnoreLayerCollision(int a, int b, bool ignore)
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    b2World* world = GetPhysics2DWorld();
    if (settings == nullptr || world == nullptr)
        return;
    settings->IgnoreLayerCollision(a, b, ignore);
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        const Rigidbody2D* rigidbody = Box2DAdapter::GetRigidbody(*body);
        if (body->GetType() == b2_staticBody || rigidbody == nullptr || rigidbody->GetGameObjectPtr() == nullptr)
            continue;
        const int layer = rigidbody->GetGameObject().GetLayer();
        if (layer != a && layer != b)
            continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            fixture->Refilter();
    }
}

bool Physics2DManager::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    return m_IgnoredPairs.Contains(IgnoredColliderPairs::MakeKey(*a, *b));
}

void Physics2DManager::RemoveIgnoredPairs(const Collider2D& collider)
{
    m_IgnoredPairs.EraseAllOf(collider.GetInstanceID());
}

void Physics2DManager::GetProfilerStatistics(uint32_t words[kStatisticsWords])
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    for (int i = 0; i < 11; ++i)
        words[i] = 0;
    words[kStatisticsWords - 1] = 0;
    for (const b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        uint32_t fixtures = 0;
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
            ++fixtures;
        if (body->GetType() == b2_staticBody)
        {
            words[kStatisticsWords - 1] += fixtures;
            continue;
        }
        const bool awake = body->IsAwake();
        words[awake ? 1 : 2] += 1;
        words[body->GetType() == b2_dynamicBody ? 3 : 4] += 1;
        words[body->IsBullet() ? 6 : 5] += 1;
        words[awake ? 9 : 10] += fixtures;
    }
    words[0] = uint32_t(world->GetBodyCount() > 0 ? world->GetBodyCount() - 1 : 0);
    words[7] = uint32_t(world->GetJointCount());
    words[8] = uint32_t(world->GetContactCount());
    const b2Profile& profile = world->GetProfile();
    const float timings[8] = {profile.step, profile.collide, profile.solve, profile.solveInit,
                              profile.solveVelocity, profile.solvePosition, profile.broadphase, profile.solveTOI};
    for (int i = 0; i < 8; ++i)
        words[11 + i] = uint32_t(timings[i] * 1000000.0f);
}

ScriptingObjectPtr Physics2DManager::ConvertCollisionToScripting(const void* collision)
{
    return collision != nullptr ? CreateCollision2D(*static_cast<const Contact2D*>(collision)) : nullptr;
}

#include "Runtime/Physics2D/Physics2DManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Collision2DScripting.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/GroundBodies.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/Prefetch.h"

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
    GroundBodies groundBodies;
    ContactListener2D contactListener;
    ContactFilter2D contactFilter;
};

Physics2DWorld* gWorld = nullptr;

const ProfilerInformation gFixedUpdateMarker("Physics2D.FixedUpdate", kProfilerPhysics);
const ProfilerInformation gEffectorFixedUpdateMarker("Physics2D.EffectorFixedUpdate", kProfilerPhysics);
const ProfilerInformation gSimulateMarker("Physics2D.Simulate", kProfilerPhysics);
const ProfilerInformation gUpdateTransformsMarker("Physics2D.UpdateTransforms", kProfilerPhysics);
const ProfilerInformation gCallbacksMarker("Physics2D.Callbacks", kProfilerPhysics);
const ProfilerInformation gMovementStateMarker("Physics2D.MovementState", kProfilerPhysics);
const ProfilerInformation gDynamicUpdateMarker("Physics2D.DynamicUpdate", kProfilerPhysics);

// An angular velocity (radians a second) at or below which an extrapolated body does not turn.
const float kLeastExtrapolatedTurn = 0.000001f;
// The head of a transform a pose write reads and writes (up to its children), and the head of a
// game object a notification reads.
const size_t kTransformWrittenBytes = 160;
const size_t kGameObjectReadBytes = 96;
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
    // Without tilt the rotation is the turn itself.
    if (p.x == 0.0f && p.y == 0.0f)
        return turn;
    return turn * Conjugate(Get2DRotation(p)) * p;
}

namespace
{
void CreateWorld(const Vector2f& gravity)
{
    gWorld->world = new b2World(b2Vec2(gravity.x, gravity.y));
    gWorld->world->SetContactListener(&gWorld->contactListener);
    gWorld->world->SetContactFilter(&gWorld->contactFilter);
    b2BodyDef ground;
    gWorld->groundBody = gWorld->world->CreateBody(&ground);
    gWorld->groundBodies.Reset(gWorld->groundBody);
}

void DestroyWorld()
{
    gWorld->world->DestroyBody(gWorld->groundBody);
    delete gWorld->world;
    gWorld->world = nullptr;
    gWorld->groundBody = nullptr;
    gWorld->groundBodies.Reset(nullptr);
}
}

void CreatePhysics2DWorld(const Vector2f& gravity)
{
    if (gWorld != nullptr)
        return;
    gWorld = new Physics2DWorld();
    gWorld->manager = static_cast<Physics2DManager*>(GetIPhysics2D());
    CreateWorld(gravity);
}

void DestroyPhysics2DWorld()
{
    if (gWorld == nullptr)
        return;
    DestroyWorld();
    delete gWorld;
    gWorld = nullptr;
}

void ResetEmptyPhysics2DWorld()
{
    if (gWorld == nullptr)
        return;
    const b2World& world = *gWorld->world;
    const GroundBodies& grounds = gWorld->groundBodies;
    if (size_t(world.GetBodyCount()) > grounds.GetCount() || world.GetJointCount() != 0 || gWorld->groundBody->GetJointList() != nullptr)
        return;
    for (size_t i = 0; i < grounds.GetCount(); ++i)
        if (grounds.GetBody(i).GetFixtureList() != nullptr)
            return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
    DestroyWorld();
    CreateWorld(gravity);
}

Physics2DManager*  GetPhysics2DManagerPtr() { return gWorld != nullptr ? gWorld->manager : nullptr; }
b2World*           GetPhysics2DWorld()      { return gWorld != nullptr ? gWorld->world : nullptr; }
b2Body*            GetGroundBody()          { return gWorld != nullptr ? gWorld->groundBody : nullptr; }
GroundBodies*      GetGroundBodies()        { return gWorld != nullptr ? &gWorld->groundBodies : nullptr; }
ContactListener2D* GetContactListener2D()   { return gWorld != nullptr ? &gWorld->contactListener : nullptr; }

Physics2DManager::Physics2DManager()
    : m_ColliderClasses(kMemPhysics2D)
{
    Object::FindAllDerivedClasses(Collider2D::GetClassIDStatic(), m_ColliderClasses, true);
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

void Physics2DManager::SetTransformMessageEnabled(bool enabled)
{
    m_TransformMessagesOn = enabled;
    if (!Tolva::GameObject::HasMessageHandler())
        return;
    for (int classID : m_ColliderClasses)
        Tolva::GameObject::GetMessageHandler().SetMessageCallbackEnabled(classID, kTransformChanged.messageID, enabled);
}

void Physics2DManager::SetRigidbodyTransformMessageEnabled(bool enabled)
{
    m_RigidbodyMessagesOn = enabled;
    if (Tolva::GameObject::HasMessageHandler())
        Tolva::GameObject::GetMessageHandler().SetMessageCallbackEnabled(Rigidbody2D::GetClassIDStatic(), kTransformChanged.messageID, enabled);
}

void Physics2DManager::AddRigidbody(Rigidbody2D& body)
{
    const Transform* transform = body.GetGameObjectPtr() != nullptr ? body.GetGameObject().QueryComponent<Transform>() : nullptr;
    const int depth = transform != nullptr ? std::min(GetTransformDepth(*transform), kDepthListCount - 1) : 0;
    ListNode<Rigidbody2D>& link = body.GetDepthLink();
    link.RemoveFromList();
    m_DepthLists[depth].push_front(link);
    m_BodiesChanged = true;
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D& body)
{
    body.GetDepthLink().RemoveFromList();
    body.GetMovementState().link.RemoveFromList();
    m_BodiesChanged = true;
}

void Physics2DManager::AddEffector(Effector2D& effector)
{
    ListNode<Effector2D>& link = effector.GetManagerLink();
    link.RemoveFromList();
    m_Effectors.push_back(link);
}

void Physics2DManager::RemoveEffector(Effector2D& effector)
{
    effector.GetManagerLink().RemoveFromList();
}

void Physics2DManager::UpdateEffectors(float stepLength)
{
    ProfilerAutoSample sample(&gEffectorFixedUpdateMarker);
    for (auto it = m_Effectors.begin(); it != m_Effectors.end();)
    {
        Effector2D& effector = *it->GetData();
        ++it;
        if (!effector.GetContacts().empty())
            effector.FixedUpdate(stepLength);
    }
}

void Physics2DManager::FixedUpdate()
{
    const TimeManager* time = GetTimeManager();
    FixedUpdate(time != nullptr ? time->GetFixedDeltaTime() : 0.02f);
}

void Physics2DManager::FixedUpdate(float stepLength)
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    ProfilerAutoSample sample(&gFixedUpdateMarker);
    UpdateEffectors(stepLength);
    UpdateMovementStates();
    {
        ProfilerAutoSample simulate(&gSimulateMarker);
        const Physics2DSettings* settings = GetPhysics2DSettings();
        ++m_StepCount;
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

void Physics2DManager::UpdateMovementStates()
{
    ProfilerAutoSample sample(&gMovementStateMarker);
    for (ListNode<Rigidbody2D>& link : m_InterpolationList)
    {
        Rigidbody2D& rigidbody = *link.GetData();
        if (!rigidbody.IsSimulated())
            continue;
        if (rigidbody.GetInterpolation() != Rigidbody2D::kNoInterpolation)
            rigidbody.GetMovementState().StartInterpolationStep();
        else
            rigidbody.GetMovementState().ResetPoses(false);
    }
}

void Physics2DManager::UpdateTransforms()
{
    ProfilerAutoSample sample(&gUpdateTransformsMarker);
    SetTransformMessageEnabled(false);
    const bool rebuild = m_BodiesChanged;
    if (rebuild)
        while (!m_InterpolationList.empty())
            m_InterpolationList.front().RemoveFromList();
    // Parents before children: a child written after its parent keeps its own pose.
    for (BodyList& list : m_DepthLists)
    {
        for (BodyList::iterator it = list.begin(); it != list.end(); ++it)
        {
            Rigidbody2D& rigidbody = *it->GetData();
            BodyList::iterator next = it;
            if (++next != list.end())
                PrefetchPoseWrite(*next->GetData());
            b2Body* body = rigidbody.GetBody();
            if (body == nullptr || !body->IsEnabled())
                continue;
            rigidbody.FinishMovePosition();
            rigidbody.FinishMoveRotation();
            if (rebuild && rigidbody.GetInterpolation() != Rigidbody2D::kNoInterpolation)
                m_InterpolationList.push_front(rigidbody.GetMovementState().link);
            if (body->IsAwake() && rigidbody.GetBodyTransform() != nullptr)
                WriteTransform(rigidbody, *body);
        }
    }
    m_BodiesChanged = false;
    SetTransformMessageEnabled(true);
}

void Physics2DManager::PrefetchPoseWrite(const Rigidbody2D& rigidbody)
{
    // The transform's local values, flags, links and kept position, and the head of the game
    // object the write notifies.
    if (const Transform* transform = rigidbody.GetBodyTransform())
        PrefetchRange<kPrefetchForWrite>(transform, kTransformWrittenBytes);
    if (const Tolva::GameObject* gameObject = rigidbody.GetGameObjectPtr())
        PrefetchRange(gameObject, kGameObjectReadBytes);
}

void Physics2DManager::WriteTransform(Rigidbody2D& rigidbody, b2Body& body)
{
    if (!std::isfinite(body.GetPosition().x) || !std::isfinite(body.GetPosition().y) || !std::isfinite(body.GetAngle()))
        rigidbody.ResetInvalidPose();
    const b2Vec2 position = body.GetPosition();
    Transform& transform = *rigidbody.GetBodyTransform();
    Rigidbody2D::MovementState& state = rigidbody.GetMovementState();
    Vector3f current;
    Quaternionf currentRotation;
    transform.GetPositionAndRotation(current, currentRotation);     // one walk up the hierarchy
    const Vector3f written(position.x, position.y, current.z);
    const Quaternionf rotation = ComposeBodyRotation(currentRotation, body.GetAngle());
    state.writingTransform = true;
    transform.SetPositionAndRotationSafe(written, rotation);
    state.writingTransform = false;
    state.transformPose.position = written;
    state.transformPose.rotation = rotation;
    state.stepEnd = state.transformPose;
}

void Physics2DManager::DynamicUpdate()
{
    const TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return;
    DynamicUpdate(float(time->GetCurTime()), float(time->GetFixedTime()), time->GetFixedDeltaTime());
}

void Physics2DManager::DynamicUpdate(float now, float fixedTime, float fixedStep)
{
    ProfilerAutoSample sample(&gDynamicUpdateMarker);
    ProfilerAutoSample movement(&gMovementStateMarker);
    if (m_InterpolationList.empty())
        return;
    SetTransformMessageEnabled(false);
    SetRigidbodyTransformMessageEnabled(false);
    const float elapsed = now - fixedTime;
    const float t = fixedStep > 0.0f ? std::min(std::max(elapsed / fixedStep, 0.0f), 1.0f) : 1.0f;
    for (ListNode<Rigidbody2D>& link : m_InterpolationList)
    {
        Rigidbody2D& rigidbody = *link.GetData();
        Rigidbody2D::MovementState& state = rigidbody.GetMovementState();
        const int mode = rigidbody.GetInterpolation();
        const b2Body* body = rigidbody.GetBody();
        Transform* transform = rigidbody.GetBodyTransform();
        if (!state.posesValid || mode == Rigidbody2D::kNoInterpolation || body == nullptr || transform == nullptr || !body->IsEnabled()
            || !body->IsAwake())
            continue;
        // The transform pose follows every move of the transform, so its z is the transform's.
        Vector3f position(0.0f, 0.0f, state.transformPose.position.z);
        Quaternionf rotation = state.stepEnd.rotation;
        if (mode == Rigidbody2D::kInterpolate)
        {
            position.x = state.stepEnd.position.x * t + state.stepStart.position.x * (1.0f - t);
            position.y = state.stepEnd.position.y * t + state.stepStart.position.y * (1.0f - t);
            rotation = Slerp(state.stepStart.rotation, state.stepEnd.rotation, t);
        }
        else
        {
            const Vector2f velocity = rigidbody.GetVelocity();
            position.x = state.stepEnd.position.x + velocity.x * elapsed;
            position.y = state.stepEnd.position.y + velocity.y * elapsed;
            // Turned about the world z axis as far as the body turns in the time past the step.
            const float angularVelocity = body->GetAngularVelocity();
            if (std::fabs(angularVelocity) > kLeastExtrapolatedTurn)
            {
                const float half = angularVelocity * elapsed * 0.5f;
                rotation = Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)) * rotation;
            }
        }
        state.writingTransform = true;
        transform->SetPositionAndRotationSafe(position, rotation);
        state.writingTransform = false;
        state.transformPose.position = position;
        state.transformPose.rotation = rotation;
    }
    SetRigidbodyTransformMessageEnabled(true);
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
    // The bodies of scripts' rigid bodies: neither the ground nor the further ground bodies.
    words[0] = uint32_t(size_t(world->GetBodyCount()) - std::min(size_t(world->GetBodyCount()), gWorld->groundBodies.GetCount()));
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

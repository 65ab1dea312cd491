#pragma once

// A scene of game objects for 2D physics tests over a fresh 2D world and manager per test. The
// classes are registered and initialised once; every game object and material made is destroyed
// after the test, before the world goes.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DClasses.h"
#include "Runtime/Profiler/TestFixtures/ProfilerFixture.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <memory>
#include <string>
#include <vector>

class Physics2DTest : public ProfilerFixture
{
protected:
    static void SetUpTestSuite()
    {
        InitializePhysics2DClasses();
    }
    void SetUp() override
    {
        ProfilerFixture::SetUp();
        CreatePhysics2DWorld(Vector2f(0.0f, -9.81f));
        m_Manager.reset(new Physics2DManager());
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
            {
                if (Tolva::GameObject* gameObject = dynamic_cast<Tolva::GameObject*>(object))
                    DestroyObjectHighLevel(gameObject, true);
                else
                    DestroySingleObject(object);
            }
        }
        m_Objects.clear();
        m_Manager.reset();
        DestroyPhysics2DWorld();
        ProfilerFixture::TearDown();
    }

    Tolva::GameObject& NewGameObject(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Tolva::GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(gameObject.GetInstanceID());
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        return gameObject;
    }
    template<class T>
    T& Add(Tolva::GameObject& gameObject)
    {
        TolvaStr error;
        Tolva::Component* component = AddComponent(gameObject, T::GetClassIDStatic(), nullptr, &error);
        EXPECT_NE(nullptr, component) << error.c_str();
        return *static_cast<T*>(component);
    }
    PhysicsMaterial2D& NewMaterial(float friction, float bounciness)
    {
        PhysicsMaterial2D* material = static_cast<PhysicsMaterial2D*>(
            Object::Produce(PhysicsMaterial2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        material->Reset();
        material->SetFriction(friction);
        material->SetBounciness(bounciness);
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Objects.push_back(material->GetInstanceID());
        return *material;
    }
    // A 10 x 1 ground box at the origin and a unit crate with a rigid body just above it at y 1,
    // on the layers given; nothing stepped yet.
    struct CrateOnGround
    {
        BoxCollider2D* floor;
        Rigidbody2D*   body;
        BoxCollider2D* box;
    };
    CrateOnGround NewCrateOnGround(int groundLayer = 0, int crateLayer = 0)
    {
        Tolva::GameObject& ground = NewGameObject("Ground");
        ground.SetLayer(groundLayer);
        BoxCollider2D& floor = Add<BoxCollider2D>(ground);
        floor.SetSize(Vector2f(10.0f, 1.0f));
        Tolva::GameObject& crate = NewGameObject("Crate", Vector3f(0.0f, 1.0f, 0.0f));
        crate.SetLayer(crateLayer);
        Rigidbody2D& body = Add<Rigidbody2D>(crate);
        return {&floor, &body, &Add<BoxCollider2D>(crate)};
    }
    // The world vertices of the polygon of the collider's first fixture.
    static std::vector<b2Vec2> WorldVertices(const Collider2D& collider)
    {
        std::vector<b2Vec2> vertices;
        const b2Body* body = collider.GetBody();
        if (body == nullptr)
            return vertices;
        const b2Fixture* fixture = body->GetFixtureList();
        while (fixture != nullptr && Box2DAdapter::GetCollider(*fixture) != &collider)
            fixture = fixture->GetNext();
        if (fixture == nullptr || fixture->GetType() != b2Shape::e_polygon)
            return vertices;
        const b2PolygonShape& polygon = *static_cast<const b2PolygonShape*>(fixture->GetShape());
        for (int i = 0; i < polygon.m_count; ++i)
            vertices.push_back(b2Mul(body->GetTransform(), polygon.m_vertices[i]));
        return vertices;
    }
    // How many samples of the named marker were taken since the frame began.
    int SampleCount(const char* name) const
    {
        int count = 0;
        for (int i = 0; i < m_Recorder->GetUsedSampleCount(); ++i)
            if (const ProfilerInformation* information = Sample(i).information)
                count += std::string(information->name) == name ? 1 : 0;
        return count;
    }
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->FixedUpdate(0.02f);
    }

    std::unique_ptr<Physics2DManager> m_Manager;
    std::vector<int> m_Objects;             // instance IDs, destroyed last first
};

// The same over the project's 2D settings (their defaults), made and handed to the world's
// context for each test.
class Physics2DWithSettingsTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        m_Settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Settings->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, m_Settings);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
        Physics2DTest::TearDown();
        DestroySingleObject(m_Settings);
    }
    Physics2DSettings* m_Settings = nullptr;
};

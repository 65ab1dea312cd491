/*
 * Gives each test a fresh navigation manager and helpers to fill it. SetUpTestSuite prepares the
 * classes, SetUp then creates the manager, and the helpers add a baked floor or game objects with
 * one navigation component each. The instance IDs of what they make are collected in objects,
 * which TearDown works through before it destroys the manager.
 */
#pragma once

// A navigation manager over data baked in the test, with game objects carrying the navigation
// components: grid tiles of square cells (some left out as holes), agents and off-mesh links on
// transforms, obstacles. The classes are registered and initialised once; every object made is destroyed
// after the test, before the manager goes.

#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/Internal/CrowdManager.h"
#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/NavMeshData.h"
#include "Runtime/AI/NavMeshSettings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

#include <vector>

class NavigationWorld : public ObjectTests::ObjectTest
{
protected:
    static constexpr float kTileSize = 10.0f;

    static void SetUpTestSuite()
    {
        // The registered agent class serves as the sign that this has already run, as when a
        // second suite in the same process uses the fixture.
        if (Object::ClassIDToRTTI(NavMeshAgent::GetClassIDStatic()) != nullptr)
            return;
        ExecuteInitializations();
        Tolva::GameObject::RegisterClassA();
        Transform::RegisterClassA();
        NavMeshData::RegisterClassA();
        NavMeshSettings::RegisterClassA();
        OffMeshLink::RegisterClassA();
        NavMeshAgent::RegisterClassA();
        NavMeshObstacle::RegisterClassA();
        // Comes after all the registrations, so that it covers every class named above.
        Object::InitializeAllClasses();
        if (!Tolva::GameObject::HasMessageHandler())
            Tolva::GameObject::InitializeMessageIdentifiers();
        NavMeshAgent::InitializeClass();
        NavMeshObstacle::InitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        CreateNavMeshManager();
        manager = GetNavMeshManagerPtr();
    }
    void TearDown() override
    {
        // Goes backwards, so a child made after its parent is destroyed before it. IDs are kept
        // instead of pointers because an object may already be gone, destroyed by the test or
        // along with its parent; the lookup then gives null and it is skipped.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
            {
                if (Tolva::GameObject* gameObject = dynamic_cast<Tolva::GameObject*>(object))
                    DestroyObjectHighLevel(gameObject, true);
                else
                    DestroySingleObject(object);
            }
        }
        DestroyNavMeshManager();
        ObjectTest::TearDown();
    }

    // Loads a tile of cells x cells squares of the tile size at (0, 0), the listed cells left out.
    void LoadFloor(int cells, const std::vector<int>& holes = {})
    {
        // The floor is always 10 units wide, so cells sets the size of a square: 5 cells give
        // squares of 10 / 5 = 2 units.
        NavMeshData* data = Produce<NavMeshData>();
        objects.push_back(data->GetInstanceID());
        data->SetNavMeshParams(NavMeshParams{kTileSize, 2.0f, 0.5f, 0.4f, 0.1f});
        NavMeshTileData block;
        for (uint8_t b : BakeNavMeshTile(MakeGridTile(0, 0, kTileSize, cells, holes)))
            block.m_MeshData.push_back(b);
        data->GetNavMeshTiles().push_back(std::move(block));
        // The tile is already in the data when the manager receives it. Every floor is added under
        // the same scene handle, 1.
        manager->AddNavMeshData(1, data);
    }

    Tolva::GameObject& NewGameObject(const Vector3f& position, Transform* parent = nullptr)
    {
        Tolva::GameObject& gameObject = CreateGameObject("Navigation", "Transform", nullptr);
        objects.push_back(gameObject.GetInstanceID());
        Transform& transform = *gameObject.QueryComponentTransform();
        // Parented first, so the position is given to a transform that already hangs under its
        // parent.
        if (parent != nullptr)
            transform.SetParent(parent);
        transform.SetPosition(position);
        return gameObject;
    }
    template<class T>
    T& Add(Tolva::GameObject& gameObject)
    {
        // T must be one of the classes registered in SetUpTestSuite. The component is made from
        // T's own class ID, which is why the static cast fits, and it is not listed in objects, as
        // it goes with its game object.
        TolvaStr error;
        Tolva::Component* component = AddComponent(gameObject, T::GetClassIDStatic(), nullptr, &error);
        EXPECT_NE(nullptr, component) << error.c_str();
        return *static_cast<T*>(component);
    }
    NavMeshAgent& NewAgent(const Vector3f& position, Transform* parent = nullptr)
    {
        // The object is placed before the component is added, so the agent starts out at the
        // position and not at the origin.
        return Add<NavMeshAgent>(NewGameObject(position, parent));
    }
    NavMeshObstacle& NewObstacle(const Vector3f& position)
    {
        return Add<NavMeshObstacle>(NewGameObject(position));
    }
    const CrowdAgent& CrowdRecord(const NavMeshAgent& agent) const
    {
        // Looks up the crowd's own record, not the component's copy of it, so the agent must
        // already hold a handle from this manager's crowd.
        return manager->GetCrowdManager()->GetAgent(agent.GetAgentHandle());
    }

    static void ClearErrors()
    {
        // These static lists come from the base fixture. After a call, a test sees only what is
        // logged from then on.
        s_Console.clear();
        s_Printed.clear();
        s_Callbacks.clear();
    }

    NavMeshManager* manager = nullptr;
    std::vector<int> objects;
};

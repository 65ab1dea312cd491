#pragma once

// A game object with a transform for each test, to which a test adds a mesh filter and the
// components it feeds; the game object and the meshes made are destroyed after the test.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/TestFixtures/MeshRendererTestSupport.h"
#include "Runtime/Graphics/TestFixtures/MeshTestFixture.h"

#include <gtest/gtest.h>

class MeshFilterTest : public MeshTest
{
protected:
    // Registers the game object, transform, filter and renderer classes; initializeMore runs
    // with the class initialisations (the filter's own by default).
    static void RegisterFilterClasses(void (*initializeMore)() = &MeshFilter::InitializeClass)
    {
        MeshTest::SetUpTestSuite();
        Tolva::GameObject::RegisterClassA();
        Transform::RegisterClassA();
        MeshFilter::RegisterClassA();
        RegisterMeshRendererClasses(initializeMore);
    }
    static void SetUpTestSuite()
    {
        RegisterFilterClasses();
    }
    void SetUp() override
    {
        MeshTest::SetUp();
        gameObject = &CreateGameObject("Filtered", "Transform", nullptr);
    }
    void TearDown() override
    {
        DestroyObjectHighLevel(gameObject, true);
        MeshTest::TearDown();
    }
    template<class T>
    T& Add()
    {
        TolvaStr error;
        Tolva::Component* component = AddComponent(*gameObject, T::GetClassIDStatic(), nullptr, &error);
        EXPECT_NE(nullptr, component) << error.c_str();
        return *static_cast<T*>(component);
    }

    Tolva::GameObject* gameObject = nullptr;
};

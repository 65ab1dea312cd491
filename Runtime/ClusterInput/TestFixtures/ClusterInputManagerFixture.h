/*
 * Gives each test a fresh manager that code under test can find through the manager context.
 */
#pragma once

// A fixture with a cluster input manager in its manager-context slot. Tests only.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/ClusterInput/ClusterInputManager.h"

class ClusterInputManagerFixture : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        // Registration is per process, so it is skipped when an earlier suite has already done it.
        if (Object::ClassIDToRTTI(ClusterInputManager::GetClassIDStatic()) == nullptr)
        {
            ClusterInputManager::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        manager = Produce<ClusterInputManager>();
        SetManagerPtrInContext(ManagerContext::kClusterInputManager, manager);
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is destroyed, so no lookup can return a dead
        // object.
        SetManagerPtrInContext(ManagerContext::kClusterInputManager, nullptr);
        DestroySingleObject(manager);
        ObjectTest::TearDown();
    }

    ClusterInputManager* manager = nullptr;
};

#pragma once

// Managers for the manager tests: stand-ins for the settings managers of the global managers
// file (registered under their engine class IDs and names), and a fixture that empties the manager
// context around each test. Tests only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/BaseClasses/TestFixtures/StandInClass.h"

namespace ObjectTests
{
TOLVA_TEST_STAND_IN_CLASS(PlayerSettings, GlobalGameManager, 129)
TOLVA_TEST_STAND_IN_CLASS(InputManager, GlobalGameManager, 13)
TOLVA_TEST_STAND_IN_CLASS(BuildSettings, GlobalGameManager, 141)
TOLVA_TEST_STAND_IN_CLASS(GraphicsSettings, GlobalGameManager, 30)
TOLVA_TEST_STAND_IN_CLASS(QualitySettings, GlobalGameManager, 47)
TOLVA_TEST_STAND_IN_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager, 300)
TOLVA_TEST_STAND_IN_CLASS(TimeManager, GlobalGameManager, 5)
TOLVA_TEST_STAND_IN_CLASS(RenderSettings, LevelGameManager, 104)

// Registers the stand-ins once per process and sets the context's class IDs; every test starts
// and ends with an empty context.
class ManagerTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        static const bool registered = [] {
            PlayerSettings::RegisterClassA();
            InputManager::RegisterClassA();
            BuildSettings::RegisterClassA();
            GraphicsSettings::RegisterClassA();
            QualitySettings::RegisterClassA();
            RuntimeInitializeOnLoadManager::RegisterClassA();
            TimeManager::RegisterClassA();
            RenderSettings::RegisterClassA();
            Object::InitializeAllClasses();
            return true;
        }();
        (void)registered;
        GetManagerContext().InitializeClassIDs();
        EmptyContext();
    }
    void TearDown() override
    {
        EmptyContext();
        ObjectTest::TearDown();
    }
    static void EmptyContext()
    {
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
    }
};
}

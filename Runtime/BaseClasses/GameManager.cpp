#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

void GameManager::MainThreadCleanup()
{
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        if (GetManagerFromContext(slot) == this)
            SetManagerPtrInContext(slot, nullptr);
    }
}

TOLVA_IMPLEMENT_EMPTY_MANAGER_SERIALIZE(LevelGameManager)
TOLVA_IMPLEMENT_EMPTY_MANAGER_SERIALIZE(GlobalGameManager)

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

// The branches store nothing: the writers and the reference remapper visit nothing.
#define TOLVA_IMPLEMENT_GAME_MANAGER_BRANCH(ClassName)                      \
    TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(ClassName)                       \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}     \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryWrite<0>&) {}     \
    void ClassName::VirtualRedirectTransfer(RemapPPtrTransfer&) {}

TOLVA_IMPLEMENT_GAME_MANAGER_BRANCH(LevelGameManager)
TOLVA_IMPLEMENT_GAME_MANAGER_BRANCH(GlobalGameManager)

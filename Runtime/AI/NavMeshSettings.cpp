/*
 * Ties the navigation manager to the engine's life cycle. Class initialisation creates the manager
 * and hooks functions into scene loading, scene unloading, the collection of unused assets and two
 * player-loop slots; class cleanup takes them out again. The settings object itself only names
 * baked data: SceneLoaded hands that data to the manager under the scene's handle, and
 * SceneUnloaded later passes the same handle back. Each hook fetches the manager anew and does
 * nothing when there is none.
 */
#include "Runtime/AI/NavMeshSettings.h"

#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/SceneAwakeCallbacks.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

namespace
{
// The first navigation settings among a scene's loaded objects, in queue order.
NavMeshSettings* FindLoadedSettings(const AwakeFromLoadQueue& loaded)
{
    for (int group = 0; group < AwakeFromLoadQueue::kGroupCount; ++group)
    {
        for (const AwakeFromLoadQueue::Item& item : loaded.GetGroup(group))
        {
            // ID 0 stands for no object, so there is nothing to look up or read.
            if (item.instanceID == 0)
                continue;
            Object* object = Object::IDToPointer(item.instanceID);
            // A queued object may not be in memory yet and is then read in here, so the search can
            // load objects that come before the settings in the queue.
            if (object == nullptr)
                object = ReadObjectFromPersistentManager(item.instanceID);
            // The class test is what makes the downcast below valid.
            if (object != nullptr && object->IsDerivedFrom(NavMeshSettings::GetClassIDStatic()))
                return static_cast<NavMeshSettings*>(object);
        }
    }
    return nullptr;
}

// Before the scene's objects awake: an added scene brings its own settings, if any; a scene that
// replaces the others has just installed its settings in the manager context.
void SceneLoaded(TolvaScene* scene, AwakeFromLoadQueue& loaded, int mode)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr || scene == nullptr)
        return;
    // An additive load must not use the manager context, which would give the settings of another
    // scene.
    NavMeshSettings* settings = mode == RuntimeSceneManager::kLoadAdditive ? FindLoadedSettings(loaded) : GetNavMeshSettingsPtr();
    if (settings != nullptr)
        manager->AddNavMeshData(scene->m_Handle, settings->GetNavMeshData());
}

void SceneUnloaded(int sceneHandle)
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnloadScene(sceneHandle);
}

void MarkRoots(GarbageCollectorThreadState& state)
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->MarkLoadedDataAsRoots(state);
}

// Player-loop slot 0, just before the scripts' Update.
void NavigationUpdate()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    const TimeManager* time = GetTimeManager();
    // Without a time manager there is no delta time, so the step is skipped for this frame.
    if (manager != nullptr && time != nullptr)
        manager->UpdateNavigation(time->GetDeltaTime());
}

// Player-loop slot 1, after the scripts' Update, its delayed calls and coroutines.
void ObstacleUpdate()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    const TimeManager* time = GetTimeManager();
    if (manager != nullptr && time != nullptr)
        manager->UpdateCarvingObstacles(time->GetDeltaTime());
}
}

NavMeshSettings::NavMeshSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
{
}

bool NavMeshSettings::ShouldWriteForBuild() const
{
    return static_cast<NavMeshData*>(m_NavMeshData) != nullptr;
}

void NavMeshSettings::InitializeClass()
{
    // Created before any hook is set, so the hooks find a manager from their first call on.
    CreateNavMeshManager();
    gPlayerLoopCallbacks.NavMeshBeforeBehaviourUpdate = &NavigationUpdate;
    gPlayerLoopCallbacks.NavMeshAfterBehaviourUpdate = &ObstacleUpdate;
    GlobalCallbacks::Get().sceneUnloaded.Register(SceneUnloaded);
    GetBeforeSceneAwakeCallbacks().Register(SceneLoaded);
    GlobalCallbacks::Get().unloadUnusedAssets.Register(MarkRoots);
}

void NavMeshSettings::CleanupClass()
{
    GlobalCallbacks::Get().unloadUnusedAssets.Unregister(MarkRoots);
    GetBeforeSceneAwakeCallbacks().Unregister(SceneLoaded);
    GlobalCallbacks::Get().sceneUnloaded.Unregister(SceneUnloaded);
    // A player-loop slot holds a single function pointer. It is cleared only while it still holds
    // this file's function, so one installed later by other code survives.
    if (gPlayerLoopCallbacks.NavMeshBeforeBehaviourUpdate == &NavigationUpdate)
        gPlayerLoopCallbacks.NavMeshBeforeBehaviourUpdate = nullptr;
    if (gPlayerLoopCallbacks.NavMeshAfterBehaviourUpdate == &ObstacleUpdate)
        gPlayerLoopCallbacks.NavMeshAfterBehaviourUpdate = nullptr;
    // Destroyed last, when none of the hooks above can call into it any more.
    DestroyNavMeshManager();
}

NavMeshSettings* GetNavMeshSettingsPtr()
{
    // The cast is unchecked and relies on this slot of the context holding nothing but navigation
    // settings.
    return static_cast<NavMeshSettings*>(GetManagerFromContext(ManagerContext::kNavMeshSettings));
}

// The overloads differ just in the kind of transfer. The fields are listed once, in the Transfer
// template of the header, so a new field is added there and not here.
TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(NavMeshSettings)
void NavMeshSettings::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) { transfer.Transfer(*this, "Base"); }
void NavMeshSettings::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void NavMeshSettings::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)      { transfer.Transfer(*this, "Base"); }

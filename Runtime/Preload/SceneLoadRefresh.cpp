/*
 * Runs the after-load steps in a fixed order: callbacks first, then the managed collection if the
 * script runtime is up, then the delayed calls if their manager exists.
 */
#include "Runtime/Preload/SceneLoadRefresh.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Mono/LoadMonoLibrary.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"

void RefreshAfterSceneLoad()
{
    GlobalCallbacks::Get().sceneLoaded.Invoke();
    if (IsMonoLibraryLoaded() && GetMonoManagerPtr() != nullptr)
        CollectManagedGarbage(scripting_gc_max_generation());
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
        delayedCalls->Update(kDelayedCallAfterLoad);
}

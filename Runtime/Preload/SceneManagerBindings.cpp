// The internal calls of the managed scene manager and of the managed scene value. Scripts hold a
// scene only as its 32-bit handle (never 0); every call looks the scene up by handle, and scene
// values travel by address. Main thread only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Preload/LoadSceneOperation.h"
#include "Runtime/Preload/SceneLoadPaths.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Settings/BuildSettings.h"

using Tolva::GameObject;

namespace
{
// One byte, as managed code passes its booleans here. Arguments are tested against 0 and results
// are written as 0 or 1.
typedef uint8_t ManagedBool;

// Turns a script's handle into the scene. 0 is the handle of no scene, so it answers null without
// a look-up, and callers treat a null result as an invalid scene.
TolvaScene* SceneOfHandle(int handle)
{
    return handle != 0 ? GetRuntimeSceneManager().GetScene(handle) : nullptr;
}

// The way back: a missing scene becomes 0, which SceneOfHandle and the scripts read as invalid.
int HandleOfScene(const TolvaScene* scene)
{
    return scene != nullptr ? scene->m_Handle : 0;
}

// SceneManager.

STATIC_GETTER(SceneManager, get_sceneCount, GetRuntimeSceneManager(), GetSceneCount)

int SceneManager_get_sceneCountInBuildSettings()
{
    // The second argument is what the call returns when the thread check fails; calls without a
    // result pass none.
    SCRIPTINGAPI_THREAD_CHECK("get_sceneCountInBuildSettings", 0);
    const BuildSettings* build = GetBuildSettings();
    return build != nullptr ? build->GetSceneCount() : 0;
}

// The active scene, else the last of the list.
void SceneManager_INTERNAL_CALL_GetActiveScene(int* handle)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetActiveScene");
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    TolvaScene* scene = manager.GetActiveScene();
    // The count is tested first, since an empty list would otherwise ask for index -1. With no
    // scene at all, the script gets handle 0.
    if (scene == nullptr && manager.GetSceneCount() > 0)
        scene = manager.GetSceneAt(manager.GetSceneCount() - 1);
    *handle = HandleOfScene(scene);
}

ManagedBool SceneManager_INTERNAL_CALL_SetActiveScene(const int* handle)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetActiveScene", 0);
    TolvaScene* scene = SceneOfHandle(*handle);
    if (scene == nullptr)
    {
        Scripting::RaiseArgumentException("SceneManager.SetActiveScene failed; invalid scene");
        return 0;
    }
    // Only kNotLoaded is refused here. A scene in another state, such as one still loading, goes
    // on to the manager, whose answer becomes the result.
    if (scene->m_LoadingState == TolvaScene::kNotLoaded)
    {
        Scripting::RaiseArgumentException("SceneManager.SetActiveScene failed; scene '%s' is not loaded and therefore cannot be set active",
                                          scene->m_Name.c_str());
        return 0;
    }
    return GetRuntimeSceneManager().SetActiveScene(scene) ? 1 : 0;
}

// A path that matches no scene raises nothing: the script gets handle 0 and sees an invalid scene.
void SceneManager_INTERNAL_CALL_GetSceneByPath(ScriptingStringPtr path, int* handle)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetSceneByPath");
    *handle = HandleOfScene(GetRuntimeSceneManager().FindSceneByPath(ICallString{path}.AsUTF8()));
}

void SceneManager_INTERNAL_CALL_GetSceneByName(ScriptingStringPtr name, int* handle)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetSceneByName");
    *handle = HandleOfScene(GetRuntimeSceneManager().FindSceneByName(ICallString{name}.AsUTF8()));
}

void SceneManager_INTERNAL_CALL_GetSceneAt(int index, int* handle)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetSceneAt");
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    // Checked here so that the script gets an exception that names the index. In that case *handle
    // is not written.
    if (index < 0 || index >= manager.GetSceneCount())
    {
        Scripting::RaiseOutOfRangeException("Scene index \"%d\" is out of range.", index);
        return;
    }
    *handle = manager.GetSceneAt(index)->m_Handle;
}

// A build index of -1 asks by name. The result is a new managed AsyncOperation holding the
// operation's creation reference; null when the scene does not resolve.
ScriptingObjectPtr SceneManager_LoadSceneAsyncNameIndexInternal(ScriptingStringPtr sceneName, int buildIndex, ManagedBool additive,
                                                                ManagedBool mustCompleteNextFrame)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadSceneAsyncNameIndexInternal", nullptr);
    const TolvaStr name = ICallString{sceneName}.AsUTF8();
    const RuntimeSceneManager::LoadingMode mode = additive != 0 ? RuntimeSceneManager::kLoadAdditive : RuntimeSceneManager::kLoadSingle;
    // Resolving and starting happen in one call. A null operation means that no load was started,
    // and the script gets null in place of an AsyncOperation.
    LoadSceneOperation* operation = LoadSceneAsyncByNameOrIndex(name, buildIndex, mode, mustCompleteNextFrame != 0);
    if (operation == nullptr)
        return nullptr;
    // A load by name gives its scene the very name the script passed, before the script gets the
    // operation, so a later look-up by that name can find it. A load by index leaves the name
    // alone.
    if (buildIndex == -1 && operation->GetScene() != nullptr)
        operation->GetScene()->m_Name = name;
    return Scripting::NewAsyncOperationWrapper(operation);
}

void SceneManager_INTERNAL_CALL_CreateScene(ScriptingStringPtr sceneName, int* handle)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_CreateScene");
    // Null is tested before the string is converted, so that null and empty names raise different
    // exceptions.
    if (sceneName == nullptr)
    {
        Scripting::RaiseManagedException("System", "ArgumentNullException", "The input scene name cannot be null");
        return;
    }
    const TolvaStr name = ICallString{sceneName}.AsUTF8();
    if (name.empty())
    {
        Scripting::RaiseArgumentException("The input scene name cannot be empty");
        return;
    }
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    // Names must stay unique here because scripts look scenes up by name, and a second scene of
    // the same name could not be told apart. Each refusal above and here leaves *handle unwritten.
    if (manager.FindSceneByName(name) != nullptr)
    {
        Scripting::RaiseArgumentException("Scene with name \"%s\" already exists", name.c_str());
        return;
    }
    // The manager creates the scene without a name; it is set right after, before the script
    // receives the handle.
    TolvaScene* scene = manager.CreateScene();
    scene->m_Name = name;
    *handle = scene->m_Handle;
}

ManagedBool SceneManager_UnloadSceneNameIndexInternal(ScriptingStringPtr sceneName, int buildIndex)
{
    SCRIPTINGAPI_THREAD_CHECK("UnloadSceneNameIndexInternal", 0);
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    // -1 asks by name, as in the load call. Any other value is taken as a build index and the name
    // is ignored.
    TolvaScene* scene = buildIndex == -1 ? manager.FindSceneByName(ICallString{sceneName}.AsUTF8()) : manager.FindSceneByBuildIndex(buildIndex);
    // An unknown scene gives 0 without an exception. The scene pointer must not be used once the
    // manager has removed it.
    return scene != nullptr && manager.UnloadAndRemoveScene(scene) ? 1 : 0;
}

// Checks the destination completely before the source, so when both are bad the script hears about
// the destination. Each failed check raises and leaves before anything is merged.
void SceneManager_INTERNAL_CALL_MergeScenes(const int* sourceHandle, const int* destinationHandle)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_MergeScenes");
    TolvaScene* destination = SceneOfHandle(*destinationHandle);
    if (destination == nullptr)
        return Scripting::RaiseArgumentException("DestinationScene is invalid");
    // Both scenes must be fully loaded. This is stricter than setting a scene active or moving an
    // object, which refuse only kNotLoaded.
    if (destination->m_LoadingState != TolvaScene::kLoaded)
        return Scripting::RaiseArgumentException("Destination scene is not loaded");
    TolvaScene* source = SceneOfHandle(*sourceHandle);
    if (source == nullptr)
        return Scripting::RaiseArgumentException("Source scene is invalid");
    if (source->m_LoadingState != TolvaScene::kLoaded)
        return Scripting::RaiseArgumentException("Source scene is not loaded");
    // Merging a scene into itself passes all the checks and then does nothing.
    if (source != destination)
        GetRuntimeSceneManager().MergeScenes(source, destination);
}

// Moves a root object by taking its transform off one scene's root list and putting it on
// another's. All tests come first, so a refused move leaves the object where it was.
void SceneManager_INTERNAL_CALL_MoveGameObjectToScene(ScriptingObjectPtr gameObject, const int* handle)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_MoveGameObjectToScene");
    TolvaScene* scene = SceneOfHandle(*handle);
    if (scene == nullptr)
        return Scripting::RaiseArgumentException("Destination scene is not valid");
    // A scene that is still loading is accepted as a destination; only one in state kNotLoaded is
    // refused.
    if (scene->m_LoadingState == TolvaScene::kNotLoaded)
        return Scripting::RaiseArgumentException("Destination scene is not loaded");
    GameObject* object = Scripting::SelfOf<GameObject>(gameObject);
    if (object == nullptr)
        return;
    Transform* transform = object->QueryComponentTransform();
    // Only roots stand in a scene's root list. An object with a parent belongs where its parent
    // is, so it has to be detached before it can be moved.
    if (transform == nullptr || transform->GetParent() != nullptr)
        return Scripting::RaiseArgumentException("Gameobject is not a root in a scene");
    // Removal comes first, so the transform does not stand in two root lists at once.
    RemoveRootTransformFromScene(*transform);
    AddRootTransformToScene(*scene, *transform);
}

// Scene.

ManagedBool Scene_IsValidInternal(int handle)
{
    SCRIPTINGAPI_THREAD_CHECK("IsValidInternal", 0);
    // Valid means only that the handle finds a scene. The scene may still be loading.
    return SceneOfHandle(handle) != nullptr ? 1 : 0;
}

ScriptingStringPtr Scene_GetPathInternal(int handle)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPathInternal", nullptr);
    const TolvaScene* scene = SceneOfHandle(handle);
    // An invalid handle gives a null string, so a script can tell it from a scene whose path is
    // empty.
    return scene != nullptr ? scripting_string_new(scene->m_Path.c_str()) : nullptr;
}

ScriptingStringPtr Scene_GetNameInternal(int handle)
{
    SCRIPTINGAPI_THREAD_CHECK("GetNameInternal", nullptr);
    const TolvaScene* scene = SceneOfHandle(handle);
    return scene != nullptr ? scripting_string_new(scene->m_Name.c_str()) : nullptr;
}

ManagedBool Scene_GetIsLoadedInternal(int handle)
{
    SCRIPTINGAPI_THREAD_CHECK("GetIsLoadedInternal", 0);
    const TolvaScene* scene = SceneOfHandle(handle);
    // True only in state kLoaded, so a scene that is still loading answers 0 although its handle
    // is valid.
    return scene != nullptr && scene->m_LoadingState == TolvaScene::kLoaded ? 1 : 0;
}

// Nothing is edited in the player.
ManagedBool Scene_GetIsDirtyInternal(int)
{
    SCRIPTINGAPI_THREAD_CHECK("GetIsDirtyInternal", 0);
    return 0;
}

int Scene_GetBuildIndexInternal(int handle)
{
    SCRIPTINGAPI_THREAD_CHECK("GetBuildIndexInternal", -1);
    const TolvaScene* scene = SceneOfHandle(handle);
    // -1 does not prove the handle invalid: a scene resolved from a bundle is also loaded with
    // build index -1.
    return scene != nullptr ? scene->m_BuildIndex : -1;
}

int Scene_GetRootCountInternal(int handle)
{
    SCRIPTINGAPI_THREAD_CHECK("GetRootCountInternal", 0);
    const TolvaScene* scene = SceneOfHandle(handle);
    // Counts the root nodes as they stand, whereas Scene_GetRootGameObjectsInternal leaves out
    // nodes without a transform or game object, so its list may be shorter than this count.
    return scene != nullptr ? static_cast<int>(scene->GetRootCount()) : 0;
}

// The list gets the roots' game objects in root-list order; its backing array grows when it is
// too short for them, whatever size the caller gave it.
void Scene_GetRootGameObjectsInternal(int handle, ScriptingObjectPtr list)
{
    SCRIPTINGAPI_THREAD_CHECK("GetRootGameObjectsInternal");
    if (Scripting::RaiseIfNull(list))
        return;
    dynamic_array<Object*> roots;
    // An invalid handle raises nothing. The array of roots stays empty, and the list is still
    // filled from it below.
    if (TolvaScene* scene = SceneOfHandle(handle))
    {
        for (SceneRootNode& node : scene->m_Roots)
        {
            Transform* transform = node.GetData();
            // A node is skipped when it has no transform or its transform has no game object, so
            // the script's list gets no null entries from here.
            if (GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr)
                roots.push_back(gameObject);
        }
    }
    Scripting::FillScriptingListWithObjects(list, ClassIDToScriptingClass(GameObject::GetClassIDStatic()), roots);
}

// Paired by position with kSceneManagerFunctions: both must change together, or a managed method
// ends up calling the function of its neighbour. Only the names carry a closing null.
const char* const kSceneManagerNames[] = {
    "TolvaEngine.SceneManagement.SceneManager::get_sceneCount",
    "TolvaEngine.SceneManagement.SceneManager::get_sceneCountInBuildSettings",
    "TolvaEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene",
    "TolvaEngine.SceneManagement.SceneManager::INTERNAL_CALL_SetActiveScene",
    "TolvaEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneByPath",
    "TolvaEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneByName",
    "TolvaEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneAt",
    "TolvaEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
    "TolvaEngine.SceneManagement.SceneManager::INTERNAL_CALL_CreateScene",
    "TolvaEngine.SceneManagement.SceneManager::UnloadSceneNameIndexInternal",
    "TolvaEngine.SceneManagement.SceneManager::INTERNAL_CALL_MergeScenes",
    "TolvaEngine.SceneManagement.SceneManager::INTERNAL_CALL_MoveGameObjectToScene",
    nullptr};
// SceneManager_get_sceneCount has no written body above; the STATIC_GETTER line produces it.
const void* const kSceneManagerFunctions[] = {
    SCRIPTING_ICALL(SceneManager_get_sceneCount),
    SCRIPTING_ICALL(SceneManager_get_sceneCountInBuildSettings),
    SCRIPTING_ICALL(SceneManager_INTERNAL_CALL_GetActiveScene),
    SCRIPTING_ICALL(SceneManager_INTERNAL_CALL_SetActiveScene),
    SCRIPTING_ICALL(SceneManager_INTERNAL_CALL_GetSceneByPath),
    SCRIPTING_ICALL(SceneManager_INTERNAL_CALL_GetSceneByName),
    SCRIPTING_ICALL(SceneManager_INTERNAL_CALL_GetSceneAt),
    SCRIPTING_ICALL(SceneManager_LoadSceneAsyncNameIndexInternal),
    SCRIPTING_ICALL(SceneManager_INTERNAL_CALL_CreateScene),
    SCRIPTING_ICALL(SceneManager_UnloadSceneNameIndexInternal),
    SCRIPTING_ICALL(SceneManager_INTERNAL_CALL_MergeScenes),
    SCRIPTING_ICALL(SceneManager_INTERNAL_CALL_MoveGameObjectToScene),
};
SCRIPTING_BINDINGS_TABLE(kSceneManagerBindings, RegisterSceneManagerBindings, kSceneManagerNames, kSceneManagerFunctions);

// Paired by position with kSceneFunctions in the same way. Scene calls take the handle by value,
// unlike the INTERNAL_CALL functions above, which take its address.
const char* const kSceneNames[] = {
    "TolvaEngine.SceneManagement.Scene::IsValidInternal",
    "TolvaEngine.SceneManagement.Scene::GetPathInternal",
    "TolvaEngine.SceneManagement.Scene::GetNameInternal",
    "TolvaEngine.SceneManagement.Scene::GetIsLoadedInternal",
    "TolvaEngine.SceneManagement.Scene::GetIsDirtyInternal",
    "TolvaEngine.SceneManagement.Scene::GetBuildIndexInternal",
    "TolvaEngine.SceneManagement.Scene::GetRootCountInternal",
    "TolvaEngine.SceneManagement.Scene::GetRootGameObjectsInternal",
    nullptr};
const void* const kSceneFunctions[] = {
    SCRIPTING_ICALL(Scene_IsValidInternal),
    SCRIPTING_ICALL(Scene_GetPathInternal),
    SCRIPTING_ICALL(Scene_GetNameInternal),
    SCRIPTING_ICALL(Scene_GetIsLoadedInternal),
    SCRIPTING_ICALL(Scene_GetIsDirtyInternal),
    SCRIPTING_ICALL(Scene_GetBuildIndexInternal),
    SCRIPTING_ICALL(Scene_GetRootCountInternal),
    SCRIPTING_ICALL(Scene_GetRootGameObjectsInternal),
};
SCRIPTING_BINDINGS_TABLE(kSceneBindings, RegisterSceneBindings, kSceneNames, kSceneFunctions);
}

/*
 * Owns the list of scene records and moves each through loading, loaded and not loaded. LoadScene
 * adds a record, has a loading thread read the objects into a queue, publishes the shared assets
 * and lets IntegrateScene awaken the queue on the calling thread; a load that is not additive
 * empties the old world in between. The active scene is held both here and in a global set through
 * ::SetActiveScene, and the two must change together. Removing a record deletes the scene, so
 * pointers to it end there.
 */
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/GameObjectsWithoutTransform.h"
#include "Runtime/BaseClasses/GarbageCollectorState.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/SceneAwakeCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <chrono>

using Tolva::Component;
using Tolva::GameObject;

namespace
{
enum
{
    kKeepDuringUnloadHideFlag = 4,  // the mark of objects a single-mode load leaves alive
    kGlobalGameManagerClassID = 6,
};

RuntimeSceneManager* gRuntimeSceneManager = nullptr;

void CreateRuntimeSceneManagerCallback(void*)   { CreateRuntimeSceneManager(); }
void DestroyRuntimeSceneManagerCallback(void*)  { DestroyRuntimeSceneManager(); }
InitCleanupRegistration gRuntimeSceneManagerRegistration(CreateRuntimeSceneManagerCallback, DestroyRuntimeSceneManagerCallback, 0);

// The unused-asset collector's roots of the scene manager: every scene's level managers.
void MarkSceneLevelManagersAsRoots(GarbageCollectorThreadState& state)
{
    if (gRuntimeSceneManager == nullptr)
        return;
    for (int i = 0; i < gRuntimeSceneManager->GetSceneCount(); ++i)
        gRuntimeSceneManager->GetSceneAt(i)->MarkLevelManagersAsRoots(state);
}

// The object of an instance ID: in memory, else read from its file; null for 0 and for none.
Object* ResolveInstanceID(int instanceID)
{
    return InstanceIDToObjectThreaded(instanceID, false);
}

// Compares addresses without reading the scene, so null or a pointer outside the list simply gives
// false.
bool Contains(const dynamic_array<TolvaScene*>& scenes, const TolvaScene* scene)
{
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

// The game object a DontDestroyOnLoad call means: the object itself or a component's.
GameObject* KeptGameObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->IsDerivedFrom(GameObject::GetClassIDStatic()))
        return static_cast<GameObject*>(object);
    if (object->IsDerivedFrom(Component::GetClassIDStatic()))
        return static_cast<Component*>(object)->GetGameObjectPtr();
    return nullptr;
}

// Game objects that neither persist in a file nor carry the keep mark.
void CollectSceneGameObjects(dynamic_array<int>& instanceIDs)
{
    // Works on a list of IDs rather than pointers, because destroying one object can take others
    // with it.
    dynamic_array<int> all(kMemTempAlloc);
    Object::FindInstanceIDsOfType(GameObject::GetClassIDStatic(), all);
    for (int instanceID : all)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object != nullptr && !object->IsPersistent() && !object->TestHideFlag(kKeepDuringUnloadHideFlag))
            instanceIDs.push_back(instanceID);
    }
}

void DestroySceneGameObjects()
{
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    CollectSceneGameObjects(instanceIDs);
    // Roots first: their children go with them.
    for (int instanceID : instanceIDs)
    {
        // Looked up again for each ID: an earlier root may already have taken this object along,
        // and the lookup then gives null.
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || !object->IsDerivedFrom(GameObject::GetClassIDStatic()))
            continue;
        const Transform* transform = static_cast<GameObject*>(object)->QueryComponentTransform();
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectHighLevel(object);
    }
    // The second pass takes what the roots did not, such as an unmarked child below a parent that
    // carries the keep mark. For IDs that are already gone, DestroyObjectHighLevel receives null.
    for (int instanceID : instanceIDs)
        DestroyObjectHighLevel(Object::IDToPointer(instanceID));
}

// Reads the preload data's assets and then the whole shared-assets file.
void ReadSharedAssets(PersistentManager& manager, const TolvaStr& sharedAssetsPath)
{
    LoadProgress progress;
    // The preload data is looked for as object 1 of the file. The class check below decides
    // whether it really is that; if not, only the whole-file read takes place.
    const int preloadID = manager.GetInstanceIDFromPathAndFileID(sharedAssetsPath, 1);
    Object* first = Object::IDToPointer(preloadID);
    // Read only if it is not in memory yet, and not for the ID 0, which stands for no object.
    if (first == nullptr && preloadID != 0)
        first = manager.ReadObjectIntoActivationQueue(preloadID);
    if (first != nullptr && first->IsDerivedFrom(PreloadData::GetClassIDStatic()))
    {
        dynamic_array<int> assets(kMemTempAlloc);
        static_cast<PreloadData*>(first)->GetPreloadAssets(assets);
        progress.total += float(assets.size());
        manager.LoadObjectsThreaded(assets.data(), int(assets.size()), progress);
    }
    manager.LoadFileCompletelyThreaded(sharedAssetsPath, nullptr, nullptr, -1, false, progress);
}

void CloseUnlessExternal(PersistentManager& manager, const TolvaStr& path)
{
    // A stream that was opened elsewhere stays open for its user. An empty path means that the
    // scene has no shared assets.
    if (!path.empty() && !manager.WasOpenedExternally(path))
        manager.UnloadStream(path);
}

// Carries the arguments through the thread's single pointer. It holds references only, so the
// caller must keep the paths and the queue alive until the thread has ended.
struct SceneRead
{
    const TolvaStr& levelPath;
    const TolvaStr& sharedAssetsPath;
    AwakeFromLoadQueue& queue;
};

void* ReadSceneOnLoadingThread(void* userData)
{
    SceneRead& read = *static_cast<SceneRead*>(userData);
    RuntimeSceneManager::ReadSceneObjects(read.levelPath, read.sharedAssetsPath, read.queue);
    return nullptr;
}
}

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemSceneManager), m_ActiveScene(nullptr), m_DontDestroyOnLoadObjects(kMemSceneManager)
{
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    // Clears the global before the scenes are deleted, so that it does not point to a deleted one.
    if (m_ActiveScene != nullptr)
        ::SetActiveScene(nullptr);
    for (TolvaScene* scene : m_Scenes)
        TOLVA_DELETE(scene, kMemSceneManager);
}

int RuntimeSceneManager::GetLoadedSceneCount() const
{
    // Counts fully loaded scenes only; one that is still loading does not keep UnloadScene from
    // refusing to unload the last.
    int count = 0;
    for (const TolvaScene* scene : m_Scenes)
        count += scene->m_LoadingState == TolvaScene::kLoaded ? 1 : 0;
    return count;
}

TolvaScene* RuntimeSceneManager::GetScene(int handle) const
{
    for (TolvaScene* scene : m_Scenes)
    {
        if (scene->m_Handle == handle)
            return scene;
    }
    return nullptr;
}

TolvaScene* RuntimeSceneManager::FindSceneByBuildIndex(int buildIndex) const
{
    // Returns the first match in list order. CreateScene gives all its scenes the index -1, so -1
    // does not single one out.
    for (TolvaScene* scene : m_Scenes)
    {
        if (scene->m_BuildIndex == buildIndex)
            return scene;
    }
    return nullptr;
}

TolvaScene* RuntimeSceneManager::FindSceneByPath(const TolvaStr& path) const
{
    for (TolvaScene* scene : m_Scenes)
    {
        if (scene->m_Path == path)
            return scene;
    }
    return nullptr;
}

TolvaScene* RuntimeSceneManager::FindSceneByName(const TolvaStr& name) const
{
    // A name without a folder is compared with the last component of each scene's name, one with a
    // folder with the whole name, both regardless of case. So "intro" finds "Levels/Intro", but
    // "Other/Intro" does not.
    const bool plainName = GetPathNameLastComponent(name) == name;
    for (TolvaScene* scene : m_Scenes)
    {
        const TolvaStr candidate = plainName ? GetPathNameLastComponent(scene->m_Name) : scene->m_Name;
        if (StrICmp(candidate.c_str(), name.c_str()) == 0)
            return scene;
    }
    return nullptr;
}

void RuntimeSceneManager::GetScenes(const dynamic_array<int>& handles, dynamic_array<TolvaScene*>& scenes) const
{
    // Handles without a scene are skipped, so the result can be shorter than the handle list and
    // its indices need not match. The scenes are appended to what the array already holds.
    for (int handle : handles)
    {
        if (TolvaScene* scene = GetScene(handle))
            scenes.push_back(scene);
    }
}

void RuntimeSceneManager::GetLoadedScenes(dynamic_array<TolvaScene*>& scenes) const
{
    for (TolvaScene* scene : m_Scenes)
    {
        // Includes scenes that are still loading, unlike GetLoadedSceneCount.
        if (scene->m_LoadingState != TolvaScene::kNotLoaded)
            scenes.push_back(scene);
    }
}

TolvaScene* RuntimeSceneManager::GetActiveScene() const
{
    // Between the emptying of the world and the end of integration no scene is active; code that
    // runs then, such as an Awake, gets the scene being integrated.
    return m_ActiveScene != nullptr ? m_ActiveScene : GetSceneIntegratingOnMainThread();
}

TolvaScene* RuntimeSceneManager::GetSceneIntegratingOnMainThread() const
{
    return ::GetSceneIntegratingOnMainThread();
}

bool RuntimeSceneManager::IsLevelManagerOwnedByScene(const Object* manager) const
{
    for (const TolvaScene* scene : m_Scenes)
    {
        if (scene->OwnsLevelManager(manager))
            return true;
    }
    return false;
}

bool RuntimeSceneManager::SetActiveScene(TolvaScene* scene)
{
    // False means that nothing changed and no callback ran, which includes the case of a scene
    // that is already active.
    if (scene == nullptr || scene->m_LoadingState != TolvaScene::kLoaded || scene == m_ActiveScene)
        return false;
    // Both active-scene pointers and the level managers are switched before the callback, so its
    // listeners already see the new scene. The previous scene can be null.
    TolvaScene* previous = m_ActiveScene;
    m_ActiveScene = scene;
    ::SetActiveScene(scene);
    scene->InstallLevelManagers();
    GlobalCallbacks::Get().activeSceneChanged.Invoke(previous, scene);
    return true;
}

int RuntimeSceneManager::AllocateSceneHandle()
{
    // Scene handles are drawn from the same source as runtime instance IDs.
    return TakeNextRuntimeInstanceID();
}

TolvaScene* RuntimeSceneManager::CreateScene()
{
    // The scene has no file behind it, so its level managers are created instead of read and it
    // counts as loaded at once. It does not become active here.
    TolvaScene* scene = TOLVA_NEW(TolvaScene, kMemSceneManager)(AllocateSceneHandle(), TolvaStr(), TolvaStr(), TolvaGUID(), -1);
    m_Scenes.push_back(scene);
    scene->CreateLevelManagers();
    scene->m_LoadingState = TolvaScene::kLoaded;
    return scene;
}

void RuntimeSceneManager::PrepareNewBootstrapScene()
{
    SetActiveScene(CreateScene());
}

TolvaScene* RuntimeSceneManager::BeginSceneLoad(const TolvaStr& path, const TolvaStr& sharedAssetsPath, const TolvaGUID& guid, int buildIndex)
{
    // The record joins the list before anything is read. Its loading state keeps it from being
    // unloaded or made active, and lets it survive the emptying of the world for its own load.
    TolvaScene* scene = TOLVA_NEW(TolvaScene, kMemSceneManager)(AllocateSceneHandle(), path, sharedAssetsPath, guid, buildIndex);
    m_Scenes.push_back(scene);
    scene->m_LoadingState = TolvaScene::kLoading;
    return scene;
}

// LoadScene runs this on its loading thread. The shared assets are read before the level, and both
// streams are closed only after the last read.
void RuntimeSceneManager::ReadSceneObjects(const TolvaStr& levelPath, const TolvaStr& sharedAssetsPath, AwakeFromLoadQueue& queue)
{
    PersistentManager& manager = GetPersistentManager();
    if (!sharedAssetsPath.empty())
        ReadSharedAssets(manager, sharedAssetsPath);

    manager.Lock();
    // The message is only logged; the steps after it still run.
    const TolvaStr loadError = manager.GetLoadErrorMessage(levelPath);
    if (!loadError.empty())
        ErrorString(loadError.c_str());
    dynamic_array<int64_t> listed(kMemTempAlloc);
    dynamic_array<int32_t> classIDs(kMemTempAlloc);
    manager.ListObjectsOfFile(levelPath, listed, classIDs);
    dynamic_array<int64_t> sceneObjects(kMemTempAlloc);
    // Leaves out objects of the global manager classes, which do not belong to a single scene. The
    // two listed arrays run in parallel, one class ID for each object.
    for (size_t i = 0; i < listed.size(); ++i)
    {
        if (!Object::IsDerivedFromClassID(classIDs[i], kGlobalGameManagerClassID))
            sceneObjects.push_back(listed[i]);
    }
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    // Sized beforehand, because the load receives only a raw pointer and has to find one slot per
    // object.
    instanceIDs.resize_initialized(sceneObjects.size(), 0);
    LoadProgress progress;
    progress.total = float(sceneObjects.size());
    manager.LoadFileCompletelyThreaded(levelPath, sceneObjects.data(), instanceIDs.data(), int(sceneObjects.size()), true, progress);
    // Moves only this scene's objects into the caller's queue. Those of the shared assets are left
    // for LoadScene to integrate before the scene awakens.
    manager.TakeActivationEntries(instanceIDs.data(), int(instanceIDs.size()), queue);
    CloseUnlessExternal(manager, levelPath);
    CloseUnlessExternal(manager, sharedAssetsPath);
    manager.Unlock();
}

void RuntimeSceneManager::BeginIntegrateMainThread(TolvaScene& scene)
{
    // Must be matched by EndIntegrateMainThread, which pops the scene again.
    PushSceneIntegratingOnMainThread(scene);
}

void RuntimeSceneManager::EndIntegrateMainThread()
{
    TolvaScene* scene = ::GetSceneIntegratingOnMainThread();
    if (scene == nullptr)
        return;
    // Set before SetActiveScene below, which refuses a scene that is not loaded.
    scene->m_LoadingState = TolvaScene::kLoaded;
    PopSceneIntegratingOnMainThread();
    // An additive load leaves the current active scene alone. After a single load there is none,
    // so the new scene takes its place.
    if (m_ActiveScene == nullptr)
        SetActiveScene(scene);
}

void RuntimeSceneManager::EmptyWorldForSingleLoad()
{
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::set<int> kept;
    // Holds the kept objects and everything they strongly reference, so that an object in use by a
    // kept one survives as well.
    CollectDontDestroyOnLoadObjects(kept);
    dynamic_array<int> marked(kMemTempAlloc);
    for (int instanceID : kept)
    {
        Object* object = ResolveInstanceID(instanceID);
        // Objects that already carry the mark are not listed in marked, so the loop further down
        // does not take from them a mark that was set elsewhere.
        if (object != nullptr && !object->TestHideFlag(kKeepDuringUnloadHideFlag))
        {
            object->SetHideFlagsObjectOnly(object->GetHideFlags() | kKeepDuringUnloadHideFlag);
            marked.push_back(instanceID);
        }
    }
    // Runs while the marks are set, since they are what spares the kept game objects.
    DestroySceneGameObjects();
    UnloadAllScenesWithoutDestroyingGameObjects();
    // Looks in memory only, so that an object which is gone is not read from its file again just
    // to clear its mark.
    for (int instanceID : marked)
    {
        if (Object* object = Object::IDToPointer(instanceID))
            object->SetHideFlagsObjectOnly(object->GetHideFlags() & ~kKeepDuringUnloadHideFlag);
    }
    GlobalCallbacks::Get().allScenesUnloaded.Invoke();
    const std::chrono::duration<float, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    printf_console("UnloadTime: %f ms\n", elapsed.count());
}

void RuntimeSceneManager::IntegrateScene(TolvaScene& scene, AwakeFromLoadQueue& queue, LoadingMode mode)
{
    // From here to EndIntegrateMainThread the scene is the integrating one, which GetActiveScene
    // falls back to.
    BeginIntegrateMainThread(scene);
    if (mode != kLoadAdditive)
        EmptyWorldForSingleLoad();
    // Comes after the old world was emptied: the destruction finds game objects through their
    // registered IDs and must not meet the new ones.
    queue.RegisterInstanceIDs();
    RemoveGameObjectsWithoutTransform(queue);
    scene.SetupLevelManagers(queue);
    // A single load puts the scene's own level managers in place before the objects awaken. An
    // additive load keeps those of the active scene.
    if (mode != kLoadAdditive)
        scene.InstallLevelManagers();
    // Both loads, the synchronous one and the loading operation, awaken their objects here.
    GetBeforeSceneAwakeCallbacks().Invoke(&scene, queue, mode);
    queue.AwakeFromLoadAfterPersistentLoad();
    GetAfterSceneAwakeCallbacks().Invoke(&scene, queue, mode);
    EndIntegrateMainThread();
}

TolvaScene* RuntimeSceneManager::LoadScene(const TolvaStr& path, const TolvaStr& levelPath, const TolvaStr& sharedAssetsPath,
                                           const TolvaGUID& guid, int buildIndex, LoadingMode mode)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
    {
        ErrorString(Format("The scene '%s' cannot be loaded: no files can be read yet.", levelPath.c_str()).c_str());
        return nullptr;
    }
    // The loading thread needs the manager's lock. If this thread held it while waiting for that
    // thread to exit, neither could go on.
    if (manager->IsLockedByCurrentThread())
    {
        ErrorString(Format("The scene '%s' cannot be loaded while objects are being loaded (from the Awake of an object loaded on demand); "
                           "load it later, for example from Start.",
                           levelPath.c_str())
                        .c_str());
        return nullptr;
    }
    TolvaScene* scene = BeginSceneLoad(path, sharedAssetsPath, guid, buildIndex);
    AwakeFromLoadQueue queue(kMemSerialization);
    // The reads run on a loading thread, as the preload thread runs them, so that the objects'
    // references to each other resolve to the objects being read rather than reading them again.
    SceneRead read{levelPath, sharedAssetsPath, queue};
    Thread reader;
    reader.SetName("TolvaSceneLoad");
    if (!reader.Run(ReadSceneOnLoadingThread, &read))
    {
        ErrorString(Format("The scene '%s' cannot be loaded: no loading thread could be started.", levelPath.c_str()).c_str());
        // Drops the record again, since it would otherwise stay in the list as loading and could
        // not be unloaded.
        RemoveRecord(scene);
        return nullptr;
    }
    // After the wait the queue is complete and no other thread uses it. The references in read
    // point to this call's locals, so returning earlier would leave the thread with dangling ones.
    reader.WaitForExit(false);
    // The shared assets the reads produced are published before the scene's objects awake.
    manager->IntegrateAllActivationEntries();
    IntegrateScene(*scene, queue, mode);
    return scene;
}

bool RuntimeSceneManager::UnloadScene(TolvaScene* scene)
{
    // False for a scene outside the list or still loading, true without further work for one
    // already unloaded.
    if (!Contains(m_Scenes, scene))
        return false;
    if (scene->m_LoadingState == TolvaScene::kNotLoaded)
        return true;
    if (scene->m_LoadingState == TolvaScene::kLoading)
        return false;
    // With one loaded scene and another still loading the count is 1, so the loaded one has to
    // stay until the other has finished.
    if (GetLoadedSceneCount() == 1)
    {
        DebugStringToFile(Format("Unloading the last scene %s(build index: %d), is not supported. Please use "
                                 "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                                 scene->m_Path.c_str(), scene->m_BuildIndex)
                              .c_str(),
                          0, "Runtime/SceneManager/SceneManager", 127, kLogModeWarning);
        return false;
    }
    // Another scene takes over before this one is torn down. At least two scenes are loaded at
    // this point, so the loop finds one.
    if (scene == m_ActiveScene)
    {
        for (TolvaScene* other : m_Scenes)
        {
            if (other != scene && other->m_LoadingState == TolvaScene::kLoaded)
            {
                SetActiveScene(other);
                break;
            }
        }
    }
    // Listeners of the callback run when the game objects are destroyed but the level managers
    // still exist. The record stays in the list as not loaded; UnloadAndRemoveScene is what
    // deletes it.
    scene->DestroyRootGameObjects();
    GlobalCallbacks::Get().sceneUnloaded.Invoke(scene->m_Handle);
    scene->DestroyLevelManagers();
    scene->m_LoadingState = TolvaScene::kNotLoaded;
    return true;
}

bool RuntimeSceneManager::UnloadAndRemoveScene(TolvaScene* scene)
{
    // The list is checked again because callbacks run during the unload and could have removed the
    // record. A scene that was unloaded earlier passes UnloadScene too, so its record can still be
    // removed here.
    if (!UnloadScene(scene) || !Contains(m_Scenes, scene))
        return false;
    RemoveRecord(scene);
    return true;
}

void RuntimeSceneManager::RemoveRecord(TolvaScene* scene)
{
    // The scene must be in the list, as erasing the end position is undefined.
    m_Scenes.erase(std::find(m_Scenes.begin(), m_Scenes.end(), scene));
    if (scene == m_ActiveScene)
    {
        m_ActiveScene = nullptr;
        ::SetActiveScene(nullptr);
    }
    TOLVA_DELETE(scene, kMemSceneManager);
}

void RuntimeSceneManager::UnloadAllScenesWithoutDestroyingGameObjects()
{
    // All callbacks run before the first record is deleted, so listeners still find every scene in
    // the list.
    for (TolvaScene* scene : m_Scenes)
    {
        if (scene->m_LoadingState == TolvaScene::kLoaded)
            GlobalCallbacks::Get().sceneUnloaded.Invoke(scene->m_Handle);
    }
    dynamic_array<TolvaScene*> kept(kMemSceneManager);
    for (TolvaScene* scene : m_Scenes)
    {
        // A single load gets here with its own scene still loading, and that record has to
        // survive.
        if (scene->m_LoadingState == TolvaScene::kLoading)
        {
            kept.push_back(scene);
            continue;
        }
        if (scene->m_LoadingState == TolvaScene::kLoaded)
        {
            scene->DestroyLevelManagers();
            // The game objects can outlive the scene, so their root transforms are let go before
            // the record is deleted.
            scene->ReleaseRootTransforms();
        }
        TOLVA_DELETE(scene, kMemSceneManager);
    }
    // Until this swap the old list still holds pointers to deleted scenes, so nothing between may
    // look through it.
    m_Scenes.swap(kept);
    m_ActiveScene = nullptr;
    ::SetActiveScene(nullptr);
}

void RuntimeSceneManager::MergeScenes(TolvaScene* source, TolvaScene* destination)
{
    if (source == nullptr || destination == nullptr || source == destination)
        return;
    // Always takes the front root, because removing it from the source shortens the very list the
    // loop tests. The next root is then in front, and the order is kept as roots are added to the
    // destination.
    while (!source->m_Roots.empty())
    {
        Transform& root = *source->m_Roots.front().GetData();
        RemoveRootTransformFromScene(root);
        AddRootTransformToScene(*destination, root);
    }
    // The game objects have already moved, so the unload does not destroy them. It can refuse, for
    // example while the source is loading; the source then stays in the list without roots.
    UnloadAndRemoveScene(source);
}

bool RuntimeSceneManager::DontDestroyOnLoad(Object* object)
{
    GameObject* gameObject = KeptGameObjectOf(object);
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    // One test covers null, an object that is neither a game object nor a component, a component
    // without a game object, a missing transform and a child object.
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        DebugStringToFile("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.", 0,
                          "Runtime/SceneManager/SceneManager", 367, kLogModeWarning);
        return false;
    }
    // Stored as an ID, so that an object destroyed later can be noticed and dropped. An ID listed
    // twice does no harm, as the collected set merges it.
    m_DontDestroyOnLoadObjects.push_back(gameObject->GetInstanceID());
    // Takes the object out of its scene's roots, so that unloading this scene does not destroy it
    // with them.
    RemoveRootTransformFromScene(*transform);
    return true;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<int>& instanceIDs)
{
    instanceIDs.clear();
    // The index advances only past live entries. A dead one is overwritten by the last, which must
    // then be checked itself: with 5 gone, 5, 7, 9 becomes 9, 7 and index 0 is looked at again.
    for (size_t i = 0; i < m_DontDestroyOnLoadObjects.size();)
    {
        const int instanceID = m_DontDestroyOnLoadObjects[i];
        if (ResolveInstanceID(instanceID) == nullptr)
        {
            m_DontDestroyOnLoadObjects[i] = m_DontDestroyOnLoadObjects.back();
            m_DontDestroyOnLoadObjects.pop_back();
            continue;
        }
        std::set<int32_t> reached;
        // The resolver can read objects from their files, so references to objects not yet in
        // memory are followed as well.
        CollectStronglyReferencedObjects<Object>(instanceID, reached, ResolveInstanceID);
        instanceIDs.insert(reached.begin(), reached.end());
        ++i;
    }
}

void RuntimeSceneManager::ClearDontDestroyOnLoadScene()
{
    // Swapping with an empty array also releases the storage when the local goes out of scope. The
    // objects themselves are not touched; they only lose their protection from the next single
    // load.
    dynamic_array<int> empty(kMemSceneManager);
    m_DontDestroyOnLoadObjects.swap(empty);
}

RuntimeSceneManager& GetRuntimeSceneManager()
{
    // Requires that the manager exists; callers that cannot be sure use GetRuntimeSceneManagerPtr,
    // which can return null.
    return *gRuntimeSceneManager;
}

RuntimeSceneManager* GetRuntimeSceneManagerPtr()
{
    return gRuntimeSceneManager;
}

void CreateRuntimeSceneManager()
{
    // A second call changes nothing, so the collector callback is not registered twice.
    if (gRuntimeSceneManager != nullptr)
        return;
    gRuntimeSceneManager = TOLVA_NEW_AS_ROOT(RuntimeSceneManager, kMemSceneManager, "Runtime", "RuntimeSceneManager");
    GlobalCallbacks::Get().unloadUnusedAssets.Register(MarkSceneLevelManagersAsRoots);
}

void DestroyRuntimeSceneManager()
{
    // Unregistered before the deletion, so that the collector does not ask a deleted manager for
    // its scenes.
    GlobalCallbacks::Get().unloadUnusedAssets.Unregister(MarkSceneLevelManagersAsRoots);
    TOLVA_DELETE(gRuntimeSceneManager, kMemSceneManager);
    // Lets CreateRuntimeSceneManager build a new manager afterwards.
    gRuntimeSceneManager = nullptr;
}

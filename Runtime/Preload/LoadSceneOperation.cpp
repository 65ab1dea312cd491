/*
 * Loads one scene in two halves: Perform runs on the preload thread, publishes the shared assets
 * and fills m_AwakeQueue, and IntegrateMainThread later gives that queue to the scene manager. In
 * between, IntegrateTimeSliced drains the published assets slice by slice and puts the activation
 * off by one step. The awake queue has no lock of its own here; the change to the performed state
 * passes it from one thread to the other. The free functions at the end create the scene record
 * and its operation, queue them and, for the synchronous form, wait for the result.
 */
#include "Runtime/Preload/LoadSceneOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/GarbageCollectAssetsOperation.h"
#include "Runtime/Preload/LoadingProceduralWork.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Preload/SceneLoadRefresh.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/StringFormat.h"

#include <vector>

namespace
{
enum : int
{
    kGameObjectClassID = 1,
    kGlobalGameManagerClassID = 6,
    kMaterialClassID = 21,
    kTextureClassID = 27,
    kMeshClassID = 43,
    kAnimationClipClassID = 74,
    kSpriteClassID = 213,
};

const ProfilerInformation gIntegrateMarker("Application.LoadLevelAsync Integrate", kProfilerLoading);
const float kSceneLoadedProgress = 0.9f;

// Assets shared with other scenes stay with the persistent manager's publishing; the rest of the
// scene file's objects are the scene's own and awaken together.
bool IsSceneOwnObject(int classID)
{
    // The test is by derivation, so a subclass of a listed class counts as shared too.
    for (int shared : {kMaterialClassID, kSpriteClassID, kAnimationClipClassID, kTextureClassID, kMeshClassID})
        if (Object::IsDerivedFromClassID(classID, shared))
            return false;
    return true;
}

void CloseUnlessExternal(PersistentManager& persistent, const TolvaStr& path)
{
    // An empty path means there is no such file. A stream that was opened from outside stays open,
    // because its opener may still read from it.
    if (!path.empty() && !persistent.WasOpenedExternally(path))
        persistent.UnloadStream(path);
}

// "OnLevelWasLoaded" with the build index, to every active game object.
void SendSceneWasLoaded(int buildIndex)
{
    // The IDs are gathered first and resolved one at a time, because a message handler may destroy
    // other game objects; a destroyed one then resolves to null and is skipped.
    dynamic_array<int> gameObjects(kMemTempAlloc);
    Object::FindInstanceIDsOfType(kGameObjectClassID, gameObjects);
    for (int instanceID : gameObjects)
    {
        Tolva::GameObject* gameObject = dynamic_cast<Tolva::GameObject*>(Object::IDToPointer(instanceID));
        if (gameObject == nullptr || !gameObject->IsActive())
            continue;
        MessageData data;
        data.SetInt(buildIndex);
        gameObject->SendMessageAny(kSceneWasLoaded, data);
    }
}
}

LoadSceneOperation::LoadSceneOperation(TolvaScene& scene, const TolvaStr& sceneFile, RuntimeSceneManager::LoadingMode mode,
                                       bool mustCompleteNextFrame)
    : LoadObjectsOperation(Format("Loading %s", sceneFile.c_str())), m_Scene(&scene), m_SceneFile(sceneFile),
      m_AwakeQueue(kMemSerialization), m_Mode(mode), m_MustCompleteNextFrame(mustCompleteNextFrame)
{
}

void LoadSceneOperation::CollectPreloadList(PersistentManager& persistent, dynamic_array<int>& preload)
{
    const TolvaStr& sharedAssets = m_Scene->m_SharedAssetsPath;
    if (sharedAssets.empty())
        return;
    // The object with file ID 1 is expected to be the file's preload data. With an ID of 0 or an
    // object of another type the list stays empty, and the assets are read only as part of the
    // whole file.
    const int preloadID = persistent.GetInstanceIDFromPathAndFileID(sharedAssets, 1);
    if (preloadID == 0)
        return;
    // Preload data that is already in memory is reused; otherwise it is read here, ahead of
    // everything it lists.
    Object* object = Object::IDToPointerThreadSafe(preloadID);
    if (object == nullptr)
        object = persistent.ReadObjectIntoActivationQueue(preloadID);
    PreloadData* preloadData = dynamic_cast<PreloadData*>(object);
    if (preloadData == nullptr)
        return;
    preloadData->GetPreloadAssets(preload);
    if (AssetBundleManager* bundles = GetAssetBundleManagerPtr())
    {
        std::vector<ConstantString> dependencies;
        for (const TolvaStr& name : preloadData->GetDependencies())
            dependencies.push_back(ConstantString(name.c_str(), MemLabelIdentifier_String));
        // The list is changed in place, so the file's own preload assets must be in it before this
        // call.
        bundles->CollectPreloadDataWithDependencies(dependencies, preload, false);
    }
}

void LoadSceneOperation::Perform()
{
    // Counted before the early return, so an operation that has nothing to read from is counted as
    // well.
    CountProceduralLoadingOperation();
    PersistentManager* persistent = GetPersistentManagerPtr();
    // Without a persistent manager the awake queue stays empty, but the operation still reaches
    // 0.9 and goes on to its integration.
    if (persistent == nullptr)
    {
        SetProgress(kSceneLoadedProgress);
        return;
    }
    dynamic_array<int> preload(kMemTempAlloc);
    CollectPreloadList(*persistent, preload);

    persistent->Lock();
    // A load error is logged and does not end the operation; the steps below still run.
    const TolvaStr loadError = persistent->GetLoadErrorMessage(m_SceneFile);
    if (!loadError.empty())
        ErrorString(loadError.c_str());
    dynamic_array<int64_t> listed(kMemTempAlloc);
    dynamic_array<int32_t> classIDs(kMemTempAlloc);
    persistent->ListObjectsOfFile(m_SceneFile, listed, classIDs);
    persistent->Unlock();
    // The positions in own index kept, not listed, because the instance IDs come back parallel to
    // kept. For listed classes 1, 6, 21, 1 the global manager (6) is dropped, kept has three
    // entries and own is {0, 2}.
    dynamic_array<int64_t> kept(kMemTempAlloc);
    dynamic_array<size_t> own(kMemTempAlloc);
    for (size_t i = 0; i < listed.size(); ++i)
    {
        if (Object::IsDerivedFromClassID(classIDs[i], kGlobalGameManagerClassID))
            continue;
        if (IsSceneOwnObject(classIDs[i]))
            own.push_back(kept.size());
        kept.push_back(listed[i]);
    }

    LoadProgress progress;
    // The total is the scene objects plus the preload list, so 30 kept objects and 10 preload
    // assets give 40. The remaining objects of the shared-assets file are not in it.
    InitializeProgress(progress, float(kept.size() + preload.size()));
    persistent->LoadObjectsThreaded(preload.data(), int(preload.size()), progress);
    if (!m_Scene->m_SharedAssetsPath.empty())
        persistent->LoadFileCompletelyThreaded(m_Scene->m_SharedAssetsPath, nullptr, nullptr, -1, false, progress);
    // Handing over here lets the main thread start integrating the shared assets while the scene
    // file is still being read.
    persistent->Lock();
    HandOverPendingObjects();
    persistent->Unlock();

    // One lock spans the read, the taking of the scene's own entries and the hand-over. If another
    // thread handed over pending objects in between, scene objects could awaken singly instead of
    // together from m_AwakeQueue.
    persistent->Lock();
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    instanceIDs.resize_initialized(kept.size(), 0);
    persistent->LoadFileCompletelyThreaded(m_SceneFile, kept.data(), instanceIDs.data(), int(kept.size()), true, progress);
    dynamic_array<int> ownIDs(kMemTempAlloc);
    for (size_t position : own)
        ownIDs.push_back(instanceIDs[position]);
    // This must come before the hand-over below, which publishes whatever is still pending; after
    // this call that is only what the scene does not own.
    persistent->TakeActivationEntries(ownIDs.data(), int(ownIDs.size()), m_AwakeQueue);
    HandOverPendingObjects();
    CloseUnlessExternal(*persistent, m_SceneFile);
    CloseUnlessExternal(*persistent, m_Scene->m_SharedAssetsPath);
    persistent->Unlock();
    SetProgress(kSceneLoadedProgress);
}

bool LoadSceneOperation::IntegrateTimeSliced(int milliseconds)
{
    if (!IntegrateQueues(milliseconds))
        return false;
    // While Perform is still running this returns true without using up the delay, and the manager
    // keeps the operation because it is not performed yet. If step 5 is the first to find it
    // performed with empty queues, step 5 returns false and step 6 lets it activate.
    if (m_ActivationDelayed || GetState() != kStatePerformed)
        return true;
    m_ActivationDelayed = true;
    return false;
}

void LoadSceneOperation::IntegrateMainThread()
{
    FreeQueues();
    {
        ProfilerAutoSample sample(&gIntegrateMarker);
        GetRuntimeSceneManager().IntegrateScene(*m_Scene, m_AwakeQueue, m_Mode);
        // An additive load ends here: the running scenes get no refresh, no message and no
        // level-loaded callback.
        if (m_Mode != RuntimeSceneManager::kLoadAdditive)
        {
            RefreshAfterSceneLoad();
            SendSceneWasLoaded(m_Scene->m_BuildIndex);
            GlobalCallbacks::Get().levelLoaded.Invoke();
            if (TimeManager* time = GetTimeManager())
                time->DidFinishLoadingLevel();
        }
        // Only the first scene load awakens the physics manager, and it does so after the scene
        // has been integrated.
        if (m_Mode == RuntimeSceneManager::kLoadFirstScene)
        {
            if (Object* physics = GetManagerFromContext(ManagerContext::kPhysicsManager))
                physics->AwakeFromLoad(kDefaultAwakeFromLoad);
        }
    }
    // The caller's reference can keep the operation alive long after this step, so the entries are
    // dropped now and not left to the destructor.
    m_AwakeQueue.Clear();
    FreeQueues();
    SetProgress(1.0f);
}

LoadSceneOperation* LoadSceneAsync(const TolvaStr& path, const TolvaStr& sceneFile, const TolvaStr& sharedAssetsPath,
                                   const TolvaGUID& guid, int buildIndex, RuntimeSceneManager::LoadingMode mode,
                                   bool mustCompleteNextFrame)
{
    TolvaScene* scene = GetRuntimeSceneManager().BeginSceneLoad(path, sharedAssetsPath, guid, buildIndex);
    LoadSceneOperation* operation = TOLVA_NEW(LoadSceneOperation, kMemDefault)(*scene, sceneFile, mode, mustCompleteNextFrame);
    GetPreloadManager().AddToQueue(operation);
    // Queued after the load, so at equal priority it is also performed after it. The creation
    // reference is given up at once because the queue holds its own.
    if (mode == RuntimeSceneManager::kLoadSingle)
        QueueGarbageCollectAssetsOperation(true)->Release();
    return operation;
}

LoadSceneOperation* LoadSceneAsyncAtBuildIndex(int buildIndex, RuntimeSceneManager::LoadingMode mode, bool mustCompleteNextFrame)
{
    BuildSettings* build = GetBuildSettings();
    const TolvaStr levelFile = build != nullptr ? build->GetLevelFileName(buildIndex) : TolvaStr();
    // An empty name covers both missing build settings and an index outside the build, so build is
    // not null past this block.
    if (levelFile.empty())
    {
        ErrorString(Format("The scene with build index %d cannot be loaded: the build has %d scenes.", buildIndex,
                           build != nullptr ? build->GetSceneCount() : 0)
                        .c_str());
        return nullptr;
    }
    return LoadSceneAsync(build->GetScenePathAtIndex(buildIndex), levelFile, Format("sharedassets%d.assets", buildIndex), TolvaGUID(),
                          buildIndex, mode, mustCompleteNextFrame);
}

TolvaScene* LoadSceneThroughPreloadThread(const TolvaStr& path, const TolvaStr& sceneFile, const TolvaStr& sharedAssetsPath,
                                          const TolvaGUID& guid, int buildIndex, RuntimeSceneManager::LoadingMode mode)
{
    // Both refusals come before LoadSceneAsync, so a refused load leaves no scene record and no
    // queued operation behind.
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
    {
        ErrorString(Format("The scene '%s' cannot be loaded: no files can be read yet.", sceneFile.c_str()).c_str());
        return nullptr;
    }
    if (persistent->IsLockedByCurrentThread())
    {
        ErrorString(Format("The scene '%s' cannot be loaded while objects are being loaded (from the Awake of an object loaded on "
                           "demand); load it later, for example from Start.",
                           sceneFile.c_str())
                        .c_str());
        return nullptr;
    }
    LoadSceneOperation* operation = LoadSceneAsync(path, sceneFile, sharedAssetsPath, guid, buildIndex, mode, true);
    // This finishes everything that is queued, not just this scene, including the collection
    // behind a single load.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    // The scene is fetched before the release, which may destroy the operation; the record itself
    // belongs to the scene manager.
    TolvaScene* scene = operation->IsDone() ? operation->GetScene() : nullptr;
    operation->Release();
    return scene;
}

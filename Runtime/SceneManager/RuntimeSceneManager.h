#pragma once

#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/Utilities/TolvaGUID.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <set>

class AwakeFromLoadQueue;
class Object;

// The loaded scenes: the list of scene records (in every state, in creation order), the active
// scene, the scenes being integrated on the main thread and the game objects that survive
// single-mode loads. It owns the records. Main thread only; a record in the loading state is
// never changed or freed here, as the loading thread reads its paths.
//
// A scene load runs in two halves. Reading: a record made by BeginSceneLoad (state loading), the
// level file's scene objects read into an awake queue (ReadSceneObjects, or the asynchronous
// loading operation on the preload thread). Integration on the main thread:
// BeginIntegrateMainThread; for a single or first-scene load EmptyWorldForSingleLoad; the queue's
// instance IDs registered; the record's SetupLevelManagers with the queue and, unless additive,
// InstallLevelManagers; the queue awoken; EndIntegrateMainThread. LoadScene runs all of it at once.
class RuntimeSceneManager
{
public:
    enum LoadingMode
    {
        kLoadSingle = 0,        // the new scene replaces all others
        kLoadAdditive = 1,      // the new scene is added
        kLoadFirstScene = 2,    // the first scene at start-up
    };

    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    // Queries; none changes anything.
    int         GetSceneCount() const                   { return static_cast<int>(m_Scenes.size()); }
    TolvaScene* GetSceneAt(int index) const             { return m_Scenes[static_cast<size_t>(index)]; }   // not checked
    int         GetLoadedSceneCount() const;
    virtual TolvaScene* GetScene(int handle) const;     // the first record with the handle, or null
    TolvaScene* FindSceneByBuildIndex(int buildIndex) const;
    TolvaScene* FindSceneByPath(const TolvaStr& path) const;   // exact bytes
    // A plain name matches a record's name ignoring ASCII case; a name with "/" matches the whole
    // record name the same way.
    TolvaScene* FindSceneByName(const TolvaStr& name) const;
    void        GetScenes(const dynamic_array<int>& handles, dynamic_array<TolvaScene*>& scenes) const;
    void        GetLoadedScenes(dynamic_array<TolvaScene*>& scenes) const;   // loading or loaded
    TolvaScene* GetActiveScene() const;                 // else the integrating scene, else null
    TolvaScene* GetSceneIntegratingOnMainThread() const;
    bool        IsLevelManagerOwnedByScene(const Object* manager) const;

    // A loaded record, not yet active; false (nothing changes) for a record that is not loaded or
    // already active. Activating installs its level managers and tells activeSceneChanged.
    bool        SetActiveScene(TolvaScene* scene);
    TolvaScene* CreateScene();                          // loaded, with four fresh level managers
    void        PrepareNewBootstrapScene();             // a created scene becomes active
    int         AllocateSceneHandle();                  // the next run-time instance ID

    // Loading primitives. A new record in the loading state, appended to the list.
    TolvaScene* BeginSceneLoad(const TolvaStr& path, const TolvaStr& sharedAssetsPath, const TolvaGUID& guid, int buildIndex);
    // Reads the shared-assets file (its preload data's assets first) and the level file's
    // objects that are not global game managers; the level file's objects go into the queue,
    // invisible to the instance-ID map until it registers them. Both files are closed afterwards
    // unless they were opened externally; a level file that cannot be read logs its load error.
    static void ReadSceneObjects(const TolvaStr& levelPath, const TolvaStr& sharedAssetsPath, AwakeFromLoadQueue& queue);
    // Around the integration: while a record is on the stack, new roots join it and it stands in
    // for a missing active scene. Ending marks the top record loaded, pops it and activates it when
    // no scene is active.
    void        BeginIntegrateMainThread(TolvaScene& scene);
    void        EndIntegrateMainThread();
    // What a single or first-scene load does before its objects are integrated: every game object
    // that is neither persistent nor kept across loads is destroyed (roots first), and the scenes
    // are unloaded without destroying game objects. Prints "UnloadTime: %f ms".
    void        EmptyWorldForSingleLoad();
    // The main-thread half for a queue that ReadSceneObjects (or a loading operation) filled.
    void        IntegrateScene(TolvaScene& scene, AwakeFromLoadQueue& queue, LoadingMode mode);
    // The whole load at once, its reads on a loading thread that the caller waits for: the record
    // (null when refused). Refused, with an error, while this thread holds the persistent manager's
    // lock (an Awake of an object loaded on demand), which the loading thread needs.
    TolvaScene* LoadScene(const TolvaStr& path, const TolvaStr& levelPath, const TolvaStr& sharedAssetsPath, const TolvaGUID& guid,
                          int buildIndex, LoadingMode mode);

    // Unloading. A record that is loading is refused, the last loaded one too (with a warning);
    // its roots' game objects and level managers are destroyed and it stays listed, unloaded.
    bool        UnloadScene(TolvaScene* scene);
    bool        UnloadAndRemoveScene(TolvaScene* scene);
    // Every record that is not loading is released (its roots unlinked, not destroyed); no scene
    // stays active.
    void        UnloadAllScenesWithoutDestroyingGameObjects();
    // The source's roots join the end of the destination's; the source is unloaded and removed.
    virtual void MergeScenes(TolvaScene* source, TolvaScene* destination);

    // Objects that survive single-mode loads: a root game object, or the game object of a
    // component on one, leaves its scene; anything else is refused with a warning.
    bool        DontDestroyOnLoad(Object* object);
    // The kept game objects and every object they reach through strong references; entries whose
    // object is gone are dropped.
    void        CollectDontDestroyOnLoadObjects(std::set<int>& instanceIDs);
    void        ClearDontDestroyOnLoadScene();

private:
    void        RemoveRecord(TolvaScene* scene);        // unlisted, destroyed and freed

    dynamic_array<TolvaScene*> m_Scenes;
    TolvaScene* m_ActiveScene;
    dynamic_array<int> m_DontDestroyOnLoadObjects;
};

// The one manager, made by the start-up registry and destroyed at its clean-up.
RuntimeSceneManager& GetRuntimeSceneManager();
RuntimeSceneManager* GetRuntimeSceneManagerPtr();
void CreateRuntimeSceneManager();
void DestroyRuntimeSceneManager();

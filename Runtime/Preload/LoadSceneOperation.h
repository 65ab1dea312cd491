#pragma once

// A scene load run by the preload manager. On the preload thread it reads the scene's shared
// assets (first those its preload data lists, then the rest of the file) and then the scene file,
// collecting the scene's own objects in an awake queue while the heavy assets are published
// piecemeal. Once everything is loaded it waits at progress 0.9 until activation is allowed;
// then, in one main-thread step, it replaces the loaded scenes (single and first-scene loads) or
// adds to them (additive loads) and awakens the scene's objects in order.

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Preload/LoadObjectsOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

class PersistentManager;
class TolvaScene;

class LoadSceneOperation : public LoadObjectsOperation
{
public:
    // The scene record is the scene manager's, in its loading state until the integration.
    LoadSceneOperation(TolvaScene& scene, const TolvaStr& sceneFile, RuntimeSceneManager::LoadingMode mode,
                       bool mustCompleteNextFrame);

    bool GetAllowSceneActivation() override                 { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override       { m_AllowSceneActivation = allow; }
    void Perform() override;
    // Publishes what arrived; the first step that finds the scene fully loaded never activates it.
    bool IntegrateTimeSliced(int milliseconds) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() override                   { return m_MustCompleteNextFrame; }

    TolvaScene* GetScene() const                            { return m_Scene; }
    RuntimeSceneManager::LoadingMode GetLoadingMode() const { return m_Mode; }

private:
    // The shared-assets file's preload list, reordered and extended for assets in bundles.
    void     CollectPreloadList(PersistentManager& persistent, dynamic_array<int>& preload);

    TolvaScene*                      m_Scene;
    TolvaStr                         m_SceneFile;
    AwakeFromLoadQueue               m_AwakeQueue;      // filled by Perform, read after the state turned 1
    RuntimeSceneManager::LoadingMode m_Mode;
    bool                             m_AllowSceneActivation = true;
    bool                             m_ActivationDelayed = false;
    bool                             m_MustCompleteNextFrame;
};

// The scene load of scripts and of start-up: a new scene record (loading) and its operation,
// queued; a single-scene load also queues the unused-asset collection behind it. The creation
// reference is the caller's.
LoadSceneOperation* LoadSceneAsync(const TolvaStr& path, const TolvaStr& sceneFile, const TolvaStr& sharedAssetsPath,
                                   const TolvaGUID& guid, int buildIndex, RuntimeSceneManager::LoadingMode mode,
                                   bool mustCompleteNextFrame);
// LoadSceneAsync of the build settings' scene at the build index ("level<index>" with
// "sharedassets<index>.assets"); null, with an error, for an index outside the build.
LoadSceneOperation* LoadSceneAsyncAtBuildIndex(int buildIndex, RuntimeSceneManager::LoadingMode mode, bool mustCompleteNextFrame);
// The same load run to its end at once through the preload thread: the scene record, or null when
// the wait is refused (inside a load on this thread) or nothing can be read yet.
TolvaScene* LoadSceneThroughPreloadThread(const TolvaStr& path, const TolvaStr& sceneFile, const TolvaStr& sharedAssetsPath,
                                          const TolvaGUID& guid, int buildIndex, RuntimeSceneManager::LoadingMode mode);

#include "Runtime/BaseClasses/TolvaScene.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <vector>

namespace
{
TolvaScene* gActiveScene = nullptr;
// A handful of entries at most; the stack is empty whenever no load is being integrated.
std::vector<TolvaScene*> gIntegratingScenes;
}

TolvaScene::TolvaScene(int32_t handle, const TolvaStr& path, const TolvaStr& sharedAssetsPath, const TolvaGUID& guid, int32_t buildIndex)
    : m_Handle(handle), m_Path(path), m_Name(StripPathNameExtension(GetPathNameLastComponent(path))),
      m_SharedAssetsPath(sharedAssetsPath), m_GUID(guid), m_BuildIndex(buildIndex), m_LoadingState(kNotLoaded),
      m_LevelGameManagers{0, 0, 0, 0}
{
}

void AddRootTransformToScene(TolvaScene& scene, Transform& transform)
{
    SceneRootNode& node = transform.GetSceneRootNode();
    if (node.IsInList())
        return;
    scene.m_Roots.push_back(node);
    node.m_Scene = &scene;
}

void RemoveRootTransformFromScene(Transform& transform)
{
    SceneRootNode& node = transform.GetSceneRootNode();
    if (!node.IsInList())
        return;
    node.RemoveFromList();
    node.m_Scene = nullptr;
}

TolvaScene* GetActiveScene()                 { return gActiveScene != nullptr ? gActiveScene : GetSceneIntegratingOnMainThread(); }
void SetActiveScene(TolvaScene* scene)       { gActiveScene = scene; }

TolvaScene* GetSceneIntegratingOnMainThread()
{
    return gIntegratingScenes.empty() ? nullptr : gIntegratingScenes.back();
}

void PushSceneIntegratingOnMainThread(TolvaScene& scene)
{
    gIntegratingScenes.push_back(&scene);
}

void PopSceneIntegratingOnMainThread()
{
    if (!gIntegratingScenes.empty())
        gIntegratingScenes.pop_back();
}

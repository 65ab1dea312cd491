/*
 * Keeps a scene's root transforms and its level managers, and tracks which scene is active or
 * being integrated. Roots hang in an intrusive list through a node inside each transform, so
 * joining or leaving a scene changes only the list and the node's scene pointer. Level managers
 * are held as instance IDs and looked up again at each use, with 0 for an empty slot.
 * SetupLevelManagers fills those slots, and InstallLevelManagers then publishes them to the global
 * manager context.
 */
#include "Runtime/BaseClasses/TolvaScene.h"

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <vector>

namespace
{
TolvaScene* gActiveScene = nullptr;
// A handful of entries at most; the stack is empty whenever no load is being integrated.
std::vector<TolvaScene*> gIntegratingScenes;

// The object of an instance ID: in memory, else read from its file; null for 0 and for none.
Object* ResolveInstanceID(int instanceID)
{
    return InstanceIDToObjectThreaded(instanceID, false);
}

// Slot k here is context slot kSceneSettings + k, the same offset InstallLevelManagers uses, so
// both must change together.
int LevelManagerClassID(int k)
{
    return GetManagerContext().m_ManagerClassIDs[ManagerContext::kSceneSettings + k];
}
}

TolvaScene::TolvaScene(int32_t handle, const TolvaStr& path, const TolvaStr& sharedAssetsPath, const TolvaGUID& guid, int32_t buildIndex)
    : m_Handle(handle), m_Path(path), m_Name(StripPathNameExtension(GetPathNameLastComponent(path))),
      m_SharedAssetsPath(sharedAssetsPath), m_GUID(guid), m_BuildIndex(buildIndex), m_LoadingState(kNotLoaded),
      m_LevelGameManagers{0, 0, 0, 0}
{
}

// A node already in a list stays where it is, even if that list is another scene's; to move a
// root, call RemoveRootTransformFromScene first.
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

// An explicitly set scene wins; otherwise the innermost scene being integrated counts as active.
TolvaScene* GetActiveScene()                 { return gActiveScene != nullptr ? gActiveScene : GetSceneIntegratingOnMainThread(); }
void SetActiveScene(TolvaScene* scene)       { gActiveScene = scene; }

TolvaScene* GetSceneIntegratingOnMainThread()
{
    return gIntegratingScenes.empty() ? nullptr : gIntegratingScenes.back();
}

// Stores a bare pointer, so the scene must outlive its entry; pushes nest, and each pop drops the
// latest.
void PushSceneIntegratingOnMainThread(TolvaScene& scene)
{
    gIntegratingScenes.push_back(&scene);
}

void PopSceneIntegratingOnMainThread()
{
    if (!gIntegratingScenes.empty())
        gIntegratingScenes.pop_back();
}

// Works in two passes: the first adopts managers from the load queue by class ID, the second
// produces a default for each slot still without a live object.
void TolvaScene::SetupLevelManagers(AwakeFromLoadQueue& queue)
{
    for (int32_t& id : m_LevelGameManagers)
        id = 0;
    const dynamic_array<AwakeFromLoadQueue::Item>& managers = queue.GetGroup(0);
    for (int k = 0; k < kLevelGameManagerCount; ++k)
    {
        const int classID = LevelManagerClassID(k);
        for (const AwakeFromLoadQueue::Item& item : managers)
        {
            if (item.classID != classID)
                continue;
            // The first live manager of a class wins. With items 7 and 9 of one class, 7 is kept
            // and 9 only logs an error; if 7 no longer resolves, 9 takes the slot.
            if (m_LevelGameManagers[k] != 0 && ResolveInstanceID(m_LevelGameManagers[k]) != nullptr)
            {
                DebugStringToFile(Format("Multiple managers are loaded of type: %s", Object::ClassIDToString(classID)).c_str(), 0,
                                  "Runtime/SceneManager/TolvaScene", 113, kLogModeError);
                continue;
            }
            Object* manager = ResolveInstanceID(item.instanceID);
            // An object that is missing or not a level manager leaves 0, which the second pass
            // treats as empty.
            m_LevelGameManagers[k] = manager != nullptr && manager->IsDerivedFrom(LevelGameManager::GetClassIDStatic()) ? item.instanceID : 0;
        }
    }
    for (int k = 0; k < kLevelGameManagerCount; ++k)
    {
        const int classID = LevelManagerClassID(k);
        // A class ID of -1 marks a slot without a class, so nothing can be produced for it.
        if (classID == -1 || ResolveInstanceID(m_LevelGameManagers[k]) != nullptr)
            continue;
        Object* manager = Object::Produce(classID, 0, kMemBaseObject, kObjectCreateDefault);
        if (manager == nullptr)
            continue;
        manager->Reset();
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        manager->SetName(Object::ClassIDToString(classID));
        m_LevelGameManagers[k] = manager->GetInstanceID();
    }
}

void TolvaScene::CreateLevelManagers()
{
    AwakeFromLoadQueue empty(kMemTempAlloc);
    SetupLevelManagers(empty);
}

// A slot that resolves to nothing is skipped, leaving the context's current pointer in place.
void TolvaScene::InstallLevelManagers()
{
    for (int k = 0; k < kLevelGameManagerCount; ++k)
    {
        if (Object* manager = ResolveInstanceID(m_LevelGameManagers[k]))
            SetManagerPtrInContext(ManagerContext::kSceneSettings + k, manager);
    }
}

void TolvaScene::DestroyLevelManagers()
{
    for (int32_t& id : m_LevelGameManagers)
    {
        DestroyObjectHighLevel(ResolveInstanceID(id));
        id = 0;
    }
}

bool TolvaScene::OwnsLevelManager(const Object* manager) const
{
    for (int32_t id : m_LevelGameManagers)
    {
        // Empty slots resolve to null, so without the null test a null argument would match one of
        // them.
        if (manager != nullptr && ResolveInstanceID(id) == manager)
            return true;
    }
    return false;
}

void TolvaScene::DestroyRootGameObjects()
{
    // Destruction runs script code that may destroy or add roots, so the walk goes over the roots
    // as they were, each visited once.
    dynamic_array<int> roots(kMemTempAlloc);
    roots.reserve(m_Roots.size());
    for (SceneRootNode& node : m_Roots)
        roots.push_back(node.GetData()->GetInstanceID());
    for (int instanceID : roots)
    {
        Transform* root = static_cast<Transform*>(Object::IDToPointer(instanceID));
        // Destroying an earlier root may have destroyed this one or moved it to another scene;
        // either way it is no longer this scene's to destroy.
        if (root == nullptr || root->GetSceneRootNode().GetScene() != this)
            continue;
        DestroyObjectHighLevel(root->GetGameObjectPtr());
        // A root that survives the call is unlinked, so it no longer counts as part of this scene.
        if (Object::IDToPointer(instanceID) == root && root->GetSceneRootNode().GetScene() == this)
            RemoveRootTransformFromScene(*root);
    }
}

// Unlinks the roots without destroying them. The front is fetched anew each time because removal
// takes that node out of the list.
void TolvaScene::ReleaseRootTransforms()
{
    while (!m_Roots.empty())
        RemoveRootTransformFromScene(*m_Roots.begin()->GetData());
}

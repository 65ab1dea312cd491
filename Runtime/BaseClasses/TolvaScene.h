#pragma once

#include "Runtime/Containers/ListNode.h"
#include "Runtime/Utilities/TolvaGUID.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

class AwakeFromLoadQueue;
class Object;
class Transform;
struct GarbageCollectorThreadState;
struct TolvaScene;

// The link of a root transform into one scene's list of roots: the list node plus the scene
// whose list holds it (null while unlinked).
class SceneRootNode : public ListNode<Transform>
{
public:
    explicit SceneRootNode(Transform* owner) : ListNode<Transform>(owner), m_Scene(nullptr) {}

    TolvaScene* GetScene() const            { return m_Scene; }

private:
    friend void AddRootTransformToScene(TolvaScene& scene, Transform& transform);
    friend void RemoveRootTransformFromScene(Transform& transform);
    TolvaScene* m_Scene;
};

// One scene: its identity, its files, its four level game managers (manager-context slots 23 to
// 26) and the root transforms that joined it, in that order. The scene manager owns the records;
// deleting one unlinks the roots still in its list. Main thread only.
struct TolvaScene
{
    enum LoadingState { kNotLoaded = 0, kLoading = 1, kLoaded = 2 };
    enum { kLevelGameManagerCount = 4 };

    // The name is the path's last component without its extension.
    TolvaScene(int32_t handle, const TolvaStr& path, const TolvaStr& sharedAssetsPath, const TolvaGUID& guid, int32_t buildIndex);
    ~TolvaScene()                           { ReleaseRootTransforms(); }
    TolvaScene(const TolvaScene&) = delete;
    TolvaScene& operator=(const TolvaScene&) = delete;

    size_t GetRootCount() const             { return m_Roots.size(); }

    // Level game managers. Setting up takes, per slot, the first game manager of exactly the slot's
    // class from the queue's manager group (a second one is logged and ignored), then produces a
    // fresh manager for every registered slot class still missing. Creating sets up from nothing.
    void SetupLevelManagers(AwakeFromLoadQueue& queue);
    void CreateLevelManagers();
    // Each slot whose manager exists becomes the context's; the others keep what they had.
    void InstallLevelManagers();
    void DestroyLevelManagers();
    bool OwnsLevelManager(const Object* manager) const;
    // Reports the four level managers as reachable to the unused-asset collector.
    void MarkLevelManagersAsRoots(GarbageCollectorThreadState& state) const;

    // Destroys the game objects of the roots, each root once: a root whose destruction is refused
    // leaves the scene instead, so that nothing keeps it in the list.
    void DestroyRootGameObjects();
    // Unlinks every root without destroying anything.
    void ReleaseRootTransforms();

    int32_t m_Handle;
    TolvaStr m_Path;
    TolvaStr m_Name;
    TolvaStr m_SharedAssetsPath;
    TolvaGUID m_GUID;
    int32_t m_BuildIndex;
    int32_t m_LoadingState;
    int32_t m_LevelGameManagers[kLevelGameManagerCount];
    List<SceneRootNode> m_Roots;
};

// Links an unlinked root at the end of the scene's roots; a linked one keeps its scene.
void AddRootTransformToScene(TolvaScene& scene, Transform& transform);
// Unlinks a linked root; its scene becomes null.
void RemoveRootTransformFromScene(Transform& transform);

// The scenes new roots join, kept for the scene manager: the active scene, and the stack of
// scenes whose objects are being integrated on the main thread (the top one takes new roots).
TolvaScene* GetActiveScene();                       // else the integrating scene, else null
void SetActiveScene(TolvaScene* scene);
TolvaScene* GetSceneIntegratingOnMainThread();      // the top of the stack, or null
void PushSceneIntegratingOnMainThread(TolvaScene& scene);
void PopSceneIntegratingOnMainThread();             // nothing on an empty stack

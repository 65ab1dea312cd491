#pragma once

#include "Runtime/Containers/ListNode.h"
#include "Runtime/Utilities/TolvaGUID.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

class Transform;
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

// One scene: its identity, its files and the root transforms that joined it, in that order.
// The scene manager owns the records; deleting one unlinks the roots still in its list.
struct TolvaScene
{
    enum LoadingState { kNotLoaded = 0, kLoading = 1, kLoaded = 2 };
    enum { kLevelGameManagerCount = 4 };

    // The name is the path's last component without its extension.
    TolvaScene(int32_t handle, const TolvaStr& path, const TolvaStr& sharedAssetsPath, const TolvaGUID& guid, int32_t buildIndex);
    TolvaScene(const TolvaScene&) = delete;
    TolvaScene& operator=(const TolvaScene&) = delete;

    size_t GetRootCount() const             { return m_Roots.size(); }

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

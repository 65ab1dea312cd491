#pragma once

// The engine-wide table of the renderers that take part in culling: one node, one world box and
// one visibility byte per renderer, addressed by an integer handle (the index), in parallel flat
// arrays that culling jobs stream through. Removing moves the last entry into the freed slot and
// tells its renderer the new handle. While culling or its callbacks run (a nesting counter),
// additions are refused and removals deferred; deferred removals are applied as soon as the
// counter returns to 0. The visibility history raises became-visible once per frame and
// became-invisible one frame after a renderer was last seen.

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Graphics/RendererSceneHooks.h"
#include "Runtime/Utilities/dynamic_array.h"

class RendererScene : public IRendererScene
{
public:
    enum VisibilityBits
    {
        kVisibleThisFrame = 1,
        kVisibleLastFrame = 2,
        kBecameVisibleSent = 4,
    };

    RendererScene();
    ~RendererScene() override;

    // IRendererScene
    int  AddRenderer(BaseRenderer& renderer) override;          // -1 while additions are prevented
    BaseRenderer* RemoveRenderer(int handle) override;          // deferred while prevented
    void SetRendererAABBDirty(int handle) override;
    void SetRendererBounds(int handle, const AABB& bounds) override;
    void SetRendererLayer(int handle, int layer) override;
    void SetRendererNeedsCullCallback(int handle, bool needsCallback) override;
    void SetRendererLOD(int handle, uint16_t lodGroupIndex, uint32_t lodIndexMask) override;

    // recomputes the queued stale bounds of nodes still marked, then empties the queue
    void RecalculateDirtyBounds();
    // true raises, false lowers the nesting counter; back at 0 the deferred removals are applied
    void SetPreventAddRemoveRenderer(bool prevent);
    bool IsPreventingAddRemove() const                  { return m_PreventAddRemoveRenderer != 0; }
    // removes the deferred handles, largest first
    void ApplyPendingRemovals();
    size_t GetPendingRemovalCount() const               { return m_PendingRemoval.size(); }
    // whether the renderer's entry waits for removal (a walk of the few waiting entries)
    bool IsPendingRemoval(const BaseRenderer* renderer) const;

    // Culling output: marks the visible entries of the first two arrays and raises became-visible
    // for entries seen for the first time this frame.
    void NotifyVisible(const IndexList* visible, const RendererCullData* arrays);
    // Once a frame before culling: became-invisible for entries seen last frame and not since,
    // then this frame's bits become last frame's.
    void NotifyInvisible();

    int GetStaticObjectCount() const                    { return 0; }   // no occlusion data is loaded
    int GetDynamicObjectCount() const                   { return static_cast<int>(m_RendererNodes.size()) - GetStaticObjectCount(); }
    int GetNodeCount() const                            { return static_cast<int>(m_RendererNodes.size()); }
    const SceneNode* GetStaticSceneNodes() const        { return m_RendererNodes.data(); }
    const SceneNode* GetDynamicSceneNodes() const       { return m_RendererNodes.data() + GetStaticObjectCount(); }
    const AABB* GetStaticBoundingBoxes() const          { return m_BoundingBoxes.data(); }
    const AABB* GetDynamicBoundingBoxes() const         { return m_BoundingBoxes.data() + GetStaticObjectCount(); }
    const SceneNode& GetNode(int handle) const          { return m_RendererNodes[static_cast<size_t>(handle)]; }
    const AABB& GetBounds(int handle) const             { return m_BoundingBoxes[static_cast<size_t>(handle)]; }
    uint8_t GetVisibilityBits(int handle) const         { return m_VisibilityBits[static_cast<size_t>(handle)]; }

    // The static and the dynamic renderer arrays of a camera's culling.
    RendererCullData GetStaticRendererArray() const;
    RendererCullData GetDynamicRendererArray() const;

private:
    static void OnCullingFinished(IndexList& visible, RendererCullData* arrays);
    bool IsValidHandle(int handle) const                { return handle >= 0 && static_cast<size_t>(handle) < m_RendererNodes.size(); }
    BaseRenderer* RemoveRendererNow(int handle);

    dynamic_array<int32_t> m_PendingRemoval;
    dynamic_array<SceneNode> m_RendererNodes;
    dynamic_array<AABB> m_BoundingBoxes;
    dynamic_array<uint8_t> m_VisibilityBits;
    dynamic_array<int32_t> m_DirtyAABBList;
    int32_t m_PreventAddRemoveRenderer;
    RendererScene* m_Previous;          // the scene this one stands in front of until it goes
};

// The current scene: the one made at start-up, or a later one while it exists; null before.
RendererScene* GetRendererScenePtr();
RendererScene& GetRendererScene();

// The player loop's dirty-renderer step: the installed hook first, then queued renderers enter or
// leave the scene.
void UpdateDirtyRenderers();
// Run first by UpdateDirtyRenderers, so that a module whose jobs write what renderers read (the
// particle module) finishes them there; null for none.
void SetBeforeRendererUpdateHook(void (*hook)());

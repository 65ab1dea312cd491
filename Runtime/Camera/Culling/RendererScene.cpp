/*
 * Keeps the renderer table dense and its handles right while renderers enter, leave, move and are
 * seen. Nodes, boxes and visibility bytes grow, shrink and swap in step, so one handle indexes all
 * three. Stale boxes are queued by handle and refreshed by RecalculateDirtyBounds, which has to
 * run before a cull that needs them current. Finished culls return through the cullingFinished
 * callback to NotifyVisible, and NotifyInvisible turns the visibility bits over for the next
 * frame. Both hold the prevent counter while they call renderers, because a callback may remove
 * one and a removal reorders the arrays.
 */
#include "Runtime/Camera/Culling/RendererScene.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>

namespace
{
// Front of a chain of scenes linked by m_Previous; the constructor and destructor of RendererScene
// move it.
RendererScene* gRendererScene = nullptr;
void (*gBeforeRendererUpdateHook)() = nullptr;

const ProfilerInformation gRecalculateBoundsMarker("Recalc Bounds", kProfilerRender);
const ProfilerInformation gUpdateDirtyRenderersMarker("Rendering.UpdateDirtyRenderers", kProfilerRender);

void CreateRendererScene(void*)
{
    gRendererScene = new RendererScene();
}

void DestroyRendererScene(void*)
{
    delete gRendererScene;
    gRendererScene = nullptr;
}

InitCleanupRegistration gRendererSceneRegistration(CreateRendererScene, DestroyRendererScene);
}

RendererScene* GetRendererScenePtr()
{
    return gRendererScene;
}

// Dereferences without a check, so a scene must exist; GetRendererScenePtr is the form for callers
// that may run without one.
RendererScene& GetRendererScene()
{
    return *gRendererScene;
}

void UpdateDirtyRenderers()
{
    ProfilerAutoSample sample(&gUpdateDirtyRenderersMarker);
    if (gBeforeRendererUpdateHook != nullptr)
        gBeforeRendererUpdateHook();
    Renderer::UpdateAllRenderersInternal(true);
}

void SetBeforeRendererUpdateHook(void (*hook)())
{
    gBeforeRendererUpdateHook = hook;
}

RendererScene::RendererScene()
    : m_PendingRemoval(kMemCulling)
    , m_RendererNodes(kMemCulling)
    , m_BoundingBoxes(kMemCulling)
    , m_VisibilityBits(kMemCulling)
    , m_DirtyAABBList(kMemCulling)
    , m_PreventAddRemoveRenderer(0)
    , m_Previous(gRendererScene)
{
    // Only the first scene of the chain registers. The callback is static and forwards to
    // whichever scene is current, so a second registration would report each cull twice.
    if (m_Previous == nullptr)
        GlobalCallbacks::Get().cullingFinished.Register(OnCullingFinished);
    gRendererScene = this;
    SetIRendererScene(this);
}

RendererScene::~RendererScene()
{
    if (m_Previous == nullptr)
        GlobalCallbacks::Get().cullingFinished.Unregister(OnCullingFinished);
    // A scene that is not at the front leaves the current pointer alone, since a later scene holds
    // it.
    if (gRendererScene == this)
    {
        gRendererScene = m_Previous;
        SetIRendererScene(m_Previous);
    }
    // Renderers still listed forget their handles: the table goes.
    for (SceneNode& node : m_RendererNodes)
        if (node.renderer != nullptr)
            node.renderer->NotifySceneHandleChange(-1);
}

void RendererScene::OnCullingFinished(IndexList& visible, RendererCullData* arrays)
{
    // The callback passes the first visible list by reference; its address serves NotifyVisible as
    // the start of the array of lists.
    if (gRendererScene != nullptr)
        gRendererScene->NotifyVisible(&visible, arrays);
}

int RendererScene::AddRenderer(BaseRenderer& renderer)
{
    // Appending can reallocate the arrays while a cull or a callback walk is reading them.
    if (m_PreventAddRemoveRenderer != 0)
        return -1;
    SceneNode node;
    node.renderer = &renderer;
    node.layer = renderer.GetLayer();
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    m_RendererNodes.push_back(node);
    m_BoundingBoxes.push_back(bounds);
    // Starting at 0 makes the first sighting count as newly visible.
    m_VisibilityBits.push_back(0);
    return static_cast<int>(m_RendererNodes.size()) - 1;
}

BaseRenderer* RendererScene::RemoveRenderer(int handle)
{
    if (!IsValidHandle(handle))
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    SceneNode& node = m_RendererNodes[static_cast<size_t>(handle)];
    BaseRenderer* renderer = node.renderer;
    if (m_PreventAddRemoveRenderer != 0)
    {
        // A node already waiting is not queued twice: it would remove whatever moved into its slot.
        if (!node.disable)
            m_PendingRemoval.push_back(handle);
        // The node keeps its slot and handle until the counter returns to 0; the flag keeps the
        // walks below from calling its renderer, which may be destroyed in the meantime.
        node.disable = true;
        return renderer;
    }
    return RemoveRendererNow(handle);
}

// Fills the hole with the last entry, so no other handle changes. Removing 0 from A, B, C leaves
// C, B: C is told 0 and B keeps 1. The removed renderer is not notified here.
BaseRenderer* RendererScene::RemoveRendererNow(int handle)
{
    const size_t slot = static_cast<size_t>(handle);
    BaseRenderer* renderer = m_RendererNodes[slot].renderer;
    if (handle < GetStaticObjectCount())
    {
        m_RendererNodes[slot].renderer = nullptr;
        m_RendererNodes[slot].dirtyAABB = false;
        m_VisibilityBits[slot] = 0;
        return renderer;
    }
    const size_t last = m_RendererNodes.size() - 1;
    if (slot != last && m_RendererNodes[last].renderer != nullptr)
    {
        m_RendererNodes[slot] = m_RendererNodes[last];
        m_BoundingBoxes[slot] = m_BoundingBoxes[last];
        m_VisibilityBits[slot] = m_VisibilityBits[last] != 0 ? 1 : 0;
        // The queue still names the old last index, which is about to go out of range, so the
        // moved entry is queued again under its new handle.
        if (m_RendererNodes[slot].dirtyAABB)
            m_DirtyAABBList.push_back(handle);
        // Without this the moved renderer would go on using its old handle and reach past the end
        // or into another renderer's entry.
        m_RendererNodes[slot].renderer->NotifySceneHandleChange(handle);
    }
    m_RendererNodes.pop_back();
    m_BoundingBoxes.pop_back();
    m_VisibilityBits.pop_back();
    return renderer;
}

void RendererScene::SetRendererAABBDirty(int handle)
{
    if (!IsValidHandle(handle))
        return;
    SceneNode& node = m_RendererNodes[static_cast<size_t>(handle)];
    // The flag keeps repeated marks from queuing the same handle again before the next refresh.
    if (node.dirtyAABB)
        return;
    m_DirtyAABBList.push_back(handle);
    node.dirtyAABB = true;
}

void RendererScene::SetRendererBounds(int handle, const AABB& bounds)
{
    if (!IsValidHandle(handle))
        return;
    m_BoundingBoxes[static_cast<size_t>(handle)] = bounds;
    // A queued handle may remain; with the flag cleared, RecalculateDirtyBounds passes over it and
    // does not overwrite these bounds.
    m_RendererNodes[static_cast<size_t>(handle)].dirtyAABB = false;
}

void RendererScene::SetRendererLayer(int handle, int layer)
{
    if (IsValidHandle(handle))
        m_RendererNodes[static_cast<size_t>(handle)].layer = layer;
}

void RendererScene::SetRendererNeedsCullCallback(int handle, bool needsCallback)
{
    if (IsValidHandle(handle))
        m_RendererNodes[static_cast<size_t>(handle)].needsCullCallback = needsCallback;
}

// A lodIndexMask of 0 takes the renderer out of LOD fading: RendererLODFade then returns 0.
void RendererScene::SetRendererLOD(int handle, uint16_t lodGroupIndex, uint32_t lodIndexMask)
{
    if (!IsValidHandle(handle))
        return;
    SceneNode& node = m_RendererNodes[static_cast<size_t>(handle)];
    node.lodGroupSetIndex = 0;
    node.lodGroupIndex = lodGroupIndex;
    node.lodIndexMask = lodIndexMask;
}

void RendererScene::RecalculateDirtyBounds()
{
    ProfilerAutoSample sample(&gRecalculateBoundsMarker);
    for (int32_t handle : m_DirtyAABBList)
    {
        if (!IsValidHandle(handle))
            continue;
        SceneNode& node = m_RendererNodes[static_cast<size_t>(handle)];
        // The queue may hold handles that were reused, refreshed already or wait for removal. The
        // flag sorts out the first two, and a disabled node's renderer may no longer exist.
        if (!node.dirtyAABB || node.renderer == nullptr || node.disable)
            continue;
        node.renderer->GetWorldAABB(m_BoundingBoxes[static_cast<size_t>(handle)]);
        node.dirtyAABB = false;
    }
    m_DirtyAABBList.clear();
}

void RendererScene::SetPreventAddRemoveRenderer(bool prevent)
{
    if (prevent)
    {
        ++m_PreventAddRemoveRenderer;
        return;
    }
    // Stops at 0, so an unmatched false cannot make the counter negative. After two calls with
    // true, the first false leaves 1 and removals go on waiting; the second applies them.
    if (m_PreventAddRemoveRenderer > 0)
        --m_PreventAddRemoveRenderer;
    if (m_PreventAddRemoveRenderer == 0)
        ApplyPendingRemovals();
}

void RendererScene::ApplyPendingRemovals()
{
    if (m_PendingRemoval.empty() || m_PreventAddRemoveRenderer != 0)
        return;
    std::sort(m_PendingRemoval.begin(), m_PendingRemoval.end());
    // Going from the largest handle down means the entry moved into a hole is never one still
    // waiting. With 0 and 3 waiting in a table of four, removing 0 first would move entry 3 to
    // slot 0, and handle 3 would then be out of range and its entry would stay.
    for (size_t i = m_PendingRemoval.size(); i-- > 0;)
        if (IsValidHandle(m_PendingRemoval[i]))
            RemoveRendererNow(m_PendingRemoval[i]);
    m_PendingRemoval.clear();
}

bool RendererScene::IsPendingRemoval(const BaseRenderer* renderer) const
{
    // Compares pointers without following them, so it also works for a renderer already destroyed.
    for (int32_t handle : m_PendingRemoval)
        if (IsValidHandle(handle) && m_RendererNodes[static_cast<size_t>(handle)].renderer == renderer)
            return true;
    return false;
}

void RendererScene::NotifyVisible(const IndexList* visible, const RendererCullData* arrays)
{
    (void)arrays;
    const int staticCount = GetStaticObjectCount();
    const int nodeCount = GetNodeCount();
    for (int i = 0; i < visible[kStaticRenderers].size; ++i)
    {
        const int handle = visible[kStaticRenderers].indices[i];
        if (handle >= 0 && handle < nodeCount)
            m_VisibilityBits[static_cast<size_t>(handle)] |= kVisibleThisFrame;
    }
    for (int i = 0; i < visible[kDynamicRenderers].size; ++i)
    {
        // Indices in the dynamic list count from the start of the dynamic array, so the static
        // count turns them into handles.
        const int handle = visible[kDynamicRenderers].indices[i] + staticCount;
        if (handle >= 0 && handle < nodeCount)
            m_VisibilityBits[static_cast<size_t>(handle)] |= kVisibleThisFrame;
    }
    SetPreventAddRemoveRenderer(true);
    for (size_t i = 0; i < m_RendererNodes.size(); ++i)
    {
        // Exactly 1 means seen this frame, not in the last one and not yet told. After the call
        // the byte is 5, so a second camera changes nothing; a renderer also seen last frame has 3
        // and is skipped.
        if (m_VisibilityBits[i] != kVisibleThisFrame)
            continue;
        SceneNode& node = m_RendererNodes[i];
        // Placeholders and entries waiting for removal are never told.
        if (node.renderer == nullptr || node.disable)
            continue;
        m_VisibilityBits[i] |= kBecameVisibleSent;
        node.renderer->RendererBecameVisible();
    }
    // Removals made by the callbacks take effect here, unless an outer caller still holds the
    // counter.
    SetPreventAddRemoveRenderer(false);
}

void RendererScene::NotifyInvisible()
{
    SetPreventAddRemoveRenderer(true);
    for (size_t i = 0; i < m_RendererNodes.size(); ++i)
    {
        SceneNode& node = m_RendererNodes[i];
        // Exactly 2 means seen in the previous frame and by no cull since; a new sighting would
        // have made it 3.
        if (m_VisibilityBits[i] == kVisibleLastFrame && node.renderer != nullptr && !node.disable)
            node.renderer->RendererBecameInvisible();
    }
    for (uint8_t& bits : m_VisibilityBits)
        bits = (bits & kVisibleThisFrame) != 0 ? kVisibleLastFrame : 0;
    SetPreventAddRemoveRenderer(false);
}

// The returned struct points into the table's own arrays, so it holds only until renderers are
// added or removed.
RendererCullData RendererScene::GetStaticRendererArray() const
{
    RendererCullData data;
    data.bounds = GetStaticBoundingBoxes();
    data.nodes = GetStaticSceneNodes();
    data.rendererCount = GetStaticObjectCount();
    return data;
}

RendererCullData RendererScene::GetDynamicRendererArray() const
{
    RendererCullData data;
    data.bounds = GetDynamicBoundingBoxes();
    data.nodes = GetDynamicSceneNodes();
    data.rendererCount = GetDynamicObjectCount();
    return data;
}

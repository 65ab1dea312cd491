/*
 * Maintains the process-wide canvas list and the per-canvas sets of renderers waiting to be
 * synced. Canvases enter through AddCanvas, which places overlays by order, while SortCanvases
 * restores the full ordering by mode. MarkAllOrderDirty remembers that it ran, so a repeated call
 * walks just the canvases passed to NoteReached since; ForgetOrderMark cancels that shortcut.
 * Renderers collect in a set through AddDirtyRenderer until SyncDirtyRenderers empties it.
 */
#include "Runtime/UI/CanvasManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasHooks.h"


namespace
{
CanvasManager* gCanvasManager = nullptr;

void MarkOrderDirtyRecursively(Canvas& canvas)
{
    canvas.GetCanvasData().dirtyFlag |= kOrderDirty;
    for (Canvas* nested : canvas.GetNestedCanvases())
        MarkOrderDirtyRecursively(*nested);
}
}

CanvasManager* GetCanvasManagerPtr()
{
    return gCanvasManager;
}

void CreateCanvasManager()
{
    if (gCanvasManager != nullptr)
        return;
    gCanvasManager = TOLVA_NEW(CanvasManager, kMemRenderer)();
    InstallCanvasHooks();
}

void DestroyCanvasManager()
{
    // The hooks are removed while the manager still exists.
    if (gCanvasManager != nullptr)
        RemoveCanvasHooks();
    TOLVA_DELETE(gCanvasManager, kMemRenderer);
    gCanvasManager = nullptr;
}

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (canvas == nullptr || m_Canvases.Contains(canvas))
        return;
    NoteReached(canvas);
    if (canvas->GetRenderMode() == kRenderModeOverlay)
    {
        // Orders are compared as 16-bit values here and in CompareSortingCanvases, so insertion
        // and sorting agree. The strict test puts a newcomer behind its equals: with 0, 1, 2
        // listed, a new 1 lands just before the 2.
        const int order = int16_t(canvas->GetSortingOrder());
        m_Canvases.InsertBefore(canvas, [order](const Canvas* listed) { return int16_t(listed->GetSortingOrder()) > order; });
    }
    else
        m_Canvases.PushBack(canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    m_Canvases.Remove(canvas);
    m_DirtyRenderers.erase(canvas);
}

bool CanvasManager::CompareSortingCanvases(const Canvas* a, const Canvas* b)
{
    const int mode = a->GetRenderMode();
    if (mode != b->GetRenderMode())
        return mode < b->GetRenderMode();
    if (mode == kRenderModeOverlay)
        return int16_t(a->GetSortingOrder()) < int16_t(b->GetSortingOrder());
    if (mode == kRenderModeCamera)
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    return false;
}

void CanvasManager::SortCanvases()
{
    // Stability matters: canvases that tie, such as overlays of equal order, keep their sequence
    // in the list.
    m_Canvases.StableSort(&CompareSortingCanvases);
}

int CanvasManager::GetRenderOrder(const Canvas* canvas) const
{
    return int(m_Canvases.PositionOf(canvas));
}

void CanvasManager::MarkAllOrderDirty()
{
    if (m_AllOrderDirty)
    {
        for (Canvas* canvas : m_ReachedSinceMark)
        {
            // A noted canvas may have left the list or its parent since, and then its flag is left
            // alone.
            if (IsReached(canvas))
                MarkOrderDirtyRecursively(*canvas);
        }
    }
    else
        m_Canvases.ForEach(&MarkOrderDirtyRecursively);
    // Must precede the assignment below, because it also resets m_AllOrderDirty to false.
    ForgetOrderMark();
    m_AllOrderDirty = true;
}

void CanvasManager::NoteReached(Canvas* canvas)
{
    // each canvas is noted once, and a noted one forgets the mark before it is destroyed
    if (!m_AllOrderDirty || canvas->IsReachedSinceOrderMark())
        return;
    canvas->SetReachedSinceOrderMark(true);
    m_ReachedSinceMark.push_back(canvas);
}

void CanvasManager::ForgetOrderMark()
{
    for (Canvas* canvas : m_ReachedSinceMark)
        canvas->SetReachedSinceOrderMark(false);
    m_ReachedSinceMark.clear();
    m_AllOrderDirty = false;
}

bool CanvasManager::IsReached(const Canvas* canvas) const
{
    // Climbs from nested canvas to parent until one is in the list; a canvas neither listed nor
    // nested ends the walk.
    while (!m_Canvases.Contains(canvas))
    {
        if (!canvas->IsInNestedList())
            return false;
        canvas = canvas->GetParentCanvas();
    }
    return true;
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas != nullptr && renderer != nullptr)
        m_DirtyRenderers[canvas].insert(renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    auto at = m_DirtyRenderers.find(canvas);
    if (at != m_DirtyRenderers.end())
        at->second.erase(renderer);
}

void CanvasManager::SyncDirtyRenderers(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    auto at = m_DirtyRenderers.find(canvas);
    if (at == m_DirtyRenderers.end())
        return;
    // the syncs rewrite instructions that the canvas's previous jobs may still read
    canvas->GetBatchData().Sync();
    // Swapping the set out first keeps the loop valid if a sync marks a renderer again: that mark
    // lands in the emptied set and waits for the next call.
    std::set<CanvasRenderer*> renderers;
    renderers.swap(at->second);
    for (CanvasRenderer* renderer : renderers)
        renderer->SyncDirtyElements();
}

size_t CanvasManager::GetDirtyRendererCount(Canvas* canvas) const
{
    auto at = m_DirtyRenderers.find(canvas);
    return at != m_DirtyRenderers.end() ? at->second.size() : 0;
}

#include "Runtime/UI/CanvasManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasHooks.h"

#include <algorithm>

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
    if (gCanvasManager != nullptr)
        RemoveCanvasHooks();
    TOLVA_DELETE(gCanvasManager, kMemRenderer);
    gCanvasManager = nullptr;
}

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    if (canvas->GetRenderMode() == kRenderModeOverlay)
    {
        const int order = int16_t(canvas->GetSortingOrder());
        auto at = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                               [order](const Canvas* listed) { return int16_t(listed->GetSortingOrder()) > order; });
        m_Canvases.insert(at, canvas);
    }
    else
        m_Canvases.push_back(canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    auto at = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    if (at != m_Canvases.end())
        m_Canvases.erase(at);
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
    std::stable_sort(m_Canvases.begin(), m_Canvases.end(), &CompareSortingCanvases);
}

int CanvasManager::GetRenderOrder(const Canvas* canvas) const
{
    auto at = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    return int(at - m_Canvases.begin());
}

void CanvasManager::MarkAllOrderDirty()
{
    for (Canvas* canvas : m_Canvases)
        MarkOrderDirtyRecursively(*canvas);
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

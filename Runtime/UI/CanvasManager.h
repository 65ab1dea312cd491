#pragma once

// The one list of canvases that sort by themselves (every root and every nested canvas that
// overrides sorting), and per canvas the renderers whose instructions must be synced before its
// next batch build. Made at the Canvas class's initialisation, destroyed at its cleanup.

#include <map>
#include <set>
#include <vector>

class Canvas;
class CanvasRenderer;

class CanvasManager
{
public:
    // An overlay canvas goes before the first listed canvas of a greater sorting order (equal
    // orders keep insertion order); any other canvas is appended.
    void AddCanvas(Canvas* canvas);
    // Removes the first occurrence and the canvas's dirty-renderer set.
    void RemoveCanvas(Canvas* canvas);
    // Within each render mode: overlays by sorting order, camera canvases farther first.
    void SortCanvases();
    // The canvas's position in the list; the list's length when absent.
    int  GetRenderOrder(const Canvas* canvas) const;
    // kOrderDirty on every listed canvas and all their nested canvases.
    void MarkAllOrderDirty();
    const std::vector<Canvas*>& GetCanvases() const { return m_Canvases; }

    // Nothing for a null canvas; a set, so repeated calls keep one entry.
    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    // Syncs every renderer of the canvas's set and empties it.
    void SyncDirtyRenderers(Canvas* canvas);
    size_t GetDirtyRendererCount(Canvas* canvas) const;

    // True when a goes before b; false for canvases of different render modes.
    static bool CompareSortingCanvases(const Canvas* a, const Canvas* b);

private:
    std::vector<Canvas*> m_Canvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

CanvasManager* GetCanvasManagerPtr();   // null outside the Canvas class's lifetime
void CreateCanvasManager();
void DestroyCanvasManager();

#pragma once

// The one list of canvases that sort by themselves (every root and every nested canvas that
// overrides sorting), and per canvas the renderers whose instructions must be synced before its
// next batch build. Made at the Canvas class's initialisation, destroyed at its cleanup.

#include "Runtime/UI/OrderedPointerList.h"

#include <cstddef>
#include <map>
#include <set>
#include <vector>

class Camera;
class Canvas;
class CanvasRenderer;
struct Batch;
namespace Tolva { class Material; }

class CanvasManager
{
public:
    CanvasManager() = default;
    ~CanvasManager()                                { ForgetOrderMark(); }
    CanvasManager(const CanvasManager&) = delete;
    CanvasManager& operator=(const CanvasManager&) = delete;

    // An overlay canvas goes before the first listed canvas of a greater sorting order (equal
    // orders keep insertion order); any other canvas is appended. A listed canvas keeps its place.
    void AddCanvas(Canvas* canvas);
    // Removes the canvas (in constant time) and its dirty-renderer set.
    void RemoveCanvas(Canvas* canvas);
    // Within each render mode: overlays by sorting order, camera canvases farther first.
    void SortCanvases();
    // The canvas's position in the list; the list's length when absent.
    int  GetRenderOrder(const Canvas* canvas) const;
    // kOrderDirty on every listed canvas and all their nested canvases. Between two calls with no
    // flag cleared, only the canvases listed or nested since are walked, those still reached.
    void MarkAllOrderDirty();
    // The canvas was listed or joined a nested list.
    void NoteReached(Canvas* canvas);
    // A canvas's kOrderDirty was cleared or a canvas noted as reached is destroyed: the next
    // MarkAllOrderDirty walks everything.
    void ForgetOrderMark();
    const std::vector<Canvas*>& GetCanvases() const { return m_Canvases.Entries(); }

    // Nothing for a null canvas; a set, so repeated calls keep one entry.
    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    // Syncs every renderer of the canvas's set and empties it.
    void SyncDirtyRenderers(Canvas* canvas);
    size_t GetDirtyRendererCount(Canvas* canvas) const;

    // True when a goes before b: by effective render mode first, then overlays by sorting order
    // and camera canvases farther first; world canvases tie. A strict weak ordering over any
    // mix of canvases.
    static bool CompareSortingCanvases(const Canvas* a, const Canvas* b);

    // --- the frame (the player-loop hooks and the camera callback) ---
    // Lets scripts react (Canvas.willRenderCanvases), then rebuilds every listed canvas that is
    // dirty. Nothing without the scripting runtime.
    void BuildBatches();
    // The order, the renderers' syncs and, when dirty, the job chain of the canvas; then its
    // nested canvases. Waits for the canvas's previous jobs before touching its instructions.
    // When any order in the tree was rebuilt, the sorting canvas renumbers its depths once, at
    // the end.
    static void BuildBatch(Canvas& canvas, bool force);
    // The overlay canvases whose root targets the display, in list order, over the whole screen.
    void RenderOverlaysForDisplay(int display);
    // World canvases to every camera, camera canvases to their cameras, as intermediate renderers.
    void SubmitWorldSpaceCanvases();
    void SubmitCameraSpaceCanvases();
    // A camera rendered on its own: the world canvases and its camera canvases.
    void SubmitForCamera(Camera& camera);
    // Drives every listed canvas's rect transform / places camera canvases before their cameras.
    void UpdateCanvasRectTransforms();
    void PlaceCameraCanvases();

private:
    // BuildBatch without the renumbering; true when an order in the tree was rebuilt.
    static bool BuildBatchTree(Canvas& canvas, bool force);

    OrderedPointerList<Canvas> m_Canvases;
    bool IsReached(const Canvas* canvas) const;     // listed, or nested in a canvas reached

    bool m_AllOrderDirty = false;                   // every canvas reached from the list holds kOrderDirty...
    std::vector<Canvas*> m_ReachedSinceMark;        // ...but these, listed or nested since (maybe not any more)
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

CanvasManager* GetCanvasManagerPtr();   // null outside the Canvas class's lifetime
// The manager and its player-loop hooks and camera callback; destroying removes them.
void CreateCanvasManager();
void DestroyCanvasManager();

// "Default UI Material" over the shader "UI/Default", made on first request and kept for the run;
// null (logged once) when the shader is not there.
Tolva::Material* GetDefaultCanvasMaterial();

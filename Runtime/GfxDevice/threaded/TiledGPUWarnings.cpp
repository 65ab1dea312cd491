/*
 * Keeps a load state on each active render surface and looks for the sequence that costs a tiled
 * GPU a reload: cleared or drawn, unbound, bound again and drawn without a clear or discard. The
 * marking functions move the state as targets are cleared, replaced or expected to be restored,
 * and the check before a draw reads it, sets it to drawn and reports. Unbinding must be marked
 * while the old targets are still the active ones, since it compares them with the new setup.
 */
#include "Runtime/GfxDevice/threaded/TiledGPUWarnings.h"

#include "Runtime/GfxDevice/threaded/GfxClientRecords.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/PerThreadProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The cast is unchecked, so the surfaces must be the client's own records; null stays null.
ClientRenderSurface* Record(RenderSurfaceBase* surface)
{
    return static_cast<ClientRenderSurface*>(surface);
}

// The markers of the fourth, third and second innermost open samples, outermost first, joined
// with "/".
TolvaStr DrawLocation()
{
    TolvaStr location;
    if (const PerThreadProfiler* profiler = GetPerThreadProfiler())
    {
        // Depth 0, the innermost sample, is left out. With A, B, C and D open from the outside in,
        // the result is "A/B/C"; with fewer samples open, the missing ones are skipped without a
        // stray slash.
        for (int depth = 3; depth >= 1; depth--)
        {
            const ProfilerSample* sample = profiler->GetSampleFromTop(depth);
            if (sample == nullptr || sample->information == nullptr)
                continue;
            if (!location.empty())
                location += "/";
            location += sample->information->name;
        }
    }
    return location.empty() ? TolvaStr("<run with profiler for info>") : location;
}
} // namespace

void MarkTiledTargetsRestoreExpected(const TiledTargets& targets)
{
    for (int i = 0; i < GfxRenderTargetSetup::kMaxColorTargets; i++)
        if (targets.colors[i] != nullptr)
            Record(targets.colors[i])->loadState = kTiledLoadUntracked;
    if (targets.depth != nullptr)
        Record(targets.depth)->loadState = kTiledLoadUntracked;
}

void MarkTiledTargetsCleared(const TiledTargets& targets, uint32_t clearFlags)
{
    if ((clearFlags & kGfxClearColor) != 0)
        for (int i = 0; i < GfxRenderTargetSetup::kMaxColorTargets; i++)
            if (targets.colors[i] != nullptr)
                Record(targets.colors[i])->loadState = kTiledLoadCleared;
    // Depth and stencil share one surface and one state, so clearing either marks it cleared.
    if ((clearFlags & (kGfxClearDepth | kGfxClearStencil)) != 0 && targets.depth != nullptr)
        Record(targets.depth)->loadState = kTiledLoadCleared;
}

void MarkTiledTargetsUnbound(const TiledTargets& targets, const GfxRenderTargetSetup& setup)
{
    for (int i = 0; i < GfxRenderTargetSetup::kMaxColorTargets; i++)
    {
        ClientRenderSurface* surface = Record(targets.colors[i]);
        if (surface == nullptr || surface->loadState == kTiledLoadUntracked)
            continue;
        // The comparison is by index: a surface moved from colour 0 to colour 1 counts as unbound.
        // Entries at or past colorCount are ignored, as they may hold leftovers.
        if (i >= setup.colorCount || setup.color[i].object != surface)
            surface->loadState = kTiledLoadNeedsRestore;
    }
    ClientRenderSurface* depth = Record(targets.depth);
    if (depth != nullptr && depth->loadState != kTiledLoadUntracked && setup.depth.object != depth)
        depth->loadState = kTiledLoadNeedsRestore;
}

void CheckTiledTargetsBeforeDraw(const TiledTargets& targets, bool tiledGPU)
{
    const ClientRenderSurface* colorCulprit = nullptr;
    for (int i = 0; i < GfxRenderTargetSetup::kMaxColorTargets; i++)
    {
        ClientRenderSurface* surface = Record(targets.colors[i]);
        if (surface == nullptr)
            continue;
        // With several colour culprits the one at the highest index is named.
        if (surface->loadState == kTiledLoadNeedsRestore)
            colorCulprit = surface;
        // Set even when no warning can follow, so the state is right for the next unbind, and a
        // second draw into the same targets finds no culprit.
        surface->loadState = kTiledLoadDrawn;
    }
    const ClientRenderSurface* depthCulprit = nullptr;
    if (ClientRenderSurface* depth = Record(targets.depth))
    {
        // A depth surface with tag 0 is never reported, though its state is still tracked.
        if (depth->surfaceTag != 0 && depth->loadState == kTiledLoadNeedsRestore)
            depthCulprit = depth;
        depth->loadState = kTiledLoadDrawn;
    }
    if (!tiledGPU || (colorCulprit == nullptr && depthCulprit == nullptr))
        return;
    const TolvaStr location = DrawLocation();
    // One message covers both culprits: it drops the words "color surface " and gives the colour
    // surface's size. The location is part of the text, so the same surface can be reported again
    // from another place in the frame.
    if (colorCulprit != nullptr)
        LogStringOnce(Format("Tiled GPU perf. warning: RenderTexture %s (%dx%d) was not cleared/discarded, doing %s",
                             depthCulprit != nullptr ? "" : "color surface ", colorCulprit->width, colorCulprit->height,
                             location.c_str()),
                      kLogModeWarning);
    else
        LogStringOnce(Format("Tiled GPU perf. warning: RenderTexture depth surface (%dx%d) was not cleared/discarded, doing %s",
                             depthCulprit->width, depthCulprit->height, location.c_str()),
                      kLogModeWarning);
}

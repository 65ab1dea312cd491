#pragma once

// On a GPU that renders in tiles, rendering into a target whose old contents were neither
// cleared nor discarded makes the GPU load them back first. The client device marks each of its
// render surfaces while frame statistics are recorded (ClientRenderSurface::loadState) and, on
// a tiled GPU, warns once per distinct message when a draw finds such a surface bound.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

enum TiledLoadState
{
    kTiledLoadUntracked = 0,     // not tracked, or a restore is expected
    kTiledLoadCleared = 1,       // cleared since it became active
    kTiledLoadDrawn = 2,         // drawn into while active
    kTiledLoadNeedsRestore = 3,  // was cleared or drawn, then unbound: its contents would load back
};

// The active targets of the client: eight colour surfaces (null where none) and the depth one.
struct TiledTargets
{
    RenderSurfaceBase* const* colors;
    RenderSurfaceBase*        depth;
};

// Marks every active surface untracked.
void MarkTiledTargetsRestoreExpected(const TiledTargets& targets);
// A clear of these flags (GfxClearFlags) marks the cleared active surfaces cleared.
void MarkTiledTargetsCleared(const TiledTargets& targets, uint32_t clearFlags);
// Before setup becomes active: an active surface that was cleared or drawn and is unbound (or
// replaced at its index) needs a restore.
void MarkTiledTargetsUnbound(const TiledTargets& targets, const GfxRenderTargetSetup& setup);
// Marks the active surfaces drawn; when tiledGPU and one of them needed a restore, logs the
// warning once, naming its size and where in the frame the draw happened (the calling thread's
// open profiler samples).
void CheckTiledTargetsBeforeDraw(const TiledTargets& targets, bool tiledGPU);

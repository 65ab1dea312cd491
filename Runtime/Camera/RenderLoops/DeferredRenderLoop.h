#pragma once

// The deferred shading loop: the opaque objects' DEFERRED passes fill a four-target G-buffer
// (with a depth and stencil texture of the loop's own, which the lights read), each visible light
// is added into the emission target with a full-viewport quad or its stencil-marked volume, and a
// final pass resolves the emission target into the camera target and restores its depth. The
// camera's command buffers run before and after the G-buffer, the lights and the final pass; a
// camera asking for a depth texture keeps the loop's depth, with the forward objects added, for
// the rest of its render. No shadows, reflections or depth-normals yet; the camera is drawn in
// low dynamic range.

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

struct ActiveLights;

// What the loop does without the graphics settings' deferred shading shader (pass 0 lights, pass 1
// the final pass), as the logged line says.
extern const char* const kDeferredShadingUnavailable;

// How an opaque list was drawn.
enum DeferredResult
{
    kDeferredDrawn,                     // forward holds the entries without a deferred sub-shader
    kDeferredUnavailable,               // no deferred shading material: forward holds the whole list
};

// Orders the opaque list for the G-buffer: sorting layer, queue, with distanceSort the top byte of
// the sort distance, lightmap indices, material, then nearer first.
struct DeferredObjectLess
{
    bool distanceSort;
    bool operator()(const RenderObjectEntry& a, const RenderObjectEntry& b) const;
};

// Draws the camera's opaque list (sorted in place) through the G-buffer; see DeferredResult.
DeferredResult RenderDeferred(RenderLoop& loop, RenderObjectList& opaque, RenderObjectList& forward, const ActiveLights& lights);

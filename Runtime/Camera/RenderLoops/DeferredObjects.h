#pragma once

// The deferred loops' drawing of an opaque list's passes of one light mode (the G-buffer, the
// pre-pass base and final passes): objects batch while their material, shader, sub-shader,
// custom properties and lightmaps stay the same, and with a stencil state each object's pass is
// followed by its stencil reference (geometry, fully dynamic, beyond the shadow distance, its
// layer's bit, OR the pass's own reference).

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

class MinMaxAABB;
struct DeviceStencilState;
struct ReflectionProbeSample;
struct StencilLayerTable;

// The stencil state the geometry passes write: write mask 0xEF, Replace, Always, both faces.
const DeviceStencilState* CreateDeferredGeometryStencilState();
// Stencil off (masks 0xFF, Always).
const DeviceStencilState* CreateDeferredStencilOffState();

// The deferred path's stencil reference of an object (0x80 | 0x40 unless lightmapped | 0x20 when
// beyond | the layer bit).
int GetDeferredStencilReference(bool lightmapped, bool beyondShadowDistance, int layerStencilBit);

// Draws the passes of lightMode of each entry's sub-shader for renderPath (the entry's own
// sub-shader when it has one); entries without that sub-shader go into forward, when given, and
// are skipped otherwise. stencil null leaves the stencil alone. The objects sample the reflection
// probes of loopSample when given (applied once), else each its own, applied when it differs from
// the last one applied. receivers, when given, grows by the world bounds of every entry (drawn or
// not) within the shadow distance whose renderer receives shadows.
void DrawDeferredObjects(RenderLoop& loop, const RenderObjectList& list, RenderObjectList* forward, int renderPath, int lightMode,
                         const StencilLayerTable& layers, const DeviceStencilState* stencil,
                         const ReflectionProbeSample* loopSample = nullptr, MinMaxAABB* receivers = nullptr);

#pragma once

// The light pre-pass loop's base-pass depth: where the normals buffer's depth cannot be read by
// the lights (OpenGL ES 2.0), the opaque objects' PREPASSBASE passes are drawn once more, one by
// one, into a depth texture of the camera's size that the lights and the camera read instead.

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

// Whether the device of that kind draws the base-pass depth for the lights.
bool UsesBasePassDepth(int deviceRenderer);

// "Deferred BasePassDepth" (24-bit depth with stencil, point filtered, the loop's slot 6), cleared
// to depth 1 and drawn with the PREPASSBASE passes of the list's objects that have a pre-pass
// sub-shader, in list order; it is left bound. Null (logged) when no such texture can be had.
RenderTexture* RenderBasePassDepth(RenderLoop& loop, const RenderObjectList& opaque);

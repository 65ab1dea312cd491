#pragma once

// The light pre-pass loop: the opaque objects' PREPASSBASE passes write normals into one buffer
// (with a depth and stencil buffer of the loop's own, which the lights read), every visible light
// is accumulated into a light buffer with the graphics settings' legacy deferred lighting shader
// (pass 0 low, pass 1 high dynamic range), and the objects' PREPASSFINAL passes draw into the
// camera target reading "_LightBuffer". Command buffers and the depth texture as on the deferred
// shading path. The camera is drawn in low dynamic range, where the light buffer holds 2^-light;
// no shadows yet.

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

struct ActiveLights;

// Draws the camera's opaque list (sorted in place); forward receives the entries without a
// pre-pass sub-shader. Without the lighting shader the final passes read a light buffer of no
// light. False (forward holding the whole list, nothing drawn) when the normals buffer cannot be made.
bool RenderPrePass(RenderLoop& loop, RenderObjectList& opaque, RenderObjectList& forward, const ActiveLights& lights);

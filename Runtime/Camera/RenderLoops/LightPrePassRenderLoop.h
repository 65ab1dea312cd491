#pragma once

// The light pre-pass loop: the opaque objects' PREPASSBASE passes write normals into one buffer
// (with a depth and stencil buffer of the loop's own), every visible light is accumulated into a
// light buffer with the graphics settings' legacy deferred lighting shader (pass 0 low, pass 1
// high dynamic range), and the objects' PREPASSFINAL passes draw into the camera target reading
// "_LightBuffer". The lights read a copy of the loop's depth (the "Deferred Depth" slot) where the
// device makes one, on OpenGL ES 2.0 the base passes drawn again into a depth texture of their own
// ("Deferred BasePassDepth", slot 6), else that depth itself; the forward objects are drawn into
// it first when the camera asks for a depth texture, which it then is, or the main directional
// light's shadows need them. Shadow maps are fitted to the receivers of the base passes. A camera
// asking for depth-normals combines them from that depth and the normals buffer. Command buffers
// as on the deferred shading path. The camera is drawn in low dynamic range, where the
// light buffer holds 2^-light.

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

struct ActiveLights;

// Draws the camera's opaque list (sorted in place); forward receives the entries without a
// pre-pass sub-shader. Without the lighting shader the final passes read a light buffer of no
// light. False (forward holding the whole list, nothing drawn) when the normals buffer cannot be made.
bool RenderPrePass(RenderLoop& loop, RenderObjectList& opaque, RenderObjectList& forward, const ActiveLights& lights);

#pragma once

// The deferred shading loop's reflections: the default reflection drawn over every pixel of the
// G-buffer into a reflections buffer, then added into the emission target. Main thread only.

class RenderTexture;
struct RenderLoop;
namespace Tolva { class Material; }

// The graphics settings' deferred reflections material when its mode is not 0 and it is usable
// (an unusable shader is said once); else null.
Tolva::Material* GetDeferredReflectionsMaterial();

// The tolva_SpecCube0 a G-buffer pass with deferred reflections gives its objects: the built-in
// black cube, since the reflections come from the loop.
void SetDeferredGBufferReflectionProbe();

// Draws the reflections with the material's pass 0 into a buffer of the camera's size over the
// loop's depth (depthSource), then, when the material has a second pass, adds the buffer into the
// emission target with it. Without a buffer the loop goes on without reflections (warning).
void RenderDeferredReflections(RenderLoop& loop, Tolva::Material& material, RenderTexture& emission, const RenderTexture& depthSource);

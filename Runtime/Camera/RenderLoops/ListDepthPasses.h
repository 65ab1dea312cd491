#pragma once

// The depth pass over a render-object list of the loop (the objects a deferred loop handed to the
// forward loop): each opaque entry drawn with the shadow-caster pass of its sub-shader into the
// bound depth, nearer first within a state. Main thread only.

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

struct ShaderPassContext;

// Entries whose material's queue is above 2500, or whose sub-shader (the entry's own, else the
// shader's active one) has no shadow-caster pass (its fallback's counts), are left out. The nodes
// are the loop's; the device's view matrix becomes the loop's.
void RenderDepthPassForList(RenderLoop& loop, const RenderObjectList& list, ShaderPassContext& context);

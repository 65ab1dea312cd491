#pragma once

// What the capability record says about running the player at all: the render loops the
// machine can afford, and the minimum each renderer kind needs before the player starts.

#include "Runtime/Utilities/TolvaString.h"

struct GraphicsCaps;

// Fills the context-version fields that are still 0 for a GL renderer kind from the driver's
// version text (driverVersionString: "4.5 (Core Profile) ...", "OpenGL ES 3.1 ...", "2.1 ..."); an
// ES 2 renderer is at ES level 1, an ES 3 one at the level of the driver's version.
void     ReadContextVersionCaps(GraphicsCaps& caps, int renderer);

// Sets prePassLoopSupported (shader level 30 or more, render textures with depth, stencil
// targets and two-sided stencil, and physicalMemoryMB 0 for unknown or at least 450) and
// deferredLoopSupported (that, with 4 or more colour targets).
void     ComputeRenderLoopSupport(GraphicsCaps& caps, int physicalMemoryMB);

// Empty when caps meet the minimum of the renderer kind (GfxDeviceRenderer), else the message
// the player shows before it gives up. Kinds without a minimum always pass.
TolvaStr CheckMinimumRequirements(const GraphicsCaps& caps, int renderer);

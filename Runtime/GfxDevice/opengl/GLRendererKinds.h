#pragma once

// Which renderer kinds run on OpenGL, and whether start-up may make a GL device (the player's
// window must then be GL-capable before the device starts).

#include <cstddef>

// OpenGL ES 2, OpenGL ES 3 and OpenGL core: the kinds of the unified GL device.
bool IsUnifiedGLRendererType(int renderer);
// The unified kinds and legacy desktop OpenGL.
bool IsGLRendererType(int renderer);
// Whether a device of a GL kind may be tried: the forced kind when one is forced (-1 for none),
// else any kind of the build settings' list.
bool MayTryGLRenderer(int forcedRenderer, const int* listedRenderers, size_t listedCount);
// The same for this start-up: the command line's forced kind and the build settings.
bool MayCreateGLGfxDevice();

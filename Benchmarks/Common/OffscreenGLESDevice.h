#pragma once

// The unified GL device at the core 4.5 level on Mesa under SDL's display-less driver, made as the
// player makes it (two rasteriser threads, so that the benchmarks' own threads keep their cores);
// null without a context.

#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/Utilities/CommandLine.h"

#include <SDL2/SDL.h>

#include <cstdlib>

inline GfxDeviceGLES* CreateOffscreenGLESDevice()
{
    setenv("LP_NUM_THREADS", "2", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    static const char* const kArguments[] = { "player" };
    SetupArgv(1, kArguments);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    return static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(13));
}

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

// A linked program of the two GLSL sources, made through the device's API layer.
inline GLuint CreateBenchmarkProgramGLES(ApiGLES& api, const char* vertexSource, const char* fragmentSource)
{
    GLuint vertex = api.CreateShader(kGLStageVertex, vertexSource);
    GLuint fragment = api.CreateShader(kGLStageFragment, fragmentSource);
    const GLuint program = api.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
    api.LinkProgram(program);
    api.DeleteShader(vertex);
    api.DeleteShader(fragment);
    return program;
}
